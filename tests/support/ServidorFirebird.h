#pragma once
// A real Firebird server for the tests that need one: Debian's SuperServer (/usr/sbin/firebird,
// package firebird3.0-server) started on a free loopback port with a configuration, lock folder
// and security database of its own in a temporary folder, so that nothing of the machine's
// service is used or touched. Its administrator is SYSDBA with the password clave().
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class ServidorFirebird {
public:
    ServidorFirebird();
    ~ServidorFirebird();
    ServidorFirebird(const ServidorFirebird&) = delete;
    ServidorFirebird& operator=(const ServidorFirebird&) = delete;

    // Why the server did not start (empty once it takes connections).
    const QString& error() const { return error_; }
    bool listo() const { return error_.isEmpty(); }
    // The server's process is still there.
    bool vivo() const;
    int puerto() const { return puerto_; }
    static QString clave() { return QStringLiteral("prueba"); }
    // The location of the program's data in `carpeta` on this server ("127.0.0.1/port:carpeta").
    QString ubicacion(const QString& carpeta) const;
    // The end of the server's log (its consistency checks and crashes among it).
    QString registro() const;

private:
    std::unique_ptr<QTemporaryDir> raiz_;
    std::unique_ptr<QProcess> proceso_;
    int puerto_ = 0;
    QString error_;
};
