// The administrator's own bank accounts and the community's yearly declarations of operations
// with third parties, on a real database: the account checks in order, a Spanish IBAN verified
// and split, a foreign company's account taken as typed; the declaration's checks in order, the
// suppliers and totals the database fills (threshold, one CIF over two supplier rows, the
// year's range, paid amounts), a year without suppliers over the threshold, a second
// declaration of a year refused here and from another workstation.
#include "../accounting/AyudaContabilidad.h"
#include "FormatoRegion.h"
#include "Reglas347.h"
#include "ReglasCuentasHonorarios.h"
#include "defines.h"
#include <functional>

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

QString refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErrorHonorarios& e) {
        return e.texto();
    }
    return {};
}

CuentaHonorarios cuentaValida() {
    CuentaHonorarios c;
    c.alias = "PRINCIPAL";
    c.iban = "es91";
    c.banco = "2100";
    c.sucursal = "418";
    c.cuenta1 = "4502";
    c.cuenta2 = "0005";
    c.cuenta3 = "1332";
    c.sufijo = "001";
    c.cif = "b12345678";
    return c;
}

}  // namespace

class Cuentas347 : public Contabilidad {
protected:
    void SetUp() override {
        Contabilidad::SetUp();
        comunidad(2);
        ejecutar("UPDATE PROVEEDORES SET CODPOSTAL = '46001'");
        for (const auto& [cod, nombre, cif] : std::vector<std::tuple<int, const char*, const char*>>{
                 {6, "LIMPIEZAS NORTE", " B1 "}, {7, "LIMPIEZAS NORTE SL", "B1"}, {8, "ASCENSORES", "C3"},
                 {9, "JARDINES", "C4"}})
            ejecutar("INSERT INTO PROVEEDORES (CODIGO, EMPRESA, CIF, CODPOSTAL, EN_347) VALUES (:p1, :p2, :p3, '46001', 'S')",
                     {cod, nombre, cif});
        commit();
        programa_ = CarpetaPrograma;
        CarpetaPrograma = carpeta();
    }
    void TearDown() override {
        CarpetaPrograma = programa_;
        Contabilidad::TearDown();
    }
    QString programa_;
    int gasto_ = 100;
    // An expense (or income) of a community with its supplier, base, VAT and paid amount.
    void gasto(int proveedor, const QDate& fecha, const char* base, const char* iva, const char* pagado = "0",
               int com = 1, const char* tipo = "GASTO") {
        const Money b = Money::of(base), i = Money::of(iva);
        ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CODPROVEEDOR, "
                 "CUENTACONTABLE, EUROPRINCIPAL, PORCENTAJEIVA, PORCENTAJEIRPF, EUROIVA, EUROIRPF, EUROIMPORTE, "
                 "AEUROIMPORTE) VALUES (:p1, :p2, 'SERVICIO', :p3, :p4, :p5, '6220000', :p6, 21, 0, :p7, 0, :p8, :p9)",
                 {++gasto_, tipo, fecha, com, proveedor, QVariant::fromValue(b), QVariant::fromValue(i),
                  QVariant::fromValue(b + i), QVariant::fromValue(Money::of(pagado))});
    }
    Alta347 alta(const char* ejercicio = "2025") {
        Alta347 a;
        a.comunidad = 1;
        a.ejercicio = ejercicio;
        a.persona = " ANA PEREZ ";
        a.telefono = "961234567";
        return a;
    }
};

