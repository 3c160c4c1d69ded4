/*
 * Describes each kind of template window and supplies the rules around it: the SQL for listing and
 * inserting LIST_INFORME rows, the checks before a save, the values of a new row and which row may
 * not be deleted. Each kind is a static TipoPlantilla built on first use and handed out by
 * reference, so every window of a kind shares one description. The window reads the SQL and
 * constants from it. It calls ComprobarPlantilla before saving, ValoresNuevaPlantilla on insert
 * and PlantillaProtegida before deleting.
 */
#include "ReglasPlantillas.h"
#include "DatasetEditable.h"
#include "moduloDatos.h"

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// True only when the count query returns a row and its count is above zero; V is bound to the
// trimmed value and C to the row that is left out.
bool existe(const QString& sql, const QString& valor, int codListado) {
    Consulta q(dm->dbinformes, dm->transacion, sql);
    q.bind("V", valor).bind("C", codListado);
    return q.abrirPrimera() && q.campo(0).asInt() > 0;
}
}  // namespace

namespace TiposPlantilla {

const TipoPlantilla& Circulares() {
    // Fields follow TipoPlantilla's order: codFuente 53, codUsuario 1, codTema 9, base 68,
    // protegida 0, so no circular row is protected. The list filters on CODUSUARIO = 1, and a new
    // row gets CODUSUARIO 1, so it stays in the list once saved.
    static const TipoPlantilla t{"frmDisenoCirculares", T("Diseño de circulares"), "Listado de cartas",
                                 "CODUSUARIO = 1", 53, 1, 9, 68, 0,
                                 T("Código de la Carta"), T("Descripción de la carta"),
                                 T("Debe indicar la descripción de la carta"),
                                 T("Antes de diseñar la carta debe grabar los cambios"),
                                 T("No se puede crear la carta, asegúrese que el código no está repetido")};
    return t;
}

const TipoPlantilla& Deudores() {
    // codUsuario is null here, so a new row's CODUSUARIO is not set. The base row 46 is also the
    // protected one. The filter leaves out row 68, which is the row Circulares copies its document
    // from.
    static const TipoPlantilla t{"frmplantilladeudores", T("Diseño de plantillas de deudores"),
                                 "Listado de plantillas de deudores", "CODFUENTE = 34 AND CODLISTADO <> 68", 34,
                                 QVariant(), 11, 46, 46, T("Código de la Plantilla"), T("Nombre de la Plantilla"),
                                 T("Debe indicar la descripción de la plantilla"),
                                 T("Antes de diseñar la plantilla debe grabar los cambios"), QString()};
    return t;
}

const TipoPlantilla& Devueltos() {
    static const TipoPlantilla t{"frmplantilladevueltos", T("Diseño de plantillas de devoluciones"),
                                 "Listado de Plantillas de devoluciones", "CODFUENTE = 48", 48, QVariant(), 11, 66, 66,
                                 T("Código de la Plantilla"), T("Nombre de la Plantilla"),
                                 T("Debe indicar la descripción de la plantilla"),
                                 T("Antes de diseñar la plantilla debe grabar los cambios"), QString()};
    return t;
}

const TipoPlantilla& Convocatorias() {
    static const TipoPlantilla t{"frmPlantillaConvocatoria", T("Diseño de plantillas de CONVOCATORIAS"),
                                 "Listado de plantillas de convocatorias", "CODFUENTE = 46", 46, QVariant(), 11, 1, 1,
                                 T("Código de la Plantilla"), T("Nombre de la Plantilla"),
                                 T("Debe indicar la descripción de la plantilla"),
                                 T("Antes de diseñar la plantilla debe grabar los cambios"), QString()};
    return t;
}

const TipoPlantilla& Actas() {
    static const TipoPlantilla t{"frmPlantillaActa", T("Diseño de plantillas de ACTAS"),
                                 "Listado de plantillas de actas", "CODFUENTE = 47", 47, QVariant(), 11, 3, 3,
                                 T("Código de la Plantilla"), T("Nombre de la Plantilla"),
                                 T("Debe indicar la descripción de la plantilla"),
                                 T("Antes de diseñar la plantilla debe grabar los cambios"), QString()};
    return t;
}

}  // namespace TiposPlantilla

