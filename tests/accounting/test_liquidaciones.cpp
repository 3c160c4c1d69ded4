// Year-end closings on a real database: the figures and the distribution of a small community
// worked out by hand, the report tables, the checks of a new closing, the deletion of the
// newest one and a closing that fails half-way.
#include "AyudaCierres.h"
#include "ErrorBD.h"
#include "Esquema.h"
#include "PeriodoCerrado.h"
#include "ReglasGastos.h"
#include "ReglasLiquidaciones.h"
#include "ReglasCobros.h"
#include "ReglasGastos.h"
#include "ReglasSaldosGrupos.h"
#include "CuandoAbra.h"
#include "FormatoRegion.h"
#include "Respondedor.h"
#include "uLiquidaciones.h"
#include "uLiquidacionGastos.h"
#include "uHistoricoGastos.h"
#include <QTableView>
#include <QDateEdit>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// Each property's receipts issued are the period's, its first and last days included, and not
// those of the day before or after it.
TEST_F(Cierres, LosRecibosEmitidosDeCadaPropiedadSonLosDelPeriodo) {
    ejercicio();
    const struct {
        int recibo;
        const char *fecha, *importe;
    } fuera[] = {{11, "2023-12-31", "7"}, {12, "2024-01-01", "1"}, {13, "2024-12-31", "2"}, {14, "2025-01-01", "9"}};
    for (const auto& r : fuera) {
        recibo(r.recibo, 101, {{"7000000", "CUOTA", r.importe}});
        ejecutar(QString("UPDATE VOLUNTA SET FECHAEMISION = DATE '%1' WHERE CODRECAUDACION = %2").arg(r.fecha).arg(r.recibo));
    }
    commit();
    const int liq = cerrar();
    const QString q = QString("SELECT RECIBOSEMITIDOS FROM LIQUIDACION_CUADRO WHERE CODIGOLIQUIDACION = %1 AND "
                              "CODINMUEBLE = ").arg(liq);
    EXPECT_EQ(dinero(q + "101"), Money::of("103"));
    EXPECT_EQ(dinero(q + "102"), Money::of("60"));
    EXPECT_EQ(dinero(q + "103"), Money::of("40"));
}

TEST_F(Cierres, LasCifrasYElRepartoCuadranAlCentimo) {
    ejercicio();
    const int liq = cerrar();
    const QString det = QString("SELECT %1 FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = ") + QString::number(liq);
    const struct {
        const char *columna, *esperado;
    } cifras[] = {
        // 1,000.00 before 2024 and the cash box opened in June with 200.00.
        {"X_TESORERIA_ANT", "1200"},        {"X_TESORERIA", "1229"},           {"X_TOTAL_RECIBOS_EMITIDOS", "200"},
        // 180.00 collected, 60.00 of it returned by the bank, 30.00 paid on account.
        {"X_TOTAL_RECIBOS_COBRADOS", "150"}, {"X_INGRESOS_COBRADOS", "20"},     {"X_GASTOS_PAGADOS", "141"},
        {"X_DEUDORES", "80"},               {"X_INGRE_EXTRAS_PEND", "0"},      {"X_ACREEDORES", "40"},
        {"X_SALDO", "1269"},                {"RECIBOS_IMPORTE", "200"},        {"RECIBOS_PENDIENTE", "80"},
        {"PAGOS_IMPORTE", "181"},           {"PAGOS_PAGADOS", "141"},          {"PAGOS_PENDIENTES", "40"},
        {"INGRESOS_IMPORTE", "20"},         {"INGRESOS_COBRADOS", "20"},       {"SALDO_INICIAL2", "1200"},
        {"ENTREGAS_PENDIENTES", "30"},      {"SALDO", "1239"},                 {"X_DETALLE_BANCOS1S", "1029"},
        {"X_DETALLE_BANCOS2S", "20"},       {"X_DETALLE_BANCOS3S", "180"},     {"X_DETALLE_BANCOS4S", "0"},
    };
    for (const auto& c : cifras) EXPECT_EQ(dinero(det.arg(c.columna)), Money::of(c.esperado)) << c.columna;
    EXPECT_EQ(uno(det.arg("X_DETALLE_BANCOS1")).toString(), "PRINCIPAL");
    // The window's lines add up to its treasury: before + owners' money + incomes - expenses.
    EXPECT_EQ(dinero(det.arg("X_TESORERIA_ANT")) + dinero(det.arg("X_TOTAL_RECIBOS_COBRADOS")) +
                  dinero(det.arg("X_INGRESOS_COBRADOS")) - dinero(det.arg("X_GASTOS_PAGADOS")),
              dinero(det.arg("X_TESORERIA")));

    const struct {
        int finca;
        const char *g1, *g2, *gasto, *ingreso, *emitidos, *cobros, *pendiente, *anterior, *final, *acuenta, *conEntregas;
    } cuadro[] = {
        // 121.00 over 50:30 leaves one cent, tied: the lower property number takes it.
        {101, "75.63", "3.34", "78.97", "10", "100", "100", "0", "10", "41.03", "0", "41.03"},
        {102, "45.37", "3.33", "48.70", "6", "60", "0", "60", "0", "-42.70", "0", "-42.70"},
        // The invoice charged to the shop is wholly its own and in no group column.
        {103, "0", "3.33", "53.33", "4", "40", "20", "20", "0", "-29.33", "30", "0.67"},
    };
    for (const auto& c : cuadro) {
        const QString q = QString("SELECT %1 FROM LIQUIDACION_CUADRO WHERE CODIGOLIQUIDACION = %2 AND CODINMUEBLE = ")
                              .arg("%1", QString::number(liq)) + QString::number(c.finca);
        EXPECT_EQ(dinero(q.arg("GRUPO1")), Money::of(c.g1)) << c.finca;
        EXPECT_EQ(dinero(q.arg("GRUPO2")), Money::of(c.g2)) << c.finca;
        EXPECT_EQ(dinero(q.arg("TOTALGASTO")), Money::of(c.gasto)) << c.finca;
        EXPECT_EQ(dinero(q.arg("INGESOSEXTRAS")), Money::of(c.ingreso)) << c.finca;
        EXPECT_EQ(dinero(q.arg("RECIBOSEMITIDOS")), Money::of(c.emitidos)) << c.finca;
        EXPECT_EQ(dinero(q.arg("TOTALCOBROS")), Money::of(c.cobros)) << c.finca;
        EXPECT_EQ(dinero(q.arg("PENDIENTEPAGO")), Money::of(c.pendiente)) << c.finca;
        EXPECT_EQ(dinero(q.arg("SALDOANTERIOR")), Money::of(c.anterior)) << c.finca;
        EXPECT_EQ(dinero(q.arg("SALDOFINAL")), Money::of(c.final)) << c.finca;
        EXPECT_EQ(dinero(q.arg("ACUENTA")), Money::of(c.acuenta)) << c.finca;
        EXPECT_EQ(dinero(q.arg("SALDOFINALCONENTREGAS")), Money::of(c.conEntregas)) << c.finca;
    }
    // Each invoice adds up exactly over its properties.
    EXPECT_EQ(dinero(QString("SELECT SUM(REPARTO) FROM LIQUIDACION_CUADRODETALLE WHERE CODIGOLIQUIDACION = %1 "
                             "AND TIPO = 'GASTO'").arg(liq)),
              Money::of("181"));
    EXPECT_EQ(contar(QString("SELECT COUNT(*) FROM LIQUIDACION_SALDOS WHERE CODIGOLIQUIDACION = %1").arg(liq)), 3);

    // Copies: the receipts not fully collected leave the copies once the report tables hold them.
    EXPECT_EQ(uno(QString("SELECT LIST(CODRECAUDACION) FROM LIQUIDACIONES_VOLUNTA WHERE CODIGOLIQUIDACION = %1").arg(liq))
                  .toString(),
              "1");
    EXPECT_EQ(contar(QString("SELECT COUNT(*) FROM LIQUIDACIONES_GAS_ING WHERE CODIGOLIQUIDACION = %1").arg(liq)), 4);
    EXPECT_EQ(dinero(QString("SELECT PAGADO_CIERRE FROM LIQUIDACIONES_GAS_ING WHERE CODIGOLIQUIDACION = %1 AND CODIGO = 11")
                         .arg(liq)),
              Money::of("10"));
    EXPECT_EQ(contar(QString("SELECT COUNT(*) FROM VOLUNTA WHERE CODIGOLIQUIDACION = %1").arg(liq)), 3);
    EXPECT_EQ(contar(QString("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODIGOLIQUIDACION = %1").arg(liq)), 4);
    EXPECT_EQ(uno("SELECT NUEVO_FORMATO || CERRADA || INDIVIDUALIZADO FROM LIQUIDACIONES").toString(), "SSS");

    // Report tables: collected rows (paid > 0) and pending ones (debt > 0), grouped concepts.
    EXPECT_EQ(uno(QString("SELECT LIST(REFRECIBO || '=' || CAST(PAGADO AS NUMERIC(9,2)), ' ') FROM "
                          "(SELECT REFRECIBO, PAGADO FROM LIQUIDACION_COBRADOS WHERE CODIGOLIQUIDACION = %1 "
                          "ORDER BY REFRECIBO)").arg(liq)).toString(),
              "1=100.00 3=20.00");
    EXPECT_EQ(uno(QString("SELECT LIST(REFRECIBO || '=' || CAST(DEUDA AS NUMERIC(9,2)), ' ') FROM "
                          "(SELECT REFRECIBO, DEUDA FROM LIQUIDACION_PENDIENTES WHERE CODIGOLIQUIDACION = %1 "
                          "ORDER BY REFRECIBO)").arg(liq)).toString(),
              "2=60.00 3=20.00");
    EXPECT_EQ(uno(QString("SELECT DEPARTAMENTO FROM LIQUIDACION_COBRADOS WHERE CODIGOLIQUIDACION = %1 ROWS 1").arg(liq))
                  .toString(),
              "PISO,1");
    EXPECT_EQ(uno(QString("SELECT LIST(DESCRIPCION || ':' || CAST(IMPORTEPUESTOALCOBRO AS NUMERIC(9,2)) || '/' || "
                          "CAST(IMPORTECOBRADO AS NUMERIC(9,2)) || '/' || CAST(REMANENTE AS NUMERIC(9,2)), ' ') FROM "
                          "(SELECT * FROM LIQUIDACION_AGRUPADOSCONCEPTOS WHERE CODIGOLIQUIDACION = %1 "
                          "ORDER BY CUENTACONTABLE)").arg(liq)).toString(),
              "CUOTA:185.00/120.00/-65.00 DERRAMA:15.00/0.00/-15.00");
    // The movements counted are recorded under the closing.
    EXPECT_EQ(contar(QString("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTOAUX WHERE CODIGOLIQUIDACION = %1").arg(liq)), 9);
}

