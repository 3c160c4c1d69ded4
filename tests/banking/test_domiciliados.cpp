// SEPA direct-debit files written from a real database and validated against the published
// pain.008.001.02 schema; applying a batch, its charge date, the send marks and the presenter.
#include "AyudaBancos.h"
#include "ErrorBD.h"
#include "HiloEnEspera.h"
#include "Permisos.h"
#include "ReglasCobros.h"
#include "ReglasDomiciliados.h"
#include "umensajes.h"
#include <QDir>
#include <functional>

using namespace TextosDomiciliados;

namespace {
// Reads the bytes as UTF-8, so message constants and texts holding accented letters or the euro
// sign compare equal to the QStrings returned by the code under test.
QString T(const char* s) { return QString::fromUtf8(s); }
}

// Each test gets the Bancos setup, then base(), then its own receipts. The helpers below build
// requests, write files into carpeta() and count the rows that a failed run must not leave.
class Domiciliados : public Bancos {
protected:
    void SetUp() override {
        Bancos::SetUp();
        base();
    }
    // Fixes hoy at 2024-03-01 so every value the file derives from it is stable: the PmtInfId
    // starts with 20240301, CreDtTm starts with 2024-03-01, and returned receipts of the community
    // charge on 2024-03-04 and book on 2024-03-02. The variant defaults to the plain batch.
    PeticionSepa peticion(VarianteSepa v = VarianteSepa::Remesa) {
        PeticionSepa p;
        p.variante = v;
        p.comunidad = kComunidad;
        p.remesa = kRemesa;
        p.concepto = "CUOTA MARZO";
        p.hoy = QDate(2024, 3, 1);
        p.moneda = T("€");
        return p;
    }
    // Passes the path without forcing an extension. The code under test appends .xml, as the first
    // test checks, and returns the path it actually wrote.
    QString generar(const PeticionSepa& p, const QString& nombre = "remesa", const OpcionesGeneracion& o = {}) {
        return GenerarFicheroSepa(p, QDir(carpeta()).filePath(nombre), o);
    }
    // Rows in COBRO_BASE, the booked collections; compared before and after a run to show that a
    // failure booked nothing.
    int cobros() { return uno("SELECT COUNT(*) FROM COBRO_BASE").toInt(); }
    // Rows in VOLUNTA_HISTORICO, the receipts' history lines. A returned receipt sent again adds
    // two of them in the community variant and one in the batch variant.
    int historias() { return uno("SELECT COUNT(*) FROM VOLUNTA_HISTORICO").toInt(); }
    // An empty error string means the file passed the pain.008 schema. On a mismatch the whole
    // file is printed, so the offending element can be seen.
    void expectValido(const QString& f) { EXPECT_EQ(erroresXsd(f), QString()) << leer(f).toStdString(); }
};

// Receipts 3, 4 and 5 must be left out because they are paid, cancelled and without a bank.
// Receipt 7 stays in because its 1900-04-09 cancellation counts as no date.
TEST_F(Domiciliados, RemesaDeUnaCuentaConSusFiltros) {
    recibo({.codigo = 1, .nombre = "ZAPATA <LOPEZ> & HIJOS", .importe = "12"});
    recibo({.codigo = 2, .nombre = T("BAÑOS Álvarez Łukasz"), .importe = "45.5", .departamento = "PISO 2B"});
    recibo({.codigo = 3, .importe = "30", .cobrado = "30"});                         // paid
    recibo({.codigo = 4, .importe = "20", .baja = QDate(2024, 2, 1)});              // cancelled
    recibo({.codigo = 5, .importe = "20", .banco = ""});                            // no bank
    recibo({.codigo = 6, .nombre = "GARCIA", .importe = "10.3333"});
    recibo({.codigo = 7, .nombre = "MARTIN", .importe = "15", .baja = QDate(1900, 4, 9)});   // an empty date
    // Both lines belong to receipt 2 and property 201. The second, flagged one adds the
    // parenthesised reading seen in the remittance text below.
    linea(2, 201, "40");
    linea(2, 201, "5.5", true);
    commit();

    const QString f = generar(peticion());
    EXPECT_EQ(f, QDir(carpeta()).filePath("remesa.xml"));
    expectValido(f);
    const auto v = valores(f);
    // Transactions come sorted by debtor name (B, G, M, Z), and each EndToEndId is the receipt
    // code padded to ten digits.
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/PmtId/EndToEndId"),
              QStringList({"0000000002", "0000000006", "0000000007", "0000000001"}));   // by name
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/GrpHdr/NbOfTxs"), "4");
    // Amounts are rounded to cents before they are summed: 10.3333 gives 10.33, so 45.50 + 10.33 +
    // 15.00 + 12.00 = 82.83 in both the group header and the single block.
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/GrpHdr/CtrlSum"), "82.83");   // 45.50 + 10.33 + 15.00 + 12.00
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/NbOfTxs"), "4");
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/CtrlSum"), "82.83");
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/InstdAmt"),
              QStringList({"45.50", "10.33", "15.00", "12.00"}));
    // 2024-03-05 is the batch's charge date and is not derived from hoy; the returned receipts of
    // a batch reuse it later.
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/ReqdColltnDt"), "2024-03-05");
    // The identifier is hoy as 20240301 followed by the last ten digits of the creditor IBAN,
    // 0200051332.
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/PmtInfId"), "202403010200051332");
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/CdtrAcct/Id/IBAN"), "ES9121000418450200051332");
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/CdtrAgt/FinInstnId/BIC"), "CAIXESBBXXX");
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/GrpHdr/InitgPty/Nm"), "ADMIN FINCAS");
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/GrpHdr/CreDtTm"), "2024-03-01T00:02:02");
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/PmtTpInf/SeqTp"), "RCUR");
    // Names: XML's own characters escaped and read back, the banks' set applied, a letter the
    // code page lacks as "?".
    const QStringList nombres = todos(v, "CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/Dbtr/Nm");
    // Ñ and Á fall back to N and A, while Ł, which the code page lacks, becomes ?.
    EXPECT_EQ(nombres.first(), "BANOS Alvarez ?ukasz");
    // The ampersand is replaced by a blank, but < and > are kept as text and only escaped in the
    // raw file, as the next check shows.
    EXPECT_EQ(nombres.last(), "ZAPATA <LOPEZ>   HIJOS");
    EXPECT_TRUE(leer(f).contains("ZAPATA &lt;LOPEZ&gt;   HIJOS"));
    // The remittance information of the receipt with lines; each euro sign became a blank.
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/RmtInf/Ustrd").first(),
              "CUOTA MARZO FINCA 201 40  AGUA 5,5  (l.ant:100,00 l.act:112,50=12,50)");
    // Spanish debtors carry no address.
    EXPECT_FALSE(v.contains("CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/Dbtr/PstlAdr/Ctry"));
    // The file is UTF-8 with a BOM and CR LF, and nothing was collected.
    const QByteArray b = leer(f);
    // The three BOM bytes must come before the XML declaration.
    EXPECT_TRUE(b.startsWith("\xEF\xBB\xBF<?xml"));
    // Equal counts mean every line feed is preceded by a carriage return, so no bare LF line
    // ending remains.
    EXPECT_EQ(b.count("\r\n"), b.count("\n"));
    // Writing a batch file books nothing; collections for a batch come from AplicarCobrosRemesa.
    EXPECT_EQ(cobros(), 0);
    // A name that already ends in .xml gets no second one.
    EXPECT_EQ(generar(peticion(), "otra.XML"), QDir(carpeta()).filePath("otra.XML"));
}

