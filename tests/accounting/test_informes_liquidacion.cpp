// The settlement reports on a real database: every report of the menu with the template of the
// settlement's format, its PDF read back and its figures against the closing's; the report
// tables filled once in one unit; the invoices pending payment and their messages; the group
// reports leaving the plain expense detail as it was; the month texts; the window's menu.
#include "../frame/informes/AyudaInformes.h"
#include "AyudaCierres.h"
#include "CuandoAbra.h"
#include "ExportarInforme.h"
#include "FormatoRegion.h"
#include "ImpresionLiquidacion.h"
#include "Respondedor.h"
#include "entradas_contabilidad.h"
#include "entradas_recibos.h"
#include "DatosLista.h"
#include "uLiquidacionGastos.h"
#include "uLiquidaciones.h"
#include "uimprimir.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <memory>
#include <vector>

using namespace ayuda;

namespace {

class InformesLiquidacion : public Cierres {
protected:
    void SetUp() override {
        Cierres::SetUp();
        Entradas::RegistrarEntradasRecibos();
        Entradas::RegistrarEntradasContabilidad();
        FormatoRegion::aplicar(QString::fromUtf8("España"), QString::fromUtf8("€"));
        resp = std::make_unique<Respondedor>();
        programa_ = CarpetaPrograma;
        CarpetaPrograma = carpeta();
        const QString origen = QString(TV_SOURCE_DIR) + "/resources/informes";
        QDir().mkpath(carpeta() + "/informes");
        for (const QString& f : QDir(origen).entryList({"*.xml"}))
            QFile::copy(origen + "/" + f, carpeta() + "/informes/" + f);
        TfrmImprimir::InstalarVisor([this](const InformePreparado& inf, QWidget*, TfrmImprimir::Repreparar) {
            mostrados.push_back(inf);
        });
    }
    void TearDown() override {
        TfrmImprimir::InstalarVisor(nullptr);
        CarpetaPrograma = programa_;
        resp.reset();
        Cierres::TearDown();
    }

    void formato(int liq, bool nuevo) {
        ejecutar("UPDATE LIQUIDACIONES SET NUEVO_FORMATO = :p1 WHERE CODIGO = :p2", {nuevo ? "S" : "N", liq});
        commit();
    }
    // The last report shown: its template and its text as pdftotext reads it, on one line.
    QString plantilla() const { return mostrados.empty() ? QString() : QFileInfo(mostrados.back().nombre).completeBaseName(); }
    QString texto() {
        if (mostrados.empty()) return {};
        const QString pdf = carpeta() + "/informe.pdf";
        ExportarInforme::pdf(mostrados.back(), pdf);
        // pdftotext gives the "fi" ligature as one character.
        return textoPdf(pdf).replace(QChar(0xFB01), "fi").simplified();
    }
    Money pagadoCierre(int liq, int gasto) {
        return dinero("SELECT PAGADO_CIERRE FROM LIQUIDACIONES_GAS_ING WHERE CODIGOLIQUIDACION = :p1 AND CODIGO = :p2",
                      {liq, gasto});
    }

