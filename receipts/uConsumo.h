#pragma once
// The consumptions of one community: the reading campaign, its readings per property, its
// tariff tranches, the listings and the readings exchange file.
#include "HijoMConsumos.h"
#include "ReglasConsumos.h"
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolBar;
class ModeloDataset;

class TfrmConsumo : public TfrmHijoMConsumos {
    Q_OBJECT
public:
    explicit TfrmConsumo(QWidget* parent = nullptr);

    DatasetEditable* qryLecturas = nullptr;
    DatasetEditable* qryTramos = nullptr;

    QTabWidget* PageControl1 = nullptr;   // "Datos", "Listado de consumos"
    QWidget* tsDatos = nullptr;
    QWidget* tsLista = nullptr;
    QTabWidget* PageControl2 = nullptr;   // "Lecturas", "Tarifas"
    QWidget* tsLecturas = nullptr;
    QWidget* tsTarifas = nullptr;
    QDateEdit* edFecha = nullptr;
    QLineEdit* edCuenta = nullptr;
    QPushButton* btnCuenta = nullptr;
    QLineEdit* edDescripcion = nullptr;
    QLineEdit* edOperador = nullptr;
    QCheckBox* cbActiva = nullptr;
    QLineEdit* edFijo = nullptr;
    QLineEdit* edMinimo = nullptr;
    QTableView* gridLista = nullptr;
    QTableView* gridLecturas = nullptr;
    QTableView* gridTramos = nullptr;
    QToolBar* navLecturas = nullptr;
    QToolBar* navTramos = nullptr;
    QAction* bAnadirLectura = nullptr;    // "+"
    QLabel* lbSumas = nullptr;            // footer sums of the readings

    // The pickers and file dialogs the window uses (tests replace them). Each gives false /
    // an empty name when the user cancels.
    std::function<bool(QString& campo)> elegirConsumo;
    std::function<bool(QString& campo)> elegirInmueble;
    std::function<bool(QString& campo)> elegirComunidad;
    std::function<QString()> ficheroGuardar;
    std::function<QString()> ficheroAbrir;
    // Called with the listing ready instead of showing it (tests).
    std::function<void(TfrmImprimir&, const QString& plantilla)> alMostrarListado;

    // Opens the community's consumptions, their readings and tranches.
    void AbrirComunidad(int comunidad);
    int comunidad() const { return comunidad_; }
    int consumoActual() const;

    void bInsertClick() override;
    void bPostClick() override;
    void bDeleteClick() override;
    void EnviarFicheroClick() override;
    void CargarFicheroClick() override;
    void CambiarComunidad();
    void Imprimir(Consumos::Listado l);
    // Reading grid: post (the rules of a posted reading), delete, "+".
    bool GrabarLectura();
    void BorrarLectura();
    void AnadirLectura();
    // Tranche grid: new, post, delete.
    void NuevoTramo();
    bool GrabarTramo();
    void BorrarTramo();

protected:
    QVector<ErrorCampo> Comprobar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;
    void DespuesDeGrabar() override;
    void DespuesDeCancelar() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AbrirDetalles();
    void ListaDisponible(bool si);
    void ActualizarDetalles();
    void ActualizarSumas();
    void SalirCuenta();
    void ElegirCuenta();
    void RecalcularActual();
    bool Libre() const;
    int comunidad_ = 0;
    int recalcular_ = 0;     // consumption whose charges are recomputed when the list closes
    QString activaAntes_;
    ModeloDataset* modeloLecturas_ = nullptr;
    bool tieneTramos_ = false;
};

// The window of the current community (CodigoComunidadActual), modal.
void AbrirConsumosComunidad(int comunidad);
