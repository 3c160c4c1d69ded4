/*
 * Implements the agenda window: a TPlanificador grid inside a scroll area, three month calendars
 * and a menu bar with a tool bar. The scheduler's signals for new, opened, moved and deleted
 * appointments, and for changed labels and states, reach methods that write through the
 * ReglasCitas functions, commit-retaining, then reread only the touched rows with refrescar. When
 * Proteger reports a failed write, the whole agenda is reloaded instead. Abrir chooses live or
 * history mode through historico_: in history the creating, changing and deleting methods return
 * early and the 30-second reminder clock stops. The file also holds TfrmListAgenda, the date-range
 * print dialog, and MostrarAgendaVentana, the entry that opens the window.
 */
#include "uAgenda.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "FuenteInforme.h"
#include "RepeticionCitas.h"
#include "TextosPlanificador.h"
#include "defines.h"
#include "entradas_asambleas.h"
#include "moduloDatos.h"
#include "uEditorCita.h"
#include "uRecordatorios.h"
#include "uimprimir.h"
#include "umensajes.h"
#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ReglasCitas;

namespace {
// Literals are UTF-8 in the source, so accented captions such as "Histórico" need this decoding.
QString T(const char* s) { return QString::fromUtf8(s); }
QString X(const char* id) { return TextosPlanificador::Texto(id); }

// The marker files of the resource view, in the data folder.
QString Marcador(const char* nombre) { return FicheroPropio(QString::fromLatin1(nombre)); }
}  // namespace

// The scheduler is created before construirMenus because the option actions read its display
// fields for their initial checked state and write them back when toggled.
TfrmAgenda::TfrmAgenda(QWidget* parent) : QWidget(parent) {
    setObjectName("frmAgenda");
    setWindowTitle(T("Fichero de Agendas"));
    setAttribute(Qt::WA_DeleteOnClose);

    planificador = new TPlanificador(this);
    auto* barra = new QToolBar(this);
    barra->setObjectName("barraAgenda");
    construirMenus(barra);

    auto* izquierda = new QVBoxLayout;
    // Only the first calendar shows the navigation bar. The other two are turned by the
    // currentPageChanged connection below, so the three always show consecutive months.
    for (int i = 0; i < 3; ++i) {
        navegador[i] = new QCalendarWidget(this);
        navegador[i]->setObjectName(QString("navegador%1").arg(i));
        navegador[i]->setNavigationBarVisible(i == 0);
        navegador[i]->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        navegador[i]->setFirstDayOfWeek(Qt::Monday);
        navegador[i]->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));   // Spanish whatever the system's
        navegador[i]->setMaximumWidth(240);
        izquierda->addWidget(navegador[i]);
        connect(navegador[i], &QCalendarWidget::clicked, this, [this](const QDate& d) { planificador->setFecha(d); });
    }
    // Three months running: the second and third follow the first.
    connect(navegador[0], &QCalendarWidget::currentPageChanged, this, [this](int y, int m) { paginasNavegador(QDate(y, m, 1)); });
    // Starts on the current month and the two after it.
    paginasNavegador(QDate::currentDate());
    auto* recursos = new QHBoxLayout;
    bRecursoAnterior = new QPushButton("<", this);
    bRecursoSiguiente = new QPushButton(">", this);
    bRecursoAnterior->setToolTip(X("scxPrevResources"));
    bRecursoSiguiente->setToolTip(X("scxNextResources"));
    recursos->addWidget(bRecursoAnterior);
    recursos->addWidget(bRecursoSiguiente);
    bRecursoAnterior->setVisible(false);
    bRecursoSiguiente->setVisible(false);
    connect(bRecursoAnterior, &QPushButton::clicked, this, [this] { planificador->setPaginaRecursos(planificador->paginaRecursos() - 1); });
    connect(bRecursoSiguiente, &QPushButton::clicked, this, [this] { planificador->setPaginaRecursos(planificador->paginaRecursos() + 1); });
    izquierda->addLayout(recursos);
    izquierda->addStretch();

    // The time grid may be taller than the window: it scrolls.
    desplazamiento = new QScrollArea(this);
    desplazamiento->setObjectName("desplazamientoAgenda");
    // Lets the grid take the viewport's width. Its height still decides whether the area scrolls.
    desplazamiento->setWidgetResizable(true);
    desplazamiento->setFrameShape(QFrame::NoFrame);
    desplazamiento->setWidget(planificador);
    auto* cuerpo = new QHBoxLayout;
    cuerpo->addLayout(izquierda);
    cuerpo->addWidget(desplazamiento, 1);
    auto* l = new QVBoxLayout(this);
    l->addWidget(barra);
    l->addLayout(cuerpo, 1);

    connect(planificador, &TPlanificador::fechaCambiada, this, [this] { sincronizarNavegador(); });
    // Builds an unsaved appointment from the dragged range. A recurring one starts with a weekly
    // rule of ten occurrences set by PonerRegla. Nothing is written here: editarCita creates the
    // row only if the dialog is accepted.
    connect(planificador, &TPlanificador::nuevaCita, this,
            [this](const QDateTime& ini, const QDateTime& fin, const QString& recurso, int clase) {
                Cita c;
                c.inicio = ini;
                c.fin = fin;
                c.recurso = recurso;
                if (clase == TPlanificador::TodoElDia) c.opciones |= kTodoElDia;
                if (clase == TPlanificador::Repetitiva) {
                    c.tipo = kRepetitiva;
                    RepeticionCitas::PonerRegla(c, "FREQ=WEEKLY;COUNT=10");
                }
                editarCita(c, recurso);
            });
    connect(planificador, &TPlanificador::abrirCita, this, [this](const Cita& c) { editarCita(c); });
    connect(planificador, &TPlanificador::citaMovida, this,
            [this](const Cita& c, const QDateTime& i, const QDateTime& f) { moverCita(c, i, f); });
    connect(planificador, &TPlanificador::borrarCita, this, [this](const Cita& c) { borrarCita(c); });
    // Both label and state changes go through grabarEditada with the shown item as the row that
    // was read. Changing one occurrence of a series therefore creates a changed occurrence rather
    // than altering the whole series.
    connect(planificador, &TPlanificador::leyendaCambiada, this, [this](const Cita& c, int l) {
        Cita n = c;
        n.color = Leyendas().value(l).color;
        grabarEditada(n, c);
    });
    connect(planificador, &TPlanificador::estadoCambiado, this, [this](const Cita& c, int s) {
        Cita n = c;
        n.estado = s;
        grabarEditada(n, c);
    });
    // Reuses the menu action so both paths open the same go-to-date dialog.
    connect(planificador, &TPlanificador::irAFechaPedido, this, [this] { aIrFecha->trigger(); });

    // Runs only in live mode (see Abrir). Each tick rechecks reminders against the clock.
    reloj_ = new QTimer(this);
    reloj_->setInterval(30000);
    connect(reloj_, &QTimer::timeout, this, [this] { comprobarRecordatorios(QDateTime::currentDateTime()); });
}

