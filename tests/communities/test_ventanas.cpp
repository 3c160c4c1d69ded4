// The windows of the division, the property types, the groups, the owners and the property
// assignment, offscreen, with their messages answered.
#include "AyudaComunidades.h"
#include "ClienteFinca.h"
#include "CuandoAbra.h"
#include "EditorRegistros.h"
#include "Permisos.h"
#include "ReglasClienteFinca.h"
#include "ReglasDivision.h"
#include "Respondedor.h"
#include "uClientes.h"
#include "uComunidadGrupo.h"
#include "uDivision.h"
#include "uPresidencia.h"
#include "uTipoFincas.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
void Escribir(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!texto.isEmpty()) QTest::keyClicks(e, texto);
}
}

// With the Spanish company flag on, the coefficient filter turns '.' into ',' and asks for a
// backspace on a second comma or on a letter. With the flag off, the key passes unchanged. Each
// case gives the text before the key, the key, the flag, the expected backspace and the expected
// character.
TEST(TeclasCoeficiente, FiltroDeLaEmpresaEspanola) {
    struct Caso {
        const char* texto;
        char tecla;
        bool espana;
        bool retroceso;
        char resultado;
    } casos[] = {
        {"0", '.', true, false, ','}, {"0,5", ',', true, true, 0}, {"0", 'a', true, true, 0},
        {"1", '7', true, false, '7'}, {"0", '.', false, false, '.'}, {"0", 'a', false, false, 'a'},
    };
    for (const auto& c : casos) {
        // Failures are labelled with the text followed by the key, for example "0." or "0,5,", so
        // the failing row of the table can be found.
        SCOPED_TRACE(std::string(c.texto) + c.tecla);
        const TeclaFiltrada r = FiltrarTeclaCoeficiente(c.texto, QChar(c.tecla), c.espana);
        EXPECT_EQ(r.retroceso, c.retroceso);
        // The character is only compared when no backspace is expected; the rows that expect a
        // backspace hold 0 there.
        if (!c.retroceso) EXPECT_EQ(r.caracter, QChar(c.resultado));
    }
    // The property number filter asks for a backspace on a letter but lets a comma through.
    EXPECT_TRUE(FiltrarTeclaNumeroFinca('x').retroceso);
    EXPECT_FALSE(FiltrarTeclaNumeroFinca(',').retroceso);
}

// Opens the division window on community 1 over the community database and shows it, so that focus
// and key events reach its widgets. If the base setup failed fatally, w stays null and TearDown
// deletes nothing.
class VentanaDivision : public BdComunidad {
protected:
    void SetUp() override {
        BdComunidad::SetUp();
        if (HasFatalFailure()) return;
        w = new TfrmDivision;
        w->AbrirComunidad(1);
        w->show();
    }
    void TearDown() override {
        // The window is deleted before the database fixture is torn down.
        delete w;
        BdComunidad::TearDown();
    }
    TfrmDivision* w = nullptr;
};

// The type column is found by its header text. Its display value must be the combo's item text
// (the name), while its edit value must be the combo's item data (the code).
TEST_F(VentanaDivision, LaRejillaMuestraElTipoPorSuNombre) {
    auto* m = w->cxGrid1->model();
    int col = -1;
    // If no header matches, col stays -1 and the ASSERT below stops the test.
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == "Tipo Propiedad") col = c;
    ASSERT_GE(col, 0);
    ASSERT_GT(m->rowCount(), 0);
    EXPECT_EQ(m->data(m->index(0, col), Qt::DisplayRole).toString(), w->cbTipo->itemText(0));
    // Name and code must differ, or the display check above would pass even if the grid showed the
    // code.
    EXPECT_NE(w->cbTipo->itemText(0), w->cbTipo->itemData(0).toString());
    EXPECT_EQ(m->data(m->index(0, col), Qt::EditRole), w->cbTipo->itemData(0));   // the code is what is kept
}

