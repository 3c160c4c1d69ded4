/*
 * Runs a community's year-end closings against the database and builds a balance-sheet spreadsheet
 * from them. ProponerCierre and ComprobarCierre read the community's closed LIQUIDACIONES rows to
 * suggest and check a period. CrearCierre runs SPLIQUIDACION and then the fill steps on the
 * returned code inside one savepoint, and on failure hands the error to ExplicarErrorCierre.
 * EsUltimoCierre is the check that goes with EliminarCierre. CeldasBalance feeds
 * EscribirHojaResultado. Every statement runs on the Tdm's datos and transacion, so each step sees
 * the rows that earlier steps of the same closing wrote before they are committed.
 */
#include "ReglasLiquidaciones.h"
#include "ComunContabilidad.h"
#include "ErrorInforme.h"
#include "FormatoRegion.h"
#include "utildb.h"
#include "utiles.h"
#include <QFile>

namespace {

// Binds each query to the model's connection and open transaction, so a read sees the rows the
// current closing has already written.
Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }

// Runs a procedure whose only input is CODIGOLIQUIDACION; the three report fills use it.
void ejecutar(Tdm& m, const char* proc, int liquidacion) {
    Procedimiento p(m.datos, m.transacion, proc);
    p.bind("CODIGOLIQUIDACION", liquidacion);
    p.ejecutar();
}

// A window is closed if it is open either as a form or as a window; names that are not open are
// skipped.
void cerrar(const QStringList& ventanas) {
    for (const QString& v : ventanas)
        if (FormularioAbierto(v) || VentanaAbierta(v)) CerrarVentana(v);
}

}  // namespace

QStringList VentanasCierre() {
    return {"frmControlCaja", "frmCajaHistorico",    "frmHistoricoGastos",  "frmGastos",
            "frmdiario",      "frmListadoContratos", "frmListadoGestiones", "frmlistadoasambleas"};
}

QStringList VentanasBorradoCierre() {
    return {"frmControlCaja", "frmdiario", "frmGastos", "frmListadoContratos", "frmListadoGestiones",
            "frmlistadoasambleas"};
}

// The given dates are returned unless the community has a closed settlement with a usable end
// date; then fin is kept, the start becomes the day after the latest FECHAFIN and is marked fixed.
// For example, a last closing ending on the 31st gives a start on the 1st of the next month. MAX
// over no rows yields NULL, which is why isNull is checked.
PropuestaCierre ProponerCierre(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin) {
    PropuestaCierre p{inicio, fin, false};
    Consulta q = consulta(m, "SELECT MAX(FECHAFIN) FROM LIQUIDACIONES WHERE CODCOMUNIDAD = :C AND CERRADA = 'S'");
    q.bind("C", comunidad);
    if (q.abrirPrimera() && !q.campo(0).isNull()) {
        const QDate ultimo = q.campo(0).asDateTime().date();
        if (!FechaSinValor(ultimo, UmbralFecha::Listado)) {
            p.inicio = ultimo.addDays(1);
            p.inicioFijo = true;
        }
    }
    return p;
}

// The checks run in order and the first failing one returns its message. The overlap count uses
// FECHAFIN >= inicio, so a closed period ending on the very day the new one starts also blocks it.
// The first start allowed is therefore the day after the last end, the same day ProponerCierre
// proposes.
QString ComprobarCierre(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin) {
    if (FechaSinValor(inicio, UmbralFecha::Inicio)) return QString::fromUtf8(TextosLiquidacion::kFaltaInicio);
    if (FechaSinValor(fin, UmbralFecha::Listado)) return QString::fromUtf8(TextosLiquidacion::kFaltaFin);
    if (fin < inicio) return QString::fromUtf8(TextosLiquidacion::kOrden);
    Consulta q = consulta(m, "SELECT COUNT(*) FROM LIQUIDACIONES WHERE CODCOMUNIDAD = :C AND CERRADA = 'S' "
                             "AND FECHAFIN >= :F");
    q.bind("C", comunidad).bind("F", inicio);
    if (q.abrirPrimera() && q.campo(0).asInt() > 0) return QString::fromUtf8(TextosLiquidacion::kSolape);
    return {};
}

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Matches only user exceptions, by the procedure's exception name appearing anywhere in the
// message.
bool esExcepcion(const ErrorBD& e, const char* nombre) {
    return e.esExcepcionUsuario() && e.mensaje().contains(QLatin1String(nombre));
}

