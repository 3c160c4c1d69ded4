#pragma once
// "Fichero de Agendas": the office's shared diary over AGENDAX (or, read only, its archive
// AGENDAX_HISTORICO), with the scheduler's views, the users side by side, reminders, the
// listing, the exports and the exchange with calendar files.
#include "Planificador.h"
#include "ReglasCitas.h"
#include "ReglasRecordatorios.h"
#include <QDialog>
#include <QSet>
#include <QWidget>

class QAction;
class QCalendarWidget;
class QDateEdit;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class TfrmRecordatorios;
class QToolButton;

class TfrmAgenda : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAgenda(QWidget* parent = nullptr);

    // Chooses the table (history true: the archive, read only, no reminders) and loads.
    void Abrir(bool historico);
    bool historico() const { return historico_; }
    // The rows the user sees, then the working time of the settings.
    void abrirAgenda();

    // "VER AGENDAS" / "SOLO MI AGENDA".
    void verAgendas();
    void verVista(TPlanificador::Vista v);
    void irAFecha(const QDate& d);
    // The appointment from the scheduler or editor: stored, then the rows again.
    bool crearCita(ReglasCitas::Cita c, const QString& recurso);
    bool moverCita(const ReglasCitas::Cita& c, const QDateTime& inicio, const QDateTime& fin);
    bool grabarEditada(const ReglasCitas::Cita& nueva, const ReglasCitas::Cita& leida);
    bool borrarCita(const ReglasCitas::Cita& c);
    // The editor on an appointment (new when its key is 0); the history opens it read only.
    void editarCita(const ReglasCitas::Cita& c, const QString& recurso = {});
    void exportar(ReglasCitas::FormatoExportacion f, const QString& fichero);
    void exportarCalendario(const QString& fichero);
    void cargarCalendario(const QString& fichero);
    void imprimirAgenda();
    // Lists the reminders due at `ahora` in the reminder window (live agenda only), which comes
    // up when one of them was not shown before; returns how many of those there are.
    int comprobarRecordatorios(const QDateTime& ahora);
    // The reminder window (made on first use).
    TfrmRecordatorios* ventanaRecordatorios();

    TPlanificador* planificador = nullptr;
    QScrollArea* desplazamiento = nullptr;   // holds the scheduler
    QCalendarWidget* navegador[3] = {};
    QAction *aVerAgendas, *aImprimir, *aDiario, *aTrabajoSemanal, *aSemana, *aMes, *aMostrarTiempo, *aAnual, *aIrFecha,
        *aSalir, *aCargarIcs, *aExportarIcs, *aEditorLineas;
    QAction* aPorPagina[4] = {};   // "Todos", "1", "2", "3"
    QAction *aOpDiaTodo, *aOpDiaTiempo, *aOpDiaTrabajo, *aOpDiaMinutos, *aOpSemComprimir, *aOpSemSimple, *aOpMesComprimir,
        *aOpLineaTrabajo, *aOpAnual;
    QPushButton *bRecursoAnterior, *bRecursoSiguiente;

public slots:
    // Called by name ("frmAgenda") after the settings are saved.
    void RefrescarDatos();

private:
    void construirMenus(QWidget* barra);
    void sincronizarNavegador();
    // The navigator's three months from `primero`'s.
    void paginasNavegador(const QDate& primero);
    // Scrolls the time grid to the working time.
    void mostrarHorario();
    // The loaded row of a key (a series' own row), empty when none.
    ReglasCitas::Cita filaDe(int id) const;
    // Reads again only the rows of these keys (those gone leave the agenda).
    void refrescar(const QSet<int>& ids);
    void editarRecursos();

    bool historico_ = false;
    // "Ignorar" / "Recordar" on reminders of the window, stored all or nothing.
    void tratarRecordatorios(const QVector<ReglasRecordatorios::Recordatorio>& lista, int aplazarMinutos);

    QSet<QString> avisadas_;          // reminders already shown, by their key
    QDateTime ahoraRecordatorios_;    // the moment of the last check, where "Recordar" counts from
    TfrmRecordatorios* recordatorios_ = nullptr;
    QTimer* reloj_ = nullptr;
};

// "Impresión de la Agenda": the listing of the live agenda between two dates.
class TfrmListAgenda : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListAgenda(QWidget* parent = nullptr);
    QDateEdit* edDesde;
    QDateEdit* edHasta;
    QPushButton* bImprimir;
    QPushButton* bCerrar;
    // The checks, the rows, then the preview; false when stopped by a message.
    bool Imprimir();
};

// The agenda window (reused when open), live or history.
void MostrarAgendaVentana(bool historico);
