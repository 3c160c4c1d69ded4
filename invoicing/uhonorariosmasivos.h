#pragma once
// "Generar las facturas de gastos a la comunidad": books the invoices of a fee remittance as
// expenses of the communities they bill, optionally paid at once. Rules in ReglasHonorarios.
#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;
struct DatosAplicacion;

class Tfrmhonorariosmasivos : public QDialog {
    Q_OBJECT
public:
    Tfrmhonorariosmasivos(int remesa, const QDate& fechaCargo, const QDate& fechaEmision, QWidget* parent = nullptr);

    DatosAplicacion Datos() const;
    // "Grabar": the checks, the question with the count, the booking. True when booked.
    bool Grabar();
    // Leaving the account: a typed account must exist, else it is cleared.
    bool ComprobarCuenta();
    void LeerProveedores();

    QLineEdit* edDescripcion = nullptr;
    QLineEdit* edCuenta = nullptr;
    QToolButton* btnCuenta = nullptr;
    QToolButton* btnTipo = nullptr;
    QToolButton* btnProveedores = nullptr;
    QComboBox* cbProveedor = nullptr;
    QDateEdit* edFechaAlta = nullptr;
    QCheckBox* chkPago = nullptr;
    QDateEdit* edFechaPago = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnCerrar = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int remesa_;
};

// The entry routine: the modal window for the remittance.
void AbrirGastosHonorariosRemesa(int remesa, const QDate& fechaCargo, const QDate& fechaEmision);
