#pragma once
// Rules of the owner, tenant and representative of each property, apart from their window:
// the statements, the two check boxes, the copies of the community's address, the validation
// and the save, which gives the property its owner's account.
#include "ReglasClientes.h"

namespace TextosClienteFinca {
inline constexpr const char* kTitulo = "Asociar propiedades y propietarios";
inline constexpr const char* kPrefijoTitulo = "Asignar Propiedades y Propietarios ";
inline constexpr const char* kPrefijoTituloComunidad = "Asignar Fincas y Propietarios ";
inline constexpr const char* kRepresentante = "Debe indicar los apellidos y nombre del representante";
inline constexpr const char* kInquilino = "Debe indicar los apellidos y nombre del inquilino";
inline constexpr const char* kGrabar = "¿Desea grabar lo cambios?";
}

namespace SqlClienteFinca {
inline constexpr const char* kSelect =
    "SELECT I.*, C.APEYNOM AS NOMREPROPIETARIO FROM INMUEBLES I LEFT JOIN CLIENTES C ON I.CODCLIENTE = C.CODIGO "
    "WHERE I.CODCOMUNIDAD = :CODIGO ORDER BY I.CODIGOFINCA";
// The columns of this window, and those written back unchanged; the division's and the
// quotas' columns are not written here.
extern const char* const kModify;
inline constexpr const char* kPropietarios =
    "SELECT CODIGO, APEYNOM, BANCO, SUCURSAL, CUENTA, DC, IBAN, CUENTA1, CUENTA2, CUENTA3 FROM CLIENTES "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY APEYNOM";
inline constexpr const char* kPropietario =
    "SELECT APEYNOM, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, CUENTA3 FROM CLIENTES WHERE CODIGO = :CODIGO";
}

// "Tiene Inquilino" ticked or not: the flag, both billing flags "S" (ticked) or "N", and the
// tenant's data emptied, account included (the country stays).
void MarcarInquilino(DatasetEditable& ds, bool tiene);
// "Tiene Representante en las asambleas": the flag and the representative's data emptied
// (the country stays).
void MarcarRepresentante(DatasetEditable& ds, bool tiene);
// The community's address into the tenant's ("INQ_") or the representative's ("REP_")
// columns; the street number cut to its first 4 characters.
void CopiarDireccionComunidad(DatasetEditable& ds, const QString& prefijo);

// ValidarInquilinoRepresentante over the row: the representative's name when he is ticked,
// then, with a tenant, his data in order and his account (normalised into the row as the
// owner's is). The first failure only.
std::optional<AvisoCampo> ValidarInquilinoRepresentante(DatasetEditable& ds, const QString& paisEmpresa);

// The save: the property takes its owner's name as holder and the owner's account as it is
// stored now (or no account when the owner has none, or there is no owner); the row is
// written as one unit and committed (commit-retaining). On failure nothing is written, the
// dataset keeps the typed row and ErrorBD reaches the caller.
void GrabarPropiedadPropietario(DatasetEditable& ds, BaseDatos& db, Transaccion& tr);
