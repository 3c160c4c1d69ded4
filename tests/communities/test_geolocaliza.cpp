// The map of the communities against a small HTTP server of the test's own on loopback: the
// recorded geocoder answers come back out of order (delays), one address has no result, the
// tiles are a PNG made here. Nothing leaves the machine.
#include "AyudaComunidades.h"
#include "DescargadorHttp.h"
#include "MapaTeselas.h"
#include "ReglasGeolocaliza.h"
#include "Respondedor.h"
#include "defines.h"
#include "entradas_comunidades.h"
#include "uComunidad.h"
#include "ugeolocaliza.h"
#include "utiles.h"
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWheelEvent>
#include <cmath>
#include <map>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace {
// Converts the UTF-8 literals of this file to QString, so that accented text such as "GRAN VÍA"
// compares equal to what the code under test produces.
QString T(const char* s) { return QString::fromUtf8(s); }

// A recorded answer of the geocoder and how long the server waits before sending it.
struct Grabada {
    // Sent unchanged as the body of the HTTP answer.
    QByteArray json;
    // Delay in milliseconds before the answer is written. With 0 it goes out on the next pass of
    // the event loop, which is still after any answer already waiting to fire.
    int esperaMs = 0;
};

// HTTP/1.1 GET on 127.0.0.1: "/geo?q=..." answers from the recorded answers by the decoded
// address (an unknown address gets an empty list), "/teselas/z/x/y.png" a PNG tile.
class ServidorPrueba : public QObject {
public:
    // The single 256 x 256 PNG is built once here and served for every tile path.
    ServidorPrueba() {
        QImage im(256, 256, QImage::Format_RGB32);
        im.fill(QColor(200, 220, 180));
        QBuffer b(&png_);
        b.open(QIODevice::WriteOnly);
        im.save(&b, "PNG");
        // Port 0 lets the system choose a free port; base() reads back the port that was actually
        // chosen.
        EXPECT_TRUE(servidor_.listen(QHostAddress::LocalHost, 0));
        // One newConnection signal can stand for several queued sockets, so the loop takes every
        // pending one.
        QObject::connect(&servidor_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = servidor_.nextPendingConnection()) atender(s);
        });
    }
    // Used both by the tests, to write the settings file, and by atender, to turn a request target
    // into an absolute URL.
    QString base() const { return QString("http://127.0.0.1:%1").arg(servidor_.serverPort()); }

    // Keyed by the fully decoded q value, so keys are written in plain text, for example
    // "madrid,madrid,gran vía 1", not in their %-encoded form.
    std::map<QString, Grabada> respuestas;
    // Kept exactly as received, still percent-encoded, so a test can check how the client encoded
    // its query.
    QStringList pedidosGeo;      // request targets, as sent
    QStringList direcciones;     // decoded addresses, in the order asked
    // Counts every tile request that reached the server; a test compares it before and after a
    // zoom to tell network fetches from cached tiles.
    int teselas = 0;
    int cortados = 0;            // connections the client closed before its answer

