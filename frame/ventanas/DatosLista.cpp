/*
 * Keeps the rows of a list window: a query source read in blocks, the user's pending inserts,
 * edits and deletions over it, and the grid model that shows both. ModeloLista maps each grid row
 * through DatosLista::aOrigen, which skips rows hidden by a deletion, follows a sorted order once
 * the grid is sorted, and places inserted rows after the rows read; changed rows are served from
 * cambios_ instead of the source. aplicarCambios writes the pending changes together under a
 * savepoint. Counts, searches and a full copy of the rows may be read on other connections in
 * worker threads, whose answers are queued back to the application thread and dropped unless the
 * request id and generation they carry still match. LocalizarEnLista picks one road per key:
 * filter the copy in memory, narrow the open cursor, ask a background query while the copy is
 * read, or reopen the query with the condition.
 */
#include "DatosLista.h"
#include "GrabacionFila.h"
#include <QCoreApplication>
#include <QPointer>
#include <QStringMatcher>
#include <condition_variable>
#include <firebird/Interface.h>
#include <ibase.h>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include <QColor>
#include <QFont>
#include <algorithm>

namespace {
// Column type codes as the Firebird API describes columns (ibase.h): fixed and varying text, and
// 16-, 32- and 64-bit integers; info() compares a field's description with them.
constexpr unsigned kTexto = 452, kVarying = 448, kShort = 500, kLong = 496, kInt64 = 580;

// Key comparison for localizarClave: besides exact equality, two non-null values match when their
// trimmed texts are equal and not empty, so a padded CHAR key "12  " matches an integer 12, while
// two empty texts never count as the same key.
bool mismoValor(const QVariant& a, const QVariant& b) {
    if (a == b) return true;
    return !a.isNull() && !b.isNull() && a.toString().trimmed() == b.toString().trimmed() &&
           !a.toString().trimmed().isEmpty();
}

// Display text of a value: null or invalid gives an empty string, money, dates and timestamps go
// through the regional formats, and any other value is shown as it is.
QVariant mostrar(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    if (v.userType() == qMetaTypeId<Money>()) return FormatoRegion::importe(v.value<Money>());
    if (v.userType() == QMetaType::QDate) return FormatoRegion::fecha(v.toDate());
    if (v.userType() == QMetaType::QDateTime) return FormatoRegion::fechaHora(v.toDateTime());
    return v;
}

// Decides the alignment of a changed row's cell: integers, doubles and money go to the right,
// everything else to the left.
bool numerico(const QVariant& v) {
    switch (v.userType()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::Short:
        return true;
    default: return v.userType() == qMetaTypeId<Money>();
    }
}
}  // namespace

// --- grid model -------------------------------------------------------------------------------

ModeloLista::ModeloLista(DatosLista& datos) : d_(datos) {}

// Forwards the source's resets, appends and header changes to the grid. A reset drops orden_
// before the grid is told, since a sorted order names source rows that are about to go.
void ModeloLista::conectarOrigen() {
    ModeloConsulta* o = d_.origen_.get();
    connect(o, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        d_.orden_.clear();
        beginResetModel();
    });
    connect(o, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    connect(o, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // Hidden rows are all among those fetched before, and appended rows follow.
                const int b = int(d_.borradas_.size());
                // Source rows first..last are shifted by the hidden count, so they land right
                // after the visible rows read and before any inserted row. Example: 100 rows read,
                // 3 of them deleted; fetching source rows 100..149 inserts grid rows 97..146.
                beginInsertRows({}, first - b, last - b);
            });
    connect(o, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(o, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

// A flat list: only the invisible root has children.
int ModeloLista::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : d_.numFilas();
}

int ModeloLista::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : d_.origen_->columnCount();
}

// Linear search for the field whose source column is the given one; empty when no field maps to
// it.
QString ModeloLista::campoDeColumna(int columna) const {
    for (const auto& c : d_.origen_->campos())
        if (d_.origen_->columnaDe(c) == columna) return c;
    return {};
}

// Rows as read are answered by the source itself, with all its roles; an inserted row (s < 0) or a
// row with a recorded change is built from the changed values instead.
QVariant ModeloLista::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= d_.numFilas()) return {};
    const int s = d_.aOrigen(index.row());
    if (s >= 0 && !d_.porOrigen_.count(s))
        return d_.origen_->data(d_.origen_->index(s, index.column()), role);
    const QString campo = campoDeColumna(index.column());
    const QVariant v = d_.valor(index.row(), campo);
    // A changed row shows its yes/no columns as the rows read do.
    if (d_.origen_->esSiNo(index.column())) {
        // A yes/no column shows a check box, ticked when the trimmed value is "S", and no text.
        if (role == Qt::CheckStateRole) return v.toString().trimmed() == "S" ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole) return QString();
    }
    switch (role) {
    case Qt::DisplayRole: return mostrar(v);
    case Qt::EditRole: return v;
    case Qt::TextAlignmentRole:
        return int((numerico(v) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default: return {};
    }
}

// Before any column is marked (marcada_ negative) every header is the source's own.
QVariant ModeloLista::headerData(int section, Qt::Orientation o, int role) const {
    // Once a search column is marked, its title stands out and every other is plain again.
    if (o == Qt::Horizontal && marcada_ >= 0) {
        const bool esta = section == marcada_;
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(esta);
            return f;
        }
        if (role == Qt::ForegroundRole) return QColor(esta ? Qt::blue : Qt::black);
    }
    return d_.origen_->headerData(section, o, role);
}

// Every header is announced as changed, since the bold title moves from the old marked column to
// the new one.
void ModeloLista::setColumnaMarcada(int columna) {
    marcada_ = columna;
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// canFetchMore and fetchMore defer to the dataset, which also counts a truncated background answer
// (primeraPantalla_) as rows still to come.
bool ModeloLista::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && d_.puedeTraerMas();
}

void ModeloLista::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) d_.traerMas();
}

// Sorting is refused while any change exists, pending or written: with orden_ in use aOrigen maps
// only source rows, so hidden and inserted rows would be lost. Every row is read first, so the
// order covers the whole result.
void ModeloLista::sort(int column, Qt::SortOrder order) {
    if (column < 0 || d_.cambiosPendientes() || !d_.cambios_.empty()) return;
    d_.traerTodo();
    const QString campo = campoDeColumna(column);
    // A column with no field behind it cannot be sorted.
    const int i = d_.indiceCampo(campo);
    if (i < 0) return;
    // The current row's key, taken before the order changes, finds the same record afterwards.
    QVariant clave = d_.actual_ >= 0 ? d_.valor(d_.campoClave()) : QVariant();
    layoutAboutToBeChanged();
    std::vector<int> orden(size_t(d_.origen_->rowCount()));
    for (size_t k = 0; k < orden.size(); ++k) orden[k] = int(k);
    ModeloConsulta* o = d_.origen_.get();
    // stable_sort keeps the read order among equal values; values QVariant cannot order between
    // them (different types, for example) are compared by their text instead.
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
        const QVariant va = o->valor(a, i), vb = o->valor(b, i);
        const auto c = QVariant::compare(va, vb);
        bool menor = c == QPartialOrdering::Less ||
                     (c == QPartialOrdering::Unordered && va.toString() < vb.toString());
        bool mayor = c == QPartialOrdering::Greater ||
                     (c == QPartialOrdering::Unordered && va.toString() > vb.toString());
        return order == Qt::AscendingOrder ? menor : mayor;
    });
    d_.orden_ = std::move(orden);
    layoutChanged();
    // Every row is read by now, so the key is looked for among all of them.
    if (clave.isValid()) d_.localizarClave(clave, d_.numFilas());
}

// --- dataset ----------------------------------------------------------------------------------

DatosLista::DatosLista(BaseDatos& db, Transaccion& tr, QObject* parent)
    : QObject(parent), db_(db), tr_(tr),
      origen_(std::make_unique<ModeloConsulta>(db, tr)),
      modelo_(std::make_unique<ModeloLista>(*this)) {
    // Wired here, once both the source and the grid model exist.
    modelo_->conectarOrigen();
}

