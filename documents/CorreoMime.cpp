/*
 * Builds a complete MIME message as bytes with CRLF line ends, from a MensajeCorreo. construir
 * writes the headers, then nests the bodies: text/plain and text/html in multipart/alternative,
 * the HTML wrapped with its pictures in multipart/related when there are any, and all of that with
 * the attached files in multipart/mixed when there are files. Texts go through quotedPrintable,
 * non-ASCII header words through cabeceraCodificada, and file contents through base64Lineas. A
 * picture or file that cannot be read throws ErrorMensajeCorreo, so nothing is returned
 * half-built.
 */
#include "CorreoMime.h"
#include "TextosSistema.h"
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <cstdlib>

namespace CorreoMime {

namespace {
const QByteArray kFin = "\r\n";

// Two random 64-bit numbers in base 36 after "=_". Quoted-printable output only puts "=" before
// two hex digits or a line end, and base64 has no "_", so neither body can contain "=_".
QByteArray frontera() {
    return "=_tv_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + "_" +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// Only 0x20 to 0x7e count, so a tab or line break makes the text non-plain. An empty text counts
// as plain.
bool esAsciiImprimible(const QString& t) {
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

QByteArray leer(const QString& fichero) {
    QFile f(fichero);
    // The error names the file and the reason the open failed; construir lets it pass up to its
    // caller.
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorMensajeCorreo(QString::fromUtf8("No se puede leer el fichero %1: %2").arg(fichero, TextoErrorFichero(f)));
    return f.readAll();
}

QByteArray tipoDeFichero(const QString& nombre) {
    // Matched on the lowercased suffix, so "Factura.PDF" gives application/pdf. Any unknown
    // suffix, or none, gives application/octet-stream.
    const QString ext = QFileInfo(nombre).suffix().toLower();
    if (ext == "pdf") return "application/pdf";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "png") return "image/png";
    if (ext == "gif") return "image/gif";
    if (ext == "txt") return "text/plain";
    if (ext == "html" || ext == "htm") return "text/html";
    if (ext == "docx") return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    if (ext == "xlsx") return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    return "application/octet-stream";
}

// A file name as a quoted parameter: an encoded word when it is not plain ASCII, and never
// a quote or a backslash inside the quotes.
QByteArray nombreParametro(const QString& nombre) {
    QString n = nombre;
    n.replace('"', '\'').replace('\\', '_');
    return "\"" + cabeceraCodificada(n) + "\"";
}

QByteArray parteTexto(const QByteArray& tipo, const QString& texto) {
    QString t = texto;
    // CRLF and lone CR both become LF first, because quotedPrintable splits on LF alone and would
    // otherwise encode a CR as =0D.
    t.replace("\r\n", "\n").replace('\r', '\n');
    return "Content-Type: " + tipo + "; charset=UTF-8" + kFin + "Content-Transfer-Encoding: quoted-printable" + kFin +
           kFin + quotedPrintable(t.toUtf8()) + kFin;
}

QByteArray multiparte(const QByteArray& subtipo, const QList<QByteArray>& partes, const QByteArray& extra = {}) {
    const QByteArray f = frontera();
    // The extra parameters go inside the Content-Type line, before the blank line that ends the
    // part's headers.
    QByteArray s = "Content-Type: multipart/" + subtipo + "; boundary=\"" + f + "\"" + extra + kFin + kFin;
    // Each part must already end in CRLF, so that the next delimiter starts on a line of its own.
    for (const QByteArray& p : partes) s += "--" + f + kFin + p;
    s += "--" + f + "--" + kFin;
    return s;
}
}  // namespace

QByteArray quotedPrintable(const QByteArray& utf8) {
    static const char* hex = "0123456789ABCDEF";
    QByteArray salida;
    // Each LF splits a line. The CRLF is put back between lines but not after the last one, so a
    // text ending in LF ends in CRLF.
    const QList<QByteArray> lineas = utf8.split('\n');
    for (int li = 0; li < lineas.size(); ++li) {
        const QByteArray& linea = lineas[li];
        int col = 0;
        for (int i = 0; i < linea.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(linea[i]);
            const bool ultimo = i == linea.size() - 1;
            QByteArray trozo;
            // A blank at the end of a line would be lost on the way: encoded. A dot that
            // starts a line is left to the SMTP layer's stuffing.
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !ultimo))
                trozo = QByteArray(1, char(c));
            else
                trozo = QByteArray("=") + hex[c >> 4] + hex[c & 15];
            // Soft break before the 76th character; an encoded byte is never cut.
            if (col + trozo.size() > 75) {
                salida += "=" + kFin;
                col = 0;
            }
            salida += trozo;
            col += trozo.size();
        }
        if (li < lineas.size() - 1) salida += kFin;
    }
    return salida;
}

QByteArray cabeceraCodificada(const QString& texto) {
    // Plain text is returned unchanged; only text with another character becomes encoded words.
    if (esAsciiImprimible(texto)) return texto.toLatin1();
    // Encoded words of at most 75 characters, each holding whole UTF-8 characters.
    QByteArray salida;
    QByteArray trozo;
    auto cerrar = [&] {
        if (trozo.isEmpty()) return;
        if (!salida.isEmpty()) salida += kFin + " ";
        salida += "=?UTF-8?B?" + trozo.toBase64() + "?=";
        trozo.clear();
    };
    for (int i = 0; i < texto.size(); ++i) {
        QString caracter(texto[i]);
        // A surrogate pair is kept whole, so its 4 UTF-8 bytes go into one word.
        if (texto[i].isHighSurrogate() && i + 1 < texto.size()) caracter += texto[++i];
        const QByteArray b = caracter.toUtf8();
        // At most 45 bytes per word: base64 makes 60 characters of them, and with "=?UTF-8?B?" and
        // "?=" that is 72, under the limit of 75. A character is never split across two words.
        if (trozo.size() + b.size() > 45) cerrar();
        trozo += b;
    }
    cerrar();
    return salida;
}

