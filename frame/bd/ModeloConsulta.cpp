/*
 * A table model over a query's rows, fetched a block at a time as the view scrolls, or over rows
 * handed to it in memory (all of them, or the ones chosen by index). abrir prepares and opens the
 * query, gives each field a display kind from its type, and loads the first block. traer then
 * appends blocks from the cursor or from the memory rows, dropping those the filter rejects.
 * filas_ keeps every field of each loaded row, and visibles_ maps view columns to field indexes,
 * so hiding a column needs no new read. When the transaction is renewed, the registered callback
 * closes the cursor and the step it returns reopens it past the rows already read.
 */
#include "ModeloConsulta.h"
#include "FormatoRegion.h"
#include <QSet>
#include <algorithm>

ModeloConsulta::ModeloConsulta(BaseDatos& db, Transaccion& tr, QObject* parent)
    : QAbstractTableModel(parent), db_(db), tr_(tr) {
    // When the transaction is renewed the open cursor dies with it: the rows already shown
    // stay, and the cursor is opened again past them, so that scrolling goes on from there.
    tr_.anotarReapertura(this, [this]() -> std::function<void()> {
        // With no query, a closed cursor or every row already read, an empty function is returned
        // instead of a reopen step.
        if (!q_ || !q_->activa() || agotado_) return {};
        q_->close();
        // leidas_ counts every row taken from the cursor, including those the filter dropped. For
        // example, after 150 rows read and 120 shown, the reopen skips 150.
        const qint64 saltar = leidas_;
        return [this, saltar] { reanudar(saltar); };
    });
}

void ModeloConsulta::reanudar(qint64 saltar) {
    if (!q_) return;
    try {
        q_->open();
        // The count starts again as the skipped rows are read once more, so it ends back at
        // saltar.
        leidas_ = 0;
        while (leidas_ < saltar) {
            // Fewer rows than before are found: the model is marked exhausted and keeps what it
            // shows.
            if (!q_->next()) {
                agotado_ = true;
                q_->close();
                return;
            }
            ++leidas_;
        }
    } catch (...) {
        // Nothing more can be fetched; the rows shown stay.
        agotado_ = true;
        throw;
    }
}

void ModeloConsulta::setSql(const QString& sql) { sql_ = sql; }

void ModeloConsulta::bind(const QString& parametro, const QVariant& valor) {
    // Names are kept without a leading colon and in upper case, so ":cliente" and "CLIENTE" set
    // the same value.
    params_[(parametro.startsWith(':') ? parametro.mid(1) : parametro).toUpper()] = valor;
}

void ModeloConsulta::limpiarParametros() { params_.clear(); }

// Each text is matched as a case-sensitive substring, and any one match is enough; with no texts
// nothing matches.
bool FiltroContiene::contiene(const QString& valor) const {
    for (const auto& t : textos)
        if (valor.contains(t)) return true;
    return false;
}

// The indexes are field indexes, not view columns. A null value never matches, and with no columns
// no row passes.
bool FiltroContiene::pasa(const QVector<QVariant>& fila) const {
    for (int i : columnas)
        if (!fila[i].isNull() && contiene(fila[i].toString())) return true;
    return false;
}

bool FiltroContiene::pasa(const Consulta& q) const {
    for (int i : columnas)
        if (!q.campo(i).isNull() && contiene(q.campo(i).asString())) return true;
    return false;
}

void ModeloConsulta::abrir() {
    beginResetModel();
    filas_.clear();
    filtro_ = {};
    // This stays true until the open succeeds, so a failed open leaves canFetchMore false.
    agotado_ = true;
    leidas_ = 0;
    memoria_ = false;
    resto_ = {};
    cualesResto_ = {};
    siguiente_ = 0;
    try {
        q_ = std::make_unique<Consulta>(db_, tr_, sql_);
        // A parameter never given through bind is bound to the map's default value, an invalid
        // QVariant.
        for (const auto& n : q_->nombresParametros()) q_->bind(n, params_.value(n));
        q_->open();
        campos_.clear();
        tipos_.clear();
        for (int i = 0; i < q_->numCampos(); ++i) {
            campos_ << q_->nombreCampo(i);
            const auto& c = q_->infoCampo(i);
            int t = 0;
            switch (c.tipo) {
            // A scaled integer is kind 2 and is shown as an amount. The kinds are 1 integer, 2
            // amount, 3 date, 4 timestamp, 5 floating, 6 yes/no and 0 shown as read.
            case 500: case 496: case 580: t = c.escala == 0 ? 1 : 2; break;  // SHORT LONG INT64
            case 482: case 480: t = 5; break;                                 // FLOAT DOUBLE
            case 570: t = 3; break;                                           // DATE
            case 510: t = 4; break;                                           // TIMESTAMP
            // CHAR(1) or VARCHAR(1) (four bytes in UTF8): a yes/no column while every value read
            // is "S" or "N".
            case 452: case 448: t = c.longitud <= 4 ? 6 : 0; break;
            default: t = 0;
            }
            tipos_ << t;
        }
        agotado_ = false;
        recalcularVisibles();
    } catch (...) {
        // The model is left empty with no query, and endResetModel balances the beginResetModel
        // above before the exception goes on.
        q_.reset();
        campos_.clear();
        visibles_.clear();
        endResetModel();
        throw;
    }
    endResetModel();
    // The first block is loaded after the reset ends, because traer announces its rows with
    // beginInsertRows.
    traer(kPrimerBloque);
}

