/*
 * Edits the properties of one community through two pages: a data page bound to the current row,
 * and a list page whose footer shows the summed coefficients and the property count.
 * AbrirComunidad must run first, because it sets the community, fills the type drop-down and opens
 * the rows. Saving and deleting pass a permission check, and saving also runs the field checks.
 * The list tab is disabled while a new row is being typed.
 */
#include "uDivision.h"
#include "ComunVentanas.h"
#include "ComunComunidades.h"
#include "ContadoresComunidad.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "ModeloDataset.h"
#include "Permisos.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uTipoFincas.h"
#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmDivision::TfrmDivision(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmDivision");
    setWindowTitle(T("División : "));
    bBuscar->setVisible(false);
    bimprimir->setVisible(false);
    // A "Cambia comunidad" action is added to the menu, while search and print are hidden.
    bCambiaComunidad = new QAction("Cambia comunidad", this);
    bCambiaComunidad->setObjectName("bCambiaComunidad");
    menuBar1->insertAction(bsalir, bCambiaComunidad);
    connect(bCambiaComunidad, &QAction::triggered, this, &TfrmDivision::CambiaComunidad);

    qryDatos->setSelectSql(SqlDivision::kSelect);
    qryDatos->setInsertSql(SqlDivision::kInsert);
    qryDatos->setModifySql(SqlDivision::kModify);
    qryDatos->setDeleteSql(SqlDivision::kDelete);
    qryDatos->setCampoClave("CODIGO");

    PageControl1 = PaginasDatosYLista(Panel3, "Datos", tsDatos, "tsLista", "Divisiones Realizadas", tsLista);

    auto* f = new QFormLayout(tsDatos);
    edCodigoFinca = new QLineEdit(tsDatos);
    edCodigoFinca->setObjectName("edCodigoFinca");
    edCodigoFinca->setMaxLength(9);
    // Only keys that FiltrarTeclaNumeroFinca allows reach the field, up to 9 characters, and its
    // value is bound as an integer to CODIGOFINCA.
    new FiltroTeclas(edCodigoFinca, [](const QString&, QChar c) { return FiltrarTeclaNumeroFinca(c); });
    EnlazarEntero(edCodigoFinca, *qryDatos, "CODIGOFINCA");
    setControlCampo("CODIGOFINCA", edCodigoFinca);
    edDepartamento = new QLineEdit(tsDatos);
    edDepartamento->setObjectName("edDepartamento");
    edDepartamento->setMaxLength(20);
    dsDatos->texto(edDepartamento, "DEPARTAMENTO", EnlaceCampos::Caso::Mayusculas);
    cbTipo = new QComboBox(tsDatos);
    cbTipo->setObjectName("cbTipo");
    // The drop-down holds each type's name with its code as item data, and EnlaceLista ties the
    // selection to CODTIPOFINCA.
    enlaceTipo_ = new EnlaceLista(cbTipo, *qryDatos, "CODTIPOFINCA");
    setControlCampo("CODTIPOFINCA", cbTipo);
    btnTipos = new QPushButton("...", tsDatos);
    btnTipos->setObjectName("btnTipos");
    btnTipos->setToolTip("Tipos de propiedades de la comunidad");
    auto* filaTipo = new QHBoxLayout;
    filaTipo->addWidget(cbTipo, 1);
    filaTipo->addWidget(btnTipos);
    edCoeficiente = new QLineEdit(tsDatos);
    edCoeficiente->setObjectName("edCoeficiente");
    // The key filter receives the current text and the EmpresaEspanola() flag.
    new FiltroTeclas(edCoeficiente,
                     [](const QString& t, QChar c) { return FiltrarTeclaCoeficiente(t, c, EmpresaEspanola()); });
    EnlazarCoeficiente(edCoeficiente, *qryDatos, "COEFICIENTE");
    setControlCampo("COEFICIENTE", edCoeficiente);
    edObservaciones = new QPlainTextEdit(tsDatos);
    edObservaciones->setObjectName("edObservaciones");
    dsDatos->memo(edObservaciones, "OBSERVACIONES");
    f->addRow(T("Código Propiedad"), edCodigoFinca);
    f->addRow("Propiedad", edDepartamento);
    f->addRow("Tipo Propiedad", filaTipo);
    f->addRow("Coeficiente", edCoeficiente);
    f->addRow("Observaciones", edObservaciones);

    auto* lg = new QVBoxLayout(tsLista);
    cxGrid1 = new QTableView(tsLista);
    cxGrid1->setObjectName("cxGrid1");
    lg->addWidget(cxGrid1);
    lbPie = new QLabel(tsLista);
    lbPie->setObjectName("lbPie");
    lg->addWidget(lbPie);
    // Rows open for editing only outside edit, and the same rule guards switching pages.
    auto* m = RejillaDeDataset(cxGrid1, *qryDatos, [this] { return !EnEdicion(); }, PageControl1, tsDatos);
    m->agregarColumna("CODIGOFINCA", "Codigo Propiedad", ModeloDataset::Tipo::Entero, true);
    m->agregarColumna("DEPARTAMENTO", "Propiedad", ModeloDataset::Tipo::Texto, true);
    m->agregarColumna("CODTIPOFINCA", "Tipo Propiedad", ModeloDataset::Tipo::Entero, true);
    // The type by its name, as the record's list shows it.
    m->setMostrar("CODTIPOFINCA", [this](const QVariant& v) {
        const int i = v.isNull() ? -1 : cbTipo->findData(v.toInt());
        return i >= 0 ? cbTipo->itemText(i) : (v.isNull() ? QString() : v.toString());
    });
    m->agregarColumna("COEFICIENTE", "Coeficiente", ModeloDataset::Tipo::Decimal, true);
    ProtegerPaginas(PageControl1, [this] { return !EnEdicion(); });

    // The types editor may add or rename types, so the drop-down is re-read when it returns.
    connect(btnTipos, &QPushButton::clicked, this, [this] {
        AbrirTiposFincaComunidad(comunidad());
        LeerTipos();
    });
    connect(qryDatos, &DatasetEditable::datosCambiados, this, &TfrmDivision::ActualizarPie);
    connect(qryDatos, &DatasetEditable::estadoCambiado, this, &TfrmDivision::ActualizarPie);
}

