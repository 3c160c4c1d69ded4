// Banks and branches in the database: the tables, the BIC lookup, the duplicate checks of the
// bank and branch dialogs, and ValidarNif following the company's country.
#include "BancosBD.h"
#include "BdPrueba.h"
#include "ErrorBD.h"
#include "NifEmpresa.h"
#include "iban.h"

namespace {

// Fixture that seeds each test with three banks and one branch, then commits them. One bank has no
// BIC and one has a three-character code; the branch belongs to the first bank.
class BancosBD : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // A fatal failure in the base fixture leaves no usable connection, so the seeding is
        // skipped.
        if (HasFatalFailure()) return;
        auto ins = dm->NuevaConsulta(QStringLiteral(
            "insert into comun_bancos (codbanco, desbanco, sufijo, swift) values (:c, :d, :s, :w)"));
        const struct {
            const char *c, *d, *s, *w;
        } bancos[] = {{"2100", "CAIXABANK", "001", "CAIXESBBXXX"}, {"0049", "SANTANDER", "000", "BSCHESMM"},
                      {"300", "BANCO DE TRES", "000", nullptr}};
        for (const auto& b : bancos) {
            // A missing BIC is bound as an empty QVariant, so the column is stored as NULL rather
            // than as an empty text. The same query is rebound and run once for each row.
            ins->bind("c", b.c).bind("d", b.d).bind("s", b.s).bind("w", b.w ? QVariant(b.w) : QVariant());
            ins->execute();
        }
        auto suc = dm->NuevaConsulta(QStringLiteral(
            "insert into comun_sucursales (codbanco, codsucur, dessucur, codpostal) values (:b, :s, :d, :p)"));
        suc->bind("b", "2100").bind("s", "0418").bind("d", "OFICINA CENTRO").bind("p", "08001");
        suc->execute();
        commit();
    }
};

TEST_F(BancosBD, DameBicDelBanco) {
    EXPECT_EQ(DameBic(QStringLiteral("2100")), QStringLiteral("CAIXESBBXXX"));
    // The spaces around the code are trimmed before the lookup, so " 0049 " finds bank 0049.
    EXPECT_EQ(DameBic(QStringLiteral(" 0049 ")), QStringLiteral("BSCHESMM"));
    EXPECT_EQ(DameBic(QStringLiteral("300")), QString());      // bank without BIC
    EXPECT_EQ(DameBic(QStringLiteral("9999")), QString());     // unknown bank
    // A code that would change the SQL if pasted into it is just a value.
    EXPECT_EQ(DameBic(QStringLiteral("'or''='")), QString());
    // The value has more characters than the six the column holds, and the lookup still answers
    // empty instead of failing.
    EXPECT_EQ(DameBic(QStringLiteral("2100' or '1'='1")), QString());   // longer than the column
    // The shared query is reused: the next lookup does not keep the previous answer.
    EXPECT_EQ(DameBic(QStringLiteral("2100")), QStringLiteral("CAIXESBBXXX"));
}

TEST_F(BancosBD, CajaDeLaOficinaVieneEnLaBase) {
    // SetUp inserts neither code, so this bank and branch come with the database's own base data.
    EXPECT_TRUE(ExisteBanco(Iban::kCaja));
    EXPECT_TRUE(ExisteSucursal(Iban::kCaja, Iban::kOficina));
}

// Reads the declared byte length of CODBANCO in both tables from the system catalogue. It then
// checks that a six-character bank and a branch pointing to it can both be stored.
TEST_F(BancosBD, CodigoDeBancoDeSeisEnAmbasTablas) {
    const QString sql = QStringLiteral(
        "select rdb$field_length from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
        "rf.rdb$field_source where rf.rdb$relation_name = '%1' and rf.rdb$field_name = 'CODBANCO'");
    // UTF8 columns keep four bytes per character.
    EXPECT_EQ(valor(sql.arg("COMUN_BANCOS")).toInt(), 6 * 4);
    EXPECT_EQ(valor(sql.arg("COMUN_SUCURSALES")).toInt(), 6 * 4);
    auto ins = dm->NuevaConsulta(QStringLiteral(
        "insert into comun_bancos (codbanco, desbanco) values ('123456', 'SEIS')"));
    ins->execute();
    auto suc = dm->NuevaConsulta(QStringLiteral(
        "insert into comun_sucursales (codbanco, codsucur, dessucur) values ('123456', '0001', 'S')"));
    EXPECT_NO_THROW(suc->execute());
}

// The database refuses a branch whose bank code is not in comun_bancos, and the refusal arrives as
// ErrorBD.
TEST_F(BancosBD, SucursalDeBancoInexistenteSeRechaza) {
    auto suc = dm->NuevaConsulta(QStringLiteral(
        "insert into comun_sucursales (codbanco, codsucur, dessucur) values ('7777', '0001', 'X')"));
    EXPECT_THROW(suc->execute(), ErrorBD);
}

TEST_F(BancosBD, ComprobacionesConLaBase) {
    // NormalizarBanco pads the code to four digits, so "21" becomes "0021" and does not clash with
    // the seeded "2100".
    const DatosBanco nuevo = NormalizarBanco({"21", "OTRO", "ABCDESMM", "1"});
    EXPECT_TRUE(ComprobarBancoBD(nuevo, true).isEmpty());   // "0021" is not "2100"

    const AvisosCampo duplicado = ComprobarBancoBD(NormalizarBanco({"2100", "OTRO", "ABCDESMM", ""}), true);
    ASSERT_EQ(duplicado.size(), 1);
    EXPECT_EQ(duplicado[0].texto, TextosBancos::kBancoExiste);
    EXPECT_EQ(duplicado[0].campo, QStringLiteral("CODBANCO"));
    // With false, the same existing code gives no warning, so the duplicate check applies only
    // when the flag is true.
    EXPECT_TRUE(ComprobarBancoBD(NormalizarBanco({"2100", "OTRO", "ABCDESMM", ""}), false).isEmpty());

    // "418" is padded to "0418", which is the code of the seeded branch of bank 2100, so it is
    // reported as existing.
    const AvisosCampo sucursal = ComprobarSucursalBD(NormalizarSucursal({"2100", "418", "OTRA", ""}), true);
    ASSERT_EQ(sucursal.size(), 1);
    EXPECT_EQ(sucursal[0].texto, TextosBancos::kSucursalExiste);
    // The same branch code under another bank is another branch.
    EXPECT_TRUE(ComprobarSucursalBD(NormalizarSucursal({"0049", "418", "OTRA", ""}), true).isEmpty());
}

// CargarRegionEmpresa loads the company's country into RegionEmpresa. For Spain, ValidarNif
// appends the check letter. For Portugal, it returns the eight digits unchanged and reports false
// in lVuelta.
TEST_F(BancosBD, ValidarNifSigueElPaisDeLaEmpresa) {
    dm->CargarRegionEmpresa();
    ASSERT_EQ(RegionEmpresa.Pais, QStringLiteral("España"));
    EXPECT_EQ(ValidarNif(QStringLiteral("12345678")).Relleno2, QStringLiteral("12345678Z"));

    auto upd = dm->NuevaConsulta(QStringLiteral("update empresa set pais = :pais"));
    upd->bind("pais", "Portugal");
    upd->execute();
    dm->CargarRegionEmpresa();
    const TRegistro r = ValidarNif(QStringLiteral("12345678"));
    EXPECT_EQ(r.Relleno2, QStringLiteral("12345678"));
    EXPECT_FALSE(r.lVuelta);
    // RegionEmpresa is a global, so it is reset to keep the Portuguese setting out of later tests.
    RegionEmpresa = {};
}

} // namespace
