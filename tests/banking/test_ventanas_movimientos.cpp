// The movements window, the transfer and date dialogs, and the statements and balances
// listings, offscreen over a real database with every message answered.
#include "../receipts/AyudaRecibos.h"
#include "CuandoAbra.h"
#include "DatasetEditable.h"
#include "FormatoRegion.h"
#include "InformePreparado.h"
#include "ReglasCuentasMvto.h"
#include "ReglasListadosCuentas.h"
#include "Respondedor.h"
#include "entradas_bancos.h"
#include "uCuentasMvto.h"
#include "uListadoMovimientos.h"
#include "uModificaFecha.h"
#include "uTransferencias.h"
#include "uimprimir.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QValueAxis>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
// Converts UTF-8 literals such as "España" and the message-text constants into QString, so text
// with accents compares equal to what the windows produce.
QString T(const char* s) { return QString::fromUtf8(s); }

// Fixture on top of Recibos that adds community SOL (1) with accounts 7 and 8, and community ALBA
// (2) with account 20 as its only account. It also captures report names instead of displaying
// reports.
class VentanasMovimientos : public Recibos {
protected:
    // Recibos::SetUp must run first because everything below writes to its database. The country
    // and program folder are saved before plantillas() and the override, so TearDown can put them
    // back.
    void SetUp() override {
        Recibos::SetUp();
        Entradas::RegistrarEntradasBancos();
        dm->CargarRegionEmpresa();
        pais_ = RegionEmpresa.Pais;
        programa_ = CarpetaPrograma;
        plantillas();
        RegionEmpresa.Pais = T("España");
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'SOL', 'S')");
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (2, 'ALBA', 'S')");
        // All three accounts share the same bank digits and differ only by alias. The transfer
        // combo's text therefore tells them apart by alias alone.
        for (auto [cod, com, alias] : {std::tuple{7, 1, "PRINCIPAL"}, std::tuple{8, 1, "CAJA"}, std::tuple{20, 2, "OTRA"}})
            ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
                     "CUENTA3, ALIAS) VALUES (:p1, :p2, 'ES91', '2100', '0418', '4502', '0005', '1332', :p3)",
                     {cod, com, alias});
        // Committed before any window opens, so the queries the windows run can see these rows.
        commit();
        // The lambda captures this. TearDown therefore installs nullptr before the fixture is
        // destroyed, and no later report reaches a dead fixture.
        TfrmImprimir::InstalarVisor([this](const InformePreparado& i, QWidget*, TfrmImprimir::Repreparar) {
            mostrados.push_back(i.nombre);
        });
    }
    void TearDown() override {
        TfrmImprimir::InstalarVisor(nullptr);
        RegionEmpresa.Pais = pais_;
        CarpetaPrograma = programa_;
        Recibos::TearDown();
    }
    // Adds a movement through the MVTO_ALTA procedure with reference 'REF' and the remaining
    // arguments empty or zero. The tests below rely on it updating the account's SALDO, each
    // movement's running SALDO_MOVIMIENTO and the POSICION numbering.
    void movimiento(int cuenta, const char* tipo, const char* importe, const QDate& fecha) {
        ejecutar("EXECUTE PROCEDURE MVTO_ALTA (:p1, :p2, :p3, :p4, 'REF', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL)",
                 {cuenta, tipo, QVariant::fromValue(Money::of(importe)), fecha});
    }
    // Scans the lower grid for the first row whose trimmed TIPOMVTO matches, then moves the cursor
    // there by CODIGO. It returns false if no row matches, so the callers' ASSERT stops a test
    // before a button acts on the wrong row.
    bool irAMovimiento(TfrmCuentasMvto& w, const QString& tipo) {
        for (int i = 0; i < w.qryDatos2->numFilas(); ++i)
            if (w.qryDatos2->valor(i, "TIPOMVTO").toString().trimmed() == tipo) return w.qryDatos2->localizar(w.qryDatos2->valor(i, "CODIGO"));
        return false;
    }
    int contar(const QString& sql) { return uno(sql).toInt(); }
    // Report names in the order the installed viewer received them.
    std::vector<QString> mostrados;
    QString pais_, programa_;
};

