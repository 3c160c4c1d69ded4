// The certified-letter file of 10,000 owners through the program's writer (fields padded,
// Windows-1252, a file put in place by rename) against building and writing the same lines
// with a bare file stream in the same run; and the label sheets of 5,000 owners of a community,
// from the filter (the marks set and committed) to the PDF of the sheets.
#include "BaseBench.h"
#include "ExportarInforme.h"
#include "FalloRapido.h"
#include "FuenteInforme.h"
#include "MotorInforme.h"
#include "Plantilla.h"
#include "ReglasEtiquetas.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QDir>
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

// ---- Label sheets ----------------------------------------------------------------------------

constexpr int kEtiquetas = 5000;

// A community of 5,000 owners, each with a property: written in one transaction through two
// prepared inserts.
struct Base : BaseBench {
    Base() {
        auto cliente = d->NuevaConsulta(
            "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIRSIGLA, DIR, DIRNUM, DIRPISO, DIRLETRA, "
            "CP, POB, PROVINCIA, PAIS, IDIOMA) VALUES (:C, 1, :C, :N, 'CL', :D, :NUM, '3', 'B', '46001', 'VALENCIA', "
            "'VALENCIA', :P, 'Español')");
        auto inmueble = d->NuevaConsulta(
            "INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, COEFICIENTE, EUROIMPORTE, CODCLIENTE, "
            "CODTIPOFINCA) VALUES (:C, 1, :C, :DEP, 1, 10, :C, 1)");
        for (int i = 1; i <= kEtiquetas; ++i) {
            cliente->bind("C", i)
                .bind("N", QString::fromUtf8("PROPIETARIO NÚMERO %1 DE LA COMUNIDAD").arg(i))
                .bind("D", QString("CALLE DE LA PRUEBA-%1.").arg(i % 300))
                .bind("NUM", QString::number(i % 90))
                .bind("P", i % 50 ? QString::fromUtf8("ESPAÑA") : QString("FRANCIA"))
                .execute();
            inmueble->bind("C", i).bind("DEP", QString("P%1").arg(i)).execute();
        }
        d->transacion.commitRetaining();
    }
};

// Built by the first benchmark that needs it.
std::unique_ptr<Base>& baseCreada() {
    static std::unique_ptr<Base> b;
    return b;
}
Base& base() {
    if (!baseCreada()) baseCreada() = std::make_unique<Base>();
    return *baseCreada();
}

// The filter ticking 5,000 owners, their sheets of the format laid out and written as a PDF.
void BM_HojasDeEtiquetas(benchmark::State& st) {
    base();
    const char* nombre = kFormatosEtiquetas[st.range(0)].plantilla;
    auto p = std::make_shared<const Plantilla>(
        Plantilla::leer(QString(TV_SOURCE_DIR) + "/resources/informes/" + nombre + ".xml"));
    FiltroEtiquetas f;
    f.idiomas = {QString::fromUtf8("Español")};
    QTemporaryDir dir;
    for (auto _ : st) {
        const QList<DireccionEtiqueta> filas = FiltrarPropietariosEtiquetas(f);
        if (filas.size() != kEtiquetas) st.SkipWithError("owners missing");
        ConjuntoDatos datos;
        datos.publicar("fsEtiquetas", TablaEtiquetas(filas, true));
        const InformePreparado inf = MotorInforme::preparar(p, datos);
        ExportarInforme::pdf(inf, dir.filePath("etiquetas.pdf"));
        st.counters["paginas"] = inf.numPaginas();
    }
}
// 1: "Formato 7x3" (21 a sheet); 5: "Formato 10x2" (20 a sheet).
BENCHMARK(BM_HojasDeEtiquetas)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    if (baseCreada()) baseCreada()->d->CerrarBasesDatos();
    benchmark::Shutdown();
    return 0;
}
