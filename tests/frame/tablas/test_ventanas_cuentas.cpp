// The municipality, ledger-account and document-type windows, offscreen.
#include "AyudaTablas.h"
#include "DatasetEditable.h"
#include "EditorRegistros.h"
#include "ReglasCuentas.h"
#include "ReglasMunicipios.h"
#include "Respondedor.h"
#include "defines.h"
#include "uAltaMunicipio.h"
#include "uCuentaContable.h"
#include "uMunicipios.h"
#include "uTipoOperacion.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
// Builds a QString from UTF-8 bytes for the accented literals and message constants.
QString T(const char* s) { return QString::fromUtf8(s); }

// Replaces the text with real key events: select all, then Delete, then type. The widget's change
// handlers therefore run as they would for a user. For an empty text only the Delete is sent.
void Escribir(QLineEdit* e, const QString& texto) {
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!texto.isEmpty()) QTest::keyClicks(e, texto);
}

// Bound parameters let names with apostrophes, such as L'HOSPITALET, go in unescaped. Rows are not
// committed here; callers commit.
void Municipio(const QString& m, const QString& p, const QString& pais = T("ESPAÑA")) {
    auto q = dm->NuevaConsulta("INSERT INTO MUNICIPIOS (DESMUNIINE, DESPROVINCIA, DESPAIS) VALUES (:M, :P, :PAIS)");
    q->bind("M", m).bind("P", p).bind("PAIS", pais);
    q->execute();
}
}

// ---------------------------------------------------------------- municipalities

class VentanaMunicipios : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // Removes the seeded capitals so counts and order depend only on the four towns added
        // below.
        dm->NuevaConsulta("DELETE FROM MUNICIPIOS")->execute();   // the test's towns only
        Municipio("SEVILLA", "SEVILLA");
        Municipio("GETAFE", "MADRID");
        Municipio("L'HOSPITALET", "BARCELONA");
        Municipio("SANTANDER", "CANTABRIA");
        commit();
    }
};

// The list is ordered by town: row 0 is GETAFE although SEVILLA was inserted first. Searching
// matches from the start of the name, and clearing the search brings all four rows back.
TEST_F(VentanaMunicipios, ListaOrdenadaYBusquedaPorElPrincipio) {
    TfrmMunicipio w;
    w.AbrirDatos();
    w.show();
    EXPECT_EQ(w.windowTitle(), "Fichero de municipios");
    EXPECT_EQ(w.modelo->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Provincia");
    EXPECT_EQ(w.qryDatos->valor(0, "DESMUNIINE").toString(), "GETAFE");
    // Lowercase typing is shown in upper case in the box, and the apostrophe takes part in the
    // match.
    QTest::keyClicks(w.edBuscar, "l'h");
    EXPECT_EQ(w.edBuscar->text(), "L'H");
    ASSERT_EQ(w.qryDatos->numFilas(), 1);
    EXPECT_EQ(w.qryDatos->valor("DESMUNIINE").toString(), "L'HOSPITALET");
    Escribir(w.edBuscar, "");
    EXPECT_EQ(w.qryDatos->numFilas(), 4);
}

// Respondedor answers message boxes in queued order, and one mrOk is queued for the duplicate
// message.
TEST_F(VentanaMunicipios, AltaDuplicadaRechazadaYAltaNuevaEncontradaPorSuClave) {
    TfrmMunicipio w;
    w.AbrirDatos();
    w.show();
    Respondedor r;
    r.responder(mrOk);
    // CuandoAbra runs the callback once the dialog opens. The callback drives the dialog while the
    // click below waits for it to close.
    CuandoAbra<TfrmAltaMunicipio>([](TfrmAltaMunicipio* d) {
        EXPECT_TRUE(d->EsAlta);
        EXPECT_EQ(d->focusWidget(), d->edPais);
        Teclear(d->edPais, T("españa"));
        QTest::keyClicks(d->edProvincia, "madrid");
        QTest::keyClicks(d->edMunicipio, "getafe");
        d->btnAceptar->click();   // a duplicate: the message, and the dialog stays
        EXPECT_TRUE(d->isVisible());
        Escribir(d->edMunicipio, "getafe");   // same town in another province is new
        Escribir(d->edProvincia, "toledo");
        d->btnAceptar->click();
    });
    // Returns only after the dialog closes, so the checks below see the final state.
    w.btnNuevo->click();
    // Exactly one message: the second accept succeeds silently.
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, T(TextosMunicipios::kExiste));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MUNICIPIOS WHERE DESMUNIINE = 'GETAFE'").toInt(), 2);
    // The list is back on the new row, not on the first town of that name.
    EXPECT_EQ(w.qryDatos->valor("DESPROVINCIA").toString(), "TOLEDO");
    EXPECT_FALSE(w.qryDatos->cambiosPendientes());
}

