/*
 * Builds the agenda's appointment editor and its recurrence dialog. TdlgCita loads a copy of the
 * appointment into its widgets and sets modificada_ on any edit. cita() reads the widgets back
 * over that stored copy, so fields without a widget pass through unchanged. The recurrence button
 * opens TdlgRepeticion on the current rule and start date and writes the result straight into the
 * stored copy rather than into a widget. TdlgRepeticion splits a rule's KEY=VALUE parts into its
 * controls and builds a rule string back from them. TComboTiposVisita refills itself from the
 * visit-types query when shown and when opened.
 */
#include "uEditorCita.h"
#include "ReglasAgenda.h"
#include "ReglasRecordatorios.h"
#include "RepeticionCitas.h"
#include "TextosPlanificador.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "ComunVentanas.h"
#include "utiles.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace ReglasCitas;

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
QString X(const char* id) { return TextosPlanificador::Texto(id); }
// Each pair is a rule keyword and the text id of its label; the keyword is kept as item data and
// is what mostrada() writes after FREQ=.
const char* const kFrecuencias[][2] = {{"DAILY", "scxDaily"}, {"WEEKLY", "scxWeekly"}, {"MONTHLY", "scxMonthly"}, {"YEARLY", "scxYearly"}};
// Ordered Monday to Sunday so index i matches QDate::dayOfWeek() minus one, which the constructor
// uses to tick the start's weekday when the rule has no BYDAY.
const char* const kDias[7][2] = {{"MO", "scxMonday"}, {"TU", "scxTuesday"}, {"WE", "scxWednesday"}, {"TH", "scxThursday"},
                                 {"FR", "scxFriday"}, {"SA", "scxSaturday"}, {"SU", "scxSunday"}};
// The colour number packs red in the low byte, green in the next and blue in the third, so
// 0x0000FF paints pure red; kSinColor paints white.
QIcon Muestra(double color) {
    QPixmap p(14, 14);
    const qint64 v = qint64(color);
    p.fill(v == qint64(kSinColor) ? QColor(Qt::white) : QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)));
    return QIcon(p);
}
}  // namespace

QDialogButtonBox* BotonesOkCancelar(QDialog& d) {
    auto* bb = new QDialogButtonBox(&d);
    bb->addButton(X("scxOk"), QDialogButtonBox::AcceptRole);
    bb->addButton(X("scxCancel"), QDialogButtonBox::RejectRole);
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    return bb;
}

// ------------------------------------------------------------------ visit types

TComboTiposVisita::TComboTiposVisita(QWidget* parent) : QComboBox(parent) { setEditable(false); }

// Signals are blocked so the clear and refill emit no change signals. The blank first item is what
// an empty place selects; findText matches exactly, so a non-empty place not in the list is
// appended and selected.
void TComboTiposVisita::cargar(const QString& actual) {
    const QString sel = actual.trimmed();
    blockSignals(true);
    clear();
    auto q = dm->NuevaConsulta(SqlAgenda::kTiposVisitas);
    q->open();
    addItem(QString());
    while (q->next()) addItem(q->campo("DESCRIPCION").asString().trimmed());
    int i = findText(sel);
    if (i < 0 && !sel.isEmpty()) {   // a place that is no listed type still shows
        addItem(sel);
        i = count() - 1;
    }
    // i is below zero here only when sel is empty, which picks the blank item.
    setCurrentIndex(qMax(0, i));
    blockSignals(false);
}

// Reloads before the list opens, keeping the current text selected, so types added elsewhere
// appear without reopening the dialog.
void TComboTiposVisita::showPopup() {
    Proteger([this] { cargar(currentText()); });
    QComboBox::showPopup();
}

// ------------------------------------------------------------------ recurrence

