// The bank file, its bank and branch dialogs, the bank-and-branch pickers and the IBAN
// calculator, driven as the user drives them (offscreen), on a real database.
#include "BdPrueba.h"
#include "Respondedor.h"
#include "iban.h"
#include "uAltaBancos.h"
#include "uBancos.h"
#include "uSucursales.h"
#include "ucalculoIBAN.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Runs `f` on the modal dialog of class D as soon as it is shown (the dialogs are modal: the
// code that opens them returns only once they close). Fails the test when none appears.
template <class D>
void AlAbrirse(std::function<void(D&)> f) {
    // A repeating timer polls the active modal widget every 5 ms, because the call that opens the
    // dialog runs its own event loop and returns only once the dialog closes. AlAbrirse must
    // therefore be called before that call. The timer and clock are heap-allocated because the
    // lambda runs after this function has returned.
    auto* t = new QTimer;
    auto* reloj = new QElapsedTimer;
    reloj->start();
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, reloj, f] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        // While no modal widget of class D is active and less than 5 s have passed, the timer
        // keeps polling. A modal of another class counts as not found until the time runs out.
        if (!d && reloj->elapsed() < 5000) return;
        t->stop();
        // deleteLater, not delete, because the timer is still emitting the signal that runs this
        // lambda.
        t->deleteLater();
        delete reloj;
        if (!d) {
            ADD_FAILURE() << "No se abrió el diálogo esperado";
            // After 5 s with no dialog of class D, whatever modal dialog is open is rejected, so
            // the blocking call returns and the test can go on and fail instead of hanging.
            if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) w->reject();
            return;
        }
        f(*d);
        // A dialog that the callback left open would hang the test.
        if (d->isVisible()) {
            ADD_FAILURE() << "El diálogo sigue abierto";
            d->reject();
        }
    });
    t->start();
}

// Seeds three banks and two branches of 2100 and commits them, so the other connection used by
// otroVe sees them. 0049 is given no branches, and several tests rely on that.
class Bancos : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // If the base setup failed fatally, no inserts run on a database that is not there.
        if (HasFatalFailure()) return;
        banco("2100", "CAIXABANK", "1", "CAIXESBBXXX");
        // A null suffix is bound as an empty QVariant and stored as NULL;
        // BuscarBancoSucursalSufijo later returns "000" for this bank.
        banco("0049", "SANTANDER", nullptr, "BSCHESMM");
        banco("0081", "SABADELL", "2", "BSABESBB");
        sucursal("2100", "0418", "OFICINA CENTRO", "08001");
        sucursal("2100", "0001", "PRINCIPAL", "08002");
        commit();
    }
    void banco(const char* c, const char* d, const char* s, const char* w) {
        Consulta q(dm->datos, dm->transacion,
                   "insert into COMUN_BANCOS (CODBANCO, DESBANCO, SUFIJO, SWIFT) values (:c, :d, :s, :w)");
        q.bind("c", c).bind("d", d).bind("s", s ? QVariant(s) : QVariant()).bind("w", w).execute();
    }
    void sucursal(const char* b, const char* c, const char* d, const char* p) {
        Consulta q(dm->datos, dm->transacion,
                   "insert into COMUN_SUCURSALES (CODBANCO, CODSUCUR, DESSUCUR, CODPOSTAL) values (:b, :c, :d, :p)");
        q.bind("b", b).bind("c", c).bind("d", d).bind("p", p).execute();
    }
    // What another workstation sees: only what has been committed.
    QVariant otroVe(const QString& sql) {
        Tdm& o = otroPuesto();
        // The other connection commits its own transaction first, so it reads a fresh view; that
        // view shows only what the window's connection has committed, so a value read here proves
        // the window committed it.
        o.transacion.commitRetaining();
        Consulta q(o.datos, o.transacion, sql);
        // Gives the first column of the first row, or a null QVariant when the statement returns
        // no row.
        return q.abrirPrimera() ? q.campo(0).toVariant() : QVariant();
    }
    int cuenta(const QString& sql) { return valor(sql).toInt(); }

    // The bank file opened as the main window opens it.
    std::unique_ptr<TfrmBancos> fichero(const QString& banco = "CAJA", const QString& sucursal = "OFIC") {
        // Opened and positioned on the given codes as the main window does, then shown, so that
        // focus and visibility checks work offscreen.
        auto f = std::make_unique<TfrmBancos>();
        f->Abrir();
        f->Posicionar(banco, sucursal);
        f->show();
        return f;
    }
};

// --- bank dialog ------------------------------------------------------------------------------

struct CasoBanco {
    const char* codigo;
    const char* nombre;
    const char* swift;
    // Typed into the suffix field; the stored suffix is given in sufijoGuardado.
    const char* sufijo;
    // Expected error text; an empty text means the case must be accepted with no message at all.
    QString mensaje;        // empty: accepted
    // Code as read back from the table, e.g. "0021" for a typed "21"; null in refused cases.
    const char* guardado;   // CODBANCO stored
    // SUFIJO as read back, zero-padded to three: "" gives "000", "45" gives "045".
    const char* sufijoGuardado;
    // "codigo" or "nombre" name those fields; any other value means the BIC field.
    const char* foco;       // field focused by the message
};

