// The incident window offscreen on a real database: saving with and without the confirmation,
// the due warning it leaves, the guard of the task commands, a task and a follow-up line
// through their dialogs, and an attachment whose name is already in the folder.
#include "BdPrueba.h"
#include "CampoFecha.h"
#include "PaginaDocumentacion.h"
#include "ReglasGestiones.h"
#include "Respondedor.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uGestiones.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>

namespace {
// Wraps a UTF-8 literal in a QString, so accented expected text such as "GESTIÓN" and the
// TextosGestiones constants compare correctly with what the windows show.
QString T(const char* s) { return QString::fromUtf8(s); }

// Each test starts from BdPrueba's database with community 7 (ROSALEDA) and incident type 1
// (AVERIA) committed, with ANA as the current user and the documents folder placed inside the
// test's own folder.
class VentanaGestiones : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (7, 'ROSALEDA', 'S')");
        ejecutar("INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (1, 'AVERIA')");
        commit();
        UsuarioActual = "ANA";
        CarpetaDocumentos = carpeta() + "/docs";
    }
    int contar(const QString& sql) { return valor(sql).toInt(); }

    // A new incident typed in.
    std::unique_ptr<TfrmGestiones> nueva() {
        auto w = std::make_unique<TfrmGestiones>(7, 0);
        w->cbAccion->setCurrentText("Ha llamado");
        // Picks the type by its stored code rather than by its shown text.
        w->cbTipo->setCurrentIndex(w->cbTipo->findData(1));
        w->edOrigen->setText("PRESIDENTE");
        w->mmMotivo->setPlainText("Ascensor parado");
        return w;
    }
};
}  // namespace

TEST_F(VentanaGestiones, GrabarConfirmadoEscribeElAvisoYRechazadoNoEscribeNada) {
    auto w = nueva();
    EXPECT_EQ(w->windowTitle(), "Fichero de Gestiones ( 7 - ROSALEDA )");
    // A warning date set here is what makes the confirmed save write an AGENDAX row.
    w->edPreAviso->setFecha(QDate(2025, 2, 3));
    {
        Respondedor r;
        r.responder(mrNo);
        EXPECT_FALSE(w->Grabar());
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GESTIONES"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AGENDAX"), 0);
    {
        Respondedor r;
        r.responder(mrSi);
        ASSERT_TRUE(w->Grabar());
    }
    // The table was empty, so the first incident of community 7 gets code 1 and keeps it in Datos.
    EXPECT_EQ(w->Datos.codigo, 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AGENDAX WHERE CODCOMUNIDAD = 7 AND COD_GESTION = 1"), 1);
    EXPECT_EQ(valor("SELECT USUARIO FROM GESTIONES WHERE CODCOMUNIDAD = 7").toString(), "ANA");
    EXPECT_EQ(valor("SELECT CAPTION FROM AGENDAX WHERE CODCOMUNIDAD = 7 AND COD_GESTION = 1").toString(),
              T("GESTIÓN a punto de vencer, ROSALEDA"));
    EXPECT_EQ(w->windowTitle(), "Fichero de Gestiones ( 7 - ROSALEDA )");   // the window's own title stays
    // CarpetaGestion(7, 1) pads both numbers to four digits: the folder ends in 0007-0001, as the
    // next line spells out.
    EXPECT_TRUE(QDir(CarpetaGestion(7, 1)).exists());
    EXPECT_TRUE(QDir(CarpetaDocumentos + "/ARCHIVOS/GESTIONES/0007-0001").exists());

    // The date emptied: the warning goes with the next save.
    w->edPreAviso->vaciar();
    {
        Respondedor r;
        r.responder(mrSi);
        ASSERT_TRUE(w->Grabar());
    }
    // The total count is zero, so no warning remains for any incident, not just this one.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AGENDAX"), 0);
}

