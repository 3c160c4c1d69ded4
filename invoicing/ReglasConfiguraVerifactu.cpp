/*
 * Validates, seeds, reads, saves and discards the single VERIFACTU settings row, the one with
 * CODIGO 1. AsegurarFilaVerifactu inserts a default row when none exists, and
 * LeerDatosConfigVerifactu maps the row into DatosConfigVerifactu. GrabarConfigVerifactu writes
 * the row whole along with the company name and tax id. DescartarConfigSinGrabar removes the row
 * when it was never completed. Each write runs under a savepoint and ends with a retaining commit,
 * and some concurrency errors from another workstation are absorbed where that workstation's row
 * can stand.
 */
#include "ReglasConfiguraVerifactu.h"
#include "Conexion.h"
#include "Consulta.h"
#include "ErrorBD.h"

namespace T = TextosConfiguraVerifactu;

// Checks run in order and the first failure's message is returned; nullopt means valid. obligada
// is compared untrimmed, so "S " fails. A motive is required only for "N", and a start date only
// for "S".
std::optional<QString> ComprobarConfigVerifactu(const DatosConfigVerifactu& d) {
    if (d.obligada != "S" && d.obligada != "N") return QString::fromUtf8(T::kSinObligacion);
    if (d.obligada == "N" && d.motivo.trimmed().isEmpty()) return QString::fromUtf8(T::kSinMotivo);
    if (d.nombre.trimmed().isEmpty()) return QString::fromUtf8(T::kSinNombre);
    if (d.cif.trimmed().isEmpty()) return QString::fromUtf8(T::kSinCif);
    if (d.impuesto.trimmed().isEmpty()) return QString::fromUtf8(T::kSinImpuesto);
    if (d.obligada == "S" && (!d.fechaInicio.isValid() || d.fechaInicio < kPrimeraFechaVerifactu))
        return QString::fromUtf8(T::kFechaIncorrecta);
    return std::nullopt;
}

bool AsegurarFilaVerifactu(BaseDatos& db, Transaccion& tr) {
    Consulta hay(db, tr, "SELECT COUNT(*) FROM VERIFACTU WHERE CODIGO = 1");
    hay.abrirPrimera();
    // false here means the row already existed and nothing was inserted.
    if (hay.campo(0).asInt() > 0) return false;
    try {
        GuardaSavepoint sp(tr);
        // The LEFT JOIN on 1 = 1 with FIRST 1 yields exactly one row even when EMPRESA is empty,
        // leaving name and tax id NULL. Otherwise the first company row supplies them.
        Consulta i(db, tr,
                   "INSERT INTO VERIFACTU (CODIGO, TIPOFACTURA, DESTIPOFACTURA, FECHAINICIO, EMPRESA_NOMBRE, EMPRESA_CIF) "
                   "SELECT FIRST 1 1, 'F1', :DES, :FECHA, E.NOMBRE, E.CIF FROM RDB$DATABASE "
                   "LEFT JOIN EMPRESA E ON 1 = 1");
        // Seeds type F1 with the first kTiposFactura description and a start date of 1 January
        // 2027.
        i.bind("DES", QString::fromUtf8(T::kTiposFactura[0])).bind("FECHA", QDate(2027, 1, 1)).execute();
        sp.confirmar();
    } catch (const ErrorBD& e) {
        // Another workstation inserted it at the same moment: its row serves.
        if (!e.esClaveUnica() && !e.esConflictoBloqueo()) throw;
        return false;
    }
    tr.commitRetainingFueraDeUnidad();
    return true;
}

