/*
 * An editor for the property types of one community, with a "Datos" page for the record and a list
 * page. The dataset is bound to the community code held in Codcomunidad and is re-opened whenever
 * the community changes. A new row gets that community and its next number from
 * DameNumeroComunidad. Comprobar checks the description and code, and checks for a clashing code
 * only when the code is new or changed. While a row is being edited, the list tab is disabled and
 * the grid cannot move the record.
 */
#include "uTipoFincas.h"
#include "ComunVentanas.h"
#include "ComunComunidades.h"
#include "ContadoresComunidad.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "ModeloDataset.h"
#include "ReglasClientes.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include <QAction>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmTipoFinca::TfrmTipoFinca(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmTipoFinca");
    setWindowTitle("Tipo Fincas ");
    for (QAction* a : {banterior, bsiguiente, bBuscar, bimprimir}) a->setVisible(false);
    bCambiarComunidad = new QAction("Cambiar comunidad", this);
    bCambiarComunidad->setObjectName("bCambiarComunidad");
    menuBar1->insertAction(bsalir, bCambiarComunidad);
    connect(bCambiarComunidad, &QAction::triggered, this, &TfrmTipoFinca::CambiarComunidad);

    qryDatos->setSelectSql(SqlTiposFinca::kSelect);
    qryDatos->setInsertSql(SqlTiposFinca::kInsert);
    qryDatos->setModifySql(SqlTiposFinca::kModify);
    qryDatos->setDeleteSql(SqlTiposFinca::kDelete);
    qryDatos->setCampoClave("CODIGO");

    PageControl1 = PaginasDatosYLista(Panel3, "Datos", tsDatos, "tsLista", "Tipos de Propiedades", tsLista);

    auto* f = new QFormLayout(tsDatos);
    edCodigo = new QLineEdit(tsDatos);
    edCodigo->setObjectName("edCodigo");
    // The field accepts only integers from 1 to 32767, and EnlazarEntero ties it to CODIGO.
    edCodigo->setValidator(new QIntValidator(1, 32767, edCodigo));
    EnlazarEntero(edCodigo, *qryDatos, "CODIGO");
    edDescripcion = new QLineEdit(tsDatos);
    edDescripcion->setObjectName("edDescripcion");
    // The description is at most 8 characters and is stored in upper case.
    edDescripcion->setMaxLength(8);
    dsDatos->texto(edDescripcion, "DESCRIPCION", EnlaceCampos::Caso::Mayusculas);
    setControlCampo("CODIGO", edCodigo);
    f->addRow("Codigo", edCodigo);
    f->addRow("Descripcion", edDescripcion);

    auto* lg = new QVBoxLayout(tsLista);
    cxGrid1 = new QTableView(tsLista);
    cxGrid1->setObjectName("cxGrid1");
    lg->addWidget(cxGrid1);
    // Moving the record from the grid is allowed only outside editing, the same test
    // ProtegerPaginas uses to block page changes.
    auto* m = RejillaDeDataset(cxGrid1, *qryDatos, [this] { return !EnEdicion(); }, PageControl1, tsDatos);
    m->agregarColumna("CODIGO", "Codigo", ModeloDataset::Tipo::Entero, true);
    m->agregarColumna("DESCRIPCION", "Descripcion", ModeloDataset::Tipo::Texto, true);
    ProtegerPaginas(PageControl1, [this] { return !EnEdicion(); });
}

void TfrmTipoFinca::AbrirComunidad(int comunidad) {
    Codcomunidad = QString::number(comunidad);
    // The query is closed before the new parameter is bound, so the reopen reads the new
    // community. A community with no row leaves the caption as "Tipo Fincas " alone.
    qryDatos->close();
    qryDatos->bind("codcomunidad", comunidad);
    AbrirDatos();
    auto q = dm->NuevaConsulta(SqlPropietarios::kComunidad);
    q->bind("codigo", comunidad);
    setWindowTitle("Tipo Fincas " + (q->abrirPrimera() ? q->campo("NOMBRE").asString() : QString()));
}

void TfrmTipoFinca::CambiarComunidad() {
    // campo goes in as the name of the field to fetch and comes back holding the chosen value; the
    // community changes only when the choice is accepted.
    QString campo = "CODIGO";
    bool aceptado = false;
    BuscarComunidad(campo, aceptado);
    if (aceptado) AbrirComunidad(campo.toInt());
}

void TfrmTipoFinca::bInsertClick() {
    PageControl1->setCurrentWidget(tsDatos);
    // The list tab is disabled before inserting. If the base class does not end up editing, the
    // tab is enabled again at once; otherwise DespuesDeGrabar or DespuesDeCancelar enables it.
    PageControl1->setTabEnabled(PageControl1->indexOf(tsLista), false);
    TfrmHijoM::bInsertClick();
    if (!EnEdicion()) PageControl1->setTabEnabled(PageControl1->indexOf(tsLista), true);
}

void TfrmTipoFinca::NuevaFila(DatasetEditable& ds) {
    ds.setValor("CODCOMUNIDAD", comunidad());
    // The code comes from the community's own numbering procedure, so numbers count separately for
    // each community.
    ds.setValor("CODIGO", DameNumeroComunidad(ProcedimientosNumeracion::kTipoFinca, comunidad()));
}

void TfrmTipoFinca::DespuesDeInsertar() { edDescripcion->setFocus(Qt::OtherFocusReason); }

QVector<ErrorCampo> TfrmTipoFinca::Comprobar() {
    // The Datos page is brought forward first, so the field named in any error can be seen.
    PageControl1->setCurrentWidget(tsDatos);
    if (auto f = ComprobarTipoFinca(qryDatos->valor("DESCRIPCION").toString(), edCodigo->text()))
        return {ErrorCampo{f->campo, f->texto}};
    // For example, a new row with code 3 when 3 is already taken returns the kTipoOcupado text
    // filled in with 3.
    const int codigo = edCodigo->text().trimmed().toInt();
    const bool nuevo = qryDatos->estado() == DatasetEditable::Estado::Insertando;
    // An edited row that keeps its code does not clash with itself.
    if ((nuevo || qryDatos->modificado("CODIGO")) && TipoFincaOcupado(comunidad(), codigo, 0))
        return {ErrorCampo{"CODIGO", T(TextosDivision::kTipoOcupado).arg(codigo)}};
    return {};
}

void TfrmTipoFinca::DespuesDeGrabar() { PageControl1->setTabEnabled(PageControl1->indexOf(tsLista), true); }
void TfrmTipoFinca::DespuesDeCancelar() { PageControl1->setTabEnabled(PageControl1->indexOf(tsLista), true); }

void AbrirTiposFincaComunidad(int comunidad) {
    auto* w = new TfrmTipoFinca;
    // The lambda captures by reference and runs inside AbrirModal, while comunidad and w are still
    // alive.
    TfrmEditorRegistros::AbrirModal(w, [&] { w->AbrirComunidad(comunidad); });
}
