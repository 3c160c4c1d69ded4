/*
 * Reads a returned-payments file and applies it to the receipts. LeerFicheroDevoluciones and
 * LeerDevoluciones take a SHA-256 fingerprint, spot a file whose first line starts with 2119, and
 * otherwise walk the XML collecting each transaction's OrgnlEndToEndId reference and settlement
 * date. ListarDevoluciones matches each reference to its receipt in VOLUNTA and warns when the
 * fingerprint was already recorded; ValidarGastosDevolucion checks the optional fee.
 * AplicarDevoluciones then locks and returns every applicable receipt in one savepoint, records
 * the file's fingerprint and commits.
 */
#include "ReglasDevoluciones.h"
#include "TextosSistema.h"
#include "ErrorBD.h"
#include "PeriodoCerrado.h"
#include "Procedimiento.h"
#include "entradas_contabilidad.h"
#include "umensajes.h"
#include "utiles.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

using namespace TextosDevoluciones;

namespace {

Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }

// Message of kMalFormado with the line and what was wrong, always as an error.
ErrorDevoluciones malFormado(qint64 linea, const QString& que) {
    return ErrorDevoluciones(QString(kMalFormado).arg(linea).arg(que), tmError);
}

// An element being read: what it holds of a transaction.
struct Marco {
    // Local name of the element, compared with the two names the reader collects.
    QString nombre;
    QString texto;            // text of a reference or date element
    qint64 linea = 0;
    bool transaccion = false; // holds an OrgnlEndToEndId child
    QString referencia;
    QString fecha;            // first date within it, outside nested transactions
    // Line of the date element that gave fecha, quoted if that date is invalid.
    qint64 lineaFecha = 0;
};

bool es2119(const QByteArray& b) {
    const qsizetype fin = b.indexOf('\n');
    // Only the first line is tested for the 2119 prefix, but the whole buffer for the reference
    // tag, so a file carrying any OrgnlEndToEndId is always parsed as XML.
    return b.left(fin < 0 ? b.size() : fin).startsWith("2119") && !b.contains("OrgnlEndToEndId");
}

// Reference lengths: REFRECIBO holds ten characters; a longer one names no receipt.
constexpr int kAnchoReferencia = 10;

}  // namespace

FicheroDevoluciones LeerDevoluciones(const QByteArray& entrada) {
    FicheroDevoluciones f;
    // The fingerprint is taken before the byte-order mark is removed, so it covers the file
    // exactly as read.
    f.huella = QString::fromLatin1(QCryptographicHash::hash(entrada, QCryptographicHash::Sha256).toHex());
    QByteArray bytes = entrada;
    // A UTF-8 byte-order mark is dropped before detection and parsing.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    if (es2119(bytes)) {
        f.es2119 = true;
        return f;
    }
    QXmlStreamReader x(bytes);
    QVector<Marco> pila;
    QString fechaGrupo;
    qint64 lineaGrupo = 0;
    struct Leida {
        QString referencia, fecha;
        qint64 linea;
    };
    QVector<Leida> leidas;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            Marco mc;
            mc.nombre = x.name().toString();
            mc.linea = x.lineNumber();
            pila.push_back(std::move(mc));
        } else if (x.isCharacters() && !pila.isEmpty()) {
            Marco& c = pila.back();
            // Character data may arrive in several pieces, so it is appended; other elements' text
            // is ignored.
            if (c.nombre == u"OrgnlEndToEndId" || c.nombre == u"IntrBkSttlmDt") c.texto += x.text();
        } else if (x.isEndElement() && !pila.isEmpty()) {
            Marco c = pila.takeLast();
            Marco* padre = pila.isEmpty() ? nullptr : &pila.back();
            if (c.nombre == u"OrgnlEndToEndId") {
                // Only the first reference under an element makes it a transaction; later ones are
                // dropped.
                if (padre && !padre->transaccion) {
                    padre->transaccion = true;
                    padre->referencia = c.texto.trimmed();
                }
            } else if (c.nombre == u"IntrBkSttlmDt") {
                // Any settlement date in the file sets conFechas, even one that ends up unused.
                f.conFechas = true;
                if (padre && padre->fecha.isEmpty()) {
                    padre->fecha = c.texto.trimmed();
                    padre->lineaFecha = c.linea;
                }
            } else if (c.transaccion) {
                // A finished transaction keeps its own date, possibly empty, and does not pass it
                // to its ancestors.
                leidas.push_back({c.referencia, c.fecha, c.lineaFecha});
            } else if (!c.fecha.isEmpty()) {
                // A date found below a plain element climbs one level at each close until it meets
                // an element that already has one; reaching the root it becomes the group date
                // that dateless transactions fall back on.
                if (padre) {
                    if (padre->fecha.isEmpty()) {
                        padre->fecha = c.fecha;
                        padre->lineaFecha = c.lineaFecha;
                    }
                } else if (fechaGrupo.isEmpty()) {
                    fechaGrupo = c.fecha;
                    lineaGrupo = c.lineaFecha;
                }
            }
        }
    }
    // A parse error stops the loop and throws with the reader's line; nothing read so far is
    // returned.
    if (x.hasError()) throw malFormado(x.lineNumber(), TextoErrorXml(x));
    for (const Leida& l : leidas) {
        TransaccionDevuelta t;
        t.referencia = l.referencia;
        t.fechaTexto = l.fecha.isEmpty() ? fechaGrupo : l.fecha;
        const qint64 linea = l.fecha.isEmpty() ? lineaGrupo : l.linea;
        if (!t.fechaTexto.isEmpty()) {
            // Only the first ten characters are parsed, so a date followed by a time part reads as
            // its day; a transaction with no date at all keeps an invalid QDate and empty text.
            t.fecha = QDate::fromString(t.fechaTexto.left(10), "yyyy-MM-dd");
            if (!t.fecha.isValid()) throw malFormado(linea, "fecha de devolución no válida: " + t.fechaTexto);
        }
        f.transacciones.push_back(std::move(t));
    }
    return f;
}

