// Norm 43 statements built from the published layout with worked figures: reading (byte-order
// mark or not, Windows-1252 names), the checks of the whole file before anything is stored,
// the import of known accounts, a second import, two imports at once and the delete.
#include "AyudaBancos.h"
#include "ErrorBD.h"
#include "ReglasCsb43.h"
#include "ReglasSepa.h"
#include "umensajes.h"
#include "DatosLista.h"
#include "Respondedor.h"
#include "ulistadocsb43.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

using namespace TextosCsb43;

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
// Zero-pads to n digits without cutting longer values, e.g. N(12345, 14) gives "00000000012345".
QString N(qint64 v, int n) { return QString::number(v).rightJustified(n, '0'); }
// Pads with blanks and cuts to exactly n characters, e.g. A("TRANSFER", 12) gives "TRANSFER    ".
QString A(const QString& s, int n) { return s.leftJustified(n, ' ').left(n); }

// Builds an 80-character record 11: bank 4, branch 4, account 10, start and end dates, key,
// balance in cents over 14 digits, currency 978, then name 26. Key '2' is read as a credit balance
// and '1' as a debit one, as the tests below expect.
QString r11(const char* banco, const char* suc, const char* cuenta, const char* ini, const char* fin, char clave,
            qint64 saldo, const QString& nombre) {
    return "11" + QString(banco) + suc + cuenta + ini + fin + clave + N(saldo, 14) + "978" + "3" + A(nombre, 26) + "   ";
}
// Builds an 80-character record 22, with op used as both operation and value date. The key ('1'
// debit, '2' credit) is at position 28 and the amount at 29–42. ref1 covers 53–64 and ref2 covers
// 65–80, so the description read without a 23 is ref1 plus the first four characters of ref2.
QString r22(const char* op, char clave, qint64 importe, const char* concepto = "02", const QString& ref1 = "REF1",
            const QString& ref2 = "REF2") {
    return QString("22    ") + "0418" + op + op + concepto + "123" + clave + N(importe, 14) + "0000000042" + A(ref1, 12) +
           A(ref2, 16);
}
// Builds a complementary-concept record 23 carrying 76 characters of text.
QString r23(const QString& texto) { return "2301" + A(texto, 76); }
// Builds a record 33: debit count and total, credit count and total, key and closing balance. All
// amounts are in cents and the record is 80 characters long.
QString r33(const char* banco, const char* suc, const char* cuenta, int nd, qint64 td, int nh, qint64 th, char clave,
            qint64 cierre) {
    return "33" + QString(banco) + suc + cuenta + N(nd, 5) + N(td, 14) + N(nh, 5) + N(th, 14) + clave + N(cierre, 14) +
           "978" + "    ";
}
// Builds a record 88 carrying n, the number of records before it; the full lineas() gives 13.
QString r88(int n) { return "88" + QString(18, '9') + N(n, 6) + QString(54, ' '); }

// Statement A (account 71): opening 1,000.00 credit; a debit of 123.45 with a complementary
// concept, a debit of 10.00 dated "000000" (counted, not stored), a credit of 200.00 without
// one; closing 1,066.55 credit. Statement B of an unknown account. Statement C (account 72,
// dated in 2099): opening 50.00 debit, a credit of 999,999,999,999.99; closing
// 999,999,999,949.99 credit.
QStringList lineas(bool con33 = true, bool con88 = true) {
    QStringList l{r11("2100", "0418", "0200051332", "240301", "240331", '2', 100000, T("COMUNIDAD PEÑA ÁLAMO")),
                  r22("240305", '1', 12345, "03", T("RECIBO AGUA"), T("FACTURA 77")),
                  r23(T("PAGO   DE  AGUA  ÑANDÚ") + QString(20, ' ') + "MARZO"),
                  r23("SEGUNDO COMPLEMENTO"),
                  r22("000000", '1', 1000),
                  r22("240320", '2', 20000, "04", "TRANSFER", "VECINO 3")};
    // Totals of statement A: 2 debits of 12345+1000 = 13345 cents and 1 credit of 20000. The
    // closing is 100000 − 13345 + 20000 = 106655.
    if (con33) l << r33("2100", "0418", "0200051332", 2, 13345, 1, 20000, '2', 106655);
    l << r11("9999", "0001", "0000000001", "240301", "240331", '2', 0, "OTRA") << r22("240302", '2', 500);
    if (con33) l << r33("9999", "0001", "0000000001", 0, 0, 1, 500, '2', 500);
    l << r11("0049", "0813", "0123456789", "990101", "990131", '1', 5000, "C")
      << r22("990115", '2', 99999999999999LL, "99");
    // Statement C closes at 99999999999999 − 5000 = 99999999994999 cents, to the credit.
    if (con33) l << r33("0049", "0813", "0123456789", 0, 0, 1, 99999999999999LL, '2', 99999999994999LL);
    // l.size() is taken before the 88 is added, which is the count record 88 must state.
    if (con88) l << r88(int(l.size()));
    return l;
}
QByteArray bytes(const QStringList& l, bool bom = false) {
    // Records end in CRLF, including the last one. With bom the text is UTF-8 behind a byte-order
    // mark; otherwise it is encoded as Windows-1252.
    const QString t = l.join("\r\n") + "\r\n";
    return bom ? "\xEF\xBB\xBF" + t.toUtf8() : Sepa::CodificarWindows1252(t);
}
}  // namespace