// All cases use one file window in order, so each accepted bank stays in the table and the grid. "
// 49" is refused as existing because it is taken as "0049", SANTANDER's code. Each refused case
// must leave both the table count and the grid's row count as they were.
TEST_F(Bancos, AltaDeBancoComprobacionesYValoresGuardados) {
    const CasoBanco casos[] = {
        // Two digits are stored with two zeros in front; a BIC of exactly 8 characters and a
        // one-character suffix (padded to three) are accepted.
        {"21", "nuevo banco", "abcdesmm", "1", {}, "0021", "001", nullptr},
        {"300", "TRES", "ABCDESMMXXX", "", {}, "300", "000", nullptr},
        {"102", "CIENTO DOS", "ABCDESMMXXX", "45", {}, "102", "045", nullptr},
        {"5", "CINCO", "ABCDESMM", "123", {}, "0005", "123", nullptr},
        {"", "SIN CODIGO", "ABCDESMM", "", TextosBancos::kFaltaCodigoBanco, nullptr, nullptr, "codigo"},
        {"55", "", "ABCDESMM", "", TextosBancos::kFaltaNombreBanco, nullptr, nullptr, "nombre"},
        {"55", "X", "", "", TextosBancos::kFaltaBic, nullptr, nullptr, "swift"},
        {"55", "X", "ABCDESM", "", TextosBancos::kBicCorto, nullptr, nullptr, "swift"},
        {"2100", "OTRA", "ABCDESMM", "", TextosBancos::kBancoExiste, nullptr, nullptr, "codigo"},
        {" 49", "OTRA", "ABCDESMM", "", TextosBancos::kBancoExiste, nullptr, nullptr, "codigo"},
        // The checks are made in order: the first failing one is shown.
        {"", "", "", "", TextosBancos::kFaltaCodigoBanco, nullptr, nullptr, "codigo"},
    };
    auto f = fichero();
    for (const auto& c : casos) {
        // SCOPED_TRACE adds the case's inputs to any failure message from this iteration.
        SCOPED_TRACE(std::string("codigo '") + c.codigo + "' nombre '" + c.nombre + "' swift '" + c.swift + "'");
        const int antes = cuenta("select count(*) from COMUN_BANCOS");
        const int filas = f->qryDatos->numFilas();
        Respondedor r;
        // A message is expected only in refused cases, and it is answered OK.
        if (!c.mensaje.isEmpty()) r.responder(mrOk);
        // Registered before AltaBanco, because AltaBanco blocks until the dialog closes.
        AlAbrirse<TfrmAltaBancos>([&](TfrmAltaBancos& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Alta y Modificación de Bancos"));
            EXPECT_TRUE(d.edCodigo->isEnabled());
            // Typed as the user types: letters come out in capitals.
            QTest::keyClicks(d.edCodigo, c.codigo);
            QTest::keyClicks(d.edNombre, c.nombre);
            QTest::keyClicks(d.edSwift, c.swift);
            QTest::keyClicks(d.edSufijo, c.sufijo);
            // In accepted cases this click closes the dialog, and the callback ends with no
            // message seen.
            d.btnAceptar->click();
            if (c.mensaje.isEmpty()) {
                EXPECT_EQ(r.numVistos(), 0);
                return;
            }
            ASSERT_EQ(r.numVistos(), 1);
            EXPECT_EQ(r.ultimo().texto, c.mensaje);
            EXPECT_EQ(r.ultimo().tipo, int(tmError));
            EXPECT_EQ(r.ultimo().botones, int(bmOk));
            // The dialog stays open, with the focus on the field of the message.
            EXPECT_TRUE(d.isVisible());
            // Picks the field that should have the focus for the case's message.
            QLineEdit* esperado = QString(c.foco) == "codigo" ? d.edCodigo
                                  : QString(c.foco) == "nombre" ? d.edNombre : d.edSwift;
            EXPECT_EQ(d.focusWidget(), esperado);
            // Cerrar closes the refused dialog so AltaBanco returns; this also discards the
            // insert.
            d.btnCerrar->click();
        });
        // Opens the dialog modally and returns when it closes; the callback registered above runs
        // while it is open.
        f->AltaBanco();
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(cuenta("select count(*) from COMUN_BANCOS"), antes);
            // The row added to the grid for the new bank is removed again when the dialog is
            // closed without saving.
            EXPECT_EQ(f->qryDatos->numFilas(), filas);   // no row left behind
            continue;
        }
        // Stored, committed (another workstation sees it) and current in the list.
        const QString sql = QString("select %1 from COMUN_BANCOS where CODBANCO = '%2'");
        // The suffix is read through the other connection to prove the insert was committed; the
        // remaining reads use the test's own connection.
        EXPECT_EQ(otroVe(sql.arg("SUFIJO", c.guardado)).toString(), QString(c.sufijoGuardado));
        EXPECT_EQ(valor(sql.arg("DESBANCO", c.guardado)).toString(), QString(c.nombre).toUpper());
        EXPECT_EQ(valor(sql.arg("SWIFT", c.guardado)).toString(), QString(c.swift).toUpper());
        EXPECT_EQ(f->BancoActual(), QString(c.guardado));
        EXPECT_EQ(f->qryDatos->numFilas(), filas + 1);
        // After the save the grid holds the new bank as its current row and has no unsaved
        // changes.
        EXPECT_FALSE(f->qryDatos->cambiosPendientes());
    }
}

