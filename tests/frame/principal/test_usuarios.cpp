// The users window: saving hashes the password, a change with empty password fields keeps the
// stored one, the checks and the delete guard, and one's own flags apply at once.
#include "AyudaUsuarios.h"
#include "BdPrueba.h"
#include "DatasetEditable.h"
#include "Respondedor.h"
#include "entradas_frame.h"
#include "uUsuarios.h"
#include "ReglasUsuarios.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace Entradas;

namespace {
class VentanaUsuarios : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // The global permissions are reset before the window opens, so a flag set by an earlier
        // test (the refused-entry test sets PROHIBIR_ENTRAR_USUARIOS) does not carry over into the
        // next one.
        PermisosUsuario = PermisosSinProhibiciones();
        frm = new TfrmUsuarios;
        frm->AbrirDatos();
    }
    void TearDown() override {
        // The window is held in a QPointer, so if it has already been destroyed frm.data() is null
        // and the delete does nothing; it is deleted before the base fixture tears the database
        // down, because its query reads through that database.
        delete frm.data();
        BdPrueba::TearDown();
    }
    // Reads the stored password column straight from the table, not through the window, so the
    // tests see what was really written; gives an empty QString when no row has that user name.
    QString guardada(const QString& usuario) {
        Consulta q(dm->datos, dm->transacion, "SELECT CONTRASENA FROM USUARIOS WHERE USUARIO = :U");
        q.bind("U", usuario);
        return q.abrirPrimera() ? q.campo(0).asString() : QString();
    }
    // Starts an insert through the toolbar action. The name is typed key by key so the field's own
    // input handling runs, while the password and its confirmation are set directly.
    void nuevo(const QString& u, const QString& c, const QString& k) {
        frm->btnInsert->trigger();
        QTest::keyClicks(frm->edUsuario, u);
        frm->edPassword->setText(c);
        frm->edConfirma->setText(k);
    }
    QPointer<TfrmUsuarios> frm;
};
}

// A new user gets a hashed password. Coincide checks the typed "clave" against the stored hash,
// and EsCifrada checks that the stored text is a hash and not the plain word.
TEST_F(VentanaUsuarios, AltaCifraLaContrasenaYNoLaMuestraNunca) {
    Respondedor r;
    // The save asks one question, answered Yes here; numVistos then shows that no other message
    // appeared.
    r.responder(mrSi);
    nuevo("ana", "clave", "clave");
    // A new user starts with every flag checkbox cleared, which is why PROHIBIR_HONORARIOS is
    // stored as "N".
    for (QCheckBox* c : frm->casillas) EXPECT_FALSE(c->isChecked());
    frm->btnpost->trigger();
    EXPECT_EQ(r.numVistos(), 1);
    const QString h = guardada("ana");
    EXPECT_TRUE(Contrasena::EsCifrada(h));
    EXPECT_TRUE(Contrasena::Coincide("clave", h));
    EXPECT_EQ(valor("SELECT PROHIBIR_HONORARIOS FROM USUARIOS").toString(), "N");
    EXPECT_GT(valor("SELECT CODIGO FROM USUARIOS").toInt(), 0);
    // After the save the password field is emptied, so the window never shows what was typed.
    EXPECT_TRUE(frm->edPassword->text().isEmpty());

    // A change of a flag with the password fields left empty keeps the stored password.
    frm->Casilla("PROHIBIR_HONORARIOS")->click();
    // Each save asks its question again, so a new answer is queued before the second post.
    r.responder(mrSi);
    frm->btnpost->trigger();
    EXPECT_EQ(valor("SELECT PROHIBIR_HONORARIOS FROM USUARIOS").toString(), "S");
    // The stored hash is the same text as before the flag change, so the empty password fields
    // neither cleared it nor replaced it.
    EXPECT_EQ(guardada("ana"), h);
}

// The name is typed as " ana", and the check still finds the existing "ana", so surrounding spaces
// are not kept in the comparison. The error is the only message, so the save's Yes/No question
// never appears; the record stays in edit and nothing is inserted.
TEST_F(VentanaUsuarios, LasComprobacionesParanAntesDeLaPregunta) {
    CrearUsuario("ana", "a");
    // refresh makes the window see the row that CrearUsuario wrote outside it.
    frm->qryDatos->refresh();
    Respondedor r;
    r.responder(mrOk);
    nuevo(" ana", "x", "x");
    frm->btnpost->trigger();
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, "El usuario ya existe");
    EXPECT_EQ(r.ultimo().tipo, tmError);
    EXPECT_TRUE(frm->EnEdicion());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM USUARIOS").toInt(), 1);
}

// ana is the only user allowed into this window (luis has PROHIBIR_ENTRAR_USUARIOS), so deleting
// her is refused while luis remains. The rule's text is compared after TextoSinSaltos removes its
// line breaks, and both rows are still there afterwards.
TEST_F(VentanaUsuarios, NoSeBorraAlUnicoQueEntraEnUsuariosMientrasQuedenOtros) {
    CrearUsuario("ana", "a");
    CrearUsuario("luis", "l", {"PROHIBIR_ENTRAR_USUARIOS"});
    frm->qryDatos->refresh();
    ASSERT_TRUE(frm->qryDatos->localizar("USUARIO", "ana"));
    Respondedor r;
    r.responder(mrOk);
    frm->btnDelete->trigger();
    EXPECT_EQ(r.ultimo().texto, TfrmMensajes::TextoSinSaltos(QString::fromUtf8(ReglasUsuarios::kSinAccesoUsuariosBorrar)));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM USUARIOS").toInt(), 2);
}

