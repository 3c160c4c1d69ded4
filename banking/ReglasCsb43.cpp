/*
 * Reads bank statements in the fixed 80-column CSB43 layout and stores them in CSB43_CABECERA and
 * CSB43_DETALLE. LeerCsb43 splits the text into numbered lines and parses record 11 as a statement
 * header, 22 as a movement, 23 as the previous movement's description, 33 as the statement's
 * totals and 88 as the end of file, checking totals against a running Cuadre. ImportarCsb43
 * matches each statement to an active community's account, skips statements already stored by
 * comparing SHA-256 fingerprints of header and movements, and inserts the rest inside one
 * savepoint. Concept codes map to names both in C++ and as an SQL DECODE expression.
 */
#include "ReglasCsb43.h"
#include "ErrorBD.h"
#include "Procedimiento.h"
#include "ReglasSepa.h"
#include "umensajes.h"
#include <QCryptographicHash>
#include <QHash>
#include <QSet>

using namespace TextosCsb43;

namespace {

// Each kept line is padded to this width so any position up to 80 can be read.
constexpr int kAncho = 80;

struct Linea {
    int numero;
    QString texto;   // padded to 80
};

// Positions are 1-based and inclusive: campo(l, 3, 6) returns the four characters at indexes 2 to
// 5.
QString campo(const Linea& l, int desde, int hasta) { return l.texto.mid(desde - 1, hasta - desde + 1); }

ErrorCsb43 error(const QString& t) { return ErrorCsb43(t, tmError); }

// Any non-digit, spaces included, throws with the line number, the range and the text; a 14-digit
// field fits easily in qint64.
qint64 cifras(const Linea& l, int desde, int hasta) {
    const QString s = campo(l, desde, hasta);
    for (QChar c : s)
        if (c < '0' || c > '9') throw error(QString(kNoNumerico).arg(l.numero).arg(desde).arg(hasta).arg(s));
    return s.toLongLong();
}

// Amounts are whole cents: "00000000012345" becomes 123.45.
Money centimos(const Linea& l, int desde, int hasta) { return Money::fromCents(cifras(l, desde, hasta)); }

// YYMMDD as day DD, month MM of 2000 + YY; "000000" is an invalid date when `cero` allows it.
QDate fecha(const Linea& l, int desde, bool cero = false) {
    // Checked as digits first, so letters fail with the numeric error; a month of 13 or a day of
    // 32 gives an invalid QDate and throws kFechaMal.
    cifras(l, desde, desde + 5);
    const QString s = campo(l, desde, desde + 5);
    if (cero && s == "000000") return QDate();
    const QDate d(2000 + s.left(2).toInt(), s.mid(2, 2).toInt(), s.mid(4, 2).toInt());
    if (!d.isValid()) throw error(QString(kFechaMal).arg(l.numero).arg(s));
    return d;
}

// Trims and pads with zeros on the left: 12 padded to 4 becomes "0012", so a bank read as a number
// compares equal across records.
QString rellenar(const QString& s, int n) { return s.trimmed().rightJustified(n, '0'); }

// Runs of spaces collapse to one and the result is cut to 45 characters, the width later stored in
// DESCONCEPTO.
QString descripcion23(const Linea& l) {
    QString s = campo(l, 5, 80);
    while (s.contains("  ")) s.replace("  ", " ");
    return s.trimmed().left(45);
}

// A statement's running check: its 22 records by key, those dated "000000" included.
struct Cuadre {
    // Counts and sums of debit and credit movements, compared with record 33.
    int debes = 0, haberes = 0;
    Money debe, haber;
    Money apertura;   // signed: a debit balance is negative
    // Line numbers of the statement's last 22 and 33, used after the loop to detect a statement
    // cut short.
    int ultimo22 = 0, ultimo33 = 0;
};

}  // namespace