TEST_F(VentanaGestiones, ValidacionYGuardaDeLasTareas) {
    auto w = nueva();
    // With the origin empty, Grabar refuses to save and shows kSinOrigen, which is answered with
    // Ok.
    w->edOrigen->clear();
    {
        Respondedor r;
        r.responder(mrOk);
        EXPECT_FALSE(w->Grabar());
        EXPECT_EQ(r.ultimo().texto, T(TextosGestiones::kSinOrigen));
    }
    {
        // Not saved yet: no task.
        Respondedor r;
        r.responder(mrOk);
        // Before the first save there is no incident code to hang a task on, so exactly one
        // information message appears and no dialog opens.
        w->NuevaTareaClick();
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, T(TextosGestiones::kGuardarAntes));
        EXPECT_EQ(r.ultimo().tipo, tmInformacion);
    }
    w->edOrigen->setText("PRESIDENTE");
    {
        Respondedor r;
        r.responder(mrSi);
        ASSERT_TRUE(w->Grabar());
    }
    // A task through its dialog.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<Tfrmtareas*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->mmEncargo->setPlainText("Llamar al ascensorista");
        // The dialog asks for confirmation of its own save; this answers it with Yes.
        Respondedor r;
        r.responder(mrSi);
        d->Grabar();
    });
    {
        Respondedor r;
        w->NuevaTareaClick();
    }
    // The task grid shows one row after the dialog closes. In the database the new task is stored
    // as not under contract and not done.
    ASSERT_EQ(w->grTareas->rowCount(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GESTIONES_DETALLE WHERE CODCOMUNIDAD = 7 AND CODIGOGESTION = 1 "
                     "AND CONTRATO = 'N' AND REALIZADO = 'N'"), 1);
    // A follow-up line through its dialog.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TfrmGestionSegui*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->mmDescripcion->setPlainText("Avisado el presidente");
        d->Aceptar();
    });
    w->NuevoSeguimientoClick();
    ASSERT_EQ(w->grSeguimiento->rowCount(), 1);
    // Column 1 of the follow-up grid holds the description.
    EXPECT_EQ(w->grSeguimiento->item(0, 1)->text(), "Avisado el presidente");
}

TEST_F(VentanaGestiones, AdjuntoYaPresenteSeConservaYSeAvisa) {
    // The incident is inserted straight into the table with code 31, so the window opens on an
    // existing record.
    ejecutar("INSERT INTO GESTIONES (CODIGO, CODCOMUNIDAD, TIPO, ORIGEN, ACCION, INICIO_LLAMADA, GESTION) "
             "VALUES (31, 7, 1, 'X', 'Ha venido', TIMESTAMP '2024-01-01 10:00:00', 'Y')");
    commit();
    TfrmGestiones w(7, 31);
    EXPECT_EQ(w.pgDocumentacion->carpeta(), CarpetaDocumentos + "/ARCHIVOS/GESTIONES/0007-0031");
    const QString origen = carpeta() + "/parte.pdf";
    { QFile f(origen); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("1"); }
    // The first copy, with content "1", goes into 0007-0031.
    EXPECT_TRUE(w.pgDocumentacion->AdjuntarFichero(origen));
    { QFile f(origen); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("2"); }
    Respondedor r;
    r.responder(mrOk);
    EXPECT_FALSE(w.pgDocumentacion->AdjuntarFichero(origen));
    EXPECT_EQ(r.numVistos(), 1);
    QFile f(CarpetaGestion(7, 31) + "/parte.pdf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "1");
}

#include "uListadoGestiones.h"
#include "DatosLista.h"
#include "ModeloConsulta.h"
#include <QCheckBox>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>

TEST_F(VentanaGestiones, ListadoPrefijadoPendientesEnRojoRecuentosAnioYBorrado) {
    // Qt's test mode sends standard locations to test directories, keeping the user's own settings
    // untouched.
    QStandardPaths::setTestModeEnabled(true);
    {
        QSettings s(TfrmListadoGestiones::FicheroAjustes(), QSettings::IniFormat);
        // A year left in the settings from an earlier run.
        s.setValue("Listado/Anio", 1970);
    }
    ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (8, 'OTRA', 'S')");
    commit();
    const int anio = QDate::currentDate().year();
    // Three pending-warning incidents are created: two for community 7 (one pending, one done) and
    // one pending for community 8. Each has a June warning date, so AGENDAX holds 3 rows before
    // the deletion.
    for (auto [com, realizado] : {std::pair{7, "N"}, {7, "S"}, {8, "N"}}) {
        DatosGestion d = NuevaGestionDatos(com, "ANA", QDateTime(QDate(anio, 1, 2), QTime(10, 0)));
        d.accion = "Ha llamado";
        d.tipo = 1;
        d.origen = "VECINO";
        d.gestion = "Motivo largo";
        d.realizado = realizado;
        d.preAviso = QDate(anio, 6, 1);
        GrabarGestion(d, "ANA");
    }
    // The listing opens filtered on this community, hence ROSALEDA in the filter and 2 rows of 3.
    CodigoComunidadActual = "7";
    AbrirListadoGestionesVentana();
    TfrmListadoGestiones* w = nullptr;
    // The window is looked up among the top-level widgets; if several match, the last one is kept.
    for (QWidget* v : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<TfrmListadoGestiones*>(v)) w = l;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->spAnio->value(), anio - 1);   // 1970 saved: last year
    EXPECT_EQ(w->edDesdeComunidad->text(), "ROSALEDA");
    EXPECT_EQ(w->qryGestiones->numFilas(), 2);
    // Both rows of community 7 fall under type AVERIA and entry "Ha llamado", so each tally has a
    // single group of 2.
    EXPECT_EQ(w->PorTipo, (QVector<QPair<QString, int>>{{"AVERIA", 2}}));
    EXPECT_EQ(w->PorEntrada, (QVector<QPair<QString, int>>{{"Ha llamado", 2}}));
    ModeloConsulta* o = w->qryGestiones->origen();
    int rojas = 0;
    // Rows painted pure red are counted. Only one of community 7's two incidents has realizado
    // 'N', so only one row is red.
    for (int f = 0; f < o->rowCount(); ++f) rojas += o->colorFila(*o, f) == QColor(255, 0, 0);
    EXPECT_EQ(rojas, 1);
    // Without the motive box ticked, LINEA_ORIGEN carries only the origin. With it ticked and the
    // query run again, the motive is appended after " - ".
    EXPECT_EQ(o->valor(0, "LINEA_ORIGEN").toString(), "VECINO");
    w->chkMotivo->setChecked(true);
    w->Consultar();
    EXPECT_EQ(w->qryGestiones->origen()->valor(0, "LINEA_ORIGEN").toString(), "VECINO - Motivo largo");

    // Deleting the current incident takes its warning along.
    w->grGestiones->selectRow(0);
    // The code is read from the current row of the query, which follows the grid selection.
    const int codigo = w->qryGestiones->valor("CODIGO").toInt();
    {
        Respondedor r;
        r.responder(mrSi);
        w->Eliminar();
    }
    EXPECT_EQ(contar(QString("SELECT COUNT(*) FROM AGENDAX WHERE CODCOMUNIDAD = 7 AND COD_GESTION = %1").arg(codigo)), 0);
    // 3 warnings before the deletion, minus the one of the deleted incident, leaves 2.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AGENDAX"), 2);
    w->Limpiar();
    EXPECT_EQ(w->qryGestiones->numFilas(), 2);   // both communities, one incident gone
    // Closing the window writes the year to the settings file, where it is read back below.
    w->spAnio->setValue(2001);
    w->close();
    QSettings s(TfrmListadoGestiones::FicheroAjustes(), QSettings::IniFormat);
    EXPECT_EQ(s.value("Listado/Anio").toInt(), 2001);
}