// The argument is cast with static_cast and must be a QToolBar. The menu bar is non-native so it
// stays inside the window's tool bar instead of moving to a platform menu.
void TfrmAgenda::construirMenus(QWidget* barraW) {
    auto* barra = static_cast<QToolBar*>(barraW);
    auto* menus = new QMenuBar(this);
    menus->setNativeMenuBar(false);
    layout();   // the bar goes above the tool bar (see the constructor's layout)
    barra->addWidget(menus);

    // Each view action switches the scheduler through verVista, which also reanchors the date and
    // scrolls to working hours.
    auto vista = [this](const char* texto, TPlanificador::Vista v) {
        auto* a = new QAction(T(texto), this);
        connect(a, &QAction::triggered, this, [this, v] { verVista(v); });
        return a;
    };
    aDiario = vista("Diario", TPlanificador::Diaria);
    aTrabajoSemanal = vista("Trabajo Semanal", TPlanificador::TrabajoSemanal);
    aSemana = vista("Semana", TPlanificador::Semanal);
    aMes = vista("Mes", TPlanificador::Mensual);
    aMostrarTiempo = vista("Mostrar Tiempo", TPlanificador::LineaTiempo);
    aAnual = vista("Anual", TPlanificador::Anual);
    aIrFecha = new QAction(T("Ir a una Fecha"), this);
    // A modal picker that starts on the scheduler's date. Only an accepted dialog moves the grid.
    connect(aIrFecha, &QAction::triggered, this, [this] {
        QDialog d(this);
        d.setWindowTitle(X("scxGoToDateDialogCaption"));
        auto* cal = new QCalendarWidget(&d);
        cal->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
        cal->setFirstDayOfWeek(Qt::Monday);
        cal->setSelectedDate(planificador->fecha());
        auto* bb = BotonesOkCancelar(d);
        auto* l = new QVBoxLayout(&d);
        l->addWidget(cal);
        l->addWidget(bb);
        if (d.exec() == QDialog::Accepted) irAFecha(cal->selectedDate());
    });
    aVerAgendas = new QAction(T("VER AGENDAS"), this);
    // Wrapped in Proteger because verAgendas runs a query.
    connect(aVerAgendas, &QAction::triggered, this, [this] { Proteger([this] { verAgendas(); }); });
    aImprimir = new QAction(T("Imprimir Agenda"), this);
    connect(aImprimir, &QAction::triggered, this, [this] { imprimirAgenda(); });
    aSalir = new QAction(T("Salir"), this);
    connect(aSalir, &QAction::triggered, this, &QWidget::close);
    const QString filtroIcs = X("scxIcsFilter");
    aCargarIcs = new QAction(X("scxIcsImportCaption"), this);
    connect(aCargarIcs, &QAction::triggered, this, [this, filtroIcs] {
        const QString f = QFileDialog::getOpenFileName(this, aCargarIcs->text(), QString(), filtroIcs);
        if (!f.isEmpty()) cargarCalendario(f);
    });
    aExportarIcs = new QAction(X("scxIcsExportCaption"), this);
    connect(aExportarIcs, &QAction::triggered, this, [this, filtroIcs] {
        const QString f = QFileDialog::getSaveFileName(this, aExportarIcs->text(), "agenda.ics", filtroIcs);
        if (!f.isEmpty()) exportarCalendario(f);
    });
    aEditorLineas = new QAction(T("Editor de Líneas"), this);
    connect(aEditorLineas, &QAction::triggered, this, [this] { editarRecursos(); });

    // Each format asks for a file whose suggested name and filter use that format's extension,
    // then hands it to exportar.
    QMenu* mExportar = menus->addMenu(T("Exportar"));
    QMenu* sub = mExportar->addMenu(T("Exportar"));
    const struct {
        const char* texto;
        FormatoExportacion f;
    } formas[] = {{"Excel", FormatoExportacion::Excel}, {"Text", FormatoExportacion::Texto},
                  {"Html", FormatoExportacion::Html}, {"Xml", FormatoExportacion::Xml}};
    for (const auto& fo : formas) {
        const FormatoExportacion f = fo.f;
        // The format is copied into the lambda because the loop variable fo dies once the loop
        // ends.
        sub->addAction(T(fo.texto), this, [this, f] {
            const QString ext = Extension(f);
            const QString fichero = QFileDialog::getSaveFileName(this, T("Exportar"), "agenda." + ext, "*." + ext);
            if (!fichero.isEmpty()) exportar(f, fichero);
        });
    }
    sub->addAction(aExportarIcs);

    QMenu* mVistas = menus->addMenu(T("Vistas"));
    for (QAction* a : {aDiario, aTrabajoSemanal, aSemana, aMes, aIrFecha}) mVistas->addAction(a);

    QMenu* mOpciones = menus->addMenu(T("Opciones"));
    // Binds a checkable action to one scheduler field. After the field changes, calling setVista
    // with the current view makes the grid apply the option without changing the view.
    auto opcion = [this](QMenu* m, const char* texto, bool inicial, std::function<void(bool)> f) {
        QAction* a = m->addAction(T(texto));
        a->setCheckable(true);
        a->setChecked(inicial);
        connect(a, &QAction::toggled, this, [this, f](bool b) {
            f(b);
            planificador->setVista(planificador->vista());
        });
        return a;
    };
    // A raw pointer is enough: the scheduler is a child of this window, so it outlives the actions
    // that capture it.
    TPlanificador* p = planificador;
    QMenu* oDia = mOpciones->addMenu(T("Diario"));
    aOpDiaTodo = opcion(oDia, "Mostrar todo el día", p->mostrarTodoElDia, [p](bool b) { p->mostrarTodoElDia = b; });
    aOpDiaTiempo = opcion(oDia, "Siempre mostrar tiempo", p->siempreMostrarTiempo, [p](bool b) { p->siempreMostrarTiempo = b; });
    aOpDiaTrabajo = opcion(oDia, "Solo el tiempo de trabajo", p->soloTiempoTrabajo, [p](bool b) { p->soloTiempoTrabajo = b; });
    aOpDiaMinutos = opcion(oDia, "Mostrar minutos", p->mostrarMinutos, [p](bool b) { p->mostrarMinutos = b; });
    QMenu* oSem = mOpciones->addMenu(T("Semanal"));
    aOpSemComprimir = opcion(oSem, "Comprimir fin de Semana", p->comprimirFinSemana, [p](bool b) { p->comprimirFinSemana = b; });
    aOpSemSimple = opcion(oSem, "Columna Simple", p->columnaSimple, [p](bool b) { p->columnaSimple = b; });
    QMenu* oMes = mOpciones->addMenu(T("Mensual"));
    aOpMesComprimir = opcion(oMes, "Comprimir fin de semana", p->comprimirFinSemanaMes, [p](bool b) { p->comprimirFinSemanaMes = b; });
    QMenu* oLinea = mOpciones->addMenu(T("Mostrar Tiempo"));
    aOpLineaTrabajo = opcion(oLinea, "Solo tiempo de trabajo", p->lineaSoloTrabajo, [p](bool b) { p->lineaSoloTrabajo = b; });
    QMenu* oAnual = mOpciones->addMenu(T("Anual"));
    aOpAnual = opcion(oAnual, "Mostrar días con trabajo", p->anualSoloTodoElDia, [p](bool b) { p->anualSoloTodoElDia = b; });

    QMenu* mRegistros = menus->addMenu(T("Registros"));
    mRegistros->addAction(aEditorLineas);
    QMenu* porPagina = mRegistros->addMenu(T("Registros por página"));
    const char* const textos[] = {"Todos", "1", "2", "3"};
    for (int i = 0; i < 4; ++i) {
        aPorPagina[i] = porPagina->addAction(T(textos[i]));
        connect(aPorPagina[i], &QAction::triggered, this, [this, i] {
            planificador->setRecursosPorPagina(i);
            bRecursoAnterior->setVisible(i > 0);
            bRecursoSiguiente->setVisible(i > 0);
        });
    }

    barra->addAction(aVerAgendas);
    barra->addAction(aImprimir);
    barra->addAction(aDiario);
    // An instant-popup button that groups calendar-file import and export on the tool bar.
    auto* ics = new QToolButton(this);
    ics->setText(T("Calendario"));
    ics->setPopupMode(QToolButton::InstantPopup);
    auto* mIcs = new QMenu(ics);
    mIcs->addAction(aCargarIcs);
    mIcs->addAction(aExportarIcs);
    ics->setMenu(mIcs);
    barra->addWidget(ics);
    for (QAction* a : {aTrabajoSemanal, aSemana, aMes, aMostrarTiempo, aAnual, aIrFecha, aSalir}) barra->addAction(a);
}

