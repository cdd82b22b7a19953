// The scalar smoothing kernel under a plain C name, for the benchmark to find
// in the module built from it without auto-vectorisation.
#include "level_kernels.h"

extern "C" morvinta::engine::RowsKernel NovecSmoothRows() { return morvinta::engine::SmoothRowsScalar; }
