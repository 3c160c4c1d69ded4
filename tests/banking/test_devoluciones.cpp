// Bank return files: reading the returned transactions whatever the layout of the XML, the
// list of the receipts they name, and applying a file exactly once, all or nothing.
#include "AyudaBancos.h"
#include "ReglasDevoluciones.h"
#include "Respondedor.h"
#include "entradas_contabilidad.h"
#include "uDevoluciones.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QXmlStreamReader>

using namespace TextosDevoluciones;

namespace {
// Builds the QString from the literal read as UTF-8, so expected texts with accented letters, such
// as «línea» or «devolución», compare equal to the messages of the code under test.
QString T(const char* s) { return QString::fromUtf8(s); }

// A status report with three transactions: the first two dated (at two depths), the third not.
const char* kPlantilla = R"(<?xml version="1.0" encoding="UTF-8"?>
<P:Document xmlns:P="urn:iso:std:iso:20022:tech:xsd:pain.002.001.03">
  <P:CstmrPmtStsRpt>
    <P:GrpHdr>
      <P:MsgId>DEV-0001</P:MsgId>
      GRUPO
    </P:GrpHdr>
    <P:OrgnlPmtInfAndSts>
      <P:TxInfAndSts>
        <P:StsId>1</P:StsId>
        <P:OrgnlEndToEndId>0000000001</P:OrgnlEndToEndId>
        <P:OrgnlTxRef>
          FECHA1
        </P:OrgnlTxRef>
      </P:TxInfAndSts>
      <P:TxInfAndSts>
        FECHA2
        <P:OrgnlEndToEndId> 0000000002 </P:OrgnlEndToEndId>
      </P:TxInfAndSts>
      <P:TxInfAndSts>
        <P:OrgnlEndToEndId>0000000003</P:OrgnlEndToEndId>
      </P:TxInfAndSts>
    </P:OrgnlPmtInfAndSts>
  </P:CstmrPmtStsRpt>
</P:Document>
)";

// A null date yields an empty string, which removes the placeholder so that the group or
// transaction has no date element at all. Otherwise the date is wrapped in an IntrBkSttlmDt
// element that still carries the P: prefix, and fichero rewrites that prefix afterwards.
QString fecha(const char* d) { return d ? QString("<P:IntrBkSttlmDt>%1</P:IntrBkSttlmDt>").arg(d) : QString(); }

// The placeholders are filled before the prefix is rewritten, so the inserted date elements get
// the same prefix as the rest of the template. With the default empty prefix the tags come out
// unprefixed, as in "<StsId>" and "<TxInfAndSts>", and later byte edits in these tests search for
// exactly those forms.
QByteArray fichero(const char* grupo, const char* f1, const char* f2, const QString& prefijo = "", bool unaLinea = false) {
    QString s = QString(kPlantilla).replace("GRUPO", fecha(grupo)).replace("FECHA1", fecha(f1)).replace("FECHA2", fecha(f2));
    // An empty prefix turns the declaration into a default namespace (xmlns=). The unprefixed
    // elements therefore stay in the same pain.002 namespace as the prefixed variants.
    s.replace("xmlns:P=", prefijo.isEmpty() ? QString("xmlns=") : "xmlns:" + prefijo + "=");
    s.replace("P:", prefijo.isEmpty() ? QString() : prefijo + ":");
    // Only whitespace lying wholly between two tags is removed, so the padded " 0000000002 " keeps
    // its spaces. The stray newlines are then dropped, which leaves a one-line document.
    if (unaLinea) s.replace(QRegularExpression(">\\s+<"), "><").replace("\n", "");
    return s.toUtf8();
}

// Each transaction becomes "reference|date text" in file order. An undated transaction ends in a
// bare "|", for example "0000000003|".
QStringList resumen(const FicheroDevoluciones& f) {
    QStringList r;
    for (const auto& t : f.transacciones) r << t.referencia + "|" + t.fechaTexto;
    return r;
}
}  // namespace

