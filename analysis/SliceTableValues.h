// Values of the critical surface's slice table that are derived from a slice record rather than
// read from it as they stand. The window's slice table and the calculation report both show them,
// and must agree cell for cell, so the rules live here, below both.
#pragma once

#include "analysis/CSliceForceInfo.h"

// Decimals the slice tables print forces and lever arms with ("%.3f").
inline constexpr int kSliceTableDecimals = 3;

// True when `value` printed with `decimals` decimals ("%.*f") shows only zeros, "-0.000"
// included. Decided on the printed digits themselves, so the boundary is exactly where the
// printed text changes (0.0004999 prints "0.000", 0.0005 prints "0.001"). NaN and infinities
// are never zero.
bool PrintsAsZero(double value, int decimals);

// A force of a slice table that prints as zero is no force: the table shows 0 for it, never
// "-0.000", and gives it no lever arm.
bool IsNoForce(double force);
// The force as the tables show it: 0 for no force, otherwise the force itself.
double ShownForce(double force);

// The pore-water pressure at the base (kPa): the base's water force over the slice's width,
// U / b; 0 for a slice of no width, which no calculated surface holds.
double SlicePorePressure(const CSliceForceInfo& f);
