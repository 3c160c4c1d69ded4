#include "BdPrueba.h"
#include "Esquema.h"
#include <QFile>

TEST(Esquema, DivideSentenciasConSetTerm) {
    const QString script =
        "-- comentario; con punto y coma\n"
        "create table A (X varchar(10) default ';');\n"
        "/* otro; */ insert into A values ('it''s;');\n"
        "SET TERM ^ ;\n"
        "create procedure P returns (R integer) as begin R = 1; end^\n"
        "SET TERM ; ^\n"
        "commit;";
    QStringList s = Esquema::dividirSentencias(script);
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0], "create table A (X varchar(10) default ';')");
    EXPECT_TRUE(s[1].endsWith("insert into A values ('it''s;')"));
    EXPECT_EQ(s[2], "create procedure P returns (R integer) as begin R = 1; end");
    EXPECT_EQ(s[3], "commit");
}

class EsquemaBD : public BdPrueba {};

TEST_F(EsquemaBD, BaseNuevaConTodoElEsquemaYSusFilas) {
    EXPECT_EQ(Esquema::versionBase(dm->datos), Esquema::versionPrograma(Esquema::Base::Datos));
    EXPECT_GT(Esquema::versionPrograma(Esquema::Base::Datos), 0);
    EXPECT_EQ(valor("select count(*) from EMPRESA").toInt(), 1);
    EXPECT_EQ(valor("select count(*) from CONFIGURACION").toInt(), 1);
    EXPECT_EQ(valor("select DOCU_RED from CONFIGURACION").toString(), "N");
    EXPECT_EQ(valor("select rdb$character_set_name from rdb$database").toString().trimmed(), "UTF8");
    EXPECT_EQ(valor("select mon$sql_dialect from mon$database").toInt(), 3);
}

TEST_F(EsquemaBD, AplicaLoQueFaltaYRechazaUnaBaseMasModerna) {
    // An older database: it has only the first scripts; opening it brings it up to date.
    const QStringList todos = Esquema::scripts(Esquema::Base::Datos);
    const QString fichero = carpeta() + "/vieja.IB";
    {
        BaseDatos d;
        d.setCadena(fichero);
        d.crear();
        Esquema::actualizar(d, Esquema::Base::Datos, todos.mid(0, todos.size() - 1));
        EXPECT_EQ(Esquema::versionBase(d), todos.size() - 1);
        Esquema::actualizar(d, Esquema::Base::Datos);
        EXPECT_EQ(Esquema::versionBase(d), todos.size());
        Transaccion tr({&d});
        Consulta q(d, tr, "select count(*) from ESQUEMA_SCRIPTS");
        ASSERT_TRUE(q.abrirPrimera());
        EXPECT_EQ(q.campo(0).asInt(), todos.size());
    }
    // A database from a newer program refuses to open and is left untouched.
    dm->CerrarBasesDatos();
    {
        BaseDatos d;
        d.setCadena(carpeta() + "/DATOS/datsp78.IB");
        d.conectar();
        d.ejecutarDirecto("update ESQUEMA_VERSION set VERSION = 99999");
    }
    Tdm t;
    try {
        t.AbrirBasesDatos(carpeta());
        FAIL() << "una base más moderna no debía abrirse";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.mensaje().contains(QString::fromUtf8("más moderna"))) << e.mensaje().toStdString();
    }
    EXPECT_FALSE(t.Conectado());
    BaseDatos d;
    d.setCadena(carpeta() + "/DATOS/datsp78.IB");
    d.conectar();
    Transaccion tr({&d});
    Consulta q(d, tr, "select VERSION from ESQUEMA_VERSION");
    ASSERT_TRUE(q.abrirPrimera());
    EXPECT_EQ(q.campo(0).asInt(), 99999);
}