// Four shapes of one file must give one result: a default namespace or an ns2 prefix, each either
// indented or on one line. The first date sits inside OrgnlTxRef and the second is a direct child
// of the transaction; both must be found. The second reference, padded with spaces in the
// template, must come back trimmed.
TEST(LecturaDevoluciones, LaFormaDelXmlNoCambiaLasTransacciones) {
    const QStringList esperado{"0000000001|2024-03-10", "0000000002|2024-03-11", "0000000003|"};
    for (const auto& [prefijo, unaLinea] : std::vector<std::pair<QString, bool>>{
             {"", false}, {"", true}, {"ns2", false}, {"ns2", true}}) {
        // Names the shape in any failure message, because all four shapes expect the same list.
        SCOPED_TRACE((prefijo + (unaLinea ? " una línea" : " varias")).toStdString());
        const auto f = LeerDevoluciones(fichero(nullptr, "2024-03-10", "2024-03-11", prefijo, unaLinea));
        EXPECT_EQ(resumen(f), esperado);
        EXPECT_TRUE(f.conFechas);
        EXPECT_FALSE(f.es2119);
    }
    // With a byte-order mark, too.
    EXPECT_EQ(resumen(LeerDevoluciones("\xEF\xBB\xBF" + fichero(nullptr, "2024-03-10", "2024-03-11"))), esperado);
}

// A transaction's own date wins over the group's date, and the group's date fills in the rest. In
// the third case the group date is 2024-03-12 and transaction 1 has 2024-03-10, so 1 keeps its own
// date while 2 and 3 take the group's. conFechas is false only in the case with no date anywhere.
TEST(LecturaDevoluciones, FechasPorTransaccionDeGrupoONinguna) {
    struct Caso {
        const char *grupo, *f1, *f2;
        QStringList esperado;
        bool conFechas;
    } casos[] = {
        {nullptr, "2024-03-10", nullptr, {"0000000001|2024-03-10", "0000000002|", "0000000003|"}, true},
        {"2024-03-12", nullptr, nullptr, {"0000000001|2024-03-12", "0000000002|2024-03-12", "0000000003|2024-03-12"}, true},
        {"2024-03-12", "2024-03-10", nullptr, {"0000000001|2024-03-10", "0000000002|2024-03-12", "0000000003|2024-03-12"}, true},
        {nullptr, nullptr, nullptr, {"0000000001|", "0000000002|", "0000000003|"}, false},
    };
    for (const Caso& c : casos) {
        const auto f = LeerDevoluciones(fichero(c.grupo, c.f1, c.f2));
        EXPECT_EQ(resumen(f), c.esperado);
        EXPECT_EQ(f.conFechas, c.conFechas);
        // The parsed date must be valid exactly when its text is non-empty, so an undated
        // transaction has neither.
        for (const auto& t : f.transacciones) EXPECT_EQ(t.fecha.isValid(), !t.fechaTexto.isEmpty());
    }
}

