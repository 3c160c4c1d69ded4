/*
 * A table model over a DatasetEditable, with the columns the owner adds. The row count is cached
 * in filas_ and brought up to date by cambiados on each dataset signal: it resets the model when
 * the count changes and otherwise repaints every cell. data turns each value into text according
 * to the column's type, and columns declared Auto infer their type from the values they hold.
 * setData parses typed text with leerTexto, checks declared money columns, moves the dataset to
 * the edited row only while it is browsing, and writes the value only when it differs.
 */
#include "ModeloDataset.h"
#include "DatasetEditable.h"
#include "FormatoRegion.h"
#include "Money.h"
#include "umensajes.h"
#include <QLocale>

ModeloDataset::ModeloDataset(DatasetEditable& ds, QObject* parent) : QAbstractTableModel(parent), ds_(ds) {
    connect(&ds_, &DatasetEditable::datosCambiados, this, &ModeloDataset::cambiados);
    connect(&ds_, &DatasetEditable::estadoCambiado, this, &ModeloDataset::cambiados);
    connect(&ds_, &DatasetEditable::filaCambiada, this, &ModeloDataset::cambiados);
    // A closed dataset shows as zero rows.
    filas_ = ds_.activo() ? ds_.numFilas() : 0;
}

void ModeloDataset::agregarColumna(const QString& campo, const QString& titulo, Tipo tipo, bool soloLectura) {
    // Wrapping the append in begin/endInsertColumns tells attached views about the new column.
    beginInsertColumns({}, int(columnas_.size()), int(columnas_.size()));
    // Field names are stored upper-cased, and columnaDe upper-cases its argument, so "importe" and
    // "IMPORTE" find the same column.
    columnas_.push_back({campo.toUpper(), titulo, tipo, soloLectura});
    endInsertColumns();
}

int ModeloDataset::columnaDe(const QString& campo) const {
    // A linear scan; if a field was added twice, the first column wins.
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].campo == campo.toUpper()) return i;
    return -1;
}

QString ModeloDataset::campoDe(int columna) const {
    return columna >= 0 && columna < columnas_.size() ? columnas_[columna].campo : QString();
}

// Example: going from 10 to 12 rows resets the model. With 10 rows either way and 3 columns, it
// emits dataChanged from (0,0) to (9,2).
void ModeloDataset::cambiados() {
    const int n = ds_.activo() ? ds_.numFilas() : 0;
    if (n != filas_) {
        beginResetModel();
        filas_ = n;
        endResetModel();
    } else if (n > 0 && !columnas_.isEmpty()) {
        emit dataChanged(index(0, 0), index(n - 1, int(columnas_.size()) - 1));
    }
}

int ModeloDataset::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : filas_; }

int ModeloDataset::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columnas_.size()); }

void ModeloDataset::setMostrar(const QString& campo, std::function<QString(const QVariant&)> mostrar) {
    const int c = columnaDe(campo);
    if (c < 0) return;
    columnas_[c].mostrar = std::move(mostrar);
    // Only that column is repainted, and only when there are rows.
    if (filas_ > 0) emit dataChanged(index(0, c), index(filas_ - 1, c));
}

// Has no bounds check, so callers must pass a valid column. For Auto, the first non-null value
// decides the type: a null in row 0 and a QDate in row 1 gives Fecha. An all-null or empty column
// is Texto. The scan repeats on every call.
ModeloDataset::Tipo ModeloDataset::tipoDe(int columna) const {
    const Columna& c = columnas_[columna];
    if (c.tipo != Tipo::Auto) return c.tipo;
    for (int f = 0; f < filas_; ++f) {
        const QVariant v = ds_.valor(f, c.campo);
        if (v.isNull()) continue;
        // Money is tested before the switch because its type id is not one of the cases.
        if (v.metaType() == QMetaType::fromType<Money>()) return Tipo::Dinero;
        switch (v.metaType().id()) {
        case QMetaType::QDate: return Tipo::Fecha;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short: return Tipo::Entero;
        case QMetaType::Double:
        case QMetaType::Float: return Tipo::Decimal;
        default: return Tipo::Texto;
        }
    }
    return Tipo::Texto;
}

