#pragma once
// Entry routines of the communities, properties and owners subsystem.
// Unless a line says otherwise a routine takes no argument, returns nothing, works on dm's
// shared transaction without a commit of its own, and lets database errors (ErrorBD) reach
// the caller. "Asks for the community" and permission guards are applied by Entrada.
#include "Entrada.h"

namespace Entradas {

// Communities browser; reuses its window.
inline Entrada<void()> AbrirListadoComunidades{"AbrirListadoComunidades", Contratos::reutiliza("frmListadocomunidades")};
// Division of the community into properties.
inline Entrada<void()> AbrirDivision{"AbrirDivision", Contratos::comunidad()};
// Owners file of the community.
inline Entrada<void()> AbrirPropietarios{"AbrirPropietarios", Contratos::comunidad()};
// In: community code, owner code (CLIENTES.CODIGO). The owners file of that community on him.
inline Entrada<void(int, int)> AbrirPropietariosComunidad{"AbrirPropietariosComunidad"};
// Owners, tenants and representatives of the properties.
inline Entrada<void()> AbrirClienteFinca{"AbrirClienteFinca", Contratos::comunidad()};
// Map of the communities; reuses its window.
inline Entrada<void()> AbrirGeolocalizacion{"AbrirGeolocalizacion", Contratos::reutiliza("frmgeolocaliza")};
// Owners listing.
inline Entrada<void()> AbrirListadoPropietarios{"AbrirListadoPropietarios"};
// Deactivated communities. Refused by PROHIBIR_COMU_INAC.
inline Entrada<void()> AbrirComunidadesInactivas{"AbrirComunidadesInactivas",
                                                Contratos::permiso(Permiso::ComunidadesInactivas)};
// Property types of the community.
inline Entrada<void()> AbrirTiposFinca{"AbrirTiposFinca", Contratos::comunidad()};
// Editor of the extended questionnaires.
inline Entrada<void()> AbrirCuestionarioEditor{"AbrirCuestionarioEditor"};

void RegistrarEntradasComunidades();

}  // namespace Entradas