// The code is padded when editing ends. editingFinished is emitted directly rather than moving the
// focus away: "301" becomes "0301" while "300" and "102" stay as typed, and "12345" is kept whole.
TEST_F(Bancos, CodigoDelBancoSeRellenaAlSalirDelCampo) {
    auto f = fichero();
    f->qryDatos->insertar();
    // Built on a grid already in insert and shown without exec, so it is not modal and the test
    // drives it without AlAbrirse.
    TfrmAltaBancos d(*f->qryDatos, true);
    d.show();
    const struct { const char* tecleado; const char* queda; } casos[] = {
        {"7", "0007"}, {"21", "0021"}, {"300", "300"}, {"102", "102"}, {"301", "0301"}, {"12345", "12345"}};
    for (const auto& c : casos) {
        d.edCodigo->clear();
        d.edCodigo->setFocus();
        QTest::keyClicks(d.edCodigo, c.tecleado);
        emit d.edCodigo->editingFinished();
        EXPECT_EQ(d.edCodigo->text(), QString(c.queda)) << c.tecleado;
    }
    d.btnCerrar->click();
    // Cerrar leaves the grid out of the insert started before the dialog was built.
    EXPECT_FALSE(f->qryDatos->editando());
}

// When modifying, the code field is disabled and filled in. The suffix shows "2" as stored, and
// after Aceptar it is saved as "002" even though it was not touched.
TEST_F(Bancos, ModificarBancoNoCambiaElCodigo) {
    auto f = fichero("0081", {});
    ASSERT_EQ(f->BancoActual(), QStringLiteral("0081"));
    Respondedor r;
    AlAbrirse<TfrmAltaBancos>([&](TfrmAltaBancos& d) {
        EXPECT_FALSE(d.edCodigo->isEnabled());
        EXPECT_EQ(d.edCodigo->text(), QStringLiteral("0081"));
        EXPECT_EQ(d.edNombre->text(), QStringLiteral("SABADELL"));
        EXPECT_EQ(d.edSufijo->text(), QStringLiteral("2"));
        d.edNombre->clear();
        QTest::keyClicks(d.edNombre, "banco sabadell");
        d.edSwift->clear();
        QTest::keyClicks(d.edSwift, "bsabesbbxxx");
        d.btnAceptar->click();   // an existing code is no duplicate when modifying
    });
    // The bank current in the file (0081) is the one the dialog edits.
    f->ModificarBanco();
    EXPECT_EQ(r.numVistos(), 0);
    EXPECT_EQ(otroVe("select DESBANCO from COMUN_BANCOS where CODBANCO = '0081'").toString(),
              QStringLiteral("BANCO SABADELL"));
    EXPECT_EQ(valor("select SWIFT from COMUN_BANCOS where CODBANCO = '0081'").toString(), QStringLiteral("BSABESBBXXX"));
    EXPECT_EQ(valor("select SUFIJO from COMUN_BANCOS where CODBANCO = '0081'").toString(), QStringLiteral("002"));
    EXPECT_EQ(f->qryDatos->valor("DESBANCO").toString(), QStringLiteral("BANCO SABADELL"));

    // "&Cerrar" leaves the bank as it was; so does the BIC check that fails first.
    r.responder(mrOk);
    AlAbrirse<TfrmAltaBancos>([&](TfrmAltaBancos& d) {
        d.edSwift->clear();
        QTest::keyClicks(d.edSwift, "BSAB");
        d.btnAceptar->click();
        EXPECT_EQ(r.ultimo().texto, TextosBancos::kBicCorto);
        d.edNombre->clear();
        QTest::keyClicks(d.edNombre, "NO SE GUARDA");
        d.btnCerrar->click();
    });
    f->ModificarBanco();
    EXPECT_EQ(valor("select DESBANCO from COMUN_BANCOS where CODBANCO = '0081'").toString(),
              QStringLiteral("BANCO SABADELL"));
    EXPECT_EQ(f->qryDatos->valor("DESBANCO").toString(), QStringLiteral("BANCO SABADELL"));
    EXPECT_FALSE(f->qryDatos->cambiosPendientes());
}