TEST(LecturaDevoluciones, FicheroCortadoOMalFormadoNombraLaLinea) {
    const QByteArray bueno = fichero(nullptr, "2024-03-10", nullptr);
    // The XML reader's reason is said in Spanish alone, with the line; its English never shows.
    struct Caso {
        QByteArray bytes;
        const char* linea;
        const char* motivo;
    } casos[] = {
        {bueno.left(bueno.indexOf("<TxInfAndSts>", bueno.indexOf("0000000002"))), "(línea ",
         "): el texto XML está cortado antes de su final"},   // cut
        {QByteArray(bueno).replace("</StsId>", "</Sts>"), "(línea 10)",
         "): una etiqueta de cierre no corresponde a la que está abierta"},
        {bueno + "<Otro/>", "(línea 2", "): hay contenido después del final del documento"},
        {QByteArray(bueno).replace("<StsId>1", "<StsId>1 & 2"), "(línea 10)", "): se esperaba otra cosa en lugar de «"},
        {QByteArray(bueno).replace("<StsId>1", "<StsId a='1' a='2'>1"), "(línea 10)", "): el atributo «a» está repetido"},
        {QByteArray(bueno).replace("<StsId>1", "<StsId>\x01"), "(línea 10)", "): contiene un carácter que no se admite en XML"},
        {QByteArray(bueno).replace("<StsId>1", "<StsId>&nada;"), "(línea 10)", "): la entidad «nada» no está declarada"},
        {QByteArray("\n\n<?xml version=\"1.0\"?><Document/>"), "(línea 3)",
         "): la declaración XML no está al principio del documento"},
        {QByteArray("<Document>") + QByteArray("\xC3\x28</Document>"), "(línea 1)", "): contiene caracteres mal codificados"},
        {QByteArray(bueno).replace("2024-03-10", "2024-13-10"), "(línea 13)", "fecha de devolución no válida"},
    };
    for (const Caso& c : casos) {
        // Shows the tail of the bytes in any failure, which is where most of the edits land.
        SCOPED_TRACE(c.bytes.right(60).toStdString());
        try {
            LeerDevoluciones(c.bytes);
            ADD_FAILURE() << "sin error";
        } catch (const ErrorDevoluciones& e) {
            // Both the line marker and the Spanish reason must appear, and each goes through T
            // because both contain accented letters.
            EXPECT_TRUE(e.texto().contains(T(c.linea))) << e.texto().toStdString();
            EXPECT_TRUE(e.texto().contains(T(c.motivo))) << e.texto().toStdString();
            // Qt's own reader runs over the same bytes. When it finds an error, its wording must
            // not be part of the message. The invalid month is well-formed XML, so for that case
            // the check is skipped.
            QXmlStreamReader x(c.bytes);
            while (!x.atEnd()) x.readNext();
            if (x.hasError()) EXPECT_FALSE(e.texto().contains(x.errorString())) << e.texto().toStdString();
            // No bracketed text may appear in any message.
            EXPECT_FALSE(e.texto().contains('[')) << e.texto().toStdString();
        }
    }
    // A "2119" file holds nothing to apply.
    EXPECT_TRUE(LeerDevoluciones("2119000000B12345678000\r\n5619...\r\n").es2119);
}

// SetUp registers the accounting entries and builds the base data. It adds account 6260000 with
// UPDATE OR INSERT … MATCHING, so that rerunning the step does not duplicate the account. Receipts
// 1 to 3 are collected for 50 each and committed, so every test starts from three collected
// receipts.
class Devoluciones : public Bancos {
protected:
    void SetUp() override {
        Bancos::SetUp();
        Entradas::RegistrarEntradasContabilidad();
        base();
        ejecutar("UPDATE OR INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (90001, '6260000', "
                 "'GASTOS BANCARIOS') MATCHING (CUENTA)");
        for (int r : {1, 2, 3}) cobrado(r, "50");
        commit();
    }
    // A receipt of reference 000000000r collected into account 1 on 05/03/2024.
    void cobrado(int r, const char* importe, int cuenta = kCuenta1) {
        // The receipt code r also fixes its reference, 000000000r, which the transactions of
        // fichero name.
        Recibo d{r};
        d.importe = importe;
        d.cuenta = cuenta;
        recibo(d);
        // DARCOBRO records the collection at midnight on 5 March 2024 into the given account. The
        // apply tests expect the money to leave that same account.
        ejecutar("EXECUTE PROCEDURE DARCOBRO (:p1, :p2, :p3, :p4)",
                 {r, QDateTime(QDate(2024, 3, 5), QTime()), M(importe), cuenta});
    }
    // Parses and lists the file against the connection given, so a second workstation can build
    // its list through its own Tdm.
    ListaDevoluciones lista(const QByteArray& b, Tdm& m) { return ListarDevoluciones(LeerDevoluciones(b), m); }
    ListaDevoluciones lista(const QByteArray& b) { return lista(b, *dm); }
    // No account, a zero amount and grabar set to false: no expense is validated or recorded.
    GastosDevolucion sinGastos() { return {QDate::currentDate(), {}, Money(), false, {}}; }
    // Returns the first column of the first row as an int; texto below does the same but trims the
    // string.
    int n(const QString& sql, const QVariantList& p = {}) { return uno(sql, p).toInt(); }
    QString texto(const QString& sql, const QVariantList& p = {}) { return uno(sql, p).toString().trimmed(); }
};

