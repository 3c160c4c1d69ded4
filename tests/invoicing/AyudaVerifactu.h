/*
 * A ServidorAeat owns a temporary folder. Its constructor fills the folder with certificates made
 * by openssl, writes the Python script, selects "correcto" and starts the interpreter, reading the
 * port from the first line it prints. The script reads the "modo" file on each POST, so a test can
 * change the answer between sends with modo() without a restart. PruebaVerifactu builds on
 * BdPrueba: it points CarpetaBase at the test folder, sets a random key in the environment, starts
 * the server and writes the settings from its URL and authority. It then stores the client
 * certificate and inserts the VERIFACTU row and community 1. TearDown undoes these steps in
 * reverse.
 */
#pragma once
// The tax agency's side for the tests: an HTTPS server (python3's ssl and http.server) on a
// free loopback port that demands a client certificate of a test authority, keeps every
// envelope it is sent and replays the answer the test chose. The authority, the server's
// "localhost" certificate and the client's PKCS#12 file are made with OpenSSL for each server.
//
// Modes "agencia" and "agencia-corte" play the agency's register: each record it is sent is
// accepted once and kept in the file "aceptados" (one line per record: the previous fingerprint
// it names or "-", its fingerprint, its kind and invoice number); the same record again, or a
// registration of an invoice it holds that is not a correction, is answered 3000. With
// "agencia-corte" the record is registered and the connection is cut before any answer.
//
// Also the installation of a test: the system's identity and the extra authority in
// conexion.conf, the office key, verifactum.ini naming the client's file, the VERIFACTU row, a
// community and invoices with their lines.
#include "BdPrueba.h"
#include "Conexion.h"
#include "ClaveCorreo.h"
#include "Respondedor.h"
#include "Verifactu.h"
#include "defines.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace AyudaVerifactu {

inline constexpr const char* kCif = "B12345678";
inline constexpr const char* kTitular = "EMPRESA DEMO SL";
// Passphrase of every PKCS#12 file HacerCliente exports. SetUp also passes it to
// GrabarCertificadoVerifactu.
inline constexpr const char* kClaveP12 = "secreto de prueba";

// The script takes its folder as argv[1]. Each POST gets a number from a counter held under a
// lock. The request's Content-Type and SOAPAction ("<sin>" when absent) go to sobres/NNNNN.cab,
// and the body goes to NNNNN.xml. Mode "silencio" sleeps six seconds and sends nothing. In
// registrar, the record's fingerprint is the last 64-hex Huella, and the previous one is the first
// Huella after RegistroAnterior. A record is a duplicate if its fingerprint is already stored, or
// if its kind and number are stored and it lacks Subsanacion S. The server binds port 0 and prints
// the port it got. It exits once stdin reaches end of file.
inline const char* kServidorPy = R"PY(
import os, re, socket, ssl, sys, threading, time
from http.server import ThreadingHTTPServer, BaseHTTPRequestHandler
d = sys.argv[1]
NS_R = "https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/tike/cont/ws/RespuestaSuministro.xsd"
def linea(envio, estado, codigo="", desc="", extra=""):
    cod = ("<tikR:CodigoErrorRegistro>%s</tikR:CodigoErrorRegistro>" % codigo) if codigo else ""
    des = ("<tikR:DescripcionErrorRegistro>%s</tikR:DescripcionErrorRegistro>" % desc) if desc else ""
    return ('<?xml version="1.0" encoding="UTF-8"?><env:Envelope xmlns:env="http://schemas.xmlsoap.org/soap/envelope/">'
            '<env:Header/><env:Body><tikR:RespuestaRegFactuSistemaFacturacion xmlns:tikR="%s">%s'
            '<tikR:CSV>A-PRUEBA</tikR:CSV><tikR:EstadoEnvio>%s</tikR:EstadoEnvio><tikR:RespuestaLinea>'
            '<tikR:EstadoRegistro>%s</tikR:EstadoRegistro>%s%s</tikR:RespuestaLinea>'
            '</tikR:RespuestaRegFactuSistemaFacturacion></env:Body></env:Envelope>') % (NS_R, extra, envio, estado, cod, des)
