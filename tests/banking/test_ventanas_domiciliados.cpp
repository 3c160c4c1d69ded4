// The remittance windows offscreen with their real widgets: the batch window's marks, charge
// date, file and "Pagos"; the returned-receipt windows; the properties' accounts window; the
// CSB57 settings and the listing dialog. Every message is answered by the responder.
#include "AyudaBancos.h"
#include "BarraVisible.h"
#include "CuandoAbra.h"
#include "EditorRegistros.h"
#include "ReglasDomiciliados.h"
#include "ReglasDomiciliaciones.h"
#include "Respondedor.h"
#include "defines.h"
#include "uConfigura57.h"
#include "uControlCaja.h"
#include "uCuentasMvto.h"
#include "uDevueltos.h"
#include "uDiscoDevolucion.h"
#include "uDiscoDomi.h"
#include "entradas_bancos.h"
#include "uLiquidaciones.h"
#include "uRemesa.h"
#include "uRemesaLiquidacion.h"
#include "uRemesasBancarias.h"
#include "uDomiciliaciones.h"
#include "uFicheroSepa.h"
#include "CampoFecha.h"
#include "uModSepa.h"
#include "uTablaRecibos.h"
#include "uimprimir.h"
#include "umensajes.h"
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace TextosDomiciliados;

namespace {
// Turns the message constants, written as UTF-8 byte strings, into QString so they compare equal
// to the texts the windows show.
QString T(const char* s) { return QString::fromUtf8(s); }
}

// Every test runs against a temporary program folder holding the report definitions, with the SEPA
// file choice fixed to "banco" inside it; TearDown puts the globals back, since they outlive each
// test.
class VentanasBancos : public Bancos {
protected:
    void SetUp() override {
        Bancos::SetUp();
        base();
        // The report definitions are copied from the source tree so that printing finds them under
        // the program folder set just below.
        QDir().mkpath(carpeta() + "/informes");
        for (const QString& f : QDir(QString(TV_SOURCE_DIR) + "/resources/informes").entryList({"*.xml"}))
            QFile::copy(QString(TV_SOURCE_DIR) + "/resources/informes/" + f, carpeta() + "/informes/" + f);
        // The previous values are kept so TearDown can restore them.
        programa_ = CarpetaPrograma;
        CarpetaPrograma = carpeta();
        eleccion_ = ElegirFicheroSepa;
        // Every file choice answers "banco"; the writer adds ".xml", as the message at the first
        // file check shows.
        ElegirFicheroSepa = [this](QWidget*) { return QDir(carpeta()).filePath("banco"); };
    }
    void TearDown() override {
        ElegirFicheroSepa = eleccion_;
        TfrmImprimir::InstalarVisor(nullptr);
        CarpetaPrograma = programa_;
        Bancos::TearDown();
    }
    // Accepts the presenter dialog with the concept it proposes.
    static void aceptarPresentador() {
        CuandoAbra<TfrmModSepa>([](TfrmModSepa* d) { d->btnAceptar->click(); });
    }
    // The text of the previews shown while `f` runs.
    std::vector<InformePreparado> previos(const std::function<void()>& f) {
        std::vector<InformePreparado> r;
        // The viewer hook collects each prepared report instead of showing it, and is removed
        // after f runs; TearDown removes it too if f fails midway.
        TfrmImprimir::InstalarVisor([&](const InformePreparado& i, QWidget*, TfrmImprimir::Repreparar) { r.push_back(i); });
        f();
        TfrmImprimir::InstalarVisor(nullptr);
        return r;
    }
    QString programa_;
    std::function<QString(QWidget*)> eleccion_;
};