// The byte edit depends on the default indentation of eight spaces. It inserts the unknown
// reference 0000000009 ahead of transaction 1, and the list keeps file order. Only receipt 1 can
// be applied: reference 2 now matches receipts 2 and 4, and receipt 3 is already returned. That
// one applicable line is enough for aplicable().
TEST_F(Devoluciones, ListaConReferenciasDesconocidasRepetidasYDevueltas) {
    // Receipt 3 returned already; two receipts share reference 0000000002; 0000000009 is unknown.
    ejecutar("UPDATE VOLUNTA SET AEUROPRINCIPAL = 0, AEUROIMPORTE = 0, DEVUELTO = 'S' WHERE CODRECAUDACION = 3");
    Recibo otro{4};
    otro.nombre = "LOPEZ RUIZ ANA";
    recibo(otro);
    ejecutar("UPDATE VOLUNTA SET REFRECIBO = '0000000002', AEUROPRINCIPAL = 10 WHERE CODRECAUDACION = 4");
    QByteArray b = fichero(nullptr, "2024-03-10", "2024-03-11");
    b.replace("<TxInfAndSts>\n        <StsId>1</StsId>", "<TxInfAndSts><OrgnlEndToEndId>0000000009</OrgnlEndToEndId>"
                                                       "</TxInfAndSts><TxInfAndSts><StsId>1</StsId>");
    const auto l = lista(b);
    EXPECT_EQ(l.textos(), (QStringList{
                              T("0000000009...RECIBO NO ENCONTRADO EN LA BASE DE DATOS Fecha devolución: "),
                              T("0000000001...GARCIA PEREZ JUAN Fecha devolución: 2024-03-10"),
                              T("0000000002...VARIOS RECIBOS CON ESTA REFERENCIA: NO SE APLICA Fecha devolución: 2024-03-11"),
                              T("0000000003...RECIBO YA DEVUELTO: NO SE APLICA Fecha devolución: "),
                          }));
    ASSERT_TRUE(l.aplicable());
    const auto r = AplicarDevoluciones(l, sinGastos());
    EXPECT_EQ(r.aplicadas, 1);
    // The count of two is receipt 1, returned now, plus receipt 3, returned before. Receipt 2
    // keeps its principal of 50 because it was left alone.
    EXPECT_EQ(n("SELECT COUNT(*) FROM VOLUNTA WHERE DEVUELTO = 'S'"), 2);   // 1 now, 3 before
    EXPECT_EQ(dinero("SELECT AEUROPRINCIPAL FROM VOLUNTA WHERE CODRECAUDACION = 2"), Money::of("50"));
}

