/*
 * Builds the SQL text and named parameters of the account listings (movement statements and
 * balances), then reads and prints them. Each builder starts from a base SELECT that already has
 * its WHERE, Rango and Fechas append AND conditions with their parameters, and the ORDER BY is
 * appended last. Statement printouts first run RecalcularCuentas over the same accounts. Mostrar
 * then copies the rows into a report table and publishes it with the EMPRESA row under the
 * template's dataset names.
 */
#include "ReglasListadosCuentas.h"
#include "ComunVentanas.h"
#include "FuenteInforme.h"
#include "Procedimiento.h"
#include "ReglasCuentasCli.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utiles.h"

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Inner joins on both tables, so an account with no movements gives no statement rows; the
// trailing space lets callers append "WHERE ..." directly.
QString ColumnasExtracto() {
    return "SELECT " + ColumnasCuenta("C") + ", M.NOMBRE, V.CODIGO AS CODMOVIMIENTO, V.TIPOMVTO, V.IMPORTE, V.FECHAMVTO, V.REFRECIBO, "
    "V.SALDO_MOVIMIENTO, V.APEYNOM, V.CODTRANSFERENCIA, V.REFERENCIA, V.CODIGOORDEN, V.CODIGOLIQUIDACION, "
    "V.CODREMESAS, V.CODENTREGA FROM COMUN_CUENTASCLIENTE C JOIN COMUNIDAD M ON M.CODIGO = C.CODCOMUNIDAD "
    "JOIN COMUN_CUENTASCLIENTEMVTO V ON V.CODCUENTACLIENTE = C.CODIGO ";
}
// The movement code comes last so two movements of one account on the same date always print in a
// fixed order.
constexpr const char* kOrdenExtracto = " ORDER BY M.NOMBRE, C.CODIGO, V.FECHAMVTO, V.CODIGO";
// One row per account with its community's address and ACTIVA flag; no movement join, so accounts
// without movements still appear.
QString ColumnasSaldo() {
    return "SELECT " + ColumnasCuenta("C") + ", M.NOMBRE, M.NIF, M.DIRSIGLA, M.DIR, M.DIRNUM, M.CP, M.POB, M.PROVINCIA, M.ACTIVA "
    "FROM COMUN_CUENTASCLIENTE C JOIN COMUNIDAD M ON M.CODIGO = C.CODCOMUNIDAD ";
}

// An empty condition means no name limit and adds nothing; otherwise the condition is ANDed, so
// the base text must already hold a WHERE, and its parameters are appended in the order given.
void Rango(ConsultaCuentas& c, const QString& desde, const QString& hasta) {
    const RangoNombres r = CondicionRangoNombres("M.NOMBRE", desde, hasta, 40, "COMU");
    if (r.condicion.isEmpty()) return;
    c.sql += " AND " + r.condicion;
    for (const auto& [n, v] : r.parametros) c.parametros.push_back({n, v});
}

// Both bounds are always added: an empty or invalid date becomes 01/01/1900 or today plus 18250
// days, so an open side still filters through BETWEEN.
void Fechas(ConsultaCuentas& c, const QDate& desde, const QDate& hasta) {
    c.sql += " AND V.FECHAMVTO BETWEEN :FDESDE AND :FHASTA";
    c.parametros.push_back({"FDESDE", DesdeExtracto(desde)});
    c.parametros.push_back({"FHASTA", HastaExtracto(hasta)});
}

// Binds every parameter by name before opening; the caller owns the returned query.
std::unique_ptr<Consulta> Abrir(const ConsultaCuentas& c) {
    auto q = dm->NuevaConsulta(c.sql);
    for (const auto& [n, v] : c.parametros) q->bind(n, v);
    q->open();
    return q;
}

// hecho stays false when there are no rows, when Proteger catches an error, or when the print
// window reports false; datos and empresa are the dataset names the template reads.
bool Mostrar(const ConsultaCuentas& c, const char* datos, const char* empresa, const char* plantilla, QWidget* parent) {
    bool hecho = false;
    Proteger([&] {
        auto t = LeerListado(c);
        if (t->numFilas() == 0) {
            MostrarMensaje(T(TextosListadosCuentas::kSinRegistros), tmConfirmacion, bmOk);
            return;
        }
        TfrmImprimir imp;
        imp.Publicar(datos, t);
        auto e = LeerListado({"SELECT * FROM EMPRESA", {}});
        imp.Publicar(empresa, e);
        hecho = imp.Mostrar(plantilla, parent);
    });
    return hecho;
}
}  // namespace

// Only two real dates are compared, so an empty side never counts as inverted; for example, from
// 10/05 to 01/05 gives true, while from 10/05 to an empty end gives false.
bool FechasExtractoInvertidas(const QDate& desde, const QDate& hasta) {
    const auto dada = [](const QDate& d) { return d.isValid() && !EsFechaVacia(d); };
    return dada(desde) && dada(hasta) && hasta < desde;
}

QDate DesdeExtracto(const QDate& d) { return d.isValid() && !EsFechaVacia(d) ? d : QDate(1900, 1, 1); }
QDate HastaExtracto(const QDate& d) { return d.isValid() && !EsFechaVacia(d) ? d : QDate::currentDate().addDays(18250); }

