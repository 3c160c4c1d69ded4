/*
 * Runs the quota rules of a community: counts of its properties and of negative quotas, a
 * recalculation that runs one or two stored procedures inside one savepoint followed by a
 * commit-retaining, and the "Cargar tabla de Importes" loop. That loop checks the permission,
 * saves through the caller, opens the amounts window chosen by the method, recalculates and
 * repeats while negative quotas remain and the user asks to reopen.
 */
#include "CuotasComunidad.h"
#include "Conexion.h"
#include "Consulta.h"
#include "ErrorBD.h"
#include "Permisos.h"
#include "Procedimiento.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utildb.h"

namespace CuotasComunidad {

namespace {
int Contar(const char* sql, int comunidad) {
    auto q = dm->NuevaConsulta(sql);
    q->bind("CODIGO", comunidad);
    // A query that returns no row counts as 0.
    return q->abrirPrimera() ? q->campo(0).asInt() : 0;
}
}  // namespace

int NumeroPropiedades(int comunidad) {
    return Contar("SELECT COUNT(*) FROM INMUEBLES WHERE CODCOMUNIDAD = :CODIGO", comunidad);
}

int CuotasNegativas(int comunidad) {
    return Contar("SELECT COUNT(*) FROM INMUEBLES WHERE CODCOMUNIDAD =:CODIGO AND EUROIMPORTE < 0 ", comunidad);
}

void Recalcular(int comunidad, bool total) {
    // Both procedures run under one savepoint; confirmar is reached only after every procedure run
    // has succeeded.
    GuardaSavepoint u(dm->transacion);
    for (const char* proc : {"GRABA_CUOTA", "SPRELLENA_TOTAL"}) {
        // Without `total` the loop stops after GRABA_CUOTA.
        if (!total && QString(proc) == "SPRELLENA_TOTAL") break;
        Procedimiento p(dm->datos, dm->transacion, proc);
        p.bind("CODCOMUNIDAD", comunidad);
        try {
            p.ejecutar();
        } catch (const ErrorBD& e) {
            // A database error is turned into the quota explanation for this community.
            throw ExplicarErrorCuota(e, comunidad);
        }
    }
    u.confirmar();
    // The commit-retaining happens only after the savepoint was confirmed.
    dm->transacion.commitRetainingFueraDeUnidad();
}

bool CargarTablaImportes(int comunidad, const std::function<bool()>& grabarAntes,
                         const std::function<QString()>& metodo) {
    using namespace TextosCuotasComunidad;
    for (;;) {
        // The permission is checked again on each pass, so it also applies when the window is
        // reopened.
        if (Prohibido(Permiso::EntrarTablasImportes)) {
            MostrarMensaje(MensajeProhibido(Permiso::EntrarTablasImportes), tmAtencion, bmOk);
            return false;
        }
        // A community without a code above zero, or a save that fails, stops before any window
        // opens.
        if (comunidad <= 0 || !grabarAntes()) return false;
        if (NumeroPropiedades(comunidad) == 0) {
            MostrarMensaje(QString::fromUtf8(kSinDivision), tmInformacion, bmOk);
            return false;
        }
        // The method is compared after trimming, so trailing spaces from the field do not change
        // the choice.
        if (metodo().trimmed() == "IMPORTE MANUAL") Entradas::AbrirCuotas(comunidad);
        else Entradas::AbrirGastoReal(comunidad);
        // The full recalculation runs after the amounts window closes, whichever window it was.
        Recalcular(comunidad, true);
        if (CuotasNegativas(comunidad) == 0) return true;
        MostrarMensaje(QString::fromUtf8(kCuotaNegativa), tmError, bmOk);
        // Without a way out the window would come back for ever (an amount that cannot be
        // corrected there, a user who must look elsewhere first).
        if (MostrarMensaje(QString::fromUtf8(kVolverAbrir), tmConfirmacion, bmSi | bmNo) != mrSi) return false;
    }
}

}  // namespace CuotasComunidad
