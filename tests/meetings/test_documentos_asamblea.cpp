// A meeting's notice and minutes: the owners chosen by language and mark, the data the
// templates print, the minutes through the word processor read back as PDF text, and the
// notice by mail to the loopback SMTP server.
#include "../documents/AyudaCorreo.h"
#include "CuandoAbra.h"
#include "DatasetEditable.h"
#include "DatosAsambleaInforme.h"
#include "ExportarInforme.h"
#include "CombinarDocx.h"
#include "LibreOffice.h"
#include "ModeloDataset.h"
#include "ReglasActas.h"
#include "ReglasAsambleas.h"
#include "ReglasFiltroActa.h"
#include "entradas_documentos.h"
#include "uAsambleas.h"
#include "uEnvioMailWord.h"
#include "uFiltroActas.h"
#include "uSeleccionaMail.h"
#include "FormatoRegion.h"
#include "defines.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfView>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>

namespace {
// Builds a QString from UTF-8 bytes, because the expected message constants carry accented letters
// and must compare equal to the texts the windows show.
QString T(const char* s) { return QString::fromUtf8(s); }
// Pads t on the right with spaces to exactly n characters and cuts longer text. For example,
// Rel("30", 10) is "30" followed by eight spaces, the fixed width the templates' columns expect.
QString Rel(const QString& t, int n) { return t.leftJustified(n, ' ', true); }
// Runs one statement on the shared connection without committing; each caller commits once its
// block of rows is complete.
void Ejecutar(const QString& sql) { dm->NuevaConsulta(sql)->execute(); }

// Runs pdftotext with -layout and "-" as the output, so the page text comes back on standard
// output. If the tool is absent or runs past 30 seconds, the result is empty or cut short and the
// text checks fail rather than wait.
QString TextoPdf(const QString& f) {
    QProcess p;
    p.start("pdftotext", {"-layout", f, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Community 1 (no collecting account) with ANA (no language, a mail, 1A 10.5 and 2B 2.25),
// BEA (Catalan, no mail, 3C 30), CARLOS (English, a mail, 4D 20) and DANI (no property);
// community 2 with an owner of its own. A meeting of community 1 with two items.
class DocumentosAsamblea : public ConCorreo<BdPrueba> {
protected:
    // Builds the shared data in committed blocks: communities, types, owners and properties first,
    // then the meeting, then its attendees and items, then the debt. Each rule call therefore
    // reads rows that are already committed.
    void SetUp() override {
        ConCorreo<BdPrueba>::SetUp();
        // The votes report prints coefficients such as "30,00" with a decimal comma, which comes
        // from this region setting.
        FormatoRegion::aplicar(T("España"), T("€"));
        Entradas::RegistrarEntradasDocumentos();
        Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, POB, ACTIVA) VALUES (1, 'SOL', 'H46000001', "
                 "'VALENCIA', 'S')");
        // Community 2 exists so the checks can show that marks, lists and the president never
        // reach across communities.
        Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (2, 'LUNA', 'S')");
        Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'PISO')");
        Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 2, 'PISO')");
        // Propietario stores an empty language or mail as NULL. Owner 11's missing language is the
        // blank case the selection checks rely on.
        Propietario(11, 1, "ANA RUIZ", "", "ana@ejemplo.es");
        Propietario(12, 1, "BEA SOLER", "Catalan", "");
        Propietario(13, 1, "CARLOS VIDAL", "Ingles", "carlos@ejemplo.es");
        // Owner 14 gets no property below, so no grid or list ever shows him, though MarcarTodos
        // still marks him.
        Propietario(14, 1, "DANI PONS", "1", "");
        Propietario(21, 2, "OTRA", "1", "");
        // Coefficients by owner: 11 holds 10.5 + 2.25 = 12.75, 12 holds 30 and 13 holds 20. With
        // 11 and 12 attending, the minutes add up to 42.75 and owner 13's 20 stays out.
        Inmueble(101, 1, 1, "1A", 11, "10.5");
        Inmueble(102, 1, 2, "2B", 11, "2.25");
        Inmueble(103, 1, 3, "3C", 12, "30");
        Inmueble(104, 1, 4, "4D", 13, "20");
        Inmueble(201, 2, 1, "1A", 21, "100");
        commit();
        // The new code is kept in asamblea and formatted into every later statement about this
        // meeting.
        asamblea = ReglasAsambleas::NuevoCodigoAsamblea();
        // The debtors' date equals the meeting date. CONV and ACTA hold the HTML that the notice
        // and minutes data hand back unchanged.
        auto q = dm->NuevaConsulta("INSERT INTO ASAMBLEA (CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1, "
                                   "FECHA_DEUDORES, ACTIVAR_VOTOONLINE, CONV, ACTA) VALUES (1, :A, 'ORDINARIA', "
                                   ":F, 'PORTAL', '18:00', :F, 'N', :CONV, :ACTA)");
        q->bind("A", asamblea).bind("F", QDate(2026, 6, 1));
        q->bind("CONV", QString("<p>Se convoca a los propietarios</p>"));
        q->bind("ACTA", QString("<p>Se aprueban las cuentas</p>"));
        q->execute();
        commit();
        // Runs after the meeting row is committed. The statements in Asistencia only UPDATE
        // attendance rows and insert none, so they depend on rows being there by then.
        ReglasAsambleas::RefrescarAsistentes(1, asamblea, false);
        // Items are numbered in the order they are added, which is why the data lists read "1
        // CUENTAS" before "2 OBRAS".
        ReglasAsambleas::NuevoPunto(1, asamblea, "CUENTAS", "Aprobadas");
        ReglasAsambleas::NuevoPunto(1, asamblea, "OBRAS", "Aplazadas");
        // BEA owes 1234.5 at the debtors' date.
        auto r = dm->NuevaConsulta("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, FECHAEMISION, EUROIMPORTE) "
                                   "VALUES (1, 1, :F, 1234.5)");
        r->bind("F", QDate(2026, 1, 1));
        r->execute();
        Ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, EUROIMPORTE) VALUES (1, 1, 103, 1234.5)");
        Ejecutar("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, EUROIMPORTE, AEUROIMPORTE) VALUES (1, 1, 1234.5, 0)");
        commit();
        // IdiomaCatalan is a global switch: each test starts with "N", and TearDown clears it so
        // no value carries into later fixtures.
        IdiomaCatalan = "N";
    }
    void TearDown() override {
        // Several tests install lambdas that capture local lists by reference. Clearing the hook
        // stops a later test from calling into a finished test's frame.
        InstalarAbridorFicheros(nullptr);
        IdiomaCatalan.clear();
        ConCorreo<BdPrueba>::TearDown();
    }
    // The client code equals the record code, and the NIF is "N" plus the code, so owner 11 gets
    // "N11". Empty C strings become null QVariants so those columns stay NULL.
    static void Propietario(int codigo, int comunidad, const char* nombre, const char* idioma, const char* mail) {
        auto q = dm->NuevaConsulta("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, NIF, DIR, POB, "
                                   "PROVINCIA, PAIS, IDIOMA, MAIL) VALUES (:C, :COM, :C, :N, :NIF, 'MAYOR', 'VALENCIA', "
                                   "'VALENCIA', 'ES', :I, :M)");
        q->bind("C", codigo).bind("COM", comunidad).bind("N", QString(nombre)).bind("NIF", QString("N%1").arg(codigo));
        q->bind("I", *idioma ? QVariant(QString(idioma)) : QVariant());
        q->bind("M", *mail ? QVariant(QString(mail)) : QVariant());
        q->execute();
    }
    // Values are spliced into the SQL text, so coef must be a numeric literal with a dot, such as
    // "2.25". Every property gets type 1.
    static void Inmueble(int codigo, int comunidad, int numero, const char* dep, int cliente, const char* coef) {
        Ejecutar(QString("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, "
                         "CODCLIENTE, COEFICIENTE) VALUES (%1, %2, %3, '%4', 1, %5, %6)")
                     .arg(codigo).arg(comunidad).arg(numero).arg(dep).arg(cliente).arg(coef));
    }
    // ANA attends represented by PEDRO, BEA in person, CARLOS stays away.
    void Asistencia() {
        // Owner 13's row is left as the refresh made it, so he counts as absent in the minutes and
        // in the votes report.
        Ejecutar(QString("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'S', REPRESENTANTE = 'PEDRO' WHERE CODASAMBLEA = %1 "
                         "AND CODCLIENTE = 11").arg(asamblea));
        Ejecutar(QString("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'S' WHERE CODASAMBLEA = %1 AND CODCLIENTE = 12")
                     .arg(asamblea));
        commit();
    }
    // Returns the marks of all five clients in code order 11, 12, 13, 14, 21. A NULL mark reads as
    // an empty string, as the last entry shows for community 2's owner.
    QStringList Marcas() {
        QStringList l;
        auto q = dm->NuevaConsulta("SELECT MARCA FROM CLIENTES ORDER BY CODIGO");
        q->open();
        while (q->next()) l << q->campo(0).asString();
        return l;
    }
    // Ticks an owner's mark in the selection's grid as the user does.
    static void Marcar(TfrmFiltroActa* w, const QString& nombre) {
        // Column 2 holds the name and column 0 the tick. Setting the check state through the model
        // goes the same way as a click, and the window writes MARCA at once. A name with no row
        // ticks nothing.
        auto* m = w->gridPropietarios->model();
        for (int f = 0; f < m->rowCount(); ++f)
            if (m->index(f, 2).data().toString().trimmed() == nombre)
                m->setData(m->index(f, 0), Qt::Checked, Qt::CheckStateRole);
    }
    // Holds the meeting code made in SetUp; it is zero until then.
    int asamblea = 0;
};
}  // namespace