DatosLista::~DatosLista() = default;

// Only stores the text: it takes effect at the next open.
void DatosLista::setSql(const QString& sql) {
    if (sql == sql_) return;
    sql_ = sql;
}

// Parameter names are kept without a leading colon and upper-cased, so ":nif", "nif" and "NIF" are
// the same entry; parametro and quitarParametro normalise the same way.
void DatosLista::bind(const QString& parametro, const QVariant& valor) {
    params_[(parametro.startsWith(':') ? parametro.mid(1) : parametro).toUpper()] = valor;
}

QVariant DatosLista::parametro(const QString& nombre) const {
    return params_.value((nombre.startsWith(':') ? nombre.mid(1) : nombre).toUpper());
}

void DatosLista::quitarParametro(const QString& nombre) {
    params_.remove((nombre.startsWith(':') ? nombre.mid(1) : nombre).toUpper());
}

// The field that identifies a row when relocating: the one set in clave_, else CODIGO when the
// query has it, else none (no relocation is tried).
QString DatosLista::campoClave() const {
    if (!clave_.isEmpty()) return clave_;
    return indiceCampo("CODIGO") >= 0 ? QStringLiteral("CODIGO") : QString();
}

// Reopens from scratch: an edit under way is cancelled, and every recorded change, hidden row,
// count and truncated answer is forgotten. Each parameter comes from the list's own bindings, then
// from the master's field of that name, else NULL.
void DatosLista::open() {
    if (editando()) cancelar();
    ultimaBusqueda = {};
    origen_->limpiarParametros();
    for (const auto& n : ParametrizarSql(sql_).nombres) {
        if (params_.contains(n)) origen_->bind(n, params_.value(n));
        else if (maestro_ && maestro_->activo() && maestro_->indiceCampo(n) >= 0)
            origen_->bind(n, maestro_->valor(n));
        else origen_->bind(n, QVariant());
    }
    cambios_.clear();
    borradas_.clear();
    porOrigen_.clear();
    insertadas_.clear();
    editandoCambio_ = -1;
    contado_ = false;
    conteos_.clear();
    cancelarConteoFondo();
    filasCopia_ = -1;
    primeraPantalla_ = false;
    rebuscar_ = {};
    // A reopen done for a search keeps the generation, so a copy of the rows read for the list
    // without search stays valid; any other open makes copies and background answers of the old
    // generation stale.
    if (!abriendoBusqueda_) ++generacion_;
    origen_->setSql(sql_);
    // Open before the rows arrive, so the grid counts them as they are fetched.
    estado_ = Estado::Navegando;
    actual_ = -1;
    try {
        origen_->abrir();
    } catch (...) {
        estado_ = Estado::Inactivo;
        actual_ = -1;
        emit estadoCambiado();
        emit cerrada();
        throw;
    }
    estado_ = Estado::Navegando;
    anunciarApertura();
}

// Puts the cursor on the first row (or -1 for an empty list) and tells listeners the list is open
// with a new count and row.
void DatosLista::anunciarApertura() {
    actual_ = numFilas() > 0 ? 0 : -1;
    emit estadoCambiado();
    emit abierta();
    emit conteoCambiado();
    emit filaCambiada(actual_);
}

// True while the rows shown are exactly the source's: no edit, no recorded change and no grid
// sort, which the in-memory roads of a search need.
bool DatosLista::puedeReducir() const {
    return activo() && !editando() && cambios_.empty() && orden_.empty();
}

// Narrows the open cursor instead of running a new query: the source filters what it already holds
// and what it reads from now on, and sql_ takes the search's text so a later search can tell which
// statement is running.
void DatosLista::reducir(const QString& sql, const FiltroContiene& filtro) {
    if (!puedeReducir()) throw ErrorBD("La lista no se puede reducir sin volver a leerla");
    ultimaBusqueda = {};
    filasCopia_ = -1;
    primeraPantalla_ = false;
    rebuscar_ = {};
    sql_ = sql;
    origen_->setSql(sql);
    origen_->filtrar(filtro);
    // As on opening: the first screen of rows.
    if (origen_->rowCount() < ModeloConsulta::kPrimerBloque)
        origen_->traer(ModeloConsulta::kPrimerBloque - origen_->rowCount());
    contado_ = false;
    cancelarConteoFondo();
    conteos_.clear();
    anunciarApertura();
}

// Closing an inactive list does nothing; otherwise the cursor, background count and every change
// are dropped.
void DatosLista::close() {
    if (!activo()) return;
    filasCopia_ = -1;
    primeraPantalla_ = false;
    rebuscar_ = {};
    cancelarConteoFondo();
    origen_->cerrar();
    cambios_.clear();
    borradas_.clear();
    porOrigen_.clear();
    insertadas_.clear();
    estado_ = Estado::Inactivo;
    actual_ = -1;
    emit estadoCambiado();
    emit cerrada();
}

// Reopens and tries to stay on the same record. Example: at row 250 with 300 rows seen, the key is
// looked for in the first 300 + kLimiteLocalizar rows; if it is gone, the cursor goes back to row
// 250, reading as far as needed, or to the last row when fewer remain.
void DatosLista::refrescarConservandoPosicion() {
    const QString clave = campoClave();
    QVariant v = (actual_ >= 0 && !clave.isEmpty()) ? valor(clave) : QVariant();
    const int pos = actual_;
    const int vistas = numFilas();
    open();
    if (!v.isNull() && localizarClave(v, std::max(vistas, pos + 1) + kLimiteLocalizar)) return;
    if (pos > 0) {
        while (pos >= numFilas() && puedeTraerMas()) traerMas();
        irA(std::min(pos, numFilas() - 1));
    }
}

// Reads blocks only as far as it needs: it stops at the first match within the first `hasta` rows,
// and gives false when the key field is missing or the rows run out.
bool DatosLista::localizarClave(const QVariant& clave, int hasta) {
    const QString campo = campoClave();
    const int i = indiceCampo(campo);
    if (i < 0) return false;
    for (int f = 0; f < hasta; ++f) {
        while (f >= numFilas()) {
            if (!puedeTraerMas()) return false;
            traerMas();
        }
        if (mismoValor(valor(f, campo), clave)) return irA(f);
    }
    return false;
}

// With a sort the order lists the visible rows; otherwise the source rows read minus those hidden
// by a deletion.
int DatosLista::filasOrigenVisibles() const {
    return orden_.empty() ? origen_->rowCount() - int(borradas_.size()) : int(orden_.size());
}

int DatosLista::numFilas() const {
    if (!activo()) return 0;
    return filasOrigenVisibles() + int(insertadas_.size());
}

// primeraPantalla_ counts as more rows: a background answer showed only its first screen, and the
// next fetch reopens the whole query.
bool DatosLista::puedeTraerMas() const { return activo() && (origen_->canFetchMore({}) || primeraPantalla_); }
void DatosLista::traerMas() {
    if (!activo()) return;
    if (origen_->canFetchMore({})) origen_->fetchMore({});
    else if (primeraPantalla_) completarPrimeraPantalla();
}
void DatosLista::traerTodo() { while (puedeTraerMas()) traerMas(); }
bool DatosLista::vacio() const { return numFilas() == 0 && !puedeTraerMas(); }

// Grid row to source row. Hidden rows are sorted, so each one at or before the running index
// pushes it one further: hidden {2,5} and grid row 4 give 4 -> 5 -> 6. Rows past the visible ones
// are inserted: -(1 + index in cambios_), so -1 stands for cambios_[0].
int DatosLista::aOrigen(int fila) const {
    if (!orden_.empty()) return fila < int(orden_.size()) ? orden_[size_t(fila)] : -1;
    const int visibles = filasOrigenVisibles();
    if (fila < visibles) {
        int s = fila;
        for (int h : borradas_) {
            if (h <= s) ++s;
            else break;
        }
        return s;
    }
    return -(1 + insertadas_[size_t(fila - visibles)]);
}

