/*
 * Gives each test its own main and reports databases. Template databases are built from the schema
 * once per schema fingerprint, behind a file lock shared by concurrent test processes, and then
 * copied into the test's temporary folder. SetUp copies the templates and opens them through the
 * global data module `dm`, and otroPuesto opens a second module on the same files. TearDown closes
 * both before the folder goes. The query helpers bind :p1, :p2 ... in order, and
 * RestaurarBaseAnterior rebuilds a database from a gzipped gbak backup.
 */
#include "BdPrueba.h"
#include "Esquema.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

namespace BdPruebaPlantilla {

// SHA-1 over the path and contents of every script and routine of both databases. The first 16 hex
// digits (8 bytes) are kept. A file that cannot be opened adds nothing, and renaming a script
// changes the result because its path is hashed too.
QString huellaEsquema() {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (auto base : {Esquema::Base::Datos, Esquema::Base::Informes})
        for (const auto& s : Esquema::scripts(base) + Esquema::rutinas(base)) {
            QFile f(s);
            if (f.open(QIODevice::ReadOnly)) {
                h.addData(s.toUtf8());
                h.addData(f.readAll());
            }
        }
    return QString::fromLatin1(h.result().toHex().left(16));
}

QString carpetaPlantilla() {
    // Cached in a static, so the fingerprint and the build check run once per process. The folder
    // is TV_TEST_CACHE/<binary>/<fingerprint>, with the binary named by TV_TEST_BINARY or "tests".
    static QString carpeta;
    if (!carpeta.isEmpty()) return carpeta;
    QString binario = qEnvironmentVariable("TV_TEST_BINARY", "tests");
    QString dir = QDir(TV_TEST_CACHE).filePath(binario + "/" + huellaEsquema());
    QDir().mkpath(dir);
    // Several test processes of one binary may start at once: one builds, the others wait.
    QLockFile cerrojo(dir + "/.construyendo");
    // lock() blocks. A lock older than 120000 ms (2 minutes), such as one left by a builder that
    // died, can be taken over.
    cerrojo.setStaleLockTime(120000);
    cerrojo.lock();
    // The "lista" marker is written only after a complete build. Without it, any DATOS left by an
    // interrupted build is removed and the templates are built again.
    if (!QFile::exists(dir + "/lista")) {
        QDir(dir + "/DATOS").removeRecursively();
        {
            Tdm t;
            t.AbrirBasesDatos(dir, {}, Tdm::CreacionBases::Crear);
            t.CerrarBasesDatos();
        }
        QFile marca(dir + "/lista");
        marca.open(QIODevice::WriteOnly);
    }
    cerrojo.unlock();
    carpeta = dir;
    return carpeta;
}

}  // namespace BdPruebaPlantilla

// Any failed ASSERT here ends the test before it runs. The databases are opened only after both
// files are copied.
void BdPrueba::SetUp() {
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    const QString plantilla = BdPruebaPlantilla::carpetaPlantilla();
    QDir().mkpath(carpeta() + "/DATOS");
    for (const char* f : {"datsp78.IB", "LISTADOSM.IB"})
        ASSERT_TRUE(QFile::copy(plantilla + "/DATOS/" + f, carpeta() + "/DATOS/" + f));
    dm_ = std::make_unique<Tdm>();
    dm = dm_.get();
    dm_->AbrirBasesDatos(carpeta());
}

// The second workstation closes first and the folder goes last, since the databases' files live in
// it. A close error becomes a test failure instead of escaping TearDown.
void BdPrueba::TearDown() {
    if (otro_) otro_.reset();
    if (dm_) {
        try { dm_->CerrarBasesDatos(); } catch (const std::exception& e) {
            ADD_FAILURE() << "Al cerrar las bases de datos: " << e.what();
        }
    }
    dm_.reset();
    dm = nullptr;
    dir_.reset();
}

Tdm& BdPrueba::otroPuesto() {
    if (!otro_) {
        // Saves `dm` and restores it after the second module is constructed, so the global keeps
        // pointing at this workstation's module.
        Tdm* actual = dm;
        otro_ = std::make_unique<Tdm>();
        dm = actual;
        otro_->AbrirBasesDatos(carpeta());
    }
    return *otro_;
}

QVariant BdPrueba::valor(const QString& sql) {
    Consulta q(dm->datos, dm->transacion, sql);
    return q.abrirPrimera() ? q.campo(0).toVariant() : QVariant();
}

// Element i is bound to :p(i+1); for example {r1} binds :p1 = r1.
void EnlazarEnOrden(Consulta& q, const QVariantList& p) {
    for (int i = 0; i < p.size(); ++i) q.bind(QString("p%1").arg(i + 1), p[i]);
}

void BdPrueba::ejecutar(const QString& sql, const QVariantList& p, Tdm& d) {
    Consulta q(d.datos, d.transacion, sql);
    EnlazarEnOrden(q, p);
    q.execute();
}

QVariant BdPrueba::uno(const QString& sql, const QVariantList& p, Tdm& d) {
    Consulta q(d.datos, d.transacion, sql);
    EnlazarEnOrden(q, p);
    return q.abrirPrimera() ? q.campo(0).toVariant() : QVariant();
}

Money BdPrueba::dinero(const QString& sql, const QVariantList& p, Tdm& d) {
    Consulta q(d.datos, d.transacion, sql);
    EnlazarEnOrden(q, p);
    return q.abrirPrimera() ? q.campo(0).asMoney() : Money();
}

void BdPruebaPlantilla::CopiarPlantilla(const QString& carpeta) {
    const QString plantilla = carpetaPlantilla();
    QDir().mkpath(carpeta + "/DATOS");
    for (const char* f : {"datsp78.IB", "LISTADOSM.IB"})
        QFile::copy(plantilla + "/DATOS/" + f, carpeta + "/DATOS/" + f);
}

// Points the global `dm` at d before opening, in creation mode, as the template build does.
void BdPruebaPlantilla::AbrirCopiaEn(Tdm& d, const QString& carpeta) {
    CopiarPlantilla(carpeta);
    dm = &d;
    d.AbrirBasesDatos(carpeta, {}, Tdm::CreacionBases::Crear);
}

std::unique_ptr<Tdm> BdPruebaPlantilla::AbrirCopia(const QString& carpeta) {
    auto d = std::make_unique<Tdm>();
    AbrirCopiaEn(*d, carpeta);
    return d;
}

// Decompresses the gzipped backup into memory and writes it as a .fbk next to the target. gbak -c
// then restores it as SYSDBA. The .fbk is removed after a successful restore, and the waits are
// limited to 60 and 120 seconds.
void RestaurarBaseAnterior(const QString& copia, const QString& fichero) {
    const QString origen = QString(TV_SOURCE_DIR) + "/tests/support/bases/" + copia;
    ASSERT_TRUE(QFile::exists(origen)) << origen.toStdString();
    QProcess gzip;
    gzip.start("gzip", {"-dc", origen});
    ASSERT_TRUE(gzip.waitForFinished(60000));
    const QByteArray copiaSinComprimir = gzip.readAllStandardOutput();
    ASSERT_EQ(gzip.exitCode(), 0) << gzip.readAllStandardError().toStdString();
    const QString fbk = fichero + ".fbk";
    {
        QFile f(fbk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(copiaSinComprimir);
    }
    QString gbak = QStandardPaths::findExecutable("gbak");
    QProcess p;
    p.start(gbak, {"-c", "-user", "SYSDBA", fbk, fichero});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << p.readAllStandardOutput().toStdString();
    QFile::remove(fbk);
}
