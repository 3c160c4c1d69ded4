// Sending records to the loopback agency: every kind of answer and what it leaves in the
// invoice's state, in HUELLAS, in the result, the messages and the state window; time-outs and
// certificate faults that change nothing; the chain across registration, correction and
// cancellation; and two workstations registering at once leaving one chain.
#include "AyudaVerifactu.h"
#include "EnvioVerifactu.h"
#include "ReglasFacturaHonorario.h"
#include "SistemaFacturacion.h"
#include "uEstadoVerifactu.h"
#include "uproceso.h"
#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

using namespace AyudaVerifactu;
namespace T = TextosEnvioVerifactu;

namespace {

// Closes every state window that shows while it lives, keeping what the last one showed.
class VigilaEstado {
public:
    VigilaEstado() {
        t_.setInterval(5);
        QObject::connect(&t_, &QTimer::timeout, [this] {
            for (QWidget* v : QApplication::topLevelWidgets())
                if (auto* w = dynamic_cast<TfrmEstadoVerifactu*>(v); w && w->isVisible()) {
                    vista = true;
                    estado = w->edEstado->text();
                    codigo = w->edCodigo->text();
                    descripcion = w->mmDescripcion->toPlainText();
                    w->btnCerrar->click();
                }
        });
        t_.start();
    }
    bool vista = false;
    QString estado, codigo, descripcion;

private:
    QTimer t_;
};

QString Elemento(const QString& xml, const QString& nombre) {
    const QRegularExpression re("<[A-Za-z0-9]+:" + nombre + ">([^<]*)</");
    const auto m = re.match(xml);
    return m.hasMatch() ? m.captured(1) : QString("<ausente>");
}

}  // namespace

class Envio : public PruebaVerifactu {};

TEST_F(Envio, CadaRespuestaDejaSuEstado) {
    const struct {
        const char* modo;
        const char* estado;      // nullptr: left as it was (NULL)
        int huellas;
        bool aceptado;
        const char* mensaje;     // start of the error message, or nullptr
        bool ventana;            // the state window shows
        const char* descripcion; // what it shows as description
    } casos[] = {
        {"correcto", "correcto", 1, true, nullptr, false, nullptr},
        {"aceptadoconerrores", "aceptadoconerrores", 1, true, nullptr, false, nullptr},
        {"incorrecto", "rechazado", 0, false, nullptr, true, "Valor o tipo incorrecto del campo NIF"},
        {"duplicado", "duplicado", 0, false, nullptr, true, "Registro de facturacion duplicado"},
        {"fallo", nullptr, 0, false, nullptr, true, "Codigo[4102].El XML no cumple el esquema"},
        {"4112", nullptr, 0, false, T::kCertificadoIncorrecto, false, nullptr},
        // An HTML page's text without its markup.
        {"html500", nullptr, 0, false, "Hacienda ha devuelto el siguiente error: Error interno", false, nullptr},
        // The request left and no answer came: the record is kept, its invoice held; what
        // happened in Spanish first.
        {"silencio", TextosVerifactu::kEstadoSinRespuesta, 0, false, "Fallo al conectar con HACIENDA . el servidor ",
         false, nullptr},
    };
    int cod = 0;
    VigilaEstado v;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        ++cod;
        Factura(cod, QString("%1").arg(cod, 5, 10, QChar('0')), QDate(2025, 11, 3), {{"21", "100", "21"}});
        QFile::remove(RutaResultadoVerifactu(CarpetaBase));
        servidor_->modo(c.modo);
        Respondedor resp;
        resp.aceptarTodo();
        v.vista = false;
        const bool r = AltaFacturaVerifactu(cod, true);
        QTest::qWait(20);
        EXPECT_EQ(r, c.aceptado);
        if (c.estado) EXPECT_EQ(Estado(cod), c.estado);
        else EXPECT_TRUE(EstadoNulo(cod));
        EXPECT_EQ(Huellas(cod), c.huellas);
        if (c.mensaje) {
            ASSERT_EQ(resp.numVistos(), 1);
            EXPECT_TRUE(resp.ultimo().texto.startsWith(QString::fromUtf8(c.mensaje))) << resp.ultimo().texto.toStdString();
            EXPECT_FALSE(resp.ultimo().texto.contains("<h1>")) << resp.ultimo().texto.toStdString();
            EXPECT_EQ(resp.ultimo().tipo, tmError);
        } else {
            EXPECT_EQ(resp.numVistos(), 0);
        }
        EXPECT_EQ(v.vista, c.ventana);
        if (c.descripcion) EXPECT_EQ(v.descripcion.trimmed(), c.descripcion);
        // The answer is kept unless there was none or it was the certificate code.
        const bool guardada = QString(c.modo) != "silencio" && QString(c.modo) != "4112";
        EXPECT_EQ(QFile::exists(RutaResultadoVerifactu(CarpetaBase)), guardada);
    }
    // What an accepted record left in HUELLAS.
    auto q = dm->NuevaConsulta("SELECT * FROM HUELLAS WHERE CODFACTURA = 1");
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_EQ(q->campo("MOVIMIENTO").asString(), "alta");
    EXPECT_EQ(q->campo("EMISORCIF").asString(), kCif);
    EXPECT_EQ(q->campo("NUMEROFACTURA").asString(), "00001");
    EXPECT_EQ(q->campo("FECHAEXPEDICION").asString(), "03-11-2025");
    EXPECT_EQ(q->campo("FECHAENVIO").asString(), FechaExpedicion(QDate::currentDate()));
    EXPECT_EQ(q->campo("CODIGOQR").asString(),
              "https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345678&numserie=00001&fecha=03-11-2025"
              "&importe=121.00");
    const QString primero = servidor_->sobres().value(0);
    EXPECT_EQ(q->campo("HUELLA").asString(), Elemento(primero, "Huella"));
    // The body is the envelope without its declaration, as text/xml with an empty SOAPAction.
    EXPECT_TRUE(primero.startsWith("<SOAP-ENV:Envelope")) << primero.left(80).toStdString();
    EXPECT_EQ(servidor_->cabeceras(0), "text/xml; charset=utf-8\n\n");
    // Only the accepted ones chain: the second accepted record follows the first.
    EXPECT_EQ(Elemento(servidor_->sobres().value(1), "Huella"), q->campo("HUELLA").asString());
}

