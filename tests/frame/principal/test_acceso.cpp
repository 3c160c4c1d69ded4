// Log-in, the permission flags and the checks of the users window, on a real database.
#include "Acceso.h"
#include "AyudaUsuarios.h"
#include "BdPrueba.h"
#include "ReglasUsuarios.h"
#include "Respondedor.h"
#include "uEntrada.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTest>

namespace {
// Fixture for the log-in tests. It resets the process-wide state that IdentificarUsuario and the
// log-in window read and write. That state is the current user, the loaded permissions and the
// brake on failed attempts, and it would otherwise carry over from whichever test ran before.
class Entrada : public BdPrueba {
protected:
    // The base fixture runs first so that the database exists before any global that depends on it
    // is reset.
    void SetUp() override {
        BdPrueba::SetUp();
        PermisosUsuario = {};
        UsuarioActual.clear();
        // A success sets the brake's failure count and remaining wait to zero, as
        // CadaFalloDoblaLaEsperaAntesDelSiguienteIntento checks. Without this reset, failures left
        // by an earlier test would keep the accept button disabled at the start of this one.
        Acceso::FrenoEntrada().exito();
    }
    // Until the log-in window takes attempts again after a failed one.
    static void esperarBoton(TfrmEntrada& f, int ms = 3000) {
        // The timer bounds the polling, so the helper returns after ms even if the button never
        // comes back. Callers that depend on the button assert on it afterwards.
        QElapsedTimer t;
        t.start();
        while (!f.bAceptar->isEnabled() && t.elapsed() < ms) QTest::qWait(50);
    }
    // The responder is removed before the base teardown because its lambdas capture the test's
    // locals by reference, and a later log-in window must not call them.
    void TearDown() override {
        QuitarRespondedorEntrada();
        BdPrueba::TearDown();
    }
    // Log-in answered by typing into the window as the user would.
    static void teclear(TfrmEntrada& f, const QString& u, const QString& c) {
        // The click runs the check straight away. The tests read the window's result, its fields
        // and the brake on the very next line, with no event loop in between.
        f.edUsuario->setText(u);
        f.edContrasena->setText(c);
        f.bAceptar->click();
    }
};
}

TEST_F(Entrada, SinUsuariosEntraComoTodosSinProhibicionesNiVentana) {
    bool mostrada = false;
    InstalarRespondedorEntrada([&](TfrmEntrada&) { mostrada = true; });
    EXPECT_TRUE(IdentificarUsuario());
    EXPECT_FALSE(mostrada);
    EXPECT_EQ(UsuarioActual, "TODOS");
    EXPECT_EQ(PermisosUsuario.Usuario, "");
    // f.campo is a pointer to a member of the permission record, so this reads the field that
    // FlagsUsuario pairs with column f.columna.
    for (const auto& f : FlagsUsuario()) EXPECT_EQ(PermisosUsuario.*f.campo, "N") << f.columna;
    for (int p = 0; p <= int(Permiso::ComunidadesInactivas); ++p) EXPECT_FALSE(Prohibido(Permiso(p)));
}

// The users are named u0, u1, … in flag order and pile up in the table. Each log-in types the
// newest name, so it finds exactly the row created in that pass.
TEST_F(Entrada, CadaFlagSeCargaDeSuColumna) {
    // One user per flag, with only that flag set: the log-in loads exactly that one.
    int n = 0;
    for (const auto& f : FlagsUsuario()) {
        const QString nombre = QString("u%1").arg(n++);
        CrearUsuario(nombre, "clave", {QString::fromLatin1(f.columna)});
        // The lambda captures nombre by reference. This is sound only because IdentificarUsuario
        // runs within the same pass of the loop.
        InstalarRespondedorEntrada([&](TfrmEntrada& frm) { teclear(frm, nombre, "clave"); });
        // ASSERT stops at the first flag whose user cannot log in, because the later checks would
        // only repeat the failure.
        ASSERT_TRUE(IdentificarUsuario()) << f.columna;
        EXPECT_EQ(UsuarioActual, nombre);
        EXPECT_EQ(PermisosUsuario.Usuario, nombre);
        // The inner loop picks out the outer flag by the address of its entry, not by its column.
        // Only the field of the flag that was set should read "S".
        for (const auto& g : FlagsUsuario())
            EXPECT_EQ(PermisosUsuario.*g.campo, &g == &f ? "S" : "N") << f.columna << " / " << g.columna;
    }
}