namespace SqlPlantillas {

// The kind's filter is pasted into the SQL as it stands, so it must stay a fixed condition.
// DOCUMENTO is deliberately not selected.
QString Select(const TipoPlantilla& t) {
    return "SELECT CODLISTADO, CODFUENTE, DESCRIP, CODUSUARIO, COMPARTIDO, PLANTILLA, NOMBRECORTO, CODTEMA "
           "FROM LIST_INFORME WHERE " + t.filtro + " ORDER BY CODLISTADO";
}

// The subquery copies the document of row `base` into the new row. If no such row exists, the
// subquery yields no value and the new row gets none.
QString Insert(const TipoPlantilla& t) {
    return "INSERT INTO LIST_INFORME (CODLISTADO, CODFUENTE, DESCRIP, CODUSUARIO, COMPARTIDO, PLANTILLA, NOMBRECORTO, "
           "CODTEMA, DOCUMENTO) VALUES (:CODLISTADO, :CODFUENTE, :DESCRIP, :CODUSUARIO, :COMPARTIDO, :PLANTILLA, "
           ":NOMBRECORTO, :CODTEMA, (SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = " +
           QString::number(t.base) + "))";
}

}  // namespace SqlPlantillas

QVector<ErrorCampo> ComprobarPlantilla(const QString& nombreCorto, const QString& titulo, int codListado,
                                       const TipoPlantilla& t) {
    // Both values are trimmed before checking. A name of only blanks therefore counts as empty.
    const QString corto = nombreCorto.trimmed(), desc = titulo.trimmed();
    // At most one error is returned: the first check that fails.
    if (corto.isEmpty()) return {ErrorCampo{"NOMBRECORTO", T(TextosPlantillas::kCodigoVacio), tmInformacion}};
    if (desc.isEmpty()) return {ErrorCampo{"DESCRIP", t.mensajeTitulo, tmInformacion}};
    // Uniqueness is checked against every LIST_INFORME row, not just this kind's filter, and TRIM
    // also trims the stored values. For example, when row 70 is saved as " ABC " while row 71
    // holds "ABC", the result is kCodigoExiste.
    if (existe("SELECT COUNT(*) FROM LIST_INFORME WHERE TRIM(NOMBRECORTO) = :V AND CODLISTADO <> :C", corto, codListado))
        return {ErrorCampo{"NOMBRECORTO", T(TextosPlantillas::kCodigoExiste), tmInformacion}};
    if (existe("SELECT COUNT(*) FROM LIST_INFORME WHERE TRIM(DESCRIP) = :V AND CODLISTADO <> :C", desc, codListado))
        return {ErrorCampo{"DESCRIP", T(TextosPlantillas::kNombreExiste), tmInformacion}};
    return {};
}

void ValoresNuevaPlantilla(DatasetEditable& ds, const TipoPlantilla& t) {
    // The key is taken from the LIST_NUEVOINFORME generator when the row is inserted, not when it
    // is saved.
    ds.setValor("CODLISTADO", int(NuevaClave(dm->dbinformes, dm->transacion, "LIST_NUEVOINFORME")));
    ds.setValor("CODFUENTE", t.codFuente);
    // Only kinds with a codUsuario (Circulares) set CODUSUARIO.
    if (!t.codUsuario.isNull()) ds.setValor("CODUSUARIO", t.codUsuario);
    ds.setValor("CODTEMA", t.codTema);
    ds.setValor("COMPARTIDO", "S");
    ds.setValor("PLANTILLA", "N");
}

// A protegida of 0 means no row is protected, so row 0 is never reported as protected. For
// Deudores, row 46 gives true; for Circulares, every row gives false.
bool PlantillaProtegida(int codListado, const TipoPlantilla& t) { return t.protegida != 0 && codListado == t.protegida; }
