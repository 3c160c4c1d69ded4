// The receipt listings over a real database: which receipts each one selects (status boxes,
// closed years, equal community bounds, a one-cent overpayment, a cancelled receipt), the
// per-property work table and its debts (also under two connections), the balances of one
// owner and of all owners, the debts by property, the settlement sheets of a batch, the
// receipts of closed years, the mail selection and the batch printing filters; every listing
// template rendered to PDF with its data found in the text.
#include "entradas_recibos.h"
#include <QMenu>
#include "../frame/informes/AyudaInformes.h"
#include "AyudaImpresion.h"
#include "ExportarInforme.h"
#include "ReglasListados.h"
#include "ReglasPresupuestos.h"
#include "ReglasRemesaImpresion.h"
#include "uCajaHistorico.h"
#include "uRemesaLiquidacion.h"
#include "ulistadoRecibos.h"
#include "umodificaremesas.h"
#include "usaldos.h"
#include <QLabel>
#include <QLineEdit>
#include <QSet>

using namespace ayuda;

namespace {

class Listado : public Impresion {
protected:
    void SetUp() override {
        Impresion::SetUp();
        instalarPlantillas();
        ejecutar("UPDATE EMPRESA SET NOMBRE = 'ADMINISTRACIONES VELA SL', PAIS = 'España'");
        comunidad({1, "SOL"});
        comunidad({2, "SOLANA"});
        fA = finca(1, 1, "1A");
        fB = finca(1, 2, "1B");
        ana = propietario(1, 1, "GARCIA ANA", "ana@correo.es");
        luis = propietario(1, 2, "PEREZ LUIS");
        eva = propietario(2, 1, "RUIZ EVA", "sin arroba");
        ejecutar("UPDATE INMUEBLES SET CODCLIENTE = :p1 WHERE CODIGO = :p2", {ana, fA});
        ejecutar("UPDATE INMUEBLES SET CODCLIENTE = :p1 WHERE CODIGO = :p2", {luis, fB});
        rem = remesa(1, "CUOTAS MARZO");
        const int rem2 = remesa(2, "CUOTAS SOLANA");
        // Ana: pending 100.00 (60 + 40) paid 25.5049; Luis: paid in full, overpaid by a cent,
        // a cancelled receipt; Eva (SOLANA): pending.
        pendiente = recibo({1, rem, ana, "GARCIA ANA", "R0001", QDate(2025, 3, 1), "25.5049", "", {{fA, "CUOTA", "60"}, {fA, "AGUA", "40"}}});
        pagado = recibo({1, rem, luis, "PEREZ LUIS", "R0002", QDate(2025, 3, 1), "50", "2100", {{fB, "CUOTA", "50"}}});
        sobrepagado = recibo({1, rem, luis, "PEREZ LUIS", "R0003", QDate(2025, 4, 1), "30.01", "", {{fB, "CUOTA", "30"}}});
        Recibo b{1, rem, luis, "PEREZ LUIS", "R0004", QDate(2025, 5, 1), "0", "", {{fB, "DERRAMA", "70"}}};
        b.baja = true;
        cancelado = recibo(b);
        otra = recibo({2, rem2, eva, "RUIZ EVA", "S0001", QDate(2025, 3, 1), "0", "", {{finca(2, 1, "BAJO"), "CUOTA", "20"}}});
        ejecutar("UPDATE ATRIVAR_GASTOS G SET AEUROIMPORTE = EUROIMPORTE WHERE EXISTS (SELECT 1 FROM ATRIVAR_R A "
                 "WHERE A.CODTRIVAR_R = G.CODTRIVAR_R AND A.CODRECAUDACION IN (:p1, :p2))", {pagado, sobrepagado});
        ejecutar("UPDATE ATRIVAR_GASTOS G SET AEUROIMPORTE = 30.01 WHERE EXISTS (SELECT 1 FROM ATRIVAR_R A "
                 "WHERE A.CODTRIVAR_R = G.CODTRIVAR_R AND A.CODRECAUDACION = :p1)", {sobrepagado});
        ejecutar("UPDATE ATRIVAR_GASTOS G SET AEUROIMPORTE = 25.5049 WHERE EXISTS (SELECT 1 FROM ATRIVAR_R A "
                 "WHERE A.CODTRIVAR_R = G.CODTRIVAR_R AND A.CODRECAUDACION = :p1 AND A.DESCONCEPTO = 'CUOTA')",
                 {pendiente});
        // Closed years: a fully paid receipt of a closed settlement, a partly paid one, and a
        // fully paid one of a provisional settlement.
        ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, CERRADA) VALUES (1, 1, 'S')");
        ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, CERRADA) VALUES (2, 1, 'N')");
        historico(9001, 1, "H0001", "80", "80");
        historico(9002, 1, "H0002", "80", "79.99");
        historico(9003, 2, "H0003", "80", "80");
        commit();
    }
    void historico(int cod, int liquidacion, const char* ref, const char* importe, const char* pagadoH) {
        ejecutar("INSERT INTO LIQUIDACIONES_VOLUNTA (CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, DESCOMUNIDAD, CODCLIENTE, "
                 "APEYNOM, DEPARTAMENTO, REFRECIBO, FECHAEMISION, EUROIMPORTE, AEUROIMPORTE, CODIGOLIQUIDACION, BANCO) "
                 "VALUES (:p1, :p2, 1, 'SOL', :p3, 'GARCIA ANA', '1A', :p4, DATE '2024-03-01', :p5, :p6, :p7, '')",
                 {cod, rem, ana, ref, M(importe), M(pagadoH), liquidacion});
    }
    QStringList referencias(const CondicionRecibos& c, const char* campo = "REFRECIBO") {
        auto q = AbrirListado(c);
        QStringList r;
        while (q->next()) r << q->campo(campo).asString().trimmed();
        r.sort();
        return r;
    }
    // What the preview was handed, as PDF text.
    QString pdfMostrado() {
        if (mostrados.empty()) return {};
        const QString pdf = carpeta() + QString("/m%1.pdf").arg(mostrados.size());
        ExportarInforme::pdf(mostrados.back(), pdf);
        return textoPdf(pdf).simplified();
    }
    int fA = 0, fB = 0, ana = 0, luis = 0, eva = 0, rem = 0;
    int pendiente = 0, pagado = 0, sobrepagado = 0, cancelado = 0, otra = 0;
};

