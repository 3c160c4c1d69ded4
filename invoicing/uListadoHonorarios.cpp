/*
 * Fee report by community. The constructor puts a seven-column table and an export button under
 * the shared filter, and Leer refills the table from ComunidadesHonorarios each time either
 * community bound changes. Imprimir runs the same query again and publishes it for the fees
 * template. Exportar sends the table, as last filled, to a spreadsheet.
 */
#include "uListadoHonorarios.h"
#include "FormatoRegion.h"
#include "FuenteInforme.h"
#include "VentanasContabilidad.h"
#include "uimprimir.h"
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TfrmListadoHonorarios::TfrmListadoHonorarios(QWidget* parent)
    : TfrmFiltroHonorarios("Informe de Honorarios", false, parent) {
    setObjectName("frmListadoHonorarios");
    modelo = new QStandardItemModel(0, 7, this);
    modelo->setHorizontalHeaderLabels({"Codigo", "Nombre", "Direccion", "Numero", "Poblacion", "Provincia", "Honorarios"});
    grid = new QTableView(this);
    grid->setModel(modelo);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    cuerpo->addWidget(grid, 1);
    btnExcel = new QPushButton("&Exportar a excel", this);
    cuerpo->addWidget(btnExcel, 0, Qt::AlignRight);
    connect(btnExcel, &QPushButton::clicked, this, [this] { Exportar(); });
    // Each keystroke in either bound runs the query again.
    for (QLineEdit* e : {edDesdeComunidad, edHastaComunidad})
        connect(e, &QLineEdit::textChanged, this, [this] { Leer(); });
    resize(820, 560);
    Leer();
}

// If the query fails it returns 0 before clearing, so the table keeps its previous rows. Money
// cells are formatted for the region and aligned right; other values become trimmed text. Returns
// the number of rows read.
int TfrmListadoHonorarios::Leer() {
    std::shared_ptr<TablaInforme> t;
    if (!ProtegerAccion([&] { t = ComunidadesHonorarios(edDesdeComunidad->text(), edHastaComunidad->text()); })) return 0;
    modelo->setRowCount(0);
    for (int r = 0; r < t->numFilas(); ++r) {
        QList<QStandardItem*> fila;
        for (int c = 0; c < 7; ++c) {
            const QVariant v = t->valor(r, c);
            auto* it = new QStandardItem;
            if (v.userType() == qMetaTypeId<Money>()) {
                it->setText(FormatoRegion::importe(v.value<Money>()));
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else {
                it->setText(v.toString().trimmed());
            }
            fila.push_back(it);
        }
        modelo->appendRow(fila);
    }
    return t->numFilas();
}

bool TfrmListadoHonorarios::Imprimir() {
    TfrmImprimir imp;
    int n = 0;
    // The print queries again instead of using the model, so the printed rows follow the current
    // bounds even when the last Leer failed. The table is published under the name fsComunidades.
    if (!ProtegerAccion([&] {
            auto t = ComunidadesHonorarios(edDesdeComunidad->text(), edHastaComunidad->text());
            n = t->numFilas();
            imp.Publicar("fsComunidades", t);
        }))
        return false;
    if (!HayFilas(n)) return false;
    return imp.Mostrar(QString::fromUtf8(PlantillasHonorarios::kHonorarios), this);
}

// Exports the model as it is displayed, titled with the window title, and passes back what
// ExportarAExcel returns.
QString TfrmListadoHonorarios::Exportar() { return ExportarAExcel(*modelo, windowTitle()); }

void AbrirInformeHonorariosVentana() {
    TfrmListadoHonorarios w(QApplication::activeWindow());
    w.exec();
}