// A procedure's exception as the engine words it: "exception N", its name, its text, where.
QString textoExcepcion(const ErrorBD& e) {
    // The text is taken from the third line with one leading dash removed; a message of fewer than
    // three lines is returned whole.
    const QStringList l = e.mensaje().split('\n');
    if (l.size() < 3) return e.mensaje();
    QString t = l[2].trimmed();
    if (t.startsWith('-')) t.remove(0, 1);
    return t.trimmed();
}
}  // namespace

// Errors that are not user exceptions come back untouched. For the two distribution exceptions,
// one line is written per account that LIQUIDACION_REPARTOS_IMPOSIBLES reports for that reason.
// For the overlap exception, the earliest-starting closed settlement that reaches the start is
// named. In every other case, including an empty result or a failing query, the plain exception
// text is returned. The codes and sqlcode are always kept.
ErrorBD ExplicarErrorCierre(Tdm& m, const ErrorBD& e, int comunidad, const QDate& inicio, const QDate& fin) {
    using namespace TextosLiquidacion;
    if (!e.esExcepcionUsuario()) return e;
    auto fecha = [](const QDate& d) { return FormatoRegion::fecha(d); };
    try {
        if (esExcepcion(e, "E_REPARTO_COEFICIENTES_CERO") || esExcepcion(e, "E_REPARTO_SIN_FINCAS")) {
            // When the message contains E_REPARTO_SIN_FINCAS, that reason wins; otherwise the
            // reason is COEFICIENTES_CERO.
            const QString motivo = esExcepcion(e, "E_REPARTO_SIN_FINCAS") ? "SIN_FINCAS" : "COEFICIENTES_CERO";
            Consulta q = consulta(m, "SELECT CUENTA, DESCRIPCION, CODGRUPO, DESGRUPO FROM "
                                     "LIQUIDACION_REPARTOS_IMPOSIBLES(:C, :I, :F) WHERE MOTIVO = :M");
            q.bind("C", comunidad).bind("I", inicio).bind("F", fin).bind("M", motivo);
            q.open();
            QStringList textos;
            while (q.next()) {
                const int grupo = q.campo(2).asInt();
                // Group 0 means the account has no distribution group.
                const QString reparto = grupo == 0 ? T(kGrupoCero) : T(kGrupo).arg(grupo).arg(q.campo(3).asString().trimmed());
                textos << T(motivo == "SIN_FINCAS" ? kRepartoSinFincas : kRepartoCero)
                              .arg(q.campo(0).asString().trimmed(), q.campo(1).asString().trimmed(), reparto);
            }
            // With no rows found, control falls through to the plain exception text.
            if (!textos.isEmpty()) return ErrorBD(textos.join("\r\n"), e.codigos(), e.sqlcode());
        } else if (esExcepcion(e, "E_LIQUIDACION_SOLAPE")) {
            Consulta q = consulta(m, "SELECT FIRST 1 FECHAINICIO, FECHAFIN, (SELECT MAX(X.FECHAFIN) FROM LIQUIDACIONES X "
                                     "WHERE X.CODCOMUNIDAD = L.CODCOMUNIDAD AND X.CERRADA = 'S') FROM LIQUIDACIONES L "
                                     "WHERE L.CODCOMUNIDAD = :C AND L.CERRADA = 'S' AND L.FECHAFIN >= :I "
                                     "ORDER BY L.FECHAINICIO, L.CODIGO");
            q.bind("C", comunidad).bind("I", inicio);
            // %5 is the day after the latest closed end in the community, not the day after the
            // end of the overlapping closing.
            if (q.abrirPrimera())
                return ErrorBD(T(kCierreSolapado)
                                   .arg(fecha(inicio), fecha(fin), fecha(q.campo(0).asDateTime().date()),
                                        fecha(q.campo(1).asDateTime().date()),
                                        fecha(q.campo(2).asDateTime().date().addDays(1))),
                               e.codigos(), e.sqlcode());
        }
    } catch (const ErrorBD&) {
        // The refusal as it came is still true.
    }
    return ErrorBD(textoExcepcion(e), e.codigos(), e.sqlcode());
}

