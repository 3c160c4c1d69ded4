/*
 * Holds the rules behind the supplier windows. These cover checking and normalising a row before
 * it is saved, the defaults of a new supplier, linking and unlinking services and communities, and
 * deletion with its foreign-key refusal. They also cover the read-only helpers for mail, folder,
 * side panel and service search. Writing routines open a GuardaSavepoint on m.transacion, confirm
 * it after their statement, then call commitRetainingFueraDeUnidad. A throw or an early return
 * before confirmar skips both steps. Every statement goes through consulta on the Tdm's connection
 * and transaction.
 */
#include "ReglasProveedores.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"
#include <QDir>

namespace {

Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }

// Trims the value, so a field of spaces counts as empty, and the CIF is compared trimmed.
QString texto(const DatasetEditable& ds, const char* campo) { return ds.valor(campo).toString().trimmed(); }

void borrar(Tdm& m, const char* sql, int codigo) {
    GuardaSavepoint unidad(m.transacion);
    Consulta q = consulta(m, sql);
    q.bind("C", codigo).execute();
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

}  // namespace

// For example, "123456789012" gives "1234", "5678" and "9012". A shorter input leaves the later
// groups short or empty.
void RepartirGruposCuenta(const QString& dcCuenta, CuentaProveedor& c) {
    c.cuenta1 = dcCuenta.mid(0, 4);
    c.cuenta2 = dcCuenta.mid(4, 4);
    c.cuenta3 = dcCuenta.mid(8, 4);
}

// The IBAN is trimmed and upper-cased first, so " es91" counts as Spanish.
int LongitudCuenta3(const QString& iban) { return iban.trimmed().toUpper().startsWith("ES") ? 4 : 10; }

void NormalizarCuentaProveedor(CuentaProveedor& c) {
    c.iban = c.iban.trimmed().toUpper();
    if (!c.banco.trimmed().isEmpty() && c.iban.startsWith("ES")) {
        for (QString* g : {&c.banco, &c.sucursal, &c.cuenta1, &c.cuenta2, &c.cuenta3})
            *g = RellenarIzquierdaIban(*g, 4, '0');
    }
    // For example, groups "1234", "5678" and "9012" give dc "12" and cuenta "3456789012".
    // Characters beyond the twelfth are dropped.
    const QString grupos = (c.cuenta1 + c.cuenta2 + c.cuenta3).trimmed();
    c.dc = grupos.left(2);
    c.cuenta = grupos.mid(2, 10);
}

void PrepararGrabarProveedor(DatasetEditable& ds, bool nuevo, Tdm& m) {
    using namespace TextosProveedores;
    // The array order is the check order, so only the first empty field is reported.
    const std::pair<const char*, const char*> obligatorios[] = {
        {"EMPRESA", kSinEmpresa},     {"CIF", kSinCif},           {"DOMICILIO", kSinDireccion},
        {"POBLACION", kSinPoblacion}, {"CODPOSTAL", kSinCodPostal}, {"PROVINCIA", kSinProvincia}};
    for (const auto& [campo, mensaje] : obligatorios)
        if (texto(ds, campo).isEmpty()) throw ErrorProveedor(mensaje, tmError, campo);

    // These are the raw values, read before normalising, so the prefix-length test sees the IBAN
    // as typed.
    CuentaProveedor c{ds.valor("IBAN").toString(),    ds.valor("BANCO").toString(),   ds.valor("SUCURSAL").toString(),
                      ds.valor("CUENTA1").toString(), ds.valor("CUENTA2").toString(), ds.valor("CUENTA3").toString()};
    // A Spanish prefix is country and check digits: a shorter one is a typing error, and
    // padding it would store "00ES".
    if (!c.banco.trimmed().isEmpty() && c.iban.trimmed().toUpper().startsWith("ES") && c.iban.trimmed().size() < 4)
        throw ErrorProveedor(kIbanIncorrecto, tmError, "IBAN");
    NormalizarCuentaProveedor(c);
    const std::pair<const char*, QString*> campos[] = {{"IBAN", &c.iban},       {"BANCO", &c.banco},
                                                       {"SUCURSAL", &c.sucursal}, {"CUENTA1", &c.cuenta1},
                                                       {"CUENTA2", &c.cuenta2}, {"CUENTA3", &c.cuenta3},
                                                       {"DC", &c.dc},           {"CUENTA", &c.cuenta}};
    // Writes only values that differ. A null field whose normalised value is empty stays null
    // rather than becoming an empty string.
    for (const auto& [campo, valor] : campos)
        if (ds.valor(campo).toString() != *valor && !(ds.valor(campo).isNull() && valor->isEmpty()))
            ds.setValor(campo, *valor);

    // Only a new supplier is checked, and the trimmed CIF is compared against the stored CIF.
    if (nuevo) {
        Consulta q = consulta(m, "SELECT COUNT(*) FROM PROVEEDORES WHERE CIF =:NIF");
        q.bind("NIF", texto(ds, "CIF"));
        if (q.abrirPrimera() && q.campo(0).asInt() >= 1) throw ErrorProveedor(kCifRepetido, tmAtencion, "CIF");
    }
}