// Receipt 1 takes the file's date of 2024-03-10, while receipts 2 and 3 are undated and get
// today's date, as the loop expects. Each reversal is -50, so the three sum to -150.
TEST_F(Devoluciones, AplicarDeshaceElCobroUnaVezYUnaSegundaCargaLoDice) {
    const QByteArray b = fichero(nullptr, "2024-03-10", nullptr);
    const auto l = lista(b);
    ASSERT_TRUE(l.aplicable()) << l.aviso.toStdString();
    EXPECT_EQ(AplicarDevoluciones(l, sinGastos()).aplicadas, 3);
    EXPECT_FALSE(dm->transacion.escrituraPendiente());   // committed
    auto q = dm->NuevaConsulta("SELECT DEVUELTO, FECHADEVOLUCION, MOTIVODEVOLUCION, AEUROIMPORTE, AEUROPRINCIPAL "
                               "FROM VOLUNTA WHERE CODRECAUDACION IN (1, 2) ORDER BY CODRECAUDACION");
    q->open();
    for (const QDate& f : {QDate(2024, 3, 10), QDate::currentDate()}) {
        ASSERT_TRUE(q->next());
        EXPECT_EQ(q->campo(0).asString(), "S");
        EXPECT_EQ(q->campo(1).asDate(), f);
        EXPECT_EQ(q->campo(2).asString(), "Incorriente");
        EXPECT_TRUE(q->campo(3).asMoney().isZero());
        EXPECT_TRUE(q->campo(4).asMoney().isZero());
    }
    q->close();
    EXPECT_EQ(n("SELECT COUNT(*) FROM COBRO_BASE"), 0);
    EXPECT_EQ(texto("SELECT MOVIMIENTO || '|' || IMPORTE FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = 1 "
                    "AND MOVIMIENTO STARTING WITH 'Dev'"),
              T("Devolución recibo |50.0000"));
    // The money went out of the account it came into, on the return's date.
    EXPECT_EQ(texto("SELECT COUNT(*) || '|' || SUM(IMPORTE) FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'ANULACION'"),
              "3|-150.0000");

    // The same file again: told, and applying it anyway changes nothing.
    const auto otra = lista(b);
    EXPECT_FALSE(otra.aplicable());
    EXPECT_TRUE(otra.aviso.startsWith(T("Este fichero de devoluciones ya se aplicó el"))) << otra.aviso.toStdString();
    // The stale list l is applied again: all three references are reported as skipped, and the
    // history still holds exactly three return lines.
    EXPECT_EQ(AplicarDevoluciones(l, sinGastos()).omitidas, (QStringList{"0000000001", "0000000002", "0000000003"}));
    EXPECT_EQ(n("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE MOVIMIENTO STARTING WITH 'Dev'"), 3);
}

// The closed period runs to 2024-03-10 inclusive. Receipt 1's date of 2024-03-10 falls inside it
// and moves to today, while receipt 2's date of 2024-03-11 is past the end of the period and is
// kept.
TEST_F(Devoluciones, FechaEnPeriodoCerradoPasaAHoy) {
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) "
             "VALUES (1, :p1, DATE '2024-01-01', DATE '2024-03-10', 'S')", {kComunidad});
    AplicarDevoluciones(lista(fichero(nullptr, "2024-03-10", "2024-03-11")), sinGastos());
    EXPECT_EQ(uno("SELECT FECHADEVOLUCION FROM VOLUNTA WHERE CODRECAUDACION = 1").toDate(), QDate::currentDate());
    EXPECT_EQ(uno("SELECT FECHADEVOLUCION FROM VOLUNTA WHERE CODRECAUDACION = 2").toDate(), QDate(2024, 3, 11));
}

