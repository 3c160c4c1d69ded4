/*
 * Validates, stores, reads and deletes a community's management records (GESTIONES), their tasks
 * (GESTIONES_DETALLE) and follow-up steps (GESTIONES_SEGUIMIENTO), and builds the SQL of their
 * listings. Each save checks the data first, then writes inside a savepoint unit that is confirmed
 * and committed before it returns. Each read keeps the row as read (leida), and a later save or
 * delete hands it to GrabarFilaPorClave or BorrarFilaLeida. Saving a management record also keeps
 * its reminder row in AGENDAX in step with FECHA_PRE_AVISO. Every statement runs on the database
 * and shared transaction of the Tdm the caller passes.
 */
#include "ReglasGestiones.h"
#include "Procedimiento.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"
#include <QDir>

namespace {

// Messages such as "La gestión ya no existe" carry accented letters, so text constants are decoded
// as UTF-8.
QString T(const char* s) { return QString::fromUtf8(s); }
// Every statement of this file is built on the module's database and its shared transaction.
Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }

// Invalid dates and those EsFechaVacia treats as blank both count as no date.
bool vacia(const QDate& d) { return !d.isValid() || EsFechaVacia(d); }
// Codes of zero or less are stored as NULL; the reads map NULL back to 0, so 0 survives a save and
// a read.
QVariant nulo(int v) { return v > 0 ? QVariant(v) : QVariant(); }
// Empty text is stored as NULL rather than as an empty string.
QVariant texto(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
// Blob columns get UTF-8 bytes, NULL when empty; the reads decode them with fromUtf8 to match.
QVariant blob(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s.toUtf8()); }

// Keeps the agenda reminder of one record, keyed by COD_GESTION and CODCOMUNIDAD, in step with its
// pre-notice date; d.codigo must already hold the saved key.
void escribirAviso(Tdm& m, const DatosGestion& d, const QString& usuario) {
    // Clearing the pre-notice date deletes every agenda row of the record.
    if (vacia(d.preAviso)) {
        Consulta b = consulta(m, "DELETE FROM AGENDAX WHERE COD_GESTION = :G AND CODCOMUNIDAD = :C");
        b.bind("G", d.codigo).bind("C", d.comunidad).execute();
        return;
    }
    Consulta nom = consulta(m, "SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = :C");
    nom.bind("C", d.comunidad);
    // A missing community leaves the caption as the bare prefix.
    const QString nombre = nom.abrirPrimera() ? nom.campo(0).asString() : QString();
    Consulta n = consulta(m, "SELECT COUNT(*) FROM AGENDAX WHERE COD_GESTION = :G AND CODCOMUNIDAD = :C");
    n.bind("G", d.codigo).bind("C", d.comunidad);
    // The count chooses between update and insert; when several rows match, the update rewrites
    // all of them.
    const bool hay = n.abrirPrimera() && n.campo(0).asInt() > 0;
    // Either statement makes a plain active appointment with a reminder: TIPE 0, OPTIONS 6
    // (kActiva 2 plus kConRecordatorio 4 of ReglasCitas), start and finish both at 9:36 of the
    // date, reminder at its midnight, 15 minutes lead.
    Consulta q = consulta(
        m, hay ? "UPDATE AGENDAX SET PARENTID = NULL, TIPE = 0, INICIO = :INICIO, FINISH = :INICIO, "
                 "ACTUALSTART = :INICIO, ACTUALFINISH = :INICIO, OPTIONS = 6, CAPTION = :CAPTION, "
                 "RECURRENCEINDEX = -1, RECURRENCEINFO = NULL, RESOURCEID = NULL, LOCATION = NULL, "
                 "SYNCIDFIELD = NULL, CODCLIENTE = NULL, ACTDEMO = NULL, CODACTUACION = NULL, MENSAGE = :MENSAGE, "
                 "REMINDERDATE = :RECORDAR, REMINDERMINUTES = 15, STATE = 2, LABELCOLOR = :COLOR, "
                 "CODUSUARIO = :USUARIO WHERE COD_GESTION = :GESTION AND CODCOMUNIDAD = :COMUNIDAD"
               : "INSERT INTO AGENDAX (ID, PARENTID, TIPE, INICIO, FINISH, ACTUALSTART, ACTUALFINISH, OPTIONS, "
                 "CAPTION, RECURRENCEINDEX, MENSAGE, REMINDERDATE, REMINDERMINUTES, STATE, LABELCOLOR, CODUSUARIO, "
                 "COD_GESTION, CODCOMUNIDAD) VALUES (:ID, NULL, 0, :INICIO, :INICIO, :INICIO, :INICIO, 6, :CAPTION, "
                 "-1, :MENSAGE, :RECORDAR, 15, 2, :COLOR, :USUARIO, :GESTION, :COMUNIDAD)");
    // Only the insert has an :ID parameter; its key comes from SPCODAGENDA.
    if (!hay) q.bind("ID", int(NuevaClave(m.datos, m.transacion, "SPCODAGENDA")));
    // The row is filed under the saving user passed in, not d.usuario, and CODUSUARIO decides
    // whose agenda shows it.
    q.bind("INICIO", InicioAvisoGestion(d.preAviso))
        .bind("CAPTION", CaptionAviso(nombre))
        .bind("MENSAGE", MensajeAviso(d.origen, d.expediente))
        .bind("RECORDAR", QDateTime(d.preAviso, QTime(0, 0)))
        .bind("COLOR", double(kSinColorAvisoGestion))
        .bind("USUARIO", usuario)
        .bind("GESTION", d.codigo)
        .bind("COMUNIDAD", d.comunidad);
    q.execute();
}

