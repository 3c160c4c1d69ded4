#pragma once
// A community ready to issue a batch: owners, a billed tenant, a consumption-only tenant, a
// property without an owner, an owner who groups his properties and a switched-off account,
// written straight into the tables, with its quotas and a reading campaign.
#include "AyudaRecibos.h"
#include "ReglasRemesas.h"
#include "defines.h"
#include <QDate>
#include <QMap>

class Remesas : public Recibos {
protected:
    void SetUp() override {
        Recibos::SetUp();
        PermisosUsuario = TRegistroPersonal{};
        PermisosUsuario.PROHIBIR_ELIMINAR_RECIBO = "N";
        PermisosUsuario.PROHIBIR_ELIMINAR_PAGOS = "N";
        UsuarioActual = "ANA";
    }

    // Sets columns of a property (names from a fixed list in the test, values bound).
    void datosFinca(int finca, const QMap<QString, QVariant>& valores) {
        for (auto it = valores.begin(); it != valores.end(); ++it)
            ejecutar("UPDATE INMUEBLES SET " + it.key() + " = :p1 WHERE CODIGO = :p2", {it.value(), finca});
    }
    int propietario(int finca) { return uno("SELECT CODCLIENTE FROM INMUEBLES WHERE CODIGO = :p1", {finca}).toInt(); }
    void cuota(int com, int concepto, int finca, const char* importe) {
        ejecutar("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = :p1 WHERE CODCOMUNIDAD = :p2 "
                 "AND CODCONCEPTO = :p3 AND CODINMUEBLE = :p4", {M(importe), com, concepto, finca});
    }
    void lectura(int consumo, int finca, const char* importe, const char* tarifa) {
        ejecutar("INSERT INTO CONSUMO_LECTURAS (CODIGO, CODCONSUMO, CODINMUEBLE, LECTURAANT, LECTURAACT, CONSUMO, "
                 "IMPORTE, IMPORTE_TARIFA) VALUES (NEXT VALUE FOR GEN_CODCONSULECT, :p1, :p2, 100, 112, 12, :p3, :p4)",
                 {consumo, finca, M(importe), M(tarifa)});
    }
    void cuentaCobro(int com, int codigo) {
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
                 "CUENTA3, ALIAS) VALUES (:p1, :p2, 'ES12', '2100', '0001', '1234', '5678', '9012', 'PRINCIPAL')",
                 {codigo, com});
        ejecutar("UPDATE COMUNIDAD SET CODCUENTACOBRO = :p1 WHERE CODIGO = :p2", {codigo, com});
    }
    void liquidacionCerrada(int codigo, int com, const QDate& fin) {
        ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) "
                 "VALUES (:p1, :p2, :p3, :p4, 'S')", {codigo, com, fin.addYears(-1), fin});
    }

    // Community `com` ("IMPORTE MANUAL"), concept 1 "CUOTA" and an active water campaign:
    //  A owner, debited, 50.00        B tenant billed all, 40.00 + water 7.50 (tariff)
    //  C tenant billed water (7.25 by hand), owner 30.00       D no owner, 15.00
    //  E, F one owner who groups them, 20.00 + 25.00           G account switched off, 10.00
    struct Finca { int A, B, C, D, E, F, G; };
    Finca sembrar(int com) {
        comunidad(com, "IMPORTE MANUAL");
        tipo(com, 1, "VIVIENDA");
        concepto(com, 1, "CUOTA");
        Finca f{};
        f.A = finca(com, 1, 1, "10");
        f.B = finca(com, 2, 1, "10");
        f.C = finca(com, 3, 1, "10");
        f.D = finca(com, 4, 1, "10", false);
        f.E = finca(com, 5, 1, "10");
        f.F = finca(com, 6, 1, "10");
        f.G = finca(com, 7, 1, "10");
        procedimiento("ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", com}});
        const std::pair<int, const char*> cuotas[] = {{f.A, "50"}, {f.B, "40"}, {f.C, "30"}, {f.D, "15"},
                                                      {f.E, "20"}, {f.F, "25"}, {f.G, "10"}};
        for (auto [finca, importe] : cuotas) cuota(com, 1, finca, importe);
        const QMap<QString, QVariant> banco{{"IBAN", "ES91"}, {"BANCO", "2100"}, {"SUCURSAL", "0418"},
                                            {"DC", "45"}, {"CUENTA", "0200051332"}, {"CUENTA1", "2100"},
                                            {"CUENTA2", "0418"}, {"CUENTA3", "4502000513"}};
        datosFinca(f.A, banco);
        datosFinca(f.G, banco);
        datosFinca(f.G, {{"DESACTIVAR_CUENTA", "S"}, {"TITULAR", "OTRO TITULAR"}});
        datosFinca(f.B, {{"TIENEINQUILINO", "S"}, {"FACTURAINQUILINO", "S"}, {"FACTURAINQUILINOCONSUMO", "S"},
                         {"INQ_APEYNOM", "INQUILINO B"}, {"INQ_NIF", "11111111H"}, {"INQ_DIR", "CALLE B"},
                         {"INQ_POB", "VALENCIA"}, {"INQ_CP", "46001"}, {"INQ_IBAN", "ES11"}, {"INQ_BANCO", "0049"},
                         {"INQ_SUCURSAL", "0001"}, {"INQ_DC", "10"}, {"INQ_CUENTA", "1234567890"},
                         {"INQ_CUENTA1", "0049"}, {"INQ_CUENTA2", "0001"}, {"INQ_CUENTA3", "1012345678"},
                         {"REFDOMICI", "12"}, {"DCREFDOMI", "X"}});
        datosFinca(f.C, {{"TIENEINQUILINO", "S"}, {"FACTURAINQUILINO", "N"}, {"FACTURAINQUILINOCONSUMO", "S"},
                         {"INQ_APEYNOM", "INQUILINO C"}});
        ejecutar("UPDATE INMUEBLES SET CODCLIENTE = :p1 WHERE CODIGO = :p2", {propietario(f.E), f.F});
        ejecutar("UPDATE CLIENTES SET AGRUPAR_RECIBOS = 'S', APEYNOM = 'AGRUPA' WHERE CODIGO = :p1", {propietario(f.E)});
        ejecutar("INSERT INTO CONSUMO (CODIGO, CODCOMUNIDAD, DESCRIPCION, ACTIVA, CUENTACONTABLE) "
                 "VALUES (:p1, :p2, 'AGUA', 'S', '6280000')", {com * 10, com});
        lectura(com * 10, f.B, "0", "7.50");
        lectura(com * 10, f.C, "7.25", "9.99");
        return f;
    }

    static QDate emision() { return QDate(2025, 3, 10); }
    static QDate cargo() { return QDate(2025, 3, 15); }
    // A batch with its receipts over every property, as one run does.
    int emitir(int com, const FiltroInmuebles& filtro = {}, QStringList* textos = nullptr) {
        const int r = CrearRemesa(com, "MARZO", "N", cargo(), emision(), "N", "N", {});
        AvisosEmision a;
        a.progreso = [textos](int n, int m) {
            if (textos) *textos << TextoProcesados(n, m);
            return true;
        };
        GrabaRecibos(r, com, filtro, filtro.todos, 5, emision(), cargo(), "ANA", a);
        return r;
    }
};
