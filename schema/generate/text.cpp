/*
 * Turns the settings table's text, names and numbers into the strings that the generator's writers
 * join into their output. The two quoting functions share one escaper and differ only in the quote
 * they pass; the naming functions work from the row's cName. Nothing is kept between calls, so
 * their order is free.
 */
#include "text.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace morvinta::schema::generate {

std::string XmlEscaped(const char* text) {
    std::string escaped;
    // One pass over the source, so the & of an entity just written is not escaped again.
    for (const char* c = text; *c != '\0'; ++c) {
        switch (*c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += *c;
        }
    }
    return escaped;
}

namespace {

std::string Quoted(const char* text, char quote) {
    std::string quoted(1, quote);
    for (const char* c = text; *c != '\0'; ++c) {
        // Unsigned, so that the bytes of a UTF-8 sign such as the degree sign do not count as
        // negative, below 0x20, and pass through unchanged.
        const auto byte = static_cast<unsigned char>(*c);
        if (*c == quote || *c == '\\') {
            quoted += '\\';
            quoted += *c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
            quoted += escaped;
        } else {
            quoted += *c;
        }
    }
    return quoted + quote;
}

}  // namespace

std::string JsQuoted(const char* text) { return Quoted(text, '\''); }

std::string DoubleQuoted(const char* text) { return Quoted(text, '"'); }

std::string CamelName(const SettingRow& row) {
    std::string name;
    bool upper = false;
    for (const char* c = row.cName; *c != '\0'; ++c) {
        // An underscore is dropped and only marks the next character for raising, so several in a
        // row act as one.
        if (*c == '_') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        upper = false;
    }
    return name;
}

std::string UpperName(const SettingRow& row) {
    std::string name;
    for (const char* c = row.cName; *c != '\0'; ++c) {
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return name;
}

std::string Sentence(const char* text) {
    std::string sentence = text;
    if (!sentence.empty()) sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    return sentence;
}

std::string LabelAndUnit(const SettingRow& row) {
    // The first call only measures; the extra char makes room for the closing zero.
    const int32_t length = LabelWithUnit(row, nullptr, 0);
    std::vector<char> text(static_cast<size_t>(length) + 1);
    LabelWithUnit(row, text.data(), length + 1);
    return text.data();
}

std::string Frei0rValue(const SettingRow& row, int32_t value, int digits) {
    const int32_t span = row.maximum - row.minimum;
    // A range of a single value would divide 0 by 0, so it gives 0. For a range of 1 to 4, value 2
    // gives 1/3, written 0.333333 with six digits.
    const double fraction = span == 0 ? 0.0 : static_cast<double>(value - row.minimum) / static_cast<double>(span);
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, fraction);
    return text;
}

}  // namespace morvinta::schema::generate
