/*
 * Builds the SEPA direct-debit document of a batch or of a community's returned receipts, writes
 * it, and records the batch, receipt and presenter changes around it. Each request gets one Filtro
 * (filtroRecibos), and every query that reads receipts is built from it, so the blocks, the
 * remittance texts and the mandate dates all see the same rows. CargarDocumentoSepa assembles the
 * document from those reads. GenerarFicheroSepa locks, loads, checks, records the collections of
 * the returned variants, writes a temporary file, renames it into place and only then confirms and
 * commits. The other routines each run one update or procedure on the shared transaction and then
 * commit-retaining.
 */
#include "ReglasDomiciliados.h"
#include "BancosBD.h"
#include "ErrorBD.h"
#include "PeriodoCerrado.h"
#include "Permisos.h"
#include "iban.h"
#include "umensajes.h"
#include "utiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

namespace {

using namespace TextosDomiciliados;

// The receipts a file may carry, whatever the variant: a bank, not cancelled (an empty
// cancellation date reads as 09/04/1900 or before), pending in whole cents and with a
// pending amount that rounds to at least a cent.
const char* kCondicionPendiente =
    " TRIM(COALESCE(V.BANCO, '')) <> '' "
    " AND (V.FECHABAJA IS NULL OR V.FECHABAJA <= DATE '1900-04-09') "
    " AND TRUNC(COALESCE(V.EUROIMPORTE, 0) * 100) > TRUNC(COALESCE(V.AEUROIMPORTE, 0) * 100) "
    " AND ROUND(COALESCE(V.EUROIMPORTE, 0) - COALESCE(V.AEUROIMPORTE, 0), 2) > 0 ";

// A WHERE fragment on VOLUNTA V and its named values, kept together so every query built from the
// fragment binds the same parameters; aplicar must run after the Consulta is built from condicion
// and before it is opened.
struct Filtro {
    QString condicion;   // on VOLUNTA V
    QList<QPair<QString, QVariant>> parametros;
    void aplicar(Consulta& q) const {
        for (const auto& [n, v] : parametros) q.bind(n, v);
    }
};

// A batch header; the defaults (community 0, null charge date, not applied) are what callers get
// when the batch row is missing.
struct Remesa {
    int comunidad = 0;
    QDate cargo;
    bool aplicada = false;
};

// Only an APLICADO_DOMI that reads "S" after trimming counts as applied; "S " does, "s" or null
// does not.
Remesa leerRemesa(int remesa, Tdm& m) {
    Consulta q(m.datos, m.transacion, "SELECT CODCOMUNIDAD, FECHACARGO, APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = :R");
    q.bind("R", remesa);
    Remesa r;
    if (q.abrirPrimera()) {
        r.comunidad = q.campo(0).asInt();
        r.cargo = q.campo(1).asDate();
        r.aplicada = q.campo(2).asString().trimmed() == "S";
    }
    return r;
}

int comunidadDe(const PeticionSepa& p, Tdm& m) {
    // Only DevueltosComunidad carries its community; the other variants read it from the batch,
    // one query per call.
    return p.variante == VarianteSepa::DevueltosComunidad ? p.comunidad : leerRemesa(p.remesa, m).comunidad;
}

// A batch's receipts are read through the batch's index alone ("+ 0" on the community, which the
// batch already implies): not also through every receipt of the community's years.
Filtro filtroRecibos(const PeticionSepa& p, Tdm& m) {
    Filtro f;
    // A batch sends its receipts with a positive amount; once applied, only the ones marked to
    // send.
    if (p.variante == VarianteSepa::Remesa) {
        const Remesa r = leerRemesa(p.remesa, m);
        f.condicion = " V.CODREMESAS = :REMESA AND V.CODCOMUNIDAD + 0 = :COMUNIDAD AND COALESCE(V.EUROIMPORTE, 0) > 0 ";
        if (r.aplicada) f.condicion += " AND V.MARCA = 'S' ";
        f.parametros = {{"REMESA", p.remesa}, {"COMUNIDAD", r.comunidad}};
    } else if (p.variante == VarianteSepa::DevueltosRemesa) {
        f.condicion = " V.CODREMESAS = :REMESA AND V.CODCOMUNIDAD + 0 = :COMUNIDAD AND V.DEVUELTO = 'S' ";
        f.parametros = {{"REMESA", p.remesa}, {"COMUNIDAD", leerRemesa(p.remesa, m).comunidad}};
    } else {
        // No batch here, so the community column is compared plainly and its index can be used.
        f.condicion = " V.CODCOMUNIDAD = :COMUNIDAD AND V.DEVUELTO = 'S' ";
        f.parametros = {{"COMUNIDAD", p.comunidad}};
    }
    // Appended last, so every variant also keeps only the pending receipts of kCondicionPendiente.
    f.condicion += " AND " + QString(kCondicionPendiente);
    return f;
}

struct Cuenta {
    QString iban, banco, sucursal, cuenta, cuenta1, cuenta2, cuenta3, sufijo;
    // Concatenates the trimmed IBAN prefix, bank, branch and the three account parts; CUENTA and
    // SUFIJO are not part of it.
    QString texto() const {
        return iban.trimmed() + banco.trimmed() + sucursal.trimmed() + cuenta1.trimmed() + cuenta2.trimmed() +
               cuenta3.trimmed();
    }
};

Cuenta leerCuenta(int codigo, Tdm& m) {
    Consulta q(m.datos, m.transacion,
               "SELECT IBAN, BANCO, SUCURSAL, CUENTA, CUENTA1, CUENTA2, CUENTA3, SUFIJO FROM COMUN_CUENTASCLIENTE "
               "WHERE CODIGO = :C");
    q.bind("C", codigo);
    Cuenta c;
    // A missing account leaves every field empty, so its bank reaches the BIC lookup as an empty
    // code.
    if (q.abrirPrimera())
        c = {q.campo(0).asString(), q.campo(1).asString(), q.campo(2).asString(), q.campo(3).asString(),
             q.campo(4).asString(), q.campo(5).asString(), q.campo(6).asString(), q.campo(7).asString()};
    return c;
}

// The collecting accounts whose blocks the file would carry.
QList<int> cuentasAcreedoras(const PeticionSepa& p, Tdm& m) {
    const int comunidad = comunidadDe(p, m);
    // The returned variants have one block: the community's collecting account, or 0 when the
    // community row is missing, as a one-element list.
    if (p.variante != VarianteSepa::Remesa) {
        Consulta q(m.datos, m.transacion, "SELECT CODCUENTACOBRO FROM COMUNIDAD WHERE CODIGO = :C");
        q.bind("C", comunidad);
        return {q.abrirPrimera() ? q.campo(0).asInt() : 0};
    }
    const Filtro f = filtroRecibos(p, m);
    Consulta q(m.datos, m.transacion,
               "SELECT DISTINCT COALESCE(V.CODCUENTACOBRO, 0) FROM VOLUNTA V WHERE " + f.condicion + " ORDER BY 1");
    f.aplicar(q);
    q.open();
    QList<int> r;
    while (q.next()) r << q.campo(0).asInt();
    return r;
}

// Memoizes DameBic per trimmed bank code for the life of the object, so each bank is asked once
// per routine; an empty answer is cached too.
class CacheBic {
public:
    QString operator()(const QString& banco) {
        const QString b = banco.trimmed();
        auto it = bics_.find(b);
        if (it == bics_.end()) it = bics_.insert(b, DameBic(b).trimmed());
        return *it;
    }

private:
    QHash<QString, QString> bics_;
};

struct DatosComunidad {
    // Only nombre is trimmed when read; the presenter's name is trimmed by CargarDocumentoSepa,
    // and the NIF and suffixes are passed on as read.
    QString nombre, nif, presNombre, presNif, presSufijo;
};

DatosComunidad leerComunidad(int comunidad, Tdm& m) {
    Consulta q(m.datos, m.transacion,
               "SELECT NOMBRE, NIF, PRESENTADOR_NOMBRE, PRESENTADOR_NIF, PRESENTADOR_SUFIJO FROM COMUNIDAD "
               "WHERE CODIGO = :C");
    q.bind("C", comunidad);
    DatosComunidad d;
    if (q.abrirPrimera())
        d = {q.campo(0).asString().trimmed(), q.campo(1).asString(), q.campo(2).asString(), q.campo(3).asString(),
             q.campo(4).asString()};
    return d;
}

// The remittance information of every receipt of the filter, by receipt: one pass over the
// receipts' lines and their items, in line and item order.
QHash<int, std::vector<Sepa::PropiedadUstrd>> leerPropiedades(const Filtro& f, bool soloExistentes, Tdm& m) {
    // The join goes from the receipts to their lines and items ("+ 0" on the keys): without index
    // statistics it would otherwise start at every item (or line) of the database. The rows are
    // put in line and item order here: the engine would sort them whole, texts and all.
    Consulta l(m.datos, m.transacion,
               "SELECT R.CODRECAUDACION, R.CODINMUEBLE, R.CODTRIVAR_R, I.CODIGO, I.DEPARTAMENTO, "
               "COALESCE(R.EUROIMPORTE, 0), COALESCE(R.LECTURAANT, 0), COALESCE(R.LECTURAACT, 0), "
               "COALESCE(R.CONSUMO, 0), G.ESCONSUMO, G.DESCRIPCION, COALESCE(G.EUROIMPORTE, 0), G.CODGASTO "
               "FROM VOLUNTA V JOIN ATRIVAR_R R ON R.CODRECAUDACION = V.CODRECAUDACION + 0 "
               "LEFT JOIN INMUEBLES I ON I.CODIGO = R.CODINMUEBLE "
               "LEFT JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R + 0 WHERE " +
                   f.condicion);
    f.aplicar(l);
    l.open();
    // Each row keeps only what its kind of item needs; the property's name is taken at once
    // (every line of a property reads the same one).
    struct Fila {
        // The line's code (CODTRIVAR_R), the first sort key; a line's items share it and repeat
        // its amount on every row.
        int linea;
        bool conGasto;   // an item without a code (a line without items) goes first, as in SQL
        // The item's code, 0 when the line has none; it orders a line's items.
        int gasto;
        char tipo;       // 'N', 'S' or neither
        // The property this row adds to, taken when the row is read so the second pass needs no
        // lookup.
        Sepa::PropiedadUstrd* propiedad;
        // Filled only for 'N' rows: the line's amount.
        Money importe;
        // Filled only for 'S' rows: the item's description and amount with the line's readings and
        // consumption.
        Sepa::ConsumoUstrd consumo;
    };
    // Receipt, then property code, then property; std::map yields each receipt's properties in
    // ascending code order, the order of the returned vectors.
    QHash<int, std::map<int, Sepa::PropiedadUstrd>> porRecibo;
    std::vector<Fila> filas;
    while (l.next()) {
        // For a batch, a line whose property row is missing (null from the LEFT JOIN) is dropped;
        // the returned variants keep it under its CODINMUEBLE.
        if (soloExistentes && l.campo(3).isNull()) continue;
        Sepa::PropiedadUstrd& p = porRecibo[l.campo(0).asInt()][l.campo(1).asInt()];
        // The name is set only while still null, so the first row read for a property supplies it.
        if (p.nombre.isNull()) p.nombre = l.campo(4).asString();
        const bool conGasto = !l.campo(12).isNull();
        const QString tipo = l.campo(9).asString();
        Fila x{l.campo(2).asInt(), conGasto, conGasto ? l.campo(12).asInt() : 0,
               tipo == "N" ? 'N' : tipo == "S" ? 'S' : ' ', &p, {}, {}};
        if (x.tipo == 'N')
            x.importe = l.campo(5).asMoney();
        else if (x.tipo == 'S')
            x.consumo = {l.campo(10).asString(), l.campo(11).asMoney(), l.campo(6).asMoney(), l.campo(7).asMoney(),
                         l.campo(8).asMoney()};
        filas.push_back(std::move(x));
    }
    std::stable_sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) {
        return std::tie(a.linea, a.conGasto, a.gasto) < std::tie(b.linea, b.conGasto, b.gasto);
    });
    // Since a line's rows are adjacent, comparing with the last summed line is enough. A line with
    // items N, N, S adds its amount once and pushes one consumption.
    int lineaSumada = -1;
    for (Fila& x : filas) {
        // A line counts in the property's total once, when one of its items is not consumption.
        if (x.tipo == 'N' && lineaSumada != x.linea) {
            x.propiedad->total += x.importe;
            lineaSumada = x.linea;
        } else if (x.tipo == 'S') {
            x.propiedad->consumos.push_back(std::move(x.consumo));
        }
    }
    QHash<int, std::vector<Sepa::PropiedadUstrd>> r;
    r.reserve(porRecibo.size());
    // Moves each receipt's properties out of the map into a vector, in property-code order.
    for (auto it = porRecibo.begin(); it != porRecibo.end(); ++it) {
        auto& v = r[it.key()];
        v.reserve(it.value().size());
        for (auto& [codigo, p] : it.value()) v.push_back(std::move(p));
    }
    return r;
}

