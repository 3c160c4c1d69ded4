// The catalogues of the incidents (types and notification types), the agenda's settings and
// visit types, and the contacts, on a real database.
#include "BdPrueba.h"
#include "CatalogoGestiones.h"
#include "CuandoAbra.h"
#include "DatasetEditable.h"
#include "EditorRegistros.h"
#include "ExportarInforme.h"
#include "ReglasAgenda.h"
#include "ReglasContactos.h"
#include "Respondedor.h"
#include "entradas_documentos.h"
#include "uConfiguraAgenda.h"
#include "uContactos.h"
#include "uMunicipios.h"
#include "uTipoGestion.h"
#include "uTipoNotificacion.h"
#include "uTiposVisitas.h"
#include "ubuscacontactos.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {
// Tests the agenda, incident-type, notification-type, visit-type and contact forms against a real
// database through the BdPrueba fixture. Each database test seeds tables with Ejecutar and commit,
// opens a form, drives its actions and widgets, and then checks both the widgets and the stored
// rows. A Respondedor in scope answers each message box in the order the boxes appear, and records
// what was shown. CuandoAbra sets up a callback that runs when a later click opens another form.
// The one test that installs mail and file-opener hooks removes them again before it ends.
QString T(const char* s) { return QString::fromUtf8(s); }

// Runs raw SQL without committing. Each seeding block calls commit() afterwards, before it opens
// the form under test.
void Ejecutar(const QString& sql) { dm->NuevaConsulta(sql)->execute(); }

// Clears the field with select-all and Delete, then types key by key, so the edit gets the same
// key events as a user's typing rather than a setText. An empty text only clears the field.
void Escribir(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!texto.isEmpty()) QTest::keyClicks(e, texto);
}

// Reuses BdPrueba unchanged, giving the database tests their own suite name.
class BdCatalogos : public BdPrueba {};
}

// ---------------------------------------------------------------- the agenda's hours

TEST(HorasAgenda, ListasDeCuartosYComprobacionComoHoras) {
    // 73 entries: the quarters from 06:00 through 23:45 are 18 × 4 = 72, plus one closing entry.
    // That entry is 24:00 in the start list and 23:59 in the end list.
    const QStringList inicio = ReglasAgenda::HorasInicio(), fin = ReglasAgenda::HorasFin();
    ASSERT_EQ(inicio.size(), 73);
    ASSERT_EQ(fin.size(), 73);
    EXPECT_EQ(inicio.first(), "06:00");
    EXPECT_EQ(inicio[1], "06:15");
    EXPECT_EQ(inicio[71], "23:45");
    EXPECT_EQ(inicio.last(), "24:00");
    EXPECT_EQ(fin.last(), "23:59");

    // Whenever a pair is rejected, the only message expected is kHoraInicioPosterior. This holds
    // even for text that is not a time or for empty fields.
    struct Caso {
        const char* inicio;
        const char* fin;
        bool pasa;
    } casos[] = {
        {"09:00", "09:00", false}, {"09:00", "08:45", false}, {"23:45", "23:59", true},
        {"24:00", "23:59", false},  // the last of both lists: the same place
        {"06:00", "06:15", true},   {"07:10", "06:00", false},  // unlisted times compare as times
        {"07:10", "07:15", true},
        {"06:00", "25:00", false},  {"nueve", "10:00", false}, {"06:00", "x", false},  // not a time
        {"", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.inicio) + "-" + c.fin);
        // An empty optional means the pair passes; otherwise the optional holds the message to
        // show.
        const auto e = ReglasAgenda::ComprobarHoras(c.inicio, c.fin);
        EXPECT_EQ(!e.has_value(), c.pasa);
        if (e) EXPECT_EQ(*e, T(ReglasAgenda::kHoraInicioPosterior));
    }
}

