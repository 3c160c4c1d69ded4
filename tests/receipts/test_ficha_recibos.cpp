// The receipts page of the owners file with the receipt actions lent by the receipts module:
// its bar and menus, the actions on the page's current receipt, the refreshes of the ledger
// and the journal, and the colours of the rows afterwards.
#include "AccionesRecibo.h"
#include "AyudaRecibos.h"
#include "PaginasFicha.h"
#include "Permisos.h"
#include "Respondedor.h"
#include "entradas_recibos.h"
#include <QAction>
#include <QMenu>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A stand-in for an open window that the actions refresh by its name.
class VentanaRefrescada : public QWidget {
    Q_OBJECT
public:
    // Sets the object name that the actions look the window up by, and shows the window.
    // RefrescarDatos is a slot, so the Q_OBJECT here and the moc included at the end are needed.
    explicit VentanaRefrescada(const char* nombre) {
        setObjectName(nombre);
        show();
    }
    // Counts the calls to RefrescarDatos, so a test can tell one refresh from one per payment.
    int refrescos = 0;
public slots:
    void RefrescarDatos() { ++refrescos; }
};

// Texts of the menu's visible, non-separator actions, in menu order.
QStringList Visibles(QMenu* m) {
    QStringList r;
    for (QAction* a : m->actions())
        if (a->isVisible() && !a->isSeparator()) r << a->text();
    return r;
}

class FichaRecibos : public Recibos {
protected:
    // Two properties of 60 and 40. Property b is assigned client number 100000 + a, and account 7
    // is the account the receipts and pago collect through.
    void SetUp() override {
        Recibos::SetUp();
        dm->CargarRegionEmpresa();
        PermisosUsuario = PermisosSinProhibiciones();
        comunidad(1);
        tipo(1, 1, "PISO");
        a = finca(1, 1, 1, "60");
        b = finca(1, 2, 1, "40");
        cliente = 100000 + a;
        ejecutar("UPDATE INMUEBLES SET CODCLIENTE = :p1 WHERE CODIGO = :p2", {cliente, b});
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
                 "CUENTA3, ALIAS, SALDO) VALUES (7, 1, 'ES91', '2100', '0418', '4502', '0005', '1332', 'PRINCIPAL', 0)");
        // Receipt 500 groups both properties; 501 is older and of one property.
        recibo(501, "30");
        linea(501, 5011, a, "30");
        recibo(500, "100");
        linea(500, 5001, a, "60");
        linea(500, 5002, b, "40");
        commit();
        // Payment deletion is answered "yes" to both questions without asking. Giving a payment
        // only counts the call and returns false, so no payment window opens.
        Entradas::RegistrarEntradasRecibos();
        Entradas::PedirEliminarPagos.registrar([] { return std::pair<bool, bool>{true, true}; });
        Entradas::DarCobroRecibo.registrar([this](int, int, int, int) { ++ventanasPago; return false; });
        resp = std::make_unique<Respondedor>();
        pagina = std::make_unique<PaginaRecibos>();
        // The page is read only after commit, so it sees both receipts and their lines.
        pagina->Leer(1, cliente);
        // Null if the bar has no child named accionesRecibos; the first test asserts this first.
        acciones = pagina->barra->findChild<AccionesRecibo*>("accionesRecibos");
    }
    // The page goes before the responder. The entries registered in SetUp or by the page are
    // removed, so the next test starts without them.
    void TearDown() override {
        pagina.reset();
        resp.reset();
        Entradas::PedirEliminarPagos.quitar();
        Entradas::DarCobroRecibo.quitar();
        Entradas::AccionesRecibosPropietario.quitar();
        Recibos::TearDown();
    }
    // An unpaid receipt that is neither returned nor claimed, issued on 2024-03-01 through account
    // 7 with an empty bank. The amount and principal are equal and there is no tax.
    void recibo(int cod, const char* importe) {
        ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, DEPARTAMENTO, EUROIMPORTE, "
                 "EUROIVA, EUROPRINCIPAL, FECHAEMISION, CODCUENTACOBRO, BANCO, DEVUELTO, RECLAMADO_JUDICIAL) "
                 "VALUES (:p1, 1, :p2, 'PROPIETARIO 1', 'PISO 1', :p3, 0, :p3, DATE '2024-03-01', 7, '', 'N', 'N')",
                 {cod, cliente, M(importe)});
    }
    // Each receipt line also gets one expense row of the same amount, with AEUROIMPORTE at 0.
    void linea(int rec, int cod, int inmueble, const char* importe) {
        ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, CODCONCEPTO, DESCONCEPTO, "
                 "EUROIMPORTE) VALUES (:p1, :p2, :p3, 1, 'CUOTA', :p4)",
                 {cod, rec, inmueble, M(importe)});
        ejecutar("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE, "
                 "AEUROIMPORTE) VALUES (:p1, 1, '7000000', 'CUOTA', :p2, 0)",
                 {cod, M(importe)});
    }
    // Records a payment through the DARCOBRO procedure, dated 2024-03-05, on account 7.
    void pago(int rec, const char* importe) {
        ejecutar("EXECUTE PROCEDURE DARCOBRO :p1, :p2, :p3, 7", {rec, QDateTime(QDate(2024, 3, 5), QTime()), M(importe)});
    }
    QToolButton* boton(const QString& pista) {
        for (auto* b : pagina->barra->findChildren<QToolButton*>())
            if (b->toolTip() == pista) return b;
        return nullptr;
    }
    // Makes current the row whose column 0 holds the receipt in its UserRole. If no row matches,
    // the current receipt differs and the assertion fails the test.
    void Elegir(int recibo) {
        for (int f = 0; f < pagina->rejilla->rowCount(); ++f)
            if (pagina->rejilla->item(f, 0)->data(Qt::UserRole).toInt() == recibo) pagina->rejilla->setCurrentCell(f, 0);
        ASSERT_EQ(pagina->ReciboActual(), recibo);
    }

    std::unique_ptr<Respondedor> resp;
    std::unique_ptr<PaginaRecibos> pagina;
    AccionesRecibo* acciones = nullptr;
    int a = 0, b = 0, cliente = 0, ventanasPago = 0;
};

}  // namespace

