// The community file and its property picker, offscreen, with every message answered (its
// account chooser is the banking module's: tests/banking).
#include "AyudaComunidades.h"
#include "DatasetEditable.h"
#include "EditorNotas.h"
#include "ReglasComunidad.h"
#include "Respondedor.h"
#include "TBuscar.h"
#include "defines.h"
#include "entradas_comunidades.h"
#include "uComunidad.h"
#include "uPresidencia.h"
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

namespace {
// Makes a QString from a UTF-8 literal so accented message texts compare equal to the shown ones.
QString T(const char* s) { return QString::fromUtf8(s); }

// Replaces an editor's whole content through key events: focus it, select all, delete, then type.
// The window's key handlers see each character, and an empty text leaves the editor blank.
void Escribir(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!texto.isEmpty()) QTest::keyClicks(e, texto);
}

// Registers the community entry points and configures the company. It then creates community 5
// with two owners, one property type, and properties 501 ("1A", owner 51) and 502 ("2B", owner
// 52), all committed.
class VentanaComunidad : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        Entradas::RegistrarEntradasComunidades();
        ConfigurarEmpresa();
        NuevaComunidad(5, "SOL");
        NuevoPropietario(51, 5, 1, "GARCIA ANA");
        NuevoPropietario(52, 5, 2, "PEREZ LUIS");
        Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 5, 'PISO')");
        Ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE) VALUES (501, 5, '1A', 1, 51)");
        Ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE) VALUES (502, 5, '2B', 1, 52)");
        commit();
    }
};

// The fields of a new community that its checks require, but the account.
void RellenarNueva(TfrmComunidad* w) {
    Escribir(w->edNombre, "  LA PAZ ");
    Escribir(w->edSigla, "CL");
    Escribir(w->edDir, "PEZ");
    Escribir(w->edNum, "3");
    Escribir(w->edPob, "MADRID");
    Escribir(w->edProvincia, "MADRID");
    w->edInicioEjercicio->setDate(QDate(2026, 1, 1));
    w->edFinEjercicio->setDate(QDate(2026, 12, 31));
}
}  // namespace

// This CIF makes both creating and opening a community fail. Each shows one information message
// about the company, and no community row is added.
TEST_F(VentanaComunidad, SinEmpresaConfiguradaNoSeAbreNiSeGraba) {
    Ejecutar("UPDATE EMPRESA SET CIF = '00000000T'");
    commit();
    // Each step gets a fresh responder so that exactly one message is counted per step.
    for (int paso = 0; paso < 2; ++paso) {
        Respondedor r;
        r.responder(mrOk);
        if (paso == 0)
            EXPECT_FALSE(AltaComunidad().aceptado);
        else
            EXPECT_FALSE(AbrirComunidad("5"));
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, TfrmMensajes::TextoSinSaltos(T(TextosComunidad::kEmpresa)));
        EXPECT_EQ(r.ultimo().tipo, tmInformacion);
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD"), 1);
}

TEST_F(VentanaComunidad, LaPrimeraComprobacionQueFallaPoneElFocoEnSuCampo) {
    Respondedor r;
    // The handler works on the window AltaComunidad opens, before AltaComunidad returns.
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        RellenarNueva(w);
        // Emptying both the address and the province checks that only the first failing check, the
        // address, is reported.
        Escribir(w->edDir, "");
        Escribir(w->edProvincia, "");
        r.responder(mrOk);
        w->btnpost->trigger();
        EXPECT_EQ(w->focusWidget(), w->edDir);
        EXPECT_TRUE(w->EnEdicion()) << "nothing written, still being typed";
        r.responder(mrSi);   // "¿Está seguro de cancelar los cambios?"
        w->btncancel->trigger();
    });
    EXPECT_FALSE(AltaComunidad().aceptado);
    // Exactly two messages are seen: the address refusal and the cancel confirmation. Nothing is
    // written.
    ASSERT_EQ(r.numVistos(), 2);
    EXPECT_EQ(r.vistos()[0].texto, T(TextosComunidad::kDireccion));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD"), 1);
}

