/*
 * Turns a readable picture into the report logo: TamanoLogo fixes the size, the picture is painted
 * scaled onto white, saved as logo.bmp, and that bitmap is read back to save logo.jpg at quality
 * 90, whose path is returned.
 */
#include "LogoEmpresa.h"
#include "defines.h"
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>

QSize TamanoLogo(const QSize& original) {
    if (original.width() <= 0 || original.height() <= 0) return {};
    // The 64-bit product cannot overflow; 1000 by 500 gives 500 x 220 / 1000 = 110, so 220 by 110,
    // and 3000 by 2 gives 0, raised to 1.
    const qint64 alto = qint64(original.height()) * kAnchoLogo / original.width();
    return {kAnchoLogo, int(std::max<qint64>(1, alto))};
}

QString GuardarLogo(const QString& fichero, const QString& carpeta) {
    QImageReader lector(fichero);
    // The format from the contents, not the name: a PNG saved as ".jpg" still loads.
    lector.setDecideFormatFromContent(true);
    const QImage original = lector.read();
    if (original.isNull())
        throw ErrorLogo(QString("No se puede leer la imagen %1: %2").arg(QDir::toNativeSeparators(fichero), lector.errorString()));

    const QSize tamano = TamanoLogo(original.size());
    QImage mapa(tamano, QImage::Format_RGB32);
    mapa.fill(Qt::white);   // transparent parts print on white paper
    {
        QPainter p(&mapa);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), tamano), original);
    }

    const QDir dir(carpeta.isEmpty() ? CarpetaPrograma : carpeta);
    const QString bmp = dir.filePath("logo.bmp");
    const QString jpg = dir.filePath("logo.jpg");
    if (!mapa.save(bmp, "BMP")) throw ErrorLogo(QString("No se puede escribir %1").arg(QDir::toNativeSeparators(bmp)));
    // The JPEG is made from the bitmap as written, so both files hold the same pixels.
    const QImage leido(bmp, "BMP");
    if (leido.isNull() || !leido.save(jpg, "JPG", 90))
        throw ErrorLogo(QString("No se puede escribir %1").arg(QDir::toNativeSeparators(jpg)));
    return jpg;
}
