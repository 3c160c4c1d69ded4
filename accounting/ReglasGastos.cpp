/*
 * Implements the invoice rules declared in ReglasGastos.h: the amount arithmetic, the dialog's
 * checks, the file-number draw, and the writes (save, duplicate, delete, payment cancellation). A
 * SentenciasGasto holder carries the prepared statements that `comprobar` and `grabar` share.
 * GrabarGasto makes a short-lived holder with `lote` false. LoteGastos keeps one with `lote` true
 * across all its rows, so the statements are prepared once and the numbers are drawn inside the
 * caller's unit. Each writing routine opens a savepoint, locks the invoice row with
 * `bloquearGasto`, runs its checks again against the locked row, writes, confirms, and then
 * commits unless the caller holds a unit.
 */
#include "ReglasGastos.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "PeriodoCerrado.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"
#include <QDir>
#include <optional>

// The statements of the save of invoices, each prepared on its first use and kept while its
// holder lives: one save (GrabarGasto) or a whole batch (LoteGastos).
struct SentenciasGasto {
    // `m` is a reference, so the holder must not outlive the data module it was built on.
    SentenciasGasto(Tdm& m, bool lote) : m(m), lote(lote) {}
    Tdm& m;
    // A batch: inside the caller's unit, its file numbers drawn in that unit.
    const bool lote;
    // Each slot stays null until its first use and is then kept for the holder's life, which is
    // how a batch reuses one prepared statement across all its rows.
    std::unique_ptr<Consulta> cuenta, usado, actual, insertar;
    std::unique_ptr<Procedimiento> clave, sorteo;

    // The SQL text is used only when the slot is still empty; later calls return the kept
    // statement and ignore `sql`, so a slot must always be passed the same text.
    Consulta& q(std::unique_ptr<Consulta>& c, const char* sql) {
        if (!c) c = std::make_unique<Consulta>(m.datos, m.transacion, sql);
        return *c;
    }
    // Same as `q`: the procedure name only matters on the first call for a slot.
    Procedimiento& p(std::unique_ptr<Procedimiento>& c, const char* nombre) {
        if (!c) c = std::make_unique<Procedimiento>(m.datos, m.transacion, nombre);
        return *c;
    }
};

namespace {

// A one-off statement on the module's connection and current transaction, not kept in any holder.
Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }

// Codes of 0 or below are written as NULL, e.g. `proveedor` 0 becomes a NULL CODPROVEEDOR.
QVariant nulo(int v) { return v > 0 ? QVariant(v) : QVariant(); }
QVariant dinero(const Money& v) { return QVariant::fromValue(v); }

// Locks the invoice row (no wait): another workstation holding it is a refusal, and a row
// deleted since the user read it is the frame's "changed elsewhere".
void bloquearGasto(Tdm& m, int codigo) {
    try {
        // WITH LOCK takes the row's write lock in the current transaction, so the reads and checks
        // that follow see a row no other workstation can change meanwhile.
        Consulta q = consulta(m, "SELECT CODIGO FROM GASTOSINGRESOS WHERE CODIGO = :C WITH LOCK");
        q.bind("C", codigo);
        if (!q.abrirPrimera()) throw ErrorBD::cambiadoEnOtroPuesto("la factura ya no existe");
    } catch (const ErrorBD& e) {
        // Only a lock conflict becomes the user-facing refusal; any other database error,
        // including the changed-elsewhere one thrown just above, propagates unchanged.
        if (e.esConflictoBloqueo()) throw ErrorGasto(TextosGastos::kOtroPuesto, tmAtencion);
        throw;
    }
}

// The account is matched trimmed; any matching row means it exists.
bool existeCuenta(SentenciasGasto& s, const QString& cuenta) {
    Consulta& q = s.q(s.cuenta, "SELECT 1 FROM CONTA_CUENTAS WHERE CUENTA = :C");
    q.bind("C", cuenta.trimmed());
    return q.abrirPrimera();
}

// A single-row query against RDB$DATABASE answers whether the number exists either on a live
// invoice of the community or on a copy kept by a closed settlement. The invoice `excepto` is left
// out of both.
bool numeroUsado(SentenciasGasto& s, int comunidad, const QString& numero, int excepto) {
    Consulta& q = s.q(
        s.usado,
        "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM GASTOSINGRESOS WHERE CODCOMUNIDAD = :C "
        "AND CONTADOR_DOCUMENTO = :N AND CODIGO <> :E) OR EXISTS (SELECT 1 FROM LIQUIDACIONES_GAS_ING L "
        "JOIN LIQUIDACIONES Q ON Q.CODIGO = L.CODIGOLIQUIDACION WHERE L.CODCOMUNIDAD = :C AND Q.CERRADA = 'S' "
        "AND L.CONTADOR_DOCUMENTO = :N AND L.CODIGO <> :E)");
    q.bind("C", comunidad).bind("N", numero).bind("E", excepto);
    return q.abrirPrimera();
}