TEST_F(VentanasMovimientos, LaVentanaDeMovimientosYLoQuePermiteHacerConCadaUno) {
    movimiento(7, "COBRO", "100", QDate(2024, 3, 5));
    movimiento(7, "COBRO", "50", QDate(2024, 3, 1));   // back-dated
    // A payment on account whose collection account is 7; it shows up as an ENTREGA movement on
    // that account.
    ejecutar("INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, IMPORTEENTREGA, "
             "COMENTARIO, CODCUENTACOBRO) VALUES (40, 1, 1, DATE '2024-03-10', 30, 'ADELANTO', 7)");
    // Moves 20 from account 7 to account 8 on 12 March, leaving a TRANSFERENCIA- leg on 7.
    RealizarTransferencia(DatosTransferencia{1, 7, 8, Money::of("20"), QDate(2024, 3, 12), "TRASPASO"});
    commit();
    // Each responder() call queues the answer for the next message box; ultimo() and numVistos()
    // report what was shown.
    Respondedor r;
    TfrmCuentasMvto w;
    w.AbrirListas(1);
    ASSERT_EQ(w.CuentaActual(), 7) << "on the first account of the current community";
    // The transfer on 12 March is the latest date, so it heads the list.
    EXPECT_EQ(w.qryDatos2->valor("TIPOMVTO").toString().trimmed(), "TRANSFERENCIA-") << "newest first";
    // The chart follows the date order: 50, 150, 180, 160.
    QList<double> ys;
    for (const QPointF& p : w.serie->points()) ys << p.y();
    EXPECT_EQ(ys, (QList<double>{50, 150, 180, 160}));

    // A receipt's movement is changed and removed only at its source.
    ASSERT_TRUE(irAMovimiento(w, "COBRO"));
    // Receipt movements are refused with a notice, so the queued mrOk only dismisses it.
    r.responder(mrOk);
    w.btnModi2->click();
    EXPECT_EQ(r.ultimo().texto, T(TextosMovimientos::kModificarOrigen));
    r.responder(mrOk);
    w.btnBorrar2->click();
    // The delete notice is compared with its line breaks removed.
    EXPECT_EQ(r.ultimo().texto, TfrmMensajes::TextoSinSaltos(T(TextosMovimientos::kEliminarOrigen)));
    // F9 does nothing on it, and removes a payment-on-account movement after its question.
    const int antes = r.numVistos();
    w.BorrarEntrega();
    EXPECT_EQ(r.numVistos(), antes);
    ASSERT_TRUE(irAMovimiento(w, "ENTREGA"));
    r.responder(mrSi);
    w.BorrarEntrega();
    EXPECT_EQ(r.ultimo().texto, T(TextosMovimientos::kEliminarEntrega));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'ENTREGA'"), 0);

    // A transfer goes with both legs.
    ASSERT_TRUE(irAMovimiento(w, "TRANSFERENCIA-"));
    r.responder(mrSi);
    w.btnBorrar2->click();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE CODTRANSFERENCIA > 0"), 0);
    EXPECT_EQ(dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 8"), Money());

    // The opening balance: created once, changed through the date dialog, refused twice.
    r.responder(mrOk);
    w.btnAlta2->click();
    EXPECT_EQ(r.ultimo().texto, T(TextosMovimientos::kSaldoInicialCreado));
    r.responder(mrOk);
    w.btnAlta2->click();
    EXPECT_EQ(r.ultimo().texto, T(TextosMovimientos::kYaSaldoInicial));
    ASSERT_TRUE(irAMovimiento(w, "SALDO INICIAL"));
    // The callback is registered before btnModi2 is clicked, because the dialog opens inside that
    // click. The queued mrSi answers the confirmation and mrOk the finished notice checked
    // afterwards.
    CuandoAbra<TfrmModificaFecha>([&](TfrmModificaFecha* d) {
        EXPECT_EQ(d->windowTitle(), T(TextosMovimientos::kTituloSaldoInicial));
        EXPECT_TRUE(d->edImporte->isEnabled());
        d->edImporte->setText("-100,00");
        d->edFecha->setDate(QDate(2024, 1, 1));
        r.responder(mrSi).responder(mrOk);
        d->btnAceptar->click();
    });
    w.btnModi2->click();
    EXPECT_EQ(r.ultimo().texto, T(TextosMovimientos::kFinalizado));
    // With the ENTREGA and the transfer gone, the account holds 50 + 100 = 150. The opening
    // balance of -100 leaves 50.
    EXPECT_EQ(dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 7"), Money::of("50"));
    EXPECT_EQ(dinero("SELECT DEBE FROM CONTA_DIARIO WHERE CODCUENTACLIENTE = 7 AND CUENTACONTABLE = '7510001'"),
              Money::of("-100"));
    // The upper grid must show the new 50 without reopening the window.
    EXPECT_EQ(w.qryDatos->valor("SALDO").value<Money>(), Money::of("50")) << "the upper list is re-read";
    ASSERT_TRUE(irAMovimiento(w, "SALDO INICIAL"));
    // The deletion here comes with a notice of type tmAtencion. Afterwards only the two COBRO
    // movements remain, hence two chart points.
    r.responder(mrSi);
    w.btnBorrar2->click();
    EXPECT_EQ(r.ultimo().tipo, tmAtencion);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'SALDO INICIAL'"), 0);
    EXPECT_EQ(w.serie->points().size(), 2);
    // "Imprimir saldo en Caja": the cash boxes of the active communities.
    ejecutar("UPDATE COMUN_CUENTASCLIENTE SET BANCO = 'CAJA' WHERE CODIGO = 8");
    w.ImprimirCaja();
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_EQ(mostrados[0].toLower(), "caja");
}

// F9 in the movements list, as the user presses it.
// The balance chart reads as the grids: each point labelled with its balance in the region's
// money, the movements axis by whole numbers and the balance axis with the region's marks.
TEST_F(VentanasMovimientos, ElGraficoDelSaldoSeLeeComoDinero) {
    // The running balances are 1234.50, then 1234.75 after adding 0.25, then -765.25 after -2000.
    // Each is expected as a text item on the chart, in region format.
    movimiento(7, "COBRO", "1234.5", QDate(2024, 3, 1));
    movimiento(7, "COBRO", "0.25", QDate(2024, 3, 2));
    movimiento(7, "ANULACION", "-2000", QDate(2024, 3, 3));
    commit();
    Respondedor r;
    TfrmCuentasMvto w;
    w.AbrirListas(1);
    // The window is shown and events processed before the chart's text items are read.
    w.show();
    QApplication::processEvents();
    QChart* chart = w.grafico->chart();
    QStringList etiquetas;
    for (QGraphicsItem* i : chart->childItems())
        if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(i)) etiquetas << t->text();
    QStringList esperadas;
    for (const char* saldo : {"1234.50", "1234.75", "-765.25"}) esperadas << FormatoRegion::importe(Money::of(saldo));
    // Both lists are sorted because only the set of labels is checked, not the order of the
    // chart's child items.
    etiquetas.sort();
    esperadas.sort();
    EXPECT_EQ(etiquetas, esperadas);
    // The series' own point labels stay off; the text items counted above carry the balances
    // instead.
    EXPECT_FALSE(w.serie->pointLabelsVisible());
    EXPECT_TRUE(chart->localizeNumbers());
    EXPECT_EQ(chart->locale().decimalPoint(), QString(FormatoRegion::actual().decimal));
    // Every axis must be a value axis. The horizontal one counts movements with %d and the
    // vertical one shows balances with two decimals.
    for (QAbstractAxis* eje : chart->axes()) {
        auto* v = qobject_cast<QValueAxis*>(eje);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->labelFormat(), eje->orientation() == Qt::Horizontal ? "%d" : "%.2f");
    }
}