// Receipts are grouped by creditor account, one PmtInf block each. Account 1 holds receipt 1
// (10.00), account 2 holds receipts 2 and 3 (20.00 + 30.25 = 50.25), and the group header sums
// them to 60.25.
TEST_F(Domiciliados, DosCuentasDosBloquesYDeudorExtranjero) {
    recibo({.codigo = 1, .importe = "10"});
    recibo({.codigo = 2, .importe = "20", .cuenta = kCuenta2});
    // The PT IBAN makes this debtor foreign, so it alone gets a postal address and a debtor agent
    // BIC for bank 0002.
    recibo({.codigo = 3, .importe = "30.25", .cuenta = kCuenta2, .iban = "PT50", .banco = "0002", .sucursal = "0123",
            .c1 = "1234", .c2 = "5678", .c3 = "90154"});
    // An empty postal code leaves its element out (the schema refuses an empty one).
    ejecutar("UPDATE VOLUNTA SET CODPOSTAL = '' WHERE CODRECAUDACION = 3");
    commit();
    const QString f = generar(peticion());
    expectValido(f);
    const auto v = valores(f);
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/Dbtr/PstlAdr/TwnNm"), "LISBOA");
    EXPECT_FALSE(v.contains("CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/Dbtr/PstlAdr/PstCd"));
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/GrpHdr/NbOfTxs"), "3");
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/GrpHdr/CtrlSum"), "60.25");
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/NbOfTxs"), QStringList({"1", "2"}));
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/CtrlSum"), QStringList({"10.00", "50.25"}));
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/CdtrAgt/FinInstnId/BIC"), QStringList({"CAIXESBBXXX", "BSCHESMMXXX"}));
    // The foreign debtor's address, with the IBAN's country.
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/Dbtr/PstlAdr/Ctry"), "PT");
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/Dbtr/PstlAdr/AdrLine"), "RUA DO OURO 12");
    // The file holds a single Ctry element, so the two Spanish debtors still carry no address.
    EXPECT_EQ(v.values("CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/Dbtr/PstlAdr/Ctry").size(), 1);
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/DbtrAgt/FinInstnId/BIC"), "CGDIPTPLXXX");
}

// Each case stores a mandate date on a property, and the file shows that date less one day.
// Anything that lands before 24/08/2014, or no date at all, is written as 2009-10-31. For example,
// 2014-08-24 gives 2014-08-23, which is too early, so 2009-10-31 is written; 2014-08-25 gives
// exactly 2014-08-24 and is kept.
TEST_F(Domiciliados, FechaDeMandato) {
    struct Caso { QVariant mandato; const char* esperado; };
    const Caso casos[] = {
        {QVariant(), "2009-10-31"},                   // none
        {QDate(2014, 8, 24), "2009-10-31"},           // less one day: before 24/08/2014
        {QDate(2014, 8, 25), "2014-08-24"},           // the boundary itself
        {QDate(2020, 1, 10), "2020-01-09"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        // Pads the case number to eleven digits (1 gives 00000000001). The receipt and its
        // property are linked through this reference.
        const QString ref = QString("%1").arg(++n, 11, 10, QChar('0'));
        recibo({.codigo = n, .nombre = QString("DEUDOR %1").arg(n), .refdomici = ref});
        // The property code is 900 + n (901 for the first case) with the same reference;
        // FECHA_MANDATO is bound null in the first case.
        ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, REFDOMICI, "
                 "FECHA_MANDATO) VALUES (:p1, :p2, :p1, 'P', 1, :p3, :p4)",
                 {900 + n, kComunidad, ref, c.mandato});
    }
    commit();
    const QString f = generar(peticion());
    expectValido(f);
    const auto v = valores(f);
    QStringList esperadas;
    // The debtors are named DEUDOR 1 to 4, so sorting by name keeps the file in case order.
    for (const Caso& c : casos) esperadas << c.esperado;
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/DrctDbtTx/MndtRltdInf/DtOfSgntr"), esperadas);
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/DrctDbtTx/MndtRltdInf/MndtId").first(), "000000000013");
}