// A wrong password and an unknown user both give the same "Contraseña incorrecta" message. The
// window stays open with both fields emptied, and Cancel finally makes IdentificarUsuario return
// false.
TEST_F(Entrada, ContrasenaIncorrectaVaciaLosCamposYLaVentanaSigue) {
    CrearUsuario("ana", "buena");
    Respondedor r;
    // Two answers are queued, one for each failure message.
    r.responder(mrOk).responder(mrOk);
    bool seguia = false;
    InstalarRespondedorEntrada([&](TfrmEntrada& f) {
        teclear(f, "ana", "mala");
        // result() is 0 while the dialog is neither accepted nor rejected, which shows that the
        // failure did not close it.
        seguia = f.result() == 0 && f.edUsuario->text().isEmpty() && f.edContrasena->text().isEmpty();
        // After one failure the accept button stays disabled for the brake's wait, which is 1000
        // ms by the table in the next test, so the second attempt must wait for it.
        esperarBoton(f);
        teclear(f, "nadie", "buena");   // an unknown user gets the same answer
        f.bCancelar->click();
    });
    EXPECT_FALSE(IdentificarUsuario());
    EXPECT_TRUE(seguia);
    // Exactly two messages are expected. Cancel produces none.
    ASSERT_EQ(r.numVistos(), 2);
    EXPECT_EQ(r.vistos()[0].texto, QString::fromUtf8("Contraseña incorrecta"));
    EXPECT_EQ(r.vistos()[1].texto, QString::fromUtf8("Contraseña incorrecta"));
    // The check is only that ana's permissions were not loaded. Nothing is said about what the
    // record holds after a cancel.
    EXPECT_NE(PermisosUsuario.Usuario, "ana");
}

// The wait is 0 after no failures and then doubles from 1000 ms: 1 → 1000, 3 → 4000, 9 → 256000.
// From 10 failures on it is kEsperaMaximaMs. The case with 64 checks that a count far past the cap
// still yields the cap.
TEST_F(Entrada, CadaFalloDoblaLaEsperaAntesDelSiguienteIntento) {
    for (auto [fallos, ms] : std::vector<std::pair<int, qint64>>{
             {0, 0}, {1, 1000}, {2, 2000}, {3, 4000}, {9, 256000}, {10, Acceso::kEsperaMaximaMs}, {64, Acceso::kEsperaMaximaMs}})
        EXPECT_EQ(Acceso::EsperaTrasFallos(fallos), ms) << fallos;

    CrearUsuario("ana", "buena");
    Respondedor r;
    // The number of messages in this test is not fixed, so every one is answered.
    r.aceptarTodo();
    InstalarRespondedorEntrada([&](TfrmEntrada& f) {
        teclear(f, "ana", "mala");
        // Right after the first failure the button is disabled and the wait label holds text.
        EXPECT_FALSE(f.bAceptar->isEnabled());
        EXPECT_FALSE(f.lbEspera->text().isEmpty());
        // Neither the button nor a direct call gets an attempt through during the wait, not
        // even with the right password, and nothing is asked of the database.
        const int vistos = r.numVistos();
        f.edUsuario->setText("ana");
        f.edContrasena->setText("buena");
        // bAceptarClick is called directly, which bypasses the disabled button. Respuesta still
        // reports no success, and no message is added.
        f.bAceptarClick();
        EXPECT_FALSE(f.Respuesta());
        EXPECT_EQ(r.numVistos(), vistos);
        esperarBoton(f);
        ASSERT_TRUE(f.bAceptar->isEnabled());
        // This is the second failure in a row, so the wait is 2000 ms. It is read at once, so the
        // remaining time is above 1000 and at most 2000.
        teclear(f, "ana", "otra");
        // The second failure in a row waits twice as long.
        EXPECT_GT(Acceso::FrenoEntrada().restante(), 1000);
        EXPECT_LE(Acceso::FrenoEntrada().restante(), 2000);
        f.bCancelar->click();
    });
    // Cancelling after the failures makes the log-in return false.
    EXPECT_FALSE(IdentificarUsuario());
    // The brake holds for the next log-in window too (a change of user); a success clears it.
    EXPECT_EQ(Acceso::FrenoEntrada().fallos(), 2);
    // The new window starts with the button disabled because the 2000 ms wait carries over into
    // it.
    InstalarRespondedorEntrada([&](TfrmEntrada& f) {
        EXPECT_FALSE(f.bAceptar->isEnabled());
        esperarBoton(f);
        teclear(f, "ana", "buena");
    });
    // The successful log-in clears both the failure count and the remaining wait.
    EXPECT_TRUE(IdentificarUsuario());
    EXPECT_EQ(Acceso::FrenoEntrada().fallos(), 0);
    EXPECT_EQ(Acceso::FrenoEntrada().restante(), 0);
}

