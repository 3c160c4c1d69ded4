// The batch window and the new-batch dialogs, offscreen, over a real database.
#include "../frame/ventanas/AyudaVentanas.h"
#include "AyudaRemesas.h"
#include "Respondedor.h"
#include "CampoFecha.h"
#include "uAltaRemesa.h"
#include "uRemesa.h"
#include "FormatoRegion.h"
#include "uimprimir.h"
#include "Permisos.h"
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QToolBar>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

// Fixture for the batch window and its new-batch dialogs: on top of Remesas it seeds community 1
// and keeps the seeded properties in f, whose members the tests use as property codes.
class VentanaRemesas : public Remesas {
protected:
    // Commits the seed so that a data module on another transaction, such as otroPuesto(), sees
    // community 1 as well.
    void SetUp() override {
        Remesas::SetUp();
        f = sembrar(1);
        commit();
    }
    // Row counts of REMESAS and VOLUNTA, which the tests read as the number of batches and of
    // receipts.
    int batches() { return uno("SELECT COUNT(*) FROM REMESAS").toInt(); }
    int receipts() { return uno("SELECT COUNT(*) FROM VOLUNTA").toInt(); }
    // Fills and accepts the one-community dialog when it opens.
    static void grabarAlAbrir(const QString& emision = "10/03/2025", std::function<void(TfrmAltaRemesa*)> antes = {}) {
        // The issue date goes through FormatoRegion::leerFecha, and an unreadable one falls back
        // to a null QDate. The charge date is emptied, which the generation reads as today.
        // `antes` runs after the fields are filled and before Aceptar, so a test can override any
        // of them.
        CuandoAbra<TfrmAltaRemesa>([emision, antes](TfrmAltaRemesa* d) {
            d->edTexto->setText("marzo");
            d->edFechaEmision->setFecha(FormatoRegion::leerFecha(emision).value_or(QDate()));
            d->edFechaCargo->vaciar();
            if (antes) antes(d);
            d->btnAceptar->click();
        });
    }
    // Seeded properties of community 1; their members (A, B, ...) are used as property codes in
    // filters and messages.
    Finca f{};
};

// Account 99 is not among the community's accounts, so the combo falls back to index 0, which is
// 31, the first one added. An empty issue date reads as today, "abril" comes back uppercased, and
// unchecking A's row turns the filter into an explicit list of the remaining codes.
TEST_F(VentanaRemesas, DialogoDeUnaComunidadDevuelveLaSeleccionYLaCuenta) {
    cuentaCobro(1, 31);
    cuentaCobro(1, 32);
    ejecutar("UPDATE COMUNIDAD SET CODCUENTACOBRO = 99 WHERE CODIGO = 1");   // not among its accounts
    // The callback must be registered before AbrirAltaRemesa: the dialog is modal and blocks, and
    // CuandoAbra acts on it from a timer.
    CuandoAbra<TfrmAltaRemesa>([this](TfrmAltaRemesa* d) {
        EXPECT_EQ(d->cbCuentas->currentIndex(), 0);
        EXPECT_EQ(d->edFechaEmision->text(), FormatoRegion::fecha(QDate::currentDate()));
        d->edTexto->setText("abril");
        d->edFechaEmision->vaciar();   // empty: today
        d->edFechaCargo->vaciar();
        for (int fila = 0; fila < d->grLista->rowCount(); ++fila)
            if (d->CodigoFila(fila) == f.A) d->grLista->item(fila, 0)->setCheckState(Qt::Unchecked);
        d->btnAceptar->click();
    });
    // AbrirAltaRemesa only returns the dialog's choices.
    const AltaRemesa a = AbrirAltaRemesa(1);
    EXPECT_TRUE(a.aceptado);
    EXPECT_EQ(a.texto, "ABRIL");
    EXPECT_EQ(a.fechaEmision, QDate::currentDate());
    EXPECT_EQ(a.codcuentacobro, 31);
    EXPECT_FALSE(a.filtro.todos);
    EXPECT_EQ(a.filtro.codigos, (QSet<int>{f.B, f.C, f.D, f.E, f.F, f.G}));
    EXPECT_EQ(batches(), 0);   // the dialog writes nothing
}