TEST_F(FichaRecibos, LaBarraLlevaLasAccionesDeLaFichaDePropietarios) {
    ASSERT_NE(acciones, nullptr);
    EXPECT_TRUE(pagina->barra->isEnabled());
    EXPECT_EQ(pagina->ReciboActual(), 501);   // newest first
    EXPECT_TRUE(pagina->barra->actions().contains(acciones->borrar()));
    EXPECT_EQ(acciones->borrar()->toolTip(), "Elimina el recibo actual");
    EXPECT_EQ(acciones->judicial()->toolTip(), "Marcar como recibo reclamado judicialmente");
    ASSERT_NE(boton("Dar el Cobro"), nullptr);
    ASSERT_NE(boton("Dividir el recibo en tantas partes como propiedades"), nullptr);
    EXPECT_EQ(boton("Dar el Cobro")->menu(), acciones->menuCobros());
    EXPECT_EQ(Visibles(acciones->menuCobros()),
              (QStringList{"Da el Cobro al registro actual", QString::fromUtf8("Devolución bancaria del recibo"),
                           QString::fromUtf8("Añadir gastos de devolución"),
                           QString::fromUtf8("Quitar gastos de devolución"), "Anula el cobro del registro actual"}));
    const QStringList imprimir = Visibles(acciones->menuImprimir());
    EXPECT_EQ(imprimir,
              (QStringList{"Imprimir Recibo formato A4Tornavela", "Imprimir Recibo en formato CSB 57",
                           "Imprimir Recibo en formato Simple", "Imprimir Recibo con bordes",
                           "Imprimir Recibos con Bordes m2", "Imprimir Recibo formato A4", "Imprimir Recibo Matricial",
                           "Copia detallada del recibo", QString::fromUtf8("Impresión masiva de recibos"),
                           "Listado de recibos pendientes", "Quitar Intereses de demora a este recibo",
                           "Quitar Intereses de demora a todos los recibos de este propietario"}));
    // No change of holder or account, no histories, no mail in the owners file.
    for (QAction* x : {acciones->titular(), acciones->domiciliacion(), acciones->historico(),
                       acciones->historialPagos(), acciones->mail()})
        EXPECT_FALSE(x->isVisible()) << x->text().toStdString();
    // An owner without receipts: the bar is off.
    pagina->Leer(1, 999);
    EXPECT_FALSE(pagina->barra->isEnabled());
    EXPECT_EQ(pagina->ReciboActual(), 0);
}