// ---------------------------------------------------------------- the owners chosen

TEST_F(DocumentosAsamblea, PropietariosListadosPorIdiomaYSusMarcas) {
    using namespace ReglasFiltroActa;
    // A blank language counts as "1"; DANI, without a property, is never listed.
    EXPECT_EQ(Idiomas(1), (QStringList{"1", "Catalan", "Ingles"}));
    // Each case gives the languages ticked and the marked owner codes expected. Owner 11, with no
    // language, is listed in every case, even with no language ticked.
    struct Caso {
        QStringList idiomas;
        QList<int> listados;
    } casos[] = {
        {{"1", "Catalan", "Ingles"}, {11, 12, 13}},
        {{"Catalan"}, {11, 12}},
        {{}, {11}},
    };
    // Marks every client of community 1, including 14, who has no property.
    MarcarTodos(1, true);
    EXPECT_EQ(Marcas(), (QStringList{"S", "S", "S", "S", ""}));   // community 2 untouched
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.idiomas.join(",").toStdString());
        EXPECT_EQ(Marcados(1, c.idiomas), c.listados);
    }
    // Only the listed owners: ANA (a mail) unmarked, BEA (none) marked, CARLOS left as he was.
    MarcarSinMail(1, {"Catalan"});
    // Owner 14 keeps the S from MarcarTodos because he is never listed.
    EXPECT_EQ(Marcas(), (QStringList{"N", "S", "S", "S", ""}));
    MarcarTodos(1, false);
    // Once every mark is cleared, no choice of languages brings anyone back.
    EXPECT_TRUE(Marcados(1, {"1", "Catalan", "Ingles"}).isEmpty());

    // Beyond the 1500 values one IN list takes.
    QList<int> codigos;
    // There are 1600 codes with no client, plus 12 and 21, so the condition has to span more than
    // one IN list and still find both. Code 21 belongs to community 2 and comes back because the
    // condition filters by code alone.
    for (int i = 0; i < 1600; ++i) codigos << 5000 + i;
    codigos << 12 << 21;
    Entradas::ParametrosInforme p;
    auto q = dm->NuevaConsulta("SELECT C.CODIGO FROM CLIENTES C WHERE " + CondicionCodigos(codigos, p) +
                               " ORDER BY C.CODIGO");
    // CondicionCodigos adds its named parameters to p, and each one must be bound before the query
    // opens.
    for (const auto& x : p) q->bind(x.first, x.second);
    q->open();
    QList<int> vistos;
    while (q->next()) vistos << q->campo(0).asInt();
    EXPECT_EQ(vistos, (QList<int>{12, 21}));
    Entradas::ParametrosInforme vacio;
    // An empty list must give a condition that matches no row, neither failing to parse nor
    // matching every client.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CLIENTES C WHERE " + CondicionCodigos({}, vacio)).toInt(), 0);
}

