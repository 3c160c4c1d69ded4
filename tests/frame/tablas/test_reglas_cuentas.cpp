// Ledger accounts, document types and municipalities: lists, searches, checks and guards
// against a real database.
#include "AyudaTablas.h"
#include "Procedimiento.h"
#include "ReglasCuentas.h"
#include "ReglasMunicipios.h"

namespace {
// Builds a QString from UTF-8 bytes, so that literals with accented letters such as "ESPAÑA"
// compare equal to the texts the code under test returns.
QString T(const char* s) { return QString::fromUtf8(s); }

// Runs the SQL on the main connection and its transaction and returns the named field of every
// row, in the order the query yields them. A parameter is bound only when its name is not empty,
// so SQL without parameters can be passed with no extra arguments.
QStringList Columna(const QString& sql, const QString& campo, const QString& param = {}, const QVariant& v = {}) {
    Consulta q(dm->datos, dm->transacion, sql);
    if (!param.isEmpty()) q.bind(param, v);
    q.open();
    QStringList r;
    while (q.next()) r << q[campo].asString();
    return r;
}
}

class Cuentas : public BdPrueba {
protected:
    // Leaves exactly six accounts, with codes 1 to 6 in list order, so 6280001 "AGUA" always has
    // code 1. The commit makes them visible to the second connection, and the later savepoints
    // start from them.
    void SetUp() override {
        BdPrueba::SetUp();
        Ejecutar("DELETE FROM CONTA_CUENTAS");
        int codigo = 1;
        for (auto [c, d] : {std::pair{"6280001", "AGUA"}, {"4300001", "PROPIETARIO ANA"}, {"4310001", "EFECTOS D'ANA"},
                            {"4390001", "AGUAS ANTICIPADAS"}, {"5720001", "BANCO"}, {"6230001", "LIMPIEZA D'OR"}}) {
            auto q = dm->NuevaConsulta("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (:C, :N, :D)");
            q->bind("C", codigo++).bind("N", QString(c)).bind("D", QString(d));
            q->execute();
        }
        commit();
    }

public:
    // An invoice, a receipt item, or a kept invoice of a settlement (closed "S" / provisional "N").
    void usarEnFactura(const QString& cuenta, int codigo = 1) {
        // The default code of 1 lets a test mark an account as used by an invoice of community 1
        // with a single argument.
        auto q = dm->NuevaConsulta("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, CODCOMUNIDAD, CUENTACONTABLE) "
                                   "VALUES (:C, 'GASTO', 'FACTURA', 1, :CUENTA)");
        q->bind("C", codigo).bind("CUENTA", cuenta);
        q->execute();
    }
    void usarEnRecibo(const QString& cuenta) {
        // The parent receipt row is inserted or kept first, so the child item can point at receipt
        // 1 however many times the helper runs.
        dm->NuevaConsulta("UPDATE OR INSERT INTO ATRIVAR_R (CODTRIVAR_R) VALUES (1)")->execute();
        auto q = dm->NuevaConsulta("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE) VALUES (1, 1, :CUENTA)");
        q->bind("CUENTA", cuenta);
        q->execute();
    }
    void usarEnLiquidacion(int liquidacion, const char* cerrada, int comunidad, const QString& cuenta) {
        // The settlement is upserted by its code, so several kept invoices can share one
        // settlement. The item code is MAX+1, which gives 1 on an empty table.
        auto l = dm->NuevaConsulta("UPDATE OR INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, CERRADA) VALUES (:L, :C, :S)");
        l->bind("L", liquidacion).bind("C", comunidad).bind("S", QString(cerrada));
        l->execute();
        auto q = dm->NuevaConsulta("INSERT INTO LIQUIDACIONES_GAS_ING (CODIGO, CODIGOLIQUIDACION, CUENTACONTABLE) "
                                   "VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM LIQUIDACIONES_GAS_ING), :L, :CUENTA)");
        q->bind("L", liquidacion).bind("CUENTA", cuenta);
        q->execute();
    }
};

