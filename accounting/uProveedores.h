#pragma once
// "Fichero de Proveedores": the supplier record window, with the services it supplies, the
// communities it works for, its observations and the list; the service-type pickers; the
// service-type file. The rules are ReglasProveedores'.
#include "HijoM.h"
#include "ReglasProveedores.h"
#include "TBuscar.h"

class DatosLista;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class PaginaDocumentacion;

class TfrmProveedores : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmProveedores(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDatos = nullptr;
    QWidget* tsServicios = nullptr;
    QWidget* tsComunidades = nullptr;
    QWidget* tsObservaciones = nullptr;
    QWidget* tsLista = nullptr;
    PaginaDocumentacion* pgDocumentacion = nullptr;
    QTableView* grLista = nullptr;
    DatosLista* qryServicios = nullptr;
    DatosLista* qryComunidades = nullptr;
    QTableView* grServicios = nullptr;
    QTableView* grComunidades = nullptr;
    QPushButton* btnNuevoServicio = nullptr;
    QPushButton* btnEliminaServicio = nullptr;
    QPushButton* btnAnadirComunidad = nullptr;
    QPushButton* btnEliminarComunidad = nullptr;
    QPushButton* btnLetra = nullptr;
    QPushButton* btnMail = nullptr;
    QMenu* pmBuscar = nullptr;
    QLabel* lbPie = nullptr;
    bool Aceptado = false;   // a new supplier was saved

    // Opens on all suppliers by company, positioned on `codigo` when given.
    void Abrir(int codigo = 0);
    int ProveedorActual() const;
    // "Nuevo Servicio" with the chosen service type, and "Añadir una comunidad" with the chosen
    // community: the supplier being typed is checked and saved first. False when nothing was added.
    bool NuevoServicio(int servicio);
    bool AnadirComunidad(int comunidad);
    void FiltrarPorServicio(int servicio);
    // The print menu: the list as it stands (its service filter kept), the suppliers of a
    // community, the current supplier's record. False (after "No existen registros para esta
    // consulta.") when there is nothing to print.
    enum class Impresion { Lista, Comunidad, Ficha };
    bool Imprimir(Impresion modo, int comunidad = 0);
    QMenu* pmImprimir = nullptr;
    void EnviarMail();

    // "Nuevo": the list on all suppliers again (a filter dropped), then the new row.
    void bInsertClick() override;

protected:
    QVector<ErrorCampo> Comprobar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;
    void DespuesDeGrabar() override;

private:
    int servicioFiltro_ = 0;
    bool guardarAntes();
    void abrirDetalles();
};

// The service-type pickers (by description, and by code).
class TfrmSelecServicio : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmSelecServicio(bool porCodigo = false, QWidget* parent = nullptr);
    // campo: a field name in, that field's value out; true when accepted.
    static bool DameCampo(QString& campo);

protected:
    void FormShow() override;

private:
    bool porCodigo_;
};
using TfrmBuscaServicio = TfrmSelecServicio;
bool AbrirBuscaServicio(QString& campo);

// The service-type file.
class TfrmProveedor_ser : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmProveedor_ser(QWidget* parent = nullptr);
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDatos = nullptr;
    QWidget* tsLista = nullptr;
    QLineEdit* edBuscar = nullptr;
    QLineEdit* edDescripcion = nullptr;
    void Buscar(const QString& texto);

protected:
    QVector<ErrorCampo> Comprobar() override;
    void NuevaFila(DatasetEditable& ds) override;
};

// Modal on all suppliers (AbrirProveedor: on that one); AbrirNuevoProveedor with a new row,
// true with its code when the user saved it.
void AbrirProveedores();
void AbrirProveedorCodigo(int codigo);
bool AbrirNuevoProveedor(int& codigo);
void AbrirServiciosProveedorTabla();