TdlgRepeticion::TdlgRepeticion(const QString& regla, const QDate& inicio, QWidget* parent) : QDialog(parent) {
    setObjectName("dlgRepeticion");
    setWindowTitle(X("scxRecurrenceCaption"));
    auto* f = new QFormLayout;
    cbFrecuencia = new QComboBox(this);
    for (const auto& fr : kFrecuencias) cbFrecuencia->addItem(X(fr[1]), fr[0]);
    spIntervalo = new QSpinBox(this);
    spIntervalo->setRange(1, 99);
    auto* dias = new QHBoxLayout;
    for (int i = 0; i < 7; ++i) {
        chDia[i] = new QCheckBox(X(kDias[i][1]), this);
        dias->addWidget(chDia[i]);
    }
    cbFin = new QComboBox(this);
    cbFin->addItems({X("scxNoEndDate"), X("scxEndAfter"), X("scxEndBy")});
    spVeces = new QSpinBox(this);
    spVeces->setRange(1, 999);
    spVeces->setValue(10);
    spVeces->setSuffix(X("scxOccurrences"));
    // Default end of range is one month after the start at 23:59; it is replaced only when the
    // rule carries an UNTIL.
    deHasta = new QDateTimeEdit(QDateTime(inicio.addMonths(1), QTime(23, 59)), this);
    deHasta->setDisplayFormat("dd/MM/yyyy");
    deHasta->setCalendarPopup(true);
    f->addRow(X("scxRecurrencePattern"), cbFrecuencia);
    f->addRow(X("scxEvery"), spIntervalo);
    f->addRow(X("scxDays"), dias);
    f->addRow(X("scxRangeOfRecurrence"), cbFin);
    f->addRow(QString(), spVeces);
    f->addRow(QString(), deHasta);

    // The rule's parts, as libical would write them.
    QHash<QString, QString> partes;
    // "FREQ=WEEKLY;BYDAY=MO,WE" becomes FREQ→WEEKLY and BYDAY→MO,WE with keys upper-cased; a
    // repeated key keeps its last value and a part with no '=' gets an empty value.
    for (const QString& p : regla.split(';', Qt::SkipEmptyParts)) partes.insert(p.section('=', 0, 0).toUpper(), p.section('=', 1));
    // A missing FREQ falls back to WEEKLY; a FREQ that is not in the list gives -1, which qMax
    // turns into index 0 (daily).
    cbFrecuencia->setCurrentIndex(qMax(0, cbFrecuencia->findData(partes.value("FREQ", "WEEKLY"))));
    // A non-numeric INTERVAL reads as 0, which the 1..99 range raises to 1.
    spIntervalo->setValue(partes.value("INTERVAL", "1").toInt());
    const QStringList byday = partes.value("BYDAY").split(',', Qt::SkipEmptyParts);
    // With BYDAY empty, a start on a Wednesday ticks index 2 only.
    for (int i = 0; i < 7; ++i) chDia[i]->setChecked(byday.contains(kDias[i][0]) || (byday.isEmpty() && inicio.dayOfWeek() == i + 1));
    // When the rule has both COUNT and UNTIL, COUNT takes precedence.
    if (partes.contains("COUNT")) {
        cbFin->setCurrentIndex(1);
        spVeces->setValue(partes.value("COUNT").toInt());
    } else if (partes.contains("UNTIL")) {
        cbFin->setCurrentIndex(2);
        // Only the first eight characters, the date, are read; the time of UNTIL is dropped.
        deHasta->setDate(QDate::fromString(partes.value("UNTIL").left(8), "yyyyMMdd"));
    }
    // Both are taken after the controls are filled, so regla() can tell whether the user changed
    // anything the dialog shows.
    original_ = regla.trimmed();
    inicial_ = mostrada();
    auto* bb = BotonesOkCancelar(*this);
    QPushButton* quitar = bb->addButton(X("scxRemoveRecur"), QDialogButtonBox::DestructiveRole);
    connect(quitar, &QPushButton::clicked, this, [this] {
        quitada_ = true;
        accept();
    });
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addWidget(bb);
}

