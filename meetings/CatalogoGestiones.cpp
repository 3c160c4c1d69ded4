/*
 * One catalogue window of code and description, specialised by a DefinicionCatalogo that supplies
 * the table, the key procedure, the titles and the blank-description message; kTiposGestion and
 * kTiposNotificacion are the two definitions. The constructor gives the dataset its select,
 * insert, update and delete statements. It puts a read-only code and an upper-cased description on
 * the record page, and a search box and grid on the list page. Typing in the search box swaps the
 * select for a POSITION search and reopens the data. Inserting disables the list tab until the row
 * is saved or cancelled, and new codes come from the definition's procedure.
 */
#include "CatalogoGestiones.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "ModeloDataset.h"
#include "PaginasRegistro.h"
#include "Procedimiento.h"
#include "moduloDatos.h"
#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace Catalogos {

const DefinicionCatalogo kTiposGestion{"frmTipoGestion", "Tipos de gestiones", "GESTIONES_TIPO",
                                       "SP_GEN_GESTIONES_TIPO_ID", "Tipo Gestión", "Listado tipos de gestiones",
                                       "Debe indicar el tipo de gestión"};
const DefinicionCatalogo kTiposNotificacion{"frmTiposNotificacion", "Tipos de notificación para las gestiones",
                                            "GESTIONES_NOTIFICACION", "SP_GEN_GEST_NOTIFICACION_ID", "Notificación",
                                            "Listado tipos de notificación", "Debe indicar el tipo de servicio"};

// Descriptions are stored upper-cased by the field link and POSITION matches exactly, so the text
// is upper-cased before binding; the cast matches the 35-character limit of the field.
QString SqlBuscar(const DefinicionCatalogo& d) {
    // POSITION compares as stored and reads no wildcard in what the user typed.
    return QString("select CODIGO, DESCRIPCION from %1 where position(cast(:texto as varchar(35)) in DESCRIPCION) > 0")
        .arg(d.tabla);
}

// Example: " caja " becomes "CAJA", which lists every description containing CAJA.
QString TextoBuscado(const QString& texto) { return texto.trimmed().toUpper(); }

}  // namespace Catalogos

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmCatalogoGestiones::TfrmCatalogoGestiones(const DefinicionCatalogo& d, QWidget* parent)
    : TfrmHijoM(parent), d_(d) {
    setObjectName(d.nombreVentana);
    setWindowTitle(T(d.titulo));
    // The base window's navigation, search and print buttons have no use in this catalogue.
    for (QAction* a : {banterior, bsiguiente, bBuscar, bimprimir}) a->setVisible(false);

    const QString tabla = d.tabla;
    // This is the unfiltered select; the first Buscar replaces it for as long as the window lives.
    qryDatos->setSelectSql("select CODIGO, DESCRIPCION from " + tabla);
    qryDatos->setInsertSql("insert into " + tabla + " (CODIGO, DESCRIPCION) values (:CODIGO, :DESCRIPCION)");
    // OLD_CODIGO is the key as read; the code field is read-only, so it matches the stored row.
    qryDatos->setModifySql("update " + tabla + " set DESCRIPCION = :DESCRIPCION where CODIGO = :OLD_CODIGO");
    qryDatos->setDeleteSql("delete from " + tabla + " where CODIGO = :OLD_CODIGO");
    qryDatos->setCampoClave("CODIGO");

    PageControl1 = PaginasDatosYLista(Panel3, T(d.paginaRegistro), tsDatos, "tsLista", T(d.paginaLista), tsLista);

    auto* f = new QFormLayout(tsDatos);
    edCodigo = new QLineEdit(tsDatos);
    edCodigo->setObjectName("edCodigo");
    edCodigo->setReadOnly(true);
    dsDatos->texto(edCodigo, "CODIGO");
    edDescripcion = new QLineEdit(tsDatos);
    edDescripcion->setObjectName("edDescripcion");
    edDescripcion->setMaxLength(35);
    dsDatos->texto(edDescripcion, "DESCRIPCION", EnlaceCampos::Caso::Mayusculas);
    f->addRow(T("Código"), edCodigo);
    f->addRow(T("Descripción"), edDescripcion);

    auto* lg = new QVBoxLayout(tsLista);
    edBuscar = new QLineEdit(tsLista);
    edBuscar->setObjectName("edBuscar");
    edBuscar->setMaxLength(35);
    lg->addWidget(edBuscar);
    cxGrid1 = new QTableView(tsLista);
    cxGrid1->setObjectName("cxGrid1");
    lg->addWidget(cxGrid1);
    // Grid selection only moves the record while no edit is open.
    auto* m = RejillaDeDataset(cxGrid1, *qryDatos, [this] { return !EnEdicion(); }, PageControl1, tsDatos);
    m->agregarColumna("DESCRIPCION", T("Descripción"), ModeloDataset::Tipo::Texto, true);
    ProtegerPaginas(PageControl1, [this] { return !EnEdicion(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == tsLista) edBuscar->setFocus(Qt::OtherFocusReason);
    });
    // Every keystroke reruns the search, wrapped in Proteger.
    connect(edBuscar, &QLineEdit::textChanged, this, [this](const QString& t) { Proteger([&] { Buscar(t); }); });
}

