// The contract window and the contracts browser, offscreen with their real widgets.
#include "AyudaContabilidad.h"
#include "DatosLista.h"
#include "Respondedor.h"
#include "uContratos.h"
#include "uListadoContratos.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <memory>

namespace {
// Converts a UTF-8 literal to a QString so that messages and titles with accented letters, such as
// "Gestión", compare equal to what the window shows.
QString T(const char* s) { return QString::fromUtf8(s); }
}

// Adds service type 1 for the contracts and makes ANA the current user, under whose name the
// contract's reminder is later recorded. The supplier code 5 picked below is not inserted here.
class VentanaContratos : public Contabilidad {
protected:
    void SetUp() override {
        Contabilidad::SetUp();
        ejecutar("INSERT INTO PROVEEDORES_SERVICIOS (CODIGO, DESCRIPCION) VALUES (1, 'ASCENSORES')");
        commit();
        UsuarioActual = "ANA";
    }
};

TEST_F(VentanaContratos, NuevoContratoConSuAviso) {
    // The second argument 0 opens a blank contract for community 1. A stored contract's code, as
    // further down, opens that contract for browsing instead.
    auto w = std::make_unique<TfrmContratos>(1, 0);
    w->show();
    EXPECT_EQ(w->windowTitle(), T("Gestión de contratos ( COMUNIDAD 1 )"));
    const QDate hoy = QDate::currentDate();
    EXPECT_EQ(w->edAlta->date(), hoy);
    // A new contract expires 360 days after its start date.
    EXPECT_EQ(w->edVencimiento->date(), hoy.addDays(360));
    EXPECT_EQ(w->edPreAviso->date(), w->edPreAviso->minimumDate());   // empty
    w->SalirVencimiento();
    // Leaving the expiry field fills the notice date 30 days before it: 360 − 30 = 330 days from
    // today.
    EXPECT_EQ(w->edPreAviso->date(), hoy.addDays(330));
    Respondedor r;
    r.responder(mrOk);
    // With no supplier chosen, the save is refused with a warning-type message and returns false.
    EXPECT_FALSE(w->Grabar());
    EXPECT_EQ(r.ultimo().texto, T(TextosContratos::kSinProveedor));
    EXPECT_EQ(r.ultimo().tipo, tmAtencion);
    // Items are picked by their data, the supplier or service code, not by their position in the
    // list.
    w->cbProveedor->setCurrentIndex(w->cbProveedor->findData(5));
    w->cbServicio->setCurrentIndex(w->cbServicio->findData(1));
    QTest::keyClicks(w->edTitulo, "revision");
    w->mmDescripcion->setPlainText("Cada mes");
    // Refusing the save question writes nothing, and Grabar still returns false.
    r.responder(mrNo);   // not now: nothing written, the window stays
    EXPECT_FALSE(w->Grabar());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTRATOS"), 0);
    r.responder(mrSi);
    EXPECT_TRUE(w->Grabar());
    // The title was typed in lower case and is stored in upper case.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTRATOS WHERE TITULO = 'REVISION'"), 1);
    EXPECT_EQ(uno("SELECT INICIO FROM AGENDAX").toDateTime(), QDateTime(hoy.addDays(330), QTime(9, 36)));
    EXPECT_EQ(uno("SELECT CODUSUARIO FROM AGENDAX").toString(), "ANA");
    EXPECT_TRUE(uno("SELECT DESCRIPCION FROM CONTRATOS").toString().contains("Cada mes"));
    // A stored contract opens browsing: only "Cerrar" until something is typed.
    TfrmContratos guardado(1, LeerContrato(uno("SELECT CODIGO FROM CONTRATOS").toInt()).codigo);
    EXPECT_FALSE(guardado.btnGrabar->isEnabled());
    EXPECT_TRUE(guardado.btnCerrar->isEnabled());
    QTest::keyClicks(guardado.edPoliza, "P");
    EXPECT_TRUE(guardado.btnGrabar->isEnabled());
    EXPECT_FALSE(guardado.btnCerrar->isEnabled());
    // The colour menus: 16 standard colours and the default one; opening ticks the current.
    ASSERT_EQ(w->pmColorTexto->actions().size(), 17);
    // Index 9 of the 17 menu entries is the standard colour named "Red".
    EXPECT_EQ(w->pmColorTexto->actions()[9]->text(), "Red");
}

TEST_F(VentanaContratos, ListadoPrefijadoVencidosEnRojoYBorrado) {
    comunidad(2);
    const QDate hoy = QDate::currentDate();
    // Contract dates: community 1 has one that expired yesterday and one that expires today;
    // community 2 has one that expired five days ago. Each save also records a reminder, so there
    // are three in AGENDAX.
    for (auto [com, vence] : {std::pair{1, hoy.addDays(-1)}, {1, hoy}, {2, hoy.addDays(-5)}}) {
        DatosContrato d = NuevoContrato(com);
        d.proveedor = 5;
        d.tipoServicio = 1;
        d.titulo = "X";
        d.fechaVencimiento = vence;
        d.fechaPreAviso = vence.addDays(-30);
        GrabarContrato(d, "ANA");
    }
    CodigoComunidadActual = "1";
    // The call returns no window, so it is looked up among the top-level widgets.
    AbrirListadoContratosVentana();
    TfrmListadoContratos* w = nullptr;
    for (QWidget* v : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<TfrmListadoContratos*>(v)) w = l;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->edDesdeComunidad->text(), "COMUNIDAD 1");
    // The list is prefilled with the current community, so only community 1's two contracts
    // appear.
    EXPECT_EQ(w->qryContratos->numFilas(), 2);
    w->cbEstado->setCurrentIndex(2);   // "Vencidos"
    w->Consultar();
    // Only yesterday's contract counts as expired; the one due today does not.
    ASSERT_EQ(w->qryContratos->numFilas(), 1);
    ModeloConsulta* o = w->qryContratos->origen();
    EXPECT_EQ(o->colorFila(*o, 0), QColor(Qt::red));
    // Deleting it takes its reminder along.
    Respondedor r;
    r.responder(mrSi);
    w->Eliminar();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTRATOS"), 2);
    // Both tables drop from three rows to two, so the deleted contract's reminder went with it.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AGENDAX"), 2);
    w->Limpiar();
    // Two rows are shown: the one left in each community. Limpiar therefore clears the community
    // filter as well as the state.
    EXPECT_EQ(w->qryContratos->numFilas(), 2);
    // The window is not owned by the test otherwise, so it is deleted here.
    delete w;
}
