// Metered consumption over a real database: the tariff, the readings of a new consumption,
// the receipts that carry it, the readings exchange file and the consumption window.
#include "AyudaRemesas.h"
#include "ReglasConsumos.h"
#include "Respondedor.h"
#include "uConsumo.h"
#include "uimprimir.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace Consumos;

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}
// GoogleTest uses these overloads to print values in failure messages; money is printed with four
// decimals, so a difference below the cent still shows.
void PrintTo(const Money& m, std::ostream* os) { *os << m.toString(4).toStdString(); }
void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

// Fixture shared by every test below. Properties `a`, `b` and `c` have owners, and `sinDueno` has
// none. Most tests first call `CalcularConsumo` to create the reading rows, then change them with
// `leer` or plain SQL.
class Consumo : public Remesas {
protected:
    // Community `com` with three owned properties (PISO 1..3) and one without an owner.
    void SetUp() override {
        Remesas::SetUp();
        // A fatal failure in the base setup leaves no database to build on, so the rest is
        // skipped.
        if (HasFatalFailure()) return;
        comunidad(1, "IMPORTE MANUAL");
        tipo(1, 1, "VIVIENDA");
        concepto(1, 1, "CUOTA");
        a = finca(1, 1, 1, "10");
        b = finca(1, 2, 1, "10");
        c = finca(1, 3, 1, "10");
        // The trailing false creates this property without an owner; readings and quotas later
        // leave it out.
        sinDueno = finca(1, 4, 1, "10", false);
        procedimiento("ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
        // Creates the ledger account that every consumption and receipt line below refers to as
        // 7050000.
        ejecutar("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (NEXT VALUE FOR GEN_CONTA_CUENTAS_ID + 1000, '7050000', 'AGUA')");
    }
    // Inserts an active water consumption for community 1 and returns the code it was given. An
    // empty `arrastra` stores NULL, so there is no carry-over from a previous consumption. `fijo`
    // is added to every tariff, and `minimo` is the floor applied to the tranche charge before the
    // fixed part is added.
    int consumo(int codigo, const QString& activa = "S", QVariant arrastra = {}, const char* fijo = "0",
                const char* minimo = "0") {
        ejecutar("INSERT INTO CONSUMO (CODIGO, CODCOMUNIDAD, FECHALECTURA, DESCRIPCION, ACTIVA, CODIGOARRASTRA, "
                 "CUENTACONTABLE, IMPORTEFIJO, IMPORTEMINIMO) VALUES (:p1, 1, TIMESTAMP '2025-03-01 00:00:00', "
                 "'AGUA', :p2, :p3, '7050000', :p4, :p5)",
                 {codigo, activa, arrastra, M(fijo), M(minimo)});
        return codigo;
    }
    // Adds a tranche to consumption `cons`. A `hasta` of "0" leaves it open upward: in the first
    // tariff case the tranche from 20 to 0 charges the 5 units above 20.
    void tramo(int cons, const char* desde, const char* hasta, const char* unidad, const char* fijo = "0",
               const char* acumula = "S") {
        ejecutar("INSERT INTO CONSUMO_TRAMOS (CODCONSUMO, DESDE, HASTA, EUROSUNIDAD, EUROSTRAMO, ACUMULA) "
                 "VALUES (:p1, :p2, :p3, :p4, :p5, :p6)",
                 {cons, M(desde), M(hasta), M(unidad), M(fijo), acumula});
    }
    // Only updates an existing row, so `CalcularConsumo` must have created the readings first;
    // otherwise nothing changes.
    void leer(int cons, int finca, const char* ant, const char* act) {
        ejecutar("UPDATE CONSUMO_LECTURAS SET LECTURAANT = :p1, LECTURAACT = :p2 WHERE CODCONSUMO = :p3 "
                 "AND CODINMUEBLE = :p4", {M(ant), M(act), cons, finca});
    }
    Money tarifa(int cons, int finca) {
        return dinero("SELECT IMPORTE_TARIFA FROM CONSUMO_LECTURAS WHERE CODCONSUMO = :p1 AND CODINMUEBLE = :p2",
                      {cons, finca});
    }
    int lecturas(int cons) { return uno("SELECT COUNT(*) FROM CONSUMO_LECTURAS WHERE CODCONSUMO = :p1", {cons}).toInt(); }
    // Writes the raw bytes into the test folder and returns the full path, which the loaders then
    // open.
    QString escribirFichero(const QString& nombre, const QByteArray& texto) {
        const QString f = carpeta() + "/" + nombre;
        QFile q(f);
        q.open(QIODevice::WriteOnly);
        q.write(texto);
        return f;
    }
    int a = 0, b = 0, c = 0, sinDueno = 0;
};

// ---- Tariff --------------------------------------------------------------------------------

TEST_F(Consumo, TarifaPorTramosConYSinAcumularYPorDebajoDelMinimo) {
    // Each case uses the same fixed 5 and tranches 0–10 at 0.50, 10–20 at 1.00 and 20+ at 2.00. It
    // varies whether the tranches accumulate, the readings and the minimum.
    struct Caso {
        const char* nombre;
        const char* acumula;
        const char* ant;
        const char* act;
        const char* minimo;
        const char* tarifa;
        int tramos;          // detail rows charged
    } casos[] = {
        {"three tranches accumulated: 5 + 10 + 10 + 5 fixed", "S", "100", "125", "0", "30.00", 3},
        {"ends in the third, none accumulating: 25 x 2 + 5", "N", "100", "125", "0", "55.00", 1},
        {"below the minimum: 1.50 lifted to 4, plus 5", "S", "100", "103", "4", "9.00", 1},
        {"decimals kept: 12.25 = 5 + 2.25, plus 5", "S", "100.25", "112.5", "0", "12.25", 2},
        {"exactly the top of the first tranche", "S", "0", "10", "0", "10.00", 1},
        {"a meter turned back charges the minimum only", "S", "50", "40", "3", "8.00", 0},
    };
    // Codes start at 11 because of the pre-increment, and the detail query after the loop reads
    // consumption 11, which is the first, accumulated case.
    int codigo = 10;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const int cons = consumo(++codigo, "S", {}, "5", k.minimo);
        tramo(cons, "0", "10", "0.50", "0", k.acumula);
        tramo(cons, "10", "20", "1.00", "0", k.acumula);
        // Case "a meter turned back": 40 − 50 = −10 units reach no tranche, so there are no detail
        // rows, and the charge is the minimum 3 plus the fixed 5 = 8.
        tramo(cons, "20", "0", "2.00", "0", k.acumula);
        // Creates the reading rows that `leer` fills in next; calling it after `leer` would find
        // no row to update.
        CalcularConsumo(cons);
        leer(cons, a, k.ant, k.act);
        const Lectura r = CalcularLectura(cons, a);
        EXPECT_EQ(r.importe, Money::of(k.tarifa));
        EXPECT_EQ(tarifa(cons, a), Money::of(k.tarifa));
        // The consumption is not clamped at zero: the turned-back case returns −10.
        EXPECT_EQ(r.consumo, Money::of(k.act) - Money::of(k.ant)) << "returned with its decimals";
        EXPECT_EQ(uno("SELECT COUNT(*) FROM CONSUMO_DETALLE D JOIN CONSUMO_LECTURAS L ON L.CODIGO = D.CODLECTURA "
                      "WHERE L.CODCONSUMO = :p1 AND L.CODINMUEBLE = :p2", {cons, a}).toInt(), k.tramos);
    }
    // The detail of the accumulated case: units and charge of each tranche.
    auto q = dm->NuevaConsulta("SELECT D.CONSUMO, D.IMPORTE FROM CONSUMO_DETALLE D JOIN CONSUMO_LECTURAS L "
                               "ON L.CODIGO = D.CODLECTURA WHERE L.CODCONSUMO = 11 AND L.CODINMUEBLE = :F ORDER BY D.DESDE");
    q->bind("F", a);
    q->open();
    QStringList detalle;
    while (q->next()) detalle << q->campo(0).asMoney().toString(0) + "x" + q->campo(1).asMoney().toString();
    // 25 accumulated units split as 10 at 0.50 = 5.00, 10 at 1.00 = 10.00 and 5 at 2.00 = 10.00.
    // Adding the fixed 5 gives the 30.00 asserted in the first case.
    EXPECT_EQ(detalle.join(" "), "10x5.00 10x10.00 5x10.00");
}