// An edit under way is posted before the cursor moves, even when it stays on the same row.
bool DatosLista::irA(int fila) {
    if (!activo() || fila < 0 || fila >= numFilas()) return false;
    if (editando()) post();
    if (fila == actual_) return true;
    actual_ = fila;
    emit filaCambiada(actual_);
    return true;
}

bool DatosLista::primero() { return irA(0); }

// Reads every row first, so the last row is the query's last.
bool DatosLista::ultimo() {
    traerTodo();
    return irA(numFilas() - 1);
}

bool DatosLista::anterior() { return actual_ > 0 && irA(actual_ - 1); }

// At the end of the rows read a block is fetched first, so moving down walks through the whole
// result.
bool DatosLista::siguiente() {
    if (actual_ + 1 >= numFilas()) traerMas();
    return irA(actual_ + 1);
}

// At the last row and nothing left to read.
bool DatosLista::alFinal() const { return actual_ >= numFilas() - 1 && !puedeTraerMas(); }

// Binds a query's parameters the way open does: own value, then the master's field, then NULL.
void DatosLista::bindTodo(Consulta& q) const {
    for (const auto& n : q.nombresParametros()) {
        if (params_.contains(n)) q.bind(n, params_.value(n));
        else if (maestro_ && maestro_->activo() && maestro_->indiceCampo(n) >= 0)
            q.bind(n, maestro_->valor(n));
        else q.bindNull(n);
    }
}

// Fills conteos_: the row count first, then one count of values per column in contados_.
void DatosLista::contar() {
    conteos_.clear();
    // With every row read the count is theirs; from the copy it is known; otherwise the
    // database counts the query.
    if (activo() && filasCopia_ >= 0 && contados_.isEmpty()) {
        conteos_ << filasCopia_;
    } else if (activo() && puedeTraerMas()) {
        try {
            Consulta q(db_, tr_, SqlConteo(DividirEnOrden(sqlContado()).cuerpo, contados_));
            bindTodo(q);
            if (q.abrirPrimera())
                for (int i = 0; i < q.numCampos(); ++i) conteos_ << q.campo(i).asInt64();
        } catch (const ErrorBD&) {
            // A select the count cannot wrap (repeated column names): count what is fetched.
            conteos_.clear();
        }
    }
    if (activo() && conteos_.isEmpty()) {
        // Counting in the program reads every row, and counts each column's non-null values among
        // them.
        traerTodo();
        conteos_ << origen_->rowCount();
        for (const auto& c : contados_) {
            qint64 n = 0;
            for (int f = 0; f < origen_->rowCount(); ++f)
                if (!origen_->valor(f, NombreColumna(c)).isNull()) ++n;
            conteos_ << n;
        }
    }
    // contado_ stays true until the next open or search, so total and conteos do not count again.
    contado_ = true;
    emit conteoCambiado();
}

// The background reads of a list (its counts, and the searches answered while its copy is
// read): one thread with its own connection to the list's database, started at the first
// read and ended with the list. A read asked for while another runs cancels that one at the
// server. A read hands at most its first `maxFilas` rows.
class DatosLista::ContadorFondo {
public:
    // Copies the list's connection settings; the worker thread starts at once but connects only at
    // its first request.
    explicit ContadorFondo(BaseDatos& base) {
        db_.setCadena(base.cadena());
        db_.setUsuario(base.usuario(), base.clave());
        hilo_ = std::thread([this] { bucle(); });
    }
    // Under the lock: set the end and stop any statement under way, so the join below does not
    // wait for a long read.
    ~ContadorFondo() {
        {
            std::lock_guard<std::mutex> l(m_);
            fin_ = true;
            cancelarEnCurso();
        }
        cv_.notify_all();
        if (hilo_.joinable()) hilo_.join();
    }
    using Respuesta = std::function<void(quint64, QVector<QVector<QVariant>>)>;
    // Keeps only the newest request: one not yet taken is replaced, and one under way is cancelled
    // at the server. The reply is called on the worker thread, so callers queue it to the
    // application thread themselves.
    void pedir(quint64 id, QString sql, QVector<QPair<QString, QVariant>> parametros, int maxFilas, Respuesta r) {
        {
            std::lock_guard<std::mutex> l(m_);
            cancelarEnCurso();
            pendiente_ = Pedido{id, std::move(sql), std::move(parametros), maxFilas, std::move(r)};
            hay_ = true;
        }
        cv_.notify_all();
    }
    // No reply follows: the pending request is dropped and a running one ends in an error, which
    // the worker swallows.
    void cancelar() {
        std::lock_guard<std::mutex> l(m_);
        hay_ = false;
        cancelarEnCurso();
    }

private:
    // A request: its id (passed back to the reply), statement, bound values, the most rows to hand
    // and the reply.
    struct Pedido {
        quint64 id = 0;
        QString sql;
        QVector<QPair<QString, QVariant>> parametros;
        int maxFilas = 1;
        Respuesta respuesta;
    };
    // Under m_: the statement under way stops at once with an error the worker drops.
    void cancelarEnCurso() {
        if (!ocupado_ || !db_.conectada()) return;
        Firebird::CheckStatusWrapper st(fb::master()->getStatus());
        db_.handle()->cancelOperation(&st, fb_cancel_raise);
        st.dispose();
    }
    // Waits for a request or the end; takes the request and marks itself busy in one locked step,
    // so a cancel from then on reaches the statement it runs.
    void bucle() {
        for (;;) {
            Pedido p;
            {
                std::unique_lock<std::mutex> l(m_);
                cv_.wait(l, [this] { return fin_ || hay_; });
                if (fin_) break;
                p = std::move(pendiente_);
                hay_ = false;
                ocupado_ = true;
            }
            QVector<QVector<QVariant>> r;
            bool ok = false;
            try {
                if (!db_.conectada()) db_.conectar();
                // Each request runs in a transaction of its own on the worker's connection.
                Transaccion tr({&db_});
                tr.iniciar();
                {
                    Consulta q(db_, tr, p.sql);
                    for (const auto& [n, v] : p.parametros) q.bind(n, v);
                    q.open();
                    const int n = q.numCampos();
                    // Stops after maxFilas rows: 1 is enough for a count, the first block plus one
                    // for a search.
                    while (r.size() < p.maxFilas && q.next()) {
                        QVector<QVariant> f(n);
                        for (int i = 0; i < n; ++i) f[i] = q.campo(i).toVariant();
                        r << std::move(f);
                    }
                }
                tr.commit();
                ok = true;
            } catch (...) {
                ok = false;   // cancelled, or a statement it cannot run: the list reads it itself
            }
            {
                std::lock_guard<std::mutex> l(m_);
                ocupado_ = false;
            }
            // A failed or cancelled read gives no reply at all.
            if (ok) p.respuesta(p.id, r);
        }
        // On leaving, the attachment is dropped; an error there is ignored.
        try { db_.desconectar(); } catch (...) {}
    }

    BaseDatos db_;
    std::thread hilo_;
    std::mutex m_;
    std::condition_variable cv_;
    Pedido pendiente_;
    bool hay_ = false, fin_ = false, ocupado_ = false;
};

