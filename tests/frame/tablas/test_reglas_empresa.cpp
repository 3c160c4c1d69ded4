// Company record, settings, logo and the mail password: the rules without their windows.
#include "AyudaTablas.h"
#include "ClaveCorreo.h"
#include "LogoEmpresa.h"
#include "ReglasEmpresa.h"
#include "ValidarNif.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QMap>

namespace {
// Builds a QString from UTF-8 bytes. The accented literals and the message constants are compared
// against QString results through it.
QString T(const char* s) { return QString::fromUtf8(s); }
}

// ---------------------------------------------------------------- logo

struct CasoLogo {
    // Becomes the suffix of the generated test name through the lambda in the instantiation, so
    // each case needs a distinct name made only of letters, digits or underscores.
    const char* nombre;
    QSize original, esperado;
};

class TamanoDelLogo : public ::testing::TestWithParam<CasoLogo> {};

// Each expected size keeps width 220 and scales the height by 220/width. For example, 440x100
// scales by 0.5 to 220x50, and 100x50 scales by 2.2 to 220x110, so narrow pictures are enlarged as
// well as wide ones shrunk.
TEST_P(TamanoDelLogo, AnchoDoscientosVeinteConSusProporciones) {
    EXPECT_EQ(TamanoLogo(GetParam().original), GetParam().esperado);
}

// The Exacto case shows that a picture already 220 wide comes back unchanged. Truncado
// (100*220/300 = 73.33) shows the height is cut, not rounded. MuyAncho shows the height is kept at
// least 1.
INSTANTIATE_TEST_SUITE_P(Logo, TamanoDelLogo,
    ::testing::Values(CasoLogo{"Ancho", {440, 100}, {220, 50}},
                      CasoLogo{"Estrecho", {100, 50}, {220, 110}},
                      CasoLogo{"Exacto", {220, 75}, {220, 75}},
                      CasoLogo{"Truncado", {300, 100}, {220, 73}},        // 73,3 -> 73
                      CasoLogo{"MuyAncho", {5000, 10}, {220, 1}}),       // 0,44 would be no picture
    [](const auto& i) { return std::string(i.param.nombre); });

