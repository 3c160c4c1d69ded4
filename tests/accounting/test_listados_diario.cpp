// The journal reports of a chosen period: the budget study (printed and exported), the expenses
// and incomes per owner and the account movements, on a real database; the community's stored
// fiscal year is never written.
#include "AyudaBalances.h"
#include "CampoFecha.h"
#include "FormatoRegion.h"
#include "ReglasBalances.h"
#include "ReglasListadosDiario.h"
#include "Respondedor.h"
#include "entradas_bancos.h"
#include "entradas_contabilidad.h"
#include "uDiario.h"
#include "uListadosDiario.h"
#include "utiles.h"
#include <QComboBox>
#include <QPushButton>

namespace {
// Turns a UTF-8 text constant into a QString, so window titles and message texts can be compared
// with the constants.
QString T(const char* s) { return QString::fromUtf8(s); }

// Runs `unzip -p`, which writes one member of the archive to standard output. It waits up to ten
// seconds and returns whatever was written, which is empty if the tool is missing, the member is
// absent or the run fails. The exported workbook is a zip archive, so this reads its XML parts.
QString unzip(const QString& zip, const QString& miembro) {
    QProcess p;
    p.start("unzip", {"-p", zip, miembro});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

// Community 1, fiscal year 2024; its 2024 budget (group GENERAL: LUZ 1,200.00 and REPARACIONES
// 300.00) and one of 2022 no longer in force; invoices of 2023 and 2024, one of them of an
// account without a budget line, and an income.
class Diario : public Balances {
protected:
    // Commits at the end so that the second workstation's connection also sees the data. Account
    // 6230000 is inserted or renamed to LIMPIEZA because the study takes the description of an
    // unbudgeted account from the chart of accounts. Invoice 13 falls in 2023, and invoice 14 is a
    // negative income on 7590000.
    void SetUp() override {
        Balances::SetUp();
        ejecutar("UPDATE COMUNIDAD SET FECHA_INICIO_EJERCICIO = DATE '2024-01-01', FECHA_FIN_EJERCICIO = "
                 "DATE '2024-12-31' WHERE CODIGO = 1");
        ejecutar("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6230000', 'LIMPIEZA') MATCHING (CUENTA)");
        presupuesto(1, "2024-01-01", {{"6260000", "1200"}, {"6220000", "300"}});
        presupuesto(2, "2022-01-01", {{"6260000", "999"}});
        gasto(10, "GASTO", {2024, 3, 1}, "121", "6260000");
        gasto(11, "GASTO", {2024, 6, 1}, "100", "6260000");
        gasto(12, "GASTO", {2024, 7, 1}, "50", "6230000");
        gasto(13, "GASTO", {2023, 5, 1}, "70", "6260000");
        gasto(14, "INGRESO", {2024, 5, 1}, "-20", "7590000");
        commit();
    }
    // Writes one 12-month budget starting at `inicio`, with a single concept of code 1 named
    // GENERAL. Each (account, amount) pair becomes a line numbered 1, 2, … within this call.
    void presupuesto(int cod, const char* inicio, std::initializer_list<std::pair<const char*, const char*>> lineas) {
        ejecutar("INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, MESES, TITULO) "
                 "VALUES (:p1, 1, CAST(:p2 AS DATE), 12, 'ORDINARIO')",
                 {cod, inicio});
        ejecutar("INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION) "
                 "VALUES (1, 1, :p1, 'GENERAL')",
                 {cod});
        int n = 0;
        for (const auto& [cuenta, importe] : lineas)
            ejecutar("INSERT INTO PRESUPUESTO_GASTOSCOMUNIDAD (CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, TIPO, "
                     "DESCRIPCION, EUROIMPORTE, CUENTACONTABLE) VALUES (:p1, :p2, 1, 1, 'GASTO', 'PARTIDA', :p3, :p4)",
                     {++n, cod, M(importe), cuenta});
    }
    // Flattens the report table into "cuenta|grupo|descripcion|presupuesto|real|remanente" rows
    // joined by "; ", with amounts at two decimals, so a whole study compares as one string. An
    // empty table gives an empty string.
    static QString filas(TablaInforme& t) {
        QStringList r;
        for (int f = 0; f < t.numFilas(); ++f) {
            auto v = [&](const char* c) { return t.valor(f, t.indiceCampo(c)); };
            r << QString("%1|%2|%3|%4|%5|%6")
                     .arg(v("CUENTA").toString(), v("GRUPO").toString(), v("DESCRIPCION").toString(),
                          v("EUROPRESUPUESTO").value<Money>().toString(2), v("EUROREAL").value<Money>().toString(2),
                          v("REMANENTE").value<Money>().toString(2));
        }
        return r.join("; ");
    }
    // Reads the stored fiscal year, start and end joined by a space, through the given
    // workstation's own connection and transaction, so it reflects what that workstation sees. It
    // returns an empty string if community 1 has no row.
    QString ejercicio(Tdm& m) {
        Consulta q(m.datos, m.transacion,
                   "SELECT FECHA_INICIO_EJERCICIO || ' ' || FECHA_FIN_EJERCICIO FROM COMUNIDAD WHERE CODIGO = 1");
        return q.abrirPrimera() ? q.campo(0).asString() : QString();
    }
};

TEST_F(Diario, ElEstudioDelPresupuestoPorCuentaYCadaPuestoConSusFilas) {
    auto mias = EstudioPresupuesto(*dm, 1, {2024, 1, 1}, {2024, 12, 31});
    EXPECT_EQ(filas(*mias), "6230000||LIMPIEZA|0.00|50.00|-50.00; "
                            "6220000|GENERAL|REPARACIONES|300.00|0.00|300.00; "
                            "6260000|GENERAL|LUZ|1200.00|221.00|979.00");
    // Another workstation's study of 2023 (no budget in force then) runs meanwhile: each sees
    // only its own rows.
    Tdm& otro = otroPuesto();
    auto suyas = EstudioPresupuesto(otro, 1, {2023, 1, 1}, {2023, 12, 31});
    EXPECT_EQ(filas(*suyas), "6260000||LUZ|0.00|70.00|-70.00");
    // The study rows are kept in CIERRE per workstation: three here and one for the other
    // workstation.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CIERRE"), 3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CIERRE", {}, otro), 1);
    // A period that starts within the 2022 budget's year counts that budget.
    auto julio22 = EstudioPresupuesto(*dm, 1, {2022, 7, 1}, {2023, 6, 30});
    // The 2022 budget's twelve months cover July 2022, so the study uses it: 999 − 70 (May 2023) =
    // 929.
    EXPECT_EQ(filas(*julio22), "6260000|GENERAL|LUZ|999.00|70.00|929.00");
    // A community without budget or invoices: its rows replace the earlier ones, none left.
    comunidad(2);
    commit();
    // Community 2 replaces this workstation's three rows with none, while the other workstation's
    // single row is untouched.
    EXPECT_EQ(EstudioPresupuesto(*dm, 2, {2024, 1, 1}, {2024, 12, 31})->numFilas(), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CIERRE", {}, otro), 1);
}

TEST_F(Diario, LaHojaDelEstudioConSusCeldas) {
    auto cierre = EstudioPresupuesto(*dm, 1, {2024, 1, 1}, {2024, 12, 31});
    const auto celdas = CeldasPresupuesto("COMUNIDAD 1 ", {2024, 1, 1}, {2024, 12, 31}, *cierre);
    // Indexes the cells by (row, column). A position with no cell reads as an invalid QVariant,
    // which fails the comparison.
    QMap<QPair<int, int>, QVariant> en;
    for (const auto& c : celdas) en[{c.fila, c.columna}] = c.valor;
    const struct {
        int fila, columna;
        QVariant valor;
    } esperadas[] = {
        {1, 0, "Comunidad: COMUNIDAD 1"},
        {2, 0, "ESTUDIO COMPARATIVO PRESUPUESTO Y GASTO REAL"},
        {3, 0, "Presupuesto desde " + FormatoRegion::fecha({2024, 1, 1}) + " hasta " + FormatoRegion::fecha({2024, 12, 31})},
        {5, 0, "Cuenta"}, {5, 1, "Grupo"}, {5, 2, "Gasto"}, {5, 3, "Importe Presupuestado"},
        {5, 4, "Importe Gastado "}, {5, 5, "Remanente"},
        {6, 0, "6230000"}, {6, 1, ""}, {6, 2, "LIMPIEZA"}, {6, 3, M("0")}, {6, 4, M("50")}, {6, 5, M("-50")},
        {8, 0, "6260000"}, {8, 1, "GENERAL"}, {8, 3, M("1200")}, {8, 4, M("221")}, {8, 5, M("979")},
    };
    for (const auto& e : esperadas) {
        const QVariant v = en.value({e.fila, e.columna});
        // Money cells are compared as Money values and all other cells as text.
        if (e.valor.userType() == qMetaTypeId<Money>())
            EXPECT_EQ(v.value<Money>(), e.valor.value<Money>()) << e.fila << "," << e.columna;
        else
            EXPECT_EQ(v.toString(), e.valor.toString()) << e.fila << "," << e.columna;
    }
    // 9 header cells, made of three title lines and six column headings, plus six cells for each
    // of the three accounts. Row 7, REPARACIONES, is counted here but not checked above.
    EXPECT_EQ(celdas.size(), 9 + 3 * 6);

    // Through the dialog: the file written, opened for the user, read back.
    Respondedor r;
    QString abierto;
    // The opener records the path and reports success instead of opening the file. It is
    // uninstalled right after the export so later code gets the default behaviour back.
    InstalarAbridorFicherosConResultado([&](const QString& f) {
        abierto = f;
        return true;
    });
    TfrmListadosDiario d;
    d.Preparar(1);
    EXPECT_TRUE(d.btnExportar->isVisibleTo(&d));
    EXPECT_TRUE(d.btnExportarClick());
    InstalarAbridorFicherosConResultado({});
    ASSERT_FALSE(abierto.isEmpty());
    const QString textos = unzip(abierto, "xl/sharedStrings.xml");
    // The heading's trailing space must survive into the workbook's shared strings.
    EXPECT_TRUE(textos.contains("Importe Gastado </t>")) << textos.toStdString();
    EXPECT_TRUE(textos.contains("ESTUDIO COMPARATIVO PRESUPUESTO Y GASTO REAL"));
    // The remainder is stored as a number in the sheet rather than as formatted text.
    EXPECT_TRUE(unzip(abierto, "xl/worksheets/sheet1.xml").contains("<v>979</v>"));
    QFile::remove(abierto);
    // A successful export shows no message at all.
    EXPECT_EQ(r.numVistos(), 0);
}

// The chosen period reaches the study, the templates and the journal; the community's stored
// fiscal year stays as it is, also for another workstation reading it while the report runs.
TEST_F(Diario, ElPeriodoElegidoNoTocaLaComunidad) {
    plantillas({"GastosIngresosacumulado"});
    const QString antes = ejercicio(*dm);
    Tdm& otro = otroPuesto();
    QString visto;
    QString pdf;
    // The viewer runs while the report is on show. At that moment it captures both workstations'
    // view of the fiscal year and whether the journal window is open, then exports the report to
    // PDF and extracts its text with `pdftotext -layout`.
    TfrmImprimir::InstalarVisor([&](const InformePreparado& inf, QWidget*, TfrmImprimir::Repreparar) {
        visto = ejercicio(otro) + "/" + ejercicio(*dm);
        visto += VentanaAbierta(Entradas::kVentanaDiario) ? " diario" : "";
        const QString f = carpeta() + "/estudio.pdf";
        ExportarInforme::pdf(inf, f, 150);
        QProcess p;
        p.start("pdftotext", {"-layout", f, "-"});
        p.waitForFinished(30000);
        pdf = QString::fromUtf8(p.readAllStandardOutput());
    });
    TfrmListadosDiario d;
    d.Preparar(1);
    EXPECT_EQ(d.windowTitle(), T(TextosDiario::kTituloEstudio));
    // The dialog starts at the stored fiscal year's first day before the period is changed.
    EXPECT_EQ(d.edFechaInicio->fecha(), QDate(2024, 1, 1));
    d.edFechaInicio->setFecha({2024, 3, 1});
    d.edFechaFin->setFecha({2024, 6, 30});
    EXPECT_TRUE(d.btnImprimirClick());
    TfrmImprimir::InstalarVisor(nullptr);
    // The year was unchanged for both workstations while the report ran. The journal window was
    // open then and is closed afterwards.
    EXPECT_EQ(visto, antes + "/" + antes + " diario");
    EXPECT_EQ(ejercicio(*dm), antes);
    EXPECT_FALSE(VentanaAbierta(Entradas::kVentanaDiario));
    // March to June: 121.00 + 100.00 of LUZ, nothing of LIMPIEZA (July).
    EXPECT_TRUE(pdf.contains(FormatoRegion::importe(Money::of("221")))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(FormatoRegion::importe(Money::of("979"))));
    EXPECT_FALSE(pdf.contains("LIMPIEZA"));
    EXPECT_TRUE(pdf.contains("01/03/2024")) << pdf.toStdString();

    // The dates the wrong way round: nothing runs.
    Respondedor r;
    // Queues the answer for the error message that the reversed dates raise.
    r.responder(mrOk);
    d.edFechaFin->setFecha({2024, 2, 1});
    EXPECT_FALSE(d.btnImprimirClick());
    EXPECT_EQ(r.ultimo().texto, T(TextosBalances::kFechasInvertidas));
    EXPECT_EQ(r.ultimo().tipo, tmError);
}

TEST_F(Diario, SinFilasNiEntradasNoSeImprimeNada) {
    comunidad(2);
    // Renaming community 2 to ALAMEDA makes it sort first, so the dialogs select it by default, as
    // the assertion below requires.
    ejecutar("UPDATE COMUNIDAD SET NOMBRE = 'ALAMEDA' WHERE CODIGO = 2");  // first by name
    commit();
    Respondedor r;
    Previas previas(carpeta());
    bool abierto = false;
    InstalarAbridorFicherosConResultado([&](const QString&) { return abierto = true; });
    // Reports 1, 2 and 3 are the budget study, the owners report and the movements report. Only
    // the study can be exported.
    for (int n : {1, 2, 3}) {
        TfrmListadosDiario d;
        d.Preparar(n);
        EXPECT_EQ(d.windowTitle(), TituloListadoDiario(n));
        EXPECT_EQ(d.btnExportar->isVisibleTo(&d), n == 1);
        ASSERT_EQ(d.ComunidadSeleccionada(), 2);
        d.edFechaInicio->setFecha({2024, 1, 1});
        d.edFechaFin->setFecha({2024, 12, 31});
        // The study and the owners report each show the no-rows confirmation, which needs an
        // answer queued. The movements report shows no message, so nothing is queued for it.
        if (n < 3) r.responder(mrOk);
        EXPECT_TRUE(d.btnImprimirClick());
        if (n == 1) {
            r.responder(mrOk);
            EXPECT_TRUE(d.btnExportarClick());
        }
    }
    InstalarAbridorFicherosConResultado({});
    // With no rows, nothing is exported to a file or previewed, and the clicks still report
    // success.
    EXPECT_FALSE(abierto);
    EXPECT_TRUE(previas.textos.isEmpty());
    // Study printed, study exported, owners: the same message; the movements say nothing.
    ASSERT_EQ(r.numVistos(), 3);
    for (const auto& m : r.vistos()) {
        EXPECT_EQ(m.texto, T(TextosBalances::kSinRegistros));
        EXPECT_EQ(m.tipo, tmConfirmacion);
    }
}

TEST_F(Diario, PropietariosYMovimientosDelPeriodo) {
    recibo(1, 101, {2024, 3, 1}, "50", "GARCIA LOPEZ JUAN");
    recibo(2, 101, {2024, 4, 1}, "30", "GARCIA LOPEZ JUAN", "DERRAMA");
    recibo(3, 102, {2024, 3, 1}, "60", "PEREZ RUIZ ANA");
    // This receipt is dated 2025, after the period, so it is left out of the totals.
    recibo(4, 102, {2025, 1, 1}, "60", "PEREZ RUIZ ANA");  // after the period
    cobrar(1, {2024, 3, 10}, "50");
    commit();
    plantillas({"GastosIngresosPropietario", "GastosIngresosPropietario3", "movimientoCuentas"});
    Respondedor r;
    Previas previas(carpeta());
    TfrmListadosDiario d;
    d.Preparar(2);
    // One owner per page, then all together.
    r.responder(mrSi).responder(mrNo);
    EXPECT_TRUE(d.btnImprimirClick());
    EXPECT_TRUE(d.btnImprimirClick());
    EXPECT_EQ(r.vistos()[0].texto, T(TextosDiario::kUnoPorPagina));
    ASSERT_EQ(previas.textos.size(), 2);
    // The first print holds two owners on separate pages. The second puts them together, so its
    // preview has one form feed fewer.
    EXPECT_EQ(previas.textos[0].count('\f'), 2);
    EXPECT_EQ(previas.textos[1].count('\f'), 1);
    for (const QString& t : previas.textos) {
        EXPECT_TRUE(t.contains("GARCIA LOPEZ JUAN")) << t.toStdString();
        EXPECT_TRUE(t.contains("PEREZ RUIZ ANA"));
        // The receipts of the period add up to 50 + 30 + 60 = 140. Receipt 1 is collected for 50,
        // leaving 140 − 50 = 90 pending.
        EXPECT_TRUE(t.contains(FormatoRegion::importe(Money::of("140")))) << t.toStdString();  // 50 + 30 + 60
        EXPECT_TRUE(t.contains(FormatoRegion::importe(Money::of("90"))));                     // pending
    }

    // The movements: the collection is a journal entry of the period, so the statements print.
    Entradas::RegistrarEntradasBancos();
    TfrmListadosDiario m;
    m.Preparar(3);
    // The movements print adds the third preview, which shows the collection's entry.
    EXPECT_TRUE(m.btnImprimirClick());
    ASSERT_EQ(previas.textos.size(), 3);
    EXPECT_TRUE(previas.textos[2].contains("COBRO")) << previas.textos[2].toStdString();
    // A period without entries prints nothing.
    m.edFechaInicio->setFecha({2026, 1, 1});
    m.edFechaFin->setFecha({2026, 12, 31});
    EXPECT_TRUE(m.btnImprimirClick());
    EXPECT_EQ(previas.textos.size(), 3);
}
