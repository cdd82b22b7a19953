/*
 * Parses a command-line number with strtol and checks its range.
 */
#include "arguments.h"

#include <cstdlib>

namespace morvinta::quality {

bool ParseNumber(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    // end equals text when no digits were found, which rejects empty text.
    return end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace morvinta::quality