TEST_F(VentanasBancos, RemesaMarcasFechaFicheroYPagos) {
    recibo({.codigo = 1, .nombre = "ANA", .importe = "50"});
    recibo({.codigo = 2, .nombre = "LUIS", .importe = "30", .cobrado = "30"});
    recibo({.codigo = 3, .nombre = "SIN BANCO", .importe = "20", .banco = ""});
    commit();
    Respondedor r;
    TfrmDiscoDomi w;
    w.AbrirComunidad(kComunidad);
    w.show();
    ASSERT_EQ(w.RemesaActual(), kRemesa);
    // Totals: 50 + 30 = 80 charged and 30 collected; the bankless receipt counts in neither.
    ASSERT_EQ(w.grVolunta->numRecibos(), 2);   // the receipt without bank is not listed
    EXPECT_EQ(w.lbTotales->text(), "Importe: 80,00    Cobrado: 30,00");
    // The last column stays hidden until the batch is applied.
    EXPECT_TRUE(w.grVolunta->isColumnHidden(w.grVolunta->columnCount() - 1));   // not applied yet

    // The charge date from the batch window, on the batch and every receipt.
    CuandoAbra<TfrmModificaFechas>([](TfrmModificaFechas* d) {
        // The dialog opens with the batch's current date.
        EXPECT_EQ(d->edFechaCargo->text(), "05/03/2024");
        d->edFechaCargo->setFecha(QDate(2024, 3, 12));
        d->btnAceptar->click();
    });
    // Yes confirms the change and OK closes the saved message.
    r.responder(mrSi).responder(mrOk);
    w.btnModificarFecha->click();
    EXPECT_TRUE(r.vio(T(kFechaGrabada)));
    // All three receipts get the new date, including the bankless one the list does not show.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA WHERE FECHACARGO = DATE '2024-03-12'").toInt(), 3);
    EXPECT_EQ(uno("SELECT FECHACARGO FROM REMESAS").toDate(), QDate(2024, 3, 12));

    // The file: the presenter dialog (the concept of a monthly community in March), then the
    // writer with the date just set.
    CuandoAbra<TfrmModSepa>([](TfrmModSepa* d) {
        EXPECT_EQ(d->edConcepto->text(), "CUOTA MARZO");
        EXPECT_EQ(d->edCif->text(), "B12345678");
        d->btnAceptar->click();
    });
    // Earlier messages are cleared so that numVistos counts only this action.
    r.limpiar();
    r.responder(mrOk);
    w.btnGenerarFichero->click();
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, T(kGenerado) + QDir(carpeta()).filePath("banco.xml"));
    EXPECT_EQ(erroresXsd(QDir(carpeta()).filePath("banco.xml")), QString());
    // The file uses the charge date just set, not the original one.
    EXPECT_EQ(valores(QDir(carpeta()).filePath("banco.xml")).value("CstmrDrctDbtInitn/PmtInf/ReqdColltnDt"), "2024-03-12");

    // The listing by owner.
    const auto informes = previos([&] { EXPECT_TRUE(w.Imprimir(true)); });
    // Printing by owner gives one report that contains the receipt of ANA.
    ASSERT_EQ(informes.size(), 1u);
    EXPECT_GE(informes[0].buscar("ANA"), 0);

    // "Pagos": confirmation, collections, the closing message; a second time is refused.
    r.limpiar();
    r.responder(mrSi).responder(mrOk);
    w.dxBarLargeButton8->click();
    EXPECT_TRUE(r.vio(T(kPagosAplicados)));
    // Receipt 1 goes from 0 to its full 50.
    EXPECT_EQ(dinero("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = 1"), Money::of("50"));
    EXPECT_TRUE(w.RemesaAplicada());
    // Once applied, the last column is shown.
    EXPECT_FALSE(w.grVolunta->isColumnHidden(w.grVolunta->columnCount() - 1));
    r.limpiar();
    r.responder(mrOk);
    // A second press gets a single message, kYaAplicada, as a confirmation.
    w.dxBarLargeButton8->click();
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, T(kYaAplicada));
    EXPECT_EQ(r.ultimo().tipo, int(tmConfirmacion));

    // The listing of an applied batch with no receipt marked has no receipt lines.
    const auto aplicada = previos([&] { EXPECT_TRUE(w.Imprimir(false)); });
    ASSERT_EQ(aplicada.size(), 1u);
    EXPECT_LT(aplicada[0].buscar("ANA"), 0);

    // "Enviar" on a paid receipt goes back to unticked with the message.
    r.limpiar();
    r.responder(mrOk);
    // Receipt 2 is fully paid, so checking its box is refused: the kPagado message, the box
    // unticked again and MARCA 'N' in the table.
    const int fila = w.grVolunta->filaDe(2);
    w.grVolunta->item(fila, w.grVolunta->columnCount() - 1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(r.vio(T(kPagado)));
    EXPECT_FALSE(w.grVolunta->marcado(fila));
    EXPECT_EQ(uno("SELECT MARCA FROM VOLUNTA WHERE CODRECAUDACION = 2").toString(), "N");
    // Nothing is pending now, so the file is refused and nothing is written.
    aceptarPresentador();
    r.limpiar();
    r.responder(mrOk);
    // The earlier file is removed, so its absence afterwards proves nothing was written.
    QFile::remove(QDir(carpeta()).filePath("banco.xml"));
    w.btnGenerarFichero->click();
    EXPECT_EQ(r.ultimo().texto, T(kSinTransacciones));
    EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("banco.xml")));
}

