#include "ReglasCitas.h"
#include "TextosPlanificador.h"
#include "Consulta.h"
#include "ErrorBD.h"
#include "Procedimiento.h"
#include "defines.h"
#include "moduloDatos.h"

namespace ReglasCitas {

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
QString X(const char* id) { return TextosPlanificador::Texto(id); }
double Rgb(int r, int g, int b) { return r + 256.0 * g + 65536.0 * b; }

const char* const kColumnas =
    "ID, PARENTID, TIPE, INICIO, FINISH, OPTIONS, CAPTION, RECURRENCEINDEX, RECURRENCEINFO, RESOURCEID, "
    "LOCATION, MENSAGE, REMINDERDATE, REMINDERMINUTES, STATE, LABELCOLOR, SYNCIDFIELD, CODUSUARIO";

QVariant Texto(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant Bytes(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s.toUtf8()); }
QVariant Momento(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); }

Cita Leer(const Consulta& q) {
    Cita c;
    c.id = q["ID"].asInt();
    c.padre = q["PARENTID"].isNull() ? 0 : q["PARENTID"].asInt();
    c.tipo = q["TIPE"].isNull() ? kSimple : q["TIPE"].asInt();
    c.inicio = q["INICIO"].asDateTime();
    c.fin = q["FINISH"].asDateTime();
    c.opciones = q["OPTIONS"].isNull() ? kActiva : q["OPTIONS"].asInt();
    c.asunto = q["CAPTION"].asString();
    c.indice = q["RECURRENCEINDEX"].isNull() ? -1 : q["RECURRENCEINDEX"].asInt();
    c.recurrencia = QString::fromUtf8(q["RECURRENCEINFO"].asBlob());
    c.recurso = QString::fromUtf8(q["RESOURCEID"].asBlob()).trimmed();
    c.ubicacion = q["LOCATION"].asString();
    c.mensaje = q["MENSAGE"].asString();
    c.fechaRecordatorio = q["REMINDERDATE"].isNull() ? QDateTime() : q["REMINDERDATE"].asDateTime();
    c.minutosRecordatorio = q["REMINDERMINUTES"].isNull() ? 0 : q["REMINDERMINUTES"].asInt();
    c.estado = q["STATE"].isNull() ? 0 : q["STATE"].asInt();
    c.color = q["LABELCOLOR"].isNull() ? kSinColor : q["LABELCOLOR"].asDouble();
    c.sincronizacion = QString::fromUtf8(q["SYNCIDFIELD"].asBlob());
    c.usuario = q["CODUSUARIO"].asString();
    return c;
}

void Enlazar(Consulta& q, const Cita& c) {
    q.bind("PARENTID", c.padre > 0 ? QVariant(c.padre) : QVariant())
        .bind("TIPE", c.tipo)
        .bind("INICIO", Momento(c.inicio))
        .bind("FINISH", Momento(c.fin))
        .bind("OPTIONS", c.opciones)
        .bind("CAPTION", Texto(c.asunto.left(200)))
        .bind("RECURRENCEINDEX", c.indice >= 0 ? QVariant(c.indice) : QVariant())
        .bind("RECURRENCEINFO", Bytes(c.recurrencia))
        .bind("RESOURCEID", Bytes(c.recurso.trimmed()))
        .bind("LOCATION", Texto(c.ubicacion.left(200)))
        .bind("MENSAGE", Texto(c.mensaje.left(3000)))
        .bind("REMINDERDATE", Momento(c.fechaRecordatorio))
        .bind("REMINDERMINUTES", c.minutosRecordatorio)
        .bind("STATE", c.estado)
        .bind("LABELCOLOR", c.color)
        .bind("SYNCIDFIELD", Bytes(c.sincronizacion))
        .bind("CODUSUARIO", Texto(c.usuario.trimmed()));
}
}  // namespace