TEST_F(Envio, DescripcionVaciaConLaFraseDelCertificado) {
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
    servidor_->modo("frase");
    Respondedor resp;
    VigilaEstado v;
    EXPECT_FALSE(AltaFacturaVerifactu(1, true));
    ASSERT_TRUE(v.vista);
    EXPECT_EQ(v.estado, "Incorrecto");
    const QStringList lineas = v.descripcion.split('\n');
    ASSERT_GE(lineas.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lineas[i], QString::fromUtf8(TextosEstadoVerifactu::kLineasCertificado[i]));
    EXPECT_EQ(Estado(1), "rechazado");
    // Without being asked for, no window.
    v.vista = false;
    EXPECT_FALSE(AltaFacturaVerifactu(1, false));
    QTest::qWait(30);
    EXPECT_FALSE(v.vista);
}

TEST_F(Envio, AltaSubsanacionYAnulacionEncadenadas) {
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}, {"0", "20", "0"}});
    Respondedor resp;
    ASSERT_TRUE(AltaFacturaVerifactu(1, true));
    ASSERT_TRUE(AltaFacturaVerifactu(1, true));   // already accepted: a correction
    AnularFacturaVerifactu(1, true);
    EXPECT_EQ(Estado(1), "anulada");
    const QStringList s = servidor_->sobres();
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(Elemento(s[0], "PrimerRegistro"), "S");
    EXPECT_EQ(Elemento(s[0], "Subsanacion"), "<ausente>");
    EXPECT_EQ(Elemento(s[1], "Subsanacion"), "S");
    EXPECT_TRUE(s[2].contains(":RegistroAnulacion>"));
    auto q = dm->NuevaConsulta("SELECT MOVIMIENTO, HUELLA FROM HUELLAS ORDER BY ID");
    q->open();
    QStringList movimientos, huellas;
    while (q->next()) {
        movimientos << q->campo(0).asString();
        huellas << q->campo(1).asString();
    }
    EXPECT_EQ(movimientos, (QStringList{"alta", "subsanacion", "anulacion"}));
    // Each record names the one accepted before it.
    const QRegularExpression ant("RegistroAnterior>.*?<[A-Za-z0-9]+:Huella>([0-9A-F]{64})<",
                                 QRegularExpression::DotMatchesEverythingOption);
    EXPECT_EQ(ant.match(s[1]).captured(1), huellas[0]);
    EXPECT_EQ(ant.match(s[2]).captured(1), huellas[1]);
    // The cancellation's QR carries the registered amount (base + VAT).
    EXPECT_TRUE(valor("SELECT CODIGOQR FROM HUELLAS WHERE MOVIMIENTO = 'anulacion'").toString().endsWith("&importe=141.00"));

    // A refused cancellation leaves the state as it was and writes no link.
    Factura(2, "00002", QDate(2025, 11, 3), {{"21", "100", "21"}});
    ASSERT_TRUE(AltaFacturaVerifactu(2, true));
    servidor_->modo("incorrecto");
    VigilaEstado v;
    AnularFacturaVerifactu(2, true);
    EXPECT_TRUE(v.vista);
    EXPECT_EQ(Estado(2), "correcto");
    EXPECT_EQ(Huellas(2), 1);
    EXPECT_EQ(resp.numVistos(), 0);
}