    std::unique_ptr<Respondedor> resp;
    std::vector<InformePreparado> mostrados;
    QString programa_;
};

using I = InformeLiquidacion;

// The closing of 2024 (see the fixture): expenses 121.00 (LUZ, paid in February) and 60.00
// (REPARACIONES: 10.00 paid in 2025, 50.00 of which 20.00 paid in October), an income of 20.00
// collected in November; receipts of 200.00 with 120.00 collected and 80.00 pending; treasury
// 1,229.00 over PRINCIPAL 1,029.00, SEGUNDA 20.00 and CAJA 180.00; final balances 41.03,
// -42.70 and -29.33.
struct CasoInforme {
    I tipo;
    const char* vieja;    // template of an older settlement
    const char* nueva;    // template of a current one
    std::vector<const char*> textos;       // in the current one's PDF
    std::vector<const char*> textosViejo;  // in the older one's PDF
};

const std::vector<CasoInforme> kCasos = {
    {I::DetalleCuentas, "liquidacionGastos", "liquidacionGastosX",
     {"6260000 LUZ", "Total gastos pagados 141,00", "Total ingresos cobrados 20,00"},
     {"6220000 REPARACIONES", "Total gastos 181,00", "Total ingresos 20,00"}},
    {I::GastosMeses, "liquidacionGastosMes2", "liquidacionGastosMes2",
     {"2024 - Febrero", "2024 - Octubre", "Total mes 20,00", "Total gastos abonados 141,00", "2024 - Noviembre"},
     {"Total gastos abonados 141,00"}},
    {I::GastosMesesTabla, "liquidacionGastosMes", "liquidacionGastosMes",
     {"b) Febrero 6260000 LUZ 121,00", "j) Octubre 6220000 REPARACIONES 20,00", "k) Noviembre", "141,00"},
     {"141,00"}},
    {I::IngresosConceptos, "liquidacionIngresos", "liquidacionIngresosX",
     {"CUOTA 185,00 120,00 -65,00", "DERRAMA 15,00 0,00 -15,00", "Total 200,00 120,00 -80,00"},
     // The older layout reads the receipts the closing kept: those collected in full.
     {"CUOTA 100,00 100,00 0,00", "Total 100,00 100,00 0,00"}},
    {I::Balance, "balance", "balanceX",
     {"Facturas pagadas 141,00", "Tesorería ( Tesorería ejercicio anterior + Ingresos - Gastos ) 1.229,00",
      "Recibos pendientes 80,00", "Pagos pendientes 40,00", "SALDO TOTAL EJERCICIO 1.269,00", "PRINCIPAL 1.029,00",
      "SEGUNDA 20,00", "CAJA 180,00"},
     // Total cuotas as the window shows it (the income counted by its amount).
     // 1.200 at the start (with the cash box opened in the year) + 230 + 20 - 181 = 1.269.
     {"Recibos: Total cuotas 230,00", "Saldo inicial 1.200,00", "Gastos: Total gastos 181,00",
      "Gastos: Gastos pendientes 40,00", "1.269,00"}},
    {I::DetalleEjercicio, "liquidaciondetalle", "liquidaciondetalleX",
     {"Total gastos pagados 141,00", "Total ingresos extras cobrados 20,00", "Tesorería al cierre 1.229,00"},
     {"Total gastos 181,00", "Total ingresos extras 20,00"}},
    {I::GruposResumido, "liquidaciondetalleX_Res", "liquidaciondetalleX_Res",
     {"Grupo de reparto: PORTAL", "Total grupo 121,00 121,00", "Grupo de reparto: TODOS", "Total grupo 60,00 20,00",
      "Total gastos 181,00 141,00"},
     {"Total gastos 181,00 141,00"}},
    {I::GruposExtendido, "liquidaciondetalleX_Res2", "liquidaciondetalleX_Res2",
     {"Grupo de reparto: TODOS", "01/10/2024 20,00", "Total pagado 141,00"}, {"Total pagado 141,00"}},
    {I::Grafico, "liquidacionGastosGraf", "liquidacionGastosGraf",
     {"b) Febrero", "j) Octubre", "Total gastos abonados 141,00", "Total ingresos cobrados 20,00"}, {"141,00"}},
    {I::Cobrados, "liquidacioncobrados", "liquidacioncobrados", {"Recibos: 2 120,00"}, {"Recibos: 2 120,00"}},
    {I::PendientesDetallado, "liquidacionPendientes", "liquidacionPendientes", {"Recibos: 2 80,00"}, {"80,00"}},
    {I::PendientesResumido, "liquidacionPendientes2", "liquidacionPendientes2", {"PISO,1", "Total pendiente 80,00"},
     {"80,00"}},
    {I::SoloGastosExtendido, "liquidacionSoloGastos", "liquidacionSoloGastos",
     {"Grupo de reparto: PORTAL", "Total gastos 181,00 141,00"}, {"181,00"}},
    {I::SoloGastosResumido, "liquidacionSoloGastos2", "liquidacionSoloGastos2",
     {"REPARACIONES 60,00 20,00", "Total gastos 181,00 141,00"}, {"181,00"}},
    {I::Desglose, "liquidacionDesgloseX", "liquidacionDesgloseX",
     {"DUEÑO 1A", "Saldo final 41,03", "Saldo final -42,70", "Saldo final -29,33"}, {"41,03"}},
};

}  // namespace