// Can be called again on an open window: it switches mode and reloads. The rows must be loaded
// before comprobarRecordatorios, which reads the scheduler's loaded appointments.
void TfrmAgenda::Abrir(bool historico) {
    historico_ = historico;
    planificador->setSoloLectura(historico);
    setWindowTitle(historico ? T("Fichero de Agendas (Histórico)") : T("Fichero de Agendas"));
    aCargarIcs->setEnabled(!historico);
    if (historico) reloj_->stop();
    else reloj_->start();
    abrirAgenda();
    // A zero-delay timer runs after the pending layout, so mostrarHorario sees the grid's real
    // height.
    QTimer::singleShot(0, this, [this] { mostrarHorario(); });   // once the window has its size
    // What is due shows at once (the history hides the reminder window).
    comprobarRecordatorios(QDateTime::currentDateTime());
}

// Reloads every row for the mode, the user and the all-agendas setting, then the working hours.
// The current hours are passed to LeerHorario.
void TfrmAgenda::abrirAgenda() {
    planificador->setCitas(CargarCitas(historico_, UsuarioActual, VerTodasLasAgendas()));
    planificador->setHorario(LeerHorario(planificador->horario()));
}

// The public way to reload, with database errors handled by Proteger.
void TfrmAgenda::RefrescarDatos() {
    Proteger([this] { abrirAgenda(); });
}

