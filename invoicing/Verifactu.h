#pragma once
// The invoice register as the windows use it: each routine takes the settings of this
// installation (the VERIFACTU row, the system's identity in conexion.conf, the certificate of
// verifactum.ini), works on dm's shared transaction and tells the user what went wrong through
// the message dialog. Database errors (ErrorBD) reach the caller.
#include "EnvioVerifactu.h"

// Time limits of a send; tests shorten them.
struct TiemposVerifactu {
    int msConexion = 15000;
    int msPeticion = 60000;
    int msEsperaCadena = 75000;   // another workstation's send: a connection and a request
};
extern TiemposVerifactu TiemposEnvioVerifactu;

// Registration of the invoice ("alta", or "subsanacion" once it has an accepted record or
// was answered as already held). True when the agency accepted it. With mostrarEstado a
// refusal shows the state window.
bool AltaFacturaVerifactu(int codfactura, bool mostrarEstado);
// Cancellation of the invoice's record, sent the same way.
void AnularFacturaVerifactu(int codfactura, bool mostrarEstado);
// Posts a record already built (its envelope text in `texto`) and writes the answer; true when
// accepted and its HUELLAS row written.
bool EnviarRegistroVerifactu(int codfactura, const QString& codigoQR, const QString& huella, const QString& texto,
                             const QString& emisorCif, const QString& numSerie, const QString& fechaExpedicion,
                             const QString& movimiento, bool mostrarEstado);
// The common name of the chosen certificate, or empty after telling the user "Debe
// seleccionar previamente el certificado digital" (a missing file, one that does not open
// with its passphrase, or whose certificate is not the one named).
QString DameCertificado();
// The chosen certificate when it is usable (nothing shown).
std::optional<CertificadoCliente> CertificadoVerifactu();
// The state window of a refused record.
void MostrarEstadoVerifactu(const QString& estado, const QString& codigo, const QString& descripcion,
                            const QString& fichero);

namespace TextosImpresionVerifactu {
inline constexpr const char* kObligada =
    "Esta factura está obligada a presentarse previamente en hacienda por VeriFactu , realice el envío antes de "
    "poder imprimir";
inline constexpr const char* kErrorEnvio = "Se ha producido un error al enviar la factura a la aeat";
}

// Whether a fee invoice may be printed: one already registered ("correcto"), or of a company
// not obliged, or issued before the register's start date, prints; otherwise it is registered
// first (showing the state window on a refusal) and prints only when the agency accepts it.
// Tells the user why not when it may not.
bool PuedeImprimirseFacturaVerifactu(int codfactura);