TEST_F(InformesLiquidacion, CadaInformeConLaPlantillaDeSuFormatoYLasCifrasDelCierre) {
    ejercicio();
    const int liq = cerrar();
    for (const bool nuevo : {true, false}) {
        formato(liq, nuevo);
        for (const CasoInforme& c : kCasos) {
            mostrados.clear();
            const QString nombre = nuevo ? c.nueva : c.vieja;
            ASSERT_TRUE(ImprimirLiquidacion(liq, c.tipo)) << nombre.toStdString();
            EXPECT_EQ(plantilla().toLower(), nombre.toLower());
            const QString t = texto();
            EXPECT_TRUE(t.contains("COMUNIDAD 1")) << nombre.toStdString();
            EXPECT_TRUE(t.contains("Periodo del 01/01/2024 al 31/12/2024")) << nombre.toStdString();
            for (const char* x : nuevo ? c.textos : c.textosViejo)
                EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << nombre.toStdString() << ": " << x << "\n" << t.toStdString();
        }
    }
    EXPECT_EQ(resp->numVistos(), 0);
    // The ledger's side of the same figures.
    EXPECT_EQ(dinero("SELECT SUM(EUROIMPORTE) FROM GASTOS_COBRO_BASE WHERE FECHACOBRO BETWEEN '2024-01-01' AND "
                     "'2024-12-31' AND EUROIMPORTE > 0"),
              Money::of("141"));
    EXPECT_EQ(dinero("SELECT SUM(X_DETALLE_BANCOS1S + X_DETALLE_BANCOS2S + X_DETALLE_BANCOS3S) FROM LIQUIDACION_DETALLE "
                     "WHERE CODLIQUIDACION = :p1", {liq}),
              dinero("SELECT X_TESORERIA FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = :p1", {liq}));
    // A settlement that does not exist prints nothing.
    mostrados.clear();
    EXPECT_FALSE(ImprimirLiquidacion(liq + 100, I::Balance));
    EXPECT_TRUE(mostrados.empty());
}

// The pending receipts of the community: its debts by property (also as fsDeudores) with or
// without the owners, and the routine of the receipts listings with or without the remittance.
TEST_F(InformesLiquidacion, PendientesDeLaComunidadPorLaRespuesta) {
    ejercicio();
    const int liq = cerrar();
    const struct {
        I tipo;
        int respuesta;   // 0: no question
        const char* plantilla;
        const char* texto;
    } casos[] = {
        {I::PendientesSinDetalle, mrNo, "liquidacionRecPend", "Registros: 2 80,00"},
        {I::PendientesSinDetalle, mrSi, "liquidacionRecPend2", "DUEÑO 1B"},
        {I::PendientesSinRemesa, 0, "RecibosPendientes", "Registros: 2 100,00 20,00"},
        {I::PendientesConRemesa, 0, "RecibosPendientes2", "Remesa"},
    };
    for (const auto& c : casos) {
        mostrados.clear();
        resp->limpiar();
        if (c.respuesta) resp->responder(c.respuesta);
        ASSERT_TRUE(ImprimirLiquidacion(liq, c.tipo)) << c.plantilla;
        EXPECT_EQ(plantilla(), c.plantilla);
        EXPECT_TRUE(texto().contains(QString::fromUtf8(c.texto))) << c.plantilla << "\n" << texto().toStdString();
        EXPECT_EQ(resp->numVistos(), c.respuesta ? 1 : 0) << c.plantilla;
    }
    // The same debts reach a template that reads them as fsDeudores.
    QFile f(carpeta() + "/informes/liquidacionRecPend.xml");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(R"(<informe titulo="x"><resumen alto="6"><texto x="0" y="0" ancho="100" alto="5" formato="importe">)"
            R"(Deudores [SUM([fsDeudores."DEUDA"])]</texto></resumen><datos fuente="fsDeudores" alto="0"/></informe>)");
    f.close();
    resp->limpiar();
    resp->responder(mrNo);
    ASSERT_TRUE(ImprimirLiquidacion(liq, I::PendientesSinDetalle));
    EXPECT_TRUE(texto().contains("Deudores 80,00")) << texto().toStdString();
}