struct CasoListado {
    const char* nombre;
    const char* desde;
    const char* hasta;
    EstadosRecibo estados;
    QStringList esperadas;
};

class Seleccion : public Listado, public ::testing::WithParamInterface<CasoListado> {};

TEST_P(Seleccion, ReceiptsListingSelectsByBoundsStatusAndClosedYears) {
    const CasoListado& c = GetParam();
    FiltroListadoRecibos f;
    f.desdeComunidad = c.desde;
    f.hastaComunidad = c.hasta;
    f.estados = c.estados;
    EXPECT_EQ(referencias(ConsultaListadoRecibos(f)), c.esperadas);
}

INSTANTIATE_TEST_SUITE_P(
    Listados, Seleccion,
    ::testing::Values(
        // Equal bounds take SOL only, not SOLANA; the closed year's fully paid receipt joins,
        // the partly paid one and the one of a provisional settlement do not.
        CasoListado{"todos", "SOL", "SOL", {}, {"H0001", "R0001", "R0002", "R0003", "R0004"}},
        CasoListado{"abierto", "", "", {}, {"H0001", "R0001", "R0002", "R0003", "R0004", "S0001"}},
        // Pending alone: issued above paid in whole cents and not cancelled; no closed year.
        CasoListado{"pendientes", "SOL", "SOL", {false, true, true, true, false}, {"R0001"}},
        CasoListado{"cobrados", "SOL", "SOL", {true, false, true, true, false}, {"H0001", "R0001", "R0002", "R0003"}},
        CasoListado{"domiciliados", "SOL", "SOL", {true, true, true, false, false}, {"R0002"}},
        CasoListado{"prefijo", "S", "SOL", {false, true, true, true, false}, {"R0001", "S0001"}}),
    [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(Listado, PendingOverpaidAndCancelledReceiptsAndTheCertificate) {
    // The one-cent overpayment is not pending, but it blocks the certificate; the cancelled
    // receipt counts nowhere.
    EXPECT_EQ(referencias(ConsultaPendientesRangos("SOL", "SOL", "")), QStringList{"R0001"});
    EXPECT_EQ(referencias(ConsultaPendientesRangos("", "", "PEREZ")), QStringList{});
    EXPECT_EQ(LineasNoSaldadasPropiedad(fB), 1);
    EXPECT_EQ(LineasNoSaldadasPropiedad(fA), 2);   // its two lines
    ejecutar("UPDATE VOLUNTA SET AEUROIMPORTE = EUROIMPORTE + 0.0099 WHERE CODRECAUDACION = :p1", {sobrepagado});
    EXPECT_EQ(LineasNoSaldadasPropiedad(fB), 0) << "a fraction of a cent is no difference";

    // Up to date: the word-processor certificate is not there yet, and says so.
    resp->responder(mrOk);
    EXPECT_EQ(ImprimirCertificado(1, fB), QString());
    EXPECT_TRUE(resp->vio("CER_PAGO_D"));
    // In debt: the question, then the listing of the debts above one cent.
    resp->responder(mrSi);
    EXPECT_EQ(ImprimirCertificado(1, fA), "recibos_deuda_propiedad");
    const QString t = pdfMostrado();
    EXPECT_TRUE(t.contains("R0001") && t.contains("74,50")) << t.toStdString();
}

TEST_F(Listado, PropertyWorkTableDebtsAndTwoWorkstations) {
    auto filas = [](Tdm& m, int finca) {
        Consulta q(m.datos, m.transacion,
                   "SELECT COUNT(*), CAST(COALESCE(SUM(DEUDA), 0) AS NUMERIC(18,4)) FROM RECIBOS_PROPIEDAD WHERE CODINMUEBLE = :I");
        q.bind("I", finca);
        q.abrirPrimera();
        return std::make_pair(q.campo(0).asInt(), q.campo(1).asMoney());
    };
    FiltroRecibosPropiedad f;
    f.comunidad = 1;
    EXPECT_EQ(RellenarRecibosPropiedad(f), 2);
    // 60 + 40 paid 25.5049: (10000 - 2550) / 100 = 74.50; Luis's paid and overpaid receipts owe 0.
    EXPECT_EQ(filas(*dm, fA), std::make_pair(1, Money::of("74.50")));
    EXPECT_EQ(filas(*dm, fB), std::make_pair(2, Money()));
    // The certificate runs the procedure again without deleting: no receipt counted twice.
    ConsultaDeudasCertificado(1, fA);
    EXPECT_EQ(filas(*dm, fA).first, 1);
    // Another workstation sees none of these rows and fills its own.
    Tdm& otro = otroPuesto();
    EXPECT_EQ(filas(otro, fA).first, 0);
    {
        Procedimiento p(otro.datos, otro.transacion, "SP_RECIBOS_PROPIEDAD");
        p.bind("CODCOMUNIDAD", 1).bind("CODINMUEBLE", fA).bind("FECHA_DESDE", QDate(2025, 4, 1)).bind("FECHA_HASTA", QDate(2030, 1, 1));
        p.ejecutar();
    }
    EXPECT_EQ(filas(otro, fA).first, 0) << "issued before the dates";
    EXPECT_EQ(filas(*dm, fA).first, 1);

    f.estados = {false, true, true, true, false};
    EXPECT_EQ(referencias(ConsultaRecibosPropiedad(f)), QStringList{"R0001"});
    f.estados = {};
    f.desdePropiedad = f.hastaPropiedad = "1B";
    EXPECT_EQ(referencias(ConsultaRecibosPropiedad(f)), (QStringList{"R0002", "R0003"}));
    // Dates without receipts: the work table is emptied for the properties, and the message.
    f.desde = f.hasta = QDate(2020, 1, 1);
    RellenarRecibosPropiedad(f);
    EXPECT_EQ(filas(*dm, fB).first, 0);
    resp->responder(mrOk);
    EXPECT_FALSE(ImprimirConsulta(ConsultaRecibosPropiedad(f), "fsDatosRec", "recibos_propiedad", nullptr));
    EXPECT_TRUE(resp->vio(QString::fromUtf8(Listados::kSinRegistros)));
}

TEST_F(Listado, BalancesOfOneOwnerAndOfAll) {
    // Ana: 100.00 issued 01/03, paid 40 on 20/03 and 10 as a compensation on 25/03.
    ejecutar("INSERT INTO COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE) VALUES (1, :p1, "
             "TIMESTAMP '2025-03-20 10:00:00', 40)", {pendiente});
    ejecutar("INSERT INTO COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE, COMPENSACION) VALUES "
             "(2, :p1, TIMESTAMP '2025-03-25 10:00:00', 10, 'S')", {pendiente});
    auto saldos = [&](int propietario, const QDate& desde) {
        RellenarPagos(1, propietario, desde);
        auto q = AbrirListado(ConsultaSaldos(1, propietario, QDate()));
        QStringList r;
        while (q->next())
            r << QString("%1 %2 %3").arg(q->campo("APEYNOM").asString().trimmed(), q->campo("TIPO").asString().trimmed(),
                                         q->campo("SALDO").asMoney().toString());
        return r;
    };
    EXPECT_EQ(saldos(ana, QDate(2025, 1, 1)),
              (QStringList{"GARCIA ANA ANTERIOR 0.00", "GARCIA ANA RECIBO 100.00", "GARCIA ANA COBRO 60.00",
                           "GARCIA ANA COMPENSA 50.00"}));
    // From 21/03 the receipt and the payment are the previous balance.
    EXPECT_EQ(saldos(ana, QDate(2025, 3, 21)).first(), "GARCIA ANA ANTERIOR 60.00");
    // Every owner: Luis's receipts (the cancelled one left out), after Ana's rows; the run
    // empties the earlier rows first.
    const QStringList todos = saldos(0, QDate(2025, 1, 1));
    EXPECT_EQ(todos.size(), 4 + 3);
    EXPECT_EQ(todos.last(), "PEREZ LUIS RECIBO 80.00");
    // A name that matches no owner of the community prints every owner.
    const ResultadoSaldos nadie = ResolverSaldos("SOL", "NADIE");
    EXPECT_EQ(nadie.mensaje, QString());
    EXPECT_EQ(nadie.propietario, 0);
    EXPECT_EQ(saldos(nadie.propietario, QDate(2025, 1, 1)), todos);
    EXPECT_EQ(ResolverSaldos("SOL", "PEREZ LUIS").propietario, luis);
    EXPECT_EQ(ResolverSaldos("", "").mensaje, QString::fromUtf8(Listados::kDebeComunidad));
    EXPECT_EQ(ResolverSaldos("NINGUNA", "").mensaje, QString::fromUtf8(Listados::kLaComunidadNoExiste));
}

TEST_F(Listado, DebtsByPropertyFromTheItems) {
    resp->responder(mrSi);
    AbrirLiquidacionesComunidad(1, "SOL");
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_EQ(mostrados[0].nombre.toLower(), "liquidacionrecpend2");
    const QString t = pdfMostrado();
    // Only 1A owes: 60 - 25.5049 + 40 = 74.4951 (its pending items); 1B's overpaid and
    // cancelled receipts owe nothing.
    EXPECT_TRUE(t.contains("1A") && t.contains("74,50") && t.contains("GARCIA ANA")) << t.toStdString();
    EXPECT_FALSE(t.contains("1B")) << t.toStdString();
}

struct CasoPlantilla {
    const char* nombre;
    std::function<bool(QWidget*)> ejecutar;
    const char* esperado;
};

TEST_F(Listado, EveryListingTemplateRendersItsData) {
    ejecutar("INSERT INTO COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE) VALUES (1, :p1, "
             "TIMESTAMP '2025-03-20 10:00:00', 40)", {pendiente});
    ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, "
             "CUENTA3, SALDO) VALUES (7, 1, 'ES91', '2100', '0418', '45', '0200051332', '4502', '0005', '1332', 1234.56)");
    FiltroListadoRecibos lr;
    lr.desdeComunidad = lr.hastaComunidad = "SOL";
    FiltroRecibosPropiedad rp;
    rp.comunidad = 1;
    FiltroRecibosCobrados rc;
    const std::vector<CasoPlantilla> casos = {
        {"Recibos", [&](QWidget* p) { return ImprimirConsulta(ConsultaListadoRecibos(lr), "fsDatos", "Recibos", p); }, "R0003"},
        {"Recibos2", [&](QWidget* p) { return ImprimirConsulta(ConsultaListadoRecibos(lr), "fsDatos", "Recibos2", p); }, "CUOTAS MARZO"},
        {"Recibos_judi", [&](QWidget* p) { return ImprimirConsulta(ConsultaListadoRecibos(lr), "fsDatos", "Recibos_judi", p); }, "H0001"},
        {"Recibos2_judi", [&](QWidget* p) { return ImprimirConsulta(ConsultaListadoRecibos(lr), "fsDatos", "Recibos2_judi", p); }, "CUOTAS MARZO"},
        {"recibos_propiedad", [&](QWidget* p) { RellenarRecibosPropiedad(rp); return ImprimirConsulta(ConsultaRecibosPropiedad(rp), "fsDatosRec", "recibos_propiedad", p); }, "74,50"},
        {"recibos_propiedad2", [&](QWidget* p) { RellenarRecibosPropiedad(rp); return ImprimirConsulta(ConsultaRecibosPropiedad(rp), "fsDatosRec", "recibos_propiedad2", p); }, "CUOTAS MARZO"},
        {"RecibosCobrado", [&](QWidget* p) { return ImprimirConsulta(ConsultaRecibosCobrados(rc), "fsDatos", "RecibosCobrado", p); }, "40,00"},
        {"RecibosCobrado2", [&](QWidget* p) { return ImprimirConsulta(ConsultaRecibosCobrados(rc), "fsDatos", "RecibosCobrado2", p); }, "CUOTAS MARZO"},
        {"RecibosPendientes", [&](QWidget* p) { return ImprimirPendientes(ConsultaPendientesComunidad(1), false, p); }, "R0001"},
        {"RecibosPendientes2", [&](QWidget* p) { return ImprimirPendientes(ConsultaPendientesComunidad(1), true, p); }, "CUOTAS MARZO"},
        {"liquidacionRecPend", [&](QWidget*) { resp->responder(mrNo); AbrirLiquidacionesComunidad(1, "SOL"); return true; }, "74,50"},
        {"movi_propi", [&](QWidget* p) { RellenarPagos(1, 0, QDate(2025, 1, 1)); return ImprimirConsulta(ConsultaSaldos(1, 0, QDate()), "fsDatos", "movi_propi", p); }, "GARCIA ANA"},
        {"comunidades", [&](QWidget* p) { return ImprimirConsulta(ConsultaComunidades("", "", OrdenComunidades::Nombre), "fsDatos", "comunidades", p); }, "SOLANA"},
        {"comunidadescuentas", [&](QWidget* p) { return ImprimirConsulta(ConsultaComunidadesCuentas("", "", true, false), "fsDatos", "comunidadescuentas", p); }, "1.234,56"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        mostrados.clear();
        ASSERT_TRUE(c.ejecutar(nullptr));
        ASSERT_EQ(mostrados.size(), 1u);
        EXPECT_EQ(mostrados[0].nombre.toLower(), QString(c.nombre).toLower());
        const QString t = pdfMostrado();
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.esperado))) << t.toStdString();
    }
    EXPECT_EQ(resp->numVistos(), 1);   // the name question only
}