QVariant ModeloDataset::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= filas_ || index.column() >= columnas_.size()) return {};
    const QVariant v = ds_.valor(index.row(), columnas_[index.column()].campo);
    const Tipo tipo = tipoDe(index.column());
    if (role == Qt::TextAlignmentRole) {
        if (tipo == Tipo::Dinero || tipo == Tipo::Decimal || tipo == Tipo::Entero)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (tipo == Tipo::SiNo) {
        // Only "S", after trimming, is checked; any other value is unchecked. The display text is
        // empty, so only the check box shows.
        if (role == Qt::CheckStateRole) return v.toString().trimmed() == "S" ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole) return QString();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // The display function replaces only the shown text; editing still gets the stored value.
    if (role == Qt::DisplayRole && columnas_[index.column()].mostrar) return columnas_[index.column()].mostrar(v);
    // A null in a text column edits as an empty string. Other nulls give an empty QVariant.
    if (v.isNull()) return role == Qt::EditRole && tipo == Tipo::Texto ? QVariant(QString()) : QVariant();
    switch (tipo) {
    case Tipo::Dinero: {
        const Money m = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
        // Typed over without thousands marks, so that what is typed is read back as it was.
        return role == Qt::EditRole ? FormatoRegion::textoEdicion(m, 2) : FormatoRegion::importe(m, 2);
    }
    // Editing gets the raw QDate, while display uses the region's date format.
    case Tipo::Fecha: return role == Qt::EditRole ? v : QVariant(FormatoRegion::fecha(v.toDate()));
    case Tipo::Decimal: {
        // Rates and coefficients are fixed point like money (NUMERIC with four decimals). The
        // cell is edited as text read by the region's rules (a spin box would take the
        // keypad's point for a thousands mark).
        const Money m = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
        return role == Qt::EditRole ? FormatoRegion::textoEdicion(m, 2) : FormatoRegion::importe(m, 2);
    }
    case Tipo::Texto:
    case Tipo::SiNo: return v.toString();
    // Reached for Entero, since tipoDe never returns Auto; the value is passed unchanged.
    default: return v;
    }
}

std::optional<QVariant> ModeloDataset::leerTexto(const QString& texto, Tipo tipo) {
    const QString t = texto.trimmed();
    // Blank text clears any non-text field to null. For text, see the default branch.
    if (t.isEmpty() && tipo != Tipo::Texto) return QVariant();
    switch (tipo) {
    case Tipo::Dinero:
        if (auto m = FormatoRegion::leerImporte(t)) return QVariant::fromValue(*m);
        return std::nullopt;
    case Tipo::Fecha:
        if (auto d = FormatoRegion::leerFecha(t)) return QVariant(*d);
        return std::nullopt;
    case Tipo::Entero: {
        bool ok = false;
        // Example: " 42 " is trimmed to "42" and read as 42. "4.5" does not parse and gives
        // nothing.
        const qlonglong n = t.toLongLong(&ok);
        if (ok) return QVariant(n);
        return std::nullopt;
    }
    case Tipo::Decimal:
        if (auto m = FormatoRegion::leerImporte(t)) return QVariant::fromValue(*m);
        return std::nullopt;
    case Tipo::SiNo: {
        // Lower case is accepted: "s" is stored as "S".
        const QString s = t.toUpper();
        if (s == "S" || s == "N") return QVariant(s);
        return std::nullopt;
    }
    // Text and Auto keep the untrimmed input, so "  " stays "  ". Only a truly empty string
    // becomes null.
    default: return texto.isEmpty() ? QVariant() : QVariant(texto);
    }
}

int ModeloDataset::longitudColumna(int columna) const {
    return columna >= 0 && columna < columnas_.size() ? ds_.longitud(columnas_[columna].campo) : 0;
}

bool ModeloDataset::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= filas_) return false;
    // Check-state edits are accepted only on SiNo columns; other roles besides EditRole are
    // refused.
    const bool casilla = role == Qt::CheckStateRole && tipoDe(index.column()) == Tipo::SiNo;
    if (role != Qt::EditRole && !casilla) return false;
    const Columna& c = columnas_[index.column()];
    if (c.soloLectura) return false;
    QVariant v = value;
    if (casilla) {
        // Checked becomes "S"; any other state becomes "N".
        v = QString(value.toInt() == Qt::Checked ? "S" : "N");
    } else if (value.metaType().id() == QMetaType::QString) {
        auto leido = leerTexto(value.toString(), tipoDe(index.column()));
        if (!leido) return false;
        v = *leido;
    }
    // A column declared as money takes whole cents within the bound, and says why not.
    if (c.tipo == Tipo::Dinero && v.metaType() == QMetaType::fromType<Money>()) {
        const QString fallo = FormatoRegion::FalloDinero(v.value<Money>());
        if (!fallo.isEmpty()) {
            MostrarMensaje(fallo, tmError, bmOk);
            return false;
        }
    }
    // The dataset moves to the edited row only while it is browsing; a row already in edit refuses
    // the change.
    if (ds_.fila() != index.row()) {
        // A row in edit is saved (or refused) by the window before the grid moves on.
        if (ds_.estado() != DatasetEditable::Estado::Navegando) return false;
        if (!ds_.irA(index.row())) return false;
    }
    // An unchanged value never calls setValor, so retyping the same text does not put the row into
    // edit.
    if (ds_.valor(c.campo) == v) return true;
    ds_.setValor(c.campo, v);
    return true;
}

Qt::ItemFlags ModeloDataset::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!columnas_[index.column()].soloLectura)
        f |= tipoDe(index.column()) == Tipo::SiNo ? Qt::ItemIsUserCheckable | Qt::ItemIsEditable : Qt::ItemIsEditable;
    return f;
}

QVariant ModeloDataset::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal) return section < columnas_.size() ? QVariant(columnas_[section].titulo) : QVariant();
    // The vertical header numbers rows from 1.
    return section + 1;
}