TEST_F(DocumentosAsamblea, VentanaDeSeleccionMarcasIdiomasPlantillaYVistaPrevia) {
    // Each responder(mrOk) queues the answer to the next message box, and ultimo() returns the
    // text of the last one shown.
    Respondedor r;
    ReglasFiltroActa::MarcarTodos(1, true);   // what a former selection left
    QTemporaryDir run;
    // Built this way, the window keeps chkPropiedades hidden; run.path() is the run folder handed
    // to the window.
    TfrmFiltroActa w(1, 1, false, run.path());
    w.show();
    EXPECT_EQ(w.windowTitle(), "Selecciona los propietarios");
    EXPECT_EQ(Marcas(), (QStringList{"N", "N", "N", "N", ""})) << "a new selection starts unmarked";
    // Three rows, owners 11, 12 and 13, because owner 14 has no property.
    EXPECT_EQ(w.qryPropietarios->numFilas(), 3);
    EXPECT_FALSE(w.chkPropiedades->isVisible());
    ASSERT_EQ(w.lstIdiomas->count(), 3);
    // Only the notice templates.
    ASSERT_EQ(w.cbPlantilla->findText("Acta de junta"), -1);

    // No template is chosen yet, so generating shows kSinPlantilla.
    r.responder(mrOk);
    w.btnGenerar->click();
    EXPECT_EQ(r.ultimo().texto, T(TextosFiltroActa::kSinPlantilla));
    // Choosing a template loads its preview: the wait label is hidden again, and the PDF has at
    // least one page shown at a zoom of 0.44.
    w.cbPlantilla->setCurrentIndex(w.cbPlantilla->findText("Convocatoria de junta"));
    EXPECT_FALSE(w.lbEspere->isVisible());
    EXPECT_GE(w.pdf->pageCount(), 1) << "the template's preview";
    EXPECT_DOUBLE_EQ(w.visor->zoomFactor(), 0.44);
    r.responder(mrOk);
    // Nothing is ticked, since opening the window cleared the marks a former selection left.
    w.btnMail->click();
    EXPECT_EQ(r.ultimo().texto, T(TextosFiltroActa::kSinMarcados));

    // A tick is stored at once; an owner filtered out by language does not count as chosen.
    Marcar(&w, "BEA SOLER");
    EXPECT_EQ(valor("SELECT MARCA FROM CLIENTES WHERE CODIGO = 12").toString(), "S");
    // Item 1 is Catalan. Unticking it drops owner 12 from the grid, from 3 rows to 2, while his
    // MARCA stays S. Generating then finds no ticked owner among those listed, and the window
    // stays unaccepted.
    w.lstIdiomas->item(1)->setCheckState(Qt::Unchecked);   // Catalan
    EXPECT_EQ(w.qryPropietarios->numFilas(), 2);
    r.responder(mrOk);
    w.btnGenerar->click();
    EXPECT_EQ(r.ultimo().texto, T(TextosFiltroActa::kSinMarcados));
    EXPECT_FALSE(w.aceptado());
    w.lstIdiomas->item(1)->setCheckState(Qt::Checked);

    // Among the listed owners only 12 has no mail, so he alone ends marked.
    w.btnSinMail->click();
    EXPECT_EQ(Marcas(), (QStringList{"N", "S", "N", "N", ""}));
    // Marking all and then unmarking all leaves every mark at N again.
    w.btnMarcar->click();
    w.btnDesmarcar->click();
    EXPECT_EQ(Marcas(), (QStringList{"N", "N", "N", "N", ""}));
    Marcar(&w, "BEA SOLER");
    Marcar(&w, "ANA RUIZ");
    // With 11 and 12 ticked, the run is accepted for printing. The owners come back as code
    // strings in code order, and the template comes back as its code CONVOCA.
    w.btnGenerar->click();
    EXPECT_TRUE(w.aceptado());
    EXPECT_FALSE(w.porMail());
    EXPECT_EQ(w.propietarios(), (QStringList{"11", "12"}));
    EXPECT_EQ(w.plantilla(), "CONVOCA");
}

