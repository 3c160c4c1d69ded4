// The agenda window, its scheduler, the appointment editor and the listing, offscreen over a
// real database.
#include "BdPrueba.h"
#include "CuandoAbra.h"
#include "ErrorBD.h"
#include "Procedimiento.h"
#include "ReglasCitas.h"
#include "RepeticionCitas.h"
#include "Respondedor.h"
#include "defines.h"
#include "entradas_asambleas.h"
#include "utiles.h"
#include "moduloDatos.h"
#include "uAgenda.h"
#include "uConfiguraAgenda.h"
#include "uEditorCita.h"
#include "uRecordatorios.h"
#include "umensajes.h"
#include <QAction>
#include <QCalendarWidget>
#include <QImage>
#include <QScrollArea>
#include <QSpinBox>
#include <QComboBox>
#include <QMenu>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <QLabel>

using namespace ReglasCitas;

namespace {
// Converts UTF-8 literals so accented texts such as "revisión" match QString values.
QString T(const char* s) { return QString::fromUtf8(s); }
// Parses "yyyy-MM-dd hh:mm" strings; "2025-03-04 10:00" is 4 March 2025 at 10:00.
QDateTime Dt(const char* s) { return QDateTime::fromString(QString::fromLatin1(s), "yyyy-MM-dd hh:mm"); }

// Every test runs as ana without the right to see every agenda, with three users whose names
// differ in case; the windows show them upper-cased and sorted as ANA, LUIS, PEDRO.
class VentanaAgenda : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        UsuarioActual = "ana";
        PermisosUsuario = {};
        PermisosUsuario.VER_TODAS_LAS_AGENDAS = "N";
        for (auto [cod, u] : {std::pair{10, "ana"}, {11, "Pedro"}, {12, "luis"}}) {
            auto q = dm->NuevaConsulta("insert into USUARIOS (CODIGO, USUARIO) values (:C, :U)");
            q->bind("C", cod).bind("U", T(u)).execute();
        }
        commit();
    }
    // Pointers to the open agenda windows are gathered first and deleted afterwards, so the list
    // of top-level widgets is not changed while it is walked. QPointer turns into null for any
    // window already destroyed while another was deleted, and deleting null does nothing.
    void TearDown() override {
        QList<QPointer<QWidget>> abiertas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmAgenda") abiertas << w;
        for (const QPointer<QWidget>& w : abiertas) delete w.data();
        BdPrueba::TearDown();
    }
    // Inserts a one-hour appointment into tabla and commits it. The key comes from the SPCODAGENDA
    // generator and the reminder is set at 0 minutes, so "2025-03-04 10:00" ends at 11:00 and is
    // due at 10:00.
    int fila(const QString& usuario, const char* inicio, const char* asunto, const QString& tabla = "AGENDAX",
             const QString& lugar = {}) {
        const int id = int(NuevaClave(dm->datos, dm->transacion, "SPCODAGENDA"));
        auto q = dm->NuevaConsulta("insert into " + tabla +
                                   " (ID, TIPE, INICIO, FINISH, OPTIONS, CAPTION, CODUSUARIO, STATE, LABELCOLOR, "
                                   "REMINDERMINUTES, LOCATION) values (:ID, 0, :I, :F, 6, :C, :U, 2, 536870912, 0, :L)");
        q->bind("ID", id).bind("I", Dt(inicio)).bind("F", Dt(inicio).addSecs(3600)).bind("C", T(asunto));
        // An empty lugar is bound as a null QVariant, so LOCATION is stored as null and not as ''.
        q->bind("U", usuario).bind("L", lugar.isEmpty() ? QVariant() : QVariant(lugar)).execute();
        commit();
        return id;
    }
    // The window is created on the heap because TearDown deletes it by name. The date is set after
    // showing it, so every test sees 4 March 2025 whatever today is.
    TfrmAgenda* abrir(bool historico) {
        auto* w = new TfrmAgenda;
        w->resize(1200, 800);
        w->Abrir(historico);
        w->show();
        w->planificador->setFecha(QDate(2025, 3, 4));
        return w;
    }
};
}  // namespace

TEST_F(VentanaAgenda, LaHistoriaNoCreaNiMueveYNoAvisa) {
    // The same hour holds one archived and one live appointment, and each mode must load only its
    // own table's row.
    fila("ana", "2025-03-04 10:00", "archivada", "AGENDAX_HISTORICO");
    fila("ana", "2025-03-04 10:00", "viva");
    for (bool historico : {true, false}) {
        SCOPED_TRACE(historico ? "historia" : "en vivo");
        TfrmAgenda* w = abrir(historico);
        ASSERT_EQ(w->planificador->citas().size(), 1);
        const Cita c = w->planificador->citas()[0];
        EXPECT_EQ(c.asunto, historico ? "archivada" : "viva");
        EXPECT_EQ(w->planificador->soloLectura(), historico);

        // A double click in an empty cell would create; the history never asks.
        int nuevas = 0;
        // w is the connection's context, so the lambda is disconnected when the window is
        // destroyed.
        QObject::connect(w->planificador, &TPlanificador::nuevaCita, w, [&] { ++nuevas; });
        if (historico) {
            QTest::mouseDClick(w->planificador, Qt::LeftButton, {}, w->planificador->puntoDe(Dt("2025-03-04 15:00")));
            EXPECT_EQ(nuevas, 0);
            // In the history both calls fail, and AGENDAX still holds only the live row.
            EXPECT_FALSE(w->crearCita(c, {}));
            EXPECT_FALSE(w->moverCita(c, c.inicio.addSecs(3600), c.fin.addSecs(3600)));
            EXPECT_EQ(valor("select count(*) from AGENDAX").toInt(), 1);
        }
        // Dragging the appointment one hour down.
        const QRect r = w->planificador->rectDe(c.id);
        ASSERT_FALSE(r.isNull());
        // The grab point is a quarter of the height above the centre, away from the lower edge,
        // which stretches the appointment instead of moving it.
        const QPoint desde = r.center() - QPoint(0, r.height() / 4);
        QTest::mousePress(w->planificador, Qt::LeftButton, {}, desde);
        // Moving by one box height is one hour, because the appointment lasts an hour: live it
        // goes from 10:00 to 11:00, while the history row stays at 10:00.
        QTest::mouseMove(w->planificador, desde + QPoint(0, r.height()));
        QTest::mouseRelease(w->planificador, Qt::LeftButton, {}, desde + QPoint(0, r.height()));
        const QString tabla = historico ? "AGENDAX_HISTORICO" : "AGENDAX";
        EXPECT_EQ(valor(QString("select INICIO from %1 where ID = %2").arg(tabla).arg(c.id)).toDateTime(),
                  historico ? Dt("2025-03-04 10:00") : Dt("2025-03-04 11:00"));

        // Reminders in live mode only, each once.
        Respondedor resp;
        resp.aceptarTodo();
        // After the move the live appointment starts at 11:00, so one reminder is due then; the
        // check at 11:01 finds none because each is shown only once.
        EXPECT_EQ(w->comprobarRecordatorios(Dt("2025-03-04 11:00")), historico ? 0 : 1);
        EXPECT_EQ(w->comprobarRecordatorios(Dt("2025-03-04 11:01")), 0);
        // The reminders window may not exist in the history, hence the null check before
        // isVisible.
        TfrmRecordatorios* v = w->findChild<TfrmRecordatorios*>("frmRecordatorios");
        EXPECT_EQ(v && v->isVisible(), !historico);
        if (!historico) {
            EXPECT_EQ(v->windowTitle(), "1 Recordatorio");
        }
        EXPECT_EQ(resp.numVistos(), 0);   // a window of its own, no message
        w->close();
    }
}

