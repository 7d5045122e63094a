#include "analysis/SliceTableValues.h"

double SlicePorePressure(const CSliceForceInfo& f) { return f.b > 0.0 ? f.U / f.b : 0.0; }
