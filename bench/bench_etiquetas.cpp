// The certified-letter file of 10,000 owners through the program's writer (fields padded,
// Windows-1252, a file put in place by rename) against building and writing the same lines
// with a bare file stream in the same run.
#include "FalloRapido.h"
#include "ReglasEtiquetas.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const int kPropietarios = fallo_rapido::Tamano(10000, 100);

QList<DireccionEtiqueta> propietarios() {
    QList<DireccionEtiqueta> l;
    for (int i = 0; i < kPropietarios; ++i) {
        DireccionEtiqueta d;
        d.codigo = i + 1;
        d.apeynom = QString::fromUtf8("PROPIETARIO NÚMERO %1 DE LA COMUNIDAD").arg(i);
        d.nif = i % 7 ? QString("%1H").arg(10000000 + i) : QString();
        d.dirsigla = i % 2 ? "CL" : "AV";
        d.dir = QString::fromUtf8("CALLE DE LA PRUEBA Nº %1").arg(i % 300);
        d.dirnum = QString::number(i % 90);
        d.dirpiso = "3";
        d.dirletra = "B";
        d.pob = "VALENCIA";
        d.provincia = "VALENCIA";
        d.cp = "46001";
        d.pais = QString::fromUtf8("ESPAÑA");
        l << d;
    }
    return l;
}

void BM_FicheroCertificadas(benchmark::State& st) {
    const auto filas = propietarios();
    QTemporaryDir dir;
    for (auto _ : st) {
        const ResultadoFichero r = FicheroCorreos(dir.filePath("c.txt"), filas, false, true);
        if (!r.escrito) st.SkipWithError("no escrito");
    }
}
BENCHMARK(BM_FicheroCertificadas)->Unit(benchmark::kMillisecond);

void BM_MismasLineasConFlujoDesnudo(benchmark::State& st) {
    const auto filas = propietarios();
    QTemporaryDir dir;
    auto p = [](const QString& t, int n) { return t.trimmed().leftJustified(n, ' ', true).toLatin1(); };
    for (auto _ : st) {
        QFile f(dir.filePath("b.txt"));
        f.open(QIODevice::WriteOnly);
        bool primero = true;
        for (const DireccionEtiqueta& d : filas) {
            const QByteArray b50(50, ' ');
            QByteArray l = (primero ? "C" : "F") + QByteArray("\t") + b50 + '\t' + b50 + '\t' + b50 + '\t' +
                           p(d.apeynom, 48) + "\t3\t" + p(d.nif.trimmed().isEmpty() ? "00000000T" : d.nif, 50) + '\t' +
                           (d.dirsigla.startsWith('A') ? "AV" : "C") + '\t' + p(d.dir, 50) + '\t' + p(d.dirnum, 20) +
                           "\t \t \t \t" + p(d.dirpiso, 20) + '\t' + p(d.dirletra, 20) + '\t' + p(d.pob, 50) + '\t' +
                           p(d.provincia, 50) + '\t' + p(d.cp, 10) + '\t' + p(d.pais.left(2), 2) + "\t \t" +
                           p(d.apeynom.trimmed().left(30), 48) + "\t \t \t \t1\t \t2\t \t \tE\r\n";
            f.write(l);
            primero = false;
        }
        f.close();
    }
}
BENCHMARK(BM_MismasLineasConFlujoDesnudo)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    return 0;
}
