/*
 * Gets the expected frames by running the command-line tool on a y4m file of the same input, and
 * tells where the element's frames depart from them. The settings builders fill a
 * morvinta_settings, which FilterWithTool turns into arguments and Describe into a label. The
 * frames it reads back are in the plane layout PushFrames collects, so FirstDifference can compare
 * the two lists directly.
 */
#include "tool_reference.h"

#include "run_tool.h"
#include "temp_folder.h"
#include "y4m_frames.h"

namespace morvinta::gst::test {

// The builders below start from these values, so a field they do not set keeps the library's
// default.
morvinta_settings DefaultToolSettings() {
    morvinta_settings defaults;
    morvinta_settings_default(&defaults, MORVINTA_API_VERSION);
    return defaults;
}

// Leaves method, edge_threshold, reach and detail at their defaults.
morvinta_settings ToolSettingsOf(int a, int b, int angleMask, int strength, int passes, bool showEdges,
                                 bool linkThresholds) {
    morvinta_settings s = DefaultToolSettings();
    s.threshold_a = a;
    s.threshold_b = b;
    s.angle_mask = angleMask;
    s.strength = strength;
    s.passes = passes;
    s.show_edges = showEdges ? 1 : 0;
    s.link_thresholds = linkThresholds ? 1 : 0;
    return s;
}

morvinta_settings ReconstructSettingsOf(int edgeThreshold, int reach, int detail, bool showEdges) {
    morvinta_settings s = DefaultToolSettings();
    // The value 1 is what Describe and FilterWithTool take as "reconstruct"; other values are
    // treated as smoothing.
    s.method = 1;
    s.edge_threshold = edgeThreshold;
    s.reach = reach;
    s.detail = detail;
    s.show_edges = showEdges ? 1 : 0;
    return s;
}

// Names the settings of the chosen method and leaves out the other's: method 1 with 20, 3 and 1
// gives "reconstruct, edge-threshold 20, reach 3, detail 1".
std::string Describe(const morvinta_settings& s) {
    if (s.method == 1) {
        return "reconstruct, edge-threshold " + std::to_string(s.edge_threshold) + ", reach " + std::to_string(s.reach) +
               ", detail " + std::to_string(s.detail) + (s.show_edges != 0 ? ", show-edges" : "");
    }
    return "threshold-a " + std::to_string(s.threshold_a) + ", threshold-b " + std::to_string(s.threshold_b) +
           ", angle-mask " + std::to_string(s.angle_mask) + ", strength " + std::to_string(s.strength) + ", passes " +
           std::to_string(s.passes) + (s.show_edges != 0 ? ", show-edges" : "");
}

bool FilterWithTool(const StreamShape& shape, const morvinta_settings& settings, const std::vector<std::string>& frames,
                    std::vector<std::string>& filtered, std::string& failure) {
    TempFolder folder;
    const std::string in = folder.File("in.y4m"), out = folder.File("out.y4m");
    const FormatTraits& traits = *shape.traits;
    // The header states the range that IsFullRange derives from the shape, so that the tool works
    // on the range the element is expected to assume.
    WriteBytes(in, Y4mStream(Y4mHeader(traits, shape.width, shape.height, IsFullRange(traits, shape.range)), frames));
    // These values are passed whatever the method, so the tool's own defaults for them do not
    // affect the result.
    std::vector<std::string> args = {"--quiet",
                                     "--threshold-a", std::to_string(settings.threshold_a),
                                     "--threshold-b", std::to_string(settings.threshold_b),
                                     "--angle-mask", std::to_string(settings.angle_mask),
                                     "--strength", std::to_string(settings.strength),
                                     "--passes", std::to_string(settings.passes),
                                     "--method", settings.method == 1 ? "reconstruct" : "smooth",
                                     "--edge-threshold", std::to_string(settings.edge_threshold),
                                     "--reach", std::to_string(settings.reach),
                                     "--detail", std::to_string(settings.detail)};
    if (settings.show_edges != 0) args.push_back("--show-edges");
    // The paths are positional: input first, then output.
    args.push_back(in);
    args.push_back(out);
    const ToolRun run = RunTool(args);
    if (run.exitCode != 0) {
        failure = "the tool failed (status " + std::to_string(run.exitCode) + "): " + run.err;
        return false;
    }
    std::string header;
    // The stream is cut by the unpadded frame size, so a partial frame at the end is an error. The
    // header is received but not compared.
    if (!SplitY4mStream(ReadBytes(out), Y4mFrameBytes(traits, shape.width, shape.height), header, filtered)) {
        failure = "the tool's output is not a stream of whole frames";
        return false;
    }
    return true;
}

std::string FirstDifference(const StreamShape& shape, const std::vector<std::string>& expected,
                            const std::vector<std::string>& actual) {
    // Checked first, because the loop below indexes both lists by the same frame number.
    if (expected.size() != actual.size()) {
        return std::to_string(actual.size()) + " frames where " + std::to_string(expected.size()) + " were expected";
    }
    const FormatTraits& traits = *shape.traits;
    const size_t bytes = traits.bitDepth > 8 ? 2 : 1;
    for (size_t f = 0; f < expected.size(); ++f) {
        if (expected[f] == actual[f]) continue;
        size_t at = 0;
        while (at < expected[f].size() && expected[f][at] == actual[f][at]) ++at;
        // Turns the byte offset into a sample index: with two bytes per sample, byte 7 belongs to
        // sample 3.
        size_t sample = at / bytes;
        // Which plane and position the sample belongs to.
        const char* names[] = {"Y", "Cb", "Cr"};
        // Walks the planes in stored order, taking off each one's size until the index falls
        // inside. For a 4 x 2 frame with chroma halved both ways, the planes hold 8, 2 and 2
        // samples, so sample 9 becomes 9 - 8 = 1, which is Cb at x 1, y 0.
        for (int32_t c = 0; c < 3; ++c) {
            const int32_t sx = c == 0 ? 0 : traits.chromaShiftX, sy = c == 0 ? 0 : traits.chromaShiftY;
            const size_t w = size_t((shape.width + (1 << sx) - 1) >> sx), h = size_t((shape.height + (1 << sy) - 1) >> sy);
            if (sample < w * h) {
                auto value = [&](const std::string& planes) {
                    // Steps back to the sample's first byte, 7 to 6 for instance, so that a
                    // difference in the high byte alone still reports the whole value.
                    const size_t i = (at / bytes) * bytes;
                    return bytes == 1 ? uint32_t(uint8_t(planes[i]))
                                      : uint32_t(uint8_t(planes[i]) | (uint8_t(planes[i + 1]) << 8));
                };
                return "frame " + std::to_string(f) + ", " + names[c] + " sample at x " + std::to_string(sample % w) +
                       ", y " + std::to_string(sample / w) + ": " + std::to_string(value(actual[f])) + " where the tool gives " +
                       std::to_string(value(expected[f]));
            }
            sample -= w * h;
        }
        // With three planes, this is reached when the first mismatch lies past the last of them,
        // as when the actual frame repeats the expected one and then goes on.
        return "frame " + std::to_string(f) + " differs in length";
    }
    return "";
}

}  // namespace morvinta::gst::test
