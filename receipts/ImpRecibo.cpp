/*
 * Fills the IMP_RECIBO print table from a list of receipt codes. PrepararImpresionRecibo reads the
 * configuration once and then walks the codes. LectorRecibos fetches receipts and their items in
 * blocks of kBloque. Community, collecting-account and CSB57 data are cached while the community
 * stays the same. LineasConcepto lays out the concept lines, and CalcularCSB57 derives the due
 * date, control digits and barcode. One INSERT per receipt returns its key into claves. An
 * exception stops the run with a message naming the receipt; the caller keeps the keys inserted so
 * far plus the flags in Resultado.
 */
#include "ImpRecibo.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "iban.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <memory>

namespace ImpRecibo {

namespace {

// The number of concept lines handed to the print table, matching the CONCEPTO1 to CONCEPTO20
// columns.
constexpr int kLineas = 20;

// Double quotes become blanks, so the text keeps its length and the padding of lineaConcepto stays
// aligned.
QString sinComillas(const QString& s) {
    QString r = s;
    r.replace('"', ' ');
    return r;
}

// An empty string counts as not numeric, so a blank receipt reference makes CalcularCSB57 skip the
// barcode.
bool soloDigitos(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A null reading prints as a default Money instead of failing the conversion.
QString cantidadVariante(const QVariant& v) {
    return Cantidad(v.isNull() ? Money() : v.value<Money>());
}

}  // namespace

// Any '.' in the text is replaced by the current region's decimal separator. Where that separator
// is a comma, an amount whose text is 12.50 prints as 12,50.
QString Cantidad(Money m) {
    QString t = m.toString(2);
    t.replace('.', FormatoRegion::actual().decimal);
    return t;
}

// The acute accent, backquote and double quote are each replaced by a blank, one for one, so the
// length never changes.
QString LimpiarTexto(QString s) {
    for (QChar c : {QChar(0x00B4), QChar('`'), QChar('"')}) s.replace(c, ' ');
    return s;
}

// Two layouts. Detailed mode gives one line per item, a readings line after each consumption item,
// and a heading when the property changes. Summary mode gives, per property, a heading and a
// "CUOTA COMUNIDAD" total of its non-consumption items, then lines only for consumption items. For
// example, in summary mode, property 5 with a fixed item of 30 and a consumption item of 12 yields
// four lines: heading, quota 30, concept 12, readings.
QStringList LineasConcepto(const QVector<ItemConcepto>& items, bool detallado) {
    // 25 entries: the index is held at 20, so what falls beyond the twentieth line overwrites
    // entries that are never printed.
    QStringList l;
    for (int i = 0; i < 25; ++i) l << QString();
    int n = 0;
    // n is clamped to 24 when writing, so writes never go past the last entry.
    auto escribir = [&](const QString& t) { l[qMin(n, 24)] = t; };
    // The description is padded to 33 characters, then a blank and the amount are added; the whole
    // line is lower-cased.
    auto lineaConcepto = [](const ItemConcepto& it) {
        return (RellenarDerecha(sinComillas(it.desconcepto).trimmed(), 33, ' ') + ' ' + Cantidad(it.importe)).toLower();
    };
    // With neither reading present the line shows the group description. Otherwise it shows
    // previous reading, current reading and consumption, padded to 40.
    auto lineaLecturas = [](const ItemConcepto& it) {
        QString t;
        if (it.lecturaAnt.isNull() && it.lecturaAct.isNull())
            t = it.desgrupo;
        else
            t = "L.ANT:" + cantidadVariante(it.lecturaAnt) + " L.ACT:" + cantidadVariante(it.lecturaAct) + "=" +
                cantidadVariante(it.consumo);
        return RellenarDerecha(t, 40, ' ').toLower();
    };
    bool hayAnterior = false;
    int inmuebleAnterior = 0;
    QString ultimoDepartamento;
    for (const ItemConcepto& it : items) {
        const bool consumo = it.esConsumo.trimmed() == "S";
        // cambia is true for the first item and whenever the property code differs from the
        // previous item's. Items are expected grouped by property, as the item query orders them
        // per line.
        const bool cambia = !hayAnterior || it.codInmueble != inmuebleAnterior;
        const QString dep = it.departamento.trimmed();
        if (detallado) {
            if (cambia) {
                // A new property with the same department name as the last heading gets no new
                // heading.
                if (dep != ultimoDepartamento) {
                    escribir(("Propiedad: " + dep).toUpper());
                    ++n;
                }
                ultimoDepartamento = dep;
            }
            escribir(lineaConcepto(it));
            // The readings line goes on the line after the concept; the ++n at the end then moves
            // past whichever line was written last.
            if (consumo) {
                ++n;
                escribir(lineaLecturas(it));
            }
            ++n;
        } else {
            if (cambia && dep != ultimoDepartamento) {
                Money suma;
                // The total scans every item of the receipt, not only the ones that follow. Items
                // whose flag is neither "S" nor "N" are neither summed nor printed.
                for (const ItemConcepto& o : items)
                    if (o.codInmueble == it.codInmueble && o.esConsumo.trimmed() == "N") suma += o.importe;
                escribir(("Propiedad: " + dep).toUpper());
                ++n;
                escribir(("Cuota Comunidad " + Cantidad(suma)).toUpper());
                ++n;
            }
            ultimoDepartamento = dep;
            if (consumo) {
                escribir(lineaConcepto(it));
                ++n;
                escribir(lineaLecturas(it));
                ++n;
            }
        }
        if (n > kLineas) n = kLineas;
        hayAnterior = true;
        inmuebleAnterior = it.codInmueble;
    }
    QStringList r = l.mid(0, kLineas);
    r[0].remove('`');
    return r;
}

QString CuentaImpresa(const QString& iban, const QString& banco, const QString& sucursal, const QString& dc,
                      const QString& cuenta, bool asteriscos) {
    if (banco.trimmed().isEmpty()) return {};
    if (asteriscos) return iban.trimmed() + banco.trimmed() + sucursal.trimmed() + dc.trimmed() + "********";
    return iban.trimmed() + ' ' + banco.trimmed() + ' ' + sucursal.trimmed() + ' ' + dc.trimmed() + ' ' + cuenta.trimmed();
}

QString CuentaDetallada(const QString& iban, const QString& banco, const QString& sucursal, const QString& dc,
                        const QString& cuenta, bool asteriscos) {
    if (!asteriscos) return CuentaImpresa(iban, banco, sucursal, dc, cuenta, false);
    if (banco.trimmed().isEmpty()) return {};
    return iban.trimmed() + ' ' + banco.trimmed() + ' ' + sucursal.trimmed() + ' ' + dc.trimmed() + "**********";
}

QString TextoDomiciliacion(bool imprimirCuentaDomi, bool asteriscos, const QString& iban, const QString& banco,
                           const QString& sucursal, const QString& dc, const QString& cuenta) {
    if (!imprimirCuentaDomi || banco.trimmed().isEmpty()) return {};
    // Without the blank after the colon a full Spanish account fills the 40 characters.
    return (asteriscos ? QString("Domiciliado: ") : QString("Domiciliado:")) +
           CuentaImpresa(iban, banco, sucursal, dc, cuenta, asteriscos);
}

// The due date is the emission date plus the payment term when a CSB57 row exists, else the
// emission date itself. Identification is day, month and year since 2000, two digits each. A year
// before 2000 gives "00" through qMax.
DatosCSB57 CalcularCSB57(bool hayFila, const QString& emisora, const QString& sufijo, int plazoPago,
                         const QString& bancos, const QDate& emision, Money pendiente, const QString& refrecibo) {
    DatosCSB57 d;
    d.vencimiento = emision.addDays(hayFila ? plazoPago : 0);
    if (d.vencimiento.isValid()) {
        const int anio = qMax(0, d.vencimiento.year() - 2000);
        d.identificacion = QString("%1%2%3")
                               .arg(d.vencimiento.day(), 2, 10, QChar('0'))
                               .arg(d.vencimiento.month(), 2, 10, QChar('0'))
                               .arg(anio % 100, 2, 10, QChar('0'));
    }
    // Without a CSB57 row only the due date and the identification are set; the barcode fields
    // stay empty.
    if (!hayFila) return d;
    d.bancos = bancos.trimmed();
    d.emisora = RellenarIzquierda(emisora, 8, '0');
    d.sufijo = RellenarIzquierda(sufijo, 3, '0');
    const QString ref = refrecibo.trimmed();
    // A barcode needs an all-digit issuer, suffix and reference, a reference of at most 10
    // characters, and a valid due date. Otherwise dc and codigoBarras stay empty.
    d.numerico = soloDigitos(d.emisora) && soloDigitos(d.sufijo) && soloDigitos(ref) && ref.size() <= 10 &&
                 !d.identificacion.isEmpty();
    if (!d.numerico) return d;
    // Whole cents of the exact amount, truncated; nothing is due below zero.
    const qint64 centimos = qMax<qint64>(0, pendiente.cents());
    // Ten digits with leading zeros: 125,40 pending gives 0000012540.
    const QString importe = QString("%1").arg(centimos, 10, 10, QChar('0'));
    d.dc = DigitosControl97(d.emisora.toLongLong(), d.sufijo.toLongLong(), d.identificacion.toLongLong(), centimos,
                            ref.toLongLong());
    // The barcode is built in this order: "90507", the 8-character issuer, the 3-character suffix,
    // "0", the reference zero-padded to 10, the control digits, the 6-digit identification, the
    // 10-digit amount, and "0".
    d.codigoBarras = "90507" + d.emisora + d.sufijo + "0" + RellenarIzquierda(ref, 10, '0') + d.dc + d.identificacion +
                     importe + "0";
    return d;
}

}  // namespace ImpRecibo

using namespace ImpRecibo;

namespace {

// Receipts are read in blocks: one query gives the receipt rows (with owner and batch) of up
// to kBloque receipts, another their items, each bound as parameters of an IN list (the unused
// ones NULL). The community is read once per community.
constexpr int kBloque = 64;

// Yields "(:C0, :C1, ... :C63)". Both block queries use these same names, so LectorRecibos::leer
// binds both in one loop.
QString listaBloque() {
    QStringList p;
    for (int k = 0; k < kBloque; ++k) p << QString(":C%1").arg(k);
    return "(" + p.join(", ") + ")";
}

// The receipt with its owner and its batch's code. The table comes from a fixed pair; a closed year may
// keep several copies of a receipt, and the latest settlement's copy comes first (the live
// table holds one row per receipt).
QString sqlRecibos(bool historico) {
    // The LEFT JOIN keeps receipts that have no client row; for those CODIGOCLIENTE is null, and
    // Recibo::codigoCliente stays null.
    return QString(
               "SELECT V.CODRECAUDACION, V.DIRSIGLA, V.DIR, V.DIRNUM, V.DEPARTAMENTO, V.DIRPISO, V.DIRLETRA, "
               "V.CODPOSTAL, V.POBLACION, V.PROVINCIA, V.FECHAEMISION, V.CODCOMUNIDAD, V.CODCUENTACOBRO, V.APEYNOM, "
               "V.NIF, V.EUROIMPORTE, V.AEUROIMPORTE, V.CODCLIENTE, V.REFRECIBO, V.IBAN, V.BANCO, V.SUCURSAL, V.DC, "
               "V.CUENTA, C.CODIGOCLIENTE, V.CODREMESAS "
               "FROM %1 V LEFT JOIN CLIENTES C ON V.CODCLIENTE = C.CODIGO "
               "WHERE V.CODRECAUDACION IN %2%3")
        .arg(historico ? "LIQUIDACIONES_VOLUNTA" : "VOLUNTA", listaBloque(),
             historico ? " ORDER BY V.CODRECAUDACION, V.CODIGOLIQUIDACION DESC" : "");
}

const char* kSqlRemesa = "SELECT TEXTOREMESA FROM REMESAS WHERE CODREMESAS = :CODREMESAS";

const char* kSqlComunidad =
    "SELECT NOMBRE, DIRSIGLA, DIR, DIRNUM, CP, POB, PROVINCIA, NIF, IMPRIMIR_CUENTA_DOMI, IMPRIMIR_NUMERO_CUENTA "
    "FROM COMUNIDAD WHERE CODIGO = :CODIGO";

// The receipts' items: the rows CONCEPTOS_RECIBOS gives for them, in line and item order, read
// from the view's own tables so that the lines are found through the receipt's index. On the
// view the optimizer, without index statistics (a new database), reads every item of every
// receipt for each one; the "+ 0" keeps it from starting at the items.
QString sqlConceptos() {
    return "SELECT R.CODRECAUDACION, R.CODINMUEBLE, I.CODIGOFINCA, I.DEPARTAMENTO, R.DESCONCEPTO, G.EUROIMPORTE, "
           "G.ESCONSUMO, R.LECTURAANT, R.LECTURAACT, R.CONSUMO, G.DESCRIPCION FROM ATRIVAR_R R "
           "JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R + 0 LEFT JOIN INMUEBLES I ON I.CODIGO = "
           "R.CODINMUEBLE WHERE R.CODRECAUDACION IN " +
           listaBloque() + " ORDER BY R.CODRECAUDACION, R.CODTRIVAR_R, G.CODGASTO";
}
const char* kSqlCuentaCobro =
    "SELECT IBAN, BANCO, SUCURSAL, DC, CUENTA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :CODIGO";
const char* kSqlCSB57 = "SELECT EMISORA, SUFIJO, PLAZO_PAGO, BANCOS FROM CSB57 WHERE CODCOMUNIDAD = :CODCOMUNIDAD";

// The first column, CODIGO, takes the generator value. Every other column gets a parameter of its
// own name, which is how the main loop binds them by column name.
QString sqlInsertar() {
    QStringList c{"CODIGO", "NUMERORECIBO", "FECHAEMISION"};
    for (int i = 1; i <= 12; ++i) c << QString("CONCEPTO%1").arg(i);
    c << "CODIGOCLIENTE" << "NOMBRECLIENTE" << "DOMICILIOCLIENTE" << "POBLACIONCLIENTE" << "CPYPROVINCIACLIENTE"
      << "IMPORTE" << "PRINCIPAL" << "IVA" << "NOMBRECOMUNIDAD" << "DOMICILIOCOMUNIDAD" << "POBLACIONCOMUNIDAD"
      << "CPYPROVINCIACOMUNIDAD" << "TEXTOREMESA" << "DEPARTAMENTO";
    for (int i = 13; i <= 20; ++i) c << QString("CONCEPTO%1").arg(i);
    c << "EMISORA" << "SUFIJO" << "PLAZO_PAGO" << "IDENTIFICACION" << "CODIGOBARRAS" << "DC" << "BANCOS"
      << "CUENTA_CARGO" << "COMUNIDAD_NIF" << "CLIENTE_DOMICILIACION" << "AEUROIMPORTE" << "NIFCLIENTE"
      << "CODIGO_CLIENTE" << "CODIGO_COMUNIDAD" << "CODIGO_PROPIEDAD" << "CODRECAUDACION";
    // The key is drawn from the generator of COD_IMPRECIBO by the insert itself and comes back
    // with it: one statement per receipt in place of two.
    QStringList p{"NEXT VALUE FOR GEN_IMP_RECIBO"};
    for (const QString& x : c.mid(1)) p << ":" + x;
    return "INSERT INTO IMP_RECIBO (" + c.join(", ") + ") VALUES (" + p.join(", ") + ") RETURNING CODIGO";
}

// Each part is trimmed, and blank parts are dropped before joining with single blanks, so {" A ",
// "", "B"} gives "A B".
QString unir(const QStringList& partes) {
    QStringList r;
    for (const QString& s : partes)
        if (!s.trimmed().isEmpty()) r << s.trimmed();
    return r.join(' ');
}

// The first n characters of a text value, its accents and quotes turned into blanks.
QVariant texto(const QString& s, int n) { return LimpiarTexto(s.left(n)); }

// A cache of the last community read. hay is false until the first receipt, which forces the first
// read.
struct DatosComunidad {
    bool hay = false;
    int comunidad = 0;
    int cuentaCobro = 0;
    // The community's own texts as the print table holds them; all empty (and nothing
    // printed) when the community is missing.
    QVariant nombre, domicilio, poblacion, provincia, nif;
    bool imprimirCuentaDomi = false, imprimirNumeroCuenta = false;
    QString cuentaComunidad;
    bool hayCSB57 = false;
    QString emisora, sufijo, bancos;
    int plazo = 0;
};

// One receipt as the print table needs it.
struct Recibo {
    QString dirsigla, dir, dirnum, departamento, dirpiso, dirletra, codpostal, poblacion, provincia;
    QDate fechaEmision;
    int codComunidad = 0, codCuentaCobro = 0, codCliente = 0;
    QString apeynom, nif, refrecibo, iban, banco, sucursal, dc, cuenta, textoRemesa;
    Money euroImporte, aeuroImporte;
    QVariant codigoCliente;   // the owner's number, null without owner
    QVector<ItemConcepto> items;
};

// Reads the receipts of a run block by block, ahead of their preparation.
class LectorRecibos {
public:
    // The three prepared queries are created once and reused for every block and batch of the run.
    explicit LectorRecibos(bool historico)
        : qRecibos_(dm->NuevaConsulta(sqlRecibos(historico))), qConceptos_(dm->NuevaConsulta(sqlConceptos())),
          qRemesa_(dm->NuevaConsulta(kSqlRemesa)) {}