TEST_F(BdCatalogos, LaConfiguracionDeLaAgendaGrabaSoloUnInicioAnteriorAlFin) {
    // Opening loads the stored settings of 09:00, 19:00 and 30. The form only edits, so Insert and
    // Delete are expected to be hidden.
    auto* w = new TfrmConfiguraAgenda;
    w->Abrir();
    w->show();
    EXPECT_FALSE(w->btnDelete->isVisible() || w->btnInsert->isVisible());
    EXPECT_EQ(w->cbHoraInicio->currentText(), "09:00");
    EXPECT_EQ(w->cbHoraFin->currentText(), "19:00");
    EXPECT_EQ(w->spIntervaloCitas->value(), 30);

    // setCurrentText does not emit activated, which Qt raises only for a user's choice. The test
    // therefore emits it itself, so the form's handler runs as it would after a click.
    w->cbHoraFin->setCurrentText("09:00");
    emit w->cbHoraFin->activated(w->cbHoraFin->currentIndex());
    {
        // An equal start and end produce exactly one warning, answered with mrOk. The stored end
        // is still 19:00 afterwards, so nothing was written.
        Respondedor r;
        r.responder(mrOk);
        w->btnpost->trigger();
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, T(ReglasAgenda::kHoraInicioPosterior));
    }
    EXPECT_EQ(valor("select HORAFIN from AGENDA_CONFIGURACION").toString(), "19:00");

    // 23:45 to 23:59 is accepted. The saved row is expected to show the interval from spIntervalo
    // and SABADO as 'S', because cbDia[5] is checked.
    w->cbHoraInicio->setCurrentText("23:45");
    emit w->cbHoraInicio->activated(w->cbHoraInicio->currentIndex());
    w->cbHoraFin->setCurrentText("23:59");
    emit w->cbHoraFin->activated(w->cbHoraFin->currentIndex());
    w->spIntervalo->setValue(15);
    w->cbDia[5]->setChecked(true);
    {
        Respondedor r;
        r.responder(mrSi);
        w->btnpost->trigger();
    }
    EXPECT_EQ(valor("select HORAINICIO || '-' || HORAFIN || '-' || INTERVALO || '-' || SABADO "
                    "from AGENDA_CONFIGURACION").toString(),
              "23:45-23:59-15-S");
    w->close();
}

TEST_F(BdCatalogos, UnaHoraGuardadaFueraDeLaListaNoSeleccionaNada) {
    // 07:10 is not one of the quarters, so the start combo is left with no selection (index -1).
    // 06:00 is listed and gets selected. The stored pair would fail ComprobarHoras, yet it loads
    // without complaint.
    Ejecutar("update AGENDA_CONFIGURACION set HORAINICIO = '07:10', HORAFIN = '06:00'");
    commit();
    auto* w = new TfrmConfiguraAgenda;
    w->Abrir();
    EXPECT_EQ(w->cbHoraInicio->currentIndex(), -1);
    EXPECT_EQ(w->cbHoraFin->currentText(), "06:00");
    w->close();
}

TEST_F(BdCatalogos, LosTiposDeVisitaSeOrdenanPorDescripcionAlGrabar) {
    Ejecutar("insert into TIPOS_VISITAS (CODIGO, DESCRIPCION) values (5, 'VISITA DE OBRA')");
    commit();
    auto* w = new TfrmTiposVisitas;
    w->AbrirDatos();
    w->show();
    w->btnInsert->trigger();
    ASSERT_EQ(w->qryDatos->estado(), DatasetEditable::Estado::Insertando);
    const int codigo = w->qryDatos->valor("CODIGO").toInt();
    EXPECT_NE(codigo, 5);   // the key procedure passes over a code already there
    w->qryDatos->setValor("DESCRIPCION", "ASAMBLEA");
    {
        Respondedor r;
        r.aceptarTodo();
        w->btnpost->trigger();
    }
    // The new row was inserted last, but after saving the dataset lists ASAMBLEA before VISITA DE
    // OBRA, in description order.
    EXPECT_EQ(valor("select count(*) from TIPOS_VISITAS").toInt(), 2);
    EXPECT_EQ(w->qryDatos->valor(0, "DESCRIPCION").toString(), "ASAMBLEA");
    EXPECT_EQ(w->qryDatos->valor(1, "DESCRIPCION").toString(), "VISITA DE OBRA");
    w->close();
    delete w;
}