TEST_F(Consumo, SinTramosSeConservaLaTarifaTecleadaYElConsumoEsActualMenosAnterior) {
    const int cons = consumo(5);
    CalcularConsumo(cons);
    ejecutar("UPDATE CONSUMO_LECTURAS SET LECTURAANT = 100, LECTURAACT = 150, CONSUMO = 7, IMPORTE_TARIFA = 12.34 "
             "WHERE CODCONSUMO = 5 AND CODINMUEBLE = :p1", {a});
    // The assertion runs straight after the UPDATE, before any other call, so the stored CONSUMO
    // of 150 − 100 = 50 replaced the typed 7 in the database itself.
    EXPECT_EQ(dinero("SELECT CONSUMO FROM CONSUMO_LECTURAS WHERE CODCONSUMO = 5 AND CODINMUEBLE = :p1", {a}),
              Money::of("50")) << "whatever was typed in the consumption";
    CalcularConsumo(cons);
    // With no tranches, recomputing leaves the typed tariff 12.34 untouched.
    EXPECT_EQ(tarifa(cons, a), Money::of("12.34"));
    // A null previous reading counts as zero, so the consumption is the current reading, 3.5.
    EXPECT_EQ(ConsumoDeLectura(QVariant(), QVariant::fromValue(Money::of("3.5"))), Money::of("3.5"));
}

// ---- Readings of a new consumption -----------------------------------------------------------

