// The record editor TfrmHijoM driven offscreen through its buttons and keys.
#include "EditoresPrueba.h"
#include "FormatoRegion.h"
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace prueba_editores;
using Estado = DatasetEditable::Estado;

namespace {

// Each test gets a fresh TfrmPadre on the heap and keeps a QPointer to it, so a test can tell
// whether a close already freed the window or whether TearDown still has to free it.
class HijoM : public BdEditores {
protected:
    void SetUp() override {
        BdEditores::SetUp();
        w = new TfrmPadre;
        vigilado = w;
    }
    // A null vigilado means a close has already freed the window and w is dangling, so it is
    // deleted here only while the QPointer still holds it. WA_DeleteOnClose is cleared just before
    // that delete.
    void TearDown() override {
        if (vigilado) {
            vigilado->setAttribute(Qt::WA_DeleteOnClose, false);
            delete vigilado.data();
        }
        BdEditores::TearDown();
    }
    // The buttons that can be used, by caption.
    QStringList activos() const {
        QStringList r;
        for (QAction* a : {w->btnInsert, w->btnDelete, w->btnpost, w->btncancel, w->banterior, w->bsiguiente,
                           w->bBuscar, w->bimprimir, w->bsalir})
            if (a->isEnabled()) r << a->text();
        return r;
    }
    // Sent to edNombre, so the function keys are tested as they arrive from a focused editor.
    void tecla(Qt::Key k) { QTest::keyClick(w->edNombre, k); }
    // selectAll makes the typing replace the current text. With an empty texto this only selects,
    // which is why an emptied field needs a Backspace afterwards.
    void escribir(QLineEdit* ed, const QString& texto) {
        ed->selectAll();
        QTest::keyClicks(ed, texto);
    }
    // Runs the pending DeferredDelete events, so a deleteLater made by a close takes effect now
    // and vigilado turns null if the window was freed.
    void borrarDeVerdad() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Raw pointer, valid only while vigilado is non-null. Tests that may free the window check
    // vigilado before touching w.
    TfrmPadre* w = nullptr;
    QPointer<TfrmPadre> vigilado;
    // The window binds nothing to "Buscar" and "Imprimir": they never light up.
    const QStringList navegar{"Nuevo", "Borrar", "Anterior", "Siguiente", "Cerrar"};
    // While a row is in edit or insert, these two captions are the only enabled ones.
    const QStringList editar{"Grabar", "Cancelar"};
};

TEST_F(HijoM, LosBotonesSiguenAlEstadoDelRegistro) {
    Respondedor r;
    EXPECT_EQ(w->windowTitle(), "Padres");
    EXPECT_EQ(activos(), navegar);
    EXPECT_EQ(w->btnpost->toolTip(), "Graba los datos (F3)");
    EXPECT_EQ(w->edNombre->text(), "UNO");

    // F3 with nothing being edited does nothing: "Grabar" is disabled.
    tecla(Qt::Key_F3);
    EXPECT_EQ(r.numVistos(), 0);

    // Typing puts the row into edit: only "Grabar" and "Cancelar" remain.
    escribir(w->edNombre, "uno bis");
    EXPECT_EQ(w->qryDatos->estado(), Estado::Editando);
    // The field stores what was typed in upper case: "uno bis" becomes "UNO BIS".
    EXPECT_EQ(w->qryDatos->valor("NOMBRE").toString(), "UNO BIS");
    EXPECT_EQ(activos(), editar);
    // "Siguiente" is disabled, and its handler does not leave the edited row either.
    w->bsiguienteClick();
    EXPECT_EQ(w->qryDatos->fila(), 0);

    // The queued Yes is consumed by the kGrabar confirmation that F3 raises.
    r.responder(mrSi);
    tecla(Qt::Key_F3);
    EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kGrabar));
    EXPECT_EQ(r.ultimo().tipo, tmConfirmacion);
    EXPECT_EQ(r.ultimo().botones, bmSi | bmNo);
    EXPECT_EQ(activos(), navegar);
    EXPECT_EQ(w->grabados, 1);
    // Committed at once: another workstation sees it.
    EXPECT_EQ(otroVe("select NOMBRE from PADRE where ID = 1").toString(), "UNO BIS");

    w->bsiguiente->trigger();
    EXPECT_EQ(w->edNombre->text(), "DOS");
    w->banterior->trigger();
    EXPECT_EQ(w->edNombre->text(), "UNO BIS");
}