// ---------------------------------------------------------------- incident and notification types

TEST_F(BdCatalogos, LaBusquedaDeTiposComparaEnMayusculasYComoParametro) {
    // The seed covers a lower-case description, a literal % sign and a NULL description.
    Ejecutar("insert into GESTIONES_TIPO (CODIGO, DESCRIPCION) values (1, 'AVERIA ASCENSOR')");
    Ejecutar("insert into GESTIONES_TIPO (CODIGO, DESCRIPCION) values (2, 'fuga de agua')");
    Ejecutar("insert into GESTIONES_TIPO (CODIGO, DESCRIPCION) values (3, 'RUIDOS 50% NOCHE')");
    Ejecutar("insert into GESTIONES_TIPO (CODIGO, DESCRIPCION) values (4, NULL)");
    commit();
    auto* w = new TfrmTipoGestion;
    w->Abrir();
    w->show();
    EXPECT_EQ(w->qryDatos->numFilas(), 4);   // opening lists every row
    // The outcomes show how the search works. Text is trimmed and upper-cased: "  ascensor " finds
    // AVERIA ASCENSOR. A lone % matches only the row containing it, and _ matches nothing, so both
    // are taken literally. The quoted clause finds nothing, so the text is passed as a parameter.
    // An empty search skips the NULL row.
    struct Caso {
        const char* texto;
        int filas;
    } casos[] = {
        {"asc", 1}, {"  ascensor ", 1}, {"fuga", 0},   // stored in lower case: not found
        {"", 3},                                       // every row with a description
        {"%", 1}, {"_", 0}, {"' or 1=1 --", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        w->edBuscar->setText(QString::fromUtf8(c.texto));
        EXPECT_EQ(w->qryDatos->numFilas(), c.filas);
    }
    w->close();
}

TEST_F(BdCatalogos, UnTipoEnBlancoSeRechazaYUnoNuevoTomaSuClave) {
    // The same checks run on both definitions through the generic TfrmCatalogoGestiones.
    for (const DefinicionCatalogo* d : {&::Catalogos::kTiposGestion, &::Catalogos::kTiposNotificacion}) {
        SCOPED_TRACE(d->tabla);
        auto* w = new TfrmCatalogoGestiones(*d);
        w->Abrir();
        w->show();
        // Inserting clears any search text. The second tab stays disabled until the new record is
        // saved.
        w->edBuscar->setText("X");
        w->btnInsert->trigger();
        EXPECT_TRUE(w->edBuscar->text().isEmpty());
        EXPECT_FALSE(w->PageControl1->isTabEnabled(1));
        // A blank description gives one confirmation-type message with the definition's
        // mensajeVacio. The form stays on the data page.
        Escribir(w->edDescripcion, "   ");
        {
            Respondedor r;
            r.responder(mrOk);
            w->btnpost->trigger();
            ASSERT_EQ(r.numVistos(), 1);
            EXPECT_EQ(r.ultimo().texto, T(d->mensajeVacio));
            EXPECT_EQ(r.ultimo().tipo, tmConfirmacion);
        }
        EXPECT_EQ(w->PageControl1->currentWidget(), w->tsDatos);
        // The description is stored in upper case, and the row gets a positive code.
        Escribir(w->edDescripcion, "carta certificada");
        {
            Respondedor r;
            r.responder(mrSi);
            w->btnpost->trigger();
        }
        EXPECT_TRUE(w->PageControl1->isTabEnabled(1));
        EXPECT_EQ(valor(QString("select DESCRIPCION from %1").arg(d->tabla)).toString(), "CARTA CERTIFICADA");
        EXPECT_GT(valor(QString("select CODIGO from %1").arg(d->tabla)).toInt(), 0);
        w->close();
    }
}

TEST_F(BdCatalogos, UnTipoEnUsoPorUnaGestionNoSeBorra) {
    // Type 1 is referenced by incident 1, which belongs to community 1. Type 2 is referenced by
    // nothing.
    Ejecutar("insert into GESTIONES_TIPO (CODIGO, DESCRIPCION) values (1, 'AVERIA')");
    Ejecutar("insert into GESTIONES_TIPO (CODIGO, DESCRIPCION) values (2, 'LIBRE')");
    Ejecutar("insert into COMUNIDAD (CODIGO, NOMBRE) values (1, 'SOL')");
    Ejecutar("insert into GESTIONES (CODIGO, CODCOMUNIDAD, TIPO) values (1, 1, 1)");
    commit();
    auto* w = new TfrmTipoGestion;
    w->Abrir();
    w->show();
    ASSERT_TRUE(w->qryDatos->localizar("CODIGO", 1));
    {
        Respondedor r;
        // Two answers are queued: mrSi for the delete confirmation, then mrOk for the kNoEliminarM
        // refusal.
        r.responder(mrSi).responder(mrOk);
        w->btnDelete->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kNoEliminarM));
    }
    ASSERT_TRUE(w->qryDatos->localizar("CODIGO", 2));
    {
        Respondedor r;
        r.responder(mrSi);
        w->btnDelete->trigger();
    }
    // Only code 1 remains: the referenced type survived and the free one was deleted.
    EXPECT_EQ(valor("select list(CODIGO) from GESTIONES_TIPO").toString(), "1");
    w->close();
}

