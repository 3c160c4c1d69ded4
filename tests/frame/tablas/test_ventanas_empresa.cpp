// The company, tax-rate and settings windows, offscreen, with their messages answered.
#include "AyudaTablas.h"
#include "Consulta.h"
#include "DatasetEditable.h"
#include "Money.h"
#include "EditorRegistros.h"
#include "ReglasEmpresa.h"
#include "Respondedor.h"
#include "defines.h"
#include "uEmpresa.h"
#include "uIva.h"
#include "uconfigura.h"
#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {
// Builds a QString from UTF-8 bytes, so expected texts with accents, such as the window title,
// compare equal to what the window shows.
QString T(const char* s) { return QString::fromUtf8(s); }

// Replaces an edit's text through key events rather than setText, so the edit's own handling runs
// as it would for a user. The tests rely on it upper-casing what is typed and on maxLength cutting
// extra keys. Select-all plus Delete empties the field first, and an empty text leaves it empty.
void Escribir(QLineEdit* e, const QString& texto) {
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!texto.isEmpty()) QTest::keyClicks(e, texto);
}
}

class VentanaEmpresa : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // Known company data the tests start from and compare against; for example, cancelling
        // must bring back 'FINCAS SA'.
        Ejecutar("UPDATE EMPRESA SET NOMBRE = 'FINCAS SA', DIRECCION = 'MAYOR 1', MUNICIPIO = 'MADRID', "
                 "PROVINCIA = 'MADRID', CODPOSTAL = '28001', CIF = 'B12345674'");
        // A matching invoice-register row, so a save can be seen carrying the new name and
        // identifier into it as well.
        Ejecutar("INSERT INTO VERIFACTU (CODIGO, EMPRESA_NOMBRE, EMPRESA_CIF) VALUES (1, 'FINCAS SA', 'B12345674')");
        // The rows are committed before the window opens its data.
        commit();
        dm->CargarRegionEmpresa();
        w = new TfrmEmpresa;
        w->AbrirDatos();
        w->show();
    }
    void TearDown() override {
        // The window goes first, while the base fixture's database that its dataset was opened on
        // still exists.
        delete w;
        BdPrueba::TearDown();
    }
    TfrmEmpresa* w = nullptr;
};

TEST_F(VentanaEmpresa, SoloGrabarCancelarYCerrar) {
    EXPECT_EQ(w->windowTitle(), T("Configuración de la Empresa"));
    // Only save, cancel and exit stay visible; the action's text is streamed so a failure names
    // which one.
    for (QAction* a : {w->btnInsert, w->btnDelete, w->banterior, w->bsiguiente, w->bBuscar, w->bimprimir})
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
    for (QAction* a : {w->btnpost, w->btncancel, w->bsalir}) EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(w->edNombre->text(), "FINCAS SA");
    EXPECT_EQ(w->edDireccion->maxLength(), 55);
}

TEST_F(VentanaEmpresa, LasComprobacionesPonenElFocoEnSuCampo) {
    // Each case names a field by pointer to member, the text that makes it fail and the message
    // expected, so one loop runs the same check over every field.
    struct Caso {
        QLineEdit* TfrmEmpresa::*campo;
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {&TfrmEmpresa::edCif, "00000000T", TextosEmpresa::kCif},
        {&TfrmEmpresa::edNombre, "", TextosEmpresa::kNombre},
        {&TfrmEmpresa::edCodPostal, "", TextosEmpresa::kCodPostal},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje);
        // Resolves the pointer to member against this window to reach the actual edit.
        QLineEdit* e = w->*c.campo;
        // The valid text is kept and typed back at the end of the case; otherwise the next case
        // would fail on this field first and see the wrong message.
        const QString antes = e->text();
        Escribir(e, c.texto);
        Respondedor r;
        // The error box is answered with OK. Exactly one message must appear, it must be this
        // field's, and focus must land on the field while the row stays in edit.
        r.responder(mrOk);
        w->btnpost->trigger();
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, T(c.mensaje));
        EXPECT_EQ(r.ultimo().tipo, tmError);
        EXPECT_EQ(w->focusWidget(), e);
        EXPECT_TRUE(w->btncancel->isEnabled()) << "the row stays in edit";
        Escribir(e, antes);
    }
}

