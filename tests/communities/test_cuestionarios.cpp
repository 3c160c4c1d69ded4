// The questionnaire template editor, copying a template into a community and the facility
// dialog, over the database, offscreen.
#include "AyudaComunidades.h"
#include "Procedimiento.h"
#include "Respondedor.h"
#include "uCuestionarioEditor.h"
#include "uinstalaciones.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>

namespace {
// Converts UTF-8 literals, so accented messages compare equal to the widgets' text.
QString T(const char* s) { return QString::fromUtf8(s); }

// The name is spliced into the SQL text, so it must not contain a quote.
void Plantilla(int codigo, const char* nombre) {
    Ejecutar(QString("INSERT INTO CUESTIONARIOS (CODIGO, DESCRIPCION) VALUES (%1, '%2')").arg(codigo).arg(nombre));
}
// Questions default to "Libre"; "De una Lista" questions can have answers in CUESTIONARIO_COMBOS.
void Pregunta(int codigo, int plantilla, const char* texto, const char* tipo = "Libre") {
    Ejecutar(QString("INSERT INTO CUESTIONARIO_PREGUNTAS (CODIGO, CODCUESTIONARIO, PREGUNTA, TIPORESPUESTA) "
                     "VALUES (%1, %2, '%3', '%4')").arg(codigo).arg(plantilla).arg(texto).arg(tipo));
}
// Runs SPINSERTA_CITA_CUES on the module's connection and transaction, copying template plantilla
// into community comunidad.
void Copiar(int plantilla, int comunidad) {
    Procedimiento p(dm->datos, dm->transacion, "SPINSERTA_CITA_CUES");
    p.bind("ICODCUESTIONARIO", plantilla).bind("ICODCOMUNIDAD", comunidad);
    p.ejecutar();
}
}  // namespace

class Cuestionarios : public BdComunidad {
protected:
    void SetUp() override {
        BdComunidad::SetUp();
        if (HasFatalFailure()) return;
        Plantilla(1, "ASCENSOR");
        Pregunta(11, 1, "Marca");
        Pregunta(12, 1, "Tipo", "De una Lista");
        Ejecutar("INSERT INTO CUESTIONARIO_COMBOS (CODIGO, CODPREGUNTA, RESPUESTA) VALUES (121, 12, 'HIDRAULICO')");
        Plantilla(2, "PISCINA");
        Pregunta(21, 2, "Socorrista");
        // The keys drawn by the editor start past the seeded ones.
        for (const char* g : {"GEN_CODCUESTIONARIO", "GEN_CODCUEST_PREGUN", "GEN_CODCUESTI_GRUPO"})
            Contar(QString("SELECT GEN_ID(%1, 1000) FROM RDB$DATABASE").arg(g));
        // The GEN_ID calls above are made only to advance each generator by 1000; Contar's result
        // is discarded, and the new values are committed here with the seeds.
        commit();
    }
};