TEST_F(HijoM, NuevoRegistroConTodosLosTiposDeCampo) {
    Respondedor r;
    tecla(Qt::Key_F2);
    EXPECT_EQ(w->qryDatos->estado(), Estado::Insertando);
    EXPECT_EQ(activos(), editar);
    // The key procedure, through the new-row hook: its last value.
    EXPECT_EQ(w->edId->text(), valor("select gen_id(GEN_PADRE, 0) from rdb$database").toString());
    const QString clave = w->edId->text();
    EXPECT_FALSE(w->cbActivo->isChecked());
    escribir(w->edNombre, "cuatro");
    // Written with a thousands dot and a decimal comma. It is stored as 1234.5000 and shown back
    // with two decimals as "1.234,50".
    escribir(w->edImporte, "1.234,5");
    w->cbActivo->click();
    w->edFecha->setDate(QDate(2026, 3, 1));
    r.responder(mrSi);
    w->btnpost->trigger();
    EXPECT_EQ(r.numVistos(), 1);
    EXPECT_EQ(otroVe("select NOMBRE || '|' || IMPORTE || '|' || ACTIVO || '|' || FECHA from PADRE where ID = " + clave).toString(),
              "CUATRO|1234.5000|S|2026-03-01");
    EXPECT_EQ(w->edImporte->text(), "1.234,50");
    EXPECT_EQ(activos(), navegar);
}

TEST_F(HijoM, UnaComprobacionFallidaNoPreguntaYEnfocaElCampo) {
    // Shown so the window can become active; otherwise the focus check at the end could not pass.
    w->show();
    Respondedor r;
    tecla(Qt::Key_F2);
    // Focus is placed on another field first, so finding it on edNombre later proves that the
    // failed check moved it there.
    w->edImporte->setFocus();
    r.responder(mrOk);
    tecla(Qt::Key_F3);
    ASSERT_EQ(r.numVistos(), 1);   // no confirmation after a failed check
    EXPECT_EQ(r.ultimo().texto, "Debe indicar el nombre");
    EXPECT_EQ(r.ultimo().tipo, tmError);
    EXPECT_EQ(r.ultimo().botones, bmOk);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(QApplication::focusWidget(), w->edNombre);
    EXPECT_EQ(w->qryDatos->estado(), Estado::Insertando);
    EXPECT_EQ(cuenta("select count(*) from PADRE"), 3);
}

TEST_F(HijoM, GrabarContestadoNoMantieneLoEscrito) {
    Respondedor r;
    escribir(w->edNombre, "otro");
    // Answering No to the save question leaves the row in edit with the typed text, and the
    // database keeps "UNO".
    r.responder(mrNo);
    w->btnpost->trigger();
    EXPECT_EQ(w->qryDatos->estado(), Estado::Editando);
    EXPECT_EQ(w->edNombre->text(), "OTRO");
    EXPECT_EQ(activos(), editar);
    EXPECT_EQ(valor("select NOMBRE from PADRE where ID = 1").toString(), "UNO");
}

TEST_F(HijoM, CancelarSegunLaRespuesta) {
    Respondedor r;
    escribir(w->edNombre, "otro");
    r.responder(mrNo);
    tecla(Qt::Key_F5);
    EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kCancelar));
    EXPECT_EQ(r.ultimo().tipo, tmAtencion);
    EXPECT_EQ(w->edNombre->text(), "OTRO");
    EXPECT_EQ(activos(), editar);

    r.responder(mrSi);
    tecla(Qt::Key_F5);
    EXPECT_EQ(w->edNombre->text(), "UNO");
    EXPECT_EQ(w->qryDatos->estado(), Estado::Navegando);
    EXPECT_EQ(activos(), navegar);

    // Cancelling a new row takes it away.
    tecla(Qt::Key_F2);
    // Inserting adds a fourth row to the dataset. Cancelling with Yes removes it, and nothing
    // reaches the table.
    EXPECT_EQ(w->qryDatos->numFilas(), 4);
    r.responder(mrSi);
    w->btncancel->trigger();
    EXPECT_EQ(w->qryDatos->numFilas(), 3);
    EXPECT_EQ(cuenta("select count(*) from PADRE"), 3);
}