void NuevoProveedor(DatasetEditable& ds, Tdm& m) {
    ds.setValor("CODIGO", int(NuevaClave(m.datos, m.transacion, "COD_PROVEEDOR")));
    ds.setValor("EN_347", "S");
}

int AnadirServicioProveedor(int proveedor, int servicio, Tdm& m) {
    GuardaSavepoint unidad(m.transacion);
    const int codigo = int(NuevaClave(m.datos, m.transacion, "SP_GEN_PROVEEDORES_SERVASOC_ID"));
    Consulta q = consulta(m, "INSERT INTO PROVEEDORES_SERVASOC (CODIGO, CODPROVEEDOR, CODSERVICIO) VALUES (:C, :P, :S)");
    q.bind("C", codigo).bind("P", proveedor).bind("S", servicio).execute();
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return codigo;
}

// The existence test and the insert share one unit. An early false leaves the unit unconfirmed and
// skips commit-retaining.
bool AnadirComunidadProveedor(int proveedor, int comunidad, Tdm& m) {
    GuardaSavepoint unidad(m.transacion);
    Consulta e = consulta(m, "SELECT 1 FROM PROVEEDORES_COMASOC WHERE CODPROVEEDOR = :P AND CODCOMUNIDAD = :C");
    e.bind("P", proveedor).bind("C", comunidad);
    if (e.abrirPrimera()) return false;
    Consulta q = consulta(m, "INSERT INTO PROVEEDORES_COMASOC (CODIGO, CODPROVEEDOR, CODCOMUNIDAD) VALUES (:K, :P, :C)");
    q.bind("K", int(NuevaClave(m.datos, m.transacion, "SP_GEN_PROVEEDORES_COMASOC_ID")))
        .bind("P", proveedor)
        .bind("C", comunidad);
    try {
        q.execute();
    } catch (const ErrorBD& e) {
        // Linked at this moment by another workstation: the same outcome.
        if (e.esClaveUnica() || e.esConflictoBloqueo()) return false;
        throw;
    }
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return true;
}

void EliminarServicioProveedor(int codigo, Tdm& m) {
    borrar(m, "DELETE FROM PROVEEDORES_SERVASOC WHERE CODIGO = :C", codigo);
}

void EliminarComunidadProveedor(int codigo, Tdm& m) {
    borrar(m, "DELETE FROM PROVEEDORES_COMASOC WHERE CODIGO = :C", codigo);
}

// Reads the current row, then deletes through the FilaLeida overload, so the change check compares
// against that fresh read.
void EliminarProveedor(int codigo, Tdm& m) {
    EliminarProveedor(LeerFila(m.datos, m.transacion, "PROVEEDORES", {"CODIGO"}, {codigo}), m);
}

