// The print table over a real database: concept lines in both modes, addresses, the amount
// still due, the debit and pay-in texts, the counter-collection data and bar code, several
// communities in one call, faulty counter-collection data, and one workstation's rows.
#include "AyudaImpresion.h"
#include "ImpRecibo.h"
#include "iban.h"
#include <QMap>
#include <algorithm>

namespace {

// Checks the receipt print table over a real database. Receipts are built through the Impresion
// fixture helpers (comunidad, finca, propietario, remesa, recibo), passed by code to
// PrepararImpresionRecibo, and the IMP_RECIBO rows behind the returned keys are read back with
// lineas, texto and columna. SetUp creates two communities: the first with counter-collection
// values and an account to pay into, the second with those fields empty. It also adds two
// properties and one owner in the first community, and one of its remittances. Each test then
// builds its own receipts and checks one part of the row.
class PrintTable : public Impresion {
protected:
    void SetUp() override {
        Impresion::SetUp();
        // Community 1's values come back as EMISORA "12345678" and SUFIJO "001". Community 2's
        // empty and zero values make its rows print no account, bar code or bank.
        comunidad({1, "SOL", true, true, "12345678", "1", 30, 501});
        comunidad({2, "SOLANA", false, false, {}, {}, 0, 0});
        p1 = finca(1, 1, "1º A");
        p2 = finca(1, 2, "LOCAL");
        c1 = propietario(1, 7, "GARCIA LOPEZ, ANA");
        rem = remesa(1, "CUOTAS MARZO");
    }
    // A concept line: the text in 33 columns, a blank, the amount.
    static QString lin(const QString& concepto, const QString& cantidad) {
        // Example: "ascensor" has 8 characters, so 25 blanks pad it to 33, then one more blank
        // comes before the amount, which starts at column 35.
        return concepto + QString(33 - concepto.size(), ' ') + ' ' + cantidad;
    }
    // The receipt codes go in as strings. The returned keys are the rows written, one per receipt
    // found, in the order given.
    QList<int> preparar(const QStringList& codigos) {
        QList<int> claves;
        PrepararImpresionRecibo(codigos, claves, false);
        return claves;
    }
    // SetUp fills these: p1 and p2 are property keys, c1 the owner key, rem the remittance key.
    int p1 = 0, p2 = 0, c1 = 0, rem = 0;
};

TEST_F(PrintTable, DetailedLinesHeadersReadingsAndTheTwentyLineCut) {
    // The first flag selects the detailed layout, one line per item; the summary test passes
    // false. The second flag turns on masking of the debit account.
    configuracion(true, false);
    // Two properties with one department text give one header; a consumption item adds its
    // readings line, or its group description when it has none.
    const int otra = finca(1, 3, "1º A");
    Recibo r{1, rem, c1, "GARCIA LOPEZ, ANA", "0000000042"};
    r.items = {{p1, "Cuota \"ordinaria\"", "40.5"},
               {otra, "Ascensor", "10"},
               {otra, "CONTADOR", "7.256", true, M("100"), M("112.5"), M("12.5")},
               {otra, "CONTADOR", "3", true, {}, {}, {}, 1, "AGUA FRIA"}};
    const int rec = recibo(r);
    const QList<int> k = preparar({QString::number(rec)});
    ASSERT_EQ(k.size(), 1);
    const QStringList l = lineas(k[0]);
    EXPECT_EQ(l[0], QString::fromUtf8("PROPIEDAD: 1º A"));
    // The concept is lowered in case and each double quote becomes a blank. The closing quote's
    // blank is not kept, and the inner pair leaves two blanks.
    EXPECT_EQ(l[1], lin("cuota  ordinaria", "40,50"));
    EXPECT_EQ(l[2], lin("ascensor", "10,00"));
    // 7.256 is rounded to two decimals and written with a decimal comma: 7,26.
    EXPECT_EQ(l[3], lin("contador", "7,26"));
    EXPECT_EQ(l[4], "l.ant:100,00 l.act:112,50=12,50");
    EXPECT_EQ(l[5], lin("contador", "3,00"));
    EXPECT_EQ(l[6], "agua fria");
    // The header plus six item and detail lines fill indexes 0–6. The next line is empty.
    EXPECT_EQ(l[7], "");

    // 25 items of one property: the header and the first 19 items, nothing beyond.
    Recibo largo{1, rem, c1, "GARCIA LOPEZ, ANA", "0000000043"};
    for (int i = 1; i <= 25; ++i) largo.items.push_back({p2, QString("CONCEPTO %1").arg(i), "1"});
    const QList<int> k2 = preparar({QString::number(recibo(largo))});
    const QStringList l2 = lineas(k2[0]);
    EXPECT_EQ(l2[0], "PROPIEDAD: LOCAL");
    // Index 19 is the 19th item, so the header and items fill 20 lines and items 20–25 never
    // print.
    EXPECT_TRUE(l2[19].startsWith("concepto 19 ")) << l2[19].toStdString();
    // The code given to finca for the property, not its key.
    EXPECT_EQ(texto(k2[0], "CODIGO_PROPIEDAD"), "2");
}

TEST_F(PrintTable, SummaryModeGivesHeaderAndQuotaPerPropertyAndOnlyConsumptionLines) {
    configuracion(false, false);
    Recibo r{1, rem, c1, "GARCIA LOPEZ, ANA", "0000000044"};
    r.items = {{p1, "Cuota", "40"}, {p1, "Derrama", "12.345"}, {p1, "CONTADOR", "5", true, M("1"), M("3"), M("2")},
               {p2, "Cuota", "20"}};
    const QList<int> k = preparar({QString::number(recibo(r))});
    const QStringList l = lineas(k[0]);
    // Cuota 40 plus Derrama 12.345 make 52.345, printed 52,35. The consumption item is not in that
    // sum and keeps its own line and readings.
    EXPECT_EQ(l.mid(0, 6), (QStringList{QString::fromUtf8("PROPIEDAD: 1º A"), "CUOTA COMUNIDAD 52,35",
                                        lin("contador", "5,00"), "l.ant:1,00 l.act:3,00=2,00",
                                        "PROPIEDAD: LOCAL", "CUOTA COMUNIDAD 20,00"}));
    EXPECT_EQ(l[6], "");
}

TEST_F(PrintTable, AddressesAmountDueAndCounterCollectionData) {
    Recibo r{1, rem, c1, "GARCIA LOPEZ, ANA", "42"};
    r.emision = QDate(2025, 3, 10);
    r.items = {{p1, "Cuota", "100.009"}};
    // 100.009 in items less 30.004 paid leaves 70.005 still due.
    r.pagado = "30.004";
    r.cuentaCobro = 501;
    const int rec = recibo(r);
    const QList<int> k = preparar({QString::number(rec)});
    ASSERT_EQ(k.size(), 1);
    EXPECT_EQ(texto(k[0], "DOMICILIOCLIENTE"), "AV DEL  PUERTO 12 3 B");
    EXPECT_EQ(texto(k[0], "POBLACIONCLIENTE"), "46024 VALENCIA");
    EXPECT_EQ(texto(k[0], "DOMICILIOCOMUNIDAD"), "C/ MAYOR 5");
    EXPECT_EQ(texto(k[0], "NOMBRECOMUNIDAD"), "SOL");
    EXPECT_EQ(texto(k[0], "TEXTOREMESA"), "CUOTAS MARZO");
    // IMPORTE and PRINCIPAL both hold what is still due, kept to four decimals. AEUROIMPORTE holds
    // what was paid.
    EXPECT_EQ(columna(k[0], "IMPORTE").value<Money>(), Money::of("70.0050"));
    EXPECT_EQ(columna(k[0], "PRINCIPAL").value<Money>(), Money::of("70.0050"));
    EXPECT_EQ(columna(k[0], "AEUROIMPORTE").value<Money>(), Money::of("30.004"));
    EXPECT_EQ(columna(k[0], "CODIGO_CLIENTE").toInt(), 7);
    // Due 30 days after the issue; the year in two digits.
    EXPECT_EQ(columna(k[0], "PLAZO_PAGO").toDateTime().date(), QDate(2025, 4, 9));
    // The due date written as day, month and two-digit year. As a number (90425) it also feeds the
    // control digits.
    EXPECT_EQ(texto(k[0], "IDENTIFICACION"), "090425");
    EXPECT_EQ(texto(k[0], "EMISORA"), "12345678");
    // The suffix "1" is padded with zeros to three digits.
    EXPECT_EQ(texto(k[0], "SUFIJO"), "001");
    // 70.005 is 7000 whole cents (truncated), the reference padded to ten digits.
    const QString dc = DigitosControl97(12345678, 1, 90425, 7000, 42);
    EXPECT_EQ(texto(k[0], "DC"), dc);
    // 17 leading characters carrying the emisora and suffix, then the reference (10), the control
    // digits, the identification (6), the cents (10) and a final "0". With two control digits that
    // is 17 + 10 + 2 + 6 + 10 + 1 = 46.
    const QString barras = "90507123456780010" + QString("0000000042") + dc + "090425" + "0000007000" + "0";
    EXPECT_EQ(texto(k[0], "CODIGOBARRAS"), barras);
    EXPECT_EQ(barras.size(), 46);
    // Not debited: the community's account to pay into.
    EXPECT_EQ(texto(k[0], "CUENTA_CARGO"), "Ingresar en Cuenta: ES91 2100 0418 45 0200000001");
    // A receipt that is not debited gets no debit text.
    EXPECT_EQ(texto(k[0], "CLIENTE_DOMICILIACION"), "");
}

TEST_F(PrintTable, DebitTextMaskingAndNoPayInTextOnADebitedReceipt) {
    Recibo r{1, rem, c1, "GARCIA LOPEZ, ANA", "0000000045"};
    r.items = {{p1, "Cuota", "10"}};
    // Setting a bank makes the receipt debited.
    r.banco = "2100";
    r.cuentaCobro = 501;
    const int rec = recibo(r);
    struct Caso { bool asteriscos; const char* esperado; };
    for (const Caso& c : {Caso{false, "Domiciliado:ES12 2100 0001 45 1234567890"},
                          Caso{true, "Domiciliado: ES122100000145********"}}) {
        configuracion(false, c.asteriscos);
        // The table is emptied so that each pass writes and reads only its own row.
        ejecutar("DELETE FROM IMP_RECIBO");
        const QList<int> k = preparar({QString::number(rec)});
        EXPECT_EQ(texto(k[0], "CLIENTE_DOMICILIACION"), c.esperado);
        // A debited receipt has no pay-in text.
        EXPECT_EQ(texto(k[0], "CUENTA_CARGO"), "");
    }
    // The print table's masking; the detailed layout keeps the blanks and hides with ten.
    EXPECT_EQ(ImpRecibo::CuentaImpresa("ES12", "2100", "0001", "45", "1234567890", true), "ES122100000145********");
    // With masking, the blank before the account number goes and ten asterisks take its ten
    // digits.
    EXPECT_EQ(ImpRecibo::CuentaDetallada("ES12", "2100", "0001", "45", "1234567890", true), "ES12 2100 0001 45**********");
    EXPECT_EQ(ImpRecibo::CuentaDetallada("ES12", "2100", "0001", "45", "1234567890", false), "ES12 2100 0001 45 1234567890");
    // A bank that is only a blank gives no text at all.
    EXPECT_EQ(ImpRecibo::CuentaDetallada("ES12", " ", "0001", "45", "1234567890", true), "");
}

TEST_F(PrintTable, SeveralCommunitiesCarryNothingOverAndAPaidReceiptIsZero) {
    propietario(2, 1, "PEREZ, LUIS");
    const int rem2 = remesa(2, "CUOTAS SOLANA");
    const int p3 = finca(2, 1, "BAJO");
    Recibo a{1, rem, c1, "GARCIA LOPEZ, ANA", "0000000046"};
    a.items = {{p1, "Cuota", "25"}};
    a.cuentaCobro = 501;
    // Fully paid, so nothing is due.
    a.pagado = "25";
    Recibo b{2, rem2, 2001, "PEREZ, LUIS", "0000000047"};
    b.items = {{p3, "Cuota", "15"}};
    b.cuentaCobro = 501;
    const QList<int> k = preparar({QString::number(recibo(a)), QString::number(recibo(b))});
    ASSERT_EQ(k.size(), 2);
    // Keys rise in the order the codes were given.
    EXPECT_LT(k[0], k[1]);
    EXPECT_EQ(columna(k[0], "IMPORTE").value<Money>(), Money());
    // Offset 35 is 17 + 10 + 2 + 6, the start of the ten-digit cents field. It is all zeros when
    // nothing is due.
    EXPECT_TRUE(texto(k[0], "CODIGOBARRAS").mid(35, 10) == "0000000000") << texto(k[0], "CODIGOBARRAS").toStdString();
    // Community 1 still prints its account to pay into, even though the receipt is paid.
    EXPECT_FALSE(texto(k[0], "CUENTA_CARGO").isEmpty());
    // The second community prints no account and has no CSB57 row.
    EXPECT_EQ(texto(k[1], "NOMBRECOMUNIDAD"), "SOLANA");
    EXPECT_EQ(texto(k[1], "CUENTA_CARGO"), "");
    EXPECT_EQ(texto(k[1], "EMISORA"), "");
    EXPECT_EQ(texto(k[1], "CODIGOBARRAS"), "");
    EXPECT_EQ(texto(k[1], "BANCOS"), "");
    EXPECT_EQ(columna(k[1], "PLAZO_PAGO").toDateTime().date(), QDate(2025, 3, 1));
    // Neither receipt raised a message.
    EXPECT_EQ(resp->numVistos(), 0);
}

// A run longer than the receipts read at a time, in no particular order, alternating two
// communities, with a code named twice and one that matches no receipt: one row per code that
// exists, in the order given, each with its own items, amount and community.
TEST_F(PrintTable, ALongRunKeepsTheGivenOrderAndEachReceiptsOwnData) {
    configuracion(true, false);
    propietario(2, 1, "PEREZ, LUIS");
    const int rem2 = remesa(2, "CUOTAS SOLANA");
    const int p3 = finca(2, 1, "BAJO");
    QStringList codigos;
    QMap<QString, int> numero;   // receipt code -> n
    std::vector<QByteArray> importes;
    // The items take the amount as a const char*. This vector keeps the bytes alive while the
    // receipts are stored.
    for (int n = 0; n <= 150; ++n) importes.push_back(QByteArray::number(n));
    for (int n = 1; n <= 150; ++n) {
        const bool primera = n % 2 == 1;
        // Odd n go to community 1, even n to community 2. The reference is n zero-padded to ten
        // digits.
        Recibo r{primera ? 1 : 2, primera ? rem : rem2, primera ? c1 : 2001, "X", QString("%1").arg(n, 10, 10, QChar('0'))};
        r.items = {{primera ? p1 : p3, QString("Cuota %1").arg(n), importes[size_t(n)].constData()}};
        // Every third receipt gets a second item of 1.00.
        if (n % 3 == 0) r.items.push_back({primera ? p1 : p3, "Derrama", "1"});
        const QString cod = QString::number(recibo(r));
        numero[cod] = n;
        codigos << cod;
    }
    std::reverse(codigos.begin(), codigos.begin() + 100);   // out of key order
    // A numeric code with no receipt is skipped without a message. The non-numeric codes in later
    // tests stop the run instead.
    codigos.insert(70, "999999");                             // no such receipt
    // Index 5 is still the same receipt after the insert at 70, so that receipt appears twice.
    codigos.insert(120, codigos[5]);                          // named twice
    const QList<int> k = preparar(codigos);
    // The skipped code is taken out so that position i matches row i. The duplicate stays, giving
    // 151 rows for 150 receipts.
    codigos.removeAt(70);
    ASSERT_EQ(k.size(), codigos.size());
    for (int i = 0; i < k.size(); ++i) {
        const int n = numero[codigos[i]];
        SCOPED_TRACE(n);
        if (i > 0) EXPECT_LT(k[i - 1], k[i]);
        EXPECT_EQ(columna(k[i], "CODRECAUDACION").toString(), codigos[i]);
        EXPECT_EQ(texto(k[i], "NUMERORECIBO"), QString("%1").arg(n, 10, 10, QChar('0')));
        // Example: n = 6 is 6.00 plus the 1.00 item, 700 cents.
        EXPECT_EQ(columna(k[i], "IMPORTE").value<Money>(), Money::fromCents(100 * (n + (n % 3 == 0 ? 1 : 0))));
        EXPECT_EQ(texto(k[i], "NOMBRECOMUNIDAD"), n % 2 == 1 ? "SOL" : "SOLANA");
        const QStringList l = lineas(k[i]);
        EXPECT_EQ(l[1], lin(QString("cuota %1").arg(n), QString("%1,00").arg(n)));
        EXPECT_EQ(l[2], n % 3 == 0 ? lin("derrama", "1,00") : QString());
    }
    EXPECT_EQ(resp->numVistos(), 0);
}

TEST_F(PrintTable, NonNumericCounterCollectionDataSkipsOnlyThatBarCode) {
    Recibo a{1, rem, c1, "GARCIA LOPEZ, ANA", "00000A0048"};
    a.items = {{p1, "Cuota", "10"}};
    Recibo b{1, rem, c1, "GARCIA LOPEZ, ANA", "0000000049"};
    b.items = {{p1, "Cuota", "11"}};
    // One OK answer is queued for the one message the faulty reference raises.
    resp->responder(mrOk);
    const QList<int> k = preparar({QString::number(recibo(a)), QString::number(recibo(b))});
    ASSERT_EQ(k.size(), 2);
    EXPECT_EQ(texto(k[0], "CODIGOBARRAS"), "");
    // The row is still written with its reference; only the bar code is left out.
    EXPECT_EQ(texto(k[0], "NUMERORECIBO"), "00000A0048");
    EXPECT_EQ(texto(k[1], "CODIGOBARRAS").size(), 46);
    ASSERT_EQ(resp->numVistos(), 1);
    EXPECT_TRUE(resp->ultimo().texto.contains("00000A0048"));
    // The message names only the faulty receipt.
    EXPECT_FALSE(resp->ultimo().texto.contains("0000000049"));
}

TEST_F(PrintTable, EachWorkstationSeesOnlyItsOwnRows) {
    Recibo a{1, rem, c1, "GARCIA LOPEZ, ANA", "0000000050"};
    a.items = {{p1, "Cuota", "10"}};
    const int rec = recibo(a);
    // The commits make the receipt, and then the printed row, visible to the second connection.
    commit();
    const QList<int> k = preparar({QString::number(rec)});
    ASSERT_EQ(k.size(), 1);
    commit();
    Tdm& otro = otroPuesto();
    auto q = otro.NuevaConsulta("SELECT COUNT(*) FROM IMP_RECIBO");
    ASSERT_TRUE(q->abrirPrimera());
    // The row is committed, yet the other workstation counts none.
    EXPECT_EQ(q->campo(0).asInt(), 0);
    otro.NuevaConsulta("DELETE FROM IMP_RECIBO")->execute();
    otro.CommitRetaining();
    // The other workstation's delete removed nothing of this one's rows.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM IMP_RECIBO").toInt(), 1);
}

TEST_F(PrintTable, AnUnknownReceiptTableStopsWithTheMessageAndKeepsTheEarlierRows) {
    Recibo a{1, rem, c1, "GARCIA LOPEZ, ANA", "0000000051"};
    a.items = {{p1, "Cuota", "10"}};
    resp->responder(mrOk);
    QList<int> claves;
    // A code that is not a number stops the run with an error message.
    PrepararImpresionRecibo({QString::number(recibo(a)), "no es un codigo"}, claves, false);
    // The row written before the bad code stays.
    EXPECT_EQ(claves.size(), 1);
    ASSERT_EQ(resp->numVistos(), 1);
    EXPECT_TRUE(resp->ultimo().texto.startsWith("Error al imprimir el recibo "));
    EXPECT_EQ(resp->ultimo().tipo, tmError);
}

// Rows are written several to a statement: a run that stops part way (a code that is no receipt
// code, or the user's cancel) still writes every receipt before that point, each once, in order.
TEST_F(PrintTable, ARunStoppedPartWayKeepsEveryEarlierReceiptOnce) {
    QStringList codigos;
    for (int i = 0; i < 6; ++i) {
        Recibo r{1, rem, c1, "GARCIA LOPEZ, ANA", QString("%1").arg(100 + i, 10, 10, QChar('0'))};
        r.items = {{p1, "Cuota", "10"}};
        codigos << QString::number(recibo(r));
    }
    // Stopping after 1, 4, 5 and 6 receipts covers stops both inside and at the end of a group of
    // rows written together.
    for (int parada : {1, 4, 5, 6}) {
        resp->responder(mrOk);
        ejecutar(ImpRecibo::kVaciar);
        QList<int> claves;
        // The bad code "x" always comes right after the first parada codes.
        PrepararImpresionRecibo(codigos.mid(0, parada) + QStringList{"x"}, claves, false);
        ASSERT_EQ(claves.size(), parada);
        EXPECT_TRUE(resp->ultimo().texto.startsWith("Error al imprimir el recibo ")) << parada;
        for (int i = 0; i < parada; ++i)
            EXPECT_EQ(texto(claves[i], "CODRECAUDACION"), codigos[i]) << parada << " " << i;
        // A count equal to parada shows that no receipt was written twice.
        EXPECT_EQ(uno("SELECT COUNT(*) FROM IMP_RECIBO").toInt(), parada);

        ejecutar(ImpRecibo::kVaciar);
        // The callback gets the index of the next receipt; returning false cancels. For parada 6
        // every index 0–5 is below 6, so the run completes and res.cancelado is false.
        const ImpRecibo::Resultado res = PrepararImpresionRecibo(
            codigos, claves, false, [&](int i, int) { return i < parada; });
        EXPECT_EQ(res.cancelado, parada < codigos.size());
        ASSERT_EQ(claves.size(), parada);
        for (int i = 0; i < parada; ++i) EXPECT_EQ(texto(claves[i], "CODRECAUDACION"), codigos[i]);
    }
}

// The data module's query on CONCEPTOS_RECIBOS gives, for each receipt, exactly the rows and
// values of the plain join of lines, items and properties: several items on one line, a line
// without property (its property columns null), a line without items (no row), readings.
TEST_F(PrintTable, TheConceptsViewGivesThePlainJoinsRowsForEachReceipt) {
    Recibo a{1, rem, c1, "GARCIA LOPEZ, ANA", "0000000052"};
    a.items = {{p1, "Cuota", "10"}, {p2, "CONTADOR", "7.256", true, M("100"), M("112.5"), M("12.5"), 2, "AGUA"}};
    Recibo b{1, rem, c1, "GARCIA LOPEZ, ANA", "0000000053"};
    b.items = {{p2, "Derrama", "3"}};
    const int ra = recibo(a), rb = recibo(b);
    // The receipt's first line, which gets a second item below so that one line carries two.
    const int primera = uno("SELECT MIN(CODTRIVAR_R) FROM ATRIVAR_R WHERE CODRECAUDACION = :p1", {ra}).toInt();
    ejecutar("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE, "
             "AEUROIMPORTE, ESCONSUMO) VALUES (:p1, 2, '7000001', 'ASCENSOR', 4, 0, 'N')", {primera});
    // A line with no property on receipt b.
    ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, CODCONCEPTO, DESCONCEPTO, EUROIMPORTE) "
             "VALUES (NEXT VALUE FOR GEN_CODTRIVAR_R, :p1, NULL, 3, 'SIN FINCA', 5)", {rb});
    const int sinFinca = uno("SELECT MAX(CODTRIVAR_R) FROM ATRIVAR_R").toInt();
    ejecutar("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE, "
             "AEUROIMPORTE, ESCONSUMO) VALUES (:p1, 1, '7000002', 'OTROS', 5, 0, 'N')", {sinFinca});
    // A line with no items. The inner join gives it no row.
    ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, CODCONCEPTO, DESCONCEPTO, EUROIMPORTE) "
             "VALUES (NEXT VALUE FOR GEN_CODTRIVAR_R, :p1, :p2, 4, 'SIN PARTIDAS', 0)", {rb, p1});

    const QString columnas = "CODRECAUDACION, CODTRIVAR_R, CODGASTO, CODINMUEBLE, CODIGOFINCA, DEPARTAMENTO, "
                             "DESCONCEPTO, EUROIMPORTE, ESCONSUMO, LECTURAANT, LECTURAACT, CONSUMO, DESGRUPO, "
                             "CODCONCEPTO, CUENTACONTABLE";
    // The reference query joins items to lines as an inner join and properties as a left join, so
    // a missing property gives null columns.
    const QString junta =
        "SELECT R.CODRECAUDACION, R.CODTRIVAR_R, G.CODGASTO, R.CODINMUEBLE, I.CODIGOFINCA, I.DEPARTAMENTO, "
        "R.DESCONCEPTO, G.EUROIMPORTE, G.ESCONSUMO, R.LECTURAANT, R.LECTURAACT, R.CONSUMO, G.DESCRIPCION, "
        "R.CODCONCEPTO, G.CUENTACONTABLE FROM ATRIVAR_R R JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R "
        "LEFT JOIN INMUEBLES I ON I.CODIGO = R.CODINMUEBLE WHERE R.CODRECAUDACION = :p1 "
        "ORDER BY R.CODTRIVAR_R, G.CODGASTO";
    // Each row becomes its fields joined by '|', with a null written as "<null>", so rows compare
    // as plain strings.
    auto filas = [&](Consulta& q) {
        QStringList r;
        q.open();
        while (q.next()) {
            QStringList f;
            for (int k = 0; k < q.numCampos(); ++k)
                f << (q.campo(k).isNull() ? QString("<null>") : q.campo(k).toVariant().toString());
            r << f.join('|');
        }
        q.close();
        return r;
    };
    auto esperadas = dm->NuevaConsulta(junta);
    auto vista = dm->NuevaConsulta("SELECT " + columnas + " FROM CONCEPTOS_RECIBOS WHERE CODRECAUDACION = :p1 "
                                   "ORDER BY CODTRIVAR_R, CODGASTO");
    // Receipt a gives 3 rows: Cuota, the consumption item and the added item. Receipt b gives 2:
    // Derrama and the line without property. The line without items gives none.
    const std::pair<int, int> casos[] = {{ra, 3}, {rb, 2}};
    for (const auto& [rec, numFilas] : casos) {
        esperadas->bind("p1", rec);
        vista->bind("p1", rec);
        const QStringList e = filas(*esperadas);
        EXPECT_EQ(e.size(), numFilas) << rec;
        EXPECT_EQ(filas(*vista), e) << rec;
        // The data module's own query reads the same rows (its columns in the view's order).
        Consulta& m = *dm->qryConceptos_recibo;
        m.bind("codrecaudacion", rec);
        QStringList mod = filas(m);
        // Both lists are sorted because the module query's row order is not fixed here.
        std::sort(mod.begin(), mod.end());
        QStringList ord = e;
        std::sort(ord.begin(), ord.end());
        EXPECT_EQ(mod, ord) << rec;
    }
    vista->bind("p1", rb);
    const QStringList l = filas(*vista);
    ASSERT_EQ(l.size(), 2);
    // In CODTRIVAR_R order the line without property comes second. Its property key, code and
    // department are null.
    EXPECT_TRUE(l[1].contains("|<null>|<null>|<null>|SIN FINCA|")) << l[1].toStdString();
}

}  // namespace
