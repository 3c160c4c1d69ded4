#include "tornavela.h"
#include "defines.h"
#include "entradas_frame.h"
#include "main.h"
#include "moduloDatos.h"
#include "unicio.h"
#include <QApplication>
#include <QLocale>
#include <QMessageBox>

int EjecutarTornaVela(int argc, char** argv) {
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
    const int r = app.exec();
    dm = nullptr;
    return r;
}