struct Pagado {
    Money importe;
    QDate fecha;
    int comunidad = 0;
    int consumo = 0;
};
// Missing paid amounts and consumption codes come back as 0 (COALESCE), so "paid" means a non-zero
// AEUROIMPORTE.
Pagado leerPagado(Tdm& m, int codigo) {
    Consulta q = consulta(m, "SELECT COALESCE(AEUROIMPORTE, 0), FECHAALTA, CODCOMUNIDAD, COALESCE(CODCONSUMO, 0) "
                             "FROM GASTOSINGRESOS WHERE CODIGO = :C");
    q.bind("C", codigo);
    if (!q.abrirPrimera()) throw ErrorGasto(TextosGastos::kNoExiste, tmAtencion);
    return {q.campo(0).asMoney(), q.campo(1).asDate(), q.campo(2).asInt(), q.campo(3).asInt()};
}

// The A... paid columns and PAGADO_CIERRE are written as 0, so a new invoice always starts unpaid.
constexpr const char* kInsertar =
    "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, NUMFACTURA, CODCOMUNIDAD, CODPROVEEDOR, "
    "CUENTACONTABLE, EUROPRINCIPAL, PORCENTAJEIVA, PORCENTAJEIRPF, EUROIVA, EUROIRPF, EUROIMPORTE, "
    "AEUROPRINCIPAL, AEUROIVA, AEUROIRPF, AEUROIMPORTE, CODINMUEBLE, CONTADOR_DOCUMENTO, COMENTARIOS, "
    "CODCONSUMO, CODCUENTACOBRO, PAGADO_CIERRE) VALUES (:CODIGO, :TIPO, :DESCRIPCION, :FECHAALTA, :NUMFACTURA, :CODCOMUNIDAD, "
    ":CODPROVEEDOR, :CUENTACONTABLE, :EUROPRINCIPAL, :PORCENTAJEIVA, :PORCENTAJEIRPF, :EUROIVA, :EUROIRPF, "
    ":EUROIMPORTE, 0, 0, 0, 0, :CODINMUEBLE, :CONTADOR_DOCUMENTO, :COMENTARIOS, :CODCONSUMO, :CODCUENTACOBRO, 0)";
// The columns a save writes, as the dialog gives them.
QList<QPair<QString, QVariant>> columnasGasto(const DatosGasto& d, const QString& contador) {
    // Type is normalised once, so a typed "gasto " compares equal to kTipoGasto both here and in
    // the property column.
    const QString tipo = d.tipo.trimmed().toUpper();
    return {{"TIPO", tipo},
            {"DESCRIPCION", d.descripcion.trimmed()},
            {"FECHAALTA", d.fechaAlta},
            {"NUMFACTURA", d.numFactura.trimmed().toUpper()},
            {"CODPROVEEDOR", nulo(d.proveedor)},
            {"CUENTACONTABLE", d.cuentaContable.trimmed()},
            {"EUROPRINCIPAL", dinero(d.base)},
            {"PORCENTAJEIVA", dinero(d.porcentajeIva)},
            {"PORCENTAJEIRPF", dinero(d.porcentajeIrpf)},
            {"EUROIVA", dinero(d.iva.rounded(4))},
            {"EUROIRPF", dinero(d.irpf.rounded(4))},
            {"EUROIMPORTE", dinero(d.total.rounded(4))},
            // An income is never charged to one property.
            {"CODINMUEBLE", tipo == kTipoGasto ? nulo(d.inmueble) : QVariant()},
            {"CONTADOR_DOCUMENTO", contador},
            {"COMENTARIOS", d.comentarios.left(500)}};
}

// A new invoice is inserted; a modified one is written over the row as the dialog read it.
void escribir(SentenciasGasto& s, const DatosGasto& d, int codigo, const QString& contador, bool nuevo) {
    // Built once and used for either path; the same list is what CambiaFilaLeida compares in
    // `grabar`, so the two must stay in step.
    const auto columnas = columnasGasto(d, contador);
    // A modified invoice is written only over the row as read: GrabarFilaLeida is the point where
    // a change made elsewhere is detected.
    if (!nuevo) {
        GrabarFilaLeida(s.m.datos, s.m.transacion, d.leida, columnas);
        return;
    }
    // The insert statement is prepared once per holder and rebound for each row.
    Consulta& q = s.q(s.insertar, kInsertar);
    q.bind("CODIGO", codigo);
    for (const auto& [c, v] : columnas) q.bind(c, v);
    // Community, consumption batch and collection account are bound only on insert; an update
    // never changes them.
    q.bind("CODCOMUNIDAD", d.comunidad).bind("CODCONSUMO", nulo(d.consumo)).bind("CODCUENTACOBRO", nulo(d.cuentaCobro));
    q.execute();
}