bool MismoUsuario(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool VisibleEnAgenda(const QString& codUsuario, const QString& usuario, bool verTodas) {
    return verTodas || MismoUsuario(codUsuario, usuario) || MismoUsuario(codUsuario, T(kTodos));
}

bool VisibleEnListado(const QString& codUsuario, const QString& usuario, bool verTodas) {
    return verTodas || MismoUsuario(codUsuario, usuario);
}

bool VerTodasLasAgendas() { return PermisosUsuario.VER_TODAS_LAS_AGENDAS.trimmed() == "S"; }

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
    if (!q->abrirPrimera()) return h;
    h.dias = DiasLaborables(q->campo(0).asString(), q->campo(1).asString(), actual.dias);
    const QTime i = QTime::fromString(q->campo(2).asString().trimmed(), "hh:mm");
    const QString f = q->campo(3).asString().trimmed();
    if (i.isValid()) h.inicio = i;
    if (f == "24:00") h.fin = QTime(23, 59, 59);
    else if (QTime t = QTime::fromString(f, "hh:mm"); t.isValid()) h.fin = t;
    if (!q->campo(4).isNull() && q->campo(4).asInt() > 0) h.escala = q->campo(4).asInt();
    if (!q->campo(5).isNull() && q->campo(5).asInt() > 0) h.duracionCita = q->campo(5).asInt();
    return h;
}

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

QStringList Estados() {
    return {X("scxFree"), X("scxTentative"), X("scxBusy"), X("scxOutOfOffice")};
}

QDateTime FinCitaNueva(const QDateTime& inicio, int duracionCita) {
    return inicio.addSecs(qint64(duracionCita > 0 ? duracionCita : 30) * 60);
}

QDateTime MomentoRecordatorio(const Cita& c) {
    if (c.fechaRecordatorio.isValid()) return c.fechaRecordatorio;
    return c.inicio.addSecs(-qint64(c.minutosRecordatorio) * 60);
}

QString Tabla(bool historico) { return historico ? "AGENDAX_HISTORICO" : "AGENDAX"; }

QString SqlCitas(bool historico, bool verTodas) {
    QString sql = QString("select %1 from %2").arg(kColumnas, Tabla(historico));
    if (!verTodas)
        sql += " where UPPER(TRIM(CODUSUARIO)) = UPPER(TRIM(:USUARIO)) or UPPER(TRIM(CODUSUARIO)) = 'TODOS'";
    return sql + " order by INICIO, ID";
}

QVector<Cita> CargarCitas(bool historico, const QString& usuario, bool verTodas) {
    auto q = dm->NuevaConsulta(SqlCitas(historico, verTodas));
    if (!verTodas) q->bind("USUARIO", usuario.trimmed());
    q->open();
    QVector<Cita> r;
    while (q->next()) r.append(Leer(*q));
    return r;
}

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
    q->bind("ID", c.id);
    Enlazar(*q, c);
    q->execute();
    return c.id;
}

