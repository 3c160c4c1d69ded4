// Numbers per community: drawn from the counter rows, above every number already stored, per
// community, and never twice (two workstations drawing at once).
#include "AyudaComunidades.h"
#include "ContadoresComunidad.h"
#include "ErrorBD.h"
#include <set>
#include <thread>

using namespace ProcedimientosNumeracion;

class Numeracion : public BdComunidad {};

TEST_F(Numeracion, PrimeroUnoYSiguienteTrasElMayorAunqueHayaHuecos) {
    EXPECT_EQ(DameNumeroComunidad(kPropiedad, 2), 1) << "a community without properties starts at 1";
    // Properties 1 to 12 with some deleted in between: the next is 13.
    for (int n = 3; n <= 12; ++n)
        if (n != 5 && n != 8)
            Ejecutar(QString("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA) "
                             "VALUES (%1, 1, %2, 'P%2', 1)").arg(200 + n).arg(n));
    EXPECT_EQ(DameNumeroComunidad(kPropiedad, 1), 13);
    // Deleting the highest does not give its number again.
    Ejecutar("DELETE FROM INMUEBLES WHERE CODIGOFINCA = 12 AND CODCOMUNIDAD = 1");
    EXPECT_EQ(DameNumeroComunidad(kPropiedad, 1), 14);
}

TEST_F(Numeracion, CadaSerieYCadaComunidadCuentaAparte) {
    // Both communities already hold type 1: each one's next type is 2, then 3.
    EXPECT_EQ(DameNumeroComunidad(kTipoFinca, 1), 2);
    EXPECT_EQ(DameNumeroComunidad(kTipoFinca, 2), 2);
    EXPECT_EQ(DameNumeroComunidad(kTipoFinca, 2), 3);
    EXPECT_EQ(DameNumeroComunidad(kPropietario, 1), 2);
    EXPECT_EQ(DameNumeroComunidad(kPropietario, 2), 1);
    EXPECT_EQ(DameNumeroComunidad(kGrupo, 1), 1);
    EXPECT_EQ(DameNumeroComunidad(kGrupo, 1), 2);
}

TEST_F(Numeracion, UnNumeroTecleadoNoSeRepiteEnLaComunidad) {
    // A number the user typed moves the counter on; the database refuses a second owner with it.
    Ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
             "VALUES (11, 1, 40, 'LOPEZ', 'C', 'P', 'M', 'E')");
    EXPECT_EQ(DameNumeroComunidad(kPropietario, 1), 41);
    EXPECT_THROW(Ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, "
                          "PAIS) VALUES (12, 1, 40, 'RUIZ', 'C', 'P', 'M', 'E')"),
                 ErrorBD);
    // Another community may use it.
    Ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
             "VALUES (13, 2, 40, 'RUIZ', 'C', 'P', 'M', 'E')");
}

TEST_F(Numeracion, DosPuestosALaVezNuncaRecibenElMismoNumero) {
    Tdm& otro = otroPuesto();
    constexpr int kPorPuesto = 40;
    std::vector<int> a, b;
    auto sacar = [](Tdm* m, std::vector<int>* v) {
        for (int i = 0; i < kPorPuesto; ++i) v->push_back(DameNumeroComunidad(m->datos, m->transacion, kGrupo, 1));
    };
    std::thread t1(sacar, dm, &a);
    std::thread t2(sacar, &otro, &b);
    t1.join();
    t2.join();
    std::set<int> todos(a.begin(), a.end());
    todos.insert(b.begin(), b.end());
    EXPECT_EQ(int(todos.size()), 2 * kPorPuesto) << "no number given twice";
    EXPECT_EQ(*todos.begin(), 1);
    EXPECT_EQ(*todos.rbegin(), 2 * kPorPuesto);
}

TEST_F(Numeracion, GruposYTiposSeCubrenEntreSiYSeVanConSuTipo) {
    Ejecutar("INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) VALUES (1, 1, 'ASCENSOR', 'S')");
    Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (2, 1, 'GARAJE')");
    BdPrueba::commit();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUNIDAD_GRUPO_FINCAS WHERE CODCOMUNIDAD = 1 AND CODGRUPO = 1").toInt(), 2);
    Ejecutar("DELETE FROM TIPO_FINCA WHERE CODIGO = 2 AND CODCOMUNIDAD = 1");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUNIDAD_GRUPO_FINCAS WHERE CODCOMUNIDAD = 1").toInt(), 1);
}