TEST_F(VentanaAgenda, LaCitaCreadaEnLaColumnaDePedroEsDePedro) {
    PermisosUsuario.VER_TODAS_LAS_AGENDAS = "S";
    // The window's view file goes to the data folder (CarpetaBase) before the program's.
    CarpetaBase = carpeta();
    // Both folders point to the test's folder, so the check below can find the view file written
    // when the agendas are shown side by side.
    CarpetaPrograma = carpeta();
    TfrmAgenda* w = abrir(false);
    // Each trigger toggles the view and the action's text offers the way back: all agendas, then
    // SOLO MI AGENDA.
    w->aVerAgendas->trigger();
    EXPECT_EQ(w->aVerAgendas->text(), "SOLO MI AGENDA");
    EXPECT_EQ(w->planificador->recursos(), (QStringList{"ANA", "LUIS", "PEDRO"}));
    EXPECT_TRUE(QFile::exists(carpeta() + "/vista_agenda.fr"));

    // CuandoAbra runs the lambda when the editor opens from the double click below, filling the
    // subject and confirming with OK.
    CuandoAbra<TdlgCita>([](TdlgCita* d) {
        EXPECT_EQ(d->deFin->dateTime(), Dt("2025-03-04 10:30"));   // 10:00 + INTERVALO_CITAS 30
        EXPECT_EQ(d->windowTitle(), T("Alta y modificaciones de citas"));
        d->edAsunto->setText("en la columna de pedro");
        d->bOk->click();
    });
    QTest::mouseDClick(w->planificador, Qt::LeftButton, {}, w->planificador->puntoDe(Dt("2025-03-04 10:00"), "PEDRO"));
    // RESOURCEID is cast to varchar so it can be joined to CODUSUARIO; both read PEDRO because the
    // appointment belongs to the column it was created in.
    EXPECT_EQ(valor("select CODUSUARIO || '/' || cast(RESOURCEID as varchar(20)) from AGENDAX").toString(), "PEDRO/PEDRO");
    // Pedro, without the right, sees it as his.
    EXPECT_EQ(CargarCitas(false, "pedro", false).size(), 1);

    // Back to one's own agenda there are no resource columns.
    w->aVerAgendas->trigger();
    EXPECT_EQ(w->aVerAgendas->text(), "VER AGENDAS");
    EXPECT_TRUE(w->planificador->recursos().isEmpty());
    w->close();
}

TEST_F(VentanaAgenda, ElEditorMuestraElLugarNoListadoYOfreceLosTiposNuevos) {
    dm->NuevaConsulta("insert into TIPOS_VISITAS (CODIGO, DESCRIPCION) values (1, 'VISITA')")->execute();
    commit();
    // LLAMADA ANTIGUA is not among TIPOS_VISITAS, yet the editor must show it as the type.
    const int id = fila("ana", "2025-03-04 10:00", "revisión", "AGENDAX", "LLAMADA ANTIGUA");
    Cita c = CargarCitas(false, "ana", false).value(0);
    ASSERT_EQ(c.id, id);
    Horario h;
    {
        // The last argument false opens the editor for changes; true, further down, opens it
        // read-only for the history.
        TdlgCita d(c, h, false);
        d.show();
        EXPECT_EQ(d.cbTipo->currentText(), "LLAMADA ANTIGUA");
        EXPECT_EQ(d.deFin->dateTime(), Dt("2025-03-04 11:00"));   // an existing one keeps its end
        EXPECT_EQ(T(Leyendas()[d.cbLeyenda->currentIndex()].texto), "Ninguno");
        // A type added meanwhile is offered when the list opens.
        dm->NuevaConsulta("insert into TIPOS_VISITAS (CODIGO, DESCRIPCION) values (2, 'ASAMBLEA')")->execute();
        commit();
        // Opening the popup reloads the list, so ASAMBLEA, added after the dialog opened, is then
        // found.
        d.cbTipo->showPopup();
        d.cbTipo->hidePopup();
        EXPECT_GE(d.cbTipo->findText("ASAMBLEA"), 0);
        d.cbTipo->setCurrentIndex(d.cbTipo->findText("VISITA"));
        // The legend's colour must map back to index 9, and the chosen type is copied into the
        // location.
        d.cbLeyenda->setCurrentIndex(9);
        EXPECT_EQ(d.cita().ubicacion, "VISITA");
        EXPECT_EQ(LeyendaDeColor(d.cita().color), 9);
    }
    {
        TdlgCita d(c, h, true);
        d.show();
        EXPECT_EQ(d.windowTitle(), T("Ver histórico de la cita"));
        EXPECT_FALSE(d.edAsunto->isEnabled());
        EXPECT_FALSE(d.bOk->isEnabled());
        EXPECT_FALSE(d.bBorrar->isEnabled());
    }
    {   // the end before the start is refused
        Respondedor r;
        r.responder(mrOk);
        TdlgCita d(c, h, false);
        d.deFin->setDateTime(Dt("2025-03-04 09:00"));
        // accept is called directly; an end at 09:00 for a start at 10:00 is refused, the notice
        // is answered with Ok, and the dialog stays rejected.
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(r.ultimo().texto, T("La fecha final es anterior a la fecha de inicio"));
    }
}

