#include "BdPrueba.h"
#include "Ubicacion.h"
#include <QFile>
#include <QTemporaryDir>

struct CasoUbicacion {
    const char* ubicacion;
    bool local;
    const char* principal;
    const char* informes;
};

class Ubicacion : public ::testing::TestWithParam<CasoUbicacion> {};

TEST_P(Ubicacion, ConexionDeLasDosBases) {
    const auto& c = GetParam();
    ConexionDatos r = ResolverUbicacion(QString::fromUtf8(c.ubicacion));
    EXPECT_EQ(r.local, c.local);
    EXPECT_EQ(r.principal, QString::fromUtf8(c.principal));
    EXPECT_EQ(r.informes, QString::fromUtf8(c.informes));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Ubicacion,
    ::testing::Values(
        CasoUbicacion{"SERVIDOR:D:\\tornavela", false, "SERVIDOR:D:\\tornavela\\DATOS\\datsp78.IB",
                      "SERVIDOR:D:\\tornavela\\DATOS\\LISTADOSM.IB"},
        CasoUbicacion{"LOCALHOST:/srv/tornavela", true, "/srv/tornavela/DATOS/datsp78.IB",
                      "/srv/tornavela/DATOS/LISTADOSM.IB"},
        CasoUbicacion{"localhost:/srv/tv/", true, "/srv/tv/DATOS/datsp78.IB", "/srv/tv/DATOS/LISTADOSM.IB"},
        CasoUbicacion{"/opt/tornavela", true, "/opt/tornavela/DATOS/datsp78.IB",
                      "/opt/tornavela/DATOS/LISTADOSM.IB"},
        CasoUbicacion{"D:\\tornavela", true, "D:\\tornavela\\DATOS\\datsp78.IB",
                      "D:\\tornavela\\DATOS\\LISTADOSM.IB"},
        CasoUbicacion{"servidor:/datos/tv", false, "servidor:/datos/tv/DATOS/datsp78.IB",
                      "servidor:/datos/tv/DATOS/LISTADOSM.IB"}));

TEST(Credenciales, FicheroDeLaInstalacionYEntorno) {
    QTemporaryDir dir;
    qunsetenv("TORNAVELA_DB_USER");
    qunsetenv("TORNAVELA_DB_PASSWORD");
    Credenciales vacias = LeerCredenciales(dir.path());
    EXPECT_EQ(vacias.usuario, "SYSDBA");
    EXPECT_TRUE(vacias.clave.isEmpty());

    QFile f(dir.filePath("conexion.conf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# base de datos\nusuario = OFICINA\nclave=s3cr=to\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    Credenciales c = LeerCredenciales(dir.path());
    EXPECT_EQ(c.usuario, "OFICINA");
    EXPECT_EQ(c.clave, "s3cr=to");
    // A secret file that others could read is closed to its owner.
    EXPECT_FALSE(QFile::permissions(f.fileName()) & (QFile::ReadOther | QFile::ReadGroup));

    qputenv("TORNAVELA_DB_PASSWORD", "delentorno");
    EXPECT_EQ(LeerCredenciales(dir.path()).clave, "delentorno");
    qunsetenv("TORNAVELA_DB_PASSWORD");
}

class AperturaLocal : public ::testing::Test {};

TEST_F(AperturaLocal, CreaLasDosBasesDondeNoHayNingunaYLuegoLasAbre) {
    QTemporaryDir dir;
    {
        Tdm t;
        t.AbrirBasesDatos("LOCALHOST:" + dir.path());
        EXPECT_TRUE(t.Conectado());
        EXPECT_TRUE(QFile::exists(dir.filePath("DATOS/datsp78.IB")));
        EXPECT_TRUE(QFile::exists(dir.filePath("DATOS/LISTADOSM.IB")));
        Consulta q(t.datos, t.transacion, "update EMPRESA set NOMBRE = 'ADMINISTRACION' where CODIGO = 1");
        q.execute();
        t.CerrarBasesDatos();   // closing commits the work
    }
    Tdm t;
    t.AbrirBasesDatos(dir.path());
    Consulta q(t.datos, t.transacion, "select NOMBRE from EMPRESA");
    ASSERT_TRUE(q.abrirPrimera());
    EXPECT_EQ(q.campo(0).asString(), "ADMINISTRACION");
    t.CargarRegionEmpresa();
    EXPECT_EQ(RegionEmpresa.Pais, QString::fromUtf8("España"));
    EXPECT_EQ(RegionEmpresa.Moneda, QString::fromUtf8("€"));
    // The main database keeps a cache large enough for the big lists in its header.
    Consulta b(t.datos, t.transacion, "select MON$PAGE_BUFFERS from MON$DATABASE");
    ASSERT_TRUE(b.abrirPrimera());
    EXPECT_EQ(b.campo(0).asInt(), 16384);
}

TEST_F(AperturaLocal, UnServidorQueNoRespondeDaSuMensaje) {
    Tdm t;
    try {
        t.AbrirBasesDatos("127.0.0.1/1:/no/existe");
        FAIL();
    } catch (const ErrorBD& e) {
        EXPECT_FALSE(e.mensaje().isEmpty());
    }
    EXPECT_FALSE(t.Conectado());
}