void ModeloConsulta::cerrar() {
    beginResetModel();
    if (q_) q_->close();
    q_.reset();
    filas_.clear();
    agotado_ = true;
    memoria_ = false;
    resto_ = {};
    cualesResto_ = {};
    siguiente_ = 0;
    endResetModel();
}

void ModeloConsulta::setTitulo(const QString& campo, const QString& titulo) {
    titulos_[campo.toUpper()] = titulo;
    int c = columnaDe(campo);
    if (c >= 0) emit headerDataChanged(Qt::Horizontal, c, c);
}

void ModeloConsulta::setVisible(const QString& campo, bool visible) {
    beginResetModel();
    if (visible) ocultos_.remove(campo.toUpper());
    else ocultos_.insert(campo.toUpper());
    recalcularVisibles();
    endResetModel();
}

void ModeloConsulta::mostrarSolo(const QStringList& campos) {
    QSet<QString> ver;
    for (const QString& c : campos) ver.insert(c.toUpper());
    beginResetModel();
    // Every field of the current query that is not listed gets hidden. Hidden names that belong to
    // no current field stay in ocultos_.
    for (const QString& c : campos_) {
        if (ver.contains(c)) ocultos_.remove(c);
        else ocultos_.insert(c);
    }
    recalcularVisibles();
    endResetModel();
}

void ModeloConsulta::recalcularVisibles() {
    visibles_.clear();
    for (int i = 0; i < campos_.size(); ++i)
        if (!ocultos_.contains(campos_[i])) visibles_ << i;
}

int ModeloConsulta::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(filas_.size());
}

int ModeloConsulta::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(visibles_.size());
}

QVariant ModeloConsulta::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= filas_.size()) return {};
    int campo = campoDeColumna(index.column());
    const QVariant& v = filas_[index.row()][campo];
    switch (role) {
    case Qt::DisplayRole: {
        if (v.isNull()) return QString();
        switch (tipos_[campo]) {
        case 2: return FormatoRegion::importe(v.value<Money>());
        case 3: return FormatoRegion::fecha(v.toDate());
        // A timestamp that carries no time is a date.
        case 4: return v.toDateTime().time() == QTime(0, 0) ? FormatoRegion::fecha(v.toDate())
                                                            : FormatoRegion::fechaHora(v.toDateTime());
        // A yes/no column shows no text; its value is drawn through CheckStateRole.
        case 6: return QString();
        default: return v;
        }
    }
    case Qt::CheckStateRole:
        if (tipos_[campo] != 6) return {};
        // The value is trimmed because a CHAR value may come padded.
        return v.toString().trimmed() == "S" ? Qt::Checked : Qt::Unchecked;
    case Qt::EditRole: return v;
    case Qt::TextAlignmentRole:
        return (tipos_[campo] == 1 || tipos_[campo] == 2 || tipos_[campo] == 5)
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        // colorFila and fondoFila are optional callbacks. An invalid colour leaves the view's
        // default.
        if (colorFila) {
            QColor c = colorFila(*this, index.row());
            if (c.isValid()) return c;
        }
        return {};
    case Qt::BackgroundRole:
        if (fondoFila) {
            QColor c = fondoFila(*this, index.row());
            if (c.isValid()) return c;
        }
        return {};
    default: return {};
    }
}

bool ModeloConsulta::esSiNo(int columna) const {
    return columna >= 0 && columna < visibles_.size() && tipos_[campoDeColumna(columna)] == 6;
}

QVariant ModeloConsulta::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Vertical headers show row numbers counted from 1.
    if (o == Qt::Vertical) return section + 1;
    if (section < 0 || section >= visibles_.size()) return {};
    const QString& n = campos_[campoDeColumna(section)];
    return titulos_.value(n, n);
}

bool ModeloConsulta::canFetchMore(const QModelIndex& parent) const {
    // In memory mode no query is needed, only rows left to hand out.
    return !parent.isValid() && (q_ || memoria_) && !agotado_;
}

void ModeloConsulta::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) traer(kBloque);
}