TEST(GuardarLogo, EscribeBmpYJpegDeAnchoFijo) {
    QTemporaryDir dir;
    // A 440x100 source, so by the rule above both outputs must be 220x50.
    QImage img(440, 100, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString origen = dir.filePath("entrada.png");
    // Stops here if the source could not be written, rather than failing later for the wrong
    // reason.
    ASSERT_TRUE(img.save(origen));

    const QString jpg = GuardarLogo(origen, dir.path());
    EXPECT_EQ(jpg, QDir(dir.path()).filePath("logo.jpg"));
    // Reloads the written files from disk, so this checks what was stored and not only the
    // returned path.
    EXPECT_EQ(QImage(jpg).size(), QSize(220, 50));
    EXPECT_EQ(QImage(dir.filePath("logo.bmp")).size(), QSize(220, 50));
    // The picture is drawn into the logo, not left blank.
    EXPECT_GT(qRed(QImage(jpg).pixel(110, 25)), 200);
}

// Both a file with an image extension but text content and a path that does not exist must raise
// ErrorLogo, and neither attempt may leave an output file behind.
TEST(GuardarLogo, UnFicheroQueNoEsImagenNoEscribeNada) {
    QTemporaryDir dir;
    const QString origen = dir.filePath("falso.jpg");
    QFile f(origen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("esto no es una imagen");
    f.close();
    EXPECT_THROW(GuardarLogo(origen, dir.path()), ErrorLogo);
    EXPECT_THROW(GuardarLogo(dir.filePath("no_existe.png"), dir.path()), ErrorLogo);
    // Checked after both failing calls, so neither call wrote a partial logo.jpg or logo.bmp.
    EXPECT_FALSE(QFile::exists(dir.filePath("logo.jpg")));
    EXPECT_FALSE(QFile::exists(dir.filePath("logo.bmp")));
}

// ---------------------------------------------------------------- mail password

class ClaveDeCorreo : public ::testing::Test {
protected:
    // The variable is cleared before and after each test because LlaveInstalacion prefers it to
    // the key file (see the check further down). A value left by the shell or by the last test
    // here would change which key is used.
    void SetUp() override { qunsetenv(kVariableClaveCorreo); }
    void TearDown() override { qunsetenv(kVariableClaveCorreo); }
    // A fresh folder per test, so the key file is absent at the start; the throw on the first call
    // of the key test relies on that.
    QTemporaryDir dir;
};

TEST_F(ClaveDeCorreo, IdaYVueltaSinGuardarElTextoClaro) {
    // Passing true lets the key be created when it does not exist yet; the key test shows that
    // false throws instead.
    const QByteArray llave = LlaveInstalacion(dir.path(), true);
    // Plain ASCII, characters outside ASCII and a 30-character text cover the encoding and the
    // length of the stored form.
    for (const QString clave : {QString("secreto"), QString("ñandú€ 123"), QString(30, 'x')}) {
        const QString c1 = CifrarClaveCorreo(clave, llave);
        // Encrypting the same password twice must give two different texts, so equal passwords
        // never show as equal stored values.
        const QString c2 = CifrarClaveCorreo(clave, llave);
        EXPECT_FALSE(c1.contains(clave));
        EXPECT_NE(c1, c2) << "a new nonce each time";
        // The stored form must fit in 256 characters for these inputs, the longest being 30
        // characters.
        EXPECT_LE(c1.size(), 256);
        EXPECT_EQ(DescifrarClaveCorreo(c1, llave), clave);
    }
    // Empty maps to empty in both directions, with no throw, so "no password" is stored as
    // nothing.
    EXPECT_EQ(CifrarClaveCorreo("", llave), "");
    EXPECT_EQ(DescifrarClaveCorreo("", llave), "");
}

TEST_F(ClaveDeCorreo, OtraLlaveOTextoAlteradoNoSeDescifran) {
    const QByteArray llave = LlaveInstalacion(dir.path(), true);
    const QString c = CifrarClaveCorreo("secreto", llave);
    QByteArray otra = llave;
    // Flipping the lowest bit of the first byte gives a key one bit away from the right one.
    // Decryption must detect it and throw rather than return wrong text.
    otra[0] = char(otra[0] ^ 1);
    EXPECT_THROW(DescifrarClaveCorreo(c, otra), ErrorClaveCorreo);
    QString alterado = c;
    // The ternary makes sure the character really changes: an 'A' becomes 'B', anything else
    // becomes 'A'.
    alterado[10] = alterado[10] == 'A' ? 'B' : 'A';
    EXPECT_THROW(DescifrarClaveCorreo(alterado, llave), ErrorClaveCorreo);
    EXPECT_THROW(DescifrarClaveCorreo("secreto", llave), ErrorClaveCorreo) << "a clear text is not taken as stored";
}

TEST_F(ClaveDeCorreo, LaLlaveSeCreaUnaVezYSoloLaLeeSuDueno) {
    // With no key file, no environment value and creation not allowed, the call throws instead of
    // creating a key.
    EXPECT_THROW(LlaveInstalacion(dir.path(), false), ErrorClaveCorreo);
    const QByteArray a = LlaveInstalacion(dir.path(), true);
    EXPECT_EQ(a.size(), 32);
    // A second call returns the same 32 bytes, so an existing key file is read, not replaced.
    EXPECT_EQ(LlaveInstalacion(dir.path(), true), a);
    // The key file must be readable by its owner and carry no read or write bits for group or
    // others.
    const auto permisos = QFile::permissions(dir.filePath(kFicheroClaveCorreo));
    EXPECT_TRUE(permisos & QFileDevice::ReadOwner);
    EXPECT_FALSE(permisos & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                             QFileDevice::WriteOther));
    // The environment, when set, is the installation's key.
    const QByteArray otra(32, '\x07');
    // The environment holds the key in base64 and wins over the file already in the folder.
    qputenv(kVariableClaveCorreo, otra.toBase64());
    EXPECT_EQ(LlaveInstalacion(dir.path(), true), otra);
    // A value that is not a usable key is an error, not a fall back to the file; TearDown clears
    // it afterwards.
    qputenv(kVariableClaveCorreo, "corta");
    EXPECT_THROW(LlaveInstalacion(dir.path(), true), ErrorClaveCorreo);
}

// Runs against a test database, so the fixture above with its environment handling is not
// inherited.
class ClaveDeCorreoEnBase : public BdPrueba {};

TEST_F(ClaveDeCorreoEnBase, LaColumnaGuardaSoloElCifrado) {
    // Cleared here because this fixture does not have ClaveDeCorreo's SetUp, and the key must come
    // from the file under carpeta().
    qunsetenv(kVariableClaveCorreo);
    // Takes the clear password and the folder holding the installation key, and writes only the
    // encrypted form to EMPRESA.M_CLAVE.
    GrabarClaveCorreo(dm->datos, dm->transacion, "mi clave", carpeta());
    const QString guardado = valor("SELECT M_CLAVE FROM EMPRESA").toString();
    EXPECT_FALSE(guardado.contains("mi clave"));
    // The stored column carries the "v1:" prefix in front of the encrypted text.
    EXPECT_TRUE(guardado.startsWith("v1:"));
    EXPECT_EQ(LeerClaveCorreo(dm->datos, dm->transacion, carpeta()), "mi clave");
    // Saving an empty password sets the column to NULL rather than storing an encrypted empty
    // text, and reading NULL gives back "".
    GrabarClaveCorreo(dm->datos, dm->transacion, "", carpeta());
    EXPECT_TRUE(valor("SELECT M_CLAVE FROM EMPRESA").isNull());
    EXPECT_EQ(LeerClaveCorreo(dm->datos, dm->transacion, carpeta()), "");
}

// ---------------------------------------------------------------- company checks

struct CasoEmpresa {
    const char* nombre;
    QMap<QString, QString> cambios;
    // When campo is nullptr, texto is not read either.
    const char* campo;   // nullptr: passes
    const char* texto;
};

class ComprobacionEmpresa : public ::testing::TestWithParam<CasoEmpresa> {};

TEST_P(ComprobacionEmpresa, PrimerFalloEnSuOrden) {
    // A baseline that passes every check, as the Completa case shows. Each case only overrides the
    // keys it lists.
    QMap<QString, QString> fila{{"CIF", "B12345674"},     {"NOMBRE", "FINCAS SA"}, {"DIRECCION", "MAYOR 1"},
                                {"MUNICIPIO", "MADRID"},   {"PROVINCIA", "MADRID"}, {"CODPOSTAL", "28001"}};
    // operator[] replaces a baseline value or adds the key.
    for (auto it = GetParam().cambios.begin(); it != GetParam().cambios.end(); ++it) fila[it.key()] = it.value();
    // The check reads fields through a callback, so no dataset is needed. A key missing from the
    // map reads as an empty string through QMap::value.
    const auto r = ComprobarEmpresa([&](const QString& c) { return fila.value(c); });
    if (!GetParam().campo) {
        EXPECT_FALSE(r.has_value());
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->campo, GetParam().campo);
    EXPECT_EQ(r->texto, T(GetParam().texto));
}

// When several fields fail, only the first is reported, in the order CIF, NOMBRE, DIRECCION,
// MUNICIPIO, PROVINCIA, CODPOSTAL. For example, CifAntesQueNombre blanks both CIF and NOMBRE and
// expects CIF. Whitespace-only counts as blank, and " 00000000T " and "ERR. NIF?" are refused with
// the same text as an empty CIF.
INSTANTIATE_TEST_SUITE_P(Empresa, ComprobacionEmpresa,
    ::testing::Values(
        CasoEmpresa{"Completa", {}, nullptr, nullptr},
        CasoEmpresa{"CifVacio", {{"CIF", "  "}}, "CIF", TextosEmpresa::kCif},
        CasoEmpresa{"CifSinConfigurar", {{"CIF", " 00000000T "}}, "CIF", TextosEmpresa::kCif},
        CasoEmpresa{"CifConLaMarcaDeError", {{"CIF", "ERR. NIF?"}}, "CIF", TextosEmpresa::kCif},
        CasoEmpresa{"CifAntesQueNombre", {{"CIF", ""}, {"NOMBRE", ""}}, "CIF", TextosEmpresa::kCif},
        CasoEmpresa{"Nombre", {{"NOMBRE", " "}, {"DIRECCION", ""}}, "NOMBRE", TextosEmpresa::kNombre},
        CasoEmpresa{"Direccion", {{"DIRECCION", ""}, {"MUNICIPIO", ""}}, "DIRECCION", TextosEmpresa::kDireccion},
        CasoEmpresa{"MunicipioAntesQueProvincia", {{"MUNICIPIO", ""}, {"PROVINCIA", ""}}, "MUNICIPIO",
                    TextosEmpresa::kMunicipio},
        CasoEmpresa{"Provincia", {{"PROVINCIA", ""}}, "PROVINCIA", TextosEmpresa::kProvincia},
        CasoEmpresa{"CodigoPostal", {{"CODPOSTAL", ""}}, "CODPOSTAL", TextosEmpresa::kCodPostal}),
    [](const auto& i) { return std::string(i.param.nombre); });

TEST(CifEmpresa, UnCifCortoSeCompletaConSuLetra) {
    // An eight-character identifier gets its check letter appended, and surrounding blanks are
    // trimmed first, so both forms give "12345678Z".
    EXPECT_EQ(CompletarCifEmpresa("12345678", "España"), "12345678Z");
    EXPECT_EQ(CompletarCifEmpresa(" 12345678 ", "España"), "12345678Z");
    // Ten characters or more are left as typed, and so is an empty field.
    EXPECT_EQ(CompletarCifEmpresa("ES12345678", "España"), "ES12345678");
    EXPECT_EQ(CompletarCifEmpresa("", "España"), "");
    // An identifier the check cannot complete stays as typed: its error marker is no data.
    EXPECT_EQ(CompletarCifEmpresa("B123", "España"), "B123");
}

// The postal code rule depends on the country passed as the second argument. For España, in any
// letter case, it must be exactly five digits after trimming: "2800", "280011" and "2800A" fail.
// Another country such as Portugal accepts "1000-001".
TEST(CodigoPostalEmpresa, EnEspanaCincoDigitos) {
    QMap<QString, QString> fila{{"CIF", "B12345674"},   {"NOMBRE", "FINCAS SA"}, {"DIRECCION", "MAYOR 1"},
                                {"MUNICIPIO", "MADRID"}, {"PROVINCIA", "MADRID"}};
    const struct {
        const char* codigo;
        const char* pais;
        bool vale;
    } casos[] = {{"28001", "España", true},  {" 28001 ", "ESPAÑA", true}, {"2800", "España", false},
                 {"280011", "España", false}, {"2800A", "españa", false}, {"1000-001", "Portugal", true}};
    for (const auto& c : casos) {
        fila["CODPOSTAL"] = c.codigo;
        const auto r = ComprobarEmpresa([&](const QString& k) { return fila.value(k); }, QString::fromUtf8(c.pais));
        // vale means no error is returned, so the expectation compares it against the absence of a
        // result.
        EXPECT_EQ(!r.has_value(), c.vale) << c.codigo << " " << c.pais;
        // A failing Spanish code reports kCodPostalEspana, not the generic kCodPostal used when
        // the field is blank.
        if (r) EXPECT_EQ(r->texto, T(TextosEmpresa::kCodPostalEspana));
    }
}

TEST(PorcentajeIva, EntreCeroYCienYObligatorio) {
    // ComprobarIva requires a value (a null QVariant fails) in the range 0 to 100 inclusive. It
    // accepts both Money and double values: -0.01 and 100.01 just outside the bounds fail, while
    // 0, 100 and 10.5 pass.
    const struct {
        QVariant valor;
        bool vale;
    } casos[] = {{QVariant(), false},
                 {QVariant::fromValue(Money::of("-0.01")), false},
                 {QVariant::fromValue(Money::of("100.01")), false},
                 {QVariant(105.0), false},
                 {QVariant::fromValue(Money::of("0")), true},
                 {QVariant::fromValue(Money::of("100")), true},
                 {QVariant(10.5), true}};
    for (const auto& c : casos) {
        const auto r = ComprobarIva(c.valor);
        EXPECT_EQ(!r.has_value(), c.vale) << c.valor.toString().toStdString();
        // Any failure points at the PORCENTAJE field.
        if (r) EXPECT_EQ(r->campo, "PORCENTAJE");
    }
}

// ---------------------------------------------------------------- company save

class GrabacionEmpresa : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // Gives known values to columns the company dataset does not edit, so the save test can
        // show they survive a save.
        Ejecutar("UPDATE EMPRESA SET PAIS = 'España', MONEDA = '€', M_CLAVE = 'v1:x', VERSION = 7");
        ds = std::make_unique<DatasetEditable>(dm->datos, dm->transacion);
        // The dataset reads and writes EMPRESA through SqlEmpresa's select and modify statements.
        ds->setSelectSql(SqlEmpresa::kSelect);
        ds->setModifySql(SqlEmpresa::kModify);
        ds->open();
    }
    // Puts the dataset in edit mode and sets three fields. The others keep the values loaded at
    // open.
    void rellenar(const QString& nombre, const QString& cif) {
        ds->editar();
        ds->setValor("NOMBRE", nombre);
        ds->setValor("CIF", cif);
        ds->setValor("DIRECCION", "MAYOR 1");
    }
    std::unique_ptr<DatasetEditable> ds;
};