private:
    // Each socket gets its own receive buffer. It is held in a shared_ptr so that it lives as long
    // as the readyRead lambda that captures it. Only the request line is parsed, and any body is
    // ignored.
    void atender(QTcpSocket* s) {
        auto recibido = std::make_shared<QByteArray>();
        // The socket frees itself once the peer or enviar closes the connection; the QPointer
        // below guards against this.
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, recibido] {
            recibido->append(s->readAll());
            // Headers can arrive in several chunks, so nothing is parsed until the blank line that
            // ends them has arrived.
            if (!recibido->contains("\r\n\r\n")) return;
            // A request line such as "GET /geo?q=a HTTP/1.1" splits on spaces, which makes
            // linea[1] the target.
            const QList<QByteArray> linea = recibido->left(recibido->indexOf("\r\n")).split(' ');
            recibido->clear();
            // A malformed request line gets no answer and leaves the connection open.
            if (linea.size() < 2) return;
            const QString destino = QString::fromLatin1(linea[1]);
            const QUrl url(base() + destino);
            if (url.path() == "/geo") {
                pedidosGeo << destino;
                // FullyDecoded turns "%2C" and "%C3%AD" back into "," and "í", so the lookup
                // matches the keys of respuestas.
                const QString dir = QUrlQuery(url).queryItemValue("q", QUrl::FullyDecoded);
                direcciones << dir;
                auto it = respuestas.find(dir);
                // An address with no recorded answer gets an empty items list, which
                // CoordenadaDeRespuesta treats as no result.
                const Grabada g = it == respuestas.end() ? Grabada{R"({"items":[]})", 0} : it->second;
                // The delayed send runs after the client may have closed the connection, and the
                // socket may then have been deleted through deleteLater. The QPointer turns null
                // instead of dangling.
                QPointer<QTcpSocket> ps(s);
                QTimer::singleShot(g.esperaMs, this, [this, ps, g] {
                    // When the client has gone away, the connection is counted in cortados and
                    // nothing is written.
                    if (!ps || ps->state() != QAbstractSocket::ConnectedState) {
                        ++cortados;
                        return;
                    }
                    enviar(ps, "application/json", g.json);
                });
            } else if (url.path().startsWith("/teselas/")) {
                // Every tile path gets the same image, whatever z/x/y it asks for.
                ++teselas;
                enviar(s, "image/png", png_);
            } else
                enviar(s, "text/plain", "no", 404);
        });
    }
    // Writes a complete HTTP/1.1 response with Content-Length and Connection: close.
    // disconnectFromHost waits until the pending bytes are written before it closes, so the client
    // receives the whole body.
    static void enviar(QTcpSocket* s, const char* tipo, const QByteArray& cuerpo, int estado = 200) {
        // Only two reason phrases exist: any status other than 200 is labelled "Not Found".
        QByteArray r = "HTTP/1.1 " + QByteArray::number(estado) + (estado == 200 ? " OK" : " Not Found") +
                       "\r\nContent-Type: " + tipo + "\r\nContent-Length: " + QByteArray::number(cuerpo.size()) +
                       "\r\nConnection: close\r\n\r\n" + cuerpo;
        s->write(r);
        s->disconnectFromHost();
    }
    QTcpServer servidor_;
    QByteArray png_;
};

// Writes conexion.conf in the given folder with a tile template and a geocoder template. Their
// {z}, {x}, {y}, {clave}, {direccion} and {idioma} placeholders are filled in by the code under
// test. With conClaves false the two key lines are left out.
void EscribirAjustes(const QString& carpeta, const QString& base, bool conClaves = true) {
    QFile f(QDir(carpeta).filePath("conexion.conf"));
    // ASSERT here ends only this helper. The calling test carries on, so the failure still shows
    // while later steps run.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(("mapa_teselas=" + base + "/teselas/{z}/{x}/{y}.png?apiKey={clave}\n").toUtf8());
    f.write(("geocodificador=" + base + "/geo?q={direccion}&lang={idioma}&apiKey={clave}\n").toUtf8());
    // The keys contain '~', '_' and a space so that their encoding can be checked. For example,
    // "geo-clave 2" reaches the server as "geo-clave%202".
    if (conClaves) f.write("mapa_clave=MAPA~clave_1\ngeocodificador_clave=geo-clave 2\n");
}

// Sets the four address columns of one community through bound parameters. It does not commit;
// SetUp commits after all four updates.
void Direccion(int codigo, const char* provincia, const char* pob, const char* dir, const char* num) {
    auto q = dm->NuevaConsulta("UPDATE COMUNIDAD SET PROVINCIA = :P, POB = :POB, DIR = :D, DIRNUM = :N WHERE CODIGO = :C");
    q->bind("P", T(provincia)).bind("POB", T(pob)).bind("D", T(dir)).bind("N", T(num)).bind("C", codigo);
    q->execute();
}

// The coordinates of the recorded answers for Madrid and Barcelona, used to check where each
// marker sits and where the map is centred.
const Coordenada kSol{40.4200, -3.7050};
const Coordenada kLuna{41.3900, 2.1600};