TEST_F(VentanaEmpresa, GrabarConSiEscribeEmpresaYRegistroDeFacturas) {
    Escribir(w->edNombre, "nuevas fincas");
    // Typing lower case shows upper case, because the field converts its input.
    EXPECT_EQ(w->edNombre->text(), "NUEVAS FINCAS");
    {
        // This responder lives only in this block; the one below answers the second save.
        Respondedor r;
        // Answering No to the confirmation must leave the save pending, with the typed name
        // intact.
        r.responder(mrNo);
        w->btnpost->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosEmpresa::kConfirmar));
        EXPECT_TRUE(w->btnpost->isEnabled()) << "No keeps the typed values in the edit";
        EXPECT_EQ(w->edNombre->text(), "NUEVAS FINCAS");
    }
    Respondedor r;
    r.responder(mrSi);
    w->btnpost->trigger();
    // After Yes the edit ends, so save is disabled, and both the company row and the
    // invoice-register row hold the new name.
    EXPECT_FALSE(w->btnpost->isEnabled());
    EXPECT_EQ(valor("SELECT NOMBRE FROM EMPRESA").toString(), "NUEVAS FINCAS");
    EXPECT_EQ(valor("SELECT EMPRESA_NOMBRE FROM VERIFACTU").toString(), "NUEVAS FINCAS");
}

TEST_F(VentanaEmpresa, CifCortoSeCompletaAlValidarlo) {
    Escribir(w->edCif, "12345678");
    // The signal is emitted directly, so the check runs without moving focus. Eight digits get a
    // ninth character, in both the dataset and the edit.
    emit w->edCif->editingFinished();
    EXPECT_EQ(w->qryDatos->valor("CIF").toString(), "12345678Z");
    EXPECT_EQ(w->edCif->text(), "12345678Z");
}

// An identifier too short to complete keeps what was typed; the save stores that, never the
// check's error marker. Texts stop at their column's length.
TEST_F(VentanaEmpresa, CifIncompletoSeGuardaComoSeEscribioYLosTextosParanEnSuLongitud) {
    Escribir(w->edCif, "B123");
    emit w->edCif->editingFinished();
    EXPECT_EQ(w->qryDatos->valor("CIF").toString(), "B123");
    // With a limit of 8, only the first eight of the ten typed digits remain, giving "28001999".
    EXPECT_EQ(w->edCodPostal->maxLength(), 8);
    Escribir(w->edCodPostal, "2800199999");
    EXPECT_EQ(w->edCodPostal->text(), "28001999");
    Respondedor r;
    r.responder(mrOk);   // the postal code of Spain takes five digits
    w->btnpost->trigger();
    EXPECT_TRUE(r.vio(T(TextosEmpresa::kCodPostalEspana)));
    Escribir(w->edCodPostal, "28002");
    // Clears what the responder saw before the second save is answered with Yes.
    r.limpiar();
    r.responder(mrSi);
    w->btnpost->trigger();
    EXPECT_EQ(valor("SELECT CIF FROM EMPRESA").toString(), "B123");
    EXPECT_EQ(valor("SELECT EMPRESA_CIF FROM VERIFACTU").toString(), "B123");
}

TEST_F(VentanaEmpresa, MunicipioDelSelectorSoloConProvincia) {
    // Without a province the chosen municipality is ignored and the row does not go into edit;
    // with one, the edit starts and the municipality is shown.
    w->PonerMunicipio("", "GETAFE");
    EXPECT_FALSE(w->btnpost->isEnabled());
    w->PonerMunicipio("MADRID", "GETAFE");
    EXPECT_TRUE(w->btnpost->isEnabled());
    EXPECT_EQ(w->edMunicipio->text(), "GETAFE");
}