TEST(LecturaCsb43, ConYSinMarcaDeOrdenYSin33) {
    // Three inputs: no mark with totals, a UTF-8 mark with totals, and no mark without any 33. All
    // three must read the same.
    for (const auto& [bom, totales] : std::vector<std::pair<bool, bool>>{{false, true}, {true, true}, {false, false}}) {
        SCOPED_TRACE(QString("bom %1 totales %2").arg(bom).arg(totales).toStdString());
        const auto e = LeerCsb43(bytes(lineas(totales, true), bom));
        ASSERT_EQ(e.size(), 3);
        EXPECT_EQ(e[0].banco + e[0].sucursal + e[0].cuenta, "210004180200051332");
        EXPECT_EQ(e[0].inicio, QDate(2024, 3, 1));
        EXPECT_EQ(e[0].fin, QDate(2024, 3, 31));
        EXPECT_EQ(e[0].saldoHaber, Money::of("1000"));
        EXPECT_TRUE(e[0].saldoDebe.isZero());
        EXPECT_EQ(e[0].nombre, T("COMUNIDAD PEÑA ÁLAMO"));
        // Three records 22 but two movements: the one dated "000000" is not kept.
        ASSERT_EQ(e[0].movimientos.size(), 2);
        const auto& m1 = e[0].movimientos[0];
        EXPECT_EQ(m1.debe, Money::of("123.45"));
        EXPECT_TRUE(m1.haber.isZero());
        EXPECT_EQ(m1.operacion, QDate(2024, 3, 5));
        EXPECT_EQ(m1.descripcion, T("PAGO DE AGUA ÑANDÚ MARZO"));   // the first 23 only, blanks reduced
        EXPECT_EQ(e[0].movimientos[1].haber, Money::of("200"));
        EXPECT_EQ(e[0].movimientos[1].descripcion, "TRANSFER    VECI");   // 16 characters from position 53
        // Statement C opens with key '1', so its 50.00 lands in saldoDebe.
        EXPECT_EQ(e[2].saldoDebe, Money::of("50"));
        EXPECT_EQ(e[2].inicio, QDate(2099, 1, 1));
        EXPECT_EQ(e[2].movimientos[0].haber, Money::of("999999999999.99"));
    }
}

// Without a record 23 the description is the 16 characters from position 53 as they stand,
// leading blanks included; a short line is padded with blanks and still read.
TEST(LecturaCsb43, DescripcionSinRegistro23TalCual) {
    const QStringList l{r11("2100", "0418", "0200051332", "240301", "240331", '2', 0, "C"),
                        r22("240305", '2', 700, "02", "  CUOTA", "MAYO"), r22("240306", '2', 300).left(56),
                        r33("2100", "0418", "0200051332", 0, 0, 2, 1000, '2', 1000), r88(4)};
    const auto e = LeerCsb43(bytes(l));
    ASSERT_EQ(e.size(), 1);
    ASSERT_EQ(e[0].movimientos.size(), 2);
    EXPECT_EQ(e[0].movimientos[0].descripcion, "  CUOTA     MAYO");
    EXPECT_EQ(e[0].movimientos[1].descripcion, "REF1            ");
}