class Geolocaliza : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // The installation settings are read beside fincas.sys: this test's folder.
        carpetaBaseAntes = CarpetaBase;
        CarpetaBase = carpeta();
        Entradas::RegistrarEntradasComunidades();
        ConfigurarEmpresa();
        NuevaComunidad(1, "SOL");
        NuevaComunidad(2, "LUNA");
        NuevaComunidad(3, "MAR");
        // Created with false. Only three addresses reach the server in the tests below, so this
        // community is never geocoded.
        NuevaComunidad(4, "NIEVE", false);
        // The spaces around " GRAN VÍA " and the upper case have to disappear from the request,
        // which becomes "madrid,madrid,gran vía 1".
        Direccion(1, "MADRID", "MADRID", " GRAN VÍA ", "1");
        Direccion(2, "BARCELONA", "BARCELONA", "DIAGONAL", "100");
        // There is no recorded answer for Valencia, so its request gets the empty list and the
        // community gets no marker.
        Direccion(3, "VALENCIA", "VALENCIA", "SIN NOMBRE", "0");
        Direccion(4, "SORIA", "SORIA", "ALTA", "9");
        commit();
        // The first community answers last; the second at once, in another of the forms read.
        srv.respuestas["madrid,madrid,gran vía 1"] = {R"({"items":[{"title":"Gran Vía 1","position":{"lat":40.42,"lng":-3.705}}]})", 1200};
        // The array form, with latitude and longitude as strings under "lat" and "lon", is the
        // second answer form that CoordenadaDeRespuesta accepts.
        srv.respuestas["barcelona,barcelona,diagonal 100"] = {R"([{"lat":"41.39","lon":"2.16"}])", 0};
        EscribirAjustes(carpeta(), srv.base());
    }
    void TearDown() override {
        // The windows are collected first and deleted afterwards, so that the list being iterated
        // does not change during the deletions. QPointer turns to null any window already freed by
        // an earlier delete, and deleting null does nothing.
        QList<QPointer<QWidget>> abiertas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmgeolocaliza") abiertas << w;
        for (const QPointer<QWidget>& w : abiertas) delete w.data();
        CarpetaBase = carpetaBaseAntes;
        BdPrueba::TearDown();
    }
    Tfrmgeolocaliza* Abrir() {
        Entradas::AbrirGeolocalizacion();
        auto* w = qobject_cast<Tfrmgeolocaliza*>(VentanaAbierta("frmgeolocaliza"));
        // The tile test depends on this size: 800 x 600 needs at least 4 x 3 tiles of 256 pixels.
        if (w) w->resize(800, 600);
        return w;
    }
    // Every request answered (or dropped) and handled.
    bool Esperar(Tfrmgeolocaliza* w, int pedidos) {
        // Both conditions are needed. The server has to have seen the requests, and the window has
        // to have handled every answer or drop; otherwise markers are checked before they are
        // placed. The wait gives up after 10 s.
        return QTest::qWaitFor([&] { return srv.pedidosGeo.size() >= pedidos && w->geocodificacionesPendientes() == 0; },
                               10000);
    }
    ServidorPrueba srv;
    QString carpetaBaseAntes;
};

void CercaDe(const Coordenada& a, const Coordenada& b, double tolerancia) {
    EXPECT_NEAR(a.latitud, b.latitud, tolerancia);
    EXPECT_NEAR(a.longitud, b.longitud, tolerancia);
}
}  // namespace

TEST(ReglasGeolocaliza, DireccionTituloYCodigo) {
    // The address is built as province, town, then street and number, joined by commas, trimmed
    // and in lower case. When every part is blank the result is a null QString.
    EXPECT_EQ(DireccionComunidad(" MADRID ", "MADRID", "GRAN VÍA", " 1 "), T("madrid,madrid,gran vía 1"));
    EXPECT_EQ(DireccionComunidad("", " ", "", ""), QString());
    EXPECT_EQ(TituloMarcador(12, "COMUNIDAD SOL "), T("12-COMUNIDAD SOL"));
    // The code is the leading number before the first '-', so "7-SAN JUAN-NORTE" gives 7 and a
    // title with no dash gives 0.
    EXPECT_EQ(CodigoDeTitulo("12-COMUNIDAD SOL"), 12);
    EXPECT_EQ(CodigoDeTitulo("7-SAN JUAN-NORTE"), 7);
    EXPECT_EQ(CodigoDeTitulo("SIN CODIGO"), 0);
}