TEST_F(VentanaAgenda, GrabarLaConfiguracionRecargaLaAgendaAbierta) {
    // The entries are registered before MostrarAgenda; VentanaAbierta then finds the window by its
    // object name.
    Entradas::RegistrarEntradasAsambleas();
    Entradas::MostrarAgenda(false);
    auto* w = qobject_cast<TfrmAgenda*>(VentanaAbierta("frmAgenda"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->planificador->horario().inicio, QTime(9, 0));
    // Added after the window loaded, so it appears only once something reloads.
    fila("ana", "2025-03-04 10:00", "nueva de otro puesto");
    auto* c = new TfrmConfiguraAgenda;
    c->Abrir();
    c->show();
    c->cbHoraInicio->setCurrentText("08:00");
    // setCurrentText does not emit activated, which fires only on a user's choice, so the signal
    // is emitted by hand.
    emit c->cbHoraInicio->activated(c->cbHoraInicio->currentIndex());
    {
        Respondedor r;
        r.responder(mrSi);
        // Si confirms the save: the start moves from 09:00 to 08:00 and the reload brings in the
        // appointment added meanwhile.
        c->btnpost->trigger();
    }
    EXPECT_EQ(w->planificador->horario().inicio, QTime(8, 0));
    EXPECT_EQ(w->planificador->citas().size(), 1);
    // A refused save reloads as well.
    fila("ana", "2025-03-05 10:00", "otra");
    // An end at 06:00 before the 08:00 start makes the save refused, answered with Ok; the reload
    // still brings the second appointment.
    c->cbHoraFin->setCurrentText("06:00");
    emit c->cbHoraFin->activated(c->cbHoraFin->currentIndex());
    {
        Respondedor r;
        r.responder(mrOk);
        c->btnpost->trigger();
    }
    EXPECT_EQ(w->planificador->citas().size(), 2);
    {
        Respondedor r;
        // Any question asked on closing the configuration is accepted.
        r.aceptarTodo();
        c->close();
    }
    // Opening the history reuses the window.
    Entradas::MostrarAgenda(true);
    EXPECT_EQ(VentanaAbierta("frmAgenda"), w);
    EXPECT_TRUE(w->historico());
    EXPECT_TRUE(w->planificador->soloLectura());
    EXPECT_TRUE(w->planificador->citas().isEmpty());   // the archive is empty
    // Both appointments are due by 10:00 on 5 March, yet the history gives none; back live, the
    // same check gives 2.
    EXPECT_EQ(w->comprobarRecordatorios(Dt("2025-03-05 10:00")), 0);
    Entradas::MostrarAgenda(false);
    EXPECT_FALSE(w->historico());
    EXPECT_FALSE(w->planificador->soloLectura());
    Respondedor r;
    r.aceptarTodo();
    EXPECT_EQ(w->comprobarRecordatorios(Dt("2025-03-05 10:00")), 2);
}

TEST_F(VentanaAgenda, ElSegundoPuestoQueMueveLaCitaRecibeElAviso) {
    const int id = fila("ana", "2025-03-04 10:00", "reunión");
    TfrmAgenda* w = abrir(false);
    const Cita c = w->planificador->citas().value(0);
    // INICIO + 1 moves the start one day, to 5 March, as the window shows afterwards.
    Consulta mover(otroPuesto().datos, otroPuesto().transacion, "update AGENDAX set INICIO = INICIO + 1 where ID = :ID");
    mover.bind("ID", id).execute();
    otroPuesto().transacion.commitRetaining();
    Respondedor r;
    r.responder(mrOk);
    // A 30-minute move of the stale copy fails and brings exactly one notice.
    EXPECT_FALSE(w->moverCita(c, c.inicio.addSecs(1800), c.fin.addSecs(1800)));
    ASSERT_EQ(r.numVistos(), 1);
    // Only the first 40 characters of the conflict text are required in the message.
    EXPECT_TRUE(r.ultimo().texto.contains(T(TextosErrorBD::kCambiadoEnOtroPuesto).left(40)));
    // The window shows the other workstation's row.
    EXPECT_EQ(w->planificador->citas().value(0).inicio, Dt("2025-03-05 10:00"));
    w->close();
}

TEST_F(VentanaAgenda, ElListadoRechazaElRangoInvertidoYAvisaSinFilas) {
    fila("TODOS", "2025-03-04 10:00", "de todos");
    TfrmListAgenda l;
    // The start date is after the end date, so printing is refused with kRangoInvertido.
    l.edDesde->setDate(QDate(2025, 3, 5));
    l.edHasta->setDate(QDate(2025, 3, 4));
    Respondedor r;
    // One Ok for each of the two notices that follow.
    r.responder(mrOk).responder(mrOk);
    EXPECT_FALSE(l.Imprimir());
    EXPECT_EQ(r.ultimo().texto, T(kRangoInvertido));
    l.edDesde->setDate(l.edDesde->minimumDate());   // empty
    EXPECT_FALSE(l.Imprimir());                       // "TODOS" rows are not listed without the right
    EXPECT_EQ(r.ultimo().texto, T(kSinRegistros));
    EXPECT_EQ(r.ultimo().tipo, tmConfirmacion);
}

TEST_F(VentanaAgenda, LasVistasCambianLosDiasMostrados) {
    TfrmAgenda* w = abrir(false);
    struct Caso {
        QAction* accion;
        QDate primero, ultimo;
    };
    // Qt numbers Monday as 1, so on a Wednesday (3) lunes is two days back; the working week runs
    // from Monday to Friday.
    const QDate hoy = QDate::currentDate(), lunes = hoy.addDays(1 - hoy.dayOfWeek());
    // Around 4 March 2025: the week runs Monday 3 to Sunday 9, the month shows six full weeks from
    // 24 February to 6 April, 42 days, and the year runs from 1 January to 31 December.
    const Caso casos[] = {
        {w->aDiario, QDate(2025, 3, 4), QDate(2025, 3, 4)},
        {w->aSemana, QDate(2025, 3, 3), QDate(2025, 3, 9)},
        {w->aMes, QDate(2025, 2, 24), QDate(2025, 4, 6)},
        {w->aAnual, QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {w->aTrabajoSemanal, lunes, lunes.addDays(4)},   // the working days of this week
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.accion->text().toStdString());
        c.accion->trigger();
        EXPECT_EQ(w->planificador->primerDia(), c.primero);
        EXPECT_EQ(w->planificador->ultimoDia(), c.ultimo);
    }
    // "Columna Simple": the week's days one under another.
    w->aSemana->trigger();
    w->planificador->setFecha(QDate(2025, 3, 4));
    fila("ana", "2025-03-03 10:00", "lunes");
    fila("ana", "2025-03-04 10:00", "martes");
    // The two appointments were inserted after the window loaded, so the agenda is read again
    // before it is laid out.
    w->abrirAgenda();
    w->aOpSemSimple->setChecked(true);
    {
        // With the simple column, Monday's and Tuesday's pieces share a left edge and differ in
        // top; unchecked, they stand side by side.
        const auto& p = w->planificador->piezas();
        ASSERT_EQ(p.size(), 2);
        EXPECT_EQ(p[0].rect.left(), p[1].rect.left());
        EXPECT_NE(p[0].rect.top(), p[1].rect.top());
        EXPECT_EQ(w->planificador->primerDia(), QDate(2025, 3, 3));
    }
    w->aOpSemSimple->setChecked(false);
    EXPECT_NE(w->planificador->piezas()[0].rect.left(), w->planificador->piezas()[1].rect.left());
    // "Comprimir fin de Semana" (checked at start): Saturday's column is narrower than Monday's.
    const int idLunes = fila("ana", "2025-03-03 12:00", "lunes 2"), sabado = fila("ana", "2025-03-08 12:00", "sabado 2");
    w->abrirAgenda();
    EXPECT_TRUE(w->aOpSemComprimir->isChecked());
    // Saturday narrower than two thirds of Monday: a 150-pixel Monday needs a Saturday of under
    // 100.
    EXPECT_LT(w->planificador->rectDe(sabado).width() * 3, w->planificador->rectDe(idLunes).width() * 2);
    w->aOpSemComprimir->setChecked(false);
    // Uncompressed, the two widths differ by 2 pixels at most.
    EXPECT_NEAR(w->planificador->rectDe(sabado).width(), w->planificador->rectDe(idLunes).width(), 2);
    // A cell of the compressed weekend still gives its own day.
    w->aOpSemComprimir->setChecked(true);
    // Sunday 12:00 maps back to Sunday and not to the Saturday beside it.
    EXPECT_EQ(w->planificador->celdaEn(w->planificador->puntoDe(Dt("2025-03-09 12:00"))).first, Dt("2025-03-09 12:00"));
    // Emptied so the month part below starts with only its own two appointments.
    dm->NuevaConsulta("delete from AGENDAX")->execute();
    commit();

    // "Mensual: Comprimir fin de semana" compresses the month, not the year.
    w->aMes->trigger();
    w->planificador->setFecha(QDate(2025, 3, 4));
    fila("ana", "2025-03-08 10:00", "sabado");
    fila("ana", "2025-03-09 10:00", "domingo");
    w->abrirAgenda();
    w->aOpMesComprimir->setChecked(true);
    EXPECT_TRUE(w->planificador->comprimirFinSemanaMes);
    // The year's option stays off while the month is compressed.
    EXPECT_FALSE(w->planificador->anualSoloTodoElDia);
    const auto& p = w->planificador->piezas();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].rect.left(), p[1].rect.left());   // Saturday over Sunday in one column
    EXPECT_NE(p[0].rect.top(), p[1].rect.top());
    w->close();
}

