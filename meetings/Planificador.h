#pragma once
// The agenda's scheduler: day, work-week, week, month, time-line and year views over the
// appointments (series expanded), optionally with the users side by side as resources. It
// paints and hit-tests; creating, opening, moving and resizing are asked of its owner by
// signals (a move never changes the resource).
#include "ReglasCitas.h"
#include <QSet>
#include <QWidget>

class QMenu;

class TPlanificador : public QWidget {
    Q_OBJECT
public:
    enum Vista { Diaria, TrabajoSemanal, Semanal, Mensual, LineaTiempo, Anual };
    enum ClaseNueva { Normal, TodoElDia, Repetitiva };

    explicit TPlanificador(QWidget* parent = nullptr);

    void setCitas(const QVector<ReglasCitas::Cita>& citas);
    // The rows of keys `ids` give way to `filas` (those of them that are still there).
    void actualizarCitas(const QSet<int>& ids, const QVector<ReglasCitas::Cita>& filas);
    const QVector<ReglasCitas::Cita>& citas() const { return citas_; }
    void setHorario(const ReglasCitas::Horario& h);
    const ReglasCitas::Horario& horario() const { return horario_; }
    void setVista(Vista v);
    Vista vista() const { return vista_; }
    void setFecha(const QDate& d);
    QDate fecha() const { return fecha_; }
    // The days the view shows, first and last.
    QDate primerDia() const;
    QDate ultimoDia() const;
    // Upper-case user names shown side by side; empty: no grouping.
    void setRecursos(const QStringList& r);
    const QStringList& recursos() const { return recursos_; }
    // 0 all; otherwise that many resources at a time, from `paginaRecursos`.
    void setRecursosPorPagina(int n);
    int recursosPorPagina() const { return porPagina_; }
    void setPaginaRecursos(int p);
    int paginaRecursos() const { return pagina_; }
    void setSoloLectura(bool s) { soloLectura_ = s; }
    bool soloLectura() const { return soloLectura_; }

    // Options of the views.
    bool mostrarTodoElDia = true, siempreMostrarTiempo = false, soloTiempoTrabajo = false, mostrarMinutos = true;
    bool comprimirFinSemana = true, columnaSimple = false;   // week view
    bool comprimirFinSemanaMes = false;                       // month view
    bool lineaSoloTrabajo = false;                            // time line
    bool anualSoloTodoElDia = false;                          // year view

    // What is painted: one piece per shown appointment or occurrence.
    struct Pieza {
        int cita;        // index into mostradas()
        QRect rect;
        QString recurso;
    };
    const QVector<Pieza>& piezas() const;
    const QVector<ReglasCitas::Cita>& mostradas() const;
    // The piece of an appointment (key, occurrence index or -1); null rect when not shown.
    QRect rectDe(int id, int indice = -1) const;
    // The moment and resource under a point of a time grid (day and week views) or of the time
    // line; invalid moment elsewhere.
    QPair<QDateTime, QString> celdaEn(const QPoint& p) const;
    // The centre of the cell of a moment in a resource's column.
    QPoint puntoDe(const QDateTime& d, const QString& recurso = {}) const;
    // The box of a day in the month view and the week in a single column; null elsewhere.
    QRect cajaDia(const QDate& d) const;
    // While an appointment is dragged: where it would go (drawn there, the appointment itself)
    // and its new times; invalid when nothing is dragged or the pointer is off the grid. A
    // drag never leaves the appointment's own resource: the pointer counts within its columns.
    struct Arrastre {
        QRect rect;
        QDateTime inicio, fin;
        bool valido() const { return inicio.isValid(); }
    };
    Arrastre arrastre() const;
    // The right button's menu at a point (an appointment's, or the empty cell's); the caller owns it.
    QMenu* menuContextual(const QPoint& p);
    // Repaints now (for the benchmark): lays out and paints into an image of the widget's size.
    void pintarEn(QImage& destino);

signals:
    void nuevaCita(const QDateTime& inicio, const QDateTime& fin, const QString& recurso, int clase);
    void abrirCita(const ReglasCitas::Cita& c);
    void citaMovida(const ReglasCitas::Cita& c, const QDateTime& inicio, const QDateTime& fin);
    void borrarCita(const ReglasCitas::Cita& c);
    void leyendaCambiada(const ReglasCitas::Cita& c, int leyenda);
    void estadoCambiado(const ReglasCitas::Cita& c, int estado);
    void irAFechaPedido();
    void fechaCambiada(const QDate& d);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    // Escape drops a drag: the appointment stays where it was.
    void keyPressEvent(QKeyEvent*) override;

private:
    int filaMes() const;      // a line of the day boxes
    int lineaTexto() const;   // the least height of an appointment of the time grid
    int altoFila() const;     // the least height of a row of the scale
    void ajustarAlto();
    QVector<QDate> dias() const;
    QStringList recursosVisibles() const;
    bool conRejilla() const;
    // The month and the week in a single column: a box per day.
    bool conCajas() const;
    void maquetar() const;
    void pintar(QPainter& p) const;
    int piezaEn(const QPoint& p) const;
    // The day under a point of the views of day boxes; invalid elsewhere.
    QDate diaEnMes(const QPoint& p) const;
    // `p` kept within the columns of `recurso` and within the grid.
    QPoint dentroDeSuRecurso(const QPoint& p, const QString& recurso) const;
    void pintarArrastre(QPainter& p) const;
    QRect rectLinea(const QDateTime& inicio, const QDateTime& fin, int fila) const;
    QRect area() const;
    int horaInicioMin() const;
    int horaFinMin() const;
    int columna(const QDate& d, const QString& r) const;
    double pesoColumna(int col) const;
    double xColumna(int col) const;
    double anchoColumna(int col) const;

    QVector<ReglasCitas::Cita> citas_;
    ReglasCitas::Horario horario_;
    Vista vista_ = Diaria;
    QDate fecha_ = QDate::currentDate();
    QStringList recursos_;
    int porPagina_ = 0, pagina_ = 0;
    bool soloLectura_ = false;

    mutable bool sucio_ = true;
    mutable QVector<ReglasCitas::Cita> mostradas_;
    mutable QVector<Pieza> piezas_;

    // Dragging.
    int arrastre_ = -1;
    bool redimensionar_ = false;
    bool movido_ = false;   // the pointer went far enough from where it was pressed
    QPoint origen_;
    QPoint actual_;
};