// The title names the community, the combo holds only this community's types, and the footer
// counts 2 properties. Insert therefore proposes number 3, one past them.
TEST_F(VentanaDivision, NuevaPropiedadNumeradaConCoeficienteTecleado) {
    EXPECT_EQ(w->windowTitle(), T("División : SOL"));
    EXPECT_EQ(w->cbTipo->count(), 1) << "the types of the community only";
    EXPECT_TRUE(w->lbPie->text().contains("Propiedades: 2"));
    w->btnInsert->trigger();
    EXPECT_EQ(w->edCodigoFinca->text(), "3");
    EXPECT_FALSE(w->PageControl1->isTabEnabled(1)) << "the list waits while the row is new";
    Escribir(w->edDepartamento, "3a");
    // The typed '.' arrives as ',' through the coefficient filter, giving "0,5".
    Escribir(w->edCoeficiente, "0.5");
    EXPECT_EQ(w->edCoeficiente->text(), "0,5");
    // The cursor is at the end, so "0,5" plus ',' becomes "0,". The following "25" makes "0,25",
    // which is stored as 0.25.
    QTest::keyClicks(w->edCoeficiente, ",");
    EXPECT_EQ(w->edCoeficiente->text(), "0,") << "a second comma removes the character before the cursor";
    QTest::keyClicks(w->edCoeficiente, "25");
    {
        // The first post has no type chosen, so it is refused with the type message, answered with
        // Ok.
        Respondedor r;
        r.responder(mrOk);
        w->btnpost->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosDivision::kTipo));
    }
    w->cbTipo->setCurrentIndex(0);
    // setCurrentIndex alone does not emit QComboBox::activated, so the signal is emitted by hand
    // to run the window's type handler.
    emit w->cbTipo->activated(0);
    Respondedor r;
    // With the type set, the post shows exactly one question, answered Yes, and writes the row.
    // The department is stored uppercased ("3a" becomes "3A").
    r.responder(mrSi);
    w->btnpost->trigger();
    EXPECT_EQ(r.numVistos(), 1);
    EXPECT_EQ(valor("SELECT COEFICIENTE FROM INMUEBLES WHERE CODCOMUNIDAD = 1 AND CODIGOFINCA = 3").value<Money>(),
              Money::of("0.25"));
    EXPECT_EQ(valor("SELECT DEPARTAMENTO FROM INMUEBLES WHERE CODIGOFINCA = 3").toString(), "3A");
    EXPECT_TRUE(w->PageControl1->isTabEnabled(1));
}

// Number 2 is already taken. The message has %1 filled with 2, the focus goes back to the number
// editor, and post stays enabled, so the row is still being edited.
TEST_F(VentanaDivision, NumeroOcupadoSeRechazaConSuMensaje) {
    w->btnInsert->trigger();
    Escribir(w->edCodigoFinca, "2");
    Escribir(w->edDepartamento, "OTRO");
    w->cbTipo->setCurrentIndex(0);
    emit w->cbTipo->activated(0);
    Respondedor r;
    r.responder(mrOk);
    w->btnpost->trigger();
    EXPECT_EQ(r.ultimo().texto, T(TextosDivision::kNumeroOcupado).arg(2));
    EXPECT_EQ(w->focusWidget(), w->edCodigoFinca);
    EXPECT_TRUE(w->btnpost->isEnabled());
}