// Incomes are money in. The fixture's incomes are stored negative, as earlier versions stored
// them (one of 2023 and one of the year, each paid with its negative amount): the database's
// upgrade turns them positive once and leaves their movements as they were. Incomes typed +300
// and -50 are stored positive and collected into the account. After the closing, the year's
// balance less the receipts pending is the sum of the properties' final balances.
TEST_F(Cierres, LosIngresosSonDineroQueEntraYElCierreCuadra) {
    // The properties open with what the accounts hold before the year and open in it.
    for (auto [finca, saldo] : {std::pair{101, "600"}, std::pair{102, "360"}, std::pair{103, "240"}})
        ejecutar("UPDATE INMUEBLES SET SALDO_INICIAL = :p1 WHERE CODIGO = :p2", {M(saldo), finca});
    ejercicio();
    const QString sqlMovimientos = "SELECT LIST(CODIGO || '=' || CAST(IMPORTE AS NUMERIC(18,2)), ' ') FROM "
                                   "(SELECT CODIGO, IMPORTE FROM COMUN_CUENTASCLIENTEMVTO ORDER BY CODIGO)";
    const QString movimientos = uno(sqlMovimientos).toString();
    // The database as an earlier version left it: the upgrade of the incomes still to run.
    ejecutar("DELETE FROM ESQUEMA_SCRIPTS WHERE SCRIPT = '05_contabilidad/610_ingresos_positivos.sql'");
    commit();
    dm->CerrarBasesDatos();
    dm_ = std::make_unique<Tdm>();
    dm = dm_.get();
    dm_->AbrirBasesDatos(carpeta());
    for (auto [codigo, importe] : {std::pair{1, "1000"}, std::pair{13, "20"}}) {
        EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = :p1", {codigo}), Money::of(importe));
        EXPECT_EQ(dinero("SELECT AEUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = :p1", {codigo}), Money::of(importe));
        EXPECT_EQ(dinero("SELECT SUM(EUROIMPORTE) FROM GASTOS_COBRO_BASE WHERE CODIGOGASTO = :p1", {codigo}),
                  Money::of(importe));
    }
    EXPECT_EQ(uno(sqlMovimientos).toString(), movimientos);

    for (auto [codigo, tecleado] : {std::pair{40, "300"}, std::pair{41, "-50"}}) {
        DatosGasto d;
        d.codigo = codigo;
        d.comunidad = 1;
        d.tipo = kTipoIngreso;
        d.descripcion = "ALQUILER";
        d.fechaAlta = QDate(2024, 6, 1);
        d.cuentaContable = "7590000";
        d.base = d.total = Money::of(tecleado);
        d.anio = "24";
        ASSERT_EQ(GrabarGasto(d), codigo);
        const Money importe = Money::of(tecleado).abs();
        EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = :p1", {codigo}), importe);
        EXPECT_EQ(dinero("SELECT EUROPRINCIPAL FROM GASTOSINGRESOS WHERE CODIGO = :p1", {codigo}), importe);
        PeticionCobro p;
        p.gasto = codigo;
        p.comunidad = 1;
        p.cuenta = 7;
        p.fecha = QDate(2024, 6, 15);
        p.importe = PendienteGasto(codigo);
        EXPECT_EQ(p.importe, importe);
        ASSERT_TRUE(DarCobro(p, {}));
        EXPECT_EQ(dinero("SELECT M.IMPORTE FROM COMUN_CUENTASCLIENTEMVTO M JOIN GASTOS_COBRO_BASE B ON "
                         "B.CODCOBROBASE = M.CODORIGEN AND M.TIPOMVTO = 'GASTO' WHERE B.CODIGOGASTO = :p1",
                         {codigo}),
                  importe)
            << "money into the account";
    }

    const int liq = cerrar();
    const QString det = QString("SELECT %1 FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = ") + QString::number(liq);
    EXPECT_EQ(dinero(det.arg("X_INGRESOS_COBRADOS")), Money::of("370"));
    EXPECT_EQ(dinero(det.arg("INGRESOS_IMPORTE")), Money::of("370"));
    EXPECT_EQ(dinero(det.arg("X_TESORERIA")), Money::of("1579"));
    const QString cuadro = QString("SELECT SUM(%1) FROM LIQUIDACION_CUADRO WHERE CODIGOLIQUIDACION = ") +
                           QString::number(liq);
    EXPECT_EQ(dinero(cuadro.arg("INGESOSEXTRAS")), Money::of("370"));
    EXPECT_EQ(dinero(det.arg("X_SALDO")) - dinero(det.arg("X_DEUDORES")),
              dinero(cuadro.arg("SALDOFINALCONENTREGAS")));
}