// A user of only blanks and a password of a single blank each count as empty and show the "Debe
// indicar…" message. " ana " is trimmed to "ana" and logs in, so exactly two messages appear.
TEST_F(Entrada, CamposVaciosPidenUsuarioYContrasena) {
    CrearUsuario("ana", "buena");
    Respondedor r;
    r.responder(mrOk).responder(mrOk);
    InstalarRespondedorEntrada([&](TfrmEntrada& f) {
        teclear(f, "  ", "buena");
        teclear(f, "ana", " ");
        teclear(f, " ana ", "buena");   // surrounding blanks do not count
    });
    EXPECT_TRUE(IdentificarUsuario());
    EXPECT_EQ(r.numVistos(), 2);
    EXPECT_TRUE(r.vio(QString::fromUtf8("Debe indicar el usuario y la contraseña de acceso")));
    EXPECT_EQ(UsuarioActual, "ana");
}

// In the user field the space key deletes the previous character: "anx" followed by a space
// becomes "an", and typing "a" gives "ana". Return in the password field submits.
TEST_F(Entrada, UnEspacioBorraElCaracterAnteriorYEnterEntra) {
    CrearUsuario("ana", "buena");
    InstalarRespondedorEntrada([&](TfrmEntrada& f) {
        f.edUsuario->setFocus();
        QTest::keyClicks(f.edUsuario, "anx");
        QTest::keyClick(f.edUsuario, Qt::Key_Space);
        QTest::keyClicks(f.edUsuario, "a");
        QTest::keyClicks(f.edContrasena, "buena");
        QTest::keyClick(f.edContrasena, Qt::Key_Return);
    });
    EXPECT_TRUE(IdentificarUsuario());
    EXPECT_EQ(UsuarioActual, "ana");
}