// An unchanged rule comes back exactly as it was given, keeping parts the dialog cannot show.
// Otherwise the shown rule is followed by those original parts, but only while the frequency is
// the same. For example, "FREQ=MONTHLY;BYMONTHDAY=15;COUNT=5" with the count raised to 6 gives
// "FREQ=MONTHLY;COUNT=6;BYMONTHDAY=15". Switching to yearly drops BYMONTHDAY.
QString TdlgRepeticion::regla() const {
    if (quitada_) return {};
    const QString r = mostrada();
    if (r == inicial_ && !original_.isEmpty()) return original_;
    QStringList partes = r.split(';');
    const QString freq = cbFrecuencia->currentData().toString();
    bool misma = false;
    QStringList resto;
    for (const QString& p : original_.split(';', Qt::SkipEmptyParts)) {
        const QString k = p.section('=', 0, 0).trimmed().toUpper();
        // For weekly rules, the day boxes replace the original BYDAY; for other frequencies, the
        // original BYDAY is kept.
        if (k == "FREQ") misma = p.section('=', 1).trimmed().compare(freq, Qt::CaseInsensitive) == 0;
        else if (k != "INTERVAL" && k != "COUNT" && k != "UNTIL" && !(k == "BYDAY" && freq == "WEEKLY")) resto << p.trimmed();
    }
    if (misma) partes += resto;
    return partes.join(';');
}

// Parts are written in a fixed order: FREQ, then INTERVAL only when above 1, then COUNT or UNTIL,
// then BYDAY for weekly rules with at least one day ticked.
QString TdlgRepeticion::mostrada() const {
    QStringList r{"FREQ=" + cbFrecuencia->currentData().toString()};
    if (spIntervalo->value() > 1) r << QString("INTERVAL=%1").arg(spIntervalo->value());
    if (cbFin->currentIndex() == 1) r << QString("COUNT=%1").arg(spVeces->value());
    // UNTIL is the chosen day followed by T235959, so the whole last day is included.
    if (cbFin->currentIndex() == 2) r << "UNTIL=" + deHasta->date().toString("yyyyMMdd") + "T235959";
    if (cbFrecuencia->currentData().toString() == "WEEKLY") {
        QStringList d;
        for (int i = 0; i < 7; ++i)
            if (chDia[i]->isChecked()) d << kDias[i][0];
        if (!d.isEmpty()) r << "BYDAY=" + d.join(',');
    }
    return r.join(';');
}

// ------------------------------------------------------------------ the appointment

