/*
 * Desktop side of the invoice-register sends. `PrepararEnvio` gathers the issuer settings, the
 * system identity from the settings file, the certificate and the timeouts into a `ContextoEnvio`,
 * and attaches wait windows to it. The registration, cancellation and resend entry points then
 * pass that context to the send routines and report the outcome through `Comunicar`.
 * `PuedeImprimirseFacturaVerifactu` decides whether an invoice may be printed and, when it must be
 * registered first, registers it on the spot.
 */
#include "Verifactu.h"
#include "ClaveCorreo.h"
#include "moduloDatos.h"
#include "uEstadoVerifactu.h"
#include "umensajes.h"
#include "uproceso.h"
#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

namespace T = TextosEnvioVerifactu;

// Copied into each context by `PrepararEnvio`, so a change affects later sends only.
TiemposVerifactu TiemposEnvioVerifactu;

std::optional<CertificadoCliente> CertificadoVerifactu() {
    QByteArray llave;
    try {
        // A failure to read the installation key means no certificate, rather than an error.
        llave = LlaveInstalacion({}, false);
    } catch (const ErrorClaveCorreo&) {
        return std::nullopt;
    }
    return LeerCertificadoVerifactu({}, llave);
}

// Why the certificate cannot be used, said to the user.
static void AvisarCertificado() {
    QString motivo = QString::fromUtf8(T::kCertificado);
    try {
        // The generic text stays when there is no specific reason or the key itself cannot be
        // read.
        if (const QString m = MotivoCertificadoVerifactu(CarpetaBase, LlaveInstalacion({}, false)); !m.isEmpty())
            motivo = m;
    } catch (const ErrorClaveCorreo&) {
    }
    MostrarMensaje(motivo, tmInformacion, bmOk);
}

QString DameCertificado() {
    const auto c = CertificadoVerifactu();
    if (!c) {
        AvisarCertificado();
        // An empty name means no usable certificate; the user has already been told why.
        return {};
    }
    return c->nombre;
}

void MostrarEstadoVerifactu(const QString& estado, const QString& codigo, const QString& descripcion,
                            const QString& fichero) {
    TfrmEstadoVerifactu w;
    w.Preparar(estado, codigo, descripcion, fichero);
    w.exec();
}

namespace {

// The post runs in a thread of its own while the wait window repaints; the user's input
// waits until the answer is in.
RespuestaHttp EsperarRespuesta(const std::function<RespuestaHttp()>& post) {
    TfrmProceso espera;
    espera.Label1->setText(QString::fromUtf8(T::kEsperando));
    espera.show();
    RespuestaHttp r;
    // The thread writes `r` before setting `hecho`, and `join` comes before `r` is read, so the
    // caller sees the finished answer.
    std::atomic<bool> hecho{false};
    std::thread hilo([&] {
        r = post();
        hecho = true;
    });
    while (!hecho) {
        // Repaints for up to 20 ms, then sleeps 5 ms so the loop does not spin while the post is
        // running.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(5);
    }
    hilo.join();
    return r;
}

void Pausa(int ms) {
    // A nested loop that ends after `ms`, keeping windows painted while ignoring user input.
    QEventLoop l;
    QTimer::singleShot(ms, &l, &QEventLoop::quit);
    l.exec(QEventLoop::ExcludeUserInputEvents);
}

// While another workstation's send holds the chain, a wait window says so; it goes when this
// send's own post starts (or the send ends).
void EsperasConVentana(ContextoEnvio& ctx) {
    // Shared by both lambdas, so `esperar` closes the very window `pausa` opened. Each pause
    // during a chain wait reuses it, and it is created only on the first pause.
    auto espera = std::make_shared<std::unique_ptr<TfrmProceso>>();
    ctx.pausa = [espera](int ms) {
        if (!*espera) {
            *espera = std::make_unique<TfrmProceso>();
            (*espera)->Label1->setText(QString::fromUtf8(T::kEsperandoPuesto));
            (*espera)->show();
        }
        Pausa(ms);
    };
    ctx.esperar = [espera](const std::function<RespuestaHttp()>& post) {
        espera->reset();
        return EsperarRespuesta(post);
    };
}

// The settings of this installation for a send; false after telling the user what is missing.
bool PrepararEnvio(ContextoEnvio& ctx) {
    // Refreshes the global settings that later checks read; its return value is not used here.
    CargarConfigVerifactu();
    ctx.config = LeerConfigVerifactu(dm->datos, dm->transacion);
    TRegistroSistemaInformatico s;
    if (const auto falta = LeerSistemaInformatico(CarpetaBase, s)) {
        MostrarMensaje(QString::fromUtf8(TextosVerifactu::kFaltaAjuste).arg(*falta, kFicheroAjustes), tmError, bmOk);
        return false;
    }
    // The global is set only after all eleven settings were found.
    DatosSistemaInformatico = s;
    ctx.sistema = s;
    const auto c = CertificadoVerifactu();
    if (!c) {
        AvisarCertificado();
        return false;
    }
    ctx.post.url = s.link_verifactu;
    ctx.post.certificado = *c;
    ctx.post.raicesExtra = LeerAjusteInstalacion(CarpetaBase, kAjusteRaicesExtra);
    ctx.post.msConexion = TiemposEnvioVerifactu.msConexion;
    ctx.post.msPeticion = TiemposEnvioVerifactu.msPeticion;
    ctx.msEsperaCadena = TiemposEnvioVerifactu.msEsperaCadena;
    ctx.carpeta = CarpetaBase;
    EsperasConVentana(ctx);
    return true;
}

// An error takes precedence. A refusal opens the status window only when `mostrarEstado` is set,
// and an accepted send says nothing.
void Comunicar(const ResultadoEnvio& r, bool mostrarEstado) {
    if (!r.error.isEmpty()) {
        MostrarMensaje(r.error, tmError, bmOk);
    } else if (r.refusado && mostrarEstado) {
        MostrarEstadoVerifactu(r.respuesta.estadoEnvio, r.respuesta.codigoError, r.respuesta.descripcion,
                               RutaResultadoVerifactu(CarpetaBase));
    }
}

}  // namespace