// Once a batch is flagged applied, only receipts with MARCA 'S' are written. Receipt 3 is the only
// one on account 2, so that whole block disappears.
TEST_F(Domiciliados, RemesaAplicadaSoloLosMarcadosYNingunoNoEscribe) {
    recibo({.codigo = 1, .importe = "10", .marca = "S"});
    recibo({.codigo = 2, .importe = "20"});
    recibo({.codigo = 3, .importe = "30", .cuenta = kCuenta2});   // unmarked: its block goes
    ejecutar("UPDATE REMESAS SET APLICADO_DOMI = 'S' WHERE CODREMESAS = :p1", {kRemesa});
    commit();
    const QString f = generar(peticion());
    expectValido(f);
    const auto v = valores(f);
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/GrpHdr/NbOfTxs"), "1");
    EXPECT_EQ(v.values("CstmrDrctDbtInitn/PmtInf/NbOfTxs").size(), 1);

    // With every mark removed nothing is left to send, and the run must fail before creating the
    // file.
    ejecutar("UPDATE VOLUNTA SET MARCA = 'N'");
    commit();
    try {
        generar(peticion(), "vacio");
        FAIL();
    } catch (const ErrorDomiciliados& e) {
        EXPECT_EQ(e.texto(), T(kSinTransacciones));
    }
    EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("vacio.xml")));
    // Hidden files are listed too, so a leftover temporary file carrying the name would be caught.
    EXPECT_EQ(QDir(carpeta()).entryList({"*vacio*"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(Domiciliados, BancosSinBic) {
    recibo({.codigo = 1, .nombre = "A", .importe = "10"});
    recibo({.codigo = 2, .nombre = "B", .importe = "10", .banco = "9999"});
    commit();
    // The bank code found without a BIC is returned so it can be named in TextoBancoSinBic;
    // nullopt means every bank involved has one.
    EXPECT_EQ(ComprobarBicBancos(peticion()), std::optional<QString>("9999"));
    EXPECT_EQ(TextoBancoSinBic("9999"),
              T("No ha definido el Swift/Bic del banco 9999 \r\ndeberá acceder a la pantalla de bancos e indicar "
                "\r\nel Swift/Bic del banco 9999"));
    ejecutar("UPDATE VOLUNTA SET BANCO = '2100'");
    commit();
    EXPECT_EQ(ComprobarBicBancos(peticion()), std::nullopt);
    // The creditor account's bank is checked like the debtors'.
    ejecutar("UPDATE COMUN_CUENTASCLIENTE SET BANCO = '9999' WHERE CODIGO = :p1", {kCuenta1});
    commit();
    EXPECT_EQ(ComprobarBicBancos(peticion()), std::optional<QString>("9999"));
    // The returned variants check every listed receipt, marked or not.
    ejecutar("UPDATE COMUN_CUENTASCLIENTE SET BANCO = '2100'");
    ejecutar("UPDATE VOLUNTA SET BANCO = '9999' WHERE CODRECAUDACION = 2");
    commit();
    // In the returned variants the check covers every listed receipt: receipt 2 is listed but not
    // marked, and its bank 9999 is still reported.
    PeticionSepa p = peticion(VarianteSepa::DevueltosComunidad);
    p.listados = {1, 2};
    p.marcados = {1};
    EXPECT_EQ(ComprobarBicBancos(p), std::optional<QString>("9999"));
}

// Receipt 1 owes 30 of its 40, receipt 2 is foreign, 3 is listed but not marked, 4 is paid and 5
// is cancelled, so only receipts 1 and 2 go.
TEST_F(Domiciliados, DevueltosCobranYDejanHistoria) {
    recibo({.codigo = 1, .nombre = "B", .importe = "40", .cobrado = "10", .departamento = "PISO 2", .devuelto = "S"});
    recibo({.codigo = 2, .nombre = "A", .importe = "25", .iban = "PT50", .banco = "0002", .sucursal = "0123",
            .c1 = "1234", .c2 = "5678", .c3 = "90154", .departamento = "PISO 1", .devuelto = "S"});   // foreign
    recibo({.codigo = 3, .importe = "25", .departamento = "PISO 3", .devuelto = "S"});      // not marked
    recibo({.codigo = 4, .importe = "25", .cobrado = "25", .devuelto = "S"});              // paid
    recibo({.codigo = 5, .importe = "25", .devuelto = "S", .baja = QDate(2024, 3, 2)});    // cancelled
    commit();

    // Returned receipts of the community: today + 3 to collect, collections on today + 1.
    PeticionSepa p = peticion(VarianteSepa::DevueltosComunidad);
    // The marked order does not decide the file order; transactions still come sorted by name, A
    // then B.
    p.marcados = {2, 1, 4, 5};
    p.listados = {2, 1, 3, 4, 5};
    const QString f = generar(p, "devueltos");
    expectValido(f);
    auto v = valores(f);
    // Each receipt is sent for what it still owes: 25.00 for A and 40 - 10 = 30.00 for B,
    // totalling 55.00.
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/InstdAmt"), QStringList({"25.00", "30.00"}));
    // This is hoy (2024-03-01) plus three days, while the collections are dated hoy plus one,
    // 2024-03-02.
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/ReqdColltnDt"), "2024-03-04");
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/GrpHdr/CtrlSum"), "55.00");
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/Dbtr/PstlAdr/Ctry"), "PT");
    EXPECT_EQ(dinero("SELECT SUM(EUROIMPORTE) FROM COBRO_BASE WHERE CAST(FECHACOBRO AS DATE) = DATE '2024-03-02'"),
              Money::of("55"));
    // The 30 collected brings the paid amount of receipt 1 from 10 to its full 40.
    EXPECT_EQ(dinero("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = 1"), Money::of("40"));
    // Each resent receipt gets two history lines: one for the resend and one for the collection
    // with its date.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE MOVIMIENTO = :p1", {T(kReenviado)}).toInt(), 2);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE MOVIMIENTO = :p1",
                  {T(kCobroDevuelto) + "02/03/2024"}).toInt(), 2);

    // Sent again: nothing is pending any more, so no file.
    EXPECT_THROW(generar(p, "otra"), ErrorDomiciliados);
    EXPECT_EQ(cobros(), 2);

    // Returned receipts of a batch: the batch's charge date for both, one history line each.
    ejecutar("UPDATE VOLUNTA SET AEUROIMPORTE = 0, AEUROPRINCIPAL = 0 WHERE CODRECAUDACION = 3");
    commit();
    PeticionSepa r = peticion(VarianteSepa::DevueltosRemesa);
    r.marcados = {3};
    r.listados = {3};
    const int antes = historias();
    const QString g = generar(r, "remesa-devueltos");
    expectValido(g);
    v = valores(g);
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/ReqdColltnDt"), "2024-03-05");
    // The batch variant adds a single history line per receipt, against two in the community
    // variant.
    EXPECT_EQ(historias(), antes + 1);
    EXPECT_EQ(dinero("SELECT SUM(EUROIMPORTE) FROM COBRO_BASE WHERE CODRECAUDACION = 3 AND "
                     "CAST(FECHACOBRO AS DATE) = DATE '2024-03-05'"),
              Money::of("25"));
}

// Three failing runs in a row are each checked to leave no file and no booked row; a normal run
// then shows the receipt was still pending.
TEST_F(Domiciliados, UnErrorNoDejaNiFicheroNiCobros) {
    recibo({.codigo = 1, .importe = "40", .devuelto = "S"});
    commit();
    PeticionSepa p = peticion(VarianteSepa::DevueltosComunidad);
    p.marcados = {1};
    // A folder that does not exist: the file cannot be written.
    EXPECT_THROW(GenerarFicheroSepa(p, QDir(carpeta()).filePath("no/existe/fichero")), std::runtime_error);
    EXPECT_EQ(cobros(), 0);
    EXPECT_EQ(historias(), 0);
    // The commit fails: the file goes again and the collections are rolled back.
    OpcionesGeneracion o;
    // The hook receives the transaction at the commit step. Throwing there makes the run remove
    // the file it already wrote and roll back its collections.
    o.confirmar = [](Transaccion&) { throw ErrorBD("fallo al confirmar"); };
    EXPECT_THROW(generar(p, "fallido", o), ErrorBD);
    EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("fallido.xml")));
    // Hidden files are listed as well, so a temporary file carrying the name would be caught.
    EXPECT_EQ(QDir(carpeta()).entryList(QDir::Files | QDir::Hidden).filter("fallido").size(), 0);
    EXPECT_EQ(cobros(), 0);
    EXPECT_EQ(historias(), 0);
    // Cancelled from the progress: nothing either.
    o = {};
    // Returning false from the progress callback cancels the run, which surfaces as
    // ErrorDomiciliados.
    o.progreso = [](int, int, const QString&) { return false; };
    EXPECT_THROW(generar(p, "cancelado", o), ErrorDomiciliados);
    EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("cancelado.xml")));
    EXPECT_EQ(cobros(), 0);
    // And then it works.
    generar(p, "bueno");
    // One collection after three failures shows that none of them consumed the receipt.
    EXPECT_EQ(cobros(), 1);
}

