// Fee invoices: the generation of a run (checks, amounts, numbers, remittance, one unit), the
// booking of a remittance as community expenses (skips, counters, payment, closed periods,
// refusals, two workstations), and the remittances themselves, on a real database.
#include "AyudaHonorarios.h"
#include "ErrorBD.h"
#include "Procedimiento.h"
#include "ReglasGastos.h"
#include "ReglasHonorarios.h"
#include "umensajes.h"
#include <functional>

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

QString refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErrorContabilidad& e) {
        return e.texto();
    }
    return {};
}

}  // namespace

TEST(ImportesHonorarios, PorcentajesAlCentimo) {
    struct Caso {
        const char *base, *porcentaje, *importe;
    };
    for (const Caso& c : {Caso{"100", "21", "21"}, Caso{"100", "15", "15"}, Caso{"33.33", "21", "7"},
                          Caso{"0.05", "10", "0.01"}, Caso{"-0.05", "10", "-0.01"}})
        EXPECT_EQ(ImporteLinea(Money::of(c.base), Money::of(c.porcentaje)), Money::of(c.importe)) << c.base;
}

TEST_F(Honorarios, ComprobacionesDeGeneracionEnSuOrden) {
    using namespace TextosHonorarios;
    const std::vector<std::pair<std::function<void(DatosGeneracion&)>, const char*>> casos = {
        {[](DatosGeneracion& d) { d.cargo = QDate(2026, 3, 9); d.nombreRemesa.clear(); }, kFechasRemesa},
        {[](DatosGeneracion& d) { d.emision = QDate(); d.fecha = QDate(); }, kFechasRemesa},
        {[](DatosGeneracion& d) { d.nombreRemesa = "  "; d.fecha = QDate(); }, kNombreRemesa},
        {[](DatosGeneracion& d) { d.fecha = QDate(); d.concepto.clear(); }, kFechaFactura},
        {[](DatosGeneracion& d) { d.concepto = "   "; d.comunidades.clear(); }, kConcepto},
        // No community marked: refused before the remittance is written.
        {[](DatosGeneracion& d) { d.comunidades.clear(); }, kSinMarcas},
        // Marked communities that no longer exist: nothing either.
        {[](DatosGeneracion& d) { d.comunidades = {77, 78}; }, kSinRegistros},
    };
    for (const auto& [cambio, texto] : casos) {
        DatosGeneracion d = conRemesa({1});
        cambio(d);
        EXPECT_EQ(refusal([&] { generar(d); }), T(texto));
    }
    // The charge and issue dates may be today.
    DatosGeneracion d = conRemesa({1});
    d.emision = d.cargo = hoy();
    EXPECT_NO_THROW(ComprobarGeneracion(d, hoy()));
    commit();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM HONORARIO_REMESA"), 0);
    EXPECT_EQ(facturas(), 0);
}

