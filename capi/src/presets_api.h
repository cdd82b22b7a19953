// What the error words need from the presets' file.
#ifndef MORVINTA_CAPI_PRESETS_API_H
#define MORVINTA_CAPI_PRESETS_API_H

namespace morvinta::capi {

// The words of MORVINTA_ERROR_UNKNOWN_PRESET, naming every preset.
const char* UnknownPresetText() noexcept;

}  // namespace morvinta::capi

#endif  // MORVINTA_CAPI_PRESETS_API_H