// Community 1's settlement is closed up to 31/03/2025, so an issue date on that day is refused.
// The one message is answered with Ok, the dialog stays open, and closing it returns aceptado
// false.
TEST_F(VentanaRemesas, DialogoDeUnaComunidadRechazaUnaEmisionEnEjercicioCerrado) {
    cuentaCobro(1, 31);
    liquidacionCerrada(1, 1, QDate(2025, 3, 31));
    Respondedor r;
    r.responder(mrOk);
    CuandoAbra<TfrmAltaRemesa>([](TfrmAltaRemesa* d) {
        d->edTexto->setText("marzo");
        d->edFechaEmision->setFecha(QDate(2025, 3, 31));
        d->edFechaCargo->setFecha(QDate(2025, 3, 31));
        d->btnAceptar->click();
        EXPECT_TRUE(d->isVisible());   // stays open on the issue date
        d->btnCerrar->click();
    });
    EXPECT_FALSE(AbrirAltaRemesa(1).aceptado);
    ASSERT_EQ(r.numVistos(), 1);
    // The expected text is kCerrada passed through TfrmMensajes::TextoSinSaltos, not the raw
    // constant.
    EXPECT_EQ(r.ultimo().texto, TfrmMensajes::TextoSinSaltos(QString::fromUtf8(TextosRemesas::kCerrada)));
}

// No cuentaCobro call, so community 1 has no collection account. The new-batch action stops at the
// kSinCuentas message and writes no batch.
TEST_F(VentanaRemesas, NuevoSinCuentasDeCobroSeRechaza) {
    TfrmRemesa w(false, 1);
    w.AbrirListas();
    Respondedor r;
    r.responder(mrOk);
    w.btnAltaClick();
    EXPECT_TRUE(r.vio(QString::fromUtf8(TextosRemesas::kSinCuentas)));
    EXPECT_EQ(batches(), 0);
}

// AlProcesar is called as receipts are processed. It records the counter label each time and
// whether the bar manager stayed enabled. The bar is disabled for the whole run and enabled again
// afterwards, and the last label reads 6 of 6.
TEST_F(VentanaRemesas, NuevoEmiteLaRemesaYLaMuestra) {
    cuentaCobro(1, 31);
    TfrmRemesa w(false, 1);
    w.AbrirListas();
    QStringList contador;
    bool accionesActivas = true;
    w.AlProcesar = [&](int, int) {
        contador << w.lbContador->text();
        accionesActivas = accionesActivas && w.dxBarManager1->isEnabled();
    };
    grabarAlAbrir();
    w.btnAltaClick();
    EXPECT_EQ(contador.last(), "Procesados: 6 de 6");
    EXPECT_FALSE(accionesActivas);
    EXPECT_TRUE(w.dxBarManager1->isEnabled());
    EXPECT_EQ(receipts(), 6);
    EXPECT_EQ(uno("SELECT MIN(CODCUENTACOBRO) FROM VOLUNTA").toInt(), 31);
    // After generation the window shows the one batch in qryDatos and its 6 receipts in qryDatos2.
    EXPECT_EQ(w.qryDatos->numFilas(), 1);
    EXPECT_EQ(w.qryDatos2->numFilas(), 6);
    EXPECT_EQ(uno("SELECT FECHACARGO FROM REMESAS").toDate(), QDate::currentDate());   // empty: today
    // Committed: the other workstation sees it.
    Consulta q(otroPuesto().datos, otroPuesto().transacion, "SELECT COUNT(*) FROM VOLUNTA");
    // The second workstation reads on its own transaction, so it counts the 6 receipts only if
    // generation committed them.
    ASSERT_TRUE(q.abrirPrimera());
    EXPECT_EQ(q.campo(0).asInt(), 6);
}

// An eight-digit REFDOMICI on property B makes generation fail partway. The single error message
// names community 1 and property B with its "PISO 2" label. Batches, receipts and ATRIVAR_R rows
// all come back empty, so the whole run is undone.
TEST_F(VentanaRemesas, UnFalloEnMitadDeLaGeneracionNoDejaNada) {
    cuentaCobro(1, 31);
    datosFinca(f.B, {{"REFDOMICI", "10000000"}});   // the tenant's reference would need twelve digits
    TfrmRemesa w(false, 1);
    w.AbrirListas();
    Respondedor r;
    r.responder(mrOk);
    grabarAlAbrir();
    w.btnAltaClick();
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().tipo, tmError);
    EXPECT_TRUE(r.ultimo().texto.contains("Comunidad 1"));
    EXPECT_TRUE(r.ultimo().texto.contains(QString("propiedad %1 (PISO 2)").arg(f.B)));
    EXPECT_EQ(batches(), 0);
    EXPECT_EQ(receipts(), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM ATRIVAR_R").toInt(), 0);
}

