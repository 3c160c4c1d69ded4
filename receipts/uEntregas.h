#pragma once
// "Entregas a cuenta " + the community's name: the community's payments on account as a
// record editor, with the receipts each one paid; recorded, corrected, deactivated, searched,
// printed, exported and deleted here. Layout and wiring; the rules are in ReglasCobros.
#include "HijoM.h"
#include "Money.h"
#include "entradas_bancos.h"
#include <QMap>
#include <functional>

class ModeloConsulta;
class QTableView;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class RejillaDataset;
class TfrmImprimir;

class TfrmEntregas : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmEntregas(QWidget* parent = nullptr);

    int comunidadseleccionada = 0;
    ModeloConsulta* qryDetalle = nullptr;   // receipts paid by the current payment on account

    QTabWidget* PageControl1 = nullptr;     // "Datos", "Listado de Entregas a Cuenta"
    QWidget* tsDatos = nullptr;
    QWidget* tsLista = nullptr;
    RejillaDataset* gridLista = nullptr;
    QLabel* lbGrupos = nullptr;             // sums per owner
    QTableView* rejillaDetalle = nullptr;
    QComboBox *cmbPropietario = nullptr, *cmbPropiedad = nullptr;
    QDateEdit* edtFecha = nullptr;
    QLineEdit *edtImporte = nullptr, *edtCuenta = nullptr, *edtComentario = nullptr;
    QLineEdit* edtCuentaBancaria = nullptr;   // read-only text of the bank account
    QPushButton *btnCuenta = nullptr, *btnCuentaBancaria = nullptr;
    QLabel *lblBanco = nullptr, *lblSaldo = nullptr;
    QCheckBox* chkDesactivar = nullptr;
    QAction* bCambiarComunidad = nullptr;   // "Cambiar comunidad"
    QAction* bImprimirEntrega = nullptr;    // "Imprimir la Entrega a cuenta"
    QAction* bExportarExcel = nullptr;      // "Exportar los datos a Microsoft(r) Excel"

    // The pickers (tests put their own). Each gives false when the user cancels.
    std::function<bool(QString& campo)> elegirComunidad;
    std::function<bool(QString& campo, int comunidad)> elegirPropietario;
    std::function<Entradas::CuentaElegida(int comunidad)> elegirCuentaBancaria;

    // Shows the payments on account of that community.
    void AbrirComunidad(int comunidad);
    int Actual() const;

    void bInsertClick() override;
    void bDeleteClick() override;
    void Buscar();
    void CambiarComunidad();
    void ElegirCuentaBancaria();
    void Imprimir();
    // Writes the list (with its comment column) to a temporary spreadsheet and opens it.
    // Returns the file written (empty when nothing was written).
    QString ExportarExcel();

    // "Importe Entrega" and "Saldo" of each owner, in the order of the list.
    struct SumaGrupo {
        QString propietario;
        Money importe, saldo;
    };
    QVector<SumaGrupo> SumasPorPropietario() const;

protected:
    QVector<ErrorCampo> Comprobar() override;
    void AntesDeGrabar() override;
    void DespuesDeGrabar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;
    void DespuesDeCancelar() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // valida, and valida2 when asked.
    QVector<ErrorCampo> ErroresEntrega(bool conCuentaBancaria);
    void Estado();
    void FilaMovida();
    void CargarPropietarios();
    void CargarCuentasBancarias();
    void CargarPropiedades(int propietario);
    void MostrarCombos();
    void PrepararImpresion(TfrmImprimir& imp);
    QMap<int, QString> cuentas_;   // bank accounts of the community, code -> text
    bool mostrando_ = false;
    int cuentaAntesDeGrabar_ = 0;
};

// The file window for that community (code as text), modal.
void AbrirEntregasComunidad(const QString& comunidad);