TEST_F(GrabacionEmpresa, NombreYCifPasanAlRegistroDeFacturasEnLaMismaGrabacion) {
    // A committed VERIFACTU row with old data, so the save has to update an existing row.
    Ejecutar("INSERT INTO VERIFACTU (CODIGO, EMPRESA_NOMBRE, EMPRESA_CIF) VALUES (1, 'ANTIGUA', 'X')");
    commit();
    // Padded with blanks, which the save trims: the stored values are "FINCAS NUEVAS SL" and
    // "B12345674".
    rellenar("  FINCAS NUEVAS SL  ", " B12345674 ");
    GrabarEmpresa(*ds, dm->datos, dm->transacion);

    // Committed: another workstation sees both at once.
    Tdm& otro = otroPuesto();
    // Reads through another connection, which only sees committed data.
    Consulta v(otro.datos, otro.transacion, "SELECT EMPRESA_NOMBRE, EMPRESA_CIF FROM VERIFACTU");
    ASSERT_TRUE(v.abrirPrimera());
    EXPECT_EQ(v["EMPRESA_NOMBRE"].asString(), "FINCAS NUEVAS SL");
    EXPECT_EQ(v["EMPRESA_CIF"].asString(), "B12345674");
    Consulta e(otro.datos, otro.transacion, "SELECT NOMBRE, DIRECCION, M_CLAVE, VERSION, PAIS FROM EMPRESA");
    ASSERT_TRUE(e.abrirPrimera());
    EXPECT_EQ(e["DIRECCION"].asString(), "MAYOR 1");
    // Columns that the window does not edit stay as they were.
    EXPECT_EQ(e["M_CLAVE"].asString(), "v1:x");
    EXPECT_EQ(e["VERSION"].asInt(), 7);
    EXPECT_EQ(e["PAIS"].asString(), T("España"));
    // A successful save leaves nothing pending in the dataset.
    EXPECT_FALSE(ds->cambiosPendientes());
}

