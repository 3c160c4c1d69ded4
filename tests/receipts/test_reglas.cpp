// Rules of the budget, quota and real-expense windows, without the windows.
#include "AyudaRecibos.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "InformePreparado.h"
#include "ReglasPresupuestos.h"
#include "defines.h"
#include "utildb.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Presupuestos;

namespace {
// Turns a UTF-8 literal into a QString; every expected message constant is compared through it.
QString T(const char* s) { return QString::fromUtf8(s); }

// Streams one member of a zip archive to standard output with the external unzip tool and returns
// it as UTF-8 text, so the XML parts of an .xlsx workbook can be read directly. If unzip cannot
// start or the member is missing, nothing is read and the result is empty, so the contains()
// checks fail instead of crashing.
QString descomprimir(const QString& zip, const QString& miembro) {
    QProcess p;
    p.start("unzip", {"-p", zip, miembro});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each case gives the date and title typed in the budget window and the field expected to be
// rejected; a null field means the pair must pass. The blank title "   " shows that spaces alone
// count as no title.
TEST(ReglasPresupuesto, RechazosDeGrabarEnOrden) {
    struct Caso { QDate fecha; const char* titulo; const char* campo; };
    const Caso casos[] = {
        {QDate(), "", "FECHAINICIO"},                       // both missing: the date first
        {QDate(1900, 1, 1), "ORDINARIO", "FECHAINICIO"},     // day 2 counts as empty
        {QDate(2024, 1, 1), "   ", "TITULO"},
        {QDate(2024, 1, 1), "ORDINARIO", nullptr},
    };
    for (const Caso& c : casos) {
        const auto r = ComprobarPresupuesto(c.fecha, T(c.titulo));
        if (!c.campo) {
            EXPECT_FALSE(r);
            continue;
        }
        ASSERT_TRUE(r);
        EXPECT_EQ(r->campo, c.campo);
        // The expected message follows from the field: TITULO pairs with kSinTitulo and
        // FECHAINICIO with kSinFecha.
        EXPECT_EQ(r->texto, T(std::string(c.campo) == "TITULO" ? Textos::kSinTitulo : Textos::kSinFecha));
    }
}

TEST(ReglasPresupuesto, GrupoYPartida) {
    GrupoPresupuesto g;
    g.descripcion = "COMUNES";
    g.inicio = QDate(2024, 3, 1);
    g.numeroCuotas = 6;
    g.cuotasRestantes = 12;
    // The normalized copy is expected to hold as many remaining quotas as the group has, so 12
    // becomes 6, and to take its next issue date from the start date of 1 March 2024.
    const GrupoPresupuesto n = NormalizarGrupo(g);
    EXPECT_EQ(n.cuotasRestantes, 6);
    EXPECT_EQ(n.proximaEmision, QDate(2024, 3, 1));
    // A description of one space is rejected as empty; once it is filled, the missing start date
    // is the next rejection.
    g.descripcion = " ";
    EXPECT_EQ(ComprobarGrupo(g)->texto, T(Textos::kGrupoSinDescripcion));
    g.descripcion = "X";
    g.inicio = QDate();
    EXPECT_EQ(ComprobarGrupo(g)->texto, T(Textos::kSinFechaInicio));
    // ComprobarGasto checks description, then amount, then account: with all three empty only the
    // description is reported, a zero Money is rejected before the account is looked at, and an
    // account of one space counts as missing.
    EXPECT_EQ(ComprobarGasto("", Money(), "")->texto, T(Textos::kSinDescripcion));
    EXPECT_EQ(ComprobarGasto("LUZ", Money(), "6280000")->texto, T(Textos::kSinImporte));
    EXPECT_EQ(ComprobarGasto("LUZ", Money::of("1"), " ")->texto, T(Textos::kSinCuenta));
    EXPECT_FALSE(ComprobarGasto("LUZ", Money::of("1"), "6280000"));
}

TEST(ReglasPresupuesto, GruposDelListadoSoloNumeros) {
    // LeerGruposListado keeps only plain group numbers. Text that is not a list of numbers, as in
    // the third call, comes back as the single group 0; in the fourth call the 99, the x and the
    // repeated 2 are dropped, leaving {2}.
    EXPECT_EQ(LeerGruposListado("1,3,7"), QVector<int>({1, 3, 7}));
    EXPECT_EQ(LeerGruposListado("0"), QVector<int>({0}));
    EXPECT_EQ(LeerGruposListado("1) OR (1=1"), QVector<int>({0}));
    EXPECT_EQ(LeerGruposListado("2, 99, x, 2"), QVector<int>({2}));
    // TextoGruposListado works the other way from a mask of 35 flags: no flag set gives "0", and
    // flag i stands for group i + 1, so indexes 0 and 2 give "1,3".
    QVector<bool> m(35, false);
    EXPECT_EQ(TextoGruposListado(m), "0");
    m[0] = m[2] = true;
    EXPECT_EQ(TextoGruposListado(m), "1,3");
    // ItemLista right-aligns the code in five characters before "- " and drops trailing spaces
    // from the text; CodigoDeItem reads the number back from such an item, leading spaces
    // included.
    EXPECT_EQ(ItemLista(7, "LUZ "), "    7- LUZ");
    EXPECT_EQ(CodigoDeItem("   12- AGUA"), 12);
}

// Both workstations draw from the same COD_PRESUPUESTO key, the other one through its own
// connection and transaction with no commit in between, so the three codes come out consecutive
// whichever workstation asks.
TEST_F(Recibos, CodigosDePresupuestoConsecutivosDesdeDosPuestos) {
    Tdm& otro = otroPuesto();
    const int a = NuevoCodigoPresupuesto();
    const int b = int(NuevaClave(otro.datos, otro.transacion, "COD_PRESUPUESTO"));
    const int c = NuevoCodigoPresupuesto();
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
}

TEST_F(Recibos, PorcentajeSumaRestaYCero) {
    comunidad(1, "IMPORTE MANUAL");
    tipo(1, 1, "PISO");
    const int a = finca(1, 1, 1, "50"), b = finca(1, 2, 1, "50");
    concepto(1, 1, "CUOTA");
    concepto(1, 2, "OTRO");
    procedimiento("ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
    // Sets property a's amount to 100 for every concept of the community; b keeps 0.
    ejecutar("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 100 WHERE CODINMUEBLE = :p1", {a});
    // The last argument adds (true) or subtracts (false) the percentage: 100 plus 10% is 110, b's
    // 0 stays 0, and concept 2 keeps 100 because only concept 1 is touched.
    AplicarPorcentaje(1, 1, Money::of("10"), true);
    EXPECT_EQ(importeConcepto(1, 1, a), Money::of("110"));
    EXPECT_EQ(importeConcepto(1, 1, b), Money());
    EXPECT_EQ(importeConcepto(1, 2, a), Money::of("100"));   // other concept untouched
    // Reset to 100 so the subtraction starts from the same base: 100 less 10% is 90.
    ejecutar("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 100 WHERE CODINMUEBLE = :p1", {a});
    AplicarPorcentaje(1, 1, Money::of("10"), false);
    EXPECT_EQ(importeConcepto(1, 1, a), Money::of("90"));
    // This runs on the 90 left above: 90 plus 33.3333% is 119.99997, expected as 120, so the
    // stored amount is rounded to the cent.
    AplicarPorcentaje(1, 1, Money::of("33.3333"), true);
    EXPECT_EQ(importeConcepto(1, 1, a), Money::of("120"));
}

TEST_F(Recibos, CargarPresupuestoEscribeElActivoYLasCuotas) {
    comunidad(1, "PRESUPUESTO");
    tipo(1, 1, "PISO");
    const int a = finca(1, 1, 1, "50");
    finca(1, 2, 1, "50");
    presupuesto(1, 5);
    grupo(1, 5, 1, "1200", true);
    // Loading budget 5 makes it community 1's active budget and writes each quota into INMUEBLES:
    // the 1200 coefficient group is 100 a month, and a holds 50 of the 100 coefficient points, so
    // 50.
    CargarPresupuesto(1, 5);
    EXPECT_EQ(PresupuestoActivo(1), 5);
    EXPECT_EQ(dinero("SELECT EUROCUOTA FROM INMUEBLES WHERE CODIGO = :p1", {a}), Money::of("50"));
}

TEST_F(Recibos, RepartoDesdeLaVentanaYSusRechazos) {
    // A missing group is reported before a missing amount: with no group the amount of 1 is not
    // looked at, and with both given nothing is reported.
    EXPECT_EQ(*ComprobarReparto(false, Money::of("1")), T(Textos::kSinGruposReparto));
    EXPECT_EQ(*ComprobarReparto(true, Money()), T(Textos::kSinImporteReparto));
    EXPECT_FALSE(ComprobarReparto(true, Money::of("1")));
    comunidad(1, "IMPORTE MANUAL");
    tipo(1, 1, "PISO");
    finca(1, 1, 1, "0");
    grupoComunidad(1, 1, true);
    concepto(1, 1, "CUOTA");
    // The group's only property has coefficient 0, so RepartirImporte must throw ErrorBD; reaching
    // ADD_FAILURE means it returned normally.
    try {
        RepartirImporte(1, Money::of("100"), 1, 1, AccionReparto::Sustituye, 1);
        ADD_FAILURE();
    } catch (const ErrorBD& e) {
        EXPECT_EQ(TextoError(e), T("No se puede repartir por coeficiente: todas las propiedades del grupo tienen "
                                   "coeficiente 0"));
    }
}

// A coefficient group whose properties all have coefficient 0 stops the quotas with a message
// that names the group and its properties.
TEST_F(Recibos, UnGrupoSinCoeficientesSeNombraConSusPropiedades) {
    comunidad(1, "PRESUPUESTO");
    tipo(1, 1, "PISO");
    finca(1, 1, 1, "0");
    finca(1, 2, 1, "0");
    presupuesto(1, 1);
    grupo(1, 1, 1, "1200", false);
    grupo(1, 1, 2, "600", true);
    activar(1, 1);
    commit();
    try {
        GrabaCuota(1);
        ADD_FAILURE() << "calculó";
    } catch (const ErrorBD& e) {
        // The expected text is kCoeficientesCero filled with the group code 2, its description and
        // its properties' names joined by ", ".
        EXPECT_EQ(TextoError(e).toStdString(),
                  QString::fromUtf8(TextosCuota::kCoeficientesCero).arg(2).arg("GRUPO 2", "PISO 1, PISO 2").toStdString());
    }
    // With one coefficient above 0 the quotas are worked out.
    ejecutar("UPDATE INMUEBLES SET COEFICIENTE = 1 WHERE DEPARTAMENTO = 'PISO 2'");
    EXPECT_NO_THROW(GrabaCuota(1));
    // GRUPOS_COEFICIENTE_CERO lists no group once one property of group 2 has a coefficient above
    // 0.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM GRUPOS_COEFICIENTE_CERO(1)").toInt(), 0);
}

// Budget detail fixture: properties of coefficient 60, 40 and 0; budget 1 titled ANUAL 2024 with
// an equal-parts group of 1200 plus a 300 cleaning line, and a coefficient group of 600 whose
// number of payments each test picks; the budget is made active.
class Detalle : public Recibos {
protected:
    // Reads the report lines back from PRESUPUESTO_IMPRESION in CODIGO order.
    QStringList lineas() {
        QStringList l;
        auto q = dm->NuevaConsulta("SELECT TEXTO FROM PRESUPUESTO_IMPRESION ORDER BY CODIGO");
        q->open();
        while (q->next()) l << q->campo(0).asString();
        return l;
    }
    // tipoFacturacion becomes the community's billing type; cuotasGrupo2 is the number of payments
    // of the 600 coefficient group.
    void montar(int tipoFacturacion, int cuotasGrupo2) {
        plantillas();
        comunidad(1, "PRESUPUESTO", tipoFacturacion);
        tipo(1, 1, "PISO");
        finca(1, 1, 1, "60");
        finca(1, 2, 1, "40");
        finca(1, 3, 1, "0", false);   // no owner: not printed
        presupuesto(1, 1, "ANUAL 2024");
        grupo(1, 1, 1, "1200", false);
        linea(1, 1, 1, "300", "LIMPIEZA");
        grupo(1, 1, 2, "600", true, cuotasGrupo2);
        activar(1, 1);
    }
};

TEST_F(Detalle, ComunidadMensualConBloqueAnualYDesviacion) {
    montar(1, 12);
    auto informe = PrepararDetallePresupuesto(1);
    EXPECT_GE(informe.numPaginas(), 1);
    const QStringList l = lineas();
    ASSERT_GE(l.size(), 10);
    EXPECT_TRUE(l[0].startsWith("PRESUPUESTO COMUNIDAD 1(01/01/2024)")) << l[0].toStdString();
    EXPECT_EQ(l[1], "TITULO: ANUAL 2024");
    EXPECT_TRUE(l.contains(T("        LIMPIEZA................................  Importe: ") +
                           FormatoRegion::dinero(Money::of("300")).rightJustified(15)));
    EXPECT_TRUE(l.contains(T("       PROPIEDAD                        COEFICIENTE                CUOTA MENSUAL")));
    // 1500/12 = 125 a month in equal parts over three properties (41.67, 41.67, 41.66) and
    // 600/12 = 50 by coefficient (30 / 20 / 0).
    EXPECT_TRUE(l.contains(T("       PISO 1                            60                  ") +
                           FormatoRegion::dinero(Money::of("71.67")).rightJustified(15))) << l.join('\n').toStdString();
    EXPECT_FALSE(l.join('\n').contains("PISO 3"));
    EXPECT_TRUE(l.contains(T("IMPORTE TOTAL DEL PRESUPUESTO = ") + FormatoRegion::dinero(Money::of("2100"))));
    // 71.67 + 61.67 (the property without owner pays 41.66 but is not printed); twelve receipts
    // a year against the budget.
    EXPECT_TRUE(l.contains(T("CUOTA MENSUAL DE LOS RECIBOS =  ") + FormatoRegion::dinero(Money::of("133.34"))));
    // 133.34 times twelve receipts is 1600.08; less the 2100 budget (1200 + 300 + 600) that leaves
    // the deviation of -499.92 checked next.
    EXPECT_TRUE(l.contains(T("SUMA ANUAL DE LOS RECIBOS =  ") + FormatoRegion::dinero(Money::of("1600.08")).rightJustified(15)));
    EXPECT_TRUE(l.contains(T("DESVIACIÓN = ") + FormatoRegion::dinero(Money::of("-499.92")).rightJustified(15)));
}

// A draft of 900.00 in one payment, equal parts, beside the loaded budget: its own quotas
// (300.00 a property) are printed, and neither the community's budget nor its quotas change.
TEST_F(Detalle, UnPresupuestoNoCargadoImprimeSusCuotasSinGuardarlas) {
    montar(1, 12);
    // Stores the active budget's quotas so the draft has something to leave untouched.
    GrabaCuota(1);
    presupuesto(1, 2, "BORRADOR");
    grupo(1, 2, 1, "900", false, 1);
    commit();
    // Every property's quota joined with '/' in property order, for comparison after printing the
    // draft.
    const QString cuotasAntes = uno("SELECT LIST(EUROCUOTA, '/') FROM (SELECT EUROCUOTA FROM INMUEBLES ORDER BY CODIGO)").toString();
    PrepararDetallePresupuesto(2);
    const QStringList l = lineas();
    EXPECT_EQ(l[1], "TITULO: BORRADOR");
    // 900 in one payment, in equal parts over three properties, is 300 each.
    EXPECT_TRUE(l.contains(T("       PISO 1                            60                  ") +
                           FormatoRegion::dinero(Money::of("300")).rightJustified(15))) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains(T("IMPORTE TOTAL DEL PRESUPUESTO = ") + FormatoRegion::dinero(Money::of("900"))));
    // With a single payment the label has no MENSUAL, and 600 is the two printed properties' 300 +
    // 300.
    EXPECT_TRUE(l.contains(T("CUOTA  DE LOS RECIBOS =  ") + FormatoRegion::dinero(Money::of("600"))));
    // After the commit, budget 1 is still active, the draft has no stored quota rows and every
    // quota is as before.
    commit();
    EXPECT_EQ(PresupuestoActivo(1), 1);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM PRESUPUESTO_CUOTAS WHERE CODPRESUPUESTO = 2").toInt(), 0);
    EXPECT_EQ(uno("SELECT LIST(EUROCUOTA, '/') FROM (SELECT EUROCUOTA FROM INMUEBLES ORDER BY CODIGO)").toString(),
              cuotasAntes);
    // The loaded budget still prints its own.
    PrepararDetallePresupuesto(1);
    EXPECT_TRUE(lineas().contains(T("       PISO 1                            60                  ") +
                                  FormatoRegion::dinero(Money::of("71.67")).rightJustified(15)));
}

// The 600 group is spread over six payments instead of twelve, and the report then leaves out both
// the annual sum and the deviation.
TEST_F(Detalle, UnGrupoDeSeisCuotasQuitaElBloqueAnual) {
    montar(1, 6);
    PrepararDetallePresupuesto(1);
    const QString todo = lineas().join('\n');
    EXPECT_FALSE(todo.contains("SUMA ANUAL"));
    EXPECT_FALSE(todo.contains(T("DESVIACIÓN")));
}

// LineasDetallePresupuesto runs on a DatosDetalle without the database. The one group is a single
// payment of 10 with its last member left empty, so the receipt quota printed is 0, the label has
// no MENSUAL and no annual block appears. Passing true gives the report in Catalan.
TEST(LineasDetalle, CuotaUnicaSinPalabraYCatalan) {
    DatosDetalle d;
    d.comunidad = "SOL";
    d.fechaInicio = QDate(2024, 1, 1);
    d.titulo = "X";
    d.tipoFacturacion = 1;
    d.grupos.push_back({"DERRAMA", Money::of("10"), 1, {}});
    const QStringList es = LineasDetallePresupuesto(d, false);
    EXPECT_TRUE(es.contains(T("CUOTA  DE LOS RECIBOS =  ") + FormatoRegion::dinero(Money::of("0"))));
    EXPECT_FALSE(es.join('\n').contains("SUMA ANUAL"));
    const QStringList ca = LineasDetallePresupuesto(d, true);
    EXPECT_TRUE(ca[0].startsWith("PRESSUPOST SOL("));
    EXPECT_TRUE(ca.contains(T("                             Total del concepte: ") +
                            FormatoRegion::dinero(Money::of("10")).rightJustified(15)));
}

// Once one workstation has prepared the report, the other counts no rows in PRESUPUESTO_IMPRESION
// through its own connection while the first still reads its lines, so two prints at once do not
// see each other's rows.
TEST_F(Detalle, DosPuestosImprimenALaVez) {
    montar(1, 12);
    PrepararDetallePresupuesto(1);
    Tdm& otro = otroPuesto();
    auto q = otro.NuevaConsulta("SELECT COUNT(*) FROM PRESUPUESTO_IMPRESION");
    q->open();
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->campo(0).asInt(), 0);
    EXPECT_GT(lineas().size(), 0);
}

// Two properties of coefficient 50; groups of 120 and 0 in equal parts and 240.12 by coefficient;
// budget 1 is loaded before the table is generated.
TEST_F(Recibos, CuadroExportadoSeLeeDeVuelta) {
    comunidad(1, "PRESUPUESTO");
    tipo(1, 1, "PISO");
    finca(1, 1, 1, "50");
    finca(1, 2, 1, "50");
    presupuesto(1, 1);
    grupo(1, 1, 1, "120", false);
    grupo(1, 1, 2, "0", false);
    grupo(1, 1, 3, "240.12", true);
    // The export is expected to show this renamed concept in lower case.
    ejecutar("UPDATE PRESUPUESTO_CONCEPTO SET DESCRIPCION = 'GASTOS GENERALES' WHERE CODIGO = 1");
    CargarPresupuesto(1, 1);
    procedimiento("GENERA_CUADRO", {{"CCODCOMUNIDAD", 1}});
    // false writes the short table and true the complete one; only the complete one carries the
    // Atrasos and A Pagar columns.
    for (bool completo : {false, true}) {
        SCOPED_TRACE(completo);
        const QString f = EscribirCuadro(1, completo);
        ASSERT_TRUE(f.endsWith(".xlsx"));
        const QString cadenas = descomprimir(f, "xl/sharedStrings.xml");
        const QString hoja = descomprimir(f, "xl/worksheets/sheet1.xml");
        EXPECT_TRUE(cadenas.contains("gastos generales"));
        EXPECT_TRUE(cadenas.contains("grupo 2"));
        EXPECT_TRUE(cadenas.contains("Cuota Recibo"));
        EXPECT_EQ(cadenas.contains("Atrasos"), completo);
        EXPECT_EQ(cadenas.contains("A Pagar"), completo);
        // 5 + 10.01 and 5 + 10 a month; the footer sums: 10, 20.01 and 30.01.
        EXPECT_TRUE(hoja.contains("<v>15.01</v>")) << hoja.left(3000).toStdString();
        EXPECT_TRUE(hoja.contains("<v>20.01</v>"));
        EXPECT_TRUE(hoja.contains("<v>30.01</v>"));
        QFile::remove(f);
    }
    // Without an active budget the columns follow the concepts; code 36 gets none.
    activar(1, 0);
    concepto(1, 2, "Agua Fria");
    concepto(1, 36, "FUERA");
    const QStringList r = RotulosCuadro(1);
    EXPECT_EQ(r[1], "agua fria");
    EXPECT_TRUE(r[0].isEmpty());
    EXPECT_FALSE(r.join("").contains("fuera"));
}

TEST(Exportaciones, LasAntiguasSeBorranAlArrancar) {
    QTemporaryDir dir;
    // Writes a one-byte file, reopens it because setFileTime needs an open file, and moves its
    // modification time back by the given days.
    auto crear = [&](const QString& n, int dias) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addDays(-dias), QFileDevice::FileModificationTime);
    };
    crear("xlsAB12.xlsx", 10);
    crear("xlsCD34.xlsx", 1);
    crear("otro.xlsx", 10);
    // Only xlsAB12.xlsx goes, being older than 3 days and named like an export; xlsCD34.xlsx is
    // too recent and otro.xlsx has another name. The result counts the files removed.
    EXPECT_EQ(BorrarExportacionesAntiguas(dir.path(), 3), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("xlsAB12.xlsx")));
    EXPECT_TRUE(QFile::exists(dir.filePath("xlsCD34.xlsx")));
    EXPECT_TRUE(QFile::exists(dir.filePath("otro.xlsx")));
}