TEST_F(VentanaEmpresa, LogoEscaladoYLogoBlanco) {
    CarpetaPrograma = carpeta();
    // A 440x100 picture is stored as 220x50: both sides are halved, so the 4.4:1 proportion stays.
    QImage img(440, 100, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString f = carpeta() + "/escudo.png";
    ASSERT_TRUE(img.save(f));
    ASSERT_TRUE(w->SeleccionaImagen(f));
    EXPECT_EQ(QImage::fromData(w->qryDatos->valor("LOGO").toByteArray()).size(), QSize(220, 50));
    {
        Respondedor r;
        r.responder(mrSi);
        w->btnpost->trigger();
    }
    // Reads the column back with a separate query, to check the saved bytes and not only the
    // dataset's.
    Consulta q(dm->datos, dm->transacion, "SELECT LOGO FROM EMPRESA");
    ASSERT_TRUE(q.abrirPrimera());
    EXPECT_EQ(QImage::fromData(q["LOGO"].asBlob()).size(), QSize(220, 50));

    // A file that is not a picture: the message, and the logo as it was.
    const QByteArray antes = w->qryDatos->valor("LOGO").toByteArray();
    Respondedor r;
    r.responder(mrOk);
    // A missing file gives false and exactly one message, and it leaves the logo bytes as they
    // were.
    EXPECT_FALSE(w->SeleccionaImagen(carpeta() + "/no_existe.png"));
    EXPECT_EQ(r.numVistos(), 1);
    EXPECT_EQ(w->qryDatos->valor("LOGO").toByteArray(), antes);

    // Removing the image stores a readable picture whose corner is white, rather than an empty
    // column.
    w->EliminaImagen();
    const QImage blanco = QImage::fromData(w->qryDatos->valor("LOGO").toByteArray());
    ASSERT_FALSE(blanco.isNull());
    EXPECT_EQ(blanco.pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(VentanaEmpresa, CancelarVuelveALosDatosGrabados) {
    Escribir(w->edNombre, "OTRA");
    Respondedor r;
    r.responder(mrSi);
    // Cancel asks first; Yes reloads the saved name and ends the edit.
    w->btncancel->trigger();
    EXPECT_EQ(w->edNombre->text(), "FINCAS SA");
    EXPECT_FALSE(w->btnpost->isEnabled());
}

// ---------------------------------------------------------------- tax rates

class VentanaIva : public BdPrueba {};

TEST_F(VentanaIva, NuevoTomaSuCodigoDeCodIvaYSeGraba) {
    TfrmTipoIva w;
    w.AbrirDatos();
    w.show();
    EXPECT_EQ(w.windowTitle(), "Tipo de I.V.A.");
    // Insert fills CODIGO with a positive key before anything is typed.
    w.btnInsert->trigger();
    const int codigo = w.qryDatos->valor("CODIGO").toInt();
    EXPECT_GT(codigo, 0);
    w.qryDatos->setValor("DESCRIPCION", "GENERAL");
    w.qryDatos->setValor("PORCENTAJE", 21.0);
    Respondedor r;
    r.responder(mrSi);
    w.btnpost->trigger();
    EXPECT_EQ(valor(QString("SELECT DESCRIPCION FROM COMUN_IVA WHERE CODIGO = %1").arg(codigo)).toString(), "GENERAL");
    // The cast compares the rate as an integer, whatever form the decimal column comes back in.
    EXPECT_EQ(valor("SELECT CAST(PORCENTAJE AS INTEGER) FROM COMUN_IVA").toInt(), 21);
    // A second row gets another key.
    w.btnInsert->trigger();
    // The second insert is never saved; only its key is compared.
    EXPECT_NE(w.qryDatos->valor("CODIGO").toInt(), codigo);
}

TEST_F(VentanaIva, ElPorcentajeSeVeYSeEscribeEnDecimalesExactos) {
    Consulta(dm->datos, dm->transacion, "INSERT INTO COMUN_IVA (CODIGO, DESCRIPCION, PORCENTAJE) VALUES (1, 'REDUCIDO', 10.5)")
        .execute();
    TfrmTipoIva w;
    w.AbrirDatos();
    w.show();
    ModeloDataset* m = w.cxGrid1DBTableView1;
    // The column is found by its header text rather than a fixed index, so a change in column
    // order does not break the test.
    int col = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == "Porcentaje") col = c;
    ASSERT_GE(col, 0);
    // 10.5 is shown with two decimals and a comma as the decimal mark.
    EXPECT_EQ(m->data(m->index(0, col), Qt::DisplayRole).toString(), "10,50");
    // Typed in the region's form, kept as fixed point (never through a double).
    auto v = ModeloDataset::leerTexto("7,125", ModeloDataset::Tipo::Decimal);
    ASSERT_TRUE(v.has_value());
    // "7,125" keeps its third decimal: it matches Money built from text, with no rounding to
    // cents.
    EXPECT_EQ(v->value<Money>(), Money::of("7.125"));
}

// A rate typed into its grid cell as the user means it: the keypad's point and a single
// point are the decimal mark; with the region's decimal comma the point groups thousands.
// A rate outside 0..100, or none, is refused with its message and the row stays in edit.
TEST_F(VentanaIva, PorcentajeTecleadoEnLaRejilla) {
    // One row whose rate each case tries to replace; it is committed so refused cases can be
    // compared with the stored value.
    Consulta(dm->datos, dm->transacion, "INSERT INTO COMUN_IVA (CODIGO, DESCRIPCION, PORCENTAJE) VALUES (1, 'REDUCIDO', 4)")
        .execute();
    commit();
    const struct {
        const char* tecleado;
        bool teclado;          // the last "." comes from the numeric keypad
        const char* guardado;  // nullptr: refused
    } casos[] = {{"10.5", false, "10.5"},   {"10,5", false, "10.5"}, {"10.5", true, "10.5"},
                 {"1.000,50", false, nullptr}, {"150", false, nullptr}, {"", false, nullptr},
                 {"0,25", false, "0.25"},  {"100", false, "100"}};
    // Each case opens a fresh window, so no edit state carries over. Order matters: a refused case
    // is compared with whatever the last accepted case stored, e.g. "1.000,50" (1000.50, over 100)
    // with 10.5.
    for (const auto& c : casos) {
        TfrmTipoIva w;
        w.AbrirDatos();
        w.show();
        w.EditarEnRejilla("PORCENTAJE");
        auto* ed = qobject_cast<QLineEdit*>(w.cxGrid1->editorAbierto());
        ASSERT_NE(ed, nullptr) << c.tecleado;
        ed->selectAll();
        QTest::keyClick(ed, Qt::Key_Delete);
        QString t = QString::fromLatin1(c.tecleado);
        if (c.teclado) {
            // The keypad case splits the text at its last point: "10.5" is typed as "10", a keypad
            // period, then "5".
            const qsizetype p = t.lastIndexOf('.');
            QTest::keyClicks(ed, t.left(p));
            QTest::keyClick(ed, Qt::Key_Period, Qt::KeypadModifier);
            QTest::keyClicks(ed, t.mid(p + 1));
        } else {
            QTest::keyClicks(ed, t);
        }
        w.cxGrid1->confirmarEdicion();   // the cell hands its text to the row, as leaving it does
        // Read before posting; this is the value refused cases must still find. The column may
        // come back as Money or as a number, so both forms are turned into Money before comparing.
        const QVariant a = valor("SELECT PORCENTAJE FROM COMUN_IVA WHERE CODIGO = 1");
        const Money antes = a.metaType() == QMetaType::fromType<Money>() ? a.value<Money>() : Money::fromDouble(a.toDouble());
        Respondedor r;
        // Every message is accepted, so a refused rate shows its message and the save simply
        // fails.
        r.aceptarTodo();
        w.btnpost->trigger();
        const QVariant v = valor("SELECT PORCENTAJE FROM COMUN_IVA WHERE CODIGO = 1");
        const Money guardado = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
        if (c.guardado) {
            EXPECT_EQ(guardado, Money::of(c.guardado)) << c.tecleado;
            EXPECT_FALSE(w.EnEdicion()) << c.tecleado;
        } else {
            EXPECT_TRUE(r.vio(T(TextosIva::kPorcentaje))) << c.tecleado;
            EXPECT_TRUE(w.EnEdicion()) << c.tecleado;
            EXPECT_EQ(guardado, antes) << c.tecleado;
            r.responder(mrSi);   // leaving the edit drops it
            // Drops the pending change, so the row is no longer in edit when this case's window
            // goes out of scope.
            w.qryDatos->cancelarCambios();
        }
    }
}

// "Buscar" and "Imprimir" have nothing to do in the tax-rate window: disabled, in every state.
TEST_F(VentanaIva, BotonesSinAccionDeshabilitados) {
    TfrmTipoIva w;
    w.AbrirDatos();
    w.show();
    EXPECT_FALSE(w.bBuscar->isEnabled());
    EXPECT_FALSE(w.bimprimir->isEnabled());
    EXPECT_TRUE(w.btnInsert->isEnabled());
    // With an empty slot connected, reopening the data enables print, while search stays disabled.
    QObject::connect(w.bimprimir, &QAction::triggered, &w, [] {});
    w.AbrirDatos();
    EXPECT_TRUE(w.bimprimir->isEnabled());
    EXPECT_FALSE(w.bBuscar->isEnabled());
}

// ---------------------------------------------------------------- settings

class VentanaConfiguracion : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // Values that no control in these tests changes; they are checked after a save to show
        // other columns are left alone.
        Ejecutar("UPDATE CONFIGURACION SET NORMA_SEPA = '19.44', OUTLOOK = 'S', DOCU_RED = 'N'");
        // A concept row whose description a save of the interest text must rename.
        Ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODCONCEPTO, DESCONCEPTO) VALUES (1, 99, 'INTERESES')");
        commit();
    }
};