// Esc closes the dialog as Cerrar does: the grid loses the new row and nothing is stored.
TEST_F(Bancos, EscEnElDialogoDeBancoCancelaElAlta) {
    auto f = fichero();
    const int filas = f->qryDatos->numFilas();
    AlAbrirse<TfrmAltaBancos>([&](TfrmAltaBancos& d) {
        QTest::keyClicks(d.edCodigo, "9999");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    f->AltaBanco();
    EXPECT_EQ(f->qryDatos->numFilas(), filas);
    EXPECT_EQ(cuenta("select count(*) from COMUN_BANCOS where CODBANCO = '9999'"), 0);
}

TEST_F(Bancos, UnRechazoDeLaBaseSeMuestraYNoDejaFilasFantasma) {
    auto f = fichero();
    const int filas = f->qryDatos->numFilas();
    // Any refusal of the database at writing time (here a statement it cannot run).
    f->UpdateSql->InsertSQL = "insert into COMUN_BANCOS_NO_EXISTE (CODBANCO) values (:CODBANCO)";
    Respondedor r;
    r.responder(mrOk);
    AlAbrirse<TfrmAltaBancos>([&](TfrmAltaBancos& d) {
        QTest::keyClicks(d.edCodigo, "77");
        QTest::keyClicks(d.edNombre, "X");
        QTest::keyClicks(d.edSwift, "ABCDESMM");
        d.btnAceptar->click();
    });
    f->AltaBanco();
    // The database's refusal is shown once as an error, the grid drops the pending row, and no row
    // "0077" ("77" padded) exists.
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().tipo, int(tmError));
    EXPECT_FALSE(f->qryDatos->cambiosPendientes());
    EXPECT_EQ(f->qryDatos->numFilas(), filas);
    EXPECT_EQ(cuenta("select count(*) from COMUN_BANCOS where CODBANCO = '0077'"), 0);
}

// --- branch dialog ----------------------------------------------------------------------------

struct CasoSucursal {
    // Code of the bank the file is positioned on before the branch dialog opens.
    const char* banco;
    const char* codigo;
    const char* nombre;
    const char* postal;
    // Expected error text; empty means accepted.
    QString mensaje;
    // Branch code as read back, padded to four: "1" gives "0001".
    const char* guardado;
    // true when the message should leave the focus on the code field, false for the name field.
    bool focoEnCodigo;
};

// Each case opens a new file window on its bank; qryDatos2 is that bank's branch grid. "418" is
// stored as "0418", so it clashes with an existing branch in 2100 but is accepted in 0081.
TEST_F(Bancos, AltaDeSucursalComprobacionesYValoresGuardados) {
    const CasoSucursal casos[] = {
        {"0049", "1", "madrid centro", "28001", {}, "0001", false},
        {"2100", "7", "NUEVA", "", {}, "0007", false},
        // The same code in another bank is another branch.
        {"0081", "418", "SABADELL 418", "08001", {}, "0418", false},
        {"2100", "418", "REPETIDA", "", TextosBancos::kSucursalExiste, nullptr, true},
        {"2100", "", "SIN CODIGO", "", TextosBancos::kFaltaCodigoSucursal, nullptr, true},
        {"2100", "9", "", "", TextosBancos::kFaltaNombreSucursal, nullptr, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + "/" + c.codigo + " '" + c.nombre + "'");
        auto f = fichero(c.banco, {});
        ASSERT_EQ(f->BancoActual(), QString(c.banco));
        const int filas = f->qryDatos2->numFilas();
        const int antes = cuenta("select count(*) from COMUN_SUCURSALES");
        Respondedor r;
        if (!c.mensaje.isEmpty()) r.responder(mrOk);
        // The dialog knows its bank through banco(), since the branch code is unique only within a
        // bank.
        AlAbrirse<TfrmSucursal>([&](TfrmSucursal& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Alta y Modificación de Sucursales"));
            EXPECT_EQ(d.banco(), QString(c.banco));
            EXPECT_EQ(d.focusWidget(), d.edCodigo);   // the code can be typed: focus on it
            QTest::keyClicks(d.edCodigo, c.codigo);
            QTest::keyClicks(d.edNombre, c.nombre);
            QTest::keyClicks(d.edPostal, c.postal);
            d.btnAceptar->click();
            if (c.mensaje.isEmpty()) return;
            ASSERT_EQ(r.numVistos(), 1);
            EXPECT_EQ(r.ultimo().texto, c.mensaje);
            EXPECT_EQ(r.ultimo().tipo, int(tmError));
            EXPECT_TRUE(d.isVisible());
            // A missing or repeated code moves the focus to the code field; a missing name moves
            // it to the name field.
            EXPECT_EQ(d.focusWidget(), c.focoEnCodigo ? d.edCodigo : d.edNombre);
            d.btnCerrar->click();
        });
        f->btnAltaSucursal->click();
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(cuenta("select count(*) from COMUN_SUCURSALES"), antes);
            EXPECT_EQ(f->qryDatos2->numFilas(), filas);
            continue;
        }
        EXPECT_EQ(r.numVistos(), 0);
        const QString sql = QString("select %1 from COMUN_SUCURSALES where CODBANCO = '%2' and CODSUCUR = '%3'");
        EXPECT_EQ(otroVe(sql.arg("DESSUCUR", c.banco, c.guardado)).toString(), QString(c.nombre).toUpper());
        // coalesce turns NULL into "-", so a case with no postal code typed expects NULL to be
        // stored.
        EXPECT_EQ(valor(sql.arg("coalesce(CODPOSTAL, '-')", c.banco, c.guardado)).toString(),
                  *c.postal ? QString(c.postal) : QStringLiteral("-"));
        EXPECT_EQ(f->SucursalActual(), QString(c.guardado));
        EXPECT_EQ(f->qryDatos2->numFilas(), filas + 1);
    }
}

// When modifying, the code is disabled and the focus starts on the name. The bank still has 2
// branches afterwards, so the save updated the row instead of adding one.
TEST_F(Bancos, ModificarSucursal) {
    auto f = fichero("2100", "0418");
    ASSERT_EQ(f->SucursalActual(), QStringLiteral("0418"));
    AlAbrirse<TfrmSucursal>([&](TfrmSucursal& d) {
        EXPECT_FALSE(d.edCodigo->isEnabled());
        EXPECT_EQ(d.focusWidget(), d.edNombre);
        EXPECT_EQ(d.edNombre->text(), QStringLiteral("OFICINA CENTRO"));
        d.edNombre->clear();
        QTest::keyClicks(d.edNombre, "diagonal");
        d.edPostal->clear();
        QTest::keyClicks(d.edPostal, "08008");
        d.btnAceptar->click();   // the branch's own code is no duplicate
    });
    Respondedor r;
    f->btnModiSucursal->click();
    EXPECT_EQ(r.numVistos(), 0);
    EXPECT_EQ(otroVe("select DESSUCUR || '/' || CODPOSTAL from COMUN_SUCURSALES where CODBANCO = '2100' and "
                     "CODSUCUR = '0418'").toString(),
              QStringLiteral("DIAGONAL/08008"));
    EXPECT_EQ(cuenta("select count(*) from COMUN_SUCURSALES where CODBANCO = '2100'"), 2);
}

