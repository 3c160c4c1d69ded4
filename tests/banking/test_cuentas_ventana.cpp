// The accounts window of a community as the community file's picker and on its own, offscreen,
// with every message answered.
#include "../communities/AyudaComunidades.h"
#include "DatasetEditable.h"
#include "ReglasComunidad.h"
#include "ReglasCuentasCli.h"
#include "ReglasCuentasMvto.h"
#include "Respondedor.h"
#include "defines.h"
#include "entradas_bancos.h"
#include "entradas_comunidades.h"
#include "uComunidad.h"
#include "uCuentaAmerica.h"
#include "uCuentasCli.h"
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Clears the field with select-all and Delete, then types key by key, so the widget's own key
// handling applies as it would for a user. Empty text leaves the field blank.
void Escribir(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!texto.isEmpty()) QTest::keyClicks(e, texto);
}

class VentanaComunidad : public BdPrueba {
protected:
    // Every test starts with the entries registered, the company configured and community 5 "SOL"
    // committed.
    void SetUp() override {
        BdPrueba::SetUp();
        Entradas::RegistrarEntradasComunidades();
        Entradas::RegistrarEntradasBancos();
        ConfigurarEmpresa();
        NuevaComunidad(5, "SOL");
        commit();
    }
};

// The fields of a new community that its checks require, but the account.
void RellenarNueva(TfrmComunidad* w) {
    // The leading and trailing blanks are expected to be gone from the saved NOMBRE.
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

// A new community typed with a code already taken, saved without choosing an account: the
// chooser opens at the account check, the community is saved first, closing the chooser stores
// 0, and the code is a fresh one.
TEST_F(VentanaComunidad, AltaConCodigoTomadoYElSelectorCerradoSinElegir) {
    Respondedor r;
    bool elSelectorSeAbrio = false;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        EXPECT_FALSE(w->edCodigo->isReadOnly());
        // A new community starts with ORDENANZA "PRESUPUESTO".
        EXPECT_EQ(w->qryDatos->valor("ORDENANZA").toString(), "PRESUPUESTO");
        // Code 5 is already taken by SOL.
        Escribir(w->edCodigo, "5");
        RellenarNueva(w);
        CuandoAbra<TfrmCuentasCli>([&](TfrmCuentasCli* c) {
            elSelectorSeAbrio = true;
            EXPECT_FALSE(c->btnCambiarComunidad->isVisible());
            // The new community has no accounts yet, so the chooser's list is empty.
            EXPECT_EQ(c->qryDatos->numFilas(), 0);
            c->btnCancelar->click();
        });
        // The first post stops at the account check. It shows this message, opens the chooser, and
        // cancelling the chooser leaves CODCUENTACOBRO at 0.
        r.responder(mrOk);   // "Debe indicar la cuenta bancaria de la comunidad"
        w->btnpost->trigger();
        EXPECT_TRUE(elSelectorSeAbrio);
        EXPECT_EQ(w->qryDatos->valor("CODCUENTACOBRO").toInt(), 0);
        // The second post gets past the account check and asks for confirmation.
        r.responder(mrSi);   // "¿Está seguro de grabar los cambios?"
        w->btnpost->trigger();
        EXPECT_FALSE(w->EnEdicion());
        w->close();
    });
    const AltaComunidadResultado res = AltaComunidad();
    ASSERT_TRUE(res.aceptado);
    ASSERT_GE(r.numVistos(), 2);
    // The first message answered is the account one, which shows the chooser opened at the account
    // check.
    EXPECT_EQ(r.vistos()[0].texto, T(TextosComunidad::kCuenta));
    EXPECT_NE(res.codigo, 5);
    // The new row is saved with the trimmed name, account 0, ACTIVA 'S' and TIPOLIQUIDACION 6.
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = %1 AND NOMBRE = 'LA PAZ' "
                             "AND CODCUENTACOBRO = 0 AND ACTIVA = 'S' AND TIPOLIQUIDACION = 6").arg(res.codigo)), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 5 AND NOMBRE = 'SOL'"), 1);
}

