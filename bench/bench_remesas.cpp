// A mass run over 10 communities of 1,000 properties (10 batches, 10,000 receipts of two lines
// and two items each) against inserting the same rows directly with prepared statements
// through the same kind of connection. Each run works on a fresh copy of the seeded databases
// and is timed with its commit, as the batch window commits it (forced writes on). The closing
// line gives each side's mean over its iterations, as the table does, and their proportion.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "ReglasRemesas.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
const int kComunidades = fallo_rapido::Tamano(10, 2);
const int kFincas = fallo_rapido::Tamano(1000, 20);

struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    Entorno() {
        BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
        auto ej = [&](const QString& sql, const QVariantList& p = {}) {
            auto q = tdm.NuevaConsulta(sql);
            for (int i = 0; i < p.size(); ++i) q->bind(QString("p%1").arg(i + 1), p[i]);
            q->execute();
        };
        for (int c = 1; c <= kComunidades; ++c) {
            ej("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ORDENANZA, ACTIVA, CODCUENTACOBRO) VALUES (:p1, :p2, "
               "'IMPORTE MANUAL', 'S', 1)", {c, QString("COMUNIDAD %1").arg(c)});
            ej("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, :p1, 'VIVIENDA')", {c});
            for (int k = 1; k <= 2; ++k)
                ej("INSERT INTO COMUNIDAD_CONCEPTOS (CODIGO, CODCOMUNIDAD, DESCONCEPTO, CUENTACONTABLE, ACTIVO) "
                   "VALUES (:p1, :p2, :p3, '6220000', 'S')", {k, c, QString("CONCEPTO %1").arg(k)});
            auto cli = tdm.NuevaConsulta("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, "
                                         "PROVINCIA, PAIS) VALUES (:C, :COM, :N, :NOM, 'CALLE', 'POB', 'PROV', 'ESPAÑA')");
            auto inm = tdm.NuevaConsulta("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, "
                                         "CODTIPOFINCA, CODCLIENTE, BANCO, SUCURSAL, CUENTA) VALUES (:C, :COM, :N, :D, 1, :C, "
                                         "'2100', '0001', '1234567890')");
            for (int f = 1; f <= kFincas; ++f) {
                const int cod = c * 100000 + f;
                cli->bind("C", cod).bind("COM", c).bind("N", f).bind("NOM", QString("PROPIETARIO %1").arg(cod));
                cli->execute();
                inm->bind("C", cod).bind("COM", c).bind("N", f).bind("D", QString("PISO %1").arg(f));
                inm->execute();
            }
            ej("EXECUTE PROCEDURE ACTUALIZA_TABLAIMP(:p1)", {c});
            ej("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 25.5 + CODCONCEPTO WHERE CODCOMUNIDAD = :p1", {c});
        }
        tdm.transacion.commitRetaining();
        tdm.CerrarBasesDatos();
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// A fresh copy of the seeded databases, open as the current data module.
struct Copia {
    QTemporaryDir dir;
    Tdm tdm;
    Copia() {
        const QString origen = entorno().dir.path() + "/DATOS";
        QDir().mkpath(dir.path() + "/DATOS");
        for (const QString& f : QDir(origen).entryList(QDir::Files))
            fallo_rapido::SinErrores([&] {
                if (!QFile::copy(origen + "/" + f, dir.path() + "/DATOS/" + f)) throw std::runtime_error("copia");
                return 0;
            });
        dm = &tdm;
        tdm.AbrirBasesDatos(dir.path());
    }
    ~Copia() { tdm.CerrarBasesDatos(); }
};

// Seconds and iterations of each side.
struct Tiempos {
    double segundos = 0;
    int veces = 0;
    void sumar(double s) { segundos += s, ++veces; }
    double media() const { return veces ? segundos / veces : 0; }
};
Tiempos generar, directo;

void BM_GenerarMasivo(benchmark::State& state) {
    entorno();
    std::vector<int> comunidades;
    for (int c = 1; c <= kComunidades; ++c) comunidades.push_back(c);
    for (auto _ : state) {
        Copia e;
        QElapsedTimer t;
        t.start();
        {
            GuardaSavepoint unidad(e.tdm.transacion);
            const auto remesas = Generar(comunidades, QDate(2025, 3, 15), QDate(2025, 3, 10), "MARZO", "N", "N",
                                         "BENCH", {});
            benchmark::DoNotOptimize(remesas);
            unidad.confirmar();
        }
        e.tdm.CommitRetaining();
        const double s = t.elapsed() / 1000.0;
        generar.sumar(s);
        state.SetIterationTime(s);
    }
}

void BM_InsercionDirecta(benchmark::State& state) {
    entorno();
    for (auto _ : state) {
        Copia e;
        QElapsedTimer t;
        t.start();
        {
            GuardaSavepoint unidad(e.tdm.transacion);
            auto rem = e.tdm.NuevaConsulta("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION, "
                                           "FECHACARGO, NUMERORECIBOS, EUROTOTAL, FALTA) VALUES (:R, :C, 'MARZO', "
                                           "DATE '2025-03-10', DATE '2025-03-15', 0, 0, CURRENT_DATE)");
            auto vol = e.tdm.NuevaConsulta(
                "INSERT INTO VOLUNTA (CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, DESCOMUNIDAD, CODCLIENTE, APEYNOM, DIR, "
                "POBLACION, PROVINCIA, PAIS, DEPARTAMENTO, CODCUENTACOBRO, BANCO, SUCURSAL, CUENTA, REFRECIBO, DCREFRECI, "
                "FECHAEMISION, FECHACARGO, MESEMISION, ANOEMISION, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) VALUES (:V, :R, :C, "
                "'COMUNIDAD', :CL, 'PROPIETARIO', 'CALLE', 'POB', 'PROV', 'ESPAÑA', 'PISO', 1, '2100', '0001', "
                "'1234567890', :REF, '00', DATE '2025-03-10', DATE '2025-03-15', 3, 2025, 53, 0, 53)");
            auto lin = e.tdm.NuevaConsulta("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, CODCONCEPTO, "
                                           "DESCONCEPTO, EUROIMPORTE) VALUES (:L, :V, :I, :K, 'CONCEPTO', 26.5)");
            auto ite = e.tdm.NuevaConsulta("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, "
                                           "DESCRIPCION, EUROIMPORTE, ESCONSUMO) VALUES (:L, 1, '6220000', 'CONCEPTO', 26.5, 'N')");
            int v = 900000000, l = 900000000;
            for (int c = 1; c <= kComunidades; ++c) {
                const int r = 900000 + c;
                rem->bind("R", r).bind("C", c);
                rem->execute();
                for (int f = 1; f <= kFincas; ++f) {
                    const int cod = c * 100000 + f;
                    ++v;
                    vol->bind("V", v).bind("R", r).bind("C", c).bind("CL", cod).bind("REF", QString::number(v));
                    vol->execute();
                    for (int k = 1; k <= 2; ++k) {
                        ++l;
                        lin->bind("L", l).bind("V", v).bind("I", cod).bind("K", k);
                        lin->execute();
                        ite->bind("L", l);
                        ite->execute();
                    }
                }
            }
            unidad.confirmar();
        }
        e.tdm.CommitRetaining();
        const double s = t.elapsed() / 1000.0;
        directo.sumar(s);
        state.SetIterationTime(s);
    }
}

BENCHMARK(BM_GenerarMasivo)->UseManualTime()->Iterations(fallo_rapido::Veces(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsercionDirecta)->UseManualTime()->Iterations(fallo_rapido::Veces(3))->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    if (directo.media() > 0)
        std::printf("Generar: %.3f s, inserción directa: %.3f s, proporción %.2f\n", generar.media(), directo.media(),
                    generar.media() / directo.media());
    benchmark::Shutdown();
    return 0;
}
