// Mail and scanning: 500 receipt messages with a 200 KB PDF each to the loopback SMTP server,
// a connection each, through the program's road (message built and sent) against bare
// libcurl sending the same messages prebuilt; and 50 A4 pages of 200 dpi written as a JPEG PDF
// at quality 85 against QImageWriter compressing the same pages alone.
#include "FalloRapido.h"
#include "CorreoMime.h"
#include "CorreoSmtp.h"
#include "PdfJpeg.h"
#include "ServidorCorreo.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <cstring>

namespace {
const int kMensajes = fallo_rapido::Tamano(500, 5);
const int kPaginas = fallo_rapido::Tamano(50, 2);

// Shared setup for the mail benchmarks: a local test SMTP server told not to keep what it
// receives, and one 200 KB attachment of random bytes written into a temporary folder.
struct Entorno {
    QTemporaryDir dir;
    std::unique_ptr<ServidorCorreo> servidor;
    QString pdf;
    Entorno() {
        ServidorCorreo::Opciones o;
        o.guardar = false;
        servidor = std::make_unique<ServidorCorreo>(o);
        // Stops the whole run if the server is not ready, since every send would otherwise fail.
        if (!servidor->listo()) fallo_rapido::Parar("el servidor SMTP de prueba no arranca");
        pdf = dir.filePath("documento_1.pdf");
        QFile f(pdf);
        f.open(QIODevice::WriteOnly);
        QByteArray datos(200 * 1024, '\0');
        for (auto& c : datos) c = char(QRandomGenerator::global()->generate());
        f.write(datos);
    }
    // Message number i goes to its own address and has its own subject; the sender name and
    // subject carry accented characters, and every message attaches the same PDF.
    MensajeCorreo mensaje(int i) const {
        MensajeCorreo m;
        m.nombreRemitente = QString::fromUtf8("Administración");
        m.remitente = "oficina@ejemplo.es";
        m.para = {QString("propietario%1@ejemplo.es").arg(i)};
        m.asunto = QString::fromUtf8("Recibo de cuota nº %1").arg(i);
        m.texto = QString::fromUtf8("Adjuntamos su recibo del mes.");
        m.html = QString::fromUtf8("<p>Adjuntamos su recibo del mes.</p>");
        m.ficheros = {pdf};
        return m;
    }
    // Connection settings for the program's sender: the test server's port, login, and the
    // server's certificate authority added as extra roots. The curl variant uses the same values,
    // so both paths log in the same way.
    ServidorSmtp smtp() const {
        ServidorSmtp s;
        s.host = "localhost";
        s.puerto = servidor->puerto();
        s.usuario = "usuario";
        s.clave = "secreto";
        s.raicesExtra = ServidorCorreo::ca();
        return s;
    }
};
// Function-local static, built on first use and shared by both mail benchmarks, so the server
// starts and the attachment is written only once per process.
Entorno& entorno() {
    static Entorno e;
    return e;
}

// Times building each MIME message and sending it, one EnviarSmtp call per message; any failed
// send ends the run with the server's error.
void BM_CorreoPrograma(benchmark::State& st) {
    Entorno& e = entorno();
    const ServidorSmtp s = e.smtp();
    for (auto _ : st)
        for (int i = 0; i < kMensajes; ++i) {
            const MensajeCorreo m = e.mensaje(i);
            const ResultadoSmtp r = EnviarSmtp(s, m.remitente, m.para, CorreoMime::construir(m));
            if (!r.ok) fallo_rapido::Parar(r.error);
        }
    st.SetItemsProcessed(st.iterations() * kMensajes);
}

// Read cursor over one prebuilt message for libcurl's upload callback; d points into a vector
// owned by the benchmark and must outlive the transfer.
struct Lectura {
    const QByteArray* d;
    qsizetype pos = 0;
};
// libcurl read callback: copies at most t*n bytes from pos and advances it. For example, a
// 150,000-byte message read with t*n = 65,536 yields 65,536, 65,536, 18,928 and then 0, which ends
// the upload.
size_t leer(char* b, size_t t, size_t n, void* u) {
    auto* l = static_cast<Lectura*>(u);
    const qsizetype c = std::min<qsizetype>(l->d->size() - l->pos, qsizetype(t * n));
    std::memcpy(b, l->d->constData() + l->pos, size_t(c));
    l->pos += c;
    return size_t(c);
}

// Messages are built before the timed loop, so this variant measures only the SMTP transfers.
void BM_CorreoCurlSolo(benchmark::State& st) {
    Entorno& e = entorno();
    std::vector<QByteArray> mensajes;
    for (int i = 0; i < kMensajes; ++i) mensajes.push_back(CorreoMime::construir(e.mensaje(i)));
    const QByteArray url = QString("smtp://localhost:%1").arg(e.servidor->puerto()).toUtf8();
    const QByteArray ca = ServidorCorreo::ca().toUtf8();
    for (auto _ : st)
        for (int i = 0; i < kMensajes; ++i) {
            // A new easy handle for each message, freed after it, gives every message its own
            // connection.
            CURL* c = curl_easy_init();
            const QByteArray rcpt = QString("<propietario%1@ejemplo.es>").arg(i).toUtf8();
            curl_slist* l = curl_slist_append(nullptr, rcpt.constData());
            Lectura lec{&mensajes[size_t(i)]};
            curl_easy_setopt(c, CURLOPT_URL, url.constData());
            // CURLUSESSL_ALL makes the transfer fail unless TLS is negotiated, and the next option
            // asks for TLS 1.2 or later.
            curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
            curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
            curl_easy_setopt(c, CURLOPT_USERNAME, "usuario");
            curl_easy_setopt(c, CURLOPT_PASSWORD, "secreto");
            curl_easy_setopt(c, CURLOPT_MAIL_FROM, "<oficina@ejemplo.es>");
            curl_easy_setopt(c, CURLOPT_MAIL_RCPT, l);
            curl_easy_setopt(c, CURLOPT_READFUNCTION, &leer);
            curl_easy_setopt(c, CURLOPT_READDATA, &lec);
            // Upload mode makes libcurl pull the message body through leer until it returns 0.
            curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
            const CURLcode r = curl_easy_perform(c);
            curl_slist_free_all(l);
            curl_easy_cleanup(c);
            if (r != CURLE_OK) fallo_rapido::Parar(QString::fromUtf8(curl_easy_strerror(r)));
        }
    st.SetItemsProcessed(st.iterations() * kMensajes);
}

// Built once on first call: kPaginas copies of one synthetic RGB page whose bytes are computed
// from their coordinates.
const QVector<QImage>& paginas() {
    static QVector<QImage> p = [] {
        QVector<QImage> v;
        QImage base(1654, 2339, QImage::Format_RGB888);   // A4 at 200 dpi
        for (int y = 0; y < base.height(); ++y) {
            uchar* l = base.scanLine(y);
            // RGB888 stores three bytes per pixel, hence width * 3 bytes per scan line.
            for (int x = 0; x < base.width() * 3; ++x) l[x] = uchar((x * 3 + y * 7 + (x ^ y)) & 0xff);
        }
        for (int i = 0; i < kPaginas; ++i) v << base;
        return v;
    }();
    return p;
}

// Writes every page into one PDF at JPEG quality 85, to the same path on each iteration.
void BM_PdfJpeg(benchmark::State& st) {
    const QTemporaryDir d;
    for (auto _ : st) EscribirPdfJpeg(paginas(), 85, d.filePath("documento.pdf"));
    st.SetItemsProcessed(st.iterations() * kPaginas);
}

// Baseline for BM_PdfJpeg: each page is compressed to JPEG at the same quality into memory only,
// with no PDF around it.
void BM_SoloQImageWriter(benchmark::State& st) {
    for (auto _ : st)
        for (const QImage& im : paginas()) {
            QByteArray datos;
            QBuffer b(&datos);
            b.open(QIODevice::WriteOnly);
            QImageWriter w(&b, "jpeg");
            w.setQuality(85);
            if (!w.write(im)) fallo_rapido::Parar(w.errorString());
            benchmark::DoNotOptimize(datos.size());
        }
    st.SetItemsProcessed(st.iterations() * kPaginas);
}
}  // namespace

BENCHMARK(BM_CorreoPrograma)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(2));
BENCHMARK(BM_CorreoCurlSolo)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(2));
BENCHMARK(BM_PdfJpeg)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));
BENCHMARK(BM_SoloQImageWriter)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // libcurl requires global initialisation before any easy handle is created.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    benchmark::Shutdown();
    return 0;
}