// Toggles between the user's own agenda and one column per user. Names are trimmed and
// upper-cased. Without permission to see all agendas, the query returns only the current user,
// matched ignoring case and surrounding spaces.
void TfrmAgenda::verAgendas() {
    if (!planificador->recursos().isEmpty()) {
        aVerAgendas->setText(T("VER AGENDAS"));
        planificador->setRecursos({});
        QFile::remove(Marcador("vista_agenda.fri"));
        return;
    }
    aVerAgendas->setText(T("SOLO MI AGENDA"));
    QString sql = "select USUARIO from USUARIOS";
    if (!VerTodasLasAgendas()) sql += " where UPPER(TRIM(USUARIO)) = UPPER(TRIM(:USUARIO))";
    sql += " order by UPPER(USUARIO), USUARIO";
    auto q = dm->NuevaConsulta(sql);
    if (!VerTodasLasAgendas()) q->bind("USUARIO", UsuarioActual);
    q->open();
    QStringList r;
    while (q->next()) r << q->campo(0).asString().trimmed().toUpper();
    planificador->setRecursos(r);
    QFile f(Marcador("vista_agenda.fr"));
    // The file is left empty; only its existence is the marker.
    if (f.open(QIODevice::WriteOnly)) f.close();
}

void TfrmAgenda::verVista(TPlanificador::Vista v) {
    // The first shown day anchors the new view (the week view keeps its date).
    QDate ancla = planificador->vista() == TPlanificador::Semanal ? planificador->fecha() : planificador->fecha();
    // The working-week view always reopens on today's date.
    if (v == TPlanificador::TrabajoSemanal) ancla = QDate::currentDate();
    planificador->setVista(v);
    planificador->setFecha(ancla);
    mostrarHorario();
}