TEST_F(VentanasBancos, BancoSinBicAvisaYNoEscribe) {
    // Bank 9999 has no BIC.
    recibo({.codigo = 1, .importe = "50", .banco = "9999"});
    commit();
    Respondedor r;
    TfrmDiscoDomi w;
    w.AbrirComunidad(kComunidad);
    aceptarPresentador();
    r.responder(mrOk);
    bool pedido = false;
    // Records whether the file was asked for; TearDown restores the fixture's hook.
    ElegirFicheroSepa = [&](QWidget*) {
        pedido = true;
        return QString();
    };
    // The warning comes before any file choice.
    w.GenerarFichero();
    EXPECT_TRUE(r.vio("No ha definido el Swift/Bic del banco 9999"));
    EXPECT_EQ(r.ultimo().tipo, int(tmAtencion));
    EXPECT_FALSE(pedido);
}

TEST_F(VentanasBancos, DevueltosMarcadosAlAbrirYDesmarcadosNoEscriben) {
    recibo({.codigo = 1, .nombre = "A", .importe = "40", .departamento = "PISO 2", .devuelto = "S"});
    recibo({.codigo = 2, .nombre = "B", .importe = "25", .departamento = "PISO 1", .devuelto = "S"});
    commit();
    Respondedor r;
    TfrmDevueltos w;
    w.AbrirComunidad(kComunidad);
    // Listed by property: PISO 1 (receipt 2) before PISO 2 (receipt 1), and both returned receipts
    // are marked on opening.
    ASSERT_EQ(w.grVolunta->recibos(), QList<int>({2, 1}));   // by property
    EXPECT_EQ(w.grVolunta->marcados(), QList<int>({2, 1}));
    // With every mark removed, the file is refused with kSinTransacciones and no collection is
    // made.
    w.rbDesmarcar->click();
    aceptarPresentador();
    r.responder(mrOk);
    w.btnGenerarFichero->click();
    EXPECT_EQ(r.ultimo().texto, T(kSinTransacciones));
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 0);

    // Marked again: the file, both messages, the collections.
    w.rbMarcar->click();
    aceptarPresentador();
    r.limpiar();
    // Two OK answers: the generated-file message, then the collections message.
    r.responder(mrOk).responder(mrOk);
    w.btnGenerarFichero->click();
    ASSERT_EQ(r.numVistos(), 2);
    EXPECT_TRUE(r.vistos()[1].texto.startsWith("Se han aplicado los cobros a los recibos incluidos"));
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 2);
    // The listing stores the marks of the list.
    w.grVolunta->marcar(0, false);
    const auto informes = previos([&] { EXPECT_TRUE(w.Imprimir()); });
    EXPECT_EQ(informes.size(), 1u);
    EXPECT_EQ(uno("SELECT MARCA FROM VOLUNTA WHERE CODRECAUDACION = 2").toString(), "N");
}

TEST_F(VentanasBancos, DiscoDevolucionGuardaLasMarcasAlElegirRemesa) {
    recibo({.codigo = 1, .importe = "40", .devuelto = "S"});
    recibo({.codigo = 2, .importe = "25"});
    commit();
    Respondedor r;
    TfrmDiscoDevolucion w;
    w.AbrirComunidad(kComunidad);
    ASSERT_EQ(w.RemesaActual(), kRemesa);
    // Only the returned receipt is listed, and choosing the batch has already stored the marks:
    // 'S' for 1, 'N' for 2.
    EXPECT_EQ(w.grVolunta->recibos(), QList<int>({1}));
    EXPECT_EQ(uno("SELECT MARCA FROM VOLUNTA WHERE CODRECAUDACION = 1").toString(), "S");
    EXPECT_EQ(uno("SELECT MARCA FROM VOLUNTA WHERE CODRECAUDACION = 2").toString(), "N");
    aceptarPresentador();
    r.responder(mrOk);
    // The file passes the XSD and records the collection of 40 for receipt 1.
    EXPECT_TRUE(w.GenerarFichero());
    EXPECT_EQ(erroresXsd(QDir(carpeta()).filePath("banco.xml")), QString());
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM COBRO_BASE WHERE CODRECAUDACION = 1"), Money::of("40"));
}

