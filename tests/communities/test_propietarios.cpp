// The owners file's rules: validation order, ledger account, the save with the renaming of the
// receipts and the account of the properties as one unit, and the mail address.
#include "AyudaComunidades.h"
#include "ErrorBD.h"
#include "ReglasClientes.h"
#include "uClientes.h"
#include <QUrl>
#include <stdexcept>

namespace {
// Turns a UTF-8 literal such as "España" into a QString, so non-ASCII text compares correctly.
QString T(const char* s) { return QString::fromUtf8(s); }

// An owner record that the cases below break one field at a time.
DatosPropietario Completo() {
    return {"GARCIA ANA", "CL", "MAYOR", "1", "MADRID", "MADRID", "", "ana@correo.es", "Español",
            {"ES91", "2100", "0418", "4502", "0005", "1332", "", ""}};
}
}

// A case may empty two fields, but only the first failure in the table's order comes back, with
// its column name and message.
TEST(ValidarPropietario, SoloLaPrimeraFaltaEnElOrdenDeLaTabla) {
    struct Caso {
        const char* nombre;
        std::function<void(DatosPropietario&)> cambiar;
        const char* campo;
        const char* mensaje;
    } casos[] = {
        {"sin nombre ni sigla", [](auto& d) { d.apeynom = " "; d.dirsigla = ""; }, "APEYNOM", TextosPropietarios::kApeynom},
        {"sin sigla ni municipio", [](auto& d) { d.dirsigla = ""; d.pob = ""; }, "DIRSIGLA", TextosPropietarios::kSigla},
        {"sin via", [](auto& d) { d.dir = ""; }, "DIR", TextosPropietarios::kVia},
        {"sin numero", [](auto& d) { d.dirnum = ""; }, "DIRNUM", TextosPropietarios::kNumero},
        {"sin provincia ni idioma", [](auto& d) { d.provincia = ""; d.idioma = ""; }, "PROVINCIA", TextosPropietarios::kProvincia},
        {"correo sin punto tras la arroba", [](auto& d) { d.mail = "ana@correo"; }, "MAIL", TextosPropietarios::kMail},
        {"sin idioma", [](auto& d) { d.idioma = ""; }, "IDIOMA", TextosPropietarios::kIdioma},
        {"iban erroneo", [](auto& d) { d.cuenta.iban = "ES00"; }, "IBAN", TextosPropietarios::kIban},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        DatosPropietario d = Completo();
        c.cambiar(d);
        // ValidarPropietario takes the record by reference; it normalises the record as well as
        // checking it.
        const auto f = ValidarPropietario(d, T("España"));
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->campo, c.campo);
        EXPECT_EQ(f->texto, T(c.mensaje));
    }
    DatosPropietario d = Completo();
    d.mail = "ana@correo.es; luis@correo.es";
    // Addresses separated by "; " are checked one by one, and both of these pass.
    EXPECT_FALSE(ValidarPropietario(d, T("España"))) << "two valid addresses pass";
    // Validation also fills the record: the empty country becomes ESPAÑA, and the account groups
    // are regrouped. From "4502", "0005" and "1332", the DC is "45" and the account is "02" +
    // "0005" + "1332".
    EXPECT_EQ(d.pais, T("ESPAÑA")) << "an empty country is Spain";
    EXPECT_EQ(d.cuenta.dc, "45");
    EXPECT_EQ(d.cuenta.cuenta, "0200051332");
}