// Reads every row of a query on a connection of its own, in a thread of its own; destroying it
// stops the reading at the next row and waits for the thread.
class DatosLista::LectorCopia {
public:
    using Respuesta = std::function<void(QVector<QVector<QVariant>>)>;
    // The thread starts at once with its own copies of the statement, the values and the reply.
    LectorCopia(BaseDatos& base, QString sql, QVector<QPair<QString, QVariant>> parametros, Respuesta r) {
        db_.setCadena(base.cadena());
        db_.setUsuario(base.usuario(), base.clave());
        hilo_ = std::thread([this, sql = std::move(sql), parametros = std::move(parametros), r = std::move(r)] {
            leer(sql, parametros, r);
        });
    }
    // fin_ also stops the row loop between rows, and a statement already running is cancelled only
    // once the worker has said its attachment exists.
    ~LectorCopia() {
        {
            // A statement under way is stopped at the server, not waited for.
            std::lock_guard<std::mutex> l(m_);
            fin_ = true;
            if (conectada_) {
                Firebird::CheckStatusWrapper st(fb::master()->getStatus());
                db_.handle()->cancelOperation(&st, fb_cancel_raise);
                st.dispose();
            }
        }
        if (hilo_.joinable()) hilo_.join();
    }

private:
    // Runs on the worker thread; the reply is called there, after disconnecting, and only for a
    // complete read.
    void leer(const QString& sql, const QVector<QPair<QString, QVariant>>& parametros, const Respuesta& r) {
        QVector<QVector<QVariant>> filas;
        bool ok = false;
        try {
            db_.conectar();
            {
                std::lock_guard<std::mutex> l(m_);
                conectada_ = true;
            }
            // The destructor may have run between connecting and conectada_ being set, when it had
            // nothing to cancel; this check stops the read then.
            if (fin_) throw std::runtime_error("stopped");
            Transaccion tr({&db_});
            tr.iniciar();
            {
                Consulta q(db_, tr, sql);
                for (const auto& [n, v] : parametros) q.bind(n, v);
                q.open();
                const int n = q.numCampos();
                while (!fin_ && filas.size() < limiteCopia_ && q.next()) {
                    QVector<QVariant> f(n);
                    for (int i = 0; i < n; ++i) f[i] = q.campo(i).toVariant();
                    filas << std::move(f);
                }
                // A result of limiteCopia_ rows or more counts as too big for a copy, and a
                // stopped read as incomplete: neither is handed on.
                ok = !fin_ && filas.size() < limiteCopia_;
            }
            tr.commit();
        } catch (...) {
            ok = false;   // the search keeps going to the database
        }
        {
            std::lock_guard<std::mutex> l(m_);
            conectada_ = false;
        }
        try { db_.desconectar(); } catch (...) {}
        if (ok) r(std::move(filas));
    }

    BaseDatos db_;
    std::thread hilo_;
    std::atomic<bool> fin_{false};
    std::mutex m_;
    bool conectada_ = false;   // under m_: the worker's attachment may be cancelled
};

// A copy read for any owner, not tied to a list: the reply is queued to the application thread and
// called only while the owner lives and the returned handle is held. Destroying the handle marks
// the reply stale and releases the reader, whose destructor cancels and joins.
DatosLista::LecturaFondo DatosLista::leerEnFondo(BaseDatos& db, const QString& sql,
                                                 const QVector<QPair<QString, QVariant>>& parametros,
                                                 QObject* dueno,
                                                 std::function<void(QVector<QVector<QVariant>>)> respuesta) {
    QPointer<QObject> yo(dueno);
    auto vigente = std::make_shared<std::atomic<bool>>(true);
    auto lector = std::make_shared<LectorCopia>(
        db, sql, parametros, [yo, vigente, respuesta = std::move(respuesta)](QVector<QVector<QVariant>> filas) {
            QMetaObject::invokeMethod(
                qApp,
                [yo, vigente, respuesta, filas = std::move(filas)]() mutable {
                    if (yo && *vigente) respuesta(std::move(filas));
                },
                Qt::QueuedConnection);
        });
    return LecturaFondo(lector.get(), [lector, vigente](void*) mutable {
        *vigente = false;
        lector.reset();
    });
}

// Starts reading every row of the search-free query into copia_, for searches to filter in memory.
// Detail lists and lists without a full result are left out.
void DatosLista::leerCopiaEnFondo(const QString& sqlBase) {
    // Another connection sees only what is committed: not while this transaction holds writes.
    if (maestro_ || !activo() || tr_.escrituraPendiente()) return;
    // The parameter values the copy is read with; copiaVigente later checks the list still has the
    // same ones.
    QHash<QString, QVariant> ps;
    QVector<QPair<QString, QVariant>> parametros;
    for (const auto& n : ParametrizarSql(sqlBase).nombres) {
        const QVariant v = params_.value(n);
        ps[n] = v;
        parametros.push_back({n, v});
    }
    // Ready or under way for this same query.
    if (copia_.sql == sqlBase && copia_.generacion == generacion_ && copia_.params == ps) return;
    // Destroying the previous reader cancels its read and waits for its thread.
    lector_.reset();
    copia_ = Copia{};
    copia_.sql = sqlBase;
    copia_.params = ps;
    copia_.generacion = generacion_;
    const quint64 gen = generacion_;
    QPointer<DatosLista> yo(this);
    lector_ = std::make_shared<LectorCopia>(db_, sqlBase, parametros, [yo, gen, sqlBase](QVector<QVector<QVariant>> filas) {
        QMetaObject::invokeMethod(
            qApp,
            [yo, gen, sqlBase, filas = std::move(filas)]() mutable {
                // A reply is taken only by the copy it was asked for: same generation and text,
                // and not already filled.
                if (!yo || yo->copia_.generacion != gen || yo->copia_.sql != sqlBase || yo->copia_.lista) return;
                yo->copia_.filas = std::move(filas);
                yo->copia_.lista = true;
                // A search answered from the database while the copy was read is shown again
                // from it, whole.
                if (auto rebuscar = std::move(yo->rebuscar_)) {
                    yo->rebuscar_ = {};
                    try {
                        rebuscar();
                    } catch (const std::exception&) {
                        // The first screen stays; the next key searches again.
                    }
                }
            },
            Qt::QueuedConnection);
    });
}

// The copy is usable only when read, for the same text, in the current generation, with no
// uncommitted writes here and the same parameter values; any difference gives null.
const DatosLista::Copia* DatosLista::copiaVigente(const QString& sqlBase) const {
    if (maestro_ || !copia_.lista || copia_.sql != sqlBase || copia_.generacion != generacion_ ||
        tr_.escrituraPendiente())
        return nullptr;
    for (auto it = copia_.params.begin(); it != copia_.params.end(); ++it)
        if (params_.value(it.key()) != it.value()) return nullptr;
    return &copia_;
}

// Same checks as copiaVigente, but for a copy still being read.
bool DatosLista::copiaEnCamino(const QString& sqlBase) const {
    if (maestro_ || !lector_ || copia_.lista || copia_.sql != sqlBase || copia_.generacion != generacion_ ||
        tr_.escrituraPendiente())
        return false;
    for (auto it = copia_.params.begin(); it != copia_.params.end(); ++it)
        if (params_.value(it.key()) != it.value()) return false;
    return true;
}

// Runs the search statement on the background connection instead of the list's cursor. Any earlier
// background count or search is cancelled, and bumping pedido_ there makes their queued replies
// stale.
void DatosLista::buscarEnFondo(const QString& sql, const QString& texto, const CondicionBusqueda& c) {
    cancelarConteoFondo();
    if (!fondo_) fondo_ = std::make_shared<ContadorFondo>(db_);
    QVector<QPair<QString, QVariant>> parametros;
    // Values only from the list's own parameters: masters are not looked at here.
    for (const auto& n : ParametrizarSql(sql).nombres) parametros.push_back({n, params_.value(n)});
    buscandoEnFondo_ = true;
    const quint64 id = pedido_;
    const quint64 gen = generacion_;
    QPointer<DatosLista> yo(this);
    // One row more than the first screen tells whether the database holds more.
    fondo_->pedir(id, sql, parametros, ModeloConsulta::kPrimerBloque + 1,
                  [yo, id, gen, sql, texto, c](quint64, QVector<QVector<QVariant>> filas) {
        QMetaObject::invokeMethod(
            qApp,
            [yo, id, gen, sql, texto, c, filas = std::move(filas)]() mutable {
                // Dropped when a newer request was made, the search was cancelled, the list was
                // reopened, or the list now holds edits or a sort.
                if (!yo || yo->pedido_ != id || !yo->buscandoEnFondo_ || yo->generacion_ != gen || !yo->puedeReducir())
                    return;
                DatosLista& d = *yo;
                const QString clave = d.campoClave();
                const QVariant actual = d.fila() >= 0 && !clave.isEmpty() ? d.valor(clave) : QVariant();
                // The pending re-search survives the steps below, so the copy can still show this
                // search whole when it arrives.
                auto rebuscar = std::move(d.rebuscar_);
                const bool mas = filas.size() > ModeloConsulta::kPrimerBloque;
                if (mas) filas.resize(ModeloConsulta::kPrimerBloque);
                const int n = int(filas.size());
                d.ultimaBusqueda = {};
                d.sql_ = sql;
                d.origen_->setSql(sql);
                // The rows are shown without a cursor; sql_ takes the search's text, so
                // completarPrimeraPantalla reopens exactly it.
                d.origen_->mostrar(std::move(filas));
                d.filasCopia_ = mas ? -1 : n;
                d.contado_ = false;
                d.conteos_.clear();
                d.cancelarConteoFondo();
                d.primeraPantalla_ = mas;
                d.rebuscar_ = std::move(rebuscar);
                d.anunciarApertura();
                // Every match is shown: a longer text narrows them in memory.
                if (!mas) d.ultimaBusqueda = {texto, c, !c.vacia(), sql};
                // Relocation looks only among the rows just shown, reading nothing more.
                d.localizar(actual, false);
                emit d.busquedaRespondida();
            },
            Qt::QueuedConnection);
    });
}