TEST_F(Cuentas347, CuentaEspanolaComprobadaYPartida) {
    namespace C = TextosCuentasHonorarios;
    // The checks in their order, each naming its field.
    const struct {
        std::function<void(CuentaHonorarios&)> cambio;
        const char* texto;
        const char* campo;
    } casos[] = {
        {[](CuentaHonorarios& c) { c.iban.clear(); c.banco.clear(); }, C::kSinIban, "IBAN"},
        {[](CuentaHonorarios& c) { c.banco = " "; c.sucursal.clear(); }, C::kSinBanco, "BANCO"},
        {[](CuentaHonorarios& c) { c.sucursal.clear(); c.cuenta1.clear(); }, C::kSinSucursal, "SUCURSAL"},
        {[](CuentaHonorarios& c) { c.cuenta1.clear(); c.cuenta2.clear(); }, C::kSinControl, "CUENTA1"},
        {[](CuentaHonorarios& c) { c.cuenta2.clear(); c.sufijo.clear(); }, C::kSinCuenta, "CUENTA2"},
        {[](CuentaHonorarios& c) { c.cuenta3.clear(); c.sufijo.clear(); }, C::kSinCuenta, "CUENTA3"},
        {[](CuentaHonorarios& c) { c.sufijo.clear(); c.cif.clear(); }, C::kSinSufijo, "SUFIJO"},
        {[](CuentaHonorarios& c) { c.cif = " "; }, C::kSinCif, "CIF"},
        {[](CuentaHonorarios& c) { c.iban = "ES92"; }, C::kIbanIncorrecto, "IBAN"},
        {[](CuentaHonorarios& c) { c.cuenta3 = "1333"; }, C::kIbanIncorrecto, "IBAN"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        CuentaHonorarios x = cuentaValida();
        c.cambio(x);
        try {
            GrabarCuentaHonorarios(x, "España");
            ADD_FAILURE() << "saved";
        } catch (const ErrorHonorarios& e) {
            EXPECT_EQ(e.texto(), T(c.texto));
            EXPECT_EQ(e.campo(), c.campo);
        }
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUN_CUENTA_HONORARIOS"), 0);

    // ES91 2100 0418 4502 0005 1332: padded, verified, DC and account split from the groups.
    CuentaHonorarios c = cuentaValida();
    const int k = GrabarCuentaHonorarios(c, " España ");
    const auto cuentas = LeerCuentasHonorarios();
    ASSERT_EQ(cuentas.size(), 1);
    EXPECT_EQ(cuentas[0].codigo, k);
    EXPECT_EQ(cuentas[0].iban, "ES91");
    EXPECT_EQ(cuentas[0].sucursal, "0418");
    EXPECT_EQ(cuentas[0].dc, "45");
    EXPECT_EQ(cuentas[0].cuenta, "0200051332");
    EXPECT_EQ(cuentas[0].cif, "B12345678");

    // A company outside Spain: any groups are taken as typed, without the IBAN check.
    CuentaHonorarios fuera = cuentaValida();
    fuera.iban = "PT50";
    fuera.cuenta1 = "12";
    fuera.cuenta2 = "ABCD";
    fuera.cuenta3 = "9";
    GrabarCuentaHonorarios(fuera, "Portugal");
    const auto dos = LeerCuentasHonorarios();
    ASSERT_EQ(dos.size(), 2);
    EXPECT_EQ(dos[0].cuenta1, "12");   // newest first
    EXPECT_EQ(dos[0].dc, "12");
    EXPECT_EQ(dos[0].cuenta, "ABCD9");

    // The calculator's parts fill the groups.
    CuentaHonorarios g;
    GruposDesdeCcc(g, "ES91", "2100", "0418", "45", "0200051332");
    EXPECT_EQ(g.cuenta1 + "|" + g.cuenta2 + "|" + g.cuenta3, "4502|0005|1332");
    EliminarCuentaHonorarios(k);
    EXPECT_EQ(LeerCuentasHonorarios().size(), 1);
}

TEST_F(Cuentas347, DeclaracionConSusProveedores) {
    namespace X = Textos347;
    gasto(6, QDate(2025, 1, 1), "2000", "420", "1000");
    gasto(7, QDate(2025, 12, 31), "500", "105", "605");
    gasto(8, QDate(2025, 6, 1), "2483.52", "521.54");   // 3,005.06: not declared
    gasto(9, QDate(2025, 6, 1), "2483.53", "521.54", "200");   // 3,005.07: declared
    gasto(8, QDate(2024, 12, 31), "5000", "1050");   // another year
    gasto(8, QDate(2026, 1, 1), "5000", "1050");
    gasto(8, QDate(2025, 6, 2), "5000", "1050", "0", 2);   // another community
    gasto(8, QDate(2025, 6, 3), "5000", "1050", "0", 1, "INGRESO");
    commit();

    // The checks in their order.
    const struct {
        std::function<void(Alta347&)> cambio;
        const char* texto;
    } casos[] = {
        {[](Alta347& a) { a.ejercicio = " "; a.persona.clear(); }, X::kSinEjercicio},
        {[](Alta347& a) { a.persona = " "; a.telefono.clear(); }, X::kSinPersona},
        {[](Alta347& a) { a.telefono.clear(); }, X::kSinTelefono},
    };
    for (const auto& c : casos) {
        Alta347 a = alta();
        c.cambio(a);
        EXPECT_EQ(refusal([&] { AltaDeclaracion347(a); }), T(c.texto));
    }

    const int k = AltaDeclaracion347(alta());
    const auto d = Declaraciones347(1);
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].ejercicio, "2025");
    EXPECT_EQ(d[0].persona, "ANA PEREZ");
    EXPECT_EQ(Soporte347(d[0].tipo), T(X::kTelematica));
    EXPECT_EQ(d[0].declarados, 2);
    EXPECT_EQ(d[0].operaciones, Money::of("6030.07"));
    EXPECT_EQ(uno("SELECT FECHA_HASTA FROM IMPUESTO_347 WHERE CODIGO = :p1", {k}).toDate(), QDate(2025, 12, 31));
    const auto det = Detalle347De(k);
    ASSERT_EQ(det.size(), 2);
    // Two supplier rows of one CIF together, under the lowest code.
    EXPECT_EQ(det[0].proveedor, 9);
    EXPECT_EQ(det[0].operaciones, Money::of("3005.07"));
    EXPECT_EQ(det[0].pagado, Money::of("200"));
    EXPECT_EQ(det[1].proveedor, 6);
    EXPECT_EQ(det[1].operaciones, Money::of("3025"));
    EXPECT_EQ(det[1].pagado, Money::of("1605"));

    // A second declaration of the year.
    Alta347 otra = alta();
    otra.telematica = false;
    EXPECT_EQ(refusal([&] { AltaDeclaracion347(otra); }), T(X::kYaExiste));

    // A year whose suppliers all stay under the threshold: a declaration without suppliers.
    ejecutar("DELETE FROM GASTOSINGRESOS WHERE FECHAALTA = DATE '2024-12-31'");
    gasto(8, QDate(2024, 3, 1), "100", "21");
    commit();
    otra.ejercicio = "2024";
    const int vacia = AltaDeclaracion347(otra);
    EXPECT_TRUE(Detalle347De(vacia).isEmpty());
    EXPECT_EQ(Soporte347(Declaraciones347(1)[0].tipo), T(X::kSoporte));
    EXPECT_EQ(Declaraciones347(1)[0].declarados, 0);

    // Deleting a declaration takes its suppliers with it.
    EliminarDeclaracion347(k);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IMPUESTO_347_DETALLE"), 0);
}