TdlgCita::TdlgCita(const Cita& c, const Horario& h, bool soloLectura, const QVector<Cita>& ocupadas, QWidget* parent)
    : QDialog(parent), c_(c), h_(h), ocupadas_(ocupadas), soloLectura_(soloLectura) {
    setObjectName("dlgCita");
    setWindowTitle(T("Alta y modificaciones de citas"));
    edAsunto = new QLineEdit(c.asunto, this);
    edAsunto->setMaxLength(200);
    cbTipo = new TComboTiposVisita(this);
    cbLeyenda = new QComboBox(this);
    for (const Leyenda& l : Leyendas()) cbLeyenda->addItem(Muestra(l.color), T(l.texto), l.color);
    cbLeyenda->setCurrentIndex(LeyendaDeColor(c.color));   // -1: no label shown
    deInicio = new QDateTimeEdit(c.inicio, this);
    // A saved appointment (id > 0) keeps its end; a new one gets its end from FinCitaNueva using
    // the schedule's appointment length.
    deFin = new QDateTimeEdit(c.id > 0 ? c.fin : FinCitaNueva(c.inicio, h.duracionCita), this);
    for (QDateTimeEdit* d : {deInicio, deFin}) {
        d->setDisplayFormat("dd/MM/yyyy HH:mm");
        d->setCalendarPopup(true);
    }
    chTodoElDia = new QCheckBox(X("scxAllDayEvent"), this);
    chTodoElDia->setChecked(c.todoElDia());
    chRecordatorio = new QCheckBox(X("scxReminder"), this);
    chRecordatorio->setChecked(c.conRecordatorio());
    cbMinutos = new QComboBox(this);
    cbMinutos->setObjectName("cbMinutos");
    for (const auto& a : ReglasRecordatorios::Antelaciones()) cbMinutos->addItem(X(a.id), a.minutos);
    if (cbMinutos->findData(c.minutosRecordatorio) < 0) {   // a lead time of no entry still shows, in its place
        int i = 0;
        while (i < cbMinutos->count() && cbMinutos->itemData(i).toInt() < c.minutosRecordatorio) ++i;
        cbMinutos->insertItem(i, X("scxrMinutes").replace("%d", QString::number(c.minutosRecordatorio)), c.minutosRecordatorio);
    }
    // After the insert above, findData always finds the value.
    cbMinutos->setCurrentIndex(cbMinutos->findData(c.minutosRecordatorio));
    cbEstado = new QComboBox(this);
    cbEstado->addItems(Estados());
    // The state is clamped to 0..3 before it selects an entry.
    cbEstado->setCurrentIndex(qBound(0, c.estado, 3));
    edMensaje = new QPlainTextEdit(c.mensaje, this);

    auto* f = new QFormLayout;
    f->addRow(X("scxSubject"), edAsunto);
    f->addRow(X("scxLocation"), cbTipo);
    f->addRow(X("scxLabel"), cbLeyenda);
    f->addRow(X("scxStartTime"), deInicio);
    f->addRow(X("scxEndTime"), deFin);
    f->addRow(QString(), chTodoElDia);
    auto* rec = new QHBoxLayout;
    rec->addWidget(chRecordatorio);
    rec->addWidget(cbMinutos);
    rec->addWidget(new QLabel(X("scxReminderMinutes"), this));
    f->addRow(rec);
    f->addRow(X("scxShowTimeAs"), cbEstado);
    if (!c.recurso.isEmpty()) f->addRow(X("scxResource"), new QLabel(c.recurso, this));
    auto* repeticion = new QLabel(this);
    repeticion->setObjectName("lbRepeticion");
    repeticion->setText(RepeticionCitas::Descripcion(c));
    f->addRow(X("scxRecurrenceLabel"), repeticion);

    bOk = new QPushButton(X("scxOk"), this);
    bCancelar = new QPushButton(X("scxCancel"), this);
    bBorrar = new QPushButton(X("scxDelete"), this);
    bRepeticion = new QPushButton(X("scxRecurrence"), this);
    bBuscarHora = new QPushButton(X("scxFindAvailableTime"), this);
    bOk->setDefault(true);
    connect(bOk, &QPushButton::clicked, this, &TdlgCita::accept);
    connect(bCancelar, &QPushButton::clicked, this, &TdlgCita::reject);
    // Delete calls QDialog::accept directly, so it skips the time check in accept(); the caller
    // tells deletion apart through borrar().
    connect(bBorrar, &QPushButton::clicked, this, [this] {
        borrar_ = true;
        QDialog::accept();
    });
    // The label is refreshed from c_ because editarRepeticion writes the rule there.
    connect(bRepeticion, &QPushButton::clicked, this, [this, repeticion] {
        editarRepeticion();
        repeticion->setText(RepeticionCitas::Descripcion(c_));
    });
    connect(bBuscarHora, &QPushButton::clicked, this, &TdlgCita::buscarHoraLibre);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {bOk, bCancelar, bBorrar, bRepeticion, bBuscarHora}) botones->addWidget(b);

    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addWidget(new QLabel(X("scxMessage"), this));
    l->addWidget(edMensaje);
    l->addLayout(botones);

    // modificada_ drives reject()'s save question. The subject uses textEdited, so setText does
    // not count as a change. The date edits use dateTimeChanged, so the moves made by
    // buscarHoraLibre also mark the appointment as changed.
    auto marcar = [this] { modificada_ = true; };
    connect(edAsunto, &QLineEdit::textEdited, this, marcar);
    connect(cbTipo, &QComboBox::activated, this, marcar);
    connect(cbLeyenda, &QComboBox::activated, this, marcar);
    connect(cbEstado, &QComboBox::activated, this, marcar);
    connect(deInicio, &QDateTimeEdit::dateTimeChanged, this, marcar);
    connect(deFin, &QDateTimeEdit::dateTimeChanged, this, marcar);
    connect(chTodoElDia, &QCheckBox::toggled, this, marcar);
    connect(chRecordatorio, &QCheckBox::toggled, this, marcar);
    connect(cbMinutos, &QComboBox::activated, this, marcar);
    connect(edMensaje, &QPlainTextEdit::textChanged, this, marcar);

    // Only saved appointments can be deleted, and only when the dialog is not read-only.
    bBorrar->setEnabled(c.id > 0 && !soloLectura);
    if (soloLectura) {
        for (QWidget* w : std::initializer_list<QWidget*>{edAsunto, cbTipo, cbLeyenda, deInicio, deFin, chTodoElDia,
                                                          chRecordatorio, cbMinutos, cbEstado, bRepeticion, bBuscarHora})
            w->setEnabled(false);
        edMensaje->setReadOnly(true);
        bOk->setEnabled(false);
    }
}

