// Built with -msse2 -mincoming-stack-boundary=4; see alignment_probe.h.
#include "alignment_probe.h"

uint32_t MORVINTA_CDECL TrustingStackMisalignment(void) {
    alignas(16) volatile char local[16];
    local[0] = 0;
    // Launders the address so that the compiler cannot fold the modulo to 0.
    const volatile char* address = local;
    asm volatile("" : "+r"(address));
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) & 15u);
}

int32_t MORVINTA_CDECL TrustingAlignedStore(int32_t value) {
    alignas(16) int32_t slot[4] = {value, value, value, value};
    asm volatile("movaps %0, %%xmm0\n\tmovaps %%xmm0, %0" : "+m"(slot) : : "xmm0");
    return slot[0];
}
