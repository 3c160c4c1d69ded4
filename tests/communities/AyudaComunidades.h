/*
 * Seeds the test database for the communities tests through the shared data module dm: free-form
 * statements, a filled-in company record, and communities with owners, accounts and properties.
 * Ejecutar and Contar each run one statement, and the Nueva* helpers insert one row with bound
 * parameters; none of these commit, so callers do. Only ConfigurarEmpresa commits, and it then
 * reloads the company region. BdComunidad runs BdPrueba's setup, seeds two communities, commits,
 * reloads the region and makes community 1 "SOL" the current one with a default permission record.
 */
#pragma once
// Helpers of the communities tests: statements, a configured company, communities with their
// rows.
#include "BdPrueba.h"
#include "CuandoAbra.h"
#include "moduloDatos.h"
#include "DatasetEditable.h"
#include "defines.h"

// Runs a statement that returns no rows; the change stays uncommitted until the caller commits.
inline void Ejecutar(const QString& sql) {
    auto q = dm->NuevaConsulta(sql);
    q->execute();
}

// Returns the first column of the first row, or -1 when the query yields no row, so a missing row
// never reads as a count of zero.
inline int Contar(const QString& sql) {
    auto q = dm->NuevaConsulta(sql);
    return q->abrirPrimera() ? q->campo(0).asInt() : -1;
}

// The company record filled in (a community may only be created then), in Spain.
inline void ConfigurarEmpresa(const char* pais = "España") {
    // The update has no WHERE, so every EMPRESA row receives these values.
    auto q = dm->NuevaConsulta("UPDATE EMPRESA SET NOMBRE = 'FINCAS VELA SL', CIF = 'B12345674', PAIS = :PAIS, "
                               "DIRECCION = 'MAYOR 1', CODPOSTAL = '28001', MUNICIPIO = 'MADRID', PROVINCIA = 'MADRID'");
    q->bind("PAIS", QString::fromUtf8(pais));
    q->execute();
    // The commit keeps the transaction open, and the region is reloaded only after the new country
    // is written.
    dm->CommitRetaining();
    dm->CargarRegionEmpresa();
}

// An active (or inactive) community with the address the record requires.
inline void NuevaComunidad(int codigo, const QString& nombre, bool activa = true) {
    auto q = dm->NuevaConsulta(
        "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, DIRSIGLA, DIR, DIRNUM, POB, PROVINCIA, CP, ACTIVA, ORDENANZA, "
        "TIPOFACTURACION, INTERESES_COBRAR, FECHA_INICIO_EJERCICIO, FECHA_FIN_EJERCICIO) VALUES (:C, :N, :NIF, 'CL', "
        "'MAYOR', '1', 'MADRID', 'MADRID', '28001', :A, 'PRESUPUESTO', 1, 'N', '2026-01-01', '2026-12-31')");
    // The NIF is "H" followed by the code, so code 3 gives "H3" and each community gets its own;
    // ACTIVA is stored as 'S' or 'N'.
    q->bind("C", codigo).bind("N", nombre).bind("NIF", QString("H%1").arg(codigo)).bind("A", activa ? "S" : "N");
    q->execute();
}

inline void NuevoPropietario(int codigo, int comunidad, int numero, const QString& nombre) {
    auto q = dm->NuevaConsulta("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, "
                               "PAIS, TEL, MAIL) VALUES (:C, :COM, :N, :A, 'PEZ', 'MADRID', 'MADRID', 'ESPAÑA', '91', 'x@y.es')");
    // codigo is the CLIENTES key, while numero goes to CODIGOCLIENTE.
    q->bind("C", codigo).bind("COM", comunidad).bind("N", numero).bind("A", nombre);
    q->execute();
}

inline void NuevaCuenta(int codigo, int comunidad, const char* alias = "PRINCIPAL") {
    auto q = dm->NuevaConsulta(
        "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, "
        "SUFIJO, ALIAS) VALUES (:C, :COM, 'ES91', '2100', '0418', '4502', '0005', '1332', '001', :A)");
    // Every account gets the same bank data and differs only by code, community and alias.
    q->bind("C", codigo).bind("COM", comunidad).bind("A", alias);
    q->execute();
}

// Community 1 "SOL" (address CALLE MAYOR 12345 ...) and community 2 "LUNA", the owner 10
// (GARCIA ANA, account ES91 2100 0418 4502 0005 1332) of community 1 with properties 100 and
// 101 debited to that account, and one type per community.
inline void SembrarComunidad() {
    // Only community 1 gets a full address; community 2 has just its name and active flag.
    Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA, DIRSIGLA, DIR, DIRNUM, CP, POB, PROVINCIA) VALUES "
             "(1, 'SOL', 'S', 'CL', 'MAYOR', '12345', '28001', 'MADRID', 'MADRID')");
    Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (2, 'LUNA', 'S')");
    Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'PISO')");
    Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 2, 'LOCAL')");
    Ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIRSIGLA, DIR, DIRNUM, POB, "
             "PROVINCIA, PAIS, IDIOMA, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, CUENTACONTA) "
             "VALUES (10, 1, 1, 'GARCIA ANA', 'CL', 'MAYOR', '1', 'MADRID', 'MADRID', 'ESPAÑA', 'Español', "
             "'ES91', '2100', '0418', '4502', '0005', '1332', '45', '0200051332', '4300010')");
    // For k = 100 this gives CODIGOFINCA 1 and DEPARTAMENTO '11', and for 101 it gives 2 and '12'.
    for (int k : {100, 101})
        Ejecutar(QString("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, "
                         "CODCLIENTE, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA) VALUES "
                         "(%1, 1, %2, '1%2', 1, 10, 'ES91', '2100', '0418', '4502', '0005', '1332', '45', "
                         "'0200051332')").arg(k).arg(k - 99));
}

class BdComunidad : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // Seeding is skipped when the base setup already failed fatally.
        if (HasFatalFailure()) return;
        SembrarComunidad();
        commit();
        dm->CargarRegionEmpresa();
        // Resets permissions to a default-constructed record; the current community code is held
        // as the text "1".
        PermisosUsuario = TRegistroPersonal{};
        CodigoComunidadActual = "1";
        NombreComunidadActual = "SOL";
    }
};