void TdlgCita::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The place combo is filled from the stored place on every show, so a place that is not among
    // the types still appears.
    Proteger([this] { cbTipo->cargar(c_.ubicacion); });
    if (!soloLectura_) {
        setWindowTitle(T("Alta y modificaciones de citas"));
        edAsunto->setFocus();
    } else {
        setWindowTitle(T("Ver histórico de la cita"));
    }
}

// Starts from c_ so id, tipo, recurrence and resource, which have no widget, are carried over
// unchanged.
Cita TdlgCita::cita() const {
    Cita c = c_;
    c.asunto = edAsunto->text();
    c.ubicacion = cbTipo->currentText();
    // Index -1 (no matching label) keeps the stored colour.
    if (cbLeyenda->currentIndex() >= 0) c.color = cbLeyenda->currentData().toDouble();
    c.inicio = deInicio->dateTime();
    c.fin = deFin->dateTime();
    // The options are rebuilt from kActiva and the two boxes, so any other bits in c_.opciones are
    // not carried over.
    c.opciones = kActiva | (chTodoElDia->isChecked() ? kTodoElDia : 0) | (chRecordatorio->isChecked() ? kConRecordatorio : 0);
    c.minutosRecordatorio = cbMinutos->currentData().toInt();
    // A 10:00 start with 15 minutes' notice gives a reminder at 09:45; without a reminder the time
    // is a null QDateTime.
    c.fechaRecordatorio = c.conRecordatorio() ? c.inicio.addSecs(-qint64(c.minutosRecordatorio) * 60) : QDateTime();
    c.estado = cbEstado->currentIndex();
    c.mensaje = edMensaje->toPlainText();
    return c;
}

// In read-only mode this does nothing. An end before the start keeps the dialog open with an
// error; equal times are accepted.
void TdlgCita::accept() {
    if (soloLectura_) return;
    if (deFin->dateTime() < deInicio->dateTime()) {
        MostrarMensaje(X("scxWrongTimeBounds"), tmError, bmOk);
        return;
    }
    QDialog::accept();
}

void TdlgCita::reject() {
    // Answering yes goes through accept(), so the time check still applies and can keep the dialog
    // open.
    if (!soloLectura_ && modificada_ && !borrar_) {
        if (MostrarMensaje(X("scxExitConfirmation"), tmConfirmacion, bmSi | bmNo) == mrSi) {
            accept();
            return;
        }
    }
    QDialog::reject();
}

// Searches with the values as currently edited and keeps their length: 10:00–10:30 with 12:00 free
// becomes 12:00–12:30.
void TdlgCita::buscarHoraLibre() {
    Cita c = cita();
    const QDateTime libre = BuscarHoraLibre(ocupadas_, c, h_);
    if (!libre.isValid()) {
        MostrarMensaje(X("scxNoAvailableFreeTime"), tmInformacion, bmOk);
        return;
    }
    const qint64 dur = c.inicio.secsTo(c.fin);
    deInicio->setDateTime(libre);
    deFin->setDateTime(libre.addSecs(dur));
}

void TdlgCita::editarRepeticion() {
    // Opens on c_'s current rule and on the start date as edited now, not as loaded.
    TdlgRepeticion d(RepeticionCitas::Regla(c_), deInicio->date(), this);
    if (d.exec() != QDialog::Accepted) return;
    if (!d.quitada() && c_.tipo == kRepetitiva && d.regla() == RepeticionCitas::Regla(c_)) return;   // as it was
    // Removing makes the appointment simple and clears its recurrence; a new rule is stored only
    // when ReglaValida accepts it.
    if (d.quitada()) {
        c_.tipo = kSimple;
        c_.recurrencia.clear();
    } else if (RepeticionCitas::ReglaValida(d.regla())) {
        c_.tipo = kRepetitiva;
        RepeticionCitas::PonerRegla(c_, d.regla());
    }
    modificada_ = true;
}