FicheroDevoluciones LeerFicheroDevoluciones(const QString& fichero) {
    QFile q(fichero);
    if (!q.open(QIODevice::ReadOnly))
        throw ErrorDevoluciones(QString(kNoSeLee).arg(fichero, TextoErrorFichero(q)), tmError);
    FicheroDevoluciones f = LeerDevoluciones(q.readAll());
    // Only the file name, without its folder, is kept for the record of loaded files.
    f.nombre = QFileInfo(fichero).fileName();
    return f;
}

QString LineaDevolucion::texto(bool conFechas) const {
    QString s = t.referencia + "..." + nombre;
    if (conFechas) s += QString(kFecha) + t.fechaTexto;
    return s;
}

QStringList ListaDevoluciones::textos() const {
    QStringList r;
    for (const LineaDevolucion& l : lineas) r << l.texto(conFechas);
    return r;
}

namespace {

struct ReciboDevuelto {
    EstadoDevolucion estado = EstadoDevolucion::NoEncontrado;
    int recibo = 0;
    QString nombre;
};

// The receipts of one reference. With `bloquear` each row is locked (the apply re-reads it).
ReciboDevuelto buscar(Consulta& q, const QString& referencia) {
    ReciboDevuelto r;
    r.nombre = kNoEncontrado;
    // An empty reference or one longer than REFRECIBO's width is not searched.
    if (referencia.isEmpty() || referencia.size() > kAnchoReferencia) return r;
    // The one query is reused for every reference: closed, rebound and reopened here.
    q.close();
    q.bind("R", referencia);
    q.open();
    int cobrados = 0;
    bool devuelto = false;
    while (q.next()) {
        // A row with principal above 0 counts as collected and the last such row gives the receipt
        // and name; an unpaid row marked DEVUELTO 'S' only notes that a return exists.
        if (q.campo(2).asMoney() > Money()) {
            ++cobrados;
            r.recibo = q.campo(0).asInt();
            r.nombre = q.campo(1).asString().trimmed();
        } else if (q.campo(3).asString() == "S") {
            devuelto = true;
        }
    }
    q.close();
    // Example: one collected row and one returned row give Aplicable; two collected rows give
    // Varios with no receipt; only returned rows give YaDevuelto; nothing gives NoEncontrado.
    if (cobrados == 1) {
        r.estado = EstadoDevolucion::Aplicable;
    } else if (cobrados > 1) {
        r.estado = EstadoDevolucion::Varios;
        r.recibo = 0;
        r.nombre = kVarios;
    } else if (devuelto) {
        r.estado = EstadoDevolucion::YaDevuelto;
        r.nombre = kYaDevuelto;
    }
    return r;
}

// COALESCE makes a null principal read as 0, that is, not collected.
const char* kSqlBuscar =
    "SELECT CODRECAUDACION, APEYNOM, COALESCE(AEUROPRINCIPAL, 0), DEVUELTO FROM VOLUNTA WHERE REFRECIBO = :R";

}  // namespace

