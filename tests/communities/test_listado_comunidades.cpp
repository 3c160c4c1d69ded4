// The communities browser, the inactive communities and the access word, offscreen: what a
// deactivation hides and a recovery brings back, the permission refusals, and the deletion.
#include "AyudaComunidades.h"
#include "Permisos.h"
#include "ReglasComunidad.h"
#include "Respondedor.h"
#include "defines.h"
#include "entradas_comunidades.h"
#include "uBuscaComu.h"
#include "uComunidad.h"
#include "uEliminar.h"
#include "uHistoricoComu.h"
#include "ulistadocomunidades.h"
#include "utiles.h"
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
// The long warnings are passed through TfrmMensajes::TextoSinSaltos before being compared with
// what the Respondedor saw.
QString SinSaltos(const char* s) { return TfrmMensajes::TextoSinSaltos(T(s)); }

// Answers the access-word dialog: types the word it shows (in lower case, as a user may).
void TeclearPalabraCuandoAbra() {
    // The word is typed in lower case. The later test shows that the field ends up holding it as
    // it was displayed.
    CuandoAbra<TfrmEliminar>([](TfrmEliminar* d) {
        QTest::keyClicks(d->edPalabra, d->lbPalabra->text().toLower());
        d->btnAceptar->click();
    });
}

QList<int> Codigos(DatosLista* d) {
    QList<int> r;
    // traerTodo fetches every row first, so codes not yet read from the list are not missed.
    d->traerTodo();
    for (int f = 0; f < d->numFilas(); ++f) r << d->valor(f, "CODIGO").toInt();
    return r;
}

// The communities the community picker offers.
QList<int> EnElSelector() {
    TfrmBuscaComu f;
    f.qrybuscar->open();
    QList<int> r = Codigos(f.qrybuscar);
    // Sorted so that the comparison does not depend on the picker's own order.
    std::sort(r.begin(), r.end());
    return r;
}

// The inactive communities' window, freed with the test whether or not it frees itself on
// close: a window left behind keeps its list's background reader running while the process
// ends.
struct Historico {
    // If the window frees itself on close, the QPointer becomes null and the delete in the
    // destructor does nothing.
    QPointer<TfrmHistoricoComu> w = new TfrmHistoricoComu;
    ~Historico() { delete w.data(); }
    TfrmHistoricoComu* operator->() const { return w.data(); }
};

class Comunidades : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        Entradas::RegistrarEntradasComunidades();
        ConfigurarEmpresa();
        // The user ANA starts with no prohibitions; individual tests then set the prohibition
        // fields one by one.
        PermisosUsuario = PermisosSinProhibiciones("ANA");
        NuevaComunidad(1, "SOL");
        NuevaComunidad(2, "LUNA");
        NuevaComunidad(3, "MAR");
        NuevoPropietario(11, 1, 1, "GARCIA ANA");
        // Owner 11, in unit 1A, becomes president of community 1, which the browser shows on its
        // labels.
        Ejecutar("UPDATE COMUNIDAD SET PRESIDENCIA = 11, DEPART_PRESI = '1A' WHERE CODIGO = 1");
        NuevaCuenta(21, 1);
        commit();
        // The browser opens positioned on this current community.
        CodigoComunidadActual = "1";
        Entradas::AbrirListadoComunidades();
        w = qobject_cast<TfrmListadocomunidades*>(VentanaAbierta("frmListadocomunidades"));
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        if (w) delete w;
        // Permissions go back to the default user, so later tests start with nothing forbidden.
        PermisosUsuario = PermisosSinProhibiciones();
        BdPrueba::TearDown();
    }
    TfrmListadocomunidades* w = nullptr;
};
}  // namespace

