#include "TextosSistema.h"
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {
QString conDetalle(const char* texto, const QString& detalle) {
    QString r = QString::fromUtf8(texto);
    if (!detalle.trimmed().isEmpty()) r += " [" + detalle.trimmed() + "]";
    return r;
}
}  // namespace

QString TextoErrorFichero(const QFileDevice& f) {
    const QString detalle = f.errorString();
    const QFileInfo info(f.fileName());
    switch (f.error()) {
    case QFileDevice::NoError:
        return {};
    case QFileDevice::OpenError:
        if (info.isDir()) return conDetalle("es una carpeta, no un fichero", detalle);
        if (!info.absoluteDir().exists()) return conDetalle("no existe la carpeta", detalle);
        if (!info.exists() && !(f.openMode() & QIODevice::WriteOnly)) return conDetalle("no existe el fichero", detalle);
        return conDetalle("no se puede abrir: no tiene permiso o está en uso", detalle);
    case QFileDevice::ReadError:
        return conDetalle("no se ha podido leer", detalle);
    case QFileDevice::WriteError:
        return conDetalle("no se ha podido escribir (el disco puede estar lleno)", detalle);
    case QFileDevice::ResourceError:
        return conDetalle("no quedan recursos: el disco está lleno o falta memoria", detalle);
    case QFileDevice::RemoveError:
        return conDetalle("no se ha podido borrar", detalle);
    case QFileDevice::RenameError:
        return conDetalle("no se ha podido poner en su sitio (renombrar)", detalle);
    case QFileDevice::CopyError:
        return conDetalle("no se ha podido copiar", detalle);
    case QFileDevice::PermissionsError:
        return conDetalle("no se han podido cambiar sus permisos", detalle);
    default:
        return conDetalle("error del sistema de ficheros", detalle);
    }
}

QString TextoErrorXml(const QXmlStreamReader& x) {
    const QString detalle = x.errorString();
    switch (x.error()) {
    case QXmlStreamReader::NoError:
        return {};
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return conDetalle("el texto XML está cortado antes de su final", detalle);
    case QXmlStreamReader::NotWellFormedError:
        return conDetalle("el texto no es un XML bien formado", detalle);
    case QXmlStreamReader::UnexpectedElementError:
        return conDetalle("el XML tiene un elemento inesperado", detalle);
    case QXmlStreamReader::CustomError:
        return detalle;
    }
    return conDetalle("el XML no se puede leer", detalle);
}
