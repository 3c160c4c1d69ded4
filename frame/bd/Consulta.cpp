/*
 * Runs SQL with named parameters against one BaseDatos inside a Transaccion and reads the result
 * rows field by field. setSql rewrites each :name to '?' and keeps the names in order; prepare()
 * gets the statement and records each output column's type, offset and null offset in campos_.
 * open() and execute() build the input message from the bound values, then open a cursor or run
 * once. next() fetches each row into salida_, which Campo reads by offset and converts to Qt
 * types; cursors are counted on the transaction by generation, so a close after a restart does not
 * lower the new count.
 */
#include "Consulta.h"
#include "PartesTransaccion.h"
#include "EstadoFb.h"
#include <firebird/Interface.h>
#include <ibase.h>
#include <cstring>

using namespace Firebird;

namespace {
using fb::Estado;

// Character set number given to text parameters; LongitudesTexto reads charset 4 as four bytes per
// character.
constexpr unsigned kUtf8 = 4;
}  // namespace

// One status from the master interface, wrapped for the fetch calls and disposed with the object;
// next() creates it once per query and reuses it row after row.
struct Consulta::EstadoFetch {
    IStatus* st = fb::master()->getStatus();
    CheckStatusWrapper w{st};
    ~EstadoFetch() { st->dispose(); }
};

namespace {
// ISC_DATE counts days from 17 November 1858.
constexpr qint64 kJulianoOrigen = 2400001;

// ISC_DATE 0 maps to Julian day 2400001, so ISC_DATE 1 decodes as 18 November 1858; codificarFecha
// is the exact inverse.
QDate decodificarFecha(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kJulianoOrigen); }
ISC_DATE codificarFecha(const QDate& d) { return ISC_DATE(d.toJulianDay() - kJulianoOrigen); }
// ISC_TIME counts tenths of a millisecond: 12:00:00 is 43,200,000 ms, stored as 432,000,000.
// Decoding divides by 10, so anything below a millisecond is dropped.
QTime decodificarHora(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
ISC_TIME codificarHora(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

// Opens the blob by its id in the transaction (tr.handle() starts one when none runs) and appends
// segments of up to 32 KiB until getSegment reports neither OK nor SEGMENT, which ends the blob.
QByteArray leerBlob(BaseDatos& db, Transaccion& tr, ISC_QUAD id) {
    Estado st;
    IBlob* blob = db.handle()->openBlob(&st, tr.handle(), &id, 0, nullptr);
    st.comprobar();
    QByteArray r;
    char buf[32768];
    for (;;) {
        unsigned len = 0;
        int res = blob->getSegment(&st, sizeof buf, buf, &len);
        // The blob is released before comprobar throws, so a failed read does not keep its handle.
        if (st.error()) {
            blob->release();
            st.comprobar();
        }
        // RESULT_SEGMENT means the buffer filled with only part of a longer segment; its bytes
        // count all the same and the next call continues it.
        if (res == IStatus::RESULT_OK || res == IStatus::RESULT_SEGMENT) r.append(buf, int(len));
        else break;
    }
    blob->close(&st);
    st.comprobar();
    return r;
}

// Creates a new blob whose id the engine writes into id and fills it in chunks: 70,000 bytes go as
// 32,768, 32,768 and 4,464. Empty data writes no segment and still yields the id of an empty blob.
ISC_QUAD escribirBlob(BaseDatos& db, Transaccion& tr, const QByteArray& datos) {
    Estado st;
    ISC_QUAD id{};
    IBlob* blob = db.handle()->createBlob(&st, tr.handle(), &id, 0, nullptr);
    st.comprobar();
    for (qsizetype pos = 0; pos < datos.size(); pos += 32768) {
        qsizetype n = std::min<qsizetype>(32768, datos.size() - pos);
        blob->putSegment(&st, unsigned(n), datos.constData() + pos);
        if (st.error()) {
            blob->release();
            st.comprobar();
        }
    }
    blob->close(&st);
    st.comprobar();
    return id;
}

// Characters that may continue a parameter name after its first letter or underscore.
bool esIdentificador(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }
}  // namespace

// Walks the text once, copying quoted literals, quoted identifiers and both kinds of comment
// unchanged so a colon inside them is not a parameter. Each :name becomes '?' and its upper-cased
// name is appended in order; a repeated name is listed each time. "A = :id AND B = ':x'" gives "A
// = ? AND B = ':x'" with names ["ID"].
SqlParametrizado ParametrizarSql(const QString& sql) {
    SqlParametrizado r;
    r.sql.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        QChar c = sql[i];
        if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote is an escaped quote inside the literal, so both are skipped
                    // and the scan goes on.
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // An unterminated literal leaves j at n; mid() stops at the end of the text and i past
            // it ends the loop.
            r.sql += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            // The comment is copied up to the newline, which the plain-character branch copies
            // next.
            int j = int(sql.indexOf('\n', i));
            if (j < 0) j = n;
            r.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            int j = int(sql.indexOf("*/", i + 2));
            j = j < 0 ? n : j + 2;
            r.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
            int j = i + 1;
            while (j < n && esIdentificador(sql[j])) ++j;
            r.nombres << sql.mid(i + 1, j - i - 1).toUpper();
            r.sql += '?';
            i = j;
        } else {
            r.sql += c;
            ++i;
        }
    }
    return r;
}

