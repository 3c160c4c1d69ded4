// Word-processor templates: a letter merged for 500 owners (one document of 500 copies), a
// 200-row repeat block, and 500 per-owner letters turned into 500 PDFs with one start of
// LibreOffice, against the same files converted by a bare LibreOffice command.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "InformePersonalizado.h"
#include "defines.h"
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

// Wraps text in one paragraph with a single run; xml:space="preserve" keeps its leading and
// trailing spaces. The text goes in unescaped, so it must not hold XML special characters.
QString P(const QString& t) { return "<w:p><w:r><w:t xml:space=\"preserve\">" + t + "</w:t></w:r></w:p>"; }

// Puts the body inside a w:document with fixed page size and margins, packs it through
// PaqueteDocx::conDocumento and returns the package bytes from escribir.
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

// The address block and community line are followed by 15 copies of the same paragraph, so every
// merged copy has 15 more #DEPARTAMENTO# and #IMPORTE,2# fields to fill.
QByteArray Carta() {
    QString c = P("#APEYNOM#") + P("#DIR# #DIRNUM#") + P("#CP# #POB#") + P("") + P("Comunidad #COMUNIDAD#, #FECHA,C#");
    for (int i = 0; i < 15; ++i)
        c += P("Le comunicamos que la cuota de la propiedad #DEPARTAMENTO# asciende a #IMPORTE,2# euros, "
               "que se cargarán en su cuenta en los próximos días.");
    return Plantilla(c + P("Atentamente,") + P("La Administración"));
}

// Builds n rows whose values follow the order of the nine columns; IMPORTE grows by one cent per
// row, so row 3 holds Money::fromCents(12348).
TablaFilas Propietarios(int n) {
    TablaFilas t;
    t.columnas = {"APEYNOM", "DIR", "DIRNUM", "CP", "POB", "COMUNIDAD", "FECHA", "DEPARTAMENTO", "IMPORTE"};
    for (int i = 0; i < n; ++i)
        t.filas << QVariantList{QString("PROPIETARIO %1").arg(i), "MAYOR", QString::number(i), "46001", "VALENCIA",
                                "SOL", QDate(2026, 3, 5), QString("PISO %1").arg(i),
                                QVariant::fromValue(Money::fromCents(12345 + i))};
    return t;
}

// The letters of the merge and of the PDF batch, and the rows of the repeat block.
const int kCartas = fallo_rapido::Tamano(500, 3);
const int kFilasBloque = fallo_rapido::Tamano(200, 5);

// The template and rows are built before the loop, so only the construction of the combiner and
// the merge are timed.
void BM_Combinar500Propietarios(benchmark::State& st) {
    const QByteArray carta = Carta();
    const TablaFilas filas = Propietarios(kCartas);
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            CombinadorDocx c(carta, "CARTA");
            c.combinar({GrupoCombinacion{-1, filas}});
            // Reading the size of the merged document keeps the merge from being treated as
            // unused.
            benchmark::DoNotOptimize(c.documento().size());
        });
    }
}
BENCHMARK(BM_Combinar500Propietarios)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(3));

void BM_Bloque200Filas(benchmark::State& st) {
    // The repeat markers open in the first cell and close in the third, so the block to repeat is
    // that whole table row; the row after it holds the total over IMPORTE.
    const QByteArray p = Plantilla(
        P("Recibos de #APEYNOM#") +
        "<w:tbl><w:tr><w:tc>" + P("#$Repetir##$NumReg#") + "</w:tc><w:tc>" + P("#DEPARTAMENTO#") + "</w:tc><w:tc>" +
        P("#IMPORTE,2##$Fin Repetir#") + "</w:tc></w:tr><w:tr><w:tc>" + P("Total #$TOTAL(IMPORTE,2)#") +
        "</w:tc></w:tr></w:tbl>");
    const TablaFilas filas = Propietarios(kFilasBloque);
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            CombinadorDocx c(p, "BLOQUE");
            c.combinar({GrupoCombinacion{-1, filas}});
            benchmark::DoNotOptimize(c.documento().size());
        });
    }
}
BENCHMARK(BM_Bloque200Filas)->Unit(benchmark::kMillisecond)->Iterations(fallo_rapido::Veces(5));