TEST_F(VentanaComunidad, ElegirCuentaEntreLasDeLaComunidad) {
    NuevaCuenta(71, 5, "SEGUNDA");
    NuevaCuenta(70, 5, "PRIMERA");
    commit();
    // DameCuenta(5) is expected to leave the current community at "5", whatever it was before.
    CodigoComunidadActual = "1";
    {
        // Accepting with an account current.
        CuandoAbra<TfrmCuentasCli>([](TfrmCuentasCli* c) {
            // The row at this position holds account 71, as the expected code below shows.
            c->qryDatos->irA(1);
            c->btnAceptar->click();
        });
        const auto e = TfrmCuentasCli::DameCuenta(5);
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
            // The alias and the formatted account of account 70 appear in the community's fields.
            EXPECT_TRUE(w->edAlias->text() == "PRIMERA");
            EXPECT_TRUE(w->edCuenta->text() == "ES91 2100 0418 4502 0005 1332");
            r.responder(mrSi);
            w->btncancel->trigger();
        });
        // The cancelled window makes AbrirComunidad return false.
        EXPECT_FALSE(AbrirComunidad("5"));
    }
}

TEST_F(VentanaComunidad, ElSelectorSinCuentasSoloSeCierraSinElegir) {
    Respondedor r;
    CuandoAbra<TfrmCuentasCli>([&](TfrmCuentasCli* c) {
        r.responder(mrOk);
        // With no accounts, accepting shows kIban and keeps the chooser open; only cancelling
        // closes it.
        c->btnAceptar->click();
        EXPECT_TRUE(c->isVisible()) << "stays open";
        c->btnCancelar->click();
    });
    const auto e = TfrmCuentasCli::DameCuenta(5);
    EXPECT_FALSE(e.aceptado);
    EXPECT_TRUE(e.codigo.isEmpty());
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, T(TextosCuentas::kIban));
}

TEST_F(VentanaComunidad, UnaCuentaNuevaSeGrabaYSeElige) {
    Respondedor r;
    CuandoAbra<TfrmCuentasCli>([&](TfrmCuentasCli* c) {
        // Focus moves as a user's clicks move it only in the active window.
        c->activateWindow();
        // Focus moves as a user's clicks move it only in the active window.
        QApplication::setActiveWindow(c);
        c->btnInsert->trigger();
        // Inserting switches to page 1 of the window.
        EXPECT_EQ(c->pcCuentas->currentIndex(), 1);
        EXPECT_FALSE(c->btnAceptar->isEnabled()) << "no choosing while an account is typed";
        EXPECT_FALSE(c->edSaldo->isReadOnly());
        QTest::keyClicks(c->edIban, "es91");
        QTest::keyClicks(c->edBanco, "21a00");   // a Spanish account takes digits only
        EXPECT_EQ(c->edBanco->text(), "2100");
        QTest::keyClicks(c->edSucursal, "0418");
        QTest::keyClicks(c->edCuenta1, "4502");
        QTest::keyClicks(c->edCuenta2, "0005");
        QTest::keyClicks(c->edCuenta3, "1332");
        c->edSufijo->setFocus();
        // The dash is not accepted. Leaving a new account's suffix pads "1" to "001".
        QTest::keyClicks(c->edSufijo, "1-");
        c->edAlias->setFocus();
        EXPECT_EQ(c->edSufijo->text(), "001");
        // A comma decimal is typed; the row stores 150.25 in both SALDO and SALDO_MOVIMIENTOS.
        Escribir(c->edSaldo, "150,25");
        c->edAlias->setFocus();
        r.responder(mrSi);
        c->btnpost->trigger();
        EXPECT_TRUE(c->btnAceptar->isEnabled());
        c->btnAceptar->click();
    });
    const auto e = TfrmCuentasCli::DameCuenta(5);
    ASSERT_TRUE(e.aceptado);
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTE WHERE CODIGO = %1 AND CODCOMUNIDAD = 5 "
                             "AND IBAN = 'ES91' AND DC = '45' AND CUENTA = '0200051332' AND SUFIJO = '001' "
                             "AND SALDO = 150.25 AND SALDO_MOVIMIENTOS = 150.25 AND AGREGADA = 'N'").arg(e.codigo)), 1);
}


namespace {
struct CasoValidacion {
    const char* nombre;
    // Field/value pairs written over the valid account before checking.
    std::vector<std::pair<const char*, const char*>> cambios;
    const char* pais;
    const char* error;      // nullptr: valid
    bool aviso;             // the information message of a foreign IBAN
};
}  // namespace