TEST_F(Honorarios, GeneraUnaFacturaConSuLineaPorComunidad) {
    const int remesa = generar(conRemesa({2, 1, 77}));
    ASSERT_GT(remesa, 0);
    EXPECT_EQ(facturas(), 2);
    Consulta f(dm->datos, dm->transacion,
               "SELECT F.*, C.* FROM HONORARIO_FACTURAS F JOIN HONORARIO_CONCEPTOS C ON C.CODFACTURA = F.CODFACTURA "
               "WHERE F.CODCOMUNIDAD = 1");
    ASSERT_TRUE(f.abrirPrimera());
    EXPECT_EQ(f["DESCRIPCION"].asString(), "HONORARIOS COMUNIDAD 1 FECHA: 15/03/2026");
    EXPECT_EQ(f["FECHAFACTURA"].asDate(), QDate(2026, 3, 15));
    EXPECT_EQ(f["FECHAEMISION"].asDate(), QDate(2026, 3, 15));
    EXPECT_EQ(f["REMESA"].asInt(), remesa);
    EXPECT_EQ(f["TICKET_ESTADO"].asString(), "no enviado");
    EXPECT_TRUE(f["VERIFACTU_ESTADO"].isNull());
    EXPECT_EQ(f["COBRADA"].asString(), "N");
    EXPECT_EQ(f["DESCONCEPTO"].asString(), "HONORARIOS");
    EXPECT_EQ(f["EUROPRINCIPAL"].asMoney(), Money::of("100"));
    EXPECT_EQ(f["EUROIVA"].asMoney(), Money::of("21"));
    EXPECT_EQ(f["EUROIRPF"].asMoney(), Money::of("15"));
    // What the community pays, kept by the database from the lines.
    EXPECT_EQ(f["EUROIMPORTE"].asMoney(), Money::of("106"));
    // Codes in order: community 1 first.
    EXPECT_EQ(numero(1), "00001");
    EXPECT_EQ(numero(2), "00002");
    EXPECT_EQ(dinero("SELECT EUROIVA FROM HONORARIO_CONCEPTOS C JOIN HONORARIO_FACTURAS F ON F.CODFACTURA = "
                     "C.CODFACTURA WHERE F.CODCOMUNIDAD = 2"),
              Money::of("7"));
    Consulta r(dm->datos, dm->transacion, "SELECT * FROM HONORARIO_REMESA WHERE REMESA = :R");
    r.bind("R", remesa);
    ASSERT_TRUE(r.abrirPrimera());
    EXPECT_EQ(r["TEXTOREMESA"].asString(), "MARZO");
    EXPECT_EQ(r["FECHACARGO"].asDate(), QDate(2026, 3, 25));
    EXPECT_TRUE(r["APLICADA"].isNull());

    // A second line, a changed line and a deleted one move the total.
    const int cod = uno("SELECT CODFACTURA FROM HONORARIO_FACTURAS WHERE CODCOMUNIDAD = 1").toInt();
    ejecutar("INSERT INTO HONORARIO_CONCEPTOS (CODFACTURA, DESCONCEPTO, EUROPRINCIPAL, EUROIVA, EUROIRPF) "
             "VALUES (:p1, 'GESTION', 50, 10.50, 0)", {cod});
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM HONORARIO_FACTURAS WHERE CODFACTURA = :p1", {cod}), Money::of("166.5"));
    ejecutar("DELETE FROM HONORARIO_CONCEPTOS WHERE CODFACTURA = :p1 AND DESCONCEPTO = 'HONORARIOS'", {cod});
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM HONORARIO_FACTURAS WHERE CODFACTURA = :p1", {cod}), Money::of("60.5"));
    ejecutar("UPDATE HONORARIO_CONCEPTOS SET EUROIRPF = 0.5 WHERE CODFACTURA = :p1", {cod});
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM HONORARIO_FACTURAS WHERE CODFACTURA = :p1", {cod}), Money::of("60"));
}

TEST_F(Honorarios, NumeracionPorAnioSinHuecosNiRepetidos) {
    // Counter 5 and stored numbers 3 and 6 in 2026: the next is 7. Another year starts at 1.
    ejecutar("INSERT INTO HONORARIO_NUMERACION (ANIO, NUMERO) VALUES (2026, 5)");
    ejecutar("INSERT INTO HONORARIO_FACTURAS (CODFACTURA, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA) "
             "VALUES (-1, 3, '2026-01-10', '00003')");
    ejecutar("INSERT INTO HONORARIO_FACTURAS (CODFACTURA, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA) "
             "VALUES (-2, 3, '2026-02-10', '00006')");
    commit();
    EXPECT_EQ(NumeroFacturaHonorario(QDate(2026, 3, 15)), "00007");
    EXPECT_EQ(NumeroFacturaHonorario(QDate(2025, 12, 31)), "00001");
    // Drawn numbers that are rolled back come back.
    dm->transacion.rollbackRetaining();
    generar(generacion({1}));
    EXPECT_EQ(numero(1), "00007");
    // A deleted invoice's number is never handed again.
    ejecutar("DELETE FROM HONORARIO_FACTURAS WHERE CODCOMUNIDAD = 1");
    commit();
    EXPECT_EQ(NumeroFacturaHonorario(QDate(2026, 7, 1)), "00008");
    // A number typed twice in a year is refused by the database.
    EXPECT_THROW(ejecutar("INSERT INTO HONORARIO_FACTURAS (CODFACTURA, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA) "
                          "VALUES (-3, 3, '2026-12-01', '00006')"),
                 ErrorBD);
    EXPECT_NO_THROW(ejecutar("INSERT INTO HONORARIO_FACTURAS (CODFACTURA, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA) "
                             "VALUES (-3, 3, '2027-12-01', '00006')"));
}

