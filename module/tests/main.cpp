// A Windows host of our own for the module: loads morvinta.auf by path and
// drives it as the host application does. Usage: morvinta_windows_host PATH.
// Prints every failed check and a closing "N passed, N failed" line; exits
// non-zero when a check failed or none ran.
#include <cstdio>
#include <cstring>

#include "check.h"
#include "check_groups.h"
#include "loaded_module.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--aligned-store") == 0) return RunAlignedStoreChild(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-morvinta.auf\n", argc > 0 ? argv[0] : "morvinta_windows_host");
        return 2;
    }

    char selfPath[MAX_PATH];
    const DWORD selfLength = GetModuleFileNameA(nullptr, selfPath, MAX_PATH);
    const int threadsAtStart = ThreadsOfThisProcess();
    const LoadedModule loaded = LoadModuleUnderTest(argv[1]);
    if (loaded.getFilterTable != nullptr) {
        RunDescriptorChecks(loaded);
        const FilterDescriptor& descriptor = *loaded.getFilterTable();
        RunSettingChangedChecks(descriptor);
        RunFrameChecks(descriptor);

        SetCheckCase("after every call");
        CHECK_EQ(ThreadsOfThisProcess(), threadsAtStart);
        CHECK(FreeLibrary(loaded.module) != FALSE);
    }
    SetCheckCase("this program's path");
    if (CHECK(selfLength > 0 && selfLength < MAX_PATH)) RunAlignmentChecks(selfPath);

    std::printf("%d passed, %d failed\n", ChecksPassed(), ChecksFailed());
    return ChecksFailed() == 0 && ChecksPassed() > 0 ? 0 : 1;
}
