#pragma once
// Direct-debit accounts of a community's properties (the owner's and the tenant's), the
// statistics of how many properties pay by direct debit, the three listings' conditions, and
// the community's CSB57 settings. On the given data module (dm by default); database errors
// (ErrorBD) go to the caller.
#include "GrabacionFila.h"
#include "moduloDatos.h"
#include <QString>
#include <optional>
#include <vector>

namespace TextosDomiciliaciones {
inline constexpr const char* kTitulo = "Domiciliaciones de la comunidad: ";
inline constexpr const char* kSinInquilino =
    "Ha puesto domiciliación bancaria al inquilino, y este inmueble \r\nno tiene inquilino";
inline constexpr const char* kIbanIncorrecto = "El número de cuenta IBAN no es correcto";
inline constexpr const char* kIncompletaPropietario =
    "La cuenta de domiciliación del propietario está incompleta (falta el IBAN, el banco, la "
    "sucursal o el primer grupo) y se borrará, también de la ficha del propietario. \r\n¿Desea "
    "continuar?";
inline constexpr const char* kIncompletaInquilino =
    "La cuenta de domiciliación del inquilino está incompleta (falta el IBAN, el banco, la sucursal "
    "o el primer grupo) y se borrará. \r\n¿Desea continuar?";
inline constexpr const char* kPropietarioNoExiste = "El propietario no existe";
inline constexpr const char* kReferenciaNoExiste = "La referencia bancaria no existe";
}

// One account as the window types it: IBAN prefix, bank, branch and three groups.
struct CuentaDomiciliacion {
    QString iban, banco, sucursal, cuenta1, cuenta2, cuenta3;
    // Any of prefix, bank, branch and first group empty (after trimming).
    bool incompleta() const;
    bool vacia() const;
    // The first two and the next ten characters of the three groups, trimmed.
    QString dc() const;
    QString cuenta() const;
    // Prefix, bank, branch and groups trimmed and joined by single blanks ("ccc" line).
    QString texto() const;
};

struct Domiciliacion {
    int codigo = 0;          // INMUEBLES.CODIGO
    int cliente = 0;         // CODCLIENTE
    QString titular;
    CuentaDomiciliacion propietario;
    CuentaDomiciliacion inquilino;
    QString inquilinoNombre;
    bool desactivada = false;
    QString america;         // DOMICILIACION_AMERICA
    // The stored property as read (LeerDomiciliacion): the save writes over it only while it
    // still holds it (ErrorBD esCambiadoEnOtroPuesto otherwise, nothing written).
    FilaLeida leida;
};

Domiciliacion LeerDomiciliacion(int inmueble, Tdm& m = *dm);

// What a save has to tell first: the accounts that are incomplete and will be cleared.
struct AvisosDomiciliacion {
    bool propietarioIncompleta = false;
    bool inquilinoIncompleta = false;
};
AvisosDomiciliacion AvisarDomiciliacion(const Domiciliacion& d);

// The checks of a save in their order. The returned row is what is stored: incomplete
// accounts cleared, Spanish groups padded with "0" to four characters. A refusal gives its
// text and the field: 0 tenant's name, 1 owner's IBAN, 2 tenant's IBAN. `informacion`
// receives the information message of a foreign IBAN (the window shows it).
struct ResultadoDomiciliacion {
    Domiciliacion fila;
    std::optional<std::pair<int, QString>> error;
    QStringList informacion;
};
ResultadoDomiciliacion ValidarDomiciliacion(const Domiciliacion& d, bool espana);

// Stores the property's bank columns and gives its owner the property's account, in one unit,
// then commit-retaining (unless a caller's unit is open).
void GrabarDomiciliacion(const Domiciliacion& d, Tdm& m = *dm);

// Properties of the community paying by direct debit (owner's or tenant's bank given) and
// those that do not.
std::pair<int, int> EstadisticaDomiciliacion(int comunidad, Tdm& m = *dm);

enum class ListadoDomiciliacion { Domiciliados, NoDomiciliados, Todos };
// The condition of each listing on INMUEBLES I.
QString CondicionListado(ListadoDomiciliacion l);

// ---- CSB57 -------------------------------------------------------------------------------

struct DatosCsb57 {
    QString emisora, sufijo, bancos;
    int plazo = 0;
};
// The community's row (empty values when it has none).
DatosCsb57 LeerCsb57(int comunidad, Tdm& m = *dm);
// Digits only; the suffix left-padded with "0" to three; the period kept within 0-365; the
// banks in capitals. Inserts the row when the community has none; commit-retaining.
DatosCsb57 NormalizarCsb57(const DatosCsb57& d);
void GrabarCsb57(int comunidad, const DatosCsb57& d, Tdm& m = *dm);
