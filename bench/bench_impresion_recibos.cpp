// Receipt printing at scale: 10 communities of 1,000 receipts (two lines each, counter-collection
// data and a collecting account) prepared into the print table in one call, and 1,000 prepared
// receipts laid out in the recibo57 slip (with its bar code) and written to one PDF.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "Consulta.h"
#include "ImpRecibo.h"
#include "Money.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uimprimirRecibo.h"
#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// The sizes are receipts per community and communities. The seeding keys below stay unique while
// kPorComunidad is under 100,000.
const int kComunidades = fallo_rapido::Tamano(10, 2);
const int kPorComunidad = fallo_rapido::Tamano(1000, 20);

struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    QStringList todos, primeros;
    Entorno() {
        // The program folder points at the source tree's resources directory before the database
        // is opened.
        CarpetaPrograma = QString(TV_SOURCE_DIR) + "/resources";
        BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
        // Positional values bind to :p1, :p2 and so on: {c, nombre} fills :p1 with c and :p2 with
        // nombre.
        auto ej = [&](const QString& sql, const QVariantList& p = {}) {
            auto q = tdm.NuevaConsulta(sql);
            for (int i = 0; i < p.size(); ++i) q->bind(QString("p%1").arg(i + 1), p[i]);
            q->execute();
        };
        ej("UPDATE CONFIGURACION SET RECIBOS_DETALLADOS = 'S', CUENTAS_PONER_ASTERISCO = 'S'");
        auto cli = tdm.NuevaConsulta("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, "
                                     "PROVINCIA, PAIS) VALUES (:C, :COM, :N, :NOM, 'CALLE', 'POB', 'PROV', 'ESPAÑA')");
        auto inm = tdm.NuevaConsulta("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, "
                                     "CODTIPOFINCA, CODCLIENTE) VALUES (:C, :COM, :N, :D, 1, :C)");
        // Each receipt uses the same code for CODRECAUDACION and CODCLIENTE. CODREMESAS and
        // CODCUENTACOBRO both equal the community's code, matching the remittance and the account
        // inserted per community.
        auto rec = tdm.NuevaConsulta(
            "INSERT INTO VOLUNTA (CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, DESCOMUNIDAD, CODCLIENTE, APEYNOM, NIF, "
            "DIRSIGLA, DIR, DIRNUM, DIRPISO, DIRLETRA, POBLACION, PROVINCIA, CODPOSTAL, PAIS, DEPARTAMENTO, "
            "CODCUENTACOBRO, IBAN, BANCO, SUCURSAL, DC, CUENTA, REFRECIBO, FECHAEMISION, FECHACARGO, EUROPRINCIPAL, "
            "EUROIVA, EUROIMPORTE, AEUROIMPORTE) VALUES (:C, :REM, :COM, :DES, :C, :NOM, '12345678Z', 'AV', 'DEL MAR', "
            "'12', '3', 'B', 'VALENCIA', 'VALENCIA', '46024', 'ESPAÑA', :D, :CTA, :IBAN, :BANCO, :SUC, :DC, :CUENTA, "
            ":REF, :F, :F, :IMP, 0, :IMP, 0)");
        auto lin = tdm.NuevaConsulta("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, CODCONCEPTO, "
                                     "DESCONCEPTO, EUROIMPORTE, PORCENTAJE) VALUES (:L, :C, :C, :K, :DES, :IMP, 100)");
        auto gas = tdm.NuevaConsulta("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, "
                                     "EUROIMPORTE, AEUROIMPORTE, ESCONSUMO) VALUES (:L, 1, '7000000', 'GENERAL', :IMP, 0, 'N')");
        const QDate emision(2025, 3, 1);
        int linea = 0;
        for (int c = 1; c <= kComunidades; ++c) {
            const QString nombre = QString("COMUNIDAD %1").arg(c);
            // The community's CODCUENTACOBRO equals its code, the collecting account inserted just
            // below with that code.
            ej("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, ACTIVA, "
               "IMPRIMIR_NUMERO_CUENTA, IMPRIMIR_CUENTA_DOMI, INTERESES_COBRAR, CODCUENTACOBRO) VALUES (:p1, :p2, "
               "'H12345678', 'C/', 'MAYOR', '5', 'VALENCIA', '46001', 'VALENCIA', 'S', 'S', 'S', 'N', :p1)", {c, nombre});
            ej("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, :p1, 'PISO')", {c});
            ej("INSERT INTO CSB57 (CODCOMUNIDAD, EMISORA, SUFIJO, PLAZO_PAGO, BANCOS) VALUES (:p1, '87654321', '2', 15, "
               "'BANCO UNO, CAJA DOS')", {c});
            ej("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA) "
               "VALUES (:p1, :p1, 'ES91', '2100', '0418', '45', '0200051332')", {c});
            ej("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION, FECHACARGO) "
               "VALUES (:p1, :p1, 'CUOTAS MARZO', :p2, :p2)", {c, emision});
            for (int f = 1; f <= kPorComunidad; ++f) {
                // The code packs community and receipt: c = 3, f = 17 gives 300017.
                const int cod = c * 100000 + f;
                const QString dep = QString("PISO %1").arg(f);
                cli->bind("C", cod).bind("COM", c).bind("N", f).bind("NOM", QString("PROPIETARIO %1").arg(cod)).execute();
                inm->bind("C", cod).bind("COM", c).bind("N", f).bind("D", dep).execute();
                // Even-numbered receipts carry bank data. Odd ones get empty strings, so both
                // kinds are printed.
                const bool domiciliado = f % 2 == 0;
                // The amounts are a = 40.00 + f cents and b = 12.50 + c cents. For c = 1, f = 1
                // that gives 40.01 and 12.51, with a receipt total of 52.52.
                const Money a = Money::fromCents(4000 + f), b = Money::fromCents(1250 + c);
                rec->bind("C", cod).bind("REM", c).bind("COM", c).bind("DES", nombre)
                    .bind("NOM", QString("PROPIETARIO %1").arg(cod)).bind("D", dep).bind("CTA", c)
                    .bind("IBAN", domiciliado ? "ES12" : "").bind("BANCO", domiciliado ? "0049" : "")
                    .bind("SUC", domiciliado ? "0001" : "").bind("DC", domiciliado ? "45" : "")
                    .bind("CUENTA", domiciliado ? "1234567890" : "").bind("REF", QString("%1").arg(cod, 10, 10, QChar('0')))
                    .bind("F", emision).bind("IMP", QVariant::fromValue(a + b)).execute();
                // These are the two lines per receipt, numbered 1 and 2 within it. linea counts
                // lines across all receipts, so each line's key is unique.
                const std::pair<const char*, Money> lineas[] = {{"Cuota ordinaria", a}, {"Derrama fachada", b}};
                int k = 0;
                for (const auto& [texto, importe] : lineas) {
                    ++linea;
                    lin->bind("L", linea).bind("C", cod).bind("K", ++k).bind("DES", texto)
                        .bind("IMP", QVariant::fromValue(importe)).execute();
                    // The expense row reuses the line's key, so each line gets exactly one expense
                    // row.
                    gas->bind("L", linea).bind("IMP", QVariant::fromValue(importe)).execute();
                }
                todos << QString::number(cod);
                if (c == 1) primeros << QString::number(cod);
            }
        }
        tdm.transacion.commitRetaining();
    }
};

