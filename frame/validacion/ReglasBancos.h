#pragma once
// Rules of the bank file's dialogs (bank, branch) and of the IBAN calculator, apart from
// their windows. A check returns its problems in the order the dialog tests them; the dialog
// shows the first one and puts the focus on its field.
#include <QList>
#include <QString>
#include <functional>

// One problem of a check: the field (a column name) to focus, the text and its message kind.
struct AvisoCampo {
    QString campo;
    QString texto;
    int tipo = 1;   // TipoMensaje; these checks give errors (1) with the OK button
    bool operator==(const AvisoCampo&) const = default;
};
using AvisosCampo = QList<AvisoCampo>;

namespace TextosBancos {
inline const QString kFaltaCodigoBanco = QStringLiteral("Debe indicar el código del banco");
inline const QString kFaltaNombreBanco = QStringLiteral("Debe indicar el nombre del banco");
inline const QString kFaltaBic = QStringLiteral("Debe indicar el código BIC-SWIFT del banco");
inline const QString kBicCorto = QStringLiteral("La longitud del BIC-SWIFT debe ser mayor de 8 caracteres");
inline const QString kBancoExiste = QStringLiteral("El código del banco ya existe");
inline const QString kFaltaCodigoSucursal = QStringLiteral("Debe indicar el código de la sucursal");
inline const QString kFaltaNombreSucursal = QStringLiteral("Debe indicar el nombre de la sucursal");
inline const QString kSucursalExiste = QStringLiteral("El código de la sucursal ya existe");
inline const QString kCuentaIncorrecta = QStringLiteral(" La cuenta de bancaria no es correcta");
inline const QString kDigitoIncorrecto =
    QStringLiteral(" La cuenta de bancaria no es correcta, el dígito de control debería ser el: ");
}

// Bank codes are padded to four digits, except the two codes that are known by three.
QString NormalizarCodigoBanco(const QString& codigo);
// The creditor suffix is stored with three characters, "0" on the left.
QString NormalizarSufijoBanco(const QString& sufijo);
QString NormalizarCodigoSucursal(const QString& codigo);

// One COMUN_BANCOS row as the bank dialog edits it.
struct DatosBanco {
    QString codigo;   // CODBANCO
    QString nombre;   // DESBANCO
    QString swift;    // SWIFT
    QString sufijo;   // SUFIJO
};
// The bank dialog's form of the row: upper case, trimmed, code and suffix padded.
DatosBanco NormalizarBanco(const DatosBanco& b);
// Checks of "&Aceptar" over a normalised row. `existeBanco` is asked only when adding a
// row that passed the other checks. Fields: CODBANCO, DESBANCO, SWIFT.
AvisosCampo ComprobarBanco(const DatosBanco& b, bool alta, const std::function<bool(const QString&)>& existeBanco);

// One COMUN_SUCURSALES row as the branch dialog edits it.
struct DatosSucursal {
    QString banco;      // CODBANCO
    QString codigo;     // CODSUCUR
    QString nombre;     // DESSUCUR
    QString codPostal;  // CODPOSTAL
};
DatosSucursal NormalizarSucursal(const DatosSucursal& s);
// Fields: CODSUCUR, DESSUCUR. `existeSucursal` (bank, branch) is asked only when adding.
AvisosCampo ComprobarSucursal(const DatosSucursal& s, bool alta,
                              const std::function<bool(const QString&, const QString&)>& existeSucursal);

// The IBAN calculator: the four parts of a CCC as typed, and what "Calcular iban" makes of them.
struct ResultadoCalculoIban {
    bool aceptada = false;
    QString iban;       // IBAN prefix: "ES" + check digits ("CAJA" for the cash pseudo-account)
    QString banco, sucursal, dc, cuenta;   // padded with "0" to 4, 4, 2 and 10
    AvisoCampo aviso;   // when not accepted: the message and the field (BANCO ... or DC)
};
// Refuses a blank part; pads the parts, checks the control digits (the cash pseudo-account
// has none) and, when they are right, gives the IBAN prefix. Wrong digits name the right ones.
ResultadoCalculoIban CalcularIbanDesdeCcc(const QString& banco, const QString& sucursal, const QString& dc,
                                          const QString& cuenta);
