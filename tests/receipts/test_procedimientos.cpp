// The database rules of budgets and quotas, with worked figures.
#include "AyudaRecibos.h"
#include "ErrorBD.h"
#include <QStringList>

namespace {

// One apportioning case: the total (importe) is split into pagos payments, shared equally or by
// coefficient. esperado gives the share of properties 1, 2, … in that order.
struct CasoReparto {
    const char* nombre;
    std::vector<const char*> coeficientes;   // one property per entry, numbered 1, 2, ...
    bool porCoeficiente;
    const char* importe;
    int pagos;
    std::vector<const char*> esperado;
};

class Reparto : public Recibos, public ::testing::WithParamInterface<CasoReparto> {
protected:
    // Community 1 under `ordenanza` with the case's properties, numbered from the last so that
    // key order and number order differ.
    std::vector<int> fincasDelCaso(const QString& ordenanza) {
        const auto& c = GetParam();
        comunidad(1, ordenanza);
        tipo(1, 1, "PISO");
        std::vector<int> fincas;
        for (int i = int(c.coeficientes.size()); i >= 1; --i)
            fincas.insert(fincas.begin(), finca(1, i, 1, c.coeficientes[i - 1]));
        return fincas;
    }
};

// ACCION 1 replaces each property's amount for concept 1 with its share of one payment.
TEST_P(Reparto, LasPartesSumanElPagoExacto) {
    const auto& c = GetParam();
    const std::vector<int> fincas = fincasDelCaso("IMPORTE MANUAL");
    grupoComunidad(1, 1, c.porCoeficiente);
    concepto(1, 1, "CUOTA");
    procedimiento("REPARTO_IMPORTES", {{"CODCOMUNIDAD", 1}, {"IMPORTE", M(c.importe)},
                                       {"NUMEROPAGOS", c.pagos}, {"CODCONCEPTO", 1}, {"ACCION", 1},
                                       {"CODIGO_GRUPO", 1}});
    Money suma;
    for (size_t i = 0; i < fincas.size(); ++i) {
        EXPECT_EQ(importeConcepto(1, 1, fincas[i]), Money::of(c.esperado[i])) << "finca " << i + 1;
        suma += importeConcepto(1, 1, fincas[i]);
    }
    // Every share is whole cents and they add up to one payment.
    Money pago = (Money::of(c.importe) / c.pagos).rounded(2);
    EXPECT_EQ(suma, pago);
}

// In these figures the leftover cent goes to the largest remainder, and ties go to the lowest
// number. CoeficientesConResto: 10.01 over 1:1:1:2 is 2.002 ×3 and 4.004, and the cent goes to
// property 4. EmpateAlNumeroMasBajo: 0.025 each, so property 1 gets 0.03.
// UnCoeficienteCeroNoCobra: 0.015 each, so property 2 gets the cent. CoeficientesEnDocePagos: 100
// a payment gives 33.33, 33.33 and 33.33, and property 3 (33.3334) gets the cent.
INSTANTIATE_TEST_SUITE_P(Cifras, Reparto, ::testing::Values(
    CasoReparto{"TresIguales", {"0", "0", "0"}, false, "100.00", 1, {"33.34", "33.33", "33.33"}},
    CasoReparto{"TresIgualesEnDosPagos", {"0", "0", "0"}, false, "100.00", 2, {"16.67", "16.67", "16.66"}},
    CasoReparto{"TresIgualesEnTresPagos", {"0", "0", "0"}, false, "100.00", 3, {"11.11", "11.11", "11.11"}},
    CasoReparto{"Coeficientes", {"50", "30", "20"}, true, "100.00", 1, {"50.00", "30.00", "20.00"}},
    CasoReparto{"CoeficientesConResto", {"1", "1", "1", "2"}, true, "10.01", 1, {"2.00", "2.00", "2.00", "4.01"}},
    CasoReparto{"CoeficientesEnDocePagos", {"33.3333", "33.3333", "33.3334"}, true, "1200.00", 12,
                {"33.33", "33.33", "33.34"}},
    CasoReparto{"EmpateAlNumeroMasBajo", {"1", "1"}, true, "0.05", 1, {"0.03", "0.02"}},
    CasoReparto{"UnCoeficienteCeroNoCobra", {"0", "1", "1"}, true, "0.03", 1, {"0.00", "0.02", "0.01"}},
    CasoReparto{"Negativo", {"0", "0", "0"}, false, "-100.00", 1, {"-33.34", "-33.33", "-33.33"}}),
    [](const auto& i) { return std::string(i.param.nombre); });

// The same figures for one payment of a budget group, as GRABA_CUOTA stores them.
TEST_P(Reparto, ElGrupoDelPresupuestoDaLasMismasPartes) {
    const auto& c = GetParam();
    const std::vector<int> fincas = fincasDelCaso("PRESUPUESTO");
    presupuesto(1, 1);
    grupo(1, 1, 1, c.importe, c.porCoeficiente, c.pagos);
    activar(1, 1);
    procedimiento("GRABA_CUOTA", {{"CODCOMUNIDAD", 1}});
    for (size_t i = 0; i < fincas.size(); ++i)
        EXPECT_EQ(dinero("SELECT EUROCUOTA FROM PRESUPUESTO_CUOTAS WHERE CODCONCEPTO = 1 AND CODINMUEBLE = :p1",
                         {fincas[i]}),
                  Money::of(c.esperado[i]))
            << "finca " << i + 1;
}

// Two flats of coefficient 10 in group 1 and a shop whose type is excluded, all starting at 5.
// Accion 1 sets 20 / 2 = 10 each. Accion 2 adds 3 / 2 = 1.50, giving 11.50. Accion 3 takes 1 / 2 =
// 0.50 away, giving 11.00. The shop stays at 5 throughout.
TEST_F(Recibos, RepartoSustituyeSumaYRestaSoloEnElGrupo) {
    comunidad(1, "IMPORTE MANUAL");
    tipo(1, 1, "PISO");
    tipo(1, 2, "LOCAL");
    const int a = finca(1, 1, 1, "10"), b = finca(1, 2, 1, "10"), local = finca(1, 3, 2, "80");
    grupoComunidad(1, 1, false);
    ejecutar("UPDATE COMUNIDAD_GRUPO_FINCAS SET AFECTADO = 'N' WHERE CODGRUPO = 1 AND CODTIPOFINCA = 2");
    concepto(1, 1, "CUOTA");
    procedimiento("ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
    ejecutar("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 5");
    auto reparto = [&](const char* importe, int accion) {
        procedimiento("REPARTO_IMPORTES", {{"CODCOMUNIDAD", 1}, {"IMPORTE", M(importe)}, {"NUMEROPAGOS", 1},
                                           {"CODCONCEPTO", 1}, {"ACCION", accion}, {"CODIGO_GRUPO", 1}});
    };
    reparto("20.00", 1);
    EXPECT_EQ(importeConcepto(1, 1, a), Money::of("10"));
    EXPECT_EQ(importeConcepto(1, 1, b), Money::of("10"));
    EXPECT_EQ(importeConcepto(1, 1, local), Money::of("5"));   // unticked type keeps its amount
    reparto("3.00", 2);
    EXPECT_EQ(importeConcepto(1, 1, a), Money::of("11.50"));
    reparto("1.00", 3);
    EXPECT_EQ(importeConcepto(1, 1, a), Money::of("11.00"));
    EXPECT_EQ(importeConcepto(1, 1, local), Money::of("5"));
}

// Both properties have coefficient 0. Group 1 shares by coefficient, group 2 leaves every type
// out, and group 0 stands for the whole community. Each call must fail with a user error: "ninguna
// propiedad" for group 2 and "coeficiente 0" for the others.
TEST_F(Recibos, RepartoRechazaCoeficientesCeroYGrupoVacio) {
    comunidad(1, "IMPORTE MANUAL");
    tipo(1, 1, "PISO");
    const int a = finca(1, 1, 1, "0");
    finca(1, 2, 1, "0");
    grupoComunidad(1, 1, true);
    grupoComunidad(1, 2, false);
    ejecutar("UPDATE COMUNIDAD_GRUPO_FINCAS SET AFECTADO = 'N' WHERE CODGRUPO = 2");
    concepto(1, 1, "CUOTA");
    procedimiento("ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
    ejecutar("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 7");
    for (int grupoRep : {1, 2, 0}) {
        try {
            procedimiento("REPARTO_IMPORTES", {{"CODCOMUNIDAD", 1}, {"IMPORTE", M("100")}, {"NUMEROPAGOS", 1},
                                               {"CODCONCEPTO", 1}, {"ACCION", 1}, {"CODIGO_GRUPO", grupoRep}});
            ADD_FAILURE() << "grupo " << grupoRep << " repartido";
        } catch (const ErrorBD& e) {
            EXPECT_TRUE(e.esExcepcionUsuario()) << e.mensaje().toStdString();
            EXPECT_TRUE(e.mensaje().contains(grupoRep == 2 ? "ninguna propiedad" : "coeficiente 0"))
                << e.mensaje().toStdString();
        }
    }
    // Nothing was applied, so the amount set before the calls is still 7.
    EXPECT_EQ(importeConcepto(1, 1, a), Money::of("7"));
}

// Group 0 shares 40 by coefficients 75 and 25, giving 30 and 10. ACTUALIZA_TABLAIMP was not run
// here, so the rows checked are ones the procedure created.
TEST_F(Recibos, GrupoCeroEsTodaLaComunidadPorCoeficiente) {
    comunidad(1, "GASTO REAL");
    tipo(1, 1, "PISO");
    const int a = finca(1, 1, 1, "75"), b = finca(1, 2, 1, "25");
    concepto(1, 1, "LUZ");
    procedimiento("REPARTO_IMPORTES", {{"CODCOMUNIDAD", 1}, {"IMPORTE", M("40")}, {"NUMEROPAGOS", 1},
                                       {"CODCONCEPTO", 1}, {"ACCION", 1}, {"CODIGO_GRUPO", 0}});
    EXPECT_EQ(importeConcepto(1, 1, a), Money::of("30"));
    EXPECT_EQ(importeConcepto(1, 1, b), Money::of("10"));
    // The copies of the property and owner come with a new row.
    EXPECT_EQ(uno("SELECT TRIM(DEPARTAMENTO) FROM COMUNIDAD_CONCEPTO_IMPORTES WHERE CODINMUEBLE = :p1", {a}).toString(),
              "PISO 1");
}

// ---------------------------------------------------------------- budgets in the database

TEST_F(Recibos, FilasDeTiposDeLosGruposTambienParaUnTipoNuevo) {
    // Each of the two groups of budget 1 gets a row per property type, so type 1 has 2. A type
    // added later also gets one row per group. Community 2 has no budget and so no rows.
    comunidad(1);
    comunidad(2);
    tipo(1, 1, "PISO");
    tipo(2, 1, "OTRA");
    presupuesto(1, 1);
    grupo(1, 1, 1, "0", false);
    grupo(1, 1, 2, "0", true);
    auto filas = [&](const char* donde) {
        return uno(QString("SELECT COUNT(*) FROM PRESUPUESTO_CONCEPTOGRUPO WHERE CODCOMUNIDAD = 1 AND %1").arg(donde))
            .toInt();
    };
    EXPECT_EQ(filas("CODTIPOFINCA = 1 AND AFECTADO = 'S'"), 2);
    tipo(1, 2, "LOCAL");
    EXPECT_EQ(filas("CODTIPOFINCA = 2 AND AFECTADO = 'S'"), 2);
    // The type goes with its rows; the budget rows do not keep it.
    ejecutar("DELETE FROM TIPO_FINCA WHERE CODCOMUNIDAD = 1 AND CODIGO = 2");
    EXPECT_EQ(filas("CODTIPOFINCA = 2"), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM PRESUPUESTO_CONCEPTOGRUPO WHERE CODCOMUNIDAD = 2").toInt(), 0);
}

// Group 1 starts at 100.50; adding a 20.25 line gives 120.75, and raising it to 30 gives 130.50.
// Moving that line to group 2 gives 100.50 and 30, and deleting it brings group 2 back to zero.
TEST_F(Recibos, ImporteDelGrupoEsLaSumaDeSusPartidas) {
    comunidad(1);
    tipo(1, 1, "PISO");
    presupuesto(1, 1);
    grupo(1, 1, 1, "100.50", false);
    grupo(1, 1, 2, "0", false);
    auto importe = [&](int g) {
        return dinero("SELECT IMPORTE FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = 1 AND CODPRESUPUESTO = 1 "
                      "AND CODIGO = :p1", {g});
    };
    linea(1, 1, 1, "20.25", "LIMPIEZA");
    EXPECT_EQ(importe(1), Money::of("120.75"));
    ejecutar("UPDATE PRESUPUESTO_GASTOSCOMUNIDAD SET EUROIMPORTE = 30 WHERE DESCRIPCION = 'LIMPIEZA'");
    EXPECT_EQ(importe(1), Money::of("130.50"));
    ejecutar("UPDATE PRESUPUESTO_GASTOSCOMUNIDAD SET CODCONCEPTO = 2 WHERE DESCRIPCION = 'LIMPIEZA'");
    EXPECT_EQ(importe(1), Money::of("100.50"));
    EXPECT_EQ(importe(2), Money::of("30"));
    ejecutar("DELETE FROM PRESUPUESTO_GASTOSCOMUNIDAD WHERE DESCRIPCION = 'LIMPIEZA'");
    EXPECT_EQ(importe(2), Money());
    // A typed amount does not stick.
    ejecutar("UPDATE PRESUPUESTO_CONCEPTO SET IMPORTE = 999 WHERE CODIGO = 1");
    EXPECT_EQ(importe(1), Money::of("100.50"));
    // Deleting the budget takes groups, lines and type rows with it.
    ejecutar("DELETE FROM PRESUPUESTOS WHERE CODIGO = 1");
    EXPECT_EQ(uno("SELECT COUNT(*) FROM PRESUPUESTO_GASTOSCOMUNIDAD").toInt(), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM PRESUPUESTO_CONCEPTOGRUPO").toInt(), 0);
}

// COD_CONCEPTO counts per budget and community, and COD_GASTO per community. Each starts at 1 and
// goes up by one per call.
TEST_F(Recibos, ContadoresPorPresupuestoYPorComunidad) {
    comunidad(1);
    comunidad(2);
    presupuesto(1, 1);
    presupuesto(1, 2);
    auto concepto = [&](int presu, int com) {
        return salida("EXECUTE PROCEDURE COD_CONCEPTO(:p1, :p2)", {presu, com});
    };
    EXPECT_EQ(concepto(1, 1), 1);
    EXPECT_EQ(concepto(1, 1), 2);
    EXPECT_EQ(concepto(2, 1), 1);
    // A group stored with a higher code is respected.
    grupo(1, 2, 7, "0", false);
    EXPECT_EQ(concepto(2, 1), 8);
    EXPECT_EQ(salida("EXECUTE PROCEDURE COD_GASTO(1)"), 1);
    EXPECT_EQ(salida("EXECUTE PROCEDURE COD_GASTO(1)"), 2);
    EXPECT_EQ(salida("EXECUTE PROCEDURE COD_GASTO(2)"), 1);
    // The draw survives the caller's rollback: never handed out twice.
    dm->transacion.rollback();
    dm->transacion.iniciar();
    EXPECT_EQ(salida("EXECUTE PROCEDURE COD_GASTO(1)"), 3);
    EXPECT_EQ(salida("EXECUTE PROCEDURE CODCOMUNIDAD_CONCEPTOS(1)"), 1);
}

// Group 1 shares by coefficient with type 2 excluded. a, b and c (20, 30, 10) total 60, giving
// 33.3333, 50 and 16.6667; the shop's 40 is left out.
TEST_F(Recibos, CoeficientesDelPresupuestoSumanCien) {
    comunidad(1);
    tipo(1, 1, "PISO");
    tipo(1, 2, "LOCAL");
    const int a = finca(1, 1, 1, "20"), b = finca(1, 2, 1, "30"), c = finca(1, 3, 1, "10");
    finca(1, 4, 2, "40");
    presupuesto(1, 1);
    grupo(1, 1, 1, "0", true);
    grupo(1, 1, 2, "0", false);
    ejecutar("UPDATE PRESUPUESTO_CONCEPTOGRUPO SET AFECTADO = 'N' WHERE CODTIPOFINCA = 2");
    procedimiento("CALCULAR_COEFICIENTES", {{"CODCOMUNIDAD", 1}, {"CODPRESUPUESTO", 1}});
    auto coef = [&](int f) {
        return dinero("SELECT COEFICIENTE FROM PRESUPUESTO_COEFICIENTES WHERE CODCONCEPTO = 1 AND CODINMUEBLE = :p1",
                      {f});
    };
    EXPECT_EQ(coef(a), Money::of("33.3333"));
    EXPECT_EQ(coef(b), Money::of("50"));
    EXPECT_EQ(coef(c), Money::of("16.6667"));
    EXPECT_EQ(uno("SELECT COUNT(*) FROM PRESUPUESTO_COEFICIENTES").toInt(), 3);   // equal-parts group has none
    // Fill-in keeps a typed coefficient (as the windows write it) and works the others out
    // again over what it leaves: 99 by 30 and 10, then by 30 and 30 once c's own changes; a
    // full recalculation keeps nothing.
    ejecutar("UPDATE PRESUPUESTO_COEFICIENTES SET COEFICIENTE = 1, TECLEADO = 'S' WHERE CODINMUEBLE = :p1", {a});
    procedimiento("CALCULAR_COEFICIENTES", {{"CODCOMUNIDAD", 1}, {"CODPRESUPUESTO", 1}, {"SOLO_NUEVOS", "S"}});
    EXPECT_EQ(coef(a), Money::of("1"));
    EXPECT_EQ(coef(b), Money::of("74.25"));
    EXPECT_EQ(coef(c), Money::of("24.75"));
    ejecutar("UPDATE INMUEBLES SET COEFICIENTE = 30 WHERE CODIGO = :p1", {c});
    procedimiento("CALCULAR_COEFICIENTES", {{"CODCOMUNIDAD", 1}, {"CODPRESUPUESTO", 1}, {"SOLO_NUEVOS", "S"}});
    EXPECT_EQ(coef(a), Money::of("1"));
    EXPECT_EQ(coef(b), Money::of("49.5"));
    EXPECT_EQ(coef(c), Money::of("49.5"));
    // A full recalculation ignores the typed 1: a, b and c at 20, 30 and 30 total 80, giving 25,
    // 37.5 and 37.5.
    procedimiento("CALCULAR_COEFICIENTES", {{"CODCOMUNIDAD", 1}, {"CODPRESUPUESTO", 1}});
    EXPECT_EQ(coef(a), Money::of("25"));
    EXPECT_EQ(coef(b), Money::of("37.5"));
    EXPECT_EQ(coef(c), Money::of("37.5"));
    // A coefficient from before the typed mark (NULL) counts as typed.
    ejecutar("UPDATE PRESUPUESTO_COEFICIENTES SET COEFICIENTE = 50, TECLEADO = NULL WHERE CODINMUEBLE = :p1", {a});
    procedimiento("CALCULAR_COEFICIENTES", {{"CODCOMUNIDAD", 1}, {"CODPRESUPUESTO", 1}, {"SOLO_NUEVOS", "S"}});
    EXPECT_EQ(coef(a), Money::of("50"));
    // a keeps 50, and the other 50 goes over b and c at 30 each, 25 apiece.
    EXPECT_EQ(coef(b), Money::of("25"));
}

// ---------------------------------------------------------------- quotas

struct Cuota {
    Money principal, iva, c1, c2;
};

class Cuotas : public Recibos {
protected:
    // Runs CALCULACUOTA for one property of community 1. Month and year default to 1, which the
    // tests treat as the nominal quota of every group.
    Cuota cuota(int finca, int mes = 1, int ano = 1) {
        auto p = dm->NuevoProcedimiento("CALCULACUOTA");
        p->bind("CODCOMUNIDAD", 1).bind("CODINMUEBLE", finca).bind("MESEMISION", mes).bind("ANOEMISION", ano)
            .bind("CODRECAUDACION", 0).bind("SOLOCONSUMOS", "N").bind("SOLOCUOTA", "N")
            .bind("FECHAEMISION", QDate(1899, 12, 30));
        p->ejecutar();
        return {p->salida("PRINCIPAL").asMoney(), p->salida("IVA").asMoney(), p->salida("EUROCONCEP1").asMoney(),
                p->salida("EUROCONCEP2").asMoney()};
    }
    void grabaCuota() { procedimiento("GRABA_CUOTA", {{"CODCOMUNIDAD", 1}}); }
};

// a and b have coefficients 60 and 40. a gets 50 + 120 = 170 and b gets 50 + 80 = 130.
TEST_F(Cuotas, PorPresupuestoGruposIgualesYPorCoeficiente) {
    comunidad(1, "PRESUPUESTO");
    tipo(1, 1, "PISO");
    const int a = finca(1, 1, 1, "60"), b = finca(1, 2, 1, "40");
    presupuesto(1, 1);
    grupo(1, 1, 1, "1200", false);          // 100 a month, 50 each
    grupo(1, 1, 2, "2400", true, 12);       // 200 a month, 120 / 80
    activar(1, 1);
    grabaCuota();
    const Cuota ca = cuota(a), cb = cuota(b);
    EXPECT_EQ(ca.principal, Money::of("170"));
    EXPECT_EQ(ca.iva, Money());
    EXPECT_EQ(ca.c1, Money::of("50"));
    EXPECT_EQ(ca.c2, Money::of("120"));
    EXPECT_EQ(cb.principal, Money::of("130"));
    EXPECT_EQ(dinero("SELECT EUROCUOTA FROM INMUEBLES WHERE CODIGO = :p1", {a}), Money::of("170"));
    // The budget's own coefficient wins over the property's.
    ejecutar("INSERT INTO PRESUPUESTO_COEFICIENTES (CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, CODINMUEBLE, COEFICIENTE) "
             "VALUES (1, 1, 2, :p1, 10)", {a});
    ejecutar("INSERT INTO PRESUPUESTO_COEFICIENTES (CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, CODINMUEBLE, COEFICIENTE) "
             "VALUES (1, 1, 2, :p1, 30)", {b});
    // With budget coefficients 10 and 30 (40 in all), group 2's 200 gives 200 × 10/40 = 50 and 200
    // × 30/40 = 150.
    grabaCuota();
    EXPECT_EQ(cuota(a).c2, Money::of("50"));
    EXPECT_EQ(cuota(b).c2, Money::of("150"));
    // Without an active budget nothing is due.
    activar(1, 0);
    grabaCuota();
    EXPECT_EQ(cuota(a).principal, Money());
}

// Group 1 is 10 a month, group 2 (60 in 6) is paid off, and group 3 is 10 a month from March 2024.
TEST_F(Cuotas, MesDeEmisionSoloGruposPendientesYYaDebidos) {
    comunidad(1, "PRESUPUESTO");
    tipo(1, 1, "PISO");
    const int a = finca(1, 1, 1, "100");
    presupuesto(1, 1);
    grupo(1, 1, 1, "120", false, 12);
    grupo(1, 1, 2, "60", false, 6, 0);      // paid off
    grupo(1, 1, 3, "30", false, 3);
    ejecutar("UPDATE PRESUPUESTO_CONCEPTO SET FECHA_PROXIMA_EMISION = DATE '2024-03-01' WHERE CODIGO = 3");
    activar(1, 1);
    grabaCuota();
    EXPECT_EQ(cuota(a).principal, Money::of("30"));            // nominal: every group
    // February 2024: group 2 is paid off and group 3 is not yet due, so only 10.
    EXPECT_EQ(cuota(a, 2, 2024).principal, Money::of("10"));   // only group 1
    EXPECT_EQ(cuota(a, 3, 2024).principal, Money::of("20"));   // group 3 due in March
}

TEST_F(Cuotas, ImportesManualesYGastoRealSumanLosConceptosActivos) {
    // All related tables are emptied so each ordinance starts from a fresh community 1.
    for (const char* ordenanza : {"IMPORTE MANUAL", "GASTO REAL"}) {
        SCOPED_TRACE(ordenanza);
        ejecutar("DELETE FROM COMUNIDAD_CONCEPTO_IMPORTES");
        ejecutar("DELETE FROM COMUNIDAD_CONCEPTOS");
        ejecutar("DELETE FROM INMUEBLES");
        ejecutar("DELETE FROM CLIENTES");
        ejecutar("DELETE FROM TIPO_FINCA");
        ejecutar("DELETE FROM COMUNIDAD");
        comunidad(1, ordenanza);
        tipo(1, 1, "PISO");
        const int a = finca(1, 1, 1, "100");
        concepto(1, 1, "CUOTA");
        concepto(1, 2, "AGUA");
        concepto(1, 3, "DERRAMA", false);
        procedimiento("ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
        // Concepts 1, 2 and 3 get 10.005, 20.01 and 30.015.
        ejecutar("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = CODCONCEPTO * 10.005");
        procedimiento("ACTUALIZAIMPORTES", {{"CODCOMUNIDAD", 1}});
        const Cuota c = cuota(a, 5, 2024);
        EXPECT_EQ(c.c1, Money::of("10.01"));   // rounded to cents
        EXPECT_EQ(c.c2, Money::of("20.01"));
        EXPECT_EQ(c.principal, Money::of("30.02"));   // the inactive concept is left out
        EXPECT_EQ(c.iva, Money());
        EXPECT_EQ(dinero("SELECT EUROCUOTA FROM INMUEBLES WHERE CODIGO = :p1", {a}), Money::of("30.02"));
    }
}

// What GRABA_CUOTA stores as each property's quota is what CALCULACUOTA gives for an empty issue
// month (shares of the active budget plus active metered consumption), also after the groups'
// types and the active budget change.
TEST_F(Cuotas, LaCuotaGrabadaEsLaDeCalculaCuota) {
    comunidad(1, "PRESUPUESTO");
    tipo(1, 1, "PISO");
    tipo(1, 2, "LOCAL");
    const int a = finca(1, 1, 1, "30"), b = finca(1, 2, 1, "50"), local = finca(1, 3, 2, "20");
    const int sinNumero = finca(1, 4, 1, "0");
    ejecutar("UPDATE INMUEBLES SET CODIGOFINCA = NULL WHERE CODIGO = :p1", {sinNumero});
    presupuesto(1, 1);
    grupo(1, 1, 1, "100.01", false, 1);
    grupo(1, 1, 2, "-60", true, 1);
    activar(1, 1);
    for (int cons : {5, 6})
        ejecutar("INSERT INTO CONSUMO (CODIGO, CODCOMUNIDAD, DESCRIPCION, ACTIVA) VALUES (:p1, 1, 'AGUA', :p2)",
                 {cons, cons == 5 ? "S" : "N"});
    procedimiento("CALCULACONSUMO", {{"CODCONSUMO", 5}});
    procedimiento("CALCULACONSUMO", {{"CODCONSUMO", 6}});
    ejecutar("UPDATE CONSUMO_LECTURAS SET IMPORTE = IIF(CODCONSUMO = 5, 7.5, 100) WHERE CODINMUEBLE = :p1", {a});

    // After each change the stored quota and amount must equal CALCULACUOTA's principal + VAT for
    // every property, and also match the listed figures.
    auto comprobar = [&](const char* paso, const std::vector<std::pair<int, const char*>>& esperado) {
        SCOPED_TRACE(paso);
        grabaCuota();
        for (int f : {a, b, local, sinNumero}) {
            const Cuota c = cuota(f);
            EXPECT_EQ(dinero("SELECT EUROCUOTA FROM INMUEBLES WHERE CODIGO = :p1", {f}), c.principal + c.iva);
            EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM INMUEBLES WHERE CODIGO = :p1", {f}), c.principal + c.iva);
        }
        for (const auto& [f, importe] : esperado)
            EXPECT_EQ(dinero("SELECT EUROCUOTA FROM INMUEBLES WHERE CODIGO = :p1", {f}), Money::of(importe));
    };
    // 100.01 over four: the cent left over goes to the property without a number. -60 by
    // coefficient: -18, -30, -12 and 0. The active campaign adds 7.50 to the first property.
    comprobar("inicial", {{a, "14.50"}, {b, "-5"}, {local, "13"}, {sinNumero, "25.01"}});
    ejecutar("UPDATE PRESUPUESTO_CONCEPTOGRUPO SET AFECTADO = 'N' WHERE CODCONCEPTO = 1 AND CODTIPOFINCA = 2");
    // Group 1 is now over three: 33.34, 33.33 and 33.34. So a is 33.34 − 18 + 7.50 = 22.84 and b
    // is 33.33 − 30 = 3.33. The shop keeps only its −12.
    comprobar("local fuera del grupo 1", {{a, "22.84"}, {b, "3.33"}, {local, "-12"}, {sinNumero, "33.34"}});
    EXPECT_EQ(uno("SELECT COUNT(*) FROM PRESUPUESTO_CUOTAS WHERE CODINMUEBLE = :p1", {local}).toInt(), 1);
    presupuesto(1, 2);
    grupo(1, 2, 1, "40", false, 1);
    activar(1, 2);
    // Budget 2's single group of 40 gives 10 each, and a adds its 7.50.
    comprobar("otro presupuesto", {{a, "17.50"}, {b, "10"}, {local, "10"}, {sinNumero, "10"}});
    EXPECT_EQ(uno("SELECT COUNT(*) FROM PRESUPUESTO_CUOTAS WHERE CODPRESUPUESTO = 1").toInt(), 0);
    ejecutar("DELETE FROM INMUEBLES WHERE CODIGO = :p1", {b});
    // After b is deleted, 40 over three gives 13.33, 13.33 and 13.34, and a adds 7.50 to make
    // 20.83.
    comprobar("finca borrada", {{a, "20.83"}, {local, "13.33"}, {sinNumero, "13.34"}});
    EXPECT_EQ(uno("SELECT COUNT(*) FROM PRESUPUESTO_CUOTAS").toInt(), 3);
}

// An empty community goes through without error. A coefficient group whose only property has
// coefficient 0 raises ErrorBD.
TEST_F(Cuotas, GrabaCuotaSinPresupuestoNiFincasYConCoeficientesCero) {
    comunidad(1, "PRESUPUESTO");
    EXPECT_NO_THROW(grabaCuota());
    tipo(1, 1, "PISO");
    finca(1, 1, 1, "0");
    presupuesto(1, 1);
    grupo(1, 1, 1, "120", true);
    activar(1, 1);
    EXPECT_THROW(grabaCuota(), ErrorBD);
}

// Concept 1 (account 6280000) sums 100 + 21 and 50 + 0, which is 171. Excluded are the invoice
// after the period, the income, the other community's invoice and the account with no concept.
TEST_F(Recibos, CargaRealDelPeriodoPorCuenta) {
    comunidad(1, "GASTO REAL");
    concepto(1, 1, "LUZ", true, "6280000");
    concepto(1, 2, "AGUA", true, "6281000");
    auto factura = [&](const char* fecha, const char* cuenta, const char* principal, const char* iva,
                       const char* tipo = "GASTO", int com = 1) {
        ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
                 "EUROPRINCIPAL, EUROIVA, EUROIMPORTE) VALUES (NEXT VALUE FOR GEN_GASTOS, :p1, 'F', :p2, :p3, :p4, "
                 ":p5, :p6, :p5 + :p6)",
                 {tipo, QDate::fromString(fecha, Qt::ISODate), com, cuenta, M(principal), M(iva)});
    };
    factura("2024-01-01", "6280000", "100", "21");
    factura("2024-03-31", "6280000", "50", "0");
    factura("2024-04-01", "6280000", "999", "0");      // after the period
    factura("2024-02-10", "6280000", "999", "0", "INGRESO");
    ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (2, 'OTRA')");
    factura("2024-02-10", "6280000", "999", "0", "GASTO", 2);
    factura("2024-02-10", "6299999", "5", "0");         // no concept
    procedimiento("SP_CARGA_REAL", {{"CODCOMUNIDAD", 1}, {"FINICIO", QDate(2024, 1, 1)}, {"FFIN", QDate(2024, 3, 31)}});
    EXPECT_EQ(dinero("SELECT TOTAL FROM COMUNIDAD_CONCEPTOS WHERE CODIGO = 1"), Money::of("171"));
    EXPECT_EQ(dinero("SELECT TOTAL FROM COMUNIDAD_CONCEPTOS WHERE CODIGO = 2"), Money());
    procedimiento("RELLENA_CUENTAS", {{"CODCOMUNIDAD", 1}});
    // After rerunning, the group set on 6280000 is kept. The invoice-only account 6299999 also
    // appears, with group 0.
    ejecutar("UPDATE COMUNIDAD_CUENTAS SET CODGRUPO = 4 WHERE CUENTA = '6280000'");
    procedimiento("RELLENA_CUENTAS", {{"CODCOMUNIDAD", 1}});
    EXPECT_EQ(uno("SELECT LIST(TRIM(CUENTA) || ':' || CODGRUPO, ',') FROM (SELECT CUENTA, CODGRUPO FROM "
                  "COMUNIDAD_CUENTAS WHERE CODCOMUNIDAD = 1 ORDER BY CUENTA)").toString(),
              "6280000:4,6281000:0,6299999:0");
}

// a's monthly quota is 1200 / 12 / 2 = 50 from group 1 plus 240 / 12 × 50% = 10 from group 3, 60
// in all.
TEST_F(Recibos, CuadroConAtrasosYEntregasACuenta) {
    comunidad(1, "PRESUPUESTO");
    tipo(1, 1, "PISO");
    const int a = finca(1, 1, 1, "50"), b = finca(1, 2, 1, "50");
    presupuesto(1, 1);
    grupo(1, 1, 1, "1200", false);
    grupo(1, 1, 3, "240", true);
    activar(1, 1);
    procedimiento("GRABA_CUOTA", {{"CODCOMUNIDAD", 1}});
    // A receipt of 60 for a alone, 10 paid; one of 100 for both, unpaid, a's part 40; one
    // cancelled and one fully paid that do not count.
    auto recibo = [&](int cod, const char* importe, const char* pagado, bool baja) {
        ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, EUROIMPORTE, AEUROIMPORTE, FECHABAJA) "
                 "VALUES (:p1, 1, :p2, :p3, :p4)",
                 {cod, M(importe), M(pagado), baja ? QVariant(QDate(2024, 1, 1)) : QVariant()});
    };
    auto lineaRecibo = [&](int cod, int rec, int finca, const char* importe) {
        ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, EUROIMPORTE) VALUES (:p1, :p2, :p3, :p4)",
                 {cod, rec, finca, M(importe)});
    };
    recibo(1, "60", "10", false);  lineaRecibo(1, 1, a, "60");
    recibo(2, "100", "0", false);  lineaRecibo(2, 2, a, "40");  lineaRecibo(3, 2, b, "60");
    recibo(3, "70", "0", true);    lineaRecibo(4, 3, a, "70");
    recibo(4, "70", "70", false);  lineaRecibo(5, 4, a, "70");
    const int propietarioB = uno("SELECT CODCLIENTE FROM INMUEBLES WHERE CODIGO = :p1", {b}).toInt();
    ejecutar("INSERT INTO COMPENSACIONES (CODCOMUNIDAD, CODPROPIETARIO, IMPORTEENTREGA, COMENTARIO) "
             "VALUES (1, :p1, 25, 'ENTREGA A CUENTA')", {propietarioB});
    procedimiento("GENERA_CUADRO", {{"CCODCOMUNIDAD", 1}});
    auto fila = [&](int f, const char* col) {
        return dinero(QString("SELECT %1 FROM COMUNIDAD_CUADRO WHERE CODCOMUNIDAD = 1 AND CODINMUEBLE = :p1").arg(col), {f});
    };
    EXPECT_EQ(fila(a, "GRUPO1"), Money::of("50"));
    EXPECT_EQ(fila(a, "GRUPO2"), Money());
    EXPECT_EQ(fila(a, "GRUPO3"), Money::of("10"));
    EXPECT_EQ(fila(a, "IMPORTE_RECIBO"), Money::of("60"));
    // a owes 60 − 10 from receipt 1 plus its 40 of receipt 2, 90 in all; the total is 60 + 90 =
    // 150. b owes 60 of receipt 2 less its 25 on account, so its total is 60 + 60 − 25 = 95.
    EXPECT_EQ(fila(a, "ATRASOS"), Money::of("90"));
    EXPECT_EQ(fila(a, "ACUENTA"), Money());
    EXPECT_EQ(fila(a, "TOTAL"), Money::of("150"));
    EXPECT_EQ(fila(b, "ATRASOS"), Money::of("60"));
    EXPECT_EQ(fila(b, "ACUENTA"), Money::of("25"));
    EXPECT_EQ(fila(b, "TOTAL"), Money::of("95"));
}

// The row inserted here is counted by this connection but not by a second one.
TEST_F(Recibos, LineasDeImpresionPorPuesto) {
    ejecutar("INSERT INTO PRESUPUESTO_IMPRESION (TEXTO) VALUES ('PRIMERO')");
    Tdm& otro = otroPuesto();
    auto q = otro.NuevaConsulta("SELECT COUNT(*) FROM PRESUPUESTO_IMPRESION");
    q->open();
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->campo(0).asInt(), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM PRESUPUESTO_IMPRESION").toInt(), 1);
}

}  // namespace
