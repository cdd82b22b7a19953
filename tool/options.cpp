#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <thread>
#include <vector>

#include "morvinta/version.h"
#include "y4m_format.h"

namespace {

const char kFormatsText[] =
    "Formats (by extension, any letter case; input and output of the same kind):\n"
    "  .png  every PNG colour type and depth. Palette and 1-, 2- and 4-bit pictures are\n"
    "        expanded to 8-bit RGB, RGBA, gray or gray+alpha, honouring transparency;\n"
    "        other pictures keep their colour type and depth. Alpha passes through\n"
    "        unchanged, as do gAMA, cHRM, sRGB, iCCP and pHYs.\n"
    "  .y4m  YUV4MPEG2 streams; - reads standard input or writes standard output.\n"
    "        C tags: ";

const char kConversionText[] =
    "\n"
    "        A stream without a C tag is 420jpeg. Header and frame header fields pass\n"
    "        through unchanged. Interlaced streams are filtered as whole frames.\n"
    "\n"
    "Conversion to the filter's Y 0..4096 and Cb, Cr centred on 0 (n bits, k = 2^(n-8)):\n"
    "  y4m limited range (default, XCOLORRANGE=LIMITED):\n"
    "        Y = (y - 16k) * 4096 / (219k),  Cb, Cr = (c - 128k) * 4096 / (224k)\n"
    "  y4m full range (XCOLORRANGE=FULL):\n"
    "        Y = y * 4096 / (2^n - 1),  Cb, Cr = (c - 2^(n-1)) * 4096 / (2^n - 1)\n"
    "        Subsampled chroma is repeated for the filter and brought back as the mean\n"
    "        of the positions each sample covers.\n"
    "  PNG:  R, G, B scaled to 0..4096; Y = 0.299 R + 0.587 G + 0.114 B,\n"
    "        Cb = 0.564 (B - Y), Cr = 0.713 (R - Y); gray pictures have Cb = Cr = 0.\n"
    "  Rounding is half away from zero; the way back is the inverse, clamped. A sample\n"
    "  the filter did not change comes out exactly as it went in.\n"
    "\n"
    "Exit status: 0 success, 1 a file could not be read, parsed or written,\n"
    "2 a usage error.";

// An option's name and its range as the complaints give it.
struct OptionRange {
    std::string name;
    std::string range;
};

std::string RangeText(int32_t low, int32_t high) { return std::to_string(low) + " to " + std::to_string(high); }

// Integers only, and the range in every complaint.
CLI::Validator IntegerIn(int32_t low, int32_t high) {
    const std::string range = RangeText(low, high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const bool digits = !text.empty() && text.size() <= 9 &&
                                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            const long value = digits ? std::stol(text) : -1;
            if (!digits || value < low || value > high) {
                return "expected an integer from " + range + ", got '" + text + "'";
            }
            return std::string();
        },
        "");
}

int32_t ToInt(const std::string& text) { return static_cast<int32_t>(std::stol(text)); }

std::string Lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A path's kind, or false when its extension is none of ours.
bool KindOf(const std::string& path, FileKind& kind) {
    if (path == "-") {
        kind = FileKind::Y4m;
        return true;
    }
    const std::string lower = Lowercase(path);
    if (EndsWith(lower, ".png")) {
        kind = FileKind::Png;
        return true;
    }
    if (EndsWith(lower, ".y4m")) {
        kind = FileKind::Y4m;
        return true;
    }
    return false;
}

int UsageError(const std::string& message) {
    std::cerr << "morvinta: " << message << "\nRun 'morvinta --help' for the options.\n";
    return kExitUsage;
}

// The parser's complaint about one of the ranged options (a missing value, a
// value given twice), with the option's range when it does not say it.
std::string WithRange(std::string message, const std::vector<OptionRange>& ranges) {
    for (const OptionRange& option : ranges) {
        if (message.compare(0, option.name.size() + 1, option.name + ":") == 0 &&
            message.find(option.range) == std::string::npos) {
            message += " (" + option.name + " takes an integer from " + option.range + ")";
        }
    }
    return message;
}

// The registry's level names as a choice: "scalar, sse2 or avx2".
std::string LevelChoices() {
    std::string choices;
    const morvinta::engine::LevelList levels = morvinta::engine::KernelLevels();
    for (int32_t i = 0; i < levels.count; ++i) {
        if (i > 0) choices += i + 1 == levels.count ? " or " : ", ";
        choices += levels.first[i].name;
    }
    return choices;
}

int32_t DefaultThreadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int32_t>(std::clamp(cores, 1u, 256u));
}

// One slider as an option: the descriptor gives its range and default.
CLI::Option* AddSlider(CLI::App& app, const FilterDescriptor& descriptor, int32_t slider, const std::string& name,
                       const std::string& what, std::string& text, std::vector<OptionRange>& ranges) {
    const int32_t low = descriptor.sliderMinimums[slider], high = descriptor.sliderMaximums[slider];
    ranges.push_back({name, RangeText(low, high)});
    const std::string help = what + " (" + std::to_string(low) + "-" + std::to_string(high) + ", default " +
                             std::to_string(descriptor.sliderDefaults[slider]) + ")";
    return app.add_option(name, text, help)->type_name("N")->check(IntegerIn(low, high));
}

}  // namespace