TEST_F(Honorarios, DosPuestosNumeranUnoTrasOtro) {
    Tdm& otro = otroPuesto();
    generar(generacion({1}));
    // The other workstation's run holds the year's counter until it commits ...
    EXPECT_EQ(siguiente(2026, otro), "2");
    try {
        siguiente(2026, *dm);
        ADD_FAILURE() << "the counter was not held";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.esConflictoBloqueo()) << e.mensaje().toStdString();
    }
    // ... and this one numbers after it.
    Consulta(otro.datos, otro.transacion,
             "INSERT INTO HONORARIO_FACTURAS (CODFACTURA, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA) "
             "VALUES (-1, 3, '2026-05-01', '00002')")
        .execute();
    otro.transacion.commitRetaining();
    generar(generacion({2}));
    EXPECT_EQ(numero(1), "00001");
    EXPECT_EQ(numero(2), "00003");
}

TEST_F(Honorarios, UnErrorNoDejaNadaYNombraLaComunidad) {
    // The key that community 2's invoice will draw is taken already.
    const int proxima = uno("SELECT GEN_ID(GEN_HONORARIO_FACTURAS_ID, 0) FROM RDB$DATABASE").toInt() + 2;
    ejecutar("INSERT INTO HONORARIO_FACTURAS (CODFACTURA, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA) "
             "VALUES (:p1, 3, '2020-01-01', '00001')", {proxima});
    commit();
    const QString texto = refusal([&] { generar(conRemesa({1, 2, 3})); });
    EXPECT_TRUE(texto.contains("COMUNIDAD 2")) << texto.toStdString();
    commit();
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM HONORARIO_CONCEPTOS"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM HONORARIO_REMESA"), 0);
    // A cancelled run leaves nothing either; the numbers come back.
    EXPECT_EQ(refusal([&] { GenerarHonorarios(generacion({1, 2}), *dm, [](int n) { return n < 2; }, nullptr, hoy()); }),
              T(TextosHonorarios::kCancelado));
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(NumeroFacturaHonorario(QDate(2026, 1, 1)), "00001");
}

