// The reports of any period without closing it (the dispatcher and its provisional settlement),
// a community's balance of rights and obligations, and the expenses per owner, on a real
// database with figures worked out by hand.
#include "ImpresionLiquidacion.h"
#include "AyudaBalances.h"
#include "CampoFecha.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "ReglasBalances.h"
#include "ReglasLiquidaciones.h"
#include "ReglasSaldosGrupos.h"
#include "CuandoAbra.h"
#include "Respondedor.h"
#include "entradas_contabilidad.h"
#include "uBalanceSituacion.h"
#include "uLiquidacionGastos.h"
#include "uSaldoComunidad.h"
#include "ulistadoGastosPropietario.h"
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>


namespace {
// Turns the UTF-8 literals of the message constants and captions into QString, so they compare
// equal with the texts the code under test shows.
QString T(const char* s) { return QString::fromUtf8(s); }
// The 2024 financial year is the default period; the 2023 closing made below ends the day before
// kIni, and the accepted cases rely on that.
const QDate kIni(2024, 1, 1), kFin(2024, 12, 31);
}  // namespace

// ---- A community's balance --------------------------------------------------------------------

class SaldoComunidad : public Balances {
protected:
    // The flows of the worked example of ACTU_CAJA.
    void movimientos() {
        // The bank account opens at 1000. The movements paid through account 10 move this balance,
        // which ends at 924 (1000 + 40 - 121 + 5).
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, ALIAS, SALDO, FECHAINICIO) "
                 "VALUES (10, 1, 'ES00', '2100', 'BANCO', 1000, DATE '2024-01-01')");
        // The cash account is told apart by BANCO = 'CAJA'. The checks below use that split to
        // compare SALDOCAJA and SALDOCUENTA with the accounts' own balances.
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, ALIAS, SALDO, FECHAINICIO) "
                 "VALUES (9, 1, 'ES00', 'CAJA', 'METALICO', 50, DATE '2024-01-01')");
        recibo(1, 101, {2024, 2, 1}, "100", "GARCIA LOPEZ JUAN");
        recibo(2, 102, {2024, 2, 1}, "60", "PEREZ RUIZ ANA");
        recibo(3, 102, {2024, 3, 1}, "30", "PEREZ RUIZ ANA");
        // Dropping receipt 3 takes its 30 out of what is pending: 100 + 60 + 30 - 30 - 40
        // collected gives the 120 of pending receipts.
        ejecutar("UPDATE VOLUNTA SET FECHABAJA = DATE '2024-03-15' WHERE CODRECAUDACION = 3");
        cobrar(1, {2024, 2, 10}, "40", 10);
        // An income booked with a negative amount. Only -5 of its -20 is paid, which leaves the 15
        // shown as various rights.
        gasto(20, "INGRESO", {2024, 4, 1}, "-20", "7590000");
        pagar(20, {2024, 4, 2}, "-5", 10);
        // Expense 21 is paid in full, so it adds no debt. Expense 22 is never paid and becomes the
        // 10 owed to creditors.
        gasto(21, "GASTO", {2024, 5, 1}, "121", "6260000");
        pagar(21, {2024, 5, 2}, "121", 10);
        gasto(22, "GASTO", {2024, 6, 1}, "10", "6220000");
        commit();
    }
    // Builds one space-separated line from every balance column, rounded to two decimals, plus the
    // total computed by SqlTotalSaldo, so a single string comparison checks a whole row.
    QString fila(int com) {
        return uno(QString("SELECT CAST(SALDOCAJA AS NUMERIC(9,2)) || ' ' || CAST(SALDOADMINISTRADOR AS NUMERIC(9,2)) || ' ' "
                           "|| CAST(SALDOCUENTA AS NUMERIC(9,2)) || ' ' || CAST(SALDOPENDIENTE AS NUMERIC(9,2)) || ' ' || "
                           "CAST(SALDOVARIOS AS NUMERIC(9,2)) || ' ' || CAST(DEUDAFONDO AS NUMERIC(9,2)) || ' ' || "
                           "CAST(DEUDAPROVEEDOR AS NUMERIC(9,2)) || ' ' || CAST(DEUDAIRPF AS NUMERIC(9,2)) || ' ' || "
                           "CAST(DEUDASEGSOCIAL AS NUMERIC(9,2)) || ' ' || CAST(DEUDAVARIOS AS NUMERIC(9,2)) || ' ' || "
                           "CAST(%1 AS NUMERIC(9,2)) FROM CUENTAS_COMUNIDAD C WHERE CODCOMUNIDAD = %2")
                       .arg(SqlTotalSaldo("C"))
                       .arg(com))
            .toString();
    }
};

