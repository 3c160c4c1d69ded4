/*
 * Every value here is an `inline constexpr const char*`, so each file that includes the header
 * shares one definition of each name. Namespace URIs and prefixes come first, then the service and
 * encoding names, then element local names in `E`, then enumeration values. Keeping the element
 * names in `E` apart from the values lets a value and an element share a spelling (`kImpuestoIva`
 * and `E::Impuesto`, for instance) without clashing.
 */
#pragma once
// The vocabulary of the tax agency's invoice-register messages: namespaces, element names in
// the order the schemas give them, and the enumeration values this program writes or tests.
// The records are written from these names (ReglasVerifactu) and the answers are read by the
// local names below, whatever prefix the agency's server puts on them.

namespace SistemaFacturacion {

// Namespaces. SI: SuministroInformacion.xsd; LR: SuministroLR.xsd; RS: RespuestaSuministro.xsd.
inline constexpr const char* kNsSoap = "http://schemas.xmlsoap.org/soap/envelope/";
// Written with prefix `kPrefijoXsd`, just as `kNsXsi` below goes with `kPrefijoXsi`.
inline constexpr const char* kNsXsd = "http://www.w3.org/2001/XMLSchema";
inline constexpr const char* kNsXsi = "http://www.w3.org/2001/XMLSchema-instance";
// Adjacent string literals join at compile time, so each of these three URIs is one literal. They
// share the same folder and differ only in the schema file name.
inline constexpr const char* kNsSI =
    "https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/tike/cont/ws/"
    "SuministroInformacion.xsd";
inline constexpr const char* kNsLR =
    "https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/tike/cont/ws/"
    "SuministroLR.xsd";
inline constexpr const char* kNsRS =
    "https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/tike/cont/ws/"
    "RespuestaSuministro.xsd";
// The W3C XML Signature namespace.
inline constexpr const char* kNsDS = "http://www.w3.org/2000/09/xmldsig#";

// Prefixes written in the envelope (any prefix is accepted when reading).
inline constexpr const char* kPrefijoSoap = "SOAP-ENV";
// Only the prefixes written are fixed. A reader matches on namespace and local name, so an answer
// using other prefixes still parses.
inline constexpr const char* kPrefijoXsd = "xsd";
inline constexpr const char* kPrefijoXsi = "xsi";
inline constexpr const char* kPrefijoLR = "sum";
inline constexpr const char* kPrefijoSI = "sum1";

// Service description.
inline constexpr const char* kServicio = "SistemaFacturacion.wsdl";
// Port names within the service description `kServicio`.
inline constexpr const char* kPuertoVerifactu = "sfPortTypeVerifactu";
inline constexpr const char* kPuertoRequerimiento = "sfPortTypePorRequerimiento";
// The same encoding `HuellaSHA256` hashes its text in. A fingerprint computed over text that is
// later written in another encoding would not match the bytes sent.
inline constexpr const char* kCodificacion = "UTF-8";

namespace E {
// SOAP envelope.
inline constexpr const char* Envelope = "Envelope";
// SOAP 1.1 element names, matching `kNsSoap`. `faultstring` is unqualified and lower-case by that
// standard, and carries the readable reason of a fault.
inline constexpr const char* Body = "Body";
inline constexpr const char* Fault = "Fault";
inline constexpr const char* faultstring = "faultstring";
// Request root (LR) and its parts.
inline constexpr const char* RegFactuSistemaFacturacion = "RegFactuSistemaFacturacion";
inline constexpr const char* Cabecera = "Cabecera";
inline constexpr const char* ObligadoEmision = "ObligadoEmision";
inline constexpr const char* Representante = "Representante";
inline constexpr const char* RemisionVoluntaria = "RemisionVoluntaria";
inline constexpr const char* RemisionRequerimiento = "RemisionRequerimiento";
// `RegistroAlta` and `RegistroAnulacion` are the two record kinds, produced by `ConstruirAlta` and
// `ConstruirAnulacion` respectively.
inline constexpr const char* RegistroFactura = "RegistroFactura";
inline constexpr const char* RegistroAlta = "RegistroAlta";
inline constexpr const char* RegistroAnulacion = "RegistroAnulacion";
// Person (PersonaFisicaJuridicaType).
inline constexpr const char* NombreRazon = "NombreRazon";
inline constexpr const char* NIF = "NIF";
// Registration (RegistroFacturacionAltaType), in schema order.
inline constexpr const char* IDVersion = "IDVersion";
inline constexpr const char* IDFactura = "IDFactura";
inline constexpr const char* NombreRazonEmisor = "NombreRazonEmisor";
inline constexpr const char* Subsanacion = "Subsanacion";
inline constexpr const char* TipoFactura = "TipoFactura";
inline constexpr const char* DescripcionOperacion = "DescripcionOperacion";
inline constexpr const char* FacturaSinIdentifDestinatarioArt61d = "FacturaSinIdentifDestinatarioArt61d";
inline constexpr const char* Destinatarios = "Destinatarios";
inline constexpr const char* IDDestinatario = "IDDestinatario";
inline constexpr const char* Desglose = "Desglose";
inline constexpr const char* DetalleDesglose = "DetalleDesglose";
inline constexpr const char* CuotaTotal = "CuotaTotal";
inline constexpr const char* ImporteTotal = "ImporteTotal";
inline constexpr const char* Encadenamiento = "Encadenamiento";
inline constexpr const char* SistemaInformatico = "SistemaInformatico";
inline constexpr const char* FechaHoraHusoGenRegistro = "FechaHoraHusoGenRegistro";
inline constexpr const char* TipoHuella = "TipoHuella";
inline constexpr const char* Huella = "Huella";
// Invoice id (IDFacturaExpedidaType) and its cancellation form (IDFacturaExpedidaBajaType).
inline constexpr const char* IDEmisorFactura = "IDEmisorFactura";
inline constexpr const char* NumSerieFactura = "NumSerieFactura";
inline constexpr const char* FechaExpedicionFactura = "FechaExpedicionFactura";
// The cancellation repeats the issuer, number and date of the invoice it cancels under these
// `Anulada` names. `TextoHuellaAnulacion` hashes the same three values.
inline constexpr const char* IDEmisorFacturaAnulada = "IDEmisorFacturaAnulada";
inline constexpr const char* NumSerieFacturaAnulada = "NumSerieFacturaAnulada";
inline constexpr const char* FechaExpedicionFacturaAnulada = "FechaExpedicionFacturaAnulada";
// Breakdown line (DetalleType).
inline constexpr const char* Impuesto = "Impuesto";
inline constexpr const char* ClaveRegimen = "ClaveRegimen";
inline constexpr const char* CalificacionOperacion = "CalificacionOperacion";
inline constexpr const char* TipoImpositivo = "TipoImpositivo";
inline constexpr const char* BaseImponibleOimporteNoSujeto = "BaseImponibleOimporteNoSujeto";
inline constexpr const char* CuotaRepercutida = "CuotaRepercutida";
// Chain (Encadenamiento, EncadenamientoFacturaAnteriorType).
inline constexpr const char* PrimerRegistro = "PrimerRegistro";
inline constexpr const char* RegistroAnterior = "RegistroAnterior";
// Software identity (SistemaInformaticoType), in schema order.
inline constexpr const char* NombreSistemaInformatico = "NombreSistemaInformatico";
inline constexpr const char* IdSistemaInformatico = "IdSistemaInformatico";
inline constexpr const char* Version = "Version";
inline constexpr const char* NumeroInstalacion = "NumeroInstalacion";
inline constexpr const char* TipoUsoPosibleSoloVerifactu = "TipoUsoPosibleSoloVerifactu";
inline constexpr const char* TipoUsoPosibleMultiOT = "TipoUsoPosibleMultiOT";
inline constexpr const char* IndicadorMultiplesOT = "IndicadorMultiplesOT";
// Answer (RS).
inline constexpr const char* RespuestaRegFactuSistemaFacturacion = "RespuestaRegFactuSistemaFacturacion";
// Read from the answer along with the line elements below. The state, code and description end up
// in the status window that `MostrarEstadoVerifactu` shows for a refused record.
inline constexpr const char* EstadoEnvio = "EstadoEnvio";
inline constexpr const char* RespuestaLinea = "RespuestaLinea";
inline constexpr const char* EstadoRegistro = "EstadoRegistro";
inline constexpr const char* CodigoErrorRegistro = "CodigoErrorRegistro";
inline constexpr const char* DescripcionErrorRegistro = "DescripcionErrorRegistro";
}  // namespace E

// Enumeration values.
inline constexpr const char* kTipoHuellaSha256 = "01";          // TipoHuellaType
// Equals the default `ConfigVerifactu::impuesto` takes when IMPUESTO is empty.
inline constexpr const char* kImpuestoIva = "01";               // ImpuestoType
inline constexpr const char* kImpuestoIpsi = "02";
inline constexpr const char* kImpuestoIgic = "03";
inline constexpr const char* kImpuestoOtros = "05";
// The values `ConfigVerifactu::tipoFactura` holds.
inline constexpr const char* kFacturaF1 = "F1";                 // ClaveTipoFacturaType
inline constexpr const char* kFacturaF2 = "F2";
// `CalcularImportes` qualifies every taxed rate group with "S1" and its single line of untaxed
// bases with "S2".
inline constexpr const char* kSujetaNoExenta = "S1";            // CalificacionOperacionType
inline constexpr const char* kSujetaInversion = "S2";
inline constexpr const char* kRegimenGeneral = "01";            // ClaveRegimen
inline constexpr const char* kSi = "S";                         // SiNoType
// Written as `IDVersion` of each record.
inline constexpr const char* kVersion = "1.0";                  // VersionType
// Capitalised as the answer gives them. The invoice column that `PuedeImprimirseFacturaVerifactu`
// tests holds "correcto" in lower case, so a stored state is not these constants verbatim.
inline constexpr const char* kEstadoCorrecto = "Correcto";      // EstadoRegistroType
inline constexpr const char* kEstadoAceptadoConErrores = "AceptadoConErrores";
inline constexpr const char* kEstadoIncorrecto = "Incorrecto";
// The agency's code for a record it already holds.
inline constexpr const char* kCodigoDuplicado = "3000";

}  // namespace SistemaFacturacion