TEST_F(Consumo, UnConsumoNuevoLeeCadaPropiedadConDuenoYArrastraLaLecturaAnterior) {
    const int primero = consumo(1);
    CalcularConsumo(primero);
    // Only `a`, `b` and `c` get a row; `sinDueno` has no owner and gets none.
    EXPECT_EQ(lecturas(primero), 3) << "owned properties only";
    EXPECT_EQ(uno("SELECT COUNT(*) FROM CONSUMO_LECTURAS WHERE CODCONSUMO = 1 AND CODINMUEBLE = :p1", {sinDueno}).toInt(), 0);
    EXPECT_EQ(uno("SELECT DEPARTAMENTO FROM CONSUMO_LECTURAS WHERE CODCONSUMO = 1 AND CODINMUEBLE = :p1", {b}).toString(),
              "PISO 2");
    // New readings start at zero in both columns.
    EXPECT_EQ(dinero("SELECT SUM(LECTURAANT + LECTURAACT) FROM CONSUMO_LECTURAS WHERE CODCONSUMO = 1"), Money());
    leer(primero, a, "0", "120.5");
    leer(primero, b, "0", "80");
    // Removing `c`'s row makes the carry-over fall back to 0 for it, as the case list below
    // expects.
    ejecutar("DELETE FROM CONSUMO_LECTURAS WHERE CODCONSUMO = 1 AND CODINMUEBLE = :p1", {c});

    // Passing the first code as `arrastra` makes this consumption carry the readings over.
    const int segundo = consumo(2, "S", primero);
    CalcularConsumo(segundo);
    // Carried properties start with both previous and current equal to the old current reading, so
    // their consumption is zero.
    struct Caso { int finca; const char* ant; } casos[] = {{a, "120.5"}, {b, "80"}, {c, "0"}};
    for (const Caso& k : casos) {
        auto q = dm->NuevaConsulta("SELECT LECTURAANT, LECTURAACT, CONSUMO FROM CONSUMO_LECTURAS "
                                   "WHERE CODCONSUMO = :C AND CODINMUEBLE = :F");
        q->bind("C", segundo).bind("F", k.finca);
        ASSERT_TRUE(q->abrirPrimera());
        EXPECT_EQ(q->campo(0).asMoney(), Money::of(k.ant));
        EXPECT_EQ(q->campo(1).asMoney(), Money::of(k.ant));
        EXPECT_EQ(q->campo(2).asMoney(), Money());
    }
    // Running it again adds nothing.
    CalcularConsumo(segundo);
    // Recomputing an existing consumption only fills properties that lack a row, so the count
    // stays at 3.
    EXPECT_EQ(lecturas(segundo), 3);
}

// ---- Quotas and receipts -------------------------------------------------------------------

TEST_F(Consumo, LaRemesaLlevaLosConsumosActivosAlCentimo) {
    for (int f : {a, b, c}) cuota(1, 1, f, "20");
    // Water: fixed 2.50, then 0.333 per unit up to 10 and 1.10 per unit above. Gas is inactive, so
    // its 99 charges must appear nowhere.
    const int agua = consumo(7, "S", {}, "2.5");
    tramo(agua, "0", "10", "0.333");
    tramo(agua, "10", "0", "1.10");
    const int gas = consumo(8, "N");
    CalcularConsumo(agua);
    CalcularConsumo(gas);
    leer(agua, a, "10", "22");     // 10 x 0.333 = 3.33 + 2 x 1.10 = 2.20 + 2.50 = 8.03
    leer(agua, b, "0", "3");       // 0.999 -> 1.00 + 2.50 = 3.50
    // `c` gets a manual amount with three decimals and no readings; the quota must use it rounded
    // to cents.
    ejecutar("UPDATE CONSUMO_LECTURAS SET IMPORTE = 4.446 WHERE CODCONSUMO = 7 AND CODINMUEBLE = :p1", {c});
    leer(gas, a, "0", "100");
    ejecutar("UPDATE CONSUMO_LECTURAS SET IMPORTE = 99 WHERE CODCONSUMO = 8");
    // Recomputes after the readings are set, so the tariffs below reflect `leer`.
    CalcularConsumo(agua);
    EXPECT_EQ(tarifa(agua, a), Money::of("8.03"));
    EXPECT_EQ(tarifa(agua, b), Money::of("3.50"));

    // The quota of one receipt carries the active consumption; SOLOCUOTA leaves it out.
    auto cuotaDe = [&](int f, const char* soloConsumos, const char* soloCuota) {
        auto q = dm->NuevaConsulta("EXECUTE PROCEDURE CALCULACUOTA(1, :F, 3, 2025, 0, :S, :Q, NULL)");
        q->bind("F", f).bind("S", soloConsumos).bind("Q", soloCuota);
        q->execute();
        return q->campo("PRINCIPAL").asMoney();
    };
    // 20 of quota plus `a`'s 8.03 of water; the inactive gas adds nothing.
    EXPECT_EQ(cuotaDe(a, "N", "N"), Money::of("28.03"));
    EXPECT_EQ(cuotaDe(a, "N", "S"), Money::of("20"));
    EXPECT_EQ(cuotaDe(a, "S", "N"), Money::of("8.03"));
    // 20 + 4.446 gives 24.45, because the manual amount is rounded to the cent.
    EXPECT_EQ(cuotaDe(c, "N", "N"), Money::of("24.45")) << "the manual amount, in cents";
    procedimiento("GRABA_CUOTA", {{"CODCOMUNIDAD", 1}});
    // Saving the quotas stores 20 + 3.50 for `b`.
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM INMUEBLES WHERE CODIGO = :p1", {b}), Money::of("23.50"));

    const int r = emitir(1);
    auto items = dm->NuevaConsulta(
        "SELECT R.CODINMUEBLE, G.EUROIMPORTE, G.CUENTACONTABLE, G.DESCRIPCION, R.LECTURAANT, R.LECTURAACT, R.CONSUMO "
        "FROM VOLUNTA V JOIN ATRIVAR_R R ON R.CODRECAUDACION = V.CODRECAUDACION "
        "JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R "
        "WHERE V.CODREMESAS = :R AND G.ESCONSUMO = 'S' AND R.DESCONCEPTO = 'CONTADOR' ORDER BY R.CODINMUEBLE");
    items->bind("R", r);
    items->open();
    QStringList vistos;
    while (items->next())
        vistos << QString("%1 %2 %3 %4 %5-%6=%7")
                      .arg(items->campo(0).asInt() == a ? "A" : items->campo(0).asInt() == b ? "B" : "C")
                      .arg(items->campo(1).asMoney().toString(), items->campo(2).asString(), items->campo(3).asString(),
                           items->campo(4).asMoney().toString(1), items->campo(5).asMoney().toString(1),
                           items->campo(6).asMoney().toString(1));
    // The water line of `c` carries its manual 4.45 with zero readings; `a` and `b` show their
    // readings and consumption.
    EXPECT_EQ(vistos, (QStringList{"A 8.03 7050000 AGUA 10.0-22.0=12.0", "B 3.50 7050000 AGUA 0.0-3.0=3.0",
                                   "C 4.45 7050000 AGUA 0.0-0.0=0.0"}));
    // The receipts add up to 28.03 + 23.50 + 24.45 = 75.98; `sinDueno` has no quota.
    EXPECT_EQ(dinero("SELECT SUM(EUROIMPORTE) FROM VOLUNTA WHERE CODREMESAS = :p1", {r}), Money::of("75.98"));
}