void TfrmAgenda::irAFecha(const QDate& d) { planificador->setFecha(d); }

// Shows three consecutive months from primero: starting in November gives November, December and
// January of the next year.
void TfrmAgenda::paginasNavegador(const QDate& primero) {
    for (int i = 0; i < 3; ++i) {
        const QDate m = primero.addMonths(i);
        navegador[i]->setCurrentPage(m.year(), m.month());
    }
}

// Setting the selected date can turn a calendar's page, so the pages are reset afterwards. With
// January to March shown, a date in February keeps January first, while a date in May makes the
// calendars show May to July.
void TfrmAgenda::sincronizarNavegador() {
    // A calendar turns to its selected date's month: each selects the date, then shows its own.
    const QDate d = planificador->fecha();
    const QDate primero(navegador[0]->yearShown(), navegador[0]->monthShown(), 1);
    const QDate mes(d.year(), d.month(), 1);
    const bool visible = mes >= primero && mes <= primero.addMonths(2);
    for (int i = 0; i < 3; ++i) navegador[i]->setSelectedDate(d);
    paginasNavegador(visible ? primero : mes);
}

void TfrmAgenda::mostrarHorario() {
    // The grid opens at the working time.
    if (!desplazamiento->verticalScrollBar()->isVisible() && planificador->height() <= desplazamiento->viewport()->height()) return;
    const int y = planificador->puntoDe(QDateTime(planificador->fecha(), planificador->horario().inicio)).y();
    // Leaves 40 pixels above the start of working time, clamped at the top of the grid.
    desplazamiento->verticalScrollBar()->setValue(qMax(0, y - 40));
}

// The resource is passed only while the view shows one column per user; otherwise the row is filed
// under the current user alone. The scheduler then rereads just the new row under c.id.
bool TfrmAgenda::crearCita(Cita c, const QString& recurso) {
    if (historico_) return false;
    return Proteger([&] {
        CrearCita(c, UsuarioActual, planificador->recursos().isEmpty() ? QString() : recurso);
        dm->transacion.commitRetaining();
        refrescar({c.id});
    });
}

// Searches the loaded rows, not the expanded view. For an occurrence of a series it finds the
// series' own row, which shares the occurrence's id. An unknown id gives a default Cita.
Cita TfrmAgenda::filaDe(int id) const {
    for (const Cita& s : planificador->citas())
        if (s.id == id) return s;
    return {};
}

// An id whose row no longer reads back is still passed in ids, with no row for it in filas.
void TfrmAgenda::refrescar(const QSet<int>& ids) {
    QVector<Cita> filas;
    for (int id : ids)
        if (auto c = LeerCita(id, historico_)) filas.append(*c);
    planificador->actualizarCitas(ids, filas);
}