TEST_F(Comunidades, ElListadoMuestraLaComunidadActualConSuPresidenteYSuDetalle) {
    EXPECT_EQ(w->windowTitle(), "Listado de comunidades");
    EXPECT_EQ(w->CodigoActual(), 1);
    EXPECT_EQ(w->lbPresiNombre->text(), "GARCIA ANA");
    EXPECT_EQ(w->lbPresiPropiedad->text(), "1A");
    EXPECT_EQ(w->lbPoblacion->text(), "28001 MADRID");
    EXPECT_TRUE(w->qryCuentas->activo());
    ASSERT_EQ(w->qryCuentas->numFilas(), 1);
    EXPECT_EQ(w->qryCuentas->valor(0, "CUENTAS").toString().trimmed(), "ES91 2100 0418 4502 0005 1332");
    // Only the visible detail tab is queried, so the contracts stay unread until their tab is
    // shown.
    EXPECT_FALSE(w->qryContratos->activo()) << "only the tab on show is read";
    const int lecturas = w->lecturasPresidente;
    w->DatosCambiados();
    // lecturasPresidente counts president lookups. Refreshing the same community must not add one,
    // while moving to another row adds exactly one.
    EXPECT_EQ(w->lecturasPresidente, lecturas) << "the same community does not read its president again";
    w->pcDetalle->setCurrentIndex(1);
    EXPECT_TRUE(w->qryContratos->activo());
    EXPECT_EQ(w->lecturasPresidente, lecturas);
    w->qryDatos->irA(1);
    EXPECT_EQ(w->lecturasPresidente, lecturas + 1);
    EXPECT_EQ(CodigoComunidadActual, QString::number(w->CodigoActual()));
    // Community 2 has no president, so the label is empty after the move.
    EXPECT_TRUE(w->lbPresiNombre->text().isEmpty());
    // Opening it again brings the same window forward.
    Entradas::AbrirListadoComunidades();
    EXPECT_EQ(VentanaAbierta("frmListadocomunidades"), w);
}