TEST_F(VentanaAgenda, MoverUnaOcurrenciaLaSeparaYLaSerieSigue) {
    TfrmAgenda* w = abrir(false);
    Cita serie;
    serie.tipo = kRepetitiva;
    serie.inicio = Dt("2025-03-03 10:00");
    serie.fin = Dt("2025-03-03 11:00");
    serie.asunto = "junta";
    // A daily series of three from Monday 3 March gives Monday, Tuesday and Wednesday, all inside
    // the week of 4 March.
    RepeticionCitas::PonerRegla(serie, "FREQ=DAILY;COUNT=3");
    ASSERT_TRUE(w->crearCita(serie, {}));
    w->verVista(TPlanificador::Semanal);
    w->irAFecha(QDate(2025, 3, 4));
    ASSERT_EQ(w->planificador->mostradas().size(), 3);
    Cita segunda;
    for (const Cita& c : w->planificador->mostradas())
        if (c.indice == 1) segunda = c;
    ASSERT_EQ(segunda.inicio, Dt("2025-03-04 10:00"));
    ASSERT_TRUE(w->moverCita(segunda, Dt("2025-03-04 16:00"), Dt("2025-03-04 17:00")));
    // The move stores one extra row with TIPE 2, occurrence index 1 and a parent, while the other
    // two occurrences keep 10:00.
    EXPECT_EQ(valor("select count(*) from AGENDAX where TIPE = 2 and RECURRENCEINDEX = 1 and PARENTID is not null").toInt(), 1);
    QStringList vistas;
    for (const Cita& c : w->planificador->mostradas()) vistas << c.inicio.toString("dd hh:mm");
    vistas.sort();
    EXPECT_EQ(vistas, (QStringList{"03 10:00", "04 16:00", "05 10:00"}));

    // Deleting the series takes its changed occurrence with it.
    Cita fila;
    // The series row is found in citas() by its type rather than by position.
    for (const Cita& c : w->planificador->citas())
        if (c.tipo == kRepetitiva) fila = c;
    ASSERT_TRUE(w->borrarCita(fila));
    // Deleting the series leaves AGENDAX empty, so the moved occurrence went with it.
    EXPECT_EQ(valor("select count(*) from AGENDAX").toInt(), 0);
    w->close();
}

TEST_F(VentanaAgenda, ElMenuDelBotonDerechoOfreceCrearSoloEnVivo) {
    for (bool historico : {false, true}) {
        SCOPED_TRACE(historico ? "historia" : "en vivo");
        TfrmAgenda* w = abrir(historico);
        QStringList vistos;
        // The menu comes back to the caller, and unique_ptr deletes it when the iteration ends.
        std::unique_ptr<QMenu> m(w->planificador->menuContextual(w->planificador->puntoDe(Dt("2025-03-04 12:00"))));
        // Separators are skipped so only the action texts are compared.
        for (QAction* a : m->actions())
            if (!a->isSeparator()) vistos << a->text();
        const QStringList esperados = historico ? QStringList{"Hoy", "Ir a la fecha..."}
                                                : QStringList{"Nueva Cita", "Nueva Cita todo el dia", "Nueva Cita repetitiva",
                                                              "Hoy", "Ir a la fecha..."};
        EXPECT_EQ(vistos, esperados);
        w->close();
    }
}

TEST_F(VentanaAgenda, LasCitasDeTodoElDiaVanEncimaDeLasHoras) {
    TfrmAgenda* w = abrir(false);
    Cita fiesta;
    fiesta.inicio = Dt("2025-03-04 00:00");
    // An all-day appointment for 4 March together with an ordinary one from 8:00 to 9:00.
    fiesta.fin = Dt("2025-03-04 23:59");
    fiesta.opciones |= kTodoElDia;
    fiesta.asunto = "fiesta";
    ASSERT_TRUE(w->crearCita(fiesta, {}));
    Cita cita;
    cita.inicio = Dt("2025-03-04 08:00");
    cita.fin = Dt("2025-03-04 09:00");
    ASSERT_TRUE(w->crearCita(cita, {}));
    const auto& citas = w->planificador->citas();
    ASSERT_EQ(citas.size(), 2);
    const int idFiesta = citas[0].todoElDia() ? citas[0].id : citas[1].id;
    const int idCita = citas[0].todoElDia() ? citas[1].id : citas[0].id;
    const QRect f = w->planificador->rectDe(idFiesta), c = w->planificador->rectDe(idCita);
    // The all-day box ends above the 00:00 line, in a strip over the hours, and is shorter than
    // the one-hour box plus 20 pixels.
    EXPECT_LT(f.bottom(), w->planificador->puntoDe(Dt("2025-03-04 00:00")).y());
    EXPECT_LT(f.height(), c.height() + 20);
    // Without the strip, it fills the day's column.
    w->aOpDiaTodo->setChecked(false);
    // Without the strip it spans the day's hours, more than ten one-hour boxes tall.
    EXPECT_GT(w->planificador->rectDe(idFiesta).height(), c.height() * 10);
    w->close();
}