TEST(LecturaCsb43, UnFicheroQueNoCuadraNoSeLee) {
    const QStringList bien = lineas();
    auto cambiar = [&](int i, const QString& linea) {
        QStringList l = bien;
        l[i] = linea;
        return l;
    };
    QStringList cortado = bien;
    cortado.removeLast();   // 88
    const QStringList sin88 = cortado;
    cortado.removeLast();   // the last statement's 33
    struct Caso {
        QStringList l;
        const char* inicio;
    } casos[] = {
        {cambiar(6, r33("2100", "0418", "0200051332", 3, 13345, 1, 20000, '2', 106655)), "Línea 7: los totales"},
        {cambiar(6, r33("2100", "0418", "0200051332", 2, 13345, 1, 20000, '2', 106656)), "Línea 7: los totales"},
        {cambiar(6, r33("2100", "0418", "0200051333", 2, 13345, 1, 20000, '2', 106655)), "Línea 7: los totales"},
        {cambiar(13, r88(12)), "Línea 14: el registro 88 indica 12"},
        {cortado, "Línea 12: el fichero está cortado"},
        {sin88, "Línea 13: el fichero está cortado: no termina con su registro de fin 88"},
        {bien.mid(0, 7), "Línea 7: el fichero está cortado: no termina con su registro de fin 88"},   // after a 33
        {lineas(false, false), "Línea 10: el fichero está cortado: no termina con su registro de fin 88"},
        {cambiar(1, r22("240305", '1', 12345).replace(30, 1, "x")), "Línea 2: las posiciones 29 a 42"},
        {cambiar(5, r22("241305", '2', 20000)), "Línea 6: la fecha \"241305\""},
        {cambiar(1, bien[1].left(35)), "Línea 2: las posiciones 29 a 42"},   // ends mid-record
    };
    // Each case must throw ErrorCsb43 of error type with the given opening text; returning
    // normally fails the test.
    for (const Caso& c : casos) {
        try {
            LeerCsb43(bytes(c.l));
            ADD_FAILURE() << c.inicio;
        } catch (const ErrorCsb43& e) {
            EXPECT_TRUE(e.texto().startsWith(T(c.inicio))) << e.texto().toStdString();
            EXPECT_EQ(e.tipo(), tmError);
        }
    }
    try {
        // Input that does not start as a statement gets kNoFormato with the information type, not
        // the error type.
        LeerCsb43("22 no es un extracto\r\n");
        ADD_FAILURE();
    } catch (const ErrorCsb43& e) {
        EXPECT_EQ(e.texto(), T(kNoFormato));
        EXPECT_EQ(e.tipo(), tmInformacion);
    }
    EXPECT_EQ(DescripcionConceptoCsb43("17"), "INTERESES/COMISIONES");
    // A concept code with no description gives an empty text.
    EXPECT_EQ(DescripcionConceptoCsb43("55"), "");
}

class Csb43 : public Bancos {
protected:
    void SetUp() override {
        Bancos::SetUp();
        base();
        // The base rows are committed before each test, so work in another transaction or process
        // starts from them.
        commit();
    }
    QString cabeceras() {
        QStringList r;
        // One text per header, in code order: community, account, debit/credit balance with two
        // decimals, name, and the details as "concept=debit/credit" joined by ';'.
        auto q = dm->NuevaConsulta("SELECT H.CODCOMUNIDAD, H.CUENTA, H.SALDO_DEBE, H.SALDO_HABER, H.NOMBRE_CLIENTE, "
                                   "(SELECT LIST(D.DESCONCEPTO || '=' || D.IMPORTE_DEBE || '/' || D.IMPORTE_HABER, ';') "
                                   "FROM CSB43_DETALLE D WHERE D.CODCABECERA = H.CODIGO) FROM CSB43_CABECERA H "
                                   "ORDER BY H.CODIGO");
        q->open();
        while (q->next())
            r << QString("%1 %2 %3/%4 %5 [%6]")
                     .arg(q->campo(0).asInt())
                     .arg(q->campo(1).asString(), q->campo(2).asMoney().toString(2), q->campo(3).asMoney().toString(2),
                          q->campo(4).asString(), q->campo(5).asString());
        return r.join(" | ");
    }
};

