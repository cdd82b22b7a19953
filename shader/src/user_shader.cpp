/*
 * Turns a set of filter settings and a sample range into the full text of a GLSL user shader: a
 * comment header, then one hook block after another. The settings are clamped first, then a plan
 * of hook counts is drawn up, which the header puts into words, and last the blocks are appended
 * for the chosen method or its edge map. The plan is computed from the settings and not counted
 * from the blocks, so the two have to be changed together. Order matters in the text, since the
 * player runs the hooks of a stage as the file lists them.
 */
#include "morvinta/shader/user_shader.h"

#include <string>

#include "hooks.h"
#include "morvinta/kernel_levels.h"
#include "morvinta/schema/settings_schema.h"
#include "morvinta/version.h"
#include "reconstruct_hooks.h"
#include "sample_scale.h"

namespace morvinta::shader {
namespace {

std::string Int(int32_t value) { return std::to_string(value); }

// The helpers below use the values as they get them, so the two public functions that take
// settings pass them through here before anything else.
kit::Settings InRange(const kit::Settings& settings) { return kit::ClampSettings(settings); }

// Any method value other than Reconstruct's counts as the smoothing method.
bool Reconstructs(const kit::Settings& s) { return s.method == static_cast<int32_t>(engine::Method::Reconstruct); }

// Which settings the shader of a method carries: each method has its own,
// and the edge map is either's.
bool ShaderCarries(const kit::Settings& s, schema::SettingId id) {
    using schema::SettingId;
    // A setting missing from this list falls to the smoothing method by the last line, so a new
    // one for the reconstruction must be added here or its command leaves it out.
    const bool reconstructs = id == SettingId::Method || id == SettingId::EdgeThreshold || id == SettingId::Reach ||
                              id == SettingId::Detail;
    // Decided before the split, which would otherwise give it to the smoothing method alone.
    if (id == SettingId::ShowEdges) return true;
    return Reconstructs(s) ? reconstructs : !reconstructs;
}

// The command that writes this same shader, every slider of the settings
// table the method uses spelled out and every switch that is off by default
// given when on. A switch on by default (the link) changes nothing here: the
// command gives both thresholds. The smoothing method, the default, is not
// named.
std::string CommandLine(const kit::Settings& s, SampleRange range) {
    std::string line = "morvinta shader";
    for (const schema::SettingRow& row : schema::kSettingTable) {
        if (!ShaderCarries(s, row.id)) continue;
        const int32_t value = kit::SettingValue(s, row.id);
        if (row.kind == schema::SettingKind::Slider) {
            // A named value by its word, as the tool takes it.
            const std::vector<std::string> words = schema::ChoiceWords(row);
            // With three words, 0 to 2 are written as words and 3 as a number; a slider without
            // words gets its number.
            const bool named = value >= 0 && static_cast<size_t>(value) < words.size();
            line += std::string(" --") + row.key + " " + (named ? words[static_cast<size_t>(value)] : Int(value));
        } else if (row.byDefault == 0 && value != 0) {
            line += std::string(" --") + row.key;
        }
    }
    // The range is no row of the settings table but an argument of its own, so it is added after
    // the loop.
    return line + " --range " + SampleRangeName(range);
}

// The result continues a `//` line of the header, so it must hold no line break: what followed one
// would be read as GLSL. The full stop is the caller's.
std::string SettingsInWords(const kit::Settings& s, SampleRange range) {
    std::string words;
    if (Reconstructs(s)) {
        words = "reconstruction, edge threshold " + Int(s.edgeThreshold) + " (8-bit levels), reach " +
                Int(s.reach) + (s.reach == 1 ? " pixel" : " pixels") + ", fine detail " +
                (s.detail == 0 ? std::string("off") : Int(s.detail) + "%");
        if (s.showEdges) words += "; the edge map";
    } else {
        words = "gradient threshold " + Int(s.thresholdA) + ", contrast threshold " + Int(s.thresholdB) +
                ", angle mask " + (s.angleMask == 0 ? std::string("off") : Int(s.angleMask) + " degrees");
        if (s.showEdges) {
            words += "; the edge map";
        } else {
            // The edge map runs no smoothing passes, so strength and pass count are named only
            // without it.
            words += ", strength " + Int(s.strength) + ", " + Int(s.passCount) + (s.passCount == 1 ? " pass" : " passes");
        }
    }
    words += "; for " + std::string(range == SampleRange::Full ? "full-range (0-255)" : "limited-range (16-235)") +
             " video";
    return words;
}

// The counts come from the plan and the words from the settings, so the conditions on detail and
// the edge map must stay those of PlanHooks.
std::string HooksInWords(const kit::Settings& s, const HookPlan& plan) {
    if (Reconstructs(s)) {
        return Int(plan.hooks) + " hooks: the edges, the stairs" +
               (s.detail == 0 ? std::string()
                               : std::string(", the detail step's sums and its weights") +
                                     (s.showEdges ? "" : ", the stairs' pixels for its blend")) +
               " on chroma at luma size, one that writes the chroma plane, and one on the combined planes (NATIVE) "
               "that writes luma.";
    }
    // For the edge map this reads 2 hooks, 0 on luma and 0 on chroma, which leaves the two that
    // write the planes.
    return Int(plan.hooks) + " hooks: " + Int(plan.lumaPasses) + " on luma, " + Int(plan.chromaPasses) +
           " on chroma at luma size, then one that writes each plane.";
}

// Each line must open with `//`, and none with `//!`, which the player takes for a directive. The
// reconstruction's extra sentence ends in a line break and a new `//`, so that the text about mpv
// goes on inside the comment either way.
std::string HeaderComment(const kit::Settings& s, SampleRange range, const HookPlan& plan) {
    // Used twice in the ffmpeg example, before the upload and after the download, so that frames
    // leave in the format they came in.
    const char* const pixelFormat = "format=yuv420p";
    return std::string("// Morvinta " MORVINTA_VERSION ": edge smoothing as an mpv / libplacebo user shader.\n") +
           "// Written by: " + CommandLine(s, range) + "\n" +
           "// Settings: " + SettingsInWords(s, range) + ".\n" +
           "// " + HooksInWords(s, plan) + "\n"
           "//\n"
           "// For 8-bit YUV 4:2:0, 4:2:2 and 4:4:4. The planes come out as `morvinta` writes a y4m\n"
           "// stream: a sample changes only where the filter changed a value it stands for, and\n"
           "// subsampled chroma is the mean of the positions it covers.\n"
           "//   mpv:    --glsl-shaders=morvinta.glsl; a key bound to\n"
           "//           change-list glsl-shaders toggle morvinta.glsl turns it off and on\n"
           "//   ffmpeg: -init_hw_device vulkan=vk -filter_hw_device vk -vf \"" + pixelFormat +
           ",hwupload,\n"
           "//           libplacebo=custom_shader_path=morvinta.glsl:dithering=none:upscaler=nearest:\n"
           "//           downscaler=nearest,hwdownload," + pixelFormat + "\"\n"
           "// Through ffmpeg's libplacebo filter so, the output equals the tool's byte for byte for\n"
           "// 8-bit video with centre-sited chroma (y4m C420jpeg, 4:4:4, and 4:2:2 up to a few\n"
           "// hundred pixels wide). With left-sited 4:2:0 chroma (MPEG-2 and H.264 video) and wider\n"
           "// 4:2:2, libplacebo's own conversions differ from the input by a step or two even without\n"
           "// a shader, and the output from the tool's as much. Above 8 bits the samples are read at\n"
           "// 8-bit precision: those the filter leaves alone pass unchanged, the others are written\n"
           "// at 8-bit precision." +
           (Reconstructs(s) ? std::string(" The edges, stairs and detail are found in those 8-bit samples\n"
                                          "// too, so there a few pixels may take from a neighbour where the tool's do not.\n//")
                            : std::string()) +
           " mpv shows the same pictures as it shows for the tool's\n"
           "// output when it keeps its intermediate pictures at 8 bits (--fbo-format=rgba8), as\n"
           "// the decoder's planes are; at its default depth its chroma scaling rounds differently\n"
           "// wherever any shader runs.\n";
}

}  // namespace

const char* SampleRangeName(SampleRange range) { return range == SampleRange::Full ? "full" : "limited"; }

// Must agree with ReconstructHooks and with the loops of UserShaderText: a hook added there needs
// counting here.
HookPlan PlanHooks(const kit::Settings& settings) {
    const kit::Settings s = InRange(settings);
    if (Reconstructs(s)) {
        // The detail step: its sums and its weights, and the stairs' pixels but for the edge map.
        const int32_t detail = s.detail == 0 ? 0 : (s.showEdges ? 2 : 3);
        // The edges and the stairs, then the two plane writers in the total. Detail on without the
        // edge map gives 2 + 3 = 5 and 7 in all; with the edge map 4 and 6; detail off 2 and 4.
        return HookPlan{0, 2 + detail, 4 + detail};
    }
    if (s.showEdges) return HookPlan{0, 0, 2};
    // Chroma has one pass hook fewer than luma, and each plane has its writer: 3 passes give 3 + 2
    // + 2 = 7 hooks.
    return HookPlan{s.passCount, s.passCount - 1, 2 * s.passCount + 1};
}

std::string UserShaderText(const kit::Settings& settings, SampleRange range) {
    const kit::Settings s = InRange(settings);
    const HookPlan plan = PlanHooks(s);
    const HookSettings hook{engine::DerivePassParams(s.thresholdA, s.thresholdB, s.angleMask, s.strength),
                            ScaleOf(range), s.passCount};
    std::string text = HeaderComment(s, range, plan);
    if (Reconstructs(s)) {
        // showEdges becomes the preview flag here, by which ReconstructHooks leaves out the
        // stairs' pixels, as the plan does.
        const ReconstructHookSettings method{engine::DeriveReconstructParams(s.edgeThreshold, s.reach, s.showEdges, s.detail),
                                             ScaleOf(range)};
        // The order returned must be kept, since later hooks read textures that earlier ones save.
        for (const std::string& block : ReconstructHooks(method)) text += "\n" + block;
        return text;
    }
    // The player runs the hooks of a stage in the order of the file, LUMA
    // before CHROMA.
    if (s.showEdges) {
        text += "\n" + LumaPreviewHook(hook) + "\n" + ChromaPreviewHook(hook);
        return text;
    }
    // Passes count from 1, and the luma writer follows the last of them.
    for (int32_t pass = 1; pass <= s.passCount; ++pass) text += "\n" + LumaPassHook(hook, pass);
    text += "\n" + LumaWriteHook(hook);
    // Stops one short of passCount, so a single pass adds no chroma pass hook, only the writer.
    for (int32_t pass = 1; pass < s.passCount; ++pass) text += "\n" + ChromaPassHook(hook, pass);
    text += "\n" + ChromaWriteHook(hook);
    return text;
}

}  // namespace morvinta::shader