// The checks of "Grabar" and "&Aceptar" in their order, over a new account of the window.
TEST_F(VentanaComunidad, LasComprobacionesDeLaCuentaEnSuOrden) {
    // Most cases empty two fields. The expected message names the one checked first: SinIban
    // empties IBAN and BANCO yet expects kIban, and SinSufijo with IBAN "ES00" expects kSufijo, so
    // the suffix is checked before the IBAN itself.
    const std::vector<CasoValidacion> casos = {
        {"Valida", {}, "España", nullptr, false},
        {"SinIban", {{"IBAN", " "}, {"BANCO", ""}}, "España", TextosCuentas::kIban, false},
        {"SinBanco", {{"BANCO", ""}, {"SUCURSAL", ""}}, "España", TextosCuentas::kBanco, false},
        {"SinSucursal", {{"SUCURSAL", ""}, {"CUENTA1", ""}}, "España", TextosCuentas::kSucursal, false},
        {"SinControl", {{"CUENTA1", ""}, {"CUENTA2", ""}}, "España", TextosCuentas::kControl, false},
        {"SinCuenta2", {{"CUENTA2", ""}, {"SUFIJO", ""}}, "España", TextosCuentas::kCuenta, false},
        {"SinCuenta3", {{"CUENTA3", ""}}, "España", TextosCuentas::kCuenta, false},
        {"SinSufijo", {{"SUFIJO", ""}, {"IBAN", "ES00"}}, "España", TextosCuentas::kSufijo, false},
        {"IbanIncorrecto", {{"IBAN", "ES00"}}, "España", TextosCuentas::kIbanIncorrecto, false},
        {"CajaEnSilencio", {{"IBAN", "CAJA"}, {"BANCO", "CAJA"}, {"SUCURSAL", "CAJA"}}, "España", nullptr, false},
        {"PrefijoPortugues", {{"IBAN", "PT50"}, {"BANCO", "AB"}, {"CUENTA3", "X1"}}, "España", nullptr, true},
        {"FueraDeEspanaSinComprobarNiRellenar", {{"IBAN", "XX"}, {"CUENTA1", "12"}}, "Portugal", nullptr, false},
        {"FueraDeEspanaConSusObligatorios", {{"SUFIJO", ""}}, "Portugal", TextosCuentas::kSufijo, false},
    };
    for (const CasoValidacion& c : casos) {
        SCOPED_TRACE(c.nombre);
        TfrmCuentasCli w;
        w.AbrirComunidad(5);
        w.btnInsert->trigger();
        // A valid Spanish account. SUCURSAL "418" is given three digits so the check of the valid
        // case can see it padded.
        for (auto [campo, valor] : std::vector<std::pair<const char*, const char*>>{
                 {"IBAN", "ES91"}, {"BANCO", "2100"}, {"SUCURSAL", "418"}, {"CUENTA1", "4502"}, {"CUENTA2", "0005"},
                 {"CUENTA3", "1332"}, {"SUFIJO", "001"}})
            w.qryDatos->setValor(campo, valor);
        for (auto [campo, valor] : c.cambios) w.qryDatos->setValor(campo, valor);
        QString aviso;
        // Returns a failure with its text, or nothing when the account passes. A non-blocking
        // notice comes back through aviso.
        const auto f = ValidarCuentaComunidad(*w.qryDatos, T(c.pais), &aviso);
        if (c.error) {
            ASSERT_TRUE(f.has_value());
            EXPECT_EQ(f->texto, T(c.error));
        } else {
            EXPECT_FALSE(f.has_value()) << f->texto.toStdString();
            if (c.cambios.empty()) EXPECT_EQ(w.qryDatos->valor("SUCURSAL").toString(), "0418");   // padded on the way
        }
        EXPECT_EQ(!aviso.isEmpty(), c.aviso) << aviso.toStdString();
        if (QString(c.nombre).startsWith("FueraDeEspanaSin")) {
            // Outside Spain the short CUENTA1 is not padded.
            EXPECT_EQ(w.qryDatos->valor("CUENTA1").toString(), "12");
            EXPECT_EQ(w.qryDatos->valor("IBAN").toString(), "00XX");
        }
        // Discards the inserted row before the next case.
        w.qryDatos->cancelar();
    }
}