TEST_F(VentanaAgenda, LaVentanaDeRecordatoriosIgnoraYVuelveARecordar) {
    const int viva = fila("ana", "2025-03-04 10:00", "viva");
    const int otra = fila("ana", "2025-03-04 10:30", "otra");
    TfrmAgenda* w = abrir(false);
    // Checked at 10:30, both are due: the 10:00 one overdue by 30 minutes, the 10:30 one now.
    ASSERT_EQ(w->comprobarRecordatorios(Dt("2025-03-04 10:30")), 2);
    TfrmRecordatorios* v = w->ventanaRecordatorios();
    ASSERT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), "2 Recordatorios");
    auto filas = [v] {
        QStringList r;
        for (int i = 0; i < v->tvLista->topLevelItemCount(); ++i)
            r << v->tvLista->topLevelItem(i)->text(0) + " / " + v->tvLista->topLevelItem(i)->text(1);
        return r;
    };
    EXPECT_EQ(filas(), (QStringList{"viva / Vencida hace 30 minutos", "otra / Ahora"}));
    EXPECT_EQ(v->lbAsunto->text(), "viva");   // the first is chosen
    EXPECT_EQ(v->bRecordar->text(), "&Recordar");
    EXPECT_EQ(v->bIgnorar->text(), "&Ignorar");

    // "Recordar" in 10 minutes: stored, off the list until then.
    v->cbAplazar->setCurrentText("10 minutos");
    QTest::mouseClick(v->bRecordar, Qt::LeftButton);
    EXPECT_EQ(valor(QString("select REMINDERDATE from AGENDAX where ID = %1").arg(viva)).toDateTime(), Dt("2025-03-04 10:40"));
    EXPECT_EQ(filas(), (QStringList{"otra / Ahora"}));
    EXPECT_EQ(v->windowTitle(), "1 Recordatorio");
    // "Ignorar": off for good; nothing left, the window goes.
    QTest::mouseClick(v->bIgnorar, Qt::LeftButton);
    // Ignoring sets OPTIONS to kActiva, replacing the value fila stored; the list is then empty
    // and the window hides.
    EXPECT_EQ(valor(QString("select OPTIONS from AGENDAX where ID = %1").arg(otra)).toInt(), kActiva);
    EXPECT_FALSE(v->isVisible());

    // At 10:39 the deferred reminder is not yet due; at 10:40 it comes back, 40 minutes after its
    // 10:00 start.
    EXPECT_EQ(w->comprobarRecordatorios(Dt("2025-03-04 10:39")), 0);
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(w->comprobarRecordatorios(Dt("2025-03-04 10:40")), 1);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(filas(), (QStringList{"viva / Vencida hace 40 minutos"}));
    // Closed without an answer, it stays closed until another reminder comes.
    v->close();
    // Closing without an answer does not bring it back one minute later.
    EXPECT_EQ(w->comprobarRecordatorios(Dt("2025-03-04 10:41")), 0);
    EXPECT_FALSE(v->isVisible());
    // Ignore all works on the hidden window too: it stores kActiva for viva and empties the list.
    QTest::mouseClick(v->bIgnorarTodos, Qt::LeftButton);
    EXPECT_EQ(valor(QString("select OPTIONS from AGENDAX where ID = %1").arg(viva)).toInt(), kActiva);
    EXPECT_TRUE(v->lista().isEmpty());
    w->close();
}

TEST_F(VentanaAgenda, IgnorarUnRecordatorioCambiadoEnOtroPuestoAvisaYNoPisa) {
    const int id = fila("ana", "2025-03-04 10:00", "viva");
    TfrmAgenda* w = abrir(false);
    // The window has shown the reminder, so a later change at the other workstation makes its copy
    // stale.
    ASSERT_EQ(w->comprobarRecordatorios(Dt("2025-03-04 10:00")), 1);
    Consulta mover(otroPuesto().datos, otroPuesto().transacion, "update AGENDAX set INICIO = INICIO + 1 where ID = :ID");
    mover.bind("ID", id).execute();
    otroPuesto().transacion.commitRetaining();
    Respondedor r;
    r.responder(mrOk);
    QTest::mouseClick(w->ventanaRecordatorios()->bIgnorar, Qt::LeftButton);
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_TRUE(r.ultimo().texto.contains(T(TextosErrorBD::kCambiadoEnOtroPuesto).left(40)));
    // OPTIONS keeps the 6 that fila stored, so the refused Ignorar wrote nothing.
    EXPECT_EQ(valor(QString("select OPTIONS from AGENDAX where ID = %1").arg(id)).toInt(), 6);
    EXPECT_EQ(w->planificador->citas().value(0).inicio, Dt("2025-03-05 10:00"));   // read again
    w->close();
}