// Deletes a row as it was read in a unit of its own, with its commit.
void borrarLeida(Tdm& m, const FilaLeida& leida) {
    GuardaSavepoint unidad(m.transacion);
    BorrarFilaLeida(m.datos, m.transacion, leida);
    // confirmar is reached only when the delete returned, and the commit follows it.
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

// Left-pads to four digits: 7 gives "0007", while 12345 stays as it is.
QString ancho4(int n) {
    const QString s = QString::number(n);
    return s.size() >= 4 ? s : RellenarIzquierda(s, 4, '0');
}

}  // namespace

// The entry kinds for ACCION; the longest, "Por acuerdo en Junta" and "Tratar proxima Junta", have
// exactly the 20 characters GrabarGestion keeps.
QStringList AccionesGestion() {
    return {"Ha llamado", "Ha venido", "Ha enviado Fax", "Ha enviado EMail", "Por correspondencia",
            "Por acuerdo en Junta", "Tratar proxima Junta", "Visita a Comunidad", "Whatsapp", "Zaguara"};
}

// Fills only community, user and start; codigo keeps DatosGestion's default, and GrabarGestion
// takes a codigo of 0 or less as a new record.
DatosGestion NuevaGestionDatos(int comunidad, const QString& usuario, const QDateTime& ahora) {
    DatosGestion d;
    d.comunidad = comunidad;
    d.usuario = usuario;
    d.inicio = ahora;
    return d;
}

// Throws at the first failure, naming the offending column: a community or type of 0 or less, a
// blank entry kind, origin or motive, or a start that is invalid or before 1980.
void ComprobarGestion(const DatosGestion& d) {
    using namespace TextosGestiones;
    if (d.comunidad <= 0) throw ErrorGestion(T(kSinComunidad), tmAtencion, "CODCOMUNIDAD");
    if (d.accion.trimmed().isEmpty()) throw ErrorGestion(T(kSinEntrada), tmAtencion, "ACCION");
    if (d.tipo <= 0) throw ErrorGestion(T(kSinTipo), tmAtencion, "TIPO");
    if (!d.inicio.isValid() || d.inicio.date() < QDate(1980, 1, 1))
        throw ErrorGestion(T(kSinFecha), tmAtencion, "INICIO_LLAMADA");
    if (d.origen.trimmed().isEmpty()) throw ErrorGestion(T(kSinOrigen), tmAtencion, "ORIGEN");
    if (d.gestion.trimmed().isEmpty()) throw ErrorGestion(T(kSinMotivo), tmAtencion, "GESTION");
}

QString CaptionAviso(const QString& nombreComunidad) {
    // The 195-character cut applies to the prefix and the name together.
    return (T(TextosGestiones::kCaptionAviso) + nombreComunidad.trimmed()).left(195);
}