TEST_F(Cuestionarios, CopiarUnaPlantillaLaCopiaUnaVezYBorrarlaSeNiegaDespues) {
    // The second copy must add nothing, as the two expected rows below show.
    Copiar(1, 1);
    Copiar(1, 1);   // twice: nothing doubled
    // COALESCE makes an unset answer read as empty, which appears as "[]" in the expected rows.
    auto q = dm->NuevaConsulta("SELECT CODPREGUNTA, PREGUNTA, TIPORESPUESTA, COALESCE(RESPUESTA, '') FROM "
                               "CITA_CUESTIONARIOS WHERE CODCOMUNIDAD = 1 ORDER BY CODPREGUNTA");
    q->open();
    QStringList filas;
    while (q->next())
        filas << QString("%1 %2 %3 [%4]").arg(q->campo(0).asInt()).arg(q->campo(1).asString().trimmed(),
                                                                     q->campo(2).asString().trimmed(),
                                                                     q->campo(3).asString());
    // Each row is formatted as "code text type [answer]"; exactly two rows means no duplicates.
    EXPECT_EQ(filas, (QStringList{"11 Marca Libre []", "12 Tipo De una Lista []"}));
    // A copy into community 1 leaves community 2 without rows.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CITA_CUESTIONARIOS WHERE CODCOMUNIDAD = 2"), 0);

    // A copied template, or one of its questions, is refused with the editor's message; an
    // uncopied one goes with its questions and answers.
    Respondedor r;
    TfrmCuestionarioEditor w;
    w.AbrirDatos();
    w.show();
    ASSERT_TRUE(w.qryDatos->localizar("CODIGO", 1));
    // Replies are queued for the dialogs expected in turn: mrSi for the delete confirmation, then
    // mrOk for the refusal message.
    r.responder(mrSi).responder(mrOk);
    w.btnDelete->trigger();
    // Only the first 30 characters of the editor's refusal text are matched.
    EXPECT_TRUE(r.vio(T(TextosEditor::kNoEliminar3).left(30)));
    // The refused delete kept both questions.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CUESTIONARIO_PREGUNTAS WHERE CODCUESTIONARIO = 1"), 2);
    // Ajustar loads qryPreguntas for the current template, as the next assertion checks.
    w.Ajustar();
    ASSERT_TRUE(w.qryPreguntas->activo());
    ASSERT_TRUE(w.qryPreguntas->localizar("CODIGO", 11));
    r.limpiar();
    r.responder(mrSi).responder(mrOk);
    // Question 11 was copied into community 1, so deleting it is refused too.
    w.BorrarPregunta();
    EXPECT_TRUE(r.vio(T(TextosEditor::kNoEliminar3).left(30)));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CUESTIONARIO_PREGUNTAS WHERE CODIGO = 11"), 1);

    ASSERT_TRUE(w.qryDatos->localizar("CODIGO", 2));
    r.limpiar();
    // Template 2 was never copied, so only the confirmation appears before it is deleted.
    r.responder(mrSi);
    w.btnDelete->trigger();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CUESTIONARIOS WHERE CODIGO = 2"), 0);
    // Its question 21 went with it.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CUESTIONARIO_PREGUNTAS WHERE CODCUESTIONARIO = 2"), 0);
    // Any dialog raised while closing is accepted.
    r.aceptarTodo();
    w.close();
}

TEST_F(Cuestionarios, PreguntasYRespuestasDelEditor) {
    Respondedor r;
    // The editor is created on the heap so it can be destroyed before the final counts, which
    // check what closing wrote.
    auto* w = new TfrmCuestionarioEditor;
    w->AbrirDatos();
    w->show();
    ASSERT_TRUE(w->qryDatos->localizar("CODIGO", 1));
    w->Ajustar();
    // Template 1 has questions 11 and 12.
    ASSERT_EQ(w->qryPreguntas->numFilas(), 2);

    // The list question shows its answers and the taller window; a free one hides them.
    ASSERT_TRUE(w->qryPreguntas->localizar("CODIGO", 12));
    // Ajustar must run again after moving, because it sets the answers page and the window height:
    // 601 with answers, 500 without.
    w->Ajustar();
    EXPECT_FALSE(w->pgRespuestas->isHidden());
    EXPECT_EQ(w->height(), 601);
    // The list question's single answer is 121, HIDRAULICO.
    EXPECT_EQ(w->qryCombos->numFilas(), 1);

    // A new question starts free, with no answers shown.
    w->NuevaPregunta();
    ASSERT_EQ(w->qryPreguntas->estado(), DatasetEditable::Estado::Insertando);
    EXPECT_EQ(w->qryPreguntas->valor("TIPORESPUESTA").toString(), "Libre");
    EXPECT_EQ(w->qryPreguntas->valor("CODCUESTIONARIO").toInt(), 1);
    w->Ajustar();
    EXPECT_TRUE(w->pgRespuestas->isHidden());
    EXPECT_EQ(w->height(), 500);
    w->qryPreguntas->setValor("PREGUNTA", "Revisado");
    w->qryPreguntas->setValor("TIPORESPUESTA", "De una Lista");
    // The key is already filled during insertion, so it is read here and later used to find the
    // written rows.
    const int nueva = w->qryPreguntas->valor("CODIGO").toInt();

    // An answer for it: the question is written first.
    w->NuevaRespuesta();
    ASSERT_EQ(w->qryCombos->estado(), DatasetEditable::Estado::Insertando);
    EXPECT_EQ(w->qryCombos->valor("CODPREGUNTA").toInt(), nueva);
    w->qryCombos->setValor("RESPUESTA", "SI");

    // While the template's name is being typed, the question actions are refused.
    w->qryDatos->setValor("DESCRIPCION", "ASCENSORES");
    // mrOk closes the refusal raised while the template itself is being edited.
    r.responder(mrOk);
    w->NuevaPregunta();
    EXPECT_TRUE(r.vio(T("Debe grabar primero")));
    // An empty name is refused on save.
    w->qryDatos->setValor("DESCRIPCION", "  ");
    r.limpiar();
    r.responder(mrOk);
    w->btnpost->trigger();
    EXPECT_TRUE(r.vio(T("Debe indicar el nombre del cuestionario")));
    w->qryDatos->setValor("DESCRIPCION", "ASCENSORES");
    r.limpiar();
    r.aceptarTodo();
    // With a valid name, the template is saved.
    w->btnpost->trigger();

    // Closing keeps what is still being typed.
    w->close();
    // After deletion, the counts show that the pending question, its answer and the new name all
    // reached the database.
    delete w;
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM CUESTIONARIO_PREGUNTAS WHERE CODIGO = %1 AND PREGUNTA = 'Revisado' "
                             "AND TIPORESPUESTA = 'De una Lista'").arg(nueva)), 1);
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM CUESTIONARIO_COMBOS WHERE CODPREGUNTA = %1 AND RESPUESTA = 'SI'")
                         .arg(nueva)), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CUESTIONARIOS WHERE CODIGO = 1 AND DESCRIPCION = 'ASCENSORES'"), 1);
}

