/*
 * Builds the detailed listing of one receipt. Four tables are read and copied into TablaInforme
 * objects: the receipt row with its community and batch, the firm, the collection account, and the
 * receipt's item lines with a description column added. They are published under the _D dataset
 * names. The constructor does all the reading and publishing, so the object only has to exist
 * until the carrier has shown or exported kPlantillaListado. The cerrado flag switches the receipt
 * source to the closed-year table.
 */
#include "ulistadodetallado.h"
#include "ReglasRecibo.h"
#include "moduloDatos.h"
#include "uimprimir.h"

namespace {
// Binds C only when the SQL uses it, so the firm query ignores its 0. The rows are copied, so the
// query is released when leer returns.
std::shared_ptr<TablaInforme> leer(const QString& sql, int codigo) {
    auto q = dm->NuevaConsulta(sql);
    if (q->tieneParametro("C")) q->bind("C", codigo);
    FuenteConsulta f(*q);
    return TablaInforme::copiar(f);
}
}

Tfrmlistadodetallado::Tfrmlistadodetallado(int recibo, bool cerrado, TfrmImprimir& imp) {
    const QString tabla = cerrado ? "LIQUIDACIONES_VOLUNTA" : "VOLUNTA";
    // The table name comes from the fixed pair above, never from the user.
    Datos = leer("SELECT V.*, C.NOMBRE, C.NOMBRE AS COMUNIDAD_NOMBRE, C.NIF AS COMUNIDAD_NIF, R.TEXTOREMESA FROM " +
                     tabla +
                     " V LEFT JOIN COMUNIDAD C ON C.CODIGO = V.CODCOMUNIDAD LEFT JOIN REMESAS R ON R.CODREMESAS = "
                     "V.CODREMESAS WHERE V.CODRECAUDACION = :C",
                 recibo);
    Empresa = leer("SELECT * FROM EMPRESA", 0);
    // FIRST 1 keeps a single account even when several receipt rows match.
    Cuenta = leer("SELECT K.* FROM COMUN_CUENTASCLIENTE K WHERE K.CODIGO = (SELECT FIRST 1 V.CODCUENTACOBRO FROM " +
                      tabla + " V WHERE V.CODRECAUDACION = :C)",
                  recibo);
    // The join goes from the receipts to their lines and items ("+ 0" on the keys): without index
    // statistics it would otherwise start at every item (or line) of the database. Items of one
    // department and description keep their key order.
    auto items = leer("SELECT G.*, R.DESCONCEPTO AS CONCEPTO, R.CODINMUEBLE, I.DEPARTAMENTO, R.LECTURAANT, "
                      "R.LECTURAACT, R.CONSUMO FROM ATRIVAR_R R JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R + 0 "
                      "LEFT JOIN INMUEBLES I ON I.CODIGO = R.CODINMUEBLE WHERE R.CODRECAUDACION = :C "
                      "ORDER BY I.DEPARTAMENTO, G.DESCRIPCION, G.CODTRIVAR_R, G.CODGASTO",
                      recibo);
    // The detail table keeps every item column and adds DESCONCEPTO as the last one.
    QStringList campos = items->campos();
    campos << "DESCONCEPTO";
    Detalle = std::make_shared<TablaInforme>(campos);
    // Column positions are looked up once, outside the row loop.
    const int c = items->indiceCampo("CONCEPTO"), a = items->indiceCampo("LECTURAANT"),
              b = items->indiceCampo("LECTURAACT"), k = items->indiceCampo("CONSUMO");
    for (int i = 0; i < items->numFilas(); ++i) {
        QVector<QVariant> fila = items->fila(i);
        // The description is built from the concept and the previous reading, current reading and
        // consumption of the same row.
        fila << DescripcionLineaDetallada(fila.value(c).toString(), fila.value(a), fila.value(b), fila.value(k));
        Detalle->agregar(fila);
    }
    imp.Publicar("fsDatos_D", Datos);
    imp.Publicar("fsListadoDetallado_D", Detalle);
    imp.Publicar("fsEmpresa_D", Empresa);
    imp.Publicar("fsCuentaClientes_D", Cuenta);
}

void ImprimirListadoDetallado(int recibo, bool cerrado) {
    TfrmImprimir imp;
    Tfrmlistadodetallado l(recibo, cerrado, imp);
    imp.Mostrar(TextosRecibo::kPlantillaListado);
}

void ExportarListadoDetalladoPDF(int recibo, const QString& fichero) {
    TfrmImprimir imp;
    // The PDF export always reads the current-year table.
    Tfrmlistadodetallado l(recibo, false, imp);
    imp.CargarPlantilla(TextosRecibo::kPlantillaListado);
    imp.ExportarPDF(fichero);
}
