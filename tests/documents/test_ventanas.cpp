// The template windows (new rows copying their kind's base, the checks of short name and
// title also when editing, the protected rows, the debtor list without the circulars' base,
// designing only a saved row), the field chooser and the editor beside Writer ("Cerrar" keeps
// the stored document, "Guardar" only what Writer saved and only a valid .docx, the
// orientation), offscreen with their real widgets.
#include "AyudaDocumentos.h"
#include "ErrorBD.h"
#include "InformePersonalizado.h"
#include "ReglasEditor.h"
#include "Respondedor.h"
#include "uDisenoCartas.h"
#include "uEditarWord.h"
#include "uSeleccionarCampo.h"
#include "uplantilladeudores.h"
#include "uplantilladevueltos.h"
#include "utildb.h"
#include "DatasetEditable.h"
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace docs;

namespace {

// Turns a UTF-8 literal into a QString, for the accented messages and titles.
QString T(const char* s) { return QString::fromUtf8(s); }

// Clears by select-all and Delete, then types key by key, so the window sees the text as typed.
// The upper-casing of short names below is checked on text entered this way.
void Escribir(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}

// The same for multi-line descriptions.
void Escribir(QPlainTextEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}

class Ventanas : public BdDocumentos {
protected:
    void SetUp() override {
        BdDocumentos::SetUp();
        // Writer is not started for real: the editor's tests change the file themselves.
        qputenv("TORNAVELA_SOFFICE", "/bin/true");
    }
    void TearDown() override {
        qunsetenv("TORNAVELA_SOFFICE");
        // Reset because tests set it to a lambda that captures their own locals by reference.
        EditorPlantillas = nullptr;
        BdDocumentos::TearDown();
    }
    QByteArray documento(int cod) {
        return informe("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = :p1", {cod}).toByteArray();
    }
    // Creates the window, loads its rows and shows it; the caller deletes it.
    template <typename V>
    V* abrir() {
        auto* w = new V;
        w->AbrirDatos();
        w->show();
        return w;
    }
    // The CODLISTADO of each row the window lists, in the window's order.
    QStringList listados(TfrmPlantillas* w) {
        QStringList s;
        for (int i = 0; i < w->qryDatos->numFilas(); ++i) s << w->qryDatos->valor(i, "CODLISTADO").toString();
        return s;
    }
};

}  // namespace

TEST_F(Ventanas, CadaVentanaListaSuClaseDePlantillas) {
    // A debtor-kind row numbered 68 still stays out of the debtor list.
    ejecutar(dm->dbinformes, "UPDATE LIST_INFORME SET CODFUENTE = 34 WHERE CODLISTADO = 68");
    plantilla(500, "DEUDA2", 34, Docx(P("x")));
    plantilla(501, "DEVUEL2", 48, Docx(P("x")));
    // Row 500, with source 34, joins the debtor list beside base 46. Row 501, with source 48,
    // joins the returned-receipt list beside 66. The circulars window lists only 68.
    auto* d = abrir<Tfrmplantilladeudores>();
    EXPECT_EQ(listados(d), QStringList({"46", "500"}));
    EXPECT_EQ(d->windowTitle(), T("Diseño de plantillas de deudores"));
    EXPECT_EQ(d->PageControl1->tabText(1), "Listado de plantillas de deudores");
    EXPECT_EQ(d->cxGrid1->model()->headerData(0, Qt::Horizontal).toString(), T("Código"));
    EXPECT_EQ(d->lbCodigo->text(), T("Código de la Plantilla"));
    delete d;
    auto* v = abrir<Tfrmplantilladevueltos>();
    EXPECT_EQ(listados(v), QStringList({"66", "501"}));
    delete v;
    auto* c = abrir<TfrmDisenoCirculares>();
    EXPECT_EQ(listados(c), QStringList({"68"}));
    EXPECT_EQ(c->lbTitulo->text(), T("Descripción de la carta"));
    delete c;
}

