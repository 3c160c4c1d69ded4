/*
 * Keeps a select's rows in memory, each with its current values, the values as loaded or last
 * applied, and a state of unchanged, modified, inserted or deleted. Deleted rows stay stored until
 * applied, so the visible row index in actual_ is mapped to a storage index through filaReal.
 * setValor, insertar and borrar mark rows, post settles an edit, and aplicarCambios writes the
 * marked rows through GrabarCambioFila inside a savepoint and then resets their originals. An
 * optional master supplies values for select parameters not set in params_, and its row and data
 * changes reopen this dataset.
 */
#include "DatasetEditable.h"
#include "GrabacionFila.h"

DatasetEditable::DatasetEditable(BaseDatos& db, Transaccion& tr, QObject* parent)
    : QObject(parent), db_(db), tr_(tr) {}

// The old master is disconnected first; otherwise its signals would keep reopening this dataset.
void DatasetEditable::setMaestro(DatasetEditable* maestro) {
    if (maestro_) disconnect(maestro_, nullptr, this, nullptr);
    maestro_ = maestro;
    if (maestro_) {
        connect(maestro_, &DatasetEditable::filaCambiada, this, &DatasetEditable::maestroMovido);
        connect(maestro_, &DatasetEditable::datosCambiados, this, &DatasetEditable::maestroMovido);
    }
}

// Only a navigating dataset follows its master, so a row being edited or inserted is not thrown
// away.
void DatasetEditable::maestroMovido() {
    if (activo() && estado_ == Estado::Navegando) open();
}

// Parameters come from params_ first, then from a same-named field of the master's current row,
// else NULL; all rows are read into memory and the cursor is closed.
void DatasetEditable::open() {
    Consulta q(db_, tr_, select_);
    for (const auto& n : q.nombresParametros()) {
        if (params_.contains(n)) q.bind(n, params_.value(n));
        else if (maestro_ && maestro_->indiceCampo(n) >= 0) q.bind(n, maestro_->valor(n));
        else q.bindNull(n);
    }
    q.open();
    QStringList campos;
    for (int i = 0; i < q.numCampos(); ++i) campos << q.nombreCampo(i);
    // Taken while the query is still open, which LongitudesTexto needs.
    longitudes_ = LongitudesTexto(q);
    QVector<Fila> filas;
    while (q.next()) {
        Fila f;
        f.valores.reserve(campos.size());
        for (int i = 0; i < campos.size(); ++i) f.valores << q.campo(i).toVariant();
        f.originales = f.valores;
        filas << f;
    }
    q.close();
    // A field read straight from a column keeps that column's name; an expression none.
    QStringList columnas;
    for (int i = 0; i < q.numCampos(); ++i)
        columnas << (q.infoCampo(i).tabla.isEmpty() ? QString() : q.infoCampo(i).columna);
    // Members are replaced only after every row is fetched, so an exception from open or next
    // leaves the previous rows in place.
    campos_ = campos;
    columnas_ = columnas;
    filas_ = filas;
    desfasado_ = false;
    estado_ = Estado::Navegando;
    actual_ = filas_.isEmpty() ? -1 : 0;
    emit estadoCambiado();
    emit datosCambiados();
    emit filaCambiada(actual_);
}

void DatasetEditable::close() {
    filas_.clear();
    campos_.clear();
    actual_ = -1;
    estado_ = Estado::Inactivo;
    emit estadoCambiado();
}

// Finds the same record again by its clave_ value, else keeps the same position clamped: row 5
// with 3 rows left goes to row 2; with none left irA(-1) just returns false.
void DatasetEditable::refresh() {
    QVariant clave = (!clave_.isEmpty() && actual_ >= 0) ? valor(clave_) : QVariant();
    int fila = actual_;
    open();
    if (clave.isValid() && localizar(clave_, clave)) return;
    if (fila >= 0) irA(std::min(fila, numFilas() - 1));
}

// Counts only non-deleted rows: with [A, B deleted, C], visible row 1 maps to storage row 2; out
// of range gives -1.
int DatasetEditable::filaReal(int visible) const {
    int k = -1;
    for (int i = 0; i < filas_.size(); ++i) {
        if (filas_[i].estado == EstadoFila::Borrada) continue;
        if (++k == visible) return i;
    }
    return -1;
}

int DatasetEditable::numFilas() const {
    int n = 0;
    for (const auto& f : filas_)
        if (f.estado != EstadoFila::Borrada) ++n;
    return n;
}

