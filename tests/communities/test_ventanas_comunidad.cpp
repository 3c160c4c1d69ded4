// The community file, its account chooser and its property picker, offscreen, with every
// message answered.
#include "AyudaComunidades.h"
#include "DatasetEditable.h"
#include "EditorNotas.h"
#include "ReglasComunidad.h"
#include "ReglasCuentasComunidad.h"
#include "Respondedor.h"
#include "TBuscar.h"
#include "defines.h"
#include "entradas_comunidades.h"
#include "uComunidad.h"
#include "uCuentasCli.h"
#include "uPresidencia.h"
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

void Escribir(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!texto.isEmpty()) QTest::keyClicks(e, texto);
}

class VentanaComunidad : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        Entradas::RegistrarEntradasComunidades();
        ConfigurarEmpresa();
        NuevaComunidad(5, "SOL");
        NuevoPropietario(51, 5, 1, "GARCIA ANA");
        NuevoPropietario(52, 5, 2, "PEREZ LUIS");
        Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 5, 'PISO')");
        Ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE) VALUES (501, 5, '1A', 1, 51)");
        Ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE) VALUES (502, 5, '2B', 1, 52)");
        commit();
    }
};

// The fields of a new community that its checks require, but the account.
void RellenarNueva(TfrmComunidad* w) {
    Escribir(w->edNombre, "  LA PAZ ");
    Escribir(w->edSigla, "CL");
    Escribir(w->edDir, "PEZ");
    Escribir(w->edNum, "3");
    Escribir(w->edPob, "MADRID");
    Escribir(w->edProvincia, "MADRID");
    w->edInicioEjercicio->setDate(QDate(2026, 1, 1));
    w->edFinEjercicio->setDate(QDate(2026, 12, 31));
}
}  // namespace

TEST_F(VentanaComunidad, SinEmpresaConfiguradaNoSeAbreNiSeGraba) {
    Ejecutar("UPDATE EMPRESA SET CIF = '00000000T'");
    commit();
    for (int paso = 0; paso < 2; ++paso) {
        Respondedor r;
        r.responder(mrOk);
        if (paso == 0)
            EXPECT_FALSE(AltaComunidad().aceptado);
        else
            EXPECT_FALSE(AbrirComunidad("5"));
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, TfrmMensajes::TextoSinSaltos(T(TextosComunidad::kEmpresa)));
        EXPECT_EQ(r.ultimo().tipo, tmInformacion);
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD"), 1);
}

// A new community typed with a code already taken, saved without choosing an account: the
// chooser opens at the account check, the community is saved first, closing the chooser stores
// 0, and the code is a fresh one.
TEST_F(VentanaComunidad, AltaConCodigoTomadoYElSelectorCerradoSinElegir) {
    Respondedor r;
    bool elSelectorSeAbrio = false;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        EXPECT_FALSE(w->edCodigo->isReadOnly());
        EXPECT_EQ(w->qryDatos->valor("ORDENANZA").toString(), "PRESUPUESTO");
        Escribir(w->edCodigo, "5");
        RellenarNueva(w);
        CuandoAbra<TfrmCuentasCli>([&](TfrmCuentasCli* c) {
            elSelectorSeAbrio = true;
            EXPECT_FALSE(c->btnCambiarComunidad->isVisible());
            EXPECT_EQ(c->qryDatos->numFilas(), 0);
            c->btnCancelar->click();
        });
        r.responder(mrOk);   // "Debe indicar la cuenta bancaria de la comunidad"
        w->btnpost->trigger();
        EXPECT_TRUE(elSelectorSeAbrio);
        EXPECT_EQ(w->qryDatos->valor("CODCUENTACOBRO").toInt(), 0);
        r.responder(mrSi);   // "¿Está seguro de grabar los cambios?"
        w->btnpost->trigger();
        EXPECT_FALSE(w->EnEdicion());
        w->close();
    });
    const AltaComunidadResultado res = AltaComunidad();
    ASSERT_TRUE(res.aceptado);
    ASSERT_GE(r.numVistos(), 2);
    EXPECT_EQ(r.vistos()[0].texto, T(TextosComunidad::kCuenta));
    EXPECT_NE(res.codigo, 5);
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = %1 AND NOMBRE = 'LA PAZ' "
                             "AND CODCUENTACOBRO = 0 AND ACTIVA = 'S' AND TIPOLIQUIDACION = 6").arg(res.codigo)), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 5 AND NOMBRE = 'SOL'"), 1);
}