// Editing SEVILLA into GETAFE/MADRID is accepted even though that pair exists, which a new record
// would not be. Closing a new record without accepting saves nothing.
TEST_F(VentanaMunicipios, ModificarEnUnDuplicadoSeAceptaYCerrarNoDejaNada) {
    TfrmMunicipio w;
    w.AbrirDatos();
    w.show();
    // Makes SEVILLA the current row, so Modificar edits it.
    ASSERT_TRUE(w.qryDatos->localizar("DESMUNIINE", "SEVILLA"));
    CuandoAbra<TfrmAltaMunicipio>([](TfrmAltaMunicipio* d) {
        EXPECT_FALSE(d->EsAlta);
        Escribir(d->edMunicipio, "getafe");
        Escribir(d->edProvincia, "madrid");
        d->btnAceptar->click();
    });
    w.btnModificar->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MUNICIPIOS WHERE DESMUNIINE = 'GETAFE' AND DESPROVINCIA = 'MADRID'").toInt(), 2);

    CuandoAbra<TfrmAltaMunicipio>([](TfrmAltaMunicipio* d) {
        // The typed town is discarded by the close button, so the count and the list stay at four.
        QTest::keyClicks(d->edMunicipio, "NADA");
        d->btnCerrar->click();
    });
    w.btnNuevo->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MUNICIPIOS").toInt(), 4);
    EXPECT_EQ(w.qryDatos->numFilas(), 4);
}

// Validation checks country, then province, then town. Each accept that fails shows one message,
// answered by one of the three queued mrOk. After the country message, focus has moved on to the
// province field.
TEST_F(VentanaMunicipios, LosMensajesDeLaValidacionEnSuOrden) {
    TfrmMunicipio w;
    w.AbrirDatos();
    Respondedor r;
    r.responder(mrOk).responder(mrOk).responder(mrOk);
    CuandoAbra<TfrmAltaMunicipio>([](TfrmAltaMunicipio* d) {
        d->btnAceptar->click();
        QTest::keyClicks(d->edPais, "ES");
        d->btnAceptar->click();
        EXPECT_EQ(d->focusWidget(), d->edProvincia);
        QTest::keyClicks(d->edProvincia, "X");
        d->btnAceptar->click();
        // Closes without saving once the third message has been seen.
        d->btnCerrar->click();
    });
    // Opens the dialog directly, without the window being shown.
    w.AltaMunicipio();
    ASSERT_EQ(r.numVistos(), 3);
    EXPECT_EQ(r.vistos()[0].texto, T(TextosMunicipios::kPais));
    EXPECT_EQ(r.vistos()[1].texto, T(TextosMunicipios::kProvincia));
    EXPECT_EQ(r.vistos()[2].texto, T(TextosMunicipios::kMunicipio));
}