TEST_F(Ventanas, UnaPlantillaNuevaCopiaSuBaseYSeComprueba) {
    auto* w = abrir<Tfrmplantilladeudores>();
    // A new row opens on the data tab with the list tab disabled until it is saved. Saving first
    // with an empty short name gives an information message.
    w->btnInsert->trigger();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->tsDatos);
    EXPECT_FALSE(w->PageControl1->isTabEnabled(1));
    {
        Respondedor r;
        r.responder(mrOk);
        w->btnpost->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosPlantillas::kCodigoVacio));
        EXPECT_EQ(r.ultimo().tipo, tmInformacion);
    }
    Escribir(w->edNombreCorto, "rec_pen");
    // The short name is upper-cased as it is typed.
    EXPECT_EQ(w->edNombreCorto->text(), "REC_PEN");
    // Each row should fail one check: an empty description, a short name that already exists
    // ("CIRCULAR"), and a description another row already has.
    struct Caso {
        QString corto, titulo, mensaje;
    } casos[] = {
        {"REC_PEN", "", T("Debe indicar la descripción de la plantilla")},
        {"CIRCULAR", "Otra", T(TextosPlantillas::kCodigoExiste)},
        {"NUEVA", "Carta de recibos devueltos", T(TextosPlantillas::kNombreExiste)},
    };
    for (const auto& c : casos) {
        Escribir(w->edNombreCorto, c.corto);
        Escribir(w->edDescripcion, c.titulo);
        Respondedor r;
        r.responder(mrOk);
        w->btnpost->trigger();
        EXPECT_EQ(r.ultimo().texto, c.mensaje) << c.corto.toStdString();
    }
    Escribir(w->edNombreCorto, "REC_PEN2");
    Escribir(w->edDescripcion, "Segundo aviso");
    {
        Respondedor r;
        // mrSi confirms the save, and one message seen means no check refused it.
        r.responder(mrSi);
        w->btnpost->trigger();
        EXPECT_EQ(r.numVistos(), 1);
    }
    const int cod = informe("SELECT CODLISTADO FROM LIST_INFORME WHERE NOMBRECORTO = 'REC_PEN2'").toInt();
    EXPECT_GE(cod, 1000);
    EXPECT_EQ(documento(cod), documento(46));
    // The new row takes the window's source 34 and theme 11, has no user (read as -1), and its
    // COMPARTIDO followed by PLANTILLA reads "SN".
    EXPECT_EQ(informe("SELECT CODFUENTE || '/' || CODTEMA || '/' || COALESCE(CODUSUARIO, -1) || '/' || COMPARTIDO || "
                      "PLANTILLA FROM LIST_INFORME WHERE CODLISTADO = :p1", {cod}).toString(),
              "34/11/-1/SN");
    // Once the row is saved, the list tab opens again.
    EXPECT_TRUE(w->PageControl1->isTabEnabled(1));

    // Editing the saved row: its own name passes, another row's is refused.
    Escribir(w->edDescripcion, "Segundo aviso de deuda");
    {
        Respondedor r;
        r.responder(mrSi);
        // Saving the row again with its own short name passes, because the existing-name check
        // leaves the row itself out.
        w->btnpost->trigger();
        EXPECT_EQ(r.numVistos(), 1);
    }
    // REC_DEV belongs to another row, so the same check refuses it.
    Escribir(w->edNombreCorto, "REC_DEV");
    {
        Respondedor r;
        r.responder(mrOk);
        w->btnpost->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosPlantillas::kCodigoExiste));
    }
    delete w;
    // The description from the accepted edit is what is stored.
    EXPECT_EQ(informe("SELECT DESCRIP FROM LIST_INFORME WHERE CODLISTADO = :p1", {cod}).toString(), "Segundo aviso de deuda");
}

// Base 46 is refused with a message and stays, while the circulars' base 68 goes after the mrSi
// confirmation.
TEST_F(Ventanas, LasPlantillasBaseNoSeBorranSalvoLaDeCirculares) {
    auto* d = abrir<Tfrmplantilladeudores>();
    Respondedor r;
    r.responder(mrOk);
    d->btnDelete->trigger();
    EXPECT_EQ(r.ultimo().texto, T(TextosPlantillas::kNoEliminar));
    delete d;
    EXPECT_EQ(informe("SELECT COUNT(*) FROM LIST_INFORME WHERE CODLISTADO = 46").toInt(), 1);
    auto* c = abrir<TfrmDisenoCirculares>();
    r.responder(mrSi);
    c->btnDelete->trigger();
    delete c;
    EXPECT_EQ(informe("SELECT COUNT(*) FROM LIST_INFORME WHERE CODLISTADO = 68").toInt(), 0);
}

