// The incident list over 100,000 incidents of 500 communities (types, kinds of entry, users,
// states and one task in five given to one of 50 suppliers): the list query read to its end
// with both counts (per type and per kind of entry), once with every filter set and once with
// only the year and the whole range of communities.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "ReglasGestiones.h"
#include "defines.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// The seed pads each community's number to four digits in its name, so string order matches
// numeric order ('COMUNIDAD 0099' sorts before 'COMUNIDAD 0100'). The seed also marks every
// fiftieth community inactive.
const int kComunidades = fallo_rapido::Tamano(500, 5);
// The incident block derives community C = MOD(I, kComunidades) + 1 and code G = (I - 1) /
// kComunidades + 1. With 500 communities, I = 1 gives C = 2, G = 1; I = 500 gives C = 1, G = 1; I
// = 501 gives C = 2, G = 2. Each code is therefore shared by one row per community.
const int kGestiones = fallo_rapido::Tamano(100000, 1000);

// The database copy lives in the temporary directory and is seeded once, on the first call of
// entorno().
struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    Entorno() {
        fallo_rapido::SinErrores([&] {
            BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
            auto x = [&](const QString& sql) { tdm.datos.ejecutarDirecto(sql); };
            // The seed creates 50 suppliers and 12 types. These match the incident rows, whose
            // type is MOD(I, 12) + 1, and the detail rows, whose supplier is MOD(I, 50) + 1.
            x(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                      "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (:I, 'COMUNIDAD ' || LPAD(:I, 4, '0'), "
                      "IIF(MOD(:I, 50) = 0, 'N', 'S')); I = I + 1; END "
                      "I = 1; WHILE (I <= 50) DO BEGIN INSERT INTO PROVEEDORES (CODIGO, EMPRESA) VALUES "
                      "(:I, 'PROVEEDOR ' || :I); I = I + 1; END "
                      "I = 1; WHILE (I <= 12) DO BEGIN INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES "
                      "(:I, 'TIPO ' || :I); I = I + 1; END END")
                  .arg(kComunidades));
            // This single notification kind, code 1, is the TIPONOTIFICACION every detail row
            // uses.
            x("INSERT INTO GESTIONES_NOTIFICACION (CODIGO, DESCRIPCION) VALUES (1, 'TELEFONO')");
            tdm.CommitRetaining();
            x(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE C INTEGER; DECLARE G INTEGER; BEGIN "
                      "WHILE (I <= %1) DO BEGIN C = MOD(I, %2) + 1; G = (I - 1) / %2 + 1; "
                      "INSERT INTO GESTIONES (CODIGO, CODCOMUNIDAD, INICIO_LLAMADA, ORIGEN, GESTION, ACCION, TIPO, "
                      "EXPEDIENTE, USUARIO, REALIZADO, VISIBLE_ZAGUARA) VALUES (:G, :C, "
                      "DATEADD(MOD(:I, 2500) DAY TO TIMESTAMP '2019-01-01 09:00:00'), 'VECINO ' || MOD(:I, 977), "
                      "'Motivo ' || :I, DECODE(MOD(:I, 4), 0, 'Ha llamado', 1, 'Ha venido', 2, 'Whatsapp', "
                      "'Por correspondencia'), MOD(:I, 12) + 1, 'EXP-' || MOD(:I, 3000), "
                      "DECODE(MOD(:I, 3), 0, 'ANA', 1, 'LUIS', 'MARTA'), IIF(MOD(:I, 3) = 0, 'S', 'N'), 'N'); "
                      "IF (MOD(I, 5) = 0) THEN INSERT INTO GESTIONES_DETALLE (CODIGO, CODIGOGESTION, CODCOMUNIDAD, "
                      "CODPROVEEDOR, FECHAGESTION, TIPONOTIFICACION, GESTION_ENCARGADA, CONTRATO, REALIZADO) VALUES "
                      "(:I, :G, :C, MOD(:I, 50) + 1, DATE '2024-01-01', 1, 'Tarea', 'N', 'N'); I = I + 1; END END")
                  .arg(kGestiones)
                  .arg(kComunidades));
            tdm.CommitRetaining();
        });
    }
};

// The function-local static builds the environment on first use and shares it with both
// benchmarks.
Entorno& entorno() {
    static Entorno e;
    return e;
}

// Every row is stepped through so the whole result is fetched, not just the first batch. The
// return value is the row count.
int leer(const ConsultaGestiones& c) {
    auto q = dm->NuevaConsulta(c.sql);
    for (const auto& [n, v] : c.parametros) q->bind(n, v);
    q->open();
    int n = 0;
    while (q->next()) ++n;
    return n;
}

// Each iteration runs the list and both counts over the same filter. Only the list's row count is
// kept, from the last iteration.
void medir(benchmark::State& st, const FiltroGestiones& f) {
    entorno();
    int filas = 0;
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            filas = leer(ConsultaListadoGestiones(f, VistaGestiones::Lista));
            leer(ConsultaListadoGestiones(f, VistaGestiones::PorTipo));
            leer(ConsultaListadoGestiones(f, VistaGestiones::PorEntrada));
        });
    }
    st.counters["filas"] = filas;
}

// In the seed, 'Whatsapp' needs MOD(I, 4) = 2, type 11 needs MOD(I, 12) = 10, LUIS needs MOD(I, 3)
// = 1 (which also makes the row pending), and supplier 1 needs MOD(I, 50) = 0. These residues meet
// only where I ≡ 250 mod 300.
void BM_ListaTodosLosFiltros(benchmark::State& st) {
    FiltroGestiones f;
    f.desdeComunidad = "COMUNIDAD 0100";
    f.hastaComunidad = "COMUNIDAD 0400";
    f.anio = 2020;
    f.proveedor = 1;
    f.accion = "Whatsapp";
    f.tipo = 11;
    f.origen = "vecino";
    f.estado = EstadoGestion::Pendientes;
    f.expediente = "exp-";
    f.usuario = "LUIS";
    medir(st, f);
}
BENCHMARK(BM_ListaTodosLosFiltros)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(10));

// The year 2019 covers rows whose day offset MOD(I, 2500) is below 365.
void BM_ListaSoloAnio(benchmark::State& st) {
    FiltroGestiones f;
    f.anio = 2019;
    medir(st, f);
}
BENCHMARK(BM_ListaSoloAnio)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(5));

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set before QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    return 0;
}