// BuscarMunicipio returns the picker's current row however the picker closes, here by Escape. The
// expected town is the first 30 characters of the inserted name.
TEST_F(VentanaMunicipios, ElSelectorDevuelveLaFilaActualAlCerrarseComoSea) {
    Municipio(QString("VILLANUEVA DE LA CONCEPCION DEL CAMPO"), "MALAGA");
    commit();
    CuandoAbra<TfrmMunicipio>([](TfrmMunicipio* w) {
        QTest::keyClicks(w->edBuscar, "villa");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QString provincia, municipio, pais;
    BuscarMunicipio(provincia, municipio, pais);
    EXPECT_EQ(provincia, "MALAGA");
    EXPECT_EQ(municipio, QString("VILLANUEVA DE LA CONCEPCION DE"));
    EXPECT_EQ(pais, T("ESPAÑA"));

    CuandoAbra<TfrmMunicipio>([](TfrmMunicipio* w) {
        QTest::keyClicks(w->edBuscar, "ZZZ");
        // With no matching row, closing leaves all three outputs empty.
        QTest::keyClick(w->edBuscar, Qt::Key_Return);
    });
    BuscarMunicipio(provincia, municipio, pais);
    EXPECT_TRUE(provincia.isEmpty() && municipio.isEmpty() && pais.isEmpty());
}

// ---------------------------------------------------------------- ledger accounts

class VentanaCuentas : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        Ejecutar("DELETE FROM CONTA_CUENTAS");
        // Two accounts start with 43; the list and the printed listing treat them differently from
        // the others.
        for (auto [c, d] : {std::pair{"6280001", "AGUA"}, {"4300001", "PROPIETARIO"}, {"4310001", "EFECTOS"},
                            {"5720001", "BANCO D'ESPANYA"}, {"6230001", "LIMPIEZA"}}) {
            auto q = dm->NuevaConsulta("INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES (:N, :D)");
            q->bind("N", QString(c)).bind("D", QString(d));
            q->execute();
        }
        commit();
        // Created on the heap, owned by the fixture and deleted in TearDown.
        w = new TfrmCuentaConta;
        w->AbrirDatos();
        w->show();
    }
    void TearDown() override {
        delete w;
        BdPrueba::TearDown();
    }
    QStringList cuentas() {
        QStringList r;
        // The CUENTA value of every row, in the dataset's order.
        for (int i = 0; i < w->qryDatos->numFilas(); ++i) r << w->qryDatos->valor(i, "CUENTA").toString();
        return r;
    }
    // The window's printed list, with the shipped template, as pdftotext reads it.
    QString listado() {
        QDir().mkpath(carpeta() + "/informes");
        QFile::copy(QString(TV_SOURCE_DIR) + "/resources/informes/conta_cuentas.xml", carpeta() + "/informes/conta_cuentas.xml");
        // Points the program folder at the test folder, where the template was just copied.
        CarpetaPrograma = carpeta();
        const QString pdf = carpeta() + "/cuentas.pdf";
        // An empty string means the export failed. A missing pdftotext also gives empty output,
        // and the callers' ASSERT_FALSE catches both.
        if (!w->ExportarListado(pdf)) return {};
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    TfrmCuentaConta* w = nullptr;
};

// The opening list has three accounts. After a name search is typed and cleared it has four,
// including 4310001 but never 4300001. The search button stays hidden outside picker use.
TEST_F(VentanaCuentas, ListaYBusquedas) {
    EXPECT_EQ(w->windowTitle(), "Mantenimiento de cuentas contables");
    EXPECT_FALSE(w->bBuscar->isVisible());
    EXPECT_EQ(cuentas(), (QStringList{"5720001", "6230001", "6280001"}));
    EXPECT_EQ(w->lbTotal->text(), "3");
    w->PageControl1->setCurrentWidget(w->tsListado);
    // "d'e" matches inside "BANCO D'ESPANYA", not only at its start.
    QTest::keyClicks(w->edBuscarNombre, "d'e");
    EXPECT_EQ(cuentas(), QStringList{"5720001"});
    Escribir(w->edBuscarNombre, "");
    EXPECT_EQ(cuentas(), (QStringList{"4310001", "5720001", "6230001", "6280001"}));
    // An account search moves the current row to the first account starting with the digits typed,
    // here 6230001.
    QTest::keyClicks(w->edBuscarCuenta, "62");
    EXPECT_EQ(w->qryDatos->valor("CUENTA").toString(), "6230001");
    QTest::keyClicks(w->edBuscarNombre, "AGUA");
    QTest::keyClicks(w->edBuscarCuenta, "8");
    // A number search clears the name search, so the two never filter together.
    EXPECT_TRUE(w->edBuscarNombre->text().isEmpty()) << "a number search empties the name search";
}

TEST_F(VentanaCuentas, NuevaCuentaDuplicadaYCuentaSinCambios) {
    // Inserting switches to the account tab, disables the list tab while editing and gives the new
    // row a positive CODIGO.
    w->btnInsert->trigger();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->tsCuenta);
    EXPECT_FALSE(w->PageControl1->isTabEnabled(w->PageControl1->indexOf(w->tsListado)));
    EXPECT_GT(w->qryDatos->valor("CODIGO").toInt(), 0);
    QTest::keyClicks(w->edCuenta, "6280001");
    {
        Respondedor r;
        r.responder(mrOk);
        w->btnpost->trigger();
        // An account number with no description is refused with kFaltan.
        EXPECT_EQ(r.ultimo().texto, T(TextosCuentas::kFaltan));
    }
    QTest::keyClicks(w->edDescripcion, "OTRA AGUA");
    {
        Respondedor r;
        r.responder(mrOk);
        w->btnpost->trigger();
        // 6280001 already exists, so the save is refused with kExiste.
        EXPECT_EQ(r.ultimo().texto, T(TextosCuentas::kExiste));
    }
    Escribir(w->edCuenta, "6290001");
    {
        Respondedor r;
        // One mrSi answers the question the save asks. After that the list tab is enabled again
        // and the row is stored.
        r.responder(mrSi);
        w->btnpost->trigger();
    }
    EXPECT_TRUE(w->PageControl1->isTabEnabled(w->PageControl1->indexOf(w->tsListado)));
    EXPECT_EQ(valor("SELECT DESCRIPCION FROM CONTA_CUENTAS WHERE CUENTA = '6290001'").toString(), "OTRA AGUA");

    // The same account saved with only its name changed is not a duplicate of itself.
    ASSERT_TRUE(w->qryDatos->localizar("CUENTA", "6280001"));
    Escribir(w->edDescripcion, "AGUA FRIA");
    Respondedor r;
    r.responder(mrSi);
    w->btnpost->trigger();
    // Only the one question is shown; no duplicate message.
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(valor("SELECT DESCRIPCION FROM CONTA_CUENTAS WHERE CUENTA = '6280001'").toString(), "AGUA FRIA");
}

