/*
 * Prints a meeting's signature sheet. It reads the asterisk setting and has ReglasAsambleas refill
 * the pending debts and the attendance rows. Then it publishes four query results under the names
 * the report template reads, and shows the template chosen by the sort order.
 */
#include "FirmasAsamblea.h"
#include "Consulta.h"
#include "FuenteInforme.h"
#include "ReglasAsambleas.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include <memory>

namespace {
// Binds each name-value pair and returns TablaInforme::copiar over a source on the query, which
// goes out of scope when this returns.
std::shared_ptr<TablaInforme> Tabla(const QString& sql, const QList<QPair<QString, QVariant>>& parametros) {
    auto q = dm->NuevaConsulta(sql);
    for (const auto& [n, v] : parametros) q->bind(n, v);
    FuenteConsulta f(*q);
    return TablaInforme::copiar(f);
}
}  // namespace

bool ImprimirFirmasAsamblea(int comunidad, int asamblea, const QDate& fechaDeudores, bool porPropiedad,
                            QWidget* padre) {
    auto conf = dm->NuevaConsulta("select FIRMAS_ASTERISCO from CONFIGURACION");
    // True only when a configuration row exists and its field is exactly "S".
    const bool marcar = conf->abrirPrimera() && conf->campo(0).asString() == "S";
    conf->close();
    // The pending debts go first, then the attendance, so the sheet published below reads the
    // refreshed rows.
    ReglasAsambleas::RellenarPendientes(comunidad, asamblea, fechaDeudores);
    ReglasAsambleas::RefrescarAsistentes(comunidad, asamblea, marcar);

    TfrmImprimir imp;
    imp.Publicar("fsFirmas",
                 Tabla(QString("select CODCLIENTE, APEYNOM, NIF, COEFICIENTE, ASISTE, REPRESENTANTE, DEPARTAMENTOS, "
                               "CODINMUEBLE, DEUDA from ASAMBLEA_ASISTENCIAS where CODASAMBLEA = :A "
                               "and DEPARTAMENTOS is not null order by ") +
                           (porPropiedad ? "CODINMUEBLE" : "APEYNOM"),
                       {{"A", asamblea}}));
    imp.Publicar("fsComunidad", Tabla("select CODIGO, NOMBRE, NIF, CP, DIR, DIRNUM, DIRSIGLA, POB, PROVINCIA "
                                      "from COMUNIDAD where CODIGO = :C",
                                      {{"C", comunidad}}));
    imp.Publicar("fsDatosAsamblea", Tabla("select CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1, HORA2, "
                                          "FECHA_DEUDORES from ASAMBLEA where CODCOMUNIDAD = :C and CODIGO = :A",
                                          {{"C", comunidad}, {"A", asamblea}}));
    imp.Publicar("fsConfiguraAsam", Tabla("select FIRMAS_ASTERISCO from CONFIGURACION", {}));
    // Each sort order has its own template: the second one is for the sheet by property.
    return imp.Mostrar(porPropiedad ? "\\informes\\FirmasAsamblea2.fr3" : "\\informes\\FirmasAsamblea.fr3", padre);
}