TEST_F(VentanaComunidad, LaPrimeraComprobacionQueFallaPoneElFocoEnSuCampo) {
    Respondedor r;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        RellenarNueva(w);
        Escribir(w->edDir, "");
        Escribir(w->edProvincia, "");
        r.responder(mrOk);
        w->btnpost->trigger();
        EXPECT_EQ(w->focusWidget(), w->edDir);
        EXPECT_TRUE(w->EnEdicion()) << "nothing written, still being typed";
        r.responder(mrSi);   // "¿Está seguro de cancelar los cambios?"
        w->btncancel->trigger();
    });
    EXPECT_FALSE(AltaComunidad().aceptado);
    ASSERT_EQ(r.numVistos(), 2);
    EXPECT_EQ(r.vistos()[0].texto, T(TextosComunidad::kDireccion));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD"), 1);
}

TEST_F(VentanaComunidad, ElegirCuentaEntreLasDeLaComunidad) {
    NuevaCuenta(71, 5, "SEGUNDA");
    NuevaCuenta(70, 5, "PRIMERA");
    commit();
    CodigoComunidadActual = "1";
    {
        // Accepting with an account current.
        CuandoAbra<TfrmCuentasCli>([](TfrmCuentasCli* c) {
            c->qryDatos->irA(1);
            c->btnAceptar->click();
        });
        const auto e = DameCuentaComunidad(5);
        EXPECT_TRUE(e.aceptado);
        EXPECT_EQ(e.codigo, "71");
        EXPECT_EQ(CodigoComunidadActual, "5");
    }
    {
        // Closing without choosing on a community whose record has no account yet: the
        // lowest of its accounts.
        Respondedor r;
        CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
            CuandoAbra<TfrmCuentasCli>([](TfrmCuentasCli* c) { c->btnCancelar->click(); });
            w->btnCuenta->click();
            EXPECT_EQ(w->qryDatos->valor("CODCUENTACOBRO").toInt(), 70);
            EXPECT_TRUE(w->edAlias->text() == "PRIMERA");
            EXPECT_TRUE(w->edCuenta->text() == "ES91 2100 0418 4502 0005 1332");
            r.responder(mrSi);
            w->btncancel->trigger();
        });
        EXPECT_FALSE(AbrirComunidad("5"));
    }
}

TEST_F(VentanaComunidad, ElSelectorSinCuentasSoloSeCierraSinElegir) {
    Respondedor r;
    CuandoAbra<TfrmCuentasCli>([&](TfrmCuentasCli* c) {
        r.responder(mrOk);
        c->btnAceptar->click();
        EXPECT_TRUE(c->isVisible()) << "stays open";
        c->btnCancelar->click();
    });
    const auto e = DameCuentaComunidad(5);
    EXPECT_FALSE(e.aceptado);
    EXPECT_TRUE(e.codigo.isEmpty());
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, T(TextosCuentas::kIban));
}

