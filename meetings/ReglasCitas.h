#pragma once
// The agenda's appointments (AGENDAX, or its archive AGENDAX_HISTORICO read only): who sees
// which rows, the working time, the labels, reminders, the listing's range, and reading and
// writing rows so that one workstation never overwrites another's change unseen.
// Every routine works on dm's shared transaction and lets ErrorBD reach the caller.
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace ReglasCitas {

inline constexpr const char* kTodos = "TODOS";
inline constexpr double kSinColor = 536870912;
inline constexpr const char* kRangoInvertido = "La fecha incio debe ser menor o igual que la fecha hasta";
inline constexpr const char* kSinRegistros = "No existen registros para esta consulta.";

// TIPE
enum TipoCita { kSimple = 0, kRepetitiva = 1, kOcurrenciaCambiada = 2 };
// OPTIONS bits
enum OpcionCita { kTodoElDia = 1, kActiva = 2, kConRecordatorio = 4 };

struct Cita {
    int id = 0;
    int padre = 0;               // PARENTID of a changed occurrence
    int tipo = kSimple;
    QDateTime inicio, fin;
    int opciones = kActiva;
    QString asunto, ubicacion, mensaje;
    QString recurso;             // RESOURCEID
    QString recurrencia;         // RRULE and EXDATE lines of a series
    int indice = -1;             // RECURRENCEINDEX of a changed occurrence
    QDateTime fechaRecordatorio;
    int minutosRecordatorio = 15;
    int estado = 2;
    double color = kSinColor;
    QString sincronizacion;      // SYNCIDFIELD: UID of the calendar item
    QString usuario;             // CODUSUARIO
    // The stored columns as this workstation read them (empty for a row not read from the
    // table): what a save or a delete finds unchanged before it writes.
    QVector<QVariant> comoSeLeyo;

    bool todoElDia() const { return opciones & kTodoElDia; }
    bool conRecordatorio() const { return opciones & kConRecordatorio; }
};

// ---- who sees what

// Two user names name the same user: case and surrounding blanks do not count.
bool MismoUsuario(const QString& a, const QString& b);
// The screen: every row with the right, otherwise the user's own and those filed under "TODOS".
bool VisibleEnAgenda(const QString& codUsuario, const QString& usuario, bool verTodas);
// The listing: every row with the right, otherwise the user's own only.
bool VisibleEnListado(const QString& codUsuario, const QString& usuario, bool verTodas);
// The right of the logged user (PermisosUsuario.VER_TODAS_LAS_AGENDAS is "S").
bool VerTodasLasAgendas();

// ---- working time

struct Horario {
    QSet<int> dias;              // Qt::DayOfWeek, 1 Monday .. 7 Sunday
    QTime inicio{9, 0}, fin{19, 0};
    int escala = 30;             // minutes per row of the day view
    int duracionCita = 30;       // length of a new appointment
};
// SABADO / DOMINGO: NN Monday to Friday, SN to Saturday, SS every day, NS `actuales` unchanged.
QSet<int> DiasLaborables(const QString& sabado, const QString& domingo, const QSet<int>& actuales);
// The settings row; `actual` gives what stays as it was.
Horario LeerHorario(const Horario& actual = {});

// ---- labels and states

struct Leyenda {
    double color;
    const char* texto;
};
// "Ninguno" then the ten labels, in the order the label list shows them.
const QVector<Leyenda>& Leyendas();
// The label of a stored colour (compared as RGB), -1 for none.
int LeyendaDeColor(double color);
// "Libre", "De guardia", "Ocupado", "Fuera de Horario".
QStringList Estados();

// ---- the end of a new appointment and reminders

QDateTime FinCitaNueva(const QDateTime& inicio, int duracionCita);
// The appointment moved (or stretched) to new times; a reminder moves with its start.
Cita Movida(const Cita& c, const QDateTime& inicio, const QDateTime& fin);
// The moment the reminder is due: REMINDERDATE, or the start less the lead time.
QDateTime MomentoRecordatorio(const Cita& c);
// (Which reminders are due, and what dismissing and snoozing leave: ReglasRecordatorios.)

// ---- rows

// The table of the agenda or of its history.
QString Tabla(bool historico);
// The select of the rows that a user sees (parameter USUARIO when not verTodas).
QString SqlCitas(bool historico, bool verTodas);
// The rows that `usuario` sees (see VisibleEnAgenda).
QVector<Cita> CargarCitas(bool historico, const QString& usuario, bool verTodas);
// A new row keyed by CODAGENDA, filed under `recurso` (the column it was made in), or the
// trimmed user when none; RESOURCEID the same. Returns the key and sets c.id / c.usuario.
int CrearCita(Cita& c, const QString& usuario, const QString& recurso = {});
// Writes what `nueva` changes of `leida` (nothing when it changes nothing), while the row
// still holds every stored column as `leida` was read; when another workstation changed or
// deleted the row meanwhile, ErrorBD(esCambiadoEnOtroPuesto) and nothing is written.
void GrabarCita(const Cita& nueva, const Cita& leida);
// Deletes the row (and the changed occurrences of a series) on the same check.
void BorrarCita(const Cita& leida);
// The same check, without writing: the row stays as read (and locked) until the commit.
void ComprobarCita(const Cita& leida);
// The row of that key as it is now; nullopt when it is gone.
std::optional<Cita> LeerCita(int id, bool historico = false);

// ---- listing

struct RangoListado {
    QDateTime desde, hasta;
};
// Empty dates (invalid, or 100 days after 30/12/1899 or earlier) are open ends: from 1/1/1900,
// to 23:59 of today + 18250 days. A reversed range gives the error text instead.
std::optional<QString> Rango(const QDate& desde, const QDate& hasta, RangoListado& rango);
struct FilaListado {
    QDateTime inicio, fin;
    QString motivo, tipoVisita;
};
// Rows of the live table within the range, ordered by start.
QVector<FilaListado> Listado(const RangoListado& r, const QString& usuario, bool verTodas);

}  // namespace ReglasCitas

namespace ReglasCitas {
// The first free stretch of the appointment's length, from its start on (whole steps of the
// scale), within the working days and hours, among the appointments of the same resource that
// are not free time; invalid when none is found within a year.
QDateTime BuscarHoraLibre(const QVector<Cita>& ocupadas, const Cita& c, const Horario& h);

enum class FormatoExportacion { Excel, Texto, Html, Xml };
// The extension of each form: "xlsx", "txt", "html", "xml".
QString Extension(FormatoExportacion f);
// Every appointment ("Event 1", "Event 2" ...) with its data, no date limits.
void ExportarCitas(const QVector<Cita>& citas, FormatoExportacion f, const QString& fichero);
}  // namespace ReglasCitas
