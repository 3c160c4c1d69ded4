// Data layer against the raw client interface over the same rows, in the same run; and a
// prepared insert of many rows in one transaction.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>
#include <cstring>

using namespace Firebird;

namespace {
// fallo_rapido::Tamano receives a full size and a small size for the row count.
const int kFilas = fallo_rapido::Tamano(100000, 1000);

// Opens a copy of the test database and fills table BENCH with kFilas rows once. IDs run from 0 to
// kFilas-1, IMPORTE is i*37 cents, and FECHA cycles through 2000 consecutive days, so row 2001
// shares row 1's date.
struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    Entorno() {
        BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
        tdm.datos.ejecutarDirecto("create table BENCH (ID integer not null primary key, NOMBRE varchar(60), "
                                  "IMPORTE numeric(18,4), FECHA date)");
        Consulta q(tdm.datos, tdm.transacion,
                   "insert into BENCH (ID, NOMBRE, IMPORTE, FECHA) values (:id, :nombre, :importe, :fecha)");
        for (int i = 0; i < kFilas; ++i)
            q.bind("id", i).bind("nombre", QString("PROPIETARIO NUMERO %1").arg(i))
                .bind("importe", QVariant::fromValue(Money::fromCents(i * 37)))
                .bind("fecha", QDate(2020, 1, 1).addDays(i % 2000)).execute();
        // Makes the rows visible to later reads while keeping the same transaction open for the
        // benchmarks.
        tdm.transacion.commitRetaining();
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// Both reading benchmarks run this statement, so they fetch identical rows and columns.
const char* kSelect = "select ID, NOMBRE, IMPORTE, FECHA from BENCH";

// Reads through Consulta, converting every column to its Qt or Money type. The sum keeps the work
// from being optimised away, and a short row count marks the run as failed.
void BM_LeerConCapa(benchmark::State& state) {
    Entorno& e = entorno();
    for (auto _ : state) {
        Consulta q(e.tdm.datos, e.tdm.transacion, kSelect);
        q.open();
        int64_t suma = 0;
        int n = 0;
        while (q.next()) {
            suma += q.campo(0).asInt();
            QString s = q.campo(1).asString();
            Money m = q.campo(2).asMoney();
            QDate d = q.campo(3).asDate();
            suma += s.size() + m.raw() + d.day();
            ++n;
        }
        benchmark::DoNotOptimize(suma);
        if (n != kFilas) state.SkipWithError("faltan filas");
    }
    state.SetItemsProcessed(state.iterations() * kFilas);
}

// Reads the same rows through the Firebird OO API on the attachment and transaction handles of the
// data layer, decoding the message buffer by hand.
void BM_LeerConApiDirecta(benchmark::State& state) {
    Entorno& e = entorno();
    IMaster* master = fb_get_master_interface();
    for (auto _ : state) {
        CheckStatusWrapper st(master->getStatus());
        ITransaction* tr = e.tdm.transacion.handle();
        // SQL dialect 3, with output metadata fetched during prepare.
        IStatement* stmt = e.tdm.datos.handle()->prepare(&st, tr, 0, kSelect, 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        unsigned off[4], offNull[4];
        // Field and null-flag offsets are taken once per statement, so the fetch loop only copies
        // bytes.
        for (unsigned i = 0; i < 4; ++i) { off[i] = meta->getOffset(&st, i); offNull[i] = meta->getNullOffset(&st, i); }
        IResultSet* rs = stmt->openCursor(&st, tr, nullptr, nullptr, meta, 0);
        int64_t suma = 0;
        int n = 0;
        while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
            int32_t id; int64_t imp; ISC_DATE f; uint16_t len; short nulo;
            std::memcpy(&nulo, &buf[offNull[0]], 2);
            std::memcpy(&id, &buf[off[0]], 4);
            // A VARCHAR field starts with a 2-byte length followed by that many bytes of text.
            std::memcpy(&len, &buf[off[1]], 2);
            QString s = QString::fromUtf8(reinterpret_cast<const char*>(&buf[off[1] + 2]), len);
            // NUMERIC(18,4) arrives as a 64-bit scaled integer.
            std::memcpy(&imp, &buf[off[2]], 8);
            std::memcpy(&f, &buf[off[3]], 4);
            // ISC_DATE is a Modified Julian Day count; adding 2400001 gives the Julian Day number
            // that QDate::fromJulianDay takes.
            QDate d = QDate::fromJulianDay(qint64(f) + 2400001);
            suma += id + s.size() + Money::fromRaw(imp).raw() + d.day() + nulo;
            ++n;
        }
        // The cursor, metadata, statement and status are released on every iteration, in reverse
        // order of creation.
        rs->close(&st);
        meta->release();
        stmt->free(&st);
        st.dispose();
        benchmark::DoNotOptimize(suma);
        if (n != kFilas) state.SkipWithError("faltan filas");
    }
    state.SetItemsProcessed(state.iterations() * kFilas);
}

void BM_InsertarPreparado(benchmark::State& state) {
    Entorno& e = entorno();
    int base = 1000000;
    for (auto _ : state) {
        // Removes the previous iteration's rows first, so each batch can reuse IDs from 1000000 up
        // without primary-key clashes; those IDs stay above the seeded 0..kFilas-1.
        e.tdm.datos.ejecutarDirecto("delete from BENCH where ID >= 1000000", e.tdm.transacion.handle());
        Consulta q(e.tdm.datos, e.tdm.transacion,
                   "insert into BENCH (ID, NOMBRE, IMPORTE, FECHA) values (:id, :nombre, :importe, :fecha)");
        for (int i = 0; i < kFilas; ++i)
            q.bind("id", base + i).bind("nombre", QString("NUEVO %1").arg(i))
                .bind("importe", QVariant::fromValue(Money::fromCents(i)))
                .bind("fecha", QDate(2026, 1, 1)).execute();
        // The commit is inside the timed loop, so each batch's cost includes committing it.
        e.tdm.transacion.commitRetaining();
    }
    state.SetItemsProcessed(state.iterations() * kFilas);
}
}

BENCHMARK(BM_LeerConApiDirecta)->Unit(benchmark::kMillisecond)->MinTime(fallo_rapido::Segundos(2.0));
BENCHMARK(BM_LeerConCapa)->Unit(benchmark::kMillisecond)->MinTime(fallo_rapido::Segundos(2.0));
BENCHMARK(BM_InsertarPreparado)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(2));

int main(int argc, char** argv) {
    // The offscreen platform lets QApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    benchmark::Shutdown();
    return 0;
}