void GrabarCita(const Cita& nueva, const Cita& leida) {
    // The columns the agenda shows are compared with what this workstation read: a row moved,
    // edited or deleted elsewhere meanwhile is not overwritten.
    auto q = dm->NuevaConsulta(
        "update AGENDAX set PARENTID = :PARENTID, TIPE = :TIPE, INICIO = :INICIO, FINISH = :FINISH, "
        "OPTIONS = :OPTIONS, CAPTION = :CAPTION, RECURRENCEINDEX = :RECURRENCEINDEX, "
        "RECURRENCEINFO = :RECURRENCEINFO, RESOURCEID = :RESOURCEID, LOCATION = :LOCATION, MENSAGE = :MENSAGE, "
        "REMINDERDATE = :REMINDERDATE, REMINDERMINUTES = :REMINDERMINUTES, STATE = :STATE, "
        "LABELCOLOR = :LABELCOLOR, SYNCIDFIELD = :SYNCIDFIELD, CODUSUARIO = :CODUSUARIO, "
        "ACTUALSTART = :INICIO, ACTUALFINISH = :FINISH "
        "where ID = :ID and INICIO is not distinct from :OLD_INICIO and FINISH is not distinct from :OLD_FINISH "
        "and CAPTION is not distinct from :OLD_CAPTION and OPTIONS is not distinct from :OLD_OPTIONS "
        "and STATE is not distinct from :OLD_STATE and LOCATION is not distinct from :OLD_LOCATION");
    Enlazar(*q, nueva);
    q->bind("ID", leida.id)
        .bind("OLD_INICIO", Momento(leida.inicio))
        .bind("OLD_FINISH", Momento(leida.fin))
        .bind("OLD_CAPTION", Texto(leida.asunto))
        .bind("OLD_OPTIONS", leida.opciones)
        .bind("OLD_STATE", leida.estado)
        .bind("OLD_LOCATION", Texto(leida.ubicacion));
    q->execute();
    if (q->filasAfectadas() != 1) throw ErrorBD::cambiadoEnOtroPuesto();
}

void BorrarCita(const Cita& leida) {
    auto q = dm->NuevaConsulta(
        "delete from AGENDAX where ID = :ID and INICIO is not distinct from :OLD_INICIO "
        "and FINISH is not distinct from :OLD_FINISH");
    q->bind("ID", leida.id).bind("OLD_INICIO", Momento(leida.inicio)).bind("OLD_FINISH", Momento(leida.fin));
    q->execute();
    if (q->filasAfectadas() != 1) throw ErrorBD::cambiadoEnOtroPuesto();
    // The changed occurrences of a series go with it.
    auto h = dm->NuevaConsulta("delete from AGENDAX where PARENTID = :ID and TIPE = 2");
    h->bind("ID", leida.id).execute();
}

std::optional<QString> Rango(const QDate& desde, const QDate& hasta, RangoListado& rango) {
    const QDate base(1899, 12, 30);
    auto vacia = [&](const QDate& d) { return !d.isValid() || base.daysTo(d) <= 100; };
    if (!vacia(desde) && !vacia(hasta) && hasta < desde) return T(kRangoInvertido);
    rango.desde = QDateTime(vacia(desde) ? QDate(1900, 1, 1) : desde, QTime(0, 0));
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
    const qint64 dur = qMax<qint64>(60, c.inicio.secsTo(c.fin));
    const int paso = qMax(5, h.escala);
    const QString quien = c.recurso.isEmpty() ? c.usuario : c.recurso;
    QDateTime t = c.inicio;
    const QDateTime limite = c.inicio.addDays(366);
    while (t < limite) {
        const QDateTime f = t.addSecs(dur);
        const bool laborable = h.dias.isEmpty() || h.dias.contains(t.date().dayOfWeek());
        const bool enHorario = t.time() >= h.inicio && f.date() == t.date() && f.time() <= h.fin;
        if (laborable && enHorario) {
            bool libre = true;
            for (const Cita& o : ocupadas) {
                if (o.id == c.id && o.indice == c.indice) continue;
                if (o.estado == 0 || !MismoUsuario(o.recurso.isEmpty() ? o.usuario : o.recurso, quien)) continue;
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
        t.agregar({X("scxExportEventName").replace("%d", QString::number(++n)), c.asunto, c.inicio, c.fin, c.ubicacion, Estados().value(c.estado),
                   l >= 0 ? T(Leyendas()[l].texto) : QString(), c.usuario, c.mensaje});
    }
    if (f == FormatoExportacion::Xml) {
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
    const FormatoRejilla fr = f == FormatoExportacion::Excel ? FormatoRejilla::Xlsx
                              : f == FormatoExportacion::Html ? FormatoRejilla::Html
                                                              : FormatoRejilla::Csv;
    ExportarDatos(t, fr, fichero, "Agenda");
}

}  // namespace ReglasCitas