// The latest FECHA_MANDATO less one day of each direct-debit reference (the reading of
// DameFechaMandato), for every reference of the filter's receipts at once: the references come
// from the receipts and each one's properties, wherever they are, through IX_INMUEBLES_REFDOMICI
// (not every property of the office).
QHash<QString, QDate> leerMandatos(const Filtro& f, Tdm& m) {
    // Distinct references are taken first, so each reference is joined once. A reference with no
    // matching property gets no entry, and its lookup later yields a null date.
    Consulta q(m.datos, m.transacion,
               "SELECT I.REFDOMICI, MAX(I.FECHA_MANDATO) - 1 FROM (SELECT DISTINCT V.REFDOMICI FROM VOLUNTA V WHERE " +
                   f.condicion +
                   " AND V.REFDOMICI IS NOT NULL) D JOIN INMUEBLES I ON I.REFDOMICI = D.REFDOMICI GROUP BY I.REFDOMICI");
    f.aplicar(q);
    q.open();
    QHash<QString, QDate> r;
    while (q.next()) r.insert(q.campo(0).asString(), q.campo(1).asDate());
    return r;
}

}  // namespace

QString TextoBancoSinBic(const QString& banco) {
    // The bank code is repeated on the first and last of three CRLF-separated lines.
    return "No ha definido el Swift/Bic del banco " + banco + " \r\n" + "deberá acceder a la pantalla de bancos e indicar" +
           " \r\n" + "el Swift/Bic del banco " + banco;
}