TEST_F(VentanaDivision, SinPermisoSeConsultaPeroNoSeGrabaNiBorra) {
    // Setting this permission flag to "S" forbids changes. Moving to the next row is still
    // allowed, but both saving and deleting are refused with the permission message.
    PermisosUsuario.PROHIBIR_MODIFICAR_DIVISION = "S";
    w->bsiguienteClick();
    EXPECT_EQ(w->edCodigoFinca->text(), "2") << "browsing is allowed";
    Escribir(w->edDepartamento, "CAMBIADO");
    {
        Respondedor r;
        r.responder(mrOk);
        w->btnpost->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosPermisos::kModificarDivision));
        EXPECT_TRUE(w->btnpost->isEnabled()) << "the row stays in edit";
    }
    {
        Respondedor r;
        // Cancelling asks for confirmation, and Yes drops the typed change. The delete below then
        // acts on a browsed row, not an edited one.
        r.responder(mrSi);
        w->btncancel->trigger();
    }
    Respondedor r;
    r.responder(mrOk);
    w->btnDelete->trigger();
    EXPECT_EQ(r.ultimo().texto, T(TextosPermisos::kModificarDivision));
    // Both properties survive the refused save and the refused delete.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INMUEBLES WHERE CODCOMUNIDAD = 1").toInt(), 2);
}

TEST_F(VentanaDivision, BorrarUnaPropiedadConRecibosSeRechaza) {
    // A receipt line pointing at property 100 blocks its deletion.
    Ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODINMUEBLE, CODCONCEPTO) VALUES (1, 100, 1)");
    commit();
    Respondedor r;
    // The first answer confirms the delete and the second acknowledges the refusal, so the last
    // message seen is the one that cannot delete.
    r.responder(mrSi).responder(mrOk);
    w->btnDelete->trigger();
    EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kNoEliminarM));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INMUEBLES WHERE CODIGO = 100").toInt(), 1);
}

// Type 1 is in use and cannot be deleted. Insert proposes code 2. Typing code 1 instead is refused
// as taken, code 2 saves the description uppercased, and that unused type can then be deleted,
// leaving one type.
TEST_F(BdComunidad, BorrarUnTipoEnUsoSeRechazaYUnoLibreSeVa) {
    auto* w = new TfrmTipoFinca;
    w->AbrirComunidad(1);
    w->show();
    EXPECT_EQ(w->windowTitle(), "Tipo Fincas SOL");
    {
        Respondedor r;
        r.responder(mrSi).responder(mrOk);
        // Yes confirms the delete and Ok acknowledges the refusal that follows.
        w->btnDelete->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kNoEliminarM));
    }
    w->btnInsert->trigger();
    EXPECT_EQ(w->edCodigo->text(), "2");
    {
        Respondedor r;
        r.responder(mrOk);
        Escribir(w->edCodigo, "1");
        Escribir(w->edDescripcion, "garaje");
        w->btnpost->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosDivision::kTipoOcupado).arg(1));
    }
    Escribir(w->edCodigo, "2");
    {
        Respondedor r;
        r.responder(mrSi);
        w->btnpost->trigger();
    }
    EXPECT_EQ(valor("SELECT DESCRIPCION FROM TIPO_FINCA WHERE CODCOMUNIDAD = 1 AND CODIGO = 2").toString(), "GARAJE");
    Respondedor r;
    r.responder(mrSi);
    w->btnDelete->trigger();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TIPO_FINCA WHERE CODCOMUNIDAD = 1").toInt(), 1);
    delete w;
}