TEST_F(Cierres, ComprobacionesYPropuestaDelAlta) {
    const QDate vacia;
    const struct {
        QDate ini, fin;
        const char* mensaje;
    } casos[] = {
        {vacia, {2024, 12, 31}, TextosLiquidacion::kFaltaInicio},
        {{2024, 1, 1}, vacia, TextosLiquidacion::kFaltaFin},
        {{1899, 12, 31}, {2024, 12, 31}, TextosLiquidacion::kFaltaInicio},  // day 1: an empty edit
        {{2024, 1, 1}, {2023, 12, 31}, TextosLiquidacion::kOrden},
        {{2024, 1, 1}, {2024, 1, 1}, ""},  // equal dates pass
    };
    for (const auto& c : casos)
        EXPECT_EQ(ComprobarCierre(*dm, 1, c.ini, c.fin), QString::fromUtf8(c.mensaje)) << c.ini.toString().toStdString() << c.fin.toString().toStdString();

    PropuestaCierre p = ProponerCierre(*dm, 1, {2024, 1, 1}, {2024, 12, 31});
    EXPECT_EQ(p.inicio, QDate(2024, 1, 1));
    EXPECT_FALSE(p.inicioFijo);
    cerrar({2023, 1, 1}, {2023, 12, 31});
    p = ProponerCierre(*dm, 1, {2023, 6, 1}, {2024, 12, 31});
    EXPECT_EQ(p.inicio, QDate(2024, 1, 1));
    EXPECT_TRUE(p.inicioFijo);
    EXPECT_EQ(ComprobarCierre(*dm, 1, {2023, 12, 31}, {2024, 12, 31}), QString::fromUtf8(TextosLiquidacion::kSolape));
    EXPECT_EQ(ComprobarCierre(*dm, 1, {2024, 1, 1}, {2024, 12, 31}), "");
    // The database refuses an overlapping closing whoever calls it.
    EXPECT_THROW(cerrar({2023, 6, 1}, {2024, 12, 31}), ErrorBD);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES"), 1);
}

TEST_F(Cierres, SoloSeBorraLaUltimaYReabreElPeriodo) {
    ejercicio();
    const int primera = cerrar();
    gasto(20, "GASTO", "2025-03-01", "30", "6260000");
    commit();
    const int segunda = cerrar({2025, 1, 1}, {2025, 12, 31});
    // The second closing starts from the first one's final balances.
    EXPECT_EQ(dinero(QString("SELECT SALDOANTERIOR FROM LIQUIDACION_CUADRO WHERE CODIGOLIQUIDACION = %1 AND "
                             "CODINMUEBLE = 101").arg(segunda)),
              Money::of("41.03"));
    EXPECT_FALSE(EsUltimoCierre(*dm, primera));
    EXPECT_TRUE(EsUltimoCierre(*dm, segunda));
    EXPECT_TRUE(FechaEnPeriodoCerrado(*dm, 1, QDate(2025, 6, 1)));

    EliminarCierre(*dm, segunda);
    EXPECT_FALSE(FechaEnPeriodoCerrado(*dm, 1, QDate(2025, 6, 1)));
    EXPECT_TRUE(FechaEnPeriodoCerrado(*dm, 1, QDate(2024, 6, 1)));
    EXPECT_TRUE(uno("SELECT CODIGOLIQUIDACION FROM GASTOSINGRESOS WHERE CODIGO = 20").isNull());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODIGOLIQUIDACION = :p1", {primera}), 4);
    for (const char* t : {"LIQUIDACION_DETALLE WHERE CODLIQUIDACION", "LIQUIDACION_CUADRO WHERE CODIGOLIQUIDACION",
                          "LIQUIDACIONES_GAS_ING WHERE CODIGOLIQUIDACION", "LIQUIDACIONES_COBR_DEUDA WHERE CODIGOLIQUIDACION",
                          "COMUN_CUENTASCLIENTEMVTOAUX WHERE CODIGOLIQUIDACION"})
        EXPECT_EQ(contar(QString("SELECT COUNT(*) FROM %1 = :p1").arg(t), {segunda}), 0) << t;

    EXPECT_TRUE(EsUltimoCierre(*dm, primera));
    EliminarCierre(*dm, primera);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA WHERE CODIGOLIQUIDACION IS NOT NULL"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES_VOLUNTA"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTOAUX"), 0);
    // The deletion was committed in full: another workstation sees the period open.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES", {}, otroPuesto()), 0);
}

