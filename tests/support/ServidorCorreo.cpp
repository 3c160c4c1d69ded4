/*
 * Runs servidor_smtp.py as a child process with a folder of its own and takes the port it prints.
 * Messages and AUTH attempts are then read back from the JSON files and auth.log it writes there.
 * The TLS files are made once per process by openssl in a shared temporary folder that also holds
 * every server's folder. If they can't be made, no server starts and listo() stays false.
 */
#include "ServidorCorreo.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>

namespace {
// Makes a self-signed CA, then a key and request for CN=localhost, then signs that request with
// the CA. The && chain stops at the first command that fails, and ok is true only if all three
// exit with code 0.
struct Certificados {
    QTemporaryDir dir;
    QString ca, cert, clave;
    bool ok = false;
    Certificados() {
        auto openssl = [&](const QStringList& a) {
            QProcess p;
            p.setWorkingDirectory(dir.path());
            p.start("openssl", a);
            return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        QFile ext(dir.filePath("ext.cnf"));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        ext.close();
        ok = openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "3",
                      "-subj", "/CN=TornaVela Prueba CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                      "keyUsage=critical,keyCertSign,cRLSign"}) &&
             openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "srv.key", "-out", "srv.csr", "-subj", "/CN=localhost"}) &&
             openssl({"x509", "-req", "-in", "srv.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out", "srv.pem",
                      "-days", "3", "-extfile", "ext.cnf"});
        ca = dir.filePath("ca.pem");
        cert = dir.filePath("srv.pem");
        clave = dir.filePath("srv.key");
    }
};
// A function-local static is built on first use and lives until the process exits, so every server
// in the binary shares one CA and its folder.
Certificados& certificados() {
    static Certificados c;
    return c;
}
}  // namespace

QString ServidorCorreo::ca() { return certificados().ok ? certificados().ca : QString(); }

ServidorCorreo::ServidorCorreo(Opciones o) {
    Certificados& c = certificados();
    if (!c.ok) return;
    // The pid separates test processes and n separates servers within one process: the second
    // server in pid 4242 gets servidor4242_2.
    static int n = 0;
    carpeta_ = QDir(c.dir.path()).filePath(QString("servidor%1_%2").arg(QCoreApplication::applicationPid()).arg(++n));
    // Any leftover folder of that name is removed first, so mensajes() sees only this server's
    // files.
    QDir(carpeta_).removeRecursively();
    QDir().mkpath(carpeta_);
    QStringList a{QString(TV_SOURCE_DIR) + "/tests/support/servidor_smtp.py", "--carpeta", carpeta_, "--usuario", o.usuario,
                  "--clave", o.clave};
    if (o.starttls) a << "--cert" << c.cert << "--clave-cert" << c.clave;
    else a << "--sin-starttls";
    if (!o.guardar) a << "--sin-guardar";
    for (const QString& r : o.rechazados) a << "--rechazar" << r;
    if (!o.rechazoMensaje.isEmpty()) a << "--rechazar-mensaje" << o.rechazoMensaje;
    proceso_ = std::make_unique<QProcess>();
    proceso_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's interpreter, which has the aiosmtpd package (another python3 may come first
    // in PATH).
    proceso_->start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", a);
    QElapsedTimer t;
    t.start();
    QByteArray salida;
    // Waits up to 15 s for a line "LISTO <port>". Output is accumulated because the line may come
    // split across reads. If the child exits or time runs out, puerto_ stays 0 and listo() is
    // false.
    while (t.elapsed() < 15000 && proceso_->state() != QProcess::NotRunning) {
        proceso_->waitForReadyRead(200);
        salida += proceso_->readAllStandardOutput();
        const int i = salida.indexOf("LISTO ");
        if (i >= 0 && salida.indexOf('\n', i) > 0) {
            // For "LISTO 2525\n" found at i, the digits start at i+6 and run to the newline, which
            // gives 2525.
            puerto_ = salida.mid(i + 6, salida.indexOf('\n', i) - i - 6).trimmed().toInt();
            break;
        }
    }
}

ServidorCorreo::~ServidorCorreo() {
    if (proceso_) {
        proceso_->closeWriteChannel();
        if (!proceso_->waitForFinished(3000)) {
            proceso_->kill();
            proceso_->waitForFinished(3000);
        }
    }
    if (!carpeta_.isEmpty()) QDir(carpeta_).removeRecursively();
}

QVector<QJsonObject> ServidorCorreo::mensajes(int n, int ms) const {
    QElapsedTimer t;
    t.start();
    QVector<QJsonObject> r;
    do {
        r.clear();
        // Each pass rereads the whole folder sorted by name, so the result is every message so
        // far. A file that doesn't parse adds an empty object.
        const QStringList ficheros = QDir(carpeta_).entryList({"mensaje_*.json"}, QDir::Files, QDir::Name);
        for (const QString& f : ficheros) {
            QFile x(QDir(carpeta_).filePath(f));
            if (x.open(QIODevice::ReadOnly)) r << QJsonDocument::fromJson(x.readAll()).object();
        }
        // With n = 0 this returns after the first pass. Otherwise it polls every 20 ms until ms
        // have passed and then returns whatever is there, which may be fewer than n.
        if (r.size() >= n) break;
        QThread::msleep(20);
    } while (t.elapsed() < ms);
    return r;
}

QStringList ServidorCorreo::autenticaciones() const {
    QFile f(QDir(carpeta_).filePath("auth.log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}
