// Test entry: a QApplication on the offscreen platform, then every test.
#include "umensajes.h"
#include <QApplication>
#include <cstdio>
#include <fstream>
#include <string>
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
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Windows are tried on the smallest screen an office has: 1366x768.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const std::string dir = qEnvironmentVariableIsEmpty("TMPDIR") ? "/tmp" : qgetenv("TMPDIR").toStdString();
        const std::string pantalla = dir + "/tornavela-pantalla-1366x768.json";
        // Written aside and renamed: test binaries run side by side read it whole.
        const std::string aparte = pantalla + "." + std::to_string(QCoreApplication::applicationPid());
        std::ofstream(aparte) << R"({"screens": [{"name": "Pantalla", "x": 0, "y": 0, "width": 1366, )"
                                 R"("height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        std::rename(aparte.c_str(), pantalla.c_str());
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + pantalla).c_str());
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SinMensajesSinRespuesta);
    return RUN_ALL_TESTS();
}
