/*
 * Builds a community's quota table through the GENERA_CUADRO procedure, shows it in a read-only
 * grid and writes it to a spreadsheet. Abrir must run before Exportar, because Abrir fills `tabla`
 * and Exportar returns an empty name while `tabla` is unset. The table's last row holds the sums,
 * which appear in the footer label rather than as a grid row. ExportarCuadroComunidad builds the
 * dialog on the stack without showing it, then opens the written file on the desktop.
 */
#include "uComunidadCuadro.h"
#include "ComunCuotas.h"
#include "ExportarInforme.h"
#include "FormatoRegion.h"
#include "FuenteInforme.h"
#include "Money.h"
#include "Procedimiento.h"
#include "ReglasPresupuestos.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Presupuestos;

TfrmComunidadCuadro::TfrmComunidadCuadro(int codComunidad, bool completo, QWidget* parent)
    : QDialog(parent), comunidad_(codComunidad), completo_(completo) {
    setObjectName("frmComunidadCuadro");
    setWindowTitle("Detalle de cuotas");
    auto* l = new QVBoxLayout(this);
    lbBanda = new QLabel(completo ? "Detalle de cuotas" : "DETALLE DEL PRESUPUESTO", this);
    lbBanda->setAlignment(Qt::AlignCenter);
    l->addWidget(lbBanda);
    cxGrid1 = new QTableView(this);
    modelo = new QStandardItemModel(this);
    cxGrid1->setModel(modelo);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->verticalHeader()->setVisible(false);
    l->addWidget(cxGrid1, 1);
    lbPie = new QLabel(this);
    l->addWidget(lbPie);
    resize(1000, 600);
}

void TfrmComunidadCuadro::Abrir() {
    auto p = dm->NuevoProcedimiento("GENERA_CUADRO");
    p->bind("CCODCOMUNIDAD", comunidad_);
    p->ejecutar();
    // The last row of the table holds the sums: the grid shows it as its footer.
    tabla = TablaCuadro(comunidad_, completo_);
    const QStringList campos = tabla->campos();
    modelo->clear();
    modelo->setColumnCount(campos.size());
    for (int c = 0; c < campos.size(); ++c) modelo->setHeaderData(c, Qt::Horizontal, tabla->titulo(c));
    // Columns 0 and 1 and null cells are shown as trimmed text. Every other column is an amount,
    // taken as Money or converted from a double. Column 2 gets 4 decimals and the rest get 2.
    auto texto = [](const QVariant& v, int c) {
        if (c < 2 || v.isNull()) return v.toString().trimmed();
        const Money m = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
        return FormatoRegion::importe(m, c == 2 ? 4 : 2);
    };
    // The data rows exclude the final sums row. For example, a table of 11 rows fills the grid
    // with rows 0 to 9 and uses row 10 for the footer.
    const int datos = tabla->numFilas() - 1;
    for (int f = 0; f < datos; ++f) {
        QList<QStandardItem*> fila;
        for (int c = 0; c < campos.size(); ++c) {
            auto* it = new QStandardItem(texto(tabla->valor(f, c), c));
            if (c >= 2) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            fila << it;
        }
        modelo->appendRow(fila);
    }
    QStringList pie;
    // The footer starts at column 3, so columns 0 to 2 have no sum shown. Each entry is "title:
    // amount", joined by four spaces.
    for (int c = 3; c < campos.size(); ++c) pie << tabla->titulo(c) + ": " + texto(tabla->valor(datos, c), c);
    lbPie->setText(pie.join("    "));
}

QString TfrmComunidadCuadro::Exportar() { return tabla ? EscribirCuadro(*tabla, completo_) : QString(); }

void ExportarCuadroComunidad(int codComunidad, bool completo) {
    QString fichero;
    {
        TfrmComunidadCuadro w(codComunidad, completo);
        Intentar([&] {
            w.Abrir();
            fichero = w.Exportar();
        });
    }
    // The message appears only when a file was written but the desktop could not open it.
    if (!fichero.isEmpty() && !AbrirFicheroEscritorio(fichero))
        MostrarMensaje(QString::fromUtf8(Textos::kSinExcel), tmInformacion, bmOk);
}