// The next fetch after a truncated background answer: reopens the same statement on the list's own
// cursor (keeping the generation, so the copy stays valid), reads past what was seen by one block,
// and goes back to the same record.
void DatosLista::completarPrimeraPantalla() {
    const QString clave = campoClave();
    const QVariant actual = actual_ >= 0 && !clave.isEmpty() ? valor(clave) : QVariant();
    const int vistas = numFilas();
    abriendoBusqueda_ = true;
    try {
        open();
    } catch (...) {
        abriendoBusqueda_ = false;
        throw;
    }
    abriendoBusqueda_ = false;
    while (numFilas() < vistas + ModeloConsulta::kBloque && origen_->canFetchMore({})) origen_->fetchMore({});
    localizar(actual, false);
}

namespace {
// Follows each row's text in Copia::Textos. Rows hold no search text with it in (a text that
// does goes row by row), so a match found in the laid-out texts is always within one row.
constexpr QChar kFinTexto(0xFFFF);
}  // namespace

const DatosLista::Copia::Textos& DatosLista::Copia::textosDe(int columna) const {
    auto it = textos.find(columna);
    if (it != textos.end()) return *it;
    Textos t;
    t.inicio.reserve(filas.size() + 1);
    t.nulo.reserve(filas.size());
    for (const auto& f : filas) {
        // NULL, and a value without text, is a null text: it never passes.
        const QString v = f[columna].isNull() ? QString() : f[columna].toString();
        t.inicio << t.todo.size();
        t.nulo << v.isNull();
        t.todo += v;
        t.todo += kFinTexto;
    }
    t.inicio << t.todo.size();
    t.todo.squeeze();
    // The cached entry is returned, so the reference stays valid while the cache keeps it.
    return *textos.insert(columna, std::move(t));
}

// True while the copy read for the current query text can answer a search.
bool DatosLista::copiaEnMemoria() const { return copiaVigente(copia_.sql) != nullptr; }

// Shows the whole copy, or only the rows listed in cuales in their order, with no cursor; the rows
// shown are the count.
void DatosLista::mostrarCopia(const QString& sql, const QVector<int>* cuales) {
    ultimaBusqueda = {};
    primeraPantalla_ = false;
    rebuscar_ = {};
    sql_ = sql;
    origen_->setSql(sql);
    const int n = int(cuales ? cuales->size() : copia_.filas.size());
    if (cuales) origen_->mostrar(copia_.filas, *cuales);
    else origen_->mostrar(copia_.filas);
    filasCopia_ = n;
    contado_ = false;
    cancelarConteoFondo();
    conteos_.clear();
    anunciarApertura();
}

// Increments pedido_ so any background reply already queued is ignored, and stops the worker's
// statement.
void DatosLista::cancelarConteoFondo() {
    ++pedido_;
    buscandoEnFondo_ = false;
    if (fondo_) fondo_->cancelar();
}

// Asks for the count without blocking; the answer always arrives through conteoCambiado.
void DatosLista::contarEnFondo() {
    // A search answered in the background is on its way: the count comes after it.
    if (buscandoEnFondo_) return;
    // Nothing to count: listeners are told at once, with the count known or none.
    if (!activo() || contado_) {
        emit conteoCambiado();
        return;
    }
    // With every row read the count is theirs, at once.
    if (!puedeTraerMas()) {
        contar();
        return;
    }
    if (filasCopia_ >= 0 && contados_.isEmpty()) {
        // The rows of the copy that passed are the count; it arrives as a background one does.
        const quint64 id = pedido_;
        const qint64 n = filasCopia_;
        QPointer<DatosLista> yo(this);
        QMetaObject::invokeMethod(
            qApp, [yo, id, n] {
                if (!yo || yo->pedido_ != id || yo->contado_ || !yo->activo()) return;
                yo->conteos_ = {n};
                yo->contado_ = true;
                emit yo->conteoCambiado();
            },
            Qt::QueuedConnection);
        return;
    }
    if (!fondo_) fondo_ = std::make_shared<ContadorFondo>(db_);
    // Built only for its final text and the names of its parameters; the count itself runs on the
    // worker's connection.
    Consulta q(db_, tr_, SqlConteo(DividirEnOrden(sqlContado()).cuerpo, contados_));
    QVector<QPair<QString, QVariant>> parametros;
    for (const auto& n : q.nombresParametros()) {
        if (params_.contains(n)) parametros.push_back({n, params_.value(n)});
        else if (maestro_ && maestro_->activo() && maestro_->indiceCampo(n) >= 0) parametros.push_back({n, maestro_->valor(n)});
        else parametros.push_back({n, QVariant()});
    }
    const quint64 id = pedido_;
    QPointer<DatosLista> yo(this);
    fondo_->pedir(id, q.sql(), parametros, 1, [yo, id](quint64, QVector<QVector<QVariant>> filas) {
        // An empty result gives no count; total and conteos count synchronously when asked.
        if (filas.isEmpty()) return;   // the list counts itself
        QVector<qint64> r;
        for (const QVariant& v : filas[0]) r << v.toLongLong();
        QMetaObject::invokeMethod(
            qApp, [yo, id, r] {
                if (!yo || yo->pedido_ != id || yo->contado_ || !yo->activo()) return;
                yo->conteos_ = r;
                yo->contado_ = true;
                emit yo->conteoCambiado();
            },
            Qt::QueuedConnection);
    });
}

// The count of the query minus the rows deleted and plus those inserted here. Example: the
// database counts 500, 2 rows were deleted and 1 inserted: 499.
int DatosLista::total() {
    if (!activo()) return 0;
    if (!contado_) contar();
    if (conteos_.isEmpty()) return numFilas();
    return int(conteos_[0]) - int(borradas_.size()) + int(insertadas_.size());
}

QVector<qint64> DatosLista::conteos() {
    if (activo() && !contado_) contar();
    return conteos_;
}

// Fields are matched upper-cased against the source's names; -1 when absent.
int DatosLista::indiceCampo(const QString& campo) const {
    return int(origen_->campos().indexOf(campo.toUpper()));
}

// The description comes from a statement prepared on sql_ and cached until sql_ changes. The field
// is looked up by its result column, so "C.APEYNOM" finds APEYNOM; a missing one throws.
const Consulta::InfoCampo& DatosLista::descripcion(const QString& campo) {
    if (!meta_ || sqlMeta_ != sql_) {
        meta_ = std::make_unique<Consulta>(db_, tr_, sql_);
        meta_->prepare();
        sqlMeta_ = sql_;
    }
    const int i = meta_->indiceCampo(NombreColumna(campo));
    if (i < 0) throw ErrorBD(QString("El campo %1 no existe en la consulta").arg(campo));
    return meta_->infoCampo(i);
}

