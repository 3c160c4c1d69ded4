// Test entry: a QApplication on the offscreen platform, then every test.
#include "umensajes.h"
#include <QApplication>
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
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SinMensajesSinRespuesta);
    return RUN_ALL_TESTS();
}