TEST_F(Listado, SettlementSheetsOfABatch) {
    int preguntas = 0;
    RespuestaModeloLiquidacion = [&] { ++preguntas; return 3; };
    // No budget and no detail: the manual template, without asking.
    ejecutar("INSERT INTO REMESA_COMUNIDAD_CONCEPTOS (CODREMESAS, CODCOMUNIDAD, CODIGO, DESCONCEPTO, TOTAL) VALUES "
             "(:p1, 1, 1, 'CUOTA ORDINARIA', 200)", {rem});
    EXPECT_EQ(ImprimirLiquidaciones(rem, false, [] { return ModeloLiquidacionRemesa(); }), "liquidacionmanuales");
    EXPECT_TRUE(pdfMostrado().contains("CUOTA ORDINARIA"));
    // With expense detail: the model is asked; model 3 groups by ledger account.
    ejecutar("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (9901, '6299001', 'REPARACIONES')");
    ejecutar("INSERT INTO REMESA_COMUNIDAD_CONCEPTOS_DET (CODREMESAS, LINEA, FECHA, GRUPO, DESCONCEPTO, DESGASTO, "
             "CUENTACONTABLE, IMPORTE) VALUES (:p1, 1, DATE '2025-03-01', 1, 'GENERAL', 'ASCENSOR', '6299001', 150)", {rem});
    EXPECT_EQ(ImprimirLiquidaciones(rem, false, [] { return ModeloLiquidacionRemesa(); }), "liquidacionmanualesDet2");
    EXPECT_EQ(preguntas, 1);
    QString t = pdfMostrado();
    EXPECT_TRUE(t.contains("REPARACIONES") && t.contains("ASCENSOR") && t.contains("GARCIA ANA")) << t.toStdString();
    // Only owners without an e-mail address: Luis's sheets, not Ana's.
    ImprimirLiquidaciones(rem, true, [] { return 2; });
    t = pdfMostrado();
    EXPECT_TRUE(t.contains("PEREZ LUIS") && !t.contains("GARCIA ANA")) << t.toStdString();
    // A batch by budget: "liquidacion" whatever the model, also to PDF.
    ejecutar("INSERT INTO REMESA_GASTOSCOMUNIDAD (CODREMESAS, CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, TIPO, "
             "DESCRIPCION, EUROIMPORTE) VALUES (:p1, 1, 1, 1, 1, 'GASTO', 'LIMPIEZA ESCALERA', 1200)", {rem});
    EXPECT_EQ(PlantillaLiquidacion(rem, [] { return 0; }), "liquidacion");
    const QString pdf = carpeta() + "/liq.pdf";
    ExportarLiquidacionPDF(rem, pendiente, pdf, 9);
    t = textoPdf(pdf).simplified();
    EXPECT_TRUE(t.contains("LIMPIEZA ESCALERA") && t.contains("GARCIA ANA") && !t.contains("PEREZ LUIS")) << t.toStdString();
    EXPECT_EQ(preguntas, 1);
    RespuestaModeloLiquidacion = nullptr;
}