QString DatosLista::columnaOrigen(const QString& campo) { return descripcion(campo).columna; }

// Text columns: the size in characters is the byte length divided by the bytes per character of
// the charset (charset 4: 4, 3: 3, else 1), so 40 bytes in charset 4 give 10. Integers count only
// without a scale; everything else is Otro with no size.
DatosLista::InfoCampo DatosLista::info(const QString& campo) {
    const auto& c = descripcion(campo);
    InfoCampo r;
    if (c.tipo == kTexto || c.tipo == kVarying) {
        r.tipo = TipoCampoBusqueda::Texto;
        const int porCaracter = c.charset == 4 ? 4 : c.charset == 3 ? 3 : 1;
        r.tamano = int(c.longitud) / porCaracter;
    } else if ((c.tipo == kShort || c.tipo == kLong || c.tipo == kInt64) && c.escala == 0) {
        r.tipo = TipoCampoBusqueda::Entero;
    }
    return r;
}

// An inserted row and a row with a recorded change come from their change; any other row from the
// source.
QVector<QVariant> DatosLista::valoresFila(int fila) const {
    const int s = aOrigen(fila);
    if (s < 0) return cambios_[size_t(-s - 1)].valores;
    auto it = porOrigen_.find(s);
    if (it != porOrigen_.end()) return cambios_[size_t(it->second)].valores;
    QVector<QVariant> r;
    const int n = int(origen_->campos().size());
    r.reserve(n);
    for (int i = 0; i < n; ++i) r << origen_->valor(s, i);
    return r;
}

QVariant DatosLista::valor(const QString& campo) const { return valor(actual_, campo); }

// An empty value for an unknown field or a row out of range.
QVariant DatosLista::valor(int fila, const QString& campo) const {
    const int i = indiceCampo(campo);
    if (i < 0 || fila < 0 || fila >= numFilas()) return {};
    const int s = aOrigen(fila);
    if (s < 0) return cambios_[size_t(-s - 1)].valores[i];
    auto it = porOrigen_.find(s);
    if (it != porOrigen_.end()) return cambios_[size_t(it->second)].valores[i];
    return origen_->valor(s, i);
}

// antes_ snapshots the row for cancel and post. On the first change of a row as read a record is
// created, and editandoCambio_ names it so post or cancel can drop it again (it is always the last
// of cambios_); a row already changed or inserted reuses its record.
void DatosLista::editar() {
    if (estado_ != Estado::Navegando || actual_ < 0) return;
    antes_ = valoresFila(actual_);
    const int s = aOrigen(actual_);
    auto it = porOrigen_.find(s);
    if (s >= 0 && it == porOrigen_.end()) {
        // First change of a row as read: its values as read are the OLD_ values.
        cambios_.push_back({Tipo::Modificada, s, antes_, antes_, false});
        porOrigen_[s] = int(cambios_.size()) - 1;
        editandoCambio_ = int(cambios_.size()) - 1;
    } else {
        editandoCambio_ = -1;
    }
    estado_ = Estado::Editando;
    emit estadoCambiado();
}

// Setting a value starts an edit when browsing; the record exists by then, so porOrigen_.at cannot
// miss for a row as read.
void DatosLista::setValor(const QString& campo, const QVariant& v) {
    const int i = indiceCampo(campo);
    if (i < 0) throw ErrorBD(QString("El campo %1 no existe en la consulta").arg(campo));
    if (actual_ < 0) throw ErrorBD("No hay ningún registro");
    if (estado_ == Estado::Navegando) editar();
    const int s = aOrigen(actual_);
    const int idx = s < 0 ? -s - 1 : porOrigen_.at(s);
    cambios_[size_t(idx)].valores[i] = v;
    const int col = origen_->columnaDe(campo);
    // Only the edited cell is repainted.
    if (col >= 0) emit modelo_->dataChanged(modelo_->index(actual_, col), modelo_->index(actual_, col));
}

bool DatosLista::modificado() const {
    return editando() && actual_ >= 0 && valoresFila(actual_) != antes_;
}

// A new row is added after all the others, with every field empty.
void DatosLista::insertar() {
    if (!activo()) throw ErrorBD("El conjunto de datos no está abierto");
    if (editando()) post();
    const int n = int(origen_->campos().size());
    Cambio c{Tipo::Insertada, -1, QVector<QVariant>(n), QVector<QVariant>(n), false};
    if (maestro_ && maestro_->activo()) {
        // A detail row takes the master's link fields: those its select takes as parameters.
        for (const auto& p : ParametrizarSql(sql_).nombres) {
            const int i = indiceCampo(p);
            if (i >= 0 && maestro_->indiceCampo(p) >= 0 && !params_.contains(p))
                c.valores[i] = maestro_->valor(p);
        }
    }
    const int fila = numFilas();
    modelo_->beginInsertRows({}, fila, fila);
    cambios_.push_back(c);
    insertadas_.push_back(int(cambios_.size()) - 1);
    modelo_->endInsertRows();
    editandoCambio_ = int(cambios_.size()) - 1;
    antes_ = c.valores;
    // Remembered so cancelling the insertion goes back where the cursor was.
    filaAntesInsertar_ = actual_;
    estado_ = Estado::Insertando;
    actual_ = fila;
    emit estadoCambiado();
    emit filaCambiada(actual_);
}

// Ends an edit or an insertion, keeping the row as recorded; nothing is written here.
void DatosLista::post() {
    if (!editando()) return;
    const int s = aOrigen(actual_);
    const int idx = s < 0 ? -s - 1 : porOrigen_.at(s);
    Cambio& c = cambios_[size_t(idx)];
    if (estado_ == Estado::Editando) {
        // The record created by this edit still holds the values read: it is removed, and the row
        // is again served by the source.
        if (idx == editandoCambio_ && c.valores == c.originales) {
            // Nothing changed: no statement to run for this row.
            porOrigen_.erase(s);
            cambios_.pop_back();
        } else if (c.valores != antes_ && c.aplicado) {
            // A row written before is changed again: a modification from what was written.
            c.tipo = Tipo::Modificada;
            c.originales = antes_;
            c.aplicado = false;
        }
    }
    editandoCambio_ = -1;
    estado_ = Estado::Navegando;
    emit estadoCambiado();
}

// Undoes the current insertion or edit; browsing does nothing.
void DatosLista::cancelar() {
    if (estado_ == Estado::Insertando) {
        const int fila = actual_;
        modelo_->beginRemoveRows({}, fila, fila);
        // The row being inserted is always the last inserted and the last record, so both pop from
        // the back.
        insertadas_.pop_back();
        cambios_.pop_back();
        modelo_->endRemoveRows();
        editandoCambio_ = -1;
        estado_ = Estado::Navegando;
        // Back to the row that was current before the insertion.
        actual_ = std::min(filaAntesInsertar_ >= 0 ? filaAntesInsertar_ : actual_, numFilas() - 1);
        emit estadoCambiado();
        emit filaCambiada(actual_);
    } else if (estado_ == Estado::Editando) {
        const int s = aOrigen(actual_);
        // A record made by this edit goes; one that existed before goes back to its values at edit
        // start.
        if (editandoCambio_ >= 0) {
            porOrigen_.erase(s);
            cambios_.pop_back();
        } else {
            const int idx = s < 0 ? -s - 1 : porOrigen_.at(s);
            cambios_[size_t(idx)].valores = antes_;
        }
        editandoCambio_ = -1;
        estado_ = Estado::Navegando;
        if (modelo_->columnCount() > 0)
            emit modelo_->dataChanged(modelo_->index(actual_, 0),
                                      modelo_->index(actual_, modelo_->columnCount() - 1));
        emit estadoCambiado();
    }
}