TEST_F(VentanasBancos, DomiciliacionesAvisoPropietarioEstadisticaYListado) {
    // Owner 1010 has an account on property 10, while property 11 has none: one domiciled, one
    // not.
    ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
             "VALUES (1010, :p1, 'DUENO', 'C', 'P', 'V', 'ESPAÑA')", {kComunidad});
    ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE, IBAN, "
             "BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3) VALUES (10, :p1, 1, 'PISO 1', 1, 1010, 'ES91', '2100', "
             "'0418', '4502', '0005', '1332')", {kComunidad});
    ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA) "
             "VALUES (11, :p1, 2, 'PISO 2', 1)", {kComunidad});
    ejecutar("UPDATE CLIENTES SET BANCO = '2100', CUENTA = '0200051332' WHERE CODIGO = 1010");
    commit();
    Respondedor r;
    TfrmDomiciliaciones w;
    w.AbrirComunidad(kComunidad);
    EXPECT_EQ(w.windowTitle(), "Domiciliaciones de la comunidad: C.P. CALLE MAYOR 5");
    EXPECT_EQ(w.tarta->domiciliados, 1);
    EXPECT_EQ(w.tarta->noDomiciliados, 1);
    ASSERT_EQ(w.InmuebleActual(), 10);
    // The grid shows the IBAN in groups of four characters.
    EXPECT_EQ(w.grDatos->item(0, 2)->text(), "ES91 2100 0418 4502 0005 1332");

    // Emptying the branch: the warning first; No leaves everything as it was.
    w.edPropietario[2]->selectAll();
    // Emptying the branch puts the window in editing and disables the grid.
    QTest::keyClick(w.edPropietario[2], Qt::Key_Backspace);
    EXPECT_EQ(w.edPropietario[2]->text(), "");
    EXPECT_TRUE(w.enEdicion());
    EXPECT_FALSE(w.grDatos->isEnabled());
    // No to the incompleteness warning: the save fails and the owner keeps bank 2100.
    r.responder(mrNo);
    EXPECT_FALSE(w.Grabar());
    EXPECT_TRUE(r.vio(T("La cuenta de domiciliación del propietario está incompleta")));
    EXPECT_EQ(uno("SELECT BANCO FROM CLIENTES WHERE CODIGO = 1010").toString(), "2100");
    // Yes, then the save's own question: the property and the owner lose the account.
    r.limpiar();
    // Yes to the warning, then Yes to the save's own question; owner and property both lose the
    // account, so the chart becomes 0 domiciled and 2 not.
    r.responder(mrSi).responder(mrSi);
    EXPECT_TRUE(w.Grabar());
    EXPECT_EQ(uno("SELECT COALESCE(TRIM(BANCO), '') FROM CLIENTES WHERE CODIGO = 1010").toString(), "");
    EXPECT_EQ(uno("SELECT COALESCE(TRIM(BANCO), '') FROM INMUEBLES WHERE CODIGO = 10").toString(), "");
    EXPECT_EQ(w.tarta->domiciliados, 0);
    EXPECT_EQ(w.tarta->noDomiciliados, 2);

    // A tenant's account without a tenant is refused.
    w.edInquilino[0]->setText("ES9");
    // A typed key is needed for the window to register the edit; a tenant account without a tenant
    // is then refused.
    QTest::keyClick(w.edInquilino[0], Qt::Key_1);
    r.limpiar();
    r.responder(mrOk);
    EXPECT_FALSE(w.Grabar());
    EXPECT_TRUE(r.vio(T("Ha puesto domiciliación bancaria al inquilino")));
    // A Yes is queued for the question Cancelar asks, so the edit is dropped before printing.
    r.responder(mrSi);
    w.Cancelar();

    // The listing of every property.
    const auto informes = previos([&] { EXPECT_TRUE(w.Imprimir(ListadoDomiciliacion::Todos)); });
    ASSERT_EQ(informes.size(), 1u);
    EXPECT_GE(informes[0].buscar("PISO 2"), 0);
}

