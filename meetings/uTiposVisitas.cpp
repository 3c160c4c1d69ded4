/*
 * Sets up a grid window over the visit-type table, with statements for select, insert, modify and
 * delete keyed on CODIGO, a procedure for new codes and one editable description column. An insert
 * sends focus to the grid before the base insert runs, and the description cell opens for editing
 * once the row exists. A save that leaves edit mode reloads the query. The opener builds the
 * window through its entry point and drops it if its data fails to open.
 */
#include "uTiposVisitas.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "ReglasAgenda.h"
#include "entradas_asambleas.h"

TfrmTiposVisitas::TfrmTiposVisitas(QWidget* parent) : TfrmHijo3(parent) {
    setObjectName("frmTiposVisitas");
    setWindowTitle("Tabla tipos de gestiones en la agenda");
    qryDatos->setSelectSql(SqlAgenda::kTiposVisitas);
    qryDatos->setInsertSql(SqlAgenda::kInsertarTipoVisita);
    qryDatos->setModifySql(SqlAgenda::kModificarTipoVisita);
    qryDatos->setDeleteSql(SqlAgenda::kBorrarTipoVisita);
    qryDatos->setCampoClave("CODIGO");
    spCodigo = SqlAgenda::kProcedimientoTipoVisita;
    setCampoCodigo("CODIGO");
    AgregarColumna("DESCRIPCION", QString::fromUtf8("Tipo de gestión en la agenda"), ModeloDataset::Tipo::Texto);
}

void TfrmTiposVisitas::bInsertClick() {
    // The grid is focused before the base insert, so the new row is taken up in the grid that
    // DespuesDeInsertar then edits.
    cxGrid1->setFocus(Qt::OtherFocusReason);
    TfrmHijo3::bInsertClick();
}

void TfrmTiposVisitas::DespuesDeInsertar() { EditarEnRejilla("DESCRIPCION"); }

void TfrmTiposVisitas::bPostClick() {
    TfrmHijo3::bPostClick();
    // The reload runs only once the save has left edit mode, so a save that keeps the row in edit
    // is not read over.
    if (!EnEdicion()) Proteger([this] { qryDatos->refresh(); });
}

void AbrirTiposVisitasVentana() {
    Entradas::AbrirTiposVisitas.ventana<TfrmTiposVisitas>([] {
        auto* w = new TfrmTiposVisitas;
        // If opening fails, the window is deleted and a null pointer is handed back, so no empty
        // window is left behind.
        if (!Proteger([w] { w->AbrirDatos(); })) {
            delete w;
            return static_cast<TfrmTiposVisitas*>(nullptr);
        }
        return w;
    });
}