// A report table is filled on its first print, with its debts, in one unit committed at once
// (from the receipts the closing kept: those collected in full); once filled it is printed as
// it stands, without running the debts procedure again.
TEST_F(InformesLiquidacion, TablaLlenaNoSeRellenaNiRecalculaDeudas) {
    ejercicio();
    const int liq = cerrar();
    const struct {
        I tipo;
        const char* tabla;
        bool vaciar;       // emptied before the first print
        const char* texto;
        int filas;
    } casos[] = {{I::Cobrados, "LIQUIDACION_COBRADOS", true, "Recibos: 1 100,00", 1},
                 {I::PendientesDetallado, "LIQUIDACION_PENDIENTES", false, "Recibos: 2 80,00", 2}};
    const QString deudas = "SELECT COUNT(*) FROM LIQUIDACIONES_COBR_DEUDA WHERE CODIGOLIQUIDACION = :p1";
    for (const auto& c : casos) {
        const QString filas = QString("SELECT COUNT(*) FROM %1 WHERE CODIGOLIQUIDACION = :p1").arg(c.tabla);
        ejecutar("DELETE FROM LIQUIDACIONES_COBR_DEUDA WHERE CODIGOLIQUIDACION = :p1", {liq});
        if (c.vaciar) {
            ejecutar(QString("DELETE FROM %1 WHERE CODIGOLIQUIDACION = :p1").arg(c.tabla), {liq});
            commit();
            ASSERT_TRUE(ImprimirLiquidacion(liq, c.tipo)) << c.tabla;
            EXPECT_TRUE(texto().contains(c.texto)) << c.tabla << "\n" << texto().toStdString();
            // Filled and committed: another workstation sees the rows and their debts.
            EXPECT_EQ(contar(filas, {liq}, otroPuesto()), c.filas) << c.tabla;
            EXPECT_EQ(contar(deudas, {liq}, otroPuesto()), 1) << c.tabla;
            ejecutar("DELETE FROM LIQUIDACIONES_COBR_DEUDA WHERE CODIGOLIQUIDACION = :p1", {liq});
        }
        commit();
        // The debts emptied stay empty: the filled table is printed as it stands.
        ASSERT_TRUE(ImprimirLiquidacion(liq, c.tipo)) << c.tabla;
        EXPECT_TRUE(texto().contains(c.texto)) << c.tabla << "\n" << texto().toStdString();
        EXPECT_EQ(contar(deudas, {liq}), 0) << c.tabla;
        EXPECT_EQ(contar(filas, {liq}), c.filas) << c.tabla;
    }
}