ListaDevoluciones ListarDevoluciones(const FicheroDevoluciones& f, Tdm& m) {
    ListaDevoluciones l;
    l.conFechas = f.conFechas;
    l.huella = f.huella;
    l.nombre = f.nombre;
    if (f.es2119) {
        // A 2119 file yields only the warning, with no lines.
        l.aviso = kEs2119;
        return l;
    }
    Consulta q = consulta(m, kSqlBuscar);
    bool alguna = false;
    l.lineas.reserve(f.transacciones.size());
    for (const TransaccionDevuelta& t : f.transacciones) {
        const ReciboDevuelto r = buscar(q, t.referencia);
        LineaDevolucion d;
        d.t = t;
        d.estado = r.estado;
        d.recibo = r.recibo;
        d.nombre = r.nombre;
        alguna = alguna || r.estado == EstadoDevolucion::Aplicable;
        l.lineas.push_back(std::move(d));
    }
    Consulta h = consulta(m, "SELECT FIRST 1 FECHA, MAQUINA FROM DEVOLUCIONES_FICHEROS WHERE HUELLA = :H "
                             "ORDER BY FECHA DESC");
    h.bind("H", f.huella);
    // An earlier load of the same bytes takes precedence over the nothing-applicable warning and
    // shows the latest load's time and machine.
    if (h.abrirPrimera())
        l.aviso = QString(kYaCargado)
                      .arg(h.campo(0).asDateTime().toString("dd/MM/yyyy HH:mm"), h.campo(1).asString().trimmed());
    else if (!alguna)
        l.aviso = kNadaAplicable;
    return l;
}

std::optional<FalloGastos> ValidarGastosDevolucion(const GastosDevolucion& g, Tdm& m) {
    // Checks in order: the registration date, the account when one is given, then for a recorded
    // expense its account, a positive amount and a description; each failure names an input such
    // as edFechaAlta.
    if (!g.fechaAlta.isValid()) return FalloGastos{kFechaInvalida, "edFechaAlta"};
    const QString cuenta = g.cuenta.trimmed();
    if (!cuenta.isEmpty()) {
        Consulta q = consulta(m, "SELECT 1 FROM CONTA_CUENTAS WHERE CUENTA = :C");
        q.bind("C", cuenta);
        if (!q.abrirPrimera()) return FalloGastos{kCuentaNoExiste, "edCuenta1", true};
    }
    if (g.grabarGasto) {
        if (cuenta.isEmpty()) return FalloGastos{kSinCuenta, "edCuenta1"};
        if (!(g.importe > Money())) return FalloGastos{kSinImporte, "edImp1"};
        if (g.descripcion.trimmed().isEmpty()) return FalloGastos{kSinDescripcion, "Eddescripcion"};
    }
    return std::nullopt;
}

namespace {

struct ReciboBloqueado {
    bool cobrado = false;
    int comunidad = 0;
    int cuentaCobro = 0;
    Money pagado;
};

// Locks the receipt's row and reads it again: another workstation may have returned it.
ReciboBloqueado bloquear(Tdm& m, int recibo) {
    Consulta q = consulta(m, "SELECT CODCOMUNIDAD, COALESCE(CODCUENTACOBRO, 0), COALESCE(AEUROIMPORTE, 0), "
                             "COALESCE(AEUROPRINCIPAL, 0) FROM VOLUNTA WHERE CODRECAUDACION = :R WITH LOCK");
    q.bind("R", recibo);
    ReciboBloqueado r;
    // A receipt that vanished comes back as not collected, so the apply skips it.
    if (!q.abrirPrimera()) return r;
    r.comunidad = q.campo(0).asInt();
    r.cuentaCobro = q.campo(1).asInt();
    r.pagado = q.campo(2).asMoney();
    // Collected means principal above 0 at the moment of the lock; pagado keeps AEUROIMPORTE
    // before the return for the history difference.
    r.cobrado = q.campo(3).asMoney() > Money();
    return r;
}

Money pagado(Tdm& m, int recibo) {
    Consulta q = consulta(m, "SELECT COALESCE(AEUROIMPORTE, 0) FROM VOLUNTA WHERE CODRECAUDACION = :R");
    q.bind("R", recibo);
    return q.abrirPrimera() ? q.campo(0).asMoney() : Money();
}

void aplicarUna(Tdm& m, const LineaDevolucion& l, const GastosDevolucion& g, const ReciboBloqueado& r) {
    QDate fecha = l.t.fecha.isValid() ? l.t.fecha : QDate::currentDate();
    // With no date in the file, or one in a closed period, the return is dated today.
    if (FechaEnPeriodoCerrado(m, r.comunidad, fecha)) fecha = QDate::currentDate();
    const QDateTime momento(fecha, QTime(0, 0));

    Consulta u = consulta(m, "UPDATE VOLUNTA SET DEVUELTO = 'S', FECHADEVOLUCION = :F, MOTIVODEVOLUCION = :M "
                             "WHERE CODRECAUDACION = :R");
    u.bind("F", fecha).bind("M", QString(kMotivo)).bind("R", l.recibo);
    u.execute();

    Procedimiento e(m.datos, m.transacion, "ELIMINACOBRO");
    e.bind("ICODRECAUDACION", l.recibo).bind("IFECHA", fecha).bind("DEVOLUCION", "S");
    // The collection is removed with the return flag set, on the same date as the receipt's
    // return.
    e.ejecutar();

    const QString cuenta = g.cuenta.trimmed();
    // The fee is charged only with both a positive amount and an account; an expense invoice is
    // added only when grabarGasto is also set.
    if (g.importe > Money() && !cuenta.isEmpty()) {
        Procedimiento s(m.datos, m.transacion, "SPGASTO_DEVOLUCION");
        s.bind("ICODRECAUDACION", l.recibo)
            .bind("IMPORTE_GASTO", QVariant::fromValue(g.importe))
            .bind("CUENTA_GASTO", cuenta);
        s.ejecutar();
        if (g.grabarGasto) {
            Entradas::FacturaGasto f;
            f.comunidad = r.comunidad;
            f.tipo = "GASTO";
            f.descripcion = g.descripcion.trimmed();
            f.fecha = g.fechaAlta;
            f.cuentaContable = cuenta;
            f.base = g.importe;
            f.total = g.importe;
            const int gasto = Entradas::GrabarFacturaGasto(f);
            Procedimiento c(m.datos, m.transacion, "DARCOBROGASTO");
            // The new expense is paid on its registration date from the receipt's collection
            // account, 0 when that is null.
            c.bind("CODGASTO", gasto)
                .bind("FECHACOBRO", QDateTime(g.fechaAlta, QTime(0, 0)))
                .bind("EUROIMPORTE", QVariant::fromValue(g.importe))
                .bind("CODCUENTACLI", r.cuentaCobro);
            c.ejecutar();
        }
    }

    Procedimiento h(m.datos, m.transacion, "SPVOLUNTA_HISTORICO");
    h.bind("CODRECAUDACION", l.recibo)
        .bind("FECHA", momento)
        .bind("MAQUINA", DameNombreEquipo())
        .bind("MOVIMIENTO", QString(kMovimiento))
        .bind("IMPORTE", QVariant::fromValue(r.pagado - pagado(m, l.recibo)));
    h.ejecutar();
}

}  // namespace