TEST_F(VentanasBancos, Csb57YListadoDeDomiciliados) {
    Respondedor r;
    {
        TfrmConfigura57 w;
        w.Abrir(kComunidad);
        // Saving stays disabled until something changes.
        EXPECT_FALSE(w.btnGrabar->isEnabled());
        QTest::keyClicks(w.edSufijo, "7a");
        QTest::keyClicks(w.edEmisora, "x12");
        // Only digits are taken: "7a" gives "7" and "x12" gives "12".
        EXPECT_EQ(w.edSufijo->text(), "7");   // letters are not taken
        w.edPlazo->setValue(30);
        // Yes answers the save question; the suffix is then padded to three digits, "007".
        r.responder(mrSi);
        EXPECT_TRUE(w.Grabar());
        EXPECT_EQ(w.edSufijo->text(), "007");
    }
    EXPECT_EQ(uno("SELECT SUFIJO || '/' || EMISORA || '/' || PLAZO_PAGO FROM CSB57 WHERE CODCOMUNIDAD = :p1",
                  {kComunidad}).toString(),
              "007/12/30");

    TfrmDomiciliados d;
    r.responder(mrOk);
    // An empty community and an unknown name each give their own message.
    d.btnImprimir->click();
    EXPECT_EQ(r.ultimo().texto, "Debe indicar la comunidad a listar");
    d.edComunidad->setText("NO EXISTE");
    r.responder(mrOk);
    d.btnImprimir->click();
    EXPECT_EQ(r.ultimo().texto, "El nombre de la comunidad no es correcto");
    // A name typed by hand prints that community, whatever the current one.
    CodigoComunidadActual = "999";
    d.edComunidad->setText("C.P. CALLE MAYOR 5");
    const auto informes = previos([&] { d.btnImprimir->click(); });
    EXPECT_EQ(CodigoComunidadActual, QString::number(kComunidad));
    EXPECT_EQ(informes.size(), 1u);
}

// Closing the CSB57 window with changes not saved asks the record editors' question, by Esc
// and by the window's own close: No keeps it open with the change, Yes drops the change.
TEST_F(VentanasBancos, Csb57CerrarConCambiosPregunta) {
    const std::pair<const char*, std::function<void(TfrmConfigura57&)>> maneras[] = {
        {"Esc", [](TfrmConfigura57& w) { QTest::keyClick(w.edBancos, Qt::Key_Escape); }},
        {"cierre de la ventana", [](TfrmConfigura57& w) { w.close(); }},
    };
    for (const auto& [manera, cerrar] : maneras) {
        SCOPED_TRACE(manera);
        Respondedor r;
        TfrmConfigura57 w;
        w.Abrir(kComunidad);
        w.show();
        // Typed text is shown in uppercase, "CAIXA".
        QTest::keyClicks(w.edBancos, "caixa");
        // No keeps the window open with the change; the question is the record editors' text
        // without its CR LF.
        r.responder(mrNo);
        cerrar(w);
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kPendientes).remove("\r\n"));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.edBancos->text(), "CAIXA");
        // Yes closes the window, and the change is never saved.
        r.responder(mrSi);
        cerrar(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(uno("SELECT 1 FROM CSB57 WHERE BANCOS = 'CAIXA'").isValid());
    }
    // Without changes it closes without a word.
    Respondedor r;
    TfrmConfigura57 w;
    w.Abrir(kComunidad);
    w.show();
    // With no change, Esc closes and no message is shown.
    QTest::keyClick(w.edBancos, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(r.numVistos(), 0);
}

