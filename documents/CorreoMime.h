#pragma once
// The program's own mail messages as bytes on the wire (RFC 5322 / MIME), for the SMTP road.
//
// Tree of a message:
//   no file part:    multipart/alternative ( text/plain, html )
//   file parts:      multipart/mixed ( multipart/alternative ( text/plain, html ), files... )
// where html is text/html alone, or, with pictures, multipart/related ( text/html, pictures
// in line order ), so that the pictures show in the body. Texts are UTF-8 quoted-printable;
// the subject and the display names are RFC 2047 encoded words when they are not plain ASCII
// (a line break in them is encoded too, never a header break); files are base64.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

struct ImagenCorreo {
    QString nombre;    // the name the body refers to as "cid:" + nombre
    QString fichero;   // the picture file
};

struct MensajeCorreo {
    QString nombreRemitente;
    QString remitente;
    QStringList para;          // each an address already checked
    QString asunto;
    QString texto;             // plain-text body
    QString html;              // HTML body, pictures referred to by "cid:"
    QList<ImagenCorreo> imagenes;
    QStringList ficheros;      // attached files in order (a receipt's PDF first)
};

class ErrorMensajeCorreo : public std::runtime_error {
public:
    explicit ErrorMensajeCorreo(const QString& m) : std::runtime_error(m.toStdString()), mensaje_(m) {}
    const QString& mensaje() const { return mensaje_; }
private:
    QString mensaje_;
};

namespace CorreoMime {
// The whole message, CRLF line ends. A picture or file that cannot be read throws
// ErrorMensajeCorreo naming it.
QByteArray construir(const MensajeCorreo& m, const QDateTime& fecha = QDateTime::currentDateTime());

// Pieces, for the tests and the other writers.
QByteArray quotedPrintable(const QByteArray& utf8);
QByteArray cabeceraCodificada(const QString& texto);                 // RFC 2047 when needed
QByteArray direccion(const QString& nombre, const QString& correo);  // "name" <addr>
QByteArray base64Lineas(const QByteArray& datos);
}