ResultadoDevoluciones AplicarDevoluciones(const ListaDevoluciones& l, const GastosDevolucion& g, Tdm& m,
                                          const std::function<void(int, int)>& progreso) {
    ResultadoDevoluciones res;
    {
        GuardaSavepoint unidad(m.transacion);
        int hechas = 0;
        for (const LineaDevolucion& linea : l.lineas) {
            // Progress is reported before each line, counting every line including those skipped
            // as not applicable.
            if (progreso) progreso(hechas++, int(l.lineas.size()));
            if (linea.estado != EstadoDevolucion::Aplicable) continue;
            try {
                const ReciboBloqueado r = bloquear(m, linea.recibo);
                // A receipt no longer collected once locked goes to omitidas instead of stopping
                // the run.
                if (!r.cobrado) {
                    res.omitidas << linea.t.referencia;
                    continue;
                }
                aplicarUna(m, linea, g, r);
                ++res.aplicadas;
            } catch (const ErrorBD& e) {
                // A lock held by another workstation becomes kOtroPuesto; any other failure names
                // the reference it stopped at, and any throw leaves the savepoint unconfirmed and
                // skips the file record and the commit.
                if (e.esConflictoBloqueo()) throw ErrorDevoluciones(kOtroPuesto, tmAtencion);
                throw ErrorDevoluciones(QString(kFallo).arg(linea.t.referencia, e.mensaje()), tmError);
            } catch (const ErrorDevoluciones&) {
                throw;
            } catch (const std::exception& e) {
                throw ErrorDevoluciones(QString(kFallo).arg(linea.t.referencia, QString::fromUtf8(e.what())), tmError);
            }
        }
        Consulta r = consulta(m, "INSERT INTO DEVOLUCIONES_FICHEROS (CODIGO, HUELLA, NOMBRE, FECHA, MAQUINA, "
                                 "DEVOLUCIONES) VALUES (NEXT VALUE FOR GEN_DEVOLUCIONES_FICHEROS, :H, :N, "
                                 "CURRENT_TIMESTAMP, :M, :D)");
        // The file is recorded even when no return was applied, with its name cut to 255
        // characters and the count applied.
        r.bind("H", l.huella).bind("N", l.nombre.left(255)).bind("M", DameNombreEquipo()).bind("D", res.aplicadas);
        r.execute();
        unidad.confirmar();
    }
    // The commit comes after the guard's scope has closed.
    m.transacion.commitRetainingFueraDeUnidad();
    return res;
}