QString MensajeAviso(const QString& origen, const QString& expediente) {
    // A blank expediente leaves the origin alone; otherwise the expediente is appended untrimmed
    // after the kExpediente text.
    if (expediente.trimmed().isEmpty()) return origen;
    return origen + T(TextosGestiones::kExpediente) + expediente;
}

QDateTime InicioAvisoGestion(const QDate& preAviso) { return QDateTime(preAviso, QTime(9, 36)); }

// The check runs before the unit opens, so invalid data throws with nothing written.
int GrabarGestion(DatosGestion& d, const QString& usuario, Tdm& m) {
    ComprobarGestion(d);
    GuardaSavepoint unidad(m.transacion);
    const bool nuevo = d.codigo <= 0;
    int codigo = d.codigo;
    // A new record's CODIGO comes from procedure COD_GESTION, given the community; the row's key
    // is the pair CODIGO, CODCOMUNIDAD.
    if (nuevo) {
        Procedimiento p(m.datos, m.transacion, "COD_GESTION");
        p.bind("CODCOMUNIDAD", d.comunidad).ejecutar();
        codigo = p.salida("OCODIGO").asInt();
    }
    // Texts are cut to their lengths (ORIGEN 50; TEL, MOVIL and EXPEDIENTE 15; ACCION and USUARIO
    // 20); REALIZADO and VISIBLE_ZAGUARA store 'S' only for exactly "S", so "s" or empty becomes
    // 'N'.
    GrabarFilaPorClave(
        m.datos, m.transacion, "GESTIONES", {"CODIGO", "CODCOMUNIDAD"}, {codigo, d.comunidad}, nuevo, d.leida,
        {{"INICIO_LLAMADA", d.inicio},
         {"ORIGEN", d.origen.left(50)},
         {"TEL", texto(d.tel.left(15))},
         {"MOVIL", texto(d.movil.left(15))},
         {"GESTION", blob(d.gestion)},
         {"ACCION", d.accion.left(20)},
         {"TIPO", d.tipo},
         {"EXPEDIENTE", texto(d.expediente.left(15))},
         {"CODCLIENTE", nulo(d.cliente)},
         {"FECHA_PRE_AVISO", vacia(d.preAviso) ? QVariant() : QVariant(QDateTime(d.preAviso, QTime(0, 0)))},
         {"USUARIO", texto(d.usuario.left(20))},
         {"REALIZADO", QString(d.realizado == "S" ? "S" : "N")},
         {"VISIBLE_ZAGUARA", QString(d.visibleZaguara == "S" ? "S" : "N")}});
    // Set before escribirAviso, which keys the agenda row by d.codigo; for a new record it would
    // otherwise still be 0 or less.
    d.codigo = codigo;
    escribirAviso(m, d, usuario);
    // Record and reminder are confirmed in one unit, then committed together.
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return codigo;
}

// A NULL TIPO or CODCLIENTE reads as 0 and a NULL FECHA_PRE_AVISO as an invalid date, the values a
// save turns back into NULL.
DatosGestion LeerGestion(int comunidad, int codigo, Tdm& m) {
    Consulta q = consulta(m, "SELECT * FROM GESTIONES WHERE CODCOMUNIDAD = :C AND CODIGO = :G");
    q.bind("C", comunidad).bind("G", codigo);
    // A row deleted meanwhile throws rather than returning empty data.
    if (!q.abrirPrimera()) throw ErrorGestion(T("La gestión ya no existe"), tmAtencion);
    DatosGestion d;
    d.codigo = codigo;
    d.comunidad = comunidad;
    d.inicio = q["INICIO_LLAMADA"].asDateTime();
    d.origen = q["ORIGEN"].asString();
    d.tel = q["TEL"].asString();
    d.movil = q["MOVIL"].asString();
    d.gestion = QString::fromUtf8(q["GESTION"].asBlob());
    d.accion = q["ACCION"].asString();
    d.tipo = q["TIPO"].isNull() ? 0 : q["TIPO"].asInt();
    d.expediente = q["EXPEDIENTE"].asString();
    d.cliente = q["CODCLIENTE"].isNull() ? 0 : q["CODCLIENTE"].asInt();
    d.preAviso = q["FECHA_PRE_AVISO"].isNull() ? QDate() : q["FECHA_PRE_AVISO"].asDateTime().date();
    d.usuario = q["USUARIO"].asString();
    d.realizado = q["REALIZADO"].asString();
    d.visibleZaguara = q["VISIBLE_ZAGUARA"].asString();
    // The row as read, which a later GrabarGestion or EliminarGestion passes on.
    d.leida = FilaDeConsulta(q, "GESTIONES", {"CODIGO", "CODCOMUNIDAD"});
    return d;
}

