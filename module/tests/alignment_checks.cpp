// Shows that the misaligned calls the other groups make are real: code that
// trusts the stack sees the offset, and an aligned SSE store on such a stack
// faults. The module's entries survive the same calls only because they
// realign. The fault is watched in a child process, since it ends the process.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "alignment_probe.h"
#include "check.h"
#include "check_groups.h"
#include "stack_offset_call.h"

namespace {

constexpr int32_t kStoredValue = 0x5EED;

LONG CALLBACK ExitWithExceptionCode(EXCEPTION_POINTERS* exception) {
    ExitProcess(exception->ExceptionRecord->ExceptionCode);
}

// Runs this program as "--aligned-store OFFSET"; returns its exit code, or
// STILL_ACTIVE if it could not be started or did not finish.
DWORD ExitCodeOfAlignedStoreChild(const char* selfPath, uint32_t offset) {
    std::string commandLine = "\"" + std::string(selfPath) + "\" --aligned-store " + std::to_string(offset);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("could not start %s: error %lu\n", commandLine.c_str(), GetLastError());
        return STILL_ACTIVE;
    }
    DWORD exitCode = STILL_ACTIVE;
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

}  // namespace

void RunAlignmentChecks(const char* selfPath) {
    for (uint32_t offset : kStackOffsets) {
        SetCheckCase("trusting code, stack offset " + std::to_string(offset));
        CHECK_EQ(CallAtStackOffset(offset, TrustingStackMisalignment), offset);
        const DWORD exitCode = ExitCodeOfAlignedStoreChild(selfPath, offset);
        CHECK_EQ(exitCode, offset == 0 ? 0u : static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    }
}

int RunAlignedStoreChild(const char* offsetText) {
    // Keeps a fault from reaching Wine's or Windows' crash handling, which
    // could wait for a user; the code becomes the exit code instead.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    AddVectoredExceptionHandler(1, ExitWithExceptionCode);
    const uint32_t offset = static_cast<uint32_t>(std::strtoul(offsetText, nullptr, 10));
    const uint32_t stored = CallAtStackOffset(offset, TrustingAlignedStore, kStoredValue);
    return stored == static_cast<uint32_t>(kStoredValue) ? 0 : 1;
}