    // The receipt of that code, or null when there is none. The block of the codes from
    // `desde` on is read when the code is not in the block already read.
    const Recibo* buscar(const QStringList& codigos, int desde, int codigo) {
        // leidos_ holds every code requested for the current block, including those without a
        // receipt row. Such a code returns null without forcing another read, and the following
        // codes of the block are served from memory.
        if (!leidos_.contains(codigo)) leer(codigos, desde);
        auto it = recibos_.constFind(codigo);
        return it == recibos_.constEnd() ? nullptr : &*it;
    }
    void cerrar() {
        qRecibos_->close();
        qConceptos_->close();
        qRemesa_->close();
    }

private:
    void leer(const QStringList& codigos, int desde) {
        // Each read replaces the previous block, so at most kBloque receipts are held at once.
        recibos_.clear();
        leidos_.clear();
        QList<int> bloque;
        // Up to kBloque distinct codes are collected from desde on. Codes that do not parse are
        // skipped here; the main loop throws on them itself.
        for (int i = desde; i < codigos.size() && bloque.size() < kBloque; ++i) {
            bool ok = false;
            const int c = codigos[i].trimmed().toInt(&ok);
            if (ok && !leidos_.contains(c)) {
                leidos_.insert(c);
                bloque << c;
            }
        }
        // Unused slots are bound to NULL, which matches no row in the IN list.
        for (Consulta* q : {qRecibos_.get(), qConceptos_.get()})
            for (int k = 0; k < kBloque; ++k)
                q->bind(QString("C%1").arg(k), k < bloque.size() ? QVariant(bloque[k]) : QVariant());
        qRecibos_->open();
        while (qRecibos_->next()) {
            const Consulta& r = *qRecibos_;
            const int codigo = r.campo(0).asInt();
            if (recibos_.contains(codigo)) continue;   // an older copy of a closed year's receipt
            Recibo& v = recibos_[codigo];
            v.dirsigla = r.campo(1).asString();
            v.dir = r.campo(2).asString();
            v.dirnum = r.campo(3).asString();
            v.departamento = r.campo(4).asString();
            v.dirpiso = r.campo(5).asString();
            v.dirletra = r.campo(6).asString();
            v.codpostal = r.campo(7).asString();
            v.poblacion = r.campo(8).asString();
            v.provincia = r.campo(9).asString();
            v.fechaEmision = r.campo(10).asDate();
            v.codComunidad = r.campo(11).asInt();
            v.codCuentaCobro = r.campo(12).asInt();
            v.apeynom = r.campo(13).asString();
            v.nif = r.campo(14).asString();
            v.euroImporte = r.campo(15).asMoney();
            v.aeuroImporte = r.campo(16).asMoney();
            v.codCliente = r.campo(17).asInt();
            v.refrecibo = r.campo(18).asString();
            v.iban = r.campo(19).asString();
            v.banco = r.campo(20).asString();
            v.sucursal = r.campo(21).asString();
            v.dc = r.campo(22).asString();
            v.cuenta = r.campo(23).asString();
            // Null when the LEFT JOIN found no client.
            v.codigoCliente = r.campo(24).isNull() ? QVariant() : QVariant(r.campo(24).asInt());
            v.textoRemesa = r.campo(25).isNull() ? QString() : textoRemesa(r.campo(25).asInt());
        }
        qRecibos_->close();
        qConceptos_->open();
        while (qConceptos_->next()) {
            const Consulta& c = *qConceptos_;
            auto rec = recibos_.find(c.campo(0).asInt());
            if (rec == recibos_.end()) continue;
            ItemConcepto it;
            it.codInmueble = c.campo(1).asInt();
            it.codigoFinca = c.campo(2).asInt();
            it.departamento = c.campo(3).asString();
            it.desconcepto = c.campo(4).asString();
            it.importe = c.campo(5).asMoney();
            it.esConsumo = c.campo(6).asString();
            // A null column leaves its reading null, so lineaLecturas can tell an item without
            // readings from one whose readings are zero.
            for (int k = 0; k < 3; ++k) {
                QVariant& v = k == 0 ? it.lecturaAnt : k == 1 ? it.lecturaAct : it.consumo;
                if (!c.campo(7 + k).isNull()) v = QVariant::fromValue(c.campo(7 + k).asMoney());
            }
            it.desgrupo = c.campo(10).asString();
            // Item rows for codes without a receipt row were skipped above; the rest are appended
            // in query order.
            rec->items << it;
        }
        qConceptos_->close();
    }