// A row whose password is stored in the clear still logs in. A wrong password leaves the row
// untouched, while the right one rewrites it in hashed form, and the hashed form then checks
// again.
TEST_F(Entrada, UnaFilaAntiguaEnClaroSeReescribeCifradaAlEntrar) {
    const int codigo = CrearUsuario("viejo", "x");
    Consulta up(dm->datos, dm->transacion, "UPDATE USUARIOS SET CONTRASENA = 'enclaro' WHERE CODIGO = :C");
    up.bind("C", codigo).execute();
    // The fixture's commit makes the plain-text row visible to the validation.
    commit();
    EXPECT_EQ(Acceso::ValidarCredenciales("viejo", "otra"), Acceso::Resultado::Incorrecto);
    // valor reads the single row of the table, because "viejo" is the only user.
    EXPECT_EQ(valor("SELECT CONTRASENA FROM USUARIOS").toString(), "enclaro");
    // Only a successful validation rewrites the row, which is why the same query gives a different
    // result after this line.
    EXPECT_EQ(Acceso::ValidarCredenciales("viejo", "enclaro"), Acceso::Resultado::Correcto);
    const QString guardada = valor("SELECT CONTRASENA FROM USUARIOS").toString();
    EXPECT_TRUE(Contrasena::EsCifrada(guardada));
    EXPECT_EQ(Acceso::ValidarCredenciales("viejo", "enclaro"), Acceso::Resultado::Correcto);
}

// When the stored password is NULL, an empty attempt is rejected as FaltanDatos and "x" as
// Incorrecto, so such a user has no way in.
TEST_F(Entrada, UnUsuarioSinContrasenaNoEntraConUnaVacia) {
    const int codigo = CrearUsuario("sin", "x");
    Consulta up(dm->datos, dm->transacion, "UPDATE USUARIOS SET CONTRASENA = NULL WHERE CODIGO = :C");
    up.bind("C", codigo).execute();
    EXPECT_EQ(Acceso::ValidarCredenciales("sin", ""), Acceso::Resultado::FaltanDatos);
    EXPECT_EQ(Acceso::ValidarCredenciales("sin", "x"), Acceso::Resultado::Incorrecto);
}

// ---- refusals of the guards

struct CasoPermiso {
    Permiso permiso;
    const char* columna;
    const char* mensaje;
};
// Names the case by its column in test listings.
void PrintTo(const CasoPermiso& c, std::ostream* os) { *os << c.columna; }

class Refusal : public ::testing::TestWithParam<CasoPermiso> {};

// The permission is first checked as allowed and then as forbidden on a local record.
// ComprobarPermiso is then driven through the global record, expecting one attention message and a
// false result.
TEST_P(Refusal, ElFlagDeSuColumnaProhibeConSuMensaje) {
    const auto& c = GetParam();
    // PermisosSinProhibiciones gives a record for user "x" with no flag set, as the first check
    // confirms.
    TRegistroPersonal r = PermisosSinProhibiciones("x");
    EXPECT_FALSE(Prohibido(c.permiso, r));
    for (const auto& f : FlagsUsuario())
        if (QLatin1String(f.columna) == QLatin1String(c.columna)) r.*f.campo = "S";
    EXPECT_TRUE(Prohibido(c.permiso, r));
    EXPECT_EQ(MensajeProhibido(c.permiso), QString::fromUtf8(c.mensaje));
    // ComprobarPermiso reads the global PermisosUsuario, so the local record is installed there.
    PermisosUsuario = r;
    Respondedor resp;
    resp.responder(mrOk);
    EXPECT_FALSE(ComprobarPermiso(c.permiso));
    ASSERT_EQ(resp.numVistos(), 1);
    EXPECT_EQ(resp.ultimo().tipo, tmAtencion);
    // This fixture has no SetUp of its own, so the global is reset here to keep the flag from
    // leaking into later tests.
    PermisosUsuario = {};
}