def fallo(texto):
    return ('<?xml version="1.0" encoding="UTF-8"?><env:Envelope xmlns:env="http://schemas.xmlsoap.org/soap/envelope/">'
            '<env:Body><env:Fault><faultcode>env:Client</faultcode><faultstring>%s</faultstring></env:Fault>'
            '</env:Body></env:Envelope>') % texto
RESPUESTAS = {
    "correcto": (200, "text/xml", linea("Correcto", "Correcto")),
    "aceptadoconerrores": (200, "text/xml", linea("ParcialmenteCorrecto", "AceptadoConErrores", "2004", "Aviso de prueba")),
    "incorrecto": (200, "text/xml", linea("Incorrecto", "Incorrecto", "1100", "Valor o tipo incorrecto del campo NIF")),
    "duplicado": (200, "text/xml", linea("Incorrecto", "Incorrecto", "3000", "Registro de facturacion duplicado")),
    "fallo": (200, "text/xml", fallo("Codigo[4102].El XML no cumple el esquema")),
    "4112": (200, "text/xml", fallo("Codigo[4112].El titular del certificado debe ser Obligado Emision")),
    "html500": (500, "text/html", "<html><body><h1>Error interno</h1><p>Servicio no disponible</p></body></html>"),
    "frase": (200, "text/xml", linea("Incorrecto", "Incorrecto", "", "",
              "<tikR:Aviso>Se ha producido un error al verificar el certificado presentado</tikR:Aviso>")),
}
cuenta = [0]
cerrojo = threading.Lock()
def registrar(cuerpo):
    t = cuerpo.decode("utf-8")
    huella = re.findall(r"<[A-Za-z0-9]+:Huella>([0-9A-F]{64})</", t)[-1]
    m = re.search(r"RegistroAnterior>.*?<[A-Za-z0-9]+:Huella>([0-9A-F]{64})<", t, re.S)
    anterior = m.group(1) if m else "-"
    m = re.search(r"<[A-Za-z0-9]+:NumSerieFactura(?:Anulada)?>([^<]*)<", t)
    clave = ["anulacion" if ":RegistroAnulacion>" in t else "alta", m.group(1) if m else ""]
    subsana = re.search(r"<[A-Za-z0-9]+:Subsanacion>S<", t) is not None
    ruta = os.path.join(d, "aceptados")
    with cerrojo:
        filas = [l.split() for l in open(ruta).read().splitlines()] if os.path.exists(ruta) else []
        if any(f[1] == huella for f in filas) or (not subsana and any(f[2:] == clave for f in filas)):
            return "duplicado"
        with open(ruta, "a") as f:
            f.write("%s %s %s %s\n" % (anterior, huella, clave[0], clave[1]))
    return "correcto"
class Manejador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *a): pass
    def do_POST(self):
        n = int(self.headers.get("Content-Length", "0"))
        cuerpo = self.rfile.read(n)
        with cerrojo:
            cuenta[0] += 1
            k = cuenta[0]
        cab = "%s\n%s\n" % (self.headers.get("Content-Type", ""), self.headers.get("SOAPAction", "<sin>"))
        with open(os.path.join(d, "sobres", "%05d.cab" % k), "w") as f: f.write(cab)
        with open(os.path.join(d, "sobres", "%05d.xml" % k), "wb") as f: f.write(cuerpo)
        modo = open(os.path.join(d, "modo")).read().strip()
        if modo == "silencio":
            time.sleep(6)
            return
        if modo.startswith("agencia"):
            respuesta = registrar(cuerpo)
            if modo == "agencia-corte":
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            modo = respuesta
        estado, tipo, texto = RESPUESTAS[modo]
        datos = texto.encode("utf-8")
        self.send_response(estado)
        self.send_header("Content-Type", tipo + "; charset=utf-8")
        self.send_header("Content-Length", str(len(datos)))
        self.end_headers()
        self.wfile.write(datos)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(os.path.join(d, "srv.pem"), os.path.join(d, "srv.key"))
ctx.load_verify_locations(os.path.join(d, "ca.pem"))
ctx.verify_mode = ssl.CERT_REQUIRED
srv = ThreadingHTTPServer(("127.0.0.1", 0), Manejador)
srv.daemon_threads = True
srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
print(srv.server_address[1], flush=True)
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
srv.serve_forever()
)PY";

