/*
 * Keeps contract records and the agenda reminder of each one. It gives a new contract its defaults
 * and checks the required fields, throwing ErrorContrato with the field at fault. It saves a
 * contract inside a savepoint together with its AGENDAX reminder, and reads and deletes contracts
 * through the FilaLeida taken when read. It also builds the contract listing's SQL with its
 * parameters and gives each contract's document folder. GrabarContrato relies on ComprobarContrato
 * passing and on d.leida coming from LeerContrato for an existing row.
 */
#include "ReglasContratos.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"
#include <QDir>

namespace {

Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }

// An invalid date and the application's empty date are both treated as no date.
bool vacia(const QDate& d) { return !d.isValid() || EsFechaVacia(d); }
QVariant fecha(const QDate& d) { return vacia(d) ? QVariant() : QVariant(d); }
// Codes of 0 or below are stored as NULL.
QVariant nulo(int v) { return v > 0 ? QVariant(v) : QVariant(); }

void escribirAviso(Tdm& m, const DatosContrato& d, const QString& usuario) {
    // Clearing the pre-notice date therefore never removes a reminder already in AGENDAX.
    if (vacia(d.fechaPreAviso)) return;   // an existing reminder stays as it is
    const QDateTime inicio = InicioAviso(d.fechaPreAviso);
    const QDateTime recordar(d.fechaPreAviso, QTime(0, 0));
    const QString caption = QString::fromUtf8(TextosContratos::kCaptionAviso) + QString::number(d.comunidad);
    Consulta n = consulta(m, "SELECT COUNT(*) FROM AGENDAX WHERE COD_CONTRATO = :C");
    n.bind("C", d.codigo);
    const bool hay = n.abrirPrimera() && n.campo(0).asInt() > 0;
    // The UPDATE resets every field of the reminder, but only when its start moved. With an
    // unchanged pre-notice date the WHERE matches nothing, so the reminder stays as the user left
    // it.
    Consulta q = consulta(
        m, hay ? "UPDATE AGENDAX SET PARENTID = NULL, TIPE = 0, INICIO = :INICIO, FINISH = :INICIO, "
                 "ACTUALSTART = :INICIO, ACTUALFINISH = :INICIO, OPTIONS = 6, CAPTION = :CAPTION, "
                 "RECURRENCEINDEX = -1, RECURRENCEINFO = NULL, RESOURCEID = NULL, LOCATION = NULL, "
                 "SYNCIDFIELD = NULL, CODCLIENTE = NULL, ACTDEMO = NULL, CODACTUACION = NULL, MENSAGE = :MENSAGE, "
                 "REMINDERDATE = :RECORDAR, REMINDERMINUTES = 15, STATE = 2, LABELCOLOR = :COLOR, "
                 "CODUSUARIO = :USUARIO WHERE COD_CONTRATO = :CONTRATO AND INICIO IS DISTINCT FROM :INICIO"
               : "INSERT INTO AGENDAX (ID, PARENTID, TIPE, INICIO, FINISH, ACTUALSTART, ACTUALFINISH, OPTIONS, "
                 "CAPTION, RECURRENCEINDEX, MENSAGE, REMINDERDATE, REMINDERMINUTES, STATE, LABELCOLOR, CODUSUARIO, "
                 "COD_CONTRATO) VALUES (:ID, NULL, 0, :INICIO, :INICIO, :INICIO, :INICIO, 6, :CAPTION, -1, "
                 ":MENSAGE, :RECORDAR, 15, 2, :COLOR, :USUARIO, :CONTRATO)");
    // A new agenda key is taken from SPCODAGENDA only when inserting; the UPDATE never binds ID.
    if (!hay) q.bind("ID", int(NuevaClave(m.datos, m.transacion, "SPCODAGENDA")));
    q.bind("INICIO", inicio)
        .bind("CAPTION", caption)
        .bind("MENSAGE", d.titulo.trimmed().toUpper())
        .bind("RECORDAR", recordar)
        .bind("COLOR", double(kSinColorAgenda))
        .bind("USUARIO", usuario)
        .bind("CONTRATO", d.codigo);
    q.execute();
}

}  // namespace

DatosContrato NuevoContrato(int comunidad, const QDate& hoy) {
    DatosContrato d;
    d.comunidad = comunidad;
    d.fechaAlta = hoy;
    // 360 days, not a calendar year, so expiry lands five or six days before the anniversary.
    d.fechaVencimiento = hoy.addDays(360);
    return d;
}