TEST_F(VentanaCuentas, UnaCuentaEnUsoNiSeBorraNiCambiaDeNumero) {
    Ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R) VALUES (1)");
    // 6280001 is used by an expense line. A provisional settlement of community 2 is also present.
    Ejecutar("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE) VALUES (1, 1, '6280001')");
    Ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, CERRADA) VALUES (7, 2, 'N')");
    commit();
    ASSERT_TRUE(w->qryDatos->localizar("CUENTA", "6280001"));
    {
        Respondedor r;
        r.responder(mrOk);
        w->btnDelete->trigger();
        ASSERT_EQ(r.numVistos(), 1);
        // Deleting is refused with kEnUso, compared after TextoSinSaltos as the message window
        // shows it.
        EXPECT_EQ(r.ultimo().texto, TfrmMensajes::TextoSinSaltos(T(TextosCuentas::kEnUso)));
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = '6280001'").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM LIQUIDACIONES").toInt(), 1) << "another community's provisional settlement stays";

    Escribir(w->edCuenta, "6280002");
    Respondedor r;
    r.responder(mrOk);
    // Changing the number of an account in use is refused with kRenombrarEnUso, and the old number
    // stays stored.
    w->btnpost->trigger();
    EXPECT_EQ(r.ultimo().texto, TfrmMensajes::TextoSinSaltos(T(TextosCuentas::kRenombrarEnUso)));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = '6280001'").toInt(), 1);
}

// Deleting a free account asks kEliminar first. mrNo keeps the account; mrSi deletes it and the
// list drops it.
TEST_F(VentanaCuentas, BorrarUnaCuentaLibrePideConfirmacion) {
    ASSERT_TRUE(w->qryDatos->localizar("CUENTA", "6230001"));
    {
        Respondedor r;
        r.responder(mrNo);
        w->btnDelete->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kEliminar));
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = '6230001'").toInt(), 1);
    Respondedor r;
    r.responder(mrSi);
    w->btnDelete->trigger();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = '6230001'").toInt(), 0);
    EXPECT_EQ(cuentas(), (QStringList{"5720001", "6280001"}));
}

TEST_F(VentanaCuentas, ElListadoEnPdfConLasCuentasEnOrden) {
    const QString texto = listado();
    ASSERT_FALSE(texto.isEmpty());
    // Positions in the PDF text show the accounts in ascending order. 4300001 is absent and the
    // title is printed.
    const int a = texto.indexOf("5720001"), b = texto.indexOf("6230001"), c = texto.indexOf("6280001");
    EXPECT_GE(a, 0);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_TRUE(texto.contains("BANCO D'ESPANYA"));
    EXPECT_FALSE(texto.contains("4300001"));
    EXPECT_TRUE(texto.contains("Listado de Cuentas Contables"));
}

