// The lookup dialog and the pickers: accept, cancel and their effect on the current community.
#include "AyudaVentanas.h"
#include "Respondedor.h"
#include "defines.h"
#include "uBuscaComu.h"
#include "uBuscaContri.h"
#include "uBuscaProveedor.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
class Buscar : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        SembrarComunidades();
        Ejecutar("INSERT INTO PROVEEDORES (CODIGO, EMPRESA, CONTACTO) VALUES (1, 'ACME   ', 'PEPE')");
        Ejecutar("INSERT INTO PROVEEDORES (CODIGO, EMPRESA, CONTACTO) VALUES (2, 'LIMPIEZAS SOL', NULL)");
        commit();
        CodigoComunidadActual = "2";
        NombreComunidadActual = "LUNA";
    }
};

QList<int> codigos(TTfrmBuscar* f) {
    QList<int> r;
    f->qrybuscar->traerTodo();
    for (int i = 0; i < f->qrybuscar->numFilas(); ++i) r << f->qrybuscar->valor(i, "CODIGO").toInt();
    return r;
}
}  // namespace

TEST_F(Buscar, ComunidadAceptarFijaLaActual) {
    // The callback is set up before the call that opens the dialog, and each callback here ends by
    // accepting or cancelling that dialog.
    CuandoAbra<TfrmBuscaComu>([](TfrmBuscaComu* f) {
        EXPECT_EQ(f->windowTitle(), "Localizador de comunidades");
        // The dialog opens with its query positioned on community 2, the current one set by the
        // fixture.
        EXPECT_EQ(f->qrybuscar->valor("CODIGO").toInt(), 2);    // opened on the current one
        // Only active communities are listed, ordered by name, so community 12 is missing from the
        // list.
        EXPECT_EQ(codigos(f), (QList<int>{2, 3, 1, 21}));         // active ones, by name
        // Pending events are processed before the footer text is read for the first time.
        QApplication::processEvents();
        EXPECT_TRUE(f->lbPie->text().startsWith("4 registros")) << f->lbPie->text().toStdString();
        EXPECT_TRUE(f->lbPie->text().contains("Nif: 2"));
        // The search is case-insensitive: lower-case "sol" keeps communities 1 and 21.
        QTest::keyClicks(f->edBuscar, "sol");
        EXPECT_EQ(codigos(f), (QList<int>{1, 21}));
        // The footer count is polled, for up to 20 seconds, until it matches the filtered rows.
        QTRY_VERIFY_WITH_TIMEOUT(f->lbPie->text().startsWith("2 registros"), 20000);
        // Return in the search box accepts the first match, which is SOL, code 1.
        QTest::keyClick(f->edBuscar, Qt::Key_Return);
    });
    QString campo = "NOMBRE";
    bool ok = false;
    // campo names the column to read. On return it holds that column's value for the picked row,
    // and ok says whether a row was picked.
    BuscarComunidad(campo, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(campo, "SOL");
    EXPECT_EQ(CodigoComunidadActual, "1");
    EXPECT_EQ(NombreComunidadActual, "SOL");

    // A numeric field comes back as its decimal text.
    CuandoAbra<TfrmBuscaComu>([](TfrmBuscaComu* f) { f->FlatButton1->click(); });
    campo = "CODIGO";
    BuscarComunidad(campo, ok);
    // The value of the numeric field CODIGO comes back as the string "1".
    EXPECT_EQ(campo, "1");

    // One row found is counted in the singular.
    CuandoAbra<TfrmBuscaComu>([](TfrmBuscaComu* f) {
        // "solana" narrows the list to community 21 alone.
        QTest::keyClicks(f->edBuscar, "solana");
        EXPECT_EQ(codigos(f), (QList<int>{21}));
        QTRY_VERIFY_WITH_TIMEOUT(f->lbPie->text().startsWith("1 registro "), 20000);
        EXPECT_FALSE(f->lbPie->text().startsWith("1 registros")) << f->lbPie->text().toStdString();
        // FlatButton2 cancels. Because ok was still true from the accept above, the false result
        // shows that cancelling clears it.
        f->FlatButton2->click();
    });
    campo = "NOMBRE";
    BuscarComunidad(campo, ok);
    EXPECT_FALSE(ok);
}

TEST_F(Buscar, ComunidadCancelarYCampoDesconocidoNoCambianNada) {
    // The responder's count covers the whole test: Escape must show no message, and the unknown
    // field must show exactly one.
    Respondedor r;
    // Escape on the grid cancels the dialog.
    CuandoAbra<TfrmBuscaComu>([](TfrmBuscaComu* f) { QTest::keyClick(f->cxGrid1, Qt::Key_Escape); });
    QString campo = "NOMBRE";
    // ok starts true, so the expectation below shows that cancelling sets it to false.
    bool ok = true;
    BuscarComunidad(campo, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(campo, "NOMBRE");
    EXPECT_EQ(CodigoComunidadActual, "2");

    // The responder answers OK to the error box that the next lookup raises.
    r.responder(mrOk);
    CuandoAbra<TfrmBuscaComu>([](TfrmBuscaComu* f) { f->FlatButton1->click(); });
    // The dialog is accepted, but its query has no column with this name, so reading the field
    // fails.
    campo = "NO_EXISTE";
    BuscarComunidad(campo, ok);
    EXPECT_FALSE(ok);   // reported, and not taken for an acceptance
    EXPECT_EQ(campo, "NO_EXISTE");
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_TRUE(r.ultimo().texto.startsWith(QString::fromUtf8(kErrorOcurrido)));
    EXPECT_EQ(r.ultimo().tipo, tmError);
    EXPECT_EQ(CodigoComunidadActual, "2");
    EXPECT_EQ(NombreComunidadActual, "LUNA");
}

TEST_F(Buscar, ComunidadActualDesactivadaAbreEnLaPrimeraYEnteroHasta12) {
    // Community 12 is inactive and not listed, so the dialog falls back to row 0.
    CodigoComunidadActual = "12";
    CuandoAbra<TfrmBuscaComu>([](TfrmBuscaComu* f) {
        EXPECT_EQ(f->qrybuscar->fila(), 0);
        // setCurrentIndex does not emit activated, so the test emits that signal itself to switch
        // the search field.
        f->cbCampos->setCurrentIndex(1);
        emit f->cbCampos->activated(1);
        // Field 1 is an integer field, so its search box takes up to 12 characters.
        EXPECT_EQ(f->edBuscar->maxLength(), 12);
        QTest::keyClicks(f->edBuscar, "2x");
        EXPECT_EQ(f->edBuscar->text(), "");
        // An integer search matches by prefix: "2" finds 2 and 21, but not 12.
        QTest::keyClicks(f->edBuscar, "2");
        EXPECT_EQ(codigos(f), (QList<int>{2, 21}));
        // On an empty list "&Seleccionar" does nothing.
        f->edBuscar->setText("99");
        EXPECT_EQ(codigos(f), QList<int>{});
        // Accepting an empty list leaves the dialog open, so it still has to be cancelled.
        f->FlatButton1->click();
        EXPECT_TRUE(f->isVisible());
        f->FlatButton2->click();
    });
    QString campo = "CODIGO";
    bool ok = true;
    BuscarComunidad(campo, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CodigoComunidadActual, "12");
}

// The other-community picker lists inactive communities as well, leaves out the one it is given,
// and never changes the current community.
TEST_F(Buscar, OtraComunidadDejaFueraLaDadaYNoFijaLaActual) {
    CuandoAbra<TfrmBuscaComu>([](TfrmBuscaComu* f) {
        EXPECT_EQ(f->windowTitle(), "Destino");
        EXPECT_EQ(codigos(f), (QList<int>{12, 3, 1, 21}));   // inactive too, not LUNA
        // "MAR" matches community 12, which is then accepted.
        QTest::keyClicks(f->edBuscar, "MAR");
        f->FlatButton1->click();
    });
    QString campo = "CODIGO";
    bool ok = false;
    // This call passes the window title and the community code to leave out, which is 2, LUNA.
    BuscarOtraComunidad(campo, ok, "Destino", 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(campo, "12");
    EXPECT_EQ(CodigoComunidadActual, "2");
}

TEST_F(Buscar, PropietarioPorComunidadTelefonoYCorreo) {
    CuandoAbra<TfrmBuscaContri>([](TfrmBuscaContri* f) {
        // Owners of community 1, the community passed to DameCampo below.
        EXPECT_EQ(codigos(f), (QList<int>{101, 102}));
        f->cbCampos->setCurrentIndex(3);   // "tel": the mobile (FAX) counts
        // The signal is emitted by hand, as in the tests above.
        emit f->cbCampos->activated(3);
        // "600" keeps owner 101 alone.
        QTest::keyClicks(f->edBuscar, "600");
        EXPECT_EQ(codigos(f), (QList<int>{101}));
        f->cbCampos->setCurrentIndex(4);   // "mail" in either case
        emit f->cbCampos->activated(4);
        // Lower-case "correo" still matches both owners.
        QTest::keyClicks(f->edBuscar, "correo");
        EXPECT_EQ(codigos(f), (QList<int>{101, 102}));
        // setText replaces the earlier text, and "ANA@" leaves only owner 101.
        f->edBuscar->setText("ANA@");
        EXPECT_EQ(codigos(f), (QList<int>{101}));
        f->FlatButton1->click();
    });
    QString campo = "APEYNOM";
    bool ok = false;
    // DameCampo takes the field to read, a community code and ok. It returns the picked owner's
    // APEYNOM.
    TfrmBuscaContri::DameCampo(campo, 1, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(campo, "GARCIA ANA");
    EXPECT_EQ(CodigoComunidadActual, "2");

    // Below 1: the owners of every active community (not those of MAR, inactive).
    CuandoAbra<TfrmBuscaContri>([](TfrmBuscaContri* f) {
        // Community 0 lists the owners of every active community: 101, 201, 102.
        EXPECT_EQ(codigos(f), (QList<int>{101, 201, 102}));
        // The model is re-sorted before cancelling, and the result must still be a cancel.
        f->qrybuscar->modelo()->sort(f->qrybuscar->modelo()->columnCount() > 0 ? 0 : -1, Qt::DescendingOrder);
        f->FlatButton2->click();
    });
    campo = "APEYNOM";
    TfrmBuscaContri::DameCampo(campo, 0, ok);
    EXPECT_FALSE(ok);
}

TEST_F(Buscar, ProveedorSinBlancosYCancelar) {
    CuandoAbra<TfrmBuscaProveedor>([](TfrmBuscaProveedor* f) {
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Selección de Proveedores"));
        QApplication::processEvents();
        // Only ACME has a contact; the other supplier's is NULL, so the footer counts 1.
        EXPECT_TRUE(f->lbPie->text().contains("Contactos: 1")) << f->lbPie->text().toStdString();
        QTest::keyClicks(f->edBuscar, "acm");
        f->FlatButton1->click();
    });
    QString campo = "EMPRESA";
    bool ok = false;
    BuscarProveedor(campo, ok);
    EXPECT_TRUE(ok);
    // ACME is stored with trailing blanks, which the returned value no longer has.
    EXPECT_EQ(campo, "ACME");
    EXPECT_EQ(CodigoComunidadActual, "2");

    // Closing the window counts as a cancel, and campo keeps the field name.
    CuandoAbra<TfrmBuscaProveedor>([](TfrmBuscaProveedor* f) { f->close(); });
    campo = "EMPRESA";
    BuscarProveedor(campo, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(campo, "EMPRESA");
}