// The windows are closed before anything is written. confirmar is reached only when every step
// succeeded, and the commit sits after the try. A failure therefore commits nothing and leaves the
// function as the explained ErrorBD.
int CrearCierre(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin, const QString& maquina) {
    cerrar(VentanasCierre());
    int codigo = 0;
    try {
        GuardaSavepoint u(m.transacion);
        Procedimiento p(m.datos, m.transacion, "SPLIQUIDACION");
        // Both dates are sent as datetimes at midnight.
        p.bind("CODCOMUNIDAD", comunidad)
            .bind("FECHAINICIO", QDateTime(inicio, QTime(0, 0)))
            .bind("FECHAFIN", QDateTime(fin, QTime(0, 0)))
            .bind("CERRADA", "S")
            .bind("FECHACREACION", QDateTime::currentDateTime())
            .bind("MAQUINA", maquina)
            .bind("INDIVIDUALIZADO", "S");
        p.ejecutar();
        // The new settlement's code drives every later step; RellenarDeudores reads this new row's
        // dates, so it must come after SPLIQUIDACION.
        codigo = p.salida("CODIGO").asInt();
        RellenarDeudores(m, codigo);
        RellenarCobrados(m, codigo);
        RellenarPendientes(m, codigo);
        RellenarConceptosAgrupados(m, codigo);
        // Runs after the three report fills, on the same settlement code.
        BorrarPendientes(m, codigo);
        u.confirmar();
    } catch (const ErrorBD& e) {
        throw ExplicarErrorCierre(m, e, comunidad, inicio, fin);
    }
    // The commit is outside the try, so a commit failure reaches the caller unexplained.
    m.transacion.commit();
    return codigo;
}

// A missing code gives false. Otherwise the settlement's start is compared with the latest start
// among the community's closed settlements.
bool EsUltimoCierre(Tdm& m, int codigo) {
    Consulta q = consulta(m, "SELECT L.FECHAINICIO, (SELECT MAX(X.FECHAINICIO) FROM LIQUIDACIONES X "
                             "WHERE X.CODCOMUNIDAD = L.CODCOMUNIDAD AND X.CERRADA = 'S') "
                             "FROM LIQUIDACIONES L WHERE L.CODIGO = :C");
    q.bind("C", codigo);
    if (!q.abrirPrimera()) return false;
    // Written as "not earlier than", so a start equal to the latest one also counts as last.
    return !(q.campo(0).asDateTime().date() < q.campo(1).asDateTime().date());
}

// The delete runs in its own savepoint. Windows are closed only after it succeeds, so if it fails
// they stay open and nothing is committed.
void EliminarCierre(Tdm& m, int codigo) {
    {
        GuardaSavepoint u(m.transacion);
        Consulta q = consulta(m, "DELETE FROM LIQUIDACIONES WHERE CODIGO = :C");
        q.bind("C", codigo);
        q.execute();
        u.confirmar();
    }
    cerrar(VentanasBorradoCierre());
    m.transacion.commit();
}

void RellenarDeudores(Tdm& m, int liquidacion) {
    Consulta q = consulta(m, "SELECT FECHAINICIO, FECHAFIN FROM LIQUIDACIONES WHERE CODIGO = :C");
    q.bind("C", liquidacion);
    // An unknown code leaves the procedure unrun and nothing committed.
    if (!q.abrirPrimera()) return;
    Procedimiento p(m.datos, m.transacion, "SP_RELLENA_DEUDORES");
    p.bind("CODIGOLIQUIDACION", liquidacion)
        .bind("FECHAINICIO", q.campo(0).asDateTime().date())
        .bind("FECHAFIN", q.campo(1).asDateTime().date());
    p.ejecutar();
    m.transacion.commitRetainingFueraDeUnidad();
}

void RellenarCobrados(Tdm& m, int liquidacion) {
    ejecutar(m, "LIQUIDACION_RELLENA_COBRADOS", liquidacion);
    m.transacion.commitRetainingFueraDeUnidad();
}

void RellenarPendientes(Tdm& m, int liquidacion) {
    ejecutar(m, "LIQUIDACION_RELLENA_PENDIENTES", liquidacion);
    m.transacion.commitRetainingFueraDeUnidad();
}

void RellenarConceptosAgrupados(Tdm& m, int liquidacion) {
    ejecutar(m, "LIQUIDACION_RELLENA_CONCEPTOS", liquidacion);
    m.transacion.commitRetainingFueraDeUnidad();
}

