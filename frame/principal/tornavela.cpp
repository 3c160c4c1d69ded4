#include "tornavela.h"
#include "defines.h"
#include "entradas_frame.h"
#include "main.h"
#include "moduloDatos.h"
#include "unicio.h"
#include "utildb.h"
#include "AplicacionProtegida.h"
#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <QLocale>
#include <QMessageBox>
#include <QLibraryInfo>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include "umensajes.h"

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

// The main window, once it exists: the session's end closes it as the user's close would.
QPointer<Tmainform> gPrincipal;

void CerrarConSenales(int fd, QObject* dueno) {
    if (fd < 0) return;
    auto* aviso = new QSocketNotifier(fd, QSocketNotifier::Read, dueno);
    QObject::connect(aviso, &QSocketNotifier::activated, dueno, [fd] {
        signalfd_siginfo info;
        while (::read(fd, &info, sizeof info) == ssize_t(sizeof info)) {
        }
        Sesion::TerminarSesion(gPrincipal);
    });
}

// A box of the start, before the message dialog exists; its text also goes to the error
// output, so that a start that stops here says why without a desktop.
void CajaArranque(QMessageBox::Icon icono, const QString& texto) {
    qWarning("%s", qUtf8Printable(texto));
    QMessageBox caja(icono, QString::fromUtf8(kTituloAplicacion), texto, QMessageBox::Ok);
    caja.exec();
}
}

namespace {
// The texts of Qt's dialogs that its Spanish file leaves in English (or words oddly), looked
// up before that file: the file dialog's kinds of entries, the print dialog's pages.
class TextosQtPropios : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexto, const char* texto, const char* = nullptr, int = -1) const override {
        struct Texto {
            const char* contexto;
            const char* original;
            const char* propio;
        };
        static const Texto textos[] = {
            {"QAbstractFileIconProvider", "Folder", "Carpeta"},
            {"QAbstractFileIconProvider", "File Folder", "Carpeta de archivos"},
            {"QAbstractFileIconProvider", "Drive", "Unidad"},
            {"QAbstractFileIconProvider", "File", "Archivo"},
            {"QAbstractFileIconProvider", "%1 File", "Archivo %1"},
            {"QPrintSettingsOutput", "Pages", "Páginas"},
            {"QPrintSettingsOutput", "Page Set:", "Páginas a imprimir:"},
            {"QPrintSettingsOutput", "All Pages", "Todas las páginas"},
            {"QPrintSettingsOutput", "Odd Pages", "Páginas impares"},
            {"QPrintSettingsOutput", "Even Pages", "Páginas pares"},
            {"QPrintSettingsOutput",
             "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a "
             "hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
             "Indique páginas o intervalos separados por comas; un intervalo son dos números unidos por un "
             "guion. Por ejemplo, 3,5-7,9 imprime las páginas 3, 5, 6, 7 y 9."},
            {"QPageSetupWidget", "Units (%1)", "Unidades (%1)"},
            {"QPlatformTheme", "Don't Save", "No guardar"},
            {"QPlatformTheme", "Close without Saving", "Cerrar sin guardar"},
        };
        if (!contexto || !texto) return {};
        for (const Texto& t : textos)
            if (qstrcmp(t.contexto, contexto) == 0 && qstrcmp(t.original, texto) == 0) return QString::fromUtf8(t.propio);
        return {};
    }
};
}  // namespace

bool InstalarTraduccionesQt(QCoreApplication& app) {
    auto* qt = new QTranslator(&app);
    if (!qt->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    // Installed last, asked first.
    return app.installTranslator(qt) && app.installTranslator(new TextosQtPropios(&app));
}

namespace Sesion {

void CerrarVentanasModales() {
    // Bounded: a window that comes back at once must not hold the end of the session.
    for (int vuelta = 0; vuelta < 100; ++vuelta) {
        QWidget* m = QApplication::activeModalWidget();
        if (!m) return;
        if (auto* d = qobject_cast<TfrmMensajes*>(m)) {
            d->TerminarPorFinDeSesion();
            continue;
        }
        if (m->close()) continue;
        if (auto* dlg = qobject_cast<QDialog*>(m)) dlg->reject();
        if (m->isVisible()) m->hide();
    }
}

void TerminarSesion(Tmainform* principal) {
    if (FinDeSesion()) return;
    AvisarFinDeSesion(true);
    CerrarVentanasModales();
    if (!principal) {
        // Still starting: the start routine sees FinDeSesion and goes no further.
        QCoreApplication::exit(0);
        return;
    }
    // Once the modal loops have unwound.
    QPointer<Tmainform> p(principal);
    QTimer::singleShot(0, principal, [p] {
        CerrarVentanasModales();
        if (p && !p->Cerrado()) p->close();
        QCoreApplication::exit(0);
    });
}

}  // namespace Sesion

int EjecutarTornaVela(int argc, char** argv) {
    const int senales = BloquearSenalesDeCierre();
    AplicacionProtegida app(argc, argv);
    QLocale::setDefault(QLocale::system());
    app.setApplicationName("tornavela");
    InstalarTraduccionesQt(app);
    // From here on TERM ends the program, whatever window is open.
    CerrarConSenales(senales, &app);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager&) { Sesion::TerminarSesion(gPrincipal); });

    // A fincas.sys that cannot be read or written ends the start cleanly, with nothing touched.
    const QString error = InicializarDefines(QCoreApplication::applicationFilePath());
    if (!error.isEmpty()) {
        CajaArranque(QMessageBox::Critical, error);
        return 1;
    }
    if (InstanciaUnica("tornavela")) {
        CajaArranque(QMessageBox::Information, QString::fromUtf8(kTextoAplicacionArrancada));
        return 0;
    }
    // What a crashed run left for other programs goes now; this run's folder goes at the end.
    LimpiarCarpetasEjecucionAbandonadas();
    MostrarPresentacion();
    if (FinDeSesion()) return 0;
    app.setApplicationDisplayName(QString::fromUtf8(kTituloAplicacion));

    Tdm datos;
    dm = &datos;
    // Each module makes its ribbon items live by registering its entry routines.
    RegistrarEntradasFrame();
    Tmainform principal;
    gPrincipal = &principal;
    principal.showMaximized();
    const int r = app.exec();
    gPrincipal = nullptr;
    dm = nullptr;
    BorrarCarpetaEjecucion();
    return r;
}