bool TfrmAgenda::grabarEditada(const Cita& nueva, const Cita& leida) {
    if (historico_) return false;
    const bool ok = Proteger([&] {
        // An occurrence of a series changed on its own becomes a row of its own.
        if (leida.tipo == kRepetitiva && leida.indice >= 0 && nueva.tipo == kRepetitiva) {
            // Only while the series is still as it was read.
            ComprobarCita(filaDe(leida.id));
            Cita o = nueva;
            o.tipo = kOcurrenciaCambiada;
            o.recurrencia.clear();
            o.padre = leida.id;
            o.indice = leida.indice;
            // The new row is filed under the series' resource, or its owner when it has none.
            // padre and indice link it to the series and to its place there.
            CrearCita(o, UsuarioActual, leida.recurso.isEmpty() ? leida.usuario : leida.recurso);
            o.usuario = leida.usuario;
            dm->transacion.commitRetaining();
            refrescar({o.id});
            return;
        }
        Cita n = nueva;
        Cita l = leida;
        // The series itself keeps its first start when only an occurrence was shown, and is
        // checked as its row was read.
        if (leida.tipo == kRepetitiva && leida.indice >= 0) {
            l = filaDe(leida.id);
            n.inicio = l.inicio.addSecs(leida.inicio.secsTo(nueva.inicio));
            n.fin = l.fin.addSecs(leida.fin.secsTo(nueva.fin));
            n.indice = l.indice;
            if (nueva.fechaRecordatorio == leida.fechaRecordatorio) n.fechaRecordatorio = l.fechaRecordatorio;
        }
        // l is the row as it was read, which GrabarCita gets alongside the new values.
        GrabarCita(n, l);
        dm->transacion.commitRetaining();
        refrescar({l.id});
    });
    // After a refused write the grid shows the rows as stored, not the unsaved edit.
    if (!ok) Proteger([this] { abrirAgenda(); });   // refused: the rows as they are now
    return ok;
}

bool TfrmAgenda::moverCita(const Cita& c, const QDateTime& inicio, const QDateTime& fin) {
    if (historico_) return false;
    // Movida builds the moved copy. Going through grabarEditada means moving one occurrence of a
    // series creates a changed occurrence.
    return grabarEditada(Movida(c, inicio, fin), c);   // refused, the other workstation's row is shown
}

bool TfrmAgenda::borrarCita(const Cita& c) {
    if (historico_) return false;
    const bool ok = Proteger([&] {
        // For an occurrence, "Sí" deletes only that occurrence by adding an EXDATE line to the
        // series. Any other answer deletes the whole series.
        if (c.tipo == kRepetitiva && c.indice >= 0) {
            const int r = MostrarMensaje(T("\"") + c.asunto + T("\" ") + X("scxDeleteRecurringEventDescription") + "\n" + X("scxRecurringOnlyThis"),
                                         tmConfirmacion, bmSi | bmNo);
            const Cita serie = filaDe(c.id);
            if (r == mrSi) {
                Cita n = serie;
                RepeticionCitas::BorrarOcurrencia(n, c.indice);
                GrabarCita(n, serie);
                dm->transacion.commitRetaining();
                refrescar({serie.id});
                return;
            }
            // The series goes with its changed occurrences.
            QSet<int> ids{serie.id};
            for (const Cita& o : planificador->citas())
                if (o.tipo == kOcurrenciaCambiada && o.padre == serie.id) ids.insert(o.id);
            BorrarCita(serie);
            dm->transacion.commitRetaining();
            refrescar(ids);
            return;
        }
        QSet<int> ids{c.id};
        // Deleting a series row directly collects its changed occurrences in the same way.
        if (c.tipo == kRepetitiva)
            for (const Cita& o : planificador->citas())
                if (o.tipo == kOcurrenciaCambiada && o.padre == c.id) ids.insert(o.id);
        BorrarCita(c);
        dm->transacion.commitRetaining();
        refrescar(ids);
    });
    if (!ok) Proteger([this] { abrirAgenda(); });
    return ok;
}

void TfrmAgenda::editarCita(const Cita& ocurrencia, const QString& recurso) {
    Cita c = ocurrencia;
    // An occurrence of a series: this one alone (a changed occurrence) or the whole series.
    if (c.tipo == kRepetitiva && c.indice >= 0 && !historico_) {
        const int r = MostrarMensaje(T("\"") + c.asunto +
                                         T("\" ") + X("scxEditRecurringEventDescription") + "\n" + X("scxRecurringOnlyThis"),
                                     tmConfirmacion, bmSi | bmNo);
        if (r != mrSi)
            for (const Cita& s : planificador->citas())
                if (s.id == c.id) c = s;
    }
    // The dialog also receives every appointment expanded from yesterday to 400 days ahead.
    TdlgCita d(c, planificador->horario(), historico_,
               RepeticionCitas::Expandir(planificador->citas(), QDateTime(QDate::currentDate().addDays(-1), QTime()),
                                         QDateTime(QDate::currentDate().addDays(400), QTime())),
               this);
    // In history mode the dialog can be viewed but nothing is written.
    if (d.exec() != QDialog::Accepted || historico_) return;
    if (d.borrar()) {
        borrarCita(c);
        return;
    }
    // An id of 0 marks an appointment not yet stored. Its resource comes from the signal when one
    // was given.
    if (c.id == 0) crearCita(d.cita(), recurso.isEmpty() ? c.recurso : recurso);
    else grabarEditada(d.cita(), c);
}

