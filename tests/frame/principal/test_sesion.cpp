// The program as a user's desktop runs it: started offscreen as a process of its own on a
// folder without a database, so that its start stops at a modal message ("Imposible conectar
// ..."), then ended by TERM as a desktop's log-out does.
#include "Respondedor.h"
#include "tornavela.h"
#include "umensajes.h"
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>
#include <memory>

namespace {

// An installation folder whose database cannot be reached (its location lies under a plain
// file), so that every start stops at the connection message.
void SinBase(const QString& home) {
    QFile f(home + "/fichero");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile sys(home + "/fincas.sys");
    ASSERT_TRUE(sys.open(QIODevice::WriteOnly));
    sys.write(("LOCALHOST:" + home + "/fichero/datos").toUtf8());
}

// One copy of the program on the given X display, with its own home and runtime folders
// shared by the copies of one test.
struct Copia {
    std::unique_ptr<QProcess> p = std::make_unique<QProcess>();
    QString salida;
    void arrancar(const QString& home, const QString& runtime, const QString& display) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TORNAVELA_HOME", home);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.remove("WAYLAND_DISPLAY");
        env.insert("DISPLAY", display);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QString::fromUtf8(TV_PROGRAMA), {});
        ASSERT_TRUE(p->waitForStarted(10000));
    }
    // TERM, then the process must end by itself within the time given.
    bool terminar(int ms = 15000) {
        if (p->state() == QProcess::NotRunning) return true;
        ::kill(pid_t(p->processId()), SIGTERM);
        const bool fin = p->waitForFinished(ms);
        if (!fin) {
            p->kill();
            p->waitForFinished(5000);
        }
        salida += QString::fromLocal8Bit(p->readAll());
        return fin;
    }
};

// Lets the copies go past the splash (five seconds) and reach the connection message.
void EsperarArranque() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 8000) QTest::qWait(100);
}

}  // namespace

TEST(Sesion, TermConUnDialogoAbiertoTerminaElPrograma) {
    QTemporaryDir home, runtime;
    SinBase(home.path());
    Copia c;
    c.arrancar(home.path(), runtime.path(), ":91");
    EsperarArranque();
    ASSERT_EQ(c.p->state(), QProcess::Running) << "la copia debía seguir esperando su mensaje";
    EXPECT_TRUE(c.terminar()) << "TERM con un diálogo modal abierto no terminó el programa";
    EXPECT_EQ(c.p->exitStatus(), QProcess::NormalExit);
    // The message that was waiting was answered by the end of the session.
    EXPECT_TRUE(c.salida.contains("Imposible conectar con la base de datos")) << c.salida.toStdString();
}

TEST(Sesion, UnaCopiaPorEscritorio) {
    // Two desktops of one user each run a copy; a second copy on the first desktop is refused.
    QTemporaryDir home, runtime;
    SinBase(home.path());
    Copia a, b, segunda;
    a.arrancar(home.path(), runtime.path(), ":92");
    b.arrancar(home.path(), runtime.path(), ":93");
    EsperarArranque();
    segunda.arrancar(home.path(), runtime.path(), ":92.0");
    QTest::qWait(1500);
    for (Copia* c : {&a, &b, &segunda}) EXPECT_TRUE(c->terminar());
    for (Copia* c : {&a, &b}) {
        EXPECT_TRUE(c->salida.contains("Imposible conectar con la base de datos")) << c->salida.toStdString();
        EXPECT_FALSE(c->salida.contains(QString::fromUtf8("La aplicación está arrancada")));
    }
    EXPECT_TRUE(segunda.salida.contains(QString::fromUtf8("La aplicación está arrancada"))) << segunda.salida.toStdString();
    EXPECT_FALSE(segunda.salida.contains("Imposible conectar"));
}

TEST(Sesion, CerrarLasVentanasModalesDeDentroAFuera) {
    // An editor dialog with a question open over it: the question gets the session end's
    // answer (never a Yes when No is offered) and the editor closes as its cancel does.
    QuitarRespondedorMensajes();
    int respuesta = -1, editor = -1;
    QTimer::singleShot(0, [&] {
        QDialog d;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(50, [] { Sesion::CerrarVentanasModales(); });
            respuesta = MostrarMensaje(QString::fromUtf8("¿Desea borrar el registro?"), tmConfirmacion, bmSi | bmNo);
        });
        editor = d.exec();
    });
    QElapsedTimer t;
    t.start();
    while (editor == -1 && t.elapsed() < 5000) QTest::qWait(20);
    EXPECT_EQ(respuesta, mrNo);
    EXPECT_EQ(editor, QDialog::Rejected);
    EXPECT_EQ(RespuestaFinDeSesion(bmOk), mrOk);
    EXPECT_EQ(RespuestaFinDeSesion(bmSi), mrSi);
    EXPECT_EQ(RespuestaFinDeSesion(bmSi | bmNo2), mrNo);
}

TEST(Sesion, LosDialogosDeQtHablanCastellano) {
    ASSERT_TRUE(InstalarTraduccionesQt(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
    // The texts Qt's own file leaves in English, or words oddly.
    struct Caso { const char* contexto; const char* original; const char* esperado; };
    for (const Caso& c : {Caso{"QPrintSettingsOutput", "Pages", "Páginas"},
                          Caso{"QPrintSettingsOutput", "Page Set:", "Páginas a imprimir:"},
                          Caso{"QPrintSettingsOutput", "Odd Pages", "Páginas impares"},
                          Caso{"QPrintSettingsOutput", "Pages from", "Páginas desde"}})
        EXPECT_EQ(QCoreApplication::translate(c.contexto, c.original), QString::fromUtf8(c.esperado)) << c.original;
    // The file dialog's kind of a folder.
    QTemporaryDir dir;
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(dir.path())), "Carpeta");
}