TEST_F(Domiciliados, DosPuestosReenvianUnReciboUnaVez) {
    recibo({.codigo = 1, .importe = "40", .devuelto = "S"});
    commit();
    PeticionSepa p = peticion(VarianteSepa::DevueltosComunidad);
    p.marcados = {1};
    Tdm& otro = otroPuesto();
    // The other workstation holds the receipt: this one is refused and writes nothing.
    Consulta bloqueo(otro.datos, otro.transacion,
                     "UPDATE VOLUNTA SET MARCA = 'S' WHERE CODRECAUDACION = 1");
    bloqueo.execute();
    try {
        generar(p, "uno");
        FAIL();
    } catch (const ErrorDomiciliados& e) {
        EXPECT_EQ(e.texto(), T(kOtroPuesto));
    }
    // Committing releases the lock; the other workstation then sends the receipt through its own
    // Tdm.
    otro.transacion.commitRetaining();
    // The other one sends it; this one then finds nothing pending.
    GenerarFicheroSepa(p, QDir(carpeta()).filePath("otro"), {}, otro);
    // Receipt 1 is now paid, so this workstation finds nothing pending, and the single COBRO_BASE
    // row shows it was collected once.
    EXPECT_THROW(generar(p, "dos"), ErrorDomiciliados);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = 1").toInt(), 1);
}