// A file number clash met by the write itself: the number is held by an invoice that another
// workstation is saving (or has just saved).
bool esNumeroOcupado(const ErrorBD& e) { return e.esClaveUnica() || e.esConflictoBloqueo(); }

// The next file number of the community's counter: a single save draws it in a transaction of
// its own (it stays taken), a batch inside its unit.
QString sortear(SentenciasGasto& s, int comunidad, const QString& anio) {
    // For a batch, the trimmed, upper-cased year is the prefix, and the procedure's 64-bit output
    // is formatted by NumeroContadorDocumento.
    if (!s.lote) return DameContadorDocumento(s.m, comunidad, anio);
    Procedimiento& p = s.p(s.sorteo, "DAME_CONTADOR_DOCUMENTO_UNIDAD");
    p.bind("CODCOMUNIDAD", comunidad).bind("PREFIJO", anio.trimmed().toUpper());
    p.ejecutar();
    return NumeroContadorDocumento(p.salida(0).asInt64());
}

// The bounds of the amount fields, in the dialog's order; nothing when all hold. A modified
// invoice is held to them only in what changed: an older invoice keeps the amounts it has.
std::optional<ErrorGasto> fueraDeLimites(const DatosGasto& d, const DatosGasto* antes) {
    using namespace TextosGastos;
    using Fallo = std::optional<ErrorGasto>;
    // A field counts as new when there is no previous invoice or its value differs; e.g. an old
    // invoice with a stored base beyond today's bounds passes while the base is left untouched.
    auto nuevo = [&](Money DatosGasto::*campo) { return !antes || d.*campo != antes->*campo; };
    auto dinero = [&](Money DatosGasto::*campo, const char* foco) -> Fallo {
        // FalloDinero gives an empty string for an acceptable amount and the message otherwise.
        const QString f = nuevo(campo) ? FormatoRegion::FalloDinero(d.*campo) : QString();
        return f.isEmpty() ? Fallo() : ErrorGasto(f, tmError, foco);
    };
    auto porcentaje = [&](Money DatosGasto::*campo, const char* texto, const char* foco) -> Fallo {
        return nuevo(campo) && !PorcentajeValido(d.*campo) ? ErrorGasto(texto, tmError, foco) : Fallo();
    };
    // Every check in the list is evaluated, but only the first failure in dialog order is
    // returned.
    for (const Fallo& f : {dinero(&DatosGasto::base, FocoGasto::Base),
                           porcentaje(&DatosGasto::porcentajeIva, kPorcentajeIva, FocoGasto::PorcentajeIva),
                           porcentaje(&DatosGasto::porcentajeIrpf, kPorcentajeIrpf, FocoGasto::PorcentajeIrpf),
                           dinero(&DatosGasto::iva, FocoGasto::Iva), dinero(&DatosGasto::irpf, FocoGasto::Irpf),
                           dinero(&DatosGasto::total, FocoGasto::Total)})
        if (f) return f;
    // A null date passes here because `grabar` fills it with today; only a non-null date that the
    // program counts as empty is refused.
    if (!d.fechaAlta.isNull() && EsFechaVacia(d.fechaAlta)) return ErrorGasto(kFechaInvalida, tmError, FocoGasto::Fecha);
    return Fallo();
}

// An income is money in: its amounts are kept positive whatever sign they were typed with.
void importesDeIngreso(DatosGasto& d) {
    if (d.tipo.trimmed().toUpper() != kTipoIngreso) return;
    // E.g. base -100, VAT -21, total -121 become 100, 21, 121. A zero base with a negative total
    // is flipped as well.
    if (d.base.isNegative() || (d.base.isZero() && d.total.isNegative())) {
        d.base = -d.base;
        d.iva = -d.iva;
        d.irpf = -d.irpf;
        d.total = -d.total;
    }
    // A typed total of the other sign than the base: taken positive, the VAT follows it.
    if (d.total.isNegative()) {
        // E.g. base 100, IRPF 0, total typed -121: the total becomes 121 and the VAT 121 - 100 + 0
        // = 21.
        d.total = -d.total;
        d.iva = IvaDesdeTotal(d.total, d.base, d.irpf);
    }
}

