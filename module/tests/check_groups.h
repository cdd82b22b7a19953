// The groups of checks that the Windows host runs against the module.
#ifndef MORVINTA_WINTESTS_CHECK_GROUPS_H
#define MORVINTA_WINTESTS_CHECK_GROUPS_H

#include "loaded_module.h"

void RunDescriptorChecks(const LoadedModule& loaded);
void RunSettingChangedChecks(const FilterDescriptor& descriptor);
void RunFrameChecks(const FilterDescriptor& descriptor);

// `selfPath` is this program, which the checks start again as a child to
// watch a fault happen.
void RunAlignmentChecks(const char* selfPath);

// The child's side of RunAlignmentChecks: returns the process exit code.
int RunAlignedStoreChild(const char* offsetText);

#endif  // MORVINTA_WINTESTS_CHECK_GROUPS_H