void EliminarGestion(int comunidad, int codigo, Tdm& m) {
    // For callers holding only the key: reads the row as it is now and deletes that.
    EliminarGestion(LeerFila(m.datos, m.transacion, "GESTIONES", {"CODIGO", "CODCOMUNIDAD"}, {codigo, comunidad}), m);
}

void EliminarGestion(const FilaLeida& leida, Tdm& m) { borrarLeida(m, leida); }

DatosTarea NuevaTareaDatos(int gestion, int comunidad, const QDate& hoy) {
    DatosTarea t;
    t.gestion = gestion;
    t.comunidad = comunidad;
    t.fecha = hoy;
    return t;
}

void ComprobarTarea(const DatosTarea& t) {
    using namespace TextosGestiones;
    if (vacia(t.fecha)) throw ErrorGestion(T(kSinFechaTarea), tmAtencion, "FECHAGESTION");
    if (t.encargo.trimmed().isEmpty()) throw ErrorGestion(T(kSinEncargo), tmAtencion, "GESTION_ENCARGADA");
}

// Tasks have a single-column key, taken from SP_GEN_GESTIONES_DETALLE_ID.
int GrabarTarea(DatosTarea& t, Tdm& m) {
    ComprobarTarea(t);
    GuardaSavepoint unidad(m.transacion);
    const bool nuevo = t.codigo <= 0;
    const int codigo = nuevo ? int(NuevaClave(m.datos, m.transacion, "SP_GEN_GESTIONES_DETALLE_ID")) : t.codigo;
    QList<QPair<QString, QVariant>> columnas;
    // The parent record and community are written only on insert, so an update never moves a task
    // to another record.
    if (nuevo) columnas << qMakePair(QString("CODIGOGESTION"), QVariant(t.gestion)) << qMakePair(QString("CODCOMUNIDAD"), QVariant(t.comunidad));
    // GESTION_ENCARGADA always goes as UTF-8 bytes, never NULL because ComprobarTarea requires it;
    // an empty report goes as NULL; CONTRATO and REALIZADO become 'N' unless exactly "S".
    columnas << qMakePair(QString("CODPROVEEDOR"), nulo(t.proveedor)) << qMakePair(QString("FECHAGESTION"), QVariant(t.fecha))
             << qMakePair(QString("TIPONOTIFICACION"), nulo(t.notificacion))
             << qMakePair(QString("GESTION_ENCARGADA"), QVariant(t.encargo.toUtf8()))
             << qMakePair(QString("INFORMERESULTADO"), blob(t.informe))
             << qMakePair(QString("CONTRATO"), QVariant(QString(t.contrato == "S" ? "S" : "N")))
             << qMakePair(QString("REALIZADO"), QVariant(QString(t.realizado == "S" ? "S" : "N")));
    GrabarFilaPorClave(m.datos, m.transacion, "GESTIONES_DETALLE", {"CODIGO"}, {codigo}, nuevo, t.leida, columnas);
    t.codigo = codigo;
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return codigo;
}