ConsultaCuentas ConsultaCuentasRango(const QString& desde, const QString& hasta) {
    ConsultaCuentas c{"SELECT C.CODIGO FROM COMUN_CUENTASCLIENTE C JOIN COMUNIDAD M ON M.CODIGO = C.CODCOMUNIDAD "
                      "WHERE M.ACTIVA = 'S'",
                      {}};
    Rango(c, desde, hasta);
    return c;
}

ConsultaCuentas ConsultaCuentasComunidad(int comunidad) {
    return {"SELECT CODIGO FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = :C", {{"C", comunidad}}};
}

ConsultaCuentas ConsultaExtractos(const FiltroExtractos& f) {
    ConsultaCuentas c{ColumnasExtracto() + "WHERE M.ACTIVA = 'S'", {}};
    Rango(c, f.desdeComunidad, f.hastaComunidad);
    Fechas(c, f.desde, f.hasta);
    // One cent of tolerance: a balance of 0.005 or -0.005 counts as zero and its account is left
    // out.
    if (f.soloConSaldo) c.sql += " AND (COALESCE(C.SALDO, 0) > 0.01 OR COALESCE(C.SALDO, 0) < -0.01)";
    c.sql += kOrdenExtracto;
    return c;
}

ConsultaCuentas ConsultaExtractosComunidad(int comunidad, const QDate& desde, const QDate& hasta) {
    ConsultaCuentas c{ColumnasExtracto() + "WHERE C.CODCOMUNIDAD = :C", {{"C", comunidad}}};
    Fechas(c, desde, hasta);
    c.sql += kOrdenExtracto;
    return c;
}

ConsultaCuentas ConsultaSaldos(const QString& desde, const QString& hasta) {
    ConsultaCuentas c{ColumnasSaldo() + "WHERE M.ACTIVA = 'S'", {}};
    Rango(c, desde, hasta);
    c.sql += " ORDER BY M.NOMBRE, C.CODIGO";
    return c;
}

ConsultaCuentas ConsultaSaldosComunidad(int comunidad) {
    return {ColumnasSaldo() + "WHERE C.CODCOMUNIDAD = :C ORDER BY M.NOMBRE, C.CODIGO", {{"C", comunidad}}};
}

// Codes are collected and the reading query is closed at the end of its block before any procedure
// runs; each account gets its own call, and nothing is committed here.
void RecalcularCuentas(const ConsultaCuentas& cuentas) {
    QVector<int> codigos;
    {
        auto q = Abrir(cuentas);
        while (q->next()) codigos.push_back(q->campo(0).asInt());
    }
    for (int c : codigos) {
        Procedimiento p(dm->datos, dm->transacion, "ACTUALIZA_CUENTAS2");
        p.bind("CODCUENTACLIENTE", c);
        p.ejecutar();
    }
}

// The rows are copied into the table, so the query can be closed before the table is returned.
std::shared_ptr<TablaInforme> LeerListado(const ConsultaCuentas& c) {
    auto q = Abrir(c);
    FuenteConsulta f(*q);
    auto t = TablaInforme::copiar(f);
    q->close();
    return t;
}

// Inverted dates are refused before anything is recomputed; the recomputation covers only active
// communities in the name range and is committed (retaining) before the listing is read.
bool ImprimirExtractos(const FiltroExtractos& f, QWidget* parent) {
    if (FechasExtractoInvertidas(f.desde, f.hasta)) {
        MostrarMensaje(T(TextosListadosCuentas::kFechasInvertidas), tmError, bmOk);
        return false;
    }
    if (!Proteger([&] {
            RecalcularCuentas(ConsultaCuentasRango(f.desdeComunidad, f.hastaComunidad));
            dm->transacion.commitRetainingFueraDeUnidad();
        }))
        return false;
    return Mostrar(ConsultaExtractos(f), "fsDatosMovi", "fsEmpresaMovi", TextosListadosCuentas::kPlantillaMovimientos,
                   parent);
}

bool ImprimirExtractosDeComunidad(int comunidad, const QDate& desde, const QDate& hasta, QWidget* parent) {
    // No date check and no commit here: the recalculation stays in the current transaction for the
    // caller.
    if (!Proteger([&] { RecalcularCuentas(ConsultaCuentasComunidad(comunidad)); })) return false;
    return Mostrar(ConsultaExtractosComunidad(comunidad, desde, hasta), "fsDatosMovi", "fsEmpresaMovi",
                   TextosListadosCuentas::kPlantillaMovimientos, parent);
}

// Balance listings are read as stored, with no recalculation first.
bool ImprimirSaldos(const QString& desde, const QString& hasta, QWidget* parent) {
    return Mostrar(ConsultaSaldos(desde, hasta), "fsDatosSaldo", "fsEmpresaSaldo", TextosListadosCuentas::kPlantillaSaldos,
                   parent);
}

bool ImprimirSaldosDeComunidad(int comunidad, QWidget* parent) {
    return Mostrar(ConsultaSaldosComunidad(comunidad), "fsDatosSaldo", "fsEmpresaSaldo",
                   TextosListadosCuentas::kPlantillaSaldos, parent);
}
