#pragma once
// Entry routines of the meetings, incidents and agenda subsystem.
// Unless a line says otherwise a routine returns nothing, works on dm's shared transaction
// without a commit of its own, and lets database errors (ErrorBD) reach the caller.
#include "Entrada.h"

namespace Entradas {

// In: history flag (false the agenda, true its history); reuses its window.
inline Entrada<void(bool)> MostrarAgenda{"MostrarAgenda", Contratos::reutiliza("frmAgenda")};
// Meetings and incidents browsers, prefilled with the current community; reuse their window.
inline Entrada<void()> AbrirListadoAsambleas{"AbrirListadoAsambleas", Contratos::reutiliza("frmlistadoasambleas")};
inline Entrada<void()> AbrirListadoGestiones{"AbrirListadoGestiones", Contratos::reutiliza("frmListadoGestiones")};
// In: incident code, community code. The incident window; sets the current community.
inline Entrada<void(int, int)> AbrirGestion{"AbrirGestion"};
inline Entrada<void()> AbrirContactos{"AbrirContactos"};
inline Entrada<void()> AbrirTiposNotificacion{"AbrirTiposNotificacion"};
inline Entrada<void()> AbrirTiposGestion{"AbrirTiposGestion"};
// Agenda settings (working hours); visit types of the agenda (reuses its window).
inline Entrada<void()> AbrirConfiguraAgenda{"AbrirConfiguraAgenda"};
inline Entrada<void()> AbrirTiposVisitas{"AbrirTiposVisitas", Contratos::reutiliza("frmTiposVisitas")};

// The notice and minutes template windows (modal).
inline Entrada<void()> AbrirPlantillasConvocatoria{"AbrirPlantillasConvocatoria"};
inline Entrada<void()> AbrirPlantillasActa{"AbrirPlantillasActa"};

void RegistrarEntradasAsambleas();

}  // namespace Entradas