QVector<ErrorGasto> comprobar(SentenciasGasto& s, const DatosGasto& d) {
    using namespace TextosGastos;
    // The first four checks each return at once with their single failure.
    if (d.tipo.trimmed().isEmpty()) return {ErrorGasto(kSinTipo, tmError, FocoGasto::Tipo)};
    if (d.descripcion.trimmed().isEmpty()) return {ErrorGasto(kSinDescripcion, tmError, FocoGasto::Descripcion)};
    if (d.cuentaContable.trimmed().isEmpty()) return {ErrorGasto(kSinCuenta, tmError, FocoGasto::Cuenta)};
    if (d.base.isZero()) return {ErrorGasto(kSinBase, tmError, FocoGasto::Base)};
    // The previous version is read only so that the bounds apply just to changed fields; if it is
    // gone, every field is checked as new.
    std::optional<DatosGasto> antes;
    if (!d.nuevo) {
        try {
            antes = LeerGasto(d.codigo, s.m);
        } catch (const ErrorGasto&) {
            // Gone meanwhile: the save says so.
        }
    }
    if (const auto fuera = fueraDeLimites(d, antes ? &*antes : nullptr)) return {*fuera};
    // An invoice with IRPF must name the supplier.
    if (!d.irpf.isZero() && d.proveedor <= 0)
        return {ErrorGasto(kIrpfSinProveedor, tmError, FocoGasto::Proveedor)};
    QVector<ErrorGasto> fallos;
    // A missing account is collected, and checking continues with the file number.
    if (!existeCuenta(s, d.cuentaContable)) fallos << ErrorGasto(kCuentaNoExiste, tmError, FocoGasto::Cuenta);
    const QString numero = NumeroArchivo(d.anio, d.numero);
    // A new invoice's number is checked only when it was typed, since a proposal is drawn at save
    // time.
    bool comprobar = d.nuevo ? !d.numeroPropuesto : false;
    if (!d.nuevo) {
        // A modified invoice is checked again when its number changed.
        Consulta& q = s.q(s.actual, "SELECT CONTADOR_DOCUMENTO FROM GASTOSINGRESOS WHERE CODIGO = :C");
        q.bind("C", d.codigo);
        // A row that is gone also forces the check.
        comprobar = !q.abrirPrimera() || q.campo(0).asString().trimmed() != numero;
    }
    // The invoice's own code is excluded, so it never clashes with itself.
    if (comprobar && numeroUsado(s, d.comunidad, numero, d.codigo))
        fallos << ErrorGasto(kArchivoExiste, tmError, FocoGasto::Numero);
    return fallos;
}

