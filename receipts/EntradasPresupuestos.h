#pragma once
// Registration of the budget and quota entry routines, called by RegistrarEntradasRecibos.

namespace Entradas {
void RegistrarEntradasPresupuestos();
}