TEST(ValidarPropietario, CuentaIncompletaSeVaciaYExtranjeraNoSeComprueba) {
    DatosPropietario d = Completo();
    d.cuenta.sucursal = " ";
    // A blank branch makes the account incomplete, so it is emptied and no failure is returned.
    EXPECT_FALSE(ValidarPropietario(d, T("España")));
    EXPECT_EQ(d.cuenta, CuentaBancaria{}) << "an incomplete account is dropped without a message";

    // A company outside Spain: the Spanish account is padded and its IBAN is not tested.
    d = Completo();
    d.cuenta = {"ES00", "21", "418", "4502", "5", "1332", "", ""};
    // With a foreign country the IBAN "ES00" is not checked, and short groups are zero-padded to
    // four digits: "21" becomes "0021" and "5" becomes "0005".
    EXPECT_FALSE(ValidarPropietario(d, "Portugal"));
    EXPECT_EQ(d.cuenta.banco, "0021");
    EXPECT_EQ(d.cuenta.sucursal, "0418");
    EXPECT_EQ(d.cuenta.cuenta2, "0005");
}

TEST(CuentaContable, SieteCifrasOLaClaveSeRechaza) {
    // The ledger account is 4300000 plus the key: key 1 gives 4300001, and 5699999 gives 9999999.
    // Key 5700000 would need eight digits, so it throws std::range_error.
    EXPECT_EQ(CuentaContablePropietario(1), "4300001");
    EXPECT_EQ(CuentaContablePropietario(5699999), "9999999");
    EXPECT_THROW(CuentaContablePropietario(5700000), std::range_error);
}

TEST(UrlCorreo, DireccionesSeparadasPorComasYCodificadas) {
    // Semicolons between addresses become commas, and the blanks around them are dropped.
    EXPECT_EQ(UrlCorreo("ana@correo.es; luis@correo.es").toString(QUrl::FullyEncoded),
              "mailto:ana@correo.es,luis@correo.es");
    // Nothing typed in the field can add a header or another recipient.
    const QString u = UrlCorreo("a@b.es?bcc=x@y.es&subject=hola").toString(QUrl::FullyEncoded);
    EXPECT_FALSE(u.contains('?'));
    EXPECT_FALSE(u.contains('&'));
    // A field holding only separators and blanks gives an empty URL.
    EXPECT_TRUE(UrlCorreo(" ; ").isEmpty());
}

class GrabarPropietarios : public BdComunidad {
protected:
    void SetUp() override {
        BdComunidad::SetUp();
        // If the base SetUp failed fatally, the inserts are skipped, and googletest then skips the
        // test body.
        if (HasFatalFailure()) return;
        // Receipts of the owner: one under his name (open), one to a tenant (open), one under
        // his name kept by a settlement.
        Ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM) VALUES (1, 1, 10, 'GARCIA ANA')");
        Ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM) VALUES (2, 1, 10, 'INQUILINO')");
        // The closed settlement keeps its own copy of receipt 1 in LIQUIDACIONES_VOLUNTA, under
        // the owner's name.
        Ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, CERRADA) VALUES (1, 1, 'S')");
        Ejecutar("INSERT INTO LIQUIDACIONES_VOLUNTA (CODRECAUDACION, CODIGOLIQUIDACION, CODCOMUNIDAD, CODCLIENTE, "
                 "APEYNOM) VALUES (1, 1, 1, 10, 'GARCIA ANA')");
        // A property of his with a tenant's own account, and one without account.
        Ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE, "
                 "IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA) VALUES (102, 1, 3, '3', 1, 10, "
                 "'ES79', '2100', '0813', '6101', '2345', '6789', '61', '0123456789')");
        Ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE) "
                 "VALUES (103, 1, 4, '4', 1, 10)");
        commit();
        // The dataset uses the owners' select, insert and modify SQL, bound to community 1 and
        // opened once; the tests then write into its row for owner 10.
        ds = std::make_unique<DatasetEditable>(dm->datos, dm->transacion);
        ds->setSelectSql(SqlPropietarios::kSelect);
        ds->setInsertSql(SqlPropietarios::kInsert);
        ds->setModifySql(SqlPropietarios::kModify);
        ds->bind("CODCOMUNIDAD", 1);
        ds->open();
    }
    QString nombreRecibo(const char* tabla, int recibo) {
        return valor(QString("SELECT APEYNOM FROM %1 WHERE CODRECAUDACION = %2").arg(tabla).arg(recibo)).toString();
    }
    // Nulls read as empty and the result is trimmed, so "" means no account at all and "N" means
    // only the deactivation mark is set.
    QString cuentaDe(int inmueble) {
        return valor(QString("SELECT TRIM(COALESCE(IBAN,'') || COALESCE(BANCO,'') || COALESCE(CUENTA,'') || "
                             "COALESCE(DESACTIVAR_CUENTA,'')) FROM INMUEBLES WHERE CODIGO = %1").arg(inmueble)).toString();
    }
    std::unique_ptr<DatasetEditable> ds;
};