QVector<ExtractoCsb43> LeerCsb43(const QByteArray& entrada) {
    QString texto;
    // A UTF-8 byte order mark selects UTF-8 and is dropped; any other input is decoded as
    // Windows-1252.
    if (entrada.startsWith("\xEF\xBB\xBF"))
        texto = QString::fromUtf8(entrada.mid(3));
    else
        texto = Sepa::DecodificarWindows1252(entrada);
    QVector<Linea> lineas;
    {
        int n = 0;
        qsizetype desde = 0;
        // Splits on '\n' and drops a trailing '\r', so both line-ending styles work; n counts
        // every physical line, blanks included, so messages cite the file's own line numbers.
        while (desde < texto.size()) {
            qsizetype fin = texto.indexOf('\n', desde);
            if (fin < 0) fin = texto.size();
            QString t = texto.mid(desde, fin - desde);
            if (t.endsWith('\r')) t.chop(1);
            ++n;
            desde = fin + 1;
            // Blank lines are skipped; short lines are padded, longer ones kept as they are.
            if (t.trimmed().isEmpty()) continue;
            if (t.size() < kAncho) t = t.leftJustified(kAncho, ' ');
            lineas.push_back({n, t});
        }
    }
    // Empty input, or a first record other than 11, is reported as not this format, at information
    // level rather than as an error.
    if (lineas.isEmpty() || !lineas.first().texto.startsWith("11")) throw ErrorCsb43(kNoFormato, tmInformacion);

    QVector<ExtractoCsb43> r;
    Cuadre c;
    bool hay33 = false;
    // Every record except a stored 22 resets it, so only a 23 directly after a kept movement uses
    // it.
    MovimientoCsb43* anterior = nullptr;   // the 22 a following 23 describes
    // Each record adds one: most through the increment at the loop's end, a 22 through its own
    // increment before continue.
    int registros = 0;
    for (const Linea& l : lineas) {
        const QString tipo = l.texto.left(2);
        if (tipo == "11") {
            ExtractoCsb43 e;
            e.linea = l.numero;
            // Bank and branch are read as numbers and re-padded to four digits, the same way
            // record 33 is compared.
            e.banco = rellenar(QString::number(cifras(l, 3, 6)), 4);
            e.sucursal = rellenar(QString::number(cifras(l, 7, 10)), 4);
            // The account is checked as digits but kept as text, so its leading zeros stay.
            cifras(l, 11, 20);
            e.cuenta = campo(l, 11, 20);
            e.inicio = fecha(l, 21);
            e.fin = fecha(l, 27);
            const Money saldo = centimos(l, 34, 47);
            (campo(l, 33, 33) == "1" ? e.saldoDebe : e.saldoHaber) = saldo;
            e.nombre = campo(l, 52, 77).trimmed();
            r.push_back(std::move(e));
            // Each 11 starts a new check; a debit opening of 100.00 becomes -100.00.
            c = Cuadre();
            c.apertura = campo(l, 33, 33) == "1" ? -saldo : saldo;
            anterior = nullptr;
        } else if (tipo == "22") {
            MovimientoCsb43 mv;
            mv.linea = l.numero;
            mv.banco = rellenar(QString::number(cifras(l, 7, 10)), 4);
            // "000000" is allowed here and gives an invalid date.
            mv.operacion = fecha(l, 11, true);
            mv.valor = fecha(l, 17, true);
            mv.concepto = campo(l, 23, 24);
            mv.propio = campo(l, 25, 27);
            const Money importe = centimos(l, 29, 42);
            if (campo(l, 28, 28) == "1") {
                mv.debe = importe;
                ++c.debes;
                c.debe += importe;
            } else {
                mv.haber = importe;
                ++c.haberes;
                c.haber += importe;
            }
            mv.numdoc = campo(l, 43, 52).trimmed();
            mv.referencia1 = campo(l, 53, 64).trimmed();
            mv.referencia2 = campo(l, 65, 80).trimmed();
            // Positions 53 to 68 overlap both references: all of referencia1 and the start of
            // referencia2.
            mv.descripcion = campo(l, 53, 68);   // as it stands, unless a record 23 follows
            c.ultimo22 = l.numero;
            anterior = nullptr;
            // A movement without a valid operation date is counted in the totals but not stored,
            // and any 23 after it is dropped.
            if (mv.operacion.isValid()) {
                r.back().movimientos.push_back(std::move(mv));
                anterior = &r.back().movimientos.back();
            }
            ++registros;
            continue;
        } else if (tipo == "23") {
            // c.ultimo22 is reset by each 11, so a 23 before any movement of its statement throws.
            if (c.ultimo22 == 0) throw error(QString(kComplementoSuelto).arg(l.numero));
            // Only the first 23 after a movement replaces its description; later ones find
            // anterior null.
            if (anterior) anterior->descripcion = descripcion23(l);
            anterior = nullptr;
        } else if (tipo == "33") {
            hay33 = true;
            // r is never empty here, because the first record must be 11.
            const ExtractoCsb43& e = r.back();
            QStringList mal;
            if (rellenar(QString::number(cifras(l, 3, 6)), 4) != e.banco || rellenar(QString::number(cifras(l, 7, 10)), 4) != e.sucursal ||
                campo(l, 11, 20) != e.cuenta)
                mal << "cuenta";
            if (cifras(l, 21, 25) != c.debes || centimos(l, 26, 39) != c.debe) mal << "debe";
            if (cifras(l, 40, 44) != c.haberes || centimos(l, 45, 58) != c.haber) mal << "haber";
            const Money cierre = centimos(l, 60, 73);
            const Money firmado = campo(l, 59, 59) == "1" ? -cierre : cierre;
            // Example: credit opening 500.00, debits 120.00 and credits 30.00 expect a closing of
            // 500.00 - 120.00 + 30.00 = 410.00, credit-signed.
            if (firmado != c.apertura - c.debe + c.haber) mal << "saldo final";
            // Every mismatch is collected and reported together in one error.
            if (!mal.isEmpty()) throw error(QString(kTotalesMal).arg(l.numero).arg(mal.join(", ")));
            c.ultimo33 = l.numero;
            anterior = nullptr;
        } else if (tipo == "88") {
            // Positions 3 to 20 must be digits and are otherwise ignored.
            cifras(l, 3, 20);
            const qint64 dice = cifras(l, 21, 26);
            // The count covers every non-blank line before this 88, since the 88 adds itself only
            // afterwards.
            if (dice != registros) throw error(QString(kFinMal).arg(l.numero).arg(dice).arg(registros));
            anterior = nullptr;
        } else {
            anterior = nullptr;
        }
        ++registros;
    }
    // A last statement with movements after the last totals record was cut short.
    if (hay33 && c.ultimo22 > c.ultimo33) throw error(QString(kCortado).arg(c.ultimo22));
    // A whole file ends with its record 88: without it later statements may be missing.
    if (!lineas.last().texto.startsWith("88")) throw error(QString(kSinFin).arg(lineas.last().numero));
    return r;
}