// Deleting during an insertion only cancels it; an edit under way is cancelled first, so the row
// is deleted as it was.
void DatosLista::borrar() {
    if (actual_ < 0) return;
    if (estado_ == Estado::Insertando) { cancelar(); return; }
    if (estado_ == Estado::Editando) cancelar();
    const int fila = actual_;
    const int s = aOrigen(fila);
    modelo_->beginRemoveRows({}, fila, fila);
    if (s < 0) {
        const int idx = -s - 1;
        insertadas_.erase(std::find(insertadas_.begin(), insertadas_.end(), idx));
        Cambio& c = cambios_[size_t(idx)];
        // An inserted row already written has to be deleted from the database; one never written
        // is marked applied, so no statement runs for it.
        if (c.aplicado) {
            // Written already: it must be deleted from the database in turn.
            c.tipo = Tipo::Borrada;
            c.aplicado = false;
        } else {
            c.aplicado = true;   // never written: simply forgotten
        }
    } else {
        auto it = porOrigen_.find(s);
        if (it != porOrigen_.end()) {
            Cambio& c = cambios_[size_t(it->second)];
            c.tipo = Tipo::Borrada;
            // Values go back to the originals, so the deletion matches the row the database holds.
            c.valores = c.originales;
            c.aplicado = false;
        } else {
            QVector<QVariant> v = valoresFila(fila);
            cambios_.push_back({Tipo::Borrada, s, v, v, false});
            porOrigen_[s] = int(cambios_.size()) - 1;
        }
        // Kept in ascending order, as aOrigen needs.
        borradas_.insert(std::lower_bound(borradas_.begin(), borradas_.end(), s), s);
    }
    modelo_->endRemoveRows();
    // The cursor stays on the same index, now the next row, or the last one when the deleted row
    // was last.
    actual_ = std::min(fila, numFilas() - 1);
    emit filaCambiada(actual_);
}

// True while an edit or insertion changes something, or any record waits to be written.
bool DatosLista::cambiosPendientes() const {
    if (editando() && (modificado() || estado_ == Estado::Insertando)) return true;
    for (const auto& c : cambios_)
        if (!c.aplicado) return true;
    return false;
}

void DatosLista::ejecutar(const QString& sql, const Cambio& c) {
    // Only what changed is written, and only while the row still holds what was read.
    const QStringList campos = origen_->campos();
    // The statement passed in matches the record's kind; GrabarCambioFila gets the field names,
    // the new values and the originals.
    const TipoCambioFila tipo = c.tipo == Tipo::Insertada    ? TipoCambioFila::Insercion
                                : c.tipo == Tipo::Modificada ? TipoCambioFila::Modificacion
                                                             : TipoCambioFila::Borrado;
    GrabarCambioFila(db_, tr_, tipo, sql, FilaGrabada{campos, c.valores, c.originales, {}},
                     [this](const QString& n) -> QVariant {
                         if (params_.contains(n)) return params_.value(n);
                         if (maestro_ && maestro_->activo() && maestro_->indiceCampo(n) >= 0)
                             return maestro_->valor(n);
                         return {};
                     },
                     upd_.ModifySQL);
}

// Writes every pending record in the order they were made. The generation goes up first, so a copy
// read before no longer answers searches.
void DatosLista::aplicarCambios() {
    post();
    if (!cambiosPendientes()) return;
    ++generacion_;
    {
        GuardaSavepoint sp(tr_);
        for (const auto& c : cambios_) {
            if (c.aplicado) continue;
            switch (c.tipo) {
            case Tipo::Insertada: ejecutar(upd_.InsertSQL, c); break;
            case Tipo::Modificada: ejecutar(upd_.ModifySQL, c); break;
            case Tipo::Borrada: ejecutar(upd_.DeleteSQL, c); break;
            }
        }
        // A statement that throws leaves before confirmar and before any record is marked applied,
        // so every change stays pending.
        sp.confirmar();
    }
    for (auto& c : cambios_) {
        c.aplicado = true;
        // From now on a later change is compared with what was written.
        c.originales = c.valores;
    }
}

// Drops every pending change and returns the rows to what the database holds. Records already
// written are left as they are.
void DatosLista::cancelarCambios() {
    if (editando()) cancelar();
    modelo_->beginResetModel();
    for (size_t k = 0; k < cambios_.size(); ++k) {
        Cambio& c = cambios_[k];
        if (c.aplicado) continue;
        c.aplicado = true;
        if (c.tipo == Tipo::Insertada) {
            // An insertion never written disappears from the grid.
            insertadas_.erase(std::remove(insertadas_.begin(), insertadas_.end(), int(k)),
                              insertadas_.end());
            continue;
        }
        c.valores = c.originales;
        if (c.tipo == Tipo::Borrada) {
            if (c.origen >= 0)
                borradas_.erase(std::remove(borradas_.begin(), borradas_.end(), c.origen), borradas_.end());
            else
                insertadas_.push_back(int(k));
        }
        // As an applied modification holding the original values, the record makes no statement
        // and shows the row as read.
        c.tipo = Tipo::Modificada;
    }
    modelo_->endResetModel();
    // The cursor is clamped into the rows left: -1 for an empty list.
    actual_ = std::min(std::max(actual_, numFilas() > 0 ? 0 : -1), numFilas() - 1);
    emit filaCambiada(actual_);
}

// A detail list reopens when the master changes row and closes with it; links to a previous master
// are cut first.
void DatosLista::setMaestro(DatosLista* maestro) {
    if (maestro_) disconnect(maestro_, nullptr, this, nullptr);
    maestro_ = maestro;
    if (maestro_) {
        connect(maestro_, &DatosLista::filaCambiada, this, &DatosLista::maestroMovido);
        connect(maestro_, &DatosLista::cerrada, this, [this] { close(); });
    }
}

void DatosLista::maestroMovido() {
    // While the detail is being edited it stays on its rows; the edit has to end before it
    // follows.
    if (!maestro_ || !maestro_->activo() || editando()) return;
    // The pending detail changes belong to the row being left: they are written before the
    // detail follows the master, or they would be lost with the reopening.
    try {
        if (cambiosPendientes()) aplicarCambios();
        open();
    } catch (const ErrorBD& e) {
        emit errorAlSeguirMaestro(e.mensaje());
    }
}

// With traer, reads up to kLimiteLocalizar rows past those seen; otherwise only the rows already
// shown are searched.
bool DatosLista::localizar(const QVariant& clave, bool traer) {
    if (clave.isNull() || !clave.isValid()) return false;
    return localizarClave(clave, traer ? numFilas() + kLimiteLocalizar : numFilas());
}

// The list windows' condition: an empty text on a text field makes no condition.
CondicionBusqueda CondicionLista(const QString& campo, TipoCampoBusqueda tipo, const QString& texto) {
    return CondicionLike(campo, tipo, texto, VacioEnTexto::SinCondicion);
}

// Indices of the rows where any of the columns, not null, holds any of the texts; the result is in
// ascending row order, or in the order of entre.
QVector<int> DatosLista::filasQueContienen(const QVector<const Copia::Textos*>& cols, const QStringList& textos,
                                          qsizetype filas, const QVector<int>* entre) {
    QVector<int> r;
    // Several columns, several texts, a subset of rows, an empty text or one holding the end mark
    // need the row-by-row test.
    bool porFila = entre || cols.size() != 1 || textos.size() != 1;
    for (const auto& t : textos) porFila = porFila || t.isEmpty() || t.contains(kFinTexto);
    if (!porFila) {
        // One text in one column: searched for in all the texts at once, and each match
        // found goes on from the next row.
        const Copia::Textos& c = *cols.first();
        const QStringView todo(c.todo);
        const QString& t = textos.first();
        const QStringMatcher m(t);
        qsizetype desde = 0;
        qsizetype f = 0;
        for (;;) {
            // One character is found with a plain search; longer texts use the prepared matcher.
            const qsizetype p = t.size() == 1 ? todo.indexOf(t.front(), desde) : m.indexIn(todo, desde);
            if (p < 0) break;
            while (c.inicio[f + 1] <= p) ++f;
            r << int(f);
            // The search goes on at the next row, so each row is listed once however often it
            // matches.
            desde = c.inicio[f + 1];
        }
        return r;
    }
    QVector<QStringMatcher> ms;
    for (const auto& t : textos) ms << QStringMatcher(t);
    // An empty text passes any row whose column is not null, as "contains nothing" does in the
    // database.
    const auto pasa = [&](qsizetype f) {
        for (const auto* c : cols) {
            if (c->nulo[f]) continue;
            const QStringView v = c->de(f);
            for (qsizetype k = 0; k < textos.size(); ++k)
                if (textos[k].isEmpty() || ms[k].indexIn(v) >= 0) return true;
        }
        return false;
    };
    if (entre) {
        for (int f : *entre)
            if (pasa(f)) r << f;
    } else {
        for (qsizetype f = 0; f < filas; ++f)
            if (pasa(f)) r << int(f);
    }
    return r;
}