// ---- Readings exchange file ------------------------------------------------------------------

TEST_F(Consumo, ElFicheroDeLecturasSaleByteAByte) {
    // These names mix accents, `&`, `<`, `>` and quotes, to check how the export cleans and
    // escapes text.
    ejecutar("UPDATE CLIENTES SET APEYNOM = :p1 WHERE CODIGO = (SELECT CODCLIENTE FROM INMUEBLES WHERE CODIGO = :p2)",
             {T("BAÑO & COCINA <SL> \"Ú\""), a});
    ejecutar("UPDATE INMUEBLES SET DEPARTAMENTO = :p1 WHERE CODIGO = :p2", {T("1º Á"), b});
    // With `c` deleted, only `a` and `b` are exported; `sinDueno` does not appear either.
    ejecutar("DELETE FROM INMUEBLES WHERE CODIGO = :p1", {c});
    // The export adds the .xml extension to a bare name, as the path opened next shows.
    ExportarLecturasXML(NombreFicheroLecturas(carpeta() + "/agua"), 1, T("COMUNIDAD ÑANDÚ"));
    QFile f(carpeta() + "/agua.xml");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Accented letters lose their accents, `º` and `&` become spaces, and `<`, `>` and quotes
    // become entities. Lines end in CRLF, and the reading fields hold one blank for the reading
    // company to fill.
    const QByteArray esperado = QString(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Document xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.008.001.02\">\r\n"
        "<!--- informacion a tener en cuenta -->\r\n"
        "<!--- la empresa lectora solo debe modificar los campos de lecturas, consumo e importe -->\r\n"
        "<cabecera>\r\n<codcomunidad>1</codcomunidad>\r\n<comunidad>COMUNIDAD NANDU</comunidad>\r\n</cabecera>\r\n<body>\r\n"
        "<propiedad>\r\n  <propiedad_codigo>%1</propiedad_codigo>\r\n  <propiedad_nombre>PISO 1</propiedad_nombre>\r\n"
        "  <propietario_nombre>BANO   COCINA &lt;SL&gt; &quot;U&quot;</propietario_nombre>\r\n"
        "  <lectura_ant> </lectura_ant>\r\n  <lectura_act> </lectura_act>\r\n  <consumo> </consumo>\r\n"
        "  <importe_total> </importe_total>\r\n</propiedad>\r\n"
        "<propiedad>\r\n  <propiedad_codigo>%2</propiedad_codigo>\r\n  <propiedad_nombre>1  A</propiedad_nombre>\r\n"
        "  <propietario_nombre>PROPIETARIO 2</propietario_nombre>\r\n"
        "  <lectura_ant> </lectura_ant>\r\n  <lectura_act> </lectura_act>\r\n  <consumo> </consumo>\r\n"
        "  <importe_total> </importe_total>\r\n</propiedad>\r\n"
        "</body> \r\n</Document>\r\n").arg(a).arg(b).toUtf8();
    // Both sides are compared as std::string, so a mismatch prints the whole text.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), QString::fromUtf8(esperado).toStdString());
    // No temporary file may be left beside the result.
    EXPECT_FALSE(QFile::exists(carpeta() + "/agua.xmltmp"));
    // A name that already ends in XML, in any case, is returned unchanged.
    EXPECT_EQ(NombreFicheroLecturas("x.XML"), "x.XML");
    EXPECT_EQ(LimpiarTextoLecturas(T("BAÑO & COCINA")), "BANO   COCINA");
}