// ---------------------------------------------------------------------------------------------

Consulta::Consulta(BaseDatos& db, Transaccion& tr, const QString& sql) : db_(db), tr_(tr) {
    // An empty text leaves the query with no statement until setSql is called.
    if (!sql.isEmpty()) setSql(sql);
}

Consulta::~Consulta() {
    try { liberarSentencia(); } catch (...) {}
}


// Closes the cursor, then drops both metadata and the cached parameter types and shape, so the
// next prepare describes everything again. When free fails the handle is released all the same.
void Consulta::liberarSentencia() {
    close();
    if (metaEntrada_) { metaEntrada_->release(); metaEntrada_ = nullptr; }
    if (metaSalida_) { metaSalida_->release(); metaSalida_ = nullptr; }
    formaEntrada_.clear();
    tiposNativos_.clear();
    if (st_) {
        Estado st;
        st_->free(&st);
        if (st.error()) st_->release();
        st_ = nullptr;
    }
    campos_.clear();
    indice_.clear();
}

// The bound values in valores_ survive a new statement; only limpiarParametros clears them.
void Consulta::setSql(const QString& sql) {
    liberarSentencia();
    sql_ = sql;
    SqlParametrizado p = ParametrizarSql(sql);
    sqlFb_ = p.sql.toUtf8();
    nombres_ = p.nombres;
}

// Names are normalised as ParametrizarSql does, so bind(":id") and bind("ID") set the same value.
// Clearing sinLeer_ makes alPrincipio false until the next open.
Consulta& Consulta::bind(const QString& nombre, const QVariant& valor) {
    QString n = nombre.startsWith(':') ? nombre.mid(1).toUpper() : nombre.toUpper();
    valores_[n] = valor;
    sinLeer_ = false;
    return *this;
}

bool Consulta::tieneParametro(const QString& nombre) const {
    QString n = nombre.startsWith(':') ? nombre.mid(1).toUpper() : nombre.toUpper();
    return nombres_.contains(n);
}

void Consulta::limpiarParametros() {
    valores_.clear();
    sinLeer_ = false;
}

// Prepares once per statement text; the statement is bound to the current transaction handle,
// which is started if needed.
void Consulta::prepare() {
    if (st_) return;
    if (!db_.conectada()) throw ErrorBD("La base de datos no está conectada");
    Estado st;
    st_ = db_.handle()->prepare(&st, tr_.handle(), unsigned(sqlFb_.size()), sqlFb_.constData(), 3,
                                IStatement::PREPARE_PREFETCH_METADATA);
    // Clearing st_ on failure lets a later call prepare again instead of returning early on a
    // broken handle.
    if (st.error()) st_ = nullptr;
    st.comprobar();
    tipoSentencia_ = st_->getType(&st);
    metaSalida_ = st_->getOutputMetadata(&st);
    st.comprobar();
    unsigned n = metaSalida_->getCount(&st);
    campos_.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        InfoCampo& c = campos_[i];
        const char* alias = metaSalida_->getAlias(&st, i);
        const char* columna = metaSalida_->getField(&st, i);
        c.columna = QString::fromUtf8(columna ? columna : "").toUpper();
        const char* tabla = metaSalida_->getRelation(&st, i);
        c.tabla = QString::fromUtf8(tabla ? tabla : "").toUpper();
        // A column's name is its alias when the query gives one, otherwise its own column name,
        // both upper-cased.
        c.nombre = alias && *alias ? QString::fromUtf8(alias).toUpper() : c.columna;
        c.tipo = metaSalida_->getType(&st, i);
        c.escala = metaSalida_->getScale(&st, i);
        c.longitud = metaSalida_->getLength(&st, i);
        c.offset = metaSalida_->getOffset(&st, i);
        c.offsetNulo = metaSalida_->getNullOffset(&st, i);
        c.subtipo = unsigned(metaSalida_->getSubType(&st, i));
        c.charset = metaSalida_->getCharSet(&st, i);
        // With duplicate names the first column wins for lookups by name; later ones are reachable
        // only by position.
        if (!indice_.contains(c.nombre)) indice_.insert(c.nombre, int(i));
    }
    // Holds one fetched row; Campo reads each field at its recorded offset inside it.
    salida_.assign(metaSalida_->getMessageLength(&st), 0);
    st.comprobar();
}