TEST_F(SaldoComunidad, ActuCajaCalculaSoloSusColumnasYCreaLaFila) {
    movimientos();
    // The typed columns hold values, the computed ones stale ones.
    ejecutar("INSERT INTO CUENTAS_COMUNIDAD (CODCOMUNIDAD, SALDOCAJA, SALDOADMINISTRADOR, SALDOCUENTA, SALDOPENDIENTE, "
             "SALDOVARIOS, DEUDAFONDO, DEUDAPROVEEDOR, DEUDAIRPF, DEUDASEGSOCIAL, DEUDAVARIOS) "
             "VALUES (1, 999, 7, 999, 999, 999, 100, 1, 2, 3, 999)");
    commit();
    // Only the computed columns are replaced; administrator 7, fund 100, suppliers 1, IRPF 2 and
    // social security 3 stay as typed. The total is rights minus obligations: 50 + 7 + 924 + 120 +
    // 15 = 1116, less 100 + 1 + 2 + 3 + 10 = 116, gives 1000.
    ActualizarCaja(*dm, 1);
    // caja, administrador, bancos, recibos, varios | fondo, proveedores, irpf, s.social, acreedores | total
    EXPECT_EQ(fila(1), "50.00 7.00 924.00 120.00 15.00 100.00 1.00 2.00 3.00 10.00 1000.00");
    // The treasury is the accounts' own balances.
    EXPECT_EQ(dinero("SELECT SALDOCUENTA FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"),
              dinero("SELECT SUM(SALDO) FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = 1 AND BANCO <> 'CAJA'"));
    EXPECT_EQ(dinero("SELECT SALDOCAJA FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"),
              dinero("SELECT SUM(SALDO) FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = 1 AND BANCO = 'CAJA'"));
    // Run again: the same row.
    ActualizarCaja(*dm, 1);
    // A second run over values that are already fresh gives the same row, so recomputing changes
    // nothing.
    EXPECT_EQ(fila(1), "50.00 7.00 924.00 120.00 15.00 100.00 1.00 2.00 3.00 10.00 1000.00");

    // A community without a row gets one; only the reserve fund typed: the balance is -100.
    comunidad(2);
    commit();
    // ActualizarCaja inserts the missing row; with no movements, every column is zero.
    ActualizarCaja(*dm, 2);
    EXPECT_EQ(fila(2), "0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00");
    ejecutar("UPDATE CUENTAS_COMUNIDAD SET DEUDAFONDO = 100 WHERE CODCOMUNIDAD = 2");
    ActualizarCaja(*dm, 2);
    // Obligations count negatively: a fund of 100 with nothing else gives -100.
    EXPECT_TRUE(fila(2).endsWith(" -100.00"));
    // The window's total is the same rule.
    EXPECT_EQ(TotalSaldo([](const QString& c) { return c == "DEUDAFONDO" ? Money::of("100") : Money(); }),
              Money::of("-100"));
}

