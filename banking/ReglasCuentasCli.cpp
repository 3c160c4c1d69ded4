/*
 * Checks a community's bank account row field by field in a fixed order, pads the bank codes in
 * place, derives DC and CUENTA from the three entered groups for saving, fills a new row's
 * defaults and asks the database whether an account has movements.
 */
#include "ReglasCuentasCli.h"
#include "DatasetEditable.h"
#include "iban.h"
#include "moduloDatos.h"
#include <QStringList>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
QString Texto(DatasetEditable& ds, const char* c) { return ds.valor(c).toString().trimmed(); }
// Writes the trimmed field back through RellenarIzquierdaIban with width 4 and fill '0'.
void Rellenar(DatasetEditable& ds, const char* c) { ds.setValor(c, RellenarIzquierdaIban(Texto(ds, c), 4, '0')); }
}

std::optional<FallaCuenta> ValidarCuentaComunidad(DatasetEditable& ds, const QString& pais, QString* aviso) {
    // With no current row the first failure, a missing IBAN, is reported.
    if (ds.fila() < 0) return FallaCuenta{"IBAN", T(TextosCuentas::kIban)};
    if (Texto(ds, "IBAN").isEmpty()) return FallaCuenta{"IBAN", T(TextosCuentas::kIban)};
    if (Texto(ds, "BANCO").isEmpty()) return FallaCuenta{"BANCO", T(TextosCuentas::kBanco)};
    if (Texto(ds, "SUCURSAL").isEmpty()) return FallaCuenta{"SUCURSAL", T(TextosCuentas::kSucursal)};
    if (Texto(ds, "CUENTA1").isEmpty()) return FallaCuenta{"CUENTA1", T(TextosCuentas::kControl)};
    for (const char* c : {"CUENTA2", "CUENTA3"})
        if (Texto(ds, c).isEmpty()) return FallaCuenta{c, T(TextosCuentas::kCuenta)};
    if (Texto(ds, "SUFIJO").isEmpty()) return FallaCuenta{"SUFIJO", T(TextosCuentas::kSufijo)};
    for (const char* c : {"IBAN", "BANCO", "SUCURSAL"}) Rellenar(ds, c);
    // Outside Spain only IBAN, BANCO and SUCURSAL are padded and the IBAN is not checked.
    if (pais != T("España")) return std::nullopt;
    for (const char* c : {"CUENTA1", "CUENTA2", "CUENTA3"}) Rellenar(ds, c);
    // With groups 1234, 5678 and 9012 the number is 123456789012: its first two digits go to
    // ValidarIban as control digits, the other ten as the account.
    const QString numero = Texto(ds, "CUENTA1") + Texto(ds, "CUENTA2") + Texto(ds, "CUENTA3");
    const VeredictoIban v = ValidarIban(Texto(ds, "IBAN"), Texto(ds, "BANCO"), Texto(ds, "SUCURSAL"),
                                        numero.left(2), numero.mid(2));
    if (aviso) *aviso = v.mensaje;
    if (!v.valida) return FallaCuenta{"IBAN", T(TextosCuentas::kIbanIncorrecto)};
    return std::nullopt;
}

void PrepararGrabacionCuenta(DatasetEditable& ds, bool nueva) {
    const QString numero = Texto(ds, "CUENTA1") + Texto(ds, "CUENTA2") + Texto(ds, "CUENTA3");
    ds.setValor("DC", numero.left(2));
    // The same split as the check: 123456789012 gives DC 12 and CUENTA 3456789012.
    ds.setValor("CUENTA", numero.mid(2, 10));
    if (ds.valor("SALDO").isNull()) ds.setValor("SALDO", QVariant::fromValue(Money()));
    if (nueva) ds.setValor("SALDO_MOVIMIENTOS", ds.valor("SALDO"));
}

void ValoresNuevaCuenta(DatasetEditable& ds, int comunidad, const QDate& hoy) {
    ds.setValor("CODCOMUNIDAD", comunidad);
    ds.setValor("SALDO", QVariant::fromValue(Money()));
    ds.setValor("FECHAINICIO", hoy);
    ds.setValor("AGREGADA", "N");
    ds.setValor("CONECTADA", "N");
    // The creditor suffix the remittance files use, "001" unless the bank says otherwise.
    ds.setValor("SUFIJO", "001");
}

bool CuentaConMovimientos(int codigo) {
    auto q = dm->NuevaConsulta(T(SqlCuentas::kTieneMovimientos));
    q->bind("CODIGO", codigo);
    return q->abrirPrimera();
}

QString ColumnasCuenta(const QString& alias) {
    QStringList r;
    // Splitting on comma plus blank needs kColumnas to keep that separator; alias C gives
    // C.CODIGO, C.CODCOMUNIDAD and so on.
    for (const QString& c : QString(SqlCuentas::kColumnas).split(", ")) r << alias + "." + c;
    return r.join(", ");
}