TEST_F(VentanaComunidad, PresidenteDesdeElSelectorDePropiedades) {
    Respondedor r;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        // The nested handler runs on the property picker opened by the presidency button. Row 1 is
        // property 502, whose owner is PEREZ LUIS.
        CuandoAbra<TfrmPresidencia>([](TfrmPresidencia* p) {
            EXPECT_EQ(p->windowTitle(), T(TextosComunidad::kPresidente));
            p->qrybuscar->irA(1);
            EXPECT_EQ(p->edPropietario->text(), "PEREZ LUIS");
            p->FlatButton1->click();
        });
        w->btnPresidencia->click();
        // Accepting the picker fills the president with owner code 52 and the department "2B".
        EXPECT_EQ(w->qryDatos->valor("PRESIDENCIA").toInt(), 52);
        EXPECT_EQ(w->edDepartPresi->text(), "2B");
        EXPECT_EQ(w->edPresiNombre->text(), "PEREZ LUIS");
        CodigoComunidadActual.clear();
        r.responder(mrSi);
        w->btnpost->trigger();
        w->close();
    });
    // A collection account is added before reopening, and the check then confirms that PRESIDENCIA
    // and DEPART_PRESI were saved.
    NuevaCuenta(70, 5);
    Ejecutar("UPDATE COMUNIDAD SET CODCUENTACOBRO = 70 WHERE CODIGO = 5");
    commit();
    EXPECT_TRUE(AbrirComunidad("5"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 5 AND PRESIDENCIA = 52 AND DEPART_PRESI = '2B'"), 1);
}

TEST_F(VentanaComunidad, ElSelectorDePropiedadesNoAceptaTrasUnErrorDeLectura) {
    Respondedor r;
    r.responder(mrOk);
    CuandoAbra<TfrmPresidencia>([](TfrmPresidencia* p) { p->FlatButton1->click(); });
    QString campo = "NO_EXISTE";
    bool aceptado = true;
    // DameCampo is asked for a field the query lacks. The test expects the accept click to show an
    // error message, leave aceptado false and keep campo unchanged.
    TfrmPresidencia::DameCampo(campo, aceptado, "Propiedad", "5");
    EXPECT_FALSE(aceptado);
    EXPECT_EQ(campo, "NO_EXISTE");
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_TRUE(r.ultimo().texto.startsWith(T(kErrorOcurrido)));
}

TEST_F(VentanaComunidad, ConsultarAbreUnaDesactivadaYAbrirNo) {
    Ejecutar("UPDATE COMUNIDAD SET ACTIVA = 'N' WHERE CODIGO = 5");
    commit();
    // A deactivated community cannot be opened, but ConsultarComunidad still shows it read from
    // the database.
    EXPECT_FALSE(AbrirComunidad("5"));
    bool vista = false;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        vista = w->edNombre->text() == "SOL";
        w->close();
    });
    Entradas::ConsultarComunidad("5");
    EXPECT_TRUE(vista);
}

TEST_F(VentanaComunidad, CambiarElMetodoQuitaElPresupuestoYGraba) {
    NuevaCuenta(70, 5);
    Ejecutar("UPDATE COMUNIDAD SET CODCUENTACOBRO = 70, CODPRESUPUESTO = 9 WHERE CODIGO = 5");
    commit();
    Respondedor r;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        // Because the community has a budget, the fee pages start on the budget page.
        EXPECT_EQ(w->pcCuotas->currentWidget(), w->tsPresupuesto);
        r.responder(mrSi);
        // Changing the method to a manual amount switches to the amounts table and disables budget
        // loading. The one save confirmation, answered Yes, writes ORDENANZA and clears
        // CODPRESUPUESTO.
        w->CambiarOrdenanza("IMPORTE MANUAL");
        EXPECT_EQ(w->pcCuotas->currentWidget(), w->tsTablaImportes);
        EXPECT_FALSE(w->btnCargarPresupuesto->isEnabled());
        w->close();
    });
    EXPECT_TRUE(AbrirComunidad("5"));
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kGrabar));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 5 AND ORDENANZA = 'IMPORTE MANUAL' "
                     "AND CODPRESUPUESTO IS NULL"), 1);
}

