// An office with years behind it: N communities (300; TV_BENCH_COMUNIDADES lowers it) of 40
// properties each, two bank accounts per community, at one year and at ten years of history.
// The history is made month by month with the program's own routines:
//   - the previous month's batches applied (AplicarCobrosRemesa, DARCOBRODOMI) on their charge
//     date, and one direct-debited receipt in forty of them returned through the return file
//     (LeerDevoluciones, ListarDevoluciones, AplicarDevoluciones);
//   - the month's receipts issued for all the communities (Generar, one unit, committed): half the
//     properties pay by direct debit, the other half at the desk;
//   - the desk: nine receipts in ten of the month paid (DARCOBRO), one in fifty of those undone
//     again (ELIMINACOBRO), and half of what is still owed from a year before paid;
//   - two invoices per community saved by the expense rules (LoteGastos) and paid (DARCOBROGASTO)
//     from the community's second account;
//   - one Norm 43 file for every account of the office with five movements each, read and
//     imported (LeerCsb43, ImportarCsb43).
// The communities, owners, properties and accounts themselves are written once at the start.
// Each step of a month is one unit with one commit for the whole office; after the month the
// workstation's transaction is renewed, as after the idle spell between one month and the next.
//
// The databases are built once and kept in a folder (TV_BENCH_OFICINA_CARPETA, by default
// bench-oficina under the build tree) whose name carries the size and the version of this
// recipe (kReceta: raise it whenever the history changes), with the office as it stood after
// one year and after ten; a run only measures, on copies. A kept database is opened once before
// it is copied, so a newer program's schema upgrade is applied to it and not to every copy. The
// small size (TV_BENCH_PEQUENO: 2 communities of 5 properties, one and two years) is built every
// time in a temporary folder. TV_BENCH_DETALLE=1 prints each month's steps while building.
//
// Measured at both sizes, on a copy: one community's closing of the last year (CrearCierre; the
// closing is deleted again outside the timing), one month issued for all the communities with
// its commit (each run on a fresh copy), and for one community its batches window, one owner's
// receipts window, its receipts ledger, its last batch's SEPA file and its pending-receipts
// listing's rows; and the office's pending-receipts listing's rows (µs per row). The closing
// table gives each figure's median at both sizes and their proportion.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "Conexion.h"
#include "Consulta.h"
#include "DatosLista.h"
#include "LecturasTablas.h"
#include "ReglasCsb43.h"
#include "ReglasDevoluciones.h"
#include "ReglasDomiciliados.h"
#include "ReglasGastos.h"
#include "ReglasLiquidaciones.h"
#include "ReglasListados.h"
#include "ReglasRemesas.h"
#include "moduloDatos.h"
#include "uControlCaja.h"
#include "uRecibosInmueble.h"
#include "uRemesa.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>

#ifndef TV_BENCH_CARPETA
#define TV_BENCH_CARPETA "."
#endif