// A pending edit or insertion is posted even when the target is the current row.
bool DatasetEditable::irA(int fila) {
    if (!activo() || fila < 0 || fila >= numFilas()) return false;
    if (estado_ == Estado::Editando || estado_ == Estado::Insertando) post();
    if (fila == actual_) return true;
    actual_ = fila;
    emit filaCambiada(actual_);
    return true;
}

// Matches by QVariant equality or by equal non-empty text, so an int 5 finds a QString "5" while
// two empty values never match by text.
bool DatasetEditable::localizar(const QString& campo, const QVariant& v) {
    int c = indiceCampo(campo);
    if (c < 0) return false;
    for (int i = 0; i < numFilas(); ++i) {
        const QVariant& x = filas_[filaReal(i)].valores[c];
        if (x == v || (x.toString() == v.toString() && !v.toString().isEmpty())) return irA(i);
    }
    return false;
}

// The name is upper-cased, so lookup is case-insensitive only because the stored field names are
// upper-case.
int DatasetEditable::indiceCampo(const QString& nombre) const {
    return int(campos_.indexOf(nombre.toUpper()));
}

QVariant DatasetEditable::valor(const QString& campo) const { return valor(actual_, campo); }

QVariant DatasetEditable::valor(int fila, const QString& campo) const {
    int c = indiceCampo(campo);
    int r = filaReal(fila);
    if (c < 0 || r < 0) return {};
    return filas_[r].valores[c];
}

// Writing to a navigating row enters edit mode first, which snapshots the row for cancelar.
void DatasetEditable::setValor(const QString& campo, const QVariant& v) {
    int c = indiceCampo(campo);
    if (c < 0) throw ErrorBD(QString("El campo %1 no existe").arg(campo));
    if (actual_ < 0) throw ErrorBD("No hay ningún registro");
    if (estado_ == Estado::Navegando) editar();
    filas_[filaReal(actual_)].valores[c] = v;
    emit datosCambiados();
}

// Compares against the originals, not against the snapshot taken when editing began.
bool DatasetEditable::modificado(const QString& campo) const {
    int c = indiceCampo(campo);
    int r = filaReal(actual_);
    if (c < 0 || r < 0) return false;
    return filas_[r].valores[c] != filas_[r].originales[c];
}

void DatasetEditable::editar() {
    if (estado_ != Estado::Navegando || actual_ < 0) return;
    antesDeEditar_ = filas_[filaReal(actual_)];
    estado_ = Estado::Editando;
    emit estadoCambiado();
}

// The new row goes at the end of filas_; deleted rows are not counted, so numFilas() - 1 is its
// visible index.
void DatasetEditable::insertar() {
    if (!activo()) throw ErrorBD("El conjunto de datos no está abierto");
    if (estado_ == Estado::Editando || estado_ == Estado::Insertando) post();
    Fila f;
    f.valores.resize(campos_.size());
    f.originales.resize(campos_.size());
    f.estado = EstadoFila::Insertada;
    filas_ << f;
    actual_ = numFilas() - 1;
    estado_ = Estado::Insertando;
    if (maestro_) {
        // A detail row takes the master's link fields: those its select takes as parameters.
        for (const auto& n : ParametrizarSql(select_).nombres) {
            int c = indiceCampo(n);
            if (c >= 0 && maestro_->indiceCampo(n) >= 0 && !params_.contains(n))
                filas_.last().valores[c] = maestro_->valor(n);
        }
    }
    // Runs after the link fields are set, so the hook can override them.
    if (alNuevaFila) alNuevaFila(*this);
    emit estadoCambiado();
    emit filaCambiada(actual_);
}

// A row becomes Modificada only if its values differ from the originals; inserted rows keep their
// state.
void DatasetEditable::post() {
    if (estado_ == Estado::Editando) {
        Fila& f = filas_[filaReal(actual_)];
        if (f.estado == EstadoFila::SinCambios && f.valores != f.originales) f.estado = EstadoFila::Modificada;
    }
    if (estado_ == Estado::Editando || estado_ == Estado::Insertando) {
        estado_ = Estado::Navegando;
        emit estadoCambiado();
    }
}

// Cancelling an insertion removes the row; with no rows left actual_ becomes -1.
void DatasetEditable::cancelar() {
    if (estado_ == Estado::Insertando) {
        filas_.remove(filaReal(actual_));
        actual_ = std::min(actual_, numFilas() - 1);
        estado_ = Estado::Navegando;
        emit estadoCambiado();
        emit filaCambiada(actual_);
        emit datosCambiados();
    } else if (estado_ == Estado::Editando) {
        filas_[filaReal(actual_)] = antesDeEditar_;
        estado_ = Estado::Navegando;
        emit estadoCambiado();
        emit datosCambiados();
    }
}