TEST_F(Recibos, GastoRealCargaYRepartePorElGrupoDeLaCuenta) {
    // ComprobarPeriodo reports a missing start, then a missing end, then a start after the end.
    EXPECT_EQ(ComprobarPeriodo(QDate(), QDate(2024, 1, 1))->texto, T(Textos::kPeriodoSinInicio));
    EXPECT_EQ(ComprobarPeriodo(QDate(2024, 1, 1), QDate())->texto, T(Textos::kPeriodoSinFin));
    EXPECT_EQ(ComprobarPeriodo(QDate(2024, 2, 1), QDate(2024, 1, 1))->texto, T(Textos::kPeriodoAlReves));
    comunidad(1, "GASTO REAL");
    tipo(1, 1, "PISO");
    const int a = finca(1, 1, 1, "25"), b = finca(1, 2, 1, "75");
    concepto(1, 1, "LUZ", true, "6280000");
    concepto(1, 2, "AGUA", true, "6281000");   // no invoices: keeps its amounts
    concepto(1, 3, "LIMPIEZA", true, "6220000");
    // With no distribution group in the community, CargarGastoReal returns this message instead of
    // loading anything.
    EXPECT_EQ(*CargarGastoReal(1, QDate(2024, 1, 1), QDate(2024, 3, 31)), T(Textos::kSinGruposReparto));
    grupoComunidad(1, 1, false);
    // One closed and one open liquidation; PrepararGastoReal is expected to leave only the closed
    // one.
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, CERRADA) VALUES (1, 1, 'S')");
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, CERRADA) VALUES (2, 1, 'N')");
    // Inserts an expense invoice for community 1 with the given date, account and principal, and
    // no VAT.
    auto factura = [&](const char* fecha, const char* cuenta, const char* importe) {
        ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
                 "EUROPRINCIPAL, EUROIVA) VALUES (NEXT VALUE FOR GEN_GASTOS, 'GASTO', 'F', :p1, 1, :p2, :p3, 0)",
                 {QDate::fromString(fecha, Qt::ISODate), cuenta, M(importe)});
    };
    factura("2024-02-01", "6280000", "100");
    factura("2024-02-01", "6220000", "10");
    // Dated May, outside the January to March period, so these 999 are not counted.
    factura("2024-05-01", "6220000", "999");
    PrepararGastoReal(1);
    EXPECT_EQ(uno("SELECT LIST(CODIGO) FROM LIQUIDACIONES").toString(), "1");
    ejecutar("UPDATE COMUNIDAD_CUENTAS SET CODGRUPO = 1 WHERE CUENTA = '6220000'");
    // Every amount starts at 3, so a concept with no invoices can be seen keeping its old amounts.
    ejecutar("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 3");
    QStringList vistos;
    // Progress texts are gathered through the callback, one per concept in concept order; an empty
    // result means the load went through.
    EXPECT_FALSE(CargarGastoReal(1, QDate(2024, 1, 1), QDate(2024, 3, 31), [&](const QString& s) { vistos << s; }));
    EXPECT_EQ(vistos, QStringList({"Calculando: LUZ", "Calculando: AGUA", "Calculando: LIMPIEZA"}));
    // LUZ's account has no group: group 0, by the property's coefficient.
    EXPECT_EQ(importeConcepto(1, 1, a), Money::of("25"));
    EXPECT_EQ(importeConcepto(1, 1, b), Money::of("75"));
    EXPECT_EQ(importeConcepto(1, 2, a), Money::of("3"));
    // LIMPIEZA over group 1 in equal parts.
    EXPECT_EQ(importeConcepto(1, 3, a), Money::of("5"));
    EXPECT_EQ(importeConcepto(1, 3, b), Money::of("5"));
}

}  // namespace