TEST_F(VentanasBancos, FechaDeCargoDesdeLaVentanaDeRemesas) {
    recibo({.codigo = 1, .importe = "50"});
    recibo({.codigo = 2, .importe = "30", .banco = ""});
    commit();
    Entradas::RegistrarEntradasBancos();
    Respondedor r;
    TfrmRemesa w(false, kComunidad);
    w.AbrirListas();
    // The date button is enabled for a single community's batch.
    ASSERT_TRUE(w.btnModificarFecha->isEnabled());
    CuandoAbra<TfrmModificaFechas>([](TfrmModificaFechas* d) {
        d->edFechaCargo->setFecha(QDate(2024, 3, 20));
        d->btnAceptar->click();
    });
    r.responder(mrSi).responder(mrOk);
    w.btnModificarFecha->click();
    // Both receipts get the new date, the bankless one included.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA WHERE FECHACARGO = DATE '2024-03-20'").toInt(), 2);
    EXPECT_EQ(uno("SELECT FECHACARGO FROM REMESAS").toDate(), QDate(2024, 3, 20));
    // A date that is not one is refused and the dialog stays.
    CuandoAbra<TfrmModificaFechas>([](TfrmModificaFechas* d) {
        d->edFechaCargo->selectAll();
        // 31/02/2024 is not a date: the dialog stays open, Esc gives up what was typed and Cancel
        // closes it, so the stored date stays 20/03/2024.
        QTest::keyClicks(d->edFechaCargo, "31/02/2024");
        d->btnAceptar->click();
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d->edFechaCargo, Qt::Key_Escape);   // what was typed is given up
        d->btnCancelar->click();
    });
    r.responder(mrOk);
    w.btnModificarFecha->click();
    EXPECT_TRUE(r.vio(T(kFechaInvalida)));
    EXPECT_EQ(uno("SELECT FECHACARGO FROM REMESAS").toDate(), QDate(2024, 3, 20));
}

TEST_F(VentanasBancos, RemesaSoloConCuentasExtranjerasSeListaSinRecibos) {
    recibo({.codigo = 1, .importe = "50", .banco = ""});
    // A receipt with no bank but a foreign account keeps the batch listed, though with no receipt
    // shown.
    ejecutar("UPDATE VOLUNTA SET CUENTA_AMERICA = '001-123456-7'");
    commit();
    TfrmDiscoDomi w;
    w.AbrirComunidad(kComunidad);
    EXPECT_EQ(w.RemesaActual(), kRemesa);
    EXPECT_EQ(w.grVolunta->numRecibos(), 0);
    // Nothing else of this community: no batch at all.
    ejecutar("UPDATE VOLUNTA SET CUENTA_AMERICA = NULL");
    commit();
    // Without that account nothing of the community is left, and no batch is current.
    w.AbrirComunidad(kComunidad);
    EXPECT_EQ(w.RemesaActual(), 0);
}