TEST_F(Listado, ClosedYearsWindowReadsOnlyFullyPaidReceiptsOfClosedSettlements) {
    CodigoComunidadActual = "1";
    dm->CargarRegionEmpresa();
    ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3) "
             "VALUES (7, 1, 'ES91', '2100', '0418', '4502', '0005', '1332')");
    ejecutar("UPDATE LIQUIDACIONES_VOLUNTA SET DIRSIGLA = 'C/', DIR = 'MAYOR ', DIRNUM = '5', DIRPISO = '1', "
             "DIRLETRA = 'A', CODPOSTAL = '46001', POBLACION = 'VALENCIA', PROVINCIA = 'VALENCIA', "
             "FECHACARGO = DATE '2024-03-05', IBAN = 'ES12', BANCO = '0049', SUCURSAL = '0001', CUENTA1 = '23', "
             "CUENTA2 = '1234', CUENTA3 = '5678901234', CODCUENTACOBRO = 7 WHERE CODRECAUDACION = 9001");
    TfrmCajaHistorico w;
    w.AbrirComunidad(1);
    w.qryDatos->traerTodo();
    QStringList r;
    for (int i = 0; i < w.qryDatos->numFilas(); ++i) r << w.qryDatos->valor(i, "REFRECIBO").toString();
    EXPECT_EQ(r, QStringList{"H0001"});
    EXPECT_TRUE(w.pnInferior->isVisibleTo(&w));
    // The current receipt's details and the sums of the list; a fully paid row has no colour.
    QStringList detalle;
    for (QLineEdit* e : w.detalles) detalle << e->text();
    EXPECT_EQ(detalle, (QStringList{"C/ MAYOR 5 1 A 46001 VALENCIA VALENCIA", "", "CUOTAS MARZO", "05/03/2024",
                                    "01/03/2024", "ES12 0049 0001 23 1234 5678901234",
                                    "ES91 2100 0418 4502 0005 1332"}));
    EXPECT_EQ(w.lbSumas->text(), "Importe: 80,00   Pagado: 80,00");
    EXPECT_FALSE(ColorReciboHistorico(Money::of("80"), QDate()).isValid());
    EXPECT_EQ(ColorReciboHistorico(Money(), QDate()), QColor(Qt::red));
    EXPECT_EQ(ColorReciboHistorico(Money::of("80"), QDate(2024, 6, 1)), QColor(Qt::darkGreen));
    ejecutar("UPDATE LIQUIDACIONES_VOLUNTA SET FECHABAJA = DATE '2024-06-01' WHERE CODRECAUDACION = 9001");
    w.AbrirComunidad(1);
    EXPECT_EQ(w.qryDatos->origen()->data(w.qryDatos->origen()->index(0, 0), Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::darkGreen));
    EXPECT_EQ(w.detalles[1]->text(), "01/06/2024");
    QString exportado;
    InstalarAbridorFicheros([&](const QString& f) { exportado = f; });
    const QString f1 = w.Exportar(false), f2 = w.Exportar(true);
    InstalarAbridorFicheros(nullptr);
    EXPECT_TRUE(f1.endsWith(".xlsx") && f2.endsWith(".html") && f1 != f2 && QFile::exists(f1));
    EXPECT_EQ(exportado, f2);
    QFile::remove(f1);
    QFile::remove(f2);

    // The detailed copy reads the closed year's receipt.
    QList<QPair<int, bool>> detalladas;
    Entradas::ImprimirListadoDetallado.registrar([&](int recibo, bool cerrado) { detalladas << qMakePair(recibo, cerrado); });
    TfrmCajaHistorico w2;
    w2.AbrirComunidad(1);
    QAction* copia = nullptr;
    for (QAction* a : w2.pmImprimir->actions())
        if (a->text() == "Copia detallada del recibo") copia = a;
    ASSERT_NE(copia, nullptr);
    EXPECT_TRUE(copia->isEnabled());
    copia->trigger();
    Entradas::ImprimirListadoDetallado.quitar();
    ASSERT_EQ(detalladas.size(), 1);
    EXPECT_EQ(detalladas[0], qMakePair(w2.ReciboActual(), true));
}