// ---------------------------------------------------------------- what the templates print

TEST_F(DocumentosAsamblea, DatosDeConvocatoriaYActaConSusLineas) {
    // Owner 11 attends represented, 12 attends in person and 13 stays away.
    Asistencia();
    // Each attendee line is the name plus any representative, padded to 75 with a representative
    // or to 50 without one, and ends in a carriage return.
    const QString ana = Rel("ANA RUIZ *Rep.Por(PEDRO)", 75) + "\r";
    const QString bea = Rel("BEA SOLER", 50) + "\r";
    // Each case gives the options and then the attendee and coefficient lines expected. With
    // properties, each attendee takes a second line of two spaces plus the properties padded to
    // 72. Each coefficient then ends in two carriage returns so it stays level with its attendee.
    struct Caso {
        const char* nombre;
        ReglasActas::OpcionesActa o;
        QStringList asistentes, coeficientes;
    } casos[] = {
        {"con propiedades", {true, false, false},
         {ana, "  " + Rel("1A,2B", 72) + "\r", bea, "  " + Rel("3C", 72) + "\r"},
         {Rel("12.75", 10) + "\r\r", Rel("30", 10) + "\r\r"}},
        {"sin propiedades", {false, false, false}, {ana, bea}, {Rel("12.75", 10) + "\r", Rel("30", 10) + "\r"}},
        {"constitutiva en catalan", {false, true, true},
         {Rel("ANA RUIZ *Rep.Per(PEDRO)", 75) + "\r", Rel("BEA SOLER", 50) + " N12\r"},
         {Rel("12.75", 10) + "\r", Rel("30", 10) + "\r"}},
    };
    // The debtors, amounts, total, items and minutes text do not depend on the options, so every
    // case checks them the same way.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const TDatosAsambleaInforme d = ReglasActas::DatosActa(1, asamblea, QDate(2026, 6, 1), c.o);
        EXPECT_EQ(d.ListaAsistentes, c.asistentes);
        EXPECT_EQ(d.ListaCoeficientes, c.coeficientes);
        // 12.75 + 30 = 42.75, whichever options are chosen.
        EXPECT_EQ(d.SumaCoeficientes, "42.75");
        EXPECT_EQ(d.ListaOrdenDelDia, (QStringList{"1 CUENTAS", "2 OBRAS"}));
        // Debtor names are padded to 65 in the minutes but to 67 in the notice; amounts are padded
        // to 10.
        EXPECT_EQ(d.ListaDeudores, QStringList{Rel("BEA SOLER", 65) + "\r"});
        EXPECT_EQ(d.ListaImportesDeudores, QStringList{Rel("1234.5", 10) + "\r"});
        EXPECT_EQ(d.TextoActa, "<p>Se aprueban las cuentas</p>");
        EXPECT_TRUE(d.TextoConvocatoria.isEmpty());
    }
    // The notice data carry only the debtors and the notice text; the attendees, items and minutes
    // text stay empty.
    const TDatosAsambleaInforme n = ReglasActas::DatosConvocatoria(1, asamblea, QDate(2026, 6, 1));
    EXPECT_EQ(n.ListaDeudores, QStringList{Rel("BEA SOLER", 67) + "\r"});
    EXPECT_EQ(n.TextoConvocatoria, "<p>Se convoca a los propietarios</p>");
    EXPECT_TRUE(n.ListaAsistentes.isEmpty() && n.ListaOrdenDelDia.isEmpty() && n.TextoActa.isEmpty());
    // Before the debts' date nobody owes: the debtors are read again for each run.
    EXPECT_TRUE(ReglasActas::DatosConvocatoria(1, asamblea, QDate(2025, 12, 31)).ListaDeudores.isEmpty());

    // Nobody attending: no lines and a total of 0.
    Ejecutar(QString("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'N' WHERE CODASAMBLEA = %1").arg(asamblea));
    commit();
    // Default options; the result is compared as a number so any written form of zero passes.
    const TDatosAsambleaInforme v = ReglasActas::DatosActa(1, asamblea, QDate(2026, 6, 1), {});
    EXPECT_TRUE(v.ListaAsistentes.isEmpty() && v.ListaCoeficientes.isEmpty());
    EXPECT_EQ(v.SumaCoeficientes.toDouble(), 0.0) << v.SumaCoeficientes.toStdString();
}