// A row never written to the database is dropped outright; a stored row is only marked for the
// delete statement.
void DatasetEditable::borrar() {
    if (actual_ < 0) return;
    if (estado_ == Estado::Insertando) { cancelar(); return; }
    if (estado_ == Estado::Editando) cancelar();
    int r = filaReal(actual_);
    if (filas_[r].estado == EstadoFila::Insertada) filas_.remove(r);
    else filas_[r].estado = EstadoFila::Borrada;
    actual_ = std::min(actual_, numFilas() - 1);
    emit datosCambiados();
    emit filaCambiada(actual_);
}

bool DatasetEditable::cambiosPendientes() const {
    if (estado_ == Estado::Editando || estado_ == Estado::Insertando) return true;
    for (const auto& f : filas_)
        if (f.estado != EstadoFila::SinCambios) return true;
    return false;
}

// The lambda resolves parameters with the same precedence as open: params_, then the master's
// field, else null.
void DatasetEditable::ejecutarCambio(const QString& sql, const Fila& f) {
    const TipoCambioFila tipo = f.estado == EstadoFila::Insertada   ? TipoCambioFila::Insercion
                                : f.estado == EstadoFila::Modificada ? TipoCambioFila::Modificacion
                                                                     : TipoCambioFila::Borrado;
    GrabarCambioFila(db_, tr_, tipo, sql, FilaGrabada{campos_, f.valores, f.originales, columnas_},
                     [this](const QString& n) -> QVariant {
                         if (params_.contains(n)) return params_.value(n);
                         if (maestro_ && maestro_->indiceCampo(n) >= 0) return maestro_->valor(n);
                         return {};
                     },
                     modify_);
}

void DatasetEditable::aplicarCambios() {
    // Posts first so that a row still being edited counts as pending.
    post();
    if (!cambiosPendientes()) return;
    // A caller's unit in progress commits as a whole; alone, the apply is its own unit.
    const bool solo = tr_.savepointsAbiertos() == 0;
    try {
        // If any change throws, confirmar is never reached and the rows keep their pending states,
        // because the reset loop below does not run.
        GuardaSavepoint sp(tr_);
        for (const auto& f : filas_) {
            switch (f.estado) {
            case EstadoFila::Insertada: ejecutarCambio(insert_, f); break;
            case EstadoFila::Modificada: ejecutarCambio(modify_, f); break;
            case EstadoFila::Borrada: ejecutarCambio(delete_, f); break;
            case EstadoFila::SinCambios: break;
            }
        }
        sp.confirmar();
    } catch (const ErrorBD& e) {
        // Marks the rows as out of date, so cancelarCambios rereads instead of restoring the
        // loaded values.
        if (e.esCambiadoEnOtroPuesto()) desfasado_ = true;
        throw;
    }
    if (solo) tr_.commitRetaining();
    // Walks backwards so that removing row i does not shift rows not yet visited.
    for (int i = int(filas_.size()) - 1; i >= 0; --i) {
        if (filas_[i].estado == EstadoFila::Borrada) { filas_.remove(i); continue; }
        filas_[i].estado = EstadoFila::SinCambios;
        filas_[i].originales = filas_[i].valores;
    }
    actual_ = std::min(actual_, numFilas() - 1);
    emit datosCambiados();
}

// Forcing Navegando stops refresh's irA from posting the pending edit; the reopen discards every
// pending change.
void DatasetEditable::releer() {
    if (!activo()) return;
    estado_ = Estado::Navegando;
    refresh();
}

void DatasetEditable::cancelarCambios() {
    // Once another user's change has been detected, restoring the loaded values would not match
    // the database, so the rows are read again.
    if (desfasado_) {
        releer();
        return;
    }
    if (estado_ == Estado::Editando || estado_ == Estado::Insertando) cancelar();
    for (int i = int(filas_.size()) - 1; i >= 0; --i) {
        Fila& f = filas_[i];
        if (f.estado == EstadoFila::Insertada) { filas_.remove(i); continue; }
        f.valores = f.originales;
        f.estado = EstadoFila::SinCambios;
    }
    // Clamps into range: actual_ -1 with 3 rows gives 0, 5 with 3 rows gives 2, anything with no
    // rows gives -1.
    actual_ = std::min(std::max(actual_, numFilas() > 0 ? 0 : -1), numFilas() - 1);
    emit datosCambiados();
    emit filaCambiada(actual_);
}
