// One month's issuing for all the communities of an office (Generar, committed) after one year
// and after ten years of history. The history is made with the program's own routines: every
// month a batch per community through Generar, committed, and nine receipts in ten of it paid at
// the desk (DARCOBRO), one of those undone again (ELIMINACOBRO), then the workstation's
// transaction renewed as after an idle spell. Each run issues the next month
// on a fresh copy of the database as it stood after that many years. The closing line gives the
// median of each size and their proportion.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "ReglasRemesas.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {
const int kComunidades = fallo_rapido::Tamano(30, 2);
const int kFincas = fallo_rapido::Tamano(40, 5);
const int kAnosLargo = fallo_rapido::Tamano(10, 2);

std::vector<int> comunidades() {
    std::vector<int> r;
    for (int c = 1; c <= kComunidades; ++c) r.push_back(c);
    return r;
}

QDate mesDe(int n) { return QDate(2016, 1, 10).addMonths(n); }

// Changes whenever the way the history is made does, so that no database kept from another
// way is taken for it.
const int kReceta = 2;

// One month of the office: the batches, then the desk's payments of that month's receipts; then
// the workstation stands idle until the next month, and the program renews its transaction as it
// does after any idle spell (Tdm::RenovarTransaccion, the inactivity timer that no event loop
// runs here), so that what the month left behind can be cleared as in an office.
void mes(Tdm& tdm, int n) {
    const QDate emision = mesDe(n);
    {
        GuardaSavepoint unidad(tdm.transacion);
        Generar(comunidades(), emision.addDays(5), emision, QString("MES %1").arg(n), "N", "N", "BENCH", {});
        unidad.confirmar();
    }
    tdm.transacion.commitRetaining();
    tdm.datos.ejecutarDirecto(
        QString("EXECUTE BLOCK AS DECLARE R INTEGER; DECLARE I NUMERIC(18,4); DECLARE K INTEGER; "
                "DECLARE N INTEGER = 0; BEGIN "
                "FOR SELECT V.CODRECAUDACION, V.EUROIMPORTE, V.CODCUENTACOBRO FROM REMESAS M JOIN VOLUNTA V ON "
                "V.CODREMESAS = M.CODREMESAS WHERE M.FECHAEMISION = DATE '%1' INTO :R, :I, :K DO BEGIN N = N + 1; "
                "IF (MOD(N, 10) <> 0) THEN EXECUTE PROCEDURE DARCOBRO :R, TIMESTAMP '%2 10:00:00', :I, :K; "
                "IF (MOD(N, 50) = 1) THEN EXECUTE PROCEDURE ELIMINACOBRO :R, DATE '%3', 'N'; END END")
            .arg(emision.toString(Qt::ISODate), emision.addDays(10).toString(Qt::ISODate),
                 emision.addDays(20).toString(Qt::ISODate)));
    tdm.transacion.commitRetaining();
    if (!tdm.RenovarTransaccion()) fallo_rapido::Parar("la transacción del puesto no se renueva tras el mes");
}

void copiarCarpeta(const QString& origen, const QString& destino) {
    QDir().mkpath(destino);
    for (const QString& f : QDir(origen).entryList(QDir::Files))
        fallo_rapido::SinErrores([&] {
            QFile::remove(destino + "/" + f);
            if (!QFile::copy(origen + "/" + f, destino + "/" + f)) throw std::runtime_error("copia");
            return 0;
        });
}

// The databases as they stood after each size of history. With TV_BENCH_CACHE naming a folder
// they are kept there, under the schema's fingerprint and the sizes, and a later run with the
// same schema starts from them instead of making the years again.
struct Entorno {
    QTemporaryDir dir;
    std::map<int, QString> fotos;   // years of history -> folder of the databases as they stood
    Entorno() {
        const QString cache = qEnvironmentVariable("TV_BENCH_CACHE");
        const QString guardadas =
            cache.isEmpty() ? QString()
                            : QDir(cache).filePath(QString("emision_anos/%1-%2x%3-%4-%5")
                                                       .arg(BdPruebaPlantilla::huellaEsquema())
                                                       .arg(kComunidades).arg(kFincas).arg(kAnosLargo)
                                                       .arg(kReceta));
        if (!guardadas.isEmpty() && QFile::exists(guardadas + "/lista")) {
            for (int anos : {1, kAnosLargo}) fotos[anos] = guardadas + QString("/ANOS%1").arg(anos);
            return;
        }
        construir();
        if (guardadas.isEmpty()) return;
        for (int anos : {1, kAnosLargo}) copiarCarpeta(fotos[anos] + "/DATOS", guardadas + QString("/ANOS%1/DATOS").arg(anos));
        QFile lista(guardadas + "/lista");
        if (!lista.open(QIODevice::WriteOnly)) fallo_rapido::Parar("no se puede escribir en " + guardadas);
    }