// Loading ana's permissions makes her the logged user; checking a flag on her own row and saving
// updates the global PermisosUsuario at once, without logging in again.
TEST_F(VentanaUsuarios, CambiarLosFlagsPropiosSeAplicaAlMomento) {
    CrearUsuario("ana", "a");
    CrearUsuario("luis", "l");
    CargarPermisosUsuario("ana");
    frm->qryDatos->refresh();
    ASSERT_TRUE(frm->qryDatos->localizar("USUARIO", "ana"));
    // refrescar loads the located row into the edit fields and checkboxes before the checkbox is
    // clicked.
    frm->dsDatos->refrescar();
    frm->Casilla("PROHIBIR_ELIMINAR_RECIBO")->click();
    Respondedor r;
    r.responder(mrSi);
    frm->btnpost->trigger();
    EXPECT_EQ(PermisosUsuario.PROHIBIR_ELIMINAR_RECIBO, "S");
}

TEST_F(VentanaUsuarios, AbrirUsuariosRechazaSinPermiso) {
    RegistrarEntradasFrame();
    // The prohibition is set in the global permissions only, with no row in the table, so the
    // refusal comes from those permissions alone.
    PermisosUsuario.PROHIBIR_ENTRAR_USUARIOS = "S";
    Respondedor r;
    r.responder(mrOk);
    AbrirUsuarios();
    EXPECT_EQ(r.ultimo().texto, QString::fromUtf8("No tiene permisos de usuario para entrar en configuración de usuarios"));
    AbrirUsuarios.quitar();
}

// The logged user's flags are read again by his row's key after each save and delete: renamed,
// he keeps his prohibitions; with his row deleted at another workstation, he keeps the flags
// last read (never none).
TEST_F(VentanaUsuarios, LasProhibicionesSiguenAlRenombrarseOAlBorrarseSuFila) {
    // jefe has two prohibitions and is loaded as the logged user; luis has none and is edited
    // later.
    CrearUsuario("jefe", "j", {"PROHIBIR_ELIMINAR_RECIBO", "PROHIBIR_HONORARIOS"});
    CrearUsuario("luis", "l");
    ASSERT_TRUE(CargarPermisosUsuario("jefe"));
    frm->qryDatos->refresh();
    ASSERT_TRUE(frm->qryDatos->localizar("USUARIO", "jefe"));
    frm->dsDatos->refrescar();
    // End then "2" appends to the current name, so the save renames the row to "jefe2" under the
    // same key.
    frm->edUsuario->setFocus();
    QTest::keyClick(frm->edUsuario, Qt::Key_End);
    QTest::keyClicks(frm->edUsuario, "2");
    Respondedor r;
    r.responder(mrSi);
    frm->btnpost->trigger();
    ASSERT_EQ(valor("SELECT COUNT(*) FROM USUARIOS WHERE USUARIO = 'jefe2'").toInt(), 1);
    EXPECT_TRUE(Prohibido(Permiso::EliminarRecibos));
    EXPECT_TRUE(Prohibido(Permiso::Honorarios));
    EXPECT_FALSE(Prohibido(Permiso::DarPagos));

    // A second connection deletes the renamed row and commits, so for the window the row vanishes
    // as if at another workstation.
    Tdm& o = otroPuesto();
    Consulta(o.datos, o.transacion, "DELETE FROM USUARIOS WHERE USUARIO = 'jefe2'").execute();
    o.transacion.commitRetaining();
    ASSERT_TRUE(frm->qryDatos->localizar("USUARIO", "luis"));
    frm->dsDatos->refrescar();
    // Saving luis's row makes the window read the logged user's row again; none is found, and the
    // flags already in force stay. DarPagos is set on luis only, so it must not turn up in the
    // logged user's flags.
    frm->Casilla("PROHIBIR_DAR_PAGOS")->click();
    r.responder(mrSi);
    frm->btnpost->trigger();
    EXPECT_EQ(valor("SELECT PROHIBIR_DAR_PAGOS FROM USUARIOS WHERE USUARIO = 'luis'").toString(), "S");
    EXPECT_TRUE(Prohibido(Permiso::EliminarRecibos));
    EXPECT_TRUE(Prohibido(Permiso::Honorarios));
    // Deleting luis, the last row, empties the table; the prohibitions read earlier still hold
    // afterwards.
    r.responder(mrSi);
    frm->btnDelete->trigger();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM USUARIOS").toInt(), 0);
    EXPECT_TRUE(Prohibido(Permiso::EliminarRecibos));
    EXPECT_TRUE(Prohibido(Permiso::Honorarios));
    EXPECT_FALSE(Prohibido(Permiso::DarPagos));
    // A name whose row has gone gives no rights at log-in either.
    EXPECT_FALSE(CargarPermisosUsuario("jefe2"));
    EXPECT_TRUE(Prohibido(Permiso::EliminarRecibos));
}
