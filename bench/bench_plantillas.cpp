// Word-processor templates: a letter merged for 500 owners (one document of 500 copies), a
// 200-row repeat block, and 500 per-owner letters turned into 500 PDFs with one start of
// LibreOffice, against the same files converted by a bare LibreOffice command.
#include "FalloRapido.h"
#include "CombinarDocx.h"
#include "LibreOffice.h"
#include "PaqueteDocx.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

namespace {

QString P(const QString& t) { return "<w:p><w:r><w:t xml:space=\"preserve\">" + t + "</w:t></w:r></w:p>"; }

QByteArray Plantilla(const QString& cuerpo) {
    return PaqueteDocx::conDocumento(
               ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
                "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                cuerpo +
                "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1417\" w:right=\"1701\" "
                "w:bottom=\"1417\" w:left=\"1701\"/></w:sectPr></w:body></w:document>")
                   .toUtf8())
        .escribir();
}

QByteArray Carta() {
    QString c = P("#APEYNOM#") + P("#DIR# #DIRNUM#") + P("#CP# #POB#") + P("") + P("Comunidad #COMUNIDAD#, #FECHA,C#");
    for (int i = 0; i < 15; ++i)
        c += P("Le comunicamos que la cuota de la propiedad #DEPARTAMENTO# asciende a #IMPORTE,2# euros, "
               "que se cargarán en su cuenta en los próximos días.");
    return Plantilla(c + P("Atentamente,") + P("La Administración"));
}

TablaFilas Propietarios(int n) {
    TablaFilas t;
    t.columnas = {"APEYNOM", "DIR", "DIRNUM", "CP", "POB", "COMUNIDAD", "FECHA", "DEPARTAMENTO", "IMPORTE"};
    for (int i = 0; i < n; ++i)
        t.filas << QVariantList{QString("PROPIETARIO %1").arg(i), "MAYOR", QString::number(i), "46001", "VALENCIA",
                                "SOL", QDate(2026, 3, 5), QString("PISO %1").arg(i),
                                QVariant::fromValue(Money::fromCents(12345 + i))};
    return t;
}

void BM_Combinar500Propietarios(benchmark::State& st) {
    const QByteArray carta = Carta();
    const TablaFilas filas = Propietarios(500);
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            CombinadorDocx c(carta, "CARTA");
            c.combinar({GrupoCombinacion{-1, filas}});
            benchmark::DoNotOptimize(c.documento().size());
        });
    }
}
BENCHMARK(BM_Combinar500Propietarios)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Bloque200Filas(benchmark::State& st) {
    const QByteArray p = Plantilla(
        P("Recibos de #APEYNOM#") +
        "<w:tbl><w:tr><w:tc>" + P("#$Repetir##$NumReg#") + "</w:tc><w:tc>" + P("#DEPARTAMENTO#") + "</w:tc><w:tc>" +
        P("#IMPORTE,2##$Fin Repetir#") + "</w:tc></w:tr><w:tr><w:tc>" + P("Total #$TOTAL(IMPORTE,2)#") +
        "</w:tc></w:tr></w:tbl>");
    const TablaFilas filas = Propietarios(200);
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            CombinadorDocx c(p, "BLOQUE");
            c.combinar({GrupoCombinacion{-1, filas}});
            benchmark::DoNotOptimize(c.documento().size());
        });
    }
}
BENCHMARK(BM_Bloque200Filas)->Unit(benchmark::kMillisecond)->Iterations(5);

// One letter per owner, then every PDF with one LibreOffice start; the counters give the
// merge, our conversion and a bare conversion of the same files in the same run.
void BM_500PdfUnArranque(benchmark::State& st) {
    const QByteArray carta = Carta();
    const TablaFilas filas = Propietarios(500);
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            QTemporaryDir dir;
            QElapsedTimer t;
            t.start();
            QStringList ficheros;
            for (int i = 0; i < filas.filas.size(); ++i) {
                TablaFilas una;
                una.columnas = filas.columnas;
                una.filas = {filas.filas[i]};
                CombinadorDocx c(carta, "CARTA");
                c.combinar({GrupoCombinacion{-1, una}});
                const QString f = dir.filePath(QString("carta_%1.docx").arg(i));
                c.guardar(f);
                ficheros << f;
            }
            const double combinar = t.restart() / 1000.0;
            LibreOffice::Convertir(ficheros, "pdf", "pdf", dir.filePath("pdf"), 1800);
            const double nuestra = t.restart() / 1000.0;
            QProcess p;
            QStringList args{"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("perfil")).toString(),
                             "--headless", "--convert-to", "pdf", "--outdir", dir.filePath("bare")};
            p.start(LibreOffice::Programa(), args + ficheros);
            p.waitForFinished(1800 * 1000);
            const double bare = t.elapsed() / 1000.0;
            if (QDir(dir.filePath("pdf")).entryList({"*.pdf"}).size() != 500)
                fallo_rapido::Parar("not every PDF was written");
            st.counters["combinar_s"] = combinar;
            st.counters["convertir_s"] = nuestra;
            st.counters["bare_s"] = bare;
            st.counters["total_entre_bare"] = (combinar + nuestra) / bare;
        });
    }
}
BENCHMARK(BM_500PdfUnArranque)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    return 0;
}