// With no account the receipts stay at 50. With an account but grabar false, each receipt grows by
// the charge, 50 + 3 = 53, yet no expense is written. Only the third case adds three expenses, one
// per receipt.
TEST_F(Devoluciones, GastosDeDevolucion) {
    struct Caso {
        const char* cuenta;
        bool grabar;
        const char* reciboDespues;   // EUROIMPORTE of each receipt
        int gastos;
    } casos[] = {
        {"", false, "50", 0},
        {"6260000", false, "53", 0},
        {"6260000", true, "53", 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.cuenta).arg(c.grabar).toStdString());
        // Clearing the record of applied files lets the same file be applied again in each case.
        // Without it, the second application would skip everything, as the test of a second load
        // shows.
        ejecutar("DELETE FROM DEVOLUCIONES_FICHEROS");
        GastosDevolucion g{QDate(2024, 3, 20), c.cuenta, Money::of("3"), c.grabar, "COMISION DEVOLUCION"};
        // A falsy result means the expense data passed every check.
        ASSERT_FALSE(ValidarGastosDevolucion(g));
        const int antes = n("SELECT COUNT(*) FROM GASTOSINGRESOS");
        EXPECT_EQ(AplicarDevoluciones(lista(fichero(nullptr, nullptr, nullptr)), g).aplicadas, 3);
        EXPECT_EQ(n("SELECT COUNT(*) FROM VOLUNTA WHERE EUROIMPORTE = :p1", {M(c.reciboDespues)}), 3);
        EXPECT_EQ(n("SELECT COUNT(*) FROM GASTOSINGRESOS") - antes, c.gastos);
        // Collected again for the next case.
        for (int r : {1, 2, 3}) {
            // Each receipt is reset to unreturned at 50 and collected again into account 1, so the
            // next case starts as SetUp left it.
            ejecutar("UPDATE VOLUNTA SET DEVUELTO = 'N', EUROIMPORTE = 50, EUROPRINCIPAL = 50 WHERE CODRECAUDACION = :p1", {r});
            ejecutar("EXECUTE PROCEDURE DARCOBRO (:p1, :p2, 50, :p3)", {r, QDateTime(QDate(2024, 3, 5), QTime()), kCuenta1});
        }
    }
    // Each expense has its own file number of the expense's year, is paid from the receipt's
    // account on the expense's date, and carries the charge.
    auto q = dm->NuevaConsulta("SELECT G.CONTADOR_DOCUMENTO, G.TIPO, G.CUENTACONTABLE, G.DESCRIPCION, G.EUROIMPORTE, "
                               "G.AEUROIMPORTE, P.CODCUENTACOBRO, P.FECHACOBRO FROM GASTOSINGRESOS G "
                               "JOIN GASTOS_COBRO_BASE P ON P.CODIGOGASTO = G.CODIGO ORDER BY G.CONTADOR_DOCUMENTO");
    q->open();
    QStringList numeros;
    while (q->next()) {
        numeros << q->campo(0).asString();
        EXPECT_EQ(q->campo(1).asString(), "GASTO");
        EXPECT_EQ(q->campo(2).asString(), "6260000");
        EXPECT_EQ(q->campo(3).asString(), "COMISION DEVOLUCION");
        EXPECT_EQ(q->campo(4).asMoney(), Money::of("3"));
        EXPECT_EQ(q->campo(5).asMoney(), Money::of("3"));
        EXPECT_EQ(q->campo(6).asInt(), kCuenta1);
        EXPECT_EQ(q->campo(7).asDate(), QDate(2024, 3, 20));
    }
    // All three rows come from the third case. Their numbers start with 24, from the 2024 expense
    // date, and run from 000001 to 000003.
    EXPECT_EQ(numeros, (QStringList{"24000001", "24000002", "24000003"}));
}

// Each case breaks one more check while the earlier ones pass. This pins both the order of the
// checks and the field named for each fault, from the date through account existence, empty
// account and amount to a blank description.
TEST_F(Devoluciones, ComprobacionesDeLosGastosEnOrden) {
    struct Caso {
        GastosDevolucion g;
        const char* texto;
        const char* campo;
    } casos[] = {
        {{QDate(), "6260000", Money::of("3"), true, "X"}, kFechaInvalida, "edFechaAlta"},
        {{QDate(2024, 3, 1), "9999999", Money::of("3"), true, "X"}, kCuentaNoExiste, "edCuenta1"},
        {{QDate(2024, 3, 1), "", Money::of("3"), true, "X"}, kSinCuenta, "edCuenta1"},
        {{QDate(2024, 3, 1), "6260000", Money(), true, "X"}, kSinImporte, "edImp1"},
        {{QDate(2024, 3, 1), "6260000", Money::of("3"), true, "  "}, kSinDescripcion, "Eddescripcion"},
    };
    for (const Caso& c : casos) {
        const auto f = ValidarGastosDevolucion(c.g);
        ASSERT_TRUE(f) << c.texto;
        EXPECT_EQ(f->texto, T(c.texto));
        EXPECT_EQ(f->campo, c.campo);
    }
    // With grabar false, an empty account and an empty description raise no fault.
    EXPECT_FALSE(ValidarGastosDevolucion({QDate(2024, 3, 1), "", Money::of("3"), false, ""}));
}

