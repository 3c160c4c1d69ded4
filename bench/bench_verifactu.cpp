// The invoice register: one registration sent to the loopback agency (lock, chain, build,
// post, answer, commit) against a bare libcurl POST of the same body with the same
// certificates, in the same run; and 10,000 envelopes with their fingerprints built in memory.
#include "FalloRapido.h"
#include "AyudaVerifactu.h"
#include "EnvioVerifactu.h"
#include <QApplication>
#include <curl/curl.h>

namespace {

const int kFacturas = fallo_rapido::Tamano(3000, 30);

struct Entorno {
    QTemporaryDir dir;
    std::unique_ptr<Tdm> tdm;
    AyudaVerifactu::ServidorAeat servidor;
    ContextoEnvio ctx;
    QByteArray cuerpo;   // one envelope as the registration posts it
    int siguiente = 1;
    Entorno() {
        tdm = BdPruebaPlantilla::AbrirCopia(dir.path());
        CarpetaBase = dir.path();
        QByteArray llave(32, '\x5a');
        auto ej = [&](const QString& sql) { Consulta(tdm->datos, tdm->transacion, sql).execute(); };
        ej("INSERT INTO VERIFACTU (CODIGO, TIPOFACTURA, IMPUESTO, EMPRESA_OBLIGADA, FECHAINICIO, EMPRESA_NOMBRE, "
           "EMPRESA_CIF, DISPOSITIVO) VALUES (1, 'F1', '01 - IVA', 'S', '2025-10-01', 'ADMINISTRACIONES SL', "
           "'B12345678', 'BENCH')");
        ej("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ACTIVA) VALUES (1, 'CDAD. PROP. SOL 3', 'H12345678', 'S')");
        Consulta f(tdm->datos, tdm->transacion,
                   "INSERT INTO HONORARIO_FACTURAS (CODFACTURA, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA) "
                   "VALUES (:C, 1, '2025-11-03', :N)");
        Consulta l(tdm->datos, tdm->transacion,
                   "INSERT INTO HONORARIO_CONCEPTOS (CODCONCEPTO, CODFACTURA, EUROPRINCIPAL, PORCENTAJE_IVA, EUROIVA) "
                   "VALUES (:C, :C, 100, 21, 21)");
        for (int i = 1; i <= kFacturas; ++i) {
            f.bind("C", i).bind("N", QString("%1").arg(i, 5, 10, QChar('0'))).execute();
            l.bind("C", i).execute();
        }
        tdm->transacion.commitRetaining();
        GrabarCertificadoVerifactu(dir.path(), servidor.p12(), AyudaVerifactu::kClaveP12, llave);
        ctx.config = LeerConfigVerifactu(tdm->datos, tdm->transacion);
        ctx.sistema = {"PRODUCTOR SL", "A11111111", "TornaVela", "TV", "1.0", "0001", "N", "S", "N",
                       "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR", servidor.url()};
        ctx.post.url = servidor.url();
        ctx.post.certificado = *LeerCertificadoVerifactu(dir.path(), llave);
        ctx.post.raicesExtra = servidor.ca();
        ctx.carpeta = dir.path();
        const auto fac = LeerFacturaVerifactu(tdm->datos, tdm->transacion, 1);
        QString xml = ConstruirAlta(ctx.config, ctx.sistema, *fac, {}, QDateTime::currentDateTime()).xml;
        cuerpo = xml.mid(xml.indexOf("?>") + 2).trimmed().toUtf8();
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

void BM_RegistroCompleto(benchmark::State& st) {
    Entorno& e = entorno();
    for (auto _ : st) {
        if (e.siguiente > kFacturas) fallo_rapido::Parar("not enough invoices");
        const ResultadoEnvio r = fallo_rapido::SinErrores(
            [&] { return RegistrarFacturaVerifactu(e.tdm->datos, e.tdm->transacion, e.ctx, e.siguiente++, false); });
        if (!r.aceptado) fallo_rapido::Parar("refused: " + r.error);
    }
}

// The same body and certificates through libcurl alone: a new handle and TLS session per
// request, as the registration does.
void BM_PostDesnudo(benchmark::State& st) {
    Entorno& e = entorno();
    const QByteArray url = e.ctx.post.url.toUtf8(), cert = e.ctx.post.certificado.fichero.toUtf8(),
                     clave = e.ctx.post.certificado.clave.toUtf8(), ca = e.ctx.post.raicesExtra.toUtf8();
    for (auto _ : st) {
        CURL* c = curl_easy_init();
        QByteArray respuesta;
        curl_slist* h = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
        curl_easy_setopt(c, CURLOPT_SSLCERT, cert.constData());
        curl_easy_setopt(c, CURLOPT_KEYPASSWD, clave.constData());
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, h);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, e.cuerpo.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(e.cuerpo.size()));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* p, size_t t, size_t n, void* d) {
            static_cast<QByteArray*>(d)->append(p, qsizetype(t * n));
            return t * n;
        });
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &respuesta);
        const CURLcode r = curl_easy_perform(c);
        curl_slist_free_all(h);
        curl_easy_cleanup(c);
        if (r != CURLE_OK) fallo_rapido::Parar(curl_easy_strerror(r));
    }
}

void BM_DiezMilSobres(benchmark::State& st) {
    Entorno& e = entorno();
    const auto fac = LeerFacturaVerifactu(e.tdm->datos, e.tdm->transacion, 1);
    const QDateTime ahora = QDateTime::currentDateTime();
    for (auto _ : st) {
        EslabonAnterior anterior;
        for (int i = 0; i < 10000; ++i) {
            const RegistroVerifactu r = ConstruirAlta(e.ctx.config, e.ctx.sistema, *fac, anterior, ahora);
            anterior = {r.huella, r.emisorCif, r.fechaExpedicion, r.numSerie};
        }
        benchmark::DoNotOptimize(anterior);
    }
}

}  // namespace

BENCHMARK(BM_PostDesnudo)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(200));
BENCHMARK(BM_RegistroCompleto)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(200));
BENCHMARK(BM_PostDesnudo)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(200));
BENCHMARK(BM_DiezMilSobres)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    benchmark::Shutdown();
    return 0;
}