// ---------------------------------------------------------------- the meeting window's runs

TEST_F(DocumentosAsamblea, ActaEnElProcesadorDeTextosParaDosPropietarios) {
    Respondedor r;
    Asistencia();
    QStringList abiertos;
    // The opener hook records the generated file's path instead of opening it.
    InstalarAbridorFicheros([&](const QString& f) { abiertos << f; });
    auto* w = new TfrmAsambleas;
    w->AbrirAsamblea(1, asamblea);
    w->show();
    QString carpetaRun;
    bool propiedadesVisibles = false;
    // Runs when the meeting window opens its selection. The run folder and the properties box are
    // read inside, because the window ends with the run.
    CuandoAbra<TfrmFiltroActa>([&](TfrmFiltroActa* f) {
        carpetaRun = f->carpeta();
        propiedadesVisibles = f->chkPropiedades->isVisible();
        // Unticking properties is what keeps "1A,2B" out of the document.
        f->chkPropiedades->setChecked(false);
        f->cbPlantilla->setCurrentIndex(f->cbPlantilla->findText("Acta de junta"));
        Marcar(f, "ANA RUIZ");
        Marcar(f, "BEA SOLER");
        f->btnGenerar->click();
        if (f->isVisible()) f->reject();   // refused: the test fails, it does not hang
    });
    // The trigger runs the selection and generation before returning, so the callback has already
    // run when the checks start.
    w->acActa->trigger();
    EXPECT_TRUE(propiedadesVisibles);
    ASSERT_EQ(abiertos.size(), 1) << (r.numVistos() ? r.ultimo().texto.toStdString() : "");
    // The community has no collecting account and still gets its minutes.
    QTemporaryDir salida;
    // The word-processor document is converted to PDF in a temporary folder and read back as text.
    const QStringList pdf = LibreOffice::Convertir({abiertos[0]}, "pdf", "pdf", salida.path());
    ASSERT_EQ(pdf.size(), 1);
    const QString t = TextoPdf(pdf[0]);
    // Two owners chosen give two copies, each starting with the heading.
    EXPECT_EQ(t.count("ACTA DE LA JUNTA GENERAL ORDINARIA"), 2) << "one copy per owner chosen";
    // The community header carries its name, NIF and town.
    EXPECT_TRUE(t.contains("SOL (H46000001), VALENCIA")) << t.toStdString();
    EXPECT_TRUE(t.contains("ANA RUIZ *Rep.Por(PEDRO)"));
    EXPECT_TRUE(t.contains("BEA SOLER"));
    EXPECT_FALSE(t.contains("CARLOS"));
    EXPECT_FALSE(t.contains("1A,2B")) << "properties left out";
    // 12.75 from owner 11 plus 30 from owner 12.
    EXPECT_TRUE(t.contains("presentes y representados: 42.75 %"));
    EXPECT_TRUE(t.contains("1 CUENTAS"));
    EXPECT_TRUE(t.contains("2 OBRAS"));
    EXPECT_TRUE(t.contains("Aplazadas"));
    EXPECT_TRUE(t.contains("Se aprueban las cuentas"));
    // The run's data and its folder do not outlive it.
    EXPECT_TRUE(DatosAsambleaInforme.ListaAsistentes.isEmpty());
    EXPECT_FALSE(carpetaRun.isEmpty());
    EXPECT_FALSE(QDir(carpetaRun).exists());
    delete w;
}