namespace {
// A move of the pointer with the left button held, as a drag sends it.
void Arrastrar(QWidget* w, const QPoint& p) {
    // The button causing the event is none while the left button is held, the state of a move
    // during a drag; sendEvent delivers it at once, so the drag state can be read on the next
    // line.
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
}  // namespace

TEST_F(VentanaAgenda, AlArrastrarSeVeLaCitaMoviendoseSinSalirDeSuUsuario) {
    PermisosUsuario.VER_TODAS_LAS_AGENDAS = "S";
    TfrmAgenda* w = abrir(false);
    TPlanificador* p = w->planificador;
    w->verAgendas();   // ANA, LUIS, PEDRO side by side
    ASSERT_EQ(p->recursos(), (QStringList{"ANA", "LUIS", "PEDRO"}));
    Cita c;
    c.inicio = Dt("2025-03-04 10:00");
    c.fin = Dt("2025-03-04 11:00");
    c.asunto = "visita";
    // The colour fills the box, so a pixel clear of the text tells where the appointment is
    // painted.
    c.color = Leyendas()[5].color;   // "Urgente": 252, 182, 116
    ASSERT_TRUE(w->crearCita(c, "ANA"));
    const int id = p->citas().value(0).id;
    const QColor urgente(252, 182, 116);
    const QRect antes = p->rectDe(id);
    ASSERT_FALSE(antes.isNull());
    // Three pixels below the top, at mid-width, is inside the 10:00 cell and away from the lower
    // edge that stretches.
    const QPoint agarre = antes.topLeft() + QPoint(antes.width() / 2, 3);   // in the 10:00 cell
    auto colorEn = [p](const QPoint& q) { return p->grab().toImage().pixelColor(q); };
    // Four pixels in from the box's bottom-right corner, where no text is drawn.
    auto dentro = [](const QRect& r) { return r.bottomRight() - QPoint(4, 4); };   // clear of the text

    // Where the pointer goes and in which user's column, and the times the drag must show.
    struct Paso {
        const char* destino;   // where the pointer goes, in the column of...
        const char* recurso;
        const char* inicio;
        const char* fin;
    } pasos[] = {
        {"2025-03-04 12:00", "ANA", "2025-03-04 12:00", "2025-03-04 13:00"},
        {"2025-03-04 15:00", "PEDRO", "2025-03-04 15:00", "2025-03-04 16:00"},   // stays in ANA's column
    };
    QTest::mousePress(p, Qt::LeftButton, {}, agarre);
    // A press alone starts no drag; the first move does.
    EXPECT_FALSE(p->arrastre().valido());   // pressed, not moved yet
    for (const Paso& s : pasos) {
        SCOPED_TRACE(s.destino);
        Arrastrar(p, p->puntoDe(Dt(s.destino), s.recurso));
        const TPlanificador::Arrastre a = p->arrastre();
        ASSERT_TRUE(a.valido());
        EXPECT_EQ(a.inicio, Dt(s.inicio));
        EXPECT_EQ(a.fin, Dt(s.fin));
        // Even over PEDRO's column the box's top-left cell is ANA's at the new start, so the
        // appointment never changes user.
        EXPECT_EQ(p->celdaEn(a.rect.topLeft() + QPoint(2, 2)), qMakePair(Dt(s.inicio), QString("ANA")));
        // The box is one hour tall: its bottom equals its top plus the pixels between start and
        // end, give or take 3.
        EXPECT_NEAR(a.rect.bottom(), p->puntoDe(Dt(s.fin)).y() - p->puntoDe(Dt(s.inicio)).y() + a.rect.top(), 3);
        // The appointment itself is painted there, and only faded where it was.
        EXPECT_EQ(colorEn(dentro(a.rect)), urgente);
        EXPECT_NE(colorEn(dentro(antes)), urgente);
    }
    QTest::mouseRelease(p, Qt::LeftButton, {}, p->puntoDe(Dt("2025-03-04 15:00"), "PEDRO"));
    EXPECT_FALSE(p->arrastre().valido());
    // Releasing stores 15:00 and keeps ANA as both user and resource.
    EXPECT_EQ(valor(QString("select INICIO from AGENDAX where ID = %1").arg(id)).toDateTime(), Dt("2025-03-04 15:00"));
    EXPECT_EQ(valor(QString("select TRIM(CODUSUARIO) || '/' || TRIM(RESOURCEID) from AGENDAX where ID = %1").arg(id)).toString(),
              "ANA/ANA");
    EXPECT_EQ(colorEn(dentro(p->rectDe(id))), urgente);   // drawn at its new place, whole again

    // Escape drops the drag: nothing moves.
    QTest::mousePress(p, Qt::LeftButton, {}, p->rectDe(id).center());
    Arrastrar(p, p->puntoDe(Dt("2025-03-04 18:00"), "ANA"));
    ASSERT_TRUE(p->arrastre().valido());
    // Escape ends the drag, and the release that follows writes nothing: INICIO stays 15:00.
    QTest::keyClick(p, Qt::Key_Escape);
    EXPECT_FALSE(p->arrastre().valido());
    QTest::mouseRelease(p, Qt::LeftButton, {}, p->puntoDe(Dt("2025-03-04 18:00"), "ANA"));
    EXPECT_EQ(valor(QString("select INICIO from AGENDAX where ID = %1").arg(id)).toDateTime(), Dt("2025-03-04 15:00"));

    // The lower edge stretches it: the end follows, the start stays.
    const QRect r = p->rectDe(id);
    // Pressing one pixel above the lower edge grabs the edge; moving by the pixels of one hour
    // takes the end from 16:00 to 17:00.
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(r.center().x(), r.bottom() - 1));
    Arrastrar(p, QPoint(r.center().x(), r.bottom() - 1 + (p->puntoDe(Dt("2025-03-04 17:00")).y() - p->puntoDe(Dt("2025-03-04 16:00")).y())));
    EXPECT_EQ(p->arrastre().inicio, Dt("2025-03-04 15:00"));
    EXPECT_EQ(p->arrastre().fin, Dt("2025-03-04 17:00"));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(r.center().x(), r.bottom() - 1 + (p->puntoDe(Dt("2025-03-04 17:00")).y() - p->puntoDe(Dt("2025-03-04 16:00")).y())));
    EXPECT_EQ(valor(QString("select FINISH from AGENDAX where ID = %1").arg(id)).toDateTime(), Dt("2025-03-04 17:00"));

    // The month: the appointment goes to the day box under the pointer, at its own time.
    w->verAgendas();
    w->aMes->trigger();
    const QRect m = p->rectDe(id);
    ASSERT_FALSE(m.isNull());
    QTest::mousePress(p, Qt::LeftButton, {}, m.center());
    const QRect jueves = p->cajaDia(QDate(2025, 3, 6));
    Arrastrar(p, jueves.center());
    const TPlanificador::Arrastre a = p->arrastre();
    ASSERT_TRUE(a.valido());
    // Dropped on Thursday 6 March, it keeps its 15:00 start and its box fits inside that day's
    // box.
    EXPECT_EQ(a.inicio, Dt("2025-03-06 15:00"));
    EXPECT_TRUE(jueves.contains(a.rect));
    EXPECT_EQ(colorEn(dentro(a.rect)), urgente);
    QTest::mouseRelease(p, Qt::LeftButton, {}, jueves.center());
    EXPECT_EQ(valor(QString("select INICIO from AGENDAX where ID = %1").arg(id)).toDateTime(), Dt("2025-03-06 15:00"));

    // The week in a single column: back to Tuesday's box.
    w->aSemana->trigger();
    // In the single-column week, dropping on Tuesday's box brings it back to 4 March at 15:00.
    w->aOpSemSimple->setChecked(true);
    p->setFecha(QDate(2025, 3, 4));
    const QRect s = p->rectDe(id);
    ASSERT_FALSE(s.isNull());
    QTest::mousePress(p, Qt::LeftButton, {}, s.center());
    const QRect martes = p->cajaDia(QDate(2025, 3, 4));
    Arrastrar(p, martes.center());
    EXPECT_TRUE(martes.contains(p->arrastre().rect));
    EXPECT_EQ(colorEn(dentro(p->arrastre().rect)), urgente);
    QTest::mouseRelease(p, Qt::LeftButton, {}, martes.center());
    EXPECT_EQ(valor(QString("select INICIO from AGENDAX where ID = %1").arg(id)).toDateTime(), Dt("2025-03-04 15:00"));
    w->close();
}

