/*
 * Trims, upper-cases and pads the rows of the bank and branch dialogs, checks them, and turns the
 * four typed parts of a CCC into an IBAN prefix. Each check gathers its problems per field in a
 * fixed order. It asks the existence callback only when adding a row that has no other problem.
 * The calculator refuses blank parts and pads the rest. It accepts the cash pseudo-account without
 * control digits and refuses parts that are not digits. It compares the typed DC with
 * DigitosControlCCC before building "ES" plus the check digits.
 */
#include "ReglasBancos.h"
#include "iban.h"

namespace {

// Pads on the left; an empty text stays empty so that the "Debe indicar" checks still see it.
QString rellenarCodigo(const QString& texto, int n) {
    const QString s = texto.trimmed().toUpper();
    if (s.isEmpty()) return s;
    // Padding also cuts a longer text to its first n characters: with n = 4, "12" gives "0012" and
    // "12345" gives "1234".
    return RellenarIzquierdaIban(s, n, '0');
}

bool soloDigitos(const QString& s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

QString NormalizarCodigoBanco(const QString& codigo) {
    const QString s = codigo.trimmed().toUpper();
    // "12" becomes "0012"; "300" and "102" come back as typed.
    if (s.isEmpty() || s == QLatin1String("300") || s == QLatin1String("102")) return s;
    // The column holds six characters: a longer code is padded, never cut.
    return s.size() >= 4 ? s : s.rightJustified(4, '0');
}

QString NormalizarSufijoBanco(const QString& sufijo) {
    // Unlike rellenarCodigo, an empty suffix is not kept empty: it becomes "000", and "7" becomes
    // "007".
    return RellenarIzquierdaIban(sufijo.trimmed().toUpper(), 3, '0');
}

QString NormalizarCodigoSucursal(const QString& codigo) { return rellenarCodigo(codigo, 4); }

DatosBanco NormalizarBanco(const DatosBanco& b) {
    return {NormalizarCodigoBanco(b.codigo), b.nombre.trimmed().toUpper(), b.swift.trimmed().toUpper(),
            NormalizarSufijoBanco(b.sufijo)};
}

AvisosCampo ComprobarBanco(const DatosBanco& b, bool alta, const std::function<bool(const QString&)>& existeBanco) {
    AvisosCampo avisos;
    const QString codigo = b.codigo.trimmed();
    const QString swift = b.swift.trimmed();
    if (codigo.isEmpty()) avisos.append({QStringLiteral("CODBANCO"), TextosBancos::kFaltaCodigoBanco});
    if (b.nombre.trimmed().isEmpty()) avisos.append({QStringLiteral("DESBANCO"), TextosBancos::kFaltaNombreBanco});
    // A BIC of exactly 8 characters passes; 7 gives kBicCorto.
    if (swift.isEmpty())
        avisos.append({QStringLiteral("SWIFT"), TextosBancos::kFaltaBic});
    else if (swift.size() < 8)
        avisos.append({QStringLiteral("SWIFT"), TextosBancos::kBicCorto});
    // The callback gets the trimmed code and is skipped when it is empty.
    if (avisos.isEmpty() && alta && existeBanco && existeBanco(codigo))
        avisos.append({QStringLiteral("CODBANCO"), TextosBancos::kBancoExiste});
    return avisos;
}

DatosSucursal NormalizarSucursal(const DatosSucursal& s) {
    return {NormalizarCodigoBanco(s.banco), NormalizarCodigoSucursal(s.codigo), s.nombre.trimmed().toUpper(),
            s.codPostal.trimmed().toUpper()};
}

AvisosCampo ComprobarSucursal(const DatosSucursal& s, bool alta,
                              const std::function<bool(const QString&, const QString&)>& existeSucursal) {
    AvisosCampo avisos;
    const QString codigo = s.codigo.trimmed();
    if (codigo.isEmpty()) avisos.append({QStringLiteral("CODSUCUR"), TextosBancos::kFaltaCodigoSucursal});
    if (s.nombre.trimmed().isEmpty()) avisos.append({QStringLiteral("DESSUCUR"), TextosBancos::kFaltaNombreSucursal});
    // The bank is passed trimmed as the row holds it; the row is expected to be normalised
    // already.
    if (avisos.isEmpty() && alta && existeSucursal && existeSucursal(s.banco.trimmed(), codigo))
        avisos.append({QStringLiteral("CODSUCUR"), TextosBancos::kSucursalExiste});
    return avisos;
}

ResultadoCalculoIban CalcularIbanDesdeCcc(const QString& banco, const QString& sucursal, const QString& dc,
                                          const QString& cuenta) {
    ResultadoCalculoIban r;
    // The entries refer to the arguments themselves. The loop reports the first blank part in the
    // order BANCO, SUCURSAL, DC, CUENTA.
    const struct { const QString& texto; const char* campo; } partes[] = {
        {banco, "BANCO"}, {sucursal, "SUCURSAL"}, {dc, "DC"}, {cuenta, "CUENTA"}};
    for (const auto& p : partes) {
        if (p.texto.trimmed().isEmpty()) {
            r.aviso = {QString::fromLatin1(p.campo), TextosBancos::kCuentaIncorrecta};
            return r;
        }
    }
    // Only bank and branch are upper-cased, so that "caja" and "ofic" still match the cash
    // pseudo-account. Example: bank "49" becomes "0049", and account "123" becomes "0000000123".
    r.banco = RellenarIzquierdaIban(banco.toUpper(), 4, '0');
    r.sucursal = RellenarIzquierdaIban(sucursal.toUpper(), 4, '0');
    r.dc = RellenarIzquierdaIban(dc, 2, '0');
    r.cuenta = RellenarIzquierdaIban(cuenta, 10, '0');

    const bool caja = r.banco == Iban::kCaja && r.sucursal == Iban::kOficina;
    if (caja) {
        // The cash pseudo-account has no control digits and its prefix is "CAJA".
        r.aceptada = true;
        r.iban = Iban::kCaja;
        return r;
    }
    // Only the cash pseudo-account may leave the digits uncomputed; any other part that is
    // not all digits (the bank picker can bring letters) is not an account.
    const struct { const QString& texto; const char* campo; } rellenas[] = {
        {r.banco, "BANCO"}, {r.sucursal, "SUCURSAL"}, {r.dc, "DC"}, {r.cuenta, "CUENTA"}};
    for (const auto& p : rellenas) {
        if (!soloDigitos(p.texto)) {
            r.aviso = {QString::fromLatin1(p.campo), TextosBancos::kCuentaIncorrecta};
            return r;
        }
    }
    // Both parts are already known to be 8 and 10 digits here, so the result is two digits, and a
    // mismatch shows them.
    const QString correctos = DigitosControlCCC(r.banco, r.sucursal, r.cuenta);
    if (correctos != r.dc) {
        r.aviso = {QStringLiteral("DC"), TextosBancos::kDigitoIncorrecto + correctos};
        return r;
    }
    r.aceptada = true;
    // The padded 20-digit CCC plus "ES" gives only the two check digits: the stored value is the
    // 4-character prefix, not the whole IBAN.
    r.iban = QStringLiteral("ES") + DigitosControlIban(r.banco + r.sucursal + r.dc + r.cuenta, QStringLiteral("ES"));
    return r;
}