TEST_F(HijoM, GrabacionRechazadaNoPierdeNadaDeLoEscrito) {
    Respondedor r;
    // A new row whose key another row already has: the database refuses it.
    tecla(Qt::Key_F2);
    escribir(w->edId, "2");
    escribir(w->edNombre, "repetido");
    escribir(w->edImporte, "5,25");
    // Two answers are queued in the order the dialogs appear: Yes for the save confirmation, then
    // Ok for the error the database raises on the duplicate key.
    r.responder(mrSi).responder(mrOk);
    tecla(Qt::Key_F3);
    ASSERT_EQ(r.numVistos(), 2);
    EXPECT_TRUE(r.ultimo().texto.startsWith(QString::fromUtf8(TextosEditor::kErrorGrabar))) << r.ultimo().texto.toStdString();
    // More than the fixed prefix plus a few characters, so the server's own message was appended
    // to it.
    EXPECT_GT(r.ultimo().texto.size(), int(strlen(TextosEditor::kErrorGrabar)) + 5);   // the server's text follows
    EXPECT_EQ(r.ultimo().tipo, tmError);
    // Nothing typed is lost: the row is still being edited, with its values, and can be
    // corrected and saved.
    EXPECT_EQ(w->qryDatos->estado(), Estado::Editando);
    EXPECT_EQ(activos(), editar);
    EXPECT_EQ(w->edNombre->text(), "REPETIDO");
    EXPECT_EQ(w->qryDatos->valor("IMPORTE").value<Money>(), Money::of("5.25"));
    EXPECT_EQ(cuenta("select count(*) from PADRE where NOMBRE = 'REPETIDO'"), 0);
    // Only the key changes. The rest of what was typed survives the refusal and is saved under ID
    // 7.
    escribir(w->edId, "7");
    r.responder(mrSi);
    tecla(Qt::Key_F3);
    EXPECT_EQ(otroVe("select IMPORTE from PADRE where ID = 7").value<Money>(), Money::of("5.25"));
    EXPECT_EQ(activos(), navegar);

    // An edit refused (a required value emptied; the save below the window's own checks)
    // stays in edit too, and cancelling restores.
    escribir(w->edNombre, "");
    // escribir with an empty text only selects, so the Backspace is what empties the field,
    // leaving NOMBRE NULL.
    QTest::keyClick(w->edNombre, Qt::Key_Backspace);
    EXPECT_TRUE(w->qryDatos->valor("NOMBRE").isNull());
    r.responder(mrOk);
    // GrabarFila goes straight to the save without the window's own checks, so the NOT NULL
    // refusal comes from the database and the call returns false.
    EXPECT_FALSE(w->GrabarFila());
    EXPECT_TRUE(r.ultimo().texto.startsWith(QString::fromUtf8(TextosEditor::kErrorGrabar)));
    EXPECT_EQ(w->qryDatos->estado(), Estado::Editando);
    r.responder(mrSi);
    // Cancelling with Yes restores the last saved value, "REPETIDO", not the emptied one.
    w->bCancelClick();
    EXPECT_EQ(w->edNombre->text(), "REPETIDO");
    EXPECT_EQ(activos(), navegar);
}

TEST_F(HijoM, BorrarSegunEsteReferenciadoONo) {
    Respondedor r;
    // Row 2 has a child: refused with the editor's own text, the row stays.
    w->qryDatos->irA(1);
    // Yes answers the kEliminar confirmation and Ok answers the refusal. The row stays and nothing
    // is left pending.
    r.responder(mrSi).responder(mrOk);
    tecla(Qt::Key_F10);
    ASSERT_EQ(r.numVistos(), 2);
    EXPECT_EQ(r.vistos()[0].texto, QString::fromUtf8(TextosEditor::kEliminar));
    EXPECT_EQ(r.vistos()[0].tipo, tmConfirmacion);
    EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kNoEliminarM));
    EXPECT_EQ(r.ultimo().tipo, tmInformacion);
    EXPECT_EQ(r.ultimo().botones, bmOk);
    EXPECT_EQ(w->qryDatos->numFilas(), 3);
    EXPECT_EQ(w->edNombre->text(), "DOS");
    EXPECT_FALSE(w->qryDatos->cambiosPendientes());
    EXPECT_EQ(activos(), navegar);
    EXPECT_EQ(cuenta("select count(*) from PADRE where ID = 2"), 1);

    // Answered No: nothing happens.
    r.responder(mrNo);
    w->btnDelete->trigger();
    EXPECT_EQ(w->qryDatos->numFilas(), 3);

    // Row 3 has none: deleted and committed at once.
    w->qryDatos->irA(2);
    r.responder(mrSi);
    w->btnDelete->trigger();
    EXPECT_EQ(w->qryDatos->numFilas(), 2);
    EXPECT_EQ(otroVe("select count(*) from PADRE where ID = 3").toInt(), 0);
}