QString NombreFicheroSepa(const QString& elegido) {
    // "remesa" becomes "remesa.xml"; "REMESA.XML" is kept as it is.
    return elegido.endsWith(".xml", Qt::CaseInsensitive) ? elegido : elegido + ".xml";
}

std::optional<QString> ComprobarBicBancos(const PeticionSepa& p, Tdm& m) {
    CacheBic bic;
    // The collecting accounts are checked first, in the order cuentasAcreedoras returns them; the
    // first bank without BIC ends the search.
    for (int cuenta : cuentasAcreedoras(p, m)) {
        const Cuenta c = leerCuenta(cuenta, m);
        if (bic(c.banco).isEmpty()) return c.banco.trimmed();
    }
    if (p.variante == VarianteSepa::Remesa) {
        // This reads every receipt of the batch with a bank, in name and department order, not
        // only the pending ones the file would carry.
        Consulta q(m.datos, m.transacion,
                   "SELECT BANCO FROM VOLUNTA WHERE CODREMESAS = :R AND TRIM(COALESCE(BANCO, '')) <> '' "
                   "ORDER BY APEYNOM, DEPARTAMENTO");
        q.bind("R", p.remesa);
        q.open();
        while (q.next())
            if (bic(q.campo(0).asString()).isEmpty()) return q.campo(0).asString().trimmed();
        return std::nullopt;
    }
    Consulta q(m.datos, m.transacion, "SELECT BANCO FROM VOLUNTA WHERE CODRECAUDACION = :R");
    // One query is reused: closing before rebinding lets it reopen for each listed receipt, in
    // list order. A receipt that is no longer there is skipped.
    for (int recibo : p.listados) {
        q.close();
        q.bind("R", recibo);
        if (q.abrirPrimera() && bic(q.campo(0).asString()).isEmpty()) return q.campo(0).asString().trimmed();
    }
    return std::nullopt;
}