TEST(ReglasGeolocaliza, DireccionesDeLasPeticiones) {
    // Every value is URL-encoded; a template without the placeholders gets q= and apiKey=.
    EXPECT_EQ(UrlGeocodificacion("https://geo.example/v1/geocode?q={direccion}&lang={idioma}&apiKey={clave}",
                                 T("madrid,madrid,gran vía 1&x=2"), "k-1 {direccion}"),
              T("https://geo.example/v1/geocode?q=madrid%2Cmadrid%2Cgran%20v%C3%ADa%201%26x%3D2&lang=es-ES"
                "&apiKey=k-1%20%7Bdireccion%7D"));
    // A template with no placeholders gets q and apiKey appended after '?', or after '&' when it
    // already has a query, as the next case shows.
    EXPECT_EQ(UrlGeocodificacion("https://geo.example/v1/geocode", "a b", "k"),
              T("https://geo.example/v1/geocode?q=a%20b&apiKey=k"));
    EXPECT_EQ(UrlGeocodificacion("https://geo.example/g?lang=es", "a", "k"), T("https://geo.example/g?lang=es&q=a&apiKey=k"));
    // In the tile key, '~' and '_' are kept as they are while '/' is encoded as %2F.
    EXPECT_EQ(UrlTesela("https://t.example/{z}/{x}/{y}/png?apiKey={clave}", 12, 2005, 1544, "a~b_c/d"),
              T("https://t.example/12/2005/1544/png?apiKey=a~b_c%2Fd"));
}

TEST(ReglasGeolocaliza, PrimerResultadoDeLaRespuesta) {
    struct Caso {
        const char* json;
        bool hay;
        double lat, lon;
    };
    // The first usable item wins. An answer yields no coordinate when the latitude is a non-number
    // string, when the longitude is missing, when the latitude is out of range (140.4), and for an
    // error object, HTML or an empty body.
    const Caso casos[] = {
        {R"({"items":[{"position":{"lat":40.4,"lng":-3.7}},{"position":{"lat":1,"lng":1}}]})", true, 40.4, -3.7},
        {R"([{"lat":"41.39","lon":"2.16"}])", true, 41.39, 2.16},
        {R"({"results":[{"lat":10.5,"lng":-20.25}]})", true, 10.5, -20.25},
        {R"({"items":[]})", false, 0, 0},
        {R"([])", false, 0, 0},
        {R"({"items":[{"position":{"lat":"NaN","lng":-3.7}}]})", false, 0, 0},
        {R"({"items":[{"position":{"lat":40.4}}]})", false, 0, 0},
        {R"({"items":[{"position":{"lat":140.4,"lng":3}}]})", false, 0, 0},
        {R"({"error":"Unauthorized"})", false, 0, 0},
        {"<html>no</html>", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.json);
        const auto r = CoordenadaDeRespuesta(QByteArray(c.json));
        ASSERT_EQ(r.has_value(), c.hay);
        if (c.hay) CercaDe(*r, {c.lat, c.lon}, 1e-12);
    }
}

