// A closing killed half-way leaves the books as they were: the closing runs in a child process
// (this binary, on the same database files), which is killed while a statement of the closing
// is running in the database; the database then shows nothing of it and closes the same period.
#include "BdPrueba.h"
#include "ReglasLiquidaciones.h"
#include "SiembraCierres.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
constexpr const char* kCarpetaHijo = "TV_CIERRE_HIJO";
const TamanoCierre kTamano{1, 300, 3600, 600};
}  // namespace

// The child: closes 2024 on the folder it is given, and says so on its output as soon as a
// second connection sees a statement of the closing running.
TEST(CierreEnProceso, Hijo) {
    const QString carpeta = qEnvironmentVariable(kCarpetaHijo);
    if (carpeta.isEmpty()) GTEST_SKIP() << "run by CierreMatado only";
    Tdm puesto;
    dm = &puesto;
    puesto.AbrirBasesDatos(carpeta);
    Tdm vigia;
    vigia.AbrirBasesDatos(carpeta);
    dm = &puesto;
    std::atomic<bool> fin{false};
    std::thread t([&] {
        while (!fin) {
            vigia.transacion.commit();
            Consulta q(vigia.datos, vigia.transacion,
                       "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID <> "
                       "CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING 'LIQUIDACION'");
            if (q.abrirPrimera() && q.campo(0).asInt() > 0) {
                std::printf("EN_CURSO\n");
                std::fflush(stdout);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    CrearCierre(puesto, 1, QDate(2024, 1, 1), QDate(2024, 12, 31), "HIJO");
    fin = true;
    t.join();
    std::printf("TERMINADO\n");
    std::fflush(stdout);
}

class CierreMatado : public BdPrueba {};

TEST_F(CierreMatado, NoDejaNadaAMedias) {
    SembrarCierre(*dm, kTamano);
    dm->CerrarBasesDatos();

    QProcess hijo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kCarpetaHijo, carpeta());
    hijo.setProcessEnvironment(env);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CierreEnProceso.Hijo"});
    ASSERT_TRUE(hijo.waitForStarted(10000));
    QByteArray salida;
    QElapsedTimer reloj;
    reloj.start();
    while (!salida.contains("EN_CURSO") && !salida.contains("TERMINADO") && reloj.elapsed() < 120000 &&
           hijo.state() == QProcess::Running) {
        hijo.waitForReadyRead(50);
        salida += hijo.readAll();
    }
    hijo.kill();
    ASSERT_TRUE(hijo.waitForFinished(10000));
    salida += hijo.readAll();
    ASSERT_TRUE(salida.contains("EN_CURSO")) << salida.toStdString();
    ASSERT_FALSE(salida.contains("TERMINADO")) << "the closing ended before it was killed";

    dm_ = std::make_unique<Tdm>();
    dm = dm_.get();
    dm_->AbrirBasesDatos(carpeta());
    for (const char* q : {"SELECT COUNT(*) FROM LIQUIDACIONES", "SELECT COUNT(*) FROM LIQUIDACIONES_VOLUNTA",
                          "SELECT COUNT(*) FROM LIQUIDACIONES_GAS_ING", "SELECT COUNT(*) FROM LIQUIDACION_DETALLE",
                          "SELECT COUNT(*) FROM LIQUIDACIONES_COBR_DEUDA",
                          "SELECT COUNT(*) FROM VOLUNTA WHERE CODIGOLIQUIDACION IS NOT NULL",
                          "SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODIGOLIQUIDACION IS NOT NULL",
                          "SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTOAUX"})
        EXPECT_EQ(valor(q).toInt(), 0) << q;
    // The same period closes now, with every receipt issued in it.
    const int liq = CrearCierre(*dm, 1, QDate(2024, 1, 1), QDate(2024, 12, 31), "PADRE");
    EXPECT_EQ(valor(QString("SELECT X_TOTAL_RECIBOS_EMITIDOS - (SELECT SUM(EUROIMPORTE) FROM VOLUNTA) "
                            "FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %1").arg(liq)).value<Money>(),
              Money());
}