TEST_F(Envio, FallosQueNoEnvianNada) {
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
    Factura(2, "00002", QDate(2025, 11, 3), {{"21", "100", "21"}}, 99);   // its community was deleted
    const QString ini = RutaCertificadoVerifactu(CarpetaBase);
    auto otroNombre = [&] {
        QFile f(ini);
        f.open(QIODevice::ReadOnly);
        QStringList l = QString::fromUtf8(f.readAll()).split('\n');
        f.close();
        l[1] = "CN = OTRA EMPRESA SL";
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(l.join('\n').toUtf8());
    };
    const struct {
        const char* caso;
        std::function<void()> preparar;
        int factura;
        const char* mensaje;
    } casos[] = {
        {"sin fichero", [&] { QFile::remove(ini); }, 1, T::kCertificado},
        // Each reason said as it is.
        {"fichero que falta", [&] { GrabarCertificadoVerifactu(CarpetaBase, servidor_->dir() + "/no.p12", kClaveP12, llave_); }, 1,
         "No se puede leer el fichero del certificado digital "},
        {"otra clave", [&] { GrabarCertificadoVerifactu(CarpetaBase, servidor_->p12(), "mala", llave_); }, 1,
         T::kCertificadoClave},
        {"otro nombre", otroNombre, 1, "El certificado digital "},
        {"otra llave de oficina", [&] { qputenv(kVariableClaveCorreo, QByteArray(32, 'x').toBase64()); }, 1,
         T::kCertificadoClaveIlegible},
        {"falta un ajuste", [&] { EscribirAjustes("verifactu_link"); }, 1, "Falta el ajuste de instalación \"verifactu_link\""},
        {"comunidad borrada", [] {}, 2, TextosVerifactu::kComunidadNoExiste},
        // The server's certificate is checked: without its authority the connection is refused
        // before anything is posted.
        {"servidor no confiado", [&] { EscribirAjustes(kAjusteRaicesExtra); }, 1, T::kFalloConexion},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        GrabarCertificadoVerifactu(CarpetaBase, servidor_->p12(), kClaveP12, llave_);
        qputenv(kVariableClaveCorreo, llave_.toBase64());
        EscribirAjustes();
        c.preparar();
        Respondedor resp;
        resp.aceptarTodo();
        EXPECT_FALSE(AltaFacturaVerifactu(c.factura, true));
        ASSERT_EQ(resp.numVistos(), 1);
        EXPECT_TRUE(resp.ultimo().texto.startsWith(QString::fromUtf8(c.mensaje))) << resp.ultimo().texto.toStdString();
        EXPECT_TRUE(EstadoNulo(c.factura));
    }
    EXPECT_TRUE(servidor_->sobres().isEmpty());
    EXPECT_EQ(Huellas(), 0);
}

TEST_F(Envio, CertificadoQueElServidorNoReconoceYTextoMalFormado) {
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
    GrabarCertificadoVerifactu(CarpetaBase, servidor_->p12("ajeno"), kClaveP12, llave_);
    Respondedor resp;
    resp.aceptarTodo();
    EXPECT_EQ(DameCertificado(), kTitular);   // it opens and names the right holder
    EXPECT_FALSE(AltaFacturaVerifactu(1, true));
    ASSERT_EQ(resp.numVistos(), 1);
    EXPECT_TRUE(resp.ultimo().texto.startsWith(T::kFalloConexion)) << resp.ultimo().texto.toStdString();
    EXPECT_FALSE(resp.ultimo().texto.contains(kClaveP12));
    EXPECT_TRUE(EstadoNulo(1)) << resp.ultimo().texto.toStdString();
    EXPECT_EQ(Huellas(), 0);

    GrabarCertificadoVerifactu(CarpetaBase, servidor_->p12(), kClaveP12, llave_);
    resp.limpiar();
    resp.aceptarTodo();
    EXPECT_FALSE(EnviarRegistroVerifactu(1, "qr", "H", "<a><b></a>", kCif, "00001", "03-11-2025", "alta", true));
    ASSERT_EQ(resp.numVistos(), 1);
    EXPECT_EQ(resp.ultimo().texto, T::kErrorXml);
    EXPECT_TRUE(servidor_->sobres().isEmpty());
}