// The input message is described from the values bound (the server converts them to the
// parameters' own types), so a text longer than a CHAR column is the server's error, and
// money goes in as an exact scaled integer. The description is kept while the values keep
// their shape, so a prepared statement run row after row does not describe it again.
namespace {
// An empty date, time or timestamp is NULL, as an unset date field is.
bool esNulo(const QVariant& v) {
    // Invalid and null variants, and also date, time or timestamp values that are not valid, all
    // go in as SQL NULL.
    if (v.isNull() || !v.isValid()) return true;
    switch (v.userType()) {
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    default: return false;
    }
}

// Smallest power of two from 32 that holds the text, capped at 32765: 40 bytes gives 64, 100 gives
// 128, 20,000 gives 32765. Stepping in powers keeps texts of near lengths under one description.
unsigned longitudVarying(qsizetype bytes) {
    unsigned l = 32;
    while (l < unsigned(bytes)) l *= 2;
    return std::min(l, 32765u);
}
}

// Picks a shape per parameter from its bound value, rebuilds the input metadata only when the
// shapes changed since the last call, then writes every value into entrada_ at the cached offsets.
// Parameters are taken in the order of nombres_, so a repeated name sends its one value each time.
void Consulta::construirEntrada() {
    const int n = int(nombres_.size());
    if (n == 0) {
        entrada_.clear();
        return;
    }
    Estado st;
    // tiposNativos_ holds each parameter's own type, then (from n on) its own length in bytes.
    if (tiposNativos_.empty()) {
        IMessageMetadata* nativa = st_->getInputMetadata(&st);
        st.comprobar();
        for (int i = 0; i < n; ++i) tiposNativos_.push_back(nativa->getType(&st, unsigned(i)));
        for (int i = 0; i < n; ++i) tiposNativos_.push_back(nativa->getLength(&st, unsigned(i)));
        nativa->release();
        st.comprobar();
    }
    std::vector<QByteArray> textos(static_cast<size_t>(n));
    std::vector<const QVariant*> vals(static_cast<size_t>(n));
    std::vector<FormaParametro> forma(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto it = valores_.constFind(nombres_[i]);
        // Every name in the text must be bound; an unbound one throws before anything is sent.
        if (it == valores_.constEnd())
            throw ErrorBD(QString("Falta el valor del parámetro %1").arg(nombres_[i]));
        const QVariant& v = *it;
        vals[size_t(i)] = &v;
        const unsigned tipoNativo = tiposNativos_[size_t(i)];
        FormaParametro& f = forma[size_t(i)];
        if (esNulo(v)) {
            // A null keeps the parameter's own type and is marked nativo so the builder leaves it
            // alone; a parameter the server reports as SQL_NULL is given VARYING so it still has a
            // usable description.
            f.tipo = tipoNativo == SQL_NULL ? SQL_VARYING : tipoNativo;
            f.nativo = true;
            continue;
        }
        const int id = v.userType();
        // Money goes in as its raw scaled integer with scale -kScale, so the server receives the
        // exact value with no rounding through double.
        if (id == qMetaTypeId<Money>()) {
            f.tipo = SQL_INT64;
            f.escala = -Money::kScale;
        } else if (id == QMetaType::Bool) {
            // A boolean becomes a true boolean, "S"/"N" for a text parameter, or 1/0 as an integer
            // for any other type.
            if (tipoNativo == SQL_BOOLEAN) {
                f.tipo = SQL_BOOLEAN;
            } else if (tipoNativo == SQL_TEXT || tipoNativo == SQL_VARYING) {
                textos[size_t(i)] = v.toBool() ? "S" : "N";
                f.tipo = SQL_VARYING;
                f.longitud = 32;
                f.charset = kUtf8;
            } else {
                f.tipo = SQL_INT64;
            }
        } else if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
                   id == QMetaType::Short || id == QMetaType::Long || id == QMetaType::ULongLong) {
            f.tipo = SQL_INT64;
        } else if (id == QMetaType::Double || id == QMetaType::Float) {
            f.tipo = SQL_DOUBLE;
        } else if (id == QMetaType::QDate) {
            f.tipo = SQL_TYPE_DATE;
        } else if (id == QMetaType::QDateTime) {
            f.tipo = SQL_TIMESTAMP;
        } else if (id == QMetaType::QTime) {
            f.tipo = SQL_TYPE_TIME;
        } else {
            // Any other value is sent as text: a QByteArray as its own bytes, everything else as
            // its UTF-8 string.
            textos[size_t(i)] = id == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            if (tipoNativo == SQL_BLOB) {
                f.tipo = SQL_BLOB;
            } else {
                f.tipo = SQL_VARYING;
                // A text that fits its text parameter is described at the parameter's own
                // length, so rows of texts of different lengths keep one description.
                const qsizetype bytes = textos[size_t(i)].size();
                const unsigned propia = tiposNativos_[size_t(n + i)];
                // A CHAR(10) UTF8 parameter is 40 bytes long: a 12-byte text is described at 40,
                // while a 50-byte one is described at longitudVarying(50) = 64 and the server
                // rejects the overflow.
                const bool cabe = (tipoNativo == SQL_TEXT || tipoNativo == SQL_VARYING) && propia <= 32765 &&
                                  bytes <= qsizetype(propia);
                f.longitud = cabe ? std::max(propia, 1u) : longitudVarying(bytes);
                // Byte arrays use charset 1 instead of UTF8, so their bytes are not treated as
                // UTF-8 text.
                f.charset = id == QMetaType::QByteArray ? 1u : kUtf8;
                // The 2-byte length prefix and the capped description cannot hold more than 32765
                // bytes.
                if (textos[size_t(i)].size() > 32765)
                    throw ErrorBD(QString("El valor del parámetro %1 es demasiado largo").arg(nombres_[i]));
            }
        }
    }
    // forma is compared by value, so rows bound with values of the same shape reuse the built
    // metadata, buffer and offsets.
    if (!metaEntrada_ || forma != formaEntrada_) {
        if (metaEntrada_) { metaEntrada_->release(); metaEntrada_ = nullptr; }
        IMessageMetadata* nativa = st_->getInputMetadata(&st);
        st.comprobar();
        IMetadataBuilder* b = nativa->getBuilder(&st);
        nativa->release();
        st.comprobar();
        for (int i = 0; i < n; ++i) {
            const FormaParametro& f = forma[size_t(i)];
            // Native nulls keep the server's description; a VARYING chosen for a SQL_NULL
            // parameter still needs its length and charset set.
            if (f.nativo && f.tipo != SQL_VARYING) continue;
            b->setType(&st, unsigned(i), f.tipo);
            // The builder keeps the old length unless told: each type says its own.
            switch (f.tipo) {
            case SQL_INT64:
                b->setLength(&st, unsigned(i), sizeof(int64_t));
                b->setScale(&st, unsigned(i), f.escala);
                break;
            case SQL_DOUBLE: b->setLength(&st, unsigned(i), sizeof(double)); break;
            case SQL_TYPE_DATE: b->setLength(&st, unsigned(i), sizeof(ISC_DATE)); break;
            case SQL_TYPE_TIME: b->setLength(&st, unsigned(i), sizeof(ISC_TIME)); break;
            case SQL_TIMESTAMP: b->setLength(&st, unsigned(i), sizeof(ISC_TIMESTAMP)); break;
            case SQL_BOOLEAN: b->setLength(&st, unsigned(i), 1); break;
            case SQL_BLOB: b->setLength(&st, unsigned(i), sizeof(ISC_QUAD)); break;
            case SQL_VARYING:
                b->setLength(&st, unsigned(i), f.longitud ? f.longitud : 32);
                b->setCharSet(&st, unsigned(i), f.charset ? f.charset : kUtf8);
                break;
            default: break;
            }
        }
        metaEntrada_ = b->getMetadata(&st);
        b->release();
        st.comprobar();
        formaEntrada_ = forma;
        // The buffer is recreated zeroed at the new message length, and the offsets are read once
        // here instead of for every row.
        entrada_.assign(metaEntrada_->getMessageLength(&st), 0);
        offsets_.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            offsets_[size_t(i)] = {metaEntrada_->getOffset(&st, unsigned(i)),
                                   metaEntrada_->getNullOffset(&st, unsigned(i)),
                                   metaEntrada_->getType(&st, unsigned(i))};
        st.comprobar();
    }
    for (int i = 0; i < n; ++i) {
        const auto [off, offNull, tipo] = offsets_[size_t(i)];
        unsigned char* p = entrada_.data() + off;
        const QVariant& v = *vals[size_t(i)];
        // Firebird's null indicator is -1 for NULL and 0 otherwise; a null parameter gets no data
        // bytes.
        short nulo = esNulo(v) ? -1 : 0;
        std::memcpy(entrada_.data() + offNull, &nulo, sizeof nulo);
        if (nulo) continue;
        switch (tipo) {
        case SQL_INT64: {
            int64_t x = v.userType() == qMetaTypeId<Money>() ? v.value<Money>().raw()
                        : v.userType() == QMetaType::Bool ? (v.toBool() ? 1 : 0)
                                                          : v.toLongLong();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_BOOLEAN: *p = v.toBool() ? 1 : 0; break;
        case SQL_DOUBLE: { double d = v.toDouble(); std::memcpy(p, &d, sizeof d); break; }
        case SQL_TYPE_DATE: { ISC_DATE d = codificarFecha(v.toDate()); std::memcpy(p, &d, sizeof d); break; }
        case SQL_TYPE_TIME: { ISC_TIME t = codificarHora(v.toTime()); std::memcpy(p, &t, sizeof t); break; }
        case SQL_TIMESTAMP: {
            QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP ts{codificarFecha(dt.date()), codificarHora(dt.time())};
            std::memcpy(p, &ts, sizeof ts);
            break;
        }
        case SQL_BLOB: {
            // Each execution writes a new blob in the current transaction and sends its id.
            ISC_QUAD id = escribirBlob(db_, tr_, textos[size_t(i)]);
            std::memcpy(p, &id, sizeof id);
            break;
        }
        case SQL_VARYING: {
            // VARYING data is a 2-byte length followed by the bytes; the length check above keeps
            // it within the described size.
            unsigned short len = static_cast<unsigned short>(textos[size_t(i)].size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + 2, textos[size_t(i)].constData(), len);
            break;
        }
        default: break;
        }
    }
}