TEST(ImportesHonorarios, PorcentajesTecleados) {
    using namespace TextosHonorarios;
    struct Caso {
        const char* texto;
        const char* valor;   // nullptr: refused
    };
    const Caso casos[] = {
        {"21", "21"}, {"21,5", "21.5"}, {"21%", "21"}, {" 21 % ", "21"}, {"0", "0"}, {"100", "100"},
        {"10.5", "10.5"}, {"21,25", "21.25"},
        {"", nullptr}, {"   ", nullptr}, {"%", nullptr}, {"veintiuno", nullptr}, {"21 por ciento", nullptr},
        {"-21", nullptr}, {"\u221221", nullptr}, {"+21", nullptr}, {"-0,5%", nullptr}, {"21,555", nullptr},
        {"100,01", nullptr}, {"1.000,5", nullptr}, {"21%%", nullptr}, {"21 \u20ac", nullptr}, {"2 1", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        for (const char* campo : {kCampoIva, kCampoIrpf}) {
            try {
                const Money p = PorcentajeHonorario(QString::fromUtf8(c.texto), campo);
                EXPECT_TRUE(c.valor) << "accepted as " << p.toString(4).toStdString();
                if (c.valor) {
                    EXPECT_EQ(p, Money::of(c.valor));
                }
            } catch (const ErrorHonorarios& e) {
                EXPECT_FALSE(c.valor);
                EXPECT_EQ(e.texto(), T(kPorcentaje).arg(T(campo)));
            }
        }
    }
}

// Two workstations generate the fees of the same communities at once. The first run holds its
// communities (its unit open, nothing committed yet) while the second runs: a community held
// is refused at once when it is the only one, left and listed when there are others, and
// the first run bills each of its communities once.
TEST_F(Honorarios, DosPuestosNoGeneranLaMismaComunidadALaVez) {
    using namespace TextosHonorarios;
    Tdm& otro = otroPuesto();
    const struct {
        QVector<int> comunidades;
        QString rechazo;         // empty: the run goes on
        int facturas;
        QStringList ocupadas;
    } casos[] = {
        {{1}, T(kOtroPuestoGenerando), 0, {}},
        {{3, 1}, TextoComunidadesOcupadas({"1 - COMUNIDAD 1", "3 - COMUNIDAD 3"}), 0, {}},
        {{1, 2}, {}, 1, {"1 - COMUNIDAD 1"}},
    };
    bool probado = false;
    const auto avance = [&](int n) {
        if (n != 1 || probado) return true;
        probado = true;
        for (const auto& c : casos) {
            SCOPED_TRACE(c.comunidades.size());
            QStringList ocupadas;
            int hechas = -1;
            EXPECT_EQ(refusal([&] {
                          hechas = GenerarHonorarios(generacion(c.comunidades), otro, {}, nullptr, hoy(), &ocupadas);
                      }),
                      c.rechazo);
            if (c.rechazo.isEmpty()) {
                EXPECT_EQ(hechas, c.facturas);
            }
            EXPECT_EQ(ocupadas, c.ocupadas);
        }
        return true;
    };
    EXPECT_EQ(GenerarHonorarios(generacion({1, 3}), *dm, avance, nullptr, hoy()), 2);
    commit();
    ASSERT_TRUE(probado);
    // One invoice per community: 2 from the other workstation, 1 and 3 from this one, numbered
    // one after the other.
    EXPECT_EQ(facturas(), 3);
    for (int c : {1, 2, 3})
        EXPECT_EQ(contar("SELECT COUNT(*) FROM HONORARIO_FACTURAS WHERE CODCOMUNIDAD = :p1", {c}), 1) << c;
    EXPECT_EQ(numero(2), "00001");
    EXPECT_EQ(numero(1), "00002");
    EXPECT_EQ(numero(3), "00003");
}

class RemesaHonorarios : public Honorarios {
protected:
    void SetUp() override {
        Honorarios::SetUp();
        // Community 4 is inactive but may still be billed when marked.
        remesa = generar(conRemesa({1, 2, 3, 4}));
    }
    int remesa = 0;
};

TEST_F(RemesaHonorarios, ContabilizaComoGastosYPaga) {
    using namespace TextosHonorarios;
    // Community 2 has no collection account and community 3 bills nothing: skipped.
    const auto lista = FacturasAplicables(remesa);
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].comunidad, 1);
    EXPECT_EQ(lista[1].comunidad, 4);

    EXPECT_EQ(AplicarRemesaHonorarios(aplicacion(remesa)), 2);
    EXPECT_EQ(gastos(), 2);
    Consulta g(dm->datos, dm->transacion, "SELECT * FROM GASTOSINGRESOS WHERE CODCOMUNIDAD = 1");
    ASSERT_TRUE(g.abrirPrimera());
    EXPECT_EQ(g["TIPO"].asString(), "GASTO");
    EXPECT_EQ(g["DESCRIPCION"].asString(), "HONORARIOS MARZO");
    EXPECT_EQ(g["FECHAALTA"].asDate(), QDate(2026, 4, 10));
    EXPECT_EQ(g["EUROIMPORTE"].asMoney(), Money::of("106"));
    EXPECT_EQ(g["EUROPRINCIPAL"].asMoney(), Money::of("100"));
    EXPECT_EQ(g["EUROIVA"].asMoney(), Money::of("21"));
    EXPECT_EQ(g["EUROIRPF"].asMoney(), Money::of("15"));
    EXPECT_EQ(g["PORCENTAJEIVA"].asMoney(), Money::of("21"));
    EXPECT_EQ(g["PORCENTAJEIRPF"].asMoney(), Money::of("15"));
    EXPECT_EQ(g["NUMFACTURA"].asString().trimmed(), numero(1));
    EXPECT_EQ(g["CUENTACONTABLE"].asString().trimmed(), "6220000");
    EXPECT_EQ(g["CODPROVEEDOR"].asInt(), 5);
    EXPECT_EQ(g["CODCUENTACOBRO"].asInt(), 7);
    EXPECT_EQ(g["CONTADOR_DOCUMENTO"].asString(), "26000001");
    // Paid in full on the payment date.
    EXPECT_EQ(g["AEUROIMPORTE"].asMoney(), Money::of("106"));
    EXPECT_EQ(g["FECHACOBRO"].asDate(), QDate(2026, 4, 15));
    EXPECT_EQ(uno("SELECT APLICADA FROM HONORARIO_REMESA WHERE REMESA = :p1", {remesa}).toString(), "S");
    EXPECT_EQ(uno("SELECT CODCUENTACOBRO FROM GASTOSINGRESOS WHERE CODCOMUNIDAD = 4").toInt(), 10);

    // A second booking is refused.
    EXPECT_EQ(refusal([&] { AplicarRemesaHonorarios(aplicacion(remesa)); }), T(kYaAplicada));
    EXPECT_EQ(gastos(), 2);
}