// With no VERIFACTU row, the company still saves and no VERIFACTU row is created.
TEST_F(GrabacionEmpresa, SinFilaDeRegistroDeFacturasSeGrabaLaEmpresa) {
    rellenar("FINCAS SL", "B12345674");
    GrabarEmpresa(*ds, dm->datos, dm->transacion);
    EXPECT_EQ(valor("SELECT NOMBRE FROM EMPRESA").toString(), "FINCAS SL");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VERIFACTU").toInt(), 0);
}

TEST_F(GrabacionEmpresa, UnaFilaRechazadaNoDejaCambiadoElRegistroDeFacturas) {
    Ejecutar("INSERT INTO VERIFACTU (CODIGO, EMPRESA_NOMBRE, EMPRESA_CIF) VALUES (1, 'ANTIGUA', 'X')");
    commit();
    // A postal code longer than its column: the company row is refused by the database.
    rellenar("FINCAS SL", "B12345674");
    ds->setValor("CODPOSTAL", "123456789012");
    // The database error reaches the caller as ErrorBD.
    EXPECT_THROW(GrabarEmpresa(*ds, dm->datos, dm->transacion), ErrorBD);
    // VERIFACTU still has its old name, and EMPRESA its empty one, so a refused company row leaves
    // neither table changed.
    EXPECT_EQ(valor("SELECT EMPRESA_NOMBRE FROM VERIFACTU").toString(), "ANTIGUA");
    EXPECT_EQ(valor("SELECT NOMBRE FROM EMPRESA").toString(), "");
    // Nothing typed is lost.
    EXPECT_TRUE(ds->cambiosPendientes());
    EXPECT_EQ(ds->valor("NOMBRE").toString(), "FINCAS SL");
}