ParseOutcome ParseCommandLine(int argc, char** argv, const FilterDescriptor& descriptor, ToolOptions& options) {
    options = ToolOptions{};
    options.settings = morvinta::kit::DefaultSettings(descriptor);

    CLI::App app(
        "Morvinta smooths the hard, aliased edges of pictures and video streams.\n"
        "  morvinta [options] INPUT OUTPUT\n"
        "  morvinta demo [DIR]",
        "morvinta");
    app.footer(std::string(kFormatsText) + SupportedY4mColourSpaces() + kConversionText);
    app.set_version_flag("--version", "morvinta " MORVINTA_VERSION);
    app.get_formatter()->column_width(30);

    std::string thresholdA, thresholdB, angleMask, strength, passes, threads, cpu;
    std::vector<OptionRange> ranges;
    AddSlider(app, descriptor, ThresholdA, "--threshold-a", "gradient threshold, in 16 luma steps; alone, sets both",
              thresholdA, ranges);
    AddSlider(app, descriptor, ThresholdB, "--threshold-b", "contrast threshold, in 16 luma steps; alone, sets both",
              thresholdB, ranges);
    AddSlider(app, descriptor, AngleMask, "--angle-mask",
              "degrees from horizontal and vertical within which edges are left alone; 0 off", angleMask,
              ranges);
    AddSlider(app, descriptor, Strength, "--strength", "weight of the four neighbours in the blend, out of 256",
              strength, ranges);
    AddSlider(app, descriptor, PassCount, "--passes", "smoothing passes per frame", passes, ranges);
    app.add_flag("--show-edges", options.settings.showEdges, "output the edge map instead of the smoothed picture");
    const int32_t defaultThreads = DefaultThreadCount();
    app.add_option("--threads", threads,
                   "threads that filter each frame (1-256, default: the machine's cores, here " +
                       std::to_string(defaultThreads) + ")")
        ->type_name("N")
        ->check(IntegerIn(1, 256));
    ranges.push_back({"--threads", RangeText(1, 256)});
    const uint32_t cpuFeatures = morvinta::engine::QueryCpuFeatures();
    const char* const bestLevel = morvinta::engine::BestLevel(cpuFeatures).name;
    CLI::Option* cpuOption = app.add_option("--cpu", cpu,
                   "instruction set of the filter: " + LevelChoices() + " (default: the best the CPU has, here " +
                       bestLevel + "); the output is the same with each")
        ->type_name("LEVEL");
    app.add_flag("--quiet", options.quiet, "no progress and no summary line");

    app.add_option("INPUT", options.input, "input file (.png or .y4m), or - for a y4m stream on standard input");
    app.add_option("OUTPUT", options.output, "output file of the same kind, or - for standard output");

    CLI::App* demo = app.add_subcommand(
        "demo",
        "filter a built-in line-art picture with the default settings and write demo-input.png, "
        "demo-output.png, demo-edges.png and demo-compare.png into DIR");
    demo->add_option("DIR", options.demoFolder, "folder to write into, created when missing (default: .)");
    demo->fallthrough();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return {false, kExitSuccess};
    } catch (const CLI::CallForVersion& version) {
        std::cout << version.what() << "\n";
        return {false, kExitSuccess};
    } catch (const CLI::ParseError& failure) {
        return {false, UsageError(WithRange(failure.what(), ranges))};
    }

    if (!thresholdA.empty()) options.settings.thresholdA = ToInt(thresholdA);
    if (!thresholdB.empty()) options.settings.thresholdB = ToInt(thresholdB);
    options.loneThreshold = morvinta::kit::LoneThresholdOf(!thresholdA.empty(), !thresholdB.empty());
    if (!angleMask.empty()) options.settings.angleMask = ToInt(angleMask);
    if (!strength.empty()) options.settings.strength = ToInt(strength);
    if (!passes.empty()) options.settings.passCount = ToInt(passes);
    options.threads = threads.empty() ? defaultThreads : ToInt(threads);
    if (cpuOption->count() > 0) {
        options.cpuLevel = morvinta::engine::FindLevel(cpu.c_str());
        if (options.cpuLevel == nullptr) {
            return {false, UsageError("--cpu: unknown level '" + cpu + "' (choose " + LevelChoices() + ")")};
        }
        if (!morvinta::engine::LevelRunsOn(*options.cpuLevel, cpuFeatures)) {
            return {false, UsageError("--cpu " + cpu + ": this CPU (or its operating system) cannot run it; " +
                                      "best here is " + bestLevel)};
        }
        options.cpuGiven = true;
    }

    if (demo->parsed()) {
        if (!options.input.empty()) return {false, UsageError("demo takes no INPUT or OUTPUT, only a folder")};
        options.command = Command::Demo;
        return {true, kExitSuccess};
    }
    if (options.input.empty() || options.output.empty()) {
        return {false, UsageError("INPUT and OUTPUT are required")};
    }
    const std::string forms = "supported: .png to .png, or .y4m or - to .y4m or -";
    FileKind inputKind, outputKind;
    if (!KindOf(options.input, inputKind)) return {false, UsageError(options.input + ": unknown file kind (" + forms + ")")};
    if (!KindOf(options.output, outputKind)) {
        return {false, UsageError(options.output + ": unknown file kind (" + forms + ")")};
    }
    if (inputKind != outputKind) {
        return {false, UsageError("input and output must be of the same kind (" + forms + ")")};
    }
    options.kind = inputKind;
    return {true, kExitSuccess};
}