TEST(ReglasGeolocaliza, MercatorDeIdaYVuelta) {
    // At zoom 0 the world is 256 units wide, so latitude and longitude 0 fall at (128, 128). The
    // Mercator limit of about 85.0511 lies at y 0, and latitude 89.9 is held there too.
    const QPointF origen = PuntoMundo({0, 0});
    EXPECT_DOUBLE_EQ(origen.x(), 128.0);
    EXPECT_NEAR(origen.y(), 128.0, 1e-9);
    EXPECT_NEAR(PuntoMundo({85.0511287798, -180}).y(), 0.0, 1e-6);
    EXPECT_NEAR(PuntoMundo({89.9, 0}).y(), 0.0, 1e-6);   // held at the edge
    // Madrid at zoom 12 lies in tile x 2005, y 1544.
    const QPointF m = PuntoMundo({40.4165, -3.70256}) * TeselasPorLado(12) / 256.0;
    EXPECT_EQ(int(m.x()), 2005);
    EXPECT_EQ(int(m.y()), 1544);
    // Going to world coordinates and back must return Madrid within 1e-9 degrees.
    CercaDe(CoordenadaDePunto(PuntoMundo(kSol)), kSol, 1e-9);
}

TEST_F(Geolocaliza, SinClavesLoDiceYNoAbre) {
    EscribirAjustes(carpeta(), srv.base(), false);
    Respondedor r;
    r.responder(mrOk);
    Entradas::AbrirGeolocalizacion();
    // Exactly one message is shown, the missing-settings text, and the map never opens.
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, T(TextosGeolocaliza::kSinAjustes));
    EXPECT_FALSE(FormularioAbierto("frmgeolocaliza"));
    // Without the file at all, the same.
    QFile::remove(QDir(carpeta()).filePath("conexion.conf"));
    r.responder(mrOk);
    Entradas::AbrirGeolocalizacion();
    EXPECT_EQ(r.numVistos(), 2);
    EXPECT_FALSE(FormularioAbierto("frmgeolocaliza"));
}

TEST_F(Geolocaliza, MarcadoresDeLasRespuestasEnDesordenYCentroEnLaPrimera) {
    Tfrmgeolocaliza* w = Abrir();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), T(TextosGeolocaliza::kCaption));
    EXPECT_EQ(w->mapa->zoom(), VistaMapa::kZoom);
    CercaDe(w->mapa->centro(), {VistaMapa::kLatitud, VistaMapa::kLongitud}, 1e-3);
    // The form starts a 3000 ms timer rather than geocoding immediately; the later tests stop it
    // or set it to 0.
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 3000);
    // The timer places the communities: the active ones only, each address encoded.
    ASSERT_TRUE(Esperar(w, 3));
    // The requests go out in the order of the communities, and the inactive fourth community is
    // absent.
    EXPECT_EQ(srv.direcciones, (QStringList{T("madrid,madrid,gran vía 1"), "barcelona,barcelona,diagonal 100",
                                            "valencia,valencia,sin nombre 0"}));
    EXPECT_EQ(srv.pedidosGeo.value(0), T("/geo?q=madrid%2Cmadrid%2Cgran%20v%C3%ADa%201&lang=es-ES&apiKey=geo-clave%202"));

    // The address without a result has no marker; the others sit on their answers.
    ASSERT_EQ(w->mapa->marcadores().size(), 2);
    ASSERT_NE(w->mapa->marcador("1-SOL"), nullptr);
    ASSERT_NE(w->mapa->marcador("2-LUNA"), nullptr);
    EXPECT_EQ(w->mapa->marcador("3-MAR"), nullptr);
    // Markers sit exactly on the world point of their answer, so exact equality holds.
    EXPECT_EQ(w->mapa->marcador("1-SOL")->pos(), PuntoMundo(kSol));
    EXPECT_EQ(w->mapa->marcador("2-LUNA")->pos(), PuntoMundo(kLuna));
    // Centred on the answer that came first (the second community), not on the first asked.
    EXPECT_TRUE(w->posicionado);
    CercaDe(w->mapa->centro(), kLuna, 1e-3);

    // Placing again on the open map: the same window, no doubled marker, no new centring.
    const Coordenada otroSitio{43.0, -8.0};
    w->mapa->centrarEn(otroSitio);
    // Setting the interval to 0 makes the timer fire at once when it next runs, so the second
    // round of geocoding needs no 3 s wait.
    w->Timer1->setInterval(0);
    Entradas::AbrirGeolocalizacion();
    EXPECT_EQ(VentanaAbierta("frmgeolocaliza"), w);
    // Six requests in total show that the second round asked for all three addresses again.
    ASSERT_TRUE(Esperar(w, 6));
    EXPECT_EQ(w->mapa->marcadores().size(), 2);
    int marcadoresEnEscena = 0;
    // The markers are counted in the scene as well as in the map's list, so a stale item left in
    // the scene would show.
    for (QGraphicsItem* i : w->mapa->scene()->items())
        if (dynamic_cast<MarcadorMapa*>(i)) ++marcadoresEnEscena;
    EXPECT_EQ(marcadoresEnEscena, 2);
    // The second round does not move a map that has already been centred.
    CercaDe(w->mapa->centro(), otroSitio, 1e-3);
}

