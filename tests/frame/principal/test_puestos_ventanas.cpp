// The frame's record windows at two workstations: a window whose copy of the row is older
// than what another workstation saved refuses to save, says so, keeps what was typed, and
// reads the row again on "Cancelar".
#include "AyudaUsuarios.h"
#include "BdPrueba.h"
#include "DatasetEditable.h"
#include "DatosLista.h"
#include "EditorRegistros.h"
#include "Respondedor.h"
#include "uEmpresa.h"
#include "ReglasUsuarios.h"
#include "uUsuarios.h"
#include "uIva.h"
#include "uconfigura.h"
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
class PuestosVentanas : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        Consulta(dm->datos, dm->transacion,
                 "UPDATE EMPRESA SET NOMBRE = 'FINCAS SA', DIRECCION = 'MAYOR 1', MUNICIPIO = 'MADRID', "
                 "PROVINCIA = 'MADRID', CODPOSTAL = '28001', CIF = 'B12345674', TELEFONO = '900', FAX = '800'")
            .execute();
        commit();
        dm->CargarRegionEmpresa();
        PermisosUsuario = PermisosSinProhibiciones();
    }
    // What the other workstation saves and commits.
    void otroGraba(const QString& sql) {
        Tdm& o = otroPuesto();
        Consulta(o.datos, o.transacion, sql).execute();
        o.transacion.commitRetaining();
    }
    QString ahora(const QString& sql) {
        commit();
        return valor(sql).toString();
    }
    // A list on the tax rates, with its modify and delete statements, open.
    std::unique_ptr<DatosLista> listaIva() {
        auto l = std::make_unique<DatosLista>(dm->datos, dm->transacion);
        l->setSql("select * from COMUN_IVA");
        l->setCampoClave("CODIGO");
        l->actualizacion().ModifySQL = "update COMUN_IVA set CODIGO = :CODIGO, DESCRIPCION = :DESCRIPCION, "
                                       "PORCENTAJE = :PORCENTAJE where CODIGO = :OLD_CODIGO";
        l->actualizacion().DeleteSQL = "delete from COMUN_IVA where CODIGO = :OLD_CODIGO";
        l->open();
        return l;
    }
    static bool avisoDeOtroPuesto(const Respondedor& r) {
        return r.numVistos() > 0 &&
               r.ultimo().texto.contains(QString::fromUtf8(TextosErrorBD::kCambiadoEnOtroPuesto).left(60));
    }
};

// Runs `f` once, when the next message comes and before the responder in place answers it:
// what another workstation does while this one waits on a question.
class AlPreguntar {
public:
    explicit AlPreguntar(std::function<void()> f) : accion_(std::move(f)), respondedor_(RespondedorMensajesActual()) {
        InstalarRespondedorMensajes([this](const QString& texto, int tipo, int botones) {
            if (accion_) {
                const std::function<void()> f = std::move(accion_);
                accion_ = nullptr;
                f();
            }
            return respondedor_(texto, tipo, botones);
        });
    }
    ~AlPreguntar() { InstalarRespondedorMensajes(respondedor_); }

private:
    std::function<void()> accion_;
    RespondedorMensajes respondedor_;
};

void Escribir(QLineEdit* e, const QString& texto) {
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}
}

TEST_F(PuestosVentanas, LaEmpresaConUnaCopiaAntiguaNoBorraElTelefonoDeOtroPuesto) {
    auto* w = new TfrmEmpresa;
    w->AbrirDatos();
    w->show();
    otroGraba("UPDATE EMPRESA SET TELEFONO = '911' WHERE CODIGO = 1");

    Escribir(w->edFax, "822");
    Respondedor r;
    r.responder(mrSi).responder(mrOk);
    w->btnpost->trigger();
    EXPECT_TRUE(avisoDeOtroPuesto(r)) << (r.numVistos() ? r.ultimo().texto.toStdString() : "");
    EXPECT_EQ(ahora("SELECT TELEFONO || '/' || FAX FROM EMPRESA"), "911/800");
    // What was typed stays, still to be saved.
    EXPECT_EQ(w->edFax->text(), "822");
    EXPECT_TRUE(w->btnpost->isEnabled());

    // "Cancelar" reads the row again: the other workstation's phone is now on screen.
    r.responder(mrSi);
    w->btncancel->trigger();
    EXPECT_EQ(w->edTelefono->text(), "911");
    EXPECT_EQ(w->edFax->text(), "800");
    Escribir(w->edFax, "822");
    r.responder(mrSi);
    w->btnpost->trigger();
    EXPECT_EQ(ahora("SELECT TELEFONO || '/' || FAX FROM EMPRESA"), "911/822");
    delete w;
}