// ---------------------------------------------------------------- contacts

TEST(UrlMailto, CodificaLoQuePodriaEmpezarUnaConsulta) {
    // Surrounding spaces are dropped, and ?, = and & are percent-encoded. The address therefore
    // stays in the path, and query() is empty.
    EXPECT_EQ(UrlMailto("ana@ejemplo.es").toEncoded(), "mailto:ana@ejemplo.es");
    const QByteArray u = UrlMailto(" a?subject=x&b@ejemplo.es ").toEncoded();
    EXPECT_EQ(u, "mailto:a%3Fsubject%3Dx%26b@ejemplo.es");
    EXPECT_TRUE(UrlMailto("a?b@x.es").query().isEmpty());
}

TEST_F(BdCatalogos, UnContactoConNombreYSuMunicipio) {
    Ejecutar(QString::fromUtf8("insert into MUNICIPIOS (DESMUNIINE, DESPROVINCIA, DESPAIS) "
                               "values ('ALHAURIN DE LA TORRE', 'MALAGA', 'ESPAÑA')"));
    commit();
    auto* w = new TfrmContactos;
    w->AbrirDatos();
    w->show();
    w->btnInsert->trigger();
    EXPECT_FALSE(w->PageControl1->isTabEnabled(1));
    Escribir(w->edNombre, "  ");
    {
        Respondedor r;
        r.responder(mrOk);
        w->btnpost->trigger();
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, T(TextosContactos::kNombre));
    }
    Escribir(w->edNombre, "Fontaneria Ruiz");
    CuandoAbra<TfrmMunicipio>([](TfrmMunicipio* m) {
        QTest::keyClicks(m->edBuscar, "alhaurin");
        QTest::keyClick(m->edBuscar, Qt::Key_Return);
    });
    w->btnMunicipio->click();
    EXPECT_EQ(w->edProvincia->text(), "MALAGA");
    EXPECT_EQ(w->edPoblacion->text(), "ALHAURIN DE LA TORRE");
    EXPECT_EQ(w->focusWidget(), w->edCodPostal);
    {
        Respondedor r;
        r.responder(mrSi);
        w->btnpost->trigger();
    }
    EXPECT_TRUE(w->PageControl1->isTabEnabled(1));
    EXPECT_EQ(valor("select NOMBRE || '/' || POBLACION || '/' || PROVINCIA from CONTACTOS").toString(),
              "Fontaneria Ruiz/ALHAURIN DE LA TORRE/MALAGA");
    w->close();
}

