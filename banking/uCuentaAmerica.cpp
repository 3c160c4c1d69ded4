/*
 * Keeps the accounts of one community in an editable grid whose only column is the free account
 * number CUENTA_AMERICA. The shared account select and delete are reused, but the insert writes
 * the placeholder bank parts set by NuevaFila, with AGREGADA and CONECTADA fixed to 'N', and the
 * modify writes back only CUENTA_AMERICA. AbrirComunidad must run before rows are added, since
 * NuevaFila copies its community code into each new row.
 */
#include "uCuentaAmerica.h"
#include "DatasetEditable.h"
#include "ReglasCuentasCli.h"
#include "defines.h"
#include "uBuscaComu.h"
#include "umensajes.h"
#include "utiles.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

namespace {
constexpr const char* kInsert =
    "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, SUFIJO, SALDO, "
    "SALDO_MOVIMIENTOS, FECHAINICIO, CUENTA_AMERICA, AGREGADA, CONECTADA) VALUES (:CODIGO, :CODCOMUNIDAD, :IBAN, "
    ":BANCO, :SUCURSAL, :DC, :CUENTA, :SUFIJO, :SALDO, :SALDO_MOVIMIENTOS, :FECHAINICIO, :CUENTA_AMERICA, 'N', 'N')";
// An update touches no other column, so the placeholder bank parts written at insert stay as they
// were.
constexpr const char* kModify =
    "UPDATE COMUN_CUENTASCLIENTE SET CUENTA_AMERICA = :CUENTA_AMERICA WHERE CODIGO = :OLD_CODIGO";
}  // namespace

TfrmCuentaAmerica::TfrmCuentaAmerica(QWidget* parent) : TfrmHijo3(parent) {
    setObjectName("frmCuentaAmerica");
    setWindowTitle("Cuentas comunidad");
    qryDatos->setSelectSql(SqlCuentas::kSelect);
    qryDatos->setInsertSql(kInsert);
    qryDatos->setModifySql(kModify);
    qryDatos->setDeleteSql(SqlCuentas::kDelete);
    qryDatos->setCampoClave("CODIGO");
    spCodigo = "COD_CUENTASCLI";
    setCampoCodigo("CODIGO");
    AgregarColumna("CUENTA_AMERICA", QString::fromUtf8("Número de cuenta"), ModeloDataset::Tipo::Texto);
    btnCambiarComunidad = new QPushButton("Cambiar comunidad", TabSheet1);
    btnCambiarComunidad->setObjectName("btnCambiarComunidad");
    if (auto* l = qobject_cast<QBoxLayout*>(TabSheet1->layout())) l->addWidget(btnCambiarComunidad);
    connect(btnCambiarComunidad, &QPushButton::clicked, this, [this] {
        // An empty result, when the search is left without a choice, keeps the open community.
        if (const std::optional<int> codigo = BuscarCodigoComunidad()) AbrirComunidad(*codigo);
    });
}

void TfrmCuentaAmerica::AbrirComunidad(int codigo) {
    comunidad = codigo;
    qryDatos->close();
    // The dataset is closed first so the new community's parameter takes effect when it reopens.
    qryDatos->bind("CODCOMUNIDAD", codigo);
    AbrirDatos();
    setWindowTitle("Cuentas comunidad " + DameNombreComunidad(codigo));
}

void TfrmCuentaAmerica::NuevaFila(DatasetEditable& ds) {
    TfrmHijo3::NuevaFila(ds);
    ds.setValor("CODCOMUNIDAD", comunidad);
    ds.setValor("SALDO", QVariant::fromValue(Money()));
    ds.setValor("SALDO_MOVIMIENTOS", QVariant::fromValue(Money()));
    // The bank parts get "0" and the suffix "000", so every column the insert lists has a value
    // although only CUENTA_AMERICA is shown.
    for (const char* c : {"BANCO", "SUCURSAL", "DC", "CUENTA"}) ds.setValor(c, "0");
    ds.setValor("SUFIJO", "000");
    ds.setValor("FECHAINICIO", QDate::currentDate());
}

void TfrmCuentaAmerica::bDeleteClick() {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    // A row still being inserted has no saved movements, so the check is skipped for it.
    if (qryDatos->estado() != DatasetEditable::Estado::Insertando && CuentaConMovimientos(qryDatos->valor("CODIGO").toInt())) {
        MostrarMensaje(QString::fromUtf8(TextosCuentas::kConMovimientos), tmInformacion, bmOk);
        return;
    }
    TfrmHijo3::bDeleteClick();
}

void TfrmCuentaAmerica::DespuesDeInsertar() { EditarEnRejilla("CUENTA_AMERICA"); }

void AbrirCuentasComunidadAmerica() {
    auto* w = new TfrmCuentaAmerica;
    TfrmEditorRegistros::AbrirModal(w, [w] { w->AbrirComunidad(CodigoComunidadActual.toInt()); });
}
