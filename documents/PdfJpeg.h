#pragma once
// A small PDF writer for scanned pages: one A4 page per picture, the picture stretched over
// the whole page and stored as JPEG (DCTDecode) at the quality asked (QPdfWriter re-encodes
// pictures as it likes). The file is written beside its name and renamed into place, so a
// failure leaves neither a half-written file nor a destroyed older one.
#include <QImage>
#include <QString>
#include <QVector>
#include <stdexcept>

class ErrorPdfJpeg : public std::runtime_error {
public:
    explicit ErrorPdfJpeg(const QString& m) : std::runtime_error(m.toStdString()), mensaje_(m) {}
    const QString& mensaje() const { return mensaje_; }
private:
    QString mensaje_;
};

// The JPEG of a picture at a quality of 0..100 (grey pictures stay grey).
QByteArray JpegDeImagen(const QImage& imagen, int calidad);
// Writes the pages; throws ErrorPdfJpeg saying why (no pages, a picture, the file).
void EscribirPdfJpeg(const QVector<QImage>& paginas, int calidad, const QString& fichero);
