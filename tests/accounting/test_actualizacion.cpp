// An older database brought up to date: the rows it already holds are made to fit the keys and
// the payment parts that the expenses and suppliers add.
#include "BdPrueba.h"
#include "Esquema.h"
#include "Money.h"

class ActualizacionContabilidad : public BdPrueba {};

TEST_F(ActualizacionContabilidad, LasFilasAntiguasSeAjustanAlEsquemaNuevo) {
    // Made by the program of before the accounting's scripts (every script sorting before them).
    RestaurarBaseAnterior("datos_antes_contabilidad.fbk.gz", carpeta() + "/vieja.IB");
    BaseDatos d;
    d.setCadena(carpeta() + "/vieja.IB");
    d.conectar();
    for (const char* sql : {
             "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'C1', 'S')",
             "INSERT INTO PROVEEDORES (CODIGO, EMPRESA) VALUES (5, 'P5')",
             // Twice the same link, and one to a supplier that no longer exists.
             "INSERT INTO PROVEEDORES_COMASOC (CODIGO, CODPROVEEDOR, CODCOMUNIDAD) VALUES (1, 5, 1)",
             "INSERT INTO PROVEEDORES_COMASOC (CODIGO, CODPROVEEDOR, CODCOMUNIDAD) VALUES (2, 5, 1)",
             "INSERT INTO PROVEEDORES_COMASOC (CODIGO, CODPROVEEDOR, CODCOMUNIDAD) VALUES (3, 99, 1)",
             // An invoice paid 121.00 = 100.00 + 21.00 VAT in two payments of 60.50.
             "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, CODCOMUNIDAD, CUENTACONTABLE, EUROPRINCIPAL, "
             "EUROIVA, EUROIRPF, EUROIMPORTE, AEUROPRINCIPAL, AEUROIVA, AEUROIRPF, AEUROIMPORTE, FECHACOBRO, "
             "CODPROVEEDOR, CONTADOR_DOCUMENTO) VALUES (50, 'GASTO', 'X', 1, '6260000', 100, 21, 0, 121, 100, 21, 0, "
             "121, DATE '2024-04-01', 77, '24000001')",
             "INSERT INTO GASTOS_COBRO_BASE (CODIGOGASTO, FECHACOBRO, EUROIMPORTE) VALUES (50, DATE '2024-03-01', 60.5)",
             "INSERT INTO GASTOS_COBRO_BASE (CODIGOGASTO, FECHACOBRO, EUROIMPORTE) VALUES (50, DATE '2024-04-01', 60.5)",
             // A file number held twice by an older program.
             "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, CODCOMUNIDAD, CUENTACONTABLE, CONTADOR_DOCUMENTO) "
             "VALUES (51, 'GASTO', 'Y', 1, '6260000', '24000001')",
         })
        d.ejecutarDirecto(sql);
    Esquema::actualizar(d, Esquema::Base::Datos);

    Transaccion tr({&d});
    auto uno = [&](const QString& sql) {
        Consulta q(d, tr, sql);
        return q.abrirPrimera() ? q.campo(0).toVariant() : QVariant();
    };
    EXPECT_EQ(uno("SELECT COUNT(*) FROM PROVEEDORES_COMASOC").toInt(), 1);
    EXPECT_EQ(uno("SELECT CODIGO FROM PROVEEDORES_COMASOC").toInt(), 1);
    EXPECT_TRUE(uno("SELECT CODPROVEEDOR FROM GASTOSINGRESOS WHERE CODIGO = 50").isNull());
    // Each payment got its parts, and they add up to the paid columns.
    Consulta p(d, tr, "SELECT EUROPRINCIPAL, EUROIVA, EUROIRPF FROM GASTOS_COBRO_BASE ORDER BY CODCOBROBASE");
    p.open();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(p.next());
        EXPECT_EQ(p.campo(0).asMoney(), Money::of("50"));
        EXPECT_EQ(p.campo(1).asMoney(), Money::of("10.50"));
        EXPECT_TRUE(p.campo(2).asMoney().isZero());
    }
    p.close();
    // The first invoice keeps the shared number; the keys hold from now on.
    EXPECT_EQ(uno("SELECT CODIGO FROM GASTOSINGRESOS_ARCHIVO WHERE CONTADOR_DOCUMENTO = '24000001'").toInt(), 50);
    EXPECT_THROW(d.ejecutarDirecto("INSERT INTO PROVEEDORES_COMASOC (CODIGO, CODPROVEEDOR, CODCOMUNIDAD) VALUES (9, 5, 1)"),
                 ErrorBD);
    // Cancelling the latest payment gives back exactly its parts.
    d.ejecutarDirecto("EXECUTE PROCEDURE ELIMINACOBROGASTO 50");
    EXPECT_EQ(uno("SELECT AEUROIVA FROM GASTOSINGRESOS WHERE CODIGO = 50").value<Money>(), Money::of("10.50"));
    EXPECT_EQ(uno("SELECT AEUROPRINCIPAL FROM GASTOSINGRESOS WHERE CODIGO = 50").value<Money>(), Money::of("50"));
    tr.commit();
    d.desconectar();
}
