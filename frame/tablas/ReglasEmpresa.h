#pragma once
// Rules of the company record, the tax rates and the application settings, apart from their
// windows: the checks, the statements, and the saves as one all-or-nothing unit each.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class BaseDatos;
class DatasetEditable;
class Transaccion;

// A failed check: the field concerned and the text to show (an error with OK).
struct FallaCampo {
    QString campo;
    QString texto;
};

namespace TextosEmpresa {
inline constexpr const char* kCif = "Debe indicar el cif de la empresa";
inline constexpr const char* kNombre = "Debe indicar el nombre de la empresa";
inline constexpr const char* kDireccion = "Debe indicar la dirección de la empresa";
inline constexpr const char* kMunicipio = "Debe indicar el municipio";
inline constexpr const char* kProvincia = "Debe indicar la provincia";
inline constexpr const char* kCodPostal = "Debe indicar el código postal";
inline constexpr const char* kCodPostalEspana = "El código postal debe tener cinco dígitos";
inline constexpr const char* kConfirmar = "Esta seguro de grabar los cambios?";
// The tax identifier of a company that was never configured.
inline constexpr const char* kCifVacio = "00000000T";
}

namespace SqlEmpresa {
inline constexpr const char* kSelect = "SELECT * FROM EMPRESA";
// The columns that the company window edits, and TERMINALSERVER written back unchanged.
inline constexpr const char* kModify =
    "UPDATE EMPRESA SET NOMBRE = :NOMBRE, DIRECCION = :DIRECCION, PROVINCIA = :PROVINCIA, "
    "MUNICIPIO = :MUNICIPIO, CODPOSTAL = :CODPOSTAL, CIF = :CIF, LOGO = :LOGO, TELEFONO = :TELEFONO, "
    "FAX = :FAX, MAIL = :MAIL, WWW = :WWW, TERMINALSERVER = :TERMINALSERVER WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kVerifactu = "update verifactu  e set e.EMPRESA_NOMBRE =:nombre , e.EMPRESA_CIF=:cif";
}

// The checks of "Grabar", in their order; `valor` gives a field of the row as text. A CIF
// that holds the identifier check's error marker counts as none. In Spain (`pais`, without
// regard to case) the postal code takes five digits.
std::optional<FallaCampo> ComprobarEmpresa(const std::function<QString(const QString&)>& valor,
                                           const QString& pais = {});
// Spanish postal codes: five digits.
bool CodigoPostalEspanolValido(const QString& codigo);

// The CIF as the field takes it once validated: a trimmed text shorter than 10 characters is
// completed with its control character (ValidarNif's Relleno2 for the company's country);
// anything else is left as typed, and so is an identifier the check cannot complete (too
// few digits): its error marker is never stored.
QString CompletarCifEmpresa(const QString& cif, const QString& paisEmpresa);

// Posts the company row and writes it with the invoice-register settings' name and CIF
// (trimmed) as one unit: either both are written, or neither is and the row keeps every
// typed value in the cache. Then commit-retaining. Throws ErrorBD.
void GrabarEmpresa(DatasetEditable& ds, BaseDatos& db, Transaccion& tr);

// Tax rates.
namespace SqlIva {
inline constexpr const char* kSelect = "select  * from COMUN_IVA";
inline constexpr const char* kInsert =
    "INSERT INTO COMUN_IVA (CODIGO, DESCRIPCION, PORCENTAJE) VALUES (:CODIGO, :DESCRIPCION, :PORCENTAJE)";
inline constexpr const char* kModify =
    "update COMUN_IVA set CODIGO = :CODIGO, DESCRIPCION = :DESCRIPCION, PORCENTAJE = :PORCENTAJE "
    "where CODIGO = :OLD_CODIGO";
inline constexpr const char* kDelete = "delete from COMUN_IVA where CODIGO = :OLD_CODIGO";
inline constexpr const char* kProcedimiento = "COD_IVA";
}

namespace TextosIva {
inline constexpr const char* kPorcentaje = "El porcentaje de I.V.A. debe estar entre 0 y 100";
}
// A rate is required and lies between 0 and 100 (both included); `porcentaje` is the
// row's value (Money, a number or null).
std::optional<FallaCampo> ComprobarIva(const QVariant& porcentaje);

// Application settings.
namespace TextosConfiguracion {
inline constexpr const char* kTextoIntereses = "Debe indicar el texto para el concepto intereses/recargo";
}

namespace SqlConfiguracion {
inline constexpr const char* kSelect = "SELECT * FROM CONFIGURACION";
// Only the columns that the settings window edits: the rest of the row (OUTLOOK, NORMA_SEPA
// ...) belongs to other windows.
inline constexpr const char* kModify =
    "UPDATE CONFIGURACION SET SALTOPAGINA = :SALTOPAGINA, DESENGANCHAR_LECTURAS = :DESENGANCHAR_LECTURAS, "
    "DESACTIVAR_MENSAJES = :DESACTIVAR_MENSAJES, FACTURA_PREFIJO = :FACTURA_PREFIJO, "
    "RECIBOS_DETALLADOS = :RECIBOS_DETALLADOS, GASTO_CONSUMO_AUTOMATICO = :GASTO_CONSUMO_AUTOMATICO, "
    "ACTAS_OCULTAR_NOMBRE = :ACTAS_OCULTAR_NOMBRE, CUENTAS_PONER_ASTERISCO = :CUENTAS_PONER_ASTERISCO, "
    "FIRMAS_ASTERISCO = :FIRMAS_ASTERISCO, DOCU_RED = :DOCU_RED, TEXTO_INTERESES = :TEXTO_INTERESES "
    "WHERE ID = :OLD_ID";
inline constexpr const char* kRenombrarGastos =
    "update atrivar_gastos g  set g.descripcion =:descipcion where g.codgasto =99 ";
inline constexpr const char* kRenombrarConceptos =
    "update atrivar_r g set g.desconcepto =:descipcion where g.codconcepto =99 ";
}

// The yes/no settings with their captions, in the window's order.
struct CasillaConfiguracion {
    const char* campo;
    const char* texto;
};
extern const CasillaConfiguracion kCasillasConfiguracion[8];

std::optional<FallaCampo> ComprobarConfiguracion(const QString& textoIntereses);

// Renames the late-interest lines (code 99) of every receipt already issued to the trimmed
// text and writes the settings row with it, as one unit; then commit-retaining. The check
// above comes first (it throws nothing itself). Throws ErrorBD; on a failure nothing is
// written and the row keeps its typed values.
void GrabarConfiguracion(DatasetEditable& ds, BaseDatos& db, Transaccion& tr);