// ---------------------------------------------------------------- settings save

class GrabacionConfiguracion : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // Non-default values in columns this save does not edit, checked afterwards to show they
        // are kept.
        Ejecutar("UPDATE CONFIGURACION SET NORMA_SEPA = '19.14', OUTLOOK = 'S'");
        // Rows with CODTRIVAR_R 1 hold the interest line, and rows with 2 hold another line that
        // must not be touched.
        Ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODCONCEPTO, DESCONCEPTO) VALUES (1, 99, 'INTERESES')");
        Ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODCONCEPTO, DESCONCEPTO) VALUES (2, 5, 'AGUA')");
        Ejecutar("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, DESCRIPCION) VALUES (1, 99, 'INTERESES')");
        Ejecutar("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, DESCRIPCION) VALUES (2, 5, 'AGUA')");
        commit();
        ds = std::make_unique<DatasetEditable>(dm->datos, dm->transacion);
        ds->setSelectSql(SqlConfiguracion::kSelect);
        ds->setModifySql(SqlConfiguracion::kModify);
        ds->open();
    }
    std::unique_ptr<DatasetEditable> ds;
};

// The interest text is trimmed and written to CONFIGURACION. It also renames the CODTRIVAR_R = 1
// rows in ATRIVAR_R and ATRIVAR_GASTOS; the rows with code 2 keep 'AGUA'.
TEST_F(GrabacionConfiguracion, RenombraLasLineasDeInteresesYDejaLoDemas) {
    ds->setValor("TEXTO_INTERESES", "  RECARGO  ");
    ds->setValor("DOCU_RED", "S");
    GrabarConfiguracion(*ds, dm->datos, dm->transacion);

    Tdm& otro = otroPuesto();
    // Returns a null QVariant when the query finds no row.
    auto leer = [&](const QString& sql) {
        Consulta q(otro.datos, otro.transacion, sql);
        return q.abrirPrimera() ? q.campo(0).toVariant() : QVariant();
    };
    EXPECT_EQ(leer("SELECT DESCONCEPTO FROM ATRIVAR_R WHERE CODTRIVAR_R = 1").toString(), "RECARGO");
    EXPECT_EQ(leer("SELECT DESCRIPCION FROM ATRIVAR_GASTOS WHERE CODTRIVAR_R = 1").toString(), "RECARGO");
    EXPECT_EQ(leer("SELECT DESCONCEPTO FROM ATRIVAR_R WHERE CODTRIVAR_R = 2").toString(), "AGUA");
    EXPECT_EQ(leer("SELECT DESCRIPCION FROM ATRIVAR_GASTOS WHERE CODTRIVAR_R = 2").toString(), "AGUA");
    EXPECT_EQ(leer("SELECT TEXTO_INTERESES FROM CONFIGURACION").toString(), "RECARGO");
    EXPECT_EQ(leer("SELECT DOCU_RED FROM CONFIGURACION").toString(), "S");
    EXPECT_EQ(leer("SELECT NORMA_SEPA FROM CONFIGURACION").toString(), "19.14");
    EXPECT_EQ(leer("SELECT OUTLOOK FROM CONFIGURACION").toString(), "S");
}

