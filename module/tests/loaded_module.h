// The module under test, loaded by path the way the host loads it.
#ifndef MORVINTA_WINTESTS_LOADED_MODULE_H
#define MORVINTA_WINTESTS_LOADED_MODULE_H

#include <windows.h>

#include "morvinta/host.h"

using GetFilterTableFn = const FilterDescriptor*(MORVINTA_STDCALL*)(void);

struct LoadedModule {
    HMODULE module;
    GetFilterTableFn getFilterTable;  // null when the module did not load
};

// Loads the module, checking on the way that loading and unloading it do no
// work and that it exports the entry under both names. Leaves it loaded.
LoadedModule LoadModuleUnderTest(const char* path);

// The threads this process has now, or -1 if they cannot be counted.
int ThreadsOfThisProcess();

#endif  // MORVINTA_WINTESTS_LOADED_MODULE_H