// A settlement without a collected receipt keeps its collected table empty: every print fills
// the debts again, replacing them, never adding to them.
TEST_F(InformesLiquidacion, SinCobrosLasDeudasNoSeDuplican) {
    ejercicio();
    const int liq = cerrar();
    // The settlement keeps only the returned receipt 2.
    for (const char* sql : {"DELETE FROM LIQUIDACION_COBRADOS WHERE CODIGOLIQUIDACION = :p1",
                            "DELETE FROM LIQUIDACIONES_COBR_DEUDA WHERE CODIGOLIQUIDACION = :p1",
                            "UPDATE LIQUIDACIONES_VOLUNTA SET CODRECAUDACION = 2 WHERE CODIGOLIQUIDACION = :p1"})
        ejecutar(sql, {liq});
    commit();
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_TRUE(ImprimirLiquidacion(liq, I::Cobrados));
        EXPECT_FALSE(texto().contains("Recibos:")) << texto().toStdString();   // no row
        EXPECT_EQ(uno("SELECT LIST(CODRECAUDACION || '=' || CAST(DEUDA AS NUMERIC(9,2))) FROM LIQUIDACIONES_COBR_DEUDA "
                      "WHERE CODIGOLIQUIDACION = :p1", {liq}).toString(),
                  "2=100.00") << vez;
    }
}

// A fill that fails half-way leaves nothing: the debts written before the failure go with it,
// the user is told, nothing is printed; mended, the next print fills the table.
TEST_F(InformesLiquidacion, UnRellenoQueFallaNoDejaNada) {
    ejercicio();
    const int liq = cerrar();
    ejecutar("DELETE FROM LIQUIDACION_COBRADOS WHERE CODIGOLIQUIDACION = :p1", {liq});
    ejecutar("DELETE FROM LIQUIDACIONES_COBR_DEUDA WHERE CODIGOLIQUIDACION = :p1", {liq});
    commit();
    ejecutar("CREATE EXCEPTION E_PRUEBA_RELLENO 'relleno interrumpido'");
    ejecutar("CREATE TRIGGER PRUEBA_RELLENO FOR LIQUIDACION_COBRADOS BEFORE INSERT AS BEGIN EXCEPTION E_PRUEBA_RELLENO; END");
    commit();
    resp->responder(mrOk);
    EXPECT_FALSE(ImprimirLiquidacion(liq, I::Cobrados));
    ASSERT_EQ(resp->numVistos(), 1);
    EXPECT_TRUE(resp->ultimo().texto.contains("relleno interrumpido")) << resp->ultimo().texto.toStdString();
    EXPECT_TRUE(mostrados.empty());
    commit();
    const QString deudas = "SELECT COUNT(*) FROM LIQUIDACIONES_COBR_DEUDA WHERE CODIGOLIQUIDACION = :p1";
    EXPECT_EQ(contar(deudas, {liq}, otroPuesto()), 0);
    EXPECT_EQ(contar(deudas, {liq}), 0);

    ejecutar("DROP TRIGGER PRUEBA_RELLENO");
    commit();
    ASSERT_TRUE(ImprimirLiquidacion(liq, I::Cobrados));
    EXPECT_TRUE(texto().contains("Recibos: 1 100,00")) << texto().toStdString();
}

// Invoice of 121.00 paid 50.00 in the period and 71.00 after it: 71.00 pending at the end, the
// same on every run; the rule reads the payments, never the value written before.
TEST_F(InformesLiquidacion, PendienteDePagoAlCierreConLasCifrasDelEjemplo) {
    gasto(30, "GASTO", "2024-09-01", "121", "6260000");
    pagar(30, QDate(2024, 12, 15), "50");
    pagar(30, QDate(2025, 1, 10), "71");
    commit();
    const int liq = cerrar();
    EXPECT_EQ(pagadoCierre(liq, 30), Money::of("71"));
    ejecutar("UPDATE LIQUIDACIONES_GAS_ING SET PAGADO_CIERRE = 0 WHERE CODIGOLIQUIDACION = :p1", {liq});
    for (int vez = 0; vez < 2; ++vez) {
        ejecutar("EXECUTE PROCEDURE SP_PAGADOCIERRE 1, :p1", {liq});
        EXPECT_EQ(pagadoCierre(liq, 30), Money::of("71")) << vez;
    }
    // Another community's call leaves this settlement's rows alone.
    ejecutar("UPDATE LIQUIDACIONES_GAS_ING SET PAGADO_CIERRE = 5 WHERE CODIGOLIQUIDACION = :p1", {liq});
    ejecutar("EXECUTE PROCEDURE SP_PAGADOCIERRE 2, :p1", {liq});
    EXPECT_EQ(pagadoCierre(liq, 30), Money::of("5"));
}

