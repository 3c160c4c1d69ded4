/*
 * Reads, edits and writes .docx packages as an ordered list of named parts held in memory. leer
 * and leerFichero unzip with libzip and refuse anything that lacks both required parts.
 * conDocumento builds a minimal package from scratch. ponerParte and parte work on the list by
 * name, and escribir zips the list back in the same order for guardar to save. Errors reach the
 * caller as ErrorPlantilla.
 */
#include "PaqueteDocx.h"
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <zip.h>

// Only the first eight bytes are compared with the compound-file signature; shorter content is
// never treated as a match.
bool EsDocumentoOLE(const QByteArray& c) {
    static const char firma[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    return c.size() >= 8 && memcmp(c.constData(), firma, 8) == 0;
}

bool EsDocumentoZip(const QByteArray& c) {
    return c.size() >= 4 && memcmp(c.constData(), "PK\x03\x04", 4) == 0;
}

int TipoDocumentoWord(const QByteArray& c) {
    if (EsDocumentoOLE(c)) return 1;
    if (EsDocumentoZip(c)) return 2;
    return 0;
}

// Only eight bytes are read. A file that cannot be opened, or that is too short, ends up as kind
// 0.
int TipoDocumentoWord(const QString& fichero) {
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return TipoDocumentoWord(f.read(8));
}

ErrorPlantilla PlantillaNoValida(const QString& nombre) {
    return ErrorPlantilla("La plantilla " + nombre + QString::fromUtf8(" no es un documento de Word (.docx) válido"));
}

namespace {

[[noreturn]] void invalido(const QString& nombre) { throw PlantillaNoValida(nombre); }

// The libzip source borrows `bytes` without freeing it (freep 0), so the array must stay alive
// until zip_discard. On a false return, `partes` may already hold some of the parts.
bool leerZip(const QByteArray& bytes, QList<QPair<QString, QByteArray>>& partes) {
    if (!EsDocumentoZip(bytes)) return false;
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    if (!src) return false;
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) {
        zip_source_free(src);
        zip_error_fini(&err);
        return false;
    }
    bool ok = true;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            ok = false;
            break;
        }
        const QString nombre = QString::fromUtf8(st.name);
        // Entries whose names end in "/" are folders and carry no part.
        if (nombre.endsWith('/')) continue;
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f) {
            ok = false;
            break;
        }
        QByteArray datos(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t leidos = st.size ? zip_fread(f, datos.data(), st.size) : 0;
        zip_fclose(f);
        // A short read marks the whole package as unreadable even though the part is appended, so
        // leer refuses it.
        if (leidos != zip_int64_t(st.size)) ok = false;
        partes.append({nombre, datos});
    }
    zip_discard(z);
    zip_error_fini(&err);
    return ok;
}

// Both names must match exactly, including the brackets and the folder; the part order does not
// matter.
bool esPaquete(const QList<QPair<QString, QByteArray>>& partes) {
    bool tipos = false, documento = false;
    for (const auto& p : partes) {
        tipos |= p.first == "[Content_Types].xml";
        documento |= p.first == "word/document.xml";
    }
    return tipos && documento;
}

}  // namespace

PaqueteDocx PaqueteDocx::leer(const QByteArray& bytes, const QString& nombre) {
    PaqueteDocx p;
    if (!leerZip(bytes, p.partes_) || !esPaquete(p.partes_)) invalido(nombre);
    return p;
}

PaqueteDocx PaqueteDocx::leerFichero(const QString& fichero, const QString& nombre) {
    QFile f(fichero);
    // A file that cannot be opened is refused with the same invalid-template message as broken
    // content.
    if (!f.open(QIODevice::ReadOnly)) invalido(nombre);
    return leer(f.readAll(), nombre);
}

// Gives the three parts a document needs to open: the content types with the main document
// override, the package relationship to word/document.xml, and the document itself.
PaqueteDocx PaqueteDocx::conDocumento(const QByteArray& documento) {
    PaqueteDocx p;
    p.ponerParte("[Content_Types].xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Types "
                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
                 "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
                 "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                 "</Types>");
    p.ponerParte("_rels/.rels",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                 "Target=\"word/document.xml\"/></Relationships>");
    p.ponerParte("word/document.xml", documento);
    return p;
}

bool PaqueteDocx::esValido(const QByteArray& bytes) {
    QList<QPair<QString, QByteArray>> partes;
    return leerZip(bytes, partes) && esPaquete(partes);
}

// The search is linear, and on duplicate names the first match wins.
bool PaqueteDocx::tiene(const QString& parte) const {
    for (const auto& p : partes_)
        if (p.first == parte) return true;
    return false;
}

QByteArray PaqueteDocx::parte(const QString& parte) const {
    for (const auto& p : partes_)
        if (p.first == parte) return p.second;
    return {};
}

// An existing part is replaced in its own position, so the zip order kept in `partes_` stays the
// same. A new part goes at the end.
void PaqueteDocx::ponerParte(const QString& parte, const QByteArray& contenido) {
    for (auto& p : partes_)
        if (p.first == parte) {
            p.second = contenido;
            return;
        }
    partes_.append({parte, contenido});
}

QStringList PaqueteDocx::partes() const {
    QStringList s;
    for (const auto& p : partes_) s << p.first;
    return s;
}

QByteArray PaqueteDocx::escribir() const {
    zip_error_t err;
    zip_error_init(&err);
    // The archive is built in an empty in-memory buffer. zip_source_keep keeps `src` alive after
    // zip_close, so the finished bytes can be read back from it.
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!src) throw ErrorPlantilla("No se puede crear el documento de Word");
    zip_source_keep(src);
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    if (!z) {
        zip_source_free(src);
        throw ErrorPlantilla("No se puede crear el documento de Word");
    }
    for (const auto& p : partes_) {
        // Each part's data is borrowed, not copied (freep 0). `partes_` is unchanged until
        // zip_close, which is when libzip reads it.
        zip_source_t* s = zip_source_buffer(z, p.second.constData(), zip_uint64_t(p.second.size()), 0);
        const QByteArray nombre = p.first.toUtf8();
        // With ZIP_FL_OVERWRITE, a repeated name replaces the earlier entry instead of failing.
        if (!s || zip_file_add(z, nombre.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (s) zip_source_free(s);
            zip_discard(z);
            zip_source_free(src);
            throw ErrorPlantilla("No se puede crear el documento de Word");
        }
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        zip_source_free(src);
        throw ErrorPlantilla("No se puede crear el documento de Word");
    }
    QByteArray salida;
    // After zip_close, the buffer source holds the complete archive. Its length comes from seeking
    // to the end, and a short read empties `salida`, which turns into the error below.
    if (zip_source_open(src) == 0) {
        zip_source_seek(src, 0, SEEK_END);
        const zip_int64_t largo = zip_source_tell(src);
        zip_source_seek(src, 0, SEEK_SET);
        salida.resize(qsizetype(largo));
        if (zip_source_read(src, salida.data(), zip_uint64_t(largo)) != largo) salida.clear();
        zip_source_close(src);
    }
    zip_source_free(src);
    if (salida.isEmpty()) throw ErrorPlantilla("No se puede crear el documento de Word");
    return salida;
}

// QSaveFile writes to a temporary file and replaces `fichero` only on commit, so a failed write
// leaves any older file as it was.
void PaqueteDocx::guardar(const QString& fichero) const {
    const QByteArray datos = escribir();
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
        throw ErrorPlantilla("No se puede escribir el documento " + fichero);
}