TEST_F(RemesaHonorarios, SinPagoYSinProveedor) {
    ejecutar("UPDATE HONORARIO_CONCEPTOS SET PORCENTAJE_IRPF = 0, EUROIRPF = 0");
    commit();
    DatosAplicacion a = aplicacion(remesa);
    a.proveedor = " ";
    a.pagar = false;
    a.fechaPago = QDate();
    EXPECT_EQ(AplicarRemesaHonorarios(a), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODPROVEEDOR IS NULL AND AEUROIMPORTE = 0 "
                     "AND EUROIMPORTE = 121"),
              1);
}

TEST_F(RemesaHonorarios, RechazosNoContabilizanNada) {
    using namespace TextosHonorarios;
    const std::vector<std::pair<std::function<void(DatosAplicacion&)>, QString>> casos = {
        {[](DatosAplicacion& a) { a.descripcion = " "; a.cuenta.clear(); }, T(kSinDescripcion)},
        {[](DatosAplicacion& a) { a.cuenta.clear(); a.fechaAlta = QDate(); }, T(kSinCuenta)},
        {[](DatosAplicacion& a) { a.fechaAlta = QDate(); }, T(kSinFecha)},
        {[](DatosAplicacion& a) { a.fechaPago = QDate(2026, 4, 9); }, T(kFechaPago)},
        {[](DatosAplicacion& a) { a.cuenta = "9999999"; }, T(kCuentaNoExiste)},
        {[](DatosAplicacion& a) { a.proveedor = "ELECTRICIDAD"; }, T(kProveedorNoExiste)},
        // Community 4's invoice fails inside the expense rules (IRPF needs a supplier): the
        // booking of community 1 before it goes too.
        {[](DatosAplicacion& a) { a.proveedor.clear(); }, T(TextosGastos::kIrpfSinProveedor)},
    };
    ejecutar("UPDATE HONORARIO_CONCEPTOS SET PORCENTAJE_IRPF = 0, EUROIRPF = 0 WHERE CODFACTURA = "
             "(SELECT CODFACTURA FROM HONORARIO_FACTURAS WHERE CODCOMUNIDAD = 1)");
    commit();
    for (const auto& [cambio, texto] : casos) {
        DatosAplicacion a = aplicacion(remesa);
        cambio(a);
        const QString r = refusal([&] { AplicarRemesaHonorarios(a); });
        EXPECT_TRUE(r.contains(texto)) << r.toStdString();
        commit();
        EXPECT_EQ(gastos(), 0) << texto.toStdString();
    }
    // A date on or before a closed settlement of one of the communities, named.
    liquidacion(1, QDate(2026, 4, 10), true, 4);
    commit();
    const QString r = refusal([&] { AplicarRemesaHonorarios(aplicacion(remesa)); });
    EXPECT_TRUE(r.startsWith(T(kCerradas)) && r.contains("COMUNIDAD 4") && !r.contains("COMUNIDAD 1"))
        << r.toStdString();
    commit();
    EXPECT_EQ(gastos(), 0);
    EXPECT_TRUE(uno("SELECT APLICADA FROM HONORARIO_REMESA WHERE REMESA = :p1", {remesa}).isNull());
}