// A second type is added, so the group below gets one COMUNIDAD_GRUPO_FINCAS row per type, which
// is two.
TEST_F(BdComunidad, GrupoNuevoAPartesIgualesYCerrarNoDejaFila) {
    Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (2, 1, 'GARAJE')");
    commit();
    {
        // The scope destroys the closed dialog before the count, which must find no group row.
        TfrmComunidadGrupo g;
        g.PrepararNuevo(1);
        g.btnCerrar->click();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUNIDAD_GRUPOS").toInt(), 0);
    TfrmComunidadGrupo g;
    g.PrepararNuevo(1);
    EXPECT_EQ(g.edCodigo->text(), "2") << "the closed dialog's number stays consumed";
    {
        Respondedor r;
        r.responder(mrOk);
        // Aceptar returns false and shows the description message while the description is empty.
        EXPECT_FALSE(g.Aceptar());
        EXPECT_EQ(r.ultimo().texto, T(TextosDivision::kDescripcionGrupo));
    }
    QTest::keyClicks(g.edDescripcion, "ascensor");
    EXPECT_TRUE(g.Aceptar());
    // One concatenated value checks both the uppercased description and the coefficient mode 'N'
    // written for equal parts.
    EXPECT_EQ(valor("SELECT DESCRIPCION || COEFICIENTE FROM COMUNIDAD_GRUPOS WHERE CODIGO = 2").toString(), "ASCENSORN");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUNIDAD_GRUPO_FINCAS WHERE CODGRUPO = 2").toInt(), 2) << "one per type";

    // 'X' is not a mode the dialog sets. The test expects the dialog to load it as equal parts and
    // to write 'N' back when accepted.
    Ejecutar("UPDATE COMUNIDAD_GRUPOS SET COEFICIENTE = 'X' WHERE CODIGO = 2");
    TfrmComunidadGrupo m;
    m.PrepararModificar(1, 2);
    EXPECT_TRUE(m.rbIguales->isChecked());
    EXPECT_TRUE(m.Aceptar());
    EXPECT_EQ(valor("SELECT COEFICIENTE FROM COMUNIDAD_GRUPOS WHERE CODIGO = 2").toString(), "N");
}

// Opens the property-owner assignment window on community 1 and shows it. It uses the same early
// return and teardown order as the division fixture.
class VentanaClienteFinca : public BdComunidad {
protected:
    void SetUp() override {
        BdComunidad::SetUp();
        if (HasFatalFailure()) return;
        w = new TfrmClienteFinca;
        w->AbrirComunidad(1);
        w->show();
    }
    void TearDown() override {
        delete w;
        BdComunidad::TearDown();
    }
    TfrmClienteFinca* w = nullptr;
};

// Marking the tenant sets both billing flags to "S" and enables the tenant group. Unmarking sets
// them to "N", empties the tenant fields and disables the group and its checkbox.
TEST_F(VentanaClienteFinca, InquilinoMarcaYVaciaLosDatosYLasFacturaciones) {
    w->MarcarInquilino(true);
    EXPECT_EQ(w->qryDatos->valor("FACTURAINQUILINO").toString(), "S");
    EXPECT_EQ(w->qryDatos->valor("FACTURAINQUILINOCONSUMO").toString(), "S");
    EXPECT_TRUE(w->gbInquilino->isEnabled());
    // Data is typed into two tenant fields so that unmarking has something to empty.
    Escribir(w->edicion("INQ_APEYNOM"), "lopez");
    Escribir(w->edicion("INQ_IBAN"), "ES91");
    w->MarcarInquilino(false);
    EXPECT_EQ(w->qryDatos->valor("FACTURAINQUILINO").toString(), "N");
    EXPECT_EQ(w->qryDatos->valor("FACTURAINQUILINOCONSUMO").toString(), "N");
    EXPECT_EQ(w->qryDatos->valor("INQ_APEYNOM").toString(), "");
    EXPECT_EQ(w->qryDatos->valor("INQ_IBAN").toString(), "");
    EXPECT_FALSE(w->gbInquilino->isEnabled());
    EXPECT_FALSE(w->cbFacturaInquilino->isChecked());
}

TEST_F(VentanaClienteFinca, GrabarDaLaCuentaDelPropietarioOLaQuita) {
    // An owner without account takes the property's account away.
    Ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
             "VALUES (11, 1, 2, 'LOPEZ LUIS', 'C', 'P', 'M', 'E')");
    commit();
    w->AbrirComunidad(1);
    // Owner 11, inserted above with no bank data, becomes the property's owner.
    w->qryDatos->setValor("CODCLIENTE", 11);
    // A tenant whose account lacks the branch: saved with the account emptied, no message.
    w->MarcarInquilino(true);
    for (const auto& [c, v] : {std::pair{"INQ_APEYNOM", "RUIZ"}, {"INQ_DIRSIGLA", "CL"}, {"INQ_DIR", "MAYOR"},
                               {"INQ_DIRNUM", "1"}, {"INQ_POB", "MADRID"}, {"INQ_PROVINCIA", "MADRID"},
                               {"INQ_IBAN", "ES91"}, {"INQ_BANCO", "2100"}, {"INQ_CUENTA1", "4502"}})
        w->qryDatos->setValor(c, v);
    Respondedor r;
    r.responder(mrSi);
    w->btnpost->trigger();
    // Only the save confirmation is shown. Neither the tenant's incomplete account nor the owner's
    // missing one raises a message.
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, T(TextosClienteFinca::kGrabar));
    // COALESCE keeps a NULL bank from turning the whole concatenation NULL. The result is "LOPEZ
    // LUIS" alone, so both bank fields are empty and TITULAR holds the owner's name.
    EXPECT_EQ(valor("SELECT COALESCE(BANCO, '') || TITULAR || COALESCE(INQ_BANCO, '') FROM INMUEBLES "
                    "WHERE CODIGO = 100").toString(), "LOPEZ LUIS");
    // Committed by the save itself.
    Tdm& otro = otroPuesto();
    // Reading through a second connection only sees committed data, so finding owner 11 proves the
    // save committed.
    Consulta q(otro.datos, otro.transacion, "SELECT CODCLIENTE FROM INMUEBLES WHERE CODIGO = 100");
    ASSERT_TRUE(q.abrirPrimera());
    EXPECT_EQ(q.campo(0).asInt(), 11);
}