TEST_F(Consumo, CargarElFicheroDeLaLectora) {
    const int cons = consumo(3);
    CalcularConsumo(cons);
    // Every reading starts at 7 → 9 with tariff 3, so the rows the load leaves alone can be told
    // apart.
    ejecutar("UPDATE CONSUMO_LECTURAS SET LECTURAANT = 7, LECTURAACT = 9, IMPORTE_TARIFA = 3 WHERE CODCONSUMO = 3");
    const FormatoRegion::Formato espanol = FormatoRegion::calcular(T("ESPAÑA"), T("€"));
    ASSERT_EQ(espanol.decimal, ',');
    // A null argument omits its element entirely, while " " writes an element holding a blank. The
    // fixed `<consumo>99` is there to show that the loader does not take the consumption from the
    // file.
    auto bloque = [](int k, const QString& ant, const QString& act, const QString& importe) {
        QString s = QString("<propiedad>\r\n  <propiedad_codigo>%1</propiedad_codigo>\r\n").arg(k);
        if (!ant.isNull()) s += "  <lectura_ant>" + ant + "</lectura_ant>\r\n";
        if (!act.isNull()) s += "  <lectura_act>" + act + "</lectura_act>\r\n";
        s += "  <consumo>99</consumo>\r\n";
        if (!importe.isNull()) s += "  <importe_total>" + importe + "</importe_total>\r\n";
        return s + "</propiedad>\r\n";
    };
    int ficheros = 0;
    // Each call writes a new numbered file with just the header and body the loader reads.
    auto fichero = [&](int com, const QString& cuerpo) {
        return escribirFichero(QString("lect%1.xml").arg(++ficheros), QString("<cabecera>\r\n<codcomunidad>%1</codcomunidad>\r\n</cabecera>\r\n<body>\r\n%2"
                                                   "</body> \r\n</Document>\r\n").arg(com).arg(cuerpo).toUtf8());
    };
    // Returns previous, current, consumption, amount and tariff of one reading of consumption 3,
    // as one string.
    auto fila = [&](int f) {
        auto q = dm->NuevaConsulta("SELECT LECTURAANT, LECTURAACT, CONSUMO, IMPORTE, IMPORTE_TARIFA "
                                   "FROM CONSUMO_LECTURAS WHERE CODCONSUMO = 3 AND CODINMUEBLE = :F");
        q->bind("F", f);
        q->abrirPrimera();
        QStringList r;
        for (int i = 0; i < 5; ++i) r << q->campo(i).asMoney().toString();
        return r.join(" ");
    };

    // Spanish numbers; a block without its amount changes nothing and lends nothing to the next,
    // which lacks its previous reading (kept as stored); empty elements are 0; an unknown
    // property is skipped.
    const QString bien = bloque(a, "1.250", "1.300", "12,5") + bloque(b, "5", "8", QString()) +
                         bloque(c, QString(), "20,25", "1") + bloque(999999, "1", "2", "3") +
                         bloque(sinDueno, " ", " ", " ");
    // The count is 2 because only `a` and `c` were written. `b` lacks an amount, 999999 is
    // unknown, and `sinDueno` has no reading row in this consumption.
    EXPECT_EQ(CargarLecturasXML(fichero(1, bien), cons, espanol), 2);
    // With ',' as the decimal mark, "1.250" is 1250, the consumption 1300 − 1250 = 50 is computed,
    // not read, and the loaded amount leaves the tariff at 0.
    EXPECT_EQ(fila(a), "1250.00 1300.00 50.00 12.50 0.00");
    EXPECT_EQ(fila(b), "7.00 9.00 2.00 0.00 3.00");
    // The previous reading 7 is kept from the database, not taken from `b`'s block, so 20.25 − 7 =
    // 13.25.
    EXPECT_EQ(fila(c), "7.00 20.25 13.25 1.00 0.00");

    // Another community's file, and a bad number half way through: nothing changes.
    const QStringList antes{fila(a), fila(b), fila(c)};
    // Each file fails at a different point, and each message must name the offending value.
    struct Caso { const char* nombre; QString ruta; const char* mensaje; } casos[] = {
        {"another community", fichero(2, bloque(b, "1", "2", "3")), "comunidad 2"},
        {"bad number half way", fichero(1, bloque(b, "1", "2", "3") + bloque(c, "1", "2x", "3")), "2x"},
        {"property key not a number", fichero(1, bloque(b, "1", "2", "3") + "<propiedad>\r\n  <propiedad_codigo>X1"
                                                  "</propiedad_codigo>\r\n</propiedad>\r\n"), "X1"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        try {
            CargarLecturasXML(k.ruta, cons, espanol);
            // Reached only if no exception was thrown.
            ADD_FAILURE() << "refused";
        } catch (const ErrorCargaLecturas& e) {
            EXPECT_TRUE(e.texto.contains(T(k.mensaje))) << e.texto.toStdString();
        }
        EXPECT_EQ((QStringList{fila(a), fila(b), fila(c)}), antes);
    }
    // With "." as the decimal mark, "." stays and "," goes.
    FormatoRegion::Formato punto = espanol;
    punto.decimal = '.';
    // The other mark is taken as a thousands separator and dropped, so both spellings give 1250.5.
    EXPECT_EQ(LeerNumeroLecturas("1,250.5", '.'), Money::of("1250.5"));
    EXPECT_EQ(LeerNumeroLecturas("1.250,5", ','), Money::of("1250.5"));
    // Text that is not a number gives an empty, false result instead of a zero.
    EXPECT_FALSE(LeerNumeroLecturas("abc", ','));
    EXPECT_EQ(CargarLecturasXML(fichero(1, bloque(a, "10.5", "12.75", "3.5")), cons, punto), 1);
    // 12.75 − 10.5 = 2.25, and the loaded amount 3.5 again leaves the tariff at 0.
    EXPECT_EQ(fila(a), "10.50 12.75 2.25 3.50 0.00");
}

// ---- The window ----------------------------------------------------------------------------

class VentanaConsumo : public Consumo {
protected:
    // Every window test starts with quotas of 20 on `a`, `b` and `c`, saved and committed.
    void SetUp() override {
        Consumo::SetUp();
        if (HasFatalFailure()) return;
        NombreComunidadActual = "COMUNIDAD 1";
        PermisosUsuario.PROHIBIR_ELIMINAR_CONSUMO = "N";
        for (int f : {a, b, c}) cuota(1, 1, f, "20");
        procedimiento("GRABA_CUOTA", {{"CODCOMUNIDAD", 1}});
        commit();
    }
    void abrir() {
        w = new TfrmConsumo;
        // Keeps the window alive after `close()`, so tests can query it afterwards; `TearDown`
        // deletes it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Replaces the consumption picker. It counts the calls, writes `arrastrar` as the chosen
        // code and reports a choice only when that code is positive.
        w->elegirConsumo = [this](QString& campo) {
            ++elegidos;
            campo = QString::number(arrastrar);
            return arrastrar > 0;
        };
        w->AbrirComunidad(1);
        w->show();
    }
    void TearDown() override {
        delete w;
        Consumo::TearDown();
    }
    // Clears the field and types the text as key events, so the window sees edits as a user would
    // make them.
    void escribir(QLineEdit* e, const QString& t) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, t);
    }
    // "Nuevo", description and account typed, "Grabar" answered with the queued answers.
    void nuevo(Respondedor& r, const QString& descripcion = "AGUA") {
        w->btnInsert->trigger();
        escribir(w->edDescripcion, descripcion);
        escribir(w->edCuenta, "7050000");
        r.responder(mrSi);
        w->btnpost->trigger();
    }
    TfrmConsumo* w = nullptr;
    int arrastrar = 0;
    int elegidos = 0;
};