TEST_F(DocumentosAsamblea, ConvocatoriaCanceladaORecienCreadaNoGeneraNada) {
    Respondedor r;
    QStringList abiertos;
    InstalarAbridorFicheros([&](const QString& f) { abiertos << f; });
    auto* w = new TfrmAsambleas;
    w->AbrirAsamblea(1, asamblea);
    w->show();
    // Closing the selection window cancels the run.
    CuandoAbra<TfrmFiltroActa>([](TfrmFiltroActa* f) { f->btnCerrar->click(); });
    w->acConvocatoria->trigger();
    EXPECT_TRUE(abiertos.isEmpty());
    // The debtors were worked out before the selection.
    EXPECT_EQ(valor(QString("SELECT COUNT(*) FROM ASAMBLEA_PENDIENTES WHERE CODASAMBLEA = %1").arg(asamblea)).toInt(), 1);
    delete w;

    // A meeting being typed is not stored yet: said so, nothing opens.
    auto* n = new TfrmAsambleas;
    // Code 0 opens a new meeting. The values typed make it look complete, but nothing has been
    // stored.
    n->AbrirAsamblea(1, 0);
    n->show();
    n->qryDatos->setValor("LUGAR", QString("PORTAL"));
    n->qryDatos->setValor("HORA1", QString("18:00"));
    n->qryDatos->setValor("FECHA_DEUDORES", QDate(2026, 6, 1));
    r.responder(mrOk);
    n->acActa->trigger();
    EXPECT_EQ(r.ultimo().texto, T(TextosAsambleas::kNoGrabada));
    EXPECT_TRUE(abiertos.isEmpty());
    delete n;
}