// The save of one invoice on the holder's statements: the checks, the closed-period guard
// (skipped when `periodoHecho`: the caller ran it for the row's community and date), a paid
// invoice's fixed fields, the key, the file number and the row. A single save runs in a
// savepoint of its own; a batch in the caller's unit. Leaves the stored file number in d.
int grabar(SentenciasGasto& s, DatosGasto& d, bool periodoHecho) {
    using namespace TextosGastos;
    Tdm& m = s.m;
    // The date is filled before the checks, so the closed-period guard and the key use the date
    // actually written.
    if (d.fechaAlta.isNull()) d.fechaAlta = QDate::currentDate();
    // Signs are normalised before the checks, so the bounds and the zero-base test see the amounts
    // that will be stored.
    importesDeIngreso(d);
    const auto fallos = comprobar(s, d);
    // Only the first failure is thrown.
    if (!fallos.isEmpty()) throw fallos.front();

    std::optional<GuardaSavepoint> unidad;
    // A batch gets no savepoint: the caller's unit covers it.
    if (!s.lote) unidad.emplace(m.transacion);
    QString contadorAntes;
    if (!d.nuevo) {
        // Nothing changed since the dialog read it: nothing to write (not even the lock).
        if (!d.leida.vacia() &&
            !CambiaFilaLeida(d.leida, columnasGasto(d, NumeroArchivo(RellenarIzquierda(d.anio, 2, '0'), d.numero))))
            return d.codigo;
        // Lock first, then read: `antes`, the paid amount and the guard are all taken from the
        // locked row.
        bloquearGasto(m, d.codigo);
        const DatosGasto antes = LeerGasto(d.codigo, m);
        // A caller that did not read the invoice writes over the row as it is now.
        if (d.leida.vacia()) d.leida = antes.leida;
        // The stored number is kept so that a typed number is checked again only when it changed.
        contadorAntes = NumeroArchivo(antes.anio, antes.numero);
        const Money pagado = leerPagado(m, d.codigo).importe;
        // A paid invoice may still change its description, number, supplier, property or comments,
        // but not these fields.
        const bool fijos = antes.tipo != d.tipo.trimmed().toUpper() || antes.fechaAlta != d.fechaAlta ||
                           antes.cuentaContable != d.cuentaContable.trimmed() || antes.base != d.base ||
                           antes.porcentajeIva != d.porcentajeIva || antes.porcentajeIrpf != d.porcentajeIrpf;
        if (!pagado.isZero() && fijos) throw ErrorGasto(kImportesPagada, tmAtencion);
        // An income's property is compared as 0, matching the NULL the write stores for it.
        const int inmueble = d.tipo.trimmed().toUpper() == kTipoGasto ? d.inmueble : 0;
        // VAT, IRPF and total are compared rounded to 4 places, exactly as they are written.
        const bool contables = antes.tipo != d.tipo.trimmed().toUpper() || antes.inmueble != inmueble ||
                               antes.fechaAlta != d.fechaAlta || antes.cuentaContable != d.cuentaContable.trimmed() ||
                               antes.base != d.base || antes.iva != d.iva.rounded(4) ||
                               antes.irpf != d.irpf.rounded(4) || antes.total != d.total.rounded(4) ||
                               antes.porcentajeIva != d.porcentajeIva || antes.porcentajeIrpf != d.porcentajeIrpf;
        // Both dates are tested, so moving an invoice into or out of a closed period is refused.
        if (contables && (FechaEnPeriodoCerrado(m, d.comunidad, antes.fechaAlta) ||
                          FechaEnPeriodoCerrado(m, d.comunidad, d.fechaAlta)))
            throw ErrorGasto(kCerrada, tmError, FocoGasto::Fecha);
    } else if (!periodoHecho && FechaEnPeriodoCerrado(m, d.comunidad, d.fechaAlta)) {
        throw ErrorGasto(kCerrada, tmError, FocoGasto::Fecha);
    }

    int codigo = d.codigo;
    // A key is drawn from the COD_GASTOINGRESO generator only when the invoice has none.
    if (codigo <= 0) {
        Procedimiento& clave = s.p(s.clave, "COD_GASTOINGRESO");
        clave.ejecutar();
        codigo = int(clave.salida(0).asInt64());
    }
    // Only a new invoice that keeps its proposal draws a number; a modified invoice always keeps
    // its typed one.
    const bool sortea = d.nuevo && d.numeroPropuesto;
    QString anio = RellenarIzquierda(d.anio, 2, '0');
    // An empty year takes its value from the date, e.g. 2024-03-05 gives "24".
    if (sortea && d.anio.trimmed().isEmpty()) anio = AnioArchivo(d.fechaAlta);
    // A drawn number met by another workstation's typed one (not yet committed there) is
    // drawn again; a typed number is the user's, and refused.
    constexpr int kSorteos = 20;
    // Each pass draws (or takes the typed) number and writes. A clash on write restarts the loop
    // with a fresh draw, up to kSorteos passes; after that it gives up with kArchivoExiste.
    for (int intento = 1;; ++intento) {
        const QString numero = sortea ? sortear(s, d.comunidad, anio) : d.numero;
        const QString contador = NumeroArchivo(anio, numero);
        // A typed number is pre-checked only when it is new or changed; an unchanged number on a
        // modified invoice is not checked against itself.
        if (!sortea && (d.nuevo || contador != contadorAntes) && numeroUsado(s, d.comunidad, contador, codigo))
            throw ErrorGasto(kArchivoExiste, tmError, FocoGasto::Numero);
        try {
            escribir(s, d, codigo, contador, d.nuevo);
        } catch (const ErrorBD& e) {
            if (!esNumeroOcupado(e)) throw;
            if (!sortea || intento >= kSorteos) throw ErrorGasto(kArchivoExiste, tmError, FocoGasto::Numero);
            continue;
        }
        d.anio = anio;
        // d keeps the number as stored, e.g. "42" becomes "000042".
        d.numero = RellenarIzquierda(numero, 6, '0');
        break;
    }
    // Only a single save's own savepoint is confirmed; a batch leaves that to its caller.
    if (unidad) unidad->confirmar();
    return codigo;
}

// The invoice saved: it now has its code and is no longer new.
void grabado(DatosGasto& d, int codigo) {
    // Clearing `numeroPropuesto` stops a later save of the same DatosGasto from drawing a new
    // number.
    d.codigo = codigo;
    d.nuevo = false;
    d.numeroPropuesto = false;
}

}  // namespace

bool PorcentajeValido(Money porcentaje) {
    // A raw value that is a multiple of 100 is taken as whole hundredths, per the header; e.g. 21
    // and 99.99 pass, while 100 and -1 fail.
    return porcentaje.raw() % 100 == 0 && !porcentaje.isNegative() && porcentaje <= Money::fromCents(9999);
}