// Of six receipts only 1, 2 and 6 are collected: 3 is paid, 4 has no bank and 5 is cancelled.
TEST_F(Domiciliados, DarCobroDomiConCifrasYUnaSolaVez) {
    recibo({.codigo = 1, .importe = "50"});
    recibo({.codigo = 2, .importe = "30", .cobrado = "10"});
    recibo({.codigo = 3, .importe = "20", .cobrado = "20"});
    recibo({.codigo = 4, .importe = "40", .banco = ""});
    recibo({.codigo = 5, .importe = "15", .baja = QDate(2024, 2, 1)});
    recibo({.codigo = 6, .importe = "10.004", .cuenta = kCuenta2});
    commit();
    AplicarCobrosRemesa(kRemesa);
    auto q = dm->NuevaConsulta("SELECT CODRECAUDACION, EUROIMPORTE, CAST(FECHACOBRO AS DATE), CODCUENTACOBRO "
                               "FROM COBRO_BASE ORDER BY CODRECAUDACION");
    q->open();
    struct Fila { int recibo; const char* importe; int cuenta; };
    // Each collection is for what the receipt still owes, on its own account: 30 - 10 = 20 for
    // receipt 2, and 10.004 rounds to 10 on account 2. All are dated on the batch's charge date,
    // 2024-03-05.
    const Fila filas[] = {{1, "50", kCuenta1}, {2, "20", kCuenta1}, {6, "10", kCuenta2}};
    for (const Fila& f : filas) {
        ASSERT_TRUE(q->next());
        EXPECT_EQ(q->campo(0).asInt(), f.recibo);
        EXPECT_EQ(q->campo(1).asMoney(), Money::of(f.importe));
        EXPECT_EQ(q->campo(2).asDate(), QDate(2024, 3, 5));
        EXPECT_EQ(q->campo(3).asInt(), f.cuenta);
    }
    EXPECT_FALSE(q->next());
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE MOVIMIENTO = 'Cobro domiciliado,Fecha Cargo: 05/03/2024'")
                  .toInt(),
              3);
    // The batch is flagged applied, and a second call is refused with kYaAplicada without adding
    // collections.
    EXPECT_EQ(uno("SELECT APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = :p1", {kRemesa}).toString(), "S");
    try {
        AplicarCobrosRemesa(kRemesa);
        FAIL();
    } catch (const ErrorDomiciliados& e) {
        EXPECT_EQ(e.texto(), T(kYaAplicada));
    }
    EXPECT_EQ(cobros(), 3);
}

TEST_F(Domiciliados, PagosDesdeDosPuestos) {
    recibo({.codigo = 1, .importe = "50"});
    commit();
    Tdm& otro = otroPuesto();
    // The other workstation is applying it right now (its row lock is held).
    Consulta bloqueo(otro.datos, otro.transacion, "UPDATE REMESAS SET TEXTOREMESA = TEXTOREMESA WHERE CODREMESAS = :R");
    bloqueo.bind("R", kRemesa);
    bloqueo.execute();
    EXPECT_THROW(AplicarCobrosRemesa(kRemesa), ErrorDomiciliados);
    // Rolling back frees the row; the other workstation then applies the batch itself.
    otro.transacion.rollbackRetaining();
    AplicarCobrosRemesa(kRemesa, otro);
    try {
        AplicarCobrosRemesa(kRemesa);
        FAIL();
    } catch (const ErrorDomiciliados& e) {
        EXPECT_EQ(e.texto(), T(kYaAplicada));
    }
    EXPECT_EQ(cobros(), 1);
}

// The desk of another workstation pays receipt 1 in full and receipt 3 in part while the batch
// is applied: the batch applies nothing while the desk holds them (the desk commits as soon as
// the batch has ended or waits for the desk's bank account lock, so a batch that went on with
// what it had read would pay receipt 1 twice); once the desk has committed, receipt 1 is
// skipped and receipt 3 collects only what it still owes.
TEST_F(Domiciliados, UnaRemesaAplicadaMientrasLaCajaCobraUnoDeSusRecibos) {
    recibo({.codigo = 1, .importe = "50"});
    recibo({.codigo = 2, .importe = "30"});
    recibo({.codigo = 3, .importe = "20"});
    commit();
    Tdm& otro = otroPuesto();
    // Books a payment at the desk through the other workstation's connection, on account 1 and
    // dated 2024-03-04, one day before the batch's charge date.
    auto caja = [&](int recibo, const char* importe) {
        PeticionCobro c;
        c.recibo = recibo;
        c.comunidad = kComunidad;
        c.cuenta = kCuenta1;
        c.fecha = QDate(2024, 3, 4);
        c.importe = Money::of(importe);
        EXPECT_TRUE(DarCobro(c, nullptr, otro));
    };
    {
        // The desk's payments, held open.
        GuardaSavepoint enCaja(otro.transacion);
        caja(1, "50");
        caja(3, "10");
        enCaja.confirmar();
        QString texto;
        // Runs the batch apply inside HiloEnEspera, built from the main connection's cadena() and
        // CUENTA_BLOQUEA, so this thread can go on to commit the desk's transaction. terminar() is
        // called before texto is read.
        HiloEnEspera remesa(dm->datos.cadena(), "CUENTA_BLOQUEA", [&] {
            try {
                AplicarCobrosRemesa(kRemesa);
                texto = "aplicada con los recibos en caja";
            } catch (const ErrorDomiciliados& e) {
                texto = e.texto();
            }
        });
        otro.transacion.commitRetaining();
        remesa.terminar();
        // The batch backs off with kRemesaOcupada instead of applying what it had read. Only the
        // desk's two collections exist, and the batch stays unapplied.
        EXPECT_EQ(texto, T(kRemesaOcupada));
        EXPECT_EQ(cobros(), 2);   // the desk's
        EXPECT_EQ(uno("SELECT APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = :p1", {kRemesa}).toString(), "N");
    }
    // Receipt 1 is fully paid by the desk and skipped, which gives 1. Receipt 2 pays its 30, and
    // receipt 3 pays only the 10 it still owes after the desk's 10.
    const int saltados = AplicarCobrosRemesa(kRemesa);
    EXPECT_EQ(saltados, 1);
    // A nonzero count adds a line giving the number of skipped receipts; zero returns the bare
    // kPagosAplicados text.
    EXPECT_EQ(TextoPagosAplicados(saltados),
              T(kPagosAplicados) + T("\r\nRecibos que ya estaban pagados y no se han vuelto a cobrar: 1"));
    EXPECT_EQ(TextoPagosAplicados(0), T(kPagosAplicados));
    struct Fila { int recibo; int pagos; const char* pagado; };
    // Receipt 3 ends with two payments, the desk's 10 and the batch's 10, together its full 20.
    for (const Fila f : {Fila{1, 1, "50"}, Fila{2, 1, "30"}, Fila{3, 2, "20"}}) {
        EXPECT_EQ(uno("SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = :p1", {f.recibo}).toInt(), f.pagos)
            << f.recibo;
        EXPECT_EQ(dinero("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = :p1", {f.recibo}), Money::of(f.pagado))
            << f.recibo;
    }
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM COBRO_BASE WHERE CODRECAUDACION = 3 AND CAST(FECHACOBRO AS DATE) = "
                     "DATE '2024-03-05'"),
              Money::of("10"));
}