namespace {
// The result columns of an in-memory test, by index, when each is a text column read straight
// from a table column of the same name; empty otherwise.
QVector<int> columnasEnMemoria(DatosLista& d, const CondicionBusqueda& c) {
    // Any column missing, not text, or computed or renamed in the select gives no columns, and the
    // database makes the test.
    QVector<int> r;
    for (const auto& col : c.columnas) {
        const int i = d.indiceCampo(col);
        // Both descriptions are of the list's current text, which LocalizarEnLista sets to the
        // query without search before calling this.
        if (i < 0 || d.info(col).tipo != TipoCampoBusqueda::Texto || d.columnaOrigen(col) != col) return {};
        r << i;
    }
    return r;
}
}  // namespace

// Shows the list's rows whose field passes the condition built for the typed text, keeping the
// current record when it is among them. The key chooses the cheapest road that gives the same
// rows; ultimaBusqueda records what was done so the next key can narrow it.
void LocalizarEnLista(DatosLista& d, const PartesSql& partes, const QString& campo,
                      const QString& texto, const ConstructorCondicion& condicion) {
    // The field goes into the statement's text, so anything but a plain column reference is
    // refused.
    if (!EsReferenciaCampo(campo))
        throw ErrorBD(QString("El campo de búsqueda %1 no es una columna de la lista").arg(campo));
    const QString base = SqlConBusqueda(partes, {});
    // The kind of the field is that of the list's own column (the text without a search).
    const QString previo = d.sql();
    // Only the stored text changes (no reopen), so descripcion prepares the query without search;
    // a failure puts the previous text back.
    d.setSql(base);
    DatosLista::InfoCampo inf;
    try {
        inf = d.info(campo);
    } catch (...) {
        d.setSql(previo);
        throw;
    }
    const CondicionBusqueda c = condicion(campo, inf.tipo, texto);
    const QString clave = d.campoClave();
    // The current record's key, to go back to it once the matches are shown.
    const QVariant actual = d.activo() && d.fila() >= 0 && !clave.isEmpty() ? d.valor(clave) : QVariant();
    // Normalised as the condition is, so it compares with the last search's text.
    const QString t = texto.trimmed().toUpper();
    const DatosLista::UltimaBusqueda ultima = d.ultimaBusqueda;
    // Typing narrows the search: the rows of a text that extends the last one are among the
    // rows of its query, in the same order, so the open cursor goes on with a filter in the
    // program instead of a new query walking the table again from the start.
    const QVector<int> columnas = d.puedeReducir() && c.reduce(ultima.condicion) && previo == ultima.sql
                                      ? columnasEnMemoria(d, c)
                                      : QVector<int>();
    // The parameters of the last search (its shortcut's among them) go.
    for (const QString& n : d.params_.keys())
        if (n.startsWith(QLatin1String(kParametroBusqueda))) d.params_.remove(n);
    for (const auto& p : c.parametros) d.bind(p.first, p.second);
    // Once a text's matches fit in one block, the texts that extend it are few too, and
    // reading the table beats walking its index.
    const bool pocas = ultima.pocas && !ultima.texto.isEmpty() && t.contains(ultima.texto);
    const QString sql = SqlConBusqueda(partes, c, pocas);
    // With the list's rows in memory each key is a filter over them.
    const DatosLista::Copia* copia = d.puedeReducir() ? d.copiaVigente(base) : nullptr;
    const QVector<int> enCopia = copia && !c.vacia() ? columnasEnMemoria(d, c) : QVector<int>();
    // An empty condition shows the whole copy; any other one needs every column testable in
    // memory.
    const bool deLaCopia = copia && (c.vacia() || !enCopia.isEmpty());
    // The database's road takes the list's cheaper equivalent when it has one; it goes before
    // narrowing a cursor that is still open, which may have to read far to fill the screen.
    QString sqlBd = sql;
    bool atajo = false;
    // The shortcut is tried only on the database's road with a condition, and not when narrowing
    // can finish without reading more (no rows left to fetch).
    if (!deLaCopia && d.atajo_ && !c.vacia() && (columnas.isEmpty() || d.puedeTraerMas())) {
        CondicionBusqueda e = c;
        try {
            e = d.atajo_(c, partes);
        } catch (const std::exception&) {
            e = c;   // the search itself still answers
        }
        // Only a different statement or starting join counts as a shortcut; its parameters are
        // bound on top of the search's.
        if (e.sql != c.sql || e.partida != c.partida) {
            for (const auto& p : e.parametros) d.bind(p.first, p.second);
            sqlBd = SqlConBusqueda(partes, e, pocas || e.pocasFilas);
            atajo = true;
            // A statement driven by its starting rows keeps no ORDER BY; conteoDe_ pairs its text
            // with the plain search's.
            if (e.enOrdenDePartida) d.conteoDe_ = {sqlBd, sql};
        }
    }
    if (deLaCopia) {
        if (c.vacia()) {
            d.mostrarCopia(sql, nullptr);
        } else {
            QVector<const DatosLista::Copia::Textos*> cols;
            for (int i : enCopia) cols << &copia->textosDe(i);
            // A longer text passes only among the rows the shorter one passed.
            const QVector<int>* entre = copia->hayFiltro && c.reduce(copia->ultimoFiltro) ? &copia->pasaron : nullptr;
            // The rows passed are kept with their condition for the next key to start from.
            copia->pasaron = DatosLista::filasQueContienen(cols, c.textos, copia->filas.size(), entre);
            copia->ultimoFiltro = c;
            copia->hayFiltro = true;
            d.mostrarCopia(sql, &copia->pasaron);
        }
    } else if (!columnas.isEmpty() && !atajo) {
        // The open cursor filters what it has and what it reads from now on; a shortcut statement
        // is not used on this road.
        d.reducir(sql, {columnas, c.textos});
    } else if (d.busquedaEnFondo_ && !c.vacia() && d.puedeReducir() && d.copiaEnCamino(base)) {
        // The copy is on its way: the database answers off the user's thread meanwhile, and the
        // search is shown again from the copy when it comes.
        d.setSql(previo);
        d.buscarEnFondo(sqlBd, t, c);
        // d is captured by reference and the rest by value; the whole search runs again from the
        // copy once it is read.
        d.rebuscar_ = [&d, partes, campo, texto, condicion] { LocalizarEnLista(d, partes, campo, texto, condicion); };
        // The background answer records its own last search when all its matches fit.
        d.ultimaBusqueda = {};
        return;
    } else {
        // Reopened as a search, so the generation, and with it a copy of the query without search,
        // survives.
        d.close();
        d.setSql(sqlBd);
        d.abriendoBusqueda_ = true;
        try {
            d.open();
        } catch (...) {
            d.abriendoBusqueda_ = false;
            throw;
        }
        d.abriendoBusqueda_ = false;
    }
    try {
        // Starts or keeps the copy read of the query without search for the keys to come; it does
        // nothing while the same copy is ready or on its way.
        d.leerCopiaEnFondo(base);
    } catch (const std::exception&) {
        // Without a copy the search keeps going to the database.
    }
    // pocas holds only when the condition exists and every match is already read.
    d.ultimaBusqueda = {t, c, !c.vacia() && !d.puedeTraerMas(), d.sql()};
    // The record is looked for only among the rows now shown.
    d.localizar(actual, false);
}
