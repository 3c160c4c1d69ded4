#pragma once
// "Entregas a cuenta " + the community's name: the community's payments on account, with the
// receipts each one paid; recorded, corrected, printed and deleted here.
#include <QDialog>

class ModeloConsulta;
class QTableView;
class QComboBox;
class QLineEdit;
class QCheckBox;
class QLabel;
class QPushButton;

class TfrmEntregas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEntregas(int comunidad, QWidget* parent = nullptr);
    int comunidadseleccionada = 0;
    ModeloConsulta *qryDatos, *qryDetalle;
    QTableView *rejilla, *rejillaDetalle;
    QComboBox *cmbPropietario, *cmbPropiedad, *cmbCuentaBancaria;
    QLineEdit *edtFecha, *edtImporte, *edtCuenta, *edtComentario;
    QCheckBox* chkDesactivar;
    QLabel* lblSaldo;
    QPushButton *btnNuevo, *btnGrabar, *btnBorrar, *btnImprimir, *btnCerrar;
    int Actual() const { return codigo_; }
    void Mostrar(int fila);
    void Nuevo();
    void Grabar();
    void Borrar();
    void Imprimir();

private:
    void Reabrir(int codigo);
    void CargarPropiedades(int propietario);
    int codigo_ = 0;
};

void AbrirEntregasComunidad(const QString& comunidad);