TEST_F(SaldoComunidad, LaVentanaGrabaLoTecleadoYElEstadoRecalculaTodasEnUnaUnidad) {
    movimientos();
    comunidad(2);
    ejecutar("UPDATE COMUNIDAD SET ACTIVA = 'N' WHERE CODIGO = 2");
    commit();
    Respondedor r;
    // Delete-on-close is turned off so the test keeps ownership of the window and deletes it
    // itself.
    auto* w = new TfrmSaldoComunidad;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // With nothing typed for community 1, the total is 50 + 924 + 120 + 15 - 10 = 1099.
    w->AbrirComunidad(1);
    EXPECT_EQ(w->windowTitle(), "Saldo cuentas comunidad COMUNIDAD 1");
    EXPECT_EQ(w->campos["SALDOCUENTA"]->text(), FormatoRegion::importe(Money::of("924")));
    EXPECT_TRUE(w->campos["SALDOCUENTA"]->isReadOnly());
    EXPECT_FALSE(w->campos["DEUDAFONDO"]->isReadOnly());
    EXPECT_EQ(w->edTotal->text(), FormatoRegion::importe(Money::of("1099")) + " " + RegionEmpresa.Moneda);
    // Setting the fund to 1099 through the dataset updates the total at once, and it drops to
    // zero.
    w->qryDatos->setValor("DEUDAFONDO", QVariant::fromValue(Money::of("1099")));
    EXPECT_EQ(w->edTotal->text(), FormatoRegion::importe(Money()) + " " + RegionEmpresa.Moneda);
    // The save confirmation is answered yes beforehand, so bPostClick goes on to write.
    r.responder(mrSi);
    w->bPostClick();
    EXPECT_EQ(dinero("SELECT DEUDAFONDO FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"), Money::of("1099"));
    // Committed: another workstation sees it.
    EXPECT_EQ(uno("SELECT CAST(DEUDAFONDO AS INTEGER) FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1", {}, otroPuesto()).toInt(),
              1099);

    // The economic situation: every community recomputed (the inactive one too), the active
    // ones listed with their balance.
    plantillas({"estadocomu"});
    Previas previas(carpeta());
    // Printing recomputes every community before listing them, which is why two rows exist
    // afterwards even though inactive community 2 is absent from the text.
    EXPECT_TRUE(w->Imprimir());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CUENTAS_COMUNIDAD"), 2);
    ASSERT_EQ(previas.textos.size(), 1);
    const QString texto = previas.textos[0];
    EXPECT_TRUE(texto.contains("COMUNIDAD 1"));
    EXPECT_FALSE(texto.contains("COMUNIDAD 2"));
    EXPECT_TRUE(texto.contains(FormatoRegion::importe(Money::of("924")))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(FormatoRegion::importe(Money::of("1099"))));
    delete w;

    // A failure half-way leaves no community recomputed.
    ejecutar("UPDATE CUENTAS_COMUNIDAD SET SALDOCUENTA = 1 WHERE CODCOMUNIDAD = 1");
    commit();
    QStringList vistos;
    // The callback receives each community's name in turn; throwing on the second one aborts the
    // whole run.
    EXPECT_THROW(ActualizarCajaTodas(*dm, [&](const QString& n) {
                     vistos << n;
                     if (vistos.size() == 2) throw ErrorBD("corte");
                 }),
                 ErrorBD);
    EXPECT_EQ(vistos, QStringList({"COMUNIDAD 1", "COMUNIDAD 2"}));
    // The stale 1 of community 1 survives, so the first community's recomputation was undone
    // together with the rest.
    EXPECT_EQ(dinero("SELECT SALDOCUENTA FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"), Money::of("1"));
}

// The ribbon's items come alive with the module's registration.
TEST_F(SaldoComunidad, LasEntradasDeLaCintaAbrenSusVentanas) {
    // The items only become available once the module has registered its entries.
    Entradas::RegistrarEntradasContabilidad();
    // The community question is replaced by one that picks community 1 without a dialog. It is
    // removed at the end so later tests get the real one.
    Entradas::InstalarPreguntaComunidad([] {
        CodigoComunidadActual = "1";
        return true;
    });
    EXPECT_TRUE(Entradas::AbrirBalanceSituacion.disponible());
    EXPECT_TRUE(Entradas::AbrirListadosDiario.disponible());
    EXPECT_TRUE(Entradas::AbrirSaldoComunidad.disponible());
    EXPECT_TRUE(Entradas::ImprimirEstadoComunidades.disponible());
    EXPECT_TRUE(Entradas::AbrirGastosPropietario.disponible());
    movimientos();
    QString titulo, caja;
    // The handler runs when a window of that type opens, so the values are read and the window is
    // closed before AbrirSaldoComunidad returns.
    CuandoAbra<TfrmSaldoComunidad>([&](TfrmSaldoComunidad* w) {
        titulo = w->windowTitle();
        caja = w->campos["SALDOCAJA"]->text();
        w->close();
    });
    Entradas::AbrirSaldoComunidad();
    EXPECT_EQ(titulo, "Saldo cuentas comunidad COMUNIDAD 1");
    EXPECT_EQ(caja, FormatoRegion::importe(Money::of("50")));
    plantillas({"estadocomu"});
    Previas previas(carpeta());
    Entradas::ImprimirEstadoComunidades();
    EXPECT_EQ(previas.textos.size(), 1);
    Entradas::InstalarPreguntaComunidad(nullptr);
}