// Any earlier cursor is closed first. The cursor is counted on the transaction and its generation
// kept, so close() can tell whether the transaction was restarted meanwhile.
void Consulta::open() {
    close();
    prepare();
    construirEntrada();
    Estado st;
    rs_ = st_->openCursor(&st, tr_.handle(), metaEntrada_, entrada_.empty() ? nullptr : entrada_.data(),
                          metaSalida_, 0);
    if (st.error()) rs_ = nullptr;
    st.comprobar();
    generacionCursor_ = tr_.cursorAbierto();
    eof_ = false;
    sinLeer_ = true;
}

// True only while a cursor is open, no row has been read or value bound since, and the transaction
// has not restarted since the open.
bool Consulta::alPrincipio() const {
    return rs_ != nullptr && sinLeer_ && generacionCursor_ == tr_.generacion();
}

// Any non-OK fetch result ends the rows and sets eof_, so later calls return false without
// touching the cursor.
bool Consulta::next() {
    if (!rs_ || eof_) return false;
    sinLeer_ = false;
    // One status for every fetch of the cursor: a new one per row would cost as much as the
    // row itself.
    if (!estadoFetch_) estadoFetch_ = std::make_unique<EstadoFetch>();
    CheckStatusWrapper& st = estadoFetch_->w;
    int r = rs_->fetchNext(&st, salida_.data());
    // fb::comprobar resets the status before throwing, so the reused status starts clean on the
    // next fetch.
    if (st.getState() & IStatus::STATE_ERRORS) fb::comprobar(&st);
    if (r != IStatus::RESULT_OK) {
        eof_ = true;
        return false;
    }
    return true;
}