// A foreign IBAN prefix lets letters into the account fields; the suffix of an account being
// edited is stored as typed; an account with only a transfer is kept.
TEST_F(VentanaComunidad, TeclasSufijoAlEditarYBorradoConMovimientos) {
    NuevaCuenta(70, 5);
    NuevaCuenta(71, 5, "CAJA");
    commit();
    // A transfer of 10 from account 70 to 71 gives account 70 a movement.
    RealizarTransferencia(DatosTransferencia{5, 70, 71, Money::of("10"), QDate(2026, 2, 1), "TRASPASO"});
    Respondedor r;
    CuandoAbra<TfrmCuentasCli>([&](TfrmCuentasCli* c) {
        c->activateWindow();
        QApplication::setActiveWindow(c);
        c->pcCuentas->setCurrentIndex(1);
        Escribir(c->edIban, "PT50");
        // With a PT prefix, letters stay in the bank field.
        Escribir(c->edBanco, "AB12");
        EXPECT_EQ(c->edBanco->text(), "AB12");
        Escribir(c->edIban, "ES91");
        // With an ES prefix the letter is dropped.
        Escribir(c->edBanco, "2X100");
        EXPECT_EQ(c->edBanco->text(), "2100");
        Escribir(c->edSufijo, "1");
        c->edAlias->setFocus();
        EXPECT_EQ(c->edSufijo->text(), "1") << "only a new account's suffix is completed";
        r.responder(mrSi);
        c->btnpost->trigger();
        EXPECT_FALSE(c->EnEdicion());
        // Deleting: refused while it has any movement.
        r.responder(mrOk);
        // The delete is refused for an account with movements, so both accounts remain.
        c->btnDelete->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosCuentas::kConMovimientos));
        c->btnCancelar->click();
    });
    TfrmCuentasCli::DameCuenta(5);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTE"), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 70 AND SUFIJO = '1'"), 1);
}

// Outside Spain: a free account number with the fixed defaults of the other columns.
TEST_F(VentanaComunidad, CuentaSinIbanConSusValoresPorDefecto) {
    Respondedor r;
    TfrmCuentaAmerica w;
    w.AbrirComunidad(5);
    EXPECT_EQ(w.windowTitle(), "Cuentas comunidad SOL");
    w.btnInsert->trigger();
    w.qryDatos->setValor("CUENTA_AMERICA", "001-2345-67");
    r.responder(mrSi);
    w.btnpost->trigger();
    // Columns not typed get '0' and '000', SALDO 0 and today's date as FECHAINICIO.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = 5 AND CUENTA_AMERICA = '001-2345-67' "
                     "AND BANCO = '0' AND SUCURSAL = '0' AND DC = '0' AND CUENTA = '0' AND SUFIJO = '000' AND SALDO = 0 "
                     "AND FECHAINICIO = CURRENT_DATE"), 1);
    // Closes the query before the window is destroyed.
    w.qryDatos->close();
}

// The upkeep entry: no choosing, "&Cerrar" closes; while an account is typed the list page is
// closed and the balance can be typed, afterwards it cannot.
TEST_F(VentanaComunidad, LaEntradaDeMantenimientoYElEstadoDeLaPagina) {
    NuevaCuenta(70, 5);
    commit();
    // AbrirCuentasComunidad opens the accounts of the current community, here SOL.
    CodigoComunidadActual = "5";
    bool visto = false;
    Respondedor r;
    CuandoAbra<TfrmCuentasCli>([&](TfrmCuentasCli* c) {
        visto = true;
        EXPECT_EQ(c->windowTitle(), "Cuentas comunidad SOL");
        EXPECT_FALSE(c->btnAceptar->isVisible());
        EXPECT_EQ(c->btnCancelar->text(), "&Cerrar");
        EXPECT_TRUE(c->edSaldo->isReadOnly());
        EXPECT_FALSE(c->edFechaInicio->isVisible());
        c->btnInsert->trigger();
        // While an account is typed, the list page is disabled, the balance can be edited and the
        // start date shows.
        EXPECT_FALSE(c->pcCuentas->isTabEnabled(0));
        EXPECT_FALSE(c->edSaldo->isReadOnly());
        EXPECT_TRUE(c->edFechaInicio->isVisible());
        r.responder(mrSi);
        // Cancelling the edit, confirmed with Si, enables the list page again.
        c->btncancel->trigger();
        EXPECT_TRUE(c->pcCuentas->isTabEnabled(0));
        c->btnCancelar->click();
    });
    ::AbrirCuentasComunidad();
    EXPECT_TRUE(visto);
}
