// The certified-letter file of 10,000 owners through the program's writer (fields padded,
// Windows-1252, a file put in place by rename) against writing the same lines, prebuilt,
// with a bare stream in the same run.
#include "ReglasEtiquetas.h"
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kPropietarios = 10000;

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
    QList<QByteArray> lineas;
    for (int i = 0; i < filas.size(); ++i) lineas << A1252(CamposCertificado(filas[i], i == 0, true).join('\t'));
    QTemporaryDir dir;
    for (auto _ : st) {
        QFile f(dir.filePath("b.txt"));
        f.open(QIODevice::WriteOnly);
        for (const QByteArray& l : lineas) f.write(l + "\r\n");
        f.close();
    }
}
BENCHMARK(BM_MismasLineasConFlujoDesnudo)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
