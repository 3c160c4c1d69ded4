/*
 * Holds the one shared meeting-data record that the templates read, and builds the SQL of a
 * meeting's notice or minutes master query around the owner condition the caller gives.
 */
#include "DatosAsambleaInforme.h"

TDatosAsambleaInforme DatosAsambleaInforme;

QString SqlMaestraAsamblea(bool convocatoria, const QString& propietarios) {
    // The owner condition goes in parentheses, so an OR inside it cannot reach past A.CODIGO =
    // :CODASAMBLEA; COALESCE turns each missing account part into '', so a community with no
    // account gives a blank after TRIM.
    return QString(
               "SELECT A.CODIGO AS CODASAMBLEA, CO.NIF AS COMUNIDAD_CIF, CO.POB AS COMUNIDAD_POBLACION, A.*, "
               "C.APEYNOM, C.NIF, C.PAIS, C.DIRSIGLA, C.DIR, C.DIRNUM, C.DIRPISO, C.DIRLETRA, C.POB, C.CP, "
               "C.PROVINCIA, %1CO.NOMBRE AS NOMBRECOMUNIDAD, "
               "TRIM(COALESCE(CC.IBAN, '') || ' ' || COALESCE(CC.BANCO, '') || ' ' || COALESCE(CC.SUCURSAL, '') || "
               "' ' || COALESCE(CC.DC, '') || ' ' || COALESCE(CC.CUENTA, '')) AS COMUNIDAD_CUENTA, "
               "PR.APEYNOM AS PRESIDENTE, PR.APEYNOM AS PRESIDENTE_NOMBRE, PR.NIF AS PRESIDENTE_NIF "
               "FROM ASAMBLEA A JOIN CLIENTES C ON C.CODCOMUNIDAD = A.CODCOMUNIDAD "
               "JOIN COMUNIDAD CO ON CO.CODIGO = A.CODCOMUNIDAD "
               "LEFT JOIN COMUN_CUENTASCLIENTE CC ON CC.CODIGO = CO.CODCUENTACOBRO "
               "LEFT JOIN CLIENTES PR ON PR.CODIGO = CO.PRESIDENCIA AND PR.CODCOMUNIDAD = CO.CODIGO "
               "WHERE A.CODIGO = :CODASAMBLEA AND (%2) ORDER BY C.APEYNOM, C.CODIGO")
        .arg(convocatoria ? "" : "CO.NOMBRE AS NOMBRE, ", propietarios);
}