// Three payments of 10, 20 and 30 leave 60 of the 100 paid. Cancelling must remove all three,
// clear the paid amount and leave three rows of history.
TEST_F(FichaRecibos, AnularTodosLosPagosRefrescaElControlDeCajaUnaVez) {
    pago(500, "10");
    pago(500, "20");
    pago(500, "30");
    commit();
    pagina->Leer(1, cliente);
    Elegir(500);
    // The windows are created after the page is read and found by their names, kVentanaControlCaja
    // and frmdiario.
    VentanaRefrescada caja(Entradas::kVentanaControlCaja), diario("frmdiario");
    acciones->anular()->trigger();
    EXPECT_EQ(dinero("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = 500"), Money());
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = 500").toInt(), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = 500").toInt(), 3);
    // One refresh of each window for the three payments, not one per payment.
    EXPECT_EQ(caja.refrescos, 1);
    EXPECT_EQ(diario.refrescos, 1);
    EXPECT_EQ(pagina->ReciboActual(), 500);   // the list read again on the receipt
    EXPECT_EQ(pagina->sumaPagado, Money());
    // Nothing left to cancel: the refusal, and no refresh.
    resp->responder(mrOk);
    acciones->anular()->trigger();
    EXPECT_TRUE(resp->vio(QString::fromUtf8("Este registro no está cobrado")));
    EXPECT_EQ(caja.refrescos, 1);
}

TEST_F(FichaRecibos, PagarPreguntaPorElCobroYRefrescaElDiario) {
    // A bank on 501 makes the action ask whether to collect a direct-debited receipt by hand. mrSi
    // answers yes, so the payment entry is called once and the journal is refreshed.
    ejecutar("UPDATE VOLUNTA SET BANCO = '2100' WHERE CODRECAUDACION = 501");
    commit();
    pagina->Leer(1, cliente);
    VentanaRefrescada diario("frmdiario");
    resp->responder(mrSi);
    acciones->pagar()->trigger();
    EXPECT_TRUE(resp->vio(QString::fromUtf8("¿El recibo está domiciliado, está seguro de dar el cobro  manualmente?")));
    EXPECT_EQ(ventanasPago, 1);
    EXPECT_EQ(diario.refrescos, 1);
    // Paid in full: refused at once, the journal is left alone.
    pago(501, "30");
    commit();
    resp->responder(mrOk);
    acciones->pagar()->trigger();
    EXPECT_TRUE(resp->vio("Este registro no tiene deuda pendiente"));
    EXPECT_EQ(ventanasPago, 1);
    EXPECT_EQ(diario.refrescos, 1);
}

TEST_F(FichaRecibos, JudicialYBorradoSobreElReciboDeLaPaginaConSusColores) {
    Elegir(500);
    // Row 1 holds receipt 500, since 501 comes first, and unpaid rows are shown in red.
    EXPECT_EQ(pagina->rejilla->item(1, 0)->foreground().color(), QColor(Qt::red));   // unpaid
    // Two answers are queued: mrSi for the question and mrOk for the message that follows.
    resp->responder(mrSi).responder(mrOk);
    acciones->judicial()->trigger();
    EXPECT_EQ(uno("SELECT RECLAMADO_JUDICIAL FROM VOLUNTA WHERE CODRECAUDACION = 500").toString(), "S");
    ASSERT_EQ(pagina->ReciboActual(), 500);
    const int fila = pagina->rejilla->currentRow();
    // After the page is read again, the claimed receipt shows dark green text on a light blue row.
    EXPECT_EQ(pagina->rejilla->item(fila, 0)->foreground().color(), QColor(Qt::darkGreen));
    EXPECT_EQ(pagina->rejilla->item(fila, 0)->background().color(), QColor(217, 234, 247));
    // Paid in full: default colours, and the row cannot be marked.
    pago(501, "30");
    commit();
    pagina->Leer(1, cliente);
    Elegir(501);
    // A receipt paid in full has no text colour set, and marking it is refused for having no debt.
    EXPECT_EQ(pagina->rejilla->item(pagina->rejilla->currentRow(), 0)->foreground().style(), Qt::NoBrush);
    resp->responder(mrOk);
    acciones->judicial()->trigger();
    EXPECT_TRUE(resp->vio("porque no tiene deuda pendiente"));
    // Delete: the unpaid receipt goes, the list is read again without it.
    Elegir(500);
    // mrSi confirms the deletion. Only 501 remains, so it becomes the current receipt.
    resp->responder(mrSi);
    acciones->borrar()->trigger();
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA WHERE CODRECAUDACION = 500").toInt(), 0);
    EXPECT_EQ(pagina->rejilla->rowCount(), 1);
    EXPECT_EQ(pagina->ReciboActual(), 501);
}

#include "test_ficha_recibos.moc"