void ModeloConsulta::traer(int cuantas) {
    if (!canFetchMore({})) return;
    QVector<QVector<QVariant>> nuevas;
    nuevas.reserve(cuantas);
    const int n = int(campos_.size());
    while (memoria_ && nuevas.size() < cuantas) {
        // The end of the memory rows is the end of resto_, or of the chosen indexes when only some
        // rows are shown.
        if (siguiente_ >= (todasResto_ ? resto_.size() : cualesResto_.size())) {
            // Assigned, not cleared: the rows are usually shared with their holder.
            agotado_ = true;
            resto_ = {};
            cualesResto_ = {};
            siguiente_ = 0;
            break;
        }
        ++leidas_;
        // Read through at(): a non-const subscript would copy the shared rows.
        const QVector<QVariant>& fila = resto_.at(todasResto_ ? siguiente_ : cualesResto_.at(siguiente_));
        ++siguiente_;
        // Rows the filter rejects still count in leidas_, as they do when read from the cursor.
        if (!filtro_.vacio() && !filtro_.pasa(fila)) continue;
        nuevas << fila;
    }
    while (!memoria_ && nuevas.size() < cuantas) {
        if (!q_->next()) {
            agotado_ = true;
            q_->close();
            break;
        }
        ++leidas_;
        if (!filtro_.vacio() && !filtro_.pasa(*q_)) continue;
        QVector<QVariant> fila(n);
        // All fields are copied, hidden ones too.
        for (int i = 0; i < n; ++i) fila[i] = q_->campo(i).toVariant();
        nuevas << std::move(fila);
    }
    if (nuevas.isEmpty()) return;
    // Only the new rows are checked. For example, a CHAR(1) column read as S, N and then X becomes
    // kind 0 for good, and the rows already shown are redrawn with their letter instead of a check
    // box.
    for (int i = 0; i < n; ++i) {
        if (tipos_[i] != 6) continue;
        for (const auto& f : nuevas) {
            const QString t = f[i].isNull() ? QString() : f[i].toString().trimmed();
            if (!t.isEmpty() && t != "S" && t != "N") {
                tipos_[i] = 0;   // a one-letter code, shown as its letter
                if (!filas_.isEmpty()) {
                    const int col = int(visibles_.indexOf(i));
                    if (col >= 0) emit dataChanged(index(0, col), index(int(filas_.size()) - 1, col));
                }
                break;
            }
        }
    }
    // With 200 rows loaded and 50 new ones, rows 200 to 249 are inserted.
    beginInsertRows({}, int(filas_.size()), int(filas_.size() + nuevas.size() - 1));
    filas_ += nuevas;
    endInsertRows();
}

void ModeloConsulta::filtrar(const FiltroContiene& filtro) {
    beginResetModel();
    filtro_ = filtro;
    // Loaded rows that fail the filter are dropped, and later blocks are filtered as they are
    // read. Setting an empty filter afterwards does not bring dropped rows back.
    if (!filtro_.vacio())
        filas_.erase(std::remove_if(filas_.begin(), filas_.end(),
                                    [&](const QVector<QVariant>& f) { return !filtro_.pasa(f); }),
                     filas_.end());
    endResetModel();
}

void ModeloConsulta::mostrar(QVector<QVector<QVariant>> filas) { empezarMemoria(std::move(filas), true, {}); }

void ModeloConsulta::mostrar(QVector<QVector<QVariant>> filas, QVector<int> cuales) {
    empezarMemoria(std::move(filas), false, std::move(cuales));
}

void ModeloConsulta::empezarMemoria(QVector<QVector<QVariant>> filas, bool todas, QVector<int> cuales) {
    beginResetModel();
    // The query object is kept but closed, so canFetchMore depends on memoria_ alone from here on.
    if (q_ && q_->activa()) q_->close();
    filtro_ = {};
    filas_.clear();
    resto_ = std::move(filas);
    todasResto_ = todas;
    cualesResto_ = std::move(cuales);
    siguiente_ = 0;
    memoria_ = true;
    agotado_ = false;
    leidas_ = 0;
    endResetModel();
    traer(kPrimerBloque);
}

void ModeloConsulta::fetchAll() {
    while (canFetchMore({})) fetchMore({});
}

int ModeloConsulta::columnaDe(const QString& campo) const {
    int i = int(campos_.indexOf(campo.toUpper()));
    // The result is -1 when the field is unknown or hidden.
    return i < 0 ? -1 : int(visibles_.indexOf(i));
}

QVariant ModeloConsulta::valor(int fila, const QString& campo) const {
    int i = int(campos_.indexOf(campo.toUpper()));
    if (i < 0 || fila < 0 || fila >= filas_.size()) return {};
    return filas_[fila][i];
}

QVariant ModeloConsulta::valor(int fila, int campo) const {
    if (campo < 0 || campo >= campos_.size() || fila < 0 || fila >= filas_.size()) return {};
    return filas_[fila][campo];
}

int ModeloConsulta::buscarFila(const QString& campo, const QVariant& v) {
    int i = int(campos_.indexOf(campo.toUpper()));
    if (i < 0) return -1;
    // The search goes through loaded rows and fetches further blocks as it needs them, so it may
    // load the whole result. Values are compared with QVariant equality.
    for (int f = 0;; ++f) {
        if (f >= filas_.size()) {
            if (!canFetchMore({})) return -1;
            fetchMore({});
            // When a fetch adds no rows, the search ends with -1.
            if (f >= filas_.size()) return -1;
        }
        if (filas_[f][i] == v) return f;
    }
}