// Runs openssl in dir and allows 30 seconds. On a timeout or a nonzero exit it records a non-fatal
// gtest failure with openssl's stderr and returns false. This lets the constructor's && chain stop
// at the first failed step.
inline bool Ejecutar(const QString& dir, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start("openssl", args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

class ServidorAeat {
public:
    // The order matters: each step needs files from earlier steps. The authority comes first, then
    // the server key and request, then the signed server certificate, then the client, then the
    // second authority and its client.
    ServidorAeat() {
        const QString d = dir_.path();
        QDir().mkpath(d + "/sobres");
        QFile ext(d + "/srv.ext");
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        ext.close();
        // Each key is a new P-256 key, written unencrypted (-nodes) so the script can load srv.key
        // without a passphrase.
        const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        bool ok = Ejecutar(d, QStringList{"req", "-x509"} + ec +
                                  QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=CA de pruebas"}) &&
                  Ejecutar(d, QStringList{"req"} + ec + QStringList{"-keyout", "srv.key", "-out", "srv.csr", "-subj", "/CN=localhost"}) &&
                  Ejecutar(d, {"x509", "-req", "-in", "srv.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                               "-out", "srv.pem", "-days", "2", "-extfile", "srv.ext"}) &&
                  HacerCliente("cliente", kTitular, "ca") &&
                  // A client certificate of the right name that no authority of the server signed.
                  Ejecutar(d, QStringList{"req", "-x509"} + ec +
                                  QStringList{"-keyout", "otra.key", "-out", "otra.pem", "-days", "2", "-subj", "/CN=Otra CA"}) &&
                  HacerCliente("ajeno", kTitular, "otra");
        // A failed certificate step fails the test, but the constructor goes on and still starts
        // the server.
        EXPECT_TRUE(ok);
        QFile py(d + "/servidor.py");
        py.open(QIODevice::WriteOnly);
        py.write(kServidorPy);
        py.close();
        // The mode file exists before the interpreter starts, so the first POST always finds one.
        modo("correcto");
        // The system's interpreter (Debian's python3) when there is one.
        QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
        if (python.isEmpty()) python = "python3";
        proceso_.start(python, {d + "/servidor.py", d});
        // Waits up to 20 seconds for the line carrying the port. On failure, the interpreter's
        // stderr is shown.
        EXPECT_TRUE(proceso_.waitForReadyRead(20000)) << proceso_.readAllStandardError().toStdString();
        // The first stdout line is the port number. A missing or unreadable line gives 0, which
        // the next check reports.
        puerto_ = proceso_.readLine().trimmed().toInt();
        EXPECT_GT(puerto_, 0) << proceso_.readAllStandardError().toStdString();
    }
    // Closing stdin lets the script's watcher thread see end of file and call os._exit. Kill is
    // the fallback after three seconds.
    ~ServidorAeat() {
        proceso_.closeWriteChannel();   // the server ends when its input closes
        if (!proceso_.waitForFinished(3000)) {
            proceso_.kill();
            proceso_.waitForFinished(3000);
        }
    }
    // Truncate keeps a shorter mode from leaving the tail of a longer one. The server reads the
    // file on every POST, so the new mode applies from the next envelope on.
    void modo(const QString& m) {
        QFile f(dir_.path() + "/modo");
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(m.toUtf8());
    }
    // Uses localhost, a name the server certificate carries, and the port the script reported.
    QString url() const { return QString("https://localhost:%1/wlpl/TIKE-CONT/ws/SistemaFacturacion/VerifactuSOAP").arg(puerto_); }
    QString ca() const { return dir_.path() + "/ca.pem"; }
    QString p12(const QString& nombre = "cliente") const { return dir_.path() + "/" + nombre + ".p12"; }
    QString dir() const { return dir_.path(); }
    // The envelopes received, in order.
    QStringList sobres() const {
        QStringList r;
        QDir d(dir_.path() + "/sobres");
        for (const QString& n : d.entryList({"*.xml"}, QDir::Files, QDir::Name)) {
            QFile f(d.filePath(n));
            f.open(QIODevice::ReadOnly);
            r << QString::fromUtf8(f.readAll());
        }
        return r;
    }
    // The records the agency's register accepted, in order: {previous fingerprint ("" for the
    // first), fingerprint, kind, invoice number}.
    std::vector<QStringList> aceptados() const {
        std::vector<QStringList> r;
        QFile f(dir_.path() + "/aceptados");
        if (!f.open(QIODevice::ReadOnly)) return r;
        for (const QString& l : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
            QStringList c = l.split(' ');
            if (c.value(0) == "-") c[0].clear();
            r.push_back(c);
        }
        return r;
    }
    // i counts from zero, while the script numbers files from 1, hence i + 1. The result is the
    // Content-Type line followed by the SOAPAction line.
    QString cabeceras(int i) const {
        QFile f(QString("%1/sobres/%2.cab").arg(dir_.path()).arg(i + 1, 5, 10, QChar('0')));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // A PKCS#12 file (passphrase kClaveP12) of a client certificate with that common name,
    // signed by the authority `ca` ("ca" or "otra").
    bool HacerCliente(const QString& nombre, const QString& cn, const QString& ca) {
        const QString d = dir_.path();
        return Ejecutar(d, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                            nombre + ".key", "-out", nombre + ".csr", "-subj", "/CN=" + cn}) &&
               Ejecutar(d, {"x509", "-req", "-in", nombre + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                            "-CAcreateserial", "-out", nombre + ".pem", "-days", "2"}) &&
               Ejecutar(d, {"pkcs12", "-export", "-inkey", nombre + ".key", "-in", nombre + ".pem", "-passout",
                            QString("pass:") + kClaveP12, "-out", nombre + ".p12"});
    }

private:
    // Members are destroyed in reverse order of declaration, so this folder goes after proceso_.
    // By then the destructor has already stopped the server that uses it.
    QTemporaryDir dir_;
    QProcess proceso_;
    int puerto_ = 0;
};

// The fixture of the sends: a server, this installation's settings and one community.
class PruebaVerifactu : public BdPrueba {
protected:
    // CarpetaBase is saved and pointed at the test's folder. The settings file and stored
    // certificate therefore land there, and TearDown restores the old folder.
    void SetUp() override {
        BdPrueba::SetUp();
        baseAntes_ = CarpetaBase;
        CarpetaBase = carpeta();
        // A random 32-byte key is published base64-encoded in kVariableClaveCorreo.
        // GrabarCertificadoVerifactu receives the same bytes.
        llave_ = QByteArray(32, '\0');
        for (char& c : llave_) c = char(QRandomGenerator::global()->bounded(256));
        qputenv(kVariableClaveCorreo, llave_.toBase64());
        // The server must exist before EscribirAjustes, which writes its URL and authority path.
        servidor_ = std::make_unique<ServidorAeat>();
        EscribirAjustes();
        GrabarCertificadoVerifactu(CarpetaBase, servidor_->p12(), kClaveP12, llave_);
        TiemposEnvioVerifactu = {3000, 3000, 3000};
        // EMPRESA_CIF is stored with surrounding spaces, unlike kCif.
        Ejecutar("INSERT INTO VERIFACTU (CODIGO, TIPOFACTURA, DESTIPOFACTURA, IMPUESTO, EMPRESA_OBLIGADA, FECHAINICIO, "
                 "EMPRESA_NOMBRE, EMPRESA_CIF, DISPOSITIVO) VALUES (1, 'F1', 'F1', '01 - IVA', 'S', '2025-10-01', "
                 "'ADMINISTRACIONES PEREZ SL', ' B12345678 ', 'PUESTO1')");
        Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ACTIVA) VALUES (1, 'CDAD. PROP. SOL 3', 'H12345678', 'S')");
        commit();
    }
    // The server is reset before CarpetaBase is restored. This stops the interpreter and deletes
    // its folder.
    void TearDown() override {
        TiemposEnvioVerifactu = {};
        qunsetenv(kVariableClaveCorreo);
        servidor_.reset();
        CarpetaBase = baseAntes_;
        BdPrueba::TearDown();
    }
    // Writes one key=value line for each of the 11 kAjustesSistema names, paired by position with
    // valores; the last value is the server's URL. It adds the extra-authority line pointing to
    // the server's ca.pem. A name passed as sin is left out, so a test can check a missing
    // setting.
    void EscribirAjustes(const QString& sin = {}) {
        QFile f(QDir(CarpetaBase).filePath(kFicheroAjustes));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const QStringList valores = {"PRODUCTOR DE PROGRAMAS SL", "A11111111", "TornaVela", "TV", "1.0", "0001",
                                     "N", "S", "N", "https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR",
                                     servidor_->url()};
        for (int i = 0; i < 11; ++i)
            if (sin != kAjustesSistema[i]) f.write(QString("%1=%2\n").arg(kAjustesSistema[i], valores[i]).toUtf8());
        if (sin != kAjusteRaicesExtra) f.write(QString("%1=%2\n").arg(kAjusteRaicesExtra, servidor_->ca()).toUtf8());
    }
    void Ejecutar(const QString& sql) { dm->NuevaConsulta(sql)->execute(); }
    // An invoice of community 1 with its lines (rate, base, VAT).
    void Factura(int cod, const QString& numero, const QDate& fecha,
                 const std::vector<std::tuple<const char*, const char*, const char*>>& lineas, int comunidad = 1) {
        auto q = dm->NuevaConsulta(
            "INSERT INTO HONORARIO_FACTURAS (CODFACTURA, CODCOMUNIDAD, DESCRIPCION, FECHAFACTURA, NUMEROFACTURA, "
            "FECHAEMISION, EUROIMPORTE) VALUES (:C, :M, 'HONORARIOS', :F, :N, :F, 0)");
        q->bind("C", cod).bind("M", comunidad).bind("F", fecha).bind("N", numero).execute();
        int k = 0;
        for (const auto& [tipo, base, iva] : lineas) {
            auto l = dm->NuevaConsulta(
                "INSERT INTO HONORARIO_CONCEPTOS (CODCONCEPTO, CODFACTURA, DESCONCEPTO, EUROPRINCIPAL, PORCENTAJE_IVA, "
                "EUROIVA, PORCENTAJE_IRPF, EUROIRPF) VALUES (:K, :C, 'HONORARIOS', :B, :P, :I, 0, 0)");
            l->bind("K", cod * 100 + ++k)
                .bind("C", cod)
                .bind("B", QVariant::fromValue(Money::of(base)))
                .bind("P", QVariant::fromValue(Money::of(tipo)))
                .bind("I", QVariant::fromValue(Money::of(iva)))
                .execute();
        }
        commit();
    }
    // The invoice's number, description, total and lines in one text, to tell that none of
    // them changed.
    QString FacturaGuardada(int cod) {
        auto q = dm->NuevaConsulta(
            "SELECT F.NUMEROFACTURA || '/' || F.DESCRIPCION || '/' || F.EUROIMPORTE || '/' || "
            "(SELECT LIST(C.EUROPRINCIPAL || ':' || C.PORCENTAJE_IVA) FROM HONORARIO_CONCEPTOS C "
            "WHERE C.CODFACTURA = F.CODFACTURA) FROM HONORARIO_FACTURAS F WHERE F.CODFACTURA = :C");
        q->bind("C", cod);
        return q->abrirPrimera() ? q->campo(0).asString() : QString();
    }
    QString Estado(int cod) {
        return valor(QString("SELECT VERIFACTU_ESTADO FROM HONORARIO_FACTURAS WHERE CODFACTURA = %1").arg(cod)).toString();
    }
    // Estado returns NULL as an empty string. This check tells NULL apart from a stored value.
    bool EstadoNulo(int cod) {
        return valor(QString("SELECT VERIFACTU_ESTADO FROM HONORARIO_FACTURAS WHERE CODFACTURA = %1").arg(cod)).isNull();
    }
    // cod 0 counts every row of HUELLAS; any other value counts only that invoice's rows.
    int Huellas(int cod = 0) {
        return valor(cod ? QString("SELECT COUNT(*) FROM HUELLAS WHERE CODFACTURA = %1").arg(cod)
                         : QString("SELECT COUNT(*) FROM HUELLAS"))
            .toInt();
    }

    QString baseAntes_;
    QByteArray llave_;
    std::unique_ptr<ServidorAeat> servidor_;
};

}  // namespace AyudaVerifactu