// "Facturas pendientes de pagar": an amount left of less than a cent is none, an unpaid income
// (negative) is one; an older settlement gets its message without any row written.
TEST_F(InformesLiquidacion, FacturasPendientesMensajesYCentimos) {
    gasto(30, "GASTO", "2024-03-01", "50.004", "6260000");
    pagar(30, QDate(2024, 3, 2), "50");
    commit();
    const int liq = cerrar();
    resp->responder(mrOk);
    EXPECT_FALSE(ImprimirLiquidacion(liq, I::Acreedores));
    ASSERT_EQ(resp->numVistos(), 1);
    EXPECT_EQ(resp->ultimo().texto, TextosInformeLiquidacion::kSinAcreedores);
    EXPECT_EQ(resp->ultimo().tipo, tmInformacion);
    EXPECT_TRUE(mostrados.empty());

    // An income of 20.00 never collected, kept by a second closing.
    gasto(31, "INGRESO", "2025-02-01", "-20", "7590000");
    commit();
    const int segunda = cerrar({2025, 1, 1}, {2025, 12, 31});
    resp->limpiar();
    ASSERT_TRUE(ImprimirLiquidacion(segunda, I::Acreedores));
    EXPECT_EQ(plantilla(), "liquidacionAcreedores");
    EXPECT_TRUE(texto().contains("Facturas: 1 -20,00 -20,00")) << texto().toStdString();
    EXPECT_EQ(resp->numVistos(), 0);

    // The older format: counted, told, nothing written.
    formato(segunda, false);
    ejecutar("UPDATE LIQUIDACIONES_GAS_ING SET PAGADO_CIERRE = 99 WHERE CODIGOLIQUIDACION = :p1", {segunda});
    commit();
    mostrados.clear();
    resp->responder(mrOk);
    EXPECT_FALSE(ImprimirLiquidacion(segunda, I::Acreedores));
    ASSERT_EQ(resp->numVistos(), 1);
    EXPECT_EQ(resp->ultimo().texto, TextosInformeLiquidacion::kNoDisponible);
    EXPECT_TRUE(mostrados.empty());
    EXPECT_EQ(pagadoCierre(segunda, 31), Money::of("99"));
}

// A group report reads its own query; the plain expense detail printed afterwards is the one
// printed before it.
TEST_F(InformesLiquidacion, TrasUnInformePorGruposElDetalleSigueIgual) {
    ejercicio();
    const int liq = cerrar();
    formato(liq, false);
    ASSERT_TRUE(ImprimirLiquidacion(liq, I::DetalleCuentas));
    const QString antes = texto();
    for (I grupo : {I::GruposResumido, I::GruposExtendido, I::SoloGastosExtendido, I::SoloGastosResumido}) {
        ASSERT_TRUE(ImprimirLiquidacion(liq, grupo));
        EXPECT_TRUE(texto().contains("Grupo de reparto: PORTAL")) << plantilla().toStdString();
        ASSERT_TRUE(ImprimirLiquidacion(liq, I::DetalleCuentas));
        EXPECT_EQ(texto(), antes);
    }
}

TEST(DescripcionMes, LetraYNombreOAnoYNombre) {
    const struct {
        int ano, mes;
        const char* esperado;
    } casos[] = {{0, 1, "a) Enero"},        {0, 9, "i) Septiembre"},       {0, 12, "l) Diciembre"}, {0, 13, ") "},
                 {0, 0, ") "},              {2024, 2, "2024 - Febrero"},   {2024, 13, "2024 - "}};
    for (const auto& c : casos)
        EXPECT_EQ(c.ano ? DescripcionMes(c.ano, c.mes) : DescripcionMes(c.mes), QString::fromUtf8(c.esperado))
            << c.ano << "/" << c.mes;
}

