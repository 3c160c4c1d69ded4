/*
 * A map window that places a marker for each community the geocoder can find. A single-shot timer
 * started by AbrirGeolocalizacion runs the query. Each community's address then becomes an HTTP
 * request whose id is stored with the marker title in pedidos_. respuesta matches each answer by
 * that id, places the marker and centres the map on the first hit. Closing the window stops the
 * loop, cancels the downloads and forgets the pending ids, so late answers are ignored.
 */
#include "ugeolocaliza.h"
#include "ComunVentanas.h"
#include "DescargadorHttp.h"
#include "ErrorBD.h"
#include "MapaTeselas.h"
#include "defines.h"
#include "entradas_comunidades.h"
#include "moduloDatos.h"
#include "uComunidad.h"
#include "umensajes.h"
#include "uproceso.h"
#include "utiles.h"
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace {
QString T(const char* s) {
    return QString::fromUtf8(s);
}
}  // namespace

Tfrmgeolocaliza::Tfrmgeolocaliza(const AjustesMapa& ajustes, QWidget* parent) : QWidget(parent), ajustes_(ajustes) {
    setObjectName("frmgeolocaliza");
    setWindowTitle(T(TextosGeolocaliza::kCaption));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction* cerrar = barra->addAction(IconoBarra("Cerrar"), "Cerrar");
    cerrar->setObjectName("dxBarLargeButton1");
    connect(cerrar, &QAction::triggered, this, &QWidget::close);
    lay->addWidget(barra);

    descargador_ = new DescargadorHttp(this);
    connect(descargador_, &DescargadorHttp::terminado, this, &Tfrmgeolocaliza::respuesta);
    mapa = new MapaTeselas(this);
    mapa->setObjectName("TMSFNCMaps1");
    // Tiles travel through the same downloader, so its terminado signal also carries answers that
    // are not geocoding ones.
    mapa->setServicio(ajustes_.plantillaTeselas, ajustes_.claveMapa, descargador_);
    connect(mapa, &MapaTeselas::marcadorPulsado, this, &Tfrmgeolocaliza::marcadorPulsado);
    lay->addWidget(mapa, 1);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        GeolocalizarComunidades();
    });
    // The default opener opens the community's file, and the member can be replaced.
    abrirComunidad = [](const QString& codigo) { ::AbrirComunidad(codigo); };
}

Tfrmgeolocaliza::~Tfrmgeolocaliza() {
    // The worker goes first: no answer may reach the map while it is being taken down.
    delete descargador_;
    descargador_ = nullptr;
}

// The order matters: stopping the timer keeps a new pass from starting, cerrado_ ends a running
// loop and blocks posicionar, and clearing pedidos_ means answers arriving later find no entry.
void Tfrmgeolocaliza::closeEvent(QCloseEvent* e) {
    Timer1->stop();
    cerrado_ = true;
    descargador_->cancelar();
    pedidos_.clear();
    QWidget::closeEvent(e);
}

void Tfrmgeolocaliza::GeolocalizarComunidades() {
    // The wait window belongs to the unique_ptr and goes away when the function returns, including
    // after an ErrorBD.
    auto espera = std::make_unique<TfrmProceso>();
    espera->Label1->setText(T(TextosGeolocaliza::kEspera));
    espera->show();
    QApplication::processEvents();
    try {
        auto q = dm->NuevaConsulta(T(SqlGeolocaliza::kComunidades));
        q->open();
        // Events are processed after each row, so answers and a close can arrive during the loop;
        // cerrado_ is checked again each time round.
        while (!cerrado_ && q->next()) {
            posicionar(TituloMarcador(q->campo("CODIGO").asInt(), q->campo("NOMBRE").asString()),
                       DireccionComunidad(q->campo("PROVINCIA").asString(), q->campo("POB").asString(),
                                          q->campo("DIR").asString(), q->campo("DIRNUM").asString()));
            QApplication::processEvents();
        }
    } catch (const ErrorBD&) {
        // The markers already asked for stay; the Part wants no message here.
    }
}

void Tfrmgeolocaliza::posicionar(const QString& titulo, const QString& direccion) {
    if (direccion.isEmpty() || cerrado_) return;
    const int id = descargador_->pedir(
        UrlGeocodificacion(ajustes_.plantillaGeocodificador, direccion, ajustes_.claveGeocodificador));
    // The request number is the key that respuesta uses to get the title back.
    pedidos_.insert(id, titulo);
}

void Tfrmgeolocaliza::respuesta(int id, int estado, const QByteArray& cuerpo, bool correcto) {
    auto it = pedidos_.find(id);
    if (it == pedidos_.end()) return;   // a tile's, or a dropped request's
    const QString titulo = it.value();
    // The entry is removed before the status is checked, so a failed request, such as status 404,
    // leaves the pending count and places no marker.
    pedidos_.erase(it);
    if (!correcto || estado != 200) return;
    const auto c = CoordenadaDeRespuesta(cuerpo);
    if (!c) return;
    mapa->ponerMarcador(titulo, *c);
    // Only the first coordinate centres the map; later ones just add markers.
    if (!posicionado) {
        mapa->centrarEn(*c);
        posicionado = true;
    }
}

void Tfrmgeolocaliza::marcadorPulsado(const QString& titulo) {
    // The map is disabled while the file opens, so a second click cannot start another opening; it
    // is enabled again after the call.
    mapa->setEnabled(false);
    // The community code is read back from the title that TituloMarcador built.
    Proteger([&] { abrirComunidad(QString::number(CodigoDeTitulo(titulo))); });
    mapa->setEnabled(true);
}

void AbrirGeolocalizacion() {
    // The entry's contract has brought an open map forward.
    AjustesMapa ajustes;
    // The settings are read and checked only when no map window is open yet.
    if (!VentanaAbierta("frmgeolocaliza")) {
        ajustes = LeerAjustesMapa(CarpetaBase);
        if (!ajustes.completos()) {
            MostrarMensaje(T(TextosGeolocaliza::kSinAjustes), tmInformacion, bmOk);
            return;
        }
    }
    auto* w = Entradas::AbrirGeolocalizacion.ventana<Tfrmgeolocaliza>([&] { return new Tfrmgeolocaliza(ajustes); });
    if (!w) return;
    // Two event passes let the window appear before the timer starts, and each call restarts the
    // 3-second wait.
    QApplication::processEvents();
    QApplication::processEvents();
    w->Timer1->start();
}