// The only movement is the ENTREGA from the payment on account. Pressing F9 asks one question, and
// answering yes deletes it and returns the balance to zero.
TEST_F(VentanasMovimientos, F9EnLaListaDeMovimientos) {
    ejecutar("INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, IMPORTEENTREGA, "
             "COMENTARIO, CODCUENTACOBRO) VALUES (40, 1, 1, DATE '2024-03-10', 30, 'ADELANTO', 7)");
    commit();
    Respondedor r;
    TfrmCuentasMvto w;
    w.AbrirListas(1);
    w.show();
    w.activateWindow();
    // The window is made active and the grid focused so the key click reaches grTabla2 as a typed
    // key would.
    QApplication::setActiveWindow(&w);
    w.grTabla2->setFocus();
    QApplication::processEvents();
    r.responder(mrSi);
    QTest::keyClick(w.grTabla2, Qt::Key_F9);
    EXPECT_EQ(r.numVistos(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO"), 0);
    EXPECT_EQ(dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 7"), Money());
}

// A returned payment opens the date dialog with the amount disabled. Only FECHAMVTO changes, and
// the amount stays at -30.
TEST_F(VentanasMovimientos, LaDevolucionSoloCambiaDeFecha) {
    movimiento(7, "ANULACION", "-30", QDate(2024, 3, 5));
    commit();
    Respondedor r;
    TfrmCuentasMvto w;
    w.AbrirListas(1);
    CuandoAbra<TfrmModificaFecha>([&](TfrmModificaFecha* d) {
        EXPECT_EQ(d->windowTitle(), T(TextosMovimientos::kTituloDevolucion));
        EXPECT_FALSE(d->edImporte->isEnabled());
        d->edFecha->setDate(QDate(2024, 3, 9));
        r.responder(mrSi).responder(mrOk);
        d->btnAceptar->click();
    });
    w.btnModi2->click();
    EXPECT_EQ(uno("SELECT FECHAMVTO FROM COMUN_CUENTASCLIENTEMVTO").toDate(), QDate(2024, 3, 9));
    EXPECT_EQ(dinero("SELECT IMPORTE FROM COMUN_CUENTASCLIENTEMVTO"), Money::of("-30"));
}

TEST_F(VentanasMovimientos, LaVentanaDeTransferencias) {
    Respondedor r;
    // Built for community 1, so both combos list only SOL's accounts 7 and 8, with 7 preselected
    // as destination as well.
    TfrmTransferencias w(1);
    ASSERT_EQ(w.cbOrdenante->count(), 2);
    EXPECT_EQ(w.cbOrdenante->itemText(0), "ES91 2100 0418 4502 0005 1332 PRINCIPAL");
    EXPECT_EQ(w.cbDestino->currentData().toInt(), 7);
    // With ordering and destination both on account 7, the first attempt is refused as the same
    // account.
    w.edImporte->setText("40,00");
    r.responder(mrOk);
    w.btnRealizar->click();
    EXPECT_EQ(r.ultimo().texto, T(TextosMovimientos::kMismaCuenta));
    w.cbDestino->setCurrentIndex(1);
    w.edConcepto->setText("traspaso");
    // The concept is upper-cased as it is typed.
    EXPECT_EQ(w.edConcepto->text(), "TRASPASO");
    // Declining the confirmation writes nothing. The question ends with the typed amount, "40,00".
    r.responder(mrNo);
    w.btnRealizar->click();
    EXPECT_EQ(r.ultimo().texto, T(TextosMovimientos::kConfirmarTransferencia) + "40,00");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO"), 0);
    // Accepting writes both legs with the concept as REFRECIBO, then clears the concept and amount
    // fields.
    r.responder(mrSi).responder(mrOk);
    w.btnRealizar->click();
    EXPECT_EQ(r.ultimo().texto, T(TextosMovimientos::kTransferenciaHecha));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE REFRECIBO = 'TRASPASO'"), 2);
    EXPECT_TRUE(w.edConcepto->text().isEmpty());
    EXPECT_EQ(FormatoRegion::leerImporte(w.edImporte->text()), Money());
    // A community with a single account can never transfer.
    TfrmTransferencias una(2);
    r.responder(mrOk);
    una.edImporte->setText("5");
    una.btnRealizar->click();
    EXPECT_EQ(r.ultimo().texto, T(TextosMovimientos::kMismaCuenta));
}

// Community names ALBA, BETA, BETANIA, GAMMA (active) and BETO (inactive), one movement each.
class ListadosCuentas : public VentanasMovimientos {
protected:
    // Accounts are numbered from 30 in loop order: BETA 30, BETANIA 31, GAMMA 32, BETO 33. Each
    // gets a COBRO of 10 on 1 May 2024, as do ALBA's account 20 and SOL's account 7.
    void SetUp() override {
        VentanasMovimientos::SetUp();
        int cuenta = 30;
        for (auto [cod, nombre, activa] : {std::tuple{3, "BETA", "S"}, std::tuple{4, "BETANIA", "S"},
                                           std::tuple{5, "GAMMA", "S"}, std::tuple{6, "BETO", "N"}}) {
            ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (:p1, :p2, :p3)", {cod, nombre, activa});
            ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN) VALUES (:p1, :p2, 'ES91')", {cuenta, cod});
            movimiento(cuenta++, "COBRO", "10", QDate(2024, 5, 1));
        }
        movimiento(20, "COBRO", "10", QDate(2024, 5, 1));
        movimiento(7, "COBRO", "10", QDate(2024, 5, 1));
        commit();
    }
    // Collapses consecutive repeats of NOMBRE, so a community listed over several rows appears
    // once. This relies on the listing keeping each community's rows together.
    QStringList nombres(const ConsultaCuentas& c) {
        QStringList r;
        auto t = LeerListado(c);
        const int i = t->campos().indexOf("NOMBRE");
        for (t->primero(); t->siguiente();) {
            const QString n = t->valor(i).toString().trimmed();
            if (r.isEmpty() || r.last() != n) r << n;
        }
        return r;
    }
};

// BETO never appears because it is inactive. An upper bound of "BETA" still admits BETANIA. A
// lower bound of " BETA " with spaces behaves like "BETA". Extracts and balances must agree on
// every case.
TEST_F(ListadosCuentas, RangosDeNombresDeComunidad) {
    struct Caso {
        const char* desde;
        const char* hasta;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {"", "", {"ALBA", "BETA", "BETANIA", "GAMMA", "SOL"}},
        {"BETA", "", {"BETA", "BETANIA", "GAMMA", "SOL"}},
        {"", "BETA", {"ALBA", "BETA", "BETANIA"}},
        {"BETA", "BETA", {"BETA"}},
        {" beta ", "BETANIA", {"BETA", "BETANIA"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.desde) + "/" + c.hasta);
        FiltroExtractos f;
        f.desdeComunidad = QString(c.desde).toUpper();
        f.hastaComunidad = c.hasta;
        EXPECT_EQ(nombres(ConsultaExtractos(f)), c.esperado);
        EXPECT_EQ(nombres(ConsultaSaldos(f.desdeComunidad, f.hastaComunidad)), c.esperado);
    }
    // The bank connection's credential never reaches a report.
    ejecutar("UPDATE COMUN_CUENTASCLIENTE SET TOKEN = 'SECRETO'");
    // The listings' field lists are checked for the column itself, not just its value.
    EXPECT_FALSE(LeerListado(ConsultaSaldos("", ""))->campos().contains("TOKEN"));
    EXPECT_FALSE(LeerListado(ConsultaExtractos({}))->campos().contains("TOKEN"));
}

TEST_F(ListadosCuentas, RangosDeFechasYCuentasConSaldo) {
    const QDate hoy = QDate::currentDate();
    // Account 7 ends with four movements: 1900, 1 May 2024, and about 49 and 50 years ahead. The
    // cases check which of them each date range admits.
    for (auto [fecha, importe] : {std::pair{QDate(1900, 1, 1), "1"}, std::pair{hoy.addDays(18000), "1"},
                                  std::pair{hoy.addDays(18300), "1"}})
        movimiento(7, "COBRO", importe, fecha);
    struct Caso {
        QDate desde, hasta;
        int filas;
    };
    const std::vector<Caso> casos = {
        {QDate(), QDate(), 3},                                 // 1900 to ~fifty years ahead, not beyond
        {QDate(2000, 1, 1), QDate(), 2},
        {QDate(), QDate(1950, 1, 1), 1},
        {QDate(), QDate(1900, 1, 1), 3},                       // day 2 of the date serials: empty
        {QDate(2024, 5, 1), QDate(2024, 5, 1), 1},
        {QDate(1899, 12, 30), QDate(1899, 12, 30), 3},         // "empty" dates
    };
    for (const Caso& c : casos) {
        FiltroExtractos f;
        f.desdeComunidad = f.hastaComunidad = "SOL";
        f.desde = c.desde;
        f.hasta = c.hasta;
        EXPECT_EQ(LeerListado(ConsultaExtractos(f))->numFilas(), c.filas)
            << c.desde.toString(Qt::ISODate).toStdString() << " " << c.hasta.toString(Qt::ISODate).toStdString();
    }
    // The dates count as inverted only when both are set and the start is later than the end.
    EXPECT_TRUE(FechasExtractoInvertidas(QDate(2024, 2, 1), QDate(2024, 1, 1)));
    EXPECT_FALSE(FechasExtractoInvertidas(QDate(2024, 2, 1), QDate()));
    EXPECT_FALSE(FechasExtractoInvertidas(QDate(), QDate(2024, 1, 1)));
    // Only accounts with a balance: 0.005 is none.
    ejecutar("UPDATE COMUN_CUENTASCLIENTE SET SALDO = 0.005 WHERE CODIGO = 30");
    ejecutar("UPDATE COMUN_CUENTASCLIENTE SET SALDO = -0.02 WHERE CODIGO = 31");
    FiltroExtractos f;
    f.soloConSaldo = true;
    const QStringList n = nombres(ConsultaExtractos(f));
    EXPECT_FALSE(n.contains("BETA"));
    EXPECT_TRUE(n.contains("BETANIA"));
}

TEST_F(ListadosCuentas, LasVentanasImprimenYRecalculan) {
    Respondedor r;
    // A stale running balance is recomputed before the statement.
    ejecutar("UPDATE COMUN_CUENTASCLIENTEMVTO SET SALDO_MOVIMIENTO = 999 WHERE CODCUENTACLIENTE = 30");
    commit();
    TfrmListadoMovimientos w;
    w.edDesdeComu->setText("BETA");
    w.edHastaComu->setText("BETA");
    EXPECT_TRUE(w.ImprimirClick());
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_EQ(mostrados[0].toLower(), "movimientocuentas");
    EXPECT_EQ(dinero("SELECT SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 30"), Money::of("10"));
    // A start date later than the end date is refused before anything is printed.
    w.edDesdeFecha->setDate(QDate(2024, 6, 1));
    w.edHastaFecha->setDate(QDate(2024, 5, 1));
    r.responder(mrOk);
    EXPECT_FALSE(w.ImprimirClick());
    EXPECT_EQ(r.ultimo().texto, T(TextosListadosCuentas::kFechasInvertidas));
    // No movement falls between June and July 2024, so nothing is shown and the count of reports
    // stays at one.
    w.edHastaFecha->setDate(QDate(2024, 7, 1));
    r.responder(mrOk);
    EXPECT_FALSE(w.ImprimirClick());
    EXPECT_EQ(r.ultimo().texto, T(TextosListadosCuentas::kSinRegistros));
    // One community, active or not, without a window.
    Entradas::ImprimirExtractosComunidad(6, QDate(), QDate());
    Entradas::ImprimirSaldosCuentasComunidad(6);
    TfrmListadoSaldos s;
    s.edDesdeComu->setText("GAMMA");
    EXPECT_TRUE(s.ImprimirClick());
    ASSERT_EQ(mostrados.size(), 4u);
    EXPECT_EQ(mostrados[2].toLower(), "saldocuentas");
    EXPECT_EQ(mostrados[3].toLower(), "saldocuentas");
}

}  // namespace

namespace {
// The chart's points of an account of 45 movements given out of date order: every P-th
// balance in date order (P the count over the points allowed, rounded up) and the last one,
// against the balances read whole; the same when the movements carry no number yet (as an
// earlier version left them), and the next movement numbers them all again.
TEST_F(VentanasMovimientos, PuntosDelGraficoAclaradosEnOrdenDeFecha) {
    // Every third movement is a GASTO of -4 and the rest are COBRO of 10. Because 7 and 45 share
    // no factor, (i * 7) % 45 gives each day offset from 0 to 44 exactly once, out of insertion
    // order; for example, i = 1 falls on day 7 and i = 7 on day 4.
    for (int i = 0; i < 45; ++i)
        movimiento(7, i % 3 ? "COBRO" : "GASTO", i % 3 ? "10" : "-4", QDate(2024, 1, 1).addDays((i * 7) % 45));
    commit();
    // Reads one column for account 7 in date order, with CODIGO breaking ties.
    const auto leer = [](const char* columna) {
        QVector<QVariant> r;
        Consulta q(dm->datos, dm->transacion,
                   QString("SELECT %1 FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 7 "
                           "ORDER BY FECHAMVTO, CODIGO").arg(columna));
        for (q.open(); q.next();) r << q.campo(0).toVariant();
        return r;
    };
    // True only when POSICION runs 0, 1, 2 … in date order. A NULL position fails the comparison.
    const auto numerados = [&] {
        const QVector<QVariant> p = leer("POSICION");
        for (int i = 0; i < p.size(); ++i)
            if (p[i] != QVariant(i)) return false;
        return true;
    };
    QVector<double> saldos;
    for (const QVariant& v : leer("SALDO_MOVIMIENTO")) saldos << v.value<Money>().toDouble();
    ASSERT_EQ(saldos.size(), 45);
    EXPECT_TRUE(numerados());
    // P is the ceiling of 45 over the maximum: 10 and 9 both give 5, 2 gives 23, and 1 gives 45.
    // The last movement, 44, is always added. A maximum of 0 or 45 keeps every movement.
    struct Caso {
        int maximo;
        QList<int> posiciones;
    } casos[] = {
        {0, {}},    // every movement
        {45, {}},
        {10, {0, 5, 10, 15, 20, 25, 30, 35, 40, 44}},
        {9, {0, 5, 10, 15, 20, 25, 30, 35, 40, 44}},
        {2, {0, 23, 44}},
        {1, {0, 44}},
    };
    for (const char* estado : {"numerados", "sin numerar"}) {
        SCOPED_TRACE(estado);
        for (Caso c : casos) {
            SCOPED_TRACE(c.maximo);
            if (c.posiciones.isEmpty())
                for (int i = 0; i < 45; ++i) c.posiciones << i;
            QVector<QPointF> esperados;
            for (int i : c.posiciones) esperados << QPointF(i, saldos[i]);
            EXPECT_EQ(PuntosSaldo(7, c.maximo), esperados);
        }
        // Clears the numbering after each pass. The second pass therefore runs on unnumbered
        // movements, and they stay unnumbered until the next MVTO_ALTA.
        ejecutar("UPDATE COMUN_CUENTASCLIENTEMVTO SET POSICION = NULL");
        commit();
    }
    // 1 March 2024 is later than every earlier date (the last is day 44, 14 February), so the new
    // movement takes position 45 with balance saldos[44] + 1. With 46 movements, P = 23 gives
    // points 0, 23 and 45.
    movimiento(7, "COBRO", "1", QDate(2024, 3, 1));
    commit();
    EXPECT_TRUE(numerados());
    EXPECT_EQ(PuntosSaldo(7, 2), QVector<QPointF>({{0, saldos[0]}, {23, saldos[23]}, {45, saldos[44] + 1}}));
    // Account 20 has no movements in this fixture, so the default call returns no points.
    EXPECT_TRUE(PuntosSaldo(20).isEmpty());   // no movements
}
}  // namespace
