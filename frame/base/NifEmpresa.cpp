/*
 * Checks a tax id against the company's country in RegionEmpresa.
 */
#include "NifEmpresa.h"
#include "moduloDatos.h"

TRegistro ValidarNif(const QString& nif) { return ValidarNif(nif, RegionEmpresa.Pais); }