// There is one instance per permission. The parameter's printed form is its column, so the two
// PROHIBIR_ELIMINAR_COMU cases print alike.
INSTANTIATE_TEST_SUITE_P(
    Permisos, Refusal,
    ::testing::Values(
        CasoPermiso{Permiso::EliminarComunidades, "PROHIBIR_ELIMINAR_COMU", "No tiene permisos de usuario para eliminar comunidades"},
        CasoPermiso{Permiso::DesactivarComunidades, "PROHIBIR_ELIMINAR_COMU", "No tiene permisos de usuario para desacrivar comunidades"},
        CasoPermiso{Permiso::EliminarPropietarios, "PROHIBIR_ELIMINAR_PROPI", "No tiene permisos de usuario para eliminar propietarios"},
        CasoPermiso{Permiso::EliminarRecibos, "PROHIBIR_ELIMINAR_RECIBO", "No tiene permisos de usuario para eliminar recibos"},
        CasoPermiso{Permiso::EliminarGastos, "PROHIBIR_ELIMINAR_GASTO", "No tiene permisos de usuario para eliminar gastos"},
        CasoPermiso{Permiso::EliminarConsumos, "PROHIBIR_ELIMINAR_CONSUMO", "No tiene permisos de usuario para eliminar consumos"},
        CasoPermiso{Permiso::EliminarPagos, "PROHIBIR_ELIMINAR_PAGOS", "No tiene permisos de usuario para eliminar pagos"},
        CasoPermiso{Permiso::DarPagos, "PROHIBIR_DAR_PAGOS", "No tiene permisos de usuario para dar pagos"},
        CasoPermiso{Permiso::ModificarDivision, "PROHIBIR_MODIFICAR_DIVISION", "No tiene permisos de usuario para modificar la división"},
        CasoPermiso{Permiso::EntrarPresupuestos, "PROHIBIR_MODIFICAR_PRESU", "No tiene permisos de usuario para entrar en presupuestos"},
        CasoPermiso{Permiso::EntrarTablasImportes, "PROHIBIR_MODIFICAR_TABL_IMPORTE", "No tiene permisos de usuario para entrar en las tablas de importes"},
        CasoPermiso{Permiso::EntrarUsuarios, "PROHIBIR_ENTRAR_USUARIOS", "No tiene permisos de usuario para entrar en configuración de usuarios"},
        CasoPermiso{Permiso::Honorarios, "PROHIBIR_HONORARIOS", "No tiene permisos para acceder a esta zona"},
        CasoPermiso{Permiso::ComunidadesInactivas, "PROHIBIR_COMU_INAC", "No tiene permisos para acceder a esta zona"}));

// ---- checks of the users window

namespace {
// Fixture for the checks of the users window. It needs only the test database.
class Usuarios : public BdPrueba {};
using CampoU = ReglasUsuarios::Campo;
using ReglasUsuarios::UsuarioEditado;
}

