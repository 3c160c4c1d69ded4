#pragma once
// The community's yearly declarations of operations with third parties: the checks and the
// creation of one declaration, apart from the windows. The database fills each new
// declaration's suppliers and totals (the threshold and the sums are in its trigger).
#include "ReglasHonorarios.h"

namespace Textos347 {
inline constexpr const char* kTitulo = "Generación del modelo 347";
inline constexpr const char* kTituloAlta = "Alta modelo 347";
inline constexpr const char* kSinNif =
    "Existen proveedores sin NIF, debe modificar los \r\nproveedores y añadir el NIF.";
inline constexpr const char* kSinCodigoPostal =
    "Existen proveedores sin codigos postales, debe modificar los \r\nproveedores y añadir los codigos postales.";
inline constexpr const char* kSinEjercicio = "Debe indicar el ejercicio";
inline constexpr const char* kSinPersona = "Debe indicar la persona de contacto";
inline constexpr const char* kSinTelefono = "Debe indicar la teléfono de contacto";
inline constexpr const char* kYaExiste = "Ya existe el impuesto para este ejercicio";
inline constexpr const char* kSinProveedores = "No existen proveedores que superen los 3.005,06 Euros durante el año ";
inline constexpr const char* kTelematica = "Transmisión telemática";
inline constexpr const char* kSoporte = "Presentar en soporte";
inline constexpr const char* kFichero = "ualta347.ini";
}

// The suppliers of the community's expenses of the year (FECHAALTA in it) must have a tax id
// (a NULL or blank CIF: kSinNif) and then a postal code (kSinCodigoPostal).
void ComprobarProveedores347(int comunidad, int ejercicio, Tdm& m = *dm);

struct Alta347 {
    int comunidad = 0;
    QString ejercicio;   // the year, as typed
    QString persona, telefono;
    bool telematica = true;   // "T"; else "C" (physical support)
};
// The checks in their order (the year, the person, the telephone, no declaration of that
// community and year: also when another workstation has just saved one), the supplier check
// on the year chosen, then the declaration from 1 January to 31 December of the year. Commits.
// Returns its key.
int AltaDeclaracion347(const Alta347& a, Tdm& m = *dm);

struct Declaracion347 {
    int codigo = 0;
    QString ejercicio, persona, telefono, tipo;
    int declarados = 0;
    Money operaciones;
};
// "Transmisión telemática" for "T", "Presentar en soporte" otherwise.
QString Soporte347(const QString& tipo);
// The community's declarations, newest first.
QVector<Declaracion347> Declaraciones347(int comunidad, Tdm& m = *dm);
struct Detalle347 {
    int proveedor = 0;
    QString empresa, cif, domicilio, poblacion, provincia;
    Money operaciones, pagado;
};
// A declaration's suppliers, in supplier-name order.
QVector<Detalle347> Detalle347De(int declaracion, Tdm& m = *dm);
// Deletes a declaration with its suppliers. Commits.
void EliminarDeclaracion347(int declaracion, Tdm& m = *dm);

// The contact person and telephone last typed, in <carpeta>/ualta347.ini.
struct Contacto347 {
    QString persona, telefono;
};
Contacto347 LeerContacto347(const QString& carpeta);
void GuardarContacto347(const QString& carpeta, const Contacto347& c);
