/*
 * Checks the settings table while compiling, then finds rows by name and writes their texts. The
 * header's Setting takes a row by position, without a search, and relies on the order asserted
 * here. Both text functions format into the caller's buffer and pass snprintf's result through
 * Written, so they report length and failure alike.
 */
#include "morvinta/schema/settings_schema.h"

#include <cstdio>
#include <cstring>

namespace morvinta::schema {
namespace {

static_assert(sizeof kSettingTable / sizeof kSettingTable[0] == kSettingCount, "one row per setting");

// A row left out of the table would be zero-filled at the end, with id 0, and so fail here too.
constexpr bool RowsInIdOrder() {
    for (int32_t i = 0; i < kSettingCount; ++i) {
        if (static_cast<int32_t>(kSettingTable[i].id) != i) return false;
    }
    return true;
}
static_assert(RowsInIdOrder(), "row i describes SettingId i");

constexpr bool SwitchesAreZeroOrOne() {
    for (const SettingRow& row : kSettingTable) {
        if (row.kind == SettingKind::Switch && (row.minimum != 0 || row.maximum != 1)) return false;
        if (!InRange(row, row.byDefault)) return false;
    }
    return true;
}
static_assert(SwitchesAreZeroOrOne(), "switches range over 0 and 1; every default lies in its range");

// A failed snprintf becomes an empty text of length 0; `out` is touched only when it has room for
// the NUL.
int32_t Written(int length, char* out, int32_t size) {
    if (length < 0) {
        if (size > 0) out[0] = '\0';
        return 0;
    }
    return static_cast<int32_t>(length);
}

}  // namespace

const SettingRow* FindSetting(const char* name) {
    if (name == nullptr) return nullptr;
    for (const SettingRow& row : kSettingTable) {
        if (std::strcmp(row.key, name) == 0 || std::strcmp(row.cName, name) == 0) return &row;
    }
    return nullptr;
}

std::vector<std::string> ChoiceWords(const SettingRow& row) {
    std::vector<std::string> words;
    if (row.choices == nullptr) return words;
    // The first word is opened here and each '|' opens the next, so one bar gives two words and an
    // empty list one empty word.
    words.emplace_back();
    for (const char* c = row.choices; *c != '\0'; ++c) {
        if (*c == '|') {
            words.emplace_back();
        } else {
            words.back() += *c;
        }
    }
    return words;
}

int32_t LabelWithUnit(const SettingRow& row, char* out, int32_t size) {
    // A negative size cast straight to size_t would be huge; as 0, snprintf writes nothing and
    // still returns the full length.
    const size_t room = size > 0 ? static_cast<size_t>(size) : 0;
    if (row.unit[0] == '\0') return Written(std::snprintf(out, room, "%s", row.label), out, size);
    return Written(std::snprintf(out, room, "%s (%s)", row.label, row.unit), out, size);
}

int32_t RangeText(const SettingRow& row, char* out, int32_t size) {
    const size_t room = size > 0 ? static_cast<size_t>(size) : 0;
    if (row.kind == SettingKind::Switch) return Written(std::snprintf(out, room, "0 or 1"), out, size);
    return Written(std::snprintf(out, room, "%d to %d", static_cast<int>(row.minimum), static_cast<int>(row.maximum)),
                   out, size);
}

}  // namespace morvinta::schema
