// An expense or income payment moves the money of the account it is paid from, and cancelling
// the payment takes exactly that movement (and its journal row) away again.
#include "AyudaContabilidad.h"
#include "Procedimiento.h"

namespace {
class PagosCuentas : public Contabilidad {
protected:
    Money saldo(int cuenta) { return dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :p1", {cuenta}); }
    int movimientos(int cuenta) {
        return contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = :p1 AND TIPOMVTO = 'GASTO'",
                      {cuenta});
    }
};
}

TEST_F(PagosCuentas, PagarYAnularMueveLaCuentaDeLaQueSePaga) {
    factura(50, QDate(2026, 3, 1), "100");   // 121.00 with VAT
    commit();
    pagar(50, QDate(2026, 3, 5), "60.50", 7);
    pagar(50, QDate(2026, 3, 6), "60.50", 8);
    EXPECT_EQ(saldo(7), Money::of("-60.50"));
    EXPECT_EQ(saldo(8), Money::of("-60.50"));
    EXPECT_EQ(movimientos(7), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTA_DIARIO D JOIN COMUN_CUENTASCLIENTEMVTO M ON M.CODIGO = D.CODMOVIMIENTO "
                     "WHERE M.TIPOMVTO = 'GASTO'"),
              2);

    // The latest payment (from account 8) goes; account 7 keeps its own.
    ejecutar("EXECUTE PROCEDURE ELIMINACOBROGASTO 50");
    commit();
    EXPECT_EQ(saldo(8), Money::of("0"));
    EXPECT_EQ(movimientos(8), 0);
    EXPECT_EQ(saldo(7), Money::of("-60.50"));
    EXPECT_EQ(movimientos(7), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTA_DIARIO D WHERE D.CODMOVIMIENTO IS NOT NULL AND NOT EXISTS "
                     "(SELECT 1 FROM COMUN_CUENTASCLIENTEMVTO M WHERE M.CODIGO = D.CODMOVIMIENTO)"),
              0);
}

// Large invoices: the VAT part of a payment is the invoice's VAT in proportion, to the cent,
// without the overflow a fixed-point product of two large amounts gave.
TEST_F(PagosCuentas, LasPartesDeUnPagoGrandeNoDesbordan) {
    struct Caso {
        const char* base;
        const char* pago;
        const char* iva;   // the payment's VAT part
    } casos[] = {
        {"100", "60.50", "10.50"},
        {"100000", "121000", "21000"},            // the whole invoice
        {"100000", "60500", "10500"},             // half of it
        {"100000", "0.01", "0"},
        {"999999999", "605000000", "105000000"},   // 209,999,999.79 x 605,000,000 / 1,209,999,998.79
    };
    int codigo = 60;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pago);
        factura(++codigo, QDate(2026, 3, 1), c.base);
        commit();
        pagar(codigo, QDate(2026, 3, 5), c.pago);
        EXPECT_EQ(dinero("SELECT EUROIVA FROM GASTOS_COBRO_BASE WHERE CODIGOGASTO = :p1", {codigo}), Money::of(c.iva));
        EXPECT_EQ(dinero("SELECT AEUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = :p1", {codigo}), Money::of(c.pago));
    }
}
