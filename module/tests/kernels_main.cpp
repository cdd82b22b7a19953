// Runs the kernel checks (kernel_checks.cpp) and the host kit's strips
// (strip_checks.cpp), and prints every failed check
// and a closing "N passed, N failed" line; exits non-zero when a check failed
// or none ran.
#include <cstdio>

#include "check.h"

void RunKernelChecks();
void RunStripChecks();

int main() {
    RunKernelChecks();
    RunStripChecks();
    std::printf("%d passed, %d failed\n", ChecksPassed(), ChecksFailed());
    return ChecksFailed() == 0 && ChecksPassed() > 0 ? 0 : 1;
}
