/*
 * Turns the meetings listing's filter into query bounds, checks an item's wording, and rewrites or
 * deletes a row exactly as it was read. Each write runs inside a savepoint unit that is confirmed
 * only after the write returns, and is then committed.
 */
#include "ReglasListadoAsambleas.h"
#include "Conexion.h"
#include "Consulta.h"
#include "moduloDatos.h"
#include "utiles.h"

namespace ReglasListadoAsambleas {

Limites LimitesNombre(const QString& desde, const QString& hasta) {
    const QString d = desde.trimmed(), h = hasta.trimmed();
    // The lower bound is padded with blanks and the upper with "Ú", each to 40 characters. For
    // example, "ab" to "ab" gives "ab" plus 38 blanks and "ab" plus 38 "Ú", so names beginning
    // with "ab" sort inside. Empty texts give all blanks to all "Ú".
    Limites l{RellenarDerecha(d, 40, ' '), RellenarDerecha(h, 40, QChar(0x00DA))};
    // When both texts are the same non-empty text, the upper bound takes the lower, so only that
    // exact padded name matches.
    if (!d.isEmpty() && d == h) l.hasta = l.desde;
    return l;
}

QDate FechaDesde(const QDate& d) { return d.isValid() ? d : QDate(1950, 1, 1); }
QDate FechaHasta(const QDate& d) { return d.isValid() ? d : QDate(9000, 1, 1); }

std::optional<QString> ComprobarPunto(const QString& texto) {
    if (texto.trimmed().isEmpty()) return QString::fromUtf8(TextosListadoAsambleas::kPuntoVacio);
    return std::nullopt;
}

bool ExisteAsamblea(int comunidad, int asamblea) {
    auto q = dm->NuevaConsulta("select 1 from ASAMBLEA where CODCOMUNIDAD = :C and CODIGO = :A");
    q->bind("C", comunidad).bind("A", asamblea);
    return q->abrirPrimera();
}

FilaLeida LeerPunto(int comunidad, int asamblea, int punto) {
    return LeerFila(dm->datos, dm->transacion, "ASAMBLEA_VOTACIONES", {"CODCOMUNIDAD", "CODASAMBLEA", "CODVOTACION"},
                    {comunidad, asamblea, punto});
}

void EditarPunto(const FilaLeida& leido, const QString& texto) {
    GuardaSavepoint unidad(dm->transacion);
    // Only the item's name is written, cut to its first 995 characters.
    GrabarFilaLeida(dm->datos, dm->transacion, leido, {{"NOMBRE", texto.left(995)}});
    unidad.confirmar();
    dm->transacion.commitRetainingFueraDeUnidad();
}

void EliminarAsamblea(const FilaLeida& leida) {
    GuardaSavepoint unidad(dm->transacion);
    // If the delete throws, confirmar is never reached, and neither is the commit below.
    BorrarFilaLeida(dm->datos, dm->transacion, leida);
    unidad.confirmar();
    dm->transacion.commitRetainingFueraDeUnidad();
}

}  // namespace ReglasListadoAsambleas
