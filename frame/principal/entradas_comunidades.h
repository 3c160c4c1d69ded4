#pragma once
// Entry routines of the communities, properties and owners subsystem.
// Unless a line says otherwise a routine takes no argument, returns nothing, works on dm's
// shared transaction without a commit of its own, and lets database errors (ErrorBD) reach
// the caller. "Asks for the community" and permission guards are applied by Entrada.
#include "Entrada.h"

namespace Entradas {

// Communities browser; reuses its window.
inline Entrada<void()> AbrirListadoComunidades{"AbrirListadoComunidades", Contratos::reutiliza("")};
// Division of the community into properties.
inline Entrada<void()> AbrirDivision{"AbrirDivision", Contratos::comunidad()};
// In: community code, property key (INMUEBLES.CODIGO, 0 for none). Makes that community the
// current one and opens its division on the property.
inline Entrada<void(int, int)> AbrirDivisionComunidad{"AbrirDivisionComunidad"};
// In: community code. Its property types.
inline Entrada<void(int)> AbrirTiposFincaComunidad{"AbrirTiposFincaComunidad"};
// In: community code. Modal editor of a new distribution group (COMUNIDAD_GRUPOS, number from
// COD_COMUNIDAD_GRUPO); commits what it writes. The caller re-reads its groups afterwards.
inline Entrada<void(int)> NuevoGrupoComunidad{"NuevoGrupoComunidad"};
// In: community code, group code. Modal editor of that group; commits what it writes.
inline Entrada<void(int, int)> ModificarGrupoComunidad{"ModificarGrupoComunidad"};
// Owners file of the community.
inline Entrada<void()> AbrirPropietarios{"AbrirPropietarios", Contratos::comunidad()};
// In: community code, owner code (CLIENTES.CODIGO). The owners file of that community on him.
inline Entrada<void(int, int)> AbrirPropietariosComunidad{"AbrirPropietariosComunidad"};
// In: community code, owner code. The same, for the community file's "Añadir propietarios".
inline Entrada<void(int, int)> AbrirPropietariosPorCodigo{"AbrirPropietariosPorCodigo"};
// Owners, tenants and representatives of the properties.
inline Entrada<void()> AbrirClienteFinca{"AbrirClienteFinca", Contratos::comunidad()};
// In: community code, community name. The same window for that community.
inline Entrada<void(int, const QString&)> AbrirClienteFincaComunidad{"AbrirClienteFincaComunidad"};
// Map of the communities; reuses its window.
inline Entrada<void()> AbrirGeolocalizacion{"AbrirGeolocalizacion", Contratos::reutiliza("")};
// Owners listing.
inline Entrada<void()> AbrirListadoPropietarios{"AbrirListadoPropietarios"};
// Deactivated communities. Refused by PROHIBIR_COMU_INAC.
inline Entrada<void()> AbrirComunidadesInactivas{"AbrirComunidadesInactivas",
                                                Contratos::permiso(Permiso::ComunidadesInactivas)};
// Property types of the community.
inline Entrada<void()> AbrirTiposFinca{"AbrirTiposFinca", Contratos::comunidad()};
// In: community code as text. The community file on that community, active or not; modal.
inline Entrada<void(const QString&)> ConsultarComunidad{"ConsultarComunidad"};
// In: community code. Prints the owners listing of that community at once (nothing when it
// is not active: the empty-listing message).
inline Entrada<void(int)> AbrirListadoPropietariosComunidad{"AbrirListadoPropietariosComunidad"};
// Editor of the extended questionnaires.
inline Entrada<void()> AbrirCuestionarioEditor{"AbrirCuestionarioEditor"};

void RegistrarEntradasComunidades();

}  // namespace Entradas