TEST_F(GrabarPropietarios, RenombrarAlcanzaRecibosAbiertosYLiquidadosEnUnaVez) {
    // The trailing blanks are trimmed before the name reaches the receipts.
    ds->setValor("APEYNOM", "GARCIA ANA MARIA  ");
    GrabarPropietario(*ds, dm->datos, dm->transacion);
    EXPECT_EQ(nombreRecibo("VOLUNTA", 1), "GARCIA ANA MARIA");
    EXPECT_EQ(nombreRecibo("VOLUNTA", 2), "INQUILINO") << "a receipt made out to a tenant keeps its payer";
    EXPECT_EQ(nombreRecibo("LIQUIDACIONES_VOLUNTA", 1), "GARCIA ANA MARIA");
    // Property 100 still holds the owner's unchanged account.
    EXPECT_EQ(cuentaDe(100), "ES912100" "0200051332") << "the account did not change: the properties neither";
    // Committed: another workstation sees all of it.
    Tdm& otro = otroPuesto();
    // A separate connection sees only committed data, so it shows that the save was committed.
    Consulta q(otro.datos, otro.transacion, "SELECT C.APEYNOM, V.APEYNOM FROM CLIENTES C, LIQUIDACIONES_VOLUNTA V "
                                            "WHERE C.CODIGO = 10 AND V.CODRECAUDACION = 1");
    ASSERT_TRUE(q.abrirPrimera());
    EXPECT_EQ(q.campo(0).asString(), "GARCIA ANA MARIA");
    EXPECT_EQ(q.campo(1).asString(), "GARCIA ANA MARIA");
}

TEST_F(GrabarPropietarios, UnPasoQueFallaDejaTodoComoEstaba) {
    // The trigger raises on any update of LIQUIDACIONES_VOLUNTA, so renaming the settled receipt
    // fails partway through the save.
    dm->datos.ejecutarDirecto("CREATE EXCEPTION E_PRUEBA 'cierre bloqueado'");
    dm->datos.ejecutarDirecto("CREATE TRIGGER LIQ_VOLUNTA_PRUEBA FOR LIQUIDACIONES_VOLUNTA BEFORE UPDATE AS "
                              "BEGIN EXCEPTION E_PRUEBA; END");
    ds->setValor("APEYNOM", "OTRO NOMBRE");
    ds->setValor("BANCO", "0049");
    // The failure surfaces as ErrorBD, and every step is undone: the owner's name, receipt 1 and
    // the account of property 103.
    EXPECT_THROW(GrabarPropietario(*ds, dm->datos, dm->transacion), ErrorBD);
    EXPECT_EQ(valor("SELECT APEYNOM FROM CLIENTES WHERE CODIGO = 10").toString(), "GARCIA ANA");
    EXPECT_EQ(nombreRecibo("VOLUNTA", 1), "GARCIA ANA");
    EXPECT_EQ(cuentaDe(103), "") << "the properties kept their account";
    EXPECT_TRUE(ds->cambiosPendientes()) << "the typed row is still there to save again";
    EXPECT_EQ(ds->valor("APEYNOM").toString(), "OTRO NOMBRE");

    // The owner's own row refused (a number another owner holds): the receipts stay too.
    dm->datos.ejecutarDirecto("DROP TRIGGER LIQ_VOLUNTA_PRUEBA");
    // Owner 11 already holds number 7 in community 1, so giving owner 10 the same number clashes
    // with a unique key.
    Ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
             "VALUES (11, 1, 7, 'LOPEZ', 'C', 'P', 'M', 'E')");
    ds->editar();
    ds->setValor("CODIGOCLIENTE", 7);
    try {
        GrabarPropietario(*ds, dm->datos, dm->transacion);
        FAIL() << "the clash must be refused";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.esClaveUnica());
    }
    EXPECT_EQ(nombreRecibo("VOLUNTA", 1), "GARCIA ANA");
}

