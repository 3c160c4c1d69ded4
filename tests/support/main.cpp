// Test entry: the program's application object on the offscreen platform, then every test.
#include "AplicacionProtegida.h"
#include "defines.h"
#include "umensajes.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

namespace {
// A message that no test answers would wait for a click forever: every test starts with a
// responder that fails the test instead. Tests that answer messages install their own
// Respondedor; tests of the dialog itself remove it.
class SinMensajesSinRespuesta : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        InstalarRespondedorMensajes([](const QString& texto, int tipo, int botones) {
            ADD_FAILURE() << "Mensaje sin respuesta: \"" << texto.toStdString() << "\" (tipo " << tipo
                          << ", botones " << botones << ")";
            return (botones & bmOk) ? int(mrOk) : int(mrNo);
        });
    }
    void OnTestEnd(const ::testing::TestInfo&) override { QuitarRespondedorMensajes(); }
};

// The program's folders and language as the process started: every test begins with them,
// whatever the tests before it set, so that a test sets the folders it relies on and no test
// passes or fails by the order the binary runs them in.
class CarpetasComoAlEmpezar : public ::testing::EmptyTestEventListener {
    struct Carpetas {
        QString unidad, base, programa, ubicacion, documentos, catalan;
        bool nueva;
        int idioma;
    };
    static Carpetas Leer() {
        return {UnidadPrograma, CarpetaBase, CarpetaPrograma, UbicacionDatos, CarpetaDocumentos, IdiomaCatalan,
                UbicacionNueva, IndiceIdioma};
    }
    static void Poner(const Carpetas& c) {
        UnidadPrograma = c.unidad;
        CarpetaBase = c.base;
        CarpetaPrograma = c.programa;
        UbicacionDatos = c.ubicacion;
        CarpetaDocumentos = c.documentos;
        IdiomaCatalan = c.catalan;
        UbicacionNueva = c.nueva;
        IndiceIdioma = c.idioma;
    }
    const Carpetas alEmpezar_ = Leer();
    void OnTestStart(const ::testing::TestInfo&) override { Poner(alEmpezar_); }
    void OnTestEnd(const ::testing::TestInfo&) override { Poner(alEmpezar_); }
};
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Windows are tried on the smallest screen an office has: 1366x768. Each test process has
    // its own screen file in its own folder, gone when the process ends; child processes it
    // starts inherit the setting and read the same file while it lives.
    std::unique_ptr<QTemporaryDir> carpetaPantalla;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        carpetaPantalla = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/tornavela-pantalla-XXXXXX");
        const QString pantalla = carpetaPantalla->filePath("pantalla-1366x768.json");
        QFile f(pantalla);
        if (carpetaPantalla->isValid() && f.open(QIODevice::WriteOnly)) {
            f.write(R"({"screens": [{"name": "Pantalla", "x": 0, "y": 0, "width": 1366, )"
                    R"("height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            f.close();
            qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + pantalla).toLocal8Bit());
        }
    }
    AplicacionProtegida app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SinMensajesSinRespuesta);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CarpetasComoAlEmpezar);
    return RUN_ALL_TESTS();
}
