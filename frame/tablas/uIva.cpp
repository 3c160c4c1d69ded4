/*
 * Sets up the grid window for tax rates over its four statements, keyed by CODIGO, with new codes
 * coming from the procedure stored in spCodigo. After an insert the cursor goes to DESCRIPCION,
 * and Comprobar turns the ComprobarIva verdict on PORCENTAJE into a list of errors.
 */
#include "uIva.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "ReglasEmpresa.h"

TfrmTipoIva::TfrmTipoIva(QWidget* parent) : TfrmHijo3(parent) {
    setObjectName("frmTipoIva");
    setWindowTitle("Tipo de I.V.A.");
    qryDatos->setSelectSql(SqlIva::kSelect);
    qryDatos->setInsertSql(SqlIva::kInsert);
    qryDatos->setModifySql(SqlIva::kModify);
    qryDatos->setDeleteSql(SqlIva::kDelete);
    qryDatos->setCampoClave("CODIGO");
    spCodigo = SqlIva::kProcedimiento;
    setCampoCodigo("CODIGO");
    AgregarColumna("CODIGO", "Codigo", ModeloDataset::Tipo::Entero, true);
    AgregarColumna("DESCRIPCION", "Descripcion", ModeloDataset::Tipo::Texto);
    AgregarColumna("PORCENTAJE", "Porcentaje", ModeloDataset::Tipo::Decimal);
}

void TfrmTipoIva::DespuesDeInsertar() { EditarEnRejilla("DESCRIPCION"); }

QVector<ErrorCampo> TfrmTipoIva::Comprobar() {
    // The list holds one error, on the field and with the text that ComprobarIva reported, or is
    // empty when the percentage passes.
    if (const auto f = ComprobarIva(qryDatos->valor("PORCENTAJE"))) return {ErrorCampo{f->campo, f->texto}};
    return {};
}

void AbrirTiposIva() {
    TfrmEditorRegistros::AbrirModal(new TfrmTipoIva);
}