TEST_F(Cierres, UnCierreQueFallaNoDejaNada) {
    ejercicio();
    // A group without any ticked type cannot take its expense: the closing fails at its end.
    ejecutar("UPDATE COMUNIDAD_GRUPO_FINCAS SET AFECTADO = 'N' WHERE CODGRUPO = 2");
    commit();
    EXPECT_THROW(cerrar(), ErrorBD);
    dm->transacion.commit();
    for (const char* q : {"SELECT COUNT(*) FROM LIQUIDACIONES", "SELECT COUNT(*) FROM LIQUIDACIONES_VOLUNTA",
                          "SELECT COUNT(*) FROM VOLUNTA WHERE CODIGOLIQUIDACION IS NOT NULL",
                          "SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODIGOLIQUIDACION IS NOT NULL",
                          "SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTOAUX"})
        EXPECT_EQ(contar(q, {}, otroPuesto()), 0) << q;
    // Mended, the same period closes.
    ejecutar("UPDATE COMUNIDAD_GRUPO_FINCAS SET AFECTADO = 'S' WHERE CODGRUPO = 2");
    commit();
    EXPECT_GT(cerrar(), 0);
}

// The collections of an older database are put on the receipt items as the payment does:
// in collection order each fills the items in order, the excess to the last item. Payments
// made afterwards keep their own rows, which go with the payment.
TEST_F(Cierres, LosCobrosSeRepartenPorPartidasTambienEnUnaBaseAntigua) {
    // A database of before the closings, made by the program of then: every script that sorts
    // before theirs.
    RestaurarBaseAnterior("datos_antes_cierres.fbk.gz", carpeta() + "/vieja.IB");
    BaseDatos d;
    d.setCadena(carpeta() + "/vieja.IB");
    d.conectar();
    for (const char* sql : {
             "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'C1', 'S')",
             "INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'VIVIENDA')",
             "INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA) VALUES (7, 1, 1, '1A', 1)",
             "INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, EUROIMPORTE, AEUROIMPORTE) VALUES (5, 1, 40, 50)",
             "INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, EUROIMPORTE) VALUES (50, 5, 7, 40)",
             "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE, AEUROIMPORTE) "
             "VALUES (50, 1, '7000000', 'CUOTA', 25, 25)",
             "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE, AEUROIMPORTE) "
             "VALUES (50, 2, '7000001', 'DERRAMA', 15, 25)",
             "INSERT INTO COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE) "
             "VALUES (1, 5, TIMESTAMP '2024-02-01 00:00:00', 30)",
             "INSERT INTO COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE) "
             "VALUES (2, 5, TIMESTAMP '2024-03-01 00:00:00', 20)",
         })
        d.ejecutarDirecto(sql);
    Esquema::actualizar(d, Esquema::Base::Datos);
    Transaccion tr({&d});
    Consulta q(d, tr, "SELECT LIST(CODCOBROBASE || '/' || CODGASTO || '=' || CAST(EUROPRINCIPAL AS NUMERIC(9,2)) || "
                      "'@' || CODINMUEBLE || ' ' || FECHAMVTO, ';') FROM (SELECT * FROM COBRO_BASE_MVTO "
                      "ORDER BY CODCOBROBASE, CODGASTO)");
    ASSERT_TRUE(q.abrirPrimera());
    EXPECT_EQ(q.campo(0).asString(), "1/1=25.00@7 2024-02-01;1/2=5.00@7 2024-02-01;2/2=20.00@7 2024-03-01");

    recibo(8, 101, {{"7000000", "CUOTA", "10"}, {"7000000", "AGUA", "10"}});
    cobrar(8, QDate(2024, 3, 1), "15");
    const QString filas = "SELECT LIST(CODGASTO || '=' || CAST(EUROPRINCIPAL AS NUMERIC(9,2)), ';') FROM "
                          "(SELECT * FROM COBRO_BASE_MVTO WHERE CODRECAUDACION = 8 ORDER BY CODGASTO)";
    EXPECT_EQ(uno(filas).toString(), "1=10.00;2=5.00");
    ejecutar("EXECUTE PROCEDURE ELIMINACOBRO 8, DATE '2024-03-02', 'N'");
    EXPECT_TRUE(uno(filas).isNull());
}

// Two workstations: a payment whose unit holds the community (its closed-period guard took the
// lock) makes a closing wait for it and then count it; a second closing of the same period,
// waiting for the first, is refused; afterwards the guard inside a unit sees the closing.
TEST_F(Cierres, DosPuestosCierranYCobranALaVez) {
    ejercicio();
    Tdm& otro = otroPuesto();
    auto soltarEn = [&](GuardaSavepoint& u, int ms) {
        return std::thread([&u, &otro, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            u.confirmar();
            otro.transacion.commit();
        });
    };
    {
        auto u = std::make_unique<GuardaSavepoint>(otro.transacion);
        ASSERT_FALSE(FechaEnPeriodoCerrado(otro, 1, QDate(2024, 12, 1)));
        Procedimiento p(otro.datos, otro.transacion, "DARCOBRO");
        p.bind("CODRECAUDACION", 2).bind("FECHACOBRO", QDateTime(QDate(2024, 12, 1), QTime(0, 0)))
            .bind("EUROIMPORTE", M("60")).bind("CODCUENTACLI", 7);
        p.ejecutar();
        std::thread t = soltarEn(*u, 1500);
        const int liq = cerrar();
        t.join();
        EXPECT_EQ(dinero(QString("SELECT X_TOTAL_RECIBOS_COBRADOS FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %1")
                             .arg(liq)),
                  Money::of("210"));
        EXPECT_EQ(dinero(QString("SELECT X_DEUDORES FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %1").arg(liq)),
                  Money::of("20"));
    }
    {
        GuardaSavepoint u(otro.transacion);
        EXPECT_TRUE(FechaEnPeriodoCerrado(otro, 1, QDate(2024, 12, 2)));
        u.confirmar();
        otro.transacion.commit();
    }
    {
        auto u = std::make_unique<GuardaSavepoint>(otro.transacion);
        Procedimiento p(otro.datos, otro.transacion, "SPLIQUIDACION");
        p.bind("CODCOMUNIDAD", 1).bind("FECHAINICIO", QDateTime(QDate(2025, 1, 1), QTime(0, 0)))
            .bind("FECHAFIN", QDateTime(QDate(2025, 12, 31), QTime(0, 0))).bind("CERRADA", "S")
            .bind("FECHACREACION", QDateTime::currentDateTime()).bind("MAQUINA", "PUESTO2").bind("INDIVIDUALIZADO", "S");
        p.ejecutar();
        std::thread t = soltarEn(*u, 1500);
        EXPECT_THROW(cerrar({2025, 1, 1}, {2025, 12, 31}), ErrorBD);
        t.join();
    }
    dm->transacion.commit();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES WHERE FECHAINICIO = DATE '2025-01-01'"), 1);
    EXPECT_EQ(uno("SELECT MAQUINA FROM LIQUIDACIONES WHERE FECHAINICIO = DATE '2025-01-01'").toString(), "PUESTO2");
}