TEST_F(VentanaAgenda, ElEditorOfreceLasAntelacionesDelRecordatorioYGuardaLaElegida) {
    // A stored reminder lead, the text the list shows for it, and the entry just above it.
    const struct {
        int minutos;
        const char* visto;
        const char* anterior;   // the entry above it in the list
    } casos[] = {
        {0, "0 minutos", ""},
        {15, "15 minutos", "10 minutos"},
        {25, "25 minutos", "20 minutos"},   // of no entry: shown in its place
        {1440, "1 día", "18 horas"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.minutos);
        Cita c;
        c.id = 1;
        c.inicio = Dt("2025-03-04 10:00");
        c.fin = Dt("2025-03-04 11:00");
        c.opciones = kActiva | kConRecordatorio;
        c.minutosRecordatorio = k.minutos;
        TdlgCita d(c, Horario{}, false);
        EXPECT_EQ(d.cbMinutos->currentText(), T(k.visto));
        // For 0 minutes the index before it is -1, for which itemText gives an empty string,
        // matching "".
        EXPECT_EQ(d.cbMinutos->itemText(d.cbMinutos->currentIndex() - 1), T(k.anterior));
        EXPECT_EQ(d.cita().minutosRecordatorio, k.minutos);
        // Choosing 1 hour gives 60 minutes, and the reminder date is 10:00 minus 60 minutes,
        // 09:00.
        d.cbMinutos->setCurrentText("1 hora");
        EXPECT_EQ(d.cita().minutosRecordatorio, 60);
        EXPECT_EQ(d.cita().fechaRecordatorio, Dt("2025-03-04 09:00"));
    }
}

