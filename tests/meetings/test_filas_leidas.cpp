// A save or a delete of a row that this workstation read earlier, after another workstation
// changed or deleted that row: refused with the frame's message, nothing written and the other
// workstation's change kept; on a fresh read the same save or delete goes through. Every
// routine of the modules that writes such a row, over a real database with two connections.
#include "../accounting/AyudaContabilidad.h"
#include "ErrorBD.h"
#include "GrabacionFila.h"
#include "ReglasContratos.h"
#include "ReglasCuentasHonorarios.h"
#include "ReglasDomiciliaciones.h"
#include "ReglasFacturaHonorario.h"
#include "ReglasGastos.h"
#include "ReglasGestiones.h"
#include "ReglasHonorarios.h"
#include "ReglasListadoAsambleas.h"
#include "ReglasProveedores.h"
#include "ReglasRemesasBancarias.h"
#include "ReglasSaldosGrupos.h"
#include <functional>

namespace {

using Accion = std::function<void()>;

class FilasLeidas : public Contabilidad {
protected:
    void SetUp() override {
        Contabilidad::SetUp();
        factura(60, QDate(2024, 5, 10), "100", "24000060");
        factura(61, QDate(2024, 5, 11), "100", "24000061");
        factura(62, QDate(2024, 5, 12), "100", "24000062");
        // Turning 62 into income puts the income path of GrabarGasto through the same check.
        ejecutar("UPDATE GASTOSINGRESOS SET TIPO = 'INGRESO', CUENTACONTABLE = '6220000' WHERE CODIGO = 62");
        ejecutar("INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (1, 'AVERIA')");
        for (int g : {1, 2, 3})
            ejecutar("INSERT INTO GESTIONES (CODIGO, CODCOMUNIDAD, INICIO_LLAMADA, ORIGEN, GESTION, ACCION, TIPO, "
                     "REALIZADO, VISIBLE_ZAGUARA) VALUES (:p1, 1, TIMESTAMP '2024-05-02 11:00:00', 'PEREZ', "
                     "'Gotera', 'Ha llamado', 1, 'N', 'N')",
                     {g});
        for (int t : {1, 2})
            ejecutar("INSERT INTO GESTIONES_DETALLE (CODIGO, CODIGOGESTION, CODCOMUNIDAD, FECHAGESTION, "
                     "GESTION_ENCARGADA, CONTRATO, REALIZADO) VALUES (:p1, 1, 1, DATE '2024-05-03', 'Revisar', 'N', 'N')",
                     {t});
        for (int s : {1, 2})
            ejecutar("INSERT INTO GESTIONES_SEGUIMIENTO (CODIGO, CODGESTION, CODCOMUNIDAD, FECHAPASO, DESPASO_TEXT) "
                     "VALUES (:p1, 1, 1, DATE '2024-05-04', 'Llamado')",
                     {s});
        for (int a : {1, 2})
            ejecutar("INSERT INTO ASAMBLEA (CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1) "
                     "VALUES (1, :p1, 'ORDINARIA', DATE '2026-01-10', 'PORTAL', '18:00')",
                     {a});
        for (int p : {1, 2})
            ejecutar("INSERT INTO ASAMBLEA_VOTACIONES (CODCOMUNIDAD, CODASAMBLEA, CODVOTACION, NOMBRE) "
                     "VALUES (1, 1, :p1, 'Cuentas')",
                     {p});
        ejecutar("INSERT INTO PROVEEDORES_SERVICIOS (CODIGO, DESCRIPCION) VALUES (1, 'ASCENSORES')");
        for (int c : {1, 2})
            ejecutar("INSERT INTO CONTRATOS (CODIGO, CODCOMUNIDAD, CODPROVEEDOR, CODTIPO_SERVICIO, TITULO, FECHA_ALTA, "
                     "FECHA_VENCIMIENTO) VALUES (:p1, 1, 5, 1, 'MANTENIMIENTO', DATE '2024-01-01', DATE '2024-12-31')",
                     {c});
        proveedor(6, "LIMPIEZAS NORTE", "B87654321");
        for (int k : {1, 2})
            ejecutar("INSERT INTO COMUN_CUENTA_HONORARIOS (CODIGO, ALIAS, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
                     "CUENTA3, SUFIJO, CIF) VALUES (:p1, 'OFICINA', 'PT50', '0035', '0001', '0000', '0000', '0000', "
                     "'000', 'B11111111')",
                     {k});
        // The invoice numbers come from the negated code: -1 gives "00001" and -2 gives "00002".
        for (int f : {-1, -2})
            ejecutar("INSERT INTO HONORARIO_FACTURAS (CODFACTURA, CODCOMUNIDAD, DESCRIPCION, FECHAFACTURA, NUMEROFACTURA) "
                     "VALUES (:p1, 1, 'HONORARIOS', DATE '2026-01-10', :p2)",
                     {f, QString("0000%1").arg(-f)});
        for (int l : {1, 2})
            ejecutar("INSERT INTO HONORARIO_CONCEPTOS (CODCONCEPTO, CODFACTURA, DESCONCEPTO, EUROPRINCIPAL, "
                     "PORCENTAJE_IVA, EUROIVA, PORCENTAJE_IRPF, EUROIRPF) VALUES (:p1, -1, 'GESTION', 10, 21, 2.1, 0, 0)",
                     {l});
        ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, NIF, DIR, POB, PROVINCIA, PAIS) "
                 "VALUES (10, 1, 1, 'PEREZ LOPEZ, JUAN', '12345678Z', 'MAYOR 1', 'SORIA', 'SORIA', 'ESPAÑA')");
        ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'PISO')");
        ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE, TITULAR) "
                 "VALUES (501, 1, '1A', 1, 10, 'JUAN')");
        ejecutar("INSERT INTO REMESAS_BANCARIAS (CODIGO, TEXTO, FECHACARGO, APLICADO_DOMI) "
                 "VALUES (1, 'MARZO', DATE '2024-03-05', 'N')");
        ejecutar("INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) "
                 "VALUES (1, 9, 'PORTALES', 'S')");
        for (int r : {1, 2})
            ejecutar("INSERT INTO HONORARIO_REMESA (REMESA, TEXTOREMESA, FECHAEMISION, FECHACARGO, APLICADA) "
                     "VALUES (:p1, 'MARZO', DATE '2026-04-01', DATE '2026-04-05', 'N')",
                     {r});
        commit();
    }

    // The other workstation's statement, committed there.
    void enOtroPuesto(const QString& sql) {
        // Runs on the second connection and commits there with commitRetaining, so the change is
        // committed before the stale action runs on the main connection, and that connection's
        // transaction stays open for the next case.
        ejecutar(sql, {}, otroPuesto());
        otroPuesto().transacion.commitRetaining();
    }
    // Trimmed so that padded column values compare equal to the expected strings.
    QString texto(const QString& sql) { return valor(sql).toString().trimmed(); }

    static FilaLeida fila(const char* tabla, const QStringList& clave, const QVariantList& valores) {
        // Serves routines that take a FilaLeida but have no reader of their own. It reads the row
        // by table, key columns and key values on the main connection and transaction.
        return LeerFila(dm->datos, dm->transacion, tabla, clave, valores);
    }
    static CuentaHonorarios cuentaHonorarios(int codigo) {
        // Scans every account in turn; an unknown code gives a default CuentaHonorarios.
        for (const CuentaHonorarios& c : LeerCuentasHonorarios())
            if (c.codigo == codigo) return c;
        return {};
    }
};

