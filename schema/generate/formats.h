// What the generator writes: whole files for the hosts whose settings are
// only a list (the table as JSON, the tuner's list, the GEGL operation's
// words), and the pieces that fill the editors' templates.
#ifndef MORVINTA_SCHEMA_GENERATE_FORMATS_H
#define MORVINTA_SCHEMA_GENERATE_FORMATS_H

#include <map>
#include <string>

namespace morvinta::schema::generate {

// The table as JSON, for the tests in Python, node and shell that read each
// host's settings back and compare them with it.
std::string TableJson();

// The tuner's settings list (web/), a plain script beside morvinta-core.js.
std::string TunerSettingsScript();

// The GEGL operation's and the GIMP dialog's labels, descriptions, ranges and
// defaults (gegl/), a C header.
std::string GeglSettingWords();

// The pieces a template names as @NAME@: Kdenlive's parameters and the parts
// of Shotcut's panel that list the settings.
using Pieces = std::map<std::string, std::string>;
Pieces EditorPieces();

// `text` with each @NAME@ replaced by its piece; an empty string with
// `problem` set for a name that has none.
std::string FillTemplate(const std::string& text, const Pieces& pieces, std::string& problem);

}  // namespace morvinta::schema::generate

#endif  // MORVINTA_SCHEMA_GENERATE_FORMATS_H
