#pragma once
// What the rules of the expenses, suppliers and contracts share: the refusal they throw.
#include "ErrorRegla.h"

using ErrorContabilidad = ErrorRegla;