void EliminarProveedor(const FilaLeida& leido, Tdm& m) {
    try {
        GuardaSavepoint unidad(m.transacion);
        BorrarFilaLeida(m.datos, m.transacion, leido);
        unidad.confirmar();
        m.transacion.commitRetainingFueraDeUnidad();
    } catch (const ErrorBD& e) {
        // A foreign-key error becomes kNoEliminar, an information message. Any other ErrorBD is
        // rethrown unchanged.
        if (e.esClaveAjena()) throw ErrorProveedor(TextosProveedores::kNoEliminar, tmInformacion);
        throw;
    }
}

// An empty address still gives the scheme, with an empty path.
QUrl MailtoProveedor(const QString& email) {
    QUrl u;
    u.setScheme("mailto");
    u.setPath(email.trimmed());
    return u;
}

// For example, code 42 ends in "00000042", while 123456789 is kept whole.
QString CarpetaProveedor(int codigo) {
    const QString c = QString::number(codigo);
    return QDir(CarpetaDocumentos)
        .filePath("ARCHIVOS/PROVEEDORES/" + (c.size() >= 8 ? c : RellenarIzquierda(c, 8, '0')));
}

// If the supplier is missing, the result is empty and neither the communities nor the tasks are
// read. The address reads like "Calle Mayor 1(Madrid)", with no space before the parenthesis.
ContactoProveedor DatosContactoProveedor(int codigo, Tdm& m) {
    ContactoProveedor r;
    Consulta p = consulta(m, "SELECT CONTACTO, DOMICILIO, POBLACION, TELEFONO, MOVIL, EMAIL FROM PROVEEDORES "
                             "WHERE CODIGO = :C");
    p.bind("C", codigo);
    if (!p.abrirPrimera()) return r;
    r.contacto = p.campo(0).asString().trimmed();
    r.direccion = p.campo(1).asString().trimmed() + "(" + p.campo(2).asString().trimmed() + ")";
    r.telefono = p.campo(3).asString().trimmed();
    r.movil = p.campo(4).asString().trimmed();
    r.mail = p.campo(5).asString().trimmed();
    Consulta c = consulta(m, SqlProveedores::kComunidades);
    c.bind("CODPROVEEDOR", codigo);
    c.open();
    while (c.next()) r.comunidades << c.campo("NOMBRE").asString().trimmed();
    c.close();
    // Only tasks with REALIZADO "N" are read, and each needs a detail row for this supplier in the
    // same community. Only the date part of INICIO_LLAMADA is kept.
    Consulta g = consulta(m, "SELECT G.CODIGO, G.CODCOMUNIDAD, G.INICIO_LLAMADA, G.ORIGEN FROM GESTIONES G "
                             "WHERE G.REALIZADO = 'N' AND EXISTS (SELECT 1 FROM GESTIONES_DETALLE D "
                             "WHERE D.CODIGOGESTION = G.CODIGO AND D.CODCOMUNIDAD = G.CODCOMUNIDAD "
                             "AND D.CODPROVEEDOR = :C) ORDER BY G.INICIO_LLAMADA DESC");
    g.bind("C", codigo);
    g.open();
    while (g.next())
        r.gestiones.push_back({g.campo(0).asInt(), g.campo(1).asInt(), g.campo(2).asDateTime().date(),
                               g.campo(3).asString().trimmed()});
    g.close();
    return r;
}

QString PatronServicio(const QString& texto) {
    QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) return {};
    // Backslashes are escaped first so that the ones added for "%" and "_" are not doubled,
    // matching the ESCAPE of kServiciosBusca. For example, "50%_a" becomes "%50\%\_A%".
    t.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
    return "%" + t + "%";
}

// Returns the message for a blank description and nullopt otherwise.
std::optional<QString> ComprobarServicio(const QString& descripcion) {
    if (descripcion.trimmed().isEmpty()) return QString::fromUtf8(TextosProveedores::kSinServicio);
    return std::nullopt;
}
