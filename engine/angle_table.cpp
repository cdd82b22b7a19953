#include "morvinta/engine/edge_test.h"

namespace morvinta::engine {

// cot(d degrees) x 256, rounded, for d = 1 to 45. Entries 3, 7 and 35 are one
// below the rounded value; they are kept as the filter has always had them.
const int32_t AngleTable[kAngleTableSize] = {
    -1,   14666, 7331, 4884, 3661, 2926, 2436, 2084, 1822, 1616,  // 0 to 9
    1452, 1317,  1204, 1109, 1027, 955,  893,  837,  788,  743,   // 10 to 19
    703,  667,   634,  603,  575,  549,  525,  502,  481,  462,   // 20 to 29
    443,  426,   410,  394,  380,  365,  352,  340,  328,  316,   // 30 to 39
    305,  294,   284,  275,  265,  256,                          // 40 to 45
};

}  // namespace morvinta::engine