// Each window's bar shows only its own buttons once it is on the screen, and the keys and the
// double click of the buttons it leaves out press nothing.
TEST_F(VentanasBancos, CadaVentanaMuestraSoloSusBotonesYLasTeclasDeLosOcultosNoHacenNada) {
    recibo({.codigo = 1, .importe = "50", .devuelto = "S"});
    ejecutar("INSERT INTO REMESAS_BANCARIAS (CODIGO, TEXTO, FECHACARGO, FECHAEMISION, APLICADO_DOMI, BANCO) "
             "VALUES (1, 'AGRUPADA', DATE '2024-03-05', DATE '2024-03-01', 'N', '2100-0418')");
    commit();
    struct Abierta {
        std::unique_ptr<QWidget> ventana;
        QToolBar* barra;
        QAbstractItemView* rejilla;
    };
    // Each window is owned by the unique_ptr, so it is destroyed at the end of its case; most
    // windows expose their bar as dxBarManager1 and their grid as grTabla.
    auto base = [](auto* w) { return Abierta{std::unique_ptr<QWidget>(w), w->dxBarManager1, w->grTabla}; };
    const QStringList comun = {"Anterior", "Siguiente", "Buscar"};
    struct Caso {
        const char* ventana;
        std::function<Abierta()> abrir;
        QStringList barra;
        QList<Qt::Key> teclas;   // those of the buttons left out
        bool dobleClic;          // "Modificar" left out
    } casos[] = {
        {"TfrmDiscoDomi", [&] { auto* w = new TfrmDiscoDomi; w->AbrirComunidad(kComunidad); return base(w); },
         comun + QStringList{"Cambiar comunidad", "Pagos", "Imprimir", "Cerrar", "Modificar fecha", "Generar fichero"},
         {Qt::Key_F2, Qt::Key_F3, Qt::Key_F10}, true},
        {"TfrmDevueltos", [&] { auto* w = new TfrmDevueltos; w->AbrirComunidad(kComunidad); return base(w); },
         comun + QStringList{"Cambiar comunidad", "Imprimir", "Cerrar", "Generar fichero"},
         {Qt::Key_F2, Qt::Key_F3, Qt::Key_F10}, true},
        {"TfrmDiscoDevolucion", [&] { auto* w = new TfrmDiscoDevolucion; w->AbrirComunidad(kComunidad); return base(w); },
         comun + QStringList{"Cambiar comunidad", "Imprimir", "Cerrar", "Generar fichero", "Modificar fecha"},
         {Qt::Key_F2, Qt::Key_F3, Qt::Key_F10}, true},
        {"TfrmRemesasBancarias", [&] { auto* w = new TfrmRemesasBancarias; w->AbrirListas(); return base(w); },
         QStringList{"Nuevo", "Borrar"} + comun + QStringList{"Pagos", "Imprimir", "Generar fichero", "Cerrar"},
         {Qt::Key_F3}, true},
        {"TfrmCuentasMvto", [&] { auto* w = new TfrmCuentasMvto; w->AbrirListas(kComunidad); return base(w); },
         comun + QStringList{"Imprimir", "Cerrar"}, {Qt::Key_F2, Qt::Key_F3, Qt::Key_F10}, true},
        {"TfrmRemesa de todas", [&] { auto* w = new TfrmRemesa(true, 0); w->AbrirListas(); return base(w); },
         QStringList{"Nuevo", "Modificar", "Borrar"} + comun +
             QStringList{"Imprimir", "Modificar fecha", "Enviar recibos por mail", "Cerrar"},
         {}, false},
        {"TfrmRemesaLiqui", [&] { auto* w = new TfrmRemesaLiqui; w->AbrirComunidad(kComunidad); return base(w); },
         comun + QStringList{"Cambiar comunidad", "Imprimir", "Cerrar"}, {Qt::Key_F2, Qt::Key_F3, Qt::Key_F10}, true},
        {"TfrmLiquidaciones", [&] { auto* w = new TfrmLiquidaciones; w->AbrirComunidad(kComunidad); return base(w); },
         QStringList{"Nuevo", "Borrar", "Anterior", "Siguiente", "Cambiar comunidad", "Imprimir", "Cerrar"},
         {Qt::Key_F3}, true},
        {"TfrmControlCaja", [&] {
             // This window keeps its buttons in menuBar1 instead.
             auto* w = new TfrmControlCaja;
             w->AbrirComunidad(kComunidad);
             return Abierta{std::unique_ptr<QWidget>(w), w->menuBar1, w->grTabla};
         },
         {}, {Qt::Key_F3}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ventana);
        Respondedor r;
        Abierta a = c.abrir();
        a.ventana->show();
        // The window is shown and pending events are processed, because which buttons are visible
        // is only settled once the window is on the screen.
        QApplication::processEvents();
        const QStringList barra = TextosDeBarra(a.barra);
        // An empty expected bar means only that "Modificar" must be absent.
        if (c.barra.isEmpty())
            EXPECT_FALSE(barra.contains("Modificar")) << barra.join(", ").toStdString();
        else
            EXPECT_EQ(barra, c.barra);
        // Every hidden action must also have its button widget hidden.
        for (QAction* accion : a.barra->actions()) {
            if (QWidget* b = a.barra->widgetForAction(accion); b && !accion->isVisible()) {
                EXPECT_FALSE(b->isVisible()) << accion->text().toStdString();
            }
        }
        // Presses the keys of the buttons left out, and double-clicks the grid where "Modificar"
        // is left out; none of these may trigger anything.
        EXPECT_EQ(PulsadosOcultos(a.barra, a.rejilla, c.teclas, c.dobleClic), 0);
        // No message may have appeared; if one did, its text is reported.
        EXPECT_EQ(r.numVistos(), 0) << (r.numVistos() ? r.ultimo().texto.toStdString() : "");
    }
}
