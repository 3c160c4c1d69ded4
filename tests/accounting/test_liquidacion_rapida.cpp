// A closing of a community of 300 properties gives, table by table and row by row, what the
// closing's first, straightforward form gives over the same books (as the closings' first
// script defined it, kept among this test's data, and run as a provisional settlement beside
// it), and a few figures worked by hand.
#include "AyudaCierres.h"
#include "Esquema.h"
#include <QFile>
#include <utility>

namespace {

// The closing's first forms of SPLIQUIDACION, SP_RELLENA_DEUDORES and LIQUIDACION_RELLENA_CONCEPTOS,
// under other names.
void CrearFormasPrimeras(BaseDatos& d) {
    QFile f(QString(TV_SOURCE_DIR) + "/tests/accounting/datos/liquidacion_primera.sql");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(f.readAll());
    int creadas = 0;
    for (QString s : Esquema::dividirSentencias(script)) {
        for (const auto& [nombre, otro] : {std::pair{"SPLIQUIDACION", "PRIMERA_SPLIQUIDACION"},
                                           {"SP_RELLENA_DEUDORES", "PRIMERA_SP_RELLENA_DEUDORES"},
                                           {"LIQUIDACION_RELLENA_CONCEPTOS", "PRIMERA_RELLENA_CONCEPTOS"}})
            if (s.startsWith(QString("CREATE OR ALTER PROCEDURE %1 ").arg(nombre))) {
                s.replace(QString("PROCEDURE %1 ").arg(nombre), QString("PROCEDURE %1 ").arg(otro));
                d.ejecutarDirecto(s);
                ++creadas;
            }
    }
    ASSERT_EQ(creadas, 3);
}

}  // namespace

