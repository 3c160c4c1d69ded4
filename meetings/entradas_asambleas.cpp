#include "entradas_asambleas.h"
#include "uAgenda.h"
#include "uConfiguraAgenda.h"
#include "uContactos.h"
#include "uGestiones.h"
#include "uListadoGestiones.h"
#include "uTipoGestion.h"
#include "uTipoNotificacion.h"
#include "uTiposVisitas.h"
#include "ulistadoasambleas.h"

namespace Entradas {

void RegistrarEntradasAsambleas() {
    // Catalogues of the incidents, the contacts and the agenda's settings.
    AbrirTiposGestion.registrar(&AbrirTiposGestionVentana);
    AbrirTiposNotificacion.registrar(&AbrirTiposNotificacionVentana);
    AbrirContactos.registrar(&AbrirContactosVentana);
    AbrirConfiguraAgenda.registrar(&AbrirConfiguraAgendaVentana);
    AbrirTiposVisitas.registrar(&AbrirTiposVisitasVentana);

    // The agenda (live and history).
    MostrarAgenda.registrar(&MostrarAgendaVentana);
    // Incidents.
    AbrirGestion.registrar(&AbrirGestionVentana);
    AbrirListadoGestiones.registrar(&AbrirListadoGestionesVentana);
    // Owners' meetings: the listing (new, open, delete, duplicate).
    AbrirListadoAsambleas.registrar(&AbrirListadoAsambleasVentana);
}

}  // namespace Entradas