TEST_F(Geolocaliza, UnAltaDeComunidadConElMapaAbiertoVuelveAColocar) {
    Tfrmgeolocaliza* w = Abrir();
    ASSERT_NE(w, nullptr);
    // The timer is stopped first, so any new requests can only come from the add path.
    w->Timer1->stop();
    w->Timer1->setInterval(0);
    Respondedor r;
    r.aceptarTodo();
    // The community form is cancelled as soon as it opens. It is closed explicitly if cancelling
    // left it visible.
    CuandoAbra<TfrmComunidad>([](TfrmComunidad* f) {
        f->btncancel->trigger();
        if (f->isVisible()) f->close();
    });
    EXPECT_FALSE(AltaComunidad().aceptado);
    EXPECT_EQ(VentanaAbierta("frmgeolocaliza"), w);
    // Even though the add was cancelled, the open map asked for the three addresses again.
    ASSERT_TRUE(Esperar(w, 3));
    EXPECT_EQ(w->mapa->marcadores().size(), 2);
}

TEST_F(Geolocaliza, SinComunidadesActivasQuedaEnLaVistaPorDefecto) {
    Ejecutar("UPDATE COMUNIDAD SET ACTIVA = 'N'");
    commit();
    Tfrmgeolocaliza* w = Abrir();
    ASSERT_NE(w, nullptr);
    w->Timer1->stop();
    w->GeolocalizarComunidades();
    // Gives any request that might have been sent time to reach the server before the list is
    // checked for emptiness.
    QTest::qWait(100);
    EXPECT_TRUE(srv.pedidosGeo.isEmpty());
    EXPECT_TRUE(w->mapa->marcadores().isEmpty());
    EXPECT_FALSE(w->posicionado);
    EXPECT_EQ(w->mapa->zoom(), VistaMapa::kZoom);
    CercaDe(w->mapa->centro(), {VistaMapa::kLatitud, VistaMapa::kLongitud}, 1e-3);
}

TEST_F(Geolocaliza, PulsarUnMarcadorAbreSuComunidad) {
    Tfrmgeolocaliza* w = Abrir();
    ASSERT_NE(w, nullptr);
    w->Timer1->stop();
    w->GeolocalizarComunidades();
    ASSERT_TRUE(Esperar(w, 3));
    MarcadorMapa* m = w->mapa->marcador("2-LUNA");
    ASSERT_NE(m, nullptr);
    // The real community file opens on community 2; the map is disabled while it is open.
    int abierta = -1;
    bool mapaActivo = true;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* f) {
        abierta = f->qryDatos->valor("CODIGO").toInt();
        mapaActivo = w->mapa->isEnabled();
        f->close();
    });
    // The click lands on the marker's head: its scene position mapped to the viewport, plus the
    // head offset from cabeza().
    const QPoint punto = w->mapa->mapFromScene(m->pos()) + MarcadorMapa::cabeza().toPoint();
    QTest::mouseClick(w->mapa->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_EQ(abierta, 2);
    EXPECT_FALSE(mapaActivo);
    EXPECT_TRUE(w->mapa->isEnabled());
    // A press beside the markers drags the map instead.
    abierta = -1;
    // Replacing abrirComunidad records a click without opening a form, so a missed click shows as
    // -1 staying unchanged.
    w->abrirComunidad = [&](const QString& c) { abierta = c.toInt(); };
    QTest::mouseClick(w->mapa->viewport(), Qt::LeftButton, {}, punto + QPoint(60, 60));
    EXPECT_EQ(abierta, -1);
}