TEST_F(Csb43, ImportaLasCuentasConocidasUnaVezYBorraConSusMovimientos) {
    const auto e = LeerCsb43(bytes(lineas()));
    auto r = ImportarCsb43(e);
    // Statements A and C are imported: A's two kept movements plus C's one make 3. B's unknown
    // account gives only a warning.
    EXPECT_EQ(r.importados, 2);
    EXPECT_EQ(r.movimientos, 3);
    EXPECT_EQ(r.avisos, QStringList{T("ATENCION: La cuenta bancaria Banco= 9999 sucursal= 0001 cuenta 0000000001 no está "
                                      "dada de alta en TornaVela, no se importaran los movimientos")});
    const QString esperado =
        T("7 0200051332 0.00/1000.00 COMUNIDAD PEÑA ÁLAMO [PAGO DE AGUA ÑANDÚ MARZO=123.4500/0.0000;"
          "TRANSFER    VECI=0.0000/200.0000] | 7 0123456789 50.00/0.00 C [REF1        REF2=0.0000/999999999999.9900]");
    EXPECT_EQ(cabeceras(), esperado);
    // A single distinct value means every stored detail is marked 'S' for CONTABILIZAR.
    EXPECT_EQ(valor("SELECT LIST(DISTINCT TRIM(CONTABILIZAR)) FROM CSB43_DETALLE").toString(), "S");

    // The same statements again: told, not stored.
    r = ImportarCsb43(e);
    EXPECT_EQ(r.importados, 0);
    // Three warnings; the first is the one saying statement A was already stored.
    EXPECT_EQ(r.avisos.size(), 3);
    EXPECT_TRUE(r.avisos[0].startsWith(T("El extracto de la cuenta 0200051332 del 01/03/2024 al 31/03/2024 ya estaba")));
    EXPECT_EQ(cabeceras(), esperado);

    // The lowest header is A. Deleting it leaves C's header and its one detail.
    BorrarExtractoCsb43(valor("SELECT MIN(CODIGO) FROM CSB43_CABECERA").toInt());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CSB43_CABECERA").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CSB43_DETALLE").toInt(), 1);
    // The delete leaves no pending write on the connection.
    EXPECT_FALSE(dm->transacion.escrituraPendiente());
}

TEST_F(Csb43, DosImportacionesALaVezGuardanElExtractoUnaVez) {
    const auto e = LeerCsb43(bytes(lineas()));
    Tdm& otro = otroPuesto();
    {
        GuardaSavepoint unidad(dm->transacion);
        // The first import stays uncommitted inside the savepoint while the second connection
        // tries the same statements.
        EXPECT_EQ(ImportarCsb43(e).importados, 2);
        try {
            ImportarCsb43(e, otro);
            ADD_FAILURE() << "sin conflicto";
        } catch (const ErrorCsb43& x) {
            EXPECT_EQ(x.texto(), T(kOtroPuesto));
        }
        unidad.confirmar();
    }
    commit();
    // Once the first import is committed, the other connection finds both statements stored and
    // imports none.
    EXPECT_EQ(ImportarCsb43(e, otro).importados, 0);
    otro.transacion.commitRetaining();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CSB43_CABECERA").toInt(), 2);
}

TEST_F(Csb43, VentanaImportaAvisaYElimina) {
    Respondedor resp;
    const QString f = carpeta() + "/extracto.txt";
    {
        QFile q(f);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly));
        // The file is written with a UTF-8 byte-order mark.
        q.write(bytes(lineas(), true));
    }
    Tfrmlistadocsb43 w;
    w.AbrirListas();
    // The answer queued here is for the unknown-account warning shown during Importar.
    resp.responder(mrOk);   // the unknown account
    w.Importar(f);
    EXPECT_TRUE(resp.ultimo().texto.startsWith(T("ATENCION: La cuenta bancaria Banco= 9999")));
    ASSERT_EQ(w.qryCabecera->numFilas(), 2);
    // Newest first: the 2099 statement, its one credit.
    EXPECT_EQ(w.qryDetalle->valor("DESTIPO").toString().trimmed(), "VARIOS");
    EXPECT_TRUE(w.lbSumas->text().contains("Haber: ")) << w.lbSumas->text().toStdString();
    // Confirms the delete of the current header, the 2099 one, so only A's header and its two
    // details remain.
    resp.responder(mrSi);
    w.Eliminar();
    EXPECT_EQ(resp.ultimo().texto, T(kConfirmarBorrar));
    EXPECT_EQ(w.qryCabecera->numFilas(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CSB43_DETALLE").toInt(), 2);
    // A wrong file is told and stores nothing.
    {
        QFile q(f);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly | QIODevice::Truncate));
        q.write("no es un extracto\r\n");
    }
    resp.responder(mrOk);
    w.Importar(f);
    EXPECT_EQ(resp.ultimo().texto, T(kNoFormato));
    EXPECT_EQ(w.qryCabecera->numFilas(), 1);
    // A file cut after a statement's totals (no record 88) is refused whole: not even the
    // first statement, of a known account, is stored.
    BorrarExtractoCsb43(valor("SELECT MIN(CODIGO) FROM CSB43_CABECERA").toInt());
    {
        QFile q(f);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly | QIODevice::Truncate));
        q.write(bytes(lineas().mid(0, 7)));
    }
    resp.responder(mrOk);
    w.Importar(f);
    // kSinFin is given the line where the file stops, 7.
    EXPECT_EQ(resp.ultimo().texto, T(kSinFin).arg(7));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CSB43_CABECERA").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CSB43_DETALLE").toInt(), 0);
}