// A bank just added has no branches, so a new branch can be added but none can be modified. The
// branch "12" is then stored as "0012" under the new bank and becomes the current one.
TEST_F(Bancos, SucursalDeUnBancoRecienDadoDeAlta) {
    auto f = fichero();
    AlAbrirse<TfrmAltaBancos>([&](TfrmAltaBancos& d) {
        QTest::keyClicks(d.edCodigo, "3058");
        QTest::keyClicks(d.edNombre, "CAJAMAR");
        QTest::keyClicks(d.edSwift, "CCRIES2A");
        d.btnAceptar->click();
    });
    f->AltaBanco();
    ASSERT_EQ(f->BancoActual(), QStringLiteral("3058"));
    EXPECT_EQ(f->qryDatos2->numFilas(), 0);
    EXPECT_TRUE(f->btnAltaSucursal->isEnabled());
    EXPECT_FALSE(f->btnModiSucursal->isEnabled());
    AlAbrirse<TfrmSucursal>([&](TfrmSucursal& d) {
        QTest::keyClicks(d.edCodigo, "12");
        QTest::keyClicks(d.edNombre, "ALMERIA");
        d.btnAceptar->click();
    });
    f->btnAltaSucursal->click();
    EXPECT_EQ(otroVe("select DESSUCUR from COMUN_SUCURSALES where CODBANCO = '3058' and CODSUCUR = '0012'")
                  .toString(),
              QStringLiteral("ALMERIA"));
    EXPECT_EQ(f->SucursalActual(), QStringLiteral("0012"));
}

// --- the bank file ----------------------------------------------------------------------------

TEST_F(Bancos, FicheroColumnasYTitulo) {
    auto f = fichero();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Fichero de Bancos y Sucursales"));
    auto titulos = [](QTableView* g) {
        QStringList t;
        for (int i = 0; i < g->model()->columnCount(); ++i)
            t << g->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        return t;
    };
    // Both grids have NoEditTriggers, so changes go only through the dialogs.
    EXPECT_EQ(titulos(f->grBancos), QStringList({"Banco", "Nombre", "Sufijo", "Bic/Swift"}));
    f->Posicionar("2100", {});
    EXPECT_EQ(titulos(f->grSucursales), QStringList({"Sucursal", "Nombre"}));
    EXPECT_EQ(int(f->grBancos->editTriggers()), int(QAbstractItemView::NoEditTriggers));
    EXPECT_EQ(int(f->grSucursales->editTriggers()), int(QAbstractItemView::NoEditTriggers));
    // The branches follow the bank chosen in the grid.
    EXPECT_EQ(f->qryDatos2->numFilas(), 2);
    const int fila = f->qryDatos->fila();
    // Chooses row 1 when row 0 is current and row 0 otherwise, so the selection really changes and
    // the current bank leaves 2100.
    f->grBancos->setCurrentIndex(f->grBancos->model()->index(fila == 0 ? 1 : 0, 0));
    EXPECT_NE(f->BancoActual(), QStringLiteral("2100"));
}

