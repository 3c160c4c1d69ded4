#include "tornavela.h"
#include "defines.h"
#include "entradas_frame.h"
#include "main.h"
#include "moduloDatos.h"
#include "unicio.h"
#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <QLocale>
#include <QMessageBox>

namespace {
// SIGTERM and SIGINT (the session ending, a kill) close the main window as the user would, so
// its close handling writes what is pending and the databases close cleanly. They are blocked
// before any thread exists and read from a descriptor, so no handler (the database engine sets
// its own) runs inside a thread in the middle of its work.
int BloquearSenalesDeCierre() {
    sigset_t senales;
    sigemptyset(&senales);
    sigaddset(&senales, SIGTERM);
    sigaddset(&senales, SIGINT);
    if (pthread_sigmask(SIG_BLOCK, &senales, nullptr) != 0) return -1;
    return signalfd(-1, &senales, SFD_NONBLOCK | SFD_CLOEXEC);
}

void CerrarConSenales(int fd, QWidget* principal) {
    if (fd < 0) return;
    auto* aviso = new QSocketNotifier(fd, QSocketNotifier::Read, principal);
    QObject::connect(aviso, &QSocketNotifier::activated, principal, [fd, principal] {
        signalfd_siginfo info;
        while (::read(fd, &info, sizeof info) == ssize_t(sizeof info)) {
        }
        principal->close();
    });
}
}

int EjecutarTornaVela(int argc, char** argv) {
    const int senales = BloquearSenalesDeCierre();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::system());
    app.setApplicationName("tornavela");

    // A fincas.sys that cannot be read or written ends the start cleanly, with nothing touched.
    const QString error = InicializarDefines(QCoreApplication::applicationFilePath());
    if (!error.isEmpty()) {
        QMessageBox::critical(nullptr, QString::fromUtf8(kTituloAplicacion), error);
        return 1;
    }
    if (InstanciaUnica("tornavela")) {
        QMessageBox::information(nullptr, QString::fromUtf8(kTituloAplicacion),
                                 QString::fromUtf8(kTextoAplicacionArrancada));
        return 0;
    }
    MostrarPresentacion();
    app.setApplicationDisplayName(QString::fromUtf8(kTituloAplicacion));

    Tdm datos;
    dm = &datos;
    // Each module makes its ribbon items live by registering its entry routines.
    RegistrarEntradasFrame();
    Tmainform principal;
    principal.showMaximized();
    CerrarConSenales(senales, &principal);
    const int r = app.exec();
    dm = nullptr;
    return r;
}