// 300 properties (one in ten a shop, the group "PORTAL" leaves shops out) of 100 owners, three
// each; receipts in December 2023 (closed) and two months of 2024, collected in part, one in
// fifty returned, one in thirty without owner; 60 expenses over four accounts, one in seven
// charged to a property, most paid; an income; payments on account.
class LiquidacionGrande : public Cierres {
protected:
    void SetUp() override {
        Cierres::SetUp();
        for (const char* sql : {
                 "DELETE FROM INMUEBLES",
                 "UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6290000', 'LIMPIEZA') MATCHING (CUENTA)",
                 "UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6230000', 'ASCENSOR') MATCHING (CUENTA)",
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 100) DO BEGIN "
                 "UPDATE OR INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
                 "VALUES (:I, 1, 'DUEÑO ' || :I, 'C/ MAYOR', 'SEVILLA', 'SEVILLA', 'ESPAÑA') MATCHING (CODIGO); "
                 "I = I + 1; END END",
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 300) DO BEGIN "
                 "INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, COEFICIENTE, "
                 "SALDO_INICIAL, CODCLIENTE) VALUES (:I, 1, :I, 'PISO ' || :I, IIF(MOD(:I, 10) = 0, 2, 1), "
                 "0.2 + MOD(:I, 7) * 0.05, MOD(:I, 4) * 5, MOD(:I - 1, 100) + 1); I = I + 1; END END",
                 "INSERT INTO COMUNIDAD_CUENTAS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (1, '6290000', 1)",
                 "INSERT INTO COMUNIDAD_CUENTAS_INGRESOS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (1, '7590000', 2)",
                 // Receipts of months 0 (December 2023), 1 and 2 of 2024.
                 "EXECUTE BLOCK AS DECLARE I INTEGER; DECLARE M INTEGER = 0; DECLARE R INTEGER; BEGIN "
                 "WHILE (M <= 2) DO BEGIN I = 1; WHILE (I <= 300) DO BEGIN R = 1000 + I * 10 + M; "
                 "INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, DEPARTAMENTO, REFRECIBO, "
                 "FECHAEMISION, MESEMISION, ANOEMISION, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) VALUES (:R, 1, "
                 "IIF(MOD(:I, 30) = 0, NULL, MOD(:I - 1, 100) + 1), 'DUEÑO', 'PISO;' || :I, :R, "
                 "DATEADD(:M MONTH TO DATE '2023-12-01'), IIF(:M = 0, 12, :M), IIF(:M = 0, 2023, 2024), 60, 0, 60); "
                 "INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, DESCONCEPTO, EUROIMPORTE) "
                 "VALUES (:R, :R, :I, 'CUOTA', 60); "
                 "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
                 "VALUES (:R, 1, '7000000', 'CUOTA', 45); "
                 "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
                 "VALUES (:R, 2, '7000001', 'FONDO', 15); "
                 "IF (MOD(:I, 4) <> 0 OR :M = 0) THEN EXECUTE PROCEDURE DARCOBRO :R, "
                 "DATEADD(:M MONTH TO TIMESTAMP '2023-12-10 00:00:00'), IIF(MOD(:I, 3) = 0, 50, 60), 7; "
                 "IF (:M = 1 AND MOD(:I, 50) = 0 AND MOD(:I, 4) <> 0) THEN EXECUTE PROCEDURE ELIMINACOBRO :R, DATE '2024-01-20', 'S'; "
                 "I = I + 1; END M = M + 1; END END",
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 300) DO BEGIN "
                 "IF (MOD(:I, 11) = 0) THEN INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, "
                 "CODINMUEBLE, FECHAENTREGA, IMPORTEENTREGA, SALDO, COMENTARIO, CODCUENTACOBRO) VALUES (:I + 10, 1, "
                 "MOD(:I - 1, 100) + 1, :I, DATE '2024-02-15', 25, 25, 'A CUENTA', 7); I = I + 1; END END",
                 "EXECUTE BLOCK AS DECLARE G INTEGER = 100; BEGIN WHILE (G < 160) DO BEGIN "
                 "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
                 "EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, CODINMUEBLE) VALUES (:G, 'GASTO', 'FACTURA', "
                 "DATEADD(MOD(:G, 2) MONTH TO DATE '2024-01-05'), 1, "
                 "DECODE(MOD(:G, 4), 0, '6260000', 1, '6220000', 2, '6290000', '6230000'), 77.77, 0, 0, 77.77, "
                 "IIF(MOD(:G, 7) = 0, MOD(:G * 13, 300) + 1, NULL)); "
                 "IF (MOD(:G, 5) <> 0) THEN EXECUTE PROCEDURE DARCOBROGASTO :G, TIMESTAMP '2024-02-20 00:00:00', "
                 "IIF(MOD(:G, 6) = 0, 40, 77.77), 7; G = G + 1; END END",
             })
            dm->datos.ejecutarDirecto(sql);  // in a transaction of its own: the blocks' variables are no parameters
        gasto(200, "INGRESO", "2024-02-01", "-1000.01", "7590000");
        pagar(200, QDate(2024, 2, 3), "-1000.01", 7);
        commit();
        CrearCierre(*dm, 1, QDate(2023, 12, 1), QDate(2023, 12, 31), "PUESTO1");
    }

    // The rows of a settlement's table, its code column left out, in key order.
    QStringList filas(const QString& tabla, const QString& columna, int liquidacion, const QString& orden) {
        auto c = dm->NuevaConsulta(QString("SELECT * FROM %1 WHERE %2 = :L ORDER BY %3").arg(tabla, columna, orden));
        Consulta& q = *c;
        q.bind("L", liquidacion);
        q.open();
        QStringList r;
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < q.numCampos(); ++i)
                if (q.nombreCampo(i) != columna && q.nombreCampo(i) != "CODIGO")
                    f << q.nombreCampo(i) + "=" + q.campo(i).asString();
            r << f.join(' ');
        }
        return r;
    }
};

