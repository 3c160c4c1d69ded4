// The owners file's pages (properties with quota and debt, receipts, attachments) and the
// attachment folders of owners and communities.
#include "AyudaComunidades.h"
#include "PaginasFicha.h"
#include "ExportarInforme.h"
#include "FuenteInforme.h"
#include "ListadosFicha.h"
#include "uimprimir.h"
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>
#include "Respondedor.h"
#include "uClientes.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include "FormatoRegion.h"
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

// A failed open records a fatal failure and returns from this helper only; the calling test
// carries on with its next statement.
void Escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}
// A missing or unreadable file reads as an empty array, so it compares unequal to any expected
// non-empty content instead of stopping the test.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A receipt of owner 10 with one line per property and one item per line.
void Recibo(int codigo, const char* baja, std::initializer_list<std::tuple<int, const char*, const char*>> partidas) {
    // The receipt row goes in for community 1 and owner 10 with both totals at 0, and the UPDATE
    // at the end sets them from the items. The second argument is spliced in as SQL, so callers
    // pass "NULL" or a quoted date.
    Ejecutar(QString("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, DEPARTAMENTO, "
                     "MESEMISION, ANOEMISION, REFRECIBO, EUROIMPORTE, AEUROIMPORTE, FECHABAJA, DEVUELTO, "
                     "RECLAMADO_JUDICIAL, BANCO) VALUES (%1, 1, 10, 'GARCIA ANA', '1', 1, 2026, 'R%1', 0, 0, %2, 'N', "
                     "'N', '')").arg(codigo).arg(baja));
    // Line keys start at ten times the receipt key, so receipt 1 uses 11 and 12 and receipt 3 uses
    // 31 and 32; they stay apart while a receipt has fewer than ten lines.
    int linea = codigo * 10;
    for (const auto& [inmueble, emitido, pagado] : partidas) {
        ++linea;
        Ejecutar(QString("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, EUROIMPORTE) "
                         "VALUES (%1, %2, %3, %4)").arg(linea).arg(codigo).arg(inmueble).arg(emitido));
        // Each line carries a single item with expense code 1, holding the issued and the paid
        // amount exactly as passed.
        Ejecutar(QString("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, EUROIMPORTE, AEUROIMPORTE) "
                         "VALUES (%1, 1, %2, %3)").arg(linea).arg(emitido).arg(pagado));
    }
    // The receipt's issued and paid totals become the sums over its items; for receipt 1 that is
    // 100 + 50 = 150 issued and 40 + 0 = 40 paid.
    Ejecutar(QString("UPDATE VOLUNTA V SET EUROIMPORTE = (SELECT SUM(G.EUROIMPORTE) FROM ATRIVAR_R L JOIN "
                     "ATRIVAR_GASTOS G ON G.CODTRIVAR_R = L.CODTRIVAR_R WHERE L.CODRECAUDACION = V.CODRECAUDACION), "
                     "AEUROIMPORTE = (SELECT SUM(G.AEUROIMPORTE) FROM ATRIVAR_R L JOIN ATRIVAR_GASTOS G ON "
                     "G.CODTRIVAR_R = L.CODTRIVAR_R WHERE L.CODRECAUDACION = V.CODRECAUDACION) "
                     "WHERE CODRECAUDACION = %1").arg(codigo));
}
}  // namespace

TEST(CarpetasAdjuntos, DeLaClaveEntera) {
    // CarpetaDocumentos is global, so it is saved here and put back at the end; the EXPECTs in
    // between cannot skip the restore because they do not return.
    const QString antes = CarpetaDocumentos;
    CarpetaDocumentos = "/docs";
    struct Caso {
        int codigo;
        const char* propietario;
        const char* comunidad;
    } casos[] = {
        {7, "/docs/ARCHIVOS/PROPIETARIOS/000007", "/docs/ARCHIVOS/0007"},
        {12345, "/docs/ARCHIVOS/PROPIETARIOS/012345", "/docs/ARCHIVOS/012345"},
        {1234567, "/docs/ARCHIVOS/PROPIETARIOS/1234567", "/docs/ARCHIVOS/1234567"},
    };
    // Owner folders pad the key to six digits, while community 7 becomes 0007 but 12345 becomes
    // 012345; a seven-digit key is kept whole in both.
    for (const auto& c : casos) {
        EXPECT_EQ(Adjuntos::CarpetaPropietario(c.codigo), c.propietario);
        EXPECT_EQ(Adjuntos::CarpetaComunidad(c.codigo), c.comunidad);
    }
    // A key beyond six digits never lands in another owner's folder.
    EXPECT_NE(Adjuntos::CarpetaPropietario(1234567), Adjuntos::CarpetaPropietario(123456));
    CarpetaDocumentos = antes;
}