QByteArray direccion(const QString& nombre, const QString& correo) {
    // A display name is one line: its control characters (a line break) become blanks, so
    // neither a header nor the receiver's address parser is broken by it.
    QString n;
    for (QChar c : nombre) n += (c.unicode() < 0x20 || c.unicode() == 0x7f) ? QChar(' ') : c;
    // simplified also trims the ends and collapses runs of blanks, so a name made only of control
    // characters ends up empty.
    n = n.simplified();
    if (n.isEmpty()) return "<" + correo.toUtf8() + ">";
    QByteArray visible;
    if (esAsciiImprimible(n)) {
        QString q = n;
        // Backslash first, then the quote, so the backslashes added for quotes are not doubled.
        // Example: Ana "la" Ruiz gives "Ana \"la\" Ruiz".
        q.replace('\\', "\\\\").replace('"', "\\\"");
        visible = "\"" + q.toLatin1() + "\"";
    } else {
        visible = cabeceraCodificada(n);
    }
    return visible + " <" + correo.toUtf8() + ">";
}

QByteArray base64Lineas(const QByteArray& datos) {
    const QByteArray b = datos.toBase64();
    QByteArray s;
    // One CRLF per 76 characters, plus room for the last short line.
    s.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (int i = 0; i < b.size(); i += 76) s += b.mid(i, 76) + kFin;
    return s;
}

QByteArray construir(const MensajeCorreo& m, const QDateTime& fecha) {
    QByteArray cab;
    cab += "From: " + direccion(m.nombreRemitente, m.remitente) + kFin;
    QByteArray para;
    // Each recipient after the first goes on a folded line of its own, joined by "," CRLF and a
    // blank.
    for (const QString& p : m.para) para += (para.isEmpty() ? "" : "," + kFin + " ") + ("<" + p.toUtf8() + ">");
    cab += "To: " + para + kFin;
    cab += "Subject: " + cabeceraCodificada(m.asunto) + kFin;
    // Offset in minutes with its sign kept. Example: -12600 s gives -210, and so "-0330"; 3600 s
    // gives "+0100".
    const int minutos = fecha.offsetFromUtc() / 60;
    const QString zona = QString("%1%2%3")
                             .arg(minutos < 0 ? '-' : '+')
                             .arg(std::abs(minutos) / 60, 2, 10, QChar('0'))
                             .arg(std::abs(minutos) % 60, 2, 10, QChar('0'));
    // The C locale keeps the day and month names in English, as the Date header needs, whatever
    // the system language.
    cab += "Date: " + QLocale::c().toString(fecha, "ddd, dd MMM yyyy HH:mm:ss ").toLatin1() + zona.toLatin1() + kFin;
    // The domain of the Message-ID is the part of the sender after "@", or the fixed domain when
    // that part is empty.
    const QString dominio = m.remitente.section('@', 1).isEmpty() ? QString("tornavela.local") : m.remitente.section('@', 1);
    cab += "Message-ID: <" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + "." +
           QByteArray::number(fecha.toMSecsSinceEpoch()) + "@" + dominio.toUtf8() + ">" + kFin;
    cab += "MIME-Version: 1.0" + kFin;

    QByteArray html = parteTexto("text/html", m.html);
    if (!m.imagenes.isEmpty()) {
        QList<QByteArray> relacionadas{html};
        for (const ImagenCorreo& im : m.imagenes) {
            const QByteArray datos = leer(im.fichero);
            const QString nombre = im.nombre.trimmed();
            // The Content-ID is the trimmed name, so "cid:" plus that name in the HTML finds this
            // part.
            relacionadas << "Content-Type: image/jpeg; name=" + nombreParametro(nombre) + kFin +
                                "Content-Transfer-Encoding: base64" + kFin + "Content-ID: <" + nombre.toUtf8() + ">" +
                                kFin + "Content-Disposition: inline; filename=" + nombreParametro(nombre) + kFin + kFin +
                                base64Lineas(datos);
        }
        html = multiparte("related", relacionadas, "; type=\"text/html\"");
    }
    // The plain text comes before the HTML, so a reader that shows the last alternative it
    // understands shows the HTML.
    const QByteArray alternativa = multiparte("alternative", {parteTexto("text/plain", m.texto), html});
    if (m.ficheros.isEmpty()) return cab + alternativa;

    QList<QByteArray> partes{alternativa};
    for (const QString& f : m.ficheros) {
        const QByteArray datos = leer(f);
        const QString nombre = QFileInfo(f).fileName();
        partes << "Content-Type: " + tipoDeFichero(nombre) + "; name=" + nombreParametro(nombre) + kFin +
                      "Content-Transfer-Encoding: base64" + kFin + "Content-Disposition: attachment; filename=" +
                      nombreParametro(nombre) + kFin + kFin + base64Lineas(datos);
    }
    return cab + multiparte("mixed", partes);
}

}  // namespace CorreoMime