// When CONFIGURACION refuses the row, neither table's interest description changes and the dataset
// keeps its edits.
TEST_F(GrabacionConfiguracion, SiLaFilaSeRechazaNoSeRenombraNada) {
    ds->setValor("TEXTO_INTERESES", "RECARGO");
    ds->setValor("FACTURA_PREFIJO", "ABCDE");   // wider than its column
    EXPECT_THROW(GrabarConfiguracion(*ds, dm->datos, dm->transacion), ErrorBD);
    EXPECT_EQ(valor("SELECT DESCONCEPTO FROM ATRIVAR_R WHERE CODTRIVAR_R = 1").toString(), "INTERESES");
    EXPECT_EQ(valor("SELECT DESCRIPCION FROM ATRIVAR_GASTOS WHERE CODTRIVAR_R = 1").toString(), "INTERESES");
    EXPECT_TRUE(ds->cambiosPendientes());
}

TEST(ComprobacionConfiguracion, ElTextoDeInteresesEsObligatorio) {
    // Both a null text and a blank one must fail on TEXTO_INTERESES.
    for (const QString t : {QString(), QString("   ")}) {
        const auto r = ComprobarConfiguracion(t);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->campo, "TEXTO_INTERESES");
        EXPECT_EQ(r->texto, T(TextosConfiguracion::kTextoIntereses));
    }
    EXPECT_FALSE(ComprobarConfiguracion("RECARGO").has_value());
}