TEST_F(VentanaClienteFinca, CerrarConUnaPropiedadEnEdicionPregunta) {
    // Marking the representative puts the row in edit, and the exit button is disabled while it
    // is.
    w->MarcarRepresentante(true);
    EXPECT_FALSE(w->bsalir->isEnabled());
    {
        Respondedor r;
        r.responder(mrNo);
        w->close();
        // The pending-changes text is compared in its no-line-break form, the way the message was
        // recorded.
        EXPECT_EQ(r.ultimo().texto, TfrmMensajes::TextoSinSaltos(T(TextosEditor::kPendientes)));
        EXPECT_TRUE(w->isVisible()) << "No keeps the window and the edit";
    }
    {
        Respondedor r;
        r.responder(mrOk);
        w->btnpost->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosClienteFinca::kRepresentante)) << "a representative needs a name";
    }
}

// Adds owner 20 in community 2 for the cross-community search, then opens the owners window on
// community 1 positioned at owner 10.
class VentanaPropietarios : public BdComunidad {
protected:
    void SetUp() override {
        BdComunidad::SetUp();
        if (HasFatalFailure()) return;
        Ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
                 "VALUES (20, 2, 1, 'PEREZ EVA', 'C', 'P', 'M', 'E')");
        commit();
        w = new TfrmClientes;
        w->AbrirComunidad(1, 10);
        w->show();
    }
    void TearDown() override {
        delete w;
        BdComunidad::TearDown();
    }
    TfrmClientes* w = nullptr;
};

TEST_F(VentanaPropietarios, NuevoSinDatosMuestraSoloLaPrimeraFalta) {
    EXPECT_EQ(w->windowTitle(), "Propietarios SOL");
    w->btnInsert->trigger();
    // The change-community button is disabled while a new owner is being typed.
    EXPECT_FALSE(w->bCambiarComunidad->isEnabled());
    EXPECT_EQ(w->cbIdioma->currentText(), T("Español"));
    Escribir(w->edApeynom, "garcia ana");
    {
        Respondedor r;
        r.responder(mrOk);
        // editingFinished is emitted by hand to run the check made when the name editor is left.
        // The name typed is already taken, so that check shows the duplicate warning.
        emit w->edApeynom->editingFinished();
        EXPECT_EQ(r.ultimo().texto, TfrmMensajes::TextoSinSaltos(T(TextosPropietarios::kDuplicado)));
    }
    Respondedor r;
    r.responder(mrOk);
    w->btnpost->trigger();
    // The post reports one missing field only, the address prefix, and moves the focus to its
    // editor.
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, T(TextosPropietarios::kSigla));
    EXPECT_EQ(w->focusWidget(), w->edDirsigla);
}