namespace {

// Each query runs on the given module's database and transaction.
Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }

// Wraps Money so amounts are bound as money values.
QVariant dinero(const Money& v) { return QVariant::fromValue(v); }

// What makes two copies of a statement the same: its account, dates, opening balance and
// movements in order.
QByteArray huella(const QString& cuenta, const QDate& inicio, const QDate& fin, Money debe, Money haber,
                  const std::function<bool(QString&)>& siguiente) {
    // Header fields are joined with "|" and each movement adds a line; siguiente fills the next
    // movement and returns false when none is left, so the same hash can be built from a parsed
    // statement or from stored rows.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData((cuenta + "|" + inicio.toString(Qt::ISODate) + "|" + fin.toString(Qt::ISODate) + "|" + debe.toString(2) + "|" +
               haber.toString(2))
                  .toUtf8());
    QString m;
    while (siguiente(m)) h.addData(("\n" + m).toUtf8());
    return h.result();
}

QString textoMovimiento(const QDate& op, const QDate& valor, const QString& concepto, const QString& propio, Money debe,
                        Money haber, const QString& numdoc, const QString& ref1, const QString& ref2) {
    // Amounts to two decimals and trimmed texts, so padding in the file or the database does not
    // change the hash.
    return QStringList{op.toString(Qt::ISODate), valor.toString(Qt::ISODate), concepto.trimmed(), propio.trimmed(),
                       debe.toString(2), haber.toString(2), numdoc.trimmed(), ref1.trimmed(), ref2.trimmed()}
        .join('|');
}

QByteArray huellaExtracto(const ExtractoCsb43& e) {
    int i = 0;
    // The account is bank, branch and account concatenated, as in yaImportado's stored-row hash.
    return huella(e.banco + e.sucursal + e.cuenta, e.inicio, e.fin, e.saldoDebe, e.saldoHaber, [&](QString& s) {
        if (i >= e.movimientos.size()) return false;
        const MovimientoCsb43& mv = e.movimientos[i++];
        s = textoMovimiento(mv.operacion, mv.valor, mv.concepto, mv.propio, mv.debe, mv.haber, mv.numdoc, mv.referencia1,
                            mv.referencia2);
        return true;
    });
}