ImportesGasto CalcularImportesGasto(Money base, Money porcentajeIva, Money porcentajeIrpf) {
    const Money cien = Money::fromUnits(100);
    ImportesGasto r;
    // Beyond the fields' bounds the products could leave 64 bits.
    if (base.abs() > FormatoRegion::kDineroMaximo || porcentajeIva.abs() > cien || porcentajeIrpf.abs() > cien)
        return r;
    // E.g. base 123.45 at 21% gives 25.9245, rounded to 25.92; IRPF at 15% gives 18.5175, rounded
    // to 18.52; the total is 123.45 + 25.92 - 18.52 = 130.85.
    r.iva = Redondear(2, base.scaled(porcentajeIva, cien));
    r.irpf = Redondear(2, base.scaled(porcentajeIrpf, cien));
    r.total = base + r.iva - r.irpf;
    return r;
}

// E.g. total 130, base 123.45, IRPF 18.52 gives VAT 25.07.
Money IvaDesdeTotal(Money total, Money base, Money irpf) { return total - base + irpf; }

// Only whole cents are compared, so sub-cent differences still count as paid.
bool GastoPagado(Money total, Money pagado) { return total.cents() == pagado.cents(); }

QString AnioArchivo(const QDate& fecha) {
    // E.g. 2024 gives "24" and 2005 gives "05".
    return RellenarIzquierda(QString::number(fecha.year() - 2000), 2, '0');
}

QString NumeroArchivo(const QString& anio, const QString& numero) {
    // E.g. "24" and "42" give "24000042".
    return RellenarIzquierda(anio, 2, '0') + RellenarIzquierda(numero, 6, '0');
}

QString ProponerNumeroArchivo(int comunidad, const QString& anio, Tdm& m) {
    // A one-off procedure call: it only reads the proposal, and no counter value is drawn.
    Procedimiento p(m.datos, m.transacion, "PROPON_CONTADOR_DOCUMENTO");
    p.bind("CODCOMUNIDAD", comunidad).bind("PREFIJO", anio.trimmed().toUpper());
    p.ejecutar();
    return NumeroContadorDocumento(p.salida(0).asInt64());
}

bool NumeroArchivoUsado(int comunidad, const QString& numero, int excepto, Tdm& m) {
    // A holder used for one call only; its statement is discarded on return.
    SentenciasGasto s(m, false);
    return numeroUsado(s, comunidad, numero, excepto);
}

QVector<ErrorGasto> ComprobarGasto(const DatosGasto& d, Tdm& m) {
    SentenciasGasto s(m, false);
    return comprobar(s, d);
}

DatosGasto LeerGasto(int codigo, Tdm& m) {
    Consulta q = consulta(m, "SELECT * FROM GASTOSINGRESOS WHERE CODIGO = :C");
    q.bind("C", codigo);
    if (!q.abrirPrimera()) throw ErrorGasto(TextosGastos::kNoExiste, tmAtencion);
    DatosGasto d;
    d.codigo = codigo;
    d.nuevo = false;
    d.comunidad = q["CODCOMUNIDAD"].asInt();
    d.tipo = q["TIPO"].asString().trimmed();
    d.descripcion = q["DESCRIPCION"].asString();
    d.fechaAlta = q["FECHAALTA"].asDate();
    d.numFactura = q["NUMFACTURA"].asString();
    d.proveedor = q["CODPROVEEDOR"].isNull() ? 0 : q["CODPROVEEDOR"].asInt();
    d.cuentaContable = q["CUENTACONTABLE"].asString().trimmed();
    d.base = q["EUROPRINCIPAL"].asMoney();
    d.porcentajeIva = q["PORCENTAJEIVA"].asMoney();
    d.porcentajeIrpf = q["PORCENTAJEIRPF"].asMoney();
    d.iva = q["EUROIVA"].asMoney();
    d.irpf = q["EUROIRPF"].asMoney();
    d.total = q["EUROIMPORTE"].asMoney();
    d.inmueble = q["CODINMUEBLE"].isNull() ? 0 : q["CODINMUEBLE"].asInt();
    const QString contador = q["CONTADOR_DOCUMENTO"].asString().trimmed();
    // The stored number is split at two characters, e.g. "24000042" gives "24" and "000042".
    d.anio = RellenarIzquierda(contador.left(2), 2, '0');
    d.numero = contador.mid(2);
    d.numeroPropuesto = false;
    d.comentarios = q["COMENTARIOS"].asString();
    d.consumo = q["CODCONSUMO"].isNull() ? 0 : q["CODCONSUMO"].asInt();
    // The snapshot is keyed by CODIGO and later lets a save or delete detect changes made
    // elsewhere.
    d.leida = FilaDeConsulta(q, "GASTOSINGRESOS", {"CODIGO"});
    return d;
}

