// One community's closing, settlement reports and debt listings read that community's rows, not
// the office's. A database the program makes has no index statistics (its indexes are built on
// empty tables), so nothing but the statements' own shape keeps the optimizer from starting a
// join at a whole-office table. Community 2 holds years of receipts, payments, expenses,
// movements and closings; each statement of community 1 must read fewer rows of every
// whole-office table (sequential or through an index: reads of this attachment in
// MON$TABLE_STATS) than community 2 holds in it.
#include "AyudaCierres.h"
#include "Conexion.h"
#include "Consulta.h"
#include "ImpresionLiquidacion.h"
#include "LecturasTablas.h"
#include "ReglasDomiciliados.h"
#include "ReglasListados.h"
#include "ReglasRemesas.h"
#include "ReglasSaldosGrupos.h"
#include "uControlCaja.h"
#include <QMap>
#include <functional>

namespace {

// The tables every community writes into; community 2 holds at least kFilasOtra rows of each.
const char* const kTablasOficina[] = {
    "VOLUNTA",         "ATRIVAR_R",          "ATRIVAR_GASTOS",         "COBRO_BASE",
    "COBRO_BASE_MVTO", "REMESAS",            "COMUN_CUENTASCLIENTEMVTO", "GASTOSINGRESOS",
    "GASTOS_COBRO_BASE", "COMPENSACIONES",   "INMUEBLES",              "CLIENTES",
    "LIQUIDACIONES_VOLUNTA", "LIQUIDACIONES_GAS_ING", "COMUN_CUENTASCLIENTEMVTOAUX",
    "LIQUIDACIONES_COBR_DEUDA", "LIQUIDACION_CUADRO", "LIQUIDACION_SALDOS"};
const int kFilasOtra = 400;

}  // namespace