TEST_F(VentanaConsumo, ElPrimerConsumoSeGrabaSinPreguntarYElSegundoArrastra) {
    abrir();
    EXPECT_EQ(w->windowTitle(), "Consumos de la comunidad: COMUNIDAD 1");
    {
        Respondedor r;
        w->btnInsert->trigger();
        // The readings tab stays disabled until the new consumption is saved.
        EXPECT_FALSE(w->PageControl1->isTabEnabled(1));
        EXPECT_EQ(w->qryDatos->valor("ACTIVA").toString(), "S");
        EXPECT_EQ(w->focusWidget(), w->edDescripcion);
        r.responder(mrOk);
        // Three saves: the first stops for the missing description, the second for the missing
        // account, and the third, with both typed, asks for confirmation.
        w->btnpost->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosConsumo::kSinDescripcion));
        escribir(w->edDescripcion, "agua");
        r.responder(mrOk);
        w->btnpost->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosConsumo::kSinCuenta));
        escribir(w->edCuenta, "7050000");
        r.responder(mrSi);
        w->btnpost->trigger();
        EXPECT_EQ(r.numVistos(), 3) << "no carry-over question for the first consumption";
    }
    const int primero = w->consumoActual();
    ASSERT_GT(primero, 0);
    // The description typed as "agua" is stored in capitals.
    EXPECT_EQ(uno("SELECT DESCRIPCION FROM CONSUMO WHERE CODIGO = :p1", {primero}).toString(), "AGUA");
    EXPECT_EQ(w->qryLecturas->numFilas(), 3) << "one reading per owned property";
    EXPECT_TRUE(w->PageControl1->isTabEnabled(1));
    leer(primero, a, "0", "44");
    commit();

    arrastrar = primero;
    {
        Respondedor r;
        // Answered first, because the carry-over question comes before the save confirmation that
        // `nuevo` queues.
        r.responder(mrSi);   // carry over
        nuevo(r, "AGUA 2");
        EXPECT_EQ(r.vistos().front().texto, T(TextosConsumo::kArrastrar)) << r.vistos().front().texto.toStdString();
    }
    // The picker was asked exactly once, after the carry-over was accepted.
    EXPECT_EQ(elegidos, 1);
    const int segundo = w->consumoActual();
    EXPECT_NE(segundo, primero);
    EXPECT_EQ(uno("SELECT CODIGOARRASTRA FROM CONSUMO WHERE CODIGO = :p1", {segundo}).toInt(), primero);
    // The second consumption starts from the 44 read in the first.
    EXPECT_EQ(dinero("SELECT LECTURAANT FROM CONSUMO_LECTURAS WHERE CODCONSUMO = :p1 AND CODINMUEBLE = :p2",
                     {segundo, a}), Money::of("44"));
}

TEST_F(VentanaConsumo, DesactivarRecalculaLasCuotasUnaVez) {
    const int cons = consumo(4);
    CalcularConsumo(cons);
    ejecutar("UPDATE CONSUMO_LECTURAS SET IMPORTE = 5 WHERE CODCONSUMO = 4 AND CODINMUEBLE = :p1", {a});
    procedimiento("GRABA_CUOTA", {{"CODCOMUNIDAD", 1}});
    commit();
    // 20 of quota plus the 5 of water.
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM INMUEBLES WHERE CODIGO = :p1", {a}), Money::of("25"));
    abrir();
    Respondedor r;
    r.aceptarTodo();
    // Unticking Active and saving drops the 5 from `a`'s quota, back to 20.
    w->cbActiva->click();
    w->btnpost->trigger();
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM INMUEBLES WHERE CODIGO = :p1", {a}), Money::of("20"))
        << "the quotas follow the deactivation";
    // Saved again unchanged: the quotas are not recomputed (a marker left in them stays).
    ejecutar("UPDATE INMUEBLES SET EUROIMPORTE = 1 WHERE CODIGO = :p1", {a});
    escribir(w->edOperador, "pepe");
    w->btnpost->trigger();
    // The operator is stored in capitals, and the quota marker 1 stays because only the operator
    // changed.
    EXPECT_EQ(uno("SELECT OPERADOR FROM CONSUMO WHERE CODIGO = 4").toString(), "PEPE");
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM INMUEBLES WHERE CODIGO = :p1", {a}), Money::of("1"));
}