// When the desktop starts no application for an export, the user hears which program is
// missing (the spreadsheet one or the browser) and the written file stays.
TEST_F(Listado, ExportThatNoProgramOpensNamesTheMissingProgram) {
    CodigoComunidadActual = "1";
    dm->CargarRegionEmpresa();
    TfrmCajaHistorico w;
    w.AbrirComunidad(1);
    InstalarAbridorFicherosConResultado([](const QString&) { return false; });
    resp->responder(mrOk).responder(mrOk);
    const QString hoja = w.Exportar(false), pagina = w.Exportar(true);
    InstalarAbridorFicheros(nullptr);
    ASSERT_EQ(resp->numVistos(), 2);
    EXPECT_EQ(resp->vistos()[0].texto, QString::fromUtf8(Presupuestos::Textos::kSinExcel));
    EXPECT_EQ(resp->vistos()[1].texto, QString::fromUtf8(Listados::kSinExplorer));
    EXPECT_TRUE(QFile::exists(hoja) && QFile::exists(pagina));
    QFile::remove(hoja);
    QFile::remove(pagina);
}

// Layout 7 of the batch printing shows the debited account in parts; with the numbers hidden
// the account number becomes ten asterisks right after the check digits.
TEST_F(Listado, DetailedBatchLayoutHidesTheAccountNumberWithTenAsterisks) {
    FiltroRemesa f{rem};
    f.domiciliacion = 1;
    for (bool asteriscos : {false, true}) {
        configuracion(false, asteriscos);
        mostrados.clear();
        ASSERT_EQ(ImprimirRecibosRemesa(f, 7), 1);
        EXPECT_EQ(mostrados[0].nombre.toLower(), "reciboesp");
        const QString t = pdfMostrado();
        EXPECT_TRUE(t.contains(asteriscos ? "ES12 2100 0001 45**********" : "ES12 2100 0001 45 1234567890"))
            << t.toStdString();
        if (asteriscos) EXPECT_FALSE(t.contains("1234567890")) << t.toStdString();
    }
}

