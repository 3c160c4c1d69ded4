/*
 * Puts file errors and XML reader errors into Spanish. For a file, the error kind and what its
 * path shows (a folder, a missing folder or a missing file) choose the text, and Qt's own words
 * follow in brackets. For XML, each known English reason of Qt's reader becomes a pattern that is
 * matched against the reader's text, and the quoted tokens are carried into the Spanish; a reason
 * that matches none falls back to the error's kind.
 */
#include "TextosSistema.h"
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {
// The system's wording is appended only when it holds more than spaces: ("no se ha podido leer", "
// ") gives the text alone.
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
        // The checks run from the most specific: a folder named as the file, then a missing parent
        // folder, then a missing file. A missing file only counts when the device was not opened
        // for writing, since opening it for writing would create it; whatever is left is put down
        // to permissions or another holder.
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
    // Kinds without their own text, such as fatal, aborted, timed-out or unspecified errors, get
    // the general one.
    default:
        return conDetalle("error del sistema de ficheros", detalle);
    }
}

namespace {
// The XML reader's own reasons (Qt's words, "%1" a token of the text) said in Spanish; the
// words stay Qt's, so a reason Qt words otherwise falls back to the kind of error.
struct MotivoXml {
    const char* ingles;
    const char* espanol;
};
// Each entry pairs Qt's exact English, where %1 and %2 mark quoted tokens, with the Spanish that
// carries them. A Spanish text that omits a token drops it, as the "Expected" entry drops what was
// expected.
constexpr MotivoXml kMotivosXml[] = {
    {"Premature end of document.", "el texto XML está cortado antes de su final"},
    {"Opening and ending tag mismatch.", "una etiqueta de cierre no corresponde a la que está abierta"},
    {"Unexpected '%1'.", "hay un «%1» donde no corresponde"},
    {"Expected %1, but got '%2'.", "se esperaba otra cosa en lugar de «%2»"},
    {"Extra content at end of document.", "hay contenido después del final del documento"},
    {"Start tag expected.", "falta la etiqueta de apertura de un elemento"},
    {"Expected character data.", "se esperaba texto"},
    {"Invalid XML character.", "contiene un carácter que no se admite en XML"},
    {"Encountered incorrectly encoded content.", "contiene caracteres mal codificados"},
    {"Invalid XML name.", "un nombre de elemento o de atributo no es válido"},
    {"Attribute '%1' redefined.", "el atributo «%1» está repetido"},
    {"Entity '%1' not declared.", "la entidad «%1» no está declarada"},
    {"Reference to unparsed entity '%1'.", "hace referencia a la entidad no analizable «%1»"},
    {"Reference to external entity '%1' in attribute value.", "un atributo hace referencia a la entidad externa «%1»"},
    {"Self-referencing entity detected.", "una entidad se refiere a sí misma"},
    {"Invalid entity value.", "el valor de una entidad no es válido"},
    {"Invalid character reference.", "una referencia a un carácter no es válida"},
    {"Namespace prefix '%1' not declared", "el prefijo de espacio de nombres «%1» no está declarado"},
    {"Illegal namespace declaration.", "una declaración de espacio de nombres no es válida"},
    {"Sequence ']]>' not allowed in content.", "el texto contiene la secuencia «]]>», que no se admite"},
    {"XML declaration not at start of document.", "la declaración XML no está al principio del documento"},
    {"Invalid document.", "el documento no es válido"},
    {"Unsupported XML version.", "la versión de XML no se admite"},
    {"Invalid XML version string.", "la versión de XML no es válida"},
    {"Invalid attribute in XML declaration.", "la declaración XML tiene un atributo no válido"},
    {"Standalone accepts only yes or no.", "el atributo standalone solo admite yes o no"},
    {"The standalone pseudo attribute must appear after the encoding.",
     "el atributo standalone debe ir después de la codificación"},
    {"%1 is an invalid encoding name.", "la codificación «%1» no es válida"},
    {"%1 is an invalid processing instruction name.", "«%1» no es un nombre válido de instrucción de proceso"},
    {"Invalid processing instruction name.", "el nombre de una instrucción de proceso no es válido"},
    {"%1 is an invalid PUBLIC identifier.", "«%1» no es un identificador PUBLIC válido"},
};

// The Spanish of one of Qt's reasons, its tokens put in; empty when it is none of the known.
QString motivoConocido(const QString& ingles) {
    // The first entry whose pattern matches wins, so the order of the table decides between
    // entries that could both match.
    for (const MotivoXml& m : kMotivosXml) {
        // Qt's text as a pattern: its "%n" stand for whatever the reader quoted.
        const QString t = QString::fromLatin1(m.ingles);
        QString patron;
        qsizetype desde = 0;
        // Each "%n" becomes a capture group and its two characters are skipped, with the text
        // between escaped. So "Attribute '%1' redefined." matches "Attribute 'x' redefined." with
        // x as group 1.
        for (qsizetype i = t.indexOf('%'); i >= 0; i = t.indexOf('%', desde)) {
            patron += QRegularExpression::escape(t.mid(desde, i - desde)) + "(.*)";
            desde = i + 2;
        }
        patron += QRegularExpression::escape(t.mid(desde));
        // Anchored, so the whole reason must match; the dot also matches line ends, so a quoted
        // token may span them.
        const QRegularExpression re(QRegularExpression::anchoredPattern(patron),
                                    QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch c = re.match(ingles.trimmed());
        if (!c.hasMatch()) continue;
        // A quoted character that cannot be seen is named by its code.
        const auto visible = [](const QString& x) {
            QString v;
            // At most the first 40 characters are shown; a tab, for instance, becomes U+0009, its
            // hex in capitals through toUpper.
            for (QChar ch : x.left(40)) v += ch.isPrint() || ch == ' ' ? QString(ch) : QString("U+%1").arg(ch.unicode(), 4, 16, QChar('0')).toUpper();
            return v;
        };
        // Qt quotes nothing for a character that XML does not admit.
        if (c.captured(1).isEmpty() && t.startsWith("Unexpected"))
            return QString::fromUtf8("contiene un carácter que no se admite en XML");
        QString r = QString::fromUtf8(m.espanol);
        // When the English has two tokens, the Spanish %2 takes the second group; otherwise it
        // takes the first. "Expected >, but got 'x'." gives "se esperaba otra cosa en lugar de
        // «x»".
        const bool dos = QByteArray(m.ingles).contains("%2");
        if (r.contains("%2")) r.replace("%2", visible(c.captured(dos ? 2 : 1)));
        if (r.contains("%1")) r.replace("%1", visible(c.captured(1)));
        return r;
    }
    return {};
}
}  // namespace

QString TextoErrorXml(const QXmlStreamReader& x) {
    switch (x.error()) {
    case QXmlStreamReader::NoError:
        return {};
    case QXmlStreamReader::CustomError:
        // Raised by our own readers, in our words.
        return x.errorString();
    default:
        break;
    }
    // A known reason comes first because it can name the token; the kind of error chooses a
    // broader text only when none matches.
    if (const QString m = motivoConocido(x.errorString()); !m.isEmpty()) return m;
    switch (x.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return QString::fromUtf8("el texto XML está cortado antes de su final");
    case QXmlStreamReader::UnexpectedElementError:
        return QString::fromUtf8("el XML tiene un elemento inesperado");
    default:
        // Every other kind gets the general not-well-formed text.
        return QString::fromUtf8("el texto no es un XML bien formado");
    }
}