void TfrmCatalogoGestiones::Abrir() {
    AbrirDatos();
    edBuscar->setFocus(Qt::OtherFocusReason);
}

void TfrmCatalogoGestiones::Buscar(const QString& texto) {
    // Skipped while editing, so the dataset is not closed under an open edit.
    if (EnEdicion()) return;
    qryDatos->close();
    qryDatos->setSelectSql(Catalogos::SqlBuscar(d_));
    qryDatos->bind("texto", Catalogos::TextoBuscado(texto));
    AbrirDatos();
}

void TfrmCatalogoGestiones::habilitarLista(bool si) { PageControl1->setTabEnabled(PageControl1->indexOf(tsLista), si); }

// The search box is cleared with its signals blocked, so clearing does not run Buscar and reopen
// the data before the base insert starts.
void TfrmCatalogoGestiones::bInsertClick() {
    PageControl1->setCurrentWidget(tsDatos);
    edDescripcion->setFocus(Qt::OtherFocusReason);
    habilitarLista(false);
    {
        const QSignalBlocker b(edBuscar);
        edBuscar->clear();
    }
    TfrmHijoM::bInsertClick();
    // If the base insert did not enter edit mode, the list is enabled again, because no save or
    // cancel will come to enable it.
    if (!EnEdicion()) habilitarLista(true);
}

void TfrmCatalogoGestiones::bPostClick() {
    // The record page is shown first, so a field that fails the checks is on the visible page.
    PageControl1->setCurrentWidget(tsDatos);
    TfrmHijoM::bPostClick();
}

QVector<ErrorCampo> TfrmCatalogoGestiones::Comprobar() {
    // A description of only spaces counts as blank.
    if (qryDatos->valor("DESCRIPCION").toString().trimmed().isEmpty()) {
        PageControl1->setCurrentIndex(0);
        return {ErrorCampo{"DESCRIPCION", T(d_.mensajeVacio), tmConfirmacion}};
    }
    return {};
}

void TfrmCatalogoGestiones::NuevaFila(DatasetEditable& ds) {
    // The code is taken from the first output of the definition's procedure as soon as the row is
    // created, before the user types anything.
    auto sp = dm->NuevoProcedimiento(d_.procedimiento);
    sp->ejecutar();
    ds.setValor("CODIGO", sp->salida(0).asInt());
}

void TfrmCatalogoGestiones::DespuesDeInsertar() { edDescripcion->setFocus(Qt::OtherFocusReason); }
// Re-enables the list tab, undoing the disable in bInsertClick, both here and after a cancel.
void TfrmCatalogoGestiones::DespuesDeGrabar() { habilitarLista(true); }
void TfrmCatalogoGestiones::DespuesDeCancelar() { habilitarLista(true); }

// The search box takes the focus each time the window is shown.
void TfrmCatalogoGestiones::showEvent(QShowEvent* e) {
    TfrmHijoM::showEvent(e);
    edBuscar->setFocus(Qt::OtherFocusReason);
}