// One save or delete: `leer` reads the row here and gives the action on what it read; `otro`
// is the other workstation's change; `valor` shows the row ("-" once gone).
struct Caso {
    const char* nombre;
    // leer runs before the other's change, and the Accion it returns runs after, carrying what was
    // read at that moment.
    std::function<Accion()> leer;
    const char* otro;
    // A delete case's query wraps the column in COALESCE(MAX(...), '-'). MAX over no rows is NULL,
    // so a row that is gone reads "-".
    const char* valor;
    const char* trasOtro;    // the row after the other's change, and after the refused action
    const char* trasAccion;  // after the action on a fresh read; null: the row is gone
};

}  // namespace

TEST_F(FilasLeidas, GrabarOBorrarLoLeidoDespuesDeCambiarloOtroPuesto) {
    const Caso casos[] = {
        {"gasto grabado",
         [] {
             DatosGasto d = LeerGasto(60);
             // mutable because the lambda edits its captured copy of the read data; the copy still
             // carries what was read before the other change.
             return Accion([d]() mutable {
                 d.descripcion = "LUZ ENERO";
                 GrabarGasto(d);
             });
         },
         "UPDATE GASTOSINGRESOS SET COMENTARIOS = 'VISTO' WHERE CODIGO = 60",
         "SELECT DESCRIPCION || '/' || COMENTARIOS FROM GASTOSINGRESOS WHERE CODIGO = 60", "LUZ/VISTO",
         "LUZ ENERO/VISTO"},
        {"ingreso grabado",
         [] {
             DatosGasto d = LeerGasto(62);
             return Accion([d]() mutable {
                 d.numFactura = "F-7";
                 GrabarGasto(d);
             });
         },
         "UPDATE GASTOSINGRESOS SET NUMFACTURA = 'F-1' WHERE CODIGO = 62",
         "SELECT TIPO || '/' || NUMFACTURA FROM GASTOSINGRESOS WHERE CODIGO = 62", "INGRESO/F-1", "INGRESO/F-7"},
        {"gasto borrado",
         [] {
             const DatosGasto d = LeerGasto(61);
             return Accion([d] { EliminarGasto(d); });
         },
         "UPDATE GASTOSINGRESOS SET DESCRIPCION = 'LUZ SEGUNDA' WHERE CODIGO = 61",
         "SELECT COALESCE(MAX(DESCRIPCION), '-') FROM GASTOSINGRESOS WHERE CODIGO = 61", "LUZ SEGUNDA", "-"},
        {"gestión grabada",
         [] {
             DatosGestion d = LeerGestion(1, 1);
             return Accion([d]() mutable {
                 d.realizado = "S";
                 GrabarGestion(d, "ANA");
             });
         },
         "UPDATE GESTIONES SET GESTION = 'Gotera grande' WHERE CODIGO = 1 AND CODCOMUNIDAD = 1",
         "SELECT CAST(GESTION AS VARCHAR(50)) || '/' || REALIZADO FROM GESTIONES WHERE CODIGO = 1 AND CODCOMUNIDAD = 1",
         "Gotera grande/N", "Gotera grande/S"},
        {"gestión borrada",
         [] {
             // A delete needs only the FilaLeida part of the read.
             const FilaLeida l = LeerGestion(1, 2).leida;
             return Accion([l] { EliminarGestion(l); });
         },
         "UPDATE GESTIONES SET REALIZADO = 'S' WHERE CODIGO = 2 AND CODCOMUNIDAD = 1",
         "SELECT COALESCE(MAX(REALIZADO), '-') FROM GESTIONES WHERE CODIGO = 2 AND CODCOMUNIDAD = 1", "S", "-"},
        {"tarea grabada",
         [] {
             DatosTarea t = LeerTarea(1);
             return Accion([t]() mutable {
                 t.realizado = "S";
                 GrabarTarea(t);
             });
         },
         "UPDATE GESTIONES_DETALLE SET INFORMERESULTADO = 'Cambiada la bajante' WHERE CODIGO = 1",
         "SELECT CAST(INFORMERESULTADO AS VARCHAR(50)) || '/' || REALIZADO FROM GESTIONES_DETALLE WHERE CODIGO = 1",
         "Cambiada la bajante/N", "Cambiada la bajante/S"},
        {"tarea borrada",
         [] {
             const FilaLeida l = LeerTarea(2).leida;
             return Accion([l] { EliminarTarea(l); });
         },
         "UPDATE GESTIONES_DETALLE SET REALIZADO = 'S' WHERE CODIGO = 2",
         "SELECT COALESCE(MAX(REALIZADO), '-') FROM GESTIONES_DETALLE WHERE CODIGO = 2", "S", "-"},
        {"seguimiento grabado",
         [] {
             // Built by hand around the follow-up row inserted in SetUp, with its FilaLeida taken
             // from fila, since no reader is used.
             DatosSeguimiento s{1, 1, 1, QDate(2024, 5, 4), "Llamado", fila("GESTIONES_SEGUIMIENTO", {"CODIGO"}, {1})};
             return Accion([s]() mutable {
                 s.descripcion = "Llamado otra vez";
                 GrabarSeguimiento(s);
             });
         },
         "UPDATE GESTIONES_SEGUIMIENTO SET DESPASO_TEXT = 'Visitado' WHERE CODIGO = 1",
         "SELECT DESPASO_TEXT FROM GESTIONES_SEGUIMIENTO WHERE CODIGO = 1", "Visitado", "Llamado otra vez"},
        {"seguimiento borrado",
         [] {
             const FilaLeida l = fila("GESTIONES_SEGUIMIENTO", {"CODIGO"}, {2});
             return Accion([l] { EliminarSeguimiento(l); });
         },
         "UPDATE GESTIONES_SEGUIMIENTO SET FECHAPASO = DATE '2024-05-05' WHERE CODIGO = 2",
         "SELECT COALESCE(CAST(MAX(FECHAPASO) AS VARCHAR(10)), '-') FROM GESTIONES_SEGUIMIENTO WHERE CODIGO = 2", "2024-05-05", "-"},
        {"punto del orden del día grabado",
         [] {
             // LeerPunto takes three key values; EditarPunto receives only the read and the new
             // name.
             const FilaLeida l = ReglasListadoAsambleas::LeerPunto(1, 1, 1);
             return Accion([l] { ReglasListadoAsambleas::EditarPunto(l, "Cuentas de 2025"); });
         },
         "UPDATE ASAMBLEA_VOTACIONES SET NOMBRE = 'Presupuesto' WHERE CODASAMBLEA = 1 AND CODVOTACION = 1",
         "SELECT NOMBRE FROM ASAMBLEA_VOTACIONES WHERE CODASAMBLEA = 1 AND CODVOTACION = 1", "Presupuesto",
         "Cuentas de 2025"},
        {"asamblea borrada",
         [] {
             const FilaLeida l = fila("ASAMBLEA", {"CODIGO"}, {2});
             return Accion([l] { ReglasListadoAsambleas::EliminarAsamblea(l); });
         },
         "UPDATE ASAMBLEA SET LUGAR = 'SALON' WHERE CODIGO = 2",
         "SELECT COALESCE(MAX(LUGAR), '-') FROM ASAMBLEA WHERE CODIGO = 2", "SALON", "-"},
        {"contrato grabado",
         [] {
             DatosContrato d = LeerContrato(1);
             return Accion([d]() mutable {
                 d.poliza = "P-9";
                 GrabarContrato(d, "ANA");
             });
         },
         "UPDATE CONTRATOS SET TITULO = 'ASCENSOR' WHERE CODIGO = 1",
         "SELECT TITULO || '/' || COALESCE(NUMERO_POLIZA, '') FROM CONTRATOS WHERE CODIGO = 1", "ASCENSOR/",
         "ASCENSOR/P-9"},
        {"contrato borrado",
         [] {
             const FilaLeida l = LeerContrato(2).leida;
             return Accion([l] { EliminarContrato(l); });
         },
         "UPDATE CONTRATOS SET NUMERO_POLIZA = 'P-2' WHERE CODIGO = 2",
         "SELECT COALESCE(MAX(NUMERO_POLIZA), '-') FROM CONTRATOS WHERE CODIGO = 2", "P-2", "-"},
        {"proveedor borrado",
         [] {
             const FilaLeida l = fila("PROVEEDORES", {"CODIGO"}, {6});
             return Accion([l] { EliminarProveedor(l); });
         },
         "UPDATE PROVEEDORES SET CIF = 'B22222222' WHERE CODIGO = 6",
         "SELECT COALESCE(MAX(CIF), '-') FROM PROVEEDORES WHERE CODIGO = 6", "B22222222", "-"},
        {"cuenta de honorarios grabada",
         [] {
             // The other changes CIF and this save changes ALIAS, and the fresh save still keeps
             // the other's CIF.
             CuentaHonorarios c = cuentaHonorarios(1);
             return Accion([c]() mutable {
                 c.alias = "PRINCIPAL";
                 GrabarCuentaHonorarios(c, "Portugal");
             });
         },
         "UPDATE COMUN_CUENTA_HONORARIOS SET CIF = 'B33333333' WHERE CODIGO = 1",
         "SELECT ALIAS || '/' || CIF FROM COMUN_CUENTA_HONORARIOS WHERE CODIGO = 1", "OFICINA/B33333333",
         "PRINCIPAL/B33333333"},
        {"cuenta de honorarios borrada",
         [] {
             const FilaLeida l = cuentaHonorarios(2).leida;
             return Accion([l] { EliminarCuentaHonorarios(l); });
         },
         "UPDATE COMUN_CUENTA_HONORARIOS SET ALIAS = 'VIEJA' WHERE CODIGO = 2",
         "SELECT COALESCE(MAX(ALIAS), '-') FROM COMUN_CUENTA_HONORARIOS WHERE CODIGO = 2", "VIEJA", "-"},
        {"factura de honorarios grabada",
         [] {
             DatosFacturaHonorario d = LeerFacturaHonorario(-1);
             return Accion([d]() mutable {
                 d.descripcion = "HONORARIOS ENERO";
                 GrabarFacturaHonorario(d);
             });
         },
         "UPDATE HONORARIO_FACTURAS SET NUMEROFACTURA = '00009' WHERE CODFACTURA = -1",
         "SELECT DESCRIPCION || '/' || NUMEROFACTURA FROM HONORARIO_FACTURAS WHERE CODFACTURA = -1",
         "HONORARIOS/00009", "HONORARIOS ENERO/00009"},
        {"factura de honorarios borrada",
         [] {
             const FilaLeida l = LeerFacturaHonorario(-2).leida;
             return Accion([l] { EliminarFacturaHonorario(l); });
         },
         "UPDATE HONORARIO_FACTURAS SET DESCRIPCION = 'IGUALA' WHERE CODFACTURA = -2",
         "SELECT COALESCE(MAX(DESCRIPCION), '-') FROM HONORARIO_FACTURAS WHERE CODFACTURA = -2", "IGUALA", "-"},
        {"línea de honorarios grabada",
         [] {
             // Lines come back in concept order: value(0) is concept 1 and value(1) concept 2, as
             // both queries assume. value() gives a default line past the end.
             LineaHonorario l = LeerLineasHonorario(-1).value(0);
             return Accion([l]() mutable {
                 // EUROPRINCIPAL goes from 10 to 20, and the query casts it to INTEGER so it reads
                 // "20".
                 l.base = Money::of("20");
                 GrabarLineaHonorario(l);
             });
         },
         "UPDATE HONORARIO_CONCEPTOS SET DESCONCEPTO = 'GESTORIA' WHERE CODCONCEPTO = 1",
         "SELECT DESCONCEPTO || '/' || CAST(EUROPRINCIPAL AS INTEGER) FROM HONORARIO_CONCEPTOS WHERE CODCONCEPTO = 1",
         "GESTORIA/10", "GESTORIA/20"},
        {"línea de honorarios borrada",
         [] {
             const FilaLeida l = LeerLineasHonorario(-1).value(1).leida;
             return Accion([l] { EliminarLineaHonorario(l); });
         },
         "UPDATE HONORARIO_CONCEPTOS SET DESCONCEPTO = 'GESTORIA' WHERE CODCONCEPTO = 2",
         "SELECT COALESCE(MAX(DESCONCEPTO), '-') FROM HONORARIO_CONCEPTOS WHERE CODCONCEPTO = 2", "GESTORIA", "-"},
        {"domiciliación grabada",
         [] {
             // The other changes TITULAR on property 501; the save changes only the domiciliation
             // column, and TITULAR keeps MARIA.
             Domiciliacion d = LeerDomiciliacion(501);
             return Accion([d]() mutable {
                 d.america = "CHASE";
                 GrabarDomiciliacion(d);
             });
         },
         "UPDATE INMUEBLES SET TITULAR = 'MARIA' WHERE CODIGO = 501",
         "SELECT TITULAR || '/' || COALESCE(DOMICILIACION_AMERICA, '') FROM INMUEBLES WHERE CODIGO = 501", "MARIA/",
         "MARIA/CHASE"},
        {"remesa bancaria borrada",
         [] {
             const FilaLeida l = fila("REMESAS_BANCARIAS", {"CODIGO"}, {1});
             return Accion([l] { BorrarRemesaBancaria(l); });
         },
         "UPDATE REMESAS_BANCARIAS SET TEXTO = 'ABRIL' WHERE CODIGO = 1",
         "SELECT COALESCE(MAX(TEXTO), '-') FROM REMESAS_BANCARIAS WHERE CODIGO = 1", "ABRIL", "-"},
        {"grupo de reparto borrado",
         [] {
             // Group rows have a two-column key, community and code.
             const FilaLeida l = fila("COMUNIDAD_GRUPOS", {"CODCOMUNIDAD", "CODIGO"}, {1, 9});
             // This routine takes the database module explicitly.
             return Accion([l] { EliminarGrupoReparto(*dm, l); });
         },
         "UPDATE COMUNIDAD_GRUPOS SET COEFICIENTE = 'N' WHERE CODCOMUNIDAD = 1 AND CODIGO = 9",
         "SELECT COALESCE(MAX(COEFICIENTE), '-') FROM COMUNIDAD_GRUPOS WHERE CODCOMUNIDAD = 1 AND CODIGO = 9", "N",
         "-"},
        {"fechas de la remesa de honorarios grabadas",
         [] {
             const FilaLeida l = LeerRemesaHonorarios(1);
             // After the fresh read both dates replace those the other workstation set, including
             // its charge date.
             return Accion([l] { GrabarFechasRemesaHonorarios(l, QDate(2026, 5, 1), QDate(2026, 5, 5)); });
         },
         "UPDATE HONORARIO_REMESA SET FECHACARGO = DATE '2026-04-30' WHERE REMESA = 1",
         "SELECT FECHAEMISION || '/' || FECHACARGO FROM HONORARIO_REMESA WHERE REMESA = 1", "2026-04-01/2026-04-30",
         "2026-05-01/2026-05-05"},
        {"remesa de honorarios borrada",
         [] {
             const FilaLeida l = LeerRemesaHonorarios(2);
             return Accion([l] { EliminarRemesaHonorarios(l); });
         },
         "UPDATE HONORARIO_REMESA SET TEXTOREMESA = 'ABRIL' WHERE REMESA = 2",
         "SELECT COALESCE(MAX(TEXTOREMESA), '-') FROM HONORARIO_REMESA WHERE REMESA = 2", "ABRIL", "-"},
        // The row deleted at the other workstation: the save is refused in the same way.
        {"gasto borrado en otro puesto",
         [] {
             // Expense 60 was already saved by the first case, so this read sees that save before
             // the other deletes the row.
             DatosGasto d = LeerGasto(60);
             return Accion([d]() mutable {
                 d.descripcion = "LUZ FEBRERO";
                 GrabarGasto(d);
             });
         },
         "DELETE FROM GASTOSINGRESOS WHERE CODIGO = 60",
         "SELECT COALESCE(MAX(DESCRIPCION), '-') FROM GASTOSINGRESOS WHERE CODIGO = 60", "-", nullptr},
        {"gestión borrada en otro puesto",
         [] {
             DatosGestion d = LeerGestion(1, 3);
             return Accion([d]() mutable {
                 d.realizado = "S";
                 GrabarGestion(d, "ANA");
             });
         },
         "DELETE FROM GESTIONES WHERE CODIGO = 3 AND CODCOMUNIDAD = 1",
         "SELECT COALESCE(MAX(REALIZADO), '-') FROM GESTIONES WHERE CODIGO = 3 AND CODCOMUNIDAD = 1", "-", nullptr},
        {"punto borrado en otro puesto",
         [] {
             const FilaLeida l = ReglasListadoAsambleas::LeerPunto(1, 1, 2);
             return Accion([l] { ReglasListadoAsambleas::EditarPunto(l, "Obras"); });
         },
         "DELETE FROM ASAMBLEA_VOTACIONES WHERE CODASAMBLEA = 1 AND CODVOTACION = 2",
         "SELECT COALESCE(MAX(NOMBRE), '-') FROM ASAMBLEA_VOTACIONES WHERE CODASAMBLEA = 1 AND CODVOTACION = 2", "-",
         nullptr},
        {"remesa de honorarios borrada en otro puesto",
         [] {
             // Remittance 1 got new dates in an earlier case; here the other workstation deletes
             // it.
             const FilaLeida l = LeerRemesaHonorarios(1);
             return Accion([l] { GrabarFechasRemesaHonorarios(l, QDate(2026, 6, 1), QDate(2026, 6, 5)); });
         },
         "DELETE FROM HONORARIO_REMESA WHERE REMESA = 1",
         "SELECT COALESCE(CAST(MAX(FECHACARGO) AS VARCHAR(10)), '-') FROM HONORARIO_REMESA WHERE REMESA = 1", "-",
         nullptr},
    };
    // Cases run in order over one fixture, so a row shared by two cases carries the earlier case's
    // changes.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The read happens before the other workstation's change.
        const Accion vieja = c.leer();
        enOtroPuesto(c.otro);
        try {
            // The stale action must throw; reaching the next line counts as a failure.
            vieja();
            ADD_FAILURE() << "se grabó sobre lo cambiado en otro puesto";
        } catch (const ErrorBD& e) {
            // The error must be the changed-elsewhere kind and carry the frame's explanation text.
            EXPECT_TRUE(e.esCambiadoEnOtroPuesto()) << e.mensaje().toStdString();
            EXPECT_EQ(e.explicacion(), QString::fromUtf8(TextosErrorBD::kCambiadoEnOtroPuesto));
        }
        // The value equals the one right after the other's change, so nothing of the refused
        // action was written.
        EXPECT_EQ(texto(c.valor), c.trasOtro);
        if (!c.trasAccion) continue;
        // A fresh read takes in the other's change, so the same action now goes through.
        c.leer()();
        EXPECT_EQ(texto(c.valor), c.trasAccion);
    }
}