// What the user reads when the batch cannot be applied now, and that nothing was applied.
TEST_F(Domiciliados, LosRechazosDeAplicarUnaRemesaNoDejanNada) {
    recibo({.codigo = 1, .importe = "50"});
    recibo({.codigo = 2, .importe = "30"});
    // The table gives the third case a primary key that the other workstation can fill first.
    ejecutar("CREATE TABLE PRUEBA_CLAVE (CODIGO INTEGER NOT NULL PRIMARY KEY)");
    commit();
    Tdm& otro = otroPuesto();
    // Runs SQL on the other workstation's transaction without committing it, leaving its row locks
    // held.
    auto enOtro = [&](const QString& sql) { Consulta(otro.datos, otro.transacion, sql).execute(); };
    struct Caso {
        const char* nombre;
        std::function<void()> preparar, deshacer;
        const char* texto;
    } casos[] = {
        {"la remesa en uso en otro puesto",
         [&] { enOtro(QString("UPDATE REMESAS SET TEXTOREMESA = TEXTOREMESA WHERE CODREMESAS = %1").arg(kRemesa)); },
         [&] { otro.transacion.rollbackRetaining(); }, kRemesaOcupada},
        {"un recibo en uso en otro puesto",
         [&] { enOtro("UPDATE VOLUNTA SET MARCA = 'N' WHERE CODRECAUDACION = 2"); },
         [&] { otro.transacion.rollbackRetaining(); }, kRemesaOcupada},
        {"una clave que la emision de otro puesto acaba de grabar",
         [&] {
             // Each collection writes the key that the other workstation's run committed.
             ejecutar("CREATE TRIGGER PRUEBA_CLAVE_HISTORIA FOR VOLUNTA_HISTORICO AFTER INSERT AS BEGIN "
                      "INSERT INTO PRUEBA_CLAVE (CODIGO) VALUES (1); END");
             // The trigger is committed before the other workstation commits key 1, so the first
             // history line the batch writes collides with that key and the batch is refused.
             commit();
             enOtro("INSERT INTO PRUEBA_CLAVE (CODIGO) VALUES (1)");
             otro.transacion.commitRetaining();
         },
         [&] {
             ejecutar("DROP TRIGGER PRUEBA_CLAVE_HISTORIA");
             ejecutar("DELETE FROM PRUEBA_CLAVE");
             commit();
         },
         kRemesaOcupada},
        {"la remesa borrada en otro puesto",
         [&] {
             // The receipts are deleted before the batch row, and both deletions are committed, so
             // the batch code no longer exists when this workstation applies it.
             enOtro(QString("DELETE FROM VOLUNTA WHERE CODREMESAS = %1").arg(kRemesa));
             enOtro(QString("DELETE FROM REMESAS WHERE CODREMESAS = %1").arg(kRemesa));
             otro.transacion.commitRetaining();
         },
         [] {}, kRemesaNoExiste},
    };
    // Cases run in order against one database. Each deshacer must restore the state the next case
    // expects, and the last case deletes the batch for good.
    for (const Caso& c : casos) {
        c.preparar();
        try {
            AplicarCobrosRemesa(kRemesa);
            ADD_FAILURE() << c.nombre;
        } catch (const ErrorDomiciliados& e) {
            EXPECT_EQ(e.texto(), T(c.texto)) << c.nombre;
        }
        c.deshacer();
        // Whatever the refusal, no collection, no history line and no applied flag may remain.
        EXPECT_EQ(cobros(), 0) << c.nombre;
        EXPECT_EQ(historias(), 0) << c.nombre;
        EXPECT_NE(uno("SELECT APLICADO_DOMI FROM REMESAS").toString(), "S") << c.nombre;
    }
}