// Each case types into one of the four search fields, chosen through a member pointer. The text is
// turned into capitals and the grids move to the first row that begins with it; the bank row count
// stays the same, so the grid is not filtered. "21" also moves the branch grid to 0001.
TEST_F(Bancos, BusquedaParcialMueveLaRejillaSinFiltrar) {
    auto f = fichero();
    const int bancos = f->qryDatos->numFilas();
    const struct { QLineEdit* TfrmBancos::*ed; const char* texto; const char* banco; const char* sucursal; } casos[] = {
        {&TfrmBancos::edNomBanco, "sant", "0049", ""},   // typed in lower case: searched in capitals
        {&TfrmBancos::edNomBanco, "SA", "0049", ""},     // the first row whose name begins so
        {&TfrmBancos::edNomBanco, "SAB", "0081", ""},
        {&TfrmBancos::edCodBanco, "00", "0049", ""},
        {&TfrmBancos::edCodBanco, "21", "2100", "0001"},
        {&TfrmBancos::edNomSucursal, "ofi", "2100", "0418"},
        {&TfrmBancos::edCodSucursal, "000", "2100", "0001"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QLineEdit* ed = (*f).*(c.ed);
        ed->clear();
        ed->setFocus();
        QTest::keyClicks(ed, c.texto);
        EXPECT_EQ(ed->text(), QString(c.texto).toUpper());
        EXPECT_EQ(f->BancoActual(), QString(c.banco));
        EXPECT_EQ(f->SucursalActual(), QString(c.sucursal));
        EXPECT_EQ(f->qryDatos->numFilas(), bancos);
    }
    // A text that no row begins with leaves the rows where they were.
    QTest::keyClicks(f->edCodSucursal, "9");
    EXPECT_EQ(f->SucursalActual(), QStringLiteral("0001"));
    QTest::keyClicks(f->edCodBanco, "9");
    EXPECT_EQ(f->edCodBanco->text(), QStringLiteral("219"));
    EXPECT_EQ(f->BancoActual(), QStringLiteral("2100"));
    EXPECT_EQ(f->qryDatos->numFilas(), bancos);
    // Every row begins with an emptied text: back to the first one.
    f->edCodBanco->clear();
    EXPECT_EQ(f->qryDatos->fila(), 0);
}

// Adds 600 banks with codes 9000 to 9599 and names "BANCO 000" to "BANCO 599", then searches a
// list ordered by code. "BANCO 59" is found at 9590 ("BANCO 590"), the first match in that order.
TEST_F(Bancos, LocalizarParcialTraeLasFilasQueFaltan) {
    for (int i = 0; i < 600; ++i)
        banco(QString("9%1").arg(i, 3, 10, QChar('0')).toLatin1().constData(),
              QString("BANCO %1").arg(i, 3, 10, QChar('0')).toLatin1().constData(), nullptr, "ABCDESMM");
    commit();
    DatosLista d(dm->datos, dm->transacion);
    d.setSql("select * from COMUN_BANCOS order by CODBANCO");
    d.open();
    EXPECT_TRUE(LocalizarParcial(d, "DESBANCO", "BANCO 59"));
    EXPECT_EQ(d.valor("CODBANCO").toString(), QStringLiteral("9590"));
    // Unlike the window's search fields, the text is not put in capitals here, so "banco" finds
    // nothing and the current row stays at 9590.
    EXPECT_FALSE(LocalizarParcial(d, "DESBANCO", "banco"));   // compared as stored
    EXPECT_EQ(d.valor("CODBANCO").toString(), QStringLiteral("9590"));
    EXPECT_TRUE(LocalizarParcial(d, "DESBANCO", ""));
    EXPECT_EQ(d.fila(), 0);
    // A column the list does not have gives false.
    EXPECT_FALSE(LocalizarParcial(d, "NO_EXISTE", "X"));
}

// BuscarBancoSucursal shows the file on the codes passed in and writes back the bank and branch
// that are current when it closes, however it is closed. Typing "SANT" then pressing Esc gives
// 0049 with an empty branch, because 0049 has no branches.
TEST_F(Bancos, BuscarBancoSucursalDevuelveLoActualAlCerrar) {
    const struct {
        const char *banco, *sucursal;
        std::function<void(TfrmBancos&)> accion;
        const char *bancoSale, *sucursalSale;
    } casos[] = {
        {"CAJA", "OFIC", [](TfrmBancos& d) { d.btnAceptar->click(); }, "CAJA", "OFIC"},
        {"2100", "0418", [](TfrmBancos& d) { d.btnAceptar->click(); }, "2100", "0418"},
        {"2100", "0418",
         [](TfrmBancos& d) {
             QTest::keyClicks(d.edCodSucursal, "0001");
             d.btnAceptar->click();
         },
         "2100", "0001"},
        // Closing any other way is no cancel: the rows then current come back.
        {"2100", "0001",
         [](TfrmBancos& d) {
             QTest::keyClicks(d.edNomBanco, "SANT");
             QTest::keyClick(&d, Qt::Key_Escape);
         },
         "0049", ""},
        {"2100", "0001", [](TfrmBancos& d) { d.close(); }, "2100", "0001"},
        // A bank without branches gives an empty branch.
        {"0049", "0001", [](TfrmBancos& d) { d.btnAceptar->click(); }, "0049", ""},
        // A code not in the file leaves the list on its first rows.
        {"8888", "", [](TfrmBancos& d) { d.btnAceptar->click(); }, "CAJA", "OFIC"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + "/" + c.sucursal);
        // Copied into variables because BuscarBancoSucursal writes its results into them.
        QString banco = c.banco, sucursal = c.sucursal;
        AlAbrirse<TfrmBancos>([&](TfrmBancos& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Fichero de Bancos y Sucursales"));
            c.accion(d);
        });
        BuscarBancoSucursal(banco, sucursal);
        EXPECT_EQ(banco, QString(c.bancoSale));
        EXPECT_EQ(sucursal, QString(c.sucursalSale));
    }
}

// The suffix is returned padded to three: the stored "1" gives "001", a NULL gives "000". The file
// is shown under another title in this use.
TEST_F(Bancos, BuscarBancoSucursalSufijo) {
    const struct { const char *banco, *sufijo; } casos[] = {
        {"2100", "001"},   // stored "1" (written before the dialog padded suffixes)
        {"0049", "000"},   // no suffix
        {"0081", "002"},
    };
    for (const auto& c : casos) {
        // The suffix starts as "X" so the check shows it was overwritten.
        QString banco = c.banco, sucursal, sufijo = "X";
        AlAbrirse<TfrmBancos>([&](TfrmBancos& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Banco/Sucursal receptor del fichero"));
            d.btnAceptar->click();
        });
        BuscarBancoSucursalSufijo(banco, sucursal, sufijo);
        EXPECT_EQ(banco, QString(c.banco));
        EXPECT_EQ(sufijo, QString(c.sufijo)) << c.banco;
    }
}

// --- IBAN calculator --------------------------------------------------------------------------

struct CasoCalculo {
    // Codes as typed into the calculator's four fields.
    const char *banco, *sucursal, *dc, *cuenta;
    bool aceptada;
    QString mensaje;
    // Expected country code and check digits only (e.g. "ES91"), not the full IBAN.
    const char* iban = nullptr;
    const char* bancoSale = nullptr;
    const char* sucursalSale = nullptr;
    const char* dcSale = nullptr;
    const char* cuentaSale = nullptr;
};

// The control digits and IBAN check digits for the short account are computed with the library's
// own functions, so that case needs no digits worked out by hand. The first two cases give the
// same result because "418" and "200051332" are padded to "0418" and "0200051332".
TEST_F(Bancos, CalculadoraIban) {
    // Right control digits for a three-digit account, padded to ten with seven zeros.
    const QString dc123 = DigitosControlCCC("2100", "0418", "0000000123");
    // The QByteArrays are kept alive here because the cases hold their constData pointers.
    const QByteArray dcCorto = dc123.toLatin1();
    const QString ibanCorto = "ES" + DigitosControlIban("21000418" + dc123 + "0000000123", "ES");
    const QByteArray ibanCortoB = ibanCorto.toLatin1();
    const CasoCalculo casos[] = {
        {"2100", "0418", "45", "0200051332", true, {}, "ES91", "2100", "0418", "45", "0200051332"},
        {"2100", "418", "45", "200051332", true, {}, "ES91", "2100", "0418", "45", "0200051332"},
        {"2100", "0418", dcCorto.constData(), "123", true, {}, ibanCortoB.constData(), "2100", "0418",
         dcCorto.constData(), "0000000123"},
        {"2100", "0418", "44", "0200051332", false, TextosBancos::kDigitoIncorrecto + "45", nullptr},
        {"", "0418", "45", "0200051332", false, TextosBancos::kCuentaIncorrecta, nullptr},
        {"2100", "0418", "45", "", false, TextosBancos::kCuentaIncorrecta, nullptr},
        {"2100", "0418", "", "0200051332", false, TextosBancos::kCuentaIncorrecta, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.sucursal + " " + c.dc + " " + c.cuenta);
        TfrmCalculoIban d;
        d.show();
        EXPECT_EQ(d.focusWidget(), d.edBanco);
        QTest::keyClicks(d.edBanco, c.banco);
        QTest::keyClicks(d.edSucursal, c.sucursal);
        QTest::keyClicks(d.edDc, c.dc);
        QTest::keyClicks(d.edCuenta, c.cuenta);
        Respondedor r;
        // Refused cases expect one OK error message, and the dialog stays open.
        if (!c.aceptada) r.responder(mrOk);
        d.btnCalcular->click();
        EXPECT_EQ(d.Aceptada(), c.aceptada);
        if (!c.aceptada) {
            ASSERT_EQ(r.numVistos(), 1);
            EXPECT_EQ(r.ultimo().texto, c.mensaje);
            EXPECT_EQ(r.ultimo().tipo, int(tmError));
            EXPECT_EQ(r.ultimo().botones, int(bmOk));
            EXPECT_TRUE(d.isVisible());   // the dialog stays
            continue;
        }
        EXPECT_EQ(r.numVistos(), 0);
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        const ResultadoCalculoIban& res = d.Resultado();
        EXPECT_EQ(res.iban, QString(c.iban));
        EXPECT_EQ(res.banco, QString(c.bancoSale));
        EXPECT_EQ(res.sucursal, QString(c.sucursalSale));
        EXPECT_EQ(res.dc, QString(c.dcSale));
        EXPECT_EQ(res.cuenta, QString(c.cuentaSale));
    }
}

// Control digits "54" are refused with a message naming "45" and the focus moves to that field.
// Typing "45" and calculating again is accepted with no new message: the count stays at 1.
TEST_F(Bancos, CalculadoraCorrigeElDigitoDeControl) {
    TfrmCalculoIban d;
    d.show();
    QTest::keyClicks(d.edBanco, "2100");
    QTest::keyClicks(d.edSucursal, "0418");
    QTest::keyClicks(d.edDc, "54");
    QTest::keyClicks(d.edCuenta, "0200051332");
    Respondedor r;
    r.responder(mrOk);
    d.btnCalcular->click();
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto,
              QStringLiteral(" La cuenta de bancaria no es correcta, el dígito de control debería ser el: 45"));
    EXPECT_EQ(d.focusWidget(), d.edDc);
    EXPECT_FALSE(d.Aceptada());
    d.edDc->clear();
    QTest::keyClicks(d.edDc, "45");
    d.btnCalcular->click();
    EXPECT_EQ(r.numVistos(), 1);
    EXPECT_TRUE(d.Aceptada());
    EXPECT_EQ(d.Resultado().iban, QStringLiteral("ES91"));
}