TEST(CarpetasAdjuntos, CopiaSoloElNombreYNoPisa) {
    QTemporaryDir tmp;
    const QString origen = tmp.filePath("origen");
    QDir().mkpath(origen);
    Escribir(origen + "/acta.pdf", "uno");
    // The folder chain does not exist yet.
    const QString carpeta = tmp.filePath("docs/ARCHIVOS/PROPIETARIOS/000007");
    QString destino;
    // Adjuntar creates the missing folder chain, copies the file under its own name and reports
    // the full destination through the optional pointer.
    EXPECT_EQ(Adjuntos::Adjuntar(origen + "/acta.pdf", carpeta, &destino), Adjuntos::Resultado::Copiado);
    EXPECT_EQ(destino, carpeta + "/acta.pdf");
    EXPECT_EQ(Leer(destino), "uno");
    // Same name again: reported, the first copy kept.
    QDir().mkpath(origen + "/otra");
    Escribir(origen + "/otra/acta.pdf", "dos");
    EXPECT_EQ(Adjuntos::Adjuntar(origen + "/otra/acta.pdf", carpeta), Adjuntos::Resultado::YaExiste);
    EXPECT_EQ(Leer(carpeta + "/acta.pdf"), "uno");
    // Path parts of the source never reach the folder.
    EXPECT_EQ(Adjuntos::Adjuntar(origen + "/otra/../acta.pdf", carpeta), Adjuntos::Resultado::YaExiste);
    // A source whose last part is ".." has no file name, so it is refused before any copy is made.
    EXPECT_EQ(Adjuntos::Adjuntar(origen + "/..", carpeta), Adjuntos::Resultado::SinOrigen);
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{"acta.pdf"});
    EXPECT_FALSE(QFile::exists(tmp.filePath("docs/ARCHIVOS/PROPIETARIOS/acta.pdf")));

    // The page reports the existing name and shows the folder.
    Respondedor r;
    // The Respondedor answers the next message box with OK and records its text, which vio
    // searches afterwards.
    r.responder(mrOk);
    PaginaDocumentacion p("t", "p");
    p.setCarpeta(carpeta);
    // An existing name makes AdjuntarFichero return false and show a message that names the file.
    EXPECT_FALSE(p.AdjuntarFichero(origen + "/otra/acta.pdf"));
    EXPECT_TRUE(r.vio("acta.pdf"));
    EXPECT_FALSE(p.vista->isHidden());
    // When the folder does not exist, Mostrar hides the file list and disables the scan button.
    p.setCarpeta(tmp.filePath("no/existe"));
    p.Mostrar();
    EXPECT_TRUE(p.vista->isHidden());
    EXPECT_FALSE(p.btnEscanear->isEnabled());
}

class PaginasPropietario : public BdComunidad {};

