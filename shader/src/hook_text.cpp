#include "hook_text.h"

#include <string>

namespace morvinta::shader {

std::string Int(int32_t value) { return std::to_string(value); }

std::string Header(const Directives& d) {
    std::string text = "//!HOOK " + d.stage + "\n//!BIND HOOKED\n";
    size_t start = 0;
    while (start < d.binds.size()) {
        size_t end = d.binds.find(' ', start);
        if (end == std::string::npos) end = d.binds.size();
        text += "//!BIND " + d.binds.substr(start, end - start) + "\n";
        start = end + 1;
    }
    if (!d.save.empty()) text += "//!SAVE " + d.save + "\n//!COMPONENTS 4\n";
    if (!d.sizeOf.empty()) {
        text += "//!WIDTH " + d.sizeOf + ".w" + (d.widerBy != 0 ? " " + Int(d.widerBy) + " +" : std::string()) +
                "\n//!HEIGHT " + d.sizeOf + ".h\n";
    }
    text += "//!DESC morvinta: " + d.description + "\n";
    return text;
}

std::string PlaneTexel(const std::string& texture, const std::string& at) {
    return texture + "_mul * texelFetch(" + texture + "_raw, " + at + ", 0)";
}

// A subsampled plane is narrower (or lower) unless the picture is 1 wide (or
// high), where either way every luma position has chroma sample 0.
std::string ChromaShiftGlsl(const std::string& lumaTexture) {
    return "ivec2 chromaShift() { return ivec2(lessThan(ivec2(HOOKED_size), ivec2(" + lumaTexture +
           "_size))); }\n";
}

}  // namespace morvinta::shader