TEST_F(DocumentosAsamblea, ConvocatoriaPorMailACadaPropietarioConSuDocumento) {
    // ServidorCorreo listens on loopback and keeps what it receives; cuenta(s) points the mail
    // account at it.
    ServidorCorreo s;
    ASSERT_TRUE(s.listo());
    cuenta(s);
    Respondedor r;
    // Every message box is accepted, so confirmations during sending do not stop the run.
    r.aceptarTodo();
    auto* w = new TfrmAsambleas;
    w->AbrirAsamblea(1, asamblea);
    w->show();
    // Owners 11 and 13 both have a mail; btnMail ends the selection for sending by mail.
    CuandoAbra<TfrmFiltroActa>([&](TfrmFiltroActa* f) {
        f->cbPlantilla->setCurrentIndex(f->cbPlantilla->findText("Convocatoria de junta"));
        Marcar(f, "ANA RUIZ");
        Marcar(f, "CARLOS VIDAL");
        f->btnMail->click();
        if (f->isVisible()) f->reject();
    });
    QString codigoDuranteEnvio, enviados;
    // The mail window opens after the selection. The meeting code is read while it is open, the
    // time the global must hold it.
    CuandoAbra<Tfrmuenviomailword>([&](Tfrmuenviomailword* m) {
        codigoDuranteEnvio = CodigoAsambleaActual;
        m->edAsunto->setText("Convocatoria");
        m->editor->setPlainText("Le adjuntamos la convocatoria.");
        // Registered before Enviar, since sending opens this window. The callback picks rbPropio
        // and accepts.
        CuandoAbra<TfrmSeleccionaMail>([](TfrmSeleccionaMail* e) {
            e->rbPropio->setChecked(true);
            e->accept();
        });
        // The count label is read after sending, and the window is closed so the trigger can
        // return.
        m->Enviar();
        enviados = m->lbEnviados->text();
        m->close();
    });
    w->acConvocatoria->trigger();
    EXPECT_EQ(codigoDuranteEnvio, QString::number(asamblea));
    EXPECT_EQ(enviados, "Correos enviados: 2");
    // Waits for two messages, which are expected in owner-code order, 11 then 13.
    const auto ms = s.mensajes(2);
    ASSERT_EQ(ms.size(), 2);
    const QStringList para{"ana@ejemplo.es", "carlos@ejemplo.es"}, codigos{"11", "13"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rcpts(ms[i]), QStringList{para[i]});
        const QJsonObject a = ms[i]["arbol"].toObject();
        // Part 1 of each message tree is the attachment, named documento_ plus the owner code and
        // .pdf, and larger than 1000 bytes.
        EXPECT_EQ(parte(a, {1})["fichero"].toString(), "documento_" + codigos[i] + ".pdf");
        EXPECT_GT(parte(a, {1})["bytes"].toInt(), 1000);
    }
    // The global meeting code is cleared once the run ends.
    EXPECT_TRUE(CodigoAsambleaActual.isEmpty());
    delete w;
}