bool AltaFacturaVerifactu(int codfactura, bool mostrarEstado) {
    ContextoEnvio ctx;
    if (!PrepararEnvio(ctx)) return false;
    // `false` asks for a registration; `AnularFacturaVerifactu` passes `true` for a cancellation.
    const ResultadoEnvio r = RegistrarFacturaVerifactu(dm->datos, dm->transacion, ctx, codfactura, false);
    Comunicar(r, mostrarEstado);
    return r.aceptado;
}

void AnularFacturaVerifactu(int codfactura, bool mostrarEstado) {
    ContextoEnvio ctx;
    if (!PrepararEnvio(ctx)) return;
    const ResultadoEnvio r = RegistrarFacturaVerifactu(dm->datos, dm->transacion, ctx, codfactura, true);
    Comunicar(r, mostrarEstado);
}

bool EnviarRegistroVerifactu(int codfactura, const QString& codigoQR, const QString& huella, const QString& texto,
                             const QString& emisorCif, const QString& numSerie, const QString& fechaExpedicion,
                             const QString& movimiento, bool mostrarEstado) {
    ContextoEnvio ctx;
    if (!PrepararEnvio(ctx)) return false;
    // Rebuilds a record from its stored parts for a resend; `textoHuella` and `huellaAnterior`
    // stay empty.
    RegistroVerifactu reg;
    reg.movimiento = movimiento;
    reg.xml = texto;
    reg.huella = huella;
    reg.codigoQR = codigoQR;
    reg.emisorCif = emisorCif;
    reg.numSerie = numSerie;
    reg.fechaExpedicion = fechaExpedicion;
    const ResultadoEnvio r = EnviarRegistro(dm->datos, dm->transacion, ctx, codfactura, reg);
    Comunicar(r, mostrarEstado);
    return r.aceptado;
}

bool PuedeImprimirseFacturaVerifactu(int codfactura) {
    namespace I = TextosImpresionVerifactu;
    Consulta q(dm->datos, dm->transacion,
               "SELECT VERIFACTU_ESTADO, FECHAEMISION FROM HONORARIO_FACTURAS WHERE CODFACTURA = :C");
    q.bind("C", codfactura);
    // An invoice that is not found cannot be printed.
    if (!q.abrirPrimera()) return false;
    if (q["VERIFACTU_ESTADO"].asString().trimmed() == "correcto") return true;
    const QDate emision = q["FECHAEMISION"].asDate();
    // Must come before the next line, which reads the `FechaInicioVerifactu` this call loads. An
    // installation that is not obliged prints freely.
    if (!CargarConfigVerifactu()) return true;
    // An invoice dated one day before the start prints without a record. If either date is
    // invalid, the check falls through to the certificate and send.
    if (emision.isValid() && FechaInicioVerifactu.isValid() && emision < FechaInicioVerifactu) return true;
    if (DameCertificado().isEmpty()) {
        MostrarMensaje(QString::fromUtf8(I::kObligada), tmInformacion, bmOk);
        return false;
    }
    // Registers now and allows printing only if the agency accepted the record.
    if (AltaFacturaVerifactu(codfactura, true)) return true;
    MostrarMensaje(QString::fromUtf8(I::kErrorEnvio), tmInformacion, bmOk);
    return false;
}
