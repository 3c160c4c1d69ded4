// The expenses window and the invoice dialog, offscreen with their real widgets.
#include "AyudaContabilidad.h"
#include "CuandoAbra.h"
#include "DatosLista.h"
#include "PaginaDocumentacion.h"
#include "ReglasGastos.h"
#include "Respondedor.h"
#include "uAltaGastos.h"
#include "uGastos.h"
#include "entradas_contabilidad.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {
// Converts a UTF-8 literal to a QString so it can be compared with texts that hold accented
// letters.
QString T(const char* s) { return QString::fromUtf8(s); }
}

// Invoice 50 has base 100 and invoice 51 has base 10. Only 51 is paid, for 12.10. The expenses
// window is opened on community 1 for each test and destroyed in TearDown before the base fixture
// is torn down.
class VentanaGastos : public Contabilidad {
protected:
    std::unique_ptr<TfrmGastos> w;
    void SetUp() override {
        Contabilidad::SetUp();
        // The document numbers are the two-digit year followed by a six-digit counter, the same
        // form the dialogs show as year and number fields.
        factura(50, QDate(2024, 3, 1), "100", "24000001");
        factura(51, QDate(2024, 3, 2), "10", "24000002");
        commit();
        pagar(51, QDate(2024, 3, 5), "12.10");
        w = std::make_unique<TfrmGastos>();
        w->AbrirComunidad(1);
        w->show();
    }
    void TearDown() override {
        w.reset();
        Contabilidad::TearDown();
    }
};