// ---- The report dispatcher ----------------------------------------------------------------------

class Despachador : public Balances {
protected:
    // A year with receipts of 100 and 60 on properties 101 and 102, of which 100 and 20 are
    // collected; an expense of 121 that is paid, one of 10 that is not, and an income of -20 paid
    // through account 8.
    void ejercicio() {
        recibo(1, 101, {2024, 3, 1}, "100", "GARCIA LOPEZ JUAN");
        recibo(2, 102, {2024, 3, 1}, "60", "PEREZ RUIZ ANA");
        cobrar(1, {2024, 3, 10}, "100");
        cobrar(2, {2024, 4, 10}, "20");
        gasto(10, "GASTO", {2024, 2, 1}, "121", "6260000");
        pagar(10, {2024, 2, 5}, "121");
        gasto(11, "GASTO", {2024, 9, 1}, "10", "6220000");
        gasto(12, "INGRESO", {2024, 11, 1}, "-20", "7590000");
        pagar(12, {2024, 11, 15}, "-20", 8);
        commit();
    }
    // The summary columns of LIQUIDACION_DETALLE that are compared between the provisional
    // settlement and the real closing.
    static constexpr const char* kCifras[] = {
        "X_TESORERIA_ANT", "X_TESORERIA", "X_TOTAL_RECIBOS_EMITIDOS", "X_TOTAL_RECIBOS_COBRADOS",
        "X_INGRESOS_COBRADOS", "X_GASTOS_PAGADOS", "X_DEUDORES", "X_INGRE_EXTRAS_PEND", "X_ACREEDORES", "X_SALDO",
        "RECIBOS_IMPORTE", "PAGOS_IMPORTE", "SALDO", "X_DETALLE_BANCOS1S", "X_DETALLE_BANCOS2S"};
    // Returns each figure as NAME=value with two decimals, so two settlements compare as lists and
    // any mismatch names its column.
    QStringList cifras(int liq) {
        QStringList r;
        for (const char* c : kCifras)
            r << QString("%1=%2").arg(c, dinero(QString("SELECT %1 FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %2")
                                                    .arg(c)
                                                    .arg(liq))
                                             .toString(2));
        return r;
    }
    // Lists each property's expense share and final balance, ordered by property, for example
    // 101:78.60/33.40.
    QString cuadro(int liq) {
        return uno(QString("SELECT LIST(CODINMUEBLE || ':' || CAST(TOTALGASTO AS NUMERIC(9,2)) || '/' || "
                           "CAST(SALDOFINAL AS NUMERIC(9,2)), ' ') FROM (SELECT * FROM LIQUIDACION_CUADRO "
                           "WHERE CODIGOLIQUIDACION = %1 ORDER BY CODINMUEBLE)")
                       .arg(liq))
            .toString();
    }
};

TEST_F(Despachador, LosQuinceInformesYElLimiteDelCierre) {
    for (int n = 1; n <= 15; ++n) {
        const InformeBalance* i = BuscarInformeBalance(n);
        ASSERT_NE(i, nullptr) << n;
        // Only reports 7 and 8 are individualised, only 7 lacks an action, and only 14 and 15 have
        // no caption of their own.
        EXPECT_EQ(i->individualizado, n == 7 || n == 8) << n;
        EXPECT_EQ(i->accion == nullptr, n == 7) << n;
        EXPECT_EQ(i->titulo == nullptr, n >= 14) << n;
    }
    // Numbers outside 1 to 15 give null instead of a report.
    EXPECT_EQ(BuscarInformeBalance(0), nullptr);
    EXPECT_EQ(BuscarInformeBalance(16), nullptr);

    // Closing 2023 for community 1 gives the period checks a last closing to compare against.
    CrearCierre(*dm, 1, {2023, 1, 1}, {2023, 12, 31}, "PUESTO1");
    const struct {
        QDate ini, fin;
        const char* texto;
        int tipo;
    } casos[] = {
        {{2024, 2, 1}, {2024, 1, 31}, TextosBalances::kFechasInvertidas, tmError},
        {{2023, 12, 31}, kFin, TextosBalances::kCierrePosterior, tmInformacion},  // start = last end
        {{2023, 6, 1}, kFin, TextosBalances::kCierrePosterior, tmInformacion},
        {kIni, kFin, "", 0},                                                       // the day after
        {kIni, kIni, "", 0},
    };
    // Inverted dates are an error. A start on or before the end of the last closing only gets an
    // information message. An empty text with type 0 means the period is accepted, even a one-day
    // period.
    for (const auto& c : casos) {
        const RechazoBalance r = ComprobarPeriodoBalance(*dm, 1, c.ini, c.fin);
        EXPECT_EQ(r.texto, T(c.texto)) << c.ini.toString().toStdString();
        EXPECT_EQ(r.tipo, c.tipo) << c.ini.toString().toStdString();
    }
}