// A closing runs at one workstation (its transaction open); a connection that has never written
// to the community saves an expense of the closed year meanwhile. The save waits for the
// closing (it is seen waiting for the closing's lock before the closing commits) and then is
// inside the closing or refused, never outside it.
TEST_F(Cierres, UnGastoDeUnaConexionNuevaEsperaAlCierreQueCorre) {
    ejercicio();
    auto u = std::make_unique<GuardaSavepoint>(dm->transacion);
    Procedimiento p(dm->datos, dm->transacion, "SPLIQUIDACION");
    p.bind("CODCOMUNIDAD", 1).bind("FECHAINICIO", QDateTime(QDate(2024, 1, 1), QTime(0, 0)))
        .bind("FECHAFIN", QDateTime(QDate(2024, 12, 31), QTime(0, 0))).bind("CERRADA", "S")
        .bind("FECHACREACION", QDateTime::currentDateTime()).bind("MAQUINA", "PUESTO1").bind("INDIVIDUALIZADO", "S");
    p.ejecutar();
    const int liq = p.salida("CODIGO").asInt();

    Tdm& otro = otroPuesto();
    const qint64 conexion = uno("SELECT CURRENT_CONNECTION FROM RDB$DATABASE", {}, otro).toLongLong();
    Tdm* actual = dm;
    auto vigia = std::make_unique<Tdm>();
    dm = actual;
    vigia->AbrirBasesDatos(carpeta());
    std::atomic<bool> terminado{false}, esperaVista{false};
    std::thread cierre([&] {
        // The closing commits once the save is seen waiting for it (or has ended without).
        while (!terminado && !esperaVista) {
            vigia->transacion.commit();
            Consulta q(vigia->datos, vigia->transacion,
                       "SELECT COUNT(*) FROM MON$CALL_STACK C JOIN MON$STATEMENTS S ON S.MON$STATEMENT_ID = "
                       "C.MON$STATEMENT_ID WHERE S.MON$ATTACHMENT_ID = :A AND S.MON$STATE = 1 "
                       "AND C.MON$OBJECT_NAME = 'COMUNIDAD_ESPERA_CIERRE'");
            q.bind("A", QVariant::fromValue(conexion));
            esperaVista = q.abrirPrimera() && q.campo(0).asInt64() > 0;
        }
        u->confirmar();
        dm->transacion.commit();
    });
    DatosGasto d;
    d.comunidad = 1;
    d.descripcion = "GASTO DURANTE EL CIERRE";
    d.fechaAlta = QDate(2024, 12, 20);
    d.cuentaContable = "6220000";
    d.base = d.total = Money::of("33");
    d.anio = "24";
    d.numero = ProponerNumeroArchivo(1, "24", otro);
    int codigo = 0;
    QString rechazo;
    try {
        codigo = GrabarGasto(d, otro);
    } catch (const std::exception& e) {
        rechazo = QString::fromUtf8(e.what());
    }
    terminado = true;
    cierre.join();
    EXPECT_TRUE(esperaVista) << "the save did not wait for the closing";
    EXPECT_TRUE(!rechazo.isEmpty() || contar("SELECT COUNT(*) FROM LIQUIDACIONES_GAS_ING WHERE CODIGOLIQUIDACION = :p1 "
                                             "AND CODIGO = :p2", {liq, codigo}) == 1)
        << rechazo.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODCOMUNIDAD = 1 AND FECHAALTA BETWEEN "
                     "DATE '2024-01-01' AND DATE '2024-12-31' AND CODIGOLIQUIDACION IS NULL"),
              0);
}

// Collections and payments dated after the period's end are not the period's: closing 2024 after
// a collection of 15/01/2025 gives the closing made before it, and an invoice paid on 10/01/2025
// is unpaid in its copy.
TEST_F(Cierres, LoCobradoYPagadoTrasElFinQuedaFueraDelCierre) {
    // What the closing holds, as text: the copies of the receipts and invoices with what they have
    // collected or paid, the report tables, the figures and the properties' balances.
    auto foto = [&](int liq) {
        QStringList r;
        for (const char* q :
             {"SELECT LIST(CODRECAUDACION || ':' || AEUROIMPORTE || '/' || AEUROIVA, ' ') FROM (SELECT * FROM "
              "LIQUIDACIONES_VOLUNTA WHERE CODIGOLIQUIDACION = :p1 ORDER BY CODRECAUDACION)",
              "SELECT LIST(CODIGO || ':' || AEUROIMPORTE || '/' || COALESCE(CAST(FECHACOBRO AS VARCHAR(10)), '-'), ' ') "
              "FROM (SELECT * FROM LIQUIDACIONES_GAS_ING WHERE CODIGOLIQUIDACION = :p1 ORDER BY CODIGO)",
              "SELECT LIST(REFRECIBO || ':' || PAGADO, ' ') FROM (SELECT * FROM LIQUIDACION_COBRADOS "
              "WHERE CODIGOLIQUIDACION = :p1 ORDER BY REFRECIBO)",
              "SELECT LIST(REFRECIBO || ':' || DEUDA || '/' || TOTALDEUDA, ' ') FROM (SELECT * FROM LIQUIDACION_PENDIENTES "
              "WHERE CODIGOLIQUIDACION = :p1 ORDER BY REFRECIBO)",
              "SELECT X_DEUDORES || ' ' || X_TESORERIA || ' ' || X_ACREEDORES || ' ' || X_SALDO || ' ' || "
              "X_TOTAL_RECIBOS_COBRADOS || ' ' || X_GASTOS_PAGADOS FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = :p1",
              "SELECT LIST(CODINMUEBLE || ':' || TOTALCOBROS || '/' || SALDOFINALCONENTREGAS, ' ') FROM (SELECT * FROM "
              "LIQUIDACION_CUADRO WHERE CODIGOLIQUIDACION = :p1 ORDER BY CODINMUEBLE)"})
            r << uno(q, {liq}).toString();
        return r.join("\n");
    };
    ejercicio();   // invoice 11 is paid on 10/01/2025
    const int primera = cerrar();
    const QString antes = foto(primera);
    EliminarCierre(*dm, primera);
    cobrar(3, QDate(2025, 1, 15), "20");
    commit();
    const int segunda = cerrar();
    EXPECT_EQ(foto(segunda).toStdString(), antes.toStdString());
    // Receipt 3 is still owed 20.00 at the end, and invoice 11 unpaid.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES_VOLUNTA WHERE CODIGOLIQUIDACION = :p1 AND CODRECAUDACION = 3",
                     {segunda}),
              0);
    EXPECT_EQ(dinero("SELECT DEUDA FROM LIQUIDACION_PENDIENTES WHERE CODIGOLIQUIDACION = :p1 AND REFRECIBO = '3'",
                     {segunda}),
              Money::of("20"));
    EXPECT_EQ(uno("SELECT AEUROIMPORTE || '/' || COALESCE(CAST(FECHACOBRO AS VARCHAR(10)), '-') FROM "
                  "LIQUIDACIONES_GAS_ING WHERE CODIGOLIQUIDACION = :p1 AND CODIGO = 11", {segunda}).toString(),
              "0.0000/-");
}

