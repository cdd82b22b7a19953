// Quoting and naming for the files the generator writes: each host's own
// rules for a string and for a setting's identifier.
#ifndef MORVINTA_SCHEMA_GENERATE_TEXT_H
#define MORVINTA_SCHEMA_GENERATE_TEXT_H

#include <cstdint>
#include <string>

#include "morvinta/schema/settings_schema.h"

namespace morvinta::schema::generate {

// Text inside an XML element or a double-quoted attribute.
std::string XmlEscaped(const char* text);
// A JavaScript (and QML) string literal in single quotes.
std::string JsQuoted(const char* text);
// A JSON (and C) string literal in double quotes; the table's words are
// ASCII, so nothing beyond the escapes both languages share is needed.
std::string DoubleQuoted(const char* text);

// "threshold_a" -> "thresholdA": the key JavaScript and QML go by.
std::string CamelName(const SettingRow& row);
// "threshold_a" -> "THRESHOLD_A": the macro suffix of C headers.
std::string UpperName(const SettingRow& row);
// The text with its first letter capitalised, as a sentence starts.
std::string Sentence(const char* text);
// The label with its unit in brackets, as LabelWithUnit gives it.
std::string LabelAndUnit(const SettingRow& row);

// The 0-to-1 value a frei0r host hands for `value` of the row's range, with
// the nine significant digits the editors' files carry, or as many as
// `digits` says.
std::string Frei0rValue(const SettingRow& row, int32_t value, int digits = 9);

}  // namespace morvinta::schema::generate

#endif  // MORVINTA_SCHEMA_GENERATE_TEXT_H
