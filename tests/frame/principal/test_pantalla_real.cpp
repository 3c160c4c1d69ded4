// The windows on a real X server with a window manager, which the offscreen platform has not:
// there the manager puts a frame (title bar, borders) around each window after it is shown.
// The test starts a 1366x768 X server (Xvfb) and a window manager (openbox), and runs the part
// that shows the windows in a process of its own on that display.
#include "AyudaUsuarios.h"
#include "BdPrueba.h"
#include "CuandoAbra.h"
#include "Respondedor.h"
#include "VistaPrevia.h"
#include "defines.h"
#include "main.h"
#include "uEntrada.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const char* const kHijo = "TV_PANTALLA_REAL";

// Lets the window manager place what was just shown.
void EsperarGestor(int ms = 1500) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QTest::qWait(50);
}

QString Describir(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class PantallaRealHijo : public BdPrueba {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kHijo)) GTEST_SKIP() << "only inside the X server of PantallaReal";
        BdPrueba::SetUp();
        CarpetaBase = carpeta();
        CarpetaPrograma = carpeta();
        UbicacionDatos = carpeta();
        CarpetaDocumentos = carpeta() + "/red";
        ProgramaIniciado = 0;
        PermisosUsuario = {};
    }
};

}  // namespace

// After a log-in with a password the main window fills the screen with its status bar on it,
// and a window taller than the screen opens whole, title bar included.
TEST_F(PantallaRealHijo, VentanasEnterasTrasEntrarConContrasena) {
    CrearUsuario("ana", "a1");
    Tmainform f;
    CuandoAbra<TfrmEntrada>([](TfrmEntrada* e) {
        EsperarGestor(1500);   // the user takes a while to type
        e->edUsuario->setText("ana");
        e->edContrasena->setText("a1");
        e->bAceptar->click();
    });
    f.showMaximized();
    QElapsedTimer t;
    t.start();
    while (ProgramaIniciado != 1 && t.elapsed() < 20000) QTest::qWait(50);
    ASSERT_EQ(ProgramaIniciado, 1);
    ASSERT_FALSE(f.Cerrado());
    EsperarGestor();
    const QRect area = f.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(f.frameGeometry())) << Describir(f.frameGeometry()).toStdString();
    QStatusBar* barra = f.statusBar();
    ASSERT_TRUE(barra->isVisible());
    const QRect pie(barra->mapToGlobal(QPoint(0, 0)), barra->size());
    EXPECT_TRUE(area.contains(pie)) << Describir(pie).toStdString();

    QDialog alto(&f);
    alto.setWindowTitle("Ventana alta");
    auto* v = new QVBoxLayout(&alto);
    for (int i = 0; i < 40; ++i) v->addWidget(new QLineEdit(QString::number(i), &alto));
    alto.resize(700, 2000);
    alto.show();
    EsperarGestor();
    EXPECT_TRUE(area.contains(alto.frameGeometry())) << Describir(alto.frameGeometry()).toStdString();
    EXPECT_GT(alto.frameGeometry().height(), alto.height());   // the manager's frame is there
    alto.close();

    TfrmVistaPrevia previa(InformePreparado{}, &f);
    previa.show();
    EsperarGestor();
    EXPECT_TRUE(area.contains(previa.frameGeometry())) << Describir(previa.frameGeometry()).toStdString();
    previa.close();
    f.close();
}

TEST(PantallaReal, VentanasEnterasConGestorDeVentanas) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString gestor = QStandardPaths::findExecutable("openbox");
    ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb (package xvfb) is needed";
    ASSERT_FALSE(gestor.isEmpty()) << "openbox (package openbox) is needed";
    int n = 200 + int(::getpid() % 500);
    while (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n)) || QFileInfo::exists(QString("/tmp/.X%1-lock").arg(n))) ++n;
    const QString pantalla = QString(":%1").arg(n);

    QProcess x;
    x.start(xvfb, {pantalla, "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(x.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n)) && t.elapsed() < 15000) QTest::qWait(50);
    ASSERT_TRUE(QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n))) << "the X server did not start";

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", pantalla);
    env.remove("WAYLAND_DISPLAY");
    QProcess wm;
    wm.setProcessEnvironment(env);
    wm.start(gestor, {});
    ASSERT_TRUE(wm.waitForStarted(10000));
    EsperarGestor(1500);

    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert(kHijo, "1");
    QProcess hijo;
    hijo.setProcessEnvironment(env);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PantallaRealHijo.*"});
    ASSERT_TRUE(hijo.waitForStarted(10000));
    const bool fin = hijo.waitForFinished(180000);
    if (!fin) hijo.kill();
    const QString salida = QString::fromLocal8Bit(hijo.readAll());
    wm.kill();
    wm.waitForFinished(5000);
    x.terminate();
    if (!x.waitForFinished(5000)) x.kill();
    ASSERT_TRUE(fin) << salida.toStdString();
    EXPECT_EQ(hijo.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains("[  PASSED  ] 1 test")) << salida.toStdString();
}
