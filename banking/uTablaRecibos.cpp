/*
 * A table shows the rows of a query in chosen columns and adds a checkable "Enviar" column, always
 * last. Column 0 holds each row's receipt code under Qt::UserRole + 1, and money cells keep their
 * raw value under Qt::UserRole, which total() reads. The cargando_ flag is raised during loading
 * and during marcar(), so alMarcar hears only the user's own ticks. BotonBarra and MostrarColumnas
 * are small helpers for the windows that host these tables.
 */
#include "uTablaRecibos.h"
#include "Consulta.h"
#include "ComunVentanas.h"
#include "DatosLista.h"
#include "FormatoRegion.h"
#include "ModeloConsulta.h"
#include <QToolBar>
#include <QToolButton>
#include <QHeaderView>

TablaRecibos::TablaRecibos(std::vector<Columna> columnas, QWidget* parent)
    : QTableWidget(parent), columnas_(std::move(columnas)) {
    // One column per Columna plus "Enviar", so the mark column is always columnCount() - 1.
    setColumnCount(int(columnas_.size()) + 1);
    QStringList t;
    for (const Columna& c : columnas_) t << QString::fromUtf8(c.titulo);
    t << "Enviar";
    setHorizontalHeaderLabels(t);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // itemChanged also fires for every cell set while loading, so the handler filters on cargando_
    // and on the last column.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (cargando_ || i->column() != columnCount() - 1) return;
        if (alMarcar) alMarcar(i->row(), i->checkState() == Qt::Checked);
    });
}

void TablaRecibos::cargar(Consulta& q, bool marcaDeLaFila, bool marca) {
    cargando_ = true;
    setRowCount(0);
    while (q.next()) {
        const int f = rowCount();
        insertRow(f);
        for (int c = 0; c < int(columnas_.size()); ++c) {
            // Checks the variant's exact type. Money cells are right-aligned and keep their raw
            // value for total(). Dates are formatted by region, and everything else is shown as a
            // string.
            const Campo v = q.campo(columnas_[c].campo);
            QString texto;
            auto* item = new QTableWidgetItem;
            const QVariant var = v.toVariant();
            if (var.canConvert<Money>() && var.userType() == qMetaTypeId<Money>()) {
                texto = FormatoRegion::importe(v.asMoney());
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                item->setData(Qt::UserRole, var);
            } else if (var.userType() == QMetaType::QDate) {
                texto = FormatoRegion::fecha(v.asDate());
            } else {
                texto = v.asString();
            }
            item->setText(texto);
            // Reads CODRECAUDACION, so every query loaded here must select that field.
            if (c == 0) item->setData(Qt::UserRole + 1, q.campo("CODRECAUDACION").asInt());
            setItem(f, c, item);
        }
        auto* m = new QTableWidgetItem;
        m->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // A row is ticked when MARCA, after trimming, is "S". Otherwise it takes the single marca
        // value.
        const bool si = marcaDeLaFila ? q.campo("MARCA").asString().trimmed() == "S" : marca;
        m->setCheckState(si ? Qt::Checked : Qt::Unchecked);
        setItem(f, columnCount() - 1, m);
    }
    cargando_ = false;
    resizeColumnsToContents();
}

int TablaRecibos::recibo(int fila) const {
    const QTableWidgetItem* i = item(fila, 0);
    // Returns 0 when the row has no item.
    return i ? i->data(Qt::UserRole + 1).toInt() : 0;
}

QList<int> TablaRecibos::recibos() const {
    QList<int> r;
    for (int f = 0; f < rowCount(); ++f) r << recibo(f);
    return r;
}

QList<int> TablaRecibos::marcados() const {
    QList<int> r;
    for (int f = 0; f < rowCount(); ++f)
        if (marcado(f)) r << recibo(f);
    return r;
}

bool TablaRecibos::marcado(int fila) const {
    const QTableWidgetItem* i = item(fila, columnCount() - 1);
    return i && i->checkState() == Qt::Checked;
}

void TablaRecibos::marcar(int fila, bool si) {
    // Raising cargando_ keeps alMarcar from being called for a programmatic mark.
    cargando_ = true;
    if (QTableWidgetItem* i = item(fila, columnCount() - 1)) i->setCheckState(si ? Qt::Checked : Qt::Unchecked);
    cargando_ = false;
}

void TablaRecibos::marcarTodos(bool si) {
    for (int f = 0; f < rowCount(); ++f) marcar(f, si);
}

void TablaRecibos::mostrarEnviar(bool si) { setColumnHidden(columnCount() - 1, !si); }

// Returns the first row with that code, or -1 if there is none.
int TablaRecibos::filaDe(int codigo) const {
    for (int f = 0; f < rowCount(); ++f)
        if (recibo(f) == codigo) return f;
    return -1;
}

// Sums the Qt::UserRole values of the column named campo. For example, 10.00 and 5.50 give 15.50.
// A cell with no Money there adds a default-constructed Money.
Money TablaRecibos::total(const char* campo) const {
    Money s;
    for (int c = 0; c < int(columnas_.size()); ++c)
        if (QString(columnas_[c].campo) == campo)
            for (int f = 0; f < rowCount(); ++f) s += item(f, c)->data(Qt::UserRole).value<Money>();
    return s;
}

// The icon is looked up by the button's text. The button goes at the end of the bar.
QToolButton* BotonBarra(QToolBar* barra, const char* texto) {
    auto* b = new QToolButton(barra);
    b->setText(QString::fromUtf8(texto));
    b->setIcon(IconoBarra(b->text()));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFocusPolicy(Qt::NoFocus);
    barra->addWidget(b);
    return b;
}

void MostrarColumnas(DatosLista* datos, std::vector<std::pair<const char*, const char*>> vistas) {
    // The view list is copied into the handler. On every opening, all fields are hidden first,
    // then only those listed are shown with their titles.
    QObject::connect(datos, &DatosLista::abierta, datos, [datos, vistas] {
        ModeloConsulta* o = datos->origen();
        for (const QString& c : datos->campos()) o->setVisible(c, false);
        for (const auto& [c, t] : vistas) {
            o->setVisible(c, true);
            o->setTitulo(c, QString::fromUtf8(t));
        }
    });
}
