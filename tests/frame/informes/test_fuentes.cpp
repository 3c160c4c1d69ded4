// The report's data sources over a query of the data layer.
#include "BdPrueba.h"
#include "Consulta.h"
#include "ErrorBD.h"
#include "FuenteInforme.h"

namespace {
class Fuentes : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        dm->datos.ejecutarDirecto("create table PRUEBA (ID integer not null primary key, NOMBRE varchar(20))");
        insertar(1, "UNO");
        insertar(2, "DOS");
    }
    void insertar(int id, const QString& nombre) {
        Consulta ins(dm->datos, dm->transacion, "insert into PRUEBA (ID, NOMBRE) values (:id, :nombre)");
        ins.bind("id", id).bind("nombre", nombre).execute();
    }
};
}

// A report copies a query its owner has just opened as it stands (the sorted cursor holds the
// rows there were when it opened); a query read already, one whose parameters changed since
// it was opened, or one cut by a hard commit runs again.
TEST_F(Fuentes, ConsultaRecienAbiertaSeCopiaSinEjecutarlaOtraVez) {
    Consulta q(dm->datos, dm->transacion, "select NOMBRE from PRUEBA order by NOMBRE");
    q.open();
    insertar(3, "TRES");
    FuenteConsulta f(q);
    EXPECT_EQ(TablaInforme::copiar(f)->numFilas(), 2);
    EXPECT_EQ(TablaInforme::copiar(f)->numFilas(), 3);

    Consulta p(dm->datos, dm->transacion, "select NOMBRE from PRUEBA where ID = :id");
    p.bind("id", 1).open();
    p.bind("id", 2);
    FuenteConsulta fp(p);
    auto t = TablaInforme::copiar(fp);
    ASSERT_EQ(t->numFilas(), 1);
    EXPECT_EQ(t->valor(0, 0).toString(), "DOS");

    q.open();
    insertar(4, "CUATRO");
    dm->transacion.commit();
    EXPECT_EQ(TablaInforme::copiar(f)->numFilas(), 4);
}

namespace {
std::unique_ptr<Consulta> abierta(const QString& sql) {
    auto q = std::make_unique<Consulta>(dm->datos, dm->transacion, sql);
    q->open();
    return q;
}
}

// The rows read in the background are the query's rows, in order, as many times as the report
// walks them; an empty query has no rows; a row that fails ends the walk with the server's error
// after the rows before it.
TEST_F(Fuentes, LecturaEnSegundoPlanoDaLasFilasDeLaConsulta) {
    for (int i = 3; i <= 500; ++i) insertar(i, QString("N%1").arg(i));
    const QString sql = "select ID, NOMBRE from PRUEBA order by ID";
    auto copia = [](FuenteInforme& f) {
        f.primero();
        QStringList r;
        while (f.siguiente()) r << f.valor(0).toString() + "=" + f.valor(1).toString();
        return r;
    };
    auto q = abierta(sql);
    FuenteConsulta directa(*q);
    const QStringList esperadas = copia(directa);
    ASSERT_EQ(esperadas.size(), 500);

    LecturaFondo l(abierta(sql));
    EXPECT_EQ(l.campos(), QStringList({"ID", "NOMBRE"}));
    EXPECT_TRUE(l.hayFilas());
    EXPECT_FALSE(l.valor(0).isValid());
    EXPECT_EQ(copia(l), esperadas);
    EXPECT_EQ(copia(l), esperadas);
    EXPECT_EQ(l.numFilas(), 500);
    EXPECT_FALSE(l.siguiente());
    EXPECT_FALSE(l.valor(0).isValid());

    LecturaFondo vacia(abierta("select ID from PRUEBA where ID < 0"));
    EXPECT_FALSE(vacia.hayFilas());
    EXPECT_EQ(vacia.numFilas(), 0);

    LecturaFondo mala(abierta("select ID, 100 / (ID - 300) from PRUEBA order by ID"));
    int leidas = 0;
    try {
        while (mala.siguiente()) ++leidas;
        ADD_FAILURE() << "the error was not reported";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(QString(e.what()).contains("zero", Qt::CaseInsensitive)) << e.what();
    }
    EXPECT_EQ(leidas, 299);
}

// A reading dropped half way stops and lets go of its cursor.
TEST_F(Fuentes, LecturaEnSegundoPlanoSeDejaAMedias) {
    const int antes = dm->transacion.cursoresAbiertos();
    {
        LecturaFondo l(abierta("with recursive n (i) as (select 1 from RDB$DATABASE union all "
                               "select i + 1 from n where i < 1000) "
                               "select a.i, b.i from n a cross join n b"));
        ASSERT_TRUE(l.siguiente());
        EXPECT_EQ(l.valor(0).toInt(), 1);
    }
    EXPECT_EQ(dm->transacion.cursoresAbiertos(), antes);
    EXPECT_EQ(valor("select count(*) from PRUEBA").toInt(), 2);   // the connection goes on
}