TEST_F(VentanaComunidad, LasNotasSeGuardanConSuFormato) {
    NuevaCuenta(70, 5);
    Ejecutar("UPDATE COMUNIDAD SET CODCUENTACOBRO = 70 WHERE CODIGO = 5");
    commit();
    Respondedor r;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        EditorNotas* n = w->notas;
        n->texto->setFocus();
        // Bold and the palette colour are set before typing, so "PORTAL" is typed with both.
        n->acNegrita->trigger();
        n->AplicarColor(EditorNotas::Colores()[9], false);   // red
        QTest::keyClicks(n->texto, "PORTAL");
        EXPECT_TRUE(w->EnEdicion());
        // The colour menu is shown while its checked action is read, then hidden. The checked
        // entry must be the one chosen above.
        n->mnColor->popup(QPoint());
        QAction* marcada = nullptr;
        for (QAction* a : n->mnColor->actions())
            if (a->isChecked()) marcada = a;
        n->mnColor->hide();
        ASSERT_NE(marcada, nullptr);
        EXPECT_EQ(marcada->text(), "Red");
        r.responder(mrSi);
        w->btnpost->trigger();
        w->close();
    });
    EXPECT_TRUE(AbrirComunidad("5"));
    auto q = dm->NuevaConsulta("SELECT OBSERVACIONES FROM COMUNIDAD WHERE CODIGO = 5");
    ASSERT_TRUE(q->abrirPrimera());
    // The notes are stored as HTML in a blob, read back as UTF-8.
    const QString html = QString::fromUtf8(q->campo(0).asBlob());
    EXPECT_TRUE(html.contains("PORTAL")) << html.toStdString();
    // Either weight value counts as bold.
    EXPECT_TRUE(html.contains("font-weight:700") || html.contains("font-weight:600")) << html.toStdString();
    EXPECT_TRUE(html.contains("#ff0000")) << html.toStdString();
}

TEST_F(VentanaComunidad, LasFechasTecleadasSeGrabanTalCual) {
    // An empty date typed whole, a filled one typed over after entering it by Tab.
    NuevaCuenta(70, 5);
    Ejecutar("UPDATE COMUNIDAD SET CODCUENTACOBRO = 70, FECHA_INICIO_EJERCICIO = NULL, "
             "FECHA_FIN_EJERCICIO = '2026-12-16' WHERE CODIGO = 5");
    commit();
    Respondedor r;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        // teclear sends a Tab-reason focus-in, types the text, then sends a focus-out, as a user
        // moving through the fields by Tab would.
        auto teclear = [](QWidget* campo, const char* texto) {
            QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason), sale(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(campo, &entra);
            QTest::keyClicks(campo, texto);
            QApplication::sendEvent(campo, &sale);
        };
        EXPECT_TRUE(w->qryDatos->valor("FECHA_INICIO_EJERCICIO").isNull());
        // The start date starts out NULL and is typed whole with slashes. The end date is already
        // filled and is typed over with digits only. Both must land in the dataset as the typed
        // dates.
        teclear(w->edInicioEjercicio, "01/01/2026");
        teclear(w->edFinEjercicio, "31122026");
        EXPECT_EQ(w->qryDatos->valor("FECHA_INICIO_EJERCICIO").toDate(), QDate(2026, 1, 1));
        EXPECT_EQ(w->qryDatos->valor("FECHA_FIN_EJERCICIO").toDate(), QDate(2026, 12, 31));
        r.responder(mrSi);   // "¿Está seguro de grabar los cambios?"
        w->btnpost->trigger();
        // After the confirmed post the window is no longer editing, and reopening finds both dates
        // stored.
        EXPECT_FALSE(w->EnEdicion());
        w->close();
    });
    EXPECT_TRUE(AbrirComunidad("5"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 5 AND FECHA_INICIO_EJERCICIO = '2026-01-01' "
                     "AND FECHA_FIN_EJERCICIO = '2026-12-31'"), 1);
}
