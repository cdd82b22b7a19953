/*
 * Loads the module twice by path and checks what each load leaves behind. The first load is undone
 * at once, to compare thread counts and to see the module gone; the second stays and has its
 * exports looked up. A failed load returns two null pointers, which the caller must test before
 * calling through them.
 */
#include "loaded_module.h"

#include <tlhelp32.h>

#include <cstdio>

#include "check.h"

int ThreadsOfThisProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    // The snapshot lists the threads of the whole system, so each entry is filtered by its owner.
    const DWORD self = GetCurrentProcessId();
    int count = 0;
    THREADENTRY32 entry{};
    // Thread32First fails unless dwSize is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == self) ++count;
    }
    CloseHandle(snapshot);
    return count;
}

namespace {

GetFilterTableFn ExportNamed(HMODULE module, const char* name) {
    return reinterpret_cast<GetFilterTableFn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

LoadedModule LoadModuleUnderTest(const char* path) {
    SetCheckCase("loading the module");
    const int threadsBefore = ThreadsOfThisProcess();
    CHECK(threadsBefore > 0);

    // A first load and unload, to see that both succeed and leave nothing running.
    HMODULE first = LoadLibraryA(path);
    if (!CHECK(first != nullptr)) {
        std::printf("LoadLibrary(%s) failed with error %lu\n", path, GetLastError());
        return LoadedModule{nullptr, nullptr};
    }
    CHECK_EQ(ThreadsOfThisProcess(), threadsBefore);
    CHECK(FreeLibrary(first) != FALSE);
    // A null handle shows that the one FreeLibrary dropped the last reference. The lookup goes by
    // file name, so it relies on the module being called morvinta.auf.
    CHECK(GetModuleHandleA("morvinta.auf") == nullptr);

    HMODULE module = LoadLibraryA(path);
    if (!CHECK(module != nullptr)) return LoadedModule{nullptr, nullptr};
    const GetFilterTableFn plain = ExportNamed(module, "GetFilterTable");
    const GetFilterTableFn decorated = ExportNamed(module, "GetFilterTable@0");
    CHECK(plain != nullptr);
    CHECK(decorated != nullptr);
    CHECK(plain == decorated);
    CHECK(ExportNamed(module, "_GetFilterTable@0") == nullptr);
    CHECK(ExportNamed(module, "ProcessFrame") == nullptr);
    CHECK(ExportNamed(module, "OnSettingChanged") == nullptr);
    CHECK(ExportNamed(module, "DllMain") == nullptr);
    CHECK_EQ(ThreadsOfThisProcess(), threadsBefore);
    return LoadedModule{module, plain};
}