// The plain list shows only 5720001, 6230001 and 6280001, hiding all three 43x accounts. The name
// search hides only 4300001. Both come back sorted by number.
TEST_F(Cuentas, LaListaOcultaLasCuentasDePropietariosYLaBusquedaSoloLas430) {
    EXPECT_EQ(Columna(SqlCuentas::kSelect, "CUENTA"), (QStringList{"5720001", "6230001", "6280001"}));
    EXPECT_EQ(Columna(SqlCuentasPorNombre(""), "CUENTA"),
              (QStringList{"4310001", "4390001", "5720001", "6230001", "6280001"}));
    // Lowercase "agua" finds "AGUA" and "AGUAS ANTICIPADAS", so the match ignores case and accepts
    // text after the typed word.
    EXPECT_EQ(Columna(SqlCuentasPorNombre("agua"), "CUENTA", SqlCuentas::kParametroNombre, PatronCuentasPorNombre("agua")),
              (QStringList{"4390001", "6280001"}));
    // An apostrophe is text like any other.
    EXPECT_EQ(Columna(SqlCuentasPorNombre("d'"), "CUENTA", SqlCuentas::kParametroNombre, PatronCuentasPorNombre("d'")),
              (QStringList{"4310001", "6230001"}));
    // Wildcards typed by the user are not wildcards.
    EXPECT_TRUE(Columna(SqlCuentasPorNombre("%"), "CUENTA", SqlCuentas::kParametroNombre, PatronCuentasPorNombre("%"))
                    .isEmpty());
}

// Code 99 matches none of the fixture's codes 1 to 6, so it stands for some other record. A null
// QVariant stands for a record not yet saved.
TEST_F(Cuentas, ComprobacionesDeGrabar) {
    struct Caso {
        const char* nombre;
        QString cuenta, descripcion;
        QVariant codigo;
        QString anterior;
        const char* texto;   // nullptr: passes
    } casos[] = {
        {"SinNumero", "", "X", 99, "", TextosCuentas::kFaltan},
        {"SinDescripcion", "6000001", " ", 99, "", TextosCuentas::kFaltan},
        {"NumeroDeOtra", "6280001", "OTRA", 99, "", TextosCuentas::kExiste},
        {"NuevaSinCodigoConNumeroDeOtra", "6280001", "OTRA", QVariant(), "", TextosCuentas::kExiste},
        {"LaMismaSinCambios", "6280001", "AGUA", 1, "6280001", nullptr},
        {"NuevaLibre", "6000001", "NUEVA", 99, "", nullptr},
        {"RenombrarLibre", "6280009", "AGUA", 1, "6280001", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The check returns no value when the account may be saved, or a value whose texto is the
        // message to show.
        const auto r = ComprobarCuenta(dm->datos, dm->transacion, c.cuenta, c.descripcion, c.codigo, c.anterior);
        if (!c.texto) {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->texto, T(c.texto));
    }
}

// Once an invoice uses 6280001, its number is frozen.
TEST_F(Cuentas, UnaCuentaEnUsoNoCambiaDeNumero) {
    usarEnFactura("6280001");
    const auto r = ComprobarCuenta(dm->datos, dm->transacion, "6280009", "AGUA", 1, "6280001");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->texto, T(TextosCuentas::kRenombrarEnUso));
    // Its name may change.
    EXPECT_FALSE(ComprobarCuenta(dm->datos, dm->transacion, "6280001", "AGUA FRIA", 1, "6280001").has_value());
    // Nor can another caller rename it behind the window's back.
    EXPECT_THROW(Ejecutar("UPDATE CONTA_CUENTAS SET CUENTA = '6280009' WHERE CUENTA = '6280001'"), ErrorBD);
    // A change of description alone must go through. Without an EXPECT, a throw here would still
    // fail the test.
    Ejecutar("UPDATE CONTA_CUENTAS SET DESCRIPCION = 'AGUA FRIA' WHERE CUENTA = '6280001'");
}