TEST_F(VentanaComunidad, PresidenteDesdeElSelectorDePropiedades) {
    Respondedor r;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        CuandoAbra<TfrmPresidencia>([](TfrmPresidencia* p) {
            EXPECT_EQ(p->windowTitle(), T(TextosComunidad::kPresidente));
            p->qrybuscar->irA(1);
            EXPECT_EQ(p->edPropietario->text(), "PEREZ LUIS");
            p->FlatButton1->click();
        });
        w->btnPresidencia->click();
        EXPECT_EQ(w->qryDatos->valor("PRESIDENCIA").toInt(), 52);
        EXPECT_EQ(w->edDepartPresi->text(), "2B");
        EXPECT_EQ(w->edPresiNombre->text(), "PEREZ LUIS");
        CodigoComunidadActual.clear();
        r.responder(mrSi);
        w->btnpost->trigger();
        w->close();
    });
    NuevaCuenta(70, 5);
    Ejecutar("UPDATE COMUNIDAD SET CODCUENTACOBRO = 70 WHERE CODIGO = 5");
    commit();
    EXPECT_TRUE(AbrirComunidad("5"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 5 AND PRESIDENCIA = 52 AND DEPART_PRESI = '2B'"), 1);
}

TEST_F(VentanaComunidad, ElSelectorDePropiedadesNoAceptaTrasUnErrorDeLectura) {
    Respondedor r;
    r.responder(mrOk);
    CuandoAbra<TfrmPresidencia>([](TfrmPresidencia* p) { p->FlatButton1->click(); });
    QString campo = "NO_EXISTE";
    bool aceptado = true;
    TfrmPresidencia::DameCampo(campo, aceptado, "Propiedad", "5");
    EXPECT_FALSE(aceptado);
    EXPECT_EQ(campo, "NO_EXISTE");
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_TRUE(r.ultimo().texto.startsWith(T(kErrorOcurrido)));
}

TEST_F(VentanaComunidad, ConsultarAbreUnaDesactivadaYAbrirNo) {
    Ejecutar("UPDATE COMUNIDAD SET ACTIVA = 'N' WHERE CODIGO = 5");
    commit();
    EXPECT_FALSE(AbrirComunidad("5"));
    bool vista = false;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        vista = w->edNombre->text() == "SOL";
        w->close();
    });
    Entradas::ConsultarComunidad("5");
    EXPECT_TRUE(vista);
}

TEST_F(VentanaComunidad, CambiarElMetodoQuitaElPresupuestoYGraba) {
    NuevaCuenta(70, 5);
    Ejecutar("UPDATE COMUNIDAD SET CODCUENTACOBRO = 70, CODPRESUPUESTO = 9 WHERE CODIGO = 5");
    commit();
    Respondedor r;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        EXPECT_EQ(w->pcCuotas->currentWidget(), w->tsPresupuesto);
        r.responder(mrSi);
        w->CambiarOrdenanza("IMPORTE MANUAL");
        EXPECT_EQ(w->pcCuotas->currentWidget(), w->tsTablaImportes);
        EXPECT_FALSE(w->btnCargarPresupuesto->isEnabled());
        w->close();
    });
    EXPECT_TRUE(AbrirComunidad("5"));
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kGrabar));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 5 AND ORDENANZA = 'IMPORTE MANUAL' "
                     "AND CODPRESUPUESTO IS NULL"), 1);
}

TEST_F(VentanaComunidad, UnaCuentaNuevaSeGrabaYSeElige) {
    Respondedor r;
    CuandoAbra<TfrmCuentasCli>([&](TfrmCuentasCli* c) {
        // Focus moves as a user's clicks move it only in the active window.
        c->activateWindow();
        QApplication::setActiveWindow(c);
        c->btnInsert->trigger();
        EXPECT_EQ(c->pcCuentas->currentIndex(), 1);
        EXPECT_FALSE(c->btnAceptar->isEnabled()) << "no choosing while an account is typed";
        EXPECT_FALSE(c->edSaldo->isReadOnly());
        EXPECT_EQ(c->edSufijo->text(), "001");   // filled in, as the check's message says
        QTest::keyClicks(c->edIban, "es91");
        QTest::keyClicks(c->edBanco, "21a00");   // a Spanish account takes digits only
        EXPECT_EQ(c->edBanco->text(), "2100");
        QTest::keyClicks(c->edSucursal, "0418");
        QTest::keyClicks(c->edCuenta1, "4502");
        QTest::keyClicks(c->edCuenta2, "0005");
        QTest::keyClicks(c->edCuenta3, "1332");
        c->edSufijo->setFocus();
        QTest::keyClicks(c->edSufijo, "1-");
        c->edAlias->setFocus();
        EXPECT_EQ(c->edSufijo->text(), "001");
        Escribir(c->edSaldo, "150,25");
        c->edAlias->setFocus();
        r.responder(mrSi);
        c->btnpost->trigger();
        EXPECT_TRUE(c->btnAceptar->isEnabled());
        c->btnAceptar->click();
    });
    const auto e = DameCuentaComunidad(5);
    ASSERT_TRUE(e.aceptado);
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTE WHERE CODIGO = %1 AND CODCOMUNIDAD = 5 "
                             "AND IBAN = 'ES91' AND DC = '45' AND CUENTA = '0200051332' AND SUFIJO = '001' "
                             "AND SALDO = 150.25 AND SALDO_MOVIMIENTOS = 150.25 AND AGREGADA = 'N'").arg(e.codigo)), 1);
}

