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

// The program's globals (folders, language, user and rights, current community) as the
// process started: every test begins with them, whatever the tests before it set, so that a
// test sets what it relies on and no test passes or fails by the order the binary runs them.
class GlobalesComoAlEmpezar : public ::testing::EmptyTestEventListener {
    struct Globales {
        QString unidad, base, programa, ubicacion, documentos, catalan, usuario, comunidad, nombreComunidad,
            asamblea, word, documento, desde, hasta;
        bool nueva, dobleBuffer;
        int idioma, iniciado;
        TRegistroPersonal permisos;
        TRegistroSistemaInformatico sistema;
    };
    static Globales Leer() {
        return {UnidadPrograma, CarpetaBase, CarpetaPrograma, UbicacionDatos, CarpetaDocumentos, IdiomaCatalan,
                UsuarioActual, CodigoComunidadActual, NombreComunidadActual, CodigoAsambleaActual, AplicacionWord,
                DocumentoGenerado, FechaDesdeSQL, FechaHastaSQL, UbicacionNueva, DobleBuffer, IndiceIdioma,
                ProgramaIniciado, PermisosUsuario, DatosSistemaInformatico};
    }
    static void Poner(const Globales& g) {
        UnidadPrograma = g.unidad;
        CarpetaBase = g.base;
        CarpetaPrograma = g.programa;
        UbicacionDatos = g.ubicacion;
        CarpetaDocumentos = g.documentos;
        IdiomaCatalan = g.catalan;
        UsuarioActual = g.usuario;
        CodigoComunidadActual = g.comunidad;
        NombreComunidadActual = g.nombreComunidad;
        CodigoAsambleaActual = g.asamblea;
        AplicacionWord = g.word;
        DocumentoGenerado = g.documento;
        FechaDesdeSQL = g.desde;
        FechaHastaSQL = g.hasta;
        UbicacionNueva = g.nueva;
        DobleBuffer = g.dobleBuffer;
        IndiceIdioma = g.idioma;
        ProgramaIniciado = g.iniciado;
        PermisosUsuario = g.permisos;
        DatosSistemaInformatico = g.sistema;
    }
    const Globales alEmpezar_ = Leer();
    void OnTestStart(const ::testing::TestInfo&) override { Poner(alEmpezar_); }
    void OnTestEnd(const ::testing::TestInfo&) override { Poner(alEmpezar_); }
};
}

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
    ::testing::UnitTest::GetInstance()->listeners().Append(new GlobalesComoAlEmpezar);
    return RUN_ALL_TESTS();
}