TEST_F(Ventanas, UnaCartaQueLaBaseRechazaSeExplicaEnLasCirculares) {
    // Another workstation is creating the same short name and has not committed yet: the check
    // cannot see it, the database refuses the second.
    Consulta q(otroPuesto().dbinformes, otroPuesto().transacion,
               "INSERT INTO LIST_INFORME (CODLISTADO, NOMBRECORTO, DESCRIP, CODTEMA) VALUES (4000, 'CARTA9', 'Otra', 9)");
    // The insert stays uncommitted in the other workstation's transaction until the rollback at
    // the end, which also removes its row.
    q.execute();
    auto* c = abrir<TfrmDisenoCirculares>();
    c->btnInsert->trigger();
    Escribir(c->edNombreCorto, "CARTA9");
    Escribir(c->edDescripcion, "Mi carta");
    Respondedor r;
    // Two answers are queued: mrSi to the save's confirmation, then mrOk to the message that
    // follows the database's refusal.
    r.responder(mrSi).responder(mrOk);
    c->btnpost->trigger();
    EXPECT_EQ(r.ultimo().texto, T("No se puede crear la carta, asegúrese que el código no está repetido"));
    // The refused row stays in editing, so cancelling asks again and mrSi confirms it.
    EXPECT_TRUE(c->EnEdicion());
    r.responder(mrSi);
    c->btncancel->trigger();
    delete c;
    otroPuesto().transacion.rollback();
}

TEST_F(Ventanas, SoloSeDisenaUnaPlantillaGrabada) {
    QStringList editadas;
    // The hook receives the short name the design button asks to edit.
    EditorPlantillas = [&](const QString& n) { editadas << n; };
    auto* c = abrir<TfrmDisenoCirculares>();
    c->btnDisenar->click();
    EXPECT_EQ(editadas, QStringList({"CIRCULAR"}));
    Escribir(c->edNombreCorto, "CIRCULAR2");
    Respondedor r;
    r.responder(mrOk);
    // With an unsaved change the button only warns, with tmAtencion, and the hook is not called
    // again.
    c->btnDisenar->click();
    EXPECT_EQ(r.ultimo().texto, T("Antes de diseñar la carta debe grabar los cambios"));
    EXPECT_EQ(r.ultimo().tipo, tmAtencion);
    EXPECT_EQ(editadas.size(), 1);
    r.responder(mrSi);
    c->btncancel->trigger();
    delete c;
}

TEST_F(Ventanas, ElSelectorDeCampos) {
    struct Caso {
        const char* campo;
        bool total;
        int decimales;
        char fecha;
        const char* esperado;
    } casos[] = {
        {"IMPORTE", false, 0, 0, "IMPORTE"},
        {"IMPORTE ", true, 2, 0, "$TOTAL(IMPORTE,2)"},
        {"FECHA", false, 2, 'H', "FECHA,2,H"},
        {"FECHA", false, 0, 'C', "FECHA,C"},
    };
    // CampoElegido trims the field name ("IMPORTE " gives IMPORTE) and writes a total as
    // $TOTAL(field,decimals). It leaves out zero decimals ("FECHA,C") and puts the date letter
    // after the decimals ("FECHA,2,H").
    for (const auto& c : casos)
        EXPECT_EQ(CampoElegido(c.campo, c.total, c.decimales, c.fecha ? QChar(c.fecha) : QChar()), c.esperado);

    // Source 53 lists its fields with APEYNOM first, and source 777 lists none.
    TdlgSeleccionarCampo d(53);
    ASSERT_GT(d.lbCampos->count(), 3);
    EXPECT_EQ(d.lbCampos->item(0)->text(), "APEYNOM");
    d.show();
    {
        Respondedor r;
        r.responder(mrOk);
        // Accepting with no field chosen shows kSinCampo and keeps the dialog open.
        d.btnAceptar->click();
        EXPECT_EQ(r.ultimo().texto, T(TextosEditorPlantillas::kSinCampo));
        EXPECT_TRUE(d.isVisible());
    }
    // Row 1 is NIF, two Up presses take the decimals from 0 to 2, and button 2 of the date group
    // gives H, hence "$TOTAL(NIF,2,H)".
    d.lbCampos->setCurrentRow(1);
    d.cbTotal->setChecked(true);
    QTest::keyClick(d.seDecimales, Qt::Key_Up);
    QTest::keyClick(d.seDecimales, Qt::Key_Up);
    d.rgFormatoFecha->button(2)->click();
    EXPECT_EQ(d.Resultado(), "$TOTAL(NIF,2,H)");
    d.btnAceptar->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    TdlgSeleccionarCampo vacio(777);
    EXPECT_EQ(vacio.lbCampos->count(), 0);
}

