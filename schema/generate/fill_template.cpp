/*
 * Copies a template into a new string in one pass from left to right, swapping each marker for its
 * piece; inserted text is not scanned again, so an @ within a piece stays as it is.
 */
#include "formats.h"

namespace morvinta::schema::generate {

std::string FillTemplate(const std::string& text, const Pieces& pieces, std::string& problem) {
    std::string filled;
    size_t from = 0;
    while (true) {
        const size_t open = text.find('@', from);
        if (open == std::string::npos) break;
        const size_t close = text.find('@', open + 1);
        if (close == std::string::npos) break;
        const std::string name = text.substr(open + 1, close - open - 1);
        // Only NAME in capitals and underscores is a marker; any other pair
        // of @ is text of the file's own.
        const bool marker = !name.empty() && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == std::string::npos;
        // Only the opening @ is passed over, since the closing one may open a marker: in "a@b
        // @NAME@" the first pair holds "b ", and the next search still finds NAME.
        if (!marker) {
            filled += text.substr(from, open + 1 - from);
            from = open + 1;
            continue;
        }
        const auto piece = pieces.find(name);
        // An empty template also gives an empty string, so the caller tells failure by problem,
        // which success leaves untouched: hand it in empty.
        if (piece == pieces.end()) {
            problem = "the template names @" + name + "@, which the generator does not write";
            return {};
        }
        filled += text.substr(from, open - from);
        filled += piece->second;
        from = close + 1;
    }
    return filled + text.substr(from);
}

}  // namespace morvinta::schema::generate
