// The supplier file: checks, account groups, duplicate CIF, services and communities, deletion,
// the browser's side panel and the service types, on a real database.
#include "AyudaContabilidad.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "ReglasProveedores.h"
#include "umensajes.h"
#include <functional>
#include <memory>

namespace {
// Turns the UTF-8 message constants into QString for comparison with the refusal texts.
QString T(const char* s) { return QString::fromUtf8(s); }
}

class Proveedores : public Contabilidad {
protected:
    std::unique_ptr<DatasetEditable> ds;
    void SetUp() override {
        Contabilidad::SetUp();
        // The dataset uses dm's connection and transaction, so TearDown releases it before the
        // base fixture tears down.
        ds = std::make_unique<DatasetEditable>(dm->datos, dm->transacion);
        ds->setSelectSql(SqlProveedores::kSelect);
        ds->setInsertSql(SqlProveedores::kInsert);
        ds->setModifySql(SqlProveedores::kModify);
        ds->setDeleteSql(SqlProveedores::kDelete);
        ds->setCampoClave("CODIGO");
        ds->open();
    }
    void TearDown() override {
        ds.reset();
        Contabilidad::TearDown();
    }
    // A new row filled with every required field.
    void completo(const QString& cif = "A11111111") {
        // NuevoProveedor runs after insertar. The test below shows it leaves EN_347 as "S" and a
        // positive CODIGO on the new row before it is saved.
        ds->insertar();
        NuevoProveedor(*ds);
        for (auto [campo, valor] : {std::pair{"EMPRESA", "FONTANERIA PEREZ"}, {"DOMICILIO", "CALLE MAYOR 1"},
                                    {"POBLACION", "VALENCIA"}, {"CODPOSTAL", "46001"}, {"PROVINCIA", "VALENCIA"}})
            ds->setValor(campo, valor);
        ds->setValor("CIF", cif);
    }
    // Checks, post and apply, as "Grabar" does; the refusal's text, or empty.
    QString grabar(bool nuevo) {
        // Refusals come back as "text|field", so a test checks the message and the field it points
        // to in one comparison. Post and apply run only when every check passes.
        try {
            PrepararGrabarProveedor(*ds, nuevo);
        } catch (const ErrorProveedor& e) {
            return e.texto() + "|" + e.campo();
        }
        ds->post();
        ds->aplicarCambios();
        return {};
    }
};

TEST_F(Proveedores, ComprobacionesEnSuOrden) {
    using namespace TextosProveedores;
    // Each pass blanks one required field with spaces, which count as empty. cancelar drops the
    // row before the next pass inserts a fresh one.
    for (auto [campo, mensaje] : {std::pair{"EMPRESA", kSinEmpresa}, {"CIF", kSinCif}, {"DOMICILIO", kSinDireccion},
                                  {"POBLACION", kSinPoblacion}, {"CODPOSTAL", kSinCodPostal},
                                  {"PROVINCIA", kSinProvincia}}) {
        completo();
        ds->setValor(campo, "  ");
        EXPECT_EQ(grabar(true), T(mensaje) + "|" + campo);
        ds->cancelar();
    }
    completo();
    EXPECT_EQ(ds->valor("EN_347").toString(), "S");
    EXPECT_GT(ds->valor("CODIGO").toInt(), 0);
}