std::optional<QString> BancoSinBic(const Sepa::DocumentoSepa& d) {
    for (const Sepa::BloqueSepa& b : d.bloques)
        if (!b.transacciones.empty() && b.bicAcreedor.trimmed().isEmpty()) return b.bancoAcreedor;
    for (const Sepa::BloqueSepa& b : d.bloques)
        for (const Sepa::TransaccionSepa& t : b.transacciones)
            if (t.bic.trimmed().isEmpty()) return t.banco;
    return std::nullopt;
}

bool MandatoVacio(const QString& referencia) {
    // "" and "000 " count as empty; "0A" does not.
    for (const QChar c : referencia)
        if (c != '0' && !c.isSpace()) return false;
    return true;
}

void ComprobarDocumentoSepa(const Sepa::DocumentoSepa& d) {
    // The BIC check covers the whole document before any mandate is looked at, so a missing BIC is
    // reported even when a mandate also fails.
    if (const std::optional<QString> banco = BancoSinBic(d)) throw ErrorDomiciliados(TextoBancoSinBic(*banco), tmAtencion);
    for (const Sepa::BloqueSepa& b : d.bloques)
        for (const Sepa::TransaccionSepa& t : b.transacciones)
            if (MandatoVacio(t.refMandato))
                throw ErrorDomiciliados(QString(kSinMandato).arg(t.propiedad, t.nombre.trimmed(), b.nombreAcreedor),
                                        tmAtencion);
}