TEST_F(VentanaConsumo, BorrarSegunElPermisoDelUsuario) {
    consumo(4);
    CalcularConsumo(4);
    commit();
    abrir();
    // The permission is read when deleting, not when the window opens, so changing it here takes
    // effect.
    PermisosUsuario.PROHIBIR_ELIMINAR_CONSUMO = "S";
    {
        Respondedor r;
        r.responder(mrOk);
        w->btnDelete->trigger();
        EXPECT_EQ(r.ultimo().texto, T("No tiene permisos de usuario para eliminar consumos"));
        // Only the refusal is shown; no deletion confirmation follows.
        EXPECT_EQ(r.numVistos(), 1);
    }
    EXPECT_EQ(uno("SELECT COUNT(*) FROM CONSUMO").toInt(), 1);
    PermisosUsuario.PROHIBIR_ELIMINAR_CONSUMO = "N";
    {
        Respondedor r;
        r.responder(mrSi);
        w->btnDelete->trigger();
    }
    EXPECT_EQ(uno("SELECT COUNT(*) FROM CONSUMO").toInt(), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM CONSUMO_LECTURAS").toInt(), 0) << "its readings go with it";
}

TEST_F(VentanaConsumo, LecturasTecleadasAnadidasYAlCerrarSeGrabanYConfirman) {
    const int cons = consumo(4);
    // A single tranche from 0 with no top, at 1 per unit, so the tariff equals the consumption.
    tramo(cons, "0", "0", "1");
    commit();
    abrir();
    // "+" does nothing while the consumption has no readings.
    int pedidos = 0;
    w->elegirInmueble = [&](QString& campo) {
        ++pedidos;
        campo = QString::number(sinDueno);
        return true;
    };
    w->bAnadirLectura->trigger();
    // With no readings loaded, the property picker is not even called.
    EXPECT_EQ(pedidos, 0);
    CalcularConsumo(cons);
    commit();
    // Reopens the community so the window reloads the three new readings.
    w->AbrirComunidad(1);
    ASSERT_EQ(w->qryLecturas->numFilas(), 3);
    {
        Respondedor r;
        r.responder(mrOk);
        // Adds the ownerless property the picker returns, giving a fourth reading.
        w->bAnadirLectura->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosConsumo::kAnadida));
        w->elegirInmueble = [&](QString& campo) {
            campo = QString::number(a);
            return true;
        };
        r.responder(mrOk);
        w->bAnadirLectura->trigger();
        // `a` already has a reading in this consumption, so adding it is refused.
        EXPECT_TRUE(r.ultimo().texto.startsWith(T("No se puede añadir esta propiedad"))) << r.ultimo().texto.toStdString();
    }
    EXPECT_EQ(w->qryLecturas->numFilas(), 4);
    EXPECT_EQ(uno("SELECT DEPARTAMENTO FROM CONSUMO_LECTURAS WHERE CODCONSUMO = 4 AND CODINMUEBLE = :p1", {sinDueno})
                  .toString(), "PISO 4");
    // A reading typed: consumption current - previous, the tariff recomputed.
    ASSERT_TRUE(w->qryLecturas->localizar("CODINMUEBLE", a));
    w->qryLecturas->setValor("LECTURAANT", QVariant::fromValue(Money::of("100")));
    w->qryLecturas->setValor("LECTURAACT", QVariant::fromValue(Money::of("150")));
    w->qryLecturas->setValor("CONSUMO", QVariant::fromValue(Money::of("7")));
    // The typed CONSUMO 7 is replaced by 150 − 100 = 50 units, charged at 1 each.
    ASSERT_TRUE(w->GrabarLectura());
    EXPECT_EQ(tarifa(cons, a), Money::of("50"));
    // A reading left in edit is written by the close, then committed.
    ASSERT_TRUE(w->qryLecturas->localizar("CODINMUEBLE", b));
    w->qryLecturas->setValor("LECTURAACT", QVariant::fromValue(Money::of("3")));
    // `b` is still being edited; closing must save it.
    w->close();
    EXPECT_FALSE(w->isVisible());
    // Reading from a second connection shows the change was committed, not only written.
    Tdm& otro = otroPuesto();
    auto q = otro.NuevaConsulta("SELECT LECTURAACT, IMPORTE_TARIFA FROM CONSUMO_LECTURAS WHERE CODCONSUMO = 4 AND CODINMUEBLE = :F");
    q->bind("F", b);
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_EQ(q->campo(0).asMoney(), Money::of("3"));
    // 3 units at 1 per unit.
    EXPECT_EQ(q->campo(1).asMoney(), Money::of("3")) << "the charges recomputed when the list closes";
}