TEST_F(Cuentas347, ProveedoresComprobadosEnElEjercicioElegido) {
    namespace X = Textos347;
    gasto(6, QDate(2025, 5, 1), "100", "21");
    gasto(8, QDate(2023, 5, 1), "100", "21");
    commit();
    const struct {
        const char* caso;
        const char* preparar;
        const char* texto;   // empty: the declaration is made
    } casos[] = {
        {"sin NIF en otro ejercicio", "UPDATE PROVEEDORES SET CIF = NULL WHERE CODIGO = 8", ""},
        {"NIF en blanco", "UPDATE PROVEEDORES SET CIF = ' ' WHERE CODIGO = 6", X::kSinNif},
        {"sin NIF", "UPDATE PROVEEDORES SET CIF = NULL WHERE CODIGO = 6", X::kSinNif},
        {"sin NIF ni código postal", "UPDATE PROVEEDORES SET CODPOSTAL = NULL WHERE CODIGO = 6", X::kSinNif},
        {"sin código postal", "UPDATE PROVEEDORES SET CIF = 'B1' WHERE CODIGO = 6", X::kSinCodigoPostal},
        {"código postal en blanco", "UPDATE PROVEEDORES SET CODPOSTAL = '' WHERE CODIGO = 6", X::kSinCodigoPostal},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ejecutar(c.preparar);
        commit();
        const QString r = refusal([&] { AltaDeclaracion347(alta()); });
        EXPECT_EQ(r, T(c.texto));
        ejecutar("DELETE FROM IMPUESTO_347");
        commit();
    }
}

