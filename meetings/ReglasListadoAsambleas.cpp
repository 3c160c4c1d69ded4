#include "ReglasListadoAsambleas.h"
#include "Conexion.h"
#include "Consulta.h"
#include "moduloDatos.h"
#include "utiles.h"

namespace ReglasListadoAsambleas {

Limites LimitesNombre(const QString& desde, const QString& hasta) {
    const QString d = desde.trimmed(), h = hasta.trimmed();
    Limites l{RellenarDerecha(d, 40, ' '), RellenarDerecha(h, 40, QChar(0x00DA))};
    if (!d.isEmpty() && d == h) l.hasta = l.desde;
    return l;
}

QDate FechaDesde(const QDate& d) { return d.isValid() ? d : QDate(1950, 1, 1); }
QDate FechaHasta(const QDate& d) { return d.isValid() ? d : QDate(9000, 1, 1); }

std::optional<QString> ComprobarPunto(const QString& texto) {
    if (texto.trimmed().isEmpty()) return QString::fromUtf8(TextosListadoAsambleas::kPuntoVacio);
    return std::nullopt;
}

void EditarPunto(int comunidad, int asamblea, int punto, const QString& texto) {
    auto q = dm->NuevaConsulta("update ASAMBLEA_VOTACIONES set NOMBRE = :NOMBRE where CODCOMUNIDAD = :C "
                               "and CODASAMBLEA = :A and CODVOTACION = :P");
    q->bind("NOMBRE", texto.left(995)).bind("C", comunidad).bind("A", asamblea).bind("P", punto);
    q->execute();
    dm->transacion.commitRetainingFueraDeUnidad();
}

void EliminarAsamblea(int codigo) {
    auto q = dm->NuevaConsulta("delete from ASAMBLEA where CODIGO = :CODIGO");
    q->bind("CODIGO", codigo);
    q->execute();
    dm->transacion.commitRetainingFueraDeUnidad();
}

}  // namespace ReglasListadoAsambleas
