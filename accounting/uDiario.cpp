/*
 * Journal window: a read-only grid over the SqlDiario query of one community and period, with
 * printouts and an export built on the same period. Abrir must run first; it stores the community,
 * the dates and the community query that every printout publishes. Each printout runs inside
 * Proteger. When its query returns no rows, it shows a message and prints nothing.
 */
#include "uDiario.h"
#include "ComunVentanas.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "ModeloConsulta.h"
#include "ReglasBalances.h"
#include "ReglasLiquidaciones.h"
#include "ReglasListadosDiario.h"
#include "entradas_bancos.h"
#include "entradas_contabilidad.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include "umensajes.h"
#include <QApplication>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmDiario::TfrmDiario(QWidget* parent) : QWidget(parent) {
    setObjectName(Entradas::kVentanaDiario);
    setWindowTitle("Diario");
    auto* l = new QVBoxLayout(this);
    qryDatos = new ModeloConsulta(dm->datos, dm->transacion, this);
    qryDatos->setSql(SqlDiario());
    grDatos = new QTableView(this);
    grDatos->setModel(qryDatos);
    grDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(grDatos);
}

TfrmDiario::~TfrmDiario() = default;

void TfrmDiario::Abrir(int comunidad, const QDate& inicio, const QDate& fin) {
    Comunidad = comunidad;
    Inicio = inicio;
    Fin = fin;
    qryComunidad = ComunidadDelPeriodo(*dm, comunidad, inicio, fin);
    const int n = qryComunidad->indiceCampo("NOMBRE");
    // The name stays empty when the query returns no row or has no NOMBRE column.
    Nombre = qryComunidad->numFilas() > 0 && n >= 0 ? qryComunidad->valor(0, n).toString().trimmed() : QString();
    // The query is closed before rebinding, so calling Abrir again reloads it for the new
    // community and dates.
    qryDatos->cerrar();
    qryDatos->bind("C", comunidad);
    qryDatos->bind("DESDE", inicio);
    qryDatos->bind("HASTA", fin);
    qryDatos->abrir();
    // Fetching every row lets rowCount, and so NumEntradas, give the full count rather than only
    // the rows fetched so far.
    qryDatos->fetchAll();
    // Only these columns stay visible, in this order, and the titles below are set on them.
    qryDatos->mostrarSolo({"NOMBRE", "FECHA", "DOCUMENTO", "DOCU_MINI", "CUENTACONTABLE", "DEBE", "HABER"});
    const char* titulos[][2] = {{"NOMBRE", "Comunidad"}, {"FECHA", "Fecha"},          {"DOCUMENTO", "Documento"},
                                {"DOCU_MINI", "Concepto"}, {"CUENTACONTABLE", "Cuenta"}, {"DEBE", "Debe"},
                                {"HABER", "Haber"}};
    for (const auto& t : titulos) qryDatos->setTitulo(t[0], t[1]);
}

int TfrmDiario::NumEntradas() const { return qryDatos->rowCount(); }

namespace {
// Publishes the community, the journal rows and the period dates under the names the report
// templates use; it needs Abrir to have run.
void publicarComunes(TfrmImprimir& imp, TfrmDiario& d) {
    imp.Publicar("fsComunidad", d.qryComunidad);
    imp.Publicar("fsDatosMov", std::make_shared<FuenteModeloConsulta>(*d.qryDatos));
    imp.setVariable("fechadesde", d.Inicio);
    imp.setVariable("fechahasta", d.Fin);
}
}  // namespace

bool TfrmDiario::ImprimirEstudio() {
    bool hecho = false;
    Proteger([&] {
        auto cierre = EstudioPresupuesto(*dm, Comunidad, Inicio, Fin);
        if (cierre->numFilas() == 0) {
            MostrarMensaje(T(TextosBalances::kSinRegistros), tmConfirmacion, bmOk);
            return;
        }
        TfrmImprimir imp;
        publicarComunes(imp, *this);
        imp.Publicar("fsGastosIngresos", cierre);
        // `hecho` takes what Mostrar returns; it stays false when there were no rows or Proteger
        // caught a failure.
        hecho = imp.Mostrar(TextosDiario::kPlantillaEstudio, this);
    });
    return hecho;
}

QString TfrmDiario::ExportarEstudio() {
    QString fichero;
    Proteger([&] {
        auto cierre = EstudioPresupuesto(*dm, Comunidad, Inicio, Fin);
        if (cierre->numFilas() == 0) {
            MostrarMensaje(T(TextosBalances::kSinRegistros), tmConfirmacion, bmOk);
            return;
        }
        const QString titulo = QApplication::applicationDisplayName();
        // The application display name shows the export message while the workbook is written. It
        // is restored on both the error path and the normal path.
        QApplication::setApplicationDisplayName(T(TextosDiario::kExportando));
        try {
            fichero = EscribirHojaResultado(CeldasPresupuesto(Nombre, Inicio, Fin, *cierre));
        } catch (const ErrorInforme& e) {
            QApplication::setApplicationDisplayName(titulo);
            MostrarMensaje(e.texto(), tmError, bmOk);
            return;
        }
        QApplication::setApplicationDisplayName(titulo);
        // The path is returned even when no spreadsheet application opens it; the user is only
        // told so.
        if (!AbrirFicheroEscritorio(fichero)) MostrarMensaje(T(kSinHojaCalculo), tmInformacion, bmOk);
    });
    return fichero;
}

bool TfrmDiario::ImprimirPropietarios() {
    bool hecho = false;
    Proteger([&] {
        auto filas = GastosPropietariosComunidad(*dm, Comunidad, Inicio, Fin);
        if (filas->numFilas() == 0) {
            MostrarMensaje(T(TextosBalances::kSinRegistros), tmConfirmacion, bmOk);
            return;
        }
        // The answer picks the template: one owner per page, or all owners together.
        const bool porPagina = MostrarMensaje(T(TextosDiario::kUnoPorPagina), tmConfirmacion, bmSi | bmNo) == mrSi;
        TfrmImprimir imp;
        publicarComunes(imp, *this);
        imp.Publicar("fsGastosPropietarios", filas);
        hecho = imp.Mostrar(porPagina ? TextosDiario::kPlantillaPropietariosPagina : TextosDiario::kPlantillaPropietarios,
                            this);
    });
    return hecho;
}

bool TfrmDiario::ImprimirMovimientos() {
    // An empty journal returns false without printing the statements.
    if (NumEntradas() == 0) return false;
    return Proteger([&] { Entradas::ImprimirExtractosComunidad(Comunidad, Inicio, Fin); });
}