bool yaImportado(Tdm& m, const ExtractoCsb43& e) {
    // Candidates are found by header columns first; the fingerprint is computed only when some
    // exist.
    Consulta c = consulta(m, "SELECT CODIGO FROM CSB43_CABECERA WHERE BANCO = :B AND SUCURSAL = :S AND CUENTA = :C "
                             "AND FECHAINICIO = :I AND FECHAFIN = :F AND SALDO_DEBE = :D AND SALDO_HABER = :H");
    c.bind("B", e.banco).bind("S", e.sucursal).bind("C", e.cuenta).bind("I", e.inicio).bind("F", e.fin);
    c.bind("D", dinero(e.saldoDebe)).bind("H", dinero(e.saldoHaber));
    c.open();
    QList<int> codigos;
    while (c.next()) codigos << c.campo(0).asInt();
    c.close();
    if (codigos.isEmpty()) return false;
    const QByteArray buscada = huellaExtracto(e);
    // The fingerprint depends on order, so stored movements are read in CODIGO order.
    Consulta d = consulta(m, "SELECT FECHAOPERACION, FECHAVALOR, CODCONCEPTO, CODCONCEPTO_PROPIO, IMPORTE_DEBE, "
                             "IMPORTE_HABER, NUMDOC, REFERENCIA1, REFERENCIA2 FROM CSB43_DETALLE WHERE CODCABECERA = :C "
                             "ORDER BY CODIGO");
    for (int codigo : codigos) {
        // One query is reused for each candidate, closed before it is rebound.
        d.close();
        d.bind("C", codigo);
        d.open();
        const QByteArray h = huella(e.banco + e.sucursal + e.cuenta, e.inicio, e.fin, e.saldoDebe, e.saldoHaber,
                                    [&](QString& s) {
                                        if (!d.next()) return false;
                                        s = textoMovimiento(d.campo(0).asDate(), d.campo(1).asDate(), d.campo(2).asString(),
                                                            d.campo(3).asString(), d.campo(4).asMoney(),
                                                            d.campo(5).asMoney(), d.campo(6).asString(),
                                                            d.campo(7).asString(), d.campo(8).asString());
                                        return true;
                                    });
        // Any candidate with the same fingerprint makes the statement a duplicate.
        if (h == buscada) return true;
    }
    return false;
}

}  // namespace

ResultadoCsb43 ImportarCsb43(const QVector<ExtractoCsb43>& extractos, Tdm& m,
                             const std::function<void(int, int)>& progreso) {
    ResultadoCsb43 res;
    {
        // The whole import runs in one savepoint; an exception leaves it unconfirmed.
        GuardaSavepoint unidad(m.transacion);
        try {
            // When several active communities share the account, ORDER BY with FIRST 1 takes the
            // lowest account code.
            Consulta cuenta = consulta(m, "SELECT FIRST 1 K.CODIGO, K.CODCOMUNIDAD FROM COMUN_CUENTASCLIENTE K "
                                          "JOIN COMUNIDAD C ON C.CODIGO = K.CODCOMUNIDAD WHERE C.ACTIVA = 'S' "
                                          "AND K.BANCO = :B AND K.SUCURSAL = :S AND K.CUENTA = :C ORDER BY K.CODIGO");
            Consulta bloqueo = consulta(m, "SELECT CODIGO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :C WITH LOCK");
            Consulta cabecera = consulta(m, "INSERT INTO CSB43_CABECERA (CODIGO, CODCOMUNIDAD, CODCUENTACLIENTE, BANCO, "
                                            "SUCURSAL, CUENTA, FECHAINICIO, FECHAFIN, SALDO_DEBE, SALDO_HABER, "
                                            "NOMBRE_CLIENTE, CONTABILIZADO) VALUES (:K, :CO, :CU, :B, :S, :C, :I, :F, "
                                            ":D, :H, :N, 'N')");
            Consulta detalle = consulta(m, "INSERT INTO CSB43_DETALLE (CODIGO, CODCABECERA, BANCO, FECHAOPERACION, "
                                           "FECHAVALOR, CODCONCEPTO, CODCONCEPTO_PROPIO, DESCONCEPTO, IMPORTE_DEBE, "
                                           "IMPORTE_HABER, NUMDOC, REFERENCIA1, REFERENCIA2, CONTABILIZAR) VALUES "
                                           "(NEXT VALUE FOR GEN_CSB43DETALLE, :K, :B, :O, :V, :CC, :CP, :DC, :D, :H, "
                                           ":N, :R1, :R2, 'S')");
            QSet<QString> avisadas;
            int hechos = 0;
            for (const ExtractoCsb43& e : extractos) {
                if (progreso) progreso(hechos++, int(extractos.size()));
                cuenta.close();
                cuenta.bind("B", e.banco).bind("S", e.sucursal).bind("C", e.cuenta);
                // With no active account, the statement is skipped and a warning is added once per
                // account.
                if (!cuenta.abrirPrimera()) {
                    const QString clave = e.banco + e.sucursal + e.cuenta;
                    if (!avisadas.contains(clave)) {
                        avisadas.insert(clave);
                        res.avisos << QString(kCuentaNoExiste).arg(e.banco, e.sucursal, e.cuenta);
                    }
                    continue;
                }
                const int codCuenta = cuenta.campo(0).asInt();
                const int comunidad = cuenta.campo(1).asInt();
                cuenta.close();
                // Two imports at once: the second one waits for nothing and is told.
                bloqueo.close();
                bloqueo.bind("C", codCuenta);
                // The row lock comes before the duplicate check, so the check and the inserts run
                // while the account is held.
                bloqueo.abrirPrimera();
                bloqueo.close();
                if (yaImportado(m, e)) {
                    res.avisos << QString(kDuplicado).arg(e.cuenta, e.inicio.toString("dd/MM/yyyy"),
                                                          e.fin.toString("dd/MM/yyyy"));
                    continue;
                }
                // The header code comes from the COD_CSB43CABECERA procedure's CODIGO output.
                Procedimiento p(m.datos, m.transacion, "COD_CSB43CABECERA");
                p.ejecutar();
                const int codigo = p.salida("CODIGO").asInt();
                cabecera.bind("K", codigo).bind("CO", comunidad).bind("CU", codCuenta).bind("B", e.banco);
                cabecera.bind("S", e.sucursal).bind("C", e.cuenta).bind("I", e.inicio).bind("F", e.fin);
                // The holder's name is cut to 35 characters.
                cabecera.bind("D", dinero(e.saldoDebe)).bind("H", dinero(e.saldoHaber)).bind("N", e.nombre.left(35));
                cabecera.execute();
                for (const MovimientoCsb43& mv : e.movimientos) {
                    detalle.bind("K", codigo).bind("B", mv.banco).bind("O", mv.operacion);
                    // An invalid value date is stored as NULL; the operation date is always valid,
                    // since the parser drops the rest.
                    detalle.bind("V", mv.valor.isValid() ? QVariant(mv.valor) : QVariant());
                    detalle.bind("CC", mv.concepto).bind("CP", mv.propio).bind("DC", mv.descripcion.left(45));
                    detalle.bind("D", dinero(mv.debe)).bind("H", dinero(mv.haber)).bind("N", mv.numdoc);
                    detalle.bind("R1", mv.referencia1).bind("R2", mv.referencia2);
                    detalle.execute();
                }
                // Only inserted statements count towards the result.
                ++res.importados;
                res.movimientos += int(e.movimientos.size());
            }
        } catch (const ErrorBD& e) {
            // A lock conflict becomes the other-workstation warning; other database errors are
            // rethrown unchanged, and both leave the savepoint unconfirmed.
            if (e.esConflictoBloqueo()) throw ErrorCsb43(kOtroPuesto, tmAtencion);
            throw;
        }
        unidad.confirmar();
    }
    // The commit runs only after the savepoint's scope has closed.
    m.transacion.commitRetainingFueraDeUnidad();
    return res;
}