int GrabarGasto(DatosGasto& d, Tdm& m) {
    SentenciasGasto s(m, false);
    // A single save always runs the closed-period guard itself.
    const int codigo = grabar(s, d, false);
    m.transacion.commitRetainingFueraDeUnidad();
    // The DatosGasto is marked saved only after the commit succeeds.
    grabado(d, codigo);
    // The next save of the same invoice writes over the row as it is now stored.
    d.leida = LeerFila(m.datos, m.transacion, "GASTOSINGRESOS", {"CODIGO"}, {codigo});
    return codigo;
}

LoteGastos::LoteGastos(Tdm& m) : s_(std::make_unique<SentenciasGasto>(m, true)) {}

LoteGastos::~LoteGastos() = default;

QVector<ErrorGasto> LoteGastos::comprobar(const DatosGasto& d) { return ::comprobar(*s_, d); }

// Only the earliest proven date per community is kept; e.g. 2024-03-01 followed by 2024-01-15
// keeps 2024-01-15.
void LoteGastos::periodoComprobado(int comunidad, const QDate& fecha) {
    // No closed settlement ends on or after the date, so none on or after a later one either.
    auto it = comprobado_.find(comunidad);
    if (it == comprobado_.end()) comprobado_.insert(comunidad, fecha);
    else if (fecha < *it) *it = fecha;
}

int LoteGastos::grabar(DatosGasto& d) {
    // A null date is resolved to today, as `grabar` does, so the skip decision uses the date that
    // will be written.
    const QDate fecha = d.fechaAlta.isNull() ? QDate::currentDate() : d.fechaAlta;
    const auto it = comprobado_.constFind(d.comunidad);
    // The guard is skipped only for a date on or after the community's proven date.
    const int codigo = ::grabar(*s_, d, it != comprobado_.constEnd() && fecha >= *it);
    grabado(d, codigo);
    return codigo;
}

int DuplicarGasto(int codigo, Tdm& m) {
    DatosGasto d = LeerGasto(codigo, m);
    const QDate hoy = QDate::currentDate();
    GuardaSavepoint unidad(m.transacion);
    // The copy is dated today, so today's date, not the original's, is tested against the closed
    // period.
    if (FechaEnPeriodoCerrado(m, d.comunidad, hoy)) throw ErrorGasto(TextosGastos::kCerrada, tmError);
    const int nuevo = int(NuevaClave(m.datos, m.transacion, "COD_GASTOINGRESO"));
    const QString anio = AnioArchivo(hoy);
    // INSERT ... SELECT copies the stored row, with the paid columns zeroed and the batch,
    // settlement and collection columns NULL.
    Consulta q = consulta(
        m, "INSERT INTO GASTOSINGRESOS (CODIGO, CODCOMUNIDAD, CODCUENTACOBRO, CODPROVEEDOR, CODINMUEBLE, TIPO, "
           "DESCRIPCION, CUENTACONTABLE, NUMFACTURA, DESGRUPO, EUROIMPORTE, EUROIVA, EUROPRINCIPAL, EUROIRPF, "
           "PORCENTAJEIVA, PORCENTAJEIRPF, COMENTARIOS, REMESA, CODIGOLIQUIDACION, CODCONSUMO, FECHACOBRO, "
           "AEUROIMPORTE, AEUROIVA, AEUROPRINCIPAL, AEUROIRPF, PAGADO_CIERRE, FECHAALTA, CONTADOR_DOCUMENTO) "
           "SELECT :NUEVO, CODCOMUNIDAD, CODCUENTACOBRO, CODPROVEEDOR, CODINMUEBLE, TIPO, DESCRIPCION, "
           "CUENTACONTABLE, NUMFACTURA, DESGRUPO, EUROIMPORTE, EUROIVA, EUROPRINCIPAL, EUROIRPF, PORCENTAJEIVA, "
           "PORCENTAJEIRPF, COMENTARIOS, NULL, NULL, NULL, NULL, 0, 0, 0, 0, 0, :HOY, :CONTADOR "
           "FROM GASTOSINGRESOS WHERE CODIGO = :CODIGO");
    constexpr int kSorteos = 20;
    // Every pass rebinds and draws a fresh number. After kSorteos clashes the database error
    // itself is rethrown, not kArchivoExiste.
    for (int intento = 1;; ++intento) {
        q.bind("NUEVO", nuevo).bind("HOY", hoy).bind("CODIGO", codigo);
        q.bind("CONTADOR", NumeroArchivo(anio, DameContadorDocumento(m, d.comunidad, anio)));
        try {
            q.execute();
            break;
        } catch (const ErrorBD& e) {
            if (!esNumeroOcupado(e) || intento >= kSorteos) throw;
        }
    }
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return nuevo;
}