// A closing that the database refuses says in Spanish what stops it.
TEST_F(Cierres, UnCierreRechazadoDiceQueLoImpide) {
    ejercicio();
    const QString luz = uno("SELECT TRIM(DESCRIPCION) FROM CONTA_CUENTAS WHERE CUENTA = '6260000'").toString();
    auto f = [](int a, int m, int d) { return FormatoRegion::fecha(QDate(a, m, d)); };
    const struct {
        const char* que;
        std::function<void()> preparar;
        QString esperado;
    } casos[] = {
        {"coeficientes cero en el grupo de la cuenta",
         [&] { ejecutar("UPDATE INMUEBLES SET COEFICIENTE = 0 WHERE CODTIPOFINCA = 1"); },
         QString::fromUtf8(TextosLiquidacion::kRepartoCero)
             .arg("6260000", luz, QString::fromUtf8(TextosLiquidacion::kGrupo).arg(1).arg("PORTAL"))},
        {"el mismo periodo cerrado otra vez",
         [&] {
             ejecutar("UPDATE INMUEBLES SET COEFICIENTE = IIF(CODIGO = 101, 50, 30) WHERE CODTIPOFINCA = 1");
             commit();
             cerrar();
         },
         QString::fromUtf8(TextosLiquidacion::kCierreSolapado)
             .arg(f(2024, 1, 1), f(2024, 12, 31), f(2024, 1, 1), f(2024, 12, 31), f(2025, 1, 1))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        c.preparar();
        commit();
        QString mensaje;
        try {
            cerrar();
        } catch (const ErrorBD& e) {
            mensaje = e.mensaje();
        }
        EXPECT_EQ(mensaje.toStdString(), c.esperado.toStdString());
    }
}

// ---- The settlements window -------------------------------------------------------------------

class VentanaCierres : public Cierres {
protected:
    void SetUp() override {
        Cierres::SetUp();
        ejecutar("UPDATE COMUNIDAD SET FECHA_INICIO_EJERCICIO = DATE '2024-01-01', FECHA_FIN_EJERCICIO = DATE '2024-12-31' "
                 "WHERE CODIGO = 1");
        commit();
        CodigoComunidadActual = "1";
        NombreComunidadActual = "COMUNIDAD 1";
    }
    // "Nuevo" with the dialog answered: the start shown and whether it could be edited.
    void nuevo(TfrmLiquidaciones& w, const QDate& fin, QDate* inicio = nullptr, bool* editable = nullptr) {
        CuandoAbra<TfrmAltaLiquidacion>([=](TfrmAltaLiquidacion* d) {
            if (inicio) *inicio = d->edDesdeFecha->date();
            if (editable) *editable = d->edDesdeFecha->isEnabled();
            d->edHastaFecha->setDate(fin);
            d->btnGrabar->click();
        });
        w.dxBarLargeButton1->click();
    }
};

TEST_F(VentanaCierres, NuevoCierraElEjercicioYBorrarSoloLaUltima) {
    ejercicio();
    Respondedor r;
    TfrmLiquidaciones w;
    w.AbrirComunidad(1);
    w.show();
    EXPECT_EQ(w.LiquidacionActual(), 0);
    EXPECT_TRUE(w.Panel3->isVisible());  // an empty list shows the current layout
    EXPECT_EQ(w.cifras["X_SALDO"]->text(), "");
    // The report menu: its balance export writes an empty sheet even without a settlement.
    EXPECT_TRUE(w.dxBarLargeButton9->isEnabled());

    QWidget diario;  // an open journal window is closed by the closing
    diario.setObjectName("frmdiario");
    diario.show();
    QDate inicio;
    bool editable = false;
    nuevo(w, {2024, 12, 31}, &inicio, &editable);
    EXPECT_EQ(inicio, QDate(2024, 1, 1));
    EXPECT_TRUE(editable);
    EXPECT_FALSE(diario.isVisible());
    const int primera = w.LiquidacionActual();
    ASSERT_GT(primera, 0);
    EXPECT_EQ(w.Cifra("X_SALDO"), Money::of("1269"));
    EXPECT_EQ(w.cifras["X_TESORERIA"]->text(), FormatoRegion::importe(Money::of("1229")));
    EXPECT_EQ(w.cifras["X_TESORERIA#2"]->text(), FormatoRegion::importe(Money::of("1229")));
    EXPECT_EQ(w.Cifra("Saldo"), Money::of("1269"));
    // The lines shown add up to the treasury shown: 1.200 + 150 + 20 - 141 = 1.229.
    const struct {
        const char* columna;
        const char* importe;
    } lineas[] = {{"X_TESORERIA_ANT", "1200"}, {"X_TOTAL_RECIBOS_COBRADOS", "150"}, {"X_INGRESOS_COBRADOS", "20"},
                  {"X_GASTOS_PAGADOS", "141"}};
    for (const auto& l : lineas)
        EXPECT_EQ(w.cifras[l.columna]->text(), FormatoRegion::importe(Money::of(l.importe))) << l.columna;

    // The next one starts the day after, fixed.
    nuevo(w, {2025, 12, 31}, &inicio, &editable);
    EXPECT_EQ(inicio, QDate(2025, 1, 1));
    EXPECT_FALSE(editable);
    const int segunda = w.LiquidacionActual();
    EXPECT_NE(segunda, primera);

    // An older layout shows the older panel.
    ejecutar("UPDATE LIQUIDACIONES SET NUEVO_FORMATO = 'N' WHERE CODIGO = :p1", {primera});
    w.Refrescar();
    w.qryDatos->irA(1);
    EXPECT_TRUE(w.Panel2->isVisible());
    EXPECT_FALSE(w.Panel3->isVisible());
    // The opening takes the cash box opened in the year, as the treasury before does.
    EXPECT_EQ(w.Cifra("InicioCalculado"), Money::of("1200"));
    // Total cuotas: balance - opening - incomes + expenses, the income (stored as -20) counted
    // by its amount as the closing counts it: 69 - 20 + 181 (the 200 issued and 30 on account).
    EXPECT_EQ(w.Cifra("TotalRecibos"), Money::of("230"));
    w.qryDatos->irA(0);
    EXPECT_TRUE(w.Panel3->isVisible());

    // The older one cannot go; nothing is asked.
    w.qryDatos->irA(1);
    r.responder(mrOk);
    w.dxBarLargeButton3->click();
    EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(TextosLiquidacion::kNoUltima));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES"), 2);
    // The newest: asked, "No" keeps it, "Si" deletes it.
    w.qryDatos->irA(0);
    r.responder(mrNo);
    w.dxBarLargeButton3->click();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES"), 2);
    r.responder(mrSi);
    w.dxBarLargeButton3->click();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES"), 1);
    EXPECT_EQ(w.LiquidacionActual(), primera);
}