TEST_F(VentanaAgenda, AlAbrirLaAgendaEnVivoSaleLoQueYaAvisaYEnElHistoricoNo) {
    // A start one minute ago makes the appointment already due when the live agenda opens.
    const QByteArray ahora = QDateTime::currentDateTime().addSecs(-60).toString("yyyy-MM-dd hh:mm").toLatin1();
    fila("ana", ahora.constData(), "ya toca");
    Entradas::RegistrarEntradasAsambleas();
    Entradas::MostrarAgenda(false);
    auto* w = qobject_cast<TfrmAgenda*>(VentanaAbierta("frmAgenda"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->ventanaRecordatorios()->isVisible());
    EXPECT_EQ(w->ventanaRecordatorios()->lista().value(0).cita.asunto, "ya toca");
    // Reopening as history hides the reminders window.
    Entradas::MostrarAgenda(true);
    EXPECT_FALSE(w->ventanaRecordatorios()->isVisible());
    w->close();
}

TEST_F(VentanaAgenda, EnLaLineaDeTiempoSeArrastraPorLasHorasDentroDeLaFilaDelUsuario) {
    PermisosUsuario.VER_TODAS_LAS_AGENDAS = "S";
    TfrmAgenda* w = abrir(false);
    TPlanificador* p = w->planificador;
    w->verAgendas();
    // In the time line hours run across and each user has a row.
    w->aMostrarTiempo->trigger();
    p->setFecha(QDate(2025, 3, 4));
    Cita c;
    c.inicio = Dt("2025-03-04 10:00");
    c.fin = Dt("2025-03-04 13:00");
    c.asunto = "obra";
    ASSERT_TRUE(w->crearCita(c, "ANA"));
    const int id = p->citas().value(0).id;
    const QRect r = p->rectDe(id);
    ASSERT_FALSE(r.isNull());
    const QPoint agarre = p->puntoDe(Dt("2025-03-04 10:00"), "ANA");
    ASSERT_TRUE(r.contains(agarre));
    EXPECT_EQ(p->celdaEn(agarre), qMakePair(Dt("2025-03-04 10:00"), QString("ANA")));

    QTest::mousePress(p, Qt::LeftButton, {}, agarre);
    // Dropping over PEDRO's row moves it in time only: the box keeps its top, ANA's row.
    for (const char* recurso : {"ANA", "PEDRO"}) {   // in another user's row it stays in ANA's
        SCOPED_TRACE(recurso);
        Arrastrar(p, p->puntoDe(Dt("2025-03-05 08:00"), recurso));
        const TPlanificador::Arrastre a = p->arrastre();
        ASSERT_TRUE(a.valido());
        // The three-hour length is kept: 08:00 to 11:00 on 5 March.
        EXPECT_EQ(a.inicio, Dt("2025-03-05 08:00"));
        EXPECT_EQ(a.fin, Dt("2025-03-05 11:00"));
        EXPECT_EQ(a.rect.top(), r.top());
    }
    QTest::mouseRelease(p, Qt::LeftButton, {}, p->puntoDe(Dt("2025-03-05 08:00"), "PEDRO"));
    EXPECT_EQ(valor(QString("select INICIO from AGENDAX where ID = %1").arg(id)).toDateTime(), Dt("2025-03-05 08:00"));
    EXPECT_EQ(valor(QString("select TRIM(CODUSUARIO) from AGENDAX where ID = %1").arg(id)).toString(), "ANA");

    // The right edge stretches the end.
    const QRect n = p->rectDe(id);
    const QPoint borde(n.right() - 1, n.center().y());
    // paso is the pixels of two hours, so dragging the right edge by it takes the end from 11:00
    // to 13:00.
    const int paso = p->puntoDe(Dt("2025-03-05 13:00"), "ANA").x() - p->puntoDe(Dt("2025-03-05 11:00"), "ANA").x();
    QTest::mousePress(p, Qt::LeftButton, {}, borde);
    Arrastrar(p, borde + QPoint(paso, 0));
    EXPECT_EQ(p->arrastre().inicio, Dt("2025-03-05 08:00"));
    EXPECT_EQ(p->arrastre().fin, Dt("2025-03-05 13:00"));
    QTest::mouseRelease(p, Qt::LeftButton, {}, borde + QPoint(paso, 0));
    EXPECT_EQ(valor(QString("select FINISH from AGENDAX where ID = %1").arg(id)).toDateTime(), Dt("2025-03-05 13:00"));
    w->close();
}

TEST_F(VentanaAgenda, LaRepeticionDeUnaSerieImportadaConservaLaReglaQueNoSeCambia) {
    // Rules of other calendars, with parts the dialog does not show: OK keeps them as they came;
    // a change of what it shows keeps the rest while the frequency stays.
    const struct {
        const char* regla;
        const char* veces;   // typed into "Terminar después de"; null: OK at once
        const char* queda;
    } casos[] = {
        {"FREQ=MONTHLY;BYDAY=-1FR", nullptr, "FREQ=MONTHLY;BYDAY=-1FR"},
        {"FREQ=MONTHLY;BYMONTHDAY=15;COUNT=12", nullptr, "FREQ=MONTHLY;BYMONTHDAY=15;COUNT=12"},
        {"FREQ=MONTHLY;COUNT=6;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", nullptr, "FREQ=MONTHLY;COUNT=6;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {"FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=19", nullptr, "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=19"},
        {"FREQ=WEEKLY;WKST=SU;BYDAY=TU,TH", nullptr, "FREQ=WEEKLY;WKST=SU;BYDAY=TU,TH"},
        {"FREQ=MONTHLY;COUNT=6;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", "3", "FREQ=MONTHLY;COUNT=3;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {"FREQ=MONTHLY;BYMONTHDAY=15;COUNT=12", "4", "FREQ=MONTHLY;COUNT=4;BYMONTHDAY=15"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.regla) + (k.veces ? " y veces" : ""));
        Cita c;
        c.id = 5;
        c.tipo = kRepetitiva;
        c.inicio = Dt("2026-01-30 10:00");
        c.fin = Dt("2026-01-30 11:00");
        // The RRULE line comes first, with an excluded date and a time zone after it; both lines
        // must survive the dialog.
        c.recurrencia = "RRULE:" + T(k.regla) + "\nEXDATE:20260227T100000\nTZID:UTC";
        TdlgCita d(c, Horario{}, false);
        d.show();
        const QString descripcion = RepeticionCitas::Descripcion(c);
        EXPECT_EQ(d.findChild<QLabel*>("lbRepeticion")->text(), descripcion);
        const char* veces = k.veces;
        // CuandoAbra handles the repetition dialog: if a count is given, Ctrl+A selects the spin
        // box text and the number replaces it; Return then confirms.
        CuandoAbra<TdlgRepeticion>([veces](TdlgRepeticion* r) {
            if (veces) {
                r->spVeces->setFocus();
                QTest::keyClick(r->spVeces, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(r->spVeces, veces);
            }
            // Return goes to the focused widget, or to the dialog when nothing has focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : r, Qt::Key_Return);
        });
        d.bRepeticion->setFocus();
        // Space on the focused button opens the repetition dialog, as the keyboard would.
        QTest::keyClick(d.bRepeticion, Qt::Key_Space);
        EXPECT_EQ(RepeticionCitas::Regla(d.cita()), T(k.queda));
        if (!veces) {
            // With OK at once the text comes back unchanged and the editor counts as not modified.
            EXPECT_EQ(d.cita().recurrencia, c.recurrencia);   // the deleted date and the clock too
            EXPECT_FALSE(d.modificada());
        } else {
            // With a new count, COUNT takes the typed value and sits right after FREQ, while
            // BYDAY, BYSETPOS, BYMONTHDAY and the trailing lines stay.
            EXPECT_TRUE(d.cita().recurrencia.endsWith("\nEXDATE:20260227T100000\nTZID:UTC"));
            Respondedor r;
            // The count change leaves the editor modified, so closing asks to save and the answer
            // No drops it.
            r.responder(mrNo);   // "Desea grabar los cambios?" on leaving
            d.close();
        }
        d.close();
    }
}

TEST_F(VentanaAgenda, ElNavegadorMuestraTresMesesSeguidosYElDiaSusHorasConCitasLegibles) {
    const int id = fila("ana", "2025-03-04 10:00", "revisión de la caldera con el presidente");
    TfrmAgenda* w = abrir(false);
    auto meses = [&] {
        QStringList r;
        for (QCalendarWidget* n : w->navegador) r << QString("%1/%2").arg(n->monthShown()).arg(n->yearShown());
        return r;
    };
    // The navigator shows March 2025 and the two following months.
    EXPECT_EQ(meses(), (QStringList{"3/2025", "4/2025", "5/2025"}));
    // 20 May is shown already, so the months stay and only the third calendar selects it.
    w->irAFecha(QDate(2025, 5, 20));   // shown already: the months stay
    EXPECT_EQ(meses(), (QStringList{"3/2025", "4/2025", "5/2025"}));
    EXPECT_EQ(w->navegador[2]->selectedDate(), QDate(2025, 5, 20));
    // 2 November is not shown, so the three months start from November and run into January 2026.
    w->irAFecha(QDate(2025, 11, 2));
    EXPECT_EQ(meses(), (QStringList{"11/2025", "12/2025", "1/2026"}));
    w->irAFecha(QDate(2025, 3, 4));

    TPlanificador* p = w->planificador;
    const int linea = p->fontMetrics().height();
    struct {
        TPlanificador::Vista vista;
        // The minimum number of text lines the one-hour box must hold in that view.
        int lineas;   // the appointment of an hour holds at least this many lines of text
    } vistas[] = {{TPlanificador::Diaria, 2}, {TPlanificador::Semanal, 2}, {TPlanificador::Mensual, 1}};
    for (const auto& v : vistas) {
        SCOPED_TRACE(int(v.vista));
        w->verVista(v.vista);
        QApplication::processEvents();
        EXPECT_GE(p->rectDe(id).height(), v.lineas * linea);
    }
    // The day view's ruler: every half hour a row of a line at least, its hour written beside it.
    w->verVista(TPlanificador::Diaria);
    QApplication::processEvents();
    const int y10 = p->rectDe(id).top();
    EXPECT_GE(p->rectDe(id).height(), 2 * linea);
    // The planner is painted into an image so the ruler's pixels can be read.
    QImage img(p->size(), QImage::Format_RGB32);
    p->pintarEn(img);
    int oscuros = 0;
    // Counts dark pixels, grey under 100, in the left 48 pixels over one line from the 10:00 box's
    // top, where the hour is written.
    for (int y = y10; y < y10 + linea; ++y)
        for (int x = 0; x < 48; ++x) oscuros += qGray(img.pixel(x, y)) < 100;
    EXPECT_GT(oscuros, 0) << "no hour beside 10:00";
    // The window shows the working time without scrolling by hand.
    EXPECT_TRUE(w->desplazamiento->viewport()->rect().contains(p->mapTo(w->desplazamiento->viewport(), QPoint(60, y10))));
    w->close();
}