TEST_F(Envio, DosPuestosALaVezDejanUnaSolaCadena) {
    const int n = 20;
    for (int i = 1; i <= n; ++i) Factura(i, QString("%1").arg(i, 5, 10, QChar('0')), QDate(2025, 11, 3), {{"21", "100", "21"}});
    ContextoEnvio ctx;
    ctx.config = LeerConfigVerifactu(dm->datos, dm->transacion);
    ASSERT_FALSE(LeerSistemaInformatico(CarpetaBase, ctx.sistema));
    const auto cert = LeerCertificadoVerifactu(CarpetaBase, llave_);
    ASSERT_TRUE(cert);
    ctx.post.url = ctx.sistema.link_verifactu;
    ctx.post.certificado = *cert;
    ctx.post.raicesExtra = servidor_->ca();
    ctx.carpeta = carpeta();
    ctx.msEsperaCadena = 30000;
    Tdm& otro = otroPuesto();
    std::atomic<int> aceptados{0};
    std::vector<std::string> errores[2];
    auto puesto = [&](Tdm* d, int primero, int k) {
        for (int i = primero; i <= n; i += 2) {
            try {
                const ResultadoEnvio r = RegistrarFacturaVerifactu(d->datos, d->transacion, ctx, i, false);
                if (r.aceptado) ++aceptados;
                else errores[k].push_back(r.error.toStdString());
            } catch (const std::exception& e) {
                errores[k].push_back(e.what());
            }
        }
    };
    std::thread a(puesto, dm, 1, 0), b(puesto, &otro, 2, 1);
    a.join();
    b.join();
    EXPECT_TRUE(errores[0].empty() && errores[1].empty()) << (errores[0].empty() ? "" : errores[0][0])
                                                          << (errores[1].empty() ? "" : errores[1][0]);
    EXPECT_EQ(aceptados.load(), n);
    dm->transacion.commitRetaining();
    // One line: in the order of HUELLAS, each record's envelope names the record just before.
    QMap<QString, QString> anteriorDe;   // fingerprint -> previous fingerprint in its envelope
    for (const QString& s : servidor_->sobres()) {
        const QRegularExpression ant("RegistroAnterior>.*?<[A-Za-z0-9]+:Huella>([0-9A-F]{64})<",
                                     QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpression fin("<[A-Za-z0-9]+:Huella>([0-9A-F]{64})</[A-Za-z0-9]+:Huella>\\s*</[A-Za-z0-9]+:RegistroAlta>");
        anteriorDe[fin.match(s).captured(1)] = s.contains("PrimerRegistro") ? QString() : ant.match(s).captured(1);
    }
    auto q = dm->NuevaConsulta("SELECT HUELLA FROM HUELLAS ORDER BY ID");
    q->open();
    QString previa;
    int filas = 0;
    while (q->next()) {
        const QString h = q->campo(0).asString();
        ASSERT_TRUE(anteriorDe.contains(h));
        EXPECT_EQ(anteriorDe[h], previa) << "fila " << filas;
        previa = h;
        ++filas;
    }
    EXPECT_EQ(filas, n);
    EXPECT_EQ(servidor_->sobres().size(), n);
}

// The agency registers a record and its answer is lost (the connection is cut), or the
// answer never comes at all. The record is kept as it was sent and its invoice held; the next
// send posts it again byte for byte before anything else, and "already registered" (3000)
// to that record counts as its registration. The agency's accepted records form one line.
TEST_F(Envio, RespuestaPerdidaSeReenviaTalCual) {
    const struct {
        const char* caso;
        const char* perdida;     // the mode of the send whose answer is lost
        bool repetirCorte;       // a send meanwhile is cut again: nothing else goes
        bool mismaFactura;       // the resend comes from the same invoice's send
    } casos[] = {
        {"registrada y cortada, la reenvía su factura", "agencia-corte", true, true},
        {"registrada y cortada, la reenvía la factura siguiente", "agencia-corte", false, false},
        {"sin respuesta ni registro, se registra al reenviarla", "silencio", false, false},
    };
    const auto pendientes = [&] { return valor("SELECT COUNT(*) FROM HUELLAS_PENDIENTE").toInt(); };
    int cod = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const int a = ++cod, b = ++cod;
        Factura(a, QString("%1").arg(a, 5, 10, QChar('0')), QDate(2025, 11, 3), {{"21", "100", "21"}});
        Factura(b, QString("%1").arg(b, 5, 10, QChar('0')), QDate(2025, 11, 3), {{"21", "100", "21"}});
        Respondedor resp;
        resp.aceptarTodo();
        servidor_->modo(c.perdida);
        EXPECT_FALSE(AltaFacturaVerifactu(a, true));
        ASSERT_EQ(resp.numVistos(), 1);
        EXPECT_TRUE(resp.ultimo().texto.startsWith(T::kFalloConexion)) << resp.ultimo().texto.toStdString();
        EXPECT_TRUE(resp.ultimo().texto.endsWith(QString::fromUtf8(T::kGuardadoSinRespuesta).trimmed()))
            << resp.ultimo().texto.toStdString();
        const QString perdido = servidor_->sobres().last();
        EXPECT_EQ(Estado(a), TextosVerifactu::kEstadoSinRespuesta);
        EXPECT_EQ(Huellas(a), 0);
        ASSERT_EQ(pendientes(), 1);
        EXPECT_EQ(valor("SELECT HUELLA FROM HUELLAS_PENDIENTE").toString(), Elemento(perdido.section("SistemaInformatico>", -1), "Huella"));
        // Held: not changed, not deleted.
        try {
            EliminarFacturaHonorario(a);
            ADD_FAILURE() << "deleted";
        } catch (const ErrorHonorarios& e) {
            EXPECT_EQ(e.texto(), QString::fromUtf8(TextosFacturaHonorario::kEsperandoRespuesta));
        }
        if (c.repetirCorte) {
            // The next invoice's send posts the kept record first; cut again, nothing else goes.
            resp.limpiar();
            resp.aceptarTodo();
            const int antes = int(servidor_->sobres().size());
            EXPECT_FALSE(AltaFacturaVerifactu(b, true));
            ASSERT_EQ(servidor_->sobres().size(), antes + 1);
            EXPECT_EQ(servidor_->sobres().last(), perdido);
            EXPECT_TRUE(EstadoNulo(b));
            EXPECT_EQ(pendientes(), 1);
        }
        servidor_->modo("agencia");
        resp.limpiar();
        const int antes = int(servidor_->sobres().size());
        if (c.mismaFactura) {
            EXPECT_TRUE(AltaFacturaVerifactu(a, true));
            ASSERT_EQ(servidor_->sobres().size(), antes + 1);
        }
        EXPECT_TRUE(AltaFacturaVerifactu(b, true));
        const QStringList s = servidor_->sobres();
        ASSERT_EQ(s.size(), antes + 2);
        EXPECT_EQ(s[antes], perdido);   // byte for byte
        EXPECT_EQ(resp.numVistos(), 0);
        EXPECT_EQ(Estado(a), "correcto");
        EXPECT_EQ(Estado(b), "correcto");
        EXPECT_EQ(Huellas(a), 1);
        EXPECT_EQ(Huellas(b), 1);
        EXPECT_EQ(pendientes(), 0);
        // The next invoice is a registration of its own, chained to the kept record.
        EXPECT_EQ(Elemento(s[antes + 1], "Subsanacion"), "<ausente>");
    }
    // One line: each accepted record names the one before it, none named twice; and HUELLAS
    // holds the same records in the same order.
    const std::vector<QStringList> aceptados = servidor_->aceptados();
    ASSERT_EQ(aceptados.size(), 6u);
    QSet<QString> nombrados;
    QStringList enAgencia;
    for (size_t i = 0; i < aceptados.size(); ++i) {
        EXPECT_EQ(aceptados[i].value(0), i == 0 ? QString() : aceptados[i - 1].value(1)) << i;
        EXPECT_FALSE(nombrados.contains(aceptados[i].value(0))) << i;
        nombrados.insert(aceptados[i].value(0));
        enAgencia << aceptados[i].value(1);
    }
    auto q = dm->NuevaConsulta("SELECT HUELLA FROM HUELLAS ORDER BY ID");
    q->open();
    QStringList enHuellas;
    while (q->next()) enHuellas << q->campo(0).asString();
    EXPECT_EQ(enHuellas, enAgencia);
}