TEST_F(Geolocaliza, TeselasEnCacheYZoomConLaRueda) {
    Tfrmgeolocaliza* w = Abrir();
    ASSERT_NE(w, nullptr);
    w->Timer1->stop();
    MapaTeselas* mapa = w->mapa;
    // The wait ends once the server has served tiles and the map has none outstanding.
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv.teselas > 0 && mapa->teselasPedidas() == 0; }, 10000));
    const int pedidas = srv.teselas;
    // Each visible tile was fetched once, with no duplicate requests.
    EXPECT_EQ(mapa->teselasVisibles(), pedidas);
    // The map is covered: 800 x 600 pixels take at least 4 x 3 tiles.
    EXPECT_GE(pedidas, 12);
    // Asking the map to refresh the same view must fetch nothing, because every tile it needs is
    // already held.
    mapa->actualizarTeselas();
    EXPECT_EQ(mapa->teselasPedidas(), 0);

    // The wheel zooms about the point under the mouse.
    const QPoint raton(200, 150);
    const QPointF bajoRaton = mapa->mapToScene(raton);
    // An angle delta of 120 is one wheel notch forward and zooms in one level.
    QWheelEvent rueda(QPointF(raton), QPointF(mapa->viewport()->mapToGlobal(raton)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(mapa->viewport(), &rueda);
    EXPECT_EQ(mapa->zoom(), VistaMapa::kZoom + 1);
    const QPointF ahora = mapa->mapToScene(raton);
    // Scene units per screen pixel at the new zoom. The point under the mouse may move by at most
    // two of them.
    const double pixel = 256.0 / TeselasPorLado(mapa->zoom()) / 256.0;
    EXPECT_NEAR(ahora.x(), bajoRaton.x(), 2 * pixel);
    EXPECT_NEAR(ahora.y(), bajoRaton.y(), 2 * pixel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv.teselas > pedidas && mapa->teselasPedidas() == 0; }, 10000));

    // Back to the first zoom and place: its tiles come from memory.
    const int trasZoom = srv.teselas;
    // A notch back returns to the first zoom. No tile is pending and the server count stays the
    // same, which proves the tiles came from memory.
    QWheelEvent vuelta(QPointF(raton), QPointF(mapa->viewport()->mapToGlobal(raton)), QPoint(), QPoint(0, -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(mapa->viewport(), &vuelta);
    EXPECT_EQ(mapa->zoom(), VistaMapa::kZoom);
    EXPECT_EQ(mapa->teselasPedidas(), 0);
    EXPECT_EQ(srv.teselas, trasZoom);
    EXPECT_GE(mapa->teselasVisibles(), 12);
}

TEST_F(Geolocaliza, CerrarLaVentanaCancelaLasPeticiones) {
    // Madrid is made to wait 4 s, so its request is still open when the window closes.
    srv.respuestas["madrid,madrid,gran vía 1"].esperaMs = 4000;
    Tfrmgeolocaliza* w = Abrir();
    ASSERT_NE(w, nullptr);
    w->Timer1->stop();
    w->GeolocalizarComunidades();
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv.pedidosGeo.size() == 3 && w->geocodificacionesPendientes() == 1; }, 10000));
    QPointer<Tfrmgeolocaliza> vigilada(w);
    QElapsedTimer reloj;
    reloj.start();
    w->close();
    // Runs the pending deleteLater at once, so the QPointer check right after tells whether the
    // window was really freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vigilada.isNull());
    // Closing the window must not wait for the slow answer.
    EXPECT_LT(reloj.elapsed(), 2000);
    // The slow answer finds its connection gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return srv.cortados == 1; }, 8000));
}