// The printed list follows the list as the window shows it, with the accounts added since
// it was opened.
TEST_F(VentanaCuentas, ElListadoSigueALaListaConLasCuentasNuevas) {
    // Adds 6290009 through the window, so the listing must include an account that was not there
    // when the window opened.
    w->btnInsert->trigger();
    QTest::keyClicks(w->edCuenta, "6290009");
    QTest::keyClicks(w->edDescripcion, "JARDINERIA");
    {
        Respondedor r;
        r.responder(mrSi);
        w->btnpost->trigger();
    }
    const QStringList orden = cuentas();
    ASSERT_TRUE(orden.contains("6290009"));
    const QString texto = listado();
    ASSERT_FALSE(texto.isEmpty());
    int antes = -1;
    for (const QString& c : orden) {
        if (c.startsWith("43")) continue;   // not on the list's page of accounts
        const int en = texto.indexOf(c);
        // Starting at -1 means the first account must be found. Every later one must appear after
        // the one before it, so a missing account (-1) also fails.
        EXPECT_GT(en, antes) << c.toStdString();
        antes = en;
    }
    EXPECT_TRUE(texto.contains("JARDINERIA"));
}

class SelectorDeCuentas : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        Ejecutar("DELETE FROM CONTA_CUENTAS");   // the test's accounts only, not the first chart
    }
};

// As a picker, the window opens on the list tab with printing hidden and focus in the account
// search. Escape returns the current row's account.
TEST_F(SelectorDeCuentas, EscDevuelveLaCuentaDeLaFilaActual) {
    Ejecutar("INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('6280001', 'AGUA')");
    commit();
    CuandoAbra<TfrmCuentaConta>([](TfrmCuentaConta* w) {
        EXPECT_EQ(w->PageControl1->currentWidget(), w->tsListado);
        EXPECT_FALSE(w->bimprimir->isVisible());
        EXPECT_EQ(w->focusWidget(), w->edBuscarCuenta);
        QTest::keyClicks(w->edBuscarCuenta, "628");
        QTest::keyClick(w->edBuscarCuenta, Qt::Key_Escape);
    });
    QString cuenta;
    BuscarCuentaContable(cuenta);
    EXPECT_EQ(cuenta, "6280001");
}

// ---------------------------------------------------------------- document types

class VentanaDocumentos : public BdPrueba {};

TEST_F(VentanaDocumentos, NuevoConClaveDeSpcoddocuYBusqueda) {
    Ejecutar("INSERT INTO DOCUMENTOS (CODIGO, DESCIPCION) VALUES (101, 'FACTURA')");
    Ejecutar("INSERT INTO DOCUMENTOS (CODIGO, DESCIPCION) VALUES (102, 'NOTA D''ABONO')");
    commit();
    TfrmTipoOperacion w;
    w.AbrirDatos();
    w.show();
    EXPECT_EQ(w.windowTitle(), "Tipos de Documentos predefinidos");
    w.btnInsert->trigger();
    // Inserting gives the new row a positive CODIGO before the save.
    const int codigo = w.qryDatos->valor("CODIGO").toInt();
    EXPECT_GT(codigo, 0);
    // Set on the dataset directly instead of through typing.
    w.qryDatos->setValor("DESCIPCION", "RECIBO");
    {
        Respondedor r;
        r.responder(mrSi);
        w.btnpost->trigger();
    }
    EXPECT_EQ(valor(QString("SELECT DESCIPCION FROM DOCUMENTOS WHERE CODIGO = %1").arg(codigo)).toString(), "RECIBO");

    // The search box shows upper case and matches "NOTA D'ABONO" by the text inside the
    // description, leaving only row 102.
    QTest::keyClicks(w.edBuscar, "d'a");
    EXPECT_EQ(w.edBuscar->text(), "D'A");
    ASSERT_EQ(w.qryDatos->numFilas(), 1);
    EXPECT_EQ(w.qryDatos->valor("CODIGO").toInt(), 102);
}

TEST_F(VentanaDocumentos, ElSelectorDevuelveLaDescripcionRecortada) {
    // Trailing blanks in the stored description are trimmed from what the picker returns. Return
    // with the only row current gives "FACTURA".
    Ejecutar("INSERT INTO DOCUMENTOS (CODIGO, DESCIPCION) VALUES (1, 'FACTURA   ')");
    commit();
    CuandoAbra<TfrmTipoOperacion>([](TfrmTipoOperacion* w) {
        EXPECT_EQ(w->focusWidget(), w->edBuscar);
        QTest::keyClick(w->edBuscar, Qt::Key_Return);
    });
    QString d;
    BuscarTipoOperacion(d);
    EXPECT_EQ(d, "FACTURA");
}
