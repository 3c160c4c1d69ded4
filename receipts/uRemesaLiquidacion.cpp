/*
 * Shows the settlement-file window: the batches of one community that have receipts of that
 * community, and below them the receipts of the selected batch. The batch query is bound to a
 * community by AbrirComunidad, and each time it opens or moves to another row the receipt grid is
 * requeried for the current batch code. The print menu sends that batch code to
 * ImprimirLiquidaciones, either for every receipt or only for owners without an e-mail address,
 * and the layout model comes from ModeloLiquidacionRemesa.
 */
#include "uRemesaLiquidacion.h"
#include "useleccionaLiquidacion.h"
#include "ComunListados.h"
#include "ComunVentanas.h"
#include "ReglasRemesaImpresion.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include <QButtonGroup>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// When set, this replaces the layout-choice dialog, so tests can answer it without user
// interaction.
std::function<int()> RespuestaModeloLiquidacion;

namespace {
// Turns UTF-8 literals into QString so accented column titles such as "Descripción" display
// correctly.
QString T(const char* s) { return QString::fromUtf8(s); }
}

int ModeloLiquidacionRemesa() {
    if (RespuestaModeloLiquidacion) return RespuestaModeloLiquidacion();
    return ElegirModeloLiquidacion();
}

TfrmRemesaLiqui::TfrmRemesaLiqui(QWidget* parent) : TwndMantenimientoSQL(parent) {
    setObjectName("frmRemesaLiqui");
    setWindowTitle("Fichero de Liquidaciones");
    resize(950, 650);
    FormTipo = ftMantenimiento;
    // Lists only the bound community's batches that have at least one receipt of that same
    // community, newest batch code first; :codcomunidad gets its value in AbrirComunidad.
    qryDatos->setSql("select r.*, c.nif as comunidad_cif from remesas r , comunidad c where r.codcomunidad = "
                     "c.codigo and r.codcomunidad = :codcomunidad and exists (select 1 from volunta v where "
                     "v.codremesas = r.codremesas and v.codcomunidad = :codcomunidad) order by r.codremesas desc");
    qryDatos->setCampoClave("CODREMESAS");
    // On every open, all columns are hidden first, so only the six listed ones show, each under
    // its own title.
    connect(qryDatos, &DatosLista::abierta, this, [this] {
        ModeloConsulta* o = qryDatos->origen();
        for (const QString& c : qryDatos->campos()) o->setVisible(c, false);
        const QList<QPair<const char*, const char*>> vistas = {
            {"CODREMESAS", "Codigo"},          {"TEXTOREMESA", "Descripción"}, {"FECHAEMISION", "Fecha Emisión"},
            {"NUMERORECIBOS", "Numero Registros"}, {"EUROTOTAL", "Importe"},       {"FALTA", "Fecha Alta"}};
        for (const auto& [c, t] : vistas) {
            o->setVisible(c, true);
            o->setTitulo(c, T(t));
        }
    });
    auto* titulo = new QLabel("Recibos de la remesa", this);
    layoutPrincipal->addWidget(titulo);
    qryVolunta = new DatosLista(dm->datos, dm->transacion, this);
    qryVolunta->setSql("SELECT V.CODRECAUDACION, V.APEYNOM, V.DEPARTAMENTO, V.EUROIMPORTE FROM VOLUNTA V "
                       "WHERE V.CODREMESAS = :CODREMESAS ORDER BY V.APEYNOM");
    grVolunta = RejillaLectura(this, qryVolunta);
    layoutPrincipal->addWidget(grVolunta);
    // Shared by row changes and by opening: it rebinds the batch code, and when there is no
    // current row RemesaActual gives 0, which is what gets bound.
    auto recibos = [this] {
        Proteger([&] {
            qryVolunta->close();
            qryVolunta->bind("CODREMESAS", RemesaActual());
            qryVolunta->open();
            qryVolunta->origen()->setVisible("CODRECAUDACION", false);
            qryVolunta->origen()->setTitulo("APEYNOM", "Titular del recibo");
            qryVolunta->origen()->setTitulo("DEPARTAMENTO", "Propiedad");
            qryVolunta->origen()->setTitulo("EUROIMPORTE", "Importe");
        });
    };
    connect(qryDatos, &DatosLista::filaCambiada, this, recibos);
    connect(qryDatos, &DatosLista::abierta, this, recibos);
    for (QToolButton* b : {dxBarLargeButton1, dxBarLargeButton2, dxBarLargeButton3, dxBarLargeButton8}) setSiempre(b, false);
    pmImprimir = new QMenu(this);
    pmImprimir->addAction("Imprimir todas las liquidaciones", this, [this] { ImprimirTodas(); });
    pmImprimir->addAction("Imprimir solo las que no tienen cuenta para enviar por mail", this,
                          [this] { ImprimirSinMail(); });
    // The print button opens the two-item menu at the mouse position instead of printing directly.
    Rebind(dxBarLargeButton9, this, [this] { pmImprimir->popup(QCursor::pos()); });
    Rebind(dxBarLargeButton7, this, [this] {
        // Nothing happens if the community search returns no code.
        if (const std::optional<int> codigo = BuscarCodigoComunidad()) Proteger([&] { AbrirComunidad(*codigo); });
    });
}

void TfrmRemesaLiqui::AbrirComunidad(int comunidad) {
    // The community code is stored before the query reopens, so the field matches the rows shown.
    codcomunidad = comunidad;
    qryDatos->close();
    qryDatos->bind("codcomunidad", comunidad);
    qryDatos->open();
    Campos = TCampos{};
    Campos[0] = {"TEXTOREMESA", "Texto de la remesa"};
}

// Returns 0 when the query is closed or has no current row, and callers treat any value of 0 or
// less as "no batch".
int TfrmRemesaLiqui::RemesaActual() const {
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODREMESAS").toInt() : 0;
}

// Returns an empty string without printing when no batch is selected; the model chooser is passed
// in as a callable, not as an already chosen number.
QString TfrmRemesaLiqui::ImprimirTodas() {
    const int r = RemesaActual();
    if (r <= 0) return {};
    return ImprimirLiquidaciones(r, false, [] { return ModeloLiquidacionRemesa(); }, this);
}

QString TfrmRemesaLiqui::ImprimirSinMail() {
    const int r = RemesaActual();
    if (r <= 0) return {};
    // The sheets read their own receipts; the window's list stays as it is.
    return ImprimirLiquidaciones(r, true, [] { return ModeloLiquidacionRemesa(); }, this);
}

void AbrirRemesaLiquidacion() {
    // The entry's contract asked for the community.
    TfrmRemesaLiqui w;
    // The window is only shown if opening the current community's batches succeeds.
    if (!Proteger([&] { w.AbrirComunidad(CodigoComunidadActual.toInt()); })) return;
    w.exec();
}