TEST_F(PuestosVentanas, UnaVentanaDeUsuariosAntiguaNoDeshaceUnaProhibicion) {
    CrearUsuario("admin", "a");
    CrearUsuario("luis", "l");
    auto* frm = new TfrmUsuarios;
    frm->AbrirDatos();
    ASSERT_TRUE(frm->qryDatos->localizar("USUARIO", "luis"));
    frm->dsDatos->refrescar();
    // The administrator forbids luis to delete communities at another workstation.
    otroGraba("UPDATE USUARIOS SET PROHIBIR_ELIMINAR_COMU = 'S' WHERE USUARIO = 'luis'");

    frm->Casilla("PROHIBIR_DAR_PAGOS")->click();
    Respondedor r;
    r.responder(mrSi).responder(mrOk);
    frm->btnpost->trigger();
    EXPECT_TRUE(avisoDeOtroPuesto(r)) << (r.numVistos() ? r.ultimo().texto.toStdString() : "");
    EXPECT_EQ(ahora("SELECT PROHIBIR_ELIMINAR_COMU || PROHIBIR_DAR_PAGOS FROM USUARIOS WHERE USUARIO = 'luis'"), "SN");
    delete frm;
}

TEST_F(PuestosVentanas, LosAjustesConUnaCopiaAntiguaNoSeGraban) {
    TfrmConfigura w;
    w.AbrirDatos();
    otroGraba("UPDATE CONFIGURACION SET SALTOPAGINA = 7");
    w.casillas.value("DOCU_RED")->click();
    Respondedor r;
    r.responder(mrOk);
    EXPECT_FALSE(w.Grabar());
    EXPECT_TRUE(avisoDeOtroPuesto(r)) << (r.numVistos() ? r.ultimo().texto.toStdString() : "");
    EXPECT_EQ(ahora("SELECT SALTOPAGINA || DOCU_RED FROM CONFIGURACION"), "7N");
}

TEST_F(PuestosVentanas, UnaListaConUnaCopiaAntiguaNoSobrescribe) {
    Consulta(dm->datos, dm->transacion, "INSERT INTO COMUN_IVA (CODIGO, DESCRIPCION, PORCENTAJE) VALUES (1, 'GENERAL', 21)")
        .execute();
    commit();
    auto l = listaIva();
    DatosLista& lista = *l;
    ASSERT_TRUE(lista.irA(0));
    otroGraba("UPDATE COMUN_IVA SET DESCRIPCION = 'NORMAL' WHERE CODIGO = 1");
    lista.setValor("PORCENTAJE", 10.0);
    lista.post();
    try {
        lista.aplicarCambios();
        FAIL() << "la copia antigua se grabó";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.esCambiadoEnOtroPuesto());
    }
    EXPECT_TRUE(lista.cambiosPendientes());
    EXPECT_EQ(ahora("SELECT DESCRIPCION || '/' || CAST(PORCENTAJE AS INTEGER) FROM COMUN_IVA"), "NORMAL/21");
}