// When closing fails the handle is released anyway; the transaction's cursor count drops only for
// the generation that opened it.
void Consulta::close() {
    if (rs_) {
        Estado st;
        rs_->close(&st);
        if (st.error()) rs_->release();
        rs_ = nullptr;
        tr_.cursorCerrado(generacionCursor_);
    }
    eof_ = true;
    sinLeer_ = false;
}

// Runs the statement once without a cursor; when it has output columns, its single row is written
// straight into salida_.
void Consulta::execute() {
    close();
    prepare();
    construirEntrada();
    Estado st;
    bool conFila = metaSalida_ && !campos_.empty();
    st_->execute(&st, tr_.handle(), metaEntrada_, entrada_.empty() ? nullptr : entrada_.data(),
                 conFila ? metaSalida_ : nullptr, conFila ? salida_.data() : nullptr);
    // Anything but a plain select may have written: the transaction holds work to commit.
    if (tipoSentencia_ != isc_info_sql_stmt_select && tipoSentencia_ != isc_info_sql_stmt_savepoint)
        AnotarEscrituraEn(tr_, db_);
    st.comprobar();
    afectadas_ = int64_t(st_->getAffectedRecords(&st));
    // A failure reading the count is cleared and reported as 0 rows rather than thrown.
    if (st.error()) { st.w.init(); afectadas_ = 0; }
    // eof_ is false only when a row sits in salida_ for Campo to read.
    eof_ = !conFila;
}