// Community 2: 400 properties and owners (each property with its direct-debit mandate), 602 bank
// accounts, 612 receipts of three years, nearly all paid, some returned; 600 expenses paid;
// payments on account; the three years closed.
class LecturasComunidad : public Cierres {
protected:
    void SetUp() override {
        Cierres::SetUp();
        comunidad(2);
        for (const char* sql : {
                 "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, ALIAS) VALUES (20, 2, 'ES00', 'OTRA')",
                 "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, ALIAS) VALUES (21, 2, 'ES00', 'OTRA 2')",
                 // The office's other accounts: with as many accounts as an office has, the
                 // optimizer reads a join of accounts and movements from the movements.
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 600) DO BEGIN "
                 "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, ALIAS) VALUES (1000 + :I, 2, 'ES00', "
                 "'OTRA'); I = I + 1; END END",
                 "INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (3, 2, 'VIVIENDA')",
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 400) DO BEGIN "
                 "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
                 "VALUES (2000 + :I, 2, 'VECINO ' || :I, 'C/ OTRA', 'SEVILLA', 'SEVILLA', 'ESPAÑA'); "
                 "INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, COEFICIENTE, "
                 "SALDO_INICIAL, CODCLIENTE, REFDOMICI, FECHA_MANDATO) VALUES (2000 + :I, 2, :I, 'PISO ' || :I, 3, 0.25, "
                 "0, 2000 + :I, 'M' || (2000 + :I), DATE '2020-01-01'); "
                 "I = I + 1; END END",
                 "INSERT INTO COMUNIDAD_CUENTAS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (2, '6220000', 0)",
                 // 17 receipts a month of 2021 to 2023 (over the properties in turn), each of a batch
                 // of its own.
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE M INTEGER; DECLARE R INTEGER; DECLARE F INTEGER; "
                 "BEGIN WHILE (I < 612) DO BEGIN M = I / 17; R = 50000 + I; F = 2001 + MOD(I * 7, 400); "
                 "INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION) "
                 "VALUES (:R, 2, 'CUOTAS', DATEADD(:M MONTH TO DATE '2021-01-01')); "
                 "INSERT INTO VOLUNTA (CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, CODCLIENTE, APEYNOM, DEPARTAMENTO, "
                 "REFRECIBO, FECHAEMISION, MESEMISION, ANOEMISION, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) VALUES (:R, "
                 ":R, 2, :F, 'VECINO', 'PISO', :R, DATEADD(:M MONTH TO DATE '2021-01-01'), MOD(:M, 12) + 1, "
                 "2021 + :M / 12, 40, 0, 40); "
                 "INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, DESCONCEPTO, EUROIMPORTE) "
                 "VALUES (:R, :R, :F, 'CUOTA', 40); "
                 "INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
                 "VALUES (:R, 1, '7000000', 'CUOTA', 40); "
                 "IF (MOD(I, 10) <> 9) THEN EXECUTE PROCEDURE DARCOBRO :R, "
                 "DATEADD(:M MONTH TO TIMESTAMP '2021-01-12 00:00:00'), 40, 20 + MOD(:I, 2); "
                 "IF (MOD(I, 25) = 3) THEN EXECUTE PROCEDURE ELIMINACOBRO :R, "
                 "DATEADD(:M MONTH TO DATE '2021-01-20'), 'S'; "
                 "I = I + 1; END END",
                 "EXECUTE BLOCK AS DECLARE G INTEGER = 0; BEGIN WHILE (G < 600) DO BEGIN "
                 "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
                 "EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE) VALUES (60000 + :G, 'GASTO', 'FACTURA', "
                 "DATEADD(:G / 17 MONTH TO DATE '2021-01-05'), 2, '6220000', 9.5, 0, 0, 9.5); "
                 "EXECUTE PROCEDURE DARCOBROGASTO 60000 + :G, DATEADD(:G / 17 MONTH TO TIMESTAMP '2021-01-25 00:00:00'), "
                 "9.5, 20 + MOD(:G, 2); G = G + 1; END END",
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 420) DO BEGIN "
                 "INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, CODINMUEBLE, FECHAENTREGA, "
                 "IMPORTEENTREGA, SALDO, COMENTARIO, CODCUENTACOBRO) VALUES (70000 + :I, 2, 2001 + MOD(:I, 400), "
                 "2001 + MOD(:I, 400), DATEADD(MOD(:I, 36) MONTH TO DATE '2021-01-15'), 5, 5, 'A CUENTA', 20); "
                 "I = I + 1; END END",
             })
            dm->datos.ejecutarDirecto(sql);
        commit();
        for (int ano = 2021; ano <= 2023; ++ano) CrearCierre(*dm, 2, {ano, 1, 1}, {ano, 12, 31}, "PUESTO1");
        for (const char* t : kTablasOficina)
            ASSERT_GE(contar(QString("SELECT COUNT(*) FROM %1").arg(t)), kFilasOtra) << t;
        ejercicio();
    }

    // The whole-office tables of which `f` read as many rows as community 2 holds, with the
    // rows it read in order and through an index.
    QStringList recorridas(const std::function<void()>& f) {
        const auto antes = LecturasTablas(dm->datos);
        f();
        const auto despues = LecturasTablas(dm->datos);
        QStringList r;
        for (const char* t : kTablasOficina) {
            const qint64 orden = despues.value(t).orden - antes.value(t).orden;
            const qint64 indice = despues.value(t).indice - antes.value(t).indice;
            if (orden >= kFilasOtra || indice >= kFilasOtra) r << QString("%1 (%2 / %3)").arg(t).arg(orden).arg(indice);
        }
        return r;
    }

    // Every row of every source of the set, as a report would read them.
    static void leerTodo(ConjuntoDatos& d) {
        for (const QString& n : d.nombres()) {
            FuenteInforme* f = d.buscar(n);
            f->primero();
            while (f->siguiente()) {
            }
        }
    }
};

// The office's pending listing reaches the receipts still owed through their own index: community
// 2's three years of receipts, nearly all paid, are not read to find its few owed ones.
TEST_F(LecturasComunidad, LosPendientesDeLaOficinaSeLeenSinRecorrerLosRecibos) {
    // The listing's community range leaves out receipts without the community's name.
    ejecutar("UPDATE VOLUNTA SET DESCOMUNIDAD = 'COMUNIDAD ' || CODCOMUNIDAD WHERE DESCOMUNIDAD IS NULL");
    commit();
    const int pendientes = contar("SELECT COUNT(*) FROM VOLUNTA WHERE TRUNC(COALESCE(EUROIMPORTE, 0) * 100) > "
                                  "TRUNC(COALESCE(AEUROIMPORTE, 0) * 100) AND FECHABAJA IS NULL");
    ASSERT_GT(pendientes, 0);
    ASSERT_GT(contar("SELECT COUNT(*) FROM VOLUNTA"), 4 * pendientes);
    const auto antes = LecturasTablas(dm->datos);
    int filas = 0;
    auto q = AbrirListado(ConsultaPendientesRangos("", "", ""));
    while (q->next()) ++filas;
    const auto despues = LecturasTablas(dm->datos);
    EXPECT_EQ(filas, pendientes);
    EXPECT_EQ(despues.value("VOLUNTA").orden - antes.value("VOLUNTA").orden, 0);
    EXPECT_LE(despues.value("VOLUNTA").indice - antes.value("VOLUNTA").indice, pendientes);
}