// Each field drops anything but digits and stops at its length, 4 for bank and branch, 2 for the
// control digits and 10 for the account, so "ES91" becomes "91".
TEST_F(Bancos, CalculadoraSoloAceptaDigitos) {
    TfrmCalculoIban d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Calcular IBAN a partir de un CCC"));
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(d.lbTitulo->text(), QStringLiteral("Calcular IBAN a partir de un número de cuenta corriente ( ccc )"));
    const struct { QLineEdit* TfrmCalculoIban::*ed; const char* tecleado; const char* queda; } casos[] = {
        {&TfrmCalculoIban::edBanco, "2a1-0 0", "2100"},
        {&TfrmCalculoIban::edBanco, "123456", "1234"},
        {&TfrmCalculoIban::edSucursal, "04x18", "0418"},
        {&TfrmCalculoIban::edDc, "456", "45"},
        {&TfrmCalculoIban::edCuenta, "02000513329999", "0200051332"},
        {&TfrmCalculoIban::edCuenta, "ES91", "91"},
    };
    for (const auto& c : casos) {
        QLineEdit* ed = d.*(c.ed);
        ed->clear();
        QTest::keyClicks(ed, c.tecleado);
        EXPECT_EQ(ed->text(), QString(c.queda)) << c.tecleado;
    }
    // Backspace works as usual on the filtered field: "91" becomes "9".
    QTest::keyClick(d.edCuenta, Qt::Key_Backspace);
    EXPECT_EQ(d.edCuenta->text(), QStringLiteral("9"));
}

