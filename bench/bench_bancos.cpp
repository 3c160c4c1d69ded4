// The banks' files: a Norm 43 file of 100,000 movements over 20 accounts checked and imported,
// against inserting the same rows with one prepared statement in one transaction in the same
// run; and a return file of 5,000 transactions read and listed with its receipts.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "ReglasCsb43.h"
#include "ReglasDevoluciones.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
const int kCuentas = fallo_rapido::Tamano(20, 2);
const int kPorCuenta = fallo_rapido::Tamano(5000, 50);
const int kDevoluciones = fallo_rapido::Tamano(5000, 50);

// Pads with leading zeros to n characters, so N(7, 10) gives "0000000007"; a number longer than n
// is kept whole, not cut.
QString N(qint64 v, int n) { return QString::number(v).rightJustified(n, '0'); }

struct Entorno {
    // Declared before tdm so that it is destroyed after it: the database is closed before the
    // temporary folder is removed.
    QTemporaryDir dir;
    Tdm tdm;
    QByteArray norma43, devoluciones;
    Entorno() {
        // Everything below writes into this copy in the temporary folder, and the three benchmarks
        // share it.
        BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
        auto ej = [&](const QString& sql) { tdm.NuevaConsulta(sql)->execute(); };
        ej("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ACTIVA, CODCUENTACOBRO) VALUES (1, 'COMUNIDAD', 'H87654321', 'S', 1)");
        // Prepared once and rebound for each account; the CUENTA value N(c, 10) is the same text
        // the file's records 11 and 33 carry for that account.
        auto cu = tdm.NuevaConsulta("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA) "
                                    "VALUES (:C, 1, 'ES91', '2100', '0418', :N)");
        QStringList l;
        int registros = 0;
        for (int c = 1; c <= kCuentas; ++c) {
            cu->bind("C", c).bind("N", N(c, 10));
            cu->execute();
            // Record 11 opens each account with fixed-width fields: bank and branch "21000418" and
            // the account as inserted above, then the period and the opening balance of 100000 as
            // 14 digits.
            l << "11" + QString("21000418") + N(c, 10) + "250101250131" + "2" + N(100000, 14) + "9783" +
                     QString("COMUNIDAD %1").arg(c).leftJustified(26) + "   ";
            qint64 haber = 0;
            for (int m = 0; m < kPorCuenta; ++m) {
                // Amounts run from 100 to 1096 and repeat every 997 movements; for example, m =
                // 1000 gives 100 + 3 = 103.
                const qint64 importe = 100 + m % 997;
                // The running sum feeds record 33, whose credit total must agree with the
                // movements written.
                haber += importe;
                l << "22    0418" + QString("250115250115") + "02123" + "2" + N(importe, 14) + N(m, 10) +
                         QString("REF%1").arg(m).leftJustified(12) + QString("VECINO %1").arg(m).leftJustified(16);
            }
            // Record 33 closes the account: zero debits, kPorCuenta credits totalling haber, and a
            // closing balance of 100000 + haber, the opening balance plus the credits.
            l << "33" + QString("21000418") + N(c, 10) + N(0, 5) + N(0, 14) + N(kPorCuenta, 5) + N(haber, 14) + "2" +
                     N(100000 + haber, 14) + "978    ";
            // Each account adds its movements plus its 11 and 33 records; at full size that is 20
            // × 5002 = 100,040.
            registros += kPorCuenta + 2;
        }
        // Record 88 ends the file with the total record count worked out above.
        l << "88" + QString(18, '9') + N(registros, 6) + QString(54, ' ');
        // Records are joined with CRLF, the last one included, and encoded as Latin-1.
        norma43 = (l.join("\r\n") + "\r\n").toLatin1();

        // Each receipt's REFRECIBO is the same ten-digit text written as OrgnlEndToEndId in the
        // XML below, which ties each returned transaction to a receipt.
        auto vol = tdm.NuevaConsulta("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, APEYNOM, EUROIMPORTE, EUROPRINCIPAL, "
                                     "AEUROIMPORTE, AEUROPRINCIPAL, REFRECIBO) VALUES (:V, 1, :N, 50, 50, 50, 50, :R)");
        QString x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:"
                    "pain.002.001.03\"><CstmrPmtStsRpt><GrpHdr><MsgId>D</MsgId></GrpHdr><OrgnlPmtInfAndSts>";
        for (int v = 1; v <= kDevoluciones; ++v) {
            const QString ref = N(v, 10);
            vol->bind("V", v).bind("N", QString("PROPIETARIO %1").arg(v)).bind("R", ref);
            vol->execute();
            x += "<TxInfAndSts><OrgnlEndToEndId>" + ref + "</OrgnlEndToEndId><OrgnlTxRef><IntrBkSttlmDt>2025-03-10"
                 "</IntrBkSttlmDt></OrgnlTxRef></TxInfAndSts>\n";
        }
        x += "</OrgnlPmtInfAndSts></CstmrPmtStsRpt></Document>\n";
        devoluciones = x.toUtf8();
        // One commit for all the set-up rows; it runs once, before any timer starts.
        tdm.transacion.commitRetaining();
    }
    // Runs before each timed import or insert and outside its timing, so every iteration starts
    // from an empty header table.
    void vaciar() {
        tdm.NuevaConsulta("DELETE FROM CSB43_CABECERA")->execute();
        tdm.transacion.commitRetaining();
    }
};

