// The report's data sources over a query of the data layer.
#include "BdPrueba.h"
#include "Consulta.h"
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
