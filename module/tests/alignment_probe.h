// Two functions built the way the module must not be: trusting every caller
// to hand over a 16-byte aligned stack (-mincoming-stack-boundary=4), so they
// never realign. They prove that the misaligned calls of these tests really
// misalign, and that code which trusts the stack faults when they do.
#ifndef MORVINTA_WINTESTS_ALIGNMENT_PROBE_H
#define MORVINTA_WINTESTS_ALIGNMENT_PROBE_H

#include <cstdint>

#include "morvinta/host.h"

extern "C" {

// The address of a 16-byte aligned local, modulo 16: the compiler believes it
// is 0, and it is whatever offset the caller's stack had.
uint32_t MORVINTA_CDECL TrustingStackMisalignment(void);

// Stores through MOVAPS into a 16-byte aligned local and returns `value`; on a
// misaligned stack the store raises a fault.
int32_t MORVINTA_CDECL TrustingAlignedStore(int32_t value);

}  // extern "C"

#endif  // MORVINTA_WINTESTS_ALIGNMENT_PROBE_H