TEST_F(Envio, OtroPuestoConLaCadenaBloqueada) {
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
    // Another workstation is in the middle of a send: it holds the issuer's chain row.
    Tdm& otro = otroPuesto();
    Consulta bloqueo(otro.datos, otro.transacion,
                     "UPDATE OR INSERT INTO HUELLAS_CADENA (EMISORCIF, ENVIO) VALUES ('B12345678', CURRENT_TIMESTAMP) "
                     "MATCHING (EMISORCIF)");
    bloqueo.execute();
    TiemposEnvioVerifactu.msEsperaCadena = 400;
    Respondedor resp;
    resp.aceptarTodo();
    QElapsedTimer reloj;
    reloj.start();
    // Meanwhile a wait window says why.
    bool avisado = false;
    QTimer mira;
    QObject::connect(&mira, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<TfrmProceso*>(w); p && p->isVisible() &&
                p->Label1->text() == QString::fromUtf8(T::kEsperandoPuesto))
                avisado = true;
    });
    mira.start(20);
    EXPECT_FALSE(AltaFacturaVerifactu(1, true));
    mira.stop();
    EXPECT_TRUE(avisado);
    EXPECT_GE(reloj.elapsed(), 400);   // it waited before giving up
    ASSERT_EQ(resp.numVistos(), 1);
    EXPECT_EQ(resp.ultimo().texto, QString::fromUtf8(T::kOtroPuesto));
    EXPECT_TRUE(servidor_->sobres().isEmpty());
    EXPECT_TRUE(EstadoNulo(1));
    // Once the other send ends, this one goes through.
    otro.transacion.commitRetaining();
    resp.limpiar();
    EXPECT_TRUE(AltaFacturaVerifactu(1, true));
    EXPECT_EQ(resp.numVistos(), 0);
    EXPECT_EQ(Huellas(1), 1);
}