TEST_F(VentanaComunidad, LasNotasSeGuardanConSuFormato) {
    NuevaCuenta(70, 5);
    Ejecutar("UPDATE COMUNIDAD SET CODCUENTACOBRO = 70 WHERE CODIGO = 5");
    commit();
    Respondedor r;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        EditorNotas* n = w->notas;
        n->texto->setFocus();
        n->acNegrita->trigger();
        n->AplicarColor(EditorNotas::Colores()[9], false);   // red
        QTest::keyClicks(n->texto, "PORTAL");
        EXPECT_TRUE(w->EnEdicion());
        n->mnColor->popup(QPoint());
        QAction* marcada = nullptr;
        for (QAction* a : n->mnColor->actions())
            if (a->isChecked()) marcada = a;
        n->mnColor->hide();
        ASSERT_NE(marcada, nullptr);
        EXPECT_EQ(marcada->text(), "Red");
        r.responder(mrSi);
        w->btnpost->trigger();
        w->close();
    });
    EXPECT_TRUE(AbrirComunidad("5"));
    auto q = dm->NuevaConsulta("SELECT OBSERVACIONES FROM COMUNIDAD WHERE CODIGO = 5");
    ASSERT_TRUE(q->abrirPrimera());
    const QString html = QString::fromUtf8(q->campo(0).asBlob());
    EXPECT_TRUE(html.contains("PORTAL")) << html.toStdString();
    EXPECT_TRUE(html.contains("font-weight:700") || html.contains("font-weight:600")) << html.toStdString();
    EXPECT_TRUE(html.contains("#ff0000")) << html.toStdString();
}

TEST_F(VentanaComunidad, LasFechasTecleadasSeGrabanTalCual) {
    // An empty date typed whole, a filled one typed over after entering it by Tab.
    NuevaCuenta(70, 5);
    Ejecutar("UPDATE COMUNIDAD SET CODCUENTACOBRO = 70, FECHA_INICIO_EJERCICIO = NULL, "
             "FECHA_FIN_EJERCICIO = '2026-12-16' WHERE CODIGO = 5");
    commit();
    Respondedor r;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        auto teclear = [](QWidget* campo, const char* texto) {
            QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason), sale(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(campo, &entra);
            QTest::keyClicks(campo, texto);
            QApplication::sendEvent(campo, &sale);
        };
        EXPECT_TRUE(w->qryDatos->valor("FECHA_INICIO_EJERCICIO").isNull());
        teclear(w->edInicioEjercicio, "01/01/2026");
        teclear(w->edFinEjercicio, "31122026");
        EXPECT_EQ(w->qryDatos->valor("FECHA_INICIO_EJERCICIO").toDate(), QDate(2026, 1, 1));
        EXPECT_EQ(w->qryDatos->valor("FECHA_FIN_EJERCICIO").toDate(), QDate(2026, 12, 31));
        r.responder(mrSi);   // "¿Está seguro de grabar los cambios?"
        w->btnpost->trigger();
        EXPECT_FALSE(w->EnEdicion());
        w->close();
    });
    EXPECT_TRUE(AbrirComunidad("5"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 5 AND FECHA_INICIO_EJERCICIO = '2026-01-01' "
                     "AND FECHA_FIN_EJERCICIO = '2026-12-31'"), 1);
}