TEST_F(VentanaGastos, ListaDeLaComunidadConPendientesEnRojo) {
    EXPECT_EQ(w->windowTitle(), T(TextosGastos::kTituloVentana) + "COMUNIDAD 1");
    ASSERT_EQ(w->qryDatos->numFilas(), 2);
    // Invoice 51, dated one day later, is listed first.
    EXPECT_EQ(w->GastoActual(), 51);   // newest first
    ModeloConsulta* o = w->qryDatos->origen();
    EXPECT_FALSE(o->colorFila(*o, 0).isValid());   // paid
    // The paid row keeps the default text colour; the unpaid invoice 50 is shown in red.
    EXPECT_EQ(o->colorFila(*o, 1), QColor(Qt::red));
    EXPECT_FALSE(o->fondoFila(*o, 0).isValid());
    EXPECT_EQ(o->data(o->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(217, 233, 247));
    EXPECT_EQ(w->qryPagos->numFilas(), 1);
    // The sum is 121,00 + 12,10. The totals carry 21% VAT on the bases, as the 12.10 payment of
    // the base-10 invoice shows.
    EXPECT_TRUE(w->lbSumas->text().contains("133,10"));
}

TEST_F(VentanaGastos, NuevaFacturaDesdeElDialogoYSinPagar) {
    Respondedor r;
    // This answers the payment question asked after the dialog has saved.
    r.responder(mrNo);   // no payment now
    CuandoAbra<TfrmAltaGastos>([](TfrmAltaGastos* d) {
        EXPECT_EQ(d->windowTitle(), T(TextosGastos::kTituloAlta));
        EXPECT_EQ(d->edNumero->text(), "000001");   // another year than the fixture's invoices
        QTest::keyClicks(d->edDescripcion, "limpieza");
        d->edCuenta->setText("6260000");
        for (auto [e, t] : {std::pair{d->edBase, "100"}, {d->edPorcentajeIva, "21"}, {d->edPorcentajeIrpf, "15"}}) {
            e->clear();
            QTest::keyClicks(e, t);
        }
        EXPECT_EQ(d->edIva->text(), "21,00");
        EXPECT_EQ(d->edIrpf->text(), "15,00");
        // Base 100, VAT 21% and IRPF 15% give 21,00 and 15,00. The total is 100 + 21 − 15 =
        // 106,00.
        EXPECT_EQ(d->edTotal->text(), "106,00");
        d->edTotal->clear();
        QTest::keyClicks(d->edTotal, "107");
        // Typing the total recomputes the VAT from it: 107 − 100 + 15 = 22,00.
        EXPECT_EQ(d->edIva->text(), "22,00");
        // IRPF without a supplier is refused, then accepted with one.
        Respondedor dentro;
        dentro.responder(mrOk);
        d->btnGrabar->click();
        // The message raised inside the dialog is counted by the inner Respondedor alone.
        ASSERT_EQ(dentro.numVistos(), 1);
        EXPECT_EQ(dentro.ultimo().texto, T(TextosGastos::kIrpfSinProveedor));
        d->cbProveedor->setCurrentIndex(d->cbProveedor->findData(5));
        d->btnGrabar->click();
    });
    // Nuevo opens the dialog, and the CuandoAbra callback above runs once the dialog is open.
    w->Nuevo();
    EXPECT_TRUE(r.vio(T(TextosGastos::kPagarGasto)));
    auto q = dm->NuevaConsulta("SELECT DESCRIPCION, EUROIVA, EUROIMPORTE, CONTADOR_DOCUMENTO, CODPROVEEDOR FROM "
                               "GASTOSINGRESOS WHERE CODIGO NOT IN (50, 51)");
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_EQ(q->campo(0).asString(), "LIMPIEZA");
    EXPECT_EQ(q->campo(1).asMoney(), Money::of("22"));
    EXPECT_EQ(q->campo(2).asMoney(), Money::of("107"));
    // The stored document counter is the year prefix for the current date followed by the dialog's
    // number.
    EXPECT_EQ(q->campo(3).asString(), AnioArchivo(QDate::currentDate()) + "000001");
    EXPECT_EQ(q->campo(4).asInt(), 5);
    EXPECT_EQ(w->qryDatos->numFilas(), 3);
}

TEST_F(VentanaGastos, ElDialogoAvisaDeCuentaYNumeroAlaVez) {
    Respondedor r;
    // One answer is given for each of the two warnings shown during the single save.
    r.responder(mrOk).responder(mrOk);
    bool grabado = true;
    CuandoAbra<TfrmAltaGastos>([&](TfrmAltaGastos* d) {
        d->edFecha->setDate(QDate(2024, 6, 1));
        EXPECT_EQ(d->edAnio->text(), "24");
        // With invoices 24000001 and 24000002 already saved for 2024, the next number for a 2024
        // date is 000003.
        EXPECT_EQ(d->edNumero->text(), "000003");   // the number follows the date
        QTest::keyClicks(d->edDescripcion, "X");
        d->edCuenta->setText("9999999");
        d->edBase->clear();
        QTest::keyClicks(d->edBase, "5");
        d->edNumero->clear();
        QTest::keyClicks(d->edNumero, "000002");
        // The save is given both an unknown account and a number already used. Both warnings are
        // shown, the account field is emptied, and nothing is written.
        grabado = d->Grabar();
        EXPECT_TRUE(d->edCuenta->text().isEmpty());
        d->reject();
    });
    // Because the dialog was rejected, AbrirAltaGasto reports false and the table keeps its two
    // invoices.
    EXPECT_FALSE(AbrirAltaGasto(1));
    EXPECT_FALSE(grabado);
    ASSERT_EQ(r.numVistos(), 2);
    EXPECT_EQ(r.vistos()[0].texto, T(TextosGastos::kCuentaNoExiste));
    EXPECT_EQ(r.vistos()[1].texto, T(TextosGastos::kArchivoExiste));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS"), 2);
}

TEST_F(VentanaGastos, AnularPagoYBorrarConSusPreguntas) {
    Respondedor r;
    // The paid invoice cannot be deleted; its payment is cancelled, then it goes.
    ASSERT_TRUE(w->qryDatos->localizar(51));
    r.responder(mrOk);
    w->Borrar();
    EXPECT_EQ(r.ultimo().texto, T(TextosGastos::kNoEliminarCobrado));
    r.responder(mrSi);
    w->AnularPago();
    EXPECT_EQ(r.ultimo().texto, T(TextosGastos::kConfirmarAnular));
    // Confirming the cancellation sets the invoice's paid amount back to zero.
    EXPECT_TRUE(dinero("SELECT AEUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = 51").isZero());
    r.responder(mrOk);
    w->AnularPago();
    // A second cancellation finds nothing paid and only informs the user.
    EXPECT_EQ(r.ultimo().texto, T(TextosGastos::kNoCobrado));
    ASSERT_TRUE(w->qryDatos->localizar(51));
    r.responder(mrSi);
    w->Borrar();
    // Now unpaid, invoice 51 can be deleted after confirming.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODIGO = 51"), 0);
    EXPECT_EQ(w->qryDatos->numFilas(), 1);
    // The duplicate asks, and the copy is listed.
    r.responder(mrSi);
    w->Duplicar();
    // Duplicating the remaining invoice 50 asks first, then lists the copy beside it.
    EXPECT_EQ(w->qryDatos->numFilas(), 2);
}

TEST_F(VentanaGastos, UnAdjuntoQueYaEstaNoSeCopiaYSeAvisa) {
    // Attachments are stored under the test's own folder, in a folder of their own for each
    // invoice.
    CarpetaDocumentos = carpeta();
    const QString origen = QDir(carpeta()).filePath("factura.pdf");
    {
        QFile f(origen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("uno");
    }
    ASSERT_EQ(w->GastoActual(), 51);
    // Showing the detail points the documentation page at the current invoice's folder.
    w->mostrarDetalle();
    EXPECT_EQ(w->pgDocumentacion->carpeta(), CarpetaGasto(51));
    EXPECT_TRUE(w->pgDocumentacion->AdjuntarFichero(origen));
    EXPECT_TRUE(QFile::exists(QDir(CarpetaGasto(51)).filePath("factura.pdf")));
    {
        QFile f(origen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dos");
    }
    Respondedor r;
    r.responder(mrOk);
    // The source now holds different content under the same name. It is refused with a message,
    // and the stored copy stays as it was.
    EXPECT_FALSE(w->pgDocumentacion->AdjuntarFichero(origen));
    EXPECT_TRUE(r.ultimo().texto.startsWith("Ya existe un fichero con ese nombre en la carpeta"));
    QFile copia(QDir(CarpetaGasto(51)).filePath("factura.pdf"));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), "uno");   // never overwritten
}

TEST_F(VentanaGastos, LasEntradasAbrenLaVentanaUnaVezYGrabanFacturasDeOtrosModulos) {
    // The fixture's window is dropped so that only windows opened through the entry points are
    // counted.
    w.reset();
    Entradas::RegistrarEntradasContabilidad();
    // The community question is answered by making community 1 current.
    Entradas::InstalarPreguntaComunidad([] {
        CodigoComunidadActual = "1";
        return true;
    });
    Entradas::AbrirGastos();
    Entradas::AbrirGastos();
    int ventanas = 0;
    TfrmGastos* g = nullptr;
    for (QWidget* v : QApplication::topLevelWidgets())
        if (auto* x = qobject_cast<TfrmGastos*>(v); x && x->isVisible()) {
            ++ventanas;
            g = x;
        }
    // Opening twice leaves a single visible window; the second call reuses the first one by its
    // object name.
    ASSERT_EQ(ventanas, 1);   // reused by its name
    EXPECT_EQ(g->objectName(), "frmGastos");
    EXPECT_EQ(g->qryDatos->numFilas(), 2);
    // Another module's invoice, through the same save (its number from the counter).
    Entradas::FacturaGasto f;
    f.comunidad = 1;
    f.descripcion = "GASTOS DE DEVOLUCION";
    f.fecha = QDate(2024, 5, 2);
    f.cuentaContable = "6260000";
    f.base = f.total = Money::of("3.50");
    const int codigo = Entradas::GrabarFacturaGasto(f);
    // The invoice takes the next 2024 counter after the fixture's 24000001 and 24000002.
    EXPECT_EQ(uno("SELECT CONTADOR_DOCUMENTO FROM GASTOSINGRESOS WHERE CODIGO = :p1", {codigo}).toString(), "24000003");
    // Dated in a closed period it is refused.
    liquidacion(1, QDate(2024, 12, 31), true);
    commit();
    // The settlement closed on 2024-12-31 covers the invoice's 2024-05-02 date, so the same save
    // now throws.
    EXPECT_THROW(Entradas::GrabarFacturaGasto(f), ErrorContabilidad);
    // The question and the window are reset by hand because they were created through the entry
    // points.
    Entradas::InstalarPreguntaComunidad(nullptr);
    delete g;
}

TEST_F(VentanaGastos, ModificarUnaFacturaPagadaOPendiente) {
    Respondedor r;
    // Paid: told first, its fixed fields disabled, and no payment question afterwards.
    ASSERT_TRUE(w->qryDatos->localizar(51));
    // The only message expected is the warning that a paid invoice's amounts are fixed, shown
    // before the dialog opens.
    r.responder(mrOk);
    CuandoAbra<TfrmAltaGastos>([](TfrmAltaGastos* d) {
        EXPECT_EQ(d->windowTitle(), T(TextosGastos::kTituloModificacion));
        EXPECT_FALSE(d->cbTipo->isEnabled());
        EXPECT_FALSE(d->edBase->isEnabled());
        // For a paid invoice, the type and base are locked while the total stays editable.
        EXPECT_TRUE(d->edTotal->isEnabled());
        EXPECT_EQ(d->edAnio->text(), "24");
        EXPECT_EQ(d->edNumero->text(), "000002");
        d->edDescripcion->setText("LUZ MARZO");
        d->btnGrabar->click();
    });
    w->Modificar();
    // A single message shows that no payment question follows saving a paid invoice.
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.vistos()[0].texto, T(TextosGastos::kImportesPagada));
    EXPECT_EQ(uno("SELECT DESCRIPCION FROM GASTOSINGRESOS WHERE CODIGO = 51").toString(), "LUZ MARZO");
    // Unpaid: the payment question follows the save.
    ASSERT_TRUE(w->qryDatos->localizar(50));
    // The record of messages seen is cleared so that the count below covers only this edit.
    r.limpiar();
    r.responder(mrNo);
    CuandoAbra<TfrmAltaGastos>([](TfrmAltaGastos* d) {
        EXPECT_TRUE(d->edBase->isEnabled());
        d->btnGrabar->click();
    });
    w->Modificar();
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.vistos()[0].texto, T(TextosGastos::kPagarGasto));
}