DatosTarea LeerTarea(int codigo, Tdm& m) {
    Consulta q = consulta(m, "SELECT * FROM GESTIONES_DETALLE WHERE CODIGO = :C");
    q.bind("C", codigo);
    if (!q.abrirPrimera()) throw ErrorGestion("La tarea ya no existe", tmAtencion);
    DatosTarea t;
    t.codigo = codigo;
    t.gestion = q["CODIGOGESTION"].asInt();
    t.comunidad = q["CODCOMUNIDAD"].asInt();
    t.proveedor = q["CODPROVEEDOR"].isNull() ? 0 : q["CODPROVEEDOR"].asInt();
    t.fecha = q["FECHAGESTION"].asDate();
    t.notificacion = q["TIPONOTIFICACION"].isNull() ? 0 : q["TIPONOTIFICACION"].asInt();
    // The blob texts are decoded as the UTF-8 that the save wrote.
    t.encargo = QString::fromUtf8(q["GESTION_ENCARGADA"].asBlob());
    t.informe = QString::fromUtf8(q["INFORMERESULTADO"].asBlob());
    t.contrato = q["CONTRATO"].asString();
    t.realizado = q["REALIZADO"].asString();
    t.leida = FilaDeConsulta(q, "GESTIONES_DETALLE", {"CODIGO"});
    return t;
}

void EliminarTarea(int codigo, Tdm& m) {
    EliminarTarea(LeerFila(m.datos, m.transacion, "GESTIONES_DETALLE", {"CODIGO"}, {codigo}), m);
}

void EliminarTarea(const FilaLeida& leida, Tdm& m) { borrarLeida(m, leida); }

void ComprobarSeguimiento(const DatosSeguimiento& s) {
    using namespace TextosGestiones;
    if (vacia(s.fecha)) throw ErrorGestion(T(kSinFechaSeguimiento), tmAtencion, "FECHAPASO");
    if (s.descripcion.trimmed().isEmpty()) throw ErrorGestion(T(kSinDescripcion), tmAtencion, "DESPASO_TEXT");
}

int GrabarSeguimiento(DatosSeguimiento& s, Tdm& m) {
    ComprobarSeguimiento(s);
    GuardaSavepoint unidad(m.transacion);
    const bool nuevo = s.codigo <= 0;
    int codigo = s.codigo;
    if (nuevo) {
        // Follow-up keys come straight from the generator; RDB$DATABASE is Firebird's one-row
        // table, so the select yields one value.
        Consulta g = consulta(m, "SELECT NEXT VALUE FOR GEN_GESTIONES_SEGUIMIENTO_ID FROM RDB$DATABASE");
        g.abrirPrimera();
        codigo = g.campo(0).asInt();
    }
    QList<QPair<QString, QVariant>> columnas;
    if (nuevo) columnas << qMakePair(QString("CODGESTION"), QVariant(s.gestion)) << qMakePair(QString("CODCOMUNIDAD"), QVariant(s.comunidad));
    // The description gets the same 3000-character cut that MigrarTextosSeguimiento applies.
    columnas << qMakePair(QString("FECHAPASO"), QVariant(s.fecha)) << qMakePair(QString("DESPASO_TEXT"), QVariant(s.descripcion.left(3000)));
    GrabarFilaPorClave(m.datos, m.transacion, "GESTIONES_SEGUIMIENTO", {"CODIGO"}, {codigo}, nuevo, s.leida, columnas);
    s.codigo = codigo;
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return codigo;
}

void EliminarSeguimiento(int codigo, Tdm& m) {
    EliminarSeguimiento(LeerFila(m.datos, m.transacion, "GESTIONES_SEGUIMIENTO", {"CODIGO"}, {codigo}), m);
}

void EliminarSeguimiento(const FilaLeida& leida, Tdm& m) { borrarLeida(m, leida); }

// Copies the first 3000 characters of DESPASO into DESPASO_TEXT where that is NULL and returns the
// rows changed; rows already filled are skipped, so a second run changes 0 rows.
int MigrarTextosSeguimiento(Tdm& m) {
    GuardaSavepoint unidad(m.transacion);
    Consulta q = consulta(m, "UPDATE GESTIONES_SEGUIMIENTO SET DESPASO_TEXT = CAST(SUBSTRING(DESPASO FROM 1 FOR 3000) "
                             "AS VARCHAR(3000)) WHERE DESPASO_TEXT IS NULL AND DESPASO IS NOT NULL");
    q.execute();
    const int n = q.filasAfectadas();
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return n;
}

void ComprobarGestionGuardada(bool hayFila, bool editando) {
    // A record not yet stored and one still being edited both must be saved first; the message is
    // informative, not a warning.
    if (!hayFila || editando) throw ErrorGestion(T(TextosGestiones::kGuardarAntes), tmInformacion);
}