Sepa::DocumentoSepa CargarDocumentoSepa(const PeticionSepa& p, Tdm& m) {
    const int comunidad = comunidadDe(p, m);
    // DevueltosComunidad has no batch, so the header stays at its defaults.
    const Remesa remesa = p.variante == VarianteSepa::DevueltosComunidad ? Remesa{} : leerRemesa(p.remesa, m);
    const DatosComunidad com = leerComunidad(comunidad, m);
    Sepa::DocumentoSepa d;
    d.idMensaje = DameIdMensajeSepa();
    d.hoy = p.hoy;
    d.nombrePresentador = com.presNombre.trimmed();
    d.idPresentador = DameIdentificadorAcreedor(com.presSufijo, com.presNif);

    const Filtro f = filtroRecibos(p, m);
    const bool remesaComunidad = p.variante == VarianteSepa::Remesa;
    // Only a batch drops lines whose property row is missing (see leerPropiedades).
    const auto propiedades = leerPropiedades(f, remesaComunidad, m);
    const auto mandatos = leerMandatos(f, m);
    CacheBic bic;

    // A community's returned receipts are charged three days after hoy. The batch variants use the
    // batch's charge date, which is null when the batch row is missing.
    const QDate cobro = p.variante == VarianteSepa::DevueltosComunidad ? p.hoy.addDays(3) : remesa.cargo;
    // One account read per block. The creditor id joins the account's suffix with the community's
    // NIF, while the presenter's id uses the presenter's suffix and NIF.
    auto nuevoBloque = [&](int codigoCuenta) {
        const Cuenta c = leerCuenta(codigoCuenta, m);
        Sepa::BloqueSepa b;
        b.cuentaCorta = c.cuenta;
        b.fechaCobro = cobro;
        b.nombreAcreedor = com.nombre;
        b.ibanAcreedor = c.texto();
        b.bicAcreedor = bic(c.banco);
        b.bancoAcreedor = c.banco.trimmed();
        b.idAcreedor = DameIdentificadorAcreedor(c.sufijo, com.nif);
        return b;
    };

    // The batch's order (collecting account, name, property) comes from a query that sorts the
    // receipts' codes alone: sorting the whole rows, wide texts and all, made the engine spill
    // them to its work files for a batch of thousands.
    std::vector<int> orden;
    if (remesaComunidad) {
        Consulta o(m.datos, m.transacion,
                   "SELECT V.CODRECAUDACION FROM VOLUNTA V WHERE " + f.condicion +
                       " ORDER BY COALESCE(V.CODCUENTACOBRO, 0), V.APEYNOM, V.DEPARTAMENTO");
        f.aplicar(o);
        o.open();
        while (o.next()) orden.push_back(o.campo(0).asInt());
    }
    Consulta q(m.datos, m.transacion,
               "SELECT V.CODRECAUDACION, COALESCE(V.CODCUENTACOBRO, 0), V.APEYNOM, V.IBAN, V.BANCO, V.SUCURSAL, "
               "V.CUENTA1, V.CUENTA2, V.CUENTA3, V.DIR, V.DIRNUM, V.CODPOSTAL, V.POBLACION, V.PROVINCIA, "
               "ROUND(COALESCE(V.EUROIMPORTE, 0) - COALESCE(V.AEUROIMPORTE, 0), 2), V.REFRECIBO, V.REFDOMICI, "
               "V.DCREFDOMI, V.DEPARTAMENTO FROM VOLUNTA V WHERE " +
                   f.condicion);
    f.aplicar(q);
    q.open();
    QHash<int, Sepa::TransaccionSepa> porCodigo;
    QHash<int, int> cuentaDe;
    // For the returned variants orden is empty, so nothing is reserved.
    porCodigo.reserve(int(orden.size()));
    while (q.next()) {
        Sepa::TransaccionSepa t;
        t.recibo = q.campo(0).asInt();
        t.nombre = q.campo(2).asString();
        // The debtor's IBAN is the receipt's trimmed parts run together, the same layout
        // Cuenta::texto gives the creditor.
        t.iban = q.campo(3).asString().trimmed() + q.campo(4).asString().trimmed() + q.campo(5).asString().trimmed() +
                 q.campo(6).asString().trimmed() + q.campo(7).asString().trimmed() + q.campo(8).asString().trimmed();
        t.banco = q.campo(4).asString().trimmed();
        t.bic = bic(t.banco);
        t.direccion = q.campo(9).asString();
        t.numero = q.campo(10).asString();
        t.codigoPostal = q.campo(11).asString();
        t.poblacion = q.campo(12).asString();
        t.provincia = q.campo(13).asString();
        t.importe = q.campo(14).asMoney();
        t.referencia = q.campo(15).asString();
        const QString ref = q.campo(16).asString();
        // mandato carries the reference plus DCREFDOMI; refMandato keeps the reference alone,
        // which is what MandatoVacio checks.
        t.mandato = ref + q.campo(17).asString();
        t.refMandato = ref;
        t.propiedad = q.campo(18).asString().trimmed();
        // A reference without a property date passes a null QDate to FechaMandatoSepa.
        t.fechaMandato = FechaMandatoSepa(mandatos.value(ref));
        // A receipt without lines gets an empty property list from value().
        t.ustrd = Sepa::TextoUstrd(p.concepto, propiedades.value(t.recibo), p.moneda, p.decimal);
        // The account is kept per receipt because the ordered pass below knows only receipt codes.
        if (remesaComunidad) cuentaDe.insert(t.recibo, q.campo(1).asInt());
        porCodigo.insert(t.recibo, std::move(t));
    }
    std::vector<std::pair<int, Sepa::TransaccionSepa>> enOrden;
    if (remesaComunidad) {
        enOrden.reserve(orden.size());
        for (int recibo : orden) {
            auto it = porCodigo.find(recibo);
            if (it == porCodigo.end()) continue;   // a receipt the sort met twice, or no longer there
            enOrden.emplace_back(cuentaDe.value(recibo), std::move(*it));
            porCodigo.erase(it);
        }
    }

    // orden is sorted by account first, so each account's receipts are consecutive and each
    // account gets one block, in ascending order. Accounts 0, 0, 4 give two blocks, the first with
    // two debits.
    if (remesaComunidad) {
        int actual = -1;
        for (auto& [cuenta, t] : enOrden) {
            if (cuenta != actual) {
                d.bloques.push_back(nuevoBloque(cuenta));
                actual = cuenta;
            }
            d.bloques.back().transacciones.push_back(std::move(t));
        }
    } else {
        // The returned variants always build one block for the community's account, even when none
        // of the marked receipts are still sendable.
        Consulta c(m.datos, m.transacion, "SELECT CODCUENTACOBRO FROM COMUNIDAD WHERE CODIGO = :C");
        c.bind("C", comunidad);
        Sepa::BloqueSepa b = nuevoBloque(c.abrirPrimera() ? c.campo(0).asInt() : 0);
        // Debits follow the order of p.marcados. A marked receipt the filter excluded (paid
        // meanwhile, not returned) is skipped; a duplicate code misses on its second look because
        // the first one erased it.
        for (int recibo : p.marcados) {
            auto it = porCodigo.find(recibo);
            if (it == porCodigo.end()) continue;
            b.transacciones.push_back(std::move(*it));
            porCodigo.erase(it);
        }
        d.bloques.push_back(std::move(b));
    }
    return d;
}

namespace {

// Day and month padded to two digits, four-digit year, slash-separated.
QString textoFecha(const QDate& d) { return d.toString("dd/MM/yyyy"); }

// One SPVOLUNTA_HISTORICO row with the current time and this computer's name.
void historia(Tdm& m, int recibo, const QString& movimiento, Money importe) {
    Procedimiento h(m.datos, m.transacion, "SPVOLUNTA_HISTORICO");
    h.bind("CODRECAUDACION", recibo)
        .bind("FECHA", QDateTime::currentDateTime())
        .bind("MAQUINA", DameNombreEquipo())
        .bind("MOVIMIENTO", movimiento)
        .bind("IMPORTE", QVariant::fromValue(importe));
    h.ejecutar();
}

void bloquearRecibos(Tdm& m, const QList<int>& recibos) {
    // Each SELECT ... WITH LOCK row lock is held by the transaction; a missing receipt is simply
    // not locked.
    Consulta q(m.datos, m.transacion, "SELECT CODRECAUDACION FROM VOLUNTA WHERE CODRECAUDACION = :R WITH LOCK");
    try {
        for (int r : recibos) {
            q.close();
            q.bind("R", r);
            q.abrirPrimera();
        }
    } catch (const ErrorBD& e) {
        // Only a lock conflict becomes the "another workstation" refusal; any other database error
        // reaches the caller as it was.
        if (e.esConflictoBloqueo()) throw ErrorDomiciliados(kOtroPuesto, tmAtencion);
        throw;
    }
}

void escribir(const QString& fichero, const QByteArray& bytes) {
    QFile f(fichero);
    // A short write or a failed flush throws, naming the path and QFile's error text.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw std::runtime_error(
            QString("No se puede escribir el fichero %1: %2").arg(fichero, f.errorString()).toStdString());
    f.close();
}

