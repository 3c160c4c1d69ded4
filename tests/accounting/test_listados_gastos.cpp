// The invoice filter of the expenses window and the two invoice listings over a real database:
// live invoices of four communities and the copies of a closed year, some of them no longer
// live; which rows each choice lists and in which order, and what is printed.
#include "AyudaContabilidad.h"
#include "CampoFecha.h"
#include "CuandoAbra.h"
#include "FormatoRegion.h"
#include "ReglasGastos.h"
#include "ReglasListadosGastos.h"
#include "Respondedor.h"
#include "uFiltro3.h"
#include "uGastos.h"
#include "uListadoGastosIngresos.h"
#include "uListadoProveedor.h"
#include "uimprimir.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {
// Turns the UTF-8 message constants into QString so they compare equal to the texts the responder
// recorded.
QString T(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// Communities 1 "COMUNIDAD 1", 2 "COMUNIDAD 10", 3 "ZURBARAN", 4 "ALBA". Community 1 closed
// 2023; its settlement keeps copies of 50 (still live), 49 (paid) and 48 (partly paid), these
// two no longer live. Suppliers: 5 "ELECTRICIDAD SUR", 6 "AGUAS"; 80 has none.
//   code com  type     date        account  amount paid  supplier
//   48   1    GASTO    2023-03-01  6260000  20     5     5   (copy only)
//   49   1    GASTO    2023-02-01  6220000  15     15    6   (copy only)
//   50   1    GASTO    2023-05-01  6260000  100    100   5   (live and copy)
//   51   1    GASTO    2024-03-01  6220000  10     0     6
//   52   1    INGRESO  2024-04-01  7590000  -20    -20   6
//   60   2    GASTO    2024-02-01  6260000  30     0     5
//   70   3    GASTO    2024-02-01  6220000  40     40    6
//   80   4    GASTO    2024-01-15  6260000  25     25    -
class ListadosGastos : public Contabilidad {
protected:
    // Inserts communities 2 to 4, supplier 6 and the revenue account here; community 1, supplier 5
    // and the other accounts the rows use are not inserted, so they come from the base fixture's
    // SetUp.
    void SetUp() override {
        Contabilidad::SetUp();
        // Needed because the printed listing is searched for this description, which only invoice
        // 52's account carries.
        ejecutar("INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('7590000', 'OTROS INGRESOS')");
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (2, 'COMUNIDAD 10', 'S')");
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (3, 'ZURBARAN', 'S')");
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (4, 'ALBA', 'S')");
        proveedor(6, "AGUAS", "B87654321");
        const struct {
            int cod, com;
            const char *tipo, *fecha, *cuenta, *importe, *pagado;
            int proveedor;
        } vivas[] = {
            {50, 1, "GASTO", "2023-05-01", "6260000", "100", "100", 5}, {51, 1, "GASTO", "2024-03-01", "6220000", "10", "0", 6},
            {52, 1, "INGRESO", "2024-04-01", "7590000", "-20", "-20", 6}, {60, 2, "GASTO", "2024-02-01", "6260000", "30", "0", 5},
            {70, 3, "GASTO", "2024-02-01", "6220000", "40", "40", 6},   {80, 4, "GASTO", "2024-01-15", "6260000", "25", "25", 0},
        };
        // A supplier of 0 becomes NULL inside fila, so invoice 80 has no supplier and shows where
        // such rows sort.
        for (const auto& f : vivas) fila("GASTOSINGRESOS", f.cod, f.com, f.tipo, f.fecha, f.cuenta, f.importe, f.pagado, f.proveedor);
        // fila writes each copy below with settlement code 1, so the copies hang on this closing
        // of community 1 at the end of 2023.
        liquidacion(1, QDate(2023, 12, 31), true);
        // 48 and 49 exist only as copies, so a listing that shows them reads the closed years; 50
        // is both live and a copy, so every listing must show it once, not twice.
        fila("LIQUIDACIONES_GAS_ING", 48, 1, "GASTO", "2023-03-01", "6260000", "20", "5", 5);
        fila("LIQUIDACIONES_GAS_ING", 49, 1, "GASTO", "2023-02-01", "6220000", "15", "15", 6);
        fila("LIQUIDACIONES_GAS_ING", 50, 1, "GASTO", "2023-05-01", "6260000", "100", "100", 5);
        commit();
    }
    void fila(const QString& tabla, int cod, int com, const char* tipo, const char* fecha, const char* cuenta,
              const char* importe, const char* pagado, int prov) {
        // Any table other than GASTOSINGRESOS is taken as a settlement copy and gets the extra
        // column.
        const bool copia = tabla != "GASTOSINGRESOS";
        // %2 and %3 add the CODIGOLIQUIDACION column and its value 1 only for copies. :p1 also
        // builds the description and invoice number, so invoice 49 reads "FACTURA 49", the text
        // the printed listing is searched for. :p6 fills both principal and total with VAT and
        // IRPF at 0.
        ejecutar(QString("INSERT INTO %1 (%2CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
                         "EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, CODPROVEEDOR, NUMFACTURA) VALUES "
                         "(%3:p1, :p2, 'FACTURA ' || :p1, CAST(:p3 AS DATE), :p4, :p5, :p6, 0, 0, :p6, :p7, :p8, 'F-' || :p1)")
                     .arg(tabla, copia ? "CODIGOLIQUIDACION, " : "", copia ? "1, " : ""),
                 {cod, tipo, fecha, com, cuenta, QVariant::fromValue(Money::of(importe)),
                  QVariant::fromValue(Money::of(pagado)), prov > 0 ? QVariant(prov) : QVariant()});
    }
    // The codes the statement lists, in its order.
    QString codigos(const SqlConParametros& c) {
        // Binds every named parameter before opening. A statement with no rows gives the empty
        // string, which the "nothing" cases expect.
        auto q = dm->NuevaConsulta(c.sql);
        for (const auto& [n, v] : c.parametros) q->bind(n, v);
        q->open();
        QStringList r;
        while (q->next()) r << q->campo("CODIGO").asString();
        return r.join(' ');
    }
    // The previews shown while `f` runs.
    std::vector<InformePreparado> previos(const std::function<void()>& f) {
        std::vector<InformePreparado> r;
        // Points the program folder at the source resources while f runs and restores it
        // afterwards. The installed viewer appends each prepared report to r instead of showing
        // it, and is removed before returning.
        const QString programa = CarpetaPrograma;
        CarpetaPrograma = QString(TV_SOURCE_DIR) + "/resources";
        TfrmImprimir::InstalarVisor([&](const InformePreparado& i, QWidget*, TfrmImprimir::Repreparar) { r.push_back(i); });
        f();
        TfrmImprimir::InstalarVisor(nullptr);
        CarpetaPrograma = programa;
        return r;
    }
};

// Worked order for the first case: community 1 first by code, its expenses by date 49 (Feb 2023),
// 48 (Mar), 50 (May), 51 (2024), then its income 52, then 60, 70, 80. Community bounds compare
// names, so "COMUNIDAD 10" as a lower bound keeps ZURBARAN but drops ALBA and "COMUNIDAD 1". With
// account 6260 as the lower bound, 6260000 and 7590000 pass and 6220000 is dropped.
TEST_F(ListadosGastos, GastosEIngresosSegunLasOpciones) {
    const QDate d2024(2024, 1, 1);
    const struct {
        const char* caso;
        FiltroGastosIngresos f;
        bool acumulado;
        const char* esperado;
    } casos[] = {
        {"everything: closed-year copies once, by community code, type, date", {}, false, "49 48 50 51 52 60 70 80"},
        {"both bounds one name: that community only", {.desdeComunidad = "comunidad 1", .hastaComunidad = "COMUNIDAD 1"},
         false, "49 48 50 51 52"},
        {"a lower bound alone: that name and every later one", {.desdeComunidad = "COMUNIDAD 10"}, false, "60 70"},
        {"an upper account of one digit six: up to 6999999", {.hastaCuenta = "6"}, false, "49 48 50 51 60 70 80"},
        {"a lower account of four digits", {.desdeCuenta = "6260"}, false, "48 50 52 60 80"},
        {"dates", {.desde = d2024, .hasta = QDate(2024, 2, 28)}, false, "60 70 80"},
        {"an upper date alone", {.hasta = QDate(2023, 12, 31)}, false, "49 48 50"},
        {"pending, detailed: the copies too", {.pendientes = true}, false, "48 51 60"},
        {"only the active year: live invoices after the last closed end", {.soloActivo = true}, false, "51 52 60 70 80"},
        {"grouped: by account within the type", {.desdeComunidad = "COMUNIDAD 1", .hastaComunidad = "COMUNIDAD 1",
                                                 .agrupar = true}, false, "49 51 48 50 52"},
        {"grouped and pending: no closed years", {.pendientes = true, .agrupar = true}, false, "51 60"},
        {"accumulated groups as the box does", {.desdeComunidad = "COMUNIDAD 1", .hastaComunidad = "COMUNIDAD 1",
                                                .soloActivo = true}, true, "51 52"},
    };
    // In the pending case, 48 (20 with 5 paid) is listed though only a copy. With only the active
    // year, 50 drops out because it is dated before the 2023 close. Communities 2 to 4 have no
    // close and keep every row. Grouping with pending drops 48 again.
    for (const auto& c : casos) {
        EXPECT_EQ(codigos(ConsultaGastosIngresos(c.f, c.acumulado)), QString(c.esperado)) << c.caso;
        // Grouping or the accumulated flag selects the accumulated template; the other filter
        // choices do not change the template.
        EXPECT_EQ(PlantillaGastosIngresos(c.f, c.acumulado), c.f.agrupar || c.acumulado ? "gastosingresosAcu" : "gastosingresos");
    }
}

// This listing orders communities by name, so ALBA's 80 comes first. Within COMUNIDAD 1, AGUAS
// (49, 51, 52) sorts before ELECTRICIDAD SUR (48, 50). Pending lists only live rows, so 48 is left
// out here. The historic cases list only copies with everything paid: 49 and 50, not 48.
TEST_F(ListadosGastos, FacturasPorProveedorSegunLasOpciones) {
    const struct {
        const char* caso;
        FiltroFacturasProveedor f;
        bool historico;
        const char* esperado;
        const char* plantilla;
    } casos[] = {
        {"by communities: name, supplier, type, date; invoices without supplier included", {}, false,
         "80 49 51 52 48 50 60 70", "facturasproveedor"},
        {"by suppliers", {.desdeComunidad = "COMUNIDAD 1", .porProveedores = true}, false, "49 51 52 70 48 50 60",
         "facturasproveedor2"},
        {"one supplier, amounts broken down", {.proveedor = 5, .desglosar = true}, false, "48 50 60", "facturasproveedordes"},
        {"pending: live only", {.pendientes = true, .porProveedores = true, .desglosar = true}, false, "51 60",
         "facturasproveedordes2"},
        {"only the active year", {.soloActivo = true}, false, "80 51 52 60 70", "facturasproveedor"},
        {"historic: fully paid copies of closed years", {}, true, "49 50", "facturasproveedor"},
        {"historic and pending: nothing", {.pendientes = true}, true, "", "facturasproveedor"},
        {"historic between dates", {.desde = QDate(2023, 4, 1)}, true, "50", "facturasproveedor"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(codigos(ConsultaFacturasProveedor(c.f, c.historico)), QString(c.esperado)) << c.caso;
        // Only the filter decides the template: by suppliers adds "2", broken down adds "des", and
        // both give "facturasproveedordes2"; historic mode uses the same template.
        EXPECT_EQ(PlantillaFacturasProveedor(c.f), c.plantilla) << c.caso;
    }
}

// Every template prints its rows with the dates typed; the date check and the empty listing
// stop with their messages before any preview.
TEST_F(ListadosGastos, LasPlantillasYLosAvisos) {
    // From 2024 on, ZURBARAN's 70 and income 52 fall in the range, so their community name and
    // account description must appear.
    const FiltroGastosIngresos desde2024{.desde = QDate(2024, 1, 1)};
    FiltroGastosIngresos agrupado = desde2024;
    agrupado.agrupar = true;
    for (const FiltroGastosIngresos& f : {desde2024, agrupado}) {
        auto p = previos([&] { EXPECT_TRUE(ImprimirGastosIngresos(f, false)); });
        ASSERT_EQ(p.size(), 1u);
        // On failure, the name of the template is printed so the broken one can be told apart.
        EXPECT_GE(p[0].buscar("ZURBARAN"), 0) << PlantillaGastosIngresos(f, false).toStdString();
        // The bound is searched as the region formats it, enclosed in single quotes.
        EXPECT_GE(p[0].buscar("'" + FormatoRegion::fecha(QDate(2024, 1, 1)) + "'"), 0);
        EXPECT_GE(p[0].buscar("OTROS INGRESOS"), 0);
    }
    for (bool porProveedores : {false, true})
        for (bool desglosar : {false, true}) {
            // Supplier 5 has invoice 60 in COMUNIDAD 10, so every one of the four templates must
            // print that community.
            const FiltroFacturasProveedor f{.proveedor = 5, .porProveedores = porProveedores, .desglosar = desglosar};
            auto p = previos([&] { EXPECT_TRUE(ImprimirFacturasProveedor(f, false)); });
            ASSERT_EQ(p.size(), 1u);
            EXPECT_GE(p[0].buscar("ELECTRICIDAD SUR"), 0) << PlantillaFacturasProveedor(f).toStdString();
            EXPECT_GE(p[0].buscar("COMUNIDAD 10"), 0);
        }

    // Queues OK answers for exactly the two messages expected below, in the order they come.
    Respondedor r;
    r.responder(mrOk).responder(mrOk);
    auto p = previos([&] {
        // A start date after the end date is refused with an error and returns false before any
        // query or preview.
        EXPECT_FALSE(ImprimirGastosIngresos({.desde = QDate(2024, 2, 1), .hasta = QDate(2024, 1, 31)}, false));
        // Historic and pending lists nothing, as the table above shows, so the listing stops with
        // a confirmation message instead of an empty preview.
        EXPECT_FALSE(ImprimirFacturasProveedor({.pendientes = true}, true));
    });
    EXPECT_TRUE(p.empty());
    ASSERT_EQ(r.numVistos(), 2);
    EXPECT_EQ(r.vistos()[0].texto, T(TextosListadosGastos::kFechasInvertidas));
    EXPECT_EQ(r.vistos()[0].tipo, tmError);
    EXPECT_EQ(r.vistos()[1].texto, T(TextosListadosGastos::kSinRegistros));
    EXPECT_EQ(r.vistos()[1].tipo, tmConfirmacion);
}

// The dialogs read their boxes as the rules take them: the pending box hidden with the
// accumulated flag, the active-year box hidden in historic mode, accounts of digits only.
TEST_F(ListadosGastos, LosDialogosLeenSusCasillas) {
    // The accumulated dialog hides the pending box, and Filtro ignores the box even when it is
    // checked.
    TfrmListadoGastosIngresos acumulado(true);
    acumulado.show();
    EXPECT_FALSE(acumulado.campos.chkPendientes->isVisible());
    acumulado.campos.chkPendientes->setChecked(true);
    EXPECT_FALSE(acumulado.Filtro().pendientes);
    TfrmListadoGastosIngresos d(false);
    d.show();
    EXPECT_TRUE(d.campos.chkPendientes->isVisible());
    // The account box drops letters as they are typed, so "6a2" is kept as "62".
    QTest::keyClicks(d.edHastaCuenta, "6a2");
    EXPECT_EQ(d.edHastaCuenta->text(), "62");
    QTest::keyClicks(d.campos.edDesdeComunidad, "zur");
    d.campos.edDesde->setFecha(QDate(2024, 1, 1));
    d.chkAgrupar->setChecked(true);
    const FiltroGastosIngresos f = d.Filtro();
    // The community text is read in upper case, and an end date left empty stays invalid, meaning
    // no upper bound.
    EXPECT_EQ(f.desdeComunidad, "ZUR");
    EXPECT_EQ(f.desde, QDate(2024, 1, 1));
    EXPECT_FALSE(f.hasta.isValid());
    EXPECT_TRUE(f.agrupar);

    // In historic mode, printing AGUAS by suppliers should show its fully paid copy 49.
    TfrmListadoProveedor historico(true);
    historico.show();
    EXPECT_FALSE(historico.campos.chkActivo->isVisible());
    EXPECT_TRUE(historico.campos.chkPendientes->isVisible());
    historico.cbProveedor->setCurrentIndex(historico.cbProveedor->findText("AGUAS"));
    historico.rbProveedores->setChecked(true);
    auto p = previos([&] { historico.campos.btnImprimir->click(); });
    ASSERT_EQ(p.size(), 1u);
    EXPECT_GE(p[0].buscar("FACTURA 49"), 0);
    EXPECT_LT(p[0].buscar("FACTURA 50"), 0);   // another supplier
    TfrmListadoProveedor vivo(false);
    vivo.show();
    EXPECT_TRUE(vivo.campos.chkActivo->isVisible());
}

// The filter's fragment over the expenses window's own list of community 1.
TEST_F(ListadosGastos, ElFiltroDeLaVentanaDeGastos) {
    // The two cases that follow show this exact date counts as no bound, while one day later
    // bounds every row away.
    const QDate vacia = QDate(1899, 12, 30).addDays(36000);   // 24/07/1998: no bound
    const struct {
        const char* caso;
        OpcionesFiltroGastos o;
        const char* esperado;
    } casos[] = {
        {"defaults: no condition", {}, "52 51 50"},
        {"a date of 36000 counts as none", {.hasta = vacia}, "52 51 50"},
        {"the next day bounds", {.hasta = vacia.addDays(1)}, ""},
        {"from a date", {.desde = QDate(2024, 1, 1)}, "52 51"},
        {"up to a date", {.hasta = QDate(2024, 3, 1)}, "51 50"},
        {"expenses", {.tipo = TipoFiltroGastos::Gastos}, "51 50"},
        {"incomes", {.tipo = TipoFiltroGastos::Ingresos}, "52"},
        {"paid", {.importes = ImportesFiltroGastos::Pagados}, "52 50"},
        {"pending", {.importes = ImportesFiltroGastos::Pendientes}, "51"},
        {"all three", {.desde = QDate(2024, 1, 1), .tipo = TipoFiltroGastos::Gastos,
                       .importes = ImportesFiltroGastos::Pendientes}, "51"},
    };
    for (const auto& c : casos) {
        SqlConParametros f = FragmentoFiltroGastos(c.o);
        // The fragment is appended after the window's own conditions, so it must be empty or begin
        // with " and ".
        EXPECT_TRUE(f.sql.isEmpty() || f.sql.startsWith(" and ")) << c.caso;
        // Dates must go in as parameters, never as literals in the text.
        EXPECT_FALSE(f.sql.contains(QRegularExpression("[0-9]{4}"))) << "a date in the text: " << c.caso;
        // Only live rows of community 1 are listed, newest first: 52 (April 2024), 51 (March
        // 2024), 50 (2023). Paid picks 52 and 50, whose amounts equal their paid parts; pending
        // leaves 51.
        f.sql = QString(SqlGastos::kLista) + f.sql + SqlGastos::kOrden;
        f.parametros.append({"CODCOMUNIDAD", 1});
        EXPECT_EQ(codigos(f), QString(c.esperado)) << c.caso;
    }

    // Through the window: F9 opens the dialog, whose choices apply however it is closed.
    TfrmGastos w;
    w.AbrirComunidad(1);
    w.show();
    // Runs when the filter dialog opens. The community box is disabled because the window is on
    // one community. Closing without OK still applies the incomes choice, leaving income 52 as the
    // single row.
    CuandoAbra<TfrmFiltro3>([](TfrmFiltro3* d) {
        EXPECT_FALSE(d->edDesdeComunidad->isEnabled());
        EXPECT_TRUE(d->rbAmbos->isChecked());
        d->rbIngresos->setChecked(true);
        d->close();
    });
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(w.qryDatos->numFilas(), 1);
    EXPECT_EQ(w.GastoActual(), 52);
    w.QuitarFiltro();
    EXPECT_EQ(w.qryDatos->numFilas(), 3);
}
