/*
 * Runs the installed Firebird server with FIREBIRD pointing at a private temporary root, so its
 * configuration, locks and security database are its own. The constructor works in strict order:
 * it links the installed plugins and data, writes the configuration for a chosen loopback port,
 * creates the security database and SYSDBA with isql-fb, then starts the server and polls the
 * port. Any step that fails stops the rest and leaves its reason in error_, which listo() checks.
 */
#include "ServidorFirebird.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr const char* kServidor = "/usr/sbin/firebird";
constexpr const char* kLibreria = "/usr/lib/x86_64-linux-gnu/firebird/3.0";

// A loopback port that nobody listens on now (the kernel's choice for port 0).
int puertoLibre() {
    // Binding to port 0 makes the kernel pick an unused port, which getsockname reads back before
    // the socket is closed. Returns 0 if socket, bind or getsockname fails.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    int p = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        p = ntohs(a.sin_port);
    ::close(s);
    return p;
}

// True only if a TCP connect to that loopback port succeeds, that is, something is accepting
// connections there.
bool escucha(int puerto) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(puerto));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

bool escribir(const QString& fichero, const QString& texto) {
    QFile f(fichero);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto.toUtf8()) == texto.toUtf8().size();
}
}  // namespace

ServidorFirebird::ServidorFirebird() {
    if (!QFileInfo::exists(kServidor)) {
        error_ = QString("no está instalado el servidor de Firebird (%1, paquete firebird3.0-server)").arg(kServidor);
        return;
    }
    raiz_ = std::make_unique<QTemporaryDir>();
    if (!raiz_->isValid()) {
        error_ = "no se puede crear la carpeta del servidor";
        return;
    }
    const QDir r(raiz_->path());
    // The server looks for its plugins, messages and character sets under its root.
    for (const char* d : {"plugins", "intl", "UDF", "lib", "firebird.msg"})
        QFile::link(QString("%1/%2").arg(kLibreria, d), r.filePath(d));
    r.mkpath("lock");
    r.mkpath("tmp");
    puerto_ = puertoLibre();
    const QString seguridad = r.filePath("security3.fdb");
    escribir(r.filePath("firebird.conf"), QString("RemoteServicePort = %1\n"
                                                  "RemoteBindAddress = 127.0.0.1\n"
                                                  "ServerMode = Super\n"
                                                  "SecurityDatabase = %2\n"
                                                  "AuthServer = Srp\n"
                                                  "UserManager = Srp\n"
                                                  "GuardianOption = 0\n")
                                              .arg(puerto_)
                                              .arg(seguridad));
    escribir(r.filePath("databases.conf"), QString("security.db = %1\n{\n  RemoteAccess = false\n}\n").arg(seguridad));
    QFile::copy(QString("%1/plugins.conf").arg(kLibreria), r.filePath("plugins.conf"));
    QFile::copy(QString("%1/intl/fbintl.conf").arg(kLibreria), r.filePath("intl/fbintl.conf"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FIREBIRD", r.path());
    env.insert("FIREBIRD_LOCK", r.filePath("lock"));
    env.insert("FIREBIRD_TMP", r.filePath("tmp"));
    // The administrator, made in the private security database by the embedded engine.
    {
        QProcess isql;
        isql.setProcessEnvironment(env);
        isql.setProcessChannelMode(QProcess::MergedChannels);
        // Run before the server starts, with the same environment, so the script creates the
        // security database and SYSDBA (password clave()) in the private root.
        isql.start("isql-fb", {"-q", "-user", "SYSDBA"});
        if (!isql.waitForStarted(10000)) {
            error_ = "no se puede ejecutar isql-fb (paquete firebird3.0-utils)";
            return;
        }
        isql.write(QString("CREATE DATABASE '%1';\nCREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\nCOMMIT;\nQUIT;\n")
                       .arg(seguridad, clave())
                       .toUtf8());
        isql.closeWriteChannel();
        isql.waitForFinished(30000);
        const QByteArray salida = isql.readAll();
        // isql's exit code is not checked. Success means the file exists and the merged output has
        // no "Statement failed".
        if (!QFileInfo::exists(seguridad) || salida.contains("Statement failed")) {
            error_ = "no se puede crear la base de datos de seguridad del servidor: " + QString::fromUtf8(salida);
            return;
        }
    }
    proceso_ = std::make_unique<QProcess>();
    proceso_->setProcessEnvironment(env);
    proceso_->setProcessChannelMode(QProcess::MergedChannels);
    proceso_->start(kServidor, {});
    QElapsedTimer t;
    t.start();
    // Polls every 20 ms for up to 15 s and stops early if the process exits. The final escucha()
    // decides, so a server that exits without listening is reported along with its output and log.
    while (t.elapsed() < 15000 && proceso_->state() != QProcess::NotRunning && !escucha(puerto_))
        QThread::msleep(20);
    if (!escucha(puerto_))
        error_ = QString("el servidor no escucha en el puerto %1: %2")
                     .arg(puerto_)
                     .arg(QString::fromUtf8(proceso_->readAll()) + registro());
}

ServidorFirebird::~ServidorFirebird() {
    if (proceso_ && proceso_->state() != QProcess::NotRunning) {
        // On Unix, terminate() sends SIGTERM so the server can stop in order; kill() follows if it
        // hasn't ended within 5 s.
        proceso_->terminate();
        if (!proceso_->waitForFinished(5000)) {
            proceso_->kill();
            proceso_->waitForFinished(3000);
        }
    }
}

bool ServidorFirebird::vivo() const {
    // The system's word: the process is there and has not ended (not a zombie waiting to be
    // reaped).
    if (!proceso_ || proceso_->processId() <= 0) return false;
    QFile f(QString("/proc/%1/stat").arg(proceso_->processId()));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray stat = f.readAll();
    // The state letter sits two bytes after the last ')', because the command name in parentheses
    // may itself hold spaces or ')'. For "1234 (firebird) S ..." it is 'S'. Z (zombie) and X
    // (dead) count as not alive.
    const int fin = int(stat.lastIndexOf(')'));
    return fin > 0 && stat.size() > fin + 2 && stat[fin + 2] != 'Z' && stat[fin + 2] != 'X';
}

QString ServidorFirebird::ubicacion(const QString& carpeta) const {
    return QString("127.0.0.1/%1:%2").arg(puerto_).arg(carpeta);
}

QString ServidorFirebird::registro() const {
    if (!raiz_) return {};
    QString r;
    if (proceso_ && !vivo())
        r = QString("[el servidor ha terminado]\n");
    // Debian's engine writes its log where it was built to, whatever its root.
    for (const QString& log : {QDir(raiz_->path()).filePath("firebird.log"), QString("/var/log/firebird/firebird3.0.log")}) {
        QFile f(log);
        // Keeps only the last 4000 bytes of each log; a log that can't be opened is skipped.
        if (f.open(QIODevice::ReadOnly)) r += QString::fromUtf8(f.readAll().right(4000));
    }
    return r;
}