// A returned receipt issued to the community's second account is sent again in a file that
// credits the community's collecting account: the collection is booked there, where the money
// comes in, and the receipt's own account is left as it was.
TEST_F(Domiciliados, UnDevueltoReenviadoSeCobraEnLaCuentaQueAbonaElFichero) {
    // Both returned variants run, each with its own receipt code, so the second pass does not meet
    // the first receipt again.
    for (const VarianteSepa variante : {VarianteSepa::DevueltosComunidad, VarianteSepa::DevueltosRemesa}) {
        const int codigo = variante == VarianteSepa::DevueltosComunidad ? 1 : 2;
        recibo({.codigo = codigo, .importe = "40", .cuenta = kCuenta2, .devuelto = "S"});
        commit();
        PeticionSepa p = peticion(variante);
        p.marcados = {codigo};
        p.listados = {codigo};
        const auto v = valores(generar(p, QString("reenvio%1").arg(codigo)));
        // The file credits account 1's IBAN, so the collection and its account movement of 40 are
        // booked on kCuenta1 even though the receipt belongs to kCuenta2.
        EXPECT_EQ(v.value("CstmrDrctDbtInitn/PmtInf/CdtrAcct/Id/IBAN"), "ES9121000418450200051332");
        EXPECT_EQ(uno("SELECT CODCUENTACOBRO FROM COBRO_BASE WHERE CODRECAUDACION = :p1", {codigo}).toInt(), kCuenta1);
        EXPECT_EQ(dinero("SELECT SUM(IMPORTE) FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = :p1 AND "
                         "TIPOMVTO = 'COBRO' AND CODORIGEN = (SELECT CODCOBROBASE FROM COBRO_BASE WHERE "
                         "CODRECAUDACION = :p2)",
                         {kCuenta1, codigo}),
                  Money::of("40"));
    }
    // Two collections of 40 on kCuenta1 give 80 both in the stored balance and in the balance from
    // movements.
    EXPECT_EQ(dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :p1", {kCuenta1}), Money::of("80"));
    EXPECT_EQ(dinero("SELECT SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :p1", {kCuenta1}),
              Money::of("80"));
    // The receipt's own account gets no balance and no movement.
    EXPECT_EQ(dinero("SELECT COALESCE(SALDO, 0) FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :p1", {kCuenta2}), Money());
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = :p1", {kCuenta2}).toInt(), 0);
}

// Each step adds one more reason to refuse while keeping the earlier ones, so the results show
// which check wins: the permission before the applied flag, and the applied flag before the closed
// settlement.
TEST_F(Domiciliados, RechazosDePagosEnOrden) {
    commit();
    // An empty result means the payments may be applied.
    EXPECT_FALSE(ComprobarPagosRemesa(kRemesa));
    // A closed settlement ending the day before does not stop it; one ending on the charge
    // date does.
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) "
             "VALUES (1, :p1, DATE '2024-01-01', DATE '2024-03-04', 'S')", {kComunidad});
    commit();
    EXPECT_FALSE(ComprobarPagosRemesa(kRemesa));
    ejecutar("UPDATE LIQUIDACIONES SET FECHAFIN = DATE '2024-03-05'");
    commit();
    EXPECT_EQ(ComprobarPagosRemesa(kRemesa)->texto(), T(kCerrada));
    ejecutar("UPDATE REMESAS SET APLICADO_DOMI = 'S'");
    commit();
    // With both a closed settlement and an applied batch, kYaAplicada is the text returned.
    EXPECT_EQ(ComprobarPagosRemesa(kRemesa)->texto(), T(kYaAplicada));
    // This refusal carries the tmConfirmacion type.
    EXPECT_EQ(ComprobarPagosRemesa(kRemesa)->tipo(), int(tmConfirmacion));
    const TRegistroPersonal antes = PermisosUsuario;
    PermisosUsuario.PROHIBIR_DAR_PAGOS = "S";
    // The missing permission wins over the two reasons still present.
    EXPECT_EQ(ComprobarPagosRemesa(kRemesa)->texto(), T(TextosPermisos::kDarPagos));
    // PermisosUsuario is global, so it is restored for the tests that follow.
    PermisosUsuario = antes;
}