// Each case marks 6280001 as used in a different way and expects the delete guard to allow or
// refuse. A closed settlement ("S") blocks the delete. A provisional one ("N"), and a use of
// another account, do not.
TEST_F(Cuentas, GuardaDeBorrado) {
    struct Caso {
        const char* nombre;
        std::function<void(Cuentas&)> uso;
        bool puede;
    } casos[] = {
        {"SinUso", [](Cuentas&) {}, true},
        {"Factura", [](Cuentas& t) { t.usarEnFactura("6280001"); }, false},
        {"ConceptoDeRecibo", [](Cuentas& t) { t.usarEnRecibo("6280001"); }, false},
        {"LiquidacionCerrada", [](Cuentas& t) { t.usarEnLiquidacion(1, "S", 1, "6280001"); }, false},
        {"SoloLiquidacionProvisional", [](Cuentas& t) { t.usarEnLiquidacion(1, "N", 1, "6280001"); }, true},
        {"OtraCuenta", [](Cuentas& t) { t.usarEnFactura("6230001"); }, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case runs inside a savepoint that is rolled back at the end, so the uses of one
        // case never reach the next. The committed fixture accounts survive.
        dm->transacion.savepoint("CASO");
        c.uso(*this);
        const auto r = ComprobarBorradoCuenta(dm->datos, dm->transacion, "6280001");
        EXPECT_EQ(!r.has_value(), c.puede);
        if (r) EXPECT_EQ(r->texto, T(TextosCuentas::kEnUso));
        dm->transacion.rollbackSavepoint("CASO");
    }
}

// The three settlements cover the kept account, a provisional settlement with another account, and
// a closing. Only settlement 1 must go with the account, which leaves "2,3".
TEST_F(Cuentas, BorrarSeLlevaSoloLasLiquidacionesProvisionalesDeEsaCuenta) {
    usarEnLiquidacion(1, "N", 1, "6280001");   // kept this account
    usarEnLiquidacion(2, "N", 2, "6230001");   // another community's, another account
    usarEnLiquidacion(3, "S", 1, "6230001");   // a closing
    // The settlements are committed before the dataset opens, so the deletion has to remove them
    // from committed data.
    commit();
    DatasetEditable ds(dm->datos, dm->transacion);
    ds.setSelectSql(SqlCuentas::kSelect);
    ds.setDeleteSql(SqlCuentas::kDelete);
    ds.open();
    // The dataset holds the three accounts of the plain list. After the delete, numFilas drops
    // from 3 to 2.
    ASSERT_TRUE(ds.localizar("CUENTA", "6280001"));
    // The guard is asserted to pass first, so any failure later lies in BorrarCuenta itself.
    ASSERT_FALSE(ComprobarBorradoCuenta(dm->datos, dm->transacion, "6280001").has_value());
    BorrarCuenta(ds, dm->datos, dm->transacion);

    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = '6280001'").toInt(), 0);
    EXPECT_EQ(valor("SELECT LIST(CODIGO) FROM (SELECT CODIGO FROM LIQUIDACIONES ORDER BY CODIGO)").toString(), "2,3");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM LIQUIDACIONES_GAS_ING WHERE CODIGOLIQUIDACION = 1").toInt(), 0);
    EXPECT_EQ(ds.numFilas(), 2);
}

// Here the guard is skipped. The database itself must refuse the delete, because a receipt item
// uses the account.
TEST_F(Cuentas, UnaCuentaEnUsoNoSeBorraNiDesdeFuera) {
    usarEnRecibo("6280001");
    usarEnLiquidacion(1, "N", 1, "6280001");
    commit();
    DatasetEditable ds(dm->datos, dm->transacion);
    ds.setSelectSql(SqlCuentas::kSelect);
    ds.setDeleteSql(SqlCuentas::kDelete);
    ds.open();
    ASSERT_TRUE(ds.localizar("CUENTA", "6280001"));
    EXPECT_THROW(BorrarCuenta(ds, dm->datos, dm->transacion), ErrorBD);
    // Nothing went: neither the account nor the provisional settlement, and the row is back.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = '6280001'").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM LIQUIDACIONES").toInt(), 1);
    EXPECT_EQ(ds.valor("CUENTA").toString(), "6280001");
    // Three rows means the deleted row was restored in the dataset after the failed delete.
    EXPECT_EQ(ds.numFilas(), 3);
}

// The two connections draw codes in separate transactions and must never get the same one.
TEST_F(Cuentas, CodigosNuevosDelGenerador) {
    const int a = NuevoCodigoCuenta(dm->datos, dm->transacion);
    const int b = NuevoCodigoCuenta(otroPuesto().datos, otroPuesto().transacion);
    EXPECT_NE(a, b);
    EXPECT_GT(a, 0);
}

TEST_F(Cuentas, LaCuentaDeAperturaVieneConLaBase) {
    // Created by the schema (the fixture emptied the table, so look in a fresh copy of it).
    BdPrueba::TearDown();
    BdPrueba::SetUp();
    EXPECT_EQ(valor("SELECT DESCRIPCION FROM CONTA_CUENTAS WHERE CUENTA = '7510001'").toString(), "APERTURA INICIAL");
}

// ---------------------------------------------------------------- document types

class Documentos : public BdPrueba {};

TEST_F(Documentos, ClavesDelProcedimientoYBusquedaConApostrofo) {
    // Keys drawn on two connections differ. Running the procedure directly yields one output,
    // SALIDA, above both keys, so each call advances the sequence.
    const int64_t a = NuevaClave(dm->datos, dm->transacion, SqlDocumentos::kProcedimiento);
    const int64_t b = NuevaClave(otroPuesto().datos, otroPuesto().transacion, SqlDocumentos::kProcedimiento);
    EXPECT_NE(a, b);
    Procedimiento p(dm->datos, dm->transacion, SqlDocumentos::kProcedimiento);
    p.ejecutar();
    EXPECT_EQ(p.salidas(), QStringList{"SALIDA"});
    EXPECT_GT(p.salida("SALIDA").asInt(), std::max(a, b));

    Ejecutar("INSERT INTO DOCUMENTOS (CODIGO, DESCIPCION) VALUES (1, 'FACTURA')");
    Ejecutar("INSERT INTO DOCUMENTOS (CODIGO, DESCIPCION) VALUES (2, 'NOTA D''ABONO')");
    // A type with a NULL description takes no part in any search. The empty pattern therefore
    // returns 2 of the 3 rows.
    Ejecutar("INSERT INTO DOCUMENTOS (CODIGO, DESCIPCION) VALUES (3, NULL)");
    // "d'a" matches the middle of "NOTA D'ABONO", so the search looks for the text anywhere in the
    // description, whatever its case.
    EXPECT_EQ(Columna(SqlBuscarDocumentos(), "CODIGO", SqlDocumentos::kParametro, PatronDocumentos("d'a")),
              QStringList{"2"});
    EXPECT_EQ(Columna(SqlBuscarDocumentos(), "CODIGO", SqlDocumentos::kParametro, PatronDocumentos("")).size(), 2)
        << "an empty text lists the types with a description";
}

// ---------------------------------------------------------------- municipalities

class Municipios : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // The database assigns each row its ID, which is why the test below counts 5 distinct IDs.
        Ejecutar("DELETE FROM MUNICIPIOS");   // the towns of the test only, not the seeded provinces
        for (auto [m, p] : {std::pair{"SEVILLA", "SEVILLA"}, {"SAN SEBASTIAN", "GUIPUZCOA"}, {"L'HOSPITALET", "BARCELONA"},
                            {"ALBACETE", "ALBACETE"}, {"SANTANDER", "CANTABRIA"}}) {
            auto q = dm->NuevaConsulta("INSERT INTO MUNICIPIOS (DESMUNIINE, DESPROVINCIA, DESPAIS) VALUES (:M, :P, 'ESPAÑA')");
            q->bind("M", QString(m)).bind("P", QString(p));
            q->execute();
        }
    }
};