// Reads the first row and closes the cursor at once; the row stays in salida_, so its fields can
// still be read. Returns whether there was a row.
bool Consulta::abrirPrimera() {
    open();
    bool hay = next();
    if (rs_) {
        Estado st;
        rs_->close(&st);
        if (st.error()) rs_->release();
        rs_ = nullptr;
        tr_.cursorCerrado(generacionCursor_);
    }
    eof_ = !hay;
    return hay;
}

int Consulta::numCampos() const { return int(campos_.size()); }
QString Consulta::nombreCampo(int i) const { return campos_.at(size_t(i)).nombre; }

// Lookup is by upper-cased name; -1 for a name the query does not return.
int Consulta::indiceCampo(const QString& nombre) const {
    return indice_.value(nombre.toUpper(), -1);
}

// A Campo keeps only the query and the position, so its value follows whatever row is currently in
// the buffer.
Campo Consulta::campo(int i) const {
    if (i < 0 || i >= int(campos_.size()))
        throw ErrorBD(QString("El campo %1 no existe en la consulta").arg(i));
    return Campo(this, i);
}

Campo Consulta::campo(const QString& nombre) const {
    int i = indiceCampo(nombre);
    if (i < 0) throw ErrorBD(QString("El campo %1 no existe en la consulta").arg(nombre));
    return Campo(this, i);
}

// ---------------------------------------------------------------------------------------------