// Closing with a row in edit asks; each answer.
struct CasoCierre {
    const char* nombre;
    bool conEsc;
    int respuesta;
    bool cierra;
};

class HijoMCierre : public HijoM, public ::testing::WithParamInterface<CasoCierre> {};

TEST_P(HijoMCierre, ConDatosPendientes) {
    const CasoCierre c = GetParam();
    Respondedor r;
    escribir(w->edNombre, "a medias");
    r.responder(c.respuesta);
    if (c.conEsc) tecla(Qt::Key_Escape);
    else w->close();
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kPendientes));
    EXPECT_EQ(r.ultimo().tipo, tmConfirmacion);
    EXPECT_EQ(r.ultimo().botones, bmSi | bmNo);
    // With Yes the window is freed and the typed text is dropped, so the other workstation still
    // reads "UNO". With No the window stays in edit.
    borrarDeVerdad();
    if (c.cierra) {
        EXPECT_TRUE(vigilado.isNull());   // freed on close
        EXPECT_EQ(otroVe("select NOMBRE from PADRE where ID = 1").toString(), "UNO");
    } else {
        ASSERT_FALSE(vigilado.isNull());
        EXPECT_EQ(w->qryDatos->estado(), Estado::Editando);
        EXPECT_EQ(w->edNombre->text(), "A MEDIAS");
        EXPECT_EQ(activos(), editar);
    }
}

