/*
 * Implements the report's row sources and the set that names them. A report calls primero(), then
 * calls siguiente() until it returns false, and reads the current row with valor(i), which is null
 * outside the rows. LecturaFondo splits this work: a worker thread reads the query into a deque in
 * batches, and the report's thread waits on a condition variable for the row it needs. One mutex
 * guards the rows, the counters, the stop flag and the error.
 */
#include "FuenteInforme.h"
#include "Consulta.h"
#include "ModeloConsulta.h"
#include <QAbstractItemModel>

int FuenteInforme::indiceCampo(const QString& nombre) const {
    const QStringList c = campos();
    for (int i = 0; i < c.size(); ++i)
        if (c[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A title is stored only where the caption differs from the field name, since titulo() falls back
// to the name.
std::shared_ptr<TablaInforme> TablaInforme::copiar(FuenteInforme& origen) {
    // A query knows its fields only once it is open.
    origen.primero();
    auto t = std::make_shared<TablaInforme>(origen.campos());
    const int n = int(t->campos_.size());
    for (int i = 0; i < n; ++i) {
        const QString tit = origen.titulo(i);
        if (tit != t->campos_[i]) t->titulos_[i] = tit;
    }
    while (origen.siguiente()) {
        QVector<QVariant> f(n);
        for (int i = 0; i < n; ++i) f[i] = origen.valor(i);
        t->filas_.push_back(std::move(f));
    }
    return t;
}

QVariant TablaInforme::valor(int campo) const {
    if (actual_ < 0 || actual_ >= filas_.size()) return {};
    return filas_[actual_].value(campo);
}

QString TablaInforme::titulo(int campo) const {
    auto it = titulos_.find(campo);
    return it != titulos_.end() ? *it : campos_.value(campo);
}

QStringList FuenteConsulta::campos() const {
    QStringList r;
    const int n = q_.activa() || q_.numCampos() > 0 ? q_.numCampos() : 0;
    for (int i = 0; i < n; ++i) r << q_.nombreCampo(i);
    return r;
}

// Any other state is closed and reopened, which runs the query again with its held parameters.
// enFila_ stays false, so valor() returns null until siguiente() is called.
void FuenteConsulta::primero() {
    enFila_ = false;
    // A query opened just now by its owner is read as it stands.
    if (q_.alPrincipio()) return;
    if (q_.activa()) q_.close();
    q_.open();
    enFila_ = false;
}

bool FuenteConsulta::siguiente() {
    if (!q_.activa()) return enFila_ = false;
    enFila_ = q_.next();
    return enFila_;
}

QVariant FuenteConsulta::valor(int campo) const {
    if (!enFila_ || campo < 0 || campo >= q_.numCampos()) return {};
    return q_.campo(campo).toVariant();
}

// Field names are read before the thread starts, because from then on only the thread touches q_.
LecturaFondo::LecturaFondo(std::unique_ptr<Consulta> q) : q_(std::move(q)) {
    if (!q_->activa()) q_->open();
    for (int i = 0; i < q_->numCampos(); ++i) campos_ << q_->nombreCampo(i);
    hilo_ = std::thread([this] { leer(); });
}

// The thread sees parar_ when it next delivers a batch, returns without delivering it, and join()
// waits for it.
LecturaFondo::~LecturaFondo() {
    {
        std::lock_guard<std::mutex> l(m_);
        parar_ = true;
    }
    if (hilo_.joinable()) hilo_.join();
}

// With 150 rows, the batches delivered are 64, 64 and a final 22, and leidas_ goes 64, 128, 150.
// terminada_ and the error are set only after the final delivery, so a waiting reader gets every
// row before the end or the error.
void LecturaFondo::leer() {
    // Rows go to the reader in small batches, so that neither side waits on the lock per row.
    constexpr int kLote = 64;
    const int n = int(campos_.size());
    std::vector<QVector<QVariant>> lote;
    lote.reserve(kLote);
    auto entregar = [&] {
        {
            std::lock_guard<std::mutex> l(m_);
            if (parar_) return false;
            for (auto& f : lote) filas_.push_back(std::move(f));
            leidas_ = int(filas_.size());
        }
        lote.clear();
        cv_.notify_all();
        return true;
    };
    std::exception_ptr error;
    try {
        while (q_->next()) {
            QVector<QVariant> f(n);
            for (int i = 0; i < n; ++i) f[i] = q_->campo(i).toVariant();
            lote.push_back(std::move(f));
            if (lote.size() == kLote && !entregar()) return;
        }
    } catch (...) {
        error = std::current_exception();
    }
    // The rows read before an error are the report's too.
    if (!entregar()) return;
    {
        std::lock_guard<std::mutex> l(m_);
        terminada_ = true;
        error_ = error;
    }
    cv_.notify_all();
}

// fila_ points into the deque and stays valid while the worker appends, since push_back does not
// move existing elements. The error is rethrown on the reader's thread only once i is past every
// delivered row.
bool LecturaFondo::esperarFila(int i) {
    std::unique_lock<std::mutex> l(m_);
    cv_.wait(l, [&] { return i < leidas_ || terminada_; });
    if (i < leidas_) {
        fila_ = &filas_[size_t(i)];
        return true;
    }
    fila_ = nullptr;
    if (error_) std::rethrow_exception(error_);
    return false;
}

void LecturaFondo::primero() {
    actual_ = -1;
    fila_ = nullptr;
}

bool LecturaFondo::siguiente() {
    if (!esperarFila(actual_ + 1)) return false;
    ++actual_;
    return true;
}

QVariant LecturaFondo::valor(int campo) const { return fila_ ? fila_->value(campo) : QVariant(); }

// esperarFila(0) repoints fila_ at row 0, so the current row is saved and restored.
bool LecturaFondo::hayFilas() {
    const QVector<QVariant>* f = fila_;
    const bool hay = esperarFila(0);
    fila_ = f;
    return hay;
}

int LecturaFondo::numFilas() {
    std::unique_lock<std::mutex> l(m_);
    cv_.wait(l, [&] { return terminada_; });
    return leidas_;
}

// Header captions are taken once, here, so columns added to the model later are not seen.
FuenteModelo::FuenteModelo(QAbstractItemModel& m) : m_(m) {
    for (int c = 0; c < m.columnCount(); ++c)
        campos_ << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
}

// A lazily filled model is asked for more rows until the wanted row exists or it has nothing left
// to fetch.
bool FuenteModelo::siguiente() {
    ++fila_;
    while (fila_ >= m_.rowCount() && m_.canFetchMore({})) m_.fetchMore({});
    return fila_ < m_.rowCount();
}

QVariant FuenteModelo::valor(int campo) const {
    if (fila_ < 0 || fila_ >= m_.rowCount()) return {};
    const QModelIndex i = m_.index(fila_, campo);
    // Numbers, amounts and dates keep their type so that a spreadsheet gets numbers.
    const QVariant e = m_.data(i, Qt::EditRole);
    switch (e.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::QDate:
    case QMetaType::QDateTime:
        return e;
    default:
        if (e.typeId() == qMetaTypeId<Money>()) return e;
    }
    // A check box column exports its "S"/"N".
    if (m_.data(i, Qt::CheckStateRole).isValid()) return e;
    return m_.data(i, Qt::DisplayRole);
}

QStringList FuenteModeloConsulta::campos() const { return m_.campos(); }

bool FuenteModeloConsulta::siguiente() {
    ++fila_;
    while (fila_ >= m_.rowCount() && m_.canFetchMore({})) m_.fetchMore({});
    return fila_ < m_.rowCount();
}

QVariant FuenteModeloConsulta::valor(int campo) const {
    if (fila_ < 0 || fila_ >= m_.rowCount()) return {};
    return m_.valor(fila_, campo);
}

// The key is the upper-case name, while Entrada keeps the name as given for nombre() and
// nombres().
void ConjuntoDatos::publicar(const QString& nombre, std::shared_ptr<FuenteInforme> fuente) {
    fuentes_[nombre.toUpper()] = Entrada{nombre, std::move(fuente)};
}

void ConjuntoDatos::publicar(const QString& nombre, FuenteInforme& fuente) {
    // The no-op deleter means the set never deletes a source it was given by reference.
    publicar(nombre, std::shared_ptr<FuenteInforme>(&fuente, [](FuenteInforme*) {}));
}

FuenteInforme* ConjuntoDatos::buscar(const QString& nombre) const {
    auto it = fuentes_.find(nombre.toUpper());
    return it == fuentes_.end() ? nullptr : it->fuente.get();
}

QString ConjuntoDatos::nombre(const QString& nombre) const {
    auto it = fuentes_.find(nombre.toUpper());
    return it == fuentes_.end() ? QString() : it->nombre;
}

QStringList ConjuntoDatos::nombres() const {
    QStringList r;
    for (const auto& e : fuentes_) r << e.nombre;
    r.sort(Qt::CaseInsensitive);
    return r;
}

void ConjuntoDatos::unir(const ConjuntoDatos& otro) {
    // Entries of otro replace same-named ones here and share its sources; variables merge the same
    // way.
    for (auto it = otro.fuentes_.begin(); it != otro.fuentes_.end(); ++it) fuentes_[it.key()] = it.value();
    for (auto it = otro.variables_.begin(); it != otro.variables_.end(); ++it) variables_[it.key()] = it.value();
}