TEST_F(BdCatalogos, ElCorreoDeUnContactoSinCanalElegidoNoAbreNada) {
    // The address contains ? and &, to show how each delivery path passes it on.
    Ejecutar("insert into CONTACTOS (CODIGO, NOMBRE, EMAIL) values (1, 'ANA', 'ana?x&y@ejemplo.es')");
    commit();
    Entradas::ProgramaCorreo respuesta;
    // The account selector returns whatever respuesta holds at each click. The first click gets a
    // default-constructed value.
    Entradas::SeleccionarCuentaMail.registrar([&] { return respuesta; });
    QStringList abiertos, mails;
    InstalarAbridorFicherosConResultado([&](const QString& f) { abiertos << f; return true; });
    Entradas::AbrirMailDestinatario.registrar([&](const QString& m) { mails << m; });

    auto* w = new TfrmContactos;
    w->AbrirDatos();
    w->show();
    ASSERT_TRUE(w->btnCorreo->isEnabled());
    {
        Respondedor r;
        r.responder(mrOk);
        w->btnCorreo->click();
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, T(TextosContactos::kSinCuenta));
    }
    EXPECT_TRUE(abiertos.isEmpty() && mails.isEmpty());
    // With {true, true}, the file opener receives the encoded mailto URL, and
    // AbrirMailDestinatario is not called.
    respuesta = {true, true};
    w->btnCorreo->click();
    EXPECT_EQ(abiertos, QStringList{"mailto:ana%3Fx%26y@ejemplo.es"});
    // With {false, true}, AbrirMailDestinatario receives the raw, unencoded address.
    respuesta = {false, true};
    w->btnCorreo->click();
    EXPECT_EQ(mails, QStringList{"ana?x&y@ejemplo.es"});
    w->close();

    // Removes the hooks so that later tests run without them.
    InstalarAbridorFicherosConResultado(nullptr);
    Entradas::SeleccionarCuentaMail.quitar();
    Entradas::AbrirMailDestinatario.quitar();
}

TEST_F(BdCatalogos, ImprimirSinContactosLoDiceYUnCampoDesconocidoNoSeAcepta) {
    auto* w = new TfrmContactos;
    w->AbrirDatos();
    {
        Respondedor r;
        r.responder(mrOk);
        // With no contacts, printing shows only kSinRegistros.
        w->bimprimir->trigger();
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, T(TextosContactos::kSinRegistros));
    }
    w->close();

    Ejecutar("insert into CONTACTOS (CODIGO, NOMBRE) values (7, 'BERTA')");
    commit();
    for (const char* campo : {"CODIGO", "NOEXISTE"}) {
        SCOPED_TRACE(campo);
        // Each search form that opens is accepted at once through FlatButton1. BuscarContacto
        // takes the field name in c and returns the value in c.
        CuandoAbra<TfrmBuscacontactos>([](TfrmBuscacontactos* b) { b->FlatButton1->click(); });
        Respondedor r;
        r.aceptarTodo();
        QString c = campo;
        // aceptado starts as true, so a false result proves BuscarContacto cleared it.
        bool aceptado = true;
        BuscarContacto(c, aceptado);
        // With CODIGO, c becomes "7", the only contact's code. With an unknown field, an error
        // message is shown and the search is not accepted.
        if (QString(campo) == "CODIGO") {
            EXPECT_TRUE(aceptado);
            EXPECT_EQ(c, "7");
        } else {
            EXPECT_FALSE(aceptado);
            EXPECT_TRUE(r.ultimo().texto.startsWith("Ha ocurrido el siguiente error "));
        }
    }
}
