// Fee invoices of 2,000 communities: one generation run against the same rows written by bare
// prepared inserts, in the same run; and the booking of a remittance of 2,000 invoices as
// community expenses with their payments.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "Consulta.h"
#include "ReglasHonorarios.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QTemporaryDir>

namespace {

const int kComunidades = fallo_rapido::Tamano(2000, 20);

// One database copy, one key counter and one year counter are shared by all the benchmarks of the
// run.
struct Entorno {
    QTemporaryDir dir;
    std::unique_ptr<Tdm> tdm;
    QVector<int> codigos;
    // Each datos() call and each BM_InsertarPreparado iteration takes the next year, so no two
    // runs share an invoice date: 2030, 2031, and so on.
    int anio = 2030;
    // Invoice keys for the bare inserts start here and grow by one per row across iterations. They
    // are never reused.
    int clave = 1000000;
    Entorno() {
        tdm = BdPruebaPlantilla::AbrirCopia(dir.path());
        // Statements run in the environment's own transaction. They become visible only with the
        // commit at the end of the constructor.
        auto ej = [&](const QString& sql) { Consulta(tdm->datos, tdm->transacion, sql).execute(); };
        ej("UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6230000', 'HONORARIOS') MATCHING (CUENTA)");
        ej("INSERT INTO PROVEEDORES (CODIGO, EMPRESA, CIF) VALUES (1, 'ADMINISTRACIONES SL', 'B12345678')");
        // Each community's CODCUENTACOBRO equals its own code, the same code given to its
        // collecting account row inserted just below.
        Consulta c(tdm->datos, tdm->transacion,
                   "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA, HONORARIOS, CODCUENTACOBRO) "
                   "VALUES (:C, :N, 'S', 100, :C)");
        Consulta k(tdm->datos, tdm->transacion,
                   "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, ALIAS) "
                   "VALUES (:C, :C, 'ES00', '2100', 'PRINCIPAL')");
        for (int i = 1; i <= kComunidades; ++i) {
            c.bind("C", i).bind("N", QString("COMUNIDAD %1").arg(i)).execute();
            k.bind("C", i).execute();
            codigos.push_back(i);
        }
        tdm->transacion.commitRetaining();
    }
    // Each call returns invoice data for every community, with 21 % VAT and 15 % IRPF. For a
    // remittance, the emission and charge dates are both set to the invoice date.
    DatosGeneracion datos(bool remesa) {
        DatosGeneracion d;
        d.fecha = QDate(anio++, 3, 15);
        d.concepto = "HONORARIOS";
        d.porcentajeIva = Money::of("21");
        d.porcentajeIrpf = Money::of("15");
        d.comunidades = codigos;
        if (remesa) {
            d.remesa = true;
            d.nombreRemesa = "BENCH";
            d.emision = d.cargo = d.fecha;
        }
        return d;
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// The generation runs without a remittance: a null pointer is passed for its code.
void BM_GenerarHonorarios(benchmark::State& st) {
    Entorno& e = entorno();
    for (auto _ : st) {
        const DatosGeneracion d = e.datos(false);
        fallo_rapido::SinErrores([&] { return GenerarHonorarios(d, *e.tdm, {}, nullptr, d.fecha); });
    }
}

// The same invoices and lines through two prepared inserts, with the numbers counted here.
void BM_InsertarPreparado(benchmark::State& st) {
    Entorno& e = entorno();
    Consulta f(e.tdm->datos, e.tdm->transacion,
               "INSERT INTO HONORARIO_FACTURAS (CODFACTURA, DESCRIPCION, CODCOMUNIDAD, FECHAFACTURA, FECHAEMISION, "
               "NUMEROFACTURA, EUROIMPORTE, TICKET_ESTADO, COBRADA) VALUES (:K, :D, :C, :F, :F, :N, 0, 'no enviado', 'N')");
    // The line code comes from GEN_HONORARIO_CONCEPTO. The amounts are fixed at 100 of base, 21 of
    // VAT and 15 of IRPF, the same percentages datos() sets.
    Consulta l(e.tdm->datos, e.tdm->transacion,
               "INSERT INTO HONORARIO_CONCEPTOS (CODFACTURA, CODCONCEPTO, DESCONCEPTO, EUROPRINCIPAL, PORCENTAJE_IVA, "
               "EUROIVA, PORCENTAJE_IRPF, EUROIRPF) VALUES (:K, NEXT VALUE FOR GEN_HONORARIO_CONCEPTO, 'HONORARIOS', "
               "100, 21, 21, 15, 15)");
    for (auto _ : st) {
        const QDate fecha(e.anio++, 3, 15);
        fallo_rapido::SinErrores([&] {
            for (int i = 0; i < kComunidades; ++i) {
                const int k = e.clave++;
                // The invoice number is the community's number padded to five digits: i = 0 gives
                // "00001".
                f.bind("K", k).bind("D", QString("HONORARIOS COMUNIDAD %1").arg(i + 1)).bind("C", i + 1)
                    .bind("F", fecha).bind("N", QString("%1").arg(i + 1, 5, 10, QChar('0'))).execute();
                l.bind("K", k).execute();
            }
            // The commit falls inside the timed region, as part of the comparison.
            e.tdm->transacion.commitRetaining();
            return 0;
        });
    }
}

// The remittance is generated with timing paused, so only the booking is measured. A booking that
// returns a count other than kComunidades stops the run.
void BM_ContabilizarRemesa(benchmark::State& st) {
    Entorno& e = entorno();
    for (auto _ : st) {
        st.PauseTiming();
        const DatosGeneracion d = e.datos(true);
        int remesa = 0;
        // The generation writes the new remittance's code into remesa, which the booking then
        // uses.
        fallo_rapido::SinErrores([&] { return GenerarHonorarios(d, *e.tdm, {}, &remesa, d.fecha); });
        DatosAplicacion a;
        a.remesa = remesa;
        a.descripcion = "HONORARIOS";
        a.cuenta = "6230000";
        a.proveedor = "ADMINISTRACIONES SL";
        a.fechaAlta = a.fechaPago = d.fecha;
        st.ResumeTiming();
        const int n = fallo_rapido::SinErrores([&] { return AplicarRemesaHonorarios(a, *e.tdm); });
        if (n != kComunidades) fallo_rapido::Parar(QString("booked %1").arg(n));
    }
}

}  // namespace

// BM_InsertarPreparado is registered both before and after the generation benchmark. The bare
// inserts are therefore timed on the database both without and with a generation run's rows.
BENCHMARK(BM_InsertarPreparado)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));
BENCHMARK(BM_GenerarHonorarios)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));
BENCHMARK(BM_InsertarPreparado)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));
BENCHMARK(BM_ContabilizarRemesa)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(2));

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    // benchmark::Shutdown releases the library's state before the application object is destroyed.
    benchmark::Shutdown();
    return 0;
}
