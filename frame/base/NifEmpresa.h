#pragma once
// ValidarNif as the windows call it: checked only when the company's country
// (RegionEmpresa.Pais, loaded by the data module) is Spain.
#include "ValidarNif.h"

TRegistro ValidarNif(const QString& nif);