// A save that changes nothing, from a window opened before another workstation saved: nothing
// is written, neither the row nor what a save of it carries along (the invoice register's
// name, the receipts' interest lines).
TEST_F(PuestosVentanas, GrabarSinCambiosConUnaCopiaAntiguaNoEscribeNada) {
    Consulta(dm->datos, dm->transacion,
             "INSERT INTO VERIFACTU (CODIGO, EMPRESA_NOMBRE, EMPRESA_CIF) VALUES (1, 'FINCAS SA', 'B12345674')")
        .execute();
    Consulta(dm->datos, dm->transacion,
             "INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODCONCEPTO, DESCONCEPTO) VALUES (1, 99, 'INTERESES')")
        .execute();
    commit();
    auto* w = new TfrmEmpresa;
    w->AbrirDatos();
    w->show();
    TfrmConfigura c;
    c.AbrirDatos();
    otroGraba("UPDATE EMPRESA SET NOMBRE = 'NUEVA SL', CIF = 'A58818501'");
    otroGraba("UPDATE VERIFACTU SET EMPRESA_NOMBRE = 'NUEVA SL', EMPRESA_CIF = 'A58818501'");
    otroGraba("UPDATE CONFIGURACION SET TEXTO_INTERESES = 'RECARGO'");
    otroGraba("UPDATE ATRIVAR_R SET DESCONCEPTO = 'RECARGO' WHERE CODCONCEPTO = 99");

    Respondedor r;
    r.responder(mrSi);
    w->bPostClick();
    EXPECT_TRUE(c.Grabar());
    EXPECT_EQ(r.numVistos(), 1);   // the question only: no error
    EXPECT_EQ(ahora("SELECT EMPRESA_NOMBRE || '/' || EMPRESA_CIF FROM VERIFACTU"), "NUEVA SL/A58818501");
    EXPECT_EQ(ahora("SELECT NOMBRE || '/' || CIF FROM EMPRESA"), "NUEVA SL/A58818501");
    EXPECT_EQ(ahora("SELECT DESCONCEPTO FROM ATRIVAR_R"), "RECARGO");

    // A change of another field from the old copy is refused, and carries nothing along.
    TfrmConfigura c2;
    c2.AbrirDatos();
    otroGraba("UPDATE CONFIGURACION SET TEXTO_INTERESES = 'DEMORA'");
    otroGraba("UPDATE ATRIVAR_R SET DESCONCEPTO = 'DEMORA' WHERE CODCONCEPTO = 99");
    Escribir(c2.edTextoIntereses, "MORA");
    r.responder(mrOk);
    EXPECT_FALSE(c2.Grabar());
    EXPECT_TRUE(avisoDeOtroPuesto(r));
    EXPECT_EQ(ahora("SELECT DESCONCEPTO || '/' || (SELECT TEXTO_INTERESES FROM CONFIGURACION) FROM ATRIVAR_R"),
              "DEMORA/DEMORA");
    delete w;
}

// A delete from a stale copy: refused with the frame's message, the row kept; read again, it
// goes.
TEST_F(PuestosVentanas, NoSeBorraUnRegistroQueOtroPuestoHaCambiado) {
    Consulta(dm->datos, dm->transacion, "INSERT INTO COMUN_IVA (CODIGO, DESCRIPCION, PORCENTAJE) VALUES (1, 'GENERAL', 21)")
        .execute();
    commit();
    TfrmTipoIva w;
    w.AbrirDatos();
    w.show();
    otroGraba("UPDATE COMUN_IVA SET PORCENTAJE = 10 WHERE CODIGO = 1");
    Respondedor r;
    r.responder(mrSi).responder(mrOk);
    w.btnDelete->trigger();
    EXPECT_TRUE(avisoDeOtroPuesto(r)) << (r.numVistos() ? r.ultimo().texto.toStdString() : "");
    EXPECT_EQ(ahora("SELECT COUNT(*) FROM COMUN_IVA"), "1");
    r.responder(mrSi);
    w.btnDelete->trigger();
    EXPECT_EQ(ahora("SELECT COUNT(*) FROM COMUN_IVA"), "0");

    // A list deletes the same way.
    Consulta(dm->datos, dm->transacion, "INSERT INTO COMUN_IVA (CODIGO, DESCRIPCION, PORCENTAJE) VALUES (2, 'REDUCIDO', 10)")
        .execute();
    commit();
    auto l = listaIva();
    DatosLista& lista = *l;
    ASSERT_TRUE(lista.irA(0));
    otroGraba("UPDATE COMUN_IVA SET DESCRIPCION = 'SUPER' WHERE CODIGO = 2");
    lista.borrar();
    try {
        lista.aplicarCambios();
        FAIL() << "se borró una copia antigua";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.esCambiadoEnOtroPuesto());
    }
    EXPECT_EQ(ahora("SELECT DESCRIPCION FROM COMUN_IVA"), "SUPER");
}

