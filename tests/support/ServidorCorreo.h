#pragma once
// A real SMTP server on a free loopback port for the mail tests: aiosmtpd (servidor_smtp.py)
// with STARTTLS required and AUTH, its certificate for "localhost" signed by a test CA made
// with OpenSSL. Each message it takes is read back as its envelope and MIME tree, decoded by
// Python's email parser.
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class ServidorCorreo {
public:
    struct Opciones {
        bool starttls = true;
        QString usuario = "usuario";
        QString clave = "secreto";
        bool guardar = true;
        QStringList rechazados;     // recipients the server refuses (550)
        QString rechazoMensaje;     // when not empty, every message is refused (554) with it
    };
    ServidorCorreo() : ServidorCorreo(Opciones{}) {}
    explicit ServidorCorreo(Opciones o);
    ~ServidorCorreo();

    bool listo() const { return puerto_ > 0; }
    int puerto() const { return puerto_; }
    // The test CA (PEM) that signed the server's certificate; one for the whole binary.
    static QString ca();
    // Messages kept so far, in order; waits up to `ms` for at least `n` of them.
    QVector<QJsonObject> mensajes(int n = 0, int ms = 5000) const;
    // The AUTH attempts seen ("PLAIN usuario ok" ...).
    QStringList autenticaciones() const;

private:
    std::unique_ptr<QProcess> proceso_;
    QString carpeta_;
    int puerto_ = 0;
};