TEST_F(Ventanas, ElEditorGuardaSoloLoQueElProcesadorHaGrabado) {
    // Stored bytes of the circulars' base, compared after the first block to show that closing
    // writes nothing.
    const QByteArray original = documento(68);
    {
        TFormEditarWord w;
        // Opening writes the stored document to a temporary file, byte for byte, and the window
        // knows the template's source, 53.
        ASSERT_TRUE(w.Abrir("CIRCULAR"));
        EXPECT_EQ(w.codFuente(), 53);
        QFile f(w.nombreDocumentoTemporal());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), original);
        f.close();
        // The first special entry copies the repeat marker to the clipboard and shows it in the
        // label.
        w.menuEspeciales->actions()[0]->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "#$Repetir#");
        EXPECT_TRUE(w.lbPortapapeles->text().contains("#$Repetir#"));
        // Nothing saved in Writer yet.
        Respondedor r;
        r.responder(mrOk);
        EXPECT_FALSE(w.Guardar());
        EXPECT_EQ(r.ultimo().texto, T(TextosEditorPlantillas::kSinGuardar));
        // Writer saved something that is no .docx.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\\rtf1 texto}");
        f.close();
        r.responder(mrOk);
        EXPECT_FALSE(w.Guardar());
        EXPECT_EQ(r.ultimo().texto, T(TextosEditorPlantillas::kNoDocx));
        // "Cerrar" leaves the stored document as it was.
        w.btnCerrar->trigger();
    }
    EXPECT_EQ(documento(68), original);

    TFormEditarWord w;
    ASSERT_TRUE(w.Abrir("CIRCULAR"));
    // The landscape entry rewrites the temporary file itself, and Guardar then stores those very
    // bytes.
    w.menuArchivo->actions()[0]->trigger();   // "Orientación Apaisada"
    QFile f(w.nombreDocumentoTemporal());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray apaisado = f.readAll();
    f.close();
    // Landscape swaps the page width and height and sets w:orient, and CambiarOrientacion(false)
    // swaps them back.
    EXPECT_TRUE(DocumentoXml(apaisado).contains("<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"))
        << DocumentoXml(apaisado).toStdString();
    EXPECT_TRUE(w.Guardar());
    EXPECT_EQ(documento(68), apaisado);
    const QByteArray vertical = CambiarOrientacion(apaisado, false);
    EXPECT_TRUE(DocumentoXml(vertical).contains("<w:pgSz w:w=\"11906\" w:h=\"16838\" w:orient=\"portrait\"/>"));
}