// The environment is built once, inside SinErrores, on the first call. Later calls return the same
// object.
Entorno& entorno() {
    return fallo_rapido::SinErrores([]() -> Entorno& {
        static Entorno e;
        return e;
    });
}

// Empties the print table and commits, so each preparation starts from an empty table.
void vaciar() {
    dm->NuevaConsulta(ImpRecibo::kVaciar)->execute();
    dm->transacion.commitRetaining();
}

// The first community's 1,000 receipts prepared into the print table for the layout runs.
QList<int> prepararPrimeros(const Entorno& e) {
    QList<int> claves;
    PrepararImpresionRecibo(e.primeros, claves, false);
    if (claves.size() != e.primeros.size()) fallo_rapido::Parar("receipts missing from the print table");
    return claves;
}

// PrepararImpresionRecibo over 10,000 receipts of 10 communities, the print table empty at start.
void BM_PrepararImpresion10000(benchmark::State& state) {
    Entorno& e = entorno();
    for (auto _ : state) {
        // Timing is paused around the emptying, so only PrepararImpresionRecibo is measured.
        state.PauseTiming();
        vaciar();
        state.ResumeTiming();
        QList<int> claves;
        PrepararImpresionRecibo(e.todos, claves, false);
        if (claves.size() != e.todos.size()) state.SkipWithError("receipts missing from the print table");
    }
    // The table is left empty afterwards for the benchmarks that follow.
    vaciar();
}
BENCHMARK(BM_PrepararImpresion10000)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));

