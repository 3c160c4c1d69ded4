// Every window of the frame's tables, the communities and the receipts, opened on the office's
// smallest screen (1366x768): inside the free area, with its caption and the program's icon,
// and what it holds reachable (scrolling inside when it is taller than the screen).
#include "AyudaRecibos.h"
#include "ClienteFinca.h"
#include "HijoMConsumos.h"
#include "Respondedor.h"
#include "uAltaRemesa.h"
#include "uBancos.h"
#include "uBuscaRemesa.h"
#include "uCajaHistorico.h"
#include "uClientes.h"
#include "uComunidad.h"
#include "uComunidadGrupo.h"
#include "uConsumo.h"
#include "uControlCaja.h"
#include "uCuentaContable.h"
#include "uCuentasCli.h"
#include "uCuestionarioEditor.h"
#include "uDarCobro.h"
#include "uDevolucion.h"
#include "uDialogosCuota.h"
#include "uDivision.h"
#include "uEliminar.h"
#include "uEmpresa.h"
#include "uEntregas.h"
#include "uEntregasAutomaticas.h"
#include "uFiltro.h"
#include "uGeneraRecibo.h"
#include "uHistoricoComu.h"
#include "uImprimirRecibos.h"
#include "uIva.h"
#include "uMunicipios.h"
#include "uPresidencia.h"
#include "uPresupuestos.h"
#include "uRemesa.h"
#include "uSelecremesas.h"
#include "uTipoFincas.h"
#include "uTipoOperacion.h"
#include "ucalculoIBAN.h"
#include "uconfigura.h"
#include "uimprecibos.h"
#include "ulistadoClientes.h"
#include "ulistadoPendientes.h"
#include "ulistadoRecibos.h"
#include "ulistadocomunidades.h"
#include "umodificaremesas.h"
#include "usaldos.h"
#include "useleccionaLiquidacion.h"
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <functional>

namespace {

// Pairs a test name with a factory, so each window is created only when its own test case runs.
struct Ventana {
    const char* nombre;
    std::function<QWidget*()> crear;
};

// Builds a Ventana for any default-constructible window type T. The lambda has no captures, so it
// copies freely inside the parameter list, and each call returns a new T that the caller owns.
template <class T>
Ventana V(const char* nombre) {
    return {nombre, [] { return static_cast<QWidget*>(new T); }};
}

// Takes the database fixture from Recibos and the window factory from the gtest parameter; it adds
// no members of its own.
class Pantalla : public Recibos, public ::testing::WithParamInterface<Ventana> {};

}  // namespace

// Shows one window at a time on the primary screen and checks its geometry, caption, icon and
// minimum size against the free area.
TEST_P(Pantalla, CabeEnElAreaLibreConTituloEIcono) {
    const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the availableGeometry size is checked, not its origin. On a screen of another size
    // every case stops here, so no geometry result depends on the host's resolution.
    ASSERT_EQ(libre.size(), QSize(1366, 768));
    Respondedor r;
    // The Respondedor lives until the end of the test, so the accept-all answers cover the
    // window's construction, showing and closing.
    r.aceptarTodo();
    // The unique_ptr deletes the window when the test leaves this scope, including after a failed
    // ASSERT.
    std::unique_ptr<QWidget> w(GetParam().crear());
    w->show();
    QApplication::processEvents();
    // A second pass handles events that were posted while the first pass ran, so the window's
    // final size is in place before it is measured.
    QApplication::processEvents();
    // frameGeometry includes the window decoration, so the border and title bar must also fit
    // inside the free area; on failure the message prints the frame's width and height.
    EXPECT_TRUE(libre.contains(w->frameGeometry())) << w->frameGeometry().width() << "x" << w->frameGeometry().height();
    EXPECT_FALSE(w->windowTitle().trimmed().isEmpty());
    // A caption of just "Qt" fails, so a window must set a title of its own.
    EXPECT_NE(w->windowTitle(), "Qt");
    EXPECT_FALSE(w->windowIcon().isNull());
    // What it holds fits it, or scrolls inside it.
    const QSize minimo = w->minimumSizeHint();
    // The window's own size must be at least its minimum size hint in both directions; content
    // that is taller than this must scroll inside the window.
    EXPECT_LE(minimo.height(), w->height());
    EXPECT_LE(minimo.width(), w->width());
    w->close();
}

