// Allocation failures on demand: this test program replaces the global
// operator new, so that the library's allocations (which it makes through
// the same operator) fail when a test asks. Only the asking thread's
// allocations count.
#ifndef MORVINTA_CAPI_TESTS_FAILING_NEW_H
#define MORVINTA_CAPI_TESTS_FAILING_NEW_H

namespace morvinta::capi::tests {

// The allocation after `allocations` more on this thread fails (0: the
// next one); every other succeeds.
void FailAllocationAfter(long allocations);
// No allocation fails. Returns whether the armed failure happened.
bool StopFailingAllocations();

}  // namespace morvinta::capi::tests

#endif  // MORVINTA_CAPI_TESTS_FAILING_NEW_H
