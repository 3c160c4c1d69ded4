#include "ContadoresComunidad.h"
#include "ErrorBD.h"
#include "Procedimiento.h"
#include "moduloDatos.h"
#include <QThread>

int DameNumeroComunidad(BaseDatos& db, Transaccion& tr, const QString& procedimiento, int comunidad) {
    // The conflict lasts only while the other workstation draws: wait a moment and draw again.
    // A first draw of two workstations at once meets on the counter row's key instead.
    constexpr int kIntentos = 250;
    for (int intento = 1;; ++intento) {
        try {
            Procedimiento p(db, tr, procedimiento);
            p.bind("CODCOMUNIDAD", comunidad);
            p.ejecutar();
            return p.salida(0).asInt();
        } catch (const ErrorBD& e) {
            if (!(e.esConflictoBloqueo() || e.esClaveUnica()) || intento >= kIntentos) throw;
            QThread::msleep(20);
        }
    }
}

int DameNumeroComunidad(const QString& procedimiento, int comunidad) {
    return DameNumeroComunidad(dm->datos, dm->transacion, procedimiento, comunidad);
}