TEST(DescargadorHttp, DestruirloConPeticionesEnCursoNoEspera) {
    // Nobody listens on a port just freed: the transfer fails or is dropped, never blocks.
    QTcpServer s;
    ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
    const quint16 puerto = s.serverPort();
    QElapsedTimer reloj;
    reloj.start();
    {
        // Leaving this block destroys the downloader while its request is still in flight. The
        // elapsed time check below shows the destruction did not wait for it.
        DescargadorHttp d;
        d.pedir(QString("http://127.0.0.1:%1/lento").arg(puerto));   // accepted, never answered
        QTest::qWait(50);
    }
    EXPECT_LT(reloj.elapsed(), 2000);
    // A refused scheme ends as a failure, not as a file read.
    DescargadorHttp d;
    bool llego = false, correcto = true;
    // The lambda records whether the terminado signal arrived at all and what its last argument,
    // the success flag, said.
    QObject::connect(&d, &DescargadorHttp::terminado, [&](int, int, const QByteArray&, bool ok) {
        llego = true;
        correcto = ok;
    });
    d.pedir("file:///etc/hostname");
    ASSERT_TRUE(QTest::qWaitFor([&] { return llego; }, 5000));
    EXPECT_FALSE(correcto);
    EXPECT_EQ(d.pendientes(), 0);
}

namespace {
// Copies the text of a memory BIO and then frees the BIO, so the caller must not use b again.
QByteArray Pem(BIO* b) {
    char* datos = nullptr;
    const long n = BIO_get_mem_data(b, &datos);
    QByteArray r(datos, int(n));
    BIO_free(b);
    return r;
}

// A self-signed certificate for 127.0.0.1 and its key, in PEM, made for the test.
std::pair<QByteArray, QByteArray> CertificadoPropio() {
    EVP_PKEY* clave = EVP_EC_gen("P-256");
    X509* x = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, clave);
    X509_NAME* nombre = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(x, nombre);
    X509_sign(x, clave, EVP_sha256());
    BIO* bc = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bc, x);
    BIO* bk = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bk, clave, nullptr, nullptr, 0, nullptr, nullptr);
    // The certificate and key can be freed here because their PEM text is already in the BIOs.
    X509_free(x);
    EVP_PKEY_free(clave);
    return {Pem(bc), Pem(bk)};
}
}  // namespace

TEST(DescargadorHttp, HttpsConUnCertificadoNoConfiableNoSeSigue) {
    // curl's own certificate checks stay on: a server whose certificate no authority signed
    // is refused before any request reaches it.
    const auto [cert, clave] = CertificadoPropio();
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(QSslCertificate(cert, QSsl::Pem));
    conf.setPrivateKey(QSslKey(clave, QSsl::Ec, QSsl::Pem));
    QSslServer servidor;
    servidor.setSslConfiguration(conf);
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
    int conexiones = 0;
    bool pidio = false;
    // Sockets are handed over here; pidio is set only if a GET request ever arrives on one of
    // them.
    QObject::connect(&servidor, &QSslServer::pendingConnectionAvailable, [&] {
        while (QTcpSocket* s = servidor.nextPendingConnection()) {
            ++conexiones;
            QObject::connect(s, &QTcpSocket::readyRead, s, [&pidio, s] {
                if (!s->readAll().contains("GET")) return;
                pidio = true;
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
                s->disconnectFromHost();
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    int handshakes = 0;
    // Counts the TLS handshakes the server started, to show that the client reached the TLS stage
    // before it refused.
    QObject::connect(&servidor, &QSslServer::startedEncryptionHandshake, [&](QSslSocket*) { ++handshakes; });

    DescargadorHttp d;
    bool llego = false, correcto = true;
    QObject::connect(&d, &DescargadorHttp::terminado, [&](int, int, const QByteArray&, bool ok) {
        llego = true;
        correcto = ok;
    });
    d.pedir(QString("https://127.0.0.1:%1/geo?q=madrid").arg(servidor.serverPort()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return llego; }, 10000));
    // The client rejects the certificate, so the request fails and no GET ever reaches the server.
    EXPECT_FALSE(correcto);
    EXPECT_GE(handshakes, 1);   // it did speak TLS to the server
    EXPECT_FALSE(pidio);
}