// Another workstation stores the template while this one edits it: this save is refused with
// the frame's message and writes nothing, the window stays with Writer's file; an editor opened
// afterwards saves over the other's document.
TEST_F(Ventanas, ElEditorNoGrabaSobreLaPlantillaGuardadaEnOtroPuesto) {
    // An empty .docx, different from the opened file, that the other workstation stores after this
    // editor has opened.
    const QByteArray otra = DocxVacio();
    TFormEditarWord w;
    ASSERT_TRUE(w.Abrir("CIRCULAR"));
    {
        Consulta u(otroPuesto().dbinformes, otroPuesto().transacion,
                   "UPDATE LIST_INFORME SET DOCUMENTO = :D WHERE CODLISTADO = 68");
        u.bind("D", otra);
        u.execute();
        otroPuesto().transacion.commitRetaining();
    }
    w.Orientacion(true);   // the file as this user saved it
    QFile f(w.nombreDocumentoTemporal());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray mio = f.readAll();
    f.close();
    ASSERT_NE(mio, otra);
    w.show();
    {
        Respondedor r;
        r.responder(mrOk);
        // Only the start of the message is kCambiadoEnOtroPuesto, so startsWith is used.
        EXPECT_FALSE(w.Guardar());
        EXPECT_TRUE(r.ultimo().texto.startsWith(T(TextosErrorBD::kCambiadoEnOtroPuesto))) << r.ultimo().texto.toStdString();
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(documento(68), otra);

    TFormEditarWord nuevo;
    // A new editor opens on the other workstation's document, so its save goes through and turns
    // that document landscape.
    ASSERT_TRUE(nuevo.Abrir("CIRCULAR"));
    nuevo.Orientacion(true);
    EXPECT_TRUE(nuevo.Guardar());
    // The packages' own dates are the moment they were written: their documents are compared.
    const QByteArray apaisada = documento(68);
    EXPECT_EQ(DocumentoXml(apaisada), DocumentoXml(CambiarOrientacion(otra, true)));
    // Opened on what it stored itself: nobody in between, so it saves.
    TFormEditarWord otraVez;
    ASSERT_TRUE(otraVez.Abrir("CIRCULAR"));
    otraVez.Orientacion(false);
    EXPECT_TRUE(otraVez.Guardar());
    EXPECT_EQ(DocumentoXml(documento(68)), DocumentoXml(CambiarOrientacion(apaisada, false)));
}

TEST_F(Ventanas, UnaPlantillaSinDocumentoAbreUnoVacio) {
    plantilla(600, "VACIA", 53, QByteArray());
    // It can be designed, not run.
    QStringList editadas;
    EditorPlantillas = [&](const QString& n) { editadas << n; };
    editarPlantillaInforme("VACIA");
    EXPECT_EQ(editadas, QStringList({"VACIA"}));
    EXPECT_THROW(ejecutarInformeFiltro("VACIA", "", false), ErrorPlantilla);
    // The editor gives a row with no document a valid .docx to start from.
    TFormEditarWord w;
    ASSERT_TRUE(w.Abrir("VACIA"));
    QFile f(w.nombreDocumentoTemporal());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(PaqueteDocx::esValido(f.readAll()));
    // A short name with no row throws ErrorPlantilla naming it.
    try {
        TFormEditarWord otro;
        otro.Abrir("NO_HAY");
        FAIL();
    } catch (const ErrorPlantilla& e) {
        EXPECT_EQ(e.mensaje(), "No existe el informe NO_HAY");
    }
}

// A short name is text the user typed: the editor's file is a fixed name in a folder of its own
// under the run's folder, whatever the short name holds, and the folder goes when the window
// closes. Nothing is written where the short name points.
TEST_F(Ventanas, ElNombreCortoNoDecideDondeSeEscribeLaPlantilla) {
    const QString fuera = QFileInfo(CarpetaEjecucion()).absolutePath();   // where "../../y" led
    // An absolute path, a climb out of the run's folder and a control character, each used as a
    // short name.
    const QStringList nombres{"/tmp/x", "../../y", QString("ma") + QChar(0x01) + "l"};
    // Where each short name used as a path would have led, checked as untouched before and after.
    const QStringList vigilados{"/tmp/x.docx", fuera + "/y.docx", QDir(CarpetaEjecucion()).filePath("y.docx")};
    // Each watched file as its path, size and modification time in milliseconds, or empty when
    // absent. Equal snapshots show nothing was created or rewritten.
    auto estado = [&] {
        QStringList s;
        for (const QString& f : vigilados) {
            const QFileInfo i(f);
            s << (i.exists() ? f + "@" + QString::number(i.size()) + "@" +
                                   i.lastModified().toString(Qt::ISODateWithMs)
                             : QString());
        }
        return s;
    };
    const QStringList antes = estado();
    int cod = 700;
    for (const QString& nombre : nombres) {
        SCOPED_TRACE(nombre.toStdString());
        // Each short name gets its own row, numbered from 700 upward, holding the circulars'
        // document.
        plantilla(cod++, nombre, 53, documento(68));
        QString carpetaEditor;
        {
            TFormEditarWord w;
            ASSERT_TRUE(w.Abrir(nombre));
            carpetaEditor = w.carpetaTemporal();
            const QFileInfo f(w.nombreDocumentoTemporal());
            // The file sits directly in the editor's folder, which sits directly in the run's
            // folder, under the fixed name and alone.
            EXPECT_EQ(f.absolutePath(), QFileInfo(carpetaEditor).absoluteFilePath());
            EXPECT_EQ(f.fileName(), TFormEditarWord::kNombreFichero);
            EXPECT_EQ(QFileInfo(carpetaEditor).absolutePath(), QFileInfo(CarpetaEjecucion()).absoluteFilePath());
            EXPECT_EQ(QDir(carpetaEditor).entryList(QDir::Files | QDir::NoDotAndDotDot),
                      QStringList{TFormEditarWord::kNombreFichero});
            w.Orientacion(true);
            w.show();
            // A successful Guardar closes the window, and the folder goes with it.
            EXPECT_TRUE(w.Guardar());
            EXPECT_FALSE(w.isVisible());
            EXPECT_FALSE(QFileInfo::exists(carpetaEditor)) << "removed when the window closes";
        }
        // cod - 1 is the row just used, now landscape.
        EXPECT_TRUE(DocumentoXml(informe("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = :p1", {cod - 1})
                                     .toByteArray())
                        .contains("w:orient=\"landscape\""));
        EXPECT_EQ(estado(), antes);
        // Closed with "Cerrar" the same.
        TFormEditarWord w;
        ASSERT_TRUE(w.Abrir(nombre));
        carpetaEditor = w.carpetaTemporal();
        w.show();
        // Closing without saving also removes the folder.
        w.btnCerrar->trigger();
        EXPECT_FALSE(QFileInfo::exists(carpetaEditor));
    }
    EXPECT_EQ(estado(), antes);
}