// Community 12 and record 345 give CarpetaDocumentos/ARCHIVOS/GESTIONES/0012-0345.
QString CarpetaGestion(int comunidad, int codigo) {
    return QDir(CarpetaDocumentos).filePath("ARCHIVOS/GESTIONES/" + ancho4(comunidad) + "-" + ancho4(codigo));
}

ConsultaGestiones ConsultaListadoGestiones(const FiltroGestiones& f, VistaGestiones vista) {
    ConsultaGestiones r;
    // Community names are compared upper-cased between the two bounds, and the helper's parameters
    // carry the COM prefix.
    const RangoNombres comunidades =
        CondicionRangoNombres("M.NOMBRE", f.desdeComunidad.toUpper(), f.hastaComunidad.toUpper(), 40, "COM");
    QString where = " WHERE " + comunidades.condicion + " AND G.INICIO_LLAMADA >= :DESDE";
    if (!f.inactivas) where += " AND M.ACTIVA = 'S'";
    for (const auto& p : comunidades.parametros) r.parametros.append({p.first, p.second});
    // Counts from the first of January of f.anio; a year below 1 is raised to 1.
    r.parametros.append({"DESDE", QDateTime(QDate(qMax(f.anio, 1), 1, 1), QTime(0, 0))});
    // A record matches when any of its tasks names the provider.
    if (f.proveedor > 0) {
        where += " AND EXISTS (SELECT 1 FROM GESTIONES_DETALLE D WHERE D.CODIGOGESTION = G.CODIGO "
                 "AND D.CODCOMUNIDAD = G.CODCOMUNIDAD AND D.CODPROVEEDOR = :PROVEEDOR)";
        r.parametros.append({"PROVEEDOR", f.proveedor});
    }
    // The kTodas entry adds no filter.
    if (!f.accion.isEmpty() && f.accion != T(TextosGestiones::kTodas)) {
        where += " AND G.ACCION = :ACCION";
        r.parametros.append({"ACCION", f.accion});
    }
    if (f.tipo > 0) {
        // Read per community through its key: "+ 0" keeps the type's index (whose entries of
        // one type span every community) out of each community's lookup.
        where += " AND G.TIPO + 0 = :TIPO";
        r.parametros.append({"TIPO", f.tipo});
    }
    if (!f.origen.trimmed().isEmpty()) {
        where += " AND UPPER(G.ORIGEN) CONTAINING :ORIGEN";
        r.parametros.append({"ORIGEN", f.origen.trimmed().toUpper()});
    }
    // Pendientes matches 'N' and Realizadas 'S'; a NULL REALIZADO matches neither and shows only
    // under Todas.
    if (f.estado != EstadoGestion::Todas) {
        where += " AND G.REALIZADO = :REALIZADO";
        r.parametros.append({"REALIZADO", QString(f.estado == EstadoGestion::Pendientes ? "N" : "S")});
    }
    if (!f.expediente.trimmed().isEmpty()) {
        where += " AND UPPER(G.EXPEDIENTE) CONTAINING :EXPEDIENTE";
        r.parametros.append({"EXPEDIENTE", f.expediente.trimmed().toUpper()});
    }
    // The user is compared exactly, untrimmed and in the case given.
    if (!f.usuario.isEmpty()) {
        where += " AND G.USUARIO = :USUARIO";
        r.parametros.append({"USUARIO", f.usuario});
    }
    // The inner joins drop records whose community or type row is missing.
    const QString from = " FROM GESTIONES G JOIN COMUNIDAD M ON M.CODIGO = G.CODCOMUNIDAD "
                         "JOIN GESTIONES_TIPO T ON T.CODIGO = G.TIPO";
    switch (vista) {
    // The grouped views count records per type description or per entry kind, sorted by label.
    case VistaGestiones::PorTipo:
        r.sql = "SELECT T.DESCRIPCION AS ETIQUETA, COUNT(*) AS NUMERO" + from + where + " GROUP BY T.DESCRIPCION ORDER BY 1";
        break;
    case VistaGestiones::PorEntrada:
        r.sql = "SELECT G.ACCION AS ETIQUETA, COUNT(*) AS NUMERO" + from + where + " GROUP BY G.ACCION ORDER BY 1";
        break;
    case VistaGestiones::Lista:
    case VistaGestiones::Listado:
        // The LEFT JOIN keeps records whose USUARIO has no user row; Lista puts the newest codes
        // first, while Listado sorts by community name first.
        r.sql = "SELECT G.CODIGO, G.CODCOMUNIDAD, G.INICIO_LLAMADA, M.NOMBRE, T.DESCRIPCION AS TIPO_GESTION, G.ACCION, "
                "U.USUARIO, G.EXPEDIENTE, G.FECHA_PRE_AVISO, G.REALIZADO, G.ORIGEN, G.TEL, G.MOVIL" +
                from + " LEFT JOIN USUARIOS U ON U.USUARIO = G.USUARIO" + where +
                (vista == VistaGestiones::Lista ? " ORDER BY G.CODIGO DESC, G.INICIO_LLAMADA DESC"
                                                : " ORDER BY M.NOMBRE, G.CODIGO DESC");
        break;
    }
    return r;
}