DatosConfigVerifactu LeerDatosConfigVerifactu(BaseDatos& db, Transaccion& tr) {
    DatosConfigVerifactu d;
    Consulta q(db, tr,
               "SELECT EMPRESA_OBLIGADA, MOTIVOEXENCION, EMPRESA_NOMBRE, EMPRESA_CIF, IMPUESTO, TIPOFACTURA, FECHAINICIO "
               "FROM VERIFACTU WHERE CODIGO = 1");
    // With no row, the defaults of DatosConfigVerifactu are returned.
    if (!q.abrirPrimera()) return d;
    d.obligada = q["EMPRESA_OBLIGADA"].asString().trimmed();
    d.motivo = q["MOTIVOEXENCION"].asString().trimmed();
    d.nombre = q["EMPRESA_NOMBRE"].asString();
    d.cif = q["EMPRESA_CIF"].asString();
    d.impuesto = q["IMPUESTO"].asString();
    // "F2" maps to 1 and anything else to 0; this is the index later used into kTiposFactura.
    // Name, tax id and tax are not trimmed.
    d.tipoFactura = q["TIPOFACTURA"].asString().trimmed() == "F2" ? 1 : 0;
    d.fechaInicio = q["FECHAINICIO"].asDate();
    return d;
}

void GrabarConfigVerifactu(BaseDatos& db, Transaccion& tr, const DatosConfigVerifactu& d, const QString& dispositivo) {
    {
        GuardaSavepoint sp(tr);
        Consulta u(db, tr,
                   // Written whole, even when another workstation's closing took an unsaved row away.
                   "UPDATE OR INSERT INTO VERIFACTU (CODIGO, TIPOFACTURA, DESTIPOFACTURA, IMPUESTO, EMPRESA_OBLIGADA, "
                   "FECHAINICIO, MOTIVOEXENCION, EMPRESA_NOMBRE, EMPRESA_CIF, DISPOSITIVO) VALUES (1, :TIPO, :DES, "
                   ":IMP, :OBL, :FECHA, :MOT, :NOM, :CIF, :DISP) MATCHING (CODIGO)");
        // Any value other than 1 is written as F1 with index 0, so only the first two
        // kTiposFactura entries are ever read.
        const int tipo = d.tipoFactura == 1 ? 1 : 0;
        u.bind("TIPO", QString(tipo ? "F2" : "F1"))
            .bind("DES", QString::fromUtf8(T::kTiposFactura[tipo]))
            .bind("IMP", d.impuesto)
            .bind("OBL", d.obligada)
            .bind("FECHA", d.fechaInicio.isValid() ? QVariant(d.fechaInicio) : QVariant())
            .bind("MOT", d.obligada == "S" || d.motivo.isEmpty() ? QVariant() : QVariant(d.motivo))
            .bind("NOM", d.nombre)
            .bind("CIF", d.cif)
            .bind("DISP", dispositivo)
            .execute();
        // The UPDATE has no WHERE, so every EMPRESA row gets the name, cut to 60 characters and
        // then trimmed, and the trimmed tax id.
        Consulta e(db, tr, "UPDATE EMPRESA SET NOMBRE = :NOM, CIF = :CIF");
        e.bind("NOM", d.nombre.left(60).trimmed()).bind("CIF", d.cif.trimmed()).execute();
        // Confirmed only after both statements have run.
        sp.confirmar();
    }
    tr.commitRetainingFueraDeUnidad();
}

bool DescartarConfigSinGrabar(BaseDatos& db, Transaccion& tr) {
    int64_t borradas = 0;
    try {
        GuardaSavepoint sp(tr);
        // Deletes only when EMPRESA_OBLIGADA or DISPOSITIVO is NULL or blank, as in the row
        // AsegurarFilaVerifactu seeds.
        Consulta d(db, tr,
                   "DELETE FROM VERIFACTU WHERE CODIGO = 1 AND (COALESCE(TRIM(EMPRESA_OBLIGADA), '') = '' "
                   "OR COALESCE(TRIM(DISPOSITIVO), '') = '')");
        d.execute();
        borradas = d.filasAfectadas();
        sp.confirmar();
    } catch (const ErrorBD& e) {
        // Another workstation is saving it right now: its settings stay.
        if (!e.esConflictoBloqueo()) throw;
    }
    tr.commitRetainingFueraDeUnidad();
    // true only when the row was actually deleted.
    return borradas > 0;
}