namespace {
template <typename T>
T leer(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Reads the raw integer at its stored width; for other types it returns 0.
int64_t enteroEscalado(const Consulta::InfoCampo& c, const unsigned char* p) {
    switch (c.tipo) {
    case SQL_SHORT: return leer<int16_t>(p);
    case SQL_LONG: return leer<int32_t>(p);
    case SQL_INT64: return leer<int64_t>(p);
    default: return 0;
    }
}

// With escala -2, 12345 gives q 123, r 45, and 90 < 100 keeps 123; -12350 gives q -123, r -50, and
// 100 >= 100 makes it -124. A positive scale multiplies: 5 with escala 2 gives 500.
int64_t quitarEscala(int64_t v, int escala) {
    // Integer part, rounded half away from zero.
    if (escala >= 0) {
        for (int i = 0; i < escala; ++i) v *= 10;
        return v;
    }
    int64_t f = 1;
    for (int i = 0; i < -escala; ++i) f *= 10;
    int64_t q = v / f, r = v % f;
    if (2 * (r < 0 ? -r : r) >= f) q += v < 0 ? -1 : 1;
    return q;
}
}  // namespace

QString Campo::nombre() const { return q_->infoCampo(i_).nombre; }

// The row's null indicator is non-zero for NULL.
bool Campo::isNull() const {
    const auto& c = q_->infoCampo(i_);
    return leer<int16_t>(q_->buffer() + c.offsetNulo) != 0;
}

// NULL gives 0; floating values are rounded, texts are parsed after trimming, and a text that does
// not parse gives 0.
int64_t Campo::asInt64() const {
    if (isNull()) return 0;
    const auto& c = q_->infoCampo(i_);
    const unsigned char* p = q_->buffer() + c.offset;
    switch (c.tipo) {
    case SQL_SHORT: case SQL_LONG: case SQL_INT64: return quitarEscala(enteroEscalado(c, p), c.escala);
    case SQL_FLOAT: return int64_t(std::llround(leer<float>(p)));
    case SQL_DOUBLE: return int64_t(std::llround(leer<double>(p)));
    case SQL_BOOLEAN: return *p ? 1 : 0;
    case SQL_TEXT: case SQL_VARYING: return asString().trimmed().toLongLong();
    default: return 0;
    }
}

int Campo::asInt() const { return int(asInt64()); }

double Campo::asDouble() const {
    if (isNull()) return 0;
    const auto& c = q_->infoCampo(i_);
    const unsigned char* p = q_->buffer() + c.offset;
    switch (c.tipo) {
    case SQL_SHORT: case SQL_LONG: case SQL_INT64: {
        // The raw integer is divided by ten once per decimal: 12345 at scale -2 gives 123.45.
        double v = double(enteroEscalado(c, p));
        for (int i = 0; i < -c.escala; ++i) v /= 10;
        return v;
    }
    case SQL_FLOAT: return leer<float>(p);
    case SQL_DOUBLE: return leer<double>(p);
    case SQL_TEXT: case SQL_VARYING: return asString().trimmed().toDouble();
    default: return double(asInt64());
    }
}

Money Campo::asMoney() const {
    if (isNull()) return Money();
    const auto& c = q_->infoCampo(i_);
    const unsigned char* p = q_->buffer() + c.offset;
    switch (c.tipo) {
    case SQL_SHORT: case SQL_LONG: case SQL_INT64: return Money::fromScaled(enteroEscalado(c, p), -c.escala);
    case SQL_FLOAT: case SQL_DOUBLE: return Money::fromDouble(asDouble());
    // Text is parsed with '.' as the decimal point; a text that does not parse gives an empty
    // Money.
    case SQL_TEXT: case SQL_VARYING: return Money::parse(asString(), '.').value_or(Money());
    default: return Money();
    }
}

// Integers at scale 0 print plainly, scales -1 to -4 go through Money with that many decimals,
// smaller scales through double with fixed decimals. Booleans give "S"/"N", the same texts
// construirEntrada sends for a boolean to a text parameter.
QString Campo::asString() const {
    if (isNull()) return {};
    const auto& c = q_->infoCampo(i_);
    const unsigned char* p = q_->buffer() + c.offset;
    switch (c.tipo) {
    case SQL_TEXT: {
        // For CHAR the length is the padded byte length, so trailing spaces are stripped before
        // decoding.
        int len = int(c.longitud);
        while (len > 0 && p[len - 1] == ' ') --len;
        return QString::fromUtf8(reinterpret_cast<const char*>(p), len);
    }
    case SQL_VARYING: {
        uint16_t len = leer<uint16_t>(p);
        return QString::fromUtf8(reinterpret_cast<const char*>(p + 2), len);
    }
    case SQL_SHORT: case SQL_LONG: case SQL_INT64:
        if (c.escala == 0) return QString::number(enteroEscalado(c, p));
        if (c.escala >= -4) return asMoney().toString(-c.escala);
        return QString::number(asDouble(), 'f', -c.escala);
    case SQL_FLOAT: case SQL_DOUBLE: return QString::number(asDouble());
    case SQL_TYPE_DATE: return asDate().toString("dd/MM/yyyy");
    case SQL_TYPE_TIME: return asTime().toString("HH:mm:ss");
    case SQL_TIMESTAMP: return asDateTime().toString("dd/MM/yyyy HH:mm:ss");
    case SQL_BOOLEAN: return *p ? "S" : "N";
    case SQL_BLOB: return QString::fromUtf8(asBlob());
    default: return {};
    }
}

QDate Campo::asDate() const {
    if (isNull()) return {};
    const auto& c = q_->infoCampo(i_);
    const unsigned char* p = q_->buffer() + c.offset;
    if (c.tipo == SQL_TYPE_DATE) return decodificarFecha(leer<ISC_DATE>(p));
    if (c.tipo == SQL_TIMESTAMP) return decodificarFecha(leer<ISC_TIMESTAMP>(p).timestamp_date);
    // Text must be in ISO form (yyyy-MM-dd), not the dd/MM/yyyy that asString produces for dates.
    if (c.tipo == SQL_TEXT || c.tipo == SQL_VARYING) return QDate::fromString(asString().trimmed(), Qt::ISODate);
    return {};
}

QTime Campo::asTime() const {
    if (isNull()) return {};
    const auto& c = q_->infoCampo(i_);
    const unsigned char* p = q_->buffer() + c.offset;
    if (c.tipo == SQL_TYPE_TIME) return decodificarHora(leer<ISC_TIME>(p));
    if (c.tipo == SQL_TIMESTAMP) return decodificarHora(leer<ISC_TIMESTAMP>(p).timestamp_time);
    return {};
}

QDateTime Campo::asDateTime() const {
    if (isNull()) return {};
    const auto& c = q_->infoCampo(i_);
    const unsigned char* p = q_->buffer() + c.offset;
    if (c.tipo == SQL_TIMESTAMP) {
        ISC_TIMESTAMP ts = leer<ISC_TIMESTAMP>(p);
        return QDateTime(decodificarFecha(ts.timestamp_date), decodificarHora(ts.timestamp_time));
    }
    if (c.tipo == SQL_TYPE_DATE) return QDateTime(asDate(), QTime(0, 0));
    return {};
}

QByteArray Campo::asBlob() const {
    if (isNull()) return {};
    const auto& c = q_->infoCampo(i_);
    const unsigned char* p = q_->buffer() + c.offset;
    if (c.tipo == SQL_BLOB) return leerBlob(q_->base(), q_->transaccion(), leer<ISC_QUAD>(p));
    return asString().toUtf8();
}

// Text is true for S, SI, TRUE or 1 in any case after trimming; other types are true when their
// integer value is non-zero.
bool Campo::asBool() const {
    if (isNull()) return false;
    const auto& c = q_->infoCampo(i_);
    if (c.tipo == SQL_BOOLEAN) return *(q_->buffer() + c.offset) != 0;
    if (c.tipo == SQL_TEXT || c.tipo == SQL_VARYING) {
        QString s = asString().trimmed().toUpper();
        return s == "S" || s == "SI" || s == "TRUE" || s == "1";
    }
    return asInt64() != 0;
}

QVariant Campo::toVariant() const {
    if (isNull()) return {};
    const auto& c = q_->infoCampo(i_);
    switch (c.tipo) {
    case SQL_SHORT: case SQL_LONG:
        if (c.escala == 0) return QVariant(int(enteroEscalado(c, q_->buffer() + c.offset)));
        // A scaled SHORT or LONG falls through: its scale is non-zero, so the INT64 branch gives
        // Money for scales -1 to -4 and double below that.
        [[fallthrough]];
    case SQL_INT64:
        if (c.escala == 0) return QVariant(qlonglong(enteroEscalado(c, q_->buffer() + c.offset)));
        if (c.escala >= -4) return QVariant::fromValue(asMoney());
        return QVariant(asDouble());
    case SQL_FLOAT: case SQL_DOUBLE: return QVariant(asDouble());
    case SQL_TEXT: case SQL_VARYING: return QVariant(asString());
    case SQL_TYPE_DATE: return QVariant(asDate());
    case SQL_TYPE_TIME: return QVariant(asTime());
    case SQL_TIMESTAMP: return QVariant(asDateTime());
    case SQL_BOOLEAN: return QVariant(asBool());
    // A blob of subtype 1 comes back as a string, any other as its raw bytes.
    case SQL_BLOB: return c.subtipo == 1 ? QVariant(asString()) : QVariant(asBlob());
    default: return {};
    }
}

// Maps each text column's upper-cased name to its length in characters, dividing the byte length
// by the character set's width: 160 bytes in UTF8 give 40. A repeated name keeps the last column's
// value.
QHash<QString, int> LongitudesTexto(const Consulta& q) {
    QHash<QString, int> r;
    for (int i = 0; i < q.numCampos(); ++i) {
        const Consulta::InfoCampo& c = q.infoCampo(i);
        if (c.tipo != SQL_TEXT && c.tipo != SQL_VARYING) continue;
        // Bytes per character: UTF8 4, UNICODE_FSS 3, the one-byte sets 1.
        const int porCaracter = c.charset == 4 ? 4 : c.charset == 3 ? 3 : 1;
        r.insert(c.nombre.toUpper(), int(c.longitud) / porCaracter);
    }
    return r;
}