TEST_F(VentanaConfiguracion, TextoVacioNoGraba) {
    TfrmConfigura w;
    w.AbrirDatos();
    w.show();
    Escribir(w.edTextoIntereses, "");
    Respondedor r;
    r.responder(mrOk);
    // An empty interest text makes Grabar return false. The message names the field, focus goes to
    // it, the window stays open and the stored text is unchanged.
    EXPECT_FALSE(w.Grabar());
    EXPECT_EQ(r.ultimo().texto, T(TextosConfiguracion::kTextoIntereses));
    EXPECT_EQ(w.focusWidget(), w.edTextoIntereses);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(valor("SELECT TEXTO_INTERESES FROM CONFIGURACION").toString(), "INTERESES");
}

TEST_F(VentanaConfiguracion, GrabarRenombraYDejaLasDemasColumnas) {
    TfrmConfigura w;
    w.AbrirDatos();
    w.show();
    EXPECT_FALSE(w.casillas["DOCU_RED"]->isChecked());
    // The check boxes are reached by column name; clicking flips DOCU_RED from 'N' to 'S'.
    w.casillas["DOCU_RED"]->click();
    Escribir(w.edTextoIntereses, "recargo");
    w.edSaltoPagina->setValue(12);
    // Saving closes the window. The text is stored upper-cased in both tables, and NORMA_SEPA and
    // OUTLOOK keep their values.
    w.btnGrabar->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(valor("SELECT DOCU_RED FROM CONFIGURACION").toString(), "S");
    EXPECT_EQ(valor("SELECT SALTOPAGINA FROM CONFIGURACION").toInt(), 12);
    EXPECT_EQ(valor("SELECT TEXTO_INTERESES FROM CONFIGURACION").toString(), "RECARGO");
    EXPECT_EQ(valor("SELECT DESCONCEPTO FROM ATRIVAR_R").toString(), "RECARGO");
    EXPECT_EQ(valor("SELECT NORMA_SEPA FROM CONFIGURACION").toString(), "19.44");
    EXPECT_EQ(valor("SELECT OUTLOOK FROM CONFIGURACION").toString(), "S");
}

TEST_F(VentanaConfiguracion, CancelarNoGuardaNada) {
    TfrmConfigura w;
    w.AbrirDatos();
    w.show();
    w.casillas["DOCU_RED"]->click();
    // Cancel closes the window without writing and leaves no pending changes in the dataset.
    w.btnCancelar->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.qryDatos->cambiosPendientes());
    EXPECT_EQ(valor("SELECT DOCU_RED FROM CONFIGURACION").toString(), "N");
}
