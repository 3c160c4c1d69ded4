// The folder of a run for files handed to other programs: made once, held by a lock, gone at
// the end; what a crashed run left is removed at the next start, a live run's folder is not.
#include "utildb.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CarpetaEjecucion, UnaPorEjecucionYSeBorraConTodo) {
    const QString c = CarpetaEjecucion();
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(CarpetaEjecucion(), c);
    EXPECT_TRUE(QFileInfo(c).fileName().startsWith("tornavela-run-"));
    QFile f(QDir(c).filePath("adjunto.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A live run's folder is not taken for a crashed one (the count is not checked: the system's
    // temporary folder may hold what other runs, killed on purpose by other tests, left).
    LimpiarCarpetasEjecucionAbandonadas();
    EXPECT_TRUE(QFile::exists(f.fileName()));
    BorrarCarpetaEjecucion();
    EXPECT_FALSE(QDir(c).exists());
    const QString otra = CarpetaEjecucion();
    EXPECT_NE(otra, c);
    BorrarCarpetaEjecucion();
}

TEST(CarpetaEjecucion, LaDeUnaEjecucionCaidaSeBorraAlArrancar) {
    QTemporaryDir base;
    // A process that has ended stands for the crashed run: its lock names a dead process.
    QProcess p;
    p.start("true");
    ASSERT_TRUE(p.waitForFinished(5000));
    const qint64 muerto = p.processId() ? p.processId() : 999999;
    auto carpeta = [&](const QString& nombre, qint64 pid, bool cerrojo) {
        const QString d = QDir(base.path()).filePath(nombre);
        QDir().mkpath(d + "/sub");
        QFile(d + "/sub/documento.pdf").open(QIODevice::WriteOnly);
        if (cerrojo) {
            QFile l(d + "/.cerrojo");
            l.open(QIODevice::WriteOnly);
            l.write(QByteArray::number(pid) + "\n" + QCoreApplication::applicationName().toUtf8() + "\n" +
                    QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() + "\n");
        }
        return d;
    };
    const QString caida = carpeta("tornavela-run-caida", muerto, true);
    const QString viva = carpeta("tornavela-run-viva", QCoreApplication::applicationPid(), true);
    const QString haciendose = carpeta("tornavela-run-nueva", 0, false);
    const QString ajena = carpeta("otra-cosa", muerto, true);
    EXPECT_EQ(LimpiarCarpetasEjecucionAbandonadas(base.path()), 1);
    EXPECT_FALSE(QDir(caida).exists());
    EXPECT_TRUE(QDir(viva).exists());
    EXPECT_TRUE(QDir(haciendose).exists());
    EXPECT_TRUE(QDir(ajena).exists());
}