void TfrmAgenda::exportar(FormatoExportacion f, const QString& fichero) {
    Proteger([&] { ExportarCitas(planificador->citas(), f, fichero); });
}

void TfrmAgenda::exportarCalendario(const QString& fichero) {
    Proteger([&] {
        // Always exports the live rows, whatever the mode, then reloads so any UIDs stored during
        // the export show up.
        RepeticionCitas::ExportarCalendario(fichero, CargarCitas(false, UsuarioActual, VerTodasLasAgendas()));
        abrirAgenda();
    });
}

void TfrmAgenda::cargarCalendario(const QString& fichero) {
    if (historico_) return;
    Proteger([&] {
        // Imports are filed under the current user. The reload shows the added and updated rows.
        RepeticionCitas::CargarCalendario(fichero, UsuarioActual);
        abrirAgenda();
    });
}

void TfrmAgenda::imprimirAgenda() {
    dm->transacion.commitRetaining();
    TfrmListAgenda l(this);
    l.exec();
}

// Remembers the check time so postponing counts from it. avisadas_ holds the keys already
// announced, and the method returns how many due reminders were new. When nothing is due, an
// existing window is cleared and hidden.
int TfrmAgenda::comprobarRecordatorios(const QDateTime& ahora) {
    ahoraRecordatorios_ = ahora;
    const QVector<ReglasRecordatorios::Recordatorio> debidos =
        ReglasRecordatorios::Debidos(planificador->citas(), ahora, historico_);
    if (debidos.isEmpty()) {
        if (recordatorios_) {
            recordatorios_->mostrar({}, ahora);
            recordatorios_->hide();
        }
        return 0;
    }
    int nuevos = 0;
    for (const auto& r : debidos)
        if (!avisadas_.contains(r.clave())) {
            avisadas_.insert(r.clave());
            ++nuevos;
        }
    TfrmRecordatorios* v = ventanaRecordatorios();
    v->mostrar(debidos, ahora);
    // Only new reminders bring the window forward, so a 30-second tick with the same list updates
    // it without stealing focus.
    if (nuevos) {
        v->show();
        v->raise();
    }
    return nuevos;
}

// Created on first need and reused afterwards. Its dismiss, postpone and open signals are wired
// once here.
TfrmRecordatorios* TfrmAgenda::ventanaRecordatorios() {
    if (recordatorios_) return recordatorios_;
    recordatorios_ = new TfrmRecordatorios(this);
    connect(recordatorios_, &TfrmRecordatorios::ignorar, this,
            [this](const QVector<ReglasRecordatorios::Recordatorio>& l) { tratarRecordatorios(l, 0); });
    connect(recordatorios_, &TfrmRecordatorios::aplazar, this,
            [this](const QVector<ReglasRecordatorios::Recordatorio>& l, int m) { tratarRecordatorios(l, m); });
    connect(recordatorios_, &TfrmRecordatorios::abrir, this,
            [this](const ReglasRecordatorios::Recordatorio& r) { editarCita(r.cita); });
    return recordatorios_;
}

// Postponing (minutes > 0) counts from the last check, not from now. Dismissing passes every
// loaded row to Ignorada. Each reminder updates only the first row with its id.
void TfrmAgenda::tratarRecordatorios(const QVector<ReglasRecordatorios::Recordatorio>& lista, int aplazarMinutos) {
    if (historico_) return;
    const QVector<Cita> filas = planificador->citas();
    QSet<int> ids;
    const bool hecho = Proteger([&] {
        // All the row writes sit under one savepoint that is confirmed only after the loop, then
        // committed.
        GuardaSavepoint unidad(dm->transacion);
        for (const auto& r : lista)
            for (const Cita& fila : filas)
                if (fila.id == r.cita.id) {
                    GrabarCita(aplazarMinutos > 0 ? ReglasRecordatorios::Aplazada(fila, ahoraRecordatorios_, aplazarMinutos)
                                                  : ReglasRecordatorios::Ignorada(fila, r, filas),
                               fila);
                    ids.insert(fila.id);
                    break;
                }
        unidad.confirmar();
        dm->transacion.commitRetaining();
    });
    // The rows as they are now (all of them when another workstation got there first) and
    // what is still due.
    Proteger([&] {
        if (hecho) refrescar(ids);
        else abrirAgenda();
    });
    comprobarRecordatorios(ahoraRecordatorios_);
}