int ComprobarEliminarGasto(int codigo, Tdm& m) {
    const Pagado p = leerPagado(m, codigo);
    if (!p.importe.isZero()) throw ErrorGasto(TextosGastos::kNoEliminarCobrado, tmAtencion);
    if (FechaEnPeriodoCerrado(m, p.comunidad, p.fecha)) throw ErrorGasto(TextosGastos::kCerrada, tmError);
    return p.consumo;
}

void EliminarGasto(int codigo, Tdm& m) { EliminarGasto(LeerGasto(codigo, m), m); }

void EliminarGasto(const DatosGasto& leido, Tdm& m) {
    const int codigo = leido.codigo;
    // Lock, then check inside the unit, so a payment made elsewhere after ComprobarEliminarGasto
    // is still caught.
    GuardaSavepoint unidad(m.transacion);
    bloquearGasto(m, codigo);
    const int consumo = ComprobarEliminarGasto(codigo, m);
    if (consumo > 0) {
        // The consumption batch that generated the invoice is deleted before the invoice row
        // itself.
        Consulta c = consulta(m, "DELETE FROM CONSUMO WHERE CODIGO = :C");
        c.bind("C", consumo).execute();
    }
    // Throws changed-elsewhere and deletes nothing when the row no longer matches what was read.
    BorrarFilaLeida(m.datos, m.transacion, leido.leida);
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

void ComprobarAnularPago(int codigo, Tdm& m) {
    const Pagado p = leerPagado(m, codigo);
    if (p.importe.isZero()) throw ErrorGasto(TextosGastos::kNoCobrado, tmError);
    // Counts the community's closed settlements ending on or after the date of the latest payment
    // (the highest CODCOBROBASE). With no payment row the subquery is NULL and the count is 0.
    Consulta q = consulta(
        m, "SELECT COUNT(*) FROM LIQUIDACIONES WHERE CODCOMUNIDAD = :COM AND CERRADA = 'S' AND FECHAFIN >= "
           "(SELECT FIRST 1 FECHACOBRO FROM GASTOS_COBRO_BASE WHERE CODIGOGASTO = :C ORDER BY CODCOBROBASE DESC)");
    q.bind("COM", p.comunidad).bind("C", codigo);
    if (q.abrirPrimera() && q.campo(0).asInt() > 0) throw ErrorGasto(TextosGastos::kPagoEnCierre, tmError);
}

void AnularPagoGasto(int codigo, Tdm& m) {
    GuardaSavepoint unidad(m.transacion);
    bloquearGasto(m, codigo);
    ComprobarAnularPago(codigo, m);
    try {
        Procedimiento p(m.datos, m.transacion, "ELIMINACOBROGASTO");
        p.bind("CODGASTO", codigo);
        p.ejecutar();
    } catch (const ErrorBD& e) {
        // A lock conflict raised inside the procedure becomes the same refusal that
        // `bloquearGasto` gives.
        if (e.esConflictoBloqueo()) throw ErrorGasto(TextosGastos::kOtroPuesto, tmAtencion);
        throw;
    }
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

QVector<std::pair<QString, Money>> GastosPorCuenta(int comunidad, Tdm& m) {
    // The inner join leaves out invoices whose account is missing from CONTA_CUENTAS; accounts
    // sharing a description are summed together.
    Consulta q = consulta(m, "SELECT C.DESCRIPCION, SUM(G.EUROIMPORTE) FROM GASTOSINGRESOS G "
                             "JOIN CONTA_CUENTAS C ON C.CUENTA = G.CUENTACONTABLE WHERE G.CODCOMUNIDAD = :C "
                             "GROUP BY C.DESCRIPCION ORDER BY C.DESCRIPCION");
    q.bind("C", comunidad);
    q.open();
    QVector<std::pair<QString, Money>> r;
    while (q.next()) r.push_back({q.campo(0).asString().trimmed().toLower(), q.campo(1).asMoney()});
    q.close();
    return r;
}

QString CarpetaGasto(int codigo) {
    const QString c = QString::number(codigo);
    // E.g. code 42 gives "0000042", while 12345678 is kept whole.
    return QDir(CarpetaDocumentos).filePath("ARCHIVOS/GASTOS/" + (c.size() >= 7 ? c : RellenarIzquierda(c, 7, '0')));
}