// The window's "Imprimir" menu in its order, its items printing the current settlement.
TEST_F(InformesLiquidacion, ElMenuImprimirDeLaVentana) {
    ejercicio();
    cerrar();
    TfrmLiquidaciones w;
    w.AbrirComunidad(1);
    QStringList textos;
    std::function<void(QMenu*, const QString&)> recorrer = [&](QMenu* m, const QString& prefijo) {
        for (QAction* a : m->actions()) {
            if (a->menu()) recorrer(a->menu(), a->text() + " > ");
            else if (a->isVisible()) textos << prefijo + a->text();
        }
    };
    recorrer(w.pmImprimir, {});
    const QStringList esperados = {
        "Detalle de Gastos e Ingresos por cuentas contables", "Detalle de gastos abonados por meses",
        "Detalle de gastos abonados por meses ( formato tabla )", "Detalle de Ingresos agrupado por conceptos",
        QString::fromUtf8("Balance de Situación"), "Detalle de Ejercicio gastos detallados por cuentas contables",
        "Detalle de Ejercicio gastos agrupados por grupos de reparto ( resumido )",
        "Detalle de Ejercicio gastos agrupados por grupos de reparto ( extendido )",
        QString::fromUtf8("Gráfico evolución de gastos abonados por meses"), "Facturas pendientes de pagar",
        "Recibos cobrados", "Listado recibos pendientes de cobro > Sin detallar los recibos",
        "Listado recibos pendientes de cobro > Detallando los recibos ( sin especificar remesa )",
        "Listado recibos pendientes de cobro > Detallando los recibos ( especificando remesa )",
        QString::fromUtf8("Recibos pendientes de cobro ( solo de esta liquidación ) > Formato detallado"),
        QString::fromUtf8("Recibos pendientes de cobro ( solo de esta liquidación ) > Formato resumido por propiedad"),
        QString::fromUtf8("Liquidación de gastos por grupo ( Extendido )"),
        QString::fromUtf8("Liquidación de gastos por grupo ( Resumido )"),
        "Saldo Individualizado por propiedades - Cuadrante", "Desglose de saldos por propiedades",
        QString::fromUtf8("Exportar a Excel > Balance de Situación")};
    EXPECT_EQ(textos, esperados);
    EXPECT_TRUE(w.dxBarLargeButton9->isEnabled());
    w.accionesImprimir[int(I::Desglose)]->trigger();
    EXPECT_EQ(plantilla(), "liquidacionDesgloseX");
    EXPECT_TRUE(w.grTabla->isEnabled());
}

// The two items that print no template: the distribution grid of the settlement and its
// balance sheet as a spreadsheet.
TEST_F(InformesLiquidacion, CuadranteYHojaDelBalanceDesdeElMenu) {
    ejercicio();
    cerrar();
    TfrmLiquidaciones w;
    w.AbrirComunidad(1);
    int filas = -1;
    CuandoAbra<TfrmLiquidacionGastos>([&](TfrmLiquidacionGastos* d) {
        filas = d->qryCuadro->numFilas();
        d->reject();
    });
    w.accionesImprimir[int(I::Cuadrante)]->trigger();
    EXPECT_EQ(filas, 3);

    QString abierto;
    InstalarAbridorFicherosConResultado([&](const QString& f) {
        abierto = f;
        return true;
    });
    w.accionesImprimir[int(I::ExportarBalance)]->trigger();
    InstalarAbridorFicherosConResultado({});
    ASSERT_TRUE(abierto.endsWith(".xlsx"));
    EXPECT_TRUE(descomprimir(abierto, "xl/sharedStrings.xml").contains("Comunidad: COMUNIDAD 1"));
    QFile::remove(abierto);
    EXPECT_TRUE(mostrados.empty());
    EXPECT_EQ(resp->numVistos(), 0);
}
