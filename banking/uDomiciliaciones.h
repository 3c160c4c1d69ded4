#pragma once
// "Domiciliaciones de la comunidad": the owner's and the tenant's direct-debit accounts of
// every property of a community, direct debit switched off without losing the account, the
// statistics of how many pay by bank and three listings; and the picker of a property by its
// direct-debit reference.
#include "ReglasDomiciliaciones.h"
#include "TBuscar.h"
#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The pie of the statistics page.
class TartaDomiciliacion : public QWidget {
    Q_OBJECT
public:
    explicit TartaDomiciliacion(QWidget* parent = nullptr) : QWidget(parent) { setMinimumSize(300, 300); }
    int domiciliados = 0, noDomiciliados = 0;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TfrmDomiciliaciones : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDomiciliaciones(QWidget* parent = nullptr);
    int codcomunidad = 0;
    bool espana = true;
    QTabWidget* paginas;
    QTableWidget* grDatos;
    // Owner's and tenant's account fields: IBAN prefix, bank, branch, three groups.
    std::array<QLineEdit*, 6> edPropietario{}, edInquilino{};
    QLabel *lbCccPropietario, *lbCccInquilino, *lbBicPropietario, *lbBicInquilino;
    QLineEdit* edAmerica;
    QCheckBox* cbDesactivar;
    QPushButton *btnGrabar, *btnCancelar, *btnAnterior, *btnSiguiente, *btnCambiar, *btnLocalizar, *btnImprimir,
        *btnCerrar;
    QMenu *pmBuscar, *pmImprimir;
    TartaDomiciliacion* tarta;

    void AbrirComunidad(int comunidad);
    void Estadistica();
    // The current row's property code (0 none).
    int InmuebleActual() const;
    bool Localizar(int inmueble);
    // "Grabar": checks, warnings, confirmation, save. True when saved.
    bool Grabar();
    void Cancelar();
    // The three listings; false when nothing was shown.
    bool Imprimir(ListadoDomiciliacion l);
    void LocalizarPropietario();
    void LocalizarReferencia();
    bool enEdicion() const { return editando_; }

private:
    void leerLista();
    void mostrarFila();
    void editado();
    void fijarEdicion(bool si);
    Domiciliacion actual_;
    bool editando_ = false;
    bool cargando_ = false;
};

class TfrmBuscaRefdomici : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaRefdomici(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

// In/out: the field name, then its value of the chosen property. False when cancelled.
bool BuscarReferenciaDomiciliacion(QString& campo, int comunidad);

void AbrirDomiciliaciones();
// The direct-debit listing of CodigoComunidadActual, without showing the window.
void ImprimirDomiciliados();