TEST_F(RemesaHonorarios, DosPuestosLaContabilizanUnaVez) {
    Tdm& otro = otroPuesto();
    EXPECT_EQ(AplicarRemesaHonorarios(aplicacion(remesa), otro), 2);
    EXPECT_EQ(refusal([&] { AplicarRemesaHonorarios(aplicacion(remesa)); }), T(TextosHonorarios::kYaAplicada));
    commit();
    EXPECT_EQ(gastos(), 2);
}

TEST_F(RemesaHonorarios, NumerosDeArchivoDelContadorDeCadaComunidad) {
    auto contador = [&](int comunidad) {
        return uno("SELECT CONTADOR_DOCUMENTO FROM GASTOSINGRESOS WHERE CODCOMUNIDAD = :p1 AND CODIGO < 900",
                   {comunidad}).toString();
    };
    auto ultimo = [&](int comunidad) {
        return uno("SELECT ULTIMO FROM CONTADOR_DOCUMENTO WHERE CODCOMUNIDAD = :p1 AND PREFIJO = '26'", {comunidad});
    };
    // A cancelled booking gives its numbers back: the counters move inside the unit.
    EXPECT_EQ(refusal([&] { AplicarRemesaHonorarios(aplicacion(remesa), *dm, [](int n) { return n < 2; }); }),
              T(TextosHonorarios::kCancelado));
    commit();
    EXPECT_EQ(gastos(), 0);
    EXPECT_TRUE(ultimo(1).isNull());

    // Community 1: counter at 4, number 26000006 held. Community 4: 26000001 typed at another
    // workstation that has not committed yet, so the booking draws again.
    ejecutar("INSERT INTO CONTADOR_DOCUMENTO (CODCOMUNIDAD, PREFIJO, ULTIMO) VALUES (1, '26', 4)");
    factura(900, QDate(2026, 2, 1), "10", "26000006");
    commit();
    Tdm& otro = otroPuesto();
    ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, CODCOMUNIDAD, CUENTACONTABLE, "
             "CONTADOR_DOCUMENTO) VALUES (901, 'GASTO', 'OTRO PUESTO', 4, '6220000', '26000001')",
             {}, otro);
    EXPECT_EQ(AplicarRemesaHonorarios(aplicacion(remesa)), 2);
    otro.transacion.rollbackRetaining();
    EXPECT_EQ(contador(1), "26000007");
    EXPECT_EQ(ultimo(1).toInt(), 7);
    EXPECT_EQ(contador(4), "26000002");
    EXPECT_EQ(ultimo(4).toInt(), 2);
}

TEST_F(RemesaHonorarios, EliminarLaRemesaLiberaSusFacturasYFechas) {
    GrabarFechasRemesaHonorarios(LeerRemesaHonorarios(remesa), QDate(2026, 4, 1), QDate(2026, 4, 5));
    EXPECT_EQ(uno("SELECT FECHACARGO FROM HONORARIO_REMESA WHERE REMESA = :p1", {remesa}).toDate(), QDate(2026, 4, 5));
    EXPECT_EQ(refusal([&] { GrabarFechasRemesaHonorarios(LeerRemesaHonorarios(remesa), QDate(), QDate(2026, 4, 5)); }),
              T(TextosHonorarios::kFechaInvalida));
    QuitarFacturaRemesa(uno("SELECT CODFACTURA FROM HONORARIO_FACTURAS WHERE CODCOMUNIDAD = 1").toInt());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM HONORARIO_FACTURAS WHERE REMESA = :p1", {remesa}), 3);
    EliminarRemesaHonorarios(LeerRemesaHonorarios(remesa));
    dm->transacion.rollbackRetaining();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM HONORARIO_REMESA"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM HONORARIO_FACTURAS WHERE REMESA IS NULL"), 4);
}