TEST_F(GrabarPropietarios, LaCuentaNuevaPasaALasPropiedadesConLaAnteriorOSinCuenta) {
    // The owner's branch and account change; property 100 held the old account and property 103
    // had none.
    ds->setValor("SUCURSAL", "0419");
    ds->setValor("CUENTA", "0200051333");
    GrabarPropietario(*ds, dm->datos, dm->transacion);
    EXPECT_EQ(valor("SELECT SUCURSAL FROM INMUEBLES WHERE CODIGO = 100").toString(), "0419");
    EXPECT_EQ(valor("SELECT SUCURSAL FROM INMUEBLES WHERE CODIGO = 103").toString(), "0419") << "had none";
    // Property 103, which had no account, takes the new one with its deactivation mark set to N.
    EXPECT_EQ(valor("SELECT DESACTIVAR_CUENTA FROM INMUEBLES WHERE CODIGO = 103").toString(), "N");
    EXPECT_EQ(valor("SELECT SUCURSAL FROM INMUEBLES WHERE CODIGO = 102").toString(), "0813")
        << "a property with another account keeps it";

    // Removing the account: all eight columns empty on the owner and on the properties that had it.
    ds->editar();
    // Writing an empty CuentaBancaria into the row blanks all of its account columns.
    CuentaBancaria{}.AFila(*ds);
    GrabarPropietario(*ds, dm->datos, dm->transacion);
    EXPECT_EQ(valor("SELECT COALESCE(IBAN,'') || COALESCE(BANCO,'') || COALESCE(CUENTA,'') FROM CLIENTES "
                    "WHERE CODIGO = 10").toString(), "");
    // Property 100 is left with only the N mark, while 102 keeps its own account.
    EXPECT_EQ(cuentaDe(100), "N");
    EXPECT_EQ(valor("SELECT SUCURSAL FROM INMUEBLES WHERE CODIGO = 102").toString(), "0813");
}

TEST_F(GrabarPropietarios, NuevoPropietarioTomaClaveNumeroYCuentaContable) {
    ds->insertar();
    // NuevoPropietario fills a new owner of community 1 with a generated key, ledger account
    // 4300000 plus that key, owner number 2, language Catalan and REGIMENIVA 2.
    NuevoPropietario(*ds, 1, 1);
    const int clave = ds->valor("CODIGO").toInt();
    EXPECT_EQ(ds->valor("CUENTACONTA").toString(), QString::number(4300000 + clave));
    EXPECT_EQ(ds->valor("CODIGOCLIENTE").toInt(), 2);
    EXPECT_EQ(ds->valor("IDIOMA").toString(), "Catalan");
    EXPECT_EQ(ds->valor("REGIMENIVA").toInt(), 2);
    for (const char* c : {"APEYNOM", "DIR", "POB", "PROVINCIA", "PAIS"}) ds->setValor(c, "X");
    GrabarPropietario(*ds, dm->datos, dm->transacion);
    EXPECT_EQ(valor(QString("SELECT CUENTACONTA FROM CLIENTES WHERE CODIGO = %1").arg(clave)).toString(),
              QString::number(4300000 + clave));
    // The saved row keeps the ledger account, and IDZAGUARA stays null for a new owner.
    EXPECT_TRUE(valor(QString("SELECT IDZAGUARA FROM CLIENTES WHERE CODIGO = %1").arg(clave)).isNull());
}