TEST_F(Cuestionarios, UnaPlantillaNuevaTomaSuClaveYSeGraba) {
    Respondedor r;
    r.aceptarTodo();
    TfrmCuestionarioEditor w;
    w.AbrirDatos();
    w.show();
    // Inserting draws the template's key at once, so it is already positive before posting.
    w.btnInsert->trigger();
    const int codigo = w.qryDatos->valor("CODIGO").toInt();
    EXPECT_GT(codigo, 0);
    // The name is typed in the grid's cell, where the focus went.
    auto* celda = qobject_cast<QLineEdit*>(w.cxGrid1->editorAbierto());
    ASSERT_NE(celda, nullptr);
    QTest::keyClicks(celda, "GARAJE");
    w.btnpost->trigger();
    // The save raised no error message.
    EXPECT_FALSE(r.vio(T(TextosEditor::kErrorGrabar)));
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM CUESTIONARIOS WHERE CODIGO = %1 AND DESCRIPCION = 'GARAJE'")
                         .arg(codigo)), 1);
    // The key drawn on insert is the one kept after posting.
    EXPECT_EQ(w.qryDatos->valor("CODIGO").toInt(), codigo);
    w.close();
}

// --- Facilities ---------------------------------------------------------------------------

TEST(HorasInstalacion, ListasDeCuartos) {
    // Starts run in quarter hours from 06:00 to 24:00, which is 18 × 4 + 1 = 73 entries. Ends also
    // have 73: index 71 is 06:00 + 71 × 15 minutes = 23:45, and the last entry is 23:59 instead of
    // 24:00.
    const QStringList ini = ReglasInstalaciones::HorasInicio(), fin = ReglasInstalaciones::HorasFin();
    ASSERT_EQ(ini.size(), 73);
    ASSERT_EQ(fin.size(), 73);
    EXPECT_EQ(ini.first(), "06:00");
    EXPECT_EQ(ini.last(), "24:00");
    EXPECT_EQ(ini[1], "06:15");
    EXPECT_EQ(fin[71], "23:45");
    EXPECT_EQ(fin.last(), "23:59");
}

// Uses only the seeded community; each test adds its own facilities.
class Instalaciones : public BdComunidad {};

TEST_F(Instalaciones, NuevaConValoresPorDefecto) {
    Respondedor r;
    // The callback fills in and accepts the dialog that NuevaInstalacion opens.
    CuandoAbra<Tfrminstalaciones>([](Tfrminstalaciones* w) {
        QTest::keyClicks(w->edDescripcion, "PISTA DE PADEL");
        w->Aceptar();
    });
    NuevaInstalacion(1);
    // The seven day flags are concatenated, so "SSSSSSS" means every day is on.
    auto q = dm->NuevaConsulta("SELECT CODIGO, LUNES||MARTES||MIERCOLES||JUEVES||VIERNES||SABADO||DOMINGO, HORAINICIO, "
                               "HORAFIN, INTERVALO_CITAS, MAXIMO, DESCRIPCION FROM AGENDA_INSTALA_TIPOS WHERE CODCOMUNIDAD = 1");
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_GT(q->campo(0).asInt(), 0);
    EXPECT_EQ(q->campo(1).asString(), "SSSSSSS");
    // A new facility defaults to 09:00–21:00, 60-minute slots and a maximum of 99.
    EXPECT_EQ(q->campo(2).asString(), "09:00");
    EXPECT_EQ(q->campo(3).asString(), "21:00");
    EXPECT_EQ(q->campo(4).asInt(), 60);
    EXPECT_EQ(q->campo(5).asInt(), 99);
    EXPECT_EQ(q->campo(6).asString().trimmed(), "PISTA DE PADEL");
    // No message box was shown.
    EXPECT_EQ(r.numVistos(), 0);
}