TEST_F(Envio, ReglasDeImpresion) {
    const struct {
        const char* caso;
        const char* estado;       // the invoice's state before printing
        QDate emision;
        std::function<void()> preparar;
        bool imprime;
        int envios;
        QStringList mensajes;
    } casos[] = {
        {"ya registrada", "correcto", QDate(2025, 11, 3), [] {}, true, 0, {}},
        {"emitida antes del inicio", nullptr, QDate(2025, 9, 30), [] {}, true, 0, {}},
        {"empresa no obligada", nullptr, QDate(2025, 11, 3),
         [this] { Ejecutar("UPDATE VERIFACTU SET EMPRESA_OBLIGADA = 'N'"); }, true, 0, {}},
        {"sin certificado", nullptr, QDate(2025, 11, 3),
         [] { QFile::remove(RutaCertificadoVerifactu(CarpetaBase)); }, false, 0,
         {T::kCertificado, TextosImpresionVerifactu::kObligada}},
        {"aceptada al imprimir", "rechazado", QDate(2025, 11, 3), [] {}, true, 1, {}},
        {"rechazada al imprimir", nullptr, QDate(2025, 11, 3), [this] { servidor_->modo("incorrecto"); }, false, 1,
         {TextosImpresionVerifactu::kErrorEnvio}},
    };
    VigilaEstado v;
    int cod = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ++cod;
        Factura(cod, QString("%1").arg(cod, 5, 10, QChar('0')), c.emision, {{"21", "100", "21"}});
        if (c.estado) Ejecutar(QString("UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = '%1' WHERE CODFACTURA = %2")
                                   .arg(c.estado).arg(cod));
        Ejecutar("UPDATE VERIFACTU SET EMPRESA_OBLIGADA = 'S'");
        GrabarCertificadoVerifactu(CarpetaBase, servidor_->p12(), kClaveP12, llave_);
        servidor_->modo("correcto");
        c.preparar();
        const int antes = int(servidor_->sobres().size());
        Respondedor resp;
        resp.aceptarTodo();
        EXPECT_EQ(PuedeImprimirseFacturaVerifactu(cod), c.imprime);
        EXPECT_EQ(servidor_->sobres().size() - antes, c.envios);
        QStringList vistos;
        for (const MensajeVisto& m : resp.vistos()) vistos << m.texto;
        QStringList esperados;
        for (const QString& m : c.mensajes) esperados << m;
        EXPECT_EQ(vistos.join(" | ").toStdString(), esperados.join(" | ").toStdString());
    }
    // The one already "rechazado" went as a registration and is now registered.
    EXPECT_EQ(Estado(5), "correcto");
}