// ---- A full disk --------------------------------------------------------------------------

namespace {
// Environment variable that carries the database folder to the child process; it also marks the
// run as the child.
constexpr const char* kCarpetaDisco = "TV_CSB43_DISCO_HIJO";
constexpr int kMovimientosLargo = 30000;

// One statement of the known account with many movements: more than the database file has
// room for without growing.
QVector<ExtractoCsb43> extractoLargo() {
    QStringList l{r11("2100", "0418", "0200051332", "240301", "240331", '2', 0, "COMUNIDAD")};
    for (int i = 0; i < kMovimientosLargo; ++i)
        l << r22("240305", '2', 100 + i, "02", QString("REF%1").arg(i), QString("RECIBO %1 DE MARZO").arg(i));
    qint64 total = 0;
    for (int i = 0; i < kMovimientosLargo; ++i) total += 100 + i;
    l << r33("2100", "0418", "0200051332", 0, 0, kMovimientosLargo, total, '2', total);
    l << r88(int(l.size()));
    return LeerCsb43(bytes(l));
}
}  // namespace

// The child: opens the databases of the folder it is given, then may make no file larger
// than the main database is now (which is what a full disk does to the engine, which writes
// that file in this process), and imports the long statement; it says what it was told.
TEST(Csb43DiscoLleno, Hijo) {
    const QString carpeta = qEnvironmentVariable(kCarpetaDisco);
    // Run on its own, this test is skipped; only the parent test sets the variable.
    if (carpeta.isEmpty()) GTEST_SKIP() << "run by Csb43.UnDiscoLlenoNoGuardaNadaYLoDiceEnEspanol only";
    const auto e = extractoLargo();
    Tdm puesto;
    // The code under test uses the global dm, so it is pointed at this process's own connection.
    dm = &puesto;
    puesto.AbrirBasesDatos(carpeta);
    std::signal(SIGXFSZ, SIG_IGN);   // a write past the limit fails instead of ending the process
    rlimit limite{};
    getrlimit(RLIMIT_FSIZE, &limite);
    // The soft file-size limit is set to the database file's current size, so any growth of it
    // fails.
    limite.rlim_cur = rlim_t(QFileInfo(carpeta + "/DATOS/datsp78.IB").size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    try {
        ImportarCsb43(e, puesto);
        std::printf("IMPORTADO\n");
    } catch (const ErrorBD& x) {
        // The parent parses these lines. Each outcome except a normal return ends with FIN.
        std::printf("DISCO=%d\nMENSAJE=%s\nFIN\n", int(x.esErrorDisco()), x.mensaje().toUtf8().constData());
    } catch (const std::exception& x) {
        std::printf("OTRO=%s\nFIN\n", x.what());
    }
    // Flushed before the process ends so the parent reads all of it.
    std::fflush(stdout);
}

TEST_F(Csb43, UnDiscoLlenoNoGuardaNadaYLoDiceEnEspanol) {
    // The parent closes its own connection before the child opens the same folder.
    dm->CerrarBasesDatos();
    QProcess hijo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kCarpetaDisco, carpeta());
    hijo.setProcessEnvironment(env);
    // Runs this same test binary with only the child test selected.
    hijo.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Csb43DiscoLleno.Hijo"});
    ASSERT_TRUE(hijo.waitForStarted(10000));
    ASSERT_TRUE(hijo.waitForFinished(240000)) << "the child did not end";
    const QString salida = QString::fromUtf8(hijo.readAllStandardOutput());
    // Without FIN the child did not throw; a finished import prints only IMPORTADO and fails here.
    ASSERT_TRUE(salida.contains("FIN")) << salida.toStdString() << hijo.readAllStandardError().toStdString();
    EXPECT_TRUE(salida.contains("DISCO=1")) << salida.toStdString();
    // The user reads the Spanish explanation first; the engine's words are only its detail.
    const QString mensaje = salida.section("MENSAJE=", 1).section("\nFIN", 0, 0);
    EXPECT_TRUE(mensaje.startsWith(T(TextosErrorBD::kErrorDisco))) << mensaje.toStdString();

    // Nothing of the statement was stored; with room again, it is imported whole.
    dm_ = std::make_unique<Tdm>();
    dm = dm_.get();
    dm_->AbrirBasesDatos(carpeta());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CSB43_CABECERA").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CSB43_DETALLE").toInt(), 0);
    // With no size limit in this process, the whole statement is stored: 1 header and 30000
    // movements.
    const auto r = ImportarCsb43(extractoLargo());
    EXPECT_EQ(r.importados, 1);
    EXPECT_EQ(r.movimientos, kMovimientosLargo);
}