// Gives one row per task of the provider, so a record with two such tasks appears twice.
ConsultaGestiones ConsultaGestionesProveedor(int proveedor, const QString& desde, const QString& hasta,
                                             EstadoGestion estado) {
    ConsultaGestiones r;
    const RangoNombres comunidades = CondicionRangoNombres("M.NOMBRE", desde.toUpper(), hasta.toUpper(), 40, "COM");
    r.sql = "SELECT G.CODIGO, G.CODCOMUNIDAD, G.INICIO_LLAMADA, M.NOMBRE, P.EMPRESA AS PROVEEDOR, G.ACCION, "
            "G.ORIGEN, G.GESTION, G.EXPEDIENTE, G.REALIZADO, D.FECHAGESTION, D.GESTION_ENCARGADA, D.INFORMERESULTADO "
            "FROM GESTIONES G JOIN COMUNIDAD M ON M.CODIGO = G.CODCOMUNIDAD "
            "JOIN GESTIONES_DETALLE D ON D.CODIGOGESTION = G.CODIGO AND D.CODCOMUNIDAD = G.CODCOMUNIDAD "
            "JOIN PROVEEDORES P ON P.CODIGO = D.CODPROVEEDOR "
            "WHERE D.CODPROVEEDOR = :PROVEEDOR AND " + comunidades.condicion;
    r.parametros.append({"PROVEEDOR", proveedor});
    for (const auto& p : comunidades.parametros) r.parametros.append({p.first, p.second});
    // IS DISTINCT FROM counts a NULL REALIZADO as pending here.
    if (estado == EstadoGestion::Pendientes) r.sql += " AND G.REALIZADO IS DISTINCT FROM 'S'";
    if (estado == EstadoGestion::Realizadas) r.sql += " AND G.REALIZADO = 'S'";
    r.sql += " ORDER BY M.NOMBRE, G.INICIO_LLAMADA";
    return r;
}

QString LineaOrigen(const QString& origen, const QString& motivo, bool conMotivo) {
    return conMotivo ? origen + " - " + motivo : origen;
}

int AnioInicialGestiones(int guardado, const QDate& hoy) {
    // A saved year before 1971 falls back to the year before today's.
    return guardado < 1971 ? hoy.year() - 1 : guardado;
}

// Builds the template name from the base, with P for the provider listing, then N or S by state: a
// pending provider listing gives "gestionesP" plus "N", that is "gestionesPN", and all states
// without a provider give "gestiones".
QString PlantillaListadoGestiones(EstadoGestion estado, bool porProveedor) {
    QString n = porProveedor ? "gestionesP" : "gestiones";
    if (estado == EstadoGestion::Pendientes) n += "N";
    if (estado == EstadoGestion::Realizadas) n += "S";
    return n;
}

// Exactly one typed letter or digit opens the list: "a" or "7" do, while "ab", a space or "-" do
// not.
bool TeclaAbreLista(const QString& texto) { return texto.size() == 1 && texto[0].isLetterOrNumber(); }