TEST_F(Proveedores, GruposDeLaCuentaEspanolaYExtranjera) {
    struct Caso {
        const char *iban, *banco, *sucursal, *c1, *c2, *c3;
        const char *eBanco, *eSucursal, *eC1, *eC3, *eDc, *eCuenta;
    };
    // Derivation for the Spanish case: CUENTA1 "12" is padded to "0012", its first two digits give
    // DC "00", and its last two plus "3456" plus "0007" give CUENTA. In the French case the same
    // join gives "1234567890189", which is cut to its first ten digits.
    for (const Caso& c : {
             // Spanish: groups padded with zeros to 4.
             Caso{"es91", "21", "38", "12", "3456", "7", "0021", "0038", "0012", "0007", "00", "1234560007"},
             // Foreign: groups as typed, a last group of up to 10; DC and CUENTA still derived.
             Caso{"DE89", "3704", "0044", "0532", "0130", "00", "3704", "0044", "0532", "00", "05", "32013000"},
             Caso{"FR76", "3000", "6000", "0112", "3456", "7890189", "3000", "6000", "0112", "7890189", "01",
                  "1234567890"},
         }) {
        // A distinct CIF per case keeps the duplicate check from refusing the later rows.
        completo(QString("B%1").arg(c.iban));
        for (auto [campo, valor] : {std::pair{"IBAN", c.iban}, {"BANCO", c.banco}, {"SUCURSAL", c.sucursal},
                                    {"CUENTA1", c.c1}, {"CUENTA2", c.c2}, {"CUENTA3", c.c3}})
            ds->setValor(campo, valor);
        ASSERT_EQ(grabar(true), QString()) << c.iban;
        const int codigo = ds->valor("CODIGO").toInt();
        auto q = dm->NuevaConsulta("SELECT IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA3, DC, CUENTA FROM PROVEEDORES "
                                   "WHERE CODIGO = :C");
        q->bind("C", codigo);
        ASSERT_TRUE(q->abrirPrimera());
        EXPECT_EQ(q->campo(0).asString(), QString(c.iban).toUpper());
        EXPECT_EQ(q->campo(1).asString(), c.eBanco);
        EXPECT_EQ(q->campo(2).asString(), c.eSucursal);
        EXPECT_EQ(q->campo(3).asString(), c.eC1);
        EXPECT_EQ(q->campo(4).asString(), c.eC3);
        EXPECT_EQ(q->campo(5).asString(), c.eDc) << c.iban;
        EXPECT_EQ(q->campo(6).asString(), c.eCuenta) << c.iban;
    }
    // The prefix is trimmed and read without regard to case. A Spanish prefix allows a last group
    // of 4 digits, a foreign one 10.
    EXPECT_EQ(LongitudCuenta3(" es00"), 4);
    EXPECT_EQ(LongitudCuenta3("DE89"), 10);
    // A short Spanish prefix is refused, never padded into "00ES".
    completo("B0");
    ds->setValor("IBAN", "ES");
    ds->setValor("BANCO", "2100");
    EXPECT_EQ(grabar(true), T(TextosProveedores::kIbanIncorrecto) + "|IBAN");
    EXPECT_EQ(ds->valor("IBAN").toString(), "ES");
}

TEST_F(Proveedores, CifRepetidoSoloAlDarDeAlta) {
    // " B99999999 " with spaces passes the duplicate check. Editing the saved row back to the
    // fixture's CIF passes too, because the check runs only for new rows.
    completo("B12345678");   // the fixture's supplier has it
    EXPECT_EQ(grabar(true), T(TextosProveedores::kCifRepetido) + "|CIF");
    ds->setValor("CIF", " B99999999 ");
    EXPECT_EQ(grabar(true), QString());
    // An existing supplier may take another's CIF.
    ASSERT_TRUE(ds->localizar("CODIGO", ds->valor("CODIGO")));
    ds->editar();
    ds->setValor("CIF", "B12345678");
    EXPECT_EQ(grabar(false), QString());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROVEEDORES WHERE CIF = 'B12345678'"), 2);
}