// Cancel is clicked once 4 of the 6 receipts are processed. Generation stops with kCancelada and
// leaves no batch or receipt.
TEST_F(VentanaRemesas, CancelarLaGeneracionNoDejaNada) {
    cuentaCobro(1, 31);
    TfrmRemesa w(false, 1);
    w.AbrirListas();
    w.AlProcesar = [&](int hechos, int) {
        if (hechos == 4) w.btnCancelarProceso->click();
    };
    Respondedor r;
    r.responder(mrOk);
    grabarAlAbrir();
    w.btnAltaClick();
    EXPECT_TRUE(r.vio(QString::fromUtf8(TextosRemesas::kCancelada)));
    EXPECT_EQ(batches(), 0);
    EXPECT_EQ(receipts(), 0);
}

// Three communities with accounts 31, 32 and 33. Community 2's settlement is closed up to
// 31/03/2025, so an issue date of 15/03/2025 is refused only there.
TEST_F(VentanaRemesas, VariasComunidadesConUnaRechazadaPorSuCierre) {
    sembrar(2);
    sembrar(3);
    for (int c : {1, 2, 3}) cuentaCobro(c, 30 + c);
    liquidacionCerrada(1, 2, QDate(2025, 3, 31));
    // Commits communities 2 and 3 and the closed settlement, which were seeded after SetUp's
    // commit.
    commit();
    // With (true, 0), unlike (false, 1), the new-batch action opens TfrmAltaRemesa2.
    TfrmRemesa w(true, 0);
    w.AbrirListas();
    EXPECT_FALSE(w.Siempre(w.dxBarLargeButton7));
    Respondedor r;
    // Ok answers the first message, which lists the rejected community; Si answers a later
    // question.
    r.responder(mrOk).responder(mrSi);
    CuandoAbra<TfrmAltaRemesa2>([](TfrmAltaRemesa2* d) {
        d->edTexto->setText("marzo");
        d->edFechaEmision->setFecha(QDate(2025, 3, 15));
        d->edFechaCargo->setFecha(QDate(2025, 3, 20));
        d->rbMarcar->click();
        d->btnAceptar->click();
    });
    w.btnAltaClick();
    ASSERT_GE(r.numVistos(), 2);
    EXPECT_TRUE(r.vistos()[0].texto.contains("2 - COMUNIDAD 2"));
    EXPECT_FALSE(r.vistos()[0].texto.contains("1 - COMUNIDAD 1"));
    EXPECT_EQ(uno("SELECT COUNT(*) FROM REMESAS WHERE CODCOMUNIDAD = 2").toInt(), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM REMESAS WHERE CODCOMUNIDAD IN (1, 3)").toInt(), 2);
    // In this mode the batch text joins the community's name and the uppercased text: "COMUNIDAD
    // 3" + "MARZO".
    EXPECT_EQ(uno("SELECT TEXTOREMESA FROM REMESAS WHERE CODCOMUNIDAD = 3").toString(), "COMUNIDAD 3 MARZO");
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA WHERE CODCUENTACOBRO = 33").toInt(), 6);
    EXPECT_EQ(w.qryDatos->numFilas(), 2);
}

// Deleting a batch is refused while PROHIBIR_ELIMINAR_RECIBO is "S". With "N", answering No to
// kSeguroRemesa keeps the 6 receipts. Si removes the batch and its receipts and empties the grid.
TEST_F(VentanaRemesas, BorrarRemesaSinPermisoONoConfirmadoNoCambiaNada) {
    const int r1 = emitir(1);
    commit();
    TfrmRemesa w(false, 1);
    w.AbrirListas();
    Respondedor r;
    PermisosUsuario.PROHIBIR_ELIMINAR_RECIBO = "S";
    r.responder(mrOk);
    w.btnBorrarClick();
    EXPECT_TRUE(r.vio(TextosPermisos::kEliminarRecibos));
    PermisosUsuario.PROHIBIR_ELIMINAR_RECIBO = "N";
    r.responder(mrNo);
    w.btnBorrarClick();
    EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(TextosRemesas::kSeguroRemesa));
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = :p1", {r1}).toInt(), 6);
    r.responder(mrSi);
    w.btnBorrarClick();
    EXPECT_EQ(batches(), 0);
    EXPECT_EQ(receipts(), 0);
    EXPECT_EQ(w.qryDatos->numFilas(), 0);
}