TEST_F(VentanaCierres, ElDialogoAvisaYCancelarNoHaceNada) {
    Respondedor r;
    TfrmLiquidaciones w;
    w.AbrirComunidad(1);
    r.responder(mrOk);
    CuandoAbra<TfrmAltaLiquidacion>([](TfrmAltaLiquidacion* d) {
        d->edHastaFecha->setDate(QDate(2023, 1, 1));  // before the start
        d->btnGrabar->click();
        QTimer::singleShot(0, d, [d] { d->btnCerrar->click(); });
    });
    w.dxBarLargeButton1->click();
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(TextosLiquidacion::kOrden));
    EXPECT_EQ(r.ultimo().tipo, tmAtencion);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES"), 0);
}

namespace {
QString descomprimir(const QString& zip, const QString& miembro) {
    QProcess p;
    p.start("unzip", {"-p", zip, miembro});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

TEST_F(VentanaCierres, ElBalanceDeSituacionEnUnaHojaDeCalculo) {
    ejercicio();
    const int liq = cerrar();
    // The cells as they are given: the liabilities' total repeats the assets'.
    const auto celdas = CeldasBalance(*dm, liq);
    auto en = [&](int f, int c) {
        for (const auto& x : celdas)
            if (x.fila == f && x.columna == c) return x.valor;
        return QVariant();
    };
    EXPECT_EQ(en(0, 0).toString(), "Comunidad: COMUNIDAD 1");
    EXPECT_EQ(en(1, 0).toString(), "BALANCE DE SITUACION DESDE " + FormatoRegion::fecha(QDate(2024, 1, 1)) + " HASTA " +
                                       FormatoRegion::fecha(QDate(2024, 12, 31)));
    const struct {
        int f, c;
        const char* v;
    } importes[] = {{4, 3, "1269"}, {5, 3, "1269"}, {7, 1, "1309"}, {8, 1, "80"},
                    {9, 1, "1229"}, {9, 3, "40"},   {10, 1, "1309"}, {10, 3, "1309"}};
    for (const auto& i : importes) EXPECT_EQ(en(i.f, i.c).value<Money>(), Money::of(i.v)) << i.f << "," << i.c;
    EXPECT_EQ(en(5, 2).toString(), QString::fromUtf8("  VI. Pérdidas y ganancias ( Beneficio o pérdida )"));
    EXPECT_FALSE(en(2, 0).isValid());
    // Without a settlement: no name, no dates, zero amounts.
    const auto vacio = CeldasBalance(*dm, 0);
    EXPECT_EQ(vacio[0].valor.toString(), "Comunidad: ");
    EXPECT_EQ(vacio[1].valor.toString(), "BALANCE DE SITUACION DESDE  HASTA ");

    Respondedor r;
    QString abierto;
    InstalarAbridorFicherosConResultado([&](const QString& f) {
        abierto = f;
        return false;  // nothing to open it with
    });
    TfrmLiquidaciones w;
    w.AbrirComunidad(1);
    r.responder(mrOk);
    const QString f = w.exportarBalance();
    InstalarAbridorFicherosConResultado({});
    ASSERT_FALSE(f.isEmpty());
    EXPECT_EQ(abierto, f);
    EXPECT_TRUE(f.endsWith(".xlsx"));
    EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(kSinHojaCalculo));
    EXPECT_TRUE(descomprimir(f, "xl/workbook.xml").contains("name=\"Resultado de la Consulta\""));
    const QString hoja = descomprimir(f, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(hoja.contains("orientation=\"landscape\""));
    EXPECT_TRUE(hoja.contains("<v>1309</v>"));
    EXPECT_TRUE(descomprimir(f, "xl/sharedStrings.xml").contains("E) Acreedores a corto plazo"));
    EXPECT_TRUE(descomprimir(f, "xl/styles.xml").contains("<sz val=\"8\"/>"));
    QFile::remove(f);
}

// ---- Opening balances and distribution groups ---------------------------------------------------

TEST_F(Cierres, SaldosInicialesRepartoDesviacionYBloqueoTrasElCierre) {
    // A property holds a balance already: no first distribution.
    EXPECT_FALSE(PrimerRepartoSaldos(*dm, 1));
    EXPECT_EQ(CalcularTotalesSaldos(*dm, 1).desviacion(), Money::of("190"));
    ejecutar("UPDATE INMUEBLES SET SALDO_INICIAL = 0");
    commit();
    EXPECT_TRUE(PrimerRepartoSaldos(*dm, 1));
    EXPECT_EQ(uno("SELECT LIST(CAST(SALDO_INICIAL AS NUMERIC(9,2)), ' ') FROM (SELECT SALDO_INICIAL FROM INMUEBLES "
                  "ORDER BY CODIGOFINCA)").toString(),
              "100.00 60.00 40.00");
    TotalesSaldos t = CalcularTotalesSaldos(*dm, 1);
    EXPECT_EQ(t.apertura, Money::of("200"));
    EXPECT_EQ(t.desviacion(), Money());
    // A pending balance counts instead of the stored one, to the last digit.
    t = CalcularTotalesSaldos(*dm, 1, {{101, Money::of("100.0001")}});
    EXPECT_EQ(t.desviacion(), Money::of("-0.0001"));

    GrabarSaldosIniciales(*dm, 1, {{101, Money::of("90")}, {102, Money::of("70")}});
    EXPECT_EQ(dinero("SELECT SUM(SALDO_INICIAL) FROM INMUEBLES", {}), Money::of("200"));
    EXPECT_EQ(dinero("SELECT SALDO_INICIAL FROM INMUEBLES WHERE CODIGO = 102"), Money::of("70"));
    EXPECT_FALSE(TieneCierre(*dm, 1));
    cerrar();
    EXPECT_TRUE(TieneCierre(*dm, 1));
    try {
        GrabarSaldosIniciales(*dm, 1, {{101, Money::of("1")}});
        ADD_FAILURE() << "written after a closing";
    } catch (const ErrorContabilidad& e) {
        EXPECT_EQ(e.texto(), QString::fromUtf8(TextosSaldos::kConCierre));
    }
    EXPECT_EQ(dinero("SELECT SALDO_INICIAL FROM INMUEBLES WHERE CODIGO = 101"), Money::of("90"));
}

TEST_F(Cierres, GruposEnUsoNoSeBorranYLasProvisionalesSi) {
    const auto grupo = [](int codigo) {
        return LeerFila(dm->datos, dm->transacion, "COMUNIDAD_GRUPOS", {"CODCOMUNIDAD", "CODIGO"}, {1, codigo});
    };
    try {
        EliminarGrupoReparto(*dm, grupo(1));
        ADD_FAILURE() << "a group in use was deleted";
    } catch (const ErrorContabilidad& e) {
        EXPECT_EQ(e.texto(), QString::fromUtf8(TextosSaldos::kGrupoEnUso));
    }
    ejecutar("INSERT INTO COMUNIDAD_CUENTAS_INGRESOS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (1, '7590000', 2)");
    ejecutar("UPDATE COMUNIDAD_CUENTAS SET CODGRUPO = 0 WHERE CUENTA = '6220000'");
    commit();
    EXPECT_THROW(EliminarGrupoReparto(*dm, grupo(2)), ErrorContabilidad);  // an income account has it
    ejecutar("UPDATE COMUNIDAD_CUENTAS SET CODGRUPO = 0 WHERE CUENTA = '6260000'");
    commit();
    EliminarGrupoReparto(*dm, grupo(1));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUNIDAD_GRUPOS"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUNIDAD_GRUPO_FINCAS WHERE CODGRUPO = 1"), 0);