// Removes the working file unless it was moved into place.
class FicheroTemporal {
public:
    explicit FicheroTemporal(QString nombre) : nombre_(std::move(nombre)) {}
    // The name is cleared only after a successful rename, so every earlier exit, a failed rename
    // included, removes the working file.
    ~FicheroTemporal() {
        if (!nombre_.isEmpty()) QFile::remove(nombre_);
    }
    const QString& nombre() const { return nombre_; }
    void colocar(const QString& destino) {
        std::error_code ec;
        // std::filesystem::rename replaces an existing destination file, so a file from an earlier
        // run is overwritten only at this step.
        std::filesystem::rename(QFile::encodeName(nombre_).toStdString(), QFile::encodeName(destino).toStdString(), ec);
        if (ec)
            throw std::runtime_error(
                QString("No se puede escribir el fichero %1: %2").arg(destino, QString::fromStdString(ec.message())).toStdString());
        nombre_.clear();
    }

private:
    QString nombre_;
};

}  // namespace

void DarCobroAlRecibo(int recibo, const QDate& fecha, Money importe, int cuenta, Tdm& m) {
    // An account of 0 or less means the receipt's own collecting account; 0 when the receipt row
    // is missing.
    if (cuenta <= 0) {
        Consulta q(m.datos, m.transacion, "SELECT CODCUENTACOBRO FROM VOLUNTA WHERE CODRECAUDACION = :R");
        q.bind("R", recibo);
        cuenta = q.abrirPrimera() ? q.campo(0).asInt() : 0;
    }
    Procedimiento p(m.datos, m.transacion, "DARCOBRO");
    // The collection date is bound as a timestamp at midnight of that day.
    p.bind("CODRECAUDACION", recibo)
        .bind("FECHACOBRO", QDateTime(fecha, QTime(0, 0)))
        .bind("EUROIMPORTE", QVariant::fromValue(importe))
        .bind("CODCUENTACLI", cuenta);
    p.ejecutar();
    historia(m, recibo, QString(kCobroDevuelto) + textoFecha(fecha), importe);
}

QString GenerarFicheroSepa(const PeticionSepa& p, const QString& elegido, const OpcionesGeneracion& o, Tdm& m) {
    const QString destino = NombreFicheroSepa(elegido);
    const bool devueltos = p.variante != VarianteSepa::Remesa;
    // Everything up to unidad.confirmar(), the collections included, runs in this unit, which is
    // confirmed only after the file is in place.
    GuardaSavepoint unidad(m.transacion);
    // Only the returned variants lock, and only the marked receipts.
    if (devueltos) bloquearRecibos(m, p.marcados);
    // Read under the locks: a receipt another workstation collected meanwhile is no longer
    // pending and is not sent twice.
    const Sepa::DocumentoSepa d = CargarDocumentoSepa(p, m);
    const int n = d.numTransacciones();
    // An empty document is reported as information before any other check, and nothing has been
    // recorded yet.
    if (n == 0) throw ErrorDomiciliados(kSinTransacciones, tmInformacion);
    ComprobarDocumentoSepa(d);

    if (devueltos) {
        // Collections of a community's returned receipts are dated hoy plus one day, not the three
        // days the file asks the bank for; those of a batch take the batch's charge date, read
        // again.
        const QDate cobro = p.variante == VarianteSepa::DevueltosComunidad ? p.hoy.addDays(1) : leerRemesa(p.remesa, m).cargo;
        // The money comes in where the file asks the bank to credit it: the community's
        // collecting account of the file's one block, whichever account the receipt was issued to.
        const int abono = cuentasAcreedoras(p, m).value(0);
        int i = 0;
        for (const Sepa::BloqueSepa& b : d.bloques)
            for (const Sepa::TransaccionSepa& t : b.transacciones) {
                // Progress runs before each receipt's records, with positions 0 to n-1; a cancel
                // throws before the file is written.
                if (o.progreso && !o.progreso(i++, n, t.nombre)) throw ErrorDomiciliados(kCancelado, tmInformacion);
                // Only the community variant writes this extra history line, ahead of the
                // collection's own line.
                if (p.variante == VarianteSepa::DevueltosComunidad) historia(m, t.recibo, kReenviado, t.importe);
                // The amount is rounded to two decimals before it is recorded.
                DarCobroAlRecibo(t.recibo, cobro, t.importe.rounded(2), abono, m);
            }
    } else if (o.progreso) {
        int i = 0;
        for (const Sepa::BloqueSepa& b : d.bloques)
            for (const Sepa::TransaccionSepa& t : b.transacciones)
                if (!o.progreso(i++, n, t.nombre)) throw ErrorDomiciliados(kCancelado, tmInformacion);
    }

    const QFileInfo info(destino);
    // The working file sits beside the destination, so the rename stays on one filesystem.
    // "/x/r.xml" works in "/x/.r.xml.tmp".
    FicheroTemporal temporal(info.absoluteDir().filePath("." + info.fileName() + ".tmp"));
    // Converted in memory: the file is written once, as the conversion of a written file leaves it.
    escribir(temporal.nombre(), Sepa::ConvertirSepaUTF8(Sepa::EscribirDocumentoSepa(d)));
    // Renamed before the unit is confirmed, so a failed rename throws while nothing is yet
    // confirmed.
    temporal.colocar(destino);
    unidad.confirmar();
    // When the commit fails, the file already in place is removed. The transaction is rolled back
    // retaining only when no caller's unit is still open.
    try {
        if (o.confirmar)
            o.confirmar(m.transacion);
        else
            m.transacion.commitRetainingFueraDeUnidad();
    } catch (...) {
        QFile::remove(destino);
        if (!m.transacion.enUnidad()) m.transacion.rollbackRetaining();
        throw;
    }
    return destino;
}

