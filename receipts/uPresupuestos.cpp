/*
 * Builds the windows for keeping a community's budgets: the budget list, its groups of expenses
 * (repartition groups), which property types each group covers, the coefficient each property
 * pays, and the expense lines in each group. TfrmPresupuestos holds the budget dataset qryDatos
 * with a chain of detail datasets under it (groups, then types, coefficients and expenses of the
 * current group), so moving the cursor on a level reloads every level beneath it. Groups and
 * expense lines are not edited in the grids: buttons open the TfrmConceptoPresu and TfrmGastoPresu
 * dialogs, each working on its own one-row dataset, and the window reopens or refreshes its
 * details after the dialog returns. TfrmCoeficiente shows the coefficients of one group picked
 * from a combo box. The quotas are written and committed again with GrabaCuota when the window
 * closes, when the community changes and before two of the reports.
 */
#include "uPresupuestos.h"
#include "ComunCuotas.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "Procedimiento.h"
#include "RejillaDataset.h"
#include "ReglasPresupuestos.h"
#include "defines.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "uCuentaContable.h"
#include "uDialogosCuota.h"
#include "uProgreso.h"
#include "uimprimir.h"
#include "umensajes.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Presupuestos;
using T_ = ModeloDataset::Tipo;

namespace {
// Turns a UTF-8 literal into a QString, so that texts with accented letters reach the widgets
// intact.
QString T(const char* s) { return QString::fromUtf8(s); }

// A box of a titled panel holding a grid and a column of buttons.
QGroupBox* Panel(QWidget* padre, const QString& titulo, QWidget* rejilla, const QVector<QPushButton*>& botones) {
    auto* g = new QGroupBox(titulo, padre);
    auto* l = new QHBoxLayout(g);
    l->addWidget(rejilla, 1);
    // With an empty button list the grid fills the box alone; otherwise the buttons are stacked
    // and a trailing stretch keeps them at the top.
    if (!botones.isEmpty()) {
        auto* b = new QVBoxLayout;
        for (QPushButton* x : botones) b->addWidget(x);
        b->addStretch();
        l->addLayout(b);
    }
    return g;
}
}  // namespace

// ====================================================================== budgets window