TEST_F(Proveedores, ServiciosComunidadesYBorrado) {
    comunidad(2);
    ejecutar("INSERT INTO PROVEEDORES_SERVICIOS (CODIGO, DESCRIPCION) VALUES (1, 'ELECTRICIDAD')");
    // The "_" and "%" in this description check that the search treats them as plain characters.
    ejecutar("INSERT INTO PROVEEDORES_SERVICIOS (CODIGO, DESCRIPCION) VALUES (2, 'LIMPIEZA_100%')");
    proveedor(6, "LIMPIEZAS", "B6");
    commit();
    AnadirServicioProveedor(5, 1);
    AnadirServicioProveedor(6, 2);
    EXPECT_TRUE(AnadirComunidadProveedor(5, 1));
    // The helper reports the repeat as false, and the database itself refuses the same pair
    // inserted directly.
    EXPECT_FALSE(AnadirComunidadProveedor(5, 1));   // linked once
    EXPECT_TRUE(AnadirComunidadProveedor(5, 2));
    EXPECT_TRUE(AnadirComunidadProveedor(6, 1));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROVEEDORES_COMASOC WHERE CODPROVEEDOR = 5"), 2);
    EXPECT_THROW(ejecutar("INSERT INTO PROVEEDORES_COMASOC (CODIGO, CODPROVEEDOR, CODCOMUNIDAD) VALUES (99, 5, 1)"),
                 ErrorBD);

    // The filter by service type.
    auto f = dm->NuevaConsulta(SqlProveedores::kPorServicio);
    f->bind("CODSERVICIO", 2);
    ASSERT_TRUE(f->abrirPrimera());
    EXPECT_EQ(f->campo("CODIGO").asInt(), 6);
    // The service search takes the typed text literally.
    auto s = dm->NuevaConsulta(SqlProveedores::kServiciosBusca);
    // If % were a wildcard, "A%" would match both descriptions; it matches none. " limpieza_1" is
    // trimmed and matched regardless of case, and "ric" finds ELECTRICIDAD as a substring.
    for (auto [texto, esperado] : {std::pair{" limpieza_1", 1}, {"0%", 1}, {"A%", 0}, {"ric", 1}}) {
        s->bind("DESCRIPCION", PatronServicio(texto));
        s->open();
        int n = 0;
        while (s->next()) ++n;
        s->close();
        EXPECT_EQ(n, esperado) << texto;
    }
    // Blank text gives no pattern, and the service check returns the missing-service message
    // instead of an empty value.
    EXPECT_EQ(PatronServicio("  "), QString());
    EXPECT_EQ(ComprobarServicio(" "), std::optional<QString>(T(TextosProveedores::kSinServicio)));

    // A supplier with an invoice, a contract or an incident task stays; otherwise it goes with its links.
    factura(50, QDate(2024, 1, 1), "10");
    ejecutar("UPDATE GASTOSINGRESOS SET CODPROVEEDOR = 5");
    ejecutar("INSERT INTO GESTIONES (CODIGO, CODCOMUNIDAD, REALIZADO) VALUES (1, 1, 'N')");
    ejecutar("INSERT INTO GESTIONES_DETALLE (CODIGO, CODIGOGESTION, CODCOMUNIDAD, CODPROVEEDOR, FECHAGESTION, "
             "GESTION_ENCARGADA) VALUES (1, 1, 1, 6, DATE '2024-01-01', 'REVISAR')");
    ejecutar("INSERT INTO CONTRATOS (CODIGO, CODCOMUNIDAD, CODPROVEEDOR, CODTIPO_SERVICIO, TITULO, FECHA_ALTA, "
             "FECHA_VENCIMIENTO) VALUES (1, 2, 6, 1, 'MANTENIMIENTO', DATE '2024-01-01', DATE '2025-01-01')");
    commit();
    for (int codigo : {5, 6}) {
        try {
            EliminarProveedor(codigo);
            ADD_FAILURE() << codigo;
        } catch (const ErrorProveedor& e) {
            EXPECT_EQ(e.texto(), T(TextosProveedores::kNoEliminar));
            EXPECT_EQ(e.tipo(), tmInformacion);
        }
        if (codigo == 6) {
            ejecutar("DELETE FROM GESTIONES_DETALLE");
            commit();
            EXPECT_THROW(EliminarProveedor(6), ErrorProveedor);   // the contract still holds it
            ejecutar("DELETE FROM CONTRATOS");
            commit();
        }
    }
    // Deleting 6 removes its service and community links; supplier 5's two community links stay.
    EliminarProveedor(6);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROVEEDORES_SERVASOC WHERE CODPROVEEDOR = 6"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROVEEDORES_COMASOC WHERE CODPROVEEDOR = 6"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROVEEDORES_COMASOC WHERE CODPROVEEDOR = 5"), 2);
    // Writing 0 for "no supplier" still works under the key.
    ejecutar("UPDATE GASTOSINGRESOS SET CODPROVEEDOR = 0");
    // Writing 0 reads back as NULL, not 0.
    EXPECT_TRUE(uno("SELECT CODPROVEEDOR FROM GASTOSINGRESOS").isNull());
}