TEST_F(LiquidacionGrande, ElCierreDaLoMismoQueSuPrimeraFormaFilaAFila) {
    CrearFormasPrimeras(dm->datos);
    Procedimiento p(dm->datos, dm->transacion, "PRIMERA_SPLIQUIDACION");
    p.bind("CODCOMUNIDAD", 1)
        .bind("FECHAINICIO", QDateTime(QDate(2024, 1, 1), QTime(0, 0)))
        .bind("FECHAFIN", QDateTime(QDate(2024, 12, 31), QTime(0, 0)))
        .bind("CERRADA", "N")
        .bind("FECHACREACION", QDateTime::currentDateTime())
        .bind("MAQUINA", "PRIMERA")
        .bind("INDIVIDUALIZADO", "S");
    p.ejecutar();
    const int primera = p.salida("CODIGO").asInt();
    ejecutar("EXECUTE PROCEDURE PRIMERA_SP_RELLENA_DEUDORES :p1, DATE '2024-01-01', DATE '2024-12-31'", {primera});
    ejecutar("EXECUTE PROCEDURE PRIMERA_RELLENA_CONCEPTOS :p1", {primera});
    commit();
    const int liq = cerrar();
    ASSERT_GT(liq, 0);

    const struct {
        const char *tabla, *columna, *orden;
    } tablas[] = {
        {"LIQUIDACION_DETALLE", "CODLIQUIDACION", "CODIGO"},
        {"LIQUIDACION_CUADRO", "CODIGOLIQUIDACION", "CODINMUEBLE"},
        {"LIQUIDACION_CUADRODETALLE", "CODIGOLIQUIDACION", "CODINMUEBLE, CUENTA, TIPO, GRUPOREPARTO"},
        {"LIQUIDACION_SALDOS", "CODIGOLIQUIDACION", "CODINMUEBLE"},
        {"LIQUIDACIONES_COBR_DEUDA", "CODIGOLIQUIDACION", "CODRECAUDACION"},
        {"LIQUIDACION_AGRUPADOSCONCEPTOS", "CODIGOLIQUIDACION", "CUENTACONTABLE, DESCRIPCION"},
        {"LIQUIDACIONES_GAS_ING", "CODIGOLIQUIDACION", "CODIGO"},
    };
    for (const auto& t : tablas) {
        const QStringList esperadas = filas(t.tabla, t.columna, primera, t.orden);
        const QStringList dadas = filas(t.tabla, t.columna, liq, t.orden);
        EXPECT_FALSE(esperadas.isEmpty()) << t.tabla;
        ASSERT_EQ(dadas.size(), esperadas.size()) << t.tabla;
        // The first row that differs, whole.
        for (int i = 0; i < dadas.size(); ++i)
            if (dadas[i] != esperadas[i]) {
                ADD_FAILURE() << t.tabla << "\n  " << dadas[i].toStdString() << "\n  expected\n  "
                              << esperadas[i].toStdString();
                break;
            }
    }
}

TEST_F(LiquidacionGrande, CifrasTrabajadasAMano) {
    const int liq = cerrar();
    const QString cuadro =
        QString("SELECT %1 FROM LIQUIDACION_CUADRO WHERE CODIGOLIQUIDACION = %2 AND CODINMUEBLE = %3");
    const QString deuda = QString("SELECT TOTALDEUDA FROM LIQUIDACIONES_COBR_DEUDA WHERE CODIGOLIQUIDACION = %1 "
                                  "AND CODRECAUDACION = %2");
    const struct {
        const char* que;
        QString sql;
        const char* esperado;
    } casos[] = {
        // Owner 4: properties 4, 104 and 204, whose 2024 receipts were never collected: 6 x 60.00.
        {"deuda del dueño 4", deuda.arg(liq).arg(1000 + 4 * 10 + 1), "360"},
        // Owner 3: property 3 pays 50.00 of 60.00 a month, 103 and 203 pay all: 2 x 10.00.
        {"deuda del dueño 3", deuda.arg(liq).arg(1000 + 103 * 10 + 2), "20"},
        // Receipts without owner are one debtor, those of 30, 60 ... 300: 60, 120, 180, 240 and
        // 300 never collected (5 x 2 x 60.00); 30, 90, 210 and 270 pay 50.00 a month (4 x 2 x
        // 10.00); 150 as those but its January collection returned (60.00 + 10.00).
        {"deuda sin dueño", deuda.arg(liq).arg(1000 + 30 * 10 + 1), "750"},
        // Property 1: its opening balance 5.00, its December receipt of 60.00 collected and 3.34
        // of the 1,000.00 income of December over 300 in equal parts, carried over by the
        // closing of December.
        {"saldo anterior de la 1", cuadro.arg("SALDOANTERIOR").arg(liq).arg(1), "68.34"},
        {"cobros de la 1", cuadro.arg("TOTALCOBROS").arg(liq).arg(1), "120"},
        // Property 11: 25.00 on account.
        {"a cuenta de la 11", cuadro.arg("ACUENTA").arg(liq).arg(11), "25"},
        // The income of 1,000.01 in equal parts over 300: 3.34 for the first property, 3.33 for the last.
        {"ingreso de la 1", cuadro.arg("INGESOSEXTRAS").arg(liq).arg(1), "3.34"},
        {"ingreso de la 300", cuadro.arg("INGESOSEXTRAS").arg(liq).arg(300), "3.33"},
        // A shop has no share of the group that leaves shops out.
        {"portal de la tienda 10", cuadro.arg("GRUPO1").arg(liq).arg(10), "0"},
    };
    for (const auto& c : casos) EXPECT_EQ(dinero(c.sql), Money::of(c.esperado)) << c.que;
    // Every group column adds up to the sum of its accounts' expenses of the year.
    EXPECT_EQ(dinero(QString("SELECT SUM(TOTALGASTO) FROM LIQUIDACION_CUADRO WHERE CODIGOLIQUIDACION = %1").arg(liq)),
              Money::of("4666.20"));
}