// 500 owners, one letter each through the engine's per-recipient run (reading its database)
// inside one batch, so LibreOffice converts them together; then the same merged letters
// converted by bare LibreOffice commands (in the same groups of 200, as LibreOffice stops a
// longer batch early). The counters give both times and their ratio.
void BM_500PdfUnLote(benchmark::State& st) {
    // Everything up to the timed loop is setup: a database copy, kCartas clients, source 900 and
    // report 900 with the letter template stored as its document.
    QTemporaryDir dir;
    auto d = fallo_rapido::SinErrores([&] { return BdPruebaPlantilla::AbrirCopia(dir.path()); });
    fallo_rapido::SinErrores([&] {
        d->datos.ejecutarDirecto(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
            "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'SOL', 'S'); "
            "WHILE (I < " + QString::number(kCartas) + ") DO BEGIN "
            "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, DIRNUM, CP, POB, PROVINCIA, PAIS) "
            "VALUES (:I + 1, 1, :I + 1, 'PROPIETARIO ' || :I, 'MAYOR', :I, '46001', 'VALENCIA', 'VALENCIA', 'ESPAÑA'); "
            "I = I + 1; END END");
        Consulta f(d->dbinformes, d->transacion,
                   "INSERT INTO LIST_FUENTES (CODFUENTE, QUERY, DESCRIP) VALUES (900, :Q, 'Cartas')");
        // The query ends in WHERE 1=1, so a filter beginning with AND, as the one passed in the
        // loop, forms a valid condition after it.
        f.bind("Q", "SELECT C.APEYNOM, C.DIR, C.DIRNUM, C.CP, C.POB, CO.NOMBRE AS COMUNIDAD, CURRENT_DATE AS FECHA, "
                    "'PISO ' || C.CODIGO AS DEPARTAMENTO, CAST(123.45 AS NUMERIC(18,4)) AS IMPORTE "
                    "FROM CLIENTES C JOIN COMUNIDAD CO ON CO.CODIGO = C.CODCOMUNIDAD WHERE 1=1");
        f.execute();
        Consulta t(d->dbinformes, d->transacion,
                   "INSERT INTO LIST_INFORME (CODLISTADO, CODFUENTE, DESCRIP, NOMBRECORTO, DOCUMENTO, CODTEMA) "
                   "VALUES (900, 900, 'Carta', 'CARTA', :D, 11)");
        t.bind("D", Carta());
        t.execute();
        // The rows are committed before the timed loop.
        d->transacion.commitRetaining();
    });
    for (auto _ : st) {
        fallo_rapido::SinErrores([&] {
            QElapsedTimer t;
            t.start();
            QStringList escritos;
            {
                // The inner scope ends the batch; DocumentoGenerado is set before each call to
                // give that letter its own PDF name.
                LotePdf lote;
                for (int i = 1; i <= kCartas; ++i) {
                    DocumentoGenerado = dir.filePath(QString("carta_%1.pdf").arg(i));
                    ejecutarPersonalizadoFiltro("CARTA", "AND C.CODIGO = :C", false, {{"C", i}});
                }
                // combinar_s is read before terminar, so it is the time spent merging every
                // letter, without the batch conversion.
                st.counters["combinar_s"] = t.elapsed() / 1000.0;
                escritos = lote.terminar();
            }
            // restart returns the time since the start, covering merge and conversion, and resets
            // the timer.
            const double nuestra = t.restart() / 1000.0;
            // Any entry returned by terminar that does not end in .pdf stops the run.
            for (const QString& e : escritos)
                if (!e.endsWith(".pdf")) fallo_rapido::Parar("a letter was not converted: " + e);

            // The same letters, merged again, for the bare conversion.
            const TablaFilas filas = Propietarios(kCartas);
            QStringList ficheros;
            for (int i = 0; i < kCartas; ++i) {
                TablaFilas una;
                una.columnas = filas.columnas;
                una.filas = {filas.filas[i]};
                // Each file holds one owner's row, so the bare conversion gets kCartas separate
                // documents, as the batch does.
                CombinadorDocx c(Carta(), "CARTA");
                c.combinar({GrupoCombinacion{-1, una}});
                const QString f = dir.filePath(QString("bare/d%1.docx").arg(i));
                QDir().mkpath(dir.filePath("bare"));
                c.guardar(f);
                ficheros << f;
            }
            // The timer is reset here, so writing the bare documents above is not counted in the
            // bare time.
            t.restart();
            // Files go in groups of 200: with 500 letters that is three commands of 200, 200 and
            // 100 files, as mid returns fewer at the end.
            for (int i = 0; i < kCartas; i += 200) {
                QProcess p;
                // The user profile is placed inside the temporary directory, so the commands share
                // one profile of their own.
                p.start(LibreOffice::Programa(),
                        QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("perfil")).toString(),
                                    "--headless", "--convert-to", "pdf", "--outdir", dir.filePath("bare/pdf")} +
                            ficheros.mid(i, 200));
                // Each group may take up to 1800 seconds; the exit status is not checked.
                p.waitForFinished(1800 * 1000);
            }
            const double bare = t.elapsed() / 1000.0;
            st.counters["motor_total_s"] = nuestra;
            st.counters["bare_s"] = bare;
            // A ratio above 1 means the engine's batch took longer than the bare commands.
            st.counters["motor_entre_bare"] = nuestra / bare;
        });
    }
    // The databases are closed before the temporary directory holding them is removed at the end
    // of the function.
    d->CerrarBasesDatos();
}
BENCHMARK(BM_500PdfUnLote)->Unit(benchmark::kSecond)->Iterations(fallo_rapido::Veces(1));

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    return 0;
}