TEST_F(Municipios, LaBaseDaLaClaveYLaBusquedaEmpiezaPorElTexto) {
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT ID) FROM MUNICIPIOS").toInt(), 5);
    // The search without text comes back in alphabetical order.
    EXPECT_EQ(Columna(SqlBuscarMunicipios(""), "DESMUNIINE"),
              (QStringList{"ALBACETE", "L'HOSPITALET", "SAN SEBASTIAN", "SANTANDER", "SEVILLA"}));
    // Sorted here because a searched list has no ORDER BY. "san" picks the two towns that start
    // with it.
    QStringList san = Columna(SqlBuscarMunicipios("san"), "DESMUNIINE", SqlMunicipios::kParametro,
                              TextoBusquedaMunicipio("san"));
    san.sort();
    EXPECT_EQ(san, (QStringList{"SAN SEBASTIAN", "SANTANDER"}));
    EXPECT_EQ(Columna(SqlBuscarMunicipios("l'h"), "DESMUNIINE", SqlMunicipios::kParametro, TextoBusquedaMunicipio("l'h")),
              QStringList{"L'HOSPITALET"});
    // A searched list keeps the database's order: no ORDER BY.
    EXPECT_FALSE(SqlBuscarMunicipios("S").toUpper().contains("ORDER"));
}

