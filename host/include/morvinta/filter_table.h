// What the module exports: the filter's constant descriptor and its
// setting-changed callback.
#ifndef MORVINTA_FILTER_TABLE_H
#define MORVINTA_FILTER_TABLE_H

#include <cstdint>

#include "morvinta/host.h"

extern "C" {

// The module's one export: the constant descriptor, the same pointer on
// every call.
const FilterDescriptor* MORVINTA_STDCALL GetFilterTable(void);

// The setting-changed callback: while LinkThresholds is ticked, moving either
// threshold slider sets the other to its value and asks the host to refresh
// the settings window. Returns 1.
int32_t MORVINTA_CDECL OnSettingChanged(FilterDescriptor* handle, int32_t status);

}  // extern "C"

#endif  // MORVINTA_FILTER_TABLE_H