    void construir() {
        Tdm tdm;
        BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
        auto ej = [&](const QString& sql, const QVariantList& p = {}) {
            auto q = tdm.NuevaConsulta(sql);
            for (int i = 0; i < p.size(); ++i) q->bind(QString("p%1").arg(i + 1), p[i]);
            q->execute();
        };
        for (int c = 1; c <= kComunidades; ++c) {
            ej("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ORDENANZA, ACTIVA, CODCUENTACOBRO) VALUES (:p1, :p2, "
               "'IMPORTE MANUAL', 'S', :p1)", {c, QString("COMUNIDAD %1").arg(c)});
            ej("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
               "CUENTA3, ALIAS) VALUES (:p1, :p1, 'ES12', '2100', '0001', '1234', '5678', '9012', 'PRINCIPAL')", {c});
            ej("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, :p1, 'VIVIENDA')", {c});
            ej("INSERT INTO COMUNIDAD_CONCEPTOS (CODIGO, CODCOMUNIDAD, DESCONCEPTO, CUENTACONTABLE, ACTIVO) "
               "VALUES (1, :p1, 'CUOTA', '6220000', 'S')", {c});
            for (int f = 1; f <= kFincas; ++f) {
                const int cod = c * 1000 + f;
                ej("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
                   "VALUES (:p1, :p2, :p3, :p4, 'CALLE', 'POB', 'PROV', 'ESPAÑA')",
                   {cod, c, f, QString("PROPIETARIO %1").arg(cod)});
                ej("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE, "
                   "COEFICIENTE) VALUES (:p1, :p2, :p3, :p4, 1, :p1, 2.5)", {cod, c, f, QString("PISO %1").arg(f)});
            }
            ej("EXECUTE PROCEDURE ACTUALIZA_TABLAIMP(:p1)", {c});
            ej("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 40 + MOD(CODINMUEBLE, 7) WHERE CODCOMUNIDAD = :p1",
               {c});
        }
        tdm.transacion.commitRetaining();
        dm = &tdm;
        int n = 0;
        for (int anos : {1, kAnosLargo}) {
            for (; n < 12 * anos; ++n) fallo_rapido::SinErrores([&] { mes(tdm, n); return 0; });
            tdm.CerrarBasesDatos();
            const QString foto = dir.path() + QString("/ANOS%1").arg(anos);
            copiarCarpeta(dir.path() + "/DATOS", foto + "/DATOS");
            fotos[anos] = foto;
            tdm.AbrirBasesDatos(dir.path());
        }
        tdm.CerrarBasesDatos();
        dm = nullptr;
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

std::map<int, std::vector<double>> segundos;

void BM_EmisionMes(benchmark::State& state) {
    Entorno& e = entorno();
    const int anos = state.range(0) == 1 ? 1 : kAnosLargo;
    for (auto _ : state) {
        QTemporaryDir dir;
        copiarCarpeta(e.fotos[anos] + "/DATOS", dir.path() + "/DATOS");
        Tdm tdm;
        dm = &tdm;
        tdm.AbrirBasesDatos(dir.path());
        const QDate emision = mesDe(12 * anos);
        QElapsedTimer t;
        t.start();
        {
            GuardaSavepoint unidad(tdm.transacion);
            benchmark::DoNotOptimize(
                Generar(comunidades(), emision.addDays(5), emision, "MES SIGUIENTE", "N", "N", "BENCH", {}));
            unidad.confirmar();
        }
        const qint64 emitido = t.elapsed();
        tdm.CommitRetaining();
        const double s = t.elapsed() / 1000.0;
        if (qEnvironmentVariableIsSet("TV_BENCH_DETALLE"))
            std::fprintf(stderr, "%2d años: emisión %6lld ms, confirmación %6lld ms\n", anos, emitido,
                         t.elapsed() - emitido);
        segundos[anos].push_back(s);
        state.SetIterationTime(s);
        tdm.CerrarBasesDatos();
        dm = nullptr;
    }
    state.counters["recibos"] = kComunidades * kFincas;
}

BENCHMARK(BM_EmisionMes)->Arg(1)->Arg(10)->UseManualTime()->Iterations(fallo_rapido::Veces(5))->Unit(benchmark::kMillisecond);

double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    const double uno = mediana(segundos[1]), diez = mediana(segundos[kAnosLargo]);
    if (uno > 0 && diez > 0)
        std::printf("Emisión de un mes: %.3f s con un año de historia, %.3f s con %d; proporción %.2f\n", uno, diez,
                    kAnosLargo, diez / uno);
    benchmark::Shutdown();
    return 0;
}