TEST_F(Municipios, ExisteSoloConLosTresValores) {
    // A town exists only when country, province and town all match exactly. "SEVILL" fails, so
    // there is no prefix match.
    EXPECT_TRUE(ExisteMunicipio(dm->datos, dm->transacion, T("ESPAÑA"), "SEVILLA", "SEVILLA"));
    EXPECT_FALSE(ExisteMunicipio(dm->datos, dm->transacion, "PORTUGAL", "SEVILLA", "SEVILLA"));
    EXPECT_FALSE(ExisteMunicipio(dm->datos, dm->transacion, T("ESPAÑA"), "HUELVA", "SEVILLA"));
    EXPECT_FALSE(ExisteMunicipio(dm->datos, dm->transacion, T("ESPAÑA"), "SEVILLA", "SEVILL"));
}

TEST(ComprobacionMunicipio, OrdenDeLosMensajesYDuplicadoSoloAlDarDeAlta) {
    // Records whether the duplicate check was called. The callback always answers that the town
    // exists.
    bool preguntado = false;
    auto existe = [&] { preguntado = true; return true; };
    struct Caso {
        const char *pais, *provincia, *municipio;
        bool alta;
        const char* campo;
        const char* texto;
    } casos[] = {
        {"", "", "", true, "DESPAIS", TextosMunicipios::kPais},
        {"ES", " ", "", true, "DESPROVINCIA", TextosMunicipios::kProvincia},
        {"ES", "MADRID", "", true, "DESMUNIINE", TextosMunicipios::kMunicipio},
        {"ES", "MADRID", "GETAFE", true, "DESMUNIINE", TextosMunicipios::kExiste},
        {"ES", "MADRID", "GETAFE", false, nullptr, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto ? c.texto : "pasa");
        const auto r = ComprobarMunicipio(c.pais, c.provincia, c.municipio, c.alta, existe);
        if (!c.campo) {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->campo, c.campo);
        EXPECT_EQ(r->texto, T(c.texto));
    }
    preguntado = false;
    // A missing country stops the check before the existence callback is asked.
    ComprobarMunicipio("", "MADRID", "GETAFE", true, existe);
    EXPECT_FALSE(preguntado);
}

TEST(MunicipioElegido, CortaProvinciaYMunicipio) {
    // The province is trimmed to its 22 letters. The town of 40 'M' plus two spaces is cut to 30
    // 'M'. The country loses its surrounding spaces.
    const auto r = MunicipioElegido(QString(" SANTA CRUZ DE TENERIFE          "), QString(40, 'M') + "  ", " ESPAÑA ");
    EXPECT_EQ(r.provincia, "SANTA CRUZ DE TENERIFE");
    EXPECT_EQ(r.municipio, QString(30, 'M'));
    EXPECT_EQ(r.pais, T("ESPAÑA"));
}
