/*
 * Lets a test make one chosen allocation fail. Arming sets a per-thread count, the operator new
 * forms here draw on it through Allocate, and stopping clears it and reports whether the failure
 * struck. The deletes use std::free because the memory comes from std::malloc.
 */
#include "failing_new.h"

#include <cstdlib>
#include <new>

namespace {

thread_local long countdown = -1;  // allocations to let through; -1: not armed
thread_local bool failed = false;

void* Allocate(std::size_t size) noexcept {
    // Armed with 2, two calls bring the count down to 0 and the third fails. The count then goes
    // back to -1, so one arming gives one failure.
    if (countdown == 0) {
        countdown = -1;
        failed = true;
        return nullptr;
    }
    if (countdown > 0) --countdown;
    // malloc(0) may return null, which operator new would take for a failure.
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace morvinta::capi::tests {

void FailAllocationAfter(long allocations) {
    failed = false;
    countdown = allocations;
}

bool StopFailingAllocations() {
    countdown = -1;
    return failed;
}

}  // namespace morvinta::capi::tests

void* operator new(std::size_t size) {
    void* memory = Allocate(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}
void* operator new[](std::size_t size) {
    void* memory = Allocate(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