// The provisional settlement has the figures of the closing of that period made afterwards,
// changes no live row, is kept while its report runs although another workstation's clean-up
// runs, and goes with all its rows afterwards.
TEST_F(Despachador, LaLiquidacionProvisionalEsLaDelCierreYSeVaAlAcabar) {
    ejercicio();
    QStringList provisional;
    QString repartoProvisional;
    int codigo = 0;
    {
        // The provisional settlement lives for this block; leaving the block removes it and all
        // its rows, which the loop after the block checks.
        LiquidacionProvisional p(*dm, 1, kIni, kFin, true, "PUESTO1");
        codigo = p.codigo();
        ASSERT_GT(codigo, 0);
        EXPECT_TRUE(p.bloqueada());
        provisional = cifras(codigo);
        repartoProvisional = cuadro(codigo);
        // N means not closed and S means individualised.
        EXPECT_EQ(uno("SELECT CERRADA || INDIVIDUALIZADO FROM LIQUIDACIONES WHERE CODIGO = :p1", {codigo}).toString(), "NS");
        // No live receipt or expense gets marked with the provisional settlement.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM VOLUNTA WHERE CODIGOLIQUIDACION IS NOT NULL"), 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODIGOLIQUIDACION IS NOT NULL"), 0);
        // Another workstation opens the groups window: its clean-up leaves this one alone.
        Tdm& otro = otroPuesto();
        EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES WHERE CERRADA = 'N'", {}, otro), 1);
        // The other workstation deletes provisional settlements, but the one held here is locked
        // and stays.
        BorrarLiquidacionesProvisionales(otro, 1);
        otro.transacion.commit();
        EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES WHERE CODIGO = :p1", {codigo}, otro), 1);
        // The report fills its tables from it meanwhile.
        RellenarDeudores(*dm, codigo);
        EXPECT_GT(contar("SELECT COUNT(*) FROM LIQUIDACIONES_COBR_DEUDA WHERE CODIGOLIQUIDACION = :p1", {codigo}), 0);
    }
    // Each table fragment ends in that table's settlement key column, so the appended '= :p1'
    // completes the WHERE clause.
    for (const char* t : {"LIQUIDACIONES WHERE CODIGO", "LIQUIDACION_DETALLE WHERE CODLIQUIDACION",
                          "LIQUIDACION_CUADRO WHERE CODIGOLIQUIDACION", "LIQUIDACIONES_GAS_ING WHERE CODIGOLIQUIDACION",
                          "LIQUIDACIONES_VOLUNTA WHERE CODIGOLIQUIDACION",
                          "LIQUIDACIONES_COBR_DEUDA WHERE CODIGOLIQUIDACION"})
        EXPECT_EQ(contar(QString("SELECT COUNT(*) FROM %1 = :p1").arg(t), {codigo}, otroPuesto()), 0) << t;

    // Closing the same period afterwards must give the same figures and distribution as the
    // provisional settlement.
    const int cierre = CrearCierre(*dm, 1, kIni, kFin, "PUESTO1");
    EXPECT_EQ(cifras(cierre), provisional);
    // The 131.00 of expenses split 60:40 gives 78.60 and 52.40. Property 101 collected 100 and
    // gets 12 of the income: 100 - 78.60 + 12 = 33.40. Property 102 gets 20 - 52.40 + 8 = -24.40.
    // X_SALDO is treasury 19 plus debtors 40 minus creditors 10, which is 49.
    EXPECT_EQ(cuadro(cierre), repartoProvisional);
    // 121.00 and 10.00 over 60:40; the income of 20.00 likewise; collections 100.00 and 20.00.
    EXPECT_EQ(repartoProvisional, "101:78.60/33.40 102:52.40/-24.40");
    // Treasury 100 + 20 - 121 + 20, debtors 40, creditors 10.
    EXPECT_TRUE(provisional.contains("X_SALDO=49.00")) << provisional.join(' ').toStdString();

    // A non-individualised one has no distribution; a closed settlement is never its to delete.
    {
        LiquidacionProvisional p(*dm, 1, {2025, 1, 1}, {2025, 12, 31}, false, "PUESTO1");
        // A settlement made with false is marked N and gets no LIQUIDACION_CUADRO rows.
        EXPECT_EQ(uno("SELECT INDIVIDUALIZADO FROM LIQUIDACIONES WHERE CODIGO = :p1", {p.codigo()}).toString(), "N");
        EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACION_CUADRO WHERE CODIGOLIQUIDACION = :p1", {p.codigo()}), 0);
    }
    // Once both provisional settlements are gone, only the closing remains.
    EXPECT_EQ(uno("SELECT LIST(CERRADA) FROM LIQUIDACIONES").toString(), "S");
    // The distribution reads each property's collections by its index.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_COBRO_BASE_MVTO_INMUEBLE'"), 1);
}