// The cases run through ReglasUsuarios::Comprobar in a fixed order. Each one expects either the
// field blamed and the message, or no complaint at all.
TEST_F(Usuarios, ComprobacionesEnSuOrden) {
    const int ana = CrearUsuario("ana", "a");
    // luis is created forbidden from the users window, which leaves ana as the only user who can
    // enter it.
    const int luis = CrearUsuario("luis", "l", {"PROHIBIR_ENTRAR_USUARIOS"});
    // The six positional fields of UsuarioEditado read as: new or existing, the existing code (0
    // when new), name, password, confirmation, and the last flag, which drives the access cases.
    struct Caso {
        const char* nombre;
        UsuarioEditado u;
        std::optional<CampoU> campo;
        const char* texto;
    };
    // The name is judged before the passwords. "nuevo repetido" has matching passwords, so only
    // the duplicate name can fail it. " ana  " is trimmed before it is compared. An existing user
    // may keep his own name.
    const std::vector<Caso> casos = {
        {"sin nombre", {true, 0, "  ", "x", "x", false}, CampoU::Usuario, ReglasUsuarios::kFaltaUsuario},
        {"nuevo repetido", {true, 0, "ana", "x", "x", false}, CampoU::Usuario, ReglasUsuarios::kUsuarioExiste},
        {"repetido con blancos", {true, 0, " ana  ", "x", "x", false}, CampoU::Usuario, ReglasUsuarios::kUsuarioExiste},
        {"cambio al nombre de otro", {false, luis, "ana", "", "", false}, CampoU::Usuario, ReglasUsuarios::kUsuarioExiste},
        {"cambio conservando su nombre", {false, ana, "ana", "", "", false}, std::nullopt, nullptr},
        {"distintas", {true, 0, "pepe", "x", "y", false}, CampoU::Confirmacion, ReglasUsuarios::kDistintas},
        {"sin contraseña", {true, 0, "pepe", "", "", false}, CampoU::Contrasena, ReglasUsuarios::kFaltaContrasena},
        {"cambio con solo confirmación", {false, ana, "ana", "", "x", false}, CampoU::Confirmacion, ReglasUsuarios::kDistintas},
        {"nuevo correcto", {true, 0, "pepe", " x ", "x", false}, std::nullopt, nullptr},
        {"ana se quita el acceso siendo la única con él", {false, ana, "ana", "", "", true}, CampoU::PermisoUsuarios,
         ReglasUsuarios::kSinAccesoUsuarios},
        {"luis puede seguir sin acceso", {false, luis, "luis", "", "", true}, std::nullopt, nullptr},
        {"un nuevo sin acceso deja a ana", {true, 0, "pepe", "x", "x", true}, std::nullopt, nullptr},
        // Renamed: its own row must not count as the other user with access.
        {"ana renombrada se quita el acceso", {false, ana, "anita", "", "", true}, CampoU::PermisoUsuarios,
         ReglasUsuarios::kSinAccesoUsuarios},
    };
    // For a case that should pass, the failure output prints the unexpected message.
    for (const auto& c : casos) {
        const auto f = ReglasUsuarios::Comprobar(c.u);
        if (!c.campo) {
            EXPECT_FALSE(f.has_value()) << c.nombre << ": " << (f ? f->texto.toStdString() : "");
            continue;
        }
        ASSERT_TRUE(f.has_value()) << c.nombre;
        EXPECT_EQ(f->campo, *c.campo) << c.nombre;
        EXPECT_EQ(f->texto, QString::fromUtf8(c.texto)) << c.nombre;
    }
    // An existing user whose password is blank and whose confirmation is empty keeps his stored
    // password. A new user never does.
    EXPECT_TRUE(ReglasUsuarios::ConservaContrasena({false, ana, "ana", " ", "", false}));
    EXPECT_FALSE(ReglasUsuarios::ConservaContrasena({true, 0, "ana", "", "", false}));
}

// Deleting ana is refused while luis, who has no access to the users window, would be left as the
// only user. Deleting luis is allowed.
TEST_F(Usuarios, ElBorradoNoDejaUsuariosSinNadieQueEntreEnUsuarios) {
    const int ana = CrearUsuario("ana", "a");
    const int luis = CrearUsuario("luis", "l", {"PROHIBIR_ENTRAR_USUARIOS"});
    EXPECT_EQ(ReglasUsuarios::ComprobarBorrado(ana).value_or(""),
              QString::fromUtf8(ReglasUsuarios::kSinAccesoUsuariosBorrar));
    EXPECT_FALSE(ReglasUsuarios::ComprobarBorrado(luis).has_value());
    // The last user may go: without users nobody is asked and nothing is forbidden.
    Consulta del(dm->datos, dm->transacion, "DELETE FROM USUARIOS WHERE CODIGO = :C");
    // Once luis is gone, ana is the last user and may be deleted, as the comment above explains.
    del.bind("C", luis).execute();
    EXPECT_FALSE(ReglasUsuarios::ComprobarBorrado(ana).has_value());
}

// Two connections, standing for two workstations, each draw from the SPCODIGO_USUARIO generator
// and must never receive the same code.
TEST_F(Usuarios, LasClavesDeUsuarioNoSeRepiten) {
    const auto a = NuevaClave(dm->datos, dm->transacion, "SPCODIGO_USUARIO");
    const auto b = NuevaClave(otroPuesto().datos, otroPuesto().transacion, "SPCODIGO_USUARIO");
    EXPECT_NE(a, b);
}