TEST_F(Instalaciones, ComprobacionesYCerrarSinCambios) {
    // Facility 7 runs on weekdays from 10:00 to 20:00, with 30-minute slots and a maximum of 2.
    Ejecutar("INSERT INTO AGENDA_INSTALA_TIPOS (CODIGO, CODCOMUNIDAD, DESCRIPCION, LUNES, MARTES, MIERCOLES, JUEVES, "
             "VIERNES, SABADO, DOMINGO, HORAINICIO, HORAFIN, INTERVALO_CITAS, MAXIMO) VALUES "
             "(7, 1, 'PISCINA', 'S', 'S', 'S', 'S', 'S', 'N', 'N', '10:00', '20:00', 30, 2)");
    commit();
    struct Caso {
        const char* descripcion;
        const char* inicio;
        const char* fin;
        int maximo;
        const char* mensaje;   // empty: accepted
    } casos[] = {
        {"", "09:00", "21:00", 2, "Debe indicar el tipo de instalacion"},
        {"PISCINA", "09:00", "09:00", 2, "La hora de inicio debe ser anterior a la hora fin"},
        {"PISCINA", "21:00", "09:00", 2, "La hora de inicio debe ser anterior a la hora fin"},
        {"PISCINA", "23:45", "23:59", 0, ""},
    };
    // Each case opens a fresh dialog on facility 7; a refused case must leave its 10:00 start
    // untouched.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.inicio) + "-" + c.fin);
        Respondedor r;
        r.aceptarTodo();
        // The arguments (1, 7, false) edit stored facility 7, while (1, 0, true) below opens a new
        // one.
        Tfrminstalaciones w(1, 7, false);
        w.edDescripcion->setText(T(c.descripcion));
        w.cbHoraInicio->setCurrentText(c.inicio);
        // "23:59" exists only in the end list.
        w.cbHoraFin->setCurrentText(c.fin);
        w.seMaximo->setValue(c.maximo);
        w.Aceptar();
        // An empty message marks a case that must be accepted.
        if (*c.mensaje) {
            EXPECT_TRUE(r.vio(T(c.mensaje)));
            EXPECT_EQ(Contar("SELECT COUNT(*) FROM AGENDA_INSTALA_TIPOS WHERE CODIGO = 7 AND HORAINICIO = '10:00'"), 1);
            // The refused dialog is closed without saving.
            w.Cerrar();
        } else {
            // The accepted case shows no dialog; its maximum 0 is stored as 1, and the Saturday
            // flag keeps its 'N'.
            EXPECT_EQ(r.numVistos(), 0);
            // An empty maximum becomes 1.
            EXPECT_EQ(Contar("SELECT COUNT(*) FROM AGENDA_INSTALA_TIPOS WHERE CODIGO = 7 AND HORAINICIO = '23:45' "
                             "AND HORAFIN = '23:59' AND MAXIMO = 1 AND SABADO = 'N'"), 1);
        }
    }
    // "Cerrar" after changes: stored facility unchanged, a new one not created.
    {
        Tfrminstalaciones w(1, 7, false);
        w.edDescripcion->setText("OTRA");
        w.seIntervalo->setValue(90);
        // Cerrar discards the changed description and interval.
        w.Cerrar();
        Tfrminstalaciones n(1, 0, true);
        n.edDescripcion->setText("NUEVA");
        // Closing a new facility creates no row.
        n.Cerrar();
    }
    // The only facility of community 1 is still number 7.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AGENDA_INSTALA_TIPOS WHERE CODCOMUNIDAD = 1"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AGENDA_INSTALA_TIPOS WHERE CODIGO = 7 AND DESCRIPCION = 'PISCINA' "
                     "AND INTERVALO_CITAS = 30"), 1);
}
