/*
 * Handles the batch variant of the resend window. The header lists the community's batches that
 * have a returned receipt with a bank, newest first. Each time the row changes, the base class
 * reloads the grid with every receipt marked, and this class then stores those marks. The file
 * uses the batch's emission date, and printing narrows the header query to that one batch.
 */
#include "uDiscoDevolucion.h"
#include "ComunVentanas.h"
#include "ReglasDomiciliados.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uFicheroSepa.h"
#include "uModSepa.h"
#include "uTablaRecibos.h"
#include "uimprimir.h"
#include <QToolButton>

namespace {
// CUANTOSDOMI counts every pending receipt of the batch that has a bank, not only the returned
// ones; only the EXISTS filter requires DEVUELTO = 'S'.
const char* kSqlRemesas =
    "SELECT R.*, C.BANCO, C.SUCURSAL, C.DC, C.CUENTA, (SELECT COUNT(*) FROM VOLUNTA V WHERE V.CODREMESAS = "
    "R.CODREMESAS AND TRIM(COALESCE(V.BANCO, '')) <> '' AND TRUNC(COALESCE(V.EUROIMPORTE, 0) * 100) > "
    "TRUNC(COALESCE(V.AEUROIMPORTE, 0) * 100)) AS CUANTOSDOMI FROM REMESAS R JOIN COMUNIDAD M ON M.CODIGO = "
    "R.CODCOMUNIDAD LEFT JOIN COMUN_CUENTASCLIENTE C ON C.CODIGO = M.CODCUENTACOBRO WHERE R.CODCOMUNIDAD = "
    ":CODCOMUNIDAD AND EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS AND V.CODCOMUNIDAD = "
    ":CODCOMUNIDAD AND TRIM(COALESCE(V.BANCO, '')) <> '' AND V.DEVUELTO = 'S') ORDER BY R.CODREMESAS DESC";
}

TfrmDiscoDevolucion::TfrmDiscoDevolucion(QWidget* parent) : TfrmReenvioDevueltos(true, "Importe Recibo", parent) {
    setObjectName("frmDiscoDevolucion");
    setWindowTitle("Reenvio de recibos domiciliados \"DEVUELTOS\"");
    qryDatos->setSql(kSqlRemesas);
    qryDatos->setCampoClave("CODREMESAS");
    Campos = TCampos{};
    Campos[0] = {"TEXTOREMESA", "Texto de la remesa"};
    MostrarColumnas(qryDatos, {{"TEXTOREMESA", "Texto de la remesa"},
                                                               {"FECHAEMISION", "Fecha Emisión"},
                                                               {"FECHACARGO", "Fecha Cargo"},
                                                               {"FALTA", "Fecha Alta"}});
    // Moving to a batch marks all its returned receipts and stores the marks.
    auto marcarYGrabar = [this] { Proteger([&] { GrabarMarcas(grVolunta->recibos(), grVolunta->marcados()); }); };
    // These connections are made after the base constructor's, so for the same signal they run
    // after LeerRecibos has reloaded and marked the grid.
    connect(qryDatos, &DatosLista::filaCambiada, this, marcarYGrabar);
    connect(qryDatos, &DatosLista::abierta, this, marcarYGrabar);
    btnModificarFecha = BotonBarra(dxBarManager1, "Modificar fecha");
    connect(btnModificarFecha, &QToolButton::clicked, this, [this] { ModificarFecha(); });
}

// Returns 0 when the header is closed or has no current row; callers treat any value <= 0 as "no
// batch".
int TfrmDiscoDevolucion::RemesaActual() const {
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODREMESAS").toInt() : 0;
}

bool TfrmDiscoDevolucion::GenerarFichero() {
    const int r = RemesaActual();
    if (r <= 0) return false;
    return generar(VarianteSepa::DevueltosRemesa, r, qryDatos->valor("FECHAEMISION").toDate());
}

bool TfrmDiscoDevolucion::Imprimir() {
    const int r = RemesaActual();
    if (r <= 0) return false;
    TfrmImprimir imp;
    // The filter is inserted before the only ORDER BY in kSqlRemesas, so the printout gets just
    // the current batch and keeps the community condition.
    Consulta d(dm->datos, dm->transacion, QString(kSqlRemesas).replace("ORDER BY", "AND R.CODREMESAS = :R ORDER BY"));
    d.bind("CODCOMUNIDAD", codcomunidad).bind("R", r);
    FuenteConsulta fd(d);
    imp.Publicar("fsDatos", fd);
    return imprimirRecibos("discodevolucion", "fsvolunta", "fsvolunta2", "fsEmpresa", imp);
}

// Each step has its own Proteger, so the receipts are reloaded and their marks stored again even
// if refreshing the header fails.
void TfrmDiscoDevolucion::ModificarFecha() {
    const int r = RemesaActual();
    if (r <= 0) return;
    ::ModificarFechaCargo(r, qryDatos->valor("FECHAEMISION").toDate(), qryDatos->valor("FECHACARGO").toDate());
    Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
    Proteger([&] {
        LeerRecibos();
        GrabarMarcas(grVolunta->recibos(), grVolunta->marcados());
    });
}

void AbrirDiscoDevolucion() {
    TfrmDiscoDevolucion w;
    if (!Proteger([&] { w.AbrirComunidad(CodigoComunidadActual.toInt()); })) return;
    w.exec();
}
