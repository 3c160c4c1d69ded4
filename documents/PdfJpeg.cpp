#include "PdfJpeg.h"
#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>

namespace {
// A4 in points.
constexpr const char* kAncho = "595.28";
constexpr const char* kAlto = "841.89";
}

QByteArray JpegDeImagen(const QImage& imagen, int calidad) {
    const QImage fuente = imagen.isGrayscale() ? imagen.convertToFormat(QImage::Format_Grayscale8)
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
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QVector<qint64> posiciones;
    auto objeto = [&](const QByteArray& cuerpo) {
        posiciones << pdf.size();
        pdf += QByteArray::number(posiciones.size()) + " 0 obj\n" + cuerpo + "\nendobj\n";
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
        objeto("<< /Length " + QByteArray::number(dibujo.size()) + " >>\nstream\n" + dibujo + "\nendstream");
        objeto("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(im.width()) + " /Height " +
               QByteArray::number(im.height()) + " /ColorSpace " + (im.isGrayscale() ? "/DeviceGray" : "/DeviceRGB") +
               " /BitsPerComponent 8 /Filter /DCTDecode /Length " + QByteArray::number(jpeg.size()) + " >>\nstream\n" +
               jpeg + "\nendstream");
    }
    const qint64 xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(posiciones.size() + 1) + "\n0000000000 65535 f \n";
    for (qint64 p : posiciones) pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(posiciones.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";

    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly)) throw ErrorPdfJpeg(f.errorString());
    if (f.write(pdf) != pdf.size() || !f.commit()) throw ErrorPdfJpeg(f.errorString());
}