// The lambda turns each Ventana's name into the test-name suffix, so these names must stay unique
// and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Todas, Pantalla,
    ::testing::Values(V<TfrmBancos>("Bancos"), V<TfrmCuentaConta>("CuentaConta"), V<TfrmEmpresa>("Empresa"),
                      V<TfrmTipoIva>("TipoIva"), V<TfrmMunicipio>("Municipio"), V<TfrmTipoOperacion>("TipoOperacion"),
                      V<TfrmCalculoIban>("CalculoIban"), V<TfrmConfigura>("Configura"),
                      V<TfrmClienteFinca>("ClienteFinca"), V<TfrmClientes>("Clientes"),
                      V<TfrmComunidad>("Comunidad"), V<TfrmComunidadGrupo>("ComunidadGrupo"),
                      V<TfrmCuentasCli>("CuentasCli"), V<TfrmCuestionarioEditor>("CuestionarioEditor"),
                      V<TfrmDivision>("Division"), V<TfrmEliminar>("Eliminar"), V<TfrmHistoricoComu>("HistoricoComu"),
                      V<TfrmPresidencia>("Presidencia"), V<TfrmTipoFinca>("TipoFinca"),
                      V<TfrmListadoCliente>("ListadoCliente"), V<TfrmListadocomunidades>("Listadocomunidades"),
                      V<TfrmHijoMConsumos>("HijoMConsumos"), V<TfrmAltaRemesa2>("AltaRemesa2"),
                      V<TfrmBuscaRemesa>("BuscaRemesa"), V<TfrmCajaHistorico>("CajaHistorico"),
                      V<TfrmConsumo>("Consumo"), V<TfrmControlCaja>("ControlCaja"), V<TfrmDarcobro>("Darcobro"),
                      V<TfrmDevolucion>("Devolucion"), V<TfrmAltaReal>("AltaReal"), V<TfrmEntregas>("Entregas"),
                      V<TfrmEntregaAutomatica>("EntregaAutomatica"), V<TfrmFiltro>("Filtro"),
                      V<TfrmGeneraRecibo>("GeneraRecibo"), V<TfrmImprimirRecibos>("ImprimirRecibos"),
                      Ventana{"Remesa", [] {
                          auto* w = new TfrmRemesa(false, 1);
                          w->AbrirListas();   // as its entry opens it
                          return static_cast<QWidget*>(w);
                      }},
                      V<TfrmSelecremesas>("Selecremesas"), V<Tfrmimprecibos>("imprecibos"),
                      V<TfrmListadoPendientes>("ListadoPendientes"), V<TfrmListadoRecibos>("ListadoRecibos"),
                      V<TfrmModificaRemesa>("ModificaRemesa"), V<TfrmSaldos>("Saldos"),
                      V<TfrmSeleccionaLiquidacion>("SeleccionaLiquidacion"),
                      Ventana{"Presupuestos", [] { return static_cast<QWidget*>(new TfrmPresupuestos(1)); }}),
    [](const auto& i) { return std::string(i.param.nombre); });

// Opens the budgets window for community 1 and checks that its lbCuotas label is visible and names
// both the "Cargar Presupuesto" step and the step that calculates the quotas.
TEST_F(Recibos, LosPresupuestosDicenDondeSeConviertenEnCuotas) {
    TfrmPresupuestos w(1);
    w.show();
    QApplication::processEvents();
    // The ASSERT stops the test before the following lines dereference a null label.
    ASSERT_NE(w.lbCuotas, nullptr);
    EXPECT_TRUE(w.lbCuotas->isVisibleTo(&w));
    EXPECT_TRUE(w.lbCuotas->text().contains("\"Cargar Presupuesto\""));
    EXPECT_TRUE(w.lbCuotas->text().contains(QString::fromUtf8("5º) Calcular las cuotas")));
}