TEST_F(Bancos, CalculadoraConElFicheroDeBancos) {
    TfrmCalculoIban d;
    d.show();
    // The file opens with empty codes; the bank and branch current when it closes come in.
    AlAbrirse<TfrmBancos>([&](TfrmBancos& f) {
        QTest::keyClicks(f.edCodBanco, "2100");
        QTest::keyClicks(f.edCodSucursal, "0418");
        f.btnAceptar->click();
    });
    // btnBuscar opens the bank file modally; on return the chosen codes are copied in and the
    // focus moves to the control digits.
    d.btnBuscar->click();
    EXPECT_EQ(d.edBanco->text(), QStringLiteral("2100"));
    EXPECT_EQ(d.edSucursal->text(), QStringLiteral("0418"));
    EXPECT_EQ(d.focusWidget(), d.edDc);
    QTest::keyClicks(d.edDc, "45");
    QTest::keyClicks(d.edCuenta, "200051332");
    d.btnCalcular->click();
    ASSERT_TRUE(d.Aceptada());
    EXPECT_EQ(d.Resultado().iban, QStringLiteral("ES91"));

    // The office's cash pseudo-account has no control digits.
    TfrmCalculoIban caja;
    caja.show();
    // elegirBancoSucursal replaces the file picker; it gets the fields' current texts (empty here)
    // and writes the chosen codes back.
    caja.elegirBancoSucursal = [](QString& b, QString& s) {
        EXPECT_TRUE(b.isEmpty());
        EXPECT_TRUE(s.isEmpty());
        b = Iban::kCaja;
        s = Iban::kOficina;
    };
    caja.btnBuscar->click();
    // For the cash pseudo-account, "0" and "1" are accepted, and the result carries kCaja both as
    // its IBAN and as its bank.
    QTest::keyClicks(caja.edDc, "0");
    QTest::keyClicks(caja.edCuenta, "1");
    caja.btnCalcular->click();
    ASSERT_TRUE(caja.Aceptada());
    EXPECT_EQ(caja.Resultado().iban, Iban::kCaja);
    EXPECT_EQ(caja.Resultado().banco, Iban::kCaja);

    // A picker that brings back no bank leaves the texts alone.
    TfrmCalculoIban nada;
    nada.show();
    QTest::keyClicks(nada.edBanco, "12");
    // A picker that leaves the bank empty makes the calculator keep the "12" already typed.
    nada.elegirBancoSucursal = [](QString&, QString&) {};
    nada.btnBuscar->click();
    EXPECT_EQ(nada.edBanco->text(), QStringLiteral("12"));
}

// AbrirCalculoIban leaves every output as it was when the dialog is cancelled and sets aceptada to
// false. On acceptance it writes the padded parts, and ValidarIban accepts them together.
TEST_F(Bancos, AbrirCalculoIbanAceptaOCancela) {
    QString iban = "-", banco = "-", sucursal = "-", dc = "-", cuenta = "-";
    bool aceptada = true;
    AlAbrirse<TfrmCalculoIban>([](TfrmCalculoIban& d) { d.btnCancelar->click(); });
    AbrirCalculoIban(iban, banco, sucursal, dc, cuenta, aceptada);
    EXPECT_FALSE(aceptada);
    EXPECT_EQ(iban, QStringLiteral("-"));

    AlAbrirse<TfrmCalculoIban>([](TfrmCalculoIban& d) {
        QTest::keyClicks(d.edBanco, "2100");
        QTest::keyClicks(d.edSucursal, "418");
        QTest::keyClicks(d.edDc, "45");
        QTest::keyClicks(d.edCuenta, "200051332");
        d.btnCalcular->click();
    });
    AbrirCalculoIban(iban, banco, sucursal, dc, cuenta, aceptada);
    EXPECT_TRUE(aceptada);
    EXPECT_EQ(iban, QStringLiteral("ES91"));
    EXPECT_EQ(banco + sucursal + dc + cuenta, QStringLiteral("21000418450200051332"));
    EXPECT_TRUE(ValidarIban(iban, banco, sucursal, dc, cuenta).valida);

    // Esc is a cancel too.
    AlAbrirse<TfrmCalculoIban>([](TfrmCalculoIban& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    AbrirCalculoIban(iban, banco, sucursal, dc, cuenta, aceptada);
    EXPECT_FALSE(aceptada);
}

} // namespace

// Bank and branch codes take digits only, or the cash pseudo-account's code in capitals.
TEST(CodigosBancarios, SoloDigitosOElCodigoDeCaja) {
    // Each case builds an editor with a length of 6 and a cash code. "CAX1" keeps "CA": X breaks
    // the prefix of CAJA, and 1 cannot follow letters. "1234567" stops at "123456".
    const struct {
        const char* caja;
        const char* tecleado;
        const char* queda;
    } casos[] = {{"CAJA", "0049", "0049"}, {"CAJA", "00a49", "0049"}, {"CAJA", "caja", "CAJA"},
                 {"CAJA", "CAX1", "CA"},  {"OFIC", "ofic", "OFIC"},  {"OFIC", "12-34", "1234"},
                 {"CAJA", "1234567", "123456"}};
    for (const auto& c : casos) {
        // A new parent widget each time, so every case starts with an empty editor.
        QWidget padre;
        QLineEdit* ed = EditorCodigoBancario(&padre, 6, c.caja);
        QTest::keyClicks(ed, c.tecleado);
        EXPECT_EQ(ed->text(), c.queda) << c.tecleado;
    }
}
