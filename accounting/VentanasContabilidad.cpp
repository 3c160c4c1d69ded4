/*
 * Helpers shared by the accounting windows: exporting a grid to a temporary spreadsheet, running
 * actions with messages instead of exceptions, replacing a chart view's chart, and building and
 * filling the invoice data page with its payments grid. CrearPaginaDatosFactura creates one line
 * edit per CampoFactura in the given order. RellenarCamposFactura fills those edits by the same
 * index, so both must receive the same field list. The payments list created with the page is
 * bound and reopened for each invoice by AbrirPagosFactura.
 */
#include "VentanasContabilidad.h"
#include "ErrorBD.h"
#include "ModeloConsulta.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "FuenteInforme.h"
#include "ReglasGastos.h"
#include "umensajes.h"
#include "utildb.h"
#include "ComunVentanas.h"
#include "DatosLista.h"
#include "FormatoRegion.h"
#include "moduloDatos.h"
#include <QChart>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QChartView>
#include <QPieSeries>

QString ExportarAExcel(QAbstractItemModel& modelo, const QString& titulo) {
    const QString fichero = DameFicheroTemporal("xlsx");
    // An empty temporary name is thrown as ErrorInforme, so it takes the same path as an export
    // failure: a message, then an empty return. Exceptions of any other type are not caught here.
    try {
        if (fichero.isEmpty()) throw ErrorInforme("No se ha podido crear el fichero temporal");
        FuenteModelo f(modelo);
        ExportarDatos(f, FormatoRejilla::Xlsx, fichero, titulo);
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
        return {};
    }
    // The file stays where it is when no application could open it.
    if (!AbrirFicheroEscritorio(fichero)) MostrarMensaje(QString::fromUtf8(TextosGastos::kSinExcel), tmInformacion, bmOk);
    // The path is returned whether or not the desktop managed to open it.
    return fichero;
}

// Only ErrorContabilidad and ErrorBD become a message and false; any other exception reaches the
// caller. A rule refusal is shown with the tipo it was thrown with, and a database error always as
// tmError.
bool ProtegerAccion(const std::function<void()>& accion) {
    try {
        accion();
    } catch (const ErrorContabilidad& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        return false;
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return false;
    }
    return true;
}

void PonerTarta(QChartView* vista, const QString& titulo, const QVector<QPair<QString, double>>& porciones) {
    auto* serie = new QPieSeries;
    for (const auto& [texto, valor] : porciones) serie->append(texto, valor);
    // QPieSlice::percentage is a fraction of the series total, scaled here by 100. Values 30 and
    // 10 give 75 and 25 before the label suffix. Labels are set only after every slice is
    // appended, so each percentage reflects the whole series.
    for (QPieSlice* s : serie->slices()) {
        s->setLabel(QString("%1 %2%").arg(s->label(), FormatoRegion::importe(Money::fromDouble(100 * s->percentage()), 1)));
        s->setLabelVisible(true);
    }
    PonerGrafico(vista, titulo, serie);
}

void PonerGrafico(QChartView* vista, const QString& titulo, QAbstractSeries* serie) {
    auto* chart = new QChart;
    // addSeries hands the series to the new chart.
    chart->addSeries(serie);
    chart->setTitle(titulo);
    // setChart releases the view's previous chart to the caller, so the old chart is deleted here,
    // after the new one is in place.
    QChart* antes = vista->chart();
    vista->setChart(chart);
    delete antes;
}

PaginaDatosFactura CrearPaginaDatosFactura(QWidget* pagina, const QVector<CampoFactura>& campos) {
    PaginaDatosFactura p;
    auto* h = new QHBoxLayout(pagina);
    auto* forma = new QFormLayout;
    // Each field gets one read-only line edit, in the order of campos. detalles keeps that order,
    // and RellenarCamposFactura relies on it to pair fields by index.
    for (const CampoFactura& c : campos) {
        auto* e = new QLineEdit(pagina);
        e->setReadOnly(true);
        forma->addRow(QString::fromUtf8(c.etiqueta), e);
        p.detalles << e;
    }
    h->addLayout(forma);
    // The payments list uses the global dm connection and is given its SQL and key here;
    // AbrirPagosFactura binds the invoice and opens it.
    p.qryPagos = new DatosLista(dm->datos, dm->transacion, pagina);
    p.qryPagos->setSql(SqlGastos::kPagos);
    p.qryPagos->setCampoClave("CODCOBROBASE_MVTO");
    p.grPagos = new QTableView(pagina);
    p.grPagos->setObjectName("grPagos");
    EnlazarRejilla(p.grPagos, p.qryPagos);
    h->addWidget(p.grPagos);
    return p;
}

void RellenarCamposFactura(const QVector<QLineEdit*>& detalles, const QVector<CampoFactura>& campos,
                           const DatosLista& lista, bool hay) {
    // Fields are paired by index, and the loop stops at the shorter list. With hay false, every
    // field gets an empty text.
    for (int i = 0; i < detalles.size() && i < campos.size(); ++i) {
        QStringList partes;
        if (hay)
            for (const QString& c : campos[i].columnas) {
                const QVariant v = lista.valor(c);
                // Money values use the region's amount format and other values are trimmed.
                // simplified then collapses the blanks left by empty parts, so columns "A" and ""
                // give "A" rather than "A ".
                partes << (v.userType() == qMetaTypeId<Money>() ? FormatoRegion::importe(v.value<Money>())
                                                                 : v.toString().trimmed());
            }
        detalles[i]->setText(partes.join(' ').simplified());
    }
}

void AbrirPagosFactura(DatosLista* qryPagos, int gasto) {
    Proteger([&] {
        // Each call closes the list, binds the invoice code to CODIGO and reopens it. The visible
        // columns and their titles are set again after every open.
        qryPagos->close();
        qryPagos->bind("CODIGO", gasto);
        qryPagos->open();
        qryPagos->origen()->mostrarSolo({"FECHAMVTO", "EUROIMPORTE"});
        qryPagos->origen()->setTitulo("FECHAMVTO", "Fecha Movimiento");
        qryPagos->origen()->setTitulo("EUROIMPORTE", "Importe");
    });
}

QToolButton* BotonBarra(QToolBar* barra, const QString& texto) {
    // The button is parented to the bar and shows its text under its icon.
    auto* b = new QToolButton(barra);
    b->setText(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    barra->addWidget(b);
    return b;
}

void ColumnasListaFacturas(ModeloConsulta& lista) {
    // One table supplies both the columns shown and their titles, so a pair added here is shown
    // and titled.
    const QList<QPair<const char*, const char*>> vistas = {
        {"TIPO", "Tipo"},          {"CUENTACONTABLE", "Cuenta"},   {"NUMFACTURA", "Factura"},
        {"DESCRIPCION", "Descripción"}, {"EMPRESA", "Proveedor"}, {"CONTADOR_DOCUMENTO", "Archivo"},
        {"FECHAALTA", "Alta"},     {"EUROIMPORTE", "Importe"},     {"AEUROIMPORTE", "Pagado"},
        {"FECHACOBRO", "Fecha Pago"}};
    QStringList campos;
    for (const auto& v : vistas) campos << v.first;
    lista.mostrarSolo(campos);
    for (const auto& [c, t] : vistas) lista.setTitulo(c, QString::fromUtf8(t));
}
