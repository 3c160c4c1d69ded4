/*
 * Reads and writes agenda appointments in AGENDAX (or AGENDAX_HISTORICO), and holds the rules
 * around them: who sees which appointment, working days and hours, colour labels, the search for a
 * free slot, and export. Leer keeps each row's stored values in comoSeLeyo next to the struct
 * fields. A save compares the new struct with the one read through Antes and hands both the
 * original and the changed values to GrabarCambioFila, so the statement is built against what was
 * read. Campos, Valores and Leer share one column order, which must match kColumnas after ID.
 */
#include "ReglasCitas.h"
#include "TextosPlanificador.h"
#include "Consulta.h"
#include "ErrorBD.h"
#include "GrabacionFila.h"
#include "Procedimiento.h"
#include "defines.h"
#include "moduloDatos.h"
#include <algorithm>

namespace ReglasCitas {

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
QString X(const char* id) { return TextosPlanificador::Texto(id); }
// Packs a colour as r + 256·g + 65536·b; for example Rgb(252, 150, 132) = 252 + 38400 + 8650752 =
// 8689404.
double Rgb(int r, int g, int b) { return r + 256.0 * g + 65536.0 * b; }

// ID comes first, then the columns in Campos' order; Leer depends on this by reading field i + 1
// for Campos()[i].
const char* const kColumnas =
    "ID, PARENTID, TIPE, INICIO, FINISH, OPTIONS, CAPTION, RECURRENCEINDEX, RECURRENCEINFO, RESOURCEID, "
    "LOCATION, MENSAGE, REMINDERDATE, REMINDERMINUTES, STATE, LABELCOLOR, SYNCIDFIELD, CODUSUARIO";

// The columns a save may write, in the order of Valores.
const QStringList& Campos() {
    static const QStringList c = {"PARENTID", "TIPE", "INICIO", "FINISH", "OPTIONS", "CAPTION", "RECURRENCEINDEX",
                                  "RECURRENCEINFO", "RESOURCEID", "LOCATION", "MENSAGE", "REMINDERDATE",
                                  "REMINDERMINUTES", "STATE", "LABELCOLOR", "SYNCIDFIELD", "CODUSUARIO"};
    return c;
}

// Empty texts and invalid moments are written as NULL. Bytes stores the text as UTF-8 bytes,
// matching how Leer decodes those blob fields.
QVariant Texto(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant Bytes(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s.toUtf8()); }
QVariant Momento(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// A row of a select of kColumnas: the stored values (kept as read), then the struct from them.
Cita Leer(const Consulta& q) {
    Cita c;
    c.id = q.campo(0).asInt();
    QVector<QVariant>& v = c.comoSeLeyo;
    v.reserve(Campos().size());
    // comoSeLeyo receives one raw value per entry of Campos (17), exactly as the driver returned
    // it.
    for (int i = 0; i < Campos().size(); ++i) v.append(q.campo(i + 1).toVariant());
    auto entero = [&](int i, int nulo) { return v[i].isNull() ? nulo : v[i].toInt(); };
    auto blob = [&](int i) { return QString::fromUtf8(v[i].toByteArray()); };
    c.padre = entero(0, 0);
    // NULL defaults: TIPE becomes kSimple, OPTIONS kActiva, RECURRENCEINDEX -1, PARENTID and the
    // reminder minutes 0.
    c.tipo = entero(1, kSimple);
    c.inicio = v[2].toDateTime();
    c.fin = v[3].toDateTime();
    c.opciones = entero(4, kActiva);
    c.asunto = v[5].toString();
    c.indice = entero(6, -1);
    c.recurrencia = blob(7);
    c.recurso = blob(8).trimmed();
    c.ubicacion = v[9].toString();
    c.mensaje = v[10].toString();
    c.fechaRecordatorio = v[11].isNull() ? QDateTime() : v[11].toDateTime();
    c.minutosRecordatorio = entero(12, 0);
    c.estado = entero(13, 0);
    // A NULL LABELCOLOR becomes kSinColor, which LeyendaDeColor maps to label 0.
    c.color = v[14].isNull() ? kSinColor : v[14].toDouble();
    c.sincronizacion = blob(15);
    c.usuario = v[16].toString();
    return c;
}

// The values an appointment stores, column by column (see Campos).
QVector<QVariant> Valores(const Cita& c) {
    // A parent of 0 or less and a negative index are stored as NULL. Subject and location are cut
    // to 200 characters and the message to 3000.
    return {c.padre > 0 ? QVariant(c.padre) : QVariant(),
            c.tipo,
            Momento(c.inicio),
            Momento(c.fin),
            c.opciones,
            Texto(c.asunto.left(200)),
            c.indice >= 0 ? QVariant(c.indice) : QVariant(),
            Bytes(c.recurrencia),
            Bytes(c.recurso.trimmed()),
            Texto(c.ubicacion.left(200)),
            Texto(c.mensaje.left(3000)),
            Momento(c.fechaRecordatorio),
            c.minutosRecordatorio,
            c.estado,
            c.color,
            Bytes(c.sincronizacion),
            Texto(c.usuario.trimmed())};
}

void Enlazar(Consulta& q, const Cita& c) {
    const QVector<QVariant> v = Valores(c);
    for (int i = 0; i < Campos().size(); ++i) q.bind(Campos()[i], v[i]);
}

// ACTUALSTART and ACTUALFINISH reuse the :INICIO and :FINISH parameters, so they always follow the
// new start and end.
const char* const kModificacion =
    "update AGENDAX set PARENTID = :PARENTID, TIPE = :TIPE, INICIO = :INICIO, FINISH = :FINISH, "
    "OPTIONS = :OPTIONS, CAPTION = :CAPTION, RECURRENCEINDEX = :RECURRENCEINDEX, "
    "RECURRENCEINFO = :RECURRENCEINFO, RESOURCEID = :RESOURCEID, LOCATION = :LOCATION, MENSAGE = :MENSAGE, "
    "REMINDERDATE = :REMINDERDATE, REMINDERMINUTES = :REMINDERMINUTES, STATE = :STATE, "
    "LABELCOLOR = :LABELCOLOR, SYNCIDFIELD = :SYNCIDFIELD, CODUSUARIO = :CODUSUARIO, "
    "ACTUALSTART = :INICIO, ACTUALFINISH = :FINISH where ID = :ID";

// Two NULLs are equal, and NULL differs from any value: QVariant() against QVariant(0) counts as a
// change.
bool Distinto(const QVariant& a, const QVariant& b) {
    if (a.isNull() != b.isNull()) return true;
    return !a.isNull() && a != b;
}

// The row as read (its stored values, or those of the struct for a row not read), and as it
// would be with what `nueva` changes of `leida`.
struct Antes {
    QVector<QVariant> originales, valores;
    Antes(const Cita& nueva, const Cita& leida) {
        const QVector<QVariant> antes = Valores(leida), despues = Valores(nueva);
        // The stored values are used when comoSeLeyo has one entry per column; otherwise, for an
        // appointment that was not read, Valores(leida) stands in.
        originales = leida.comoSeLeyo.size() == antes.size() ? leida.comoSeLeyo : antes;
        valores = originales;
        // Only the columns whose new value differs from the one read are replaced. An untouched
        // field keeps its exact stored form: a message longer than 3000 characters is cut only if
        // the message was edited.
        for (int i = 0; i < antes.size(); ++i)
            if (Distinto(despues[i], antes[i])) valores[i] = despues[i];
    }
    FilaGrabada fila() const {
        static const QStringList columnasPropias;   // each field is the column of its name
        return FilaGrabada{Campos(), valores, originales, columnasPropias};
    }
};
}  // namespace

// Trimmed and case-insensitive, so " ana" and "ANA" match.
bool MismoUsuario(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool VisibleEnAgenda(const QString& codUsuario, const QString& usuario, bool verTodas) {
    // Appointments addressed to kTodos show in every agenda; the listing below leaves them out.
    return verTodas || MismoUsuario(codUsuario, usuario) || MismoUsuario(codUsuario, T(kTodos));
}

bool VisibleEnListado(const QString& codUsuario, const QString& usuario, bool verTodas) {
    return verTodas || MismoUsuario(codUsuario, usuario);
}

bool VerTodasLasAgendas() { return PermisosUsuario.VER_TODAS_LAS_AGENDAS.trimmed() == "S"; }

// Days use Qt's numbering (Monday 1 to Sunday 7). Saturday only gives 1–6, both give 1–7, neither
// gives 1–5, and Sunday alone keeps `actuales` unchanged.
QSet<int> DiasLaborables(const QString& sabado, const QString& domingo, const QSet<int>& actuales) {
    const bool s = sabado.trimmed() == "S", d = domingo.trimmed() == "S";
    if (!s && d) return actuales;
    QSet<int> r{1, 2, 3, 4, 5};
    if (s) r.insert(6);
    if (s && d) r.insert(7);
    return r;
}

Horario LeerHorario(const Horario& actual) {
    Horario h = actual;
    auto q = dm->NuevaConsulta(
        "select SABADO, DOMINGO, HORAINICIO, HORAFIN, INTERVALO, INTERVALO_CITAS from AGENDA_CONFIGURACION "
        "order by CODIGO");
    // Only the first row by CODIGO is read; with no row, the current schedule is returned
    // unchanged.
    if (!q->abrirPrimera()) return h;
    h.dias = DiasLaborables(q->campo(0).asString(), q->campo(1).asString(), actual.dias);
    const QTime i = QTime::fromString(q->campo(2).asString().trimmed(), "hh:mm");
    const QString f = q->campo(3).asString().trimmed();
    if (i.isValid()) h.inicio = i;
    // QTime cannot hold 24:00, so the end of day is stored as 23:59:59. A value that is not a time
    // keeps the current end.
    if (f == "24:00") h.fin = QTime(23, 59, 59);
    else if (QTime t = QTime::fromString(f, "hh:mm"); t.isValid()) h.fin = t;
    // A NULL or non-positive interval keeps the current value.
    if (!q->campo(4).isNull() && q->campo(4).asInt() > 0) h.escala = q->campo(4).asInt();
    if (!q->campo(5).isNull() && q->campo(5).asInt() > 0) h.duracionCita = q->campo(5).asInt();
    return h;
}

// Index 0 is "no label"; indices 1 to 10 carry a colour, and LeyendaDeColor returns these
// positions.
const QVector<Leyenda>& Leyendas() {
    static const QVector<Leyenda> l = {
        {kSinColor, TextosPlanificador::Crudo("scxEventLabelNone")},
        {Rgb(252, 150, 132), TextosPlanificador::Crudo("scxEventLabel0")},
        {Rgb(132, 158, 228), TextosPlanificador::Crudo("scxEventLabel1")},
        {Rgb(164, 222, 100), TextosPlanificador::Crudo("scxEventLabel2")},
        {Rgb(228, 230, 212), TextosPlanificador::Crudo("scxEventLabel3")},
        {Rgb(252, 182, 116), TextosPlanificador::Crudo("scxEventLabel4")},
        {Rgb(132, 238, 244), TextosPlanificador::Crudo("scxEventLabel5")},
        {Rgb(212, 206, 132), TextosPlanificador::Crudo("scxEventLabel6")},
        {Rgb(196, 166, 244), TextosPlanificador::Crudo("scxEventLabel7")},
        {Rgb(164, 206, 196), TextosPlanificador::Crudo("scxEventLabel8")},
        {Rgb(252, 230, 116), TextosPlanificador::Crudo("scxEventLabel9")},
    };
    return l;
}

// The double is truncated to an integer. Any value other than kSinColor that lies outside
// 0..0xFFFFFF, or is not in the table, gives -1.
int LeyendaDeColor(double color) {
    // The default colour is a flag above the RGB bits; the rest compare as 24-bit RGB.
    const qint64 v = qint64(color);
    if (v == qint64(kSinColor)) return 0;
    if (v < 0 || v > 0xFFFFFF) return -1;
    const auto& l = Leyendas();
    for (int i = 1; i < l.size(); ++i)
        if (qint64(l[i].color) == v) return i;
    return -1;
}

// The position in the list is the state number (0 to 3); ExportarCitas looks it up with value(),
// so an out-of-range state prints empty.
QStringList Estados() {
    return {X("scxFree"), X("scxTentative"), X("scxBusy"), X("scxOutOfOffice")};
}

QDateTime FinCitaNueva(const QDateTime& inicio, int duracionCita) {
    // A duration of 0 or less falls back to 30 minutes: a start at 10:00 ends at 10:30.
    return inicio.addSecs(qint64(duracionCita > 0 ? duracionCita : 30) * 60);
}

Cita Movida(const Cita& c, const QDateTime& inicio, const QDateTime& fin) {
    Cita n = c;
    n.inicio = inicio;
    n.fin = fin;
    // The reminder moves with the start: a start of 10:00 with 15 minutes gives a reminder at
    // 09:45.
    if (n.conRecordatorio()) n.fechaRecordatorio = inicio.addSecs(-qint64(n.minutosRecordatorio) * 60);
    return n;
}

QDateTime MomentoRecordatorio(const Cita& c) {
    // A stored reminder date takes precedence over start minus minutes.
    if (c.fechaRecordatorio.isValid()) return c.fechaRecordatorio;
    return c.inicio.addSecs(-qint64(c.minutosRecordatorio) * 60);
}

QString Tabla(bool historico) { return historico ? "AGENDAX_HISTORICO" : "AGENDAX"; }

QString SqlCitas(bool historico, bool verTodas) {
    QString sql = QString("select %1 from %2").arg(kColumnas, Tabla(historico));
    if (!verTodas)
        sql += " where UPPER(TRIM(CODUSUARIO)) = UPPER(TRIM(:USUARIO)) or UPPER(TRIM(CODUSUARIO)) = 'TODOS'";
    return sql;
}

QVector<Cita> CargarCitas(bool historico, const QString& usuario, bool verTodas) {
    auto q = dm->NuevaConsulta(SqlCitas(historico, verTodas));
    if (!verTodas) q->bind("USUARIO", usuario.trimmed());
    q->open();
    QVector<Cita> r;
    while (q->next()) r.append(Leer(*q));
    // By start then key (sorted here: the engine would sort whole rows).
    std::sort(r.begin(), r.end(), [](const Cita& a, const Cita& b) { return a.inicio != b.inicio ? a.inicio < b.inicio : a.id < b.id; });
    return r;
}

// Takes a new key from the CODAGENDA generator and sets both the user and the resource to
// `recurso`, or to `usuario` when `recurso` is blank; `c` is changed in place and nothing is
// committed here.
int CrearCita(Cita& c, const QString& usuario, const QString& recurso) {
    c.id = int(NuevaClave(dm->datos, dm->transacion, "CODAGENDA"));
    const QString quien = recurso.trimmed().isEmpty() ? usuario.trimmed() : recurso.trimmed();
    c.usuario = quien;
    c.recurso = quien;
    auto q = dm->NuevaConsulta(
        "insert into AGENDAX (ID, PARENTID, TIPE, INICIO, FINISH, OPTIONS, CAPTION, RECURRENCEINDEX, "
        "RECURRENCEINFO, RESOURCEID, LOCATION, MENSAGE, REMINDERDATE, REMINDERMINUTES, STATE, LABELCOLOR, "
        "SYNCIDFIELD, CODUSUARIO, ACTUALSTART, ACTUALFINISH) values (:ID, :PARENTID, :TIPE, :INICIO, :FINISH, "
        ":OPTIONS, :CAPTION, :RECURRENCEINDEX, :RECURRENCEINFO, :RESOURCEID, :LOCATION, :MENSAGE, :REMINDERDATE, "
        ":REMINDERMINUTES, :STATE, :LABELCOLOR, :SYNCIDFIELD, :CODUSUARIO, :INICIO, :FINISH)");
    // ID is bound on its own because Campos leaves it out.
    q->bind("ID", c.id);
    Enlazar(*q, c);
    q->execute();
    return c.id;
}

void GrabarCita(const Cita& nueva, const Cita& leida) {
    const Antes a(nueva, leida);
    // Every key lookup answers with the key as it was read, so changes to the struct's id are
    // ignored.
    GrabarCambioFila(dm->datos, dm->transacion, TipoCambioFila::Modificacion, kModificacion, a.fila(),
                     [&](const QString&) { return QVariant(leida.id); });
}

void BorrarCita(const Cita& leida) {
    const Antes a(leida, leida);
    GrabarCambioFila(dm->datos, dm->transacion, TipoCambioFila::Borrado, "delete from AGENDAX where ID = :ID", a.fila(),
                     [&](const QString&) { return QVariant(leida.id); }, kModificacion);
    // The changed occurrences of a series go with it.
    auto h = dm->NuevaConsulta("delete from AGENDAX where PARENTID = :ID and TIPE = 2");
    h->bind("ID", leida.id).execute();
}

void ComprobarCita(const Cita& leida) {
    // The delete's checks on a statement that writes the key over itself: it finds the row only
    // as it was read, and holds it until the commit.
    const Antes a(leida, leida);
    // SentenciaBorrado gives the delete with its checks on the values read. Its head is replaced
    // by "update AGENDAX set ID = ID", and from "where" on the statement is kept.
    QString sql = SentenciaBorrado("delete from AGENDAX where ID = :ID", kModificacion, a.fila());
    sql = "update AGENDAX set ID = ID " + sql.mid(sql.indexOf(" where ", 0, Qt::CaseInsensitive) + 1);
    auto q = dm->NuevaConsulta(sql);
    for (const QString& n : q->nombresParametros()) {
        // mid(4) strips the "OLD_" prefix: OLD_CAPTION finds index 5 and is bound to
        // originales[5]. Any other parameter gets the key.
        const int i = int(Campos().indexOf(n.mid(4)));
        q->bind(n, n.startsWith("OLD_") && i >= 0 ? a.originales[i] : QVariant(leida.id));
    }
    q->execute();
    // Unless exactly one row matches the values read, ErrorBD::cambiadoEnOtroPuesto is thrown.
    if (q->filasAfectadas() != 1) throw ErrorBD::cambiadoEnOtroPuesto(QString("ninguna fila coincide con la leída"));
}

std::optional<Cita> LeerCita(int id, bool historico) {
    auto q = dm->NuevaConsulta(QString("select %1 from %2 where ID = :ID").arg(kColumnas, Tabla(historico)));
    q->bind("ID", id).open();
    // An unknown key gives nullopt rather than an empty appointment.
    if (!q->next()) return std::nullopt;
    return Leer(*q);
}

std::optional<QString> Rango(const QDate& desde, const QDate& hasta, RangoListado& rango) {
    const QDate base(1899, 12, 30);
    // A date counts as empty when it is invalid or falls no more than 100 days after 1899-12-30,
    // that is, up to 1900-04-09.
    auto vacia = [&](const QDate& d) { return !d.isValid() || base.daysTo(d) <= 100; };
    // Dates in the wrong order are refused only when both are given.
    if (!vacia(desde) && !vacia(hasta) && hasta < desde) return T(kRangoInvertido);
    rango.desde = QDateTime(vacia(desde) ? QDate(1900, 1, 1) : desde, QTime(0, 0));
    // An empty end becomes today plus 18250 days at 23:59; an empty start becomes 1 January 1900
    // at 00:00.
    rango.hasta = QDateTime(vacia(hasta) ? QDate::currentDate().addDays(18250) : hasta, QTime(23, 59));
    return std::nullopt;
}

QVector<FilaListado> Listado(const RangoListado& r, const QString& usuario, bool verTodas) {
    QString sql =
        "select INICIO, FINISH as FIN, CAPTION as MOTIVO, LOCATION as TIPO_VISITA from AGENDAX "
        "where INICIO >= :DESDE and FINISH <= :HASTA";
    if (!verTodas) sql += " and UPPER(TRIM(CODUSUARIO)) = UPPER(TRIM(:USUARIO))";
    sql += " order by INICIO";
    auto q = dm->NuevaConsulta(sql);
    q->bind("DESDE", r.desde).bind("HASTA", r.hasta);
    if (!verTodas) q->bind("USUARIO", usuario.trimmed());
    q->open();
    QVector<FilaListado> f;
    while (q->next())
        f.append({q->campo(0).asDateTime(), q->campo(1).asDateTime(), q->campo(2).asString(), q->campo(3).asString()});
    return f;
}

}  // namespace ReglasCitas

#include "ExportarInforme.h"
#include "FuenteInforme.h"
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace ReglasCitas {

QDateTime BuscarHoraLibre(const QVector<Cita>& ocupadas, const Cita& c, const Horario& h) {
    // The length is at least 60 seconds and the step at least 5 minutes. The search runs from the
    // appointment's own start for up to 366 days, and returns an invalid moment when nothing fits.
    const qint64 dur = qMax<qint64>(60, c.inicio.secsTo(c.fin));
    const int paso = qMax(5, h.escala);
    const QString quien = c.recurso.isEmpty() ? c.usuario : c.recurso;
    QDateTime t = c.inicio;
    const QDateTime limite = c.inicio.addDays(366);
    while (t < limite) {
        const QDateTime f = t.addSecs(dur);
        const bool laborable = h.dias.isEmpty() || h.dias.contains(t.date().dayOfWeek());
        // The slot must end on its start day, within the working hours. With hours 09:00–14:00, a
        // 30-minute slot at 13:45 fails and the search moves to 09:00 the next day.
        const bool enHorario = t.time() >= h.inicio && f.date() == t.date() && f.time() <= h.fin;
        if (laborable && enHorario) {
            bool libre = true;
            for (const Cita& o : ocupadas) {
                // The appointment itself (same key and occurrence) is skipped. So are appointments
                // with state 0, and those of other people, matched by resource or else by user.
                if (o.id == c.id && o.indice == c.indice) continue;
                if (o.estado == 0 || !MismoUsuario(o.recurso.isEmpty() ? o.usuario : o.recurso, quien)) continue;
                // Half-open overlap: an appointment ending exactly when the slot starts does not
                // block it.
                if (o.inicio < f && t < o.fin) {
                    libre = false;
                    break;
                }
            }
            if (libre) return t;
            t = t.addSecs(qint64(paso) * 60);
        } else if (laborable && t.time() < h.inicio) {
            t = QDateTime(t.date(), h.inicio);
        } else {   // a day off, or the stretch would end after the working time
            t = QDateTime(t.date().addDays(1), h.inicio);
        }
    }
    return {};
}

QString Extension(FormatoExportacion f) {
    switch (f) {
    case FormatoExportacion::Excel: return "xlsx";
    case FormatoExportacion::Texto: return "txt";
    case FormatoExportacion::Html: return "html";
    case FormatoExportacion::Xml: return "xml";
    }
    // A value outside the enum gives an empty extension.
    return {};
}

void ExportarCitas(const QVector<Cita>& citas, FormatoExportacion f, const QString& fichero) {
    const QStringList campos = {"EVENTO", "ASUNTO", "INICIO", "FIN", "TIPO_GESTION", "ESTADO", "LEYENDA", "USUARIO", "MENSAJE"};
    const QStringList titulos = {X("scxExportEvent"), X("scxExportSubject"), X("scxExportStart"),
                                 X("scxExportFinish"), X("scxExportLocation"), X("scxExportState"),
                                 X("scxExportLabel"), X("scxExportUser"), X("scxExportMessage")};
    TablaInforme t(campos);
    for (int i = 0; i < campos.size(); ++i) t.setTitulo(i, titulos[i]);
    int n = 0;
    for (const Cita& c : citas) {
        const int l = LeyendaDeColor(c.color);
        // Events are numbered from 1 through the "%d" of the name text. An appointment without a
        // known label gets an empty label column.
        t.agregar({X("scxExportEventName").replace("%d", QString::number(++n)), c.asunto, c.inicio, c.fin, c.ubicacion, Estados().value(c.estado),
                   l >= 0 ? T(Leyendas()[l].texto) : QString(), c.usuario, c.mensaje});
    }
    if (f == FormatoExportacion::Xml) {
        // QSaveFile replaces the file only on commit(), so a failed write leaves any earlier file
        // intact; moments are written in ISO form.
        QSaveFile s(fichero);
        if (!s.open(QIODevice::WriteOnly)) throw std::runtime_error(X("scxExportCannotWrite").replace("%s", fichero).toStdString());
        QXmlStreamWriter w(&s);
        w.setAutoFormatting(true);
        w.writeStartDocument();
        w.writeStartElement("Citas");
        for (int r = 0; r < t.numFilas(); ++r) {
            w.writeStartElement("Cita");
            for (int i = 0; i < campos.size(); ++i) {
                const QVariant v = t.valor(r, i);
                w.writeTextElement(campos[i], v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString());
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndDocument();
        if (!s.commit()) throw std::runtime_error(X("scxExportCannotWrite").replace("%s", fichero).toStdString());
        return;
    }
    // Text export goes out as CSV through ExportarDatos, as do Excel and HTML in their own
    // formats.
    const FormatoRejilla fr = f == FormatoExportacion::Excel ? FormatoRejilla::Xlsx
                              : f == FormatoExportacion::Html ? FormatoRejilla::Html
                                                              : FormatoRejilla::Csv;
    ExportarDatos(t, fr, fichero, "Agenda");
}

}  // namespace ReglasCitas