// Two users windows at two workstations, each taking the access to the users window away from
// the user the other works for, both past their checks before either writes: the one that
// writes second is refused with the window's message and writes nothing, so one user keeps the
// access. The same with deletions (a third user without the access stays).
TEST_F(PuestosVentanas, DosVentanasDeUsuariosNoDejanANadieSinEntrarEnUsuarios) {
    Tdm* aqui = dm;
    Tdm& alli = otroPuesto();
    for (const bool borrar : {false, true}) {
        SCOPED_TRACE(borrar ? "borrar" : "grabar");
        ejecutar("DELETE FROM USUARIOS");
        commit();
        CrearUsuario("ana", "a");
        CrearUsuario("luis", "l");
        if (borrar) CrearUsuario("eva", "e", {"PROHIBIR_ENTRAR_USUARIOS"});
        auto abrir = [&](Tdm& m, const char* usuario) {
            dm = &m;
            auto* w = new TfrmUsuarios;
            w->AbrirDatos();
            EXPECT_TRUE(w->qryDatos->localizar("USUARIO", usuario));
            w->dsDatos->refrescar();
            dm = aqui;
            return w;
        };
        auto quitar = [borrar](TfrmUsuarios* w) {
            if (borrar) {
                w->btnDelete->trigger();
            } else {
                w->Casilla("PROHIBIR_ENTRAR_USUARIOS")->click();
                w->btnpost->trigger();
            }
        };
        TfrmUsuarios* deAna = abrir(*aqui, "luis");   // ana, here, on luis
        TfrmUsuarios* deLuis = abrir(alli, "ana");    // luis, at the other workstation, on ana
        Respondedor r;
        r.responder(mrSi).responder(mrSi).responder(mrOk);
        {
            // While ana's question waits, luis passes his checks, answers and writes.
            AlPreguntar mientras([&] {
                dm = &alli;
                quitar(deLuis);
                dm = aqui;
            });
            quitar(deAna);
        }
        ASSERT_EQ(r.numVistos(), 3);
        EXPECT_EQ(r.vistos()[0].tipo, tmConfirmacion);
        EXPECT_EQ(r.vistos()[1].tipo, tmConfirmacion);
        EXPECT_EQ(r.ultimo().texto,
                  TfrmMensajes::TextoSinSaltos(QString::fromUtf8(
                      borrar ? ReglasUsuarios::kSinAccesoUsuariosBorrar : ReglasUsuarios::kSinAccesoUsuarios)));
        EXPECT_EQ(r.ultimo().tipo, tmError);
        EXPECT_EQ(ahora("SELECT LIST(TRIM(USUARIO) || PROHIBIR_ENTRAR_USUARIOS, ',') FROM "
                        "(SELECT USUARIO, PROHIBIR_ENTRAR_USUARIOS FROM USUARIOS ORDER BY USUARIO)"),
                  borrar ? "evaS,luisN" : "anaS,luisN");
        delete deAna;
        dm = &alli;
        delete deLuis;
        dm = aqui;
    }
}

// The same two changes at the very same moment: the workstation that writes while the other's
// unit holds the locked rows is refused at once, writes nothing, and the other one goes through.
TEST_F(PuestosVentanas, QuitarElAccesoAUsuariosMientrasOtroPuestoLoQuitaSeRechaza) {
    Tdm* aqui = dm;
    Tdm& alli = otroPuesto();
    CrearUsuario("ana", "a");
    CrearUsuario("luis", "l");
    auto quitarA = [](const char* usuario) {
        Consulta q(dm->datos, dm->transacion, "UPDATE USUARIOS SET PROHIBIR_ENTRAR_USUARIOS = 'S' WHERE USUARIO = :U");
        q.bind("U", usuario);
        q.execute();
    };
    bool rechazado = false;
    ReglasUsuarios::EscribirConservandoAcceso(
        [&] {
            quitarA("luis");
            dm = &alli;
            try {
                ReglasUsuarios::EscribirConservandoAcceso([&] { quitarA("ana"); }, false);
            } catch (const ErrorBD& e) {
                rechazado = e.esConflictoBloqueo();
            }
            dm = aqui;
        },
        false);
    commit();
    EXPECT_TRUE(rechazado);
    alli.transacion.commitRetaining();
    EXPECT_EQ(ahora("SELECT LIST(TRIM(USUARIO) || PROHIBIR_ENTRAR_USUARIOS, ',') FROM "
                    "(SELECT USUARIO, PROHIBIR_ENTRAR_USUARIOS FROM USUARIOS ORDER BY USUARIO)"),
              "anaN,luisS");
}