TfrmPresupuestos::TfrmPresupuestos(int codComunidad, QWidget* parent) : TfrmHijoM(parent), comunidad_(codComunidad) {
    // The budgets window of one community; the search action is relabelled because it switches
    // community here rather than searching.
    setObjectName("frmPresupuestos");
    bBuscar->setText("Cambiar Comunidad");
    // Only budgets of the community bound to :CODCOMUNIDAD_VENTANA (set in AbrirComunidad) are
    // listed, newest code first.
    qryDatos->setSelectSql("SELECT CODIGO, CODCOMUNIDAD, FECHAINICIO, MESES, TITULO FROM PRESUPUESTOS "
                           "WHERE CODCOMUNIDAD = :CODCOMUNIDAD_VENTANA ORDER BY CODIGO DESC");
    qryDatos->setInsertSql("INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, MESES, TITULO) "
                           "VALUES (:CODIGO, :CODCOMUNIDAD, :FECHAINICIO, :MESES, :TITULO)");
    // The row is found by its old code, so the update can change CODIGO itself.
    qryDatos->setModifySql("UPDATE PRESUPUESTOS SET CODIGO = :CODIGO, CODCOMUNIDAD = :CODCOMUNIDAD, "
                           "FECHAINICIO = :FECHAINICIO, MESES = :MESES, TITULO = :TITULO WHERE CODIGO = :OLD_CODIGO");
    qryDatos->setDeleteSql("DELETE FROM PRESUPUESTOS WHERE CODIGO = :OLD_CODIGO");
    qryDatos->setCampoClave("CODIGO");

    // Each detail dataset shares the program's database and transaction, is owned by the window
    // and follows its master; the parameter names in each detail query match column names of its
    // master's row (for instance :CODIGO of the budget in the group query).
    auto detalle = [this](const QString& nombre, DatasetEditable* maestro) {
        auto* d = new DatasetEditable(dm->datos, dm->transacion, this);
        d->setObjectName(nombre);
        d->setMaestro(maestro);
        return d;
    };
    // Only delete SQL is set for groups here, since new and changed groups go through the
    // TfrmConceptoPresu dialog. In FECHACALCULADA a null count is taken as zero: 12 payments with
    // 9 remaining gives FECHA_INICIO plus 3 months, and both counts null gives FECHA_INICIO
    // itself.
    qryConcepto = detalle("qryConcepto", qryDatos);
    // FECHACALCULADA: the start moved on by the payments already issued (NUMEROCUOTAS minus
    // CUOTASRESTANTES) months; worked out here, never stored.
    qryConcepto->setSelectSql("SELECT P.*, DATEADD(MONTH, COALESCE(P.NUMEROCUOTAS, 0) - COALESCE(P.CUOTASRESTANTES, 0), "
                              "P.FECHA_INICIO) AS FECHACALCULADA FROM PRESUPUESTO_CONCEPTO P "
                              "WHERE P.CODCOMUNIDAD = :CODCOMUNIDAD AND P.CODPRESUPUESTO = :CODIGO ORDER BY P.CODIGO");
    qryConcepto->setDeleteSql("DELETE FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD "
                              "AND CODPRESUPUESTO = :OLD_CODPRESUPUESTO AND CODIGO = :OLD_CODIGO");
    qryConcepto->setCampoClave("CODIGO");
    // Property types of the current group; the inner join with TIPO_FINCA drops any group row
    // whose type has no matching entry in the community.
    qryGrupo = detalle("qryGrupo", qryConcepto);
    qryGrupo->setSelectSql("SELECT G.CODIGO, G.CODTIPOFINCA, T.DESCRIPCION, G.AFECTADO FROM PRESUPUESTO_CONCEPTOGRUPO G "
                           "JOIN TIPO_FINCA T ON T.CODIGO = G.CODTIPOFINCA AND T.CODCOMUNIDAD = G.CODCOMUNIDAD "
                           "WHERE G.CODCOMUNIDAD = :CODCOMUNIDAD AND G.CODPRESUPUESTO = :CODPRESUPUESTO "
                           "AND G.CODCONCEPTO = :CODIGO ORDER BY G.CODTIPOFINCA");
    // AFECTADO is the only column this grid can write.
    qryGrupo->setModifySql("UPDATE PRESUPUESTO_CONCEPTOGRUPO SET AFECTADO = :AFECTADO WHERE CODIGO = :OLD_CODIGO");
    qryGrupo->setCampoClave("CODIGO");
    // Coefficients of the current group, limited by the EXISTS clause to properties whose type is
    // marked AFECTADO = 'S' in that group, so marking or unmarking a type changes which rows this
    // query returns.
    qryCoeficiente = detalle("qryCoeficiente", qryConcepto);
    qryCoeficiente->setSelectSql(
        "SELECT PC.CODPRESUPUESTO, PC.CODCOMUNIDAD, PC.CODCONCEPTO, PC.CODINMUEBLE, I.CODIGOFINCA, I.DEPARTAMENTO, "
        "PC.COEFICIENTE FROM PRESUPUESTO_COEFICIENTES PC JOIN INMUEBLES I ON I.CODIGO = PC.CODINMUEBLE "
        "WHERE PC.CODCOMUNIDAD = :CODCOMUNIDAD AND PC.CODPRESUPUESTO = :CODPRESUPUESTO AND PC.CODCONCEPTO = :CODIGO "
        "AND EXISTS (SELECT 1 FROM PRESUPUESTO_CONCEPTOGRUPO G WHERE G.CODCOMUNIDAD = PC.CODCOMUNIDAD "
        "AND G.CODPRESUPUESTO = PC.CODPRESUPUESTO AND G.CODCONCEPTO = PC.CODCONCEPTO "
        "AND G.CODTIPOFINCA = I.CODTIPOFINCA AND G.AFECTADO = 'S') ORDER BY I.CODIGOFINCA");
    // Any coefficient saved from this grid is flagged TECLEADO = 'S', which is how a typed value
    // is told apart from a calculated one on recalculation.
    qryCoeficiente->setModifySql(
        "UPDATE PRESUPUESTO_COEFICIENTES SET COEFICIENTE = :COEFICIENTE, TECLEADO = 'S' "
        "WHERE CODPRESUPUESTO = :OLD_CODPRESUPUESTO "
        "AND CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODCONCEPTO = :OLD_CODCONCEPTO AND CODINMUEBLE = :OLD_CODINMUEBLE");
    // Within one group, a property appears once, so the property code identifies the row.
    qryCoeficiente->setCampoClave("CODINMUEBLE");
    // Expense lines of the current group, ordered by description; as with groups, only deletion
    // happens here and inserts and edits go through TfrmGastoPresu.
    qryGastos = detalle("qryGastos", qryConcepto);
    qryGastos->setSelectSql("SELECT * FROM PRESUPUESTO_GASTOSCOMUNIDAD WHERE CODCOMUNIDAD = :CODCOMUNIDAD "
                            "AND CODPRESUPUESTO = :CODPRESUPUESTO AND CODCONCEPTO = :CODIGO ORDER BY DESCRIPCION");
    qryGastos->setDeleteSql("DELETE FROM PRESUPUESTO_GASTOSCOMUNIDAD WHERE CODIGO = :OLD_CODIGO "
                            "AND CODPRESUPUESTO = :OLD_CODPRESUPUESTO AND CODCOMUNIDAD = :OLD_CODCOMUNIDAD "
                            "AND CODCONCEPTO = :OLD_CODCONCEPTO");
    qryGastos->setCampoClave("CODIGO");

    // The tab control fills Panel3, the work area given by the TfrmHijoM base.
    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName("PageControl1");
    (new QVBoxLayout(Panel3))->addWidget(PageControl1);

    // ---- "Datos presupuesto"
    tsDatos = new QWidget;
    auto* ld = new QVBoxLayout(tsDatos);
    auto* f = new QFormLayout;
    edFechaInicio = dsDatos->fecha(EditFecha(tsDatos, "edFechaInicio"), "FECHAINICIO");
    // The title is forced to upper case and limited to 150 characters; MESES is a plain text
    // editor with no range set here.
    edTitulo = dsDatos->texto(new QLineEdit(tsDatos), "TITULO", EnlaceCampos::Caso::Mayusculas);
    edTitulo->setObjectName("edTitulo");
    edTitulo->setMaxLength(150);
    edMeses = dsDatos->texto(new QLineEdit(tsDatos), "MESES");
    edMeses->setObjectName("edMeses");
    f->addRow("Fecha de inicio", edFechaInicio);
    f->addRow(T("Título"), edTitulo);
    f->addRow("Meses", edMeses);
    ld->addLayout(f);
    // Where a budget becomes the owners' quotas: not here, but in the community file.
    lbCuotas = new QLabel(T(kAvisoCuotas), tsDatos);
    lbCuotas->setObjectName("lbCuotas");
    lbCuotas->setWordWrap(true);
    ld->addWidget(lbCuotas);

    // One row per group; the IMPORTE column is summed into a Total footer and COEFICIENTE is shown
    // as a yes/no column.
    gridConceptos = new RejillaDataset(*qryConcepto, tsDatos);
    gridConceptos->setObjectName("gridConceptos");
    gridConceptos->agregarColumna("TIPO", "Tipo", T_::Texto);
    gridConceptos->agregarColumna("DESCRIPCION", T("Descripción"), T_::Texto);
    gridConceptos->agregarColumna("IMPORTE", "Importe", T_::Dinero);
    gridConceptos->agregarColumna("COEFICIENTE", "Coeficiente", T_::SiNo);
    gridConceptos->agregarColumna("NUMEROCUOTAS", "Cuotas", T_::Entero);
    gridConceptos->agregarColumna("PERIOCIDAD_MESES", "Meses", T_::Entero);
    gridConceptos->agregarColumna("FECHA_INICIO", "Inicio", T_::Fecha);
    gridConceptos->agregarColumna("CUOTASRESTANTES", "Restantes", T_::Entero);
    gridConceptos->agregarColumna("FECHA_PROXIMA_EMISION", T("Próxima emisión"), T_::Fecha);
    gridConceptos->sumar("IMPORTE", "Total");
    auto* b3 = Boton(tsDatos, "cxButton3", "Nuevo", "Inserta un nuevo grupo de reparto");
    auto* b4 = Boton(tsDatos, "cxButton4", "Modificar", "Modifica el grupo seleccionado");
    auto* b5 = Boton(tsDatos, "cxButton5", "Eliminar", "Elimina el grupo seleccionado");

    gridGrupo = new RejillaDataset(*qryGrupo, tsDatos);
    gridGrupo->setObjectName("gridGrupo");
    gridGrupo->agregarColumna("DESCRIPCION", "Tipo de propiedad", T_::Texto);
    gridGrupo->agregarColumna("AFECTADO", "Marque el tipo de propiedad afectada", T_::SiNo, false);
    // Each change of a type mark is written at once and the coefficients are reopened, because
    // their query filters on AFECTADO.
    gridGrupo->alEditar = [this] { EscribirAlEditar(qryGrupo, true); };

    gridCoeficientes = new RejillaDataset(*qryCoeficiente, tsDatos);
    gridCoeficientes->setObjectName("gridCoeficientes");
    gridCoeficientes->agregarColumna("CODIGOFINCA", T("Código"), T_::Entero);
    gridCoeficientes->agregarColumna("DEPARTAMENTO", "Propiedad", T_::Texto);
    gridCoeficientes->agregarColumna("COEFICIENTE", "Coeficiente", T_::Decimal, false);
    gridCoeficientes->sumar("COEFICIENTE", "Total", 4);
    // A typed coefficient is written at once; nothing else depends on it in this window, so no
    // reopening is needed.
    gridCoeficientes->alEditar = [this] { EscribirAlEditar(qryCoeficiente, false); };
    auto* b2 = Boton(tsDatos, "cxButton2", "Calcular Coeficientes", "Calcula los coeficientes del grupo");
    auto* b1 = Boton(tsDatos, "cxButton1", "Imprimir coeficientes", "Imprime los coeficientes del presupuesto");

    gridGastos = new RejillaDataset(*qryGastos, tsDatos);
    gridGastos->setObjectName("gridGastos");
    gridGastos->agregarColumna("DESCRIPCION", T("Descripción"), T_::Texto);
    gridGastos->agregarColumna("TIPO", "Tipo", T_::Texto);
    gridGastos->agregarColumna("EUROIMPORTE", "Importe", T_::Dinero);
    gridGastos->agregarColumna("CUENTACONTABLE", "Cuenta contable", T_::Texto);
    gridGastos->sumar("EUROIMPORTE", "Total");
    auto* b6 = Boton(tsDatos, "cxButton6", "Nuevo", "Inserta un nuevo gasto");
    auto* b7 = Boton(tsDatos, "cxButton7", "Modificar", "Modifica el gasto seleccionado");
    auto* b8 = Boton(tsDatos, "cxButton8", "Eliminar", "Elimina el gasto seleccionado");

    // Groups sit on top, types and coefficients side by side in the middle, expense lines at the
    // bottom; all three levels follow the selected group.
    auto* partes = new QSplitter(Qt::Vertical, tsDatos);
    partes->addWidget(Panel(partes, "Grupos de reparto del presupuesto", gridConceptos, {b3, b4, b5}));
    auto* medio = new QSplitter(Qt::Horizontal, partes);
    medio->addWidget(Panel(medio, "Propiedades incluidas en el grupo de reparto", gridGrupo, {}));
    medio->addWidget(Panel(medio, "Coeficiente de las propiedades para cada grupo de reparto", gridCoeficientes, {b2, b1}));
    partes->addWidget(medio);
    partes->addWidget(Panel(partes, "Gastos incluidos en el grupo de reparto", gridGastos, {b6, b7, b8}));
    ld->addWidget(partes, 1);
    PageControl1->addTab(tsDatos, "Datos presupuesto");

    // ---- "Listado de presupuestos"
    tsListado = new QWidget;
    // The listing grid shows the same qryDatos as the data tab, so choosing a row here changes the
    // budget shown there; a double click jumps to the data tab.
    gridListado = new RejillaDataset(*qryDatos, tsListado);
    gridListado->setObjectName("gridListado");
    gridListado->agregarColumna("CODIGO", T("Código"), T_::Entero);
    gridListado->agregarColumna("FECHAINICIO", "Fecha de inicio", T_::Fecha);
    gridListado->agregarColumna("TITULO", T("Título"), T_::Texto);
    (new QVBoxLayout(tsListado))->addWidget(gridListado);
    PageControl1->addTab(tsListado, "Listado de presupuestos");
    connect(gridListado, &RejillaDataset::dobleClic, this, [this] { PageControl1->setCurrentWidget(tsDatos); });

    // The pages change only while the budget is browsed.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        // While a budget is being edited or inserted, any switch away from the data tab is turned
        // back, so the listing grid cannot move the budget cursor in the middle of an edit.
        if (EnEdicion() && PageControl1->currentWidget() != tsDatos) PageControl1->setCurrentWidget(tsDatos);
    });

    // The print action pops up this menu at the mouse position; each entry runs one of the report
    // handlers further down.
    menuImprimir = new QMenu(this);
    menuImprimir->setObjectName("menuImprimir");
    connect(menuImprimir->addAction("Detalle del Presupuesto"), &QAction::triggered, this, [this] { ListadoModelo1Click(); });
    connect(menuImprimir->addAction("Resumen de gastos por grupo"), &QAction::triggered, this, [this] { ListadoModelo2Click(); });
    connect(menuImprimir->addAction("Agrupado en excel ( cuotas a pagar )"), &QAction::triggered, this,
            [this] { AgrupadoenExcel1Click(); });
    connect(menuImprimir->addAction(T("Relación de cuentas")), &QAction::triggered, this, [this] { Relacindecuentas1Click(); });
    connect(bimprimir, &QAction::triggered, this, [this] { menuImprimir->popup(QCursor::pos()); });
    connect(bBuscar, &QAction::triggered, this, [this] { bBuscarClick(); });

    connect(b3, &QPushButton::clicked, this, [this] { cxButton3Click(); });
    connect(b4, &QPushButton::clicked, this, [this] { cxButton4Click(); });
    connect(b5, &QPushButton::clicked, this, [this] { cxButton5Click(); });
    connect(b2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    connect(b1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    connect(b6, &QPushButton::clicked, this, [this] { cxButton6Click(); });
    connect(b7, &QPushButton::clicked, this, [this] { cxButton7Click(); });
    connect(b8, &QPushButton::clicked, this, [this] { cxButton8Click(); });
    // A double click on a group or an expense line does the same as its Modificar button.
    connect(gridConceptos, &RejillaDataset::dobleClic, this, [this] { cxButton4Click(); });
    connect(gridGastos, &RejillaDataset::dobleClic, this, [this] { cxButton7Click(); });

    // The button handlers open the dialogs only through these pointers, which are set to the free
    // functions defined with each dialog.
    nuevoGrupo = &NuevoConceptoPresupuesto;
    modificarGrupo = &ModificarConceptoPresupuesto;
    nuevoGasto = &NuevoGastoPresupuesto;
    modificarGasto = &ModificarGastoPresupuesto;
    resize(1000, 720);
}

// Switches the window to another community: the query parameter is rebound, the budgets reopened,
// then the detail datasets reopened beneath the new current budget, and the title updated with the
// community name.
void TfrmPresupuestos::AbrirComunidad(int codComunidad) {
    comunidad_ = codComunidad;
    qryDatos->bind("CODCOMUNIDAD_VENTANA", codComunidad);
    if (qryDatos->activo()) qryDatos->close();
    AbrirDatos();
    ReabrirDetalles();
    setWindowTitle(T(Textos::kTitulo) + NombreComunidad(codComunidad));
}

void TfrmPresupuestos::ReabrirDetalles() {
    // Opened from the top level down, groups before the three datasets that depend on the current
    // group.
    for (DatasetEditable* d : {qryConcepto, qryGrupo, qryCoeficiente, qryGastos}) d->open();
}

int TfrmPresupuestos::PresupuestoActual() const {
    // Gives 0 when no budget row is current or while a new budget is being inserted, since its
    // code is only drawn on saving; every caller reads 0 as "no budget" and stops.
    if (!qryDatos->activo() || qryDatos->fila() < 0 || qryDatos->estado() == DatasetEditable::Estado::Insertando) return 0;
    return qryDatos->valor("CODIGO").toInt();
}

int TfrmPresupuestos::GrupoActual() const {
    // Gives 0 when no group row is current, which the group and expense handlers use to do
    // nothing.
    return qryConcepto->activo() && qryConcepto->fila() >= 0 ? qryConcepto->valor("CODIGO").toInt() : 0;
}

// Defaults of a new budget: the window's community and 12 months; CODIGO stays null until
// AntesDeGrabar fills it.
void TfrmPresupuestos::NuevaFila(DatasetEditable& ds) {
    // The key is drawn when the budget is saved.
    ds.setValor("CODCOMUNIDAD", comunidad_);
    ds.setValor("MESES", 12);
}

// The data tab is brought forward first so the editors of the new row are visible, and the cursor
// is put on the start date.
void TfrmPresupuestos::bInsertClick() {
    PageControl1->setCurrentWidget(tsDatos);
    TfrmHijoM::bInsertClick();
    edFechaInicio->setFocus();
}

// Saving always happens with the data tab showing, where the fields that fail validation can be
// focused.
void TfrmPresupuestos::bPostClick() {
    PageControl1->setCurrentWidget(tsDatos);
    TfrmHijoM::bPostClick();
}

QVector<ErrorCampo> TfrmPresupuestos::Comprobar() {
    // ComprobarPresupuesto reports at most one problem, which becomes the single error of the
    // list; an empty list means the budget may be saved.
    if (const auto r = ComprobarPresupuesto(qryDatos->valor("FECHAINICIO").toDate(), qryDatos->valor("TITULO").toString()))
        return {ErrorCampo{r->campo, r->texto, tmError}};
    return {};
}

void TfrmPresupuestos::AntesDeGrabar() {
    // A code is drawn only for a new budget without one, so an existing key, or one already set,
    // is kept.
    if (qryDatos->estado() == DatasetEditable::Estado::Insertando && qryDatos->valor("CODIGO").isNull())
        qryDatos->setValor("CODIGO", NuevoCodigoPresupuesto());
}

void TfrmPresupuestos::closeEvent(QCloseEvent* e) {
    // The base class decides whether the window may close; only when the close goes ahead are the
    // quotas rewritten and committed, and the window closes whatever Intentar reports.
    TfrmHijoM::closeEvent(e);
    if (!e->isAccepted()) return;
    // The quotas follow the budgets as they were left.
    Intentar([this] {
        GrabaCuota(comunidad_);
        dm->CommitRetaining();
    });
}

void TfrmPresupuestos::bBuscarClick() {
    // The chosen community comes back through CodigoComunidadActual. The quotas of the community
    // being left are written and committed before the window loads the new one, all within one
    // Intentar call.
    if (!Entradas::PreguntarComunidad()) return;
    const int nueva = CodigoComunidadActual.toInt();
    Intentar([&] {
        GrabaCuota(comunidad_);
        dm->CommitRetaining();
        AbrirComunidad(nueva);
    });
}

// Writes the grid's current row of the given dataset; with the flag set, the coefficients are
// reopened too, which is what a change of property type needs.
void TfrmPresupuestos::EscribirAlEditar(DatasetEditable* ds, bool reabrirCoeficientes) {
    EscribirFila(*ds);
    if (reabrirCoeficientes) Intentar([this] { qryCoeficiente->open(); });
}

// Marks or unmarks the property type at the given row of the type grid and writes it at once; if
// the row cannot be reached nothing changes.
void TfrmPresupuestos::MarcarTipo(int fila, bool afectado) {
    if (!qryGrupo->irA(fila)) return;
    qryGrupo->setValor("AFECTADO", afectado ? "S" : "N");
    EscribirAlEditar(qryGrupo, true);
}

// ---- groups
void TfrmPresupuestos::cxButton3Click() {
    // A group can only hang from a saved budget. A budget under edit is validated first: the first
    // error is shown and its field focused, otherwise it is saved, and if it is still in edit
    // afterwards the save did not complete and no dialog opens.
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    if (EnEdicion()) {
        if (!Comprobar().isEmpty()) {
            const ErrorCampo e = Comprobar().first();
            MostrarMensaje(e.texto, e.tipo, bmOk);
            EnfocarCampo(e.campo);
            return;
        }
        bPostClick();
        if (EnEdicion()) return;
    }
    const int presu = PresupuestoActual();
    if (!presu) return;
    // After the dialog the groups are reopened and the cursor put on the last row, which in the
    // query's CODIGO order is the highest code.
    nuevoGrupo(comunidad_, presu);
    Intentar([this] {
        qryConcepto->open();
        qryConcepto->ultimo();
    });
}

// The dialog gets the current budget and group; afterwards the group rows are refreshed to show
// what it saved.
void TfrmPresupuestos::cxButton4Click() {
    const int grupo = GrupoActual();
    if (!grupo) return;
    modificarGrupo(PresupuestoActual(), grupo);
    Intentar([this] { qryConcepto->refresh(); });
}

// The group is deleted only after confirmation and a successful BorrarFila; the deletion is
// committed and the groups reopened, which also reloads their details.
void TfrmPresupuestos::cxButton5Click() {
    if (!GrupoActual()) return;
    if (MostrarMensaje(T(Textos::kEliminarGrupo), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    if (!BorrarFila(*qryConcepto)) return;
    Intentar([this] {
        dm->CommitRetaining();
        qryConcepto->open();
    });
}

// ---- coefficients
void TfrmPresupuestos::cxButton2Click() {
    // Coefficients apply only to groups marked COEFICIENTE = 'S'; other groups get an information
    // message and nothing is calculated.
    if (!GrupoActual()) return;
    if (qryConcepto->valor("COEFICIENTE").toString() != "S") {
        MostrarMensaje(T(Textos::kNoCoeficiente), tmInformacion, bmOk);
        return;
    }
    if (MostrarMensaje(T(Textos::kPreguntaCoeficientes), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    // The group's coefficients are worked out for the whole current budget and the grid reopened
    // to show them.
    Intentar([this] {
        CalcularCoeficientes(comunidad_, PresupuestoActual());
        qryCoeficiente->open();
    });
}

void TfrmPresupuestos::cxButton1Click() {
    const int presu = PresupuestoActual();
    if (!presu) return;
    // The budget's coefficients are worked out again before printing, save those the user typed
    // (the others share what those leave).
    if (!Intentar([&] {
            CalcularCoeficientes(comunidad_, presu, true);
            qryCoeficiente->open();
        }))
        return;
    Entradas::ImprimirCoeficientesPresupuesto(comunidad_, presu);
}

// ---- expense lines
void TfrmPresupuestos::cxButton6Click() {
    // An expense line needs a group to belong to, so without one the user gets a warning instead
    // of the dialog.
    if (!GrupoActual()) {
        MostrarMensaje(T(Textos::kSinGrupos), tmAtencion, bmOk);
        return;
    }
    nuevoGasto(comunidad_, PresupuestoActual(), GrupoActual());
    // The group rows are refreshed as well as the expense lines reopened, so both levels show what
    // the dialog saved.
    Intentar([this] {
        qryConcepto->refresh();
        qryGastos->open();
    });
}

void TfrmPresupuestos::cxButton7Click() {
    // Needs a selected expense line; its code is read before the dialog and passed with the
    // community to find the row again.
    if (!qryGastos->activo() || qryGastos->fila() < 0) return;
    const int linea = qryGastos->valor("CODIGO").toInt();
    modificarGasto(comunidad_, linea);
    Intentar([&] {
        qryConcepto->refresh();
        qryGastos->refresh();
    });
}

void TfrmPresupuestos::cxButton8Click() {
    if (!qryGastos->activo() || qryGastos->fila() < 0) return;
    // The confirmation text ends with the line's type, trimmed of padding.
    if (MostrarMensaje(T(Textos::kEliminarGasto) + qryGastos->valor("TIPO").toString().trimmed(), tmConfirmacion,
                       bmSi | bmNo) != mrSi)
        return;
    if (!BorrarFila(*qryGastos)) return;
    Intentar([this] {
        qryConcepto->refresh();
        qryGastos->open();
    });
}

// ---- print menu
void TfrmPresupuestos::ListadoModelo1Click() {
    // The progress window lives only in the inner block, so it is gone before the preview opens;
    // processEvents lets it paint before PrepararDetalle keeps the thread busy.
    const int presu = PresupuestoActual();
    if (!presu) return;
    Intentar([&] {
        std::unique_ptr<TfrmImprimir> informe;
        {
            TfrmProgreso espera(this);
            espera.lbTexto->setText(T(Textos::kEspereDetalle));
            espera.show();
            QApplication::processEvents();
            informe = PrepararDetalle(presu);
        }
        informe->MostrarPrevio(this);
    });
}

void TfrmPresupuestos::ListadoModelo2Click() {
    // The quotas are written and committed first and the report is dropped if that fails; the user
    // then picks which groups go into the summary, and only their codes reach
    // PrepararResumenGrupos.
    if (!Intentar([this] {
            GrabaCuota(comunidad_);
            dm->CommitRetaining();
        }))
        return;
    const int presu = PresupuestoActual();
    if (!presu) return;
    const QVector<int> grupos = LeerGruposListado(ElegirGruposListado(presu));
    Intentar([&] { PrepararResumenGrupos(presu, grupos)->MostrarPrevio(this); });
}

void TfrmPresupuestos::AgrupadoenExcel1Click() {
    // As with the summary, the quotas are rewritten first; a current budget is required even
    // though the export itself is given only the community.
    if (!Intentar([this] {
            GrabaCuota(comunidad_);
            dm->CommitRetaining();
        }))
        return;
    if (!PresupuestoActual()) return;
    Entradas::ExportarDetallePresupuestoExcel(comunidad_);
}

// Relation of accounts for the current budget, shown as a print preview.
void TfrmPresupuestos::Relacindecuentas1Click() {
    const int presu = PresupuestoActual();
    if (!presu) return;
    Intentar([&] { PrepararRelacionCuentas(presu)->MostrarPrevio(this); });
}

// ====================================================================== group editor

TfrmConceptoPresu::TfrmConceptoPresu(QWidget* parent) : QDialog(parent) {
    // A dialog over one group row, found by budget (:P) and group code (:G).
    setWindowTitle("Grupos de reparto");
    qryConcepto = new DatasetEditable(dm->datos, dm->transacion, this);
    qryConcepto->setSelectSql("SELECT * FROM PRESUPUESTO_CONCEPTO WHERE CODPRESUPUESTO = :P AND CODIGO = :G");
    // Only the update uses this list, so editing a group never writes IMPORTE or any of its keys;
    // IMPORTE is set only when the row is inserted.
    const char* columnas = "DESCRIPCION = :DESCRIPCION, TIPO = :TIPO, NUMEROCUOTAS = :NUMEROCUOTAS, "
                           "CUOTASRESTANTES = :CUOTASRESTANTES, PERIOCIDAD_MESES = :PERIOCIDAD_MESES, "
                           "FECHA_INICIO = :FECHA_INICIO, FECHA_PROXIMA_EMISION = :FECHA_PROXIMA_EMISION, "
                           "COEFICIENTE = :COEFICIENTE";
    qryConcepto->setInsertSql("INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, "
                              "IMPORTE, TIPO, NUMEROCUOTAS, CUOTASRESTANTES, PERIOCIDAD_MESES, FECHA_INICIO, "
                              "FECHA_PROXIMA_EMISION, COEFICIENTE) VALUES (:CODCOMUNIDAD, :CODIGO, :CODPRESUPUESTO, "
                              ":DESCRIPCION, :IMPORTE, :TIPO, :NUMEROCUOTAS, :CUOTASRESTANTES, :PERIOCIDAD_MESES, "
                              ":FECHA_INICIO, :FECHA_PROXIMA_EMISION, :COEFICIENTE)");
    qryConcepto->setModifySql(QString("UPDATE PRESUPUESTO_CONCEPTO SET ") + columnas +
                              " WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODPRESUPUESTO = :OLD_CODPRESUPUESTO "
                              "AND CODIGO = :OLD_CODIGO");

    auto* l = new QVBoxLayout(this);
    auto* pagina = new QGroupBox("Grupos del presupuesto", this);
    auto* f = new QFormLayout(pagina);
    edCodigo = new QLineEdit(pagina);
    FijarCampoClave(edCodigo);
    edDescripcion = new QLineEdit(pagina);
    edDescripcion->setObjectName("edDescripcion");
    edDescripcion->setMaxLength(40);
    // The description is typed in upper case and limited to 40 characters, which Aceptar repeats
    // with toUpper.
    edDescripcion->setValidator(new ValidadorMayusculas(edDescripcion));
    cbTipo = new QComboBox(pagina);
    cbTipo->addItems({"ORDINARIA", "DERRAMA"});
    auto spin = [pagina](int minimo, int maximo) {
        auto* s = new QSpinBox(pagina);
        s->setRange(minimo, maximo);
        return s;
    };
    // At least 1 payment; 0 to 1000 still pending; 0 to 25 months between receipts.
    edNumeroCuotas = spin(1, 1000);
    edCuotasRestantes = spin(0, 1000);
    edPeriodicidad = spin(0, 25);
    edFechaInicio = EditFecha(pagina, "edFechaInicio");
    edProximaEmision = EditFecha(pagina, "edProximaEmision");
    rbIguales = new QRadioButton("Repartir el importe a partes iguales", pagina);
    rbCoeficientes = new QRadioButton(T("Repartir el importe según coeficientes"), pagina);
    // Equal shares is the default form of repartition; Mostrar sets the real one from the row.
    rbIguales->setChecked(true);
    f->addRow(T("Código"), edCodigo);
    f->addRow(T("Descripción"), edDescripcion);
    f->addRow("Tipo", cbTipo);
    f->addRow(T("Se abonará en cuantos pagos"), edNumeroCuotas);
    f->addRow("Cuantos pagos pendientes quedan", edCuotasRestantes);
    f->addRow(T("Cada cuantos meses se generará recibo"), edPeriodicidad);
    f->addRow(T("La primera cuota se pagará el día"), edFechaInicio);
    f->addRow(T("Fecha proxima emisión"), edProximaEmision);
    auto* forma = new QVBoxLayout;
    forma->addWidget(rbIguales);
    forma->addWidget(rbCoeficientes);
    f->addRow("Forma de repartir el importe", forma);
    l->addWidget(pagina);
    QPushButton *aceptar = nullptr, *cerrar = nullptr;
    // FilaAceptarCerrar builds the button row and hands back both buttons through the two
    // pointers, which are connected next.
    l->addLayout(FilaAceptarCerrar(this, aceptar, cerrar, true));
    connect(aceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cerrar, &QPushButton::clicked, this, &TfrmConceptoPresu::reject);
    edDescripcion->setFocus();
}

void TfrmConceptoPresu::PrepararNuevo(int codComunidad, int codPresupuesto) {
    // For a new group the next-emission date cannot be typed.
    edProximaEmision->setEnabled(false);
    // With both keys bound to 0 the dataset is opened and the new row is added to it.
    qryConcepto->bind("P", 0);
    qryConcepto->bind("G", 0);
    qryConcepto->open();
    qryConcepto->insertar();
    qryConcepto->setValor("IMPORTE", QVariant::fromValue(Money()));
    qryConcepto->setValor("TIPO", "ORDINARIA");
    qryConcepto->setValor("NUMEROCUOTAS", 12);
    qryConcepto->setValor("CUOTASRESTANTES", 12);
    qryConcepto->setValor("PERIOCIDAD_MESES", 1);
    qryConcepto->setValor("FECHA_INICIO", QDate::currentDate());
    qryConcepto->setValor("CODCOMUNIDAD", codComunidad);
    qryConcepto->setValor("CODPRESUPUESTO", codPresupuesto);
    // The group code comes from the COD_CONCEPTO procedure for this budget and community, and is
    // set while the dialog is prepared, before anything is saved.
    auto p = dm->NuevoProcedimiento("COD_CONCEPTO");
    p->bind("CODPRESUPUESTO", codPresupuesto).bind("CODCOMUNIDAD", codComunidad);
    p->ejecutar();
    qryConcepto->setValor("CODIGO", p->salida("CODIGO").asInt());
    // The new row's defaults are copied into the editors.
    Mostrar();
}

void TfrmConceptoPresu::PrepararModificar(int codPresupuesto, int codGrupo) {
    qryConcepto->bind("P", codPresupuesto);
    qryConcepto->bind("G", codGrupo);
    qryConcepto->open();
    // With no matching group the dialog is left unfilled and the dataset not put in edit.
    if (qryConcepto->vacio()) return;
    qryConcepto->editar();
    Mostrar();
}

void TfrmConceptoPresu::Mostrar() {
    // Null integer columns show a default instead: a null NUMEROCUOTAS shows 12, a null
    // PERIOCIDAD_MESES shows 1.
    auto entero = [this](const char* c, int defecto) {
        const QVariant v = qryConcepto->valor(c);
        return v.isNull() ? defecto : v.toInt();
    };
    edCodigo->setText(qryConcepto->valor("CODIGO").toString());
    edDescripcion->setText(qryConcepto->valor("DESCRIPCION").toString().trimmed());
    // A type not in the list gives -1 from findText, which qMax raises to 0, so it shows as
    // ORDINARIA.
    cbTipo->setCurrentIndex(qMax(0, cbTipo->findText(qryConcepto->valor("TIPO").toString().trimmed())));
    edNumeroCuotas->setValue(entero("NUMEROCUOTAS", 12));
    edCuotasRestantes->setValue(entero("CUOTASRESTANTES", 12));
    edPeriodicidad->setValue(entero("PERIOCIDAD_MESES", 1));
    const QDate inicio = qryConcepto->valor("FECHA_INICIO").toDate();
    const QDate proxima = qryConcepto->valor("FECHA_PROXIMA_EMISION").toDate();
    // An invalid date shows as the editor's minimum date; for the next-emission date Aceptar then
    // checks FechaVacia before taking it.
    edFechaInicio->setDate(inicio.isValid() ? inicio : edFechaInicio->minimumDate());
    edProximaEmision->setDate(proxima.isValid() ? proxima : edProximaEmision->minimumDate());
    (qryConcepto->valor("COEFICIENTE").toString() == "S" ? rbCoeficientes : rbIguales)->setChecked(true);
}

bool TfrmConceptoPresu::Aceptar() {
    // Needs a row prepared by PrepararNuevo or PrepararModificar.
    if (!qryConcepto->activo() || qryConcepto->fila() < 0) return false;
    GrupoPresupuesto g;
    g.descripcion = edDescripcion->text();
    g.inicio = edFechaInicio->date();
    // The next-emission date is taken only when the editor does not hold an empty date.
    if (!FechaVacia(edProximaEmision->date())) g.proximaEmision = edProximaEmision->date();
    g.numeroCuotas = edNumeroCuotas->value();
    g.cuotasRestantes = edCuotasRestantes->value();
    g.porCoeficiente = rbCoeficientes->isChecked();
    // ComprobarGrupo names the failing column; the description gets the focus for its own errors
    // and the start date for every other.
    if (const auto r = ComprobarGrupo(g)) {
        MostrarMensaje(r->texto, tmError, bmOk);
        (r->campo == "DESCRIPCION" ? static_cast<QWidget*>(edDescripcion) : edFechaInicio)->setFocus();
        return false;
    }
    // The row is written from the normalised values, not straight from the editors; the type and
    // the periodicity bypass the group structure and are read from their widgets.
    g = NormalizarGrupo(g);
    qryConcepto->setValor("DESCRIPCION", g.descripcion.trimmed().toUpper());
    qryConcepto->setValor("TIPO", cbTipo->currentText());
    qryConcepto->setValor("NUMEROCUOTAS", g.numeroCuotas);
    qryConcepto->setValor("CUOTASRESTANTES", g.cuotasRestantes);
    qryConcepto->setValor("PERIOCIDAD_MESES", edPeriodicidad->value());
    qryConcepto->setValor("FECHA_INICIO", g.inicio);
    qryConcepto->setValor("FECHA_PROXIMA_EMISION", *g.proximaEmision);
    qryConcepto->setValor("COEFICIENTE", g.porCoeficiente ? "S" : "N");
    // Whether the row was saved is what Aceptar returns.
    return GrabarDialogo(*this, *qryConcepto);
}

void TfrmConceptoPresu::reject() {
    // Pending changes are dropped so a closed dialog leaves nothing half-edited in the shared
    // transaction.
    if (qryConcepto->activo()) qryConcepto->cancelarCambios();
    QDialog::reject();
}

// The dialog lives only during this call and is shown modally only when its preparation succeeded.
void NuevoConceptoPresupuesto(int codComunidad, int codPresupuesto) {
    TfrmConceptoPresu d;
    if (Intentar([&] { d.PrepararNuevo(codComunidad, codPresupuesto); })) d.exec();
}

void ModificarConceptoPresupuesto(int codPresupuesto, int codGrupo) {
    TfrmConceptoPresu d;
    if (Intentar([&] { d.PrepararModificar(codPresupuesto, codGrupo); })) d.exec();
}

// ====================================================================== expense-line editor

TfrmGastoPresu::TfrmGastoPresu(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Partidas del presupuesto");
    // A dialog over one expense line, found by community (:C) and line code (:L); the update
    // leaves every key column unchanged.
    qryGasto = new DatasetEditable(dm->datos, dm->transacion, this);
    qryGasto->setSelectSql("SELECT * FROM PRESUPUESTO_GASTOSCOMUNIDAD WHERE CODCOMUNIDAD = :C AND CODIGO = :L");
    qryGasto->setInsertSql("INSERT INTO PRESUPUESTO_GASTOSCOMUNIDAD (CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, "
                           "TIPO, DESCRIPCION, EUROIMPORTE, COBROAUTOMATICO, CUENTACONTABLE) VALUES (:CODIGO, "
                           ":CODPRESUPUESTO, :CODCOMUNIDAD, :CODCONCEPTO, :TIPO, :DESCRIPCION, :EUROIMPORTE, "
                           ":COBROAUTOMATICO, :CUENTACONTABLE)");
    qryGasto->setModifySql("UPDATE PRESUPUESTO_GASTOSCOMUNIDAD SET TIPO = :TIPO, DESCRIPCION = :DESCRIPCION, "
                           "EUROIMPORTE = :EUROIMPORTE, COBROAUTOMATICO = :COBROAUTOMATICO, "
                           "CUENTACONTABLE = :CUENTACONTABLE WHERE CODIGO = :OLD_CODIGO "
                           "AND CODPRESUPUESTO = :OLD_CODPRESUPUESTO AND CODCOMUNIDAD = :OLD_CODCOMUNIDAD "
                           "AND CODCONCEPTO = :OLD_CODCONCEPTO");
    // Linked editors write straight into the row, so Aceptar itself only sets the description and
    // the type.
    auto* enlace = new EnlaceCampos(*qryGasto, this);

    auto* l = new QVBoxLayout(this);
    auto* pagina = new QGroupBox("Partidas del grupo de reparto", this);
    auto* f = new QFormLayout(pagina);
    cbTipo = new QComboBox(pagina);
    // The type list has a single choice.
    cbTipo->addItem("GASTO");
    edCuenta = enlace->texto(new QLineEdit(pagina), "CUENTACONTABLE");
    edCuenta->setObjectName("edCuenta");
    btnCuenta = new QPushButton("...", pagina);
    btnCuenta->setToolTip("Buscar la cuenta contable (F2)");
    // CampoCuenta ties the account editor and its button to CUENTACONTABLE; the button's tooltip
    // names F2 as the key.
    new CampoCuenta(edCuenta, btnCuenta, *qryGasto, "CUENTACONTABLE");
    auto* filaCuenta = new QHBoxLayout;
    filaCuenta->addWidget(edCuenta, 1);
    filaCuenta->addWidget(btnCuenta);
    edImporte = enlace->dinero(new QLineEdit(pagina), "EUROIMPORTE");
    edImporte->setObjectName("edImporte");
    cbCobroAutomatico = enlace->casilla(new QCheckBox(T("Cobro Automático"), pagina), "COBROAUTOMATICO");
    edDescripcion = enlace->texto(new QLineEdit(pagina), "DESCRIPCION", EnlaceCampos::Caso::Mayusculas);
    edDescripcion->setObjectName("edDescripcion");
    edDescripcion->setMaxLength(40);
    f->addRow("Tipo", cbTipo);
    f->addRow("Cuenta Contable", filaCuenta);
    f->addRow("Importe", edImporte);
    f->addRow(QString(), cbCobroAutomatico);
    f->addRow(T("Descripción"), edDescripcion);
    l->addWidget(pagina);
    QPushButton *aceptar = nullptr, *cerrar = nullptr;
    l->addLayout(FilaAceptarCerrar(this, aceptar, cerrar, true));
    connect(aceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cerrar, &QPushButton::clicked, this, &TfrmGastoPresu::reject);
    cbTipo->setFocus();
}

void TfrmGastoPresu::PrepararNuevo(int codComunidad, int codPresupuesto, int codGrupo) {
    qryGasto->bind("C", codComunidad);
    // Under SQL rules a null :L equals no code, so the dataset opens empty and the inserted row is
    // its only one.
    qryGasto->bind("L", QVariant());
    qryGasto->open();
    qryGasto->insertar();
    // The line code is drawn per community by the COD_GASTO procedure when the dialog is prepared.
    auto p = dm->NuevoProcedimiento("COD_GASTO");
    p->bind("CODCOMUNIDAD", codComunidad);
    p->ejecutar();
    qryGasto->setValor("CODIGO", p->salida("CODIGO").asInt());
    qryGasto->setValor("CODCOMUNIDAD", codComunidad);
    qryGasto->setValor("CODPRESUPUESTO", codPresupuesto);
    qryGasto->setValor("CODCONCEPTO", codGrupo);
    qryGasto->setValor("COBROAUTOMATICO", "S");
    qryGasto->setValor("TIPO", "GASTO");
    // New lines default to automatic collection, type GASTO and a zero amount.
    qryGasto->setValor("EUROIMPORTE", QVariant::fromValue(Money()));
}

void TfrmGastoPresu::PrepararModificar(int codComunidad, int codLinea) {
    qryGasto->bind("C", codComunidad);
    qryGasto->bind("L", codLinea);
    qryGasto->open();
    // The row is put in edit only when it was found.
    if (!qryGasto->vacio()) qryGasto->editar();
}

bool TfrmGastoPresu::Aceptar() {
    if (!qryGasto->activo() || qryGasto->fila() < 0) return false;
    const QVariant imp = qryGasto->valor("EUROIMPORTE");
    const Money importe = imp.metaType() == QMetaType::fromType<Money>() ? imp.value<Money>() : Money::fromDouble(imp.toDouble());
    const QString desc = edDescripcion->text();
    if (const auto r = ComprobarGasto(desc, importe, edCuenta->text())) {
        MostrarMensaje(r->texto, tmError, bmOk);
        // The focus goes to the field ComprobarGasto names, and to the account for any other
        // column.
        QWidget* w = r->campo == "DESCRIPCION" ? static_cast<QWidget*>(edDescripcion)
                     : r->campo == "EUROIMPORTE" ? static_cast<QWidget*>(edImporte) : edCuenta;
        w->setFocus();
        return false;
    }
    // The description is trimmed and upper-cased before saving, whatever the editor shows.
    qryGasto->setValor("DESCRIPCION", desc.trimmed().toUpper());
    qryGasto->setValor("TIPO", cbTipo->currentText());
    return GrabarDialogo(*this, *qryGasto);
}

void TfrmGastoPresu::reject() {
    // Pending changes are dropped when the dialog is closed without saving.
    if (qryGasto->activo()) qryGasto->cancelarCambios();
    QDialog::reject();
}

// Same pattern as the group dialog: stack-held, shown only after a successful preparation.
void NuevoGastoPresupuesto(int codComunidad, int codPresupuesto, int codGrupo) {
    TfrmGastoPresu d;
    if (Intentar([&] { d.PrepararNuevo(codComunidad, codPresupuesto, codGrupo); })) d.exec();
}

void ModificarGastoPresupuesto(int codComunidad, int codLinea) {
    TfrmGastoPresu d;
    if (Intentar([&] { d.PrepararModificar(codComunidad, codLinea); })) d.exec();
}

// ====================================================================== coefficient window

TfrmCoeficiente::TfrmCoeficiente(QWidget* parent) : TfrmHijoM(parent) {
    // A window over the coefficients of one group of one budget, chosen in a combo box.
    setObjectName("frmCoeficiente");
    setWindowTitle(T("Coeficientes calculados automáticamente en base al presupuesto"));
    // The rows are the properties of the group: none is added or removed here.
    btnInsert->setVisible(false);
    btnDelete->setVisible(false);
    // Same rows as the coefficient grid of the budgets window, with an extra inner join that also
    // requires the group row itself to exist.
    qryDatos->setSelectSql(
        "SELECT PC.CODPRESUPUESTO, PC.CODCOMUNIDAD, PC.CODCONCEPTO, PC.CODINMUEBLE, I.CODIGOFINCA, I.DEPARTAMENTO, "
        "PC.COEFICIENTE FROM PRESUPUESTO_COEFICIENTES PC JOIN INMUEBLES I ON I.CODIGO = PC.CODINMUEBLE "
        "JOIN PRESUPUESTO_CONCEPTO P ON P.CODCOMUNIDAD = PC.CODCOMUNIDAD AND P.CODPRESUPUESTO = PC.CODPRESUPUESTO "
        "AND P.CODIGO = PC.CODCONCEPTO "
        "WHERE PC.CODCOMUNIDAD = :C AND PC.CODPRESUPUESTO = :P AND PC.CODCONCEPTO = :G "
        "AND EXISTS (SELECT 1 FROM PRESUPUESTO_CONCEPTOGRUPO G WHERE G.CODCOMUNIDAD = PC.CODCOMUNIDAD "
        "AND G.CODPRESUPUESTO = PC.CODPRESUPUESTO AND G.CODCONCEPTO = PC.CODCONCEPTO "
        "AND G.CODTIPOFINCA = I.CODTIPOFINCA AND G.AFECTADO = 'S') ORDER BY I.CODIGOFINCA");
    // Coefficients saved here are flagged as typed, as in the budgets window.
    qryDatos->setModifySql(
        "UPDATE PRESUPUESTO_COEFICIENTES SET COEFICIENTE = :COEFICIENTE, TECLEADO = 'S' "
        "WHERE CODPRESUPUESTO = :OLD_CODPRESUPUESTO "
        "AND CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODCONCEPTO = :OLD_CODCONCEPTO AND CODINMUEBLE = :OLD_CODINMUEBLE");
    qryDatos->setCampoClave("CODINMUEBLE");

    auto* l = new QVBoxLayout(Panel3);
    lbComunidad = new QLabel(Panel3);
    lbComunidad->setObjectName("lbComunidad");
    l->addWidget(lbComunidad);
    auto* f = new QFormLayout;
    cbGrupo = new QComboBox(Panel3);
    cbGrupo->setObjectName("cbGrupo");
    f->addRow("Grupo de Reparto", cbGrupo);
    l->addLayout(f);
    grid = new RejillaDataset(*qryDatos, Panel3);
    grid->setObjectName("grid");
    grid->agregarColumna("CODIGOFINCA", T("Código"), T_::Entero);
    grid->agregarColumna("DEPARTAMENTO", "Propiedad", T_::Texto);
    grid->agregarColumna("COEFICIENTE", "Coeficiente", T_::Decimal, false);
    grid->sumar("COEFICIENTE", "Total", 4);
    l->addWidget(grid, 1);
    // Every change of the chosen group reloads the grid through ElegirGrupo.
    connect(cbGrupo, &QComboBox::currentIndexChanged, this, [this](int i) { ElegirGrupo(i); });
    connect(bBuscar, &QAction::triggered, this, [this] { bBuscarClick(); });
    connect(bimprimir, &QAction::triggered, this, [this] { bImprimirClick(); });
    resize(620, 560);
}

// Signals are blocked while the combo box is refilled, so ElegirGrupo runs once, explicitly, after
// the list is complete. Only groups marked COEFICIENTE = 'S' are listed; with none, the index is
// -1 and group 0 is loaded.
void TfrmCoeficiente::CargarPresupuesto(int codComunidad, int codPresupuesto) {
    comunidad = codComunidad;
    presupuesto = codPresupuesto;
    lbComunidad->setText("COMUNIDAD : " + NombreComunidad(codComunidad));
    const QSignalBlocker b(cbGrupo);
    cbGrupo->clear();
    auto q = dm->NuevaConsulta("SELECT CODIGO, DESCRIPCION FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = :c "
                               "AND CODPRESUPUESTO = :p AND COEFICIENTE = 'S' ORDER BY CODIGO");
    q->bind("c", codComunidad).bind("p", codPresupuesto);
    q->open();
    while (q->next()) cbGrupo->addItem(ItemLista(q->campo(0).asInt(), q->campo(1).asString()));
    cbGrupo->setCurrentIndex(cbGrupo->count() ? 0 : -1);
    ElegirGrupo(cbGrupo->currentIndex());
}

bool TfrmCoeficiente::CargarComunidad(int codComunidad) {
    // A value below 1 from PresupuestoActivo means the community has no budget loaded: the user is
    // told and false is returned without touching the window.
    const int presu = PresupuestoActivo(codComunidad);
    if (presu < 1) {
        MostrarMensaje(T(Textos::kSinPresupuestoCargado), tmInformacion, bmOk);
        return false;
    }
    CargarPresupuesto(codComunidad, presu);
    return true;
}

void TfrmCoeficiente::ElegirGrupo(int indice) {
    Intentar([&] {
        // Typed coefficients are written before another group is shown.
        if (qryDatos->activo() && qryDatos->cambiosPendientes()) {
            // The row is posted and its changes applied before the parameters are rebound.
            qryDatos->post();
            qryDatos->aplicarCambios();
        }
        qryDatos->bind("C", comunidad);
        qryDatos->bind("P", presupuesto);
        // A negative index, as when no group is listed, loads group 0.
        qryDatos->bind("G", indice >= 0 ? CodigoDeItem(cbGrupo->itemText(indice)) : 0);
        AbrirDatos();
    });
}

void TfrmCoeficiente::bBuscarClick() {
    if (!Entradas::PreguntarComunidad()) return;
    // The chosen community comes back through CodigoComunidadActual; when it has no budget the
    // window keeps showing the previous one.
    CargarComunidad(CodigoComunidadActual.toInt());
}

void TfrmCoeficiente::bImprimirClick() {
    // Prints the coefficients of the budget loaded last, as a preview.
    Intentar([this] { PrepararCoeficientes(comunidad, presupuesto)->MostrarPrevio(this); });
}