TEST_F(Cuentas347, OtroPuestoNoDeclaraElMismoEjercicio) {
    Tdm& otro = otroPuesto();
    // The other workstation's declaration is not committed yet: this one waits for nothing and
    // is refused by the index; once the other commits, the check says so.
    Consulta(otro.datos, otro.transacion,
             "INSERT INTO IMPUESTO_347 (CODCOMUNIDAD, EJERCICIO, FECHA_DESDE, FECHA_HASTA) "
             "VALUES (1, '2025', DATE '2025-01-01', DATE '2025-12-31')")
        .execute();
    EXPECT_EQ(refusal([&] { AltaDeclaracion347(alta()); }), T(Textos347::kYaExiste));
    otro.transacion.commitRetaining();
    EXPECT_EQ(refusal([&] { AltaDeclaracion347(alta()); }), T(Textos347::kYaExiste));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IMPUESTO_347"), 1);
}

// ---- The windows, offscreen with their real widgets --------------------------------------

#include "Respondedor.h"
#include "defines.h"
#include "u347.h"
#include "uCuentasHonorarios.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

TEST_F(Cuentas347, VentanaCuentas) {
    const TRegion region = RegionEmpresa;
    RegionEmpresa.Pais = "España";
    Respondedor r;
    TfrmCuentasHonorarios w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 2000));
    EXPECT_EQ(w.grCuentas->rowCount(), 0);
    w.btnNuevo->click();
    // While a row is edited the list page and "&Cerrar" are off.
    EXPECT_FALSE(w.paginas->isTabEnabled(1));
    EXPECT_FALSE(w.btnCerrar->isEnabled());
    EXPECT_TRUE(w.edIban->hasFocus());
    // A Spanish account takes digits only; the bank is padded on leaving it.
    QTest::keyClicks(w.edIban, "ES91");
    QTest::keyClicks(w.edBanco, "21a0");
    EXPECT_EQ(w.edBanco->text(), "210");
    emit w.edBanco->editingFinished();
    EXPECT_EQ(w.edBanco->text(), "0210");
    r.responder(mrOk);
    EXPECT_FALSE(w.Grabar());
    EXPECT_EQ(r.ultimo().texto, T(TextosCuentasHonorarios::kSinSucursal));
    EXPECT_TRUE(w.edSucursal->hasFocus());

    // The calculator's account fills the groups.
    w.calculadora = [](QString& iban, QString& banco, QString& sucursal, QString& dc, QString& cuenta) {
        iban = "ES91", banco = "2100", sucursal = "0418", dc = "45", cuenta = "0200051332";
        return true;
    };
    w.btnCalcular->click();
    EXPECT_EQ(w.edCuenta1->text() + w.edCuenta2->text() + w.edCuenta3->text(), "450200051332");
    w.edAlias->setText("PRINCIPAL");
    w.edSufijo->setText("001");
    w.edCif->setText("B12345678");
    EXPECT_TRUE(w.Grabar());
    EXPECT_TRUE(w.paginas->isTabEnabled(1));
    EXPECT_TRUE(w.btnCerrar->isEnabled());
    ASSERT_EQ(w.grCuentas->rowCount(), 1);
    EXPECT_EQ(uno("SELECT DC || '/' || CUENTA FROM COMUN_CUENTA_HONORARIOS").toString(), "45/0200051332");

    // A wrong IBAN goes back to it.
    w.edCuenta3->setText("1333");
    r.responder(mrOk);
    EXPECT_FALSE(w.Grabar());
    EXPECT_EQ(r.ultimo().texto, T(TextosCuentasHonorarios::kIbanIncorrecto));
    EXPECT_TRUE(w.edIban->hasFocus());
    w.Cancelar();
    EXPECT_EQ(w.edCuenta3->text(), "1332");
    RegionEmpresa = region;
}