TEST_F(VentanaConsumo, ElListadoDeUnaPropiedadSeleccionaPorSuClave) {
    const int cons = consumo(4);
    // 10 units at 1, then 2 per unit above 10: `a` with 15 units pays 10 + 10 = 20, and `b` with 4
    // pays 4.
    tramo(cons, "0", "10", "1");
    tramo(cons, "10", "0", "2");
    CalcularConsumo(cons);
    leer(cons, a, "0", "15");
    leer(cons, b, "0", "4");
    // Two properties with the same name: the key tells them apart.
    ejecutar("UPDATE INMUEBLES SET DEPARTAMENTO = 'IGUAL' WHERE CODIGO IN (:p1, :p2)", {a, b});
    CalcularConsumo(cons);
    commit();
    plantillas();
    abrir();
    ASSERT_TRUE(w->qryLecturas->localizar("CODINMUEBLE", a));
    struct Visto { QString plantilla; int lineas = 0; Money total; int tramos = 0; };
    Visto v;
    // Runs instead of showing the report. It loads and prepares the template, then counts the rows
    // of its data sources and sums the named field into the total.
    w->alMostrarListado = [&](TfrmImprimir& carrier, const QString& plantilla) {
        v = {};
        v.plantilla = plantilla;
        carrier.CargarPlantilla(plantilla);
        EXPECT_NO_THROW(carrier.Preparar());
        auto contar = [&](const char* nombre, const char* campo, Money* suma) {
            FuenteInforme* f = carrier.Datos.buscar(nombre);
            EXPECT_NE(f, nullptr) << nombre;
            if (!f) return 0;
            int n = 0;
            f->primero();
            while (f->siguiente()) {
                ++n;
                if (suma) *suma += f->valor(f->indiceCampo(campo)).value<Money>();
            }
            return n;
        };
        if (plantilla.contains("consumos2")) {
            v.lineas = contar("fslistado2", "IMPORTE_TARIFA", &v.total);
        } else {
            v.lineas = contar("fslistado", "TRAMO_IMPORTE", nullptr);
            contar("fsTotales", "IMPORTETOTAL", &v.total);
            v.tramos = contar("fsdesglosetramos", "IMPORTE", nullptr);
        }
    };
    // Only `a`'s two tranche rows and its 20.
    w->Imprimir(Listado::SoloPropiedad);
    EXPECT_TRUE(v.plantilla.contains("consumos"));
    EXPECT_EQ(v.lineas, 2) << "two tranche rows of A only";
    EXPECT_EQ(v.total, Money::of("20")) << "10 x 1 + 5 x 2";
    EXPECT_EQ(v.tramos, 2);
    w->Imprimir(Listado::Detallado);
    // Total 20 + 4 + 0 = 24.
    EXPECT_EQ(v.lineas, 4) << "A's two tranche rows, B's one and C with no charge";
    EXPECT_EQ(v.total, Money::of("24"));
    // The listing without detail uses the second template, with one line per reading.
    w->Imprimir(Listado::SinDetalle);
    EXPECT_TRUE(v.plantilla.contains("consumos2"));
    EXPECT_EQ(v.lineas, 3);
    EXPECT_EQ(v.total, Money::of("24"));
}

TEST_F(VentanaConsumo, EnviarYCargarDesdeLaVentana) {
    const int cons = consumo(4);
    CalcularConsumo(cons);
    commit();
    abrir();
    const QString ruta = carpeta() + "/envio.xml";
    // Replaces the save dialog with a fixed path.
    w->ficheroGuardar = [&] { return ruta; };
    {
        Respondedor r;
        r.responder(mrOk);
        w->bEnviarFichero->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosConsumo::kFicheroGenerado));
    }
    EXPECT_TRUE(QFile::exists(ruta)) << "a name ending in .xml keeps it";
    // The reading company fills A's block.
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString texto = QString::fromUtf8(f.readAll());
    f.close();
    // `a` is the first block in the file, so the first empty reading elements and the first empty
    // amount belong to it.
    const int i = texto.indexOf("  <lectura_ant> </lectura_ant>");
    texto.replace(i, QString("  <lectura_ant> </lectura_ant>\r\n  <lectura_act> </lectura_act>").size(),
                  "  <lectura_ant>1</lectura_ant>\r\n  <lectura_act>4</lectura_act>");
    // 32 is the length of `<importe_total> </importe_total>`, so only that element is replaced.
    texto.replace(texto.indexOf("<importe_total> </importe_total>"), 32, "<importe_total>2,5</importe_total>");
    const QString vuelta = escribirFichero("vuelta.xml", texto.toUtf8());
    w->ficheroAbrir = [&] { return vuelta; };
    {
        Respondedor r;
        r.responder(mrOk);
        w->bCargarFichero->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosConsumo::kCargaTerminada));
    }
    // "2,5" is loaded as 2.5, so the window reads the file with ',' as the decimal mark.
    EXPECT_EQ(dinero("SELECT IMPORTE FROM CONSUMO_LECTURAS WHERE CODCONSUMO = 4 AND CODINMUEBLE = :p1", {a}),
              Money::of("2.5"));
    // A file of another community is refused with the error and changes nothing.
    const QString otra = escribirFichero("otra.xml", texto.replace("<codcomunidad>1<", "<codcomunidad>2<").toUtf8());
    w->ficheroAbrir = [&] { return otra; };
    {
        Respondedor r;
        r.responder(mrOk);
        w->bCargarFichero->trigger();
        EXPECT_TRUE(r.ultimo().texto.startsWith(T(TextosConsumo::kErrorCarga)));
        // The load error is shown as an error message.
        EXPECT_EQ(r.ultimo().tipo, tmError);
    }
}