TEST_F(Devoluciones, UnErrorAMitadNoDejaNada) {
    // The exception is committed before the trigger that raises it is created. The trigger then
    // makes any history insert for receipt 2 fail, after receipt 1 has already been processed.
    ejecutar("CREATE EXCEPTION E_PRUEBA_DEVOLUCION 'historico bloqueado'");
    commit();
    ejecutar("CREATE TRIGGER PRUEBA_DEVOLUCION FOR VOLUNTA_HISTORICO BEFORE INSERT AS BEGIN "
             "IF (NEW.CODRECAUDACION = 2) THEN EXCEPTION E_PRUEBA_DEVOLUCION; END");
    commit();
    GastosDevolucion g{QDate(2024, 3, 20), "6260000", Money::of("3"), true, "COMISION"};
    try {
        AplicarDevoluciones(lista(fichero(nullptr, nullptr, nullptr)), g);
        FAIL() << "sin error";
    } catch (const ErrorDevoluciones& e) {
        // The message names the receipt that failed and states that nothing was applied.
        EXPECT_TRUE(e.texto().startsWith(T("No se ha aplicado ninguna devolución: error en el recibo 0000000002")))
            << e.texto().toStdString();
    }
    // Every table written by an apply is checked. This includes receipt 1's return and the
    // expenses, so all work done before the failure must have been undone.
    EXPECT_EQ(n("SELECT COUNT(*) FROM VOLUNTA WHERE DEVUELTO = 'S' OR EUROIMPORTE <> 50 OR AEUROIMPORTE <> 50"), 0);
    EXPECT_EQ(n("SELECT COUNT(*) FROM COBRO_BASE"), 3);
    EXPECT_EQ(n("SELECT COUNT(*) FROM GASTOSINGRESOS"), 0);
    EXPECT_EQ(n("SELECT COUNT(*) FROM ATRIVAR_R"), 0);
    EXPECT_EQ(n("SELECT COUNT(*) FROM DEVOLUCIONES_FICHEROS"), 0);
    EXPECT_EQ(n("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE MOVIMIENTO STARTING WITH 'Dev'"), 0);
}

TEST_F(Devoluciones, DosPuestosAplicandoUnFicheroDevuelvenCadaReciboUnaVez) {
    const QByteArray b = fichero(nullptr, nullptr, nullptr);
    Tdm& otro = otroPuesto();
    // Both lists are built before either workstation applies, so both start out applicable.
    const auto aqui = lista(b);
    const auto alli = lista(b, otro);
    ASSERT_TRUE(alli.aplicable());

    // While this workstation holds receipt 2 in its unit, the other one applies nothing.
    {
        // While the savepoint scope is open, this workstation holds its update of receipt 2. The
        // other workstation's apply meets that row and must report kOtroPuesto instead of applying
        // part of the file.
        GuardaSavepoint unidad(dm->transacion);
        ejecutar("UPDATE VOLUNTA SET MARCA = 'S' WHERE CODRECAUDACION = 2");
        try {
            AplicarDevoluciones(alli, sinGastos(), otro);
            ADD_FAILURE() << "sin conflicto";
        } catch (const ErrorDevoluciones& e) {
            EXPECT_EQ(e.texto(), T(kOtroPuesto));
        }
    }
    // Rolls back the held update so that this workstation can apply the file itself.
    dm->transacion.rollbackRetaining();
    EXPECT_EQ(AplicarDevoluciones(aqui, sinGastos()).aplicadas, 3);
    // The other workstation's list is now stale: it applies nothing and skips all three receipts.
    // After it commits, the history and reversal counts are still three.
    const auto r = AplicarDevoluciones(alli, sinGastos(), otro);
    EXPECT_EQ(r.aplicadas, 0);
    EXPECT_EQ(r.omitidas.size(), 3);
    otro.transacion.commitRetaining();
    EXPECT_EQ(n("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE MOVIMIENTO STARTING WITH 'Dev'"), 3);
    EXPECT_EQ(n("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'ANULACION'"), 3);
}

