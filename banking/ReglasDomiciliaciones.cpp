/*
 * Reads, checks and stores the direct-debit accounts of one property, and reads and stores a
 * community's CSB57 row. LeerDomiciliacion also keeps the property row as it was read.
 * AvisarDomiciliacion and ValidarDomiciliacion then give the warnings and the row to store, with
 * incomplete accounts cleared and Spanish ones normalized and checked. GrabarDomiciliacion writes
 * that row over the one read and copies the owner's account to the client. Both saves end with a
 * commit-retaining on the data module's transaction.
 */
#include "ReglasDomiciliaciones.h"
#include "iban.h"

using namespace TextosDomiciliaciones;

namespace {
QString grupos(const CuentaDomiciliacion& c) {
    return c.cuenta1.trimmed() + c.cuenta2.trimmed() + c.cuenta3.trimmed();
}

QString soloDigitos(const QString& s) {
    QString r;
    for (QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

// The Spanish form: each part left-padded to four; a foreign one stays as typed, trimmed.
CuentaDomiciliacion normalizar(const CuentaDomiciliacion& c) {
    CuentaDomiciliacion r = c;
    // Only the IBAN prefix decides the form, trimmed and ignoring case, so "es76" counts as
    // Spanish; foreign parts are also put in capitals.
    const bool es = c.iban.trimmed().toUpper().startsWith("ES");
    for (QString* s : {&r.iban, &r.banco, &r.sucursal, &r.cuenta1, &r.cuenta2, &r.cuenta3})
        *s = es ? RellenarIzquierdaIban(s->toUpper(), 4, '0') : s->trimmed().toUpper();
    return r;
}

std::optional<QString> comprobar(const CuentaDomiciliacion& c, QStringList& informacion) {
    // The first two groups are passed joined as one argument, the third one apart.
    const VeredictoIban v = ValidarIban(c.iban, c.banco, c.sucursal, c.cuenta1 + c.cuenta2, c.cuenta3);
    // A message is kept only for a valid IBAN; an invalid one drops its message and returns the
    // fixed kIbanIncorrecto text.
    if (!v.mensaje.isEmpty() && v.valida) informacion << v.mensaje;
    if (!v.valida) return QString(kIbanIncorrecto);
    return std::nullopt;
}
}  // namespace

bool CuentaDomiciliacion::incompleta() const {
    // The second and third groups may be empty; a part of only blanks counts as empty.
    return iban.trimmed().isEmpty() || banco.trimmed().isEmpty() || sucursal.trimmed().isEmpty() ||
           cuenta1.trimmed().isEmpty();
}

bool CuentaDomiciliacion::vacia() const {
    return (iban + banco + sucursal + cuenta1 + cuenta2 + cuenta3).trimmed().isEmpty();
}

// The trimmed groups run together before the split: "1234", "5678", "9012" give "123456789012", so
// dc() is "12" and cuenta() "3456789012".
QString CuentaDomiciliacion::dc() const { return grupos(*this).left(2); }
QString CuentaDomiciliacion::cuenta() const { return grupos(*this).mid(2, 10); }

QString CuentaDomiciliacion::texto() const {
    QStringList l;
    for (const QString& s : {iban, banco, sucursal, cuenta1, cuenta2, cuenta3}) l << s.trimmed();
    // Empty parts still get their blank, so a missing branch gives two blanks in a row.
    return l.join(' ');
}

Domiciliacion LeerDomiciliacion(int inmueble, Tdm& m) {
    Consulta q(m.datos, m.transacion,
               "SELECT CODIGO, CODCLIENTE, TITULAR, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, INQ_IBAN, "
               "INQ_BANCO, INQ_SUCURSAL, INQ_CUENTA1, INQ_CUENTA2, INQ_CUENTA3, INQ_APEYNOM, DESACTIVAR_CUENTA, "
               "DOMICILIACION_AMERICA, DC, CUENTA, INQ_DC, INQ_CUENTA FROM INMUEBLES WHERE CODIGO = :C");
    q.bind("C", inmueble);
    Domiciliacion d;
    // No property with that code gives the default row, codigo 0 and an empty leida.
    if (!q.abrirPrimera()) return d;
    auto s = [&](int i) { return q.campo(i).asString(); };
    d.codigo = q.campo(0).asInt();
    d.cliente = q.campo(1).asInt();
    d.titular = s(2);
    // The braces follow the member order iban, banco, sucursal, cuenta1, cuenta2, cuenta3: columns
    // 3 to 8 here, 9 to 14 for the tenant.
    d.propietario = {s(3), s(4), s(5), s(6), s(7), s(8)};
    d.inquilino = {s(9), s(10), s(11), s(12), s(13), s(14)};
    d.inquilinoNombre = s(15);
    // Only a trimmed capital "S" marks it deactivated; any other text reads as active.
    d.desactivada = s(16).trimmed() == "S";
    d.america = s(17);
    d.leida = FilaDeConsulta(q, "INMUEBLES", {"CODIGO"});
    return d;
}

AvisosDomiciliacion AvisarDomiciliacion(const Domiciliacion& d) {
    // A wholly empty account gives no warning; only a partly typed one does.
    return {!d.propietario.vacia() && d.propietario.incompleta(), !d.inquilino.vacia() && d.inquilino.incompleta()};
}

ResultadoDomiciliacion ValidarDomiciliacion(const Domiciliacion& d, bool espana) {
    ResultadoDomiciliacion r{d, std::nullopt, {}};
    Domiciliacion& f = r.fila;
    // This refusal comes before any clearing, so the returned row is the input unchanged.
    if (f.inquilinoNombre.trimmed().isEmpty() && !f.inquilino.iban.trimmed().isEmpty()) {
        r.error = std::pair{0, QString(kSinInquilino)};
        return r;
    }
    // Clearing comes before the checks, so a cleared account has no bank and skips the IBAN check
    // below.
    if (f.propietario.incompleta()) f.propietario = {};
    if (f.inquilino.incompleta()) f.inquilino = {};
    // Outside Spain the accounts are stored as typed, neither normalized nor checked.
    if (!espana) return r;
    if (!f.propietario.banco.trimmed().isEmpty()) {
        f.propietario = normalizar(f.propietario);
        // An owner error returns at once, so the tenant is not checked and adds no informacion.
        if (auto e = comprobar(f.propietario, r.informacion)) {
            r.error = std::pair{1, *e};
            return r;
        }
    }
    if (!f.inquilino.banco.trimmed().isEmpty()) {
        f.inquilino = normalizar(f.inquilino);
        if (auto e = comprobar(f.inquilino, r.informacion)) r.error = std::pair{2, *e};
    }
    return r;
}

void GrabarDomiciliacion(const Domiciliacion& d, Tdm& m) {
    {
        // The property row and the client update share this one unit, and the inner block closes
        // it before the commit-retaining below.
        GuardaSavepoint unidad(m.transacion);
        QList<QPair<QString, QVariant>> columnas;
        // DC and CUENTA are derived from the groups rather than typed; the other parts are stored
        // trimmed, while TITULAR goes as it is.
        auto cuenta = [&](const QString& prefijo, const CuentaDomiciliacion& c) {
            columnas << qMakePair(prefijo + "IBAN", QVariant(c.iban.trimmed()))
                     << qMakePair(prefijo + "BANCO", QVariant(c.banco.trimmed()))
                     << qMakePair(prefijo + "SUCURSAL", QVariant(c.sucursal.trimmed()))
                     << qMakePair(prefijo + "DC", QVariant(c.dc()))
                     << qMakePair(prefijo + "CUENTA", QVariant(c.cuenta()))
                     << qMakePair(prefijo + "CUENTA1", QVariant(c.cuenta1.trimmed()))
                     << qMakePair(prefijo + "CUENTA2", QVariant(c.cuenta2.trimmed()))
                     << qMakePair(prefijo + "CUENTA3", QVariant(c.cuenta3.trimmed()));
        };
        cuenta("", d.propietario);
        cuenta("INQ_", d.inquilino);
        columnas << qMakePair(QString("DESACTIVAR_CUENTA"), QVariant(QString(d.desactivada ? "S" : "N")))
                 << qMakePair(QString("DOMICILIACION_AMERICA"), QVariant(d.america.trimmed()))
                 << qMakePair(QString("TITULAR"), QVariant(d.titular));
        // The property as the window read it (as it is now for a caller that did not read it).
        const FilaLeida leida =
            d.leida.vacia() ? LeerFila(m.datos, m.transacion, "INMUEBLES", {"CODIGO"}, {d.codigo}) : d.leida;
        GrabarFilaLeida(m.datos, m.transacion, leida, columnas);
        // A client code of 0 or less updates no client; otherwise the client gets the owner's
        // account, never the tenant's.
        if (d.cliente > 0) {
            Consulta c(m.datos, m.transacion,
                       "UPDATE CLIENTES SET IBAN = :IBAN, BANCO = :BANCO, SUCURSAL = :SUCURSAL, DC = :DC, "
                       "CUENTA = :CUENTA, CUENTA1 = :CUENTA1, CUENTA2 = :CUENTA2, CUENTA3 = :CUENTA3 WHERE CODIGO = :C");
            const CuentaDomiciliacion& p = d.propietario;
            c.bind("IBAN", p.iban.trimmed())
                .bind("BANCO", p.banco.trimmed())
                .bind("SUCURSAL", p.sucursal.trimmed())
                .bind("DC", p.dc())
                .bind("CUENTA", p.cuenta())
                .bind("CUENTA1", p.cuenta1.trimmed())
                .bind("CUENTA2", p.cuenta2.trimmed())
                .bind("CUENTA3", p.cuenta3.trimmed())
                .bind("C", d.cliente);
            c.execute();
        }
        unidad.confirmar();
    }
    m.transacion.commitRetainingFueraDeUnidad();
}

std::pair<int, int> EstadisticaDomiciliacion(int comunidad, Tdm& m) {
    // NULL banks count as blank, so each property falls in exactly one of the two sums.
    Consulta q(m.datos, m.transacion,
               "SELECT "
               " SUM(CASE WHEN TRIM(COALESCE(BANCO, '')) <> '' OR TRIM(COALESCE(INQ_BANCO, '')) <> '' THEN 1 ELSE 0 END), "
               " SUM(CASE WHEN TRIM(COALESCE(BANCO, '')) = '' AND TRIM(COALESCE(INQ_BANCO, '')) = '' THEN 1 ELSE 0 END) "
               "FROM INMUEBLES WHERE CODCOMUNIDAD = :C");
    q.bind("C", comunidad);
    if (!q.abrirPrimera()) return {0, 0};
    return {q.campo(0).asInt(), q.campo(1).asInt()};
}

QString CondicionListado(ListadoDomiciliacion l) {
    switch (l) {
    case ListadoDomiciliacion::Domiciliados:
        // A row qualifies only with a non-blank owner's or tenant's bank; a DOMICILIACION_AMERICA
        // value alone is not enough.
        return "(I.BANCO IS NOT NULL OR I.INQ_BANCO IS NOT NULL OR I.DOMICILIACION_AMERICA IS NOT NULL) AND "
               "(TRIM(COALESCE(I.BANCO, '')) <> '' OR TRIM(COALESCE(I.INQ_BANCO, '')) <> '')";
    case ListadoDomiciliacion::NoDomiciliados:
        return "((I.BANCO IS NULL AND I.INQ_BANCO IS NULL AND I.DOMICILIACION_AMERICA IS NULL) OR "
               "(TRIM(I.BANCO) = '' AND TRIM(I.INQ_BANCO) = '') OR (TRIM(I.BANCO) = '' AND I.INQ_BANCO IS NULL))";
    case ListadoDomiciliacion::Todos:
        break;
    }
    return "1 = 1";
}

DatosCsb57 LeerCsb57(int comunidad, Tdm& m) {
    Consulta q(m.datos, m.transacion, "SELECT EMISORA, SUFIJO, PLAZO_PAGO, BANCOS FROM CSB57 WHERE CODCOMUNIDAD = :C");
    q.bind("C", comunidad);
    DatosCsb57 d;
    if (q.abrirPrimera())
        d = {q.campo(0).asString(), q.campo(1).asString(), q.campo(3).asString(), q.campo(2).asInt()};
    return d;
}

DatosCsb57 NormalizarCsb57(const DatosCsb57& d) {
    DatosCsb57 r;
    // For example, "1234-5678-90" becomes "12345678".
    r.emisora = soloDigitos(d.emisora).left(8);
    const QString sufijo = soloDigitos(d.sufijo).left(3);
    // For example, "7" becomes "007" and "12a34" becomes "123", while a suffix with no digits
    // stays empty rather than "000".
    r.sufijo = sufijo.isEmpty() ? QString() : sufijo.rightJustified(3, '0');
    // For example, 400 becomes 365 and -5 becomes 0.
    r.plazo = std::clamp(d.plazo, 0, 365);
    // The banks are not reduced to digits, only put in capitals and cut to 100 characters.
    r.bancos = d.bancos.toUpper().left(100);
    return r;
}

void GrabarCsb57(int comunidad, const DatosCsb57& d, Tdm& m) {
    const DatosCsb57 n = NormalizarCsb57(d);
    // MATCHING (CODCOMUNIDAD) keeps one row per community, updating it or inserting it when it is
    // missing.
    Consulta q(m.datos, m.transacion,
               "UPDATE OR INSERT INTO CSB57 (CODCOMUNIDAD, EMISORA, SUFIJO, PLAZO_PAGO, BANCOS) "
               "VALUES (:C, :EMISORA, :SUFIJO, :PLAZO, :BANCOS) MATCHING (CODCOMUNIDAD)");
    q.bind("C", comunidad).bind("EMISORA", n.emisora).bind("SUFIJO", n.sufijo).bind("PLAZO", n.plazo).bind("BANCOS", n.bancos);
    q.execute();
    m.transacion.commitRetainingFueraDeUnidad();
}
