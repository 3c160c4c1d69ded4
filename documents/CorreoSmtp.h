#pragma once
// Sending a built message over SMTP with libcurl. The connection always goes over TLS: the
// plain connection is upgraded with STARTTLS and a server that does not offer it is refused
// before anything else is said (no log-in, no message); TLS 1.2 at least; the server's
// certificate chain is checked against the system's trusted roots, plus the roots of the
// file named by the line "correo_ca=" of conexion.conf (an office's own CA), and its name
// against the host. The password goes only into the log-in; no text this unit gives back
// holds it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

struct ServidorSmtp {
    QString host;
    int puerto = 587;
    QString usuario;
    QString clave;
    QString raicesExtra;   // a PEM file of more trusted roots; empty: the system's alone
};

// "host" or "host:port" of SERVIDOR_SAL; the port is 587 when not given (or not a number).
ServidorSmtp ServidorDeTexto(const QString& servidorSal);

// The extra roots of the installation: the file named by "correo_ca=" of conexion.conf in
// CarpetaBase (empty when there is no such line).
QString RaicesCorreoInstalacion();

struct ResultadoSmtp {
    bool ok = false;   // the server took the message for at least one recipient
    // The failure was before the message could be given (connection, TLS, log-in): the
    // window shows it once in a box, the status lines follow.
    bool falloConexion = false;
    // What happened, in Spanish, with the server's own reply after it when there is one, as
    // "... (respuesta del servidor: 554 5.7.1 ...)"; never the password.
    QString error;
    // The recipients the server refused while it took the message for the others.
    struct Rechazo {
        QString direccion, respuesta;
    };
    QVector<Rechazo> rechazados;
};

// Sends one message to the recipients (MAIL FROM `remitente`, RCPT TO each) on a connection
// of its own, closed at the end; a recipient the server refuses does not stop the message
// for the others (it is listed in `rechazados`). Bounded in time (connection 30 s, whole
// send 10 min).
ResultadoSmtp EnviarSmtp(const ServidorSmtp& s, const QString& remitente, const QStringList& destinatarios,
                         const QByteArray& mensaje);
