#pragma once
// Pieces shared by the budget and quota windows: the catch of a database refusal at the
// user's action, the ledger-account field of the line and concept editors, and small
// builders of their controls.
#include <QObject>
#include <QString>
#include <functional>

class DatasetEditable;
class QDateEdit;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace Presupuestos {

// Runs a user's action; a database refusal is shown with its message. True when it ran.
bool Intentar(const std::function<void()>& f);
// Writes the row being edited and the cached changes of the dataset (no commit); a refusal
// drops the change and is shown.
bool EscribirFila(DatasetEditable& ds);
// Deletes the current row and writes it (no commit); a refusal keeps the row and is shown.
bool BorrarFila(DatasetEditable& ds);
// "&Aceptar" of an editor dialog: posts, writes and commits the row, then closes the dialog as
// accepted; a refusal is shown and the row stays in edit. True when saved.
bool GrabarDialogo(QDialog& d, DatasetEditable& ds);
QString NombreComunidad(int codComunidad);
QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, const QString& pista);
// A date edit where the date origin shows blank.
QDateEdit* EditFecha(QWidget* padre, const QString& nombre);

// The ledger-account field: only digits, "." and "/" are typed (another printable character
// acts as a backspace); F2 or the button opens the account picker and stores its choice;
// leaving it with an account not in the chart shows "La cuenta no está dada de alta" and
// clears it.
class CampoCuenta : public QObject {
    Q_OBJECT
public:
    CampoCuenta(QLineEdit* ed, QPushButton* boton, DatasetEditable& ds, const QString& campo);
    void Elegir();
    void Salida();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* ed_;
    DatasetEditable& ds_;
    QString campo_;
};

}  // namespace Presupuestos