// CrearRemesa plus GrabaRecibos build a batch with 4 payments in COBRO_BASE. Each delete asks two
// questions answered Si, then shows a message answered Ok. Without the right to delete payments it
// stops there and nothing changes.
TEST_F(VentanaRemesas, BorrarRemesaCobradaQuitaLosCobrosTrasDosConfirmaciones) {
    const int r1 = CrearRemesa(1, "MARZO", "N", cargo(), emision(), "N", "S", {});
    GrabaRecibos(r1, 1, {}, true, 5, emision(), cargo(), "ANA", {});   // the office receipts come out paid
    commit();
    TfrmRemesa w(false, 1);
    w.AbrirListas();
    Respondedor r;
    // Without the right to delete payments: refused after the two questions, nothing changes.
    PermisosUsuario.PROHIBIR_ELIMINAR_PAGOS = "S";
    r.responder(mrSi).responder(mrSi).responder(mrOk);
    w.btnBorrarClick();
    EXPECT_TRUE(r.vio(TextosPermisos::kEliminarPagos));
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 4);
    // With it: the payments go, then the last question; "no" there keeps everything.
    PermisosUsuario.PROHIBIR_ELIMINAR_PAGOS = "N";
    r.limpiar();
    // The fourth answer, No, declines the final question. COBRO_BASE still holds 4 rows and the
    // batch remains, so the removed payments are not kept either.
    r.responder(mrSi).responder(mrSi).responder(mrOk).responder(mrNo);
    w.btnBorrarClick();
    EXPECT_TRUE(r.vio(QString::fromUtf8(TextosRemesas::kCobrosEliminados)));
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 4);
    EXPECT_EQ(batches(), 1);
    r.limpiar();
    // With Si everywhere, four messages are seen. The batch and the payments go, and community 1's
    // pending balance returns to zero.
    r.responder(mrSi).responder(mrSi).responder(mrOk).responder(mrSi);
    w.btnBorrarClick();
    EXPECT_EQ(r.numVistos(), 4);
    EXPECT_EQ(batches(), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 0);
    EXPECT_EQ(dinero("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"), Money());
}

// Another workstation holds a receipt of the batch: the payments' removal stops on its lock,
// told with the frame's lock text alone, and nothing of the batch changes; once that
// workstation is done the same delete goes through.
TEST_F(VentanaRemesas, BorrarRemesaCobradaQueOtroPuestoTieneBloqueadaDaElTextoDeBloqueo) {
    const int r1 = CrearRemesa(1, "MARZO", "N", cargo(), emision(), "N", "S", {});
    GrabaRecibos(r1, 1, {}, true, 5, emision(), cargo(), "ANA", {});   // the office receipts come out paid
    commit();
    Tdm& otro = otroPuesto();
    // The other workstation updates the paid receipts without committing, so it holds their row
    // locks while this window deletes.
    ejecutar("UPDATE VOLUNTA SET APEYNOM = APEYNOM WHERE CODREMESAS = :p1 AND AEUROIMPORTE > 0", {r1}, otro);
    TfrmRemesa w(false, 1);
    w.AbrirListas();
    Respondedor r;
    r.responder(mrSi).responder(mrSi).responder(mrOk);
    w.btnBorrarClick();
    ASSERT_EQ(r.numVistos(), 3);
    EXPECT_EQ(r.ultimo().texto, TfrmMensajes::TextoSinSaltos(QString::fromUtf8(TextosErrorBD::kBloqueo)));
    EXPECT_EQ(r.ultimo().tipo, tmAtencion);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 4);
    EXPECT_EQ(batches(), 1);

    // Rolling back releases those locks, and the same four answers now let the delete through.
    otro.transacion.rollbackRetaining();
    r.limpiar();
    r.responder(mrSi).responder(mrSi).responder(mrOk).responder(mrSi);
    w.btnBorrarClick();
    EXPECT_EQ(batches(), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 0);
}

// A LIQUIDACIONES_VOLUNTA row ties the batch to closed settlement 9 of community 1. Deleting it is
// refused with kEnCierre, and the batch stays.
TEST_F(VentanaRemesas, BorrarRemesaEnUnCierreSeRechaza) {
    const int r1 = emitir(1);
    liquidacionCerrada(9, 1, QDate(2025, 12, 31));
    ejecutar("INSERT INTO LIQUIDACIONES_VOLUNTA (CODIGOLIQUIDACION, CODRECAUDACION, CODREMESAS, CODCOMUNIDAD) "
             "VALUES (9, 777, :p1, 1)", {r1});
    commit();
    TfrmRemesa w(false, 1);
    w.AbrirListas();
    Respondedor r;
    r.responder(mrOk);
    w.btnBorrarClick();
    EXPECT_EQ(r.ultimo().texto, TfrmMensajes::TextoSinSaltos(QString::fromUtf8(TextosRemesas::kEnCierre)));
    EXPECT_EQ(batches(), 1);
}