std::optional<ErrorDomiciliados> ComprobarPagosRemesa(int remesa, Tdm& m) {
    // Checked in order: permission, already applied (a confirmation), then a closed period.
    if (Prohibido(Permiso::DarPagos)) return ErrorDomiciliados(MensajeProhibido(Permiso::DarPagos), tmAtencion);
    const Remesa r = leerRemesa(remesa, m);
    if (r.aplicada) return ErrorDomiciliados(kYaAplicada, tmConfirmacion);
    // A missing batch has a null charge date and skips the closed-period check.
    if (r.cargo.isValid() && FechaEnPeriodoCerrado(r.comunidad, r.cargo)) return ErrorDomiciliados(kCerrada, tmError);
    return std::nullopt;
}

void RechazarAplicacion(const ErrorBD& e) {
    // A procedure's own refusal first: its text says which one it is.
    if (e.esExcepcionUsuario()) {
        // The procedure's text is matched by containment, so surrounding text from the engine does
        // not matter.
        if (e.mensaje().contains(kYaAplicada)) throw ErrorDomiciliados(kYaAplicada, tmConfirmacion);
        if (e.mensaje().contains(kRemesaNoExiste)) throw ErrorDomiciliados(kRemesaNoExiste, tmAtencion);
    }
    // A row another workstation holds (the batch, a receipt, an account it pays into), or a key
    // its unit is writing at the same time: nothing was applied, trying again later will do.
    if (e.esConflictoBloqueo() || e.esClaveUnica()) throw ErrorDomiciliados(kRemesaOcupada, tmAtencion);
}

int AplicarCobrosRemesa(int remesa, Tdm& m) {
    int saltados = 0;
    {
        GuardaSavepoint unidad(m.transacion);
        try {
            Procedimiento p(m.datos, m.transacion, "DARCOBRODOMI");
            p.bind("DEVOLUCION", "N").bind("CODREMESA", remesa).bind("MAQUINA", DameNombreEquipo());
            p.ejecutar();
            // SALTADOS is the procedure's output value: receipts of the batch it did not collect.
            saltados = p.salida("SALTADOS").asInt();
        } catch (const ErrorBD& e) {
            RechazarAplicacion(e);
            throw;
        }
        // Reached only when the procedure succeeded; the commit follows once the guard has gone
        // out of scope.
        unidad.confirmar();
    }
    m.transacion.commitRetainingFueraDeUnidad();
    return saltados;
}

QString TextoPagosAplicados(int saltados) {
    QString t = QString::fromUtf8(kPagosAplicados);
    // With 3 skipped, a CRLF line with 3 follows the main text; 0 or fewer adds nothing.
    if (saltados > 0) t += QString::fromUtf8(kSaltados).arg(saltados);
    return t;
}

void CambiarFechaCargo(int remesa, const QDate& fecha, Tdm& m) {
    // Both updates share one unit, and any database error, from confirmar too, becomes
    // kFechaNoGrabada. The commit sits outside the try, so its own errors remain ErrorBD.
    try {
        GuardaSavepoint unidad(m.transacion);
        Consulta r(m.datos, m.transacion, "UPDATE REMESAS SET FECHACARGO = :F WHERE CODREMESAS = :R");
        r.bind("F", fecha).bind("R", remesa);
        r.execute();
        Consulta v(m.datos, m.transacion, "UPDATE VOLUNTA SET FECHACARGO = :F WHERE CODREMESAS = :R");
        v.bind("F", fecha).bind("R", remesa);
        v.execute();
        unidad.confirmar();
    } catch (const ErrorBD&) {
        throw ErrorDomiciliados(kFechaNoGrabada, tmError);
    }
    m.transacion.commitRetainingFueraDeUnidad();
}