QDate PreAvisoAlSalirVencimiento(const QDate& preAviso, const QDate& vencimiento) {
    // Only fills an empty pre-notice date, and only when there is an expiry date: thirty days
    // before it. Any date already typed is kept.
    if (!vacia(preAviso) || vacia(vencimiento)) return preAviso;
    return vencimiento.addDays(-30);
}

QDateTime InicioAviso(const QDate& preAviso) { return QDateTime(preAviso, QTime(9, 36)); }

void ComprobarContrato(const DatosContrato& d) {
    using namespace TextosContratos;
    // Checked in this order, so only the first missing field is reported. The field name lets the
    // window focus it.
    if (d.proveedor <= 0) throw ErrorContrato(kSinProveedor, tmAtencion, "CODPROVEEDOR");
    if (d.tipoServicio <= 0) throw ErrorContrato(kSinServicio, tmAtencion, "CODTIPO_SERVICIO");
    if (d.titulo.trimmed().isEmpty()) throw ErrorContrato(kSinTitulo, tmAtencion, "TITULO");
    if (vacia(d.fechaAlta)) throw ErrorContrato(kSinAlta, tmAtencion, "FECHA_ALTA");
    if (vacia(d.fechaVencimiento)) throw ErrorContrato(kSinVencimiento, tmAtencion, "FECHA_VENCIMIENTO");
}

int GrabarContrato(DatosContrato& d, const QString& usuario, Tdm& m) {
    // Validation runs before the savepoint, so invalid data writes nothing and takes no key.
    ComprobarContrato(d);
    GuardaSavepoint unidad(m.transacion);
    const bool nuevo = d.codigo <= 0;
    // A code of 0 or below means a new contract, whose key comes from the COD_CONTRATOS generator
    // inside the unit.
    const int codigo = nuevo ? int(NuevaClave(m.datos, m.transacion, "COD_CONTRATOS")) : d.codigo;
    GrabarFilaPorClave(m.datos, m.transacion, "CONTRATOS", {"CODIGO"}, {codigo}, nuevo, d.leida,
                       {{"CODCOMUNIDAD", d.comunidad},
                        {"CODPROVEEDOR", nulo(d.proveedor)},
                        {"CODTIPO_SERVICIO", d.tipoServicio},
                        {"TITULO", d.titulo.trimmed().toUpper()},
                        {"NUMERO_POLIZA", d.poliza.trimmed().toUpper()},
                        {"FECHA_ALTA", d.fechaAlta},
                        {"FECHA_VENCIMIENTO", d.fechaVencimiento},
                        {"FECHA_PRE_AVISO", fecha(d.fechaPreAviso)},
                        {"DESCRIPCION", d.descripcion.isEmpty() ? QVariant() : QVariant(d.descripcion.toUtf8())}});
    // Set before the reminder is written, because escribirAviso binds the contract by d.codigo;
    // for a new contract it would otherwise still be 0.
    d.codigo = codigo;
    escribirAviso(m, d, usuario);
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return codigo;
}

DatosContrato LeerContrato(int codigo, Tdm& m) {
    Consulta q = consulta(m, "SELECT * FROM CONTRATOS WHERE CODIGO = :C");
    q.bind("C", codigo);
    // A contract deleted elsewhere is reported to the user rather than returned empty.
    if (!q.abrirPrimera()) throw ErrorContrato("El contrato ya no existe", tmAtencion);
    DatosContrato d;
    d.codigo = codigo;
    d.comunidad = q["CODCOMUNIDAD"].asInt();
    d.proveedor = q["CODPROVEEDOR"].isNull() ? 0 : q["CODPROVEEDOR"].asInt();
    d.tipoServicio = q["CODTIPO_SERVICIO"].asInt();
    d.titulo = q["TITULO"].asString();
    d.poliza = q["NUMERO_POLIZA"].asString();
    d.fechaAlta = q["FECHA_ALTA"].asDate();
    d.fechaVencimiento = q["FECHA_VENCIMIENTO"].asDate();
    // A null supplier reads as 0 and a null pre-notice as an invalid date, the same values nulo
    // and fecha turn back into NULL on saving.
    d.fechaPreAviso = q["FECHA_PRE_AVISO"].isNull() ? QDate() : q["FECHA_PRE_AVISO"].asDate();
    d.descripcion = QString::fromUtf8(q["DESCRIPCION"].asBlob());
    d.leida = FilaDeConsulta(q, "CONTRATOS", {"CODIGO"});
    return d;
}