TEST_F(VentanaRemesas, BorrarUnReciboConYSinDerechoYCobrado) {
    const int r1 = emitir(1);
    ejecutar("UPDATE VOLUNTA SET AEUROIMPORTE = 1 WHERE APEYNOM = 'AGRUPA'");
    commit();
    TfrmRemesa w(false, 1);
    w.AbrirListas();
    // traerTodo fetches every receipt row before the test moves between rows.
    w.qryDatos2->traerTodo();
    Respondedor r;
    ASSERT_TRUE(w.qryDatos2->primero());   // ordered by name: AGRUPA first, paid
    r.responder(mrOk);
    w.btnBorrar2->click();
    // The paid row cannot be deleted: only kReciboCobrado is shown.
    EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(TextosRemesas::kReciboCobrado));
    w.qryDatos2->siguiente();
    PermisosUsuario.PROHIBIR_ELIMINAR_RECIBO = "S";
    r.responder(mrOk);
    w.btnBorrar2->click();
    EXPECT_TRUE(r.vio(TextosPermisos::kEliminarRecibos));
    EXPECT_EQ(receipts(), 6);
    PermisosUsuario.PROHIBIR_ELIMINAR_RECIBO = "N";
    r.responder(mrSi);
    w.btnBorrar2->click();
    // Deleting one receipt also lowers the batch's NUMERORECIBOS from 6 to 5.
    EXPECT_EQ(receipts(), 5);
    EXPECT_EQ(uno("SELECT NUMERORECIBOS FROM REMESAS WHERE CODREMESAS = :p1", {r1}).toInt(), 5);
}

TEST_F(VentanaRemesas, ListadosDeLaRemesa) {
    emitir(1);
    commit();
    // The two report definitions are copied into carpeta()/informes, and CarpetaPrograma points at
    // carpeta() so the reports are read from there.
    QDir().mkpath(carpeta() + "/informes");
    for (const char* p : {"Padron.xml", "PadronDetalle.xml"})
        ASSERT_TRUE(QFile::copy(QString(TV_SOURCE_DIR) + "/resources/informes/" + p, carpeta() + "/informes/" + p));
    CarpetaPrograma = carpeta();
    IdiomaCatalan = "N";
    std::vector<InformePreparado> vistos;
    // The installed viewer captures each prepared report instead of showing it. It is reset with
    // nullptr before the checks, so no later test uses it.
    TfrmImprimir::InstalarVisor([&](const InformePreparado& i, QWidget*, TfrmImprimir::Repreparar) { vistos.push_back(i); });
    TfrmRemesa w(false, 1);
    w.AbrirListas();
    w.Imprimir(TfrmRemesa::Listado::Toda);
    w.Imprimir(TfrmRemesa::Listado::Domiciliados);
    w.Imprimir(TfrmRemesa::Listado::NoDomiciliados);
    w.Imprimir(TfrmRemesa::Listado::Detallada);
    TfrmImprimir::InstalarVisor(nullptr);
    ASSERT_EQ(vistos.size(), 4u);
    EXPECT_GE(vistos[0].buscar("LISTADO DE LA REMESA"), 0);
    EXPECT_GE(vistos[0].buscar("Recibos: 6"), 0);
    // 2 debited receipts plus 4 non-debited make the 6 of the whole listing.
    EXPECT_GE(vistos[1].buscar("Recibos: 2"), 0);   // A and B are debited
    EXPECT_GE(vistos[1].buscar("solo domiciliados"), 0);
    EXPECT_GE(vistos[2].buscar("Recibos: 4"), 0);
    EXPECT_GE(vistos[3].buscar("INQUILINO B"), 0);
    EXPECT_GE(vistos[3].buscar("6280000"), 0);
}

// A batch without receipts survives the monthly cleanup on 2 March and is removed on 1 March.
TEST_F(VentanaRemesas, LimpiezaSoloElPrimerDiaDelMes) {
    CrearRemesa(1, "VACIA", "N", cargo(), emision(), "N", "N", {});
    LimpiezaMensual(QDate(2025, 3, 2));
    EXPECT_EQ(batches(), 1);
    LimpiezaMensual(QDate(2025, 3, 1));
    EXPECT_EQ(batches(), 0);
}