    // The batch's text, read once per batch of the run (a run holds few batches).
    QString textoRemesa(int remesa) {
        auto it = remesas_.constFind(remesa);
        if (it != remesas_.constEnd()) return *it;
        qRemesa_->bind("CODREMESAS", remesa);
        // A batch with no row is cached as an empty text, so it is not queried again.
        const QString t = qRemesa_->abrirPrimera() ? qRemesa_->campo(0).asString() : QString();
        remesas_.insert(remesa, t);
        return t;
    }

    std::unique_ptr<Consulta> qRecibos_, qConceptos_, qRemesa_;
    QHash<int, QString> remesas_;
    QHash<int, Recibo> recibos_;
    QSet<int> leidos_;
};

// The names of the concept columns of the print table.
const QStringList& columnasConcepto() {
    // Built once, on first use, and shared by every call.
    static const QStringList c = [] {
        QStringList l;
        for (int i = 1; i <= 20; ++i) l << QString("CONCEPTO%1").arg(i);
        return l;
    }();
    return c;
}

}  // namespace

// The overload without progress reporting; its Resultado is discarded.
void PrepararImpresionRecibo(const QStringList& codigos, QList<int>& claves, bool historico) {
    PrepararImpresionRecibo(codigos, claves, historico, {});
}

ImpRecibo::Resultado PrepararImpresionRecibo(const QStringList& codigos, QList<int>& claves, bool historico,
                                             const ImpRecibo::Progreso& progreso) {
    Resultado res;
    // Cleared first, so claves holds only this run's keys.
    claves.clear();
    bool detallado = false, asteriscos = false;
    {
        // Without a configuration row both options stay off.
        auto cfg = dm->NuevaConsulta("SELECT RECIBOS_DETALLADOS, CUENTAS_PONER_ASTERISCO FROM CONFIGURACION");
        if (cfg->abrirPrimera()) {
            detallado = cfg->campo(0).asString().trimmed() == "S";
            asteriscos = cfg->campo(1).asString().trimmed() == "S";
        }
    }
    LectorRecibos lector(historico);
    auto qComunidad = dm->NuevaConsulta(kSqlComunidad);
    auto qCuenta = dm->NuevaConsulta(kSqlCuentaCobro);
    auto qCsb = dm->NuevaConsulta(kSqlCSB57);
    auto qInsertar = dm->NuevaConsulta(sqlInsertar());
    DatosComunidad com;
    QElapsedTimer reloj;
    reloj.start();
    QString referencia;
    try {
        for (int i = 0; i < codigos.size(); ++i) {
            // The interface stays responsive while a long run prepares.
            if (reloj.elapsed() > 40) {
                QCoreApplication::processEvents();
                reloj.restart();
            }
            // progreso receives the index and the total before each receipt. Returning false
            // cancels the run, and the keys already inserted stay in claves.
            if (progreso && !progreso(i, int(codigos.size()))) {
                res.cancelado = true;
                break;
            }
            // Cleared so that an error raised before the receipt is read names no previous
            // receipt.
            referencia.clear();
            bool ok = false;
            const int codigo = codigos[i].trimmed().toInt(&ok);
            // A code that is not a number stops the whole run through the ErrorBD catch below.
            if (!ok) throw ErrorBD(QString("\"%1\" no es un código de recibo").arg(codigos[i]));
            const Recibo* leido = lector.buscar(codigos, i, codigo);
            // A code with no receipt row is skipped and adds no key.
            if (!leido) continue;
            const Recibo& r = *leido;
            referencia = r.refrecibo.trimmed();
            const QVector<ItemConcepto>& items = r.items;
            const QStringList lineas = LineasConcepto(items, detallado);

            // The community's data, account text and CSB57 row, read again only when the
            // community (or the receipt's collecting account) changes from one receipt to the next.
            const int comunidad = r.codComunidad;
            const int cuentaCobro = r.codCuentaCobro;
            if (!com.hay || com.comunidad != comunidad || com.cuentaCobro != cuentaCobro) {
                const bool cambiaComunidad = !com.hay || com.comunidad != comunidad;
                com.hay = true;
                com.comunidad = comunidad;
                com.cuentaCobro = cuentaCobro;
                // Cleared on every change, so a community that does not print its account leaves
                // no text from an earlier one.
                com.cuentaComunidad.clear();
                if (cambiaComunidad) {
                    qComunidad->bind("CODIGO", comunidad);
                    const bool hay = qComunidad->abrirPrimera();
                    // A missing community yields empty texts and both print flags off.
                    auto campo = [&](int k) { return hay ? qComunidad->campo(k).asString() : QString(); };
                    com.nombre = texto(campo(0).trimmed(), 50);
                    com.domicilio = texto(unir({campo(1), campo(2), campo(3)}), 60);
                    com.poblacion = texto(campo(4).trimmed() + ' ' + campo(5).trimmed(), 30);
                    com.provincia = texto(campo(6).trimmed(), 40);
                    com.nif = texto(campo(7).trimmed(), 15);
                    com.imprimirCuentaDomi = campo(8).trimmed() == "S";
                    com.imprimirNumeroCuenta = campo(9).trimmed() == "S";
                }
                // The collecting account is read whenever the account or the community changes,
                // using the flag of the community now cached.
                if (com.imprimirNumeroCuenta) {
                    qCuenta->bind("CODIGO", cuentaCobro);
                    if (qCuenta->abrirPrimera())
                        com.cuentaComunidad = "Ingresar en Cuenta: " + qCuenta->campo(0).asString().trimmed() + ' ' +
                                              qCuenta->campo(1).asString().trimmed() + ' ' +
                                              qCuenta->campo(2).asString().trimmed() + ' ' +
                                              qCuenta->campo(3).asString().trimmed() + ' ' +
                                              qCuenta->campo(4).asString().trimmed();
                }
                if (cambiaComunidad) {
                    qCsb->bind("CODCOMUNIDAD", comunidad);
                    com.hayCSB57 = qCsb->abrirPrimera();
                    com.emisora = com.hayCSB57 ? qCsb->campo(0).asString() : QString();
                    com.sufijo = com.hayCSB57 ? qCsb->campo(1).asString() : QString();
                    com.plazo = com.hayCSB57 ? qCsb->campo(2).asInt() : 0;
                    com.bancos = com.hayCSB57 ? qCsb->campo(3).asString() : QString();
                }
            }
            const QString& banco = r.banco;
            const QString domiciliacion =
                TextoDomiciliacion(com.imprimirCuentaDomi, asteriscos, r.iban, banco, r.sucursal, r.dc, r.cuenta);

            // The community's account is printed only on receipts that have no bank of their own.
            const QString cuentaCargo = banco.trimmed().isEmpty() ? com.cuentaComunidad : QString();

            const Money importe = r.euroImporte;
            const Money pagado = r.aeuroImporte;
            // For example, 100,00 with 40,00 paid gives 60,00. That goes into IMPORTE and
            // PRINCIPAL and becomes 6000 cents in the barcode.
            const Money pendiente = importe - pagado;
            const QDate emision = r.fechaEmision;
            const DatosCSB57 csb = CalcularCSB57(com.hayCSB57, com.emisora, com.sufijo, com.plazo, com.bancos, emision,
                                                 pendiente, referencia);
            // Receipts whose community has CSB57 data but cannot get a barcode are listed in one
            // message at the end.
            if (com.hayCSB57 && !csb.numerico) res.sinCodigoBarras << referencia;

            Consulta& q = *qInsertar;
            // texto cuts each value to its column length and blanks accents and quotes.
            q.bind("NUMERORECIBO", texto(referencia, 10));
            // Dates go in as dates (midnight in the timestamp columns): a local date and time
            // would look up the time zone for every receipt.
            q.bind("FECHAEMISION", emision.isValid() ? QVariant(emision) : QVariant());
            for (int k = 0; k < 20; ++k) q.bind(columnasConcepto()[k], texto(lineas[k], 60));
            q.bind("CODIGOCLIENTE", r.codCliente);
            q.bind("NOMBRECLIENTE", texto(r.apeynom.trimmed(), 50));
            QString dir = r.dir;
            dir.replace('"', ' ');
            q.bind("DOMICILIOCLIENTE", texto(unir({r.dirsigla, dir, r.dirnum, r.dirpiso, r.dirletra}), 60));
            q.bind("POBLACIONCLIENTE", texto(r.codpostal.trimmed() + ' ' + r.poblacion.trimmed(), 30));
            q.bind("CPYPROVINCIACLIENTE", texto(r.provincia.trimmed(), 40));
            q.bind("IMPORTE", QVariant::fromValue(pendiente));
            q.bind("PRINCIPAL", QVariant::fromValue(pendiente));
            q.bind("IVA", QVariant::fromValue(Money()));
            q.bind("NOMBRECOMUNIDAD", com.nombre);
            q.bind("DOMICILIOCOMUNIDAD", com.domicilio);
            q.bind("POBLACIONCOMUNIDAD", com.poblacion);
            q.bind("CPYPROVINCIACOMUNIDAD", com.provincia);
            q.bind("TEXTOREMESA", texto(r.textoRemesa.trimmed(), 90));
            q.bind("DEPARTAMENTO", texto(r.departamento.trimmed(), 100));
            q.bind("EMISORA", texto(csb.emisora, 8));
            q.bind("SUFIJO", texto(csb.sufijo, 3));
            q.bind("PLAZO_PAGO", csb.vencimiento.isValid() ? QVariant(csb.vencimiento) : QVariant());
            q.bind("IDENTIFICACION", csb.identificacion);
            q.bind("CODIGOBARRAS", csb.codigoBarras);
            q.bind("DC", csb.dc);
            q.bind("BANCOS", texto(csb.bancos, 100));
            q.bind("CUENTA_CARGO", texto(cuentaCargo, 50));
            q.bind("COMUNIDAD_NIF", com.nif);
            q.bind("CLIENTE_DOMICILIACION", texto(domiciliacion, 40));
            q.bind("AEUROIMPORTE", QVariant::fromValue(pagado));
            q.bind("NIFCLIENTE", texto(r.nif.trimmed(), 15));
            q.bind("CODIGO_CLIENTE", r.codigoCliente);
            q.bind("CODIGO_COMUNIDAD", comunidad);
            // The property code is taken from the last item, or null when the receipt has no
            // items.
            q.bind("CODIGO_PROPIEDAD", items.isEmpty() ? QVariant() : QVariant(items.back().codigoFinca));
            q.bind("CODRECAUDACION", codigo);
            q.execute();
            // The RETURNING clause gives back the generated CODIGO as field 0.
            claves << q.campo(0).asInt();
        }
    } catch (const ErrorBD& e) {
        // The loop has stopped at this receipt; keys inserted before it stay in claves.
        res.error = true;
        MostrarMensaje(QString::fromUtf8(kErrorRecibo) + referencia + " " + e.mensaje(), tmError, bmOk);
    } catch (const std::exception& e) {
        res.error = true;
        MostrarMensaje(QString::fromUtf8(kErrorRecibo) + referencia + " " + QString::fromUtf8(e.what()), tmError, bmOk);
    }
    // Reached after success, cancel or a caught error alike.
    lector.cerrar();
    if (dm->qryConceptos_recibo) dm->qryConceptos_recibo->close();
    // The barcode notice is not shown when the user cancelled.
    if (!res.sinCodigoBarras.isEmpty() && !res.cancelado)
        MostrarMensaje(QString::fromUtf8(kSinCodigoBarras) + res.sinCodigoBarras.join(", "), tmInformacion, bmOk);
    return res;
}