TEST_F(Listado, MailSelectionAndBatchPrintingFilters) {
    // Only owners with an at sign, whatever the bounds; equal community bounds exact.
    EXPECT_EQ(RecibosParaMail({}), QStringList{QString::number(pendiente)});
    EXPECT_EQ(RecibosParaMail({"SOLANA", "SOLANA"}), QStringList{});
    // Batch printing: the non-debited receipts by default; from a reference on.
    FiltroRemesa f;
    f.remesa = rem;
    EXPECT_EQ(RecibosRemesa(f).size(), 3);
    f.domiciliacion = 1;
    EXPECT_EQ(RecibosRemesa(f), QStringList{QString::number(pagado)});
    f.domiciliacion = 2;
    f.referencia = "R0003";
    EXPECT_EQ(RecibosRemesa(f).size(), 2);
    f.soloReferencia = true;
    EXPECT_EQ(RecibosRemesa(f), QStringList{QString::number(sobrepagado)});
    f.sinMail = true;
    f.soloReferencia = false;
    f.referencia.clear();
    EXPECT_EQ(RecibosRemesa(f).size(), 3) << "Ana has an address";
    // Nothing found: the message, the print table emptied all the same.
    f.domiciliacion = 1;
    f.referencia = "Z";
    resp->responder(mrOk);
    EXPECT_EQ(ImprimirRecibosRemesa(f, 9), 0);
    EXPECT_TRUE(resp->vio(QString::fromUtf8(ImprimirRemesa::kSinRegistros)));
    // The default layout, over the batch.
    f = FiltroRemesa{rem};
    EXPECT_EQ(ImprimirRecibosRemesa(f, ImprimirRemesa::kFormatoDefecto), 3);
    EXPECT_TRUE(pdfMostrado().contains("R0003"));
}

TEST_F(Listado, BatchTextDialog) {
    TfrmModificaRemesa d;
    d.ccodremesa = rem;
    d.edTexto->setText("   ");
    resp->responder(mrOk);
    d.AceptarClick();
    EXPECT_TRUE(resp->vio(QString::fromUtf8(ImprimirRemesa::kDebeTexto)));
    d.edTexto->setText("  CUOTAS ABRIL ");
    resp->responder(mrSi).responder(mrOk);
    d.AceptarClick();
    EXPECT_EQ(uno("SELECT TEXTOREMESA FROM REMESAS WHERE CODREMESAS = :p1", {rem}).toString(), "CUOTAS ABRIL");
    EXPECT_TRUE(resp->vio(QString::fromUtf8(ImprimirRemesa::kFinalizado)));
}

}  // namespace
