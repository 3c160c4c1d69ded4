/*
 * Lays out and paints a calendar of appointments in day, work-week, week, month, time-line and
 * year views, and turns drags, double clicks and context-menu choices into signals. Each setter
 * stores its input, marks the layout dirty and schedules a repaint. maquetar rebuilds the expanded
 * appointments and their piece rectangles only while that flag is set, and painting, hit-testing
 * and dragging all read that cache. Geometry starts from dias, recursosVisibles and area;
 * xColumna, celdaEn and puntoDe map between pixels, times and resources. A drag keeps a piece
 * index and two points, and emits citaMovida on release only when the times changed.
 */
#include "Planificador.h"
#include "RepeticionCitas.h"
#include "TextosPlanificador.h"
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

using ReglasCitas::Cita;

namespace {
// T turns a UTF-8 literal into a QString; X looks a text up by its id through TextosPlanificador.
QString T(const char* s) { return QString::fromUtf8(s); }
QString X(const char* id) { return TextosPlanificador::Texto(id); }
// Pixel sizes: the height of a header row, the width of the left ruler with hours or month names,
// and the height of the all-day strip.
constexpr int kCabecera = 22, kRegla = 52, kTodoDia = 18;

// A colour whose legend index is zero or below paints white; otherwise the lowest byte of the
// value is red, the next green and the third blue.
QColor ColorCita(const Cita& c) {
    const int l = ReglasCitas::LeyendaDeColor(c.color);
    if (l <= 0) return QColor(255, 255, 255);
    const qint64 v = qint64(c.color);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
// Header label of a day: short weekday, day number and short month, in Spanish.
QString Dia(const QDate& d) { return QLocale(QLocale::Spanish).toString(d, "ddd d MMM"); }
}  // namespace

// Mouse tracking stays off, so move events arrive only while a button is held, which is all the
// drag code uses; the opaque-paint attribute holds because pintar fills the whole widget first.
TPlanificador::TPlanificador(QWidget* parent) : QWidget(parent) {
    setObjectName("Planificador");
    setMouseTracking(false);
    setMinimumSize(400, 300);
    setToolTip(X("scxHint"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

// Replaces the whole list; the layout is rebuilt lazily on the next paint or query.
void TPlanificador::setCitas(const QVector<Cita>& citas) {
    citas_ = citas;
    sucio_ = true;
    update();
}
// Drops every appointment whose id is in ids, then appends filas; the order this leaves does not
// matter because maquetar sorts.
void TPlanificador::actualizarCitas(const QSet<int>& ids, const QVector<Cita>& filas) {
    citas_.removeIf([&](const Cita& c) { return ids.contains(c.id); });
    citas_ += filas;
    sucio_ = true;
    update();
}
// Working hours set where the grid starts and ends, so the minimum height is recomputed along with
// the layout.
void TPlanificador::setHorario(const ReglasCitas::Horario& h) {
    horario_ = h;
    sucio_ = true;
    ajustarAlto();
    update();
}
// Only the time-grid views need a tall widget, so switching view recomputes the minimum height.
void TPlanificador::setVista(Vista v) {
    vista_ = v;
    sucio_ = true;
    ajustarAlto();
    update();
}
// Font-based pixel heights: an entry row in a day box, the least height of a grid piece, and one
// scale row when sizing the widget.
int TPlanificador::filaMes() const { return fontMetrics().height() + 3; }
int TPlanificador::lineaTexto() const { return fontMetrics().height() + 4; }
int TPlanificador::altoFila() const { return fontMetrics().height() + 6; }
void TPlanificador::ajustarAlto() {
    // The time grid never squeezes a row of the scale below a line of text: it grows, and the
    // window scrolls it.
    int alto = 300;
    if (conRejilla()) {
        // When only working time is shown, 08:00 to 18:00 with a scale of 30 gives (600+29)/30 =
        // 20 rows, so the minimum height is the grid's top plus 20 row heights, or 300 if that is
        // larger; a scale below 5 counts as 5.
        const int escala = qMax(5, horario_.escala);
        const int filas = (horaFinMin() - horaInicioMin() + escala - 1) / escala;
        alto = qMax(alto, area().top() + filas * altoFila());
    }
    setMinimumHeight(alto);
}
void TPlanificador::setFecha(const QDate& d) {
    // An invalid date is ignored; a valid one always emits fechaCambiada, even when it equals the
    // current date.
    if (!d.isValid()) return;
    fecha_ = d;
    sucio_ = true;
    update();
    emit fechaCambiada(d);
}
void TPlanificador::setRecursos(const QStringList& r) {
    // Paging restarts at the first page, and the header gains a row once resources exist, so the
    // height is recomputed.
    recursos_ = r;
    pagina_ = 0;
    sucio_ = true;
    ajustarAlto();
    update();
}
void TPlanificador::setRecursosPorPagina(int n) {
    // Zero or a negative count turns paging off, and every resource is shown.
    porPagina_ = qMax(0, n);
    pagina_ = 0;
    sucio_ = true;
    update();
}
void TPlanificador::setPaginaRecursos(int p) {
    // The page count rounds up and is at least one: 5 resources at 2 per page give 3 pages, so p
    // is clamped to 0..2.
    const int n = porPagina_ > 0 ? qMax(1, int((recursos_.size() + porPagina_ - 1) / porPagina_)) : 1;
    pagina_ = qBound(0, p, n - 1);
    sucio_ = true;
    update();
}

QStringList TPlanificador::recursosVisibles() const {
    // With no resources the grid still has one block, keyed by an empty name, which is also what
    // recursoDe in maquetar returns for every appointment in that case.
    if (recursos_.isEmpty()) return {QString()};
    if (porPagina_ <= 0) return recursos_;
    // The current page's slice; the last page may hold fewer names.
    return recursos_.mid(pagina_ * porPagina_, porPagina_);
}

QVector<QDate> TPlanificador::dias() const {
    QVector<QDate> r;
    // Monday of the date's week: dayOfWeek is 1 for Monday, so a Wednesday steps back two days.
    const QDate lunes = fecha_.addDays(1 - fecha_.dayOfWeek());
    switch (vista_) {
    case Diaria: r << fecha_; break;
    case TrabajoSemanal:
        // Only the working days (1 is Monday, 7 Sunday) of that week; with none set, the current
        // date alone.
        for (int i = 0; i < 7; ++i)
            if (horario_.dias.contains(i + 1)) r << lunes.addDays(i);
        if (r.isEmpty()) r << fecha_;
        break;
    case Semanal:
    case LineaTiempo:
        // The week view always has seven days; the time line drops non-working days only when
        // lineaSoloTrabajo is set.
        for (int i = 0; i < 7; ++i)
            if (vista_ != LineaTiempo || !lineaSoloTrabajo || horario_.dias.contains(i + 1)) r << lunes.addDays(i);
        break;
    case Mensual: {
        const QDate uno(fecha_.year(), fecha_.month(), 1);
        // Six full weeks from the Monday on or before the first of the month, so the month always
        // has 42 boxes in rows of 7.
        const QDate d0 = uno.addDays(1 - uno.dayOfWeek());
        for (int i = 0; i < 42; ++i) r << d0.addDays(i);
        break;
    }
    case Anual:
        // Every day of the current year, 365 or 366 entries.
        for (QDate d(fecha_.year(), 1, 1); d.year() == fecha_.year(); d = d.addDays(1)) r << d;
        break;
    }
    return r;
}

QDate TPlanificador::primerDia() const { return dias().first(); }
QDate TPlanificador::ultimoDia() const { return dias().last(); }

// The week view is a box view or a time grid depending on columnaSimple; the time line and the
// year are neither.
bool TPlanificador::conCajas() const { return vista_ == Mensual || (vista_ == Semanal && columnaSimple); }

bool TPlanificador::conRejilla() const {
    return vista_ == Diaria || vista_ == TrabajoSemanal || (vista_ == Semanal && !columnaSimple);
}

int TPlanificador::horaInicioMin() const {
    // Minutes from midnight where the grid starts: the working start when only working time is
    // shown, midnight otherwise.
    return soloTiempoTrabajo ? horario_.inicio.hour() * 60 + horario_.inicio.minute() : 0;
}
int TPlanificador::horaFinMin() const {
    if (!soloTiempoTrabajo) return 24 * 60;
    // An end with seconds rounds up one minute, so 17:59:30 gives 1080; the shown range is never
    // shorter than one scale step.
    const int f = horario_.fin.hour() * 60 + horario_.fin.minute() + (horario_.fin.second() ? 1 : 0);
    return qMax(f, horaInicioMin() + horario_.escala);
}

// The time grid (or the month, time line, year) below the headers and the all-day strip.
QRect TPlanificador::area() const {
    // Two header rows, resource names above day names, once any resource is set.
    const int arriba = kCabecera * (recursos_.isEmpty() ? 1 : 2) + (conRejilla() && mostrarTodoElDia ? kTodoDia : 0);
    const int izquierda = conRejilla() || vista_ == Anual ? kRegla : 0;   // the hours, or the months
    return QRect(izquierda, arriba, width() - izquierda, height() - arriba);
}

// Both accessors rebuild a dirty layout first, so callers see pieces that match the current state.
const QVector<TPlanificador::Pieza>& TPlanificador::piezas() const {
    maquetar();
    return piezas_;
}
const QVector<Cita>& TPlanificador::mostradas() const {
    maquetar();
    return mostradas_;
}

// Column of a day in a resource's block of the time grid and of the week's compressed weekend.
int TPlanificador::columna(const QDate& d, const QString& r) const {
    // Columns run resource by resource, each block holding every shown day: with 5 days and two
    // resources, the second resource's third day is 1*5+2 = 7. A day or resource not shown gives
    // -1.
    const QVector<QDate> ds = dias();
    const int i = int(ds.indexOf(d));
    if (i < 0) return -1;
    const int ri = int(recursosVisibles().indexOf(r));
    return ri < 0 ? -1 : ri * int(ds.size()) + i;
}

// Columns of the time grid: a day per resource, Saturday and Sunday at half width in the week
// view with its weekend compressed.
double TPlanificador::pesoColumna(int col) const {
    // The week view's days run Monday to Sunday: places 5 and 6 of each resource's block.
    return vista_ == Semanal && comprimirFinSemana && col % 7 >= 5 ? 0.5 : 1.0;
}

// Left edge of a column: whole resource blocks before it, plus the weights of the earlier days in
// its own block, scaled to the area's width.
double TPlanificador::xColumna(int col) const {
    const QRect a = area();
    const int n = qMax(1, int(dias().size())), nr = qMax(1, int(recursosVisibles().size()));
    double bloque = 0, dentro = 0;
    for (int c = 0; c < n; ++c) {
        if (c < col % n) dentro += pesoColumna(c);
        bloque += pesoColumna(c);
    }
    // With the compressed week and one resource a block weighs 6, so column 5 starts at 5/6 of the
    // width and column 6 at 5.5/6; column 7, one past the last, lands on the right edge, which
    // anchoColumna relies on.
    const double antes = (col / n) * bloque + (col >= n * nr ? 0 : dentro);
    return a.left() + antes * a.width() / (bloque * nr);
}

// Width as the gap to the next column's edge, so fractional widths add up with no gaps or
// overlaps.
double TPlanificador::anchoColumna(int col) const { return xColumna(col + 1) - xColumna(col); }

void TPlanificador::maquetar() const {
    // A cache: work is done only after a setter, a resize or pintarEn marked the layout dirty.
    if (!sucio_) return;
    sucio_ = false;
    piezas_.clear();
    const QVector<QDate> ds = dias();
    // Repeating appointments are expanded over the shown range, from midnight of the first day to
    // midnight after the last.
    const QDateTime desde(ds.first(), QTime(0, 0)), hasta(ds.last().addDays(1), QTime(0, 0));
    mostradas_ = RepeticionCitas::Expandir(citas_, desde, hasta);
    // Start time, then id; the stable sort keeps equal keys in the order Expandir returned.
    std::stable_sort(mostradas_.begin(), mostradas_.end(), [](const Cita& x, const Cita& y) {
        return x.inicio != y.inicio ? x.inicio < y.inicio : x.id < y.id;
    });
    const QStringList rs = recursosVisibles();
    const QRect a = area();
    // Finds the shown resource an appointment belongs to, matching its resource or, when that is
    // empty, its user.
    auto recursoDe = [&](const Cita& c) -> QString {
        if (recursos_.isEmpty()) return {};
        for (const QString& r : rs)
            if (ReglasCitas::MismoUsuario(r, c.recurso.isEmpty() ? c.usuario : c.recurso)) return r;
        // For an unmatched appointment columna finds no column unless a shown resource has this
        // very name, so the appointment gets no grid piece.
        return QStringLiteral("\x01");   // another page's resource
    };
    const int nr = int(rs.size());
    if (conRejilla()) {
        const int m0 = horaInicioMin(), m1 = horaFinMin();
        // Pixels per minute of the shown hours.
        const double alto = double(a.height()) / qMax(1, m1 - m0);
        // Appointments overlapping in one column share it side by side.
        QHash<int, QVector<int>> porColumna;
        QHash<int, QVector<int>> franja;   // all-day appointments, in the strip above the hours
        for (int i = 0; i < mostradas_.size(); ++i) {
            const Cita& c = mostradas_[i];
            const QString r = recursoDe(c);
            // A multi-day appointment gets a piece in each of its days' columns, up to the last
            // shown day; days or resources not shown are skipped.
            for (QDate d = c.inicio.date(); d <= c.fin.date() && d <= ds.last(); d = d.addDays(1)) {
                const int col = columna(d, r);
                if (col < 0) continue;
                (c.todoElDia() && mostrarTodoElDia ? franja : porColumna)[col].append(i);
            }
        }
        // All-day pieces share their column's width evenly in the strip just above the grid: a
        // column 120 wide with three of them gives 40 each, drawn 38 wide with 1-pixel gaps.
        for (auto it = franja.begin(); it != franja.end(); ++it) {
            const double w = anchoColumna(it.key()) / it.value().size();
            for (int k = 0; k < it.value().size(); ++k)
                piezas_.append({it.value()[k], QRect(int(xColumna(it.key()) + k * w) + 1, a.top() - kTodoDia + 1,
                                                     int(w) - 2, kTodoDia - 2), rs.value(it.key() / int(ds.size()))});
        }
        for (auto it = porColumna.begin(); it != porColumna.end(); ++it) {
            const int col = it.key();
            const QDate d = ds[col % ds.size()];
            const QVector<int>& lista = it.value();
            for (int k = 0; k < lista.size(); ++k) {
                const Cita& c = mostradas_[lista[k]];
                // On days after its start the piece begins at midnight; on days before its end it
                // runs to midnight.
                const int ini = c.inicio.date() < d ? 0 : c.inicio.time().hour() * 60 + c.inicio.time().minute();
                const int fin = c.fin.date() > d ? 24 * 60 : c.fin.time().hour() * 60 + c.fin.time().minute();
                const int y0 = a.top() + int((qMax(ini, m0) - m0) * alto);
                // At least 15 minutes tall so short appointments stay visible, clipped to the
                // shown hours.
                const int y1 = a.top() + int((qMin(qMax(fin, ini + 15), m1) - m0) * alto);
                // Skips a piece that starts at or after the end of the shown hours.
                if (y1 <= a.top() && ini >= m1) continue;
                // Each piece shares the width with every appointment in the column that overlaps
                // it, and takes the place after the earlier overlapping ones. With A 9:00-10:00, B
                // 9:30-11:00 and C 10:30-11:00, A gets the left half, B the middle third and C the
                // right half. An appointment of zero length overlaps nothing, itself included,
                // hence the qMax with 1.
                int solapadas = 0, lugar = 0;
                for (int j = 0; j < lista.size(); ++j) {
                    const Cita& o = mostradas_[lista[j]];
                    if (o.inicio < c.fin && c.inicio < o.fin) {
                        if (j < k) ++lugar;
                        ++solapadas;
                    }
                }
                const double w = anchoColumna(col) / qMax(1, solapadas);
                // Never lower than a line of text.
                const QRect r(int(xColumna(col) + lugar * w) + 1, y0, int(w) - 2, qMax(lineaTexto(), y1 - y0));
                piezas_.append({lista[k], r, rs.value(col / int(ds.size()))});
            }
        }
    } else if (vista_ == Semanal || vista_ == Mensual) {
        // Boxes of days, each listing its appointments: the week in one column ("Columna
        // Simple") or the month's six weeks, Saturday over Sunday when its weekend is compressed.
        const bool semana = vista_ == Semanal;
        // Month: seven columns, or six with Saturday and Sunday sharing the last; the week in one
        // column has seven rows.
        const int cols = semana ? 1 : comprimirFinSemanaMes ? 6 : 7;
        const int filas = semana ? 7 : 6;
        const double ancho = double(a.width()) / cols, alto = double(a.height()) / filas;
        QHash<QDate, int> usados;
        for (int i = 0; i < mostradas_.size(); ++i) {
            const Cita& c = mostradas_[i];
            for (QDate d = c.inicio.date(); d <= c.fin.date(); d = d.addDays(1)) {
                const int pos = int(ds.indexOf(d));
                if (pos < 0) continue;
                const int fila = semana ? pos : pos / 7, dow = semana ? 0 : pos % 7;
                // The top filaMes of each box holds the day number, so entries stack below it.
                int col = dow, top = int(a.top() + fila * alto) + filaMes(), h = int(alto) - filaMes();
                if (!semana && comprimirFinSemanaMes && dow >= 5) {
                    col = 5;
                    h = int(alto / 2) - filaMes();
                    top = int(a.top() + fila * alto + (dow == 6 ? alto / 2 : 0)) + filaMes();
                }
                // usados counts the entries already placed in a day; any that no longer fit are
                // dropped. A box 100 high with 17-pixel rows leaves 83, room for four entries; a
                // compressed weekend half leaves 33, room for one.
                const int n = usados[d]++;
                if ((n + 1) * filaMes() > h) continue;
                piezas_.append({i, QRect(int(a.left() + col * ancho) + 2, top + n * filaMes(), int(ancho) - 4, filaMes() - 1), QString()});
            }
        }
    } else if (vista_ == LineaTiempo) {
        for (int i = 0; i < mostradas_.size(); ++i) {
            const Cita& c = mostradas_[i];
            // Each appointment goes in its resource's row; an appointment without a shown resource
            // is skipped.
            const int ri = int(rs.indexOf(recursoDe(c)));
            if (ri < 0) continue;
            const QRect r = rectLinea(c.inicio, c.fin, ri);
            if (!r.isNull()) piezas_.append({i, r, rs.value(ri)});
        }
    } else {   // year: one row per month, one column per day
        // Only the start day counts, and each piece fills that day's cell: 31 columns per month
        // row.
        const double ancho = double(a.width()) / 31, alto = double(a.height()) / 12;
        for (int i = 0; i < mostradas_.size(); ++i) {
            const Cita& c = mostradas_[i];
            if (anualSoloTodoElDia && !c.todoElDia()) continue;
            const QDate d = c.inicio.date();
            if (d.year() != fecha_.year()) continue;
            piezas_.append({i, QRect(int(a.left() + (d.day() - 1) * ancho) + 1, int(a.top() + (d.month() - 1) * alto) + 1,
                                     int(ancho) - 2, int(alto) - 2), QString()});
        }
    }
}

// Rectangle of the first laid-out piece of appointment id, limited to occurrence indice when that
// is not negative; empty when none is laid out.
QRect TPlanificador::rectDe(int id, int indice) const {
    maquetar();
    for (const Pieza& p : piezas_) {
        const Cita& c = mostradas_[p.cita];
        if (c.id == id && (indice < 0 || c.indice == indice)) return p.rect;
    }
    return {};
}

// The bar of a time in a resource's row of the time line; null when its day is not shown.
QRect TPlanificador::rectLinea(const QDateTime& inicio, const QDateTime& fin, int fila) const {
    const QRect a = area();
    const QVector<QDate> ds = dias();
    const int pos = int(ds.indexOf(inicio.date()));
    if (pos < 0) return {};
    const double ancho = double(a.width()) / qMax<qsizetype>(1, ds.size());
    const double alto = double(a.height()) / qMax<qsizetype>(1, recursosVisibles().size());
    // Left edge: the day's column plus the fraction of the day elapsed; width: the duration in
    // days times the column width, at least 4 pixels. With columns 120 wide, a 06:00 start sits 30
    // px into its day, and two hours make 10 px.
    const double x0 = a.left() + pos * ancho + ancho * (inicio.time().msecsSinceStartOfDay() / 86400000.0);
    const double dur = qMax<double>(inicio.secsTo(fin) / 86400.0 * ancho, 4);
    // Bars are at most 18 pixels high and keep a 2-pixel margin in their row.
    return QRect(int(x0), int(a.top() + fila * alto) + 2, int(dur), int(qMin(alto - 4, 18.0)));
}

QPair<QDateTime, QString> TPlanificador::celdaEn(const QPoint& p) const {
    const QRect a = area();
    // Outside the area (headers, ruler, all-day strip) the result is empty, as it is for the box
    // and year views.
    if (!a.contains(p)) return {};
    const QVector<QDate> ds = dias();
    const QStringList rs = recursosVisibles();
    if (vista_ == LineaTiempo) {
        const int escalaLinea = qMax(5, horario_.escala);   // days across, resources down
        const double ancho = double(a.width()) / qMax<qsizetype>(1, ds.size());
        const int pos = qBound(0, int((p.x() - a.left()) / ancho), int(ds.size()) - 1);
        // A day column 100 wide clicked 37.5 px in gives 540 minutes; with a scale of 30 that
        // stays 09:00, and the last slot starts one step before midnight.
        int m = int((p.x() - a.left() - pos * ancho) / ancho * 1440);
        m = qBound(0, m / escalaLinea * escalaLinea, 1440 - escalaLinea);
        // The resource row comes from the pointer's height.
        const int fila = qBound(0, int((p.y() - a.top()) * rs.size() / qMax(1, a.height())), int(rs.size()) - 1);
        return {QDateTime(ds[pos], QTime(0, 0)).addSecs(qint64(m) * 60), rs.value(fila)};
    }
    if (!conRejilla()) return {};
    const int cols = int(ds.size() * rs.size());
    // Linear scan over the same weighted edges used for painting, so the half-width weekend
    // columns are hit correctly.
    int col = 0;
    while (col < cols - 1 && p.x() >= xColumna(col + 1)) ++col;
    const int m0 = horaInicioMin(), m1 = horaFinMin();
    int m = m0 + int((p.y() - a.top()) * double(m1 - m0) / a.height());
    const int escala = qMax(5, horario_.escala);
    // Snaps down to a multiple of the scale counted from midnight, not from the grid's start.
    m = m / escala * escala;
    return {QDateTime(ds[col % ds.size()], QTime(0, 0)).addSecs(qint64(m) * 60), rs.value(col / int(ds.size()))};
}

// Maps a time and resource back to a point half a scale step into its slot: the column's centre on
// the grid, the resource row's middle on the time line. An empty resource means the first shown
// one.
QPoint TPlanificador::puntoDe(const QDateTime& d, const QString& recurso) const {
    const QRect a = area();
    const QStringList rs = recursosVisibles();
    if (vista_ == LineaTiempo) {
        const int fila = qMax(0, int(rs.indexOf(recurso.isEmpty() ? rs.value(0) : recurso)));
        const QRect r = rectLinea(d, d, fila);
        const double paso = a.width() / qMax<double>(1, dias().size()) * qMax(5, horario_.escala) / 1440.0;
        return QPoint(int(r.left() + paso / 2), r.center().y());
    }
    const int col = columna(d.date(), recurso.isEmpty() ? rs.value(0) : recurso);
    const int m0 = horaInicioMin(), m1 = horaFinMin();
    const int escala = qMax(5, horario_.escala);
    const int m = d.time().hour() * 60 + d.time().minute();
    const double x = xColumna(col) + anchoColumna(col) / 2;
    const double y = a.top() + (m - m0 + escala / 2.0) * a.height() / double(m1 - m0);
    return QPoint(int(x), int(y));
}

int TPlanificador::piezaEn(const QPoint& p) const {
    maquetar();
    // Searched from the end, so the piece painted last, on top, is the one hit.
    for (int i = int(piezas_.size()) - 1; i >= 0; --i)
        if (piezas_[i].rect.contains(p)) return i;
    return -1;
}

// Every rectangle depends on the widget's size; the repaint after a resize rebuilds them.
void TPlanificador::resizeEvent(QResizeEvent*) { sucio_ = true; }

void TPlanificador::pintarEn(QImage& destino) {
    // Forces a fresh layout; the geometry still comes from the widget's own width and height, not
    // from the image's.
    sucio_ = true;
    QPainter p(&destino);
    pintar(p);
}

void TPlanificador::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pintar(p);
}

// Paints the background, the current view's grid and labels, then every piece, and the drag
// preview last so it sits on top.
void TPlanificador::pintar(QPainter& p) const {
    maquetar();
    p.fillRect(rect(), QColor(250, 250, 250));
    const QRect a = area();
    const QVector<QDate> ds = dias();
    const QStringList rs = recursosVisibles();
    p.setPen(QColor(190, 190, 190));
    if (conRejilla()) {
        const int cols = int(ds.size() * rs.size());
        const int m0 = horaInicioMin(), m1 = horaFinMin(), escala = qMax(5, horario_.escala);
        const double alto = double(a.height()) / (m1 - m0);
        // Working hours are shaded on working days only, clipped to the shown hours.
        const int t0 = horario_.inicio.hour() * 60 + horario_.inicio.minute();
        const int t1 = horario_.fin.hour() * 60 + horario_.fin.minute();
        for (int c = 0; c < cols; ++c) {
            const QDate d = ds[c % ds.size()];
            const int x = int(xColumna(c));
            const double ancho = anchoColumna(c);
            if (horario_.dias.contains(d.dayOfWeek()))
                p.fillRect(QRectF(x, a.top() + (qMax(t0, m0) - m0) * alto, ancho, (qMin(t1, m1) - qMax(t0, m0)) * alto),
                           QColor(255, 255, 230));
            // The day header is the first row without resources and the second with them.
            const int yDias = recursos_.isEmpty() ? 0 : kCabecera;
            p.drawLine(x, yDias, x, a.bottom());
            p.setPen(Qt::black);
            p.drawText(QRect(x, yDias, int(ancho), kCabecera), Qt::AlignCenter, Dia(d));
            // Each resource's name is drawn once, at its block's first column, centred across the
            // whole block.
            if (!recursos_.isEmpty() && c % ds.size() == 0)
                p.drawText(QRect(x, 0, int(xColumna(c + int(ds.size())) - x), kCabecera), Qt::AlignCenter,
                           rs.value(c / int(ds.size())));
            p.setPen(QColor(190, 190, 190));
        }
        for (int m = m0; m < m1; m += escala) {
            const int y = int(a.top() + (m - m0) * alto);
            p.drawLine(a.left(), y, a.right(), y);
            // Hour labels appear only when a scale row is at least a line of text tall, and only
            // on full hours unless mostrarMinutos is set.
            if ((m % 60 == 0 || mostrarMinutos) && alto * escala >= fontMetrics().height()) {
                p.setPen(Qt::black);
                p.drawText(QRect(0, y, kRegla - 4, int(alto * escala)), Qt::AlignRight | Qt::AlignTop,
                           QTime(m / 60, m % 60).toString(mostrarMinutos ? "hh:mm" : "hh"));
                p.setPen(QColor(190, 190, 190));
            }
        }
    } else if (vista_ == Semanal) {
        const double alto = double(a.height()) / 7;
        for (int i = 0; i < ds.size(); ++i) {
            const QRectF celda(a.left(), a.top() + i * alto, a.width() - 1, alto);
            p.fillRect(celda, horario_.dias.contains(ds[i].dayOfWeek()) ? QColor(255, 255, 240) : QColor(235, 235, 235));
            p.drawRect(celda);
            p.setPen(Qt::black);
            p.drawText(celda.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignTop, Dia(ds[i]));
            p.setPen(QColor(190, 190, 190));
        }
    } else if (vista_ == Mensual) {
        const int cols = comprimirFinSemanaMes ? 6 : 7;
        const double ancho = double(a.width()) / cols, alto = double(a.height()) / 6;
        for (int i = 0; i < 42; ++i) {
            const int dow = i % 7;
            // With a compressed weekend, Sunday is not a box of its own: it is drawn with
            // Saturday, in the lower half of column 5.
            if (comprimirFinSemanaMes && dow == 6) continue;
            const double h = comprimirFinSemanaMes && dow == 5 ? alto / 2 : alto;
            const QRectF celda(a.left() + qMin(dow, cols - 1) * ancho, a.top() + (i / 7) * alto, ancho, h);
            const auto dibujar = [&](const QRectF& r, const QDate& d) {
                // Days from the neighbouring months are greyed.
                p.fillRect(r, d.month() == fecha_.month() ? QColor(255, 255, 240) : QColor(235, 235, 235));
                p.drawRect(r);
                p.setPen(Qt::black);
                p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignTop, QString::number(d.day()));
                p.setPen(QColor(190, 190, 190));
            };
            dibujar(celda, ds[i]);
            if (comprimirFinSemanaMes && dow == 5) dibujar(celda.translated(0, h), ds[i + 1]);
        }
        // Weekday headers start at Monday (dayName 1); the compressed weekend column gets its own
        // label.
        for (int i = 0; i < cols; ++i)
            p.drawText(QRect(int(a.left() + i * ancho), 0, int(ancho), kCabecera), Qt::AlignCenter,
                       comprimirFinSemanaMes && i == 5 ? X("scxWeekendCompressed") : QLocale(QLocale::Spanish).dayName(i + 1, QLocale::ShortFormat));
    } else if (vista_ == LineaTiempo) {
        const double ancho = double(a.width()) / qMax<qsizetype>(1, ds.size()), alto = double(a.height()) / qMax<qsizetype>(1, rs.size());
        for (int i = 0; i < ds.size(); ++i) {
            p.drawLine(int(a.left() + i * ancho), 0, int(a.left() + i * ancho), a.bottom());
            p.setPen(Qt::black);
            p.drawText(QRect(int(a.left() + i * ancho), 0, int(ancho), kCabecera), Qt::AlignCenter, Dia(ds[i]));
            p.setPen(QColor(190, 190, 190));
        }
        // One row per shown resource, with its name at the row's top.
        for (int r = 0; r < rs.size(); ++r) {
            p.drawLine(a.left(), int(a.top() + r * alto), a.right(), int(a.top() + r * alto));
            p.drawText(QRect(a.left() + 2, int(a.top() + r * alto), 200, 16), Qt::AlignLeft, rs[r]);
        }
    } else {
        const double ancho = double(a.width()) / 31, alto = double(a.height()) / 12;
        // Only the real days of each month get a cell, so short months leave empty space at the
        // right.
        for (int m = 0; m < 12; ++m)
            for (int d = 0; d < QDate(fecha_.year(), m + 1, 1).daysInMonth(); ++d)
                p.drawRect(QRectF(a.left() + d * ancho, a.top() + m * alto, ancho, alto));
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, width(), kCabecera), Qt::AlignCenter, QString::number(fecha_.year()));
        static const char* const meses[] = {"scxJanuary", "scxFebruary", "scxMarch",     "scxApril",   "scxMay",      "scxJune",
                                            "scxJuly",    "scxAugust",   "scxSeptember", "scxOctober", "scxNovember", "scxDecember"};
        // Month labels use the first three characters of each month's text.
        for (int m = 0; m < 12; ++m)
            p.drawText(QRect(2, int(a.top() + m * alto), a.left() - 4, int(alto)), Qt::AlignLeft | Qt::AlignVCenter,
                       X(meses[m]).left(3));
    }
    // Pieces are painted in layout order, so later ones cover earlier ones where they overlap.
    for (const Pieza& pz : piezas_) {
        const Cita& c = mostradas_[pz.cita];
        QRect r = pz.rect;
        p.fillRect(r, ColorCita(c));
        // Status 2 gets a dark blue border, every other status a grey one.
        p.setPen(c.estado == 2 ? QColor(0, 0, 160) : QColor(120, 120, 120));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (vista_ == Anual) continue;
        p.setPen(Qt::black);
        QString texto = c.asunto.isEmpty() ? X("scxUntitledEvent") : c.asunto;
        // The start time is prefixed unless the grid already shows it, or when
        // siempreMostrarTiempo asks for it.
        if (siempreMostrarTiempo || !conRejilla()) texto = c.inicio.toString("hh:mm") + " " + texto;
        if (!c.ubicacion.isEmpty()) texto += " (" + c.ubicacion + ")";
        p.drawText(r.adjusted(3, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texto);
    }
    pintarArrastre(p);
}

// Same box geometry as maquetar uses for the week column and the month; empty outside those views
// or for a day not shown.
QRect TPlanificador::cajaDia(const QDate& d) const {
    if (!conCajas()) return {};
    const int pos = int(dias().indexOf(d));
    if (pos < 0) return {};
    const QRect a = area();
    if (vista_ == Semanal) {   // the week in a single column
        const double alto = double(a.height()) / 7;
        return QRect(a.left(), int(a.top() + pos * alto), a.width(), int(alto));
    }
    const int cols = comprimirFinSemanaMes ? 6 : 7;
    const double ancho = double(a.width()) / cols, alto = double(a.height()) / 6;
    const int fila = pos / 7, dow = pos % 7;
    double top = a.top() + fila * alto, h = alto;
    int col = dow;
    if (comprimirFinSemanaMes && dow >= 5) {
        col = 5;
        h = alto / 2;
        if (dow == 6) top += alto / 2;
    }
    return QRect(int(a.left() + col * ancho), int(top), int(ancho), int(h));
}

// Day whose box contains the point, found by a linear scan; an invalid date when there is none.
QDate TPlanificador::diaEnMes(const QPoint& p) const {
    for (const QDate& d : dias())
        if (cajaDia(d).contains(p)) return d;
    return {};
}

// Keeps a dragged point inside the area and inside its own resource, so a drag never changes an
// appointment's resource.
QPoint TPlanificador::dentroDeSuRecurso(const QPoint& p, const QString& recurso) const {
    const QRect a = area();
    QPoint r(p.x(), qBound(a.top(), p.y(), a.bottom()));
    const int ri = int(recursosVisibles().indexOf(recurso));
    // With no resources, or an unknown one, only the area bounds apply.
    if (recursos_.isEmpty() || ri < 0) return QPoint(qBound(a.left(), r.x(), a.right()), r.y());
    if (vista_ == LineaTiempo) {   // the resource's own row
        const double alto = double(a.height()) / recursosVisibles().size();
        // In the time line the point stays in the resource's row; the top is rounded up so the
        // clamped point never falls in the row above.
        return QPoint(qBound(a.left(), r.x(), a.right()),
                      qBound(int(std::ceil(a.top() + ri * alto)), r.y(), int(a.top() + (ri + 1) * alto) - 1));
    }
    const int n = int(dias().size());
    // On the grid the x stays within the resource's block of day columns.
    r.setX(qBound(int(std::ceil(xColumna(ri * n))), r.x(), int(xColumna((ri + 1) * n)) - 1));
    return r;
}

// Preview of the current drag: new start, end and rectangle. The result is empty while no piece is
// held, before the pointer has moved 4 pixels, or when the pointer is off any day or cell.
TPlanificador::Arrastre TPlanificador::arrastre() const {
    Arrastre r;
    if (arrastre_ < 0 || !movido_ || arrastre_ >= piezas_.size()) return r;
    const Pieza& pz = piezas_[arrastre_];
    const Cita& c = mostradas_[pz.cita];
    if (conCajas()) {
        const QDate de = diaEnMes(origen_), a = diaEnMes(actual_);
        if (!de.isValid() || !a.isValid()) return r;
        // Box views move by whole days between the box under the press and the box under the
        // pointer, keeping the time of day.
        const qint64 dias = de.daysTo(a);
        r.inicio = c.inicio.addDays(dias);
        r.fin = c.fin.addDays(dias);
        const QRect caja = cajaDia(a);
        // The preview takes the first entry slot of the target box.
        r.rect = QRect(caja.left() + 2, caja.top() + filaMes(), caja.width() - 4, filaMes() - 1);
        return r;
    }
    const bool linea = vista_ == LineaTiempo;
    if (!conRejilla() && !linea) return r;
    const auto de = celdaEn(origen_);
    if (!de.first.isValid()) return r;
    // Stretching follows the pointer along the time only: down the grid, across the time line.
    const QPoint estirado = linea ? QPoint(actual_.x(), origen_.y()) : QPoint(origen_.x(), actual_.y());
    // Stretching follows the pointer along one axis only: down the grid, across the time line.
    const auto a = celdaEn(dentroDeSuRecurso(redimensionar_ ? estirado : actual_, de.second));
    if (!a.first.isValid()) return r;
    // The shift is the gap between the snapped cells under the press and under the pointer, so it
    // moves in scale steps: pressing in the 09:00 slot and pointing at the 10:30 slot gives 5400
    // seconds.
    const qint64 delta = de.first.secsTo(a.first);
    r.inicio = c.inicio;
    r.fin = c.fin;
    // Resizing moves only the end, and never below the start plus one scale step (at least 5
    // minutes); moving shifts both ends.
    if (redimensionar_) r.fin = std::max(c.fin.addSecs(delta), c.inicio.addSecs(qint64(qMax(5, horario_.escala)) * 60));
    else {
        r.inicio = c.inicio.addSecs(delta);
        r.fin = c.fin.addSecs(delta);
    }
    if (linea) {
        r.rect = rectLinea(r.inicio, r.fin, qMax(0, int(recursosVisibles().indexOf(de.second))));
        // A new start on a day not shown cancels the preview.
        if (r.rect.isNull()) return {};
        return r;
    }
    // Drawn on its (new) first day, in its own resource's column, the full width of the column.
    const int col = columna(r.inicio.date(), de.second);
    if (col < 0) return {};
    const QRect ar = area();
    const int m0 = horaInicioMin(), m1 = horaFinMin();
    const double alto = double(ar.height()) / qMax(1, m1 - m0);
    const int ini = r.inicio.time().hour() * 60 + r.inicio.time().minute();
    const int fin = r.fin.date() > r.inicio.date() ? 24 * 60 : r.fin.time().hour() * 60 + r.fin.time().minute();
    const int y0 = ar.top() + int((qBound(m0, ini, m1) - m0) * alto);
    const int y1 = ar.top() + int((qBound(m0, qMax(fin, ini + 15), m1) - m0) * alto);
    // Same 15-minute and one-line minimums as the grid's pieces.
    r.rect = QRect(int(xColumna(col)) + 1, y0, int(anchoColumna(col)) - 2, qMax(lineaTexto(), y1 - y0));
    return r;
}

void TPlanificador::pintarArrastre(QPainter& p) const {
    const Arrastre a = arrastre();
    if (!a.valido()) return;
    const Pieza& pz = piezas_[arrastre_];
    const Cita& c = mostradas_[pz.cita];
    // Where it was, faded; the appointment itself where it goes, with its new times.
    p.fillRect(pz.rect, QColor(255, 255, 255, 170));
    // The old place is faded with translucent white, then the preview is drawn at its new place
    // with a thick blue border.
    p.fillRect(a.rect, ColorCita(c));
    p.setPen(QPen(QColor(0, 0, 160), 2));
    p.drawRect(a.rect.adjusted(1, 1, -1, -1));
    p.setPen(Qt::black);
    QString texto = c.asunto.isEmpty() ? X("scxUntitledEvent") : c.asunto;
    // Time views show the new time range above the subject; box views show the subject only.
    if (!conCajas())
        texto = X("scxHintTimeRange").arg(a.inicio.toString("hh:mm"), a.fin.toString("hh:mm")) + "\n" + texto;
    p.drawText(a.rect.adjusted(4, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texto);
}

void TPlanificador::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int i = piezaEn(e->position().toPoint());
    // Only a left press on a piece starts a drag, and never in read-only mode or in the year view.
    if (i < 0 || soloLectura_ || (!conRejilla() && !conCajas() && vista_ != LineaTiempo)) return;
    arrastre_ = i;
    movido_ = false;
    origen_ = actual_ = e->position().toPoint();
    setFocus(Qt::MouseFocusReason);
    // Pressing within 4 pixels of a piece's bottom edge on the grid, or of its right edge on the
    // time line, stretches it instead of moving it.
    redimensionar_ = (conRejilla() && origen_.y() >= piezas_[i].rect.bottom() - 4) ||
                     (vista_ == LineaTiempo && origen_.x() >= piezas_[i].rect.right() - 4);
}

void TPlanificador::mouseMoveEvent(QMouseEvent* e) {
    if (arrastre_ < 0) return;
    actual_ = e->position().toPoint();
    // A 4-pixel Manhattan threshold separates a click from a drag; below it arrastre returns
    // nothing.
    movido_ = movido_ || (actual_ - origen_).manhattanLength() >= 4;
    update();
}

void TPlanificador::keyPressEvent(QKeyEvent* e) {
    // Escape drops the drag without emitting anything.
    if (e->key() == Qt::Key_Escape && arrastre_ >= 0) {
        arrastre_ = -1;
        movido_ = false;
        update();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TPlanificador::mouseReleaseEvent(QMouseEvent* e) {
    if (arrastre_ < 0) return;
    actual_ = e->position().toPoint();
    movido_ = movido_ || (actual_ - origen_).manhattanLength() >= 4;
    // The preview and the appointment are read before arrastre_ is cleared, because arrastre and
    // the piece lookup depend on it; the signal fires only when the start or end changed.
    const Arrastre a = arrastre();
    const Cita c = arrastre_ < piezas_.size() ? mostradas_.value(piezas_[arrastre_].cita) : Cita();
    arrastre_ = -1;
    movido_ = false;
    update();
    if (a.valido() && (a.inicio != c.inicio || a.fin != c.fin)) emit citaMovida(c, a.inicio, a.fin);
}

// A double click on a piece opens it, even in read-only mode; on an empty cell it asks for a new
// appointment.
void TPlanificador::mouseDoubleClickEvent(QMouseEvent* e) {
    const int i = piezaEn(e->position().toPoint());
    if (i >= 0) {
        emit abrirCita(mostradas_[piezas_[i].cita]);
        return;
    }
    if (soloLectura_) return;
    const auto celda = celdaEn(e->position().toPoint());
    // Only the grid and the time line yield a cell, so box and year views create nothing here; the
    // end comes from FinCitaNueva and the schedule's default length.
    if (celda.first.isValid())
        emit nuevaCita(celda.first, ReglasCitas::FinCitaNueva(celda.first, horario_.duracionCita), celda.second, Normal);
}

void TPlanificador::contextMenuEvent(QContextMenuEvent* e) {
    // The menu is built anew for each request and deleted as soon as exec returns.
    std::unique_ptr<QMenu> m(menuContextual(e->pos()));
    m->exec(e->globalPos());
}

// Builds the menu; the caller owns it. Each action captures a copy of the appointment, so it stays
// valid even if the layout is rebuilt before the choice is made.
QMenu* TPlanificador::menuContextual(const QPoint& pos) {
    auto* menu = new QMenu(this);
    QMenu& m = *menu;
    const int i = piezaEn(pos);
    if (i >= 0) {
        const Cita c = mostradas_[piezas_[i].cita];
        m.addAction(X("scxpmOpen"), this, [this, c] { emit abrirCita(c); });
        if (!soloLectura_) {
            QMenu* et = m.addMenu(X("scxpmLabel"));
            // One entry per legend and one per status; the index chosen is what the signal
            // carries.
            for (int l = 0; l < ReglasCitas::Leyendas().size(); ++l)
                et->addAction(T(ReglasCitas::Leyendas()[l].texto), this, [this, c, l] { emit leyendaCambiada(c, l); });
            QMenu* es = m.addMenu(X("scxpmShowTimeAs"));
            const QStringList estados = ReglasCitas::Estados();
            for (int s = 0; s < estados.size(); ++s)
                es->addAction(estados[s], this, [this, c, s] { emit estadoCambiado(c, s); });
            m.addAction(X("scxpmDelete"), this, [this, c] { emit borrarCita(c); });
        }
    } else {
        const auto celda = celdaEn(pos);
        // Outside any cell, new appointments start on the current date at the working start.
        QDateTime ini = celda.first.isValid() ? celda.first : QDateTime(fecha_, horario_.inicio);
        if (!soloLectura_) {
            const QString r = celda.second;
            const int dur = horario_.duracionCita;
            m.addAction(X("scxpmNewEvent"), this, [=, this] { emit nuevaCita(ini, ReglasCitas::FinCitaNueva(ini, dur), r, Normal); });
            // An all-day appointment runs from 00:00 to 23:59 of the chosen day.
            m.addAction(X("scxpmNewAllDayEvent"), this,
                        [=, this] { emit nuevaCita(QDateTime(ini.date(), QTime(0, 0)), QDateTime(ini.date(), QTime(23, 59)), r, TodoElDia); });
            m.addAction(X("scxpmNewRecurringEvent"), this,
                        [=, this] { emit nuevaCita(ini, ReglasCitas::FinCitaNueva(ini, dur), r, Repetitiva); });
            m.addSeparator();
        }
        m.addAction(X("scxpmToday"), this, [this] { setFecha(QDate::currentDate()); });
        m.addAction(X("scxpmGoToDate"), this, [this] { emit irAFechaPedido(); });
    }
    return menu;
}