// One receipt's items read through the data module's query on the CONCEPTOS_RECIBOS view, among
// the 10,000 receipts (20,000 items) of the database: 100 receipts spread over all communities.
void BM_ConceptosDeUnRecibo(benchmark::State& state) {
    Entorno& e = entorno();
    Consulta& q = *dm->qryConceptos_recibo;
    for (auto _ : state) {
        int filas = 0;
        for (int i = 0; i < 100; ++i) {
            // With 10,000 receipts, i × 97 picks indices 0, 97, …, 9603. These are 100 distinct
            // receipts spread across all ten blocks of 1,000.
            q.bind("codrecaudacion", e.todos[i * 97 % e.todos.size()].toInt());
            q.open();
            while (q.next()) ++filas;
        }
        q.close();
        // Two lines per receipt make 200 rows over 100 receipts.
        if (filas != 200) state.SkipWithError("each receipt has two items");
    }
    // The count of receipts read, marked as a rate and inverted, reports time per receipt rather
    // than receipts per second.
    state.counters["por_recibo"] =
        benchmark::Counter(double(state.iterations()) * 100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConceptosDeUnRecibo)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));

// 1,000 prepared receipts in the recibo57 layout written to one PDF (layout and bar codes
// included; the preparation of the print table is not timed).
void BM_Recibo57APdf1000(benchmark::State& state) {
    Entorno& e = entorno();
    vaciar();
    const QList<int> claves = prepararPrimeros(e);
    const QString pdf = e.dir.path() + "/recibos57.pdf";
    for (auto _ : state) {
        // A new print window is built each iteration, so loading the template is timed too.
        TfrmImprimir imp;
        DatosRecibo datos(imp);
        // The rows are given as the range from the first to the last key the preparation returned.
        datos.Filas(claves.first(), claves.last());
        imp.CargarPlantilla("recibo57");
        imp.ExportarPDF(pdf);
    }
    vaciar();
}
BENCHMARK(BM_Recibo57APdf1000)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));

// The same 1,000 receipts laid out only (no PDF), to tell the engine's share from the writer's.
void BM_Recibo57Preparar1000(benchmark::State& state) {
    Entorno& e = entorno();
    vaciar();
    const QList<int> claves = prepararPrimeros(e);
    for (auto _ : state) {
        TfrmImprimir imp;
        DatosRecibo datos(imp);
        datos.Filas(claves.first(), claves.last());
        imp.CargarPlantilla("recibo57");
        // Keeping the page count stops the layout from being optimized away.
        benchmark::DoNotOptimize(imp.Preparar().numPaginas());
    }
    vaciar();
}
BENCHMARK(BM_Recibo57Preparar1000)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the print window and PDF export run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    return 0;
}
