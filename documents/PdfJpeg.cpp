#include "PdfJpeg.h"
#include "TextosSistema.h"
#include <QBuffer>
#include <QImageWriter>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// A4 in points.
constexpr const char* kAncho = "595.28";
constexpr const char* kAlto = "841.89";
}

namespace {
// Grey by its format: a scanner's grey page is Grayscale8; a colour picture is not searched
// pixel by pixel for greys (that costs as much as compressing it).
bool esGris(const QImage& im) {
    switch (im.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return true;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return im.isGrayscale();   // its colour table only
    default:
        return false;
    }
}
}  // namespace

QByteArray JpegDeImagen(const QImage& imagen, int calidad) {
    const bool gris = esGris(imagen);
    const QImage fuente = gris ? imagen.convertToFormat(QImage::Format_Grayscale8)
                               : imagen.convertToFormat(QImage::Format_RGB888);
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "jpeg");
    w.setQuality(std::clamp(calidad, 0, 100));
    if (!w.write(fuente)) throw ErrorPdfJpeg(QString::fromUtf8("no se puede comprimir la página: %1").arg(w.errorString()));
    return datos;
}

void EscribirPdfJpeg(const QVector<QImage>& paginas, int calidad, const QString& fichero) {
    if (paginas.isEmpty()) throw ErrorPdfJpeg(QString::fromUtf8("el documento no tiene páginas"));
    // Written beside its name and renamed into place: a failure never leaves half a file nor
    // destroys an older one. (No flush to disk of its own: a scan of fifty pages would wait
    // on it longer than on its compression.)
    const QString parcial = fichero + ".parcial";
    QFile f(parcial);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw ErrorPdfJpeg(TextoErrorFichero(f));
    struct Borrar {
        QFile& f;
        bool hecho = false;
        ~Borrar() {
            if (!hecho) f.remove();
        }
    } borrar{f};
    qint64 escritos = 0;
    auto escribir = [&](const QByteArray& b) {
        if (f.write(b) != b.size()) throw ErrorPdfJpeg(TextoErrorFichero(f));
        escritos += b.size();
    };
    escribir("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    QVector<qint64> posiciones;
    auto objeto = [&](const QByteArray& cabeza, const QByteArray& flujo = {}) {
        posiciones << escritos;
        escribir(QByteArray::number(posiciones.size()) + " 0 obj\n" + cabeza);
        if (!flujo.isNull()) {
            escribir("\nstream\n");
            escribir(flujo);
            escribir("\nendstream");
        }
        escribir("\nendobj\n");
    };
    // Objects: 1 catalog, 2 pages, then per page: page, contents, picture.
    const int n = int(paginas.size());
    QByteArray hijos;
    for (int i = 0; i < n; ++i) hijos += QByteArray::number(3 + i * 3) + " 0 R ";
    objeto("<< /Type /Catalog /Pages 2 0 R >>");
    objeto("<< /Type /Pages /Kids [" + hijos.trimmed() + "] /Count " + QByteArray::number(n) + " >>");
    for (int i = 0; i < n; ++i) {
        const QImage& im = paginas[i];
        if (im.isNull()) throw ErrorPdfJpeg(QString::fromUtf8("la página %1 está vacía").arg(i + 1));
        const QByteArray jpeg = JpegDeImagen(im, calidad);
        const int pagina = 3 + i * 3;
        objeto("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray(kAncho) + " " + kAlto +
               "] /Resources << /XObject << /Im0 " + QByteArray::number(pagina + 2) +
               " 0 R >> /ProcSet [/PDF /ImageB /ImageC] >> /Contents " + QByteArray::number(pagina + 1) + " 0 R >>");
        const QByteArray dibujo = "q " + QByteArray(kAncho) + " 0 0 " + kAlto + " 0 0 cm /Im0 Do Q";
        objeto("<< /Length " + QByteArray::number(dibujo.size()) + " >>", dibujo);
        objeto("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(im.width()) + " /Height " +
                   QByteArray::number(im.height()) + " /ColorSpace " + (esGris(im) ? "/DeviceGray" : "/DeviceRGB") +
                   " /BitsPerComponent 8 /Filter /DCTDecode /Length " + QByteArray::number(jpeg.size()) + " >>",
               jpeg);
    }
    const qint64 xref = escritos;
    QByteArray cola = "xref\n0 " + QByteArray::number(posiciones.size() + 1) + "\n0000000000 65535 f \n";
    for (qint64 p : posiciones) cola += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    cola += "trailer\n<< /Size " + QByteArray::number(posiciones.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            QByteArray::number(xref) + "\n%%EOF\n";
    escribir(cola);
    f.close();
    if (f.error() != QFileDevice::NoError) throw ErrorPdfJpeg(TextoErrorFichero(f));
    // rename() puts the new file in place of an older one in one step.
    if (std::rename(QFile::encodeName(parcial).constData(), QFile::encodeName(fichero).constData()) != 0)
        throw ErrorPdfJpeg(QString::fromLocal8Bit(std::strerror(errno)));
    borrar.hecho = true;
}
