#pragma once
// The dialog that adds or modifies one expense or income invoice of a community. It gathers
// the fields and shows the amounts as they are typed; the checks and the save are
// ReglasGastos'.
#include "ReglasGastos.h"
#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class PaginaDocumentacion;

class TfrmAltaGastos : public QDialog {
    Q_OBJECT
public:
    // A new invoice of the community (its code drawn at once, so that files can be attached
    // before it is saved), or the stored invoice `codigo`.
    TfrmAltaGastos(int comunidad, int codigo = 0, QWidget* parent = nullptr);

    bool Grabado = false;
    DatosGasto Datos;

    QComboBox* cbTipo;
    QDateEdit* edFecha;
    QLineEdit* edFactura;
    QLineEdit* edDescripcion;
    QComboBox* cbProveedor;
    QPushButton* btnProveedor;
    QLineEdit* edCuenta;
    QPushButton* btnCuenta;
    QLineEdit* edBase;
    QLineEdit* edPorcentajeIva;
    QLineEdit* edPorcentajeIrpf;
    QLineEdit* edIva;
    QLineEdit* edIrpf;
    QLineEdit* edTotal;
    QGroupBox* gbPropiedad;
    QComboBox* cbPropiedad;
    QLineEdit* edAnio;
    QLineEdit* edNumero;
    QPushButton* btnPredefinido;
    QPlainTextEdit* mmComentarios;
    QTabWidget* paginas;
    PaginaDocumentacion* pgDocumentacion;
    QPushButton* btnGrabar;
    QPushButton* btnCancelar;

    // "&Grabar": the checks (every failure shown, the focus on the first), then the save.
    bool Grabar();
    // The amounts after a key in the base or a percentage, and after one in the total.
    void RecalcularDesdeBase();
    void RecalcularDesdeTotal();
    // The proposal for the year edit's text (insert mode only).
    void ProponerNumero();
    void CargarProveedores();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    DatosGasto recoger() const;
    void enfocar(const QString& campo);
    void actualizarPropiedad();
    bool numeroTecleado_ = false;
    bool cargando_ = false;
};

// The dialog on a new invoice of the community; true when the user saved (its code then in
// `codigo`).
bool AbrirAltaGasto(int comunidad, int* codigo = nullptr);
// The dialog on the stored invoice; true when the user saved.
bool AbrirModificacionGasto(int comunidad, int codigo);