TEST_F(PaginasPropietario, CadaPropiedadDeUnReciboAgrupadoMuestraSuDeuda) {
    Ejecutar("UPDATE INMUEBLES SET COEFICIENTE = 12.5 WHERE CODIGO = 100");
    Ejecutar("UPDATE INMUEBLES SET COEFICIENTE = 7.25 WHERE CODIGO = 101");
    // One grouped receipt for both properties, one more for 100, and a cancelled one.
    Recibo(1, "NULL", {{100, "100.00", "40.00"}, {101, "50.00", "0"}});
    Recibo(2, "NULL", {{100, "20.005", "0"}});
    Recibo(3, "'2026-02-01'", {{100, "999.00", "0"}, {101, "999.00", "0"}});
    commit();

    // Debt per property is issued minus paid over receipts without FECHABAJA: 100 owes 60 + 20.005
    // = 80.005, shown as 80.01, and 101 owes 50. The total 130.005 rounds to 130.01, and receipt 3
    // adds nothing.
    PaginaPropiedades p;
    p.Leer(1, 10);
    ASSERT_EQ(p.rejilla->rowCount(), 2);
    EXPECT_EQ(p.sumaDeuda, Money::of("130.01"));
    // The coefficients of both properties add up: 12.5 + 7.25 = 19.75.
    EXPECT_EQ(p.sumaCoeficiente, Money::of("19.75"));
    EXPECT_EQ(p.rejilla->item(0, 3)->text(), FormatoRegion::dinero(Money::of("80.01")));
    EXPECT_EQ(p.rejilla->item(1, 3)->text(), FormatoRegion::dinero(Money::of("50.00")));
    // Another community's owner key sees nothing.
    p.Leer(2, 10);
    EXPECT_EQ(p.rejilla->rowCount(), 0);
    EXPECT_EQ(p.sumaDeuda, Money());

    // The receipts page lists the cancelled receipt too, so its total is 150 + 20.005 + 1998 =
    // 2168.005.
    PaginaRecibos r;
    r.Leer(1, 10);
    ASSERT_EQ(r.rejilla->rowCount(), 3);
    EXPECT_EQ(r.rejilla->item(0, 4)->text(), "R3");   // newest first
    EXPECT_EQ(r.sumaImporte, Money::of("2168.005"));
    EXPECT_TRUE(r.barra->isEnabled());
    // An owner key without receipts leaves the grid empty and the toolbar disabled.
    r.Leer(1, 99);
    EXPECT_FALSE(r.barra->isEnabled());
}

// The rules are tried in order and the first that holds picks the colour. Judicial is dark green
// even when also returned, returned is blue, and an amount not fully paid is red. Anything else
// gives an invalid QColor, meaning no colour.
TEST(ColoresRecibos, PrimeraReglaQueAplica) {
    struct Caso {
        bool judicial, devuelto;
        const char *importe, *pagado;
        QColor color;
    } casos[] = {
        {true, true, "1", "0", Qt::darkGreen}, {false, true, "1", "1", Qt::blue},
        {false, false, "1", "0", Qt::red},     {false, false, "1", "1", QColor()},
    };
    for (const auto& c : casos) EXPECT_EQ(PaginaRecibos::ColorFila(c.judicial, c.devuelto, c.importe, c.pagado), c.color);
    // A cancelled receipt is grey before any other rule, as in the receipts ledger.
    EXPECT_EQ(PaginaRecibos::ColorFila(true, true, "1", "0", true), QColor(Qt::gray));
}

TEST_F(PaginasPropietario, LaFichaLeeLaPaginaQueMuestra) {
    Recibo(1, "NULL", {{100, "10.00", "0"}});
    commit();
    Respondedor r;
    // Every dialog the form opens is accepted, so the test never blocks on a message box.
    r.aceptarTodo();
    auto* w = new TfrmClientes;
    w->AbrirComunidad(1, 10);
    w->show();
    // Pages are read when they are shown: making the properties page current loads both of owner
    // 10's properties, although only 100 has a receipt.
    w->PageControl2->setCurrentWidget(w->pgPropiedades);
    EXPECT_EQ(w->pgPropiedades->rejilla->rowCount(), 2);
    EXPECT_EQ(w->pgPropiedades->sumaDeuda, Money::of("10.00"));
    w->PageControl2->setCurrentWidget(w->pgRecibos);
    EXPECT_EQ(w->pgRecibos->rejilla->rowCount(), 1);
    // The amounts as money, the returned and judicial marks as a word, never the letter.
    const std::pair<int, QString> celdas[] = {
        {6, FormatoRegion::dinero(Money::of("10"))}, {8, "No"}, {9, "No"}};
    for (const auto& [c, texto] : celdas) EXPECT_EQ(w->pgRecibos->rejilla->item(0, c)->text(), texto) << c;
    w->close();
    delete w;
}