TEST_F(Proveedores, PanelDeContactoDelListado) {
    comunidad(2);
    // Community 2 is made inactive, so only COMUNIDAD 1 is listed among the supplier's
    // communities.
    ejecutar("UPDATE COMUNIDAD SET ACTIVA = 'N' WHERE CODIGO = 2");
    ejecutar("UPDATE PROVEEDORES SET CONTACTO = 'ANA', DOMICILIO = 'CALLE 1 ', POBLACION = ' ALZIRA ', "
             "EMAIL = 'ana@sur.es' WHERE CODIGO = 5");
    AnadirComunidadProveedor(5, 1);
    AnadirComunidadProveedor(5, 2);
    for (auto [codigo, cuando, hecho] : {std::tuple{1, "2024-01-01 10:00", "N"}, {2, "2024-03-01 09:00", "N"},
                                         {3, "2024-02-01 09:00", "S"}, {4, "2024-04-01 09:00", "N"}}) {
        ejecutar("INSERT INTO GESTIONES (CODIGO, CODCOMUNIDAD, INICIO_LLAMADA, ORIGEN, REALIZADO) "
                 "VALUES (:p1, 1, CAST(:p2 AS TIMESTAMP), :p3, :p4)",
                 {codigo, cuando, QString("ORIGEN %1").arg(codigo), hecho});
        // Task 3 is already done and task 4 has no detail for supplier 5, so only tasks 1 and 2
        // reach the panel. They are listed newest call first: 2 (March), then 1.
        if (codigo != 4)   // the fourth has no task of this supplier
            ejecutar("INSERT INTO GESTIONES_DETALLE (CODIGO, CODIGOGESTION, CODCOMUNIDAD, CODPROVEEDOR, FECHAGESTION, "
                     "GESTION_ENCARGADA) VALUES (:p1, :p1, 1, 5, DATE '2024-01-01', 'X')",
                     {codigo});
    }
    const auto c = DatosContactoProveedor(5);
    EXPECT_EQ(c.contacto, "ANA");
    // The address and town are trimmed and joined as "address(town)".
    EXPECT_EQ(c.direccion, "CALLE 1(ALZIRA)");
    EXPECT_EQ(c.mail, "ana@sur.es");
    EXPECT_EQ(c.comunidades, QStringList{"COMUNIDAD 1"});
    ASSERT_EQ(c.gestiones.size(), 2);
    EXPECT_EQ(c.gestiones[0].codigo, 2);
    EXPECT_EQ(c.gestiones[0].fecha, QDate(2024, 3, 1));
    EXPECT_EQ(c.gestiones[1].origen, "ORIGEN 1");

    // The address is trimmed before it becomes a mailto link. Extra text after "?" stays in the
    // link without changing its scheme.
    EXPECT_EQ(MailtoProveedor(" ana@sur.es ").toString(), "mailto:ana@sur.es");
    EXPECT_EQ(MailtoProveedor("a@b.es?subject=x").scheme(), "mailto");
    CarpetaDocumentos = "/docs";
    // The supplier code is zero-padded to eight digits under ARCHIVOS/PROVEEDORES of the documents
    // folder.
    EXPECT_EQ(CarpetaProveedor(42), "/docs/ARCHIVOS/PROVEEDORES/00000042");
}