// Once shown the browser has the keyboard in its list: F3 opens the current community with no
// click first, and does so again, for the row moved to by the arrow key, after its file closes.
TEST_F(Comunidades, AlAbrirseElTecladoVaALaListaYF3AbreLaComunidadSinUnClic) {
    // Opened from the main window's menu: a maximised child of its window area.
    delete w;
    QMainWindow principal;
    auto* area = new QMdiArea(&principal);
    principal.setCentralWidget(area);
    principal.resize(1200, 700);
    RegistrarAreaMdi(area);
    // The browser goes before the main window, however the test ends.
    struct Cerrar {
        TfrmListadocomunidades*& w;
        ~Cerrar() {
            RegistrarAreaMdi(nullptr);
            delete w;
            w = nullptr;
        }
    } cerrar{w};
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    Entradas::AbrirListadoComunidades();
    w = qobject_cast<TfrmListadocomunidades*>(VentanaAbierta("frmListadocomunidades"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Focus settles only after events are processed, so QTRY_COMPARE keeps polling until it does.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->grTabla));
    QString abierta;
    CuandoAbra<TfrmComunidad>([&abierta](TfrmComunidad* c) {
        abierta = c->qryDatos->valor("CODIGO").toString();
        c->close();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(abierta, "1");
    // Back from the file the keys still reach the list: down one row and F3 again.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->grTabla));
    // The arrow key moves the list to the next row, and CodigoActual follows it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    const QString segunda = QString::number(w->CodigoActual());
    EXPECT_NE(segunda, "1");
    abierta.clear();
    CuandoAbra<TfrmComunidad>([&abierta](TfrmComunidad* c) {
        abierta = c->qryDatos->valor("CODIGO").toString();
        c->close();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(abierta, segunda);

    // Chosen again from the menu while another window is on top, it comes forward with the
    // keyboard in its list.
    auto* otra = new QLineEdit;
    AnadirVentanaMdi(area, otra)->show();
    otra->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(otra));
    Entradas::AbrirListadoComunidades();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->grTabla));
    EXPECT_EQ(area->activeSubWindow()->widget(), w);
    abierta.clear();
    CuandoAbra<TfrmComunidad>([&abierta](TfrmComunidad* c) {
        abierta = c->qryDatos->valor("CODIGO").toString();
        c->close();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(abierta, segunda);
}

TEST_F(Comunidades, DesactivarLaOcultaYRecuperarLaDevuelve) {
    Respondedor r;
    // The three answers cover the warning, the confirmation and the final notice. The access word
    // is typed in between by the handler.
    r.responder(mrSi).responder(mrSi).responder(mrOk);
    TeclearPalabraCuandoAbra();
    w->btnDesactivar->click();
    ASSERT_EQ(r.numVistos(), 3);
    EXPECT_EQ(r.vistos()[0].texto, SinSaltos(TextosListadoComunidades::kAvisoDesactivar));
    EXPECT_EQ(r.vistos()[1].texto, T(TextosListadoComunidades::kConfirmarDesactivar));
    EXPECT_EQ(r.vistos()[2].texto, T(TextosListadoComunidades::kDesactivada));
    EXPECT_EQ(Codigos(w->qryDatos), (QList<int>{2, 3}));
    EXPECT_EQ(EnElSelector(), (QList<int>{2, 3}));
    // Committed: another workstation sees it, with the moment and the whole computer name.
    Consulta otro(otroPuesto().datos, otroPuesto().transacion,
                  "SELECT ACTIVA, ELIMINACION_MAQUINA, ELIMINACION_FECHA FROM COMUNIDAD WHERE CODIGO = 1");
    ASSERT_TRUE(otro.abrirPrimera());
    EXPECT_EQ(otro.campo(0).asString(), "N");
    // The deactivation stores the full computer name and the current date.
    EXPECT_EQ(otro.campo(1).asString(), DameNombreEquipo());
    EXPECT_EQ(otro.campo(2).asDateTime().date(), QDate::currentDate());

    Historico h;
    h->qryDatos->open();
    h->show();
    EXPECT_EQ(h->windowTitle(), "Comunidades Eliminadas");
    EXPECT_EQ(Codigos(h->qryDatos), (QList<int>{1}));
    r.limpiar();
    // Recovering asks for confirmation and then reports success, which makes two messages.
    r.responder(mrSi).responder(mrOk);
    h->binsert->click();
    EXPECT_EQ(r.numVistos(), 2);
    EXPECT_EQ(r.ultimo().texto, T(TextosHistoricoComu::kRecuperada));
    EXPECT_TRUE(Codigos(h->qryDatos).isEmpty());
    h->close();
    EXPECT_EQ(EnElSelector(), (QList<int>{1, 2, 3}));
    // Releer reloads the browser, which then lists community 1 again.
    w->Releer(1);
    EXPECT_EQ(Codigos(w->qryDatos), (QList<int>{1, 2, 3}));
    // Recovering sets ACTIVA back to 'S' but keeps the machine stamp of the deactivation.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 1 AND ACTIVA = 'S' AND ELIMINACION_MAQUINA IS NOT NULL"), 1)
        << "the deactivation's record stays";
}

TEST_F(Comunidades, SinPermisoNiSeBorraNiSeDesactivaPeroSeRecupera) {
    PermisosUsuario.PROHIBIR_ELIMINAR_COMU = "S";
    Ejecutar("UPDATE COMUNIDAD SET ACTIVA = 'N' WHERE CODIGO = 3");
    commit();
    Historico h;
    h->qryDatos->open();
    h->show();
    struct Caso {
        QToolButton* boton;
        const char* texto;
    } casos[] = {
        {w->btnBorrar, TextosPermisos::kEliminarComunidades},
        {w->btnDesactivar, TextosPermisos::kDesactivarComunidades},
        {h->btnBorrar, TextosPermisos::kEliminarComunidades},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        Respondedor r;
        r.responder(mrOk);
        c.boton->click();
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, T(c.texto));
        EXPECT_EQ(r.ultimo().tipo, tmAtencion);
    }
    // The refusals changed nothing: two communities are still active and three exist.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE ACTIVA = 'S'"), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD"), 3);
    Respondedor r;
    r.responder(mrSi).responder(mrOk);
    // Recovery is still allowed under PROHIBIR_ELIMINAR_COMU and brings the count of active
    // communities to 3.
    h->binsert->click();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE ACTIVA = 'S'"), 3);
    h->close();

    // This prohibition stops the inactive communities' window from opening at all.
    PermisosUsuario.PROHIBIR_COM_INACTIVAS = "S";
    r.limpiar();
    r.responder(mrOk);
    Entradas::AbrirComunidadesInactivas();
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, T(TextosPermisos::kZonaRestringida));
}

TEST_F(Comunidades, LaPalabraDeAccesoSeLeeYSeTeclea) {
    QString primera;
    Respondedor r;
    r.responder(mrOk).responder(mrOk);
    CuandoAbra<TfrmEliminar>([&](TfrmEliminar* d) {
        primera = d->lbPalabra->text();
        EXPECT_EQ(d->windowTitle(), T("Confirmación"));
        // An empty word shows the kVacia message and leaves the dialog open.
        d->btnAceptar->click();   // empty
        EXPECT_TRUE(d->isVisible());
        QTest::keyClicks(d->edPalabra, "ZZZZ999");
        d->btnAceptar->click();   // wrong
        EXPECT_TRUE(d->isVisible());
        // After a wrong word the focus goes back to the word field.
        EXPECT_EQ(d->focusWidget(), d->edPalabra);
        d->edPalabra->clear();
        QTest::keyClicks(d->edPalabra, primera.toLower());
        // The lower-case typing ends up equal to the word as displayed.
        EXPECT_EQ(d->edPalabra->text(), primera);
        d->btnAceptar->click();
    });
    EXPECT_TRUE(PedirAccesoEliminar());
    ASSERT_EQ(r.numVistos(), 2);
    EXPECT_EQ(r.vistos()[0].texto, T(TextosEliminar::kVacia));
    EXPECT_EQ(r.vistos()[1].texto, T(TextosEliminar::kIncorrecta));
    QString segunda;
    CuandoAbra<TfrmEliminar>([&](TfrmEliminar* d) {
        segunda = d->lbPalabra->text();
        d->btnCancelar->click();
    });
    EXPECT_FALSE(PedirAccesoEliminar());
    // Each showing of the dialog picks a new word; cancelling makes PedirAccesoEliminar return
    // false.
    EXPECT_NE(segunda, primera) << "a fresh word for each showing";
}

TEST_F(Comunidades, BorrarLaComunidadTrasLaPalabraDeAcceso) {
    {
        // Cancelling the access word stops the deletion.
        Respondedor r;
        r.responder(mrSi);
        CuandoAbra<TfrmEliminar>([](TfrmEliminar* d) { d->btnCancelar->click(); });
        w->btnBorrar->click();
        // Only the first question was answered before the cancel, and the community is still
        // there.
        EXPECT_EQ(r.numVistos(), 1);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 1"), 1);
    }
    Respondedor r;
    r.responder(mrSi).responder(mrSi).responder(mrOk);
    TeclearPalabraCuandoAbra();
    w->btnBorrar->click();
    ASSERT_EQ(r.numVistos(), 3);
    EXPECT_EQ(r.vistos()[0].texto, SinSaltos(TextosListadoComunidades::kAvisoEliminar));
    EXPECT_EQ(r.ultimo().texto, T(TextosListadoComunidades::kEliminada));
    EXPECT_EQ(Codigos(w->qryDatos), (QList<int>{2, 3}));
    // The sum of three counts over Firebird's one-row RDB$DATABASE must be 0: the community, its
    // clients and their accounts are all gone, as seen by a second connection.
    Consulta otro(otroPuesto().datos, otroPuesto().transacion,
                  "SELECT (SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 1) + (SELECT COUNT(*) FROM CLIENTES "
                  "WHERE CODCOMUNIDAD = 1) + (SELECT COUNT(*) FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = 1) "
                  "FROM RDB$DATABASE");
    ASSERT_TRUE(otro.abrirPrimera());
    EXPECT_EQ(otro.campo(0).asInt(), 0);
}

TEST_F(Comunidades, BorrarDefinitivamenteDesdeLasInactivas) {
    Ejecutar("UPDATE COMUNIDAD SET ACTIVA = 'N' WHERE CODIGO = 1");
    commit();
    Historico h;
    h->qryDatos->open();
    h->show();
    Respondedor r;
    r.responder(mrSi);
    TeclearPalabraCuandoAbra();
    h->btnBorrar->click();
    // Deleting from the inactive window asks one question before the access word and shows no
    // further message.
    EXPECT_EQ(r.numVistos(), 1);
    EXPECT_TRUE(Codigos(h->qryDatos).isEmpty());
    Consulta otro(otroPuesto().datos, otroPuesto().transacion,
                  "SELECT COUNT(*) FROM CLIENTES WHERE CODCOMUNIDAD = 1");
    ASSERT_TRUE(otro.abrirPrimera());
    EXPECT_EQ(otro.campo(0).asInt(), 0);
    h->close();
}

TEST_F(Comunidades, BuscarPorNombreCodigoYCif) {
    w->btnBuscar->click();
    struct Caso {
        int campo;
        const char* texto;
        QList<int> esperado;
    } casos[] = {{0, "LU", {2}}, {1, "3", {3}}, {2, "H1", {1}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        w->cbCampos->setCurrentIndex(c.campo);
        // The change handler is called directly, because setCurrentIndex alone is not relied on to
        // trigger it here.
        w->cbCamposChange();
        w->edBuscar->setText(c.texto);
        EXPECT_EQ(Codigos(w->qryDatos), c.esperado);
    }
}
