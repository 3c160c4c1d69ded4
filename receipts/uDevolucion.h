#pragma once
// "Devolución del recibo": the return date and reason, and the bank's return costs added to the
// receipt (and, when asked, recorded as an expense of the community, optionally paid at once).
#include <QDate>
#include <QDialog>

class CampoFecha;
class QLineEdit;
class QCheckBox;
class QComboBox;
class QPushButton;

class TfrmDevolucion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDevolucion(QWidget* parent = nullptr);
    int cCodrecaudacion = 0;
    int cCodcomunidad = 0;
    int cCodcuentacobro = 0;
    QDate fechaemision;
    bool lAcepta = false;
    int GastoGrabado = 0;

    CampoFecha* edtFecha;
    QLineEdit* edtMotivo;
    QLineEdit* edtCuenta;
    QPushButton* btnCuenta;
    QLineEdit* edtImporte;
    QCheckBox* chkGasto;
    QLineEdit* edtDescripcion;
    QLineEdit* edtFactura;
    CampoFecha* edtFechaAlta;
    QComboBox* cmbPropiedad;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;

    void CambiarGasto(bool activo);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Aceptar();
};

struct ResultadoDevolucion {
    bool aceptado = false;
    QDate fecha;
    QString motivo;
};
// The dialog; the costs it writes join the caller's unit when one is open (else it commits).
ResultadoDevolucion PedirDevolucion(int recibo, int comunidad, int cuentaCobro, const QDate& fechaEmision);
