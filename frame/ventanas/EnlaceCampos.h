#pragma once
// Edit controls bound to the fields of a DatasetEditable, both ways: the control shows the
// current row's value and follows the row as it moves; what the user types goes into the
// row at once (the row goes into edit, as with data-aware controls), so that the record
// editors' state follows the typing. Yes/no fields are CHAR(1) "S"/"N"; money is Money.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class DatasetEditable;
class QWidget;
class QLineEdit;
class QCheckBox;
class QDateEdit;
class QPlainTextEdit;

class EnlaceCampos : public QObject {
    Q_OBJECT
public:
    explicit EnlaceCampos(DatasetEditable& ds, QObject* parent = nullptr);

    // Text; an emptied field stores NULL. Upper or lower case is forced when asked (names in
    // capitals, mail addresses in lower case). Typing stops at the column's length (the
    // editor's own limit when it is shorter).
    enum class Caso { Tal, Mayusculas, Minusculas };
    QLineEdit* texto(QLineEdit* ed, const QString& campo, Caso caso = Caso::Tal);
    QPlainTextEdit* memo(QPlainTextEdit* ed, const QString& campo);
    // Ticked "S", unticked "N".
    QCheckBox* casilla(QCheckBox* cb, const QString& campo);
    // A date field; NULL shows the edit's minimum date as blank (special value text).
    QDateEdit* fecha(QDateEdit* ed, const QString& campo);
    // An amount typed in the region's formats ("1.234,50"); shown with two decimals when the
    // field is left. Text that is not an amount is not stored; the field goes back to the
    // row's value when left.
    QLineEdit* dinero(QLineEdit* ed, const QString& campo);
    // A number that is not money (a rate, a coefficient): read as dinero reads it and shown
    // with the decimals it has (at least `decimales`).
    QLineEdit* numero(QLineEdit* ed, const QString& campo, int decimales = 2);

    // The control bound to a field (case-insensitive), or null.
    QWidget* control(const QString& campo) const;
    QStringList campos() const;
    // Shows the current row in every control.
    void refrescar();
    // Writes into the row whatever a control still holds that has not reached it (an amount
    // being typed). The editors call it before checking and saving.
    void volcar();

private:
    enum class Tipo { Texto, Memo, Casilla, Fecha, Dinero, Numero };
    struct Enlace {
        QPointer<QWidget> w;
        QString campo;
        Tipo tipo;
        Caso caso = Caso::Tal;
        int decimales = 2;
    };
    void alta(QWidget* w, const QString& campo, Tipo tipo, Caso caso = Caso::Tal, int decimales = 2);
    QLineEdit* numerico(QLineEdit* ed, const QString& campo, Tipo tipo, int decimales);
    void limitar(QLineEdit* ed, const QString& campo);
    void mostrar(const Enlace& e);
    void escribir(const QString& campo, const QVariant& v);
    bool hayFila() const;

    DatasetEditable& ds_;
    QVector<Enlace> enlaces_;
    bool mostrando_ = false;   // the controls are being filled from the row, not typed into
    bool escribiendo_ = false; // a control is writing: the row's change signal must not refill it
    bool avisando_ = false;    // a refused amount is being explained (its message takes the focus)
};