TEST_F(Domiciliados, FechaDeCargoMarcasYPresentador) {
    recibo({.codigo = 1, .importe = "50"});
    recibo({.codigo = 2, .importe = "30", .cobrado = "30"});
    commit();
    // The new charge date is written on the batch and on each of its receipts, the paid one
    // included, and is committed at once.
    CambiarFechaCargo(kRemesa, QDate(2024, 4, 10));
    EXPECT_EQ(uno("SELECT FECHACARGO FROM REMESAS").toDate(), QDate(2024, 4, 10));
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA WHERE FECHACARGO = DATE '2024-04-10'").toInt(), 2);
    EXPECT_FALSE(dm->transacion.escrituraPendiente());
    // Inside a caller's unit it leaves the commit to the caller.
    {
        // The savepoint scope ends without confirmar, so the 2024-04-11 change is undone and
        // 2024-04-10 remains.
        GuardaSavepoint unidad(dm->transacion);
        CambiarFechaCargo(kRemesa, QDate(2024, 4, 11));
        EXPECT_TRUE(dm->transacion.escrituraPendiente());
    }
    EXPECT_EQ(uno("SELECT FECHACARGO FROM REMESAS").toDate(), QDate(2024, 4, 10));
    // A receipt held by another workstation: nothing is written, not even the batch's date.
    Tdm& otro = otroPuesto();
    // Holding receipt 2's row makes the change fail as a whole: neither the batch nor receipt 1 is
    // updated.
    Consulta bloqueo(otro.datos, otro.transacion, "UPDATE VOLUNTA SET MARCA = 'N' WHERE CODRECAUDACION = 2");
    bloqueo.execute();
    try {
        CambiarFechaCargo(kRemesa, QDate(2024, 4, 12));
        FAIL();
    } catch (const ErrorDomiciliados& e) {
        EXPECT_EQ(e.texto(), T(kFechaNoGrabada));
    }
    otro.transacion.rollbackRetaining();
    EXPECT_EQ(uno("SELECT FECHACARGO FROM REMESAS").toDate(), QDate(2024, 4, 10));
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA WHERE FECHACARGO = DATE '2024-04-10'").toInt(), 2);

    // Receipt 1 returns true and gets 'S', while paid receipt 2 returns false and keeps 'N'.
    EXPECT_TRUE(GrabarMarcaEnvio(1, true));
    EXPECT_FALSE(GrabarMarcaEnvio(2, true));
    EXPECT_EQ(uno("SELECT MARCA FROM VOLUNTA WHERE CODRECAUDACION = 2").toString(), "N");
    EXPECT_EQ(uno("SELECT MARCA FROM VOLUNTA WHERE CODRECAUDACION = 1").toString(), "S");

    // A community without presenter takes the company's.
    ejecutar("UPDATE EMPRESA SET NOMBRE = 'GESTORIA DE FINCAS DEL MEDITERRANEO Y ASOCIADOS SL', CIF = 'B98765432XX'");
    ejecutar("UPDATE COMUNIDAD SET PRESENTADOR_NIF = NULL");
    commit();
    DatosPresentador d = LeerPresentador(kComunidad);
    // The company's name is cut to 40 characters and its CIF to 9, so B98765432XX gives B98765432.
    EXPECT_EQ(d.nombre, "GESTORIA DE FINCAS DEL MEDITERRANEO Y AS");
    EXPECT_EQ(d.nif, "B98765432");
    // An empty result means the presenter and concept are complete.
    EXPECT_FALSE(ComprobarPresentador(d, "CUOTA"));
    struct Caso { DatosPresentador d; const char* concepto; int campo; const char* texto; };
    // Blank strings count as missing. Each result pairs a field index with its message: 0 for the
    // NIF, 1 for the name, 2 for the suffix (the fifth member) and 3 for the concept.
    const Caso casos[] = {
        {{" ", "", "", "", ""}, "", 0, kSinCif},
        {{"B1", " ", "", "", ""}, "", 1, kSinNombre},
        {{"B1", "N", "", "", " "}, "", 2, kSinSufijo},
        {{"B1", "N", "", "", "001"}, " ", 3, kSinConcepto},
    };
    for (const Caso& c : casos) {
        const auto r = ComprobarPresentador(c.d, c.concepto);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->first, c.campo);
        EXPECT_EQ(r->second, T(c.texto));
    }
    // The NIF is trimmed and uppercased on saving, so " b11 " becomes B11, while the name is kept
    // as typed.
    GrabarPresentador(kComunidad, {" b11 ", "otro nombre", "", "", "002"});
    d = LeerPresentador(kComunidad);
    EXPECT_EQ(d.nif, "B11");
    EXPECT_EQ(d.nombre, "otro nombre");   // as typed
    EXPECT_EQ(d.sufijo, "002");
}

// A debit without mandate reference (none, only zeros, a tenant's receipt of a property that
// has none) is refused before anything is written, on the batch and on the re-presented
// receipts: no file, no collection, no history line; the message names the property and whom
// the receipt is for.
TEST_F(Domiciliados, SinReferenciaDeMandatoNoSeEscribeNiSeMarcaNada) {
    // Each case pairs a receipt lacking a usable mandate reference with the variant that sends it.
    // Empty, all zeros and a single blank all count as none.
    struct Caso {
        const char* caso;
        VarianteSepa variante;
        Recibo malo;
    } casos[] = {
        {"remesa sin referencia", VarianteSepa::Remesa, {.codigo = 2, .departamento = "PISO 3C", .refdomici = ""}},
        {"remesa con ceros", VarianteSepa::Remesa, {.codigo = 2, .departamento = "PISO 3C", .refdomici = "00000000000"}},
        {"inquilino de una propiedad sin referencia", VarianteSepa::Remesa,
         {.codigo = 2, .nombre = "INQUILINO DEL 3C", .departamento = "PISO 3C", .refdomici = ""}},
        {"devueltos de la comunidad", VarianteSepa::DevueltosComunidad,
         {.codigo = 2, .departamento = "PISO 3C", .refdomici = "", .devuelto = "S"}},
        {"devueltos de la remesa", VarianteSepa::DevueltosRemesa,
         {.codigo = 2, .departamento = "PISO 3C", .refdomici = " ", .devuelto = "S"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // Clearing the receipts first keeps one case's bad receipt from reaching the next.
        ejecutar("DELETE FROM VOLUNTA");
        // A receipt with no fault of its own is sent alongside, so the refusal comes only from
        // receipt 2.
        recibo({.codigo = 1, .nombre = "ANA", .devuelto = "S"});
        recibo(c.malo);
        commit();
        PeticionSepa p = peticion(c.variante);
        // Both receipts are marked and listed so that the returned variants consider them.
        p.marcados = p.listados = {1, 2};
        try {
            generar(p);
            ADD_FAILURE() << "escrito";
        } catch (const ErrorDomiciliados& e) {
            // The message names the department, the receipt's debtor name and the community text,
            // and its type is tmAtencion.
            EXPECT_EQ(e.texto(), QString(kSinMandato).arg("PISO 3C", c.malo.nombre, "C.P. CALLE MAYOR 5"));
            EXPECT_EQ(e.tipo(), tmAtencion);
        }
        EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("remesa.xml")));
        // Covers hidden dot-prefixed temporary files too, so any partial file left by the run
        // would be caught.
        EXPECT_TRUE(QDir(carpeta()).entryList({"*.tmp", ".*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(cobros(), 0);
        EXPECT_EQ(historias(), 0);
    }
}