TEST_F(Cuentas347, VentanasModelo347) {
    gasto(6, QDate(2025, 1, 1), "3000", "630");
    ejecutar("UPDATE COMUNIDAD SET NIF = 'H46000001' WHERE CODIGO = 1");
    commit();
    Respondedor r;
    {
        Tfrmalta347 a(1, "COMUNIDAD 1", "H46000001");
        EXPECT_EQ(a.lbCif->text(), "H46000001");
        EXPECT_EQ(a.seEjercicio->value(), QDate::currentDate().year() - 1);
        QTest::keyClicks(a.edTelefono, "96a1");
        EXPECT_EQ(a.edTelefono->text(), "961");
        r.responder(mrOk);
        EXPECT_FALSE(a.Alta());
        EXPECT_EQ(r.ultimo().texto, T(Textos347::kSinPersona));
    }

    // The declarations window: a new one becomes current with its suppliers; one of a year
    // without any is told so, with its year.
    const auto altaDe = [&](int anio, int soporte) {
        return [&, anio, soporte](int c, const QString& n, const QString& f) {
            Tfrmalta347 a(c, n, f);
            a.seEjercicio->setValue(anio);
            a.edPersona->setText("ANA PEREZ");
            a.edTelefono->setText("961234567");
            a.cbSoporte->setCurrentIndex(soporte);
            return a.Alta();
        };
    };
    Tfrm347 w(1);
    EXPECT_EQ(w.grDeclaraciones->rowCount(), 0);
    w.alta = altaDe(2025, 0);
    EXPECT_TRUE(w.Nuevo());
    ASSERT_EQ(w.grDeclaraciones->rowCount(), 1);
    EXPECT_EQ(w.grDeclaraciones->item(0, 2)->text(), T(Textos347::kTelematica));
    ASSERT_EQ(w.grProveedores->rowCount(), 1);
    EXPECT_EQ(w.grProveedores->item(0, 0)->text(), "LIMPIEZAS NORTE");
    EXPECT_EQ(w.grProveedores->item(0, 3)->text(), FormatoRegion::importe(Money::of("3630")));

    w.alta = altaDe(2024, 1);
    r.responder(mrOk);
    EXPECT_TRUE(w.Nuevo());
    EXPECT_EQ(r.ultimo().texto, T(Textos347::kSinProveedores) + "2024");
    ASSERT_EQ(w.grDeclaraciones->rowCount(), 2);
    EXPECT_EQ(w.grDeclaraciones->item(0, 1)->text(), "2024");
    EXPECT_EQ(w.grDeclaraciones->item(0, 2)->text(), T(Textos347::kSoporte));

    // The same year again: refused in the dialog, nothing added.
    w.alta = altaDe(2025, 0);
    r.responder(mrOk);
    EXPECT_FALSE(w.Nuevo());
    EXPECT_EQ(r.ultimo().texto, T(Textos347::kYaExiste));
    EXPECT_EQ(w.grDeclaraciones->rowCount(), 2);

    // The contact typed last comes back at the next opening.
    Tfrmalta347 otra(1, "COMUNIDAD 1", "H46000001");
    EXPECT_EQ(otra.edPersona->text(), "ANA PEREZ");
    EXPECT_EQ(otra.edTelefono->text(), "961234567");

    r.responder(mrSi);
    w.Borrar();
    EXPECT_EQ(w.grDeclaraciones->rowCount(), 1);
    EXPECT_EQ(w.grDeclaraciones->item(0, 1)->text(), "2025");
}