namespace {
using fallo_rapido::SinErrores;

constexpr int kReceta = 2;
const int kComunidades = qEnvironmentVariableIntValue("TV_BENCH_COMUNIDADES") > 0
                             ? qEnvironmentVariableIntValue("TV_BENCH_COMUNIDADES")
                             : fallo_rapido::Tamano(300, 2);
const int kFincas = fallo_rapido::Tamano(40, 5);
const int kAnosLargo = fallo_rapido::Tamano(10, 2);
const int kVeces = fallo_rapido::Veces(5);
const bool kDetalle = qEnvironmentVariableIntValue("TV_BENCH_DETALLE") > 0;

// Community C: accounts 2C - 1 (collections) and 2C (expenses); property and owner C * 1000 + F.
int inmueble(int c, int f) { return c * 1000 + f; }
// The community measured: one in the middle of the office.
int comunidadMedida() { return (kComunidades + 1) / 2; }

// Month N of the history: issued on the 10th, charged on the 5th of the next month.
QDate emisionDe(int n) { return QDate(2016, 1, 10).addMonths(n); }
QDate cargoDe(int n) { return emisionDe(n).addDays(25); }

QString fechaSql(const QDate& d) { return "DATE '" + d.toString(Qt::ISODate) + "'"; }
QString N(qint64 v, int n) { return QString::number(v).rightJustified(n, '0'); }

std::vector<int> comunidades() {
    std::vector<int> r;
    for (int c = 1; c <= kComunidades; ++c) r.push_back(c);
    return r;
}

void x(Tdm& t, const QString& sql) { t.datos.ejecutarDirecto(sql, t.transacion.handle()); }

void copiarCarpeta(const QString& origen, const QString& destino) {
    QDir().mkpath(destino);
    for (const QString& f : QDir(origen).entryList(QDir::Files)) {
        QFile::remove(destino + "/" + f);
        if (!QFile::copy(origen + "/" + f, destino + "/" + f))
            fallo_rapido::Parar("no se ha podido copiar " + origen + "/" + f + " en " + destino);
    }
    // The copy reaches the disk now: written back later, its gigabytes would stand in front of
    // the measured commits' synchronous writes.
    ::sync();
}

double carga() {
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : 0;
}

// ---- The office ------------------------------------------------------------------------------

void darDeAlta(Tdm& t) {
    x(t, "INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('2100', 'CAIXA', 'CAIXESBBXXX')");
    for (const char* k : {"UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6260000', 'LUZ') MATCHING (CUENTA)",
                          "UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6220000', 'REPARACIONES') "
                          "MATCHING (CUENTA)",
                          "UPDATE OR INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('7000000', 'CUOTAS') "
                          "MATCHING (CUENTA)"})
        x(t, k);
    // Accounts: bank 2100, branch 0418, number the account's code in ten digits. Odd properties
    // pay by direct debit (their mandate's reference the property's code).
    x(t, QString("EXECUTE BLOCK AS DECLARE C INTEGER = 1; DECLARE F INTEGER; DECLARE K INTEGER; DECLARE A INTEGER; "
                 "DECLARE N VARCHAR(10); BEGIN WHILE (C <= %1) DO BEGIN "
                 "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ORDENANZA, ACTIVA, CODCUENTACOBRO, PRESENTADOR_NIF, "
                 "PRESENTADOR_NOMBRE, PRESENTADOR_SUFIJO) VALUES (:C, 'COMUNIDAD ' || LPAD(:C, 3, '0'), 'H' || "
                 "LPAD(:C, 8, '0'), 'IMPORTE MANUAL', 'S', 2 * :C - 1, 'B12345678', 'ADMINISTRACION DE FINCAS', '000'); "
                 "A = 2 * :C - 1; WHILE (A <= 2 * :C) DO BEGIN N = LPAD(:A, 10, '0'); "
                 "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
                 "CUENTA2, CUENTA3, SUFIJO, ALIAS, SALDO, FECHAINICIO) VALUES (:A, :C, 'ES91', '2100', '0418', '00', :N, "
                 "'00' || SUBSTRING(:N FROM 1 FOR 2), SUBSTRING(:N FROM 3 FOR 4), SUBSTRING(:N FROM 7 FOR 4), '001', "
                 "IIF(MOD(:A, 2) = 1, 'COBROS', 'PAGOS'), 20000, DATE '2015-12-31'); A = A + 1; END "
                 "INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (10 * :C, :C, 'VIVIENDA'); "
                 "INSERT INTO COMUNIDAD_CONCEPTOS (CODIGO, CODCOMUNIDAD, DESCONCEPTO, CUENTACONTABLE, ACTIVO) "
                 "VALUES (1, :C, 'CUOTA', '7000000', 'S'); "
                 "INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) VALUES (:C, 1, 'PORTAL', 'S'); "
                 "INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) VALUES (:C, 2, 'TODOS', 'N'); "
                 "INSERT INTO COMUNIDAD_CUENTAS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (:C, '6260000', 1); "
                 "INSERT INTO COMUNIDAD_CUENTAS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (:C, '6220000', 2); "
                 "F = 1; WHILE (F <= %2) DO BEGIN K = :C * 1000 + :F; "
                 "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, NIF, DIR, POB, PROVINCIA, PAIS) "
                 "VALUES (:K, :C, :F, 'PROPIETARIO ' || :K, LPAD(:K, 8, '0') || 'T', 'CALLE MAYOR', 'SEVILLA', "
                 "'SEVILLA', 'ESPAÑA'); "
                 "INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE, "
                 "COEFICIENTE, SALDO_INICIAL, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, CUENTA3, REFDOMICI, "
                 "FECHA_MANDATO) VALUES (:K, :C, :F, 'PISO ' || :F, 10 * :C, :K, 2.5, 0, "
                 "IIF(MOD(:F, 2) = 1, 'ES76', NULL), IIF(MOD(:F, 2) = 1, '2100', NULL), IIF(MOD(:F, 2) = 1, '0001', NULL), "
                 "IIF(MOD(:F, 2) = 1, '00', NULL), IIF(MOD(:F, 2) = 1, LPAD(:K, 10, '0'), NULL), "
                 "IIF(MOD(:F, 2) = 1, '0012', NULL), IIF(MOD(:F, 2) = 1, '3456', NULL), IIF(MOD(:F, 2) = 1, '7890', NULL), "
                 "IIF(MOD(:F, 2) = 1, LPAD(:K, 11, '0'), NULL), IIF(MOD(:F, 2) = 1, DATE '2015-06-01', NULL)); "
                 "F = F + 1; END "
                 "EXECUTE PROCEDURE ACTUALIZA_TABLAIMP(:C); "
                 "UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 40 + MOD(CODINMUEBLE, 7) WHERE CODCOMUNIDAD = :C; "
                 "C = C + 1; END END")
             .arg(kComunidades)
             .arg(kFincas));
    t.transacion.commitRetaining();
}

struct Reloj {
    QElapsedTimer t;
    QStringList pasos;
    Reloj() { t.start(); }
    void paso(const char* nombre) {
        pasos << QString("%1 %2 s").arg(nombre).arg(t.restart() / 1000.0, 0, 'f', 2);
    }
};

// The previous month's batches applied on their charge date, in one unit.
void aplicarRemesas(Tdm& t, int n) {
    std::vector<int> remesas;
    auto q = t.NuevaConsulta("SELECT CODREMESAS FROM REMESAS WHERE FECHAEMISION = :E AND APLICADO_DOMI = 'N' "
                             "ORDER BY CODREMESAS");
    q->bind("E", emisionDe(n - 1));
    q->open();
    while (q->next()) remesas.push_back(q->campo(0).asInt());
    GuardaSavepoint unidad(t.transacion);
    for (int r : remesas) AplicarCobrosRemesa(r, t);
    unidad.confirmar();
    t.transacion.commitRetaining();
}

// One direct-debited receipt in forty of the previous month's batches comes back in the bank's
// return file, dated two days after the charge. (The month's receipts are reached from its
// batches, "+ 0": without index statistics the join would start from every receipt.)
void devoluciones(Tdm& t, int n) {
    auto q = t.NuevaConsulta("SELECT V.REFRECIBO FROM REMESAS M JOIN VOLUNTA V ON V.CODREMESAS = M.CODREMESAS + 0 "
                             "WHERE M.FECHAEMISION = :E AND V.BANCO > '' AND MOD(V.CODRECAUDACION, 40) = 7 "
                             "ORDER BY V.CODRECAUDACION");
    q->bind("E", emisionDe(n - 1));
    q->open();
    QString s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:"
                "pain.002.001.03\"><CstmrPmtStsRpt><GrpHdr><MsgId>DEV" + N(n, 4) + "</MsgId></GrpHdr><OrgnlPmtInfAndSts>";
    int k = 0;
    const QString fecha = cargoDe(n - 1).addDays(2).toString(Qt::ISODate);
    while (q->next()) {
        s += "<TxInfAndSts><OrgnlEndToEndId>" + q->campo(0).asString().trimmed() +
             "</OrgnlEndToEndId><OrgnlTxRef><IntrBkSttlmDt>" + fecha + "</IntrBkSttlmDt></OrgnlTxRef></TxInfAndSts>\n";
        ++k;
    }
    if (k == 0) return;
    s += "</OrgnlPmtInfAndSts></CstmrPmtStsRpt></Document>\n";
    const ListaDevoluciones l = ListarDevoluciones(LeerDevoluciones(s.toUtf8()), t);
    if (!l.aplicable()) fallo_rapido::Parar(l.aviso);
    AplicarDevoluciones(l, GastosDevolucion{cargoDe(n - 1), {}, Money(), false, {}}, t);
}

// What this attachment has done so far: pages written and fetched, read in a unit of its own,
// and each table's rows (TV_BENCH_DETALLE).
struct Trabajo {
    qint64 escritas = 0, leidas = 0;
    QMap<QString, LecturasTabla> tablas;
};
Trabajo trabajo(Tdm& t) {
    Trabajo r;
    {
        Transaccion tr({&t.datos});
        tr.iniciar();
        {
            Consulta q(t.datos, tr,
                       "SELECT I.MON$PAGE_WRITES, I.MON$PAGE_FETCHES FROM MON$IO_STATS I JOIN MON$ATTACHMENTS A "
                       "ON A.MON$STAT_ID = I.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
            if (q.abrirPrimera()) r = {q.campo(0).asInt64(), q.campo(1).asInt64(), {}};
        }
        tr.commit();
    }
    r.tablas = LecturasTablas(t.datos);
    return r;
}

// The tables most read between two readings of the work done.
QString masLeidas(const Trabajo& a, const Trabajo& b) {
    std::vector<std::pair<qint64, QString>> v;
    for (auto it = b.tablas.begin(); it != b.tablas.end(); ++it) {
        const LecturasTabla& c = it.value();
        const LecturasTabla p = a.tablas.value(it.key());
        const qint64 leidas = c.orden - p.orden + c.indice - p.indice;
        const qint64 limpiadas = c.limpiadas - p.limpiadas + c.purgadas - p.purgadas;
        if (leidas > 0 || limpiadas > 0)
            v.push_back({leidas, QString("%1 %2+%3 (%4 limpiadas)")
                                     .arg(it.key())
                                     .arg(c.orden - p.orden)
                                     .arg(c.indice - p.indice)
                                     .arg(limpiadas)});
    }
    std::sort(v.begin(), v.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    QStringList l;
    for (size_t i = 0; i < v.size() && i < 8; ++i) l << v[i].second;
    return l.join(", ");
}

void emitir(Tdm& t, int n, const QString& texto) {
    const Trabajo antes = kDetalle ? trabajo(t) : Trabajo{};
    QElapsedTimer reloj;
    reloj.start();
    {
        GuardaSavepoint unidad(t.transacion);
        Generar(comunidades(), cargoDe(n), emisionDe(n), texto, "N", "N", "BENCH", {});
        unidad.confirmar();
    }
    const qint64 emitido = reloj.elapsed();
    const Trabajo emision = kDetalle ? trabajo(t) : Trabajo{};
    reloj.restart();
    t.transacion.commitRetaining();
    if (kDetalle) {
        const qint64 confirmado = reloj.elapsed();
        const Trabajo fin = trabajo(t);
        std::fprintf(stderr, "emisión %lld ms (%lld páginas escritas, %lld leídas), confirmación %lld ms (%lld escritas)\n  %s\n",
                     emitido, emision.escritas - antes.escritas, emision.leidas - antes.leidas, confirmado,
                     fin.escritas - emision.escritas, masLeidas(antes, emision).toUtf8().constData());
    }
}

// The desk, ten days after issue: the month's receipts of the properties without direct debit,
// nine in ten paid and one in fifty of those undone two days later; and half of what is still
// owed of the receipts of a year before (returned ones included) paid in full.
void caja(Tdm& t, int n) {
    const QString cobro = "TIMESTAMP '" + emisionDe(n).addDays(10).toString(Qt::ISODate) + " 10:00:00'";
    x(t, QString("EXECUTE BLOCK AS DECLARE R INTEGER; DECLARE I NUMERIC(18,4); DECLARE K INTEGER; BEGIN "
                 "FOR SELECT V.CODRECAUDACION, V.EUROIMPORTE - V.AEUROIMPORTE, V.CODCUENTACOBRO FROM REMESAS M "
                 "JOIN VOLUNTA V ON V.CODREMESAS = M.CODREMESAS + 0 WHERE M.FECHAEMISION = %1 "
                 "AND COALESCE(V.BANCO, '') = '' AND MOD(V.CODRECAUDACION, 10) <> 0 INTO :R, :I, :K DO BEGIN "
                 "EXECUTE PROCEDURE DARCOBRO :R, %3, :I, :K; "
                 "IF (MOD(:R, 50) = 1) THEN EXECUTE PROCEDURE ELIMINACOBRO :R, %4, 'N'; END "
                 "FOR SELECT V.CODRECAUDACION, V.EUROIMPORTE - V.AEUROIMPORTE, V.CODCUENTACOBRO FROM REMESAS M "
                 "JOIN VOLUNTA V ON V.CODREMESAS = M.CODREMESAS + 0 WHERE M.FECHAEMISION = %2 "
                 "AND V.EUROIMPORTE - V.AEUROIMPORTE > 0 AND MOD(V.CODRECAUDACION, 2) = 0 INTO :R, :I, :K DO "
                 "EXECUTE PROCEDURE DARCOBRO :R, %3, :I, :K; END")
             .arg(fechaSql(emisionDe(n)), fechaSql(emisionDe(n - 12)), cobro, fechaSql(emisionDe(n).addDays(12))));
    t.transacion.commitRetaining();
}

// Two invoices per community, saved in one unit by the expense rules, then paid from the
// community's second account.
void gastos(Tdm& t, int n) {
    const QDate alta = emisionDe(n).addDays(3);
    QStringList pagos;
    {
        GuardaSavepoint unidad(t.transacion);
        LoteGastos lote(t);
        for (int c = 1; c <= kComunidades; ++c)
            for (int g = 0; g < 2; ++g) {
                DatosGasto d;
                d.comunidad = c;
                d.descripcion = g == 0 ? "SUMINISTRO ELECTRICO" : "REPARACION ASCENSOR";
                d.fechaAlta = alta;
                d.numFactura = QString("F%1-%2").arg(n).arg(g);
                d.cuentaContable = g == 0 ? "6260000" : "6220000";
                d.base = d.total = Money::fromUnits(60 + (c * 7 + n * 3 + g * 11) % 140);
                d.cuentaCobro = 2 * c;
                d.anio = AnioArchivo(alta);
                const int codigo = lote.grabar(d);
                pagos << QString("EXECUTE PROCEDURE DARCOBROGASTO %1, TIMESTAMP '%2 09:00:00', %3, %4;")
                             .arg(codigo)
                             .arg(emisionDe(n).addDays(15).toString(Qt::ISODate))
                             .arg(d.total.toString(2))
                             .arg(2 * c);
            }
        unidad.confirmar();
    }
    t.transacion.commitRetaining();
    // The payments in blocks of a bounded text.
    for (int i = 0; i < pagos.size(); i += 200)
        x(t, "EXECUTE BLOCK AS BEGIN " + pagos.mid(i, 200).join(' ') + " END");
    t.transacion.commitRetaining();
}

// The bank's Norm 43 file of the month for every account of the office: three charges and two
// credits each.
QByteArray norma43(int n) {
    const QDate desde(emisionDe(n).year(), emisionDe(n).month(), 1), hasta = desde.addMonths(1).addDays(-1);
    const QString d = desde.toString("yyMMdd"), h = hasta.toString("yyMMdd");
    QStringList l;
    int registros = 0;
    for (int a = 1; a <= 2 * kComunidades; ++a) {
        const qint64 inicial = 2000000;
        l << "11" + QString("21000418") + N(a, 10) + d + h + "2" + N(inicial, 14) + "9783" +
                 QString("COMUNIDAD %1").arg((a + 1) / 2).leftJustified(26) + "   ";
        qint64 debe = 0, haber = 0;
        for (int m = 0; m < 5; ++m) {
            const bool cargo = m < 3;
            const qint64 importe = cargo ? 250 + (a * 13 + m * 7 + n) % 900 : 3000 + (a * 31 + m + n) % 7000;
            (cargo ? debe : haber) += importe;
            const QString dia = desde.addDays(3 + m * 5).toString("yyMMdd");
            l << "22    0418" + dia + dia + (cargo ? "04" : "02") + "123" + (cargo ? "1" : "2") + N(importe, 14) +
                     N(n * 10 + m, 10) + QString("REF%1").arg(a * 100 + m).leftJustified(12) +
                     QString(cargo ? "COMISION %1" : "TRANSFERENCIA %1").arg(m).leftJustified(16);
        }
        l << "33" + QString("21000418") + N(a, 10) + N(3, 5) + N(debe, 14) + N(2, 5) + N(haber, 14) + "2" +
                 N(inicial + haber - debe, 14) + "978    ";
        registros += 7;
    }
    l << "88" + QString(18, '9') + N(registros, 6) + QString(54, ' ');
    return (l.join("\r\n") + "\r\n").toLatin1();
}

void mes(Tdm& t, int n) {
    Reloj r;
    if (n > 0) {
        aplicarRemesas(t, n);
        r.paso("remesas aplicadas");
        devoluciones(t, n);
        r.paso("devoluciones");
    }
    emitir(t, n, QString("MES %1").arg(n));
    r.paso("emision");
    caja(t, n);
    r.paso("caja");
    gastos(t, n);
    r.paso("gastos");
    const ResultadoCsb43 importado = ImportarCsb43(LeerCsb43(norma43(n)), t);
    if (importado.importados != 2 * kComunidades) fallo_rapido::Parar("Norma 43: " + importado.avisos.join("; "));
    r.paso("norma 43");
    // The workstation then stands idle until the next month and renews its transaction, as the
    // program does after any idle spell, so that what the month left behind can be cleared.
    if (!t.RenovarTransaccion()) fallo_rapido::Parar("la transacción del puesto no se renueva tras el mes");
    if (kDetalle) std::fprintf(stderr, "mes %d: %s\n", n, r.pasos.join(", ").toLocal8Bit().constData());
}

// ---- The kept databases ----------------------------------------------------------------------

struct Oficina {
    std::unique_ptr<QTemporaryDir> temporal;   // the small size's folder
    QString carpeta;                           // holds ANOS<n>/DATOS for each size
    QString foto(int anos) const { return carpeta + QString("/ANOS%1").arg(anos); }

    Oficina() {
        const QString dada = qEnvironmentVariable("TV_BENCH_OFICINA_CARPETA");
        if (fallo_rapido::Pequeno() && dada.isEmpty()) {
            temporal = std::make_unique<QTemporaryDir>();
            carpeta = temporal->path();
        } else {
            carpeta = (dada.isEmpty() ? QString(TV_BENCH_CARPETA) + "/bench-oficina" : dada) +
                      QString("/oficina-c%1-f%2-a%3-r%4").arg(kComunidades).arg(kFincas).arg(kAnosLargo).arg(kReceta);
        }
        QDir().mkpath(carpeta);
        SinErrores([&] { construir(); return 0; });
    }

    bool hecha(int anos) const { return QFile::exists(foto(anos) + "/LISTA"); }

    void guardar(Tdm& t, const QString& obra, int anos) {
        t.CerrarBasesDatos();
        const QString nueva = foto(anos) + ".nueva";
        QDir(nueva).removeRecursively();
        copiarCarpeta(obra + "/DATOS", nueva + "/DATOS");
        QFile f(nueva + "/LISTA");
        f.open(QIODevice::WriteOnly);
        QDir(foto(anos)).removeRecursively();
        QDir().rename(nueva, foto(anos));
        t.AbrirBasesDatos(obra);
    }

    void construir() {
        if (hecha(1) && hecha(kAnosLargo)) {
            // Brought up to this program's schema once, in place.
            for (int anos : {1, kAnosLargo}) {
                Tdm t;
                t.AbrirBasesDatos(foto(anos));
                t.CerrarBasesDatos();
            }
            return;
        }
        const QString obra = carpeta + "/OBRA";
        QDir(obra).removeRecursively();
        Tdm t;
        int n = 0;
        QElapsedTimer reloj;
        reloj.start();
        if (hecha(1)) {
            copiarCarpeta(foto(1) + "/DATOS", obra + "/DATOS");
            t.AbrirBasesDatos(obra);
            n = 12;
        } else {
            BdPruebaPlantilla::AbrirCopiaEn(t, obra);
            darDeAlta(t);
        }
        dm = &t;
        for (int anos : {1, kAnosLargo}) {
            for (; n < 12 * anos; ++n) {
                mes(t, n);
                if (!kDetalle && n % 12 == 11)
                    std::fprintf(stderr, "%d años construidos en %.0f s\n", (n + 1) / 12, reloj.elapsed() / 1000.0);
            }
            if (!hecha(anos)) guardar(t, obra, anos);
        }
        t.CerrarBasesDatos();
        dm = nullptr;
        QDir(obra).removeRecursively();
    }
};

Oficina& oficina() {
    static Oficina o;
    return o;
}

// A copy of the office after some years, opened as the program's dm.
struct Copia {
    QTemporaryDir dir;
    Tdm tdm;
    int anos;
    explicit Copia(int a) : anos(a) {
        copiarCarpeta(oficina().foto(anos) + "/DATOS", dir.path() + "/DATOS");
        SinErrores([&] { tdm.AbrirBasesDatos(dir.path()); return 0; });
        dm = &tdm;
    }
    ~Copia() {
        try { tdm.CerrarBasesDatos(); } catch (...) {}
        dm = nullptr;
    }
};

std::unique_ptr<Copia> abierta;
Copia& copia(int anos) {
    if (!abierta || abierta->anos != anos) {
        abierta.reset();
        abierta = std::make_unique<Copia>(anos);
    }
    return *abierta;
}

// ---- The measures ----------------------------------------------------------------------------

struct Medida {
    std::map<int, std::vector<double>> ms;   // years -> milliseconds of each run
    std::map<int, int> filas;                // years -> rows listed (the listings)
};
std::map<std::string, Medida> medidas;
const std::vector<std::string> orden = {"cierre", "emision", "remesas", "recibos_propietario", "caja", "sepa",
                                        "pendientes_comunidad", "pendientes_oficina"};

template <class F>
void medir(benchmark::State& st, const std::string& nombre, int anos, F&& f) {
    for (auto _ : st) {
        const double ms = SinErrores(f);
        medidas[nombre].ms[anos].push_back(ms);
        st.SetIterationTime(ms / 1000.0);
    }
}

double tiempo(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

int ultimaRemesa(Tdm& t, int comunidad) {
    auto q = t.NuevaConsulta("SELECT MAX(CODREMESAS) FROM REMESAS WHERE CODCOMUNIDAD = :C");
    q->bind("C", comunidad);
    q->open();
    q->next();
    return q->campo(0).asInt();
}

int leerFilas(const CondicionRecibos& c) {
    auto q = AbrirListado(c);
    int n = 0;
    while (q->next()) ++n;
    return n;
}

void registrar(int anos) {
    const int c = comunidadMedida();
    const std::string a = "/" + std::to_string(anos);
    auto reg = [&](const std::string& nombre, std::function<void(benchmark::State&)> f, int veces = kVeces) {
        benchmark::RegisterBenchmark(("BM_" + nombre + a).c_str(), [f](benchmark::State& st) { f(st); })
            ->UseManualTime()
            ->Iterations(veces)
            ->Unit(benchmark::kMillisecond);
    };
    reg("emision", [anos](benchmark::State& st) {
        abierta.reset();
        for (auto _ : st) {
            const double ms = SinErrores([&] {
                Copia k(anos);
                return tiempo([&] { emitir(k.tdm, 12 * anos, "MES SIGUIENTE"); });
            });
            medidas["emision"].ms[anos].push_back(ms);
            st.SetIterationTime(ms / 1000.0);
        }
        st.counters["recibos"] = kComunidades * kFincas;
    });
    reg("cierre", [anos, c](benchmark::State& st) {
        Tdm& t = copia(anos).tdm;
        const int ano = emisionDe(12 * anos - 1).year();
        for (auto _ : st) {
            int liq = 0;
            const Trabajo antes = kDetalle ? trabajo(t) : Trabajo{};
            const double ms = SinErrores([&] {
                return tiempo([&] { liq = CrearCierre(t, c, QDate(ano, 1, 1), QDate(ano, 12, 31), "BENCH"); });
            });
            if (kDetalle) {
                const Trabajo fin = trabajo(t);
                std::fprintf(stderr, "cierre %.0f ms (%lld páginas leídas, %lld escritas)\n  %s\n", ms,
                             fin.leidas - antes.leidas, fin.escritas - antes.escritas,
                             masLeidas(antes, fin).toUtf8().constData());
            }
            medidas["cierre"].ms[anos].push_back(ms);
            st.SetIterationTime(ms / 1000.0);
            SinErrores([&] { EliminarCierre(t, liq); return 0; });
        }
    });
    reg("remesas", [anos, c](benchmark::State& st) {
        copia(anos);
        int filas = 0;
        medir(st, "remesas", anos, [&] {
            return tiempo([&] {
                TfrmRemesa w(false, c);
                w.AbrirListas();
                w.show();
                QApplication::processEvents();
                filas = w.qryDatos->numFilas();
            });
        });
        if (filas == 0) st.SkipWithError("the batches window lists no batch");
    });
    reg("recibos_propietario", [anos, c](benchmark::State& st) {
        copia(anos);
        const int k = inmueble(c, 2);
        int filas = 0;
        medir(st, "recibos_propietario", anos, [&] {
            return tiempo([&] {
                TfrmRecibosInmueble w(k, k, QString("PROPIETARIO %1").arg(k), c);
                w.show();
                QApplication::processEvents();
                filas = w.qryDatos->numFilas();
            });
        });
        if (filas == 0) st.SkipWithError("the owner's receipts window lists none");
    });
    reg("caja", [anos, c](benchmark::State& st) {
        copia(anos);
        TfrmControlCaja w;
        w.show();
        QApplication::processEvents();
        medir(st, "caja", anos, [&] {
            return tiempo([&] {
                w.AbrirComunidad(c);
                w.grTabla->viewport()->repaint();
                QApplication::processEvents();
            });
        });
        if (w.qryDatos->numFilas() == 0) st.SkipWithError("the ledger lists no receipt");
    });
    reg("sepa", [anos, c](benchmark::State& st) {
        Copia& k = copia(anos);
        PeticionSepa p;
        p.remesa = ultimaRemesa(k.tdm, c);
        p.comunidad = c;
        p.concepto = "CUOTA";
        p.moneda = QString::fromUtf8("€");
        medir(st, "sepa", anos, [&] {
            return tiempo([&] { GenerarFicheroSepa(p, k.dir.filePath("sepa")); });
        });
    });
    reg("pendientes_comunidad", [anos, c](benchmark::State& st) {
        copia(anos);
        medir(st, "pendientes_comunidad", anos, [&] {
            return tiempo([&] { medidas["pendientes_comunidad"].filas[anos] = leerFilas(ConsultaPendientesComunidad(c)); });
        });
    });
    reg("pendientes_oficina", [anos](benchmark::State& st) {
        copia(anos);
        medir(st, "pendientes_oficina", anos, [&] {
            return tiempo([&] { medidas["pendientes_oficina"].filas[anos] = leerFilas(ConsultaPendientesRangos("", "", "")); });
        });
        st.counters["filas"] = medidas["pendientes_oficina"].filas[anos];
    });
    benchmark::RegisterBenchmark(("BM_cerrar" + a).c_str(), [](benchmark::State& st) {
        for (auto _ : st) abierta.reset();
    })->Iterations(1);
}

double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Each figure's median at both sizes and their proportion; the listings also per row.
void resumen(double cargaInicio) {
    std::printf("\nOficina de %d comunidades de %d propiedades, %d ejecuciones por cifra, carga %.1f al empezar y "
                "%.1f al terminar\n", kComunidades, kFincas, kVeces, cargaInicio, carga());
    std::printf("%-22s %12s %12s %10s\n", "", "1 año (ms)", QString("%1 años (ms)").arg(kAnosLargo).toUtf8().constData(),
                "proporción");
    for (const auto& nombre : orden) {
        const Medida& m = medidas[nombre];
        const double uno = mediana(m.ms.count(1) ? m.ms.at(1) : std::vector<double>{});
        const double largo = mediana(m.ms.count(kAnosLargo) ? m.ms.at(kAnosLargo) : std::vector<double>{});
        if (uno <= 0 || largo <= 0) continue;
        std::printf("%-22s %12.1f %12.1f %10.2f", nombre.c_str(), uno, largo, largo / uno);
        if (!m.filas.empty() && m.filas.count(1) && m.filas.count(kAnosLargo) && m.filas.at(1) > 0 &&
            m.filas.at(kAnosLargo) > 0) {
            const double f1 = 1000 * uno / m.filas.at(1), fl = 1000 * largo / m.filas.at(kAnosLargo);
            std::printf("   %d / %d filas, %.2f / %.2f µs por fila, proporción %.2f", m.filas.at(1),
                        m.filas.at(kAnosLargo), f1, fl, fl / f1);
        }
        std::printf("\n");
    }
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double cargaInicio = carga();
    for (int anos : {1, kAnosLargo}) registrar(anos);
    // The office is made (or found) before the first benchmark, outside every timing.
    InstalarRespondedorMensajes([](const QString& texto, int, int) -> int { fallo_rapido::Parar("message shown: " + texto); });
    oficina();
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    abierta.reset();
    resumen(cargaInicio);
    benchmark::Shutdown();
    return 0;
}