// The name lambda uses nombre, so each case's nombre must be unique and a valid test-name
// identifier.
INSTANTIATE_TEST_SUITE_P(Respuestas, HijoMCierre,
                         ::testing::Values(CasoCierre{"EscNo", true, mrNo, false}, CasoCierre{"EscSi", true, mrSi, true},
                                           CasoCierre{"CerrarNo", false, mrNo, false},
                                           CasoCierre{"CerrarSi", false, mrSi, true}),
                         [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(HijoM, CerrarEscribeLoPendienteDeCadaConsultaDeLaVentana) {
    Respondedor r;
    // A second query of the window with a change posted but not yet applied.
    auto* otra = new DatasetEditable(dm->datos, dm->transacion, w);
    otra->setSelectSql("select ID, PADRE from HIJO");
    otra->setModifySql("update HIJO set PADRE = :PADRE where ID = :OLD_ID");
    otra->open();
    otra->setValor("PADRE", 1);
    otra->post();
    w->bsalir->trigger();   // nothing in edit in qryDatos: no question
    EXPECT_EQ(r.numVistos(), 0);
    borrarDeVerdad();
    EXPECT_TRUE(vigilado.isNull());
    // Read through the other workstation, so the written change was also committed.
    EXPECT_EQ(otroVe("select PADRE from HIJO where ID = 1").toInt(), 1);
}

TEST_F(HijoM, CerrarConUnCambioRechazadoNoLoPierde) {
    Respondedor r;
    auto* otra = new DatasetEditable(dm->datos, dm->transacion, w);
    otra->setSelectSql("select ID, PADRE from HIJO");
    otra->setModifySql("update HIJO set PADRE = :PADRE where ID = :OLD_ID");
    otra->open();
    // The update violates the parent reference. The close shows the error, the window is not
    // freed, and the pending value 99 is kept.
    otra->setValor("PADRE", 99);   // no such parent
    otra->post();
    r.responder(mrOk);
    w->close();
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_TRUE(r.ultimo().texto.startsWith(QString::fromUtf8(TextosEditor::kErrorGrabar)));
    borrarDeVerdad();
    ASSERT_FALSE(vigilado.isNull());
    EXPECT_TRUE(otra->cambiosPendientes());
    EXPECT_EQ(otra->valor("PADRE").toInt(), 99);
}

// Each key clicks its button only when that button is enabled and shown.
struct CasoTecla {
    const char* nombre;
    Qt::Key tecla;
    bool enEdicion;
    bool oculto;
    // With nullptr no dialog may appear. Otherwise exactly one appears and is answered No, so
    // despues is the state after refusing.
    const char* pregunta;   // the question it leads to, or none
    Estado despues;
};

class HijoMTeclas : public HijoM, public ::testing::WithParamInterface<CasoTecla> {};

TEST_P(HijoMTeclas, PulsanSuBoton) {
    const CasoTecla c = GetParam();
    Respondedor r;
    if (c.enEdicion) escribir(w->edNombre, "x");
    // Keys other than F2, F3 and F5 map to btnDelete, which covers the F10 cases.
    QAction* boton = c.tecla == Qt::Key_F2 ? w->btnInsert : c.tecla == Qt::Key_F3 ? w->btnpost
                   : c.tecla == Qt::Key_F5 ? w->btncancel : w->btnDelete;
    // A hidden button must ignore its key even when enabled, as in F2Oculto and F10Oculto, which
    // stay Navegando.
    if (c.oculto) boton->setVisible(false);
    if (c.pregunta) r.responder(mrNo);
    // Sent to edImporte rather than edNombre, so the shortcut does not depend on which editor has
    // the focus.
    QTest::keyClick(w->edImporte, c.tecla);
    if (c.pregunta) {
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(c.pregunta));
    } else {
        EXPECT_EQ(r.numVistos(), 0);
    }
    EXPECT_EQ(w->qryDatos->estado(), c.despues);
}

INSTANTIATE_TEST_SUITE_P(
    Teclas, HijoMTeclas,
    ::testing::Values(CasoTecla{"F2Nuevo", Qt::Key_F2, false, false, nullptr, Estado::Insertando},
                      CasoTecla{"F2EnEdicion", Qt::Key_F2, true, false, nullptr, Estado::Editando},
                      CasoTecla{"F2Oculto", Qt::Key_F2, false, true, nullptr, Estado::Navegando},
                      CasoTecla{"F3SinEdicion", Qt::Key_F3, false, false, nullptr, Estado::Navegando},
                      CasoTecla{"F3Grabar", Qt::Key_F3, true, false, TextosEditor::kGrabar, Estado::Editando},
                      CasoTecla{"F5Cancelar", Qt::Key_F5, true, false, TextosEditor::kCancelar, Estado::Editando},
                      CasoTecla{"F5SinEdicion", Qt::Key_F5, false, false, nullptr, Estado::Navegando},
                      CasoTecla{"F10Borrar", Qt::Key_F10, false, false, TextosEditor::kEliminar, Estado::Navegando},
                      CasoTecla{"F10EnEdicion", Qt::Key_F10, true, false, nullptr, Estado::Editando},
                      CasoTecla{"F10Oculto", Qt::Key_F10, false, true, nullptr, Estado::Navegando}),
    [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(HijoM, FormatosDeLaRegionDeLaEmpresa) {
    // RegionEmpresa is global. It is saved here and restored at the end, with the formats
    // reapplied, so later tests see the original region.
    const TRegion antes = RegionEmpresa;
    struct Caso { const char* pais; const char* moneda; const char* importe; };
    for (const Caso& c : {Caso{"Panama", "B/.", "1,234.50"}, Caso{"Mexico", "$", "1,234.50"},
                          Caso{"España", "€", "1.234,50"}, Caso{"Peru", "S/.", "1,234.50"}}) {
        RegionEmpresa = {QString::fromUtf8(c.pais), QString::fromUtf8(c.moneda)};
        // A fresh window is built after each region is set. The amount is formatted per region,
        // for example "1.234,50" for España against "1,234.50" for the others.
        TfrmPadre v;
        v.qryDatos->irA(1);
        v.qryDatos->setValor("IMPORTE", QVariant::fromValue(Money::of("1234.5")));
        EXPECT_EQ(v.edImporte->text(), c.importe) << c.moneda;
        EXPECT_EQ(FormatoRegion::actual().moneda, QString::fromUtf8(c.moneda));
        // The change is cancelled so no amount is written to the table.
        v.qryDatos->cancelar();
    }
    RegionEmpresa = antes;
    TfrmEditorRegistros::AplicarFormatosRegion();
}

TEST_F(HijoM, EjecutarModalVuelveAlCerrar) {
    Respondedor r;
    // The zero-delay timer fires only once Ejecutar's modal loop runs events, and closes the
    // window from inside it.
    QTimer::singleShot(0, w, [this] { w->close(); });
    w->Ejecutar();
    EXPECT_FALSE(w->isVisible());
    borrarDeVerdad();
    // After the deferred deletes run the window is still alive: Ejecutar leaves freeing it to its
    // caller, here TearDown.
    EXPECT_FALSE(vigilado.isNull());   // the caller frees it
}

}  // namespace