TEST_F(LecturasComunidad, LasSentenciasDeUnaComunidadNoRecorrenLasTablasDeLaOficina) {
    const int anterior = cerrar({2023, 1, 1}, {2023, 12, 31});
    ASSERT_GT(anterior, 0);
    int liq = 0;
    struct Caso {
        const char* nombre;
        std::function<void()> f;
    };
    const std::vector<Caso> casos{
        {"el cierre", [&] { liq = cerrar(); }},
        {"la liquidación provisional",
         [&] {
             Procedimiento p(dm->datos, dm->transacion, "SPLIQUIDACION");
             p.bind("CODCOMUNIDAD", 1)
                 .bind("FECHAINICIO", QDateTime(QDate(2025, 1, 1), QTime(0, 0)))
                 .bind("FECHAFIN", QDateTime(QDate(2025, 12, 31), QTime(0, 0)))
                 .bind("CERRADA", "N")
                 .bind("FECHACREACION", QDateTime::currentDateTime())
                 .bind("MAQUINA", "PUESTO1")
                 .bind("INDIVIDUALIZADO", "S");
             p.ejecutar();
             commit();
         }},
        {"las tablas de los informes del cierre",
         [&] {
             for (auto t : {TablaInformeLiquidacion::Cobrados, TablaInformeLiquidacion::Pendientes,
                            TablaInformeLiquidacion::Agrupados})
                 AsegurarTablaLiquidacion(*dm, liq, t);
             ejecutar("EXECUTE PROCEDURE SP_PAGADOCIERRE 1, :p1", {liq});
             ContarAcreedores(*dm, LeerLiquidacionInforme(*dm, liq));
         }},
        {"los pendientes de la comunidad y de un propietario",
         [&] {
             for (const CondicionRecibos& c : {ConsultaPendientesComunidad(1), ConsultaPendientesPropietario(1, 201),
                                               ConsultaDeudasPropiedad(1), ConsultaDeudasCertificado(1, 101)}) {
                 auto q = AbrirListado(c);
                 while (q->next()) {
                 }
             }
         }},
        {"los recibos de las propiedades",
         [&] {
             FiltroRecibosPropiedad f;
             f.comunidad = 1;
             RellenarRecibosPropiedad(f);
             auto q = AbrirListado(ConsultaRecibosPropiedad(f));
             while (q->next()) {
             }
         }},
        {"los saldos de los propietarios",
         [&] {
             RellenarPagos(1, 0, {});
             auto q = AbrirListado(ConsultaSaldos(1, 0, {}));
             while (q->next()) {
             }
         }},
        {"el saldo inicial y su reparto",
         [&] {
             CalcularTotalesSaldos(*dm, 1);
             ejecutar("EXECUTE PROCEDURE REPARTE_SALDOINICIAL 1");
         }},
        {"si una remesa está en un cierre",
         [&] {
             // Batch 50000 (community 2) lies in its closed years; 90 is community 1's, empty.
             ejecutar("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION) "
                      "VALUES (90, 1, 'VACIA', DATE '2024-05-01')");
             EXPECT_TRUE(RemesaEnCierre(50000));
             EXPECT_FALSE(RemesaEnCierre(90));
         }},
        {"las propiedades que se emiten", [&] {
             Consulta q(dm->datos, dm->transacion, SqlFilasInmueble("I.CODCOMUNIDAD = :CODCOMUNIDAD"));
             q.bind("CODCOMUNIDAD", 1);
             q.open();
             while (q.next()) {
             }
         }},
        {"los ficheros SEPA de una remesa y de los devueltos",
         [&] {
             ejecutar("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION) "
                      "VALUES (91, 1, 'SEPA', DATE '2024-05-01')");
             PeticionSepa p;
             p.remesa = 91;
             CargarDocumentoSepa(p);
             p.variante = VarianteSepa::DevueltosComunidad;
             p.comunidad = 1;
             CargarDocumentoSepa(p);
         }},
        {"las sumas del libro de recibos",
         [&] {
             for (const QString& condicion : {QString(), QString(" AND R.TEXTOREMESA LIKE 'C%'")}) {
                 Consulta q(dm->datos, dm->transacion, SqlSumasLibro(condicion));
                 q.bind("CODCOMUNIDAD", 1);
                 q.abrirPrimera();
             }
         }},
    };
    for (const Caso& c : casos) EXPECT_EQ(recorridas(c.f).join(", ").toStdString(), "") << c.nombre;
    // Each report of the settlement with every row of every dataset it may read.
    for (const AccionLiquidacion& a : AccionesLiquidacion())
        EXPECT_EQ(recorridas([&] {
                      ConjuntoDatos d;
                      PublicarDatosLiquidacion(*dm, d, LeerLiquidacionInforme(*dm, liq), a.tipo);
                      leerTodo(d);
                  }).join(", ").toStdString(),
                  "")
            << a.texto;
    EXPECT_GT(liq, 0);
}
