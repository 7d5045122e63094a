// Values of the critical surface's slice table that are derived from a slice record rather than
// read from it as they stand. The window's slice table and the calculation report both show them,
// and must agree cell for cell, so the rules live here, below both.
#pragma once

#include "analysis/CSliceForceInfo.h"

// The pore-water pressure at the base (kPa): the base's water force over the slice's width,
// U / b; 0 for a slice of no width, which no calculated surface holds.
double SlicePorePressure(const CSliceForceInfo& f);
