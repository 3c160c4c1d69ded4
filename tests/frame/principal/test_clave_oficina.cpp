// The mail password of the company record, saved at one workstation and read at another of
// the same office: both installations reach the office's key through the location of the
// data, never through a file of their own.
#include "BdPrueba.h"
#include "ClaveCorreo.h"
#include "defines.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
class ClaveOficina : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        qunsetenv(kVariableClaveCorreo);
        qunsetenv("TORNAVELA_HOME");
        qunsetenv("TORNAVELA_DOCS_RED");
    }
    void TearDown() override {
        UbicacionDatos.clear();
        CarpetaBase.clear();
        BdPrueba::TearDown();
    }
    // A workstation's installation folder whose fincas.sys names the test's databases; the
    // start-up routine then reads it as the program does.
    void instalar(const QTemporaryDir& puesto) {
        QFile f(puesto.filePath(kFicheroUbicacion));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("LOCALHOST:" + carpeta()).toUtf8());
        f.close();
        ASSERT_EQ(InicializarDefines(puesto.filePath("tornavela")), QString());
        ASSERT_EQ(CarpetaBase, QDir::cleanPath(puesto.path()));
    }
    QString guardada() { return valor("SELECT M_CLAVE FROM EMPRESA").toString(); }
};
}

TEST_F(ClaveOficina, LaContrasenaGuardadaEnUnPuestoSeLeeEnOtro) {
    QTemporaryDir puestoA, puestoB;
    instalar(puestoA);
    GrabarClaveCorreo(dm->datos, dm->transacion, "correo-secreto");
    commit();
    EXPECT_TRUE(QFile::exists(QDir(carpeta()).filePath(kFicheroClaveCorreo)));
    EXPECT_FALSE(QFile::exists(puestoA.filePath(kFicheroClaveCorreo)));

    instalar(puestoB);
    EXPECT_EQ(LeerClaveCorreo(otroPuesto().datos, otroPuesto().transacion), "correo-secreto");
    EXPECT_EQ(AvisoClaveCorreo(otroPuesto().datos, otroPuesto().transacion), QString());
    // Saving at the second workstation leaves the first one able to read it.
    GrabarClaveCorreo(otroPuesto().datos, otroPuesto().transacion, "nueva");
    otroPuesto().transacion.commitRetaining();
    instalar(puestoA);
    EXPECT_EQ(LeerClaveCorreo(dm->datos, dm->transacion), "nueva");
}

TEST_F(ClaveOficina, UnPuestoSinLaLlaveLoDiceYNoLaSustituye) {
    QTemporaryDir puesto;
    instalar(puesto);
    GrabarClaveCorreo(dm->datos, dm->transacion, "correo-secreto");
    commit();
    const QString antes = guardada();
    const QString llave = QDir(carpeta()).filePath(kFicheroClaveCorreo);
    ASSERT_TRUE(QFile::rename(llave, llave + ".fuera"));

    const QString aviso = AvisoClaveCorreo(dm->datos, dm->transacion);
    EXPECT_TRUE(aviso.contains(QDir::toNativeSeparators(llave))) << aviso.toStdString();
    EXPECT_THROW(LeerClaveCorreo(dm->datos, dm->transacion), ErrorClaveCorreo);
    // A new key would leave the stored password unreadable at every other workstation.
    EXPECT_THROW(GrabarClaveCorreo(dm->datos, dm->transacion, "otra"), ErrorClaveCorreo);
    EXPECT_FALSE(QFile::exists(llave));
    EXPECT_EQ(guardada(), antes);

    // Another key than the office's: said as clearly.
    ASSERT_TRUE(QFile::rename(llave + ".fuera", llave + ".buena"));
    QFile f(llave);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(32, '\x05').toBase64());
    f.close();
    EXPECT_FALSE(AvisoClaveCorreo(dm->datos, dm->transacion).isEmpty());

    // A key kept beside fincas.sys by an older version becomes the office's.
    QFile::remove(llave);
    ASSERT_TRUE(QFile::rename(llave + ".buena", puesto.filePath(kFicheroClaveCorreo)));
    EXPECT_EQ(LeerClaveCorreo(dm->datos, dm->transacion), "correo-secreto");
    EXPECT_TRUE(QFile::exists(llave));
    EXPECT_FALSE(QFile::exists(puesto.filePath(kFicheroClaveCorreo)));
}