TEST_F(VentanaPropietarios, BorrarConPropiedadesORecibosSeRechaza) {
    {
        Respondedor r;
        // Owner 10 has properties, so Yes confirms the delete and Ok acknowledges the refusal.
        r.responder(mrSi).responder(mrOk);
        w->btnDelete->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kNoEliminarM));
    }
    PermisosUsuario.PROHIBIR_ELIMINAR_PROPI = "S";
    Respondedor r;
    r.responder(mrOk);
    // With the permission flag set, only one Ok is answered, so the delete is refused without the
    // confirmation question.
    w->btnDelete->trigger();
    EXPECT_EQ(r.ultimo().texto, T(TextosPermisos::kEliminarPropietarios));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 10").toInt(), 1);
}

// "Localiza una propiedad": the community's properties in the picker; the chosen one's owner
// comes on screen.
TEST_F(VentanaPropietarios, LocalizarUnaPropiedadLlevaASuPropietario) {
    Ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
             "VALUES (11, 1, 2, 'LOPEZ PEPE', 'C', 'P', 'M', 'E')");
    // Property 90 of community 1 is owned by the new owner 11.
    Ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE) "
             "VALUES (90, 1, 90, 'BAJO', 1, 11)");
    commit();
    w->AbrirComunidad(1, 10);
    ASSERT_EQ(w->qryDatos->valor("CODIGO").toInt(), 10);
    EXPECT_TRUE(w->aLocalizaPropiedad->isEnabled());
    bool visto = false;
    // The handler runs when the next property picker opens. It steps to the row with code 90,
    // checks that its owner's name is shown, and accepts.
    CuandoAbra<TfrmPresidencia>([&](TfrmPresidencia* p) {
        visto = true;
        EXPECT_EQ(p->windowTitle(), "Localiza una propiedad");
        // The loop reads the current row before each move, so it stops on row 90. If that row is
        // absent, it ends on the last row and the next check fails.
        for (int i = 0; i < p->qrybuscar->numFilas() && p->qrybuscar->valor("CODIGO").toInt() != 90; ++i)
            p->qrybuscar->irA(i);
        EXPECT_EQ(p->qrybuscar->valor("CODIGO").toInt(), 90);
        EXPECT_EQ(p->edPropietario->text(), "LOPEZ PEPE");
        p->FlatButton1->click();
    });
    w->aLocalizaPropiedad->trigger();
    EXPECT_TRUE(visto);
    // Accepting moves the owners window from owner 10 to owner 11.
    EXPECT_EQ(w->qryDatos->valor("CODIGO").toInt(), 11);
}

TEST_F(VentanaPropietarios, LocalizarEnOtraComunidadCambiaDeComunidad) {
    {
        Respondedor r;
        // Owner 10 belongs to the current community, so it is located with no message.
        w->LocalizarEnCualquierComunidad(10);
        EXPECT_EQ(r.numVistos(), 0) << "an owner of the current community: no message";
    }
    Respondedor r;
    r.responder(mrOk);
    // Owner 20 belongs to community 2. Locating it shows the change-of-community message and
    // switches the current community, the title and the row to that owner.
    w->LocalizarEnCualquierComunidad(20);
    EXPECT_EQ(r.ultimo().texto, T(TextosPropietarios::kCambioComunidad));
    EXPECT_EQ(CodigoComunidadActual, "2");
    EXPECT_EQ(w->windowTitle(), "Propietarios LUNA");
    EXPECT_EQ(w->qryDatos->valor("CODIGO").toInt(), 20);
}