// For example, EUROIMPORTE 10.019 against AEUROIMPORTE 10.01 gives 1001 against 1001, so the row
// stays; 10.02 against 10.01 gives 1002 against 1001, so it is deleted. NULL counts as 0.
void BorrarPendientes(Tdm& m, int liquidacion) {
    // Whole cents truncated on both sides.
    Consulta q = consulta(m, "DELETE FROM LIQUIDACIONES_VOLUNTA WHERE CODIGOLIQUIDACION = :C "
                             "AND TRUNC(COALESCE(EUROIMPORTE, 0) * 100) > TRUNC(COALESCE(AEUROIMPORTE, 0) * 100)");
    q.bind("C", liquidacion);
    q.execute();
    m.transacion.commitRetainingFueraDeUnidad();
}

QVector<ExportarInforme::CeldaHoja> CeldasBalance(Tdm& m, int liquidacion) {
    QString nombre, inicio, fin;
    Money deudores, tesoreria, saldo, acreedores;
    // Without a positive code, or without a matching row, the texts and amounts keep their default
    // values.
    if (liquidacion > 0) {
        Consulta q = consulta(m, "SELECT C.NOMBRE, L.FECHAINICIO, L.FECHAFIN, D.X_DEUDORES, D.X_TESORERIA, D.X_SALDO, "
                                 "D.X_ACREEDORES FROM LIQUIDACIONES L JOIN COMUNIDAD C ON C.CODIGO = L.CODCOMUNIDAD "
                                 "LEFT JOIN LIQUIDACION_DETALLE D ON D.CODLIQUIDACION = L.CODIGO WHERE L.CODIGO = :C");
        q.bind("C", liquidacion);
        if (q.abrirPrimera()) {
            nombre = q.campo(0).asString();
            inicio = FormatoRegion::fecha(q.campo(1).asDateTime().date());
            fin = FormatoRegion::fecha(q.campo(2).asDateTime().date());
            deudores = q.campo(3).asMoney();
            tesoreria = q.campo(4).asMoney();
            saldo = q.campo(5).asMoney();
            acreedores = q.campo(6).asMoney();
        }
    }
    // Assets are debtors plus treasury; the value is reused for row 7 and for both total cells.
    const QVariant activo = QVariant::fromValue(deudores + tesoreria);
    auto d = [](const Money& x) { return QVariant::fromValue(x); };
    auto s = [](const char* x) { return QVariant(QString::fromUtf8(x)); };
    return {
        {0, 0, QString("Comunidad: ") + nombre},
        {1, 0, QString("BALANCE DE SITUACION DESDE ") + inicio + " HASTA " + fin},
        {3, 0, s("ACTIVO")},
        {3, 2, s("PASIVO")},
        {4, 0, s("A) Accionistas (socios) por desembolsos no exigidos")},
        {4, 2, s("A) Fondos propios")},
        {4, 3, d(saldo)},
        {5, 0, s("B) Inmovilizado")},
        {5, 2, s("  VI. Pérdidas y ganancias ( Beneficio o pérdida )")},
        {5, 3, d(saldo)},
        {6, 0, s("C) Gastos a distribuir en varios ejercicios")},
        {6, 2, s("B")},
        {7, 0, s("D) Activo circulante")},
        {7, 1, activo},
        {7, 2, s("C")},
        {8, 0, s("  III. Deudores")},
        {8, 1, d(deudores)},
        {8, 2, s("D")},
        {9, 0, s("  IV. Tesorería")},
        {9, 1, d(tesoreria)},
        {9, 2, s("E) Acreedores a corto plazo")},
        {9, 3, d(acreedores)},
        {10, 0, s("  Total Activo ")},
        {10, 1, activo},
        {10, 2, s("  Total Pasivo ")},
        {10, 3, activo},
    };
}

QString EscribirBalance(Tdm& m, int liquidacion) { return EscribirHojaResultado(CeldasBalance(m, liquidacion)); }

// A missing temporary name raises ErrorInforme before any write. Any exception from the writer
// removes the file and is rethrown as it came.
QString EscribirHojaResultado(const QVector<ExportarInforme::CeldaHoja>& celdas) {
    const QString fichero = DameFicheroTemporal("xlsx");
    if (fichero.isEmpty()) throw ErrorInforme("No se puede crear un fichero temporal");
    try {
        ExportarInforme::xlsxCeldas(fichero, celdas, "Resultado de la Consulta", true, 8);
    } catch (...) {
        QFile::remove(fichero);
        throw;
    }
    return fichero;
}
