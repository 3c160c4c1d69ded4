#include "VentanasContabilidad.h"
#include "ErrorBD.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "FuenteInforme.h"
#include "ReglasGastos.h"
#include "umensajes.h"
#include "utildb.h"
#include <QChart>
#include <QChartView>
#include <QPieSeries>

QString ExportarAExcel(QAbstractItemModel& modelo, const QString& titulo) {
    const QString fichero = DameFicheroTemporal("xlsx");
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
    return fichero;
}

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
    for (QPieSlice* s : serie->slices()) {
        s->setLabel(QString("%1 %2%").arg(s->label()).arg(100 * s->percentage(), 0, 'f', 1));
        s->setLabelVisible(true);
    }
    PonerGrafico(vista, titulo, serie);
}

void PonerGrafico(QChartView* vista, const QString& titulo, QAbstractSeries* serie) {
    auto* chart = new QChart;
    chart->addSeries(serie);
    chart->setTitle(titulo);
    QChart* antes = vista->chart();
    vista->setChart(chart);
    delete antes;
}
