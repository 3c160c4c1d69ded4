/*
 * A grid window over the predefined document types, keyed by CODIGO, showing the single column
 * DESCIPCION. A search box is placed above the first tab's contents. Typing re-reads the list
 * filtered by PatronDocumentos, and Enter closes the window. BuscarTipoOperacion runs it as a
 * picker and reads the current description before freeing it.
 */
#include "uTipoOperacion.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "ReglasCuentas.h"
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmTipoOperacion::TfrmTipoOperacion(QWidget* parent) : TfrmHijo3(parent) {
    setObjectName("frmTipoOperacion");
    setWindowTitle("Tipos de Documentos predefinidos");
    qryDatos->setSelectSql(SqlDocumentos::kSelect);
    qryDatos->setInsertSql(SqlDocumentos::kInsert);
    qryDatos->setModifySql(SqlDocumentos::kModify);
    qryDatos->setDeleteSql(SqlDocumentos::kDelete);
    qryDatos->setCampoClave("CODIGO");
    spCodigo = SqlDocumentos::kProcedimiento;
    setCampoCodigo("CODIGO");
    AgregarColumna("DESCIPCION", "Documento", ModeloDataset::Tipo::Texto);

    edBuscar = new QLineEdit(TabSheet1);
    edBuscar->setObjectName("edBuscar");
    edBuscar->setMaxLength(35);
    edBuscar->setValidator(new ValidadorMayusculas(edBuscar));
    // The box is placed only when the tab's layout is a QVBoxLayout; otherwise it exists but is
    // not laid out.
    if (auto* l = qobject_cast<QVBoxLayout*>(TabSheet1->layout())) l->insertWidget(0, edBuscar);
    connect(edBuscar, &QLineEdit::textChanged, this, [this](const QString& t) { Proteger([&] { Buscar(t); }); });
    connect(edBuscar, &QLineEdit::returnPressed, this, &QWidget::close);
}

void TfrmTipoOperacion::Buscar(const QString& texto) {
    // What is being typed in the grid is written before the list is read again.
    if (EnEdicion() && !GrabarFila()) return;
    qryDatos->setSelectSql(SqlBuscarDocumentos());
    qryDatos->bind(SqlDocumentos::kParametro, PatronDocumentos(texto));
    AbrirDatos();
}

void TfrmTipoOperacion::bPostClick() {
    // A current row that is only being browsed is switched to editing, and the buttons are
    // refreshed, before the inherited post runs.
    if (qryDatos->activo() && qryDatos->estado() == DatasetEditable::Estado::Navegando && qryDatos->fila() >= 0) {
        qryDatos->editar();
        ActualizarBotones();
    }
    TfrmHijo3::bPostClick();
}

void TfrmTipoOperacion::DespuesDeInsertar() { EditarEnRejilla("DESCIPCION"); }

void TfrmTipoOperacion::showEvent(QShowEvent* e) {
    TfrmHijo3::showEvent(e);
    edBuscar->setFocus(Qt::OtherFocusReason);
}

void BuscarTipoOperacion(QString& descripcion) {
    descripcion.clear();
    auto* w = new TfrmTipoOperacion;
    // A failed open frees the window and leaves the description empty.
    if (!Proteger([&] { w->AbrirDatos(); })) {
        delete w;
        return;
    }
    w->Ejecutar();
    // With no current row the description stays empty.
    if (w->qryDatos->fila() >= 0) descripcion = w->qryDatos->valor("DESCIPCION").toString().trimmed();
    delete w;
}