// Lists only the current resource columns, all checked. Unchecked names are dropped and the order
// can be changed. Nothing changes unless the dialog is accepted.
void TfrmAgenda::editarRecursos() {
    QDialog d(this);
    d.setWindowTitle(X("scxResourceLayoutCaption"));
    auto* lista = new QListWidget(&d);
    for (const QString& r : planificador->recursos()) {
        auto* it = new QListWidgetItem(r, lista);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    auto* subir = new QPushButton(X("scxUp"), &d);
    auto* bajar = new QPushButton(X("scxDown"), &d);
    connect(subir, &QPushButton::clicked, &d, [lista] {
        const int r = lista->currentRow();
        if (r > 0) {
            lista->insertItem(r - 1, lista->takeItem(r));
            lista->setCurrentRow(r - 1);
        }
    });
    connect(bajar, &QPushButton::clicked, &d, [lista] {
        const int r = lista->currentRow();
        // The last row cannot move down, and nothing happens when no row is selected.
        if (r >= 0 && r < lista->count() - 1) {
            lista->insertItem(r + 1, lista->takeItem(r));
            lista->setCurrentRow(r + 1);
        }
    });
    auto* bb = BotonesOkCancelar(d);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(lista);
    auto* h = new QHBoxLayout;
    h->addWidget(subir);
    h->addWidget(bajar);
    l->addLayout(h);
    l->addWidget(bb);
    if (d.exec() != QDialog::Accepted) return;
    QStringList r;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked) r << lista->item(i)->text();
    planificador->setRecursos(r);
}

// ------------------------------------------------------------------ the listing

TfrmListAgenda::TfrmListAgenda(QWidget* parent) : QDialog(parent) {
    setObjectName("frmListAgenda");
    setWindowTitle(T("Impresión de la Agenda"));
    auto* titulo = new QLabel(T("Listado de la agenda"), this);
    auto* g = new QGroupBox(T("Restringir por "), this);
    auto fecha = [this](const char* nombre) {
        auto* e = new CampoFecha(this);
        e->setObjectName(nombre);
        e->setDisplayFormat("dd/MM/yyyy");
        e->setCalendarPopup(true);
        e->setMinimumDate(QDate(1899, 12, 30));
        e->setSpecialValueText(" ");   // the lowest date reads as empty
        e->setDate(e->minimumDate());
        return e;
    };
    edDesde = fecha("edDesde");
    edHasta = fecha("edHasta");
    auto* lg = new QHBoxLayout(g);
    lg->addWidget(new QLabel(T("Desde la Fecha"), g));
    lg->addWidget(edDesde);
    lg->addWidget(new QLabel(T("Hasta la Fecha"), g));
    lg->addWidget(edHasta);
    bImprimir = new QPushButton(T("Imprimir"), this);
    bCerrar = new QPushButton(T("Cerrar"), this);
    connect(bImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(bCerrar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bImprimir);
    botones->addWidget(bCerrar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(titulo);
    l->addWidget(g);
    l->addLayout(botones);
    edDesde->setFocus();
    edDesde->selectAll();
}

// Rango validates the two dates and reports its complaint. When the range is valid, the listing
// rows become a four-column table, published as "fsDatos" for the "agendax" report. Returns
// whether the report was shown.
bool TfrmListAgenda::Imprimir() {
    RangoListado r;
    if (auto e = Rango(edDesde->date(), edHasta->date(), r)) {
        MostrarMensaje(*e, tmError, bmOk);
        return false;
    }
    bool hecho = false;
    Proteger([&] {
        const QVector<FilaListado> filas = Listado(r, UsuarioActual, VerTodasLasAgendas());
        if (filas.isEmpty()) {
            MostrarMensaje(T(kSinRegistros), tmConfirmacion, bmOk);
            return;
        }
        auto t = std::make_shared<TablaInforme>(QStringList{"INICIO", "FIN", "MOTIVO", "TIPO_VISITA"});
        for (const FilaListado& f : filas) t->agregar({f.inicio, f.fin, f.motivo, f.tipoVisita});
        TfrmImprimir imprimir;
        imprimir.Publicar("fsDatos", t);
        hecho = imprimir.Mostrar("agendax", this);
    });
    return hecho;
}

// The registry returns the window it keeps or creates a new one. Abrir runs on every call, so
// opening the history reuses the window in read-only mode.
void MostrarAgendaVentana(bool historico) {
    TfrmAgenda* w = Entradas::MostrarAgenda.ventana<TfrmAgenda>([] { return new TfrmAgenda; });
    if (w) w->Abrir(historico);
}
