#pragma once
// Spanish bank accounts and SEPA identifiers: IBAN check digits over a CCC, the CCC's own
// control digits, the SEPA message and creditor identifiers and the CSB57 reference digits.
// Every remainder is folded digit by digit in integers, so numbers of any length are exact.
// The BIC of a bank needs the database: DameBic is in frame/base/BancosBD.h.
#include "Money.h"
#include <QDateTime>
#include <QString>
#include <optional>

namespace Iban {
// Prefix, bank and branch of the cash pseudo-account of the office.
inline const QString kCaja = QStringLiteral("CAJA");
inline const QString kOficina = QStringLiteral("OFIC");
inline const QString kMensajeNoEspanol = QStringLiteral("IBAN no español , no se verificará dicha cuenta");
// Kind of message to show with the verdict (the values of TipoMensaje).
inline constexpr int kTipoInformacion = 2;

// Remainder by 97 of a decimal number written as text; nullopt when a character is not a digit.
std::optional<int> Resto97(QStringView digitos);
}

// Verdict of an account check and the message the window shows with it (empty: none).
struct VeredictoIban {
    bool valida = false;
    QString mensaje;
    int tipoMensaje = 0;   // TipoMensaje of the message, with the OK button
};

// Checks an account as the windows store it. The prefix "CAJA" is valid; a prefix not
// beginning with "ES" is valid with the information message kMensajeNoEspanol (the check
// shows nothing: the caller shows `mensaje`); a Spanish account is valid when the prefix is
// "ES" + the IBAN check digits over bank + branch + dc + cuenta (exactly 20 characters).
VeredictoIban ValidarIban(const QString& iban, const QString& banco, const QString& sucursal,
                          const QString& dc, const QString& cuenta);

// Country + check digits + CCC when the trimmed CCC has 20 characters; otherwise empty.
QString CalcularIban(const QString& ccc, const QString& pais);
// ISO 13616 check digits (98 - remainder of CCC + country + "00"), two digits; empty when the
// text holds a character other than a digit, a capital letter or "-".
QString DigitosControlIban(const QString& ccc, const QString& pais);
// A capital letter as its number (A = "10" ... Z = "35"); any other character as itself.
QString LetraANumero(QChar c);
// The two control digits of a Spanish CCC; empty for the cash pseudo-account and for any
// input that is not 8 digits of bank and branch and 10 of account.
QString DigitosControlCCC(const QString& banco, const QString& sucursal, const QString& cuenta);

// SEPA message identifier (35 characters): "PRE", the local date and time as yyyyMMddHHmmss,
// then 18 digits: 8 of this workstation and process and 10 of a process-wide sequence, so
// no two identifiers repeat, not even within one second or between two workstations.
QString DameIdMensajeSepa();
// The same from given parts (the workstation part is taken modulo 10^8, the sequence 10^10).
QString DameIdMensajeSepa(const QDateTime& momento, quint64 puesto, quint64 secuencia);
// The workstation part used by DameIdMensajeSepa(): a hash of the host name and process
// (with a random salt), unless FijarPuestoIdMensajeSepa gave one (e.g. a number that the
// database hands to each workstation, which makes the part unique for certain).
quint64 PuestoIdMensajeSepa();
void FijarPuestoIdMensajeSepa(quint64 puesto);

// SEPA creditor identifier (AT-02): "ES" + check digits + suffix + NIF. The NIF is taken in
// capitals without spaces or punctuation; the suffix does not enter the check digits.
QString DameIdentificadorAcreedor(const QString& sufijo, const QString& nif);

// CSB57 payment reference check digits over the issuer, suffix, identification, amount in
// cents and receipt reference: 100 - trunc(100 * (sum mod 97) / 97), "00" when 97 divides
// the sum; always two characters.
QString DigitosControl97(qint64 emisora, qint64 sufijo, qint64 identificacion, qint64 importeCentimos,
                         qint64 referencia);

// Amount text with "." as decimal separator completed to at least two decimals ("12" ->
// "12.00", "45.5" -> "45.50"; longer decimal parts stay).
void FormatearDosDecimales(QString& importe);
// A money amount as the SEPA files write it: rounded to cents, "." and two decimals.
QString FormatearDosDecimales(Money importe);

// The trimmed text padded on the left with `c` to n characters, or its first n characters.
QString RellenarIzquierdaIban(const QString& texto, int n, QChar c);
// Length of the trimmed text.
int LongitudRecortada(const QString& texto);