TEST_F(PaginasPropietario, ListadosDePropietariosYPropiedadesYSuExportacion) {
    // Quotas from the amounts table: 30 and 12.50 (no VAT on these amounts).
    Ejecutar("UPDATE COMUNIDAD SET ORDENANZA = 'IMPORTE MANUAL' WHERE CODIGO = 1");
    Ejecutar("UPDATE INMUEBLES SET COEFICIENTE = 60 WHERE CODIGO = 100");
    Ejecutar("UPDATE INMUEBLES SET COEFICIENTE = 40 WHERE CODIGO = 101");
    Ejecutar("INSERT INTO COMUNIDAD_CONCEPTOS (CODIGO, CODCOMUNIDAD, DESCONCEPTO, ACTIVO) VALUES (1, 1, 'CUOTA', 'S')");
    Ejecutar("INSERT INTO COMUNIDAD_CONCEPTO_IMPORTES (CODCOMUNIDAD, CODCONCEPTO, CODINMUEBLE, EUROCONCEPTO) "
             "VALUES (1, 1, 100, 30)");
    Ejecutar("INSERT INTO COMUNIDAD_CONCEPTO_IMPORTES (CODCOMUNIDAD, CODCONCEPTO, CODINMUEBLE, EUROCONCEPTO) "
             "VALUES (1, 1, 101, 12.5)");
    commit();
    // Both orderings return the same two rows here. Each row has the name, the department and the
    // quota from the amounts table: 30 for 100 and 12.5 for 101.
    for (bool porPropiedad : {false, true}) {
        const auto t = ListadosFicha::PropietariosPropiedades(1, porPropiedad);
        ASSERT_EQ(t->numFilas(), 2);
        const int importe = t->indiceCampo("IMPORTE"), dep = t->indiceCampo("DEPARTAMENTO");
        EXPECT_EQ(t->valor(0, t->indiceCampo("APEYNOM")).toString(), "GARCIA ANA");
        EXPECT_EQ(t->valor(0, dep).toString(), "11");
        EXPECT_EQ(t->valor(0, importe).value<Money>(), Money::of("30"));
        EXPECT_EQ(t->valor(1, importe).value<Money>(), Money::of("12.5"));
    }

    const QString programa = CarpetaPrograma;
    // Report templates are loaded from the program folder, so it is pointed at the source tree's
    // resources and restored once the form is gone.
    CarpetaPrograma = QString(TV_SOURCE_DIR) + "/resources";
    std::vector<InformePreparado> vistos;
    // The viewer hook collects each prepared report instead of showing it. The two
    // ListadoPropiedades calls and the page's print button give three reports.
    TfrmImprimir::InstalarVisor([&](const InformePreparado& i, QWidget*, TfrmImprimir::Repreparar) { vistos.push_back(i); });
    QString abierto;
    // The opener hook records the path the export hands over instead of opening it.
    InstalarAbridorFicheros([&](const QString& f) { abierto = f; });
    Respondedor r;
    {
        TfrmClientes w;
        w.AbrirComunidad(1, 10);
        w.show();
        w.ListadoPropiedades(false);
        w.ListadoPropiedades(true);
        w.PageControl2->setCurrentWidget(w.pgPropiedades);
        w.pgPropiedades->btnImprimir->click();
        // The word-processor listings wait for their templates.
        for (QAction* a : w.menuListados->actions())
            if (a->menu() && a->text().contains("Word"))
                for (QAction* x : a->menu()->actions()) EXPECT_FALSE(x->isEnabled());
        // ExportarExcel writes an .xlsx file, passes it to the opener and returns its path; the
        // file is removed once it has been checked.
        const QString fichero = w.ExportarExcel();
        EXPECT_TRUE(fichero.endsWith(".xlsx"));
        EXPECT_EQ(abierto, fichero);
        EXPECT_GT(QFileInfo(fichero).size(), 0);
        QFile::remove(fichero);
        w.close();
    }
    InstalarAbridorFicheros(nullptr);
    TfrmImprimir::InstalarVisor(nullptr);
    CarpetaPrograma = programa;
    // No message box appeared during the listings or the export.
    EXPECT_EQ(r.numVistos(), 0);
    ASSERT_EQ(vistos.size(), 3u);
    // Every report must carry the total quota 30 + 12.5 = 42.5 in money format.
    const QString total = FormatoRegion::dinero(Money::of("42.5"));
    for (const auto& v : vistos) {
        EXPECT_GE(v.buscar("GARCIA ANA"), 0);
        EXPECT_GE(v.buscar(total), 0) << v.nombre.toStdString();
    }
    // Reports arrive in call order: the first comes from ListadoPropiedades(false) and the third
    // from the properties page's print button.
    EXPECT_GE(vistos[0].buscar("Propietarios y propiedades, comunidad SOL"), 0);
    EXPECT_GE(vistos[2].buscar("Propiedades y deudas"), 0);
}