TEST_F(Devoluciones, VentanaListaAplicaUnaVezYAvisa) {
    // resp answers the window's dialogs with the results given to responder, and ultimo() returns
    // the last dialog shown.
    Respondedor resp;
    const QString f = carpeta() + "/devoluciones.xml";
    // Truncates the file on every write, so a shorter case leaves no bytes of the previous one.
    auto escribir = [&](const QByteArray& b) {
        QFile q(f);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly | QIODevice::Truncate));
        q.write(b);
    };
    escribir(fichero(nullptr, "2024-03-10", nullptr, "", true));
    {
        TfrmDevoluciones w;
        ASSERT_TRUE(w.Cargar(f));
        // Three lines, one per transaction of the file.
        EXPECT_EQ(w.libro->toPlainText().split('\n').size(), 3);
        EXPECT_TRUE(w.libro->toPlainText().startsWith(T("0000000001...GARCIA PEREZ JUAN Fecha devolución: 2024-03-10")));
        EXPECT_TRUE(w.btnAplica->isEnabled());
        // The expense date is enabled only while the expenses box is checked.
        EXPECT_FALSE(w.edFechaAlta->isEnabled());
        w.chkGastos->setChecked(true);
        EXPECT_TRUE(w.edFechaAlta->isEnabled());
        // A refused check applies nothing.
        resp.responder(mrOk);
        w.btnAplica->click();
        EXPECT_EQ(resp.ultimo().texto, T(kSinCuenta));
        EXPECT_EQ(n("SELECT COUNT(*) FROM VOLUNTA WHERE DEVUELTO = 'S'"), 0);
        w.chkGastos->setChecked(false);
        resp.responder(mrOk);
        w.btnAplica->click();
        EXPECT_EQ(resp.ultimo().texto, T(kAplicadas));
        // After a successful apply the button is disabled, so the same window cannot apply the
        // file twice.
        EXPECT_FALSE(w.btnAplica->isEnabled());
        EXPECT_EQ(n("SELECT COUNT(*) FROM VOLUNTA WHERE DEVUELTO = 'S'"), 3);
    }
    // Loaded again, a "2119" file, a cut file.
    struct Caso {
        QByteArray bytes;
        bool cargado;
        QString texto;
    } casos[] = {
        {fichero(nullptr, "2024-03-10", nullptr, "", true), true, T("Este fichero de devoluciones ya se aplicó")},
        {"2119000000B12345678000\r\n", true, T(kEs2119)},
        {fichero(nullptr, nullptr, nullptr).left(300), false, T("El fichero de devoluciones está incompleto")},
    };
    for (const Caso& c : casos) {
        escribir(c.bytes);
        TfrmDevoluciones w;
        // Only a failed load shows its message in a dialog, so an answer is queued, and the dialog
        // text is read, only in that case.
        if (!c.cargado) resp.responder(mrOk);
        EXPECT_EQ(w.Cargar(f), c.cargado);
        EXPECT_FALSE(w.btnAplica->isEnabled());
        // A loaded file states its warning in lbAviso; a file that failed to load states it in the
        // dialog. In all three cases the apply button stays disabled.
        EXPECT_TRUE((c.cargado ? w.lbAviso->text() : resp.ultimo().texto).startsWith(c.texto));
        if (!c.cargado) EXPECT_TRUE(w.libro->toPlainText().isEmpty());
    }
}