class VentanaDespachador : public Despachador {
protected:
    // The print hook is global, so it is reset to the default even when a test fails half-way.
    void TearDown() override {
        InstalarImpresionLiquidacion(nullptr);
        Despachador::TearDown();
    }
};

TEST_F(VentanaDespachador, ElDialogoImprimeDesdeUnaProvisionalDelPeriodo) {
    comunidad(2);
    ejecutar("UPDATE COMUNIDAD SET NOMBRE = 'ALAMEDA', FECHA_INICIO_EJERCICIO = DATE '2022-01-01', "
             "FECHA_FIN_EJERCICIO = DATE '2022-12-31' WHERE CODIGO = 2");
    ejecutar("UPDATE COMUNIDAD SET FECHA_INICIO_EJERCICIO = :p1, FECHA_FIN_EJERCICIO = :p2 WHERE CODIGO = 1",
             {kIni, kFin});
    comunidad(3);
    ejecutar("UPDATE COMUNIDAD SET ACTIVA = 'N' WHERE CODIGO = 3");
    ejercicio();

    // The current community inactive: the first active one by name.
    CodigoComunidadActual = "3";
    TfrmBalanceSituacion d;
    d.Preparar(1);
    EXPECT_EQ(d.windowTitle(), "Informe de gastos e Ingresos");
    EXPECT_EQ(d.cbComunidad->count(), 2);
    EXPECT_EQ(d.ComunidadSeleccionada(), 2);
    EXPECT_EQ(d.edFechaInicio->fecha(), QDate(2022, 1, 1));
    CodigoComunidadActual = "1";
    // Report 14 has no caption, so the previous title stays.
    d.Preparar(14);
    EXPECT_EQ(d.windowTitle(), "Informe de gastos e Ingresos");  // the caption stays
    d.Preparar(8);
    EXPECT_EQ(d.windowTitle(), T("Liquidación de gastos por propiedades"));
    EXPECT_EQ(d.ComunidadSeleccionada(), 1);
    EXPECT_EQ(d.edFechaFin->fecha(), kFin);

    struct Visto {
        int liquidacion;
        QString accion, estado;
    };
    QVector<Visto> vistos;
    // The hook replaces the printing and records the settlement it receives while that settlement
    // still exists.
    InstalarImpresionLiquidacion([&](int liq, const InformeBalance& i, QWidget*) {
        vistos.push_back({liq, i.accion ? T(i.accion) : QString(),
                          uno("SELECT CERRADA || INDIVIDUALIZADO || CAST(FECHAINICIO AS DATE) FROM LIQUIDACIONES "
                              "WHERE CODIGO = :p1",
                              {liq})
                              .toString()});
    });
    d.btnImprimir->click();
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_EQ(vistos[0].accion, T("Desglose de saldos por propiedades"));
    // The printed settlement is provisional, individualised and starts on the chosen date; after
    // printing, none is left.
    EXPECT_EQ(vistos[0].estado, "NS2024-01-01");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES"), 0);

    // A report that fails: nothing is left either.
    Respondedor r;
    r.responder(mrOk);
    // A report that throws shows its message, which is answered with OK, and still leaves no
    // settlement behind.
    InstalarImpresionLiquidacion([](int, const InformeBalance&, QWidget*) { throw ErrorBD("sin papel"); });
    d.btnImprimir->click();
    EXPECT_TRUE(r.vio("sin papel"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES"), 0);

    // Refused periods compute nothing.
    InstalarImpresionLiquidacion([&](int, const InformeBalance&, QWidget*) { ADD_FAILURE() << "printed"; });
    // With 2023 closed, a start of 2023-12-31 is refused with an information message. The expected
    // text drops the line breaks the same way the message window does.
    CrearCierre(*dm, 1, {2023, 1, 1}, {2023, 12, 31}, "PUESTO1");
    d.edFechaInicio->setFecha({2023, 12, 31});
    r.responder(mrOk);
    d.btnImprimir->click();
    EXPECT_EQ(r.ultimo().texto, TfrmMensajes::TextoSinSaltos(T(TextosBalances::kCierrePosterior)));
    EXPECT_EQ(r.ultimo().tipo, tmInformacion);
    // A start after the end of 2024 is refused as inverted dates.
    d.edFechaInicio->setFecha({2025, 1, 1});
    r.responder(mrOk);
    d.btnImprimir->click();
    EXPECT_EQ(r.ultimo().texto, T(TextosBalances::kFechasInvertidas));
    // The refused periods created no provisional settlement; only the closing remains.
    EXPECT_EQ(uno("SELECT LIST(CERRADA) FROM LIQUIDACIONES").toString(), "S");

    // Report 7 is the distribution grid of the provisional settlement.
    InstalarImpresionLiquidacion(nullptr);
    d.Preparar(7);
    d.edFechaInicio->setFecha(kIni);
    int filas = -1;
    QString banda;
    // The grid window is read and closed from inside its opening, so the click returns with no
    // provisional settlement left.
    CuandoAbra<TfrmLiquidacionGastos>([&](TfrmLiquidacionGastos* g) {
        filas = g->grCuadro->model()->rowCount();
        banda = g->lbBanda->text();
        g->btnCerrar->click();
    });
    d.btnImprimir->click();
    EXPECT_EQ(filas, 2);
    EXPECT_TRUE(banda.contains("COMUNIDAD 1")) << banda.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES WHERE CERRADA = 'N'"), 0);

    // Without a routine of its own, the report is the settlements window's report of that
    // caption, printed from the provisional settlement (the balance, not its spreadsheet).
    d.Preparar(3);
    d.edFechaInicio->setFecha(kIni);
    plantillas({"balance", "balanceX"});
    r.limpiar();
    // Every prompt is accepted. Any message seen still fails the test, and exactly one preview
    // must come out.
    r.aceptarTodo();
    Previas previas(carpeta());
    d.btnImprimir->click();
    for (const auto& v : r.vistos()) ADD_FAILURE() << v.texto.toStdString();
    ASSERT_EQ(previas.textos.size(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES WHERE CERRADA = 'N'"), 0);
}

// ---- Expenses per owner ---------------------------------------------------------------------------

TEST_F(Balances, GastosPorPropietarioSumaLasComunidadesYLasFechasVacias) {
    comunidad(2);
    recibo(1, 101, {2024, 3, 1}, "50", "GARCIA LOPEZ JUAN");
    recibo(2, 101, {2024, 6, 1}, "50", "GARCIA LOPEZ JUAN");
    // The same owner name in community 2 is added to the totals of community 1.
    recibo(3, 101, {2024, 6, 1}, "30", "GARCIA LOPEZ JUAN", "DERRAMA", 2);  // the same name elsewhere
    recibo(4, 101, {2024, 7, 1}, "70", "GARCIA LOPEZ JUAN", "CUOTA", 2);
    recibo(5, 102, {2024, 3, 1}, "60", "PEREZ RUIZ ANA");
    // Dates far in the past and far in the future test the open bounds.
    recibo(6, 101, {1950, 1, 1}, "1", "GARCIA LOPEZ JUAN");
    recibo(7, 101, QDate::currentDate().addYears(40), "2", "GARCIA LOPEZ JUAN");
    cobrar(1, {2024, 3, 5}, "50");
    commit();

    // An empty start means 1900-01-01. An empty end means today plus 18250 days, so the receipt
    // forty years ahead still counts.
    EXPECT_EQ(DesdeGastosPropietario(QDate()), QDate(1900, 1, 1));
    EXPECT_EQ(DesdeGastosPropietario(CampoFecha::Vacia()), QDate(1900, 1, 1));
    EXPECT_EQ(HastaGastosPropietario(QDate()), QDate::currentDate().addDays(18250));
    // In each row, column 1 is the concept, column 2 the amount issued and column 3 the amount
    // collected.
    auto texto = [](TablaInforme& t) {
        QStringList r;
        for (int f = 0; f < t.numFilas(); ++f)
            r << t.valor(f, 1).toString() + "=" + t.valor(f, 2).value<Money>().toString(2) + "/" +
                     t.valor(f, 3).value<Money>().toString(2);
        return r.join(' ');
    };
    auto todo = GastosDePropietario(*dm, "GARCIA LOPEZ JUAN", DesdeGastosPropietario({}), HastaGastosPropietario({}));
    // CUOTA adds 50 + 50 + 70 + 1 + 2 = 173 across both communities, with 50 collected; the other
    // owner's 60 is left out.
    EXPECT_EQ(texto(*todo), "CUOTA=173.00/50.00 DERRAMA=30.00/0.00");
    auto junio = GastosDePropietario(*dm, "GARCIA LOPEZ JUAN", {2024, 6, 1}, {2024, 6, 30});
    // June holds the 50 of CUOTA and the 30 of DERRAMA, 80 together, which is the figure the
    // printout shows.
    EXPECT_EQ(texto(*junio), "CUOTA=50.00/0.00 DERRAMA=30.00/0.00");

    // The dialog.
    plantillas({"GastosIngresosPropietario2"});
    Respondedor r;
    TfrmGastosPropietario d;
    r.responder(mrOk);
    // With no owner typed, a warning appears and nothing is printed.
    EXPECT_FALSE(d.btnImprimirClick());
    EXPECT_EQ(r.ultimo().texto, T(TextosBalances::kFaltaPropietario));
    EXPECT_EQ(r.ultimo().tipo, tmAtencion);
    d.edCliente->setText("NADIE");
    r.responder(mrOk);
    // An owner with no receipts gets a confirmation message and nothing is printed.
    EXPECT_FALSE(d.btnImprimirClick());
    EXPECT_EQ(r.ultimo().texto, T(TextosBalances::kSinRegistros));
    EXPECT_EQ(r.ultimo().tipo, tmConfirmacion);

    Previas previas(carpeta());
    d.edCliente->setText("GARCIA LOPEZ JUAN");
    d.edDesdeFecha->setFecha({2024, 6, 1});
    d.edHastaFecha->setFecha({2024, 6, 30});
    EXPECT_TRUE(d.btnImprimirClick());
    ASSERT_EQ(previas.textos.size(), 1);
    const QString pdf = previas.textos[0];
    EXPECT_TRUE(pdf.contains("Desde 01/06/2024 hasta 30/06/2024")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(FormatoRegion::importe(Money::of("80")))) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains("PEREZ"));
}

// Every report of the dispatcher but the distribution grid prints through a report of the
// settlements window's print menu of the same caption.
TEST(DespachadorInformes, CadaInformeTieneSuAccionEnElMenuDeLaLiquidacion) {
    for (int n = 1; n <= 15; ++n) {
        const InformeBalance* i = BuscarInformeBalance(n);
        ASSERT_NE(i, nullptr) << n;
        // Only report 7 may lack an action, because it opens the distribution grid instead.
        if (!i->accion) {
            EXPECT_EQ(n, 7);
            continue;
        }
        bool hay = false;
        for (const AccionLiquidacion& a : AccionesLiquidacion())
            hay = hay || QString::fromUtf8(a.texto).trimmed() == QString::fromUtf8(i->accion).trimmed();
        EXPECT_TRUE(hay) << n << " " << i->accion;
    }
}