bool GrabarMarcaEnvio(int recibo, bool enviar, Tdm& m) {
    Consulta q(m.datos, m.transacion,
               "SELECT TRUNC(COALESCE(EUROIMPORTE, 0) * 100) - TRUNC(COALESCE(AEUROIMPORTE, 0) * 100) FROM VOLUNTA "
               "WHERE CODRECAUDACION = :R");
    q.bind("R", recibo);
    // Paid means the whole-cent pending difference is 0. EUROIMPORTE 10.004 against AEUROIMPORTE
    // 10.00 gives 1000 - 1000 = 0, so it counts as paid; an overpaid receipt's negative difference
    // does not. A missing receipt is not paid.
    const bool pagado = q.abrirPrimera() && q.campo(0).asInt64() == 0;
    Consulta u(m.datos, m.transacion, "UPDATE VOLUNTA SET MARCA = :M WHERE CODRECAUDACION = :R");
    // A paid receipt always gets "N", whatever was asked.
    u.bind("M", enviar && !pagado ? "S" : "N").bind("R", recibo);
    u.execute();
    m.transacion.commitRetainingFueraDeUnidad();
    return !pagado;
}

DatosPresentador LeerPresentador(int comunidad, Tdm& m) {
    // Fills the presenter only when PRESENTADOR_NIF is null, from the first EMPRESA row, cutting
    // the name to 40 and the CIF to 9 characters.
    Consulta u(m.datos, m.transacion,
               "UPDATE COMUNIDAD SET PRESENTADOR_NOMBRE = (SELECT TRIM(SUBSTRING(E.NOMBRE FROM 1 FOR 40)) FROM EMPRESA E "
               "ROWS 1), PRESENTADOR_NIF = (SELECT TRIM(SUBSTRING(E.CIF FROM 1 FOR 9)) FROM EMPRESA E ROWS 1) "
               "WHERE CODIGO = :C AND PRESENTADOR_NIF IS NULL");
    u.bind("C", comunidad);
    u.execute();
    // The commit runs only when a row was filled.
    if (u.filasAfectadas() > 0) m.transacion.commitRetainingFueraDeUnidad();
    Consulta q(m.datos, m.transacion,
               "SELECT PRESENTADOR_NIF, PRESENTADOR_NOMBRE, PRESENTADOR_BANCO, PRESENTADOR_SUCURSAL, "
               "PRESENTADOR_SUFIJO FROM COMUNIDAD WHERE CODIGO = :C");
    q.bind("C", comunidad);
    DatosPresentador d;
    // A missing community returns every field empty.
    if (q.abrirPrimera())
        d = {q.campo(0).asString(), q.campo(1).asString(), q.campo(2).asString(), q.campo(3).asString(),
             q.campo(4).asString()};
    return d;
}

std::optional<std::pair<int, QString>> ComprobarPresentador(const DatosPresentador& d, const QString& concepto) {
    // The index returned is the field's position, 0 to 3, in the order of these checks.
    if (d.nif.trimmed().isEmpty()) return std::pair{0, QString(kSinCif)};
    if (d.nombre.trimmed().isEmpty()) return std::pair{1, QString(kSinNombre)};
    if (d.sufijo.trimmed().isEmpty()) return std::pair{2, QString(kSinSufijo)};
    if (concepto.trimmed().isEmpty()) return std::pair{3, QString(kSinConcepto)};
    return std::nullopt;
}

void GrabarPresentador(int comunidad, const DatosPresentador& d, Tdm& m) {
    Consulta u(m.datos, m.transacion,
               "UPDATE COMUNIDAD SET PRESENTADOR_NIF = :NIF, PRESENTADOR_NOMBRE = :NOMBRE, PRESENTADOR_BANCO = :BANCO, "
               "PRESENTADOR_SUCURSAL = :SUCURSAL, PRESENTADOR_SUFIJO = :SUFIJO WHERE CODIGO = :C");
    // Every value is trimmed before it is stored.
    u.bind("NIF", d.nif.trimmed().toUpper())
        .bind("NOMBRE", d.nombre.trimmed())   // the name as typed: only the tax id is in capitals
        .bind("BANCO", d.banco.trimmed())
        .bind("SUCURSAL", d.sucursal.trimmed())
        .bind("SUFIJO", d.sufijo.trimmed())
        .bind("C", comunidad);
    u.execute();
    m.transacion.commitRetainingFueraDeUnidad();
}

void GrabarMarcas(const QList<int>& listados, const QList<int>& marcados, Tdm& m) {
    {
        GuardaSavepoint unidad(m.transacion);
        // One prepared update is rebound per receipt. Receipts in marcados but not in listados are
        // left untouched.
        Consulta u(m.datos, m.transacion, "UPDATE VOLUNTA SET MARCA = :M WHERE CODRECAUDACION = :R");
        for (int r : listados) {
            u.bind("M", marcados.contains(r) ? "S" : "N").bind("R", r);
            u.execute();
        }
        unidad.confirmar();
    }
    m.transacion.commitRetainingFueraDeUnidad();
}

QString SqlDevueltos(bool deRemesa, bool soloMarcados) {
    // The caller binds COMUNIDAD, plus REMESA for a batch. Unlike filtroRecibos, this has no
    // pending-amount test and no "+ 0" on the community.
    return QString("SELECT V.* FROM VOLUNTA V WHERE %1 AND TRIM(COALESCE(V.BANCO, '')) <> '' AND V.DEVUELTO = 'S' "
                   "AND (V.FECHABAJA IS NULL OR V.FECHABAJA <= DATE '1900-04-09') %2 ORDER BY V.DEPARTAMENTO")
        .arg(deRemesa ? "V.CODREMESAS = :REMESA AND V.CODCOMUNIDAD = :COMUNIDAD" : "V.CODCOMUNIDAD = :COMUNIDAD",
             soloMarcados ? "AND V.MARCA = 'S'" : "");
}