#include "uListarGestiones.h"
#include <QProcess>

namespace {
// Runs pdftotext with layout kept and output sent to stdout, waiting at most 30 s. If the tool is
// missing or too slow, the text comes back empty and the checks that follow fail.
QString LeerPdf(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

TEST_F(VentanaGestiones, ListadosImpresosSeLeenYSinFilasLoDicen) {
    // The report templates are copied into an informes folder, and CarpetaPrograma is pointed at
    // the parent folder that Imprimir reads them from.
    QDir().mkpath(carpeta() + "/informes");
    for (const char* n : {"gestiones", "gestionesN", "gestionesP", "gestionesPN"})
        QFile::copy(QString(TV_SOURCE_DIR) + "/resources/informes/" + n + ".xml", carpeta() + "/informes/" + n + ".xml");
    CarpetaPrograma = carpeta();
    ejecutar("INSERT INTO PROVEEDORES (CODIGO, EMPRESA) VALUES (5, 'ASCENSORES NORTE')");
    commit();
    // PORTERO is saved first, so it gets code 1 and is marked done; VECINA 3A stays pending.
    for (const char* origen : {"PORTERO", "VECINA 3A"}) {
        DatosGestion d = NuevaGestionDatos(7, "ANA", QDateTime(QDate(2024, 3, 4), QTime(10, 0)));
        d.accion = "Ha venido";
        d.tipo = 1;
        d.origen = origen;
        d.gestion = "Z";
        d.realizado = QString(origen) == "PORTERO" ? "S" : "N";
        GrabarGestion(d, "ANA");
    }
    // The task with provider 5 hangs on incident 1, PORTERO, which is why the provider report
    // lists PORTERO and not VECINA.
    DatosTarea t = NuevaTareaDatos(1, 7);
    t.proveedor = 5;
    t.encargo = "Revisar";
    GrabarTarea(t);

    TfrmListarGestiones l(2024);
    const QString pdf = carpeta() + "/l.pdf";
    ASSERT_TRUE(l.Imprimir(pdf));
    const QString texto = LeerPdf(pdf);
    EXPECT_TRUE(texto.contains("ROSALEDA")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("PORTERO"));
    EXPECT_TRUE(texto.contains("VECINA 3A"));
    EXPECT_TRUE(texto.contains("Total gestiones: 2"));
    // Index 1 limits the listing to pending incidents, which drops the done PORTERO.
    l.cbEstado->setCurrentIndex(1);   // pending
    ASSERT_TRUE(l.Imprimir(pdf));
    EXPECT_FALSE(LeerPdf(pdf).contains("PORTERO"));
    l.spAnio->setValue(2025);
    {
        Respondedor r;
        r.responder(mrOk);
        // No incidents in 2025, so nothing is printed and kSinRegistros is shown.
        EXPECT_FALSE(l.Imprimir(pdf));
        EXPECT_EQ(r.ultimo().texto, T(TextosGestiones::kSinRegistros));
    }

    TfrmGestionesProveedor p;
    {
        Respondedor r;
        r.responder(mrOk);
        // With no provider chosen, the provider report refuses to print.
        EXPECT_FALSE(p.Imprimir(pdf));
        EXPECT_EQ(r.ultimo().texto, T(TextosGestiones::kSinProveedor));
    }
    p.cbProveedor->setCurrentText("ASCENSORES NORTE");
    ASSERT_TRUE(p.Imprimir(pdf));
    const QString tp = LeerPdf(pdf);
    EXPECT_TRUE(tp.contains("ASCENSORES NORTE"));
    EXPECT_TRUE(tp.contains("PORTERO"));
    EXPECT_FALSE(tp.contains("VECINA"));
}

TEST_F(VentanaGestiones, LaFichaImpresaLlevaLaGestionSuTareaYSuSeguimiento) {
    QDir().mkpath(carpeta() + "/informes");
    QFile::copy(QString(TV_SOURCE_DIR) + "/resources/informes/gestion.xml", carpeta() + "/informes/gestion.xml");
    CarpetaPrograma = carpeta();
    DatosGestion d = NuevaGestionDatos(7, "ANA", QDateTime(QDate(2024, 3, 4), QTime(10, 0)));
    d.accion = "Ha venido";
    d.tipo = 1;
    d.origen = "CONSERJE";
    d.gestion = "Puerta del garaje atascada";
    d.expediente = "E-44";
    GrabarGestion(d, "ANA");
    // d.codigo was filled in by GrabarGestion, so the task and follow-up attach to this incident.
    DatosTarea t = NuevaTareaDatos(d.codigo, 7);
    t.encargo = "Engrasar el motor";
    GrabarTarea(t);
    DatosSeguimiento s{0, d.codigo, 7, QDate(2024, 3, 5), "Llamado el cerrajero"};
    GrabarSeguimiento(s);
    TfrmGestiones w(7, d.codigo);
    const QString pdf = carpeta() + "/g.pdf";
    ASSERT_TRUE(w.Imprimir(pdf));
    const QString texto = LeerPdf(pdf);
    // AVERIA comes from GESTIONES_TIPO through the incident's type code. A failed check prints the
    // missing string and the whole extracted text.
    for (const char* c : {"ROSALEDA", "CONSERJE", "Puerta del garaje atascada", "E-44", "AVERIA", "Engrasar el motor",
                          "Llamado el cerrajero"})
        EXPECT_TRUE(texto.contains(T(c))) << c << "\n" << texto.toStdString();
}

#include "CuandoAbra.h"
#include "entradas_documentos.h"
#include "uEscaner.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

// "Escanear" on the attachments: one page from SANE's test backend, saved by the scanning
// window, lands in the incident's folder.
TEST_F(VentanaGestiones, UnDocumentoEscaneadoQuedaEnLaCarpetaDeLaGestion) {
    // Being static, the temporary folder lives until the process ends rather than only until this
    // test does.
    static QTemporaryDir sane;
    const QString conf = sane.filePath("sane");
    QDir().mkpath(conf);
    {
        QFile dll(conf + "/dll.conf");
        ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
        // Only SANE's test backend is enabled.
        dll.write("test\n");
        QFile test(conf + "/test.conf");
        ASSERT_TRUE(test.open(QIODevice::WriteOnly));
        // One colour device at 8 bits and 50 dpi, scanning an A4 area of 210 by 297 mm.
        test.write("number_of_devices 1\nmode Color\ndepth 8\nresolution 50.0\ntest-picture \"Color pattern\"\n"
                   "geometry_max 300.0\ntl_x 0.0\ntl_y 0.0\nbr_x 210.0\nbr_y 297.0\n");
    }
    qputenv("SANE_CONFIG_DIR", conf.toUtf8());
    // The scan entry is registered before the window is built; the window is then expected to show
    // the Escanear button enabled.
    Entradas::EscanearDocumento.registrar(&::EscanearDocumento);
    const QString escaneado = carpeta() + "/escaneo.pdf";
    TfrmEscaner::InstalarPedirNombre([escaneado](QWidget*) { return escaneado; });

    ejecutar("INSERT INTO GESTIONES (CODIGO, CODCOMUNIDAD, TIPO, ORIGEN, ACCION, INICIO_LLAMADA, GESTION) "
             "VALUES (2, 7, 1, 'X', 'Ha venido', TIMESTAMP '2024-01-01 10:00:00', 'Y')");
    commit();
    TfrmGestiones w(7, 2);
    ASSERT_TRUE(w.pgDocumentacion->btnEscanear->isEnabled());
    // When the scanning window opens, the scan starts. Events are then pumped in 50 ms slices
    // while it runs, for at most 60 s, before saving and closing.
    CuandoAbra<TfrmEscaner>([](TfrmEscaner* e) {
        e->Escanear();
        QElapsedTimer t;
        t.start();
        while (e->escaneando() && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        e->Guardar();
        e->close();
    });
    w.pgDocumentacion->btnEscanear->click();
    TfrmEscaner::InstalarPedirNombre(nullptr);
    qunsetenv("SANE_CONFIG_DIR");
    EXPECT_TRUE(QFile::exists(escaneado));
    // The saved scan is also copied into the incident's folder.
    EXPECT_TRUE(QFile::exists(CarpetaGestion(7, 2) + "/escaneo.pdf"));
}

#include <QAbstractItemView>
#include <QTest>

TEST_F(VentanaGestiones, UnaLetraAbreLaListaDelTipoYSuprVaciaElProveedorDelListado) {
    TfrmGestiones w(7, 0);
    w.show();
    // A dash and an empty string are not keys that open a list; a letter such as A is, as the next
    // lines show.
    EXPECT_FALSE(TeclaAbreLista("-"));
    EXPECT_FALSE(TeclaAbreLista(""));
    QTest::keyClick(w.cbTipo, Qt::Key_A);
    EXPECT_TRUE(w.cbTipo->view()->isVisible());
    w.cbTipo->hidePopup();

    ejecutar("INSERT INTO PROVEEDORES (CODIGO, EMPRESA) VALUES (5, 'ASCENSORES NORTE')");
    commit();
    TfrmListadoGestiones l;
    // Index 1 is the provider just inserted. Delete sends the combo back to index 0.
    l.cbProveedor->setCurrentIndex(1);
    QTest::keyClick(l.cbProveedor, Qt::Key_Delete);
    EXPECT_EQ(l.cbProveedor->currentIndex(), 0);

    // A type added while the list is open is offered the next time the types drop down.
    ejecutar("INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (77, 'PLAGAS')");
    commit();
    // The combo does not see the new type while its list is unchanged; opening the drop-down
    // reloads it.
    EXPECT_EQ(l.cbTipo->findText("PLAGAS"), -1);
    l.cbTipo->showPopup();
    EXPECT_GE(l.cbTipo->findText("PLAGAS"), 0);
    l.cbTipo->hidePopup();
}

TEST_F(VentanaGestiones, CargarUnPropietarioLlenaOrigenTelefonosYPropietario) {
    ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, PROVINCIA, PAIS, TEL, FAX) VALUES "
             "(40, 7, 'GOMEZ RUIZ, ANA', 'MAYOR 1', 'ALMERIA', 'ALMERIA', 'ESPAÑA', '  950111222 ', ' 600333444  ')");
    commit();
    auto w = nueva();
    w->CargarPropietario(40);
    EXPECT_EQ(w->edOrigen->text(), "GOMEZ RUIZ, ANA");
    EXPECT_EQ(w->edTel->text(), "950111222");
    EXPECT_EQ(w->edMovil->text(), "600333444");
    Respondedor r;
    r.responder(mrSi);
    ASSERT_TRUE(w->Grabar());
    // The save also stores the owner's client code, 40.
    EXPECT_EQ(valor("SELECT CODCLIENTE FROM GESTIONES WHERE CODCOMUNIDAD = 7").toInt(), 40);
}
