/*
 * Wraps SANE for the scanning window. SesionSane holds sane_init while it lives and lists the
 * devices. LectorEscaner::adquirir opens one device, then for each sheet starts a frame, reads its
 * parameters, reads the bytes up to EOF, turns them into a QImage and emits pagina. It emits
 * terminado exactly once at the end, with the error text or empty. cancelado_ is polled between
 * sheets and between reads, so cancelar from another thread stops the loop at the next read.
 */
#include "EscanerSane.h"
#include <sane/sane.h>
#include <sane/saneopts.h>
#include <cstring>

SesionSane::SesionSane() {
    SANE_Int version = 0;
    ok_ = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

SesionSane::~SesionSane() {
    if (ok_) sane_exit();
}

QVector<DispositivoEscaner> SesionSane::dispositivos() const {
    QVector<DispositivoEscaner> r;
    if (!ok_) return r;
    const SANE_Device** lista = nullptr;
    // SANE_TRUE asks for local devices only. The list ends with a null entry.
    if (sane_get_devices(&lista, SANE_TRUE) != SANE_STATUS_GOOD || !lista) return r;
    for (int i = 0; lista[i]; ++i)
        r << DispositivoEscaner{QString::fromUtf8(lista[i]->name), QString::fromUtf8(lista[i]->vendor),
                                QString::fromUtf8(lista[i]->model)};
    return r;
}

namespace {
QString texto(SANE_Status s) { return QString::fromUtf8(sane_strstatus(s)); }

// Whether the device's "source" option names a document feeder.
bool esAlimentador(SANE_Handle h) {
    // Option 0 is SANE's option count, so the search starts at 1 and ends when no descriptor is
    // returned.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (!d) return false;
        if (!d->name || std::strcmp(d->name, SANE_NAME_SCAN_SOURCE) != 0 || d->type != SANE_TYPE_STRING) continue;
        // One byte more than the option's size keeps the string terminated. Example: "ADF Duplex"
        // counts as a feeder and "Flatbed" does not.
        QByteArray valor(d->size + 1, '\0');
        if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, valor.data(), nullptr) != SANE_STATUS_GOOD) return false;
        const QString v = QString::fromUtf8(valor.constData()).toLower();
        return v.contains("adf") || v.contains("feeder");
    }
}

// The frame as a picture: grey or RGB of 1, 8 or 16 bits per sample.
QImage imagenDe(const SANE_Parameters& p, const QByteArray& datos) {
    const int ancho = p.pixels_per_line;
    const int bpl = p.bytes_per_line;
    if (ancho <= 0 || bpl <= 0) return {};
    // The number of lines comes from the bytes actually read, not from the parameters, which may
    // not know the page length beforehand.
    const int lineas = int(datos.size() / bpl);
    const bool color = p.format == SANE_FRAME_RGB;
    QImage im(ancho, lineas, color ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    for (int y = 0; y < lineas; ++y) {
        const auto* s = reinterpret_cast<const uchar*>(datos.constData()) + qsizetype(y) * bpl;
        uchar* d = im.scanLine(y);
        const int muestras = color ? ancho * 3 : ancho;
        for (int x = 0; x < muestras; ++x) {
            if (p.depth == 8) d[x] = s[x];
            else if (p.depth == 16) d[x] = s[x * 2 + 1];   // little-endian samples: the high byte
            else if (p.depth == 1) d[x] = (s[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;   // 1 is black
        }
    }
    return im;
}
}  // namespace

void LectorEscaner::adquirir(const QString& dispositivo) {
    cancelado_ = false;
    SANE_Handle h = nullptr;
    SANE_Status s = sane_open(dispositivo.toUtf8().constData(), &h);
    if (s != SANE_STATUS_GOOD) {
        emit terminado(texto(s));
        return;
    }
    const bool alimentador = esAlimentador(h);
    QString error;
    for (int hoja = 0; !cancelado_; ++hoja) {
        s = sane_start(h);
        // Running out of documents after at least one sheet is the feeder's normal end; on the
        // first sheet it is an error.
        if (s == SANE_STATUS_NO_DOCS && hoja > 0) break;
        if (s != SANE_STATUS_GOOD) {
            error = texto(s);
            break;
        }
        SANE_Parameters p;
        if ((s = sane_get_parameters(h, &p)) != SANE_STATUS_GOOD) {
            error = texto(s);
            break;
        }
        if (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB) {
            error = QString::fromUtf8("el escáner da las páginas en un formato que no se puede leer");
            break;
        }
        QByteArray datos;
        if (p.lines > 0) datos.reserve(qsizetype(p.lines) * p.bytes_per_line);
        SANE_Byte buf[65536];
        SANE_Int leidos = 0;
        // Reading stops at EOF, at an error, or when a cancel is seen between two 64 KiB reads.
        while (!cancelado_ && (s = sane_read(h, buf, sizeof buf, &leidos)) == SANE_STATUS_GOOD)
            datos.append(reinterpret_cast<const char*>(buf), leidos);
        // A read stopped by cancelling is not reported as an error.
        if (s != SANE_STATUS_EOF && !cancelado_) {
            error = texto(s);
            break;
        }
        const QImage im = imagenDe(p, datos);
        if (!im.isNull() && !cancelado_) emit pagina(im);
        if (!alimentador) break;
    }
    // The device is cancelled and closed on every path after a successful open, before terminado
    // is emitted.
    sane_cancel(h);
    sane_close(h);
    emit terminado(error);
}