void BorrarExtractoCsb43(int codigo, Tdm& m) {
    {
        GuardaSavepoint unidad(m.transacion);
        Consulta d = consulta(m, "DELETE FROM CSB43_CABECERA WHERE CODIGO = :C");
        d.bind("C", codigo);
        d.execute();
        unidad.confirmar();
    }
    m.transacion.commitRetainingFueraDeUnidad();
}

namespace {
// Two-digit concept codes paired with their names.
const std::pair<const char*, const char*> kConceptos[] = {
    {"01", "REINTEGRO"},         {"02", "INGRESO"},          {"03", "DOMICILIACION"},
    {"04", "TRANSFERENCIA"},     {"05", "AMORTIZACION"},     {"06", "REMESAS"},
    {"07", "SUBCRIPCION"},       {"08", "DIVIDENDOS"},       {"09", "OPERACION BOLSA"},
    {"10", "CHEQUE GASOLINA"},   {"11", "CAJERO AUTOMATICO"}, {"12", "TARJETAS CREDITO/DEBIDO"},
    {"13", "OPERA.EXTRANJERO"},  {"14", "DEVOLUCION"},       {"15", "NOMINA"},
    {"16", "TIMBRES/POLIZA"},    {"17", "INTERESES/COMISIONES"}, {"98", "ANULACIONES"},
    {"99", "VARIOS"},
};
}  // namespace

QString DescripcionConceptoCsb43(const QString& codigo) {
    for (const auto& [c, t] : kConceptos)
        if (codigo.trimmed() == c) return t;
    return {};
}

QString SqlDescripcionConceptoCsb43(const QString& columna) {
    // For column X this builds DECODE(TRIM(X), '01', 'REINTEGRO', ..., ''), so unknown codes give
    // '' as in DescripcionConceptoCsb43.
    QString s = "DECODE(TRIM(" + columna + ")";
    for (const auto& [c, t] : kConceptos) s += QString(", '%1', '%2'").arg(c, t);
    return s + ", '')";
}