void EliminarContrato(int codigo, Tdm& m) {
    // Reads the row afresh by its key, then deletes it through the same path as a row read
    // earlier.
    EliminarContrato(LeerFila(m.datos, m.transacion, "CONTRATOS", {"CODIGO"}, {codigo}), m);
}

void EliminarContrato(const FilaLeida& leida, Tdm& m) {
    GuardaSavepoint unidad(m.transacion);
    BorrarFilaLeida(m.datos, m.transacion, leida);
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

ConsultaContratos ConsultaListadoContratos(const FiltroContratos& f, bool porProveedor, const QDate& hoy) {
    ConsultaContratos r;
    // Names are upper-cased before the range is built; the widths 40 and 50 and the prefixes COM
    // and PRO are passed to CondicionRangoNombres.
    const RangoNombres comunidades = CondicionRangoNombres("M.NOMBRE", f.desdeComunidad.toUpper(), f.hastaComunidad.toUpper(), 40, "COM");
    const RangoNombres proveedores = CondicionRangoNombres("P.EMPRESA", f.desdeProveedor.toUpper(), f.hastaProveedor.toUpper(), 50, "PRO");
    QString where = " WHERE M.ACTIVA = 'S' AND " + comunidades.condicion + " AND " + proveedores.condicion +
                    " AND C.FECHA_VENCIMIENTO <= :VENCE";
    for (const auto& p : comunidades.parametros) r.parametros.append({p.first, p.second});
    for (const auto& p : proveedores.parametros) r.parametros.append({p.first, p.second});
    // With no date given, a far-future bound keeps every contract in.
    r.parametros.append({"VENCE", vacia(f.venceAntes) ? QDate(9000, 1, 1) : f.venceAntes});
    if (f.tipoServicio > 0) {
        where += " AND C.CODTIPO_SERVICIO = :TIPO";
        r.parametros.append({"TIPO", f.tipoServicio});
    }
    if (f.estado != EstadoContrato::Todos) {
        where += f.estado == EstadoContrato::EnVigor ? " AND C.FECHA_VENCIMIENTO >= :HOY" : " AND C.FECHA_VENCIMIENTO < :HOY";
        r.parametros.append({"HOY", hoy});
    }
    if (!f.poliza.trimmed().isEmpty()) {
        where += " AND C.NUMERO_POLIZA = :POLIZA";
        r.parametros.append({"POLIZA", f.poliza.trimmed().toUpper()});
    }
    const QString from = " FROM CONTRATOS C JOIN COMUNIDAD M ON M.CODIGO = C.CODCOMUNIDAD "
                         "LEFT JOIN PROVEEDORES_SERVICIOS S ON S.CODIGO = C.CODTIPO_SERVICIO "
                         "LEFT JOIN PROVEEDORES P ON P.CODIGO = C.CODPROVEEDOR";
    // The by-supplier form counts the contracts of each supplier name under the same filters; the
    // other form lists them by expiry date, then code.
    if (porProveedor)
        r.sql = "SELECT P.EMPRESA AS PROVEEDOR, COUNT(*) AS NUMERO" + from + where + " GROUP BY P.EMPRESA ORDER BY 1";
    else
        r.sql = "SELECT C.CODIGO, C.CODCOMUNIDAD, C.FECHA_PRE_AVISO, M.NOMBRE AS COMUNIDAD_NOMBRE, C.NUMERO_POLIZA, "
                "S.DESCRIPCION AS TIPO_SERVICIO, P.EMPRESA AS PROVEEDOR, C.FECHA_ALTA, C.FECHA_VENCIMIENTO, C.TITULO" +
                from + where + " ORDER BY C.FECHA_VENCIMIENTO, C.CODIGO";
    return r;
}

bool ContratoVencido(const QDate& vencimiento, const QDate& hoy) {
    // A missing date is never overdue, and a contract due today is not yet overdue.
    return vencimiento.isValid() && vencimiento < hoy;
}

QString CarpetaContrato(int comunidad, int codigo) {
    auto ancho = [](int n) {
        const QString s = QString::number(n);
        // Numbers shorter than four digits are padded with zeros and longer ones are kept. For
        // example, community 7 and contract 123 give the folder "0007-0123".
        return s.size() >= 4 ? s : RellenarIzquierda(s, 4, '0');
    };
    return QDir(CarpetaDocumentos).filePath("ARCHIVOS/CONTRATOS/" + ancho(comunidad) + "-" + ancho(codigo));
}
