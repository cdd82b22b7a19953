// Reading the benchmarks' numeric command-line arguments.
#ifndef MORVINTA_QUALITY_ARGUMENTS_H
#define MORVINTA_QUALITY_ARGUMENTS_H

namespace morvinta::quality {

// A whole decimal number from low to high, the text holding nothing else.
// False for anything else; `value` is then not to be used.
bool ParseNumber(const char* text, long low, long high, long& value);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_ARGUMENTS_H