Entorno& entorno() {
    // Built on the first call, so the set-up cost never falls inside a timed iteration.
    static Entorno e;
    return e;
}

// Kept at file scope so main can print the last iteration's times after all benchmarks have run.
double segundosImportar = 0, segundosDirecto = 0, segundosDevoluciones = 0;

void BM_ImportarNorma43(benchmark::State& state) {
    Entorno& e = entorno();
    for (auto _ : state) {
        e.vaciar();
        QElapsedTimer t;
        t.start();
        // The timing covers both the parse and the import.
        const auto r = ImportarCsb43(LeerCsb43(e.norma43));
        segundosImportar = t.elapsed() / 1000.0;
        state.SetIterationTime(segundosImportar);
        // Checked after the time is taken; at full size 100,000 movements are expected.
        if (r.movimientos != kCuentas * kPorCuenta) fallo_rapido::Parar("importación incompleta");
    }
}

// The same rows with one prepared statement each for headers and movements, one transaction.
void BM_InsertarDirecto(benchmark::State& state) {
    Entorno& e = entorno();
    for (auto _ : state) {
        e.vaciar();
        QElapsedTimer t;
        t.start();
        auto cab = e.tdm.NuevaConsulta("INSERT INTO CSB43_CABECERA (CODIGO, CODCOMUNIDAD, BANCO, SUCURSAL, CUENTA, "
                                       "FECHAINICIO, FECHAFIN, SALDO_HABER) VALUES (:K, 1, '2100', '0418', :C, "
                                       "DATE '2025-01-01', DATE '2025-01-31', 1000)");
        auto det = e.tdm.NuevaConsulta("INSERT INTO CSB43_DETALLE (CODIGO, CODCABECERA, BANCO, FECHAOPERACION, FECHAVALOR, "
                                       "CODCONCEPTO, CODCONCEPTO_PROPIO, DESCONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, NUMDOC, "
                                       "REFERENCIA1, REFERENCIA2, CONTABILIZAR) VALUES (NEXT VALUE FOR GEN_CSB43DETALLE, "
                                       ":K, '0418', :O, :O, '02', '123', :DC, 0, :H, :N, :R1, :R2, 'S')");
        for (int c = 1; c <= kCuentas; ++c) {
            // Header keys run 1000001 to 1000020, and each movement is bound to its own account's
            // key.
            const int k = 1000000 + c;
            cab->bind("K", k).bind("C", N(c, 10));
            cab->execute();
            for (int m = 0; m < kPorCuenta; ++m) {
                det->bind("K", k).bind("O", QDate(2025, 1, 15)).bind("DC", QString("REF%1").arg(m));
                // The same amounts as in the file, 100 + m % 997 cents.
                det->bind("H", QVariant::fromValue(Money::fromCents(100 + m % 997))).bind("N", N(m, 10));
                det->bind("R1", QString("REF%1").arg(m)).bind("R2", QString("VECINO %1").arg(m));
                det->execute();
            }
        }
        // The commit falls inside the timing, so the cost of the single transaction is counted.
        e.tdm.transacion.commitRetaining();
        segundosDirecto = t.elapsed() / 1000.0;
        state.SetIterationTime(segundosDirecto);
    }
}

void BM_ListarDevoluciones(benchmark::State& state) {
    Entorno& e = entorno();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto l = ListarDevoluciones(LeerDevoluciones(e.devoluciones));
        const QString texto = l.textos().join('\n');
        segundosDevoluciones = t.elapsed() / 1000.0;
        state.SetIterationTime(segundosDevoluciones);
        // Checked after timing: one line per return, the list applicable, and text produced.
        if (l.lineas.size() != kDevoluciones || !l.aplicable() || texto.isEmpty()) fallo_rapido::Parar("lista incompleta");
    }
}

// With manual time, the reported figure is the value passed to SetIterationTime, not the whole
// loop.
BENCHMARK(BM_ImportarNorma43)->UseManualTime()->Iterations(fallo_rapido::Veces(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertarDirecto)->UseManualTime()->Iterations(fallo_rapido::Veces(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListarDevoluciones)->UseManualTime()->Iterations(fallo_rapido::Veces(3))->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    // A benchmark filtered out leaves its seconds at zero; this guard then prints nothing and
    // avoids dividing by zero.
    if (segundosDirecto > 0)
        std::printf("Norma 43 (100.000 movimientos): %.3f s, inserción directa: %.3f s, proporción %.2f\n",
                    segundosImportar, segundosDirecto, segundosImportar / segundosDirecto);
    if (segundosDevoluciones > 0) std::printf("Fichero de 5.000 devoluciones leído y listado: %.3f s\n", segundosDevoluciones);
    benchmark::Shutdown();
    return 0;
}
