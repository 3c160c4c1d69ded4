// A closing killed half-way leaves the books as they were: the closing runs in a child process
// (this binary, on the same database files), which is killed while a statement of the closing
// is running in the database; the database then shows nothing of it and closes the same period.
// A workstation killed during the two-phase commit over both databases leaves nothing stuck:
// the next opening resolves its transaction, and leaves alone one that a running workstation
// is committing.
#include "BdPrueba.h"
#include "Limbo.h"
#include "ReglasLiquidaciones.h"
#include "SiembraCierres.h"
#include <firebird/Interface.h>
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

// ---- Killed during the commit over both databases -------------------------------------------

namespace {
constexpr const char* kCarpetaLimbo = "TV_LIMBO_HIJO";
const TamanoCierre kPequeno{1, 3, 12, 4};

// One transaction over both databases: the deletion of a closing and a row of the reports.
void BorrarConFuente(Tdm& t, int liquidacion) {
    Consulta b(t.datos, t.transacion, "DELETE FROM LIQUIDACIONES WHERE CODIGO = :C");
    b.bind("C", liquidacion).execute();
    Consulta f(t.dbinformes, t.transacion, "INSERT INTO LIST_FUENTES (CODFUENTE, DESCRIP) VALUES (990001, 'LIMBO')");
    f.execute();
}

int filasFuente(Tdm& t) {
    Consulta q(t.dbinformes, t.transacion, "SELECT COUNT(*) FROM LIST_FUENTES WHERE CODFUENTE = 990001");
    return q.abrirPrimera() ? q.campo(0).asInt() : -1;
}
}  // namespace

// The child: that transaction prepared in both databases and, with TV_LIMBO_FASE "principal",
// the main database's part committed; then it waits to be killed.
TEST(LimboEnProceso, Hijo) {
    const QString carpeta = qEnvironmentVariable(kCarpetaLimbo);
    if (carpeta.isEmpty()) GTEST_SKIP() << "run by LimboTrasMatar only";
    Tdm puesto;
    dm = &puesto;
    puesto.AbrirBasesDatos(carpeta);
    BorrarConFuente(puesto, qEnvironmentVariableIntValue("TV_LIMBO_CIERRE"));
    puesto.transacion.preparar();
    if (qEnvironmentVariable("TV_LIMBO_FASE") == "principal") {
        Firebird::IStatus* st = fb::master()->getStatus();
        Firebird::CheckStatusWrapper w(st);
        Firebird::ITransaction* parte = puesto.transacion.handle()->validate(&w, puesto.datos.handle());
        fb::comprobar(&w);
        parte->commit(&w);
        fb::comprobar(&w);
    }
    std::printf("PREPARADO\n");
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

class LimboTrasMatar : public BdPrueba {};

// Killed with nothing committed the deletion is undone in both databases; killed after the main
// database's part committed, the reports' part is committed too. Either way the rows read and
// the closing is deleted and made again.
TEST_F(LimboTrasMatar, LaAperturaLoResuelveYElCierreSigue) {
    SembrarCierre(*dm, kPequeno);
    dm->transacion.commit();
    const struct {
        const char* fase;
        bool hecho;
    } casos[] = {{"ninguna", false}, {"principal", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fase);
        int liq = valor("SELECT MAX(CODIGO) FROM LIQUIDACIONES").toInt();
        if (liq == 0) liq = CrearCierre(*dm, 1, QDate(2024, 1, 1), QDate(2024, 12, 31), "PADRE");
        dm->CerrarBasesDatos();

        QProcess hijo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kCarpetaLimbo, carpeta());
        env.insert("TV_LIMBO_FASE", c.fase);
        env.insert("TV_LIMBO_CIERRE", QString::number(liq));
        hijo.setProcessEnvironment(env);
        hijo.setProcessChannelMode(QProcess::MergedChannels);
        hijo.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LimboEnProceso.Hijo"});
        ASSERT_TRUE(hijo.waitForStarted(10000));
        QByteArray salida;
        while (!salida.contains("PREPARADO") && hijo.state() == QProcess::Running) {
            hijo.waitForReadyRead(1000);
            salida += hijo.readAll();
        }
        hijo.kill();
        ASSERT_TRUE(hijo.waitForFinished(10000));
        ASSERT_TRUE(salida.contains("PREPARADO")) << salida.toStdString();

        dm_ = std::make_unique<Tdm>();
        dm = dm_.get();
        dm_->AbrirBasesDatos(carpeta());
        EXPECT_TRUE(Limbo::Pendientes(dm->datos).empty());
        EXPECT_TRUE(Limbo::Pendientes(dm->dbinformes).empty());
        EXPECT_EQ(valor("SELECT COUNT(*) FROM LIQUIDACIONES").toInt(), c.hecho ? 0 : 1);
        EXPECT_EQ(filasFuente(*dm), c.hecho ? 1 : 0);
        if (!c.hecho) EliminarCierre(*dm, liq);
        const int nueva = CrearCierre(*dm, 1, QDate(2024, 1, 1), QDate(2024, 12, 31), "PADRE");
        EXPECT_EQ(valor(QString("SELECT X_TOTAL_RECIBOS_EMITIDOS - (SELECT SUM(EUROIMPORTE) FROM VOLUNTA) "
                                "FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %1").arg(nueva)).value<Money>(),
                  Money());
        Consulta q(dm->dbinformes, dm->transacion, "DELETE FROM LIST_FUENTES WHERE CODFUENTE = 990001");
        q.execute();
        dm->transacion.commit();
    }
}

// A workstation that has prepared its commit and not finished it is running: another one that
// opens the databases then leaves its transaction as it is, and the first one commits it.
TEST_F(LimboTrasMatar, UnPuestoQueEstaConfirmandoNoSeToca) {
    SembrarCierre(*dm, kPequeno);
    const int liq = CrearCierre(*dm, 1, QDate(2024, 1, 1), QDate(2024, 12, 31), "PUESTO1");
    BorrarConFuente(*dm, liq);
    dm->transacion.preparar();
    Tdm& otro = otroPuesto();
    EXPECT_EQ(Limbo::Pendientes(otro.datos).size(), 1u);
    EXPECT_EQ(Limbo::Pendientes(otro.dbinformes).size(), 1u);
    dm->transacion.commit();
    EXPECT_TRUE(Limbo::Pendientes(otro.datos).empty());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIQUIDACIONES", {}, otro), 0);
    EXPECT_EQ(filasFuente(otro), 1);
}