    // RELLENA_CUENTAS also lists the income accounts.
    ejecutar("DELETE FROM COMUNIDAD_CUENTAS_INGRESOS");
    ejecutar("EXECUTE PROCEDURE RELLENA_CUENTAS 1");
    EXPECT_EQ(uno("SELECT LIST(CUENTA) FROM COMUNIDAD_CUENTAS_INGRESOS").toString(), "7590000");

    // Provisional settlements go; closed ones stay.
    ejecutar("EXECUTE PROCEDURE SPLIQUIDACION 1, TIMESTAMP '2024-01-01 00:00:00', TIMESTAMP '2024-12-31 00:00:00', 'N', "
             "CURRENT_TIMESTAMP, 'P', 'S'");
    commit();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA WHERE CODIGOLIQUIDACION IS NOT NULL"), 0);  // no live row touched
    cerrar();
    BorrarLiquidacionesProvisionales(*dm, 1);
    EXPECT_EQ(uno("SELECT LIST(CERRADA) FROM LIQUIDACIONES").toString(), "S");
}

TEST_F(VentanaCierres, ElCuadranteMuestraUnaColumnaPorGrupo) {
    ejecutar("INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) VALUES (1, 40, 'GARAJE', 'S')");
    ejercicio();
    const int liq = cerrar();
    TfrmLiquidacionGastos w;
    w.Abrir(liq);
    QAbstractItemModel* m = w.grCuadro->model();
    ASSERT_NE(m, nullptr);
    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c) titulos << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, QStringList({"Codigo", "Propiedad", "Coeficiente", "portal", "todos", "Total Gasto",
                                    "Ingresos Extras", "Recibos Emitidos", "Total Cobros", "Pendiente Pago",
                                    "Saldo Anterior", "A Cuenta", "Saldo Final"}));
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(w.lbBanda->text(), QString::fromUtf8("LIQUIDACIÓN DE GASTOS COMUNIDAD 1 DESDE: ") +
                                     FormatoRegion::fecha(QDate(2024, 1, 1)) + " HASTA: " +
                                     FormatoRegion::fecha(QDate(2024, 12, 31)));
    QString abierto;
    InstalarAbridorFicheros([&](const QString& f) { abierto = f; });
    const QString f = w.Exportar();
    InstalarAbridorFicheros({});
    EXPECT_FALSE(f.isEmpty());
    EXPECT_EQ(abierto, f);
    EXPECT_TRUE(descomprimir(f, "xl/sharedStrings.xml").contains("portal"));
    QFile::remove(f);

    // Without rows: no group column, no community, no dates.
    TfrmLiquidacionGastos v;
    v.Abrir(9999);
    QStringList vacios;
    for (int c = 0; c < v.grCuadro->model()->columnCount(); ++c)
        vacios << v.grCuadro->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_FALSE(vacios.contains("portal"));
    EXPECT_EQ(v.lbBanda->text(), QString::fromUtf8("LIQUIDACIÓN DE GASTOS  DESDE:  HASTA: "));
}

TEST_F(VentanaCierres, ElHistoricoMuestraSoloLasFacturasPagadasDeLosCierres) {
    TfrmHistoricoGastos w;
    w.AbrirComunidad(1);
    EXPECT_EQ(w.GastoActual(), 0);  // no closing yet
    ejercicio();
    cerrar();
    w.AbrirComunidad(1);
    // Of 10 (paid), 11 (paid after the end: unpaid in the closed year, although it was paid before
    // the closing ran), 12 (partly paid) and the income 13 (paid): newest first.
    QStringList codigos;
    for (int f = 0; f < w.qryDatos->numFilas(); ++f) codigos << w.qryDatos->valor(f, "CODIGO").toString();
    EXPECT_EQ(codigos, QStringList({"13", "10"}));
    w.qryDatos->irA(1);
    EXPECT_EQ(w.detalles[10]->text(), FormatoRegion::importe(Money::of("121")));
    EXPECT_EQ(w.qryPagos->numFilas(), 1);
    // Editing keys and buttons do nothing here.
    w.btnBorrar->click();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES_GAS_ING"), 4);
    QString abierto;
    InstalarAbridorFicheros([&](const QString& f) { abierto = f; });
    const QString html = w.ExportarHtml();
    InstalarAbridorFicheros({});
    EXPECT_EQ(abierto, html);
    QFile pagina(html);
    ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(pagina.readAll()).contains("FACTURA"));
    pagina.close();
    QFile::remove(html);
}

// The debt of each receipt and of its owner over the settlement's receipts: owner A 40.00 (10.00
// collected) and 30.00, owner B 50.00 collected in full, a receipt of 15.00 without an owner.
TEST_F(Cierres, LaDeudaDeCadaPropietarioSobreSusRecibos) {
    recibo(21, 101, {{"7000000", "CUOTA", "40"}});
    recibo(22, 101, {{"7000000", "CUOTA", "30"}});
    recibo(23, 102, {{"7000000", "CUOTA", "50"}});
    recibo(24, 103, {{"7000000", "CUOTA", "15"}});
    ejecutar("UPDATE VOLUNTA SET CODCLIENTE = NULL WHERE CODRECAUDACION = 24");
    cobrar(21, QDate(2024, 3, 5), "10");
    cobrar(23, QDate(2024, 3, 5), "50");
    commit();
    const int liq = cerrar();
    Consulta q(dm->datos, dm->transacion,
               "SELECT LIST(CODRECAUDACION || ':' || CAST(PAGADO AS NUMERIC(9,2)) || '/' || CAST(DEUDA AS NUMERIC(9,2)) || "
               "'/' || CAST(TOTALDEUDA AS NUMERIC(9,2)), ' ') FROM (SELECT * FROM LIQUIDACIONES_COBR_DEUDA "
               "WHERE CODIGOLIQUIDACION = :L ORDER BY CODRECAUDACION)");
    q.bind("L", liq);
    ASSERT_TRUE(q.abrirPrimera());
    EXPECT_EQ(q.campo(0).asString(), "21:10.00/30.00/60.00 22:0.00/30.00/60.00 23:50.00/0.00/0.00 24:0.00/15.00/15.00");
}