TEST_F(DocumentosAsamblea, InformeDeVotacionesPorLaPlantillaVota) {
    Respondedor r;
    Asistencia();
    // BEA votes yes on the first item; ANA (represented) no; CARLOS, away, is not listed.
    Ejecutar(QString("UPDATE ASAMBLEA_VOTOS SET VOTO = 'S' WHERE CODASAMBLEA = %1 AND CODVOTACION = 1 "
                     "AND CODCLIENTE = 12").arg(asamblea));
    Ejecutar(QString("UPDATE ASAMBLEA_VOTOS SET VOTO = 'N' WHERE CODASAMBLEA = %1 AND CODVOTACION = 1 "
                     "AND CODCLIENTE = 11").arg(asamblea));
    commit();
    QStringList abiertos;
    InstalarAbridorFicheros([&](const QString& f) { abiertos << f; });
    auto* w = new TfrmAsambleas;
    w->AbrirAsamblea(1, asamblea);
    w->show();
    // Votes need no selection window; the report arrives through the opener hook.
    w->acVotaciones->trigger();
    ASSERT_EQ(abiertos.size(), 1) << (r.numVistos() ? r.ultimo().texto.toStdString() : "");
    QFile f(abiertos[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // TextoDocumento turns the document's bytes into its plain text.
    const QString t = TextoDocumento(f.readAll());
    // One part per item, each with its attendees' votes by property.
    EXPECT_TRUE(t.contains("CUENTAS")) << t.toStdString();
    EXPECT_TRUE(t.contains("OBRAS"));
    EXPECT_TRUE(t.contains("SOL"));
    EXPECT_LT(t.indexOf("CUENTAS"), t.indexOf("OBRAS"));
    // The text between the two item titles is the first item's part. It must hold property 3C with
    // its coefficient printed as "30,00" under the Spanish format.
    const QString primero = t.mid(t.indexOf("CUENTAS"), t.indexOf("OBRAS") - t.indexOf("CUENTAS"));
    EXPECT_TRUE(primero.contains("3C")) << primero.toStdString();
    EXPECT_TRUE(primero.contains("30,00"));
    // Owner 13 did not attend, so neither his name nor his property 4D appears.
    EXPECT_FALSE(t.contains("CARLOS"));
    EXPECT_FALSE(t.contains("4D"));
    delete w;
}

// The base notice and minutes print the community's president, or nothing without one, on an
// installation whose data live elsewhere (TORNAVELA_HOME names another folder).
TEST_F(DocumentosAsamblea, ElPresidenteEnLaConvocatoriaYElActaBase) {
    Respondedor r;
    QTemporaryDir home;
    // The globals that InicializarDefines may rewrite are saved here and put back after the loop.
    const QString antes[] = {CarpetaBase, CarpetaPrograma, UbicacionDatos, CarpetaDocumentos, IdiomaCatalan};
    const bool habia = qEnvironmentVariableIsSet("TORNAVELA_HOME");
    const QByteArray envAntes = qgetenv("TORNAVELA_HOME");
    // Points TORNAVELA_HOME at an empty temporary folder before InicializarDefines recomputes the
    // folders from it.
    qputenv("TORNAVELA_HOME", home.path().toUtf8());
    // The error is checked only at the end, after the environment and the globals are restored.
    const QString error = InicializarDefines(QCoreApplication::applicationFilePath());
    // Set again after the folders are recomputed.
    IdiomaCatalan = "N";
    QStringList abiertos;
    InstalarAbridorFicheros([&](const QString& f) { abiertos << f; });
    // presidente is spliced into the SQL, so "NULL" clears PRESIDENCIA, and "21" names community
    // 2's owner.
    const struct {
        const char *presidente, *plantilla, *esperado;
        bool convocatoria;
    } casos[] = {
        {"12", "CONVOCA", "El Presidente: BEA SOLER", true},
        {"12", "ACTA", "El Presidente: BEA SOLER", false},
        {"NULL", "CONVOCA", "El Presidente: ", true},
        {"NULL", "ACTA", "El Presidente: ", false},
        {"21", "CONVOCA", "El Presidente: ", true},   // an owner of another community is no president here
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.presidente, c.plantilla).toStdString());
        Ejecutar(QString("UPDATE COMUNIDAD SET PRESIDENCIA = %1 WHERE CODIGO = 1").arg(c.presidente));
        commit();
        abiertos.clear();
        // One document for owner 11 from the base template code, with false for the last argument.
        ReglasActas::GenerarDocumentos(c.convocatoria, asamblea, {"11"}, c.plantilla, false);
        ASSERT_EQ(abiertos.size(), 1) << (r.numVistos() ? r.ultimo().texto.toStdString() : "");
        QFile f(abiertos[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString t = TextoDocumento(f.readAll());
        const int i = t.indexOf(c.esperado);
        ASSERT_GE(i, 0) << t.toStdString();
        // The rest of the matched line, trimmed, must equal the expected text, so with no
        // president nothing follows the label.
        const QString linea = t.mid(i).section('\n', 0, 0);
        EXPECT_EQ(linea.trimmed(), QString(c.esperado).trimmed()) << t.toStdString();
        EXPECT_FALSE(t.contains("???")) << t.toStdString();
    }
    // Restores the variable as it was, unset if it was unset before.
    if (habia) qputenv("TORNAVELA_HOME", envAntes);
    else qunsetenv("TORNAVELA_HOME");
    CarpetaBase = antes[0];
    CarpetaPrograma = antes[1];
    UbicacionDatos = antes[2];
    CarpetaDocumentos = antes[3];
    IdiomaCatalan = antes[4];
    ASSERT_EQ(error, "");
}