// A save that changes nothing writes nothing: the row keeps its record version.
TEST_F(FilasLeidas, GrabarSinCambiosNoEscribe) {
    // Each case reads a row and saves it unchanged. Remittance 2 gets back the same two dates it
    // was inserted with.
    struct Caso {
        const char* nombre;
        Accion grabar;
        const char* version;
    } casos[] = {
        {"gasto",
         [] {
             DatosGasto d = LeerGasto(60);
             GrabarGasto(d);
         },
         "SELECT RDB$RECORD_VERSION FROM GASTOSINGRESOS WHERE CODIGO = 60"},
        {"gestión",
         [] {
             DatosGestion d = LeerGestion(1, 1);
             GrabarGestion(d, "ANA");
         },
         "SELECT RDB$RECORD_VERSION FROM GESTIONES WHERE CODIGO = 1 AND CODCOMUNIDAD = 1"},
        {"tarea",
         [] {
             DatosTarea t = LeerTarea(1);
             GrabarTarea(t);
         },
         "SELECT RDB$RECORD_VERSION FROM GESTIONES_DETALLE WHERE CODIGO = 1"},
        {"contrato",
         [] {
             DatosContrato d = LeerContrato(1);
             GrabarContrato(d, "ANA");
         },
         "SELECT RDB$RECORD_VERSION FROM CONTRATOS WHERE CODIGO = 1"},
        {"fechas de la remesa de honorarios",
         [] { GrabarFechasRemesaHonorarios(LeerRemesaHonorarios(2), QDate(2026, 4, 1), QDate(2026, 4, 5)); },
         "SELECT RDB$RECORD_VERSION FROM HONORARIO_REMESA WHERE REMESA = 2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // RDB$RECORD_VERSION changes when a row is rewritten, so an equal value before and after
        // shows that no UPDATE reached the row.
        const qint64 antes = valor(c.version).toLongLong();
        c.grabar();
        EXPECT_EQ(valor(c.version).toLongLong(), antes);
    }
}