// Items are rebuilt for comunidad(), so codcomunidad must already be set. refrescar re-selects the
// current row's type among the new items.
void TfrmDivision::LeerTipos() {
    cbTipo->clear();
    auto q = dm->NuevaConsulta(SqlDivision::kTipos);
    q->bind("CODCOMUNIDAD", comunidad());
    q->open();
    while (q->next()) cbTipo->addItem(q->campo("DESCRIPCION").asString(), q->campo("CODIGO").asInt());
    enlaceTipo_->refrescar();
    cxGrid1->viewport()->update();   // the grid shows the types by these names
}

// Order matters here: the community is set before LeerTipos reads its types, and the rows are
// opened only after the code is bound. The caption uses NombreComunidadActual, not codigo.
void TfrmDivision::AbrirComunidad(int codigo, int propiedad) {
    codcomunidad = QString::number(codigo);
    LeerTipos();
    setWindowTitle(T("División : ") + NombreComunidadActual);
    qryDatos->close();
    qryDatos->bind("CODCOMUNIDAD", codigo);
    AbrirDatos();
    if (propiedad > 0) qryDatos->localizar("CODIGO", propiedad);
    enlaceTipo_->refrescar();
    ActualizarPie();
}

// BuscarComunidad is given the field name and comes back with the chosen code in campo. A
// cancelled search leaves the window as it was.
void TfrmDivision::CambiaComunidad() {
    QString campo = "CODIGO";
    bool aceptado = false;
    BuscarComunidad(campo, aceptado);
    if (aceptado) AbrirComunidad(campo.toInt());
}

void TfrmDivision::ActualizarPie() {
    const PieDivision p = CalcularPieDivision(*qryDatos);
    lbPie->setText(QString("Suma de coeficientes: %1 %   Propiedades: %2")
                       .arg(TextoCoeficiente(QVariant::fromValue(p.coeficientes), EmpresaEspanola()))
                       .arg(p.propiedades));
}

void TfrmDivision::ListaDisponible(bool si) { PageControl1->setTabEnabled(PageControl1->indexOf(tsLista), si); }

// The list tab is locked for the insert and unlocked again if the insert did not enter edit, for
// example when it was refused.
void TfrmDivision::bInsertClick() {
    PageControl1->setCurrentWidget(tsDatos);
    ListaDisponible(false);
    TfrmHijoM::bInsertClick();
    if (!EnEdicion()) ListaDisponible(true);
}

// A new property takes its key from the first field of kNuevaClave, this community, a zero initial
// balance and the property number DameNumeroComunidad returns for the community.
void TfrmDivision::NuevaFila(DatasetEditable& ds) {
    auto q = dm->NuevaConsulta(SqlDivision::kNuevaClave);
    q->abrirPrimera();
    ds.setValor("CODIGO", QVariant(qlonglong(q->campo(0).asInt64())));
    ds.setValor("CODCOMUNIDAD", comunidad());
    ds.setValor("SALDO_INICIAL", QVariant::fromValue(Money()));
    ds.setValor("CODIGOFINCA", DameNumeroComunidad(ProcedimientosNumeracion::kPropiedad, comunidad()));
}

void TfrmDivision::DespuesDeInsertar() { edCodigoFinca->setFocus(Qt::OtherFocusReason); }

void TfrmDivision::bPostClick() {
    // The refusal keeps the row in edit, as typed.
    if (!ComprobarPermiso(Permiso::ModificarDivision)) return;
    // The data page is shown so that any refused field is on the visible page.
    PageControl1->setCurrentWidget(tsDatos);
    TfrmHijoM::bPostClick();
}

// First come the general property checks, then the number must be unique. NumeroFincaOcupado
// excludes the row's own key, so re-saving property 41 with its own number 12 passes, while 12
// held by another property is refused. A blank number skips this second check.
QVector<ErrorCampo> TfrmDivision::Comprobar() {
    if (auto f = ComprobarPropiedad(qryDatos->valor("DEPARTAMENTO").toString(), qryDatos->valor("CODTIPOFINCA"),
                                    edCodigoFinca->text(), edCoeficiente->text()))
        return {ErrorCampo{f->campo, f->texto}};
    const QString numero = edCodigoFinca->text().trimmed();
    if (!numero.isEmpty() && NumeroFincaOcupado(comunidad(), numero.toInt(), qryDatos->valor("CODIGO").toInt()))
        return {ErrorCampo{"CODIGOFINCA", T(TextosDivision::kNumeroOcupado).arg(numero)}};
    return {};
}

void TfrmDivision::bDeleteClick() {
    if (!ComprobarPermiso(Permiso::ModificarDivision)) return;
    TfrmHijoM::bDeleteClick();
}

// Saving or cancelling ends the edit that locked the list tab.
void TfrmDivision::DespuesDeGrabar() { ListaDisponible(true); }
void TfrmDivision::DespuesDeCancelar() { ListaDisponible(true); }

void AbrirDivisionDe(int comunidad, int propiedad) {
    auto* w = new TfrmDivision;
    // The window's setup runs through the callback handed to AbrirModal.
    TfrmEditorRegistros::AbrirModal(w, [&] { w->AbrirComunidad(comunidad, propiedad); });
}
