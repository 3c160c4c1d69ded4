#pragma once
// "Cuentas de Correo electrónico": the sender accounts of the program's own mail. The
// password edit shows the password in clear behind its mask and the row stores only its
// protected form (ProtegerClaveCorreo), made again at every save: a password stored before
// the protection is protected the next time its account is saved.
#include "HijoM.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

class TfrmConfiguraMail : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmConfiguraMail(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDatos = nullptr;      // "Datos Generales"
    QWidget* tsLista = nullptr;      // "Listado de cuentas"
    QLineEdit* edNombre = nullptr;
    QLineEdit* edMail = nullptr;
    QLineEdit* edUsuario = nullptr;
    QLineEdit* edClave = nullptr;
    QLineEdit* edEntrante = nullptr;
    QLineEdit* edSaliente = nullptr;
    QLabel* lbAviso = nullptr;       // why a stored password cannot be shown
    QTableView* cxGrid1 = nullptr;

    void bInsertClick() override;

protected:
    QVector<ErrorCampo> Comprobar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;
    void AntesDeGrabar() override;

private:
    void mostrarClave();
    bool mostrando_ = false;
};

// The accounts window, modal; freed when it closes.
void AbrirConfiguraMail();
