/*
 * Turns the command line into ToolOptions, or into a message and an exit status. ParseCommandLine
 * declares the options to CLI11, partly from the settings table, and lets the parser store the
 * typed text. After parsing it works in a fixed order: left-over arguments, the preset, single
 * settings, threads and CPU level, and last the checks of the chosen command. Validators check
 * values during parsing, and OwnWords rewrites the library's complaints with the help of the name
 * lists gathered while the options were declared. Choices, ranges and defaults come from the
 * tables, so help and complaints follow them.
 */
#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "batch/batch_args.h"
#include "morvinta/kit/pool.h"
#include "morvinta/kit/presets.h"
#include "morvinta/schema/settings_schema.h"
#include "morvinta/version.h"
#include "morvinta/io/y4m_format.h"

namespace morvinta::tool {

namespace {

namespace schema = morvinta::schema;

// Ends in the middle of a line on purpose: the footer appends the list of supported C tags here,
// and kConversionText begins with the newline that closes it.
const char kFormatsText[] =
    "Formats: the input's kind is told by its content, whatever its name; the output\n"
    "is of the same kind, named .png or .y4m (any letter case), or it is -, a pipe or\n"
    "a device. - reads standard input or writes standard output.\n"
    "  PNG   every colour type and depth. Palette and 1-, 2- and 4-bit pictures are\n"
    "        expanded to 8-bit RGB, RGBA, gray or gray+alpha, honouring transparency;\n"
    "        other pictures keep their colour type and depth. Alpha passes through\n"
    "        unchanged, as do gAMA, cHRM, sRGB, iCCP and pHYs. A damaged file is\n"
    "        refused: a wrong checksum in a critical chunk or the compressed data,\n"
    "        missing or cut image data, a bad header, no end chunk.\n"
    "  y4m   YUV4MPEG2 streams. C tags: ";

// With 10 bits k is 4, so limited-range white, y = 940, gives (940 - 64) * 4096 / 876 = 4096, and
// black, y = 64, gives 0.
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
    "2 a usage error. A reader that stops early (| head) ends the run quietly by\n"
    "SIGPIPE, as it ends cat.";

// An option's name and what it takes, as the complaints give them.
struct OptionTakes {
    // The long name with its dashes, spelled as the parser's messages begin with it; OwnWords
    // compares it letter by letter.
    std::string name;
    std::string takes;  // "an integer from 0 to 256"
};

std::string RangeText(int32_t low, int32_t high) { return std::to_string(low) + " to " + std::to_string(high); }

// Integers only, and the range in every complaint.
CLI::Validator IntegerIn(int32_t low, int32_t high) {
    // The lambda copies the range and the limits, because the parser calls it long after this
    // function has returned.
    const std::string range = RangeText(low, high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            // Nine digits at most keep the value within 32 bits (999999999 is below 2147483647),
            // so neither stol nor ToInt can overflow. Signs, spaces and fractions fail the digit
            // test; leading zeros pass, so "007" is 7.
            const bool digits = !text.empty() && text.size() <= 9 &&
                                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            // stol would throw on text without digits, so it runs only when the test passed.
            const long value = digits ? std::stol(text) : -1;
            if (!digits || value < low || value > high) {
                return "expected an integer from " + range + ", got '" + text + "'";
            }
            return std::string();
        },
        "");
}

// One of a few words, named in every complaint.
CLI::Validator OneOf(const std::vector<std::string>& words) {
    std::string choices;
    // Commas between the words and "or" before the last: three words give "a, b or c", two give
    // "limited or full".
    for (size_t i = 0; i < words.size(); ++i) choices += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            // An empty string tells the parser that the value is accepted; any other text is the
            // complaint.
            if (std::find(words.begin(), words.end(), text) != words.end()) return std::string();
            return "expected " + choices + ", got '" + text + "'";
        },
        "");
}

// Only for text that IntegerIn or ChoiceOf has let through; stol throws on anything that does not
// begin with a number.
int32_t ToInt(const std::string& text) { return static_cast<int32_t>(std::stol(text)); }

// One of a row's named values, given as its word, kept as its number.
CLI::Validator ChoiceOf(const std::vector<std::string>& words) {
    const CLI::Validator oneOf = OneOf(words);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            // The word is checked before it is looked up, so the search below cannot run off the
            // end of the list.
            std::string complaint = oneOf(text);
            if (!complaint.empty()) return complaint;
            // Rewrites the typed word as its position counted from 0, so the second word becomes
            // "1" and is later read like a slider's number. The words must therefore stand in the
            // order of the values they name.
            text = std::to_string(std::find(words.begin(), words.end(), text) - words.begin());
            return std::string();
        },
        "");
}

// The parser's complaint about an option, in our words: the option is named
// first in each of its messages. A missing value or a value given twice says
// what the option takes; a complaint about a value (from our own checks)
// stays as it is.
std::string OwnWords(const CLI::ParseError& failure, const std::vector<OptionTakes>& options,
                     const std::vector<std::string>& flags) {
    // Works on the message text, since the names and the cause are picked out of it; its wording
    // belongs to the library and has to be checked again when the library changes.
    const std::string message = failure.what();
    // A value given to a flag ("--quiet=x"): the library names the flag after a colon.
    if (dynamic_cast<const CLI::ConversionError*>(&failure) != nullptr) {
        for (const std::string& flag : flags) {
            // The colon before the name and the " =" after it pin down the whole name, so a flag
            // is not mistaken for a longer one that contains it.
            if (message.find(": " + flag + " =") != std::string::npos) return flag + " takes no value";
        }
    }
    for (const OptionTakes& option : options) {
        // The colon is compared too; without it "--output" would also match a message about
        // "--output-dir".
        if (message.compare(0, option.name.size() + 1, option.name + ":") != 0) continue;
        // Other kinds of failure, such as a refused value, already carry the validators' text,
        // with the option's name in front.
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&failure) == nullptr) return message;
        // A mismatch is either a missing value or too many; the word "missing" tells them apart,
        // and whatever lacks it is reported as a repeated option.
        if (message.find("missing") != std::string::npos) return option.name + " needs a value: " + option.takes;
        return option.name + " is given more than once; give it once, with " + option.takes;
    }
    // No listed option begins the message, so it is passed on as the library wrote it.
    return message;
}

// The registry's level names as a choice: "scalar, sse2 or avx2".
std::string LevelChoices() {
    std::string choices;
    // Read from the registry, so a level added there appears in the help and in the complaints
    // without a change here.
    const morvinta::engine::LevelList levels = morvinta::engine::KernelLevels();
    for (int32_t i = 0; i < levels.count; ++i) {
        if (i > 0) choices += i + 1 == levels.count ? " or " : ", ";
        choices += levels.first[i].name;
    }
    return choices;
}

// The presets' names as a choice: "default, balanced, ... or photo".
std::string PresetChoices() {
    // Serves the help, the complaint about a missing value and the one about an unknown preset, so
    // the three agree.
    std::string choices;
    for (int32_t i = 0; i < morvinta::kit::PresetCount(); ++i) {
        if (i > 0) choices += i + 1 == morvinta::kit::PresetCount() ? " or " : ", ";
        choices += morvinta::kit::PresetAt(i)->name;
    }
    return choices;
}

// Every preset with its values, for the help's footer.
std::string PresetsText() {
    std::string text =
        "Presets (--preset NAME): threshold A, threshold B, angle mask, strength, passes, method, edge threshold, "
        "reach, detail\n";
    // Indexed by a setting's numeric value, so the words must be in the order of the method
    // numbers.
    const std::vector<std::string> methods = schema::ChoiceWords(schema::Setting(schema::SettingId::Method));
    const morvinta::kit::Settings defaults = morvinta::kit::DefaultSettings();
    for (int32_t i = 0; i < morvinta::kit::PresetCount(); ++i) {
        const morvinta::kit::Preset& preset = *morvinta::kit::PresetAt(i);
        // Applied to the defaults, as ParseCommandLine does, so the table shows the values that
        // --preset alone results in.
        const morvinta::kit::Settings s = morvinta::kit::ApplyPreset(preset, defaults);
        // Room for 199 characters; snprintf cuts a longer line, its newline included, so a
        // preset's summary has to stay short.
        char line[200];
        std::snprintf(line, sizeof line, "  %-9s %3d %3d %2d %3d %d %-11s %3d %2d %3d   %s\n", preset.name,
                      static_cast<int>(s.thresholdA), static_cast<int>(s.thresholdB), static_cast<int>(s.angleMask),
                      static_cast<int>(s.strength), static_cast<int>(s.passCount),
                      methods[static_cast<size_t>(s.method)].c_str(), static_cast<int>(s.edgeThreshold),
                      static_cast<int>(s.reach), static_cast<int>(s.detail), preset.summary);
        text += line;
    }
    return text + "\n";
}

// What is left over after parsing: an unknown option, or an argument beyond
// INPUT and OUTPUT (or DIR).
std::string LeftOverText(const std::string& first, bool demo) {
    // A lone "-" is not an option but the name for standard input or output, hence the length
    // test.
    if (first.size() > 1 && first[0] == '-') return "unknown option '" + first + "'";
    return "unexpected argument '" + first + "': " + (demo ? "demo takes one DIR" : "give only INPUT and OUTPUT");
}

// Our own usage line: the library's would show INPUT and OUTPUT as optional.
class ToolFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string) const override {
        // Only the main app has no parent. Among the subcommands whatever is not shader gets
        // demo's line, so a new subcommand needs a branch of its own here.
        if (app->get_parent() == nullptr) {
            return "\nUsage: morvinta [options] INPUT OUTPUT\n"
                   "       morvinta [options] INPUT... --output-dir DIR\n"
                   "       morvinta [options] demo [DIR]\n"
                   "       morvinta shader [options] [--range RANGE] [-o FILE]\n";
        }
        if (app->get_name() == "shader") return "\nUsage: morvinta shader [options] [--range RANGE] [-o FILE]\n";
        return "\nUsage: morvinta demo [options] [DIR]\n";
    }
};

// What the command line gave for one row of the settings table.
struct GivenSetting {
    // Points into schema::kSettingTable and is not owned.
    const schema::SettingRow* row;
    // For a row with named choices, ChoiceOf has replaced the word by its number once parsing is
    // done.
    std::string text;  // a slider's value as typed; empty when not given
    bool flag = false;  // a switch's flag was given
};

// Every row of the settings table as an option named by its key: a slider
// takes an integer in its range, a switch is a flag that turns it on, or,
// for one that is on by default, --no-KEY that turns it off. The help is the
// row's description with its range and default.
void AddSettingOptions(CLI::App& app, std::vector<GivenSetting>& given, std::vector<OptionTakes>& ranges) {
    given.reserve(schema::kSettingCount);
    // One entry for every row, in the table's order and whether or not it is given later;
    // ParseCommandLine relies on this to look entries up by setting id.
    for (const schema::SettingRow& row : schema::kSettingTable) given.push_back(GivenSetting{&row, std::string(), false});
    // The options are bound to `text` and `flag` by reference, so the vector is filled completely
    // first. If it grew afterwards its elements could move, and the parser would write into freed
    // memory; the caller must leave it alone until parsing is over.
    for (GivenSetting& setting : given) {
        const schema::SettingRow& row = *setting.row;
        if (row.kind == schema::SettingKind::Switch) {
            const std::string name = std::string(row.byDefault != 0 ? "--no-" : "--") + row.key;
            const std::string help = row.byDefault != 0 ? std::string("turn off: ") + row.description : row.description;
            // The flag records only that the option was typed; whether that means on or off is
            // worked out from the row's default after parsing.
            app.add_flag(name, setting.flag, help);
            continue;
        }
        const std::string name = std::string("--") + row.key;
        // ParseCommandLine reads `text` only for rows of kind Slider, so a row with choices has to
        // be of that kind for its value to count.
        if (row.choices != nullptr) {
            const std::vector<std::string> words = schema::ChoiceWords(row);
            std::string list;
            for (const std::string& word : words) list += (list.empty() ? "" : "|") + word;
            ranges.push_back({name, "one of " + list});
            app.add_option(name, setting.text, std::string(row.description) + " (default " +
                                                   words[static_cast<size_t>(row.byDefault)] + ")")
                ->type_name(list)
                ->transform(ChoiceOf(words));
            continue;
        }
        ranges.push_back({name, "an integer from " + RangeText(row.minimum, row.maximum)});
        const std::string help = std::string(row.description) + " (" + std::to_string(row.minimum) + "-" +
                                 std::to_string(row.maximum) + ", default " + std::to_string(row.byDefault) + ")";
        app.add_option(name, setting.text, help)->type_name("N")->check(IntegerIn(row.minimum, row.maximum));
    }
}

// The flags among the settings' options, which take no value.
std::vector<std::string> SettingFlags() {
    std::vector<std::string> flags;
    for (const schema::SettingRow& row : schema::kSettingTable) {
        // Must spell the names exactly as AddSettingOptions does, since OwnWords searches the
        // parser's message for them.
        if (row.kind == schema::SettingKind::Switch) flags.push_back(std::string(row.byDefault != 0 ? "--no-" : "--") + row.key);
    }
    return flags;
}

}  // namespace

// On success returns run = true with `options` filled. Otherwise the text or complaint has been
// printed, run is false and the caller only has to exit with the given status.
ParseOutcome ParseCommandLine(int argc, char** argv, ToolOptions& options) {
    // Reset before the options are declared, because the parser writes directly into several of
    // these fields.
    options = ToolOptions{};
    options.settings = morvinta::kit::DefaultSettings();

    CLI::App app("Morvinta smooths the hard, aliased edges of pictures and video streams.", "morvinta");
    app.footer(PresetsText() + kFormatsText + io::SupportedY4mColourSpaces() + kConversionText);
    auto formatter = std::make_shared<ToolFormatter>();
    formatter->column_width(30);
    app.formatter(formatter);
    app.set_help_flag("-h,--help", "show this help and exit");
    app.set_version_flag("-V,--version", "morvinta " MORVINTA_VERSION, "show the version and exit");
    // Left-over arguments are reported in our own words after parsing.
    app.allow_extras();

    // Taken as text so that "not given" can be told from a value: an empty `threads` later stands
    // for the default.
    std::string preset, threads, cpu;
    // An option that takes a value is entered here beside its declaration; without an entry
    // OwnWords falls back to the library's wording.
    std::vector<OptionTakes> ranges;
    std::vector<GivenSetting> settings;
    CLI::Option* presetOption =
        app.add_option("--preset", preset,
                       "start from a named set of the five settings: " + PresetChoices() +
                           " (their values are listed below); the settings given as well override it")
            ->type_name("NAME");
    ranges.push_back({"--preset", "the name of a preset: " + PresetChoices()});
    AddSettingOptions(app, settings, ranges);
    const int32_t defaultThreads = morvinta::kit::ThreadsFor(0);  // one per core
    const int32_t maxThreads = morvinta::kit::kMaxThreads;
    app.add_option("--threads", threads,
                   "threads that filter each frame (1-" + std::to_string(maxThreads) +
                       ", default: one per core it may run on, here " + std::to_string(defaultThreads) + ")")
        ->type_name("N")
        ->check(IntegerIn(1, maxThreads));
    ranges.push_back({"--threads", "an integer from " + RangeText(1, maxThreads)});
    // Queried once, so the level named in the help and the later check of --cpu rest on the same
    // answer.
    const uint32_t cpuFeatures = morvinta::engine::QueryCpuFeatures();
    const char* const bestLevel = morvinta::engine::BestLevel(cpuFeatures).name;
    CLI::Option* cpuOption = app.add_option("--cpu", cpu,
                   "instruction set of the filter: " + LevelChoices() + " (default: the best the CPU has, here " +
                       bestLevel + "); the output is the same with each")
        ->type_name("LEVEL");
    app.add_flag("-q,--quiet", options.quiet, "no progress and no summary line");
    ranges.push_back({"--cpu", LevelChoices()});
    const BatchArgNames batchNames = AddBatchOptions(app, options.batch);
    for (const auto& [name, takes] : batchNames.takes) ranges.push_back({name, takes});
    std::vector<std::string> flags = SettingFlags();
    // Both spellings are listed so that OwnWords recognises whichever one the parser's message
    // names.
    flags.insert(flags.end(), {"--quiet", "-q"});
    flags.insert(flags.end(), batchNames.flags.begin(), batchNames.flags.end());

    // Both names are optional to the parser, as demo and shader run without them; a plain filter
    // run checks for them at the end.
    app.add_option("INPUT", options.input, "a PNG picture or a y4m stream, or - for standard input")
        ->type_name("");
    app.add_option("OUTPUT", options.output, "the output, of the input's kind (.png or .y4m), or - for standard output")
        ->type_name("");

    CLI::App* demo = app.add_subcommand(
        "demo",
        "filter a built-in line-art picture, with the settings given, and write demo-input.png, "
        "demo-output.png, demo-edges.png and demo-compare.png into DIR");
    demo->add_option("DIR", options.demoFolder, "folder to write into, created when missing (default: .)")
        ->type_name("");
    // Lets the main app take what the subcommand does not know, so filter options may also follow
    // the word demo.
    demo->fallthrough();

    std::string range;
    CLI::App* shader = app.add_subcommand(
        "shader", "write an mpv / libplacebo user shader that runs the filter with the settings given on 8-bit "
                  "YUV video in the player");
    // When it is not given `range` stays empty, which leaves the range that ToolOptions starts
    // with.
    shader->add_option("--range", range, "the video's range: limited (16-235, default) or full (0-255)")
        ->type_name("RANGE")
        ->check(OneOf({"limited", "full"}));
    shader->add_option("-o,--output", options.shaderFile, "the file to write (default: standard output)")
        ->type_name("FILE");
    shader->fallthrough();
    shader->footer(
        "The filter's options (see morvinta --help) go before or after shader and are written into the\n"
        "shader, for either method: --method reconstruct with --edge-threshold and --reach, or the smoothing\n"
        "passes; --show-edges gives either's edge map. mpv takes it with --glsl-shaders=FILE; ffmpeg's\n"
        "libplacebo filter with custom_shader_path=FILE. The shader takes 8-bit YUV 4:2:0, 4:2:2 and 4:4:4.");
    ranges.push_back({"--range", "limited or full"});
    ranges.push_back({"--output", "a file name"});

    try {
        // Help and version arrive as exceptions too. Their types derive from ParseError, so their
        // handlers must stand before the general one, or asking for help would count as a usage
        // error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return {false, kExitSuccess};
    } catch (const CLI::CallForVersion& version) {
        std::cout << version.what() << "\n";
        return {false, kExitSuccess};
    } catch (const CLI::ParseError& failure) {
        return {false, ReportUsageError(OwnWords(failure, ranges, flags))};
    }
    // A subcommand wins over batch options, so its own checks below decide such a command line.
    const bool batch = AsksForBatch(options.batch) && !demo->parsed() && !shader->parsed();
    // "--" only ends the options, so that a file name may begin with "-".
    for (const std::string& extra : app.remaining(true)) {
        // In a batch, left-over names are further inputs, so they are kept for GatherBatchArgs
        // instead of being refused.
        if (extra != "--" && !batch) return {false, ReportUsageError(LeftOverText(extra, demo->parsed()))};
    }

    // The preset first, so that every setting given overrides its value.
    if (presetOption->count() > 0) {
        const morvinta::kit::Preset* chosen = morvinta::kit::FindPreset(preset.c_str());
        if (chosen == nullptr) {
            return {false, ReportUsageError("--preset: unknown preset '" + preset + "'; choose " + PresetChoices())};
        }
        // Applied to the defaults set at the start, before a single setting is looked at.
        options.settings = morvinta::kit::ApplyPreset(*chosen, options.settings);
    }
    for (const GivenSetting& setting : settings) {
        const schema::SettingRow& row = *setting.row;
        // Empty text means the option was absent, so the value from the preset or the defaults
        // stays.
        if (row.kind == schema::SettingKind::Slider && !setting.text.empty()) {
            morvinta::kit::SetSettingValue(options.settings, row.id, ToInt(setting.text));
        }
        if (row.kind == schema::SettingKind::Switch && setting.flag) {
            // A flag states the opposite of the row's default: 0 for --no-KEY, 1 otherwise. When
            // absent, nothing is set, and a preset's choice survives.
            morvinta::kit::SetSettingValue(options.settings, row.id, row.byDefault != 0 ? 0 : 1);
        }
    }
    // Uses the id as an index into `settings`, which holds only while the table's rows stand in
    // the order of their ids.
    const auto given = [&](schema::SettingId id) { return !settings[static_cast<size_t>(id)].text.empty(); };
    // Records which thresholds were typed, not their values; one that came from a preset does not
    // count. SettledSettings later takes this together with the settings.
    options.givenThresholds =
        schema::MoveOfGiven(given(schema::SettingId::ThresholdA), given(schema::SettingId::ThresholdB));
    options.threads = threads.empty() ? defaultThreads : ToInt(threads);
    // Counts uses of the option instead of testing the text, so an empty name is reported as an
    // unknown level and not ignored.
    if (cpuOption->count() > 0) {
        options.cpuLevel = morvinta::engine::FindLevel(cpu.c_str());
        if (options.cpuLevel == nullptr) {
            return {false, ReportUsageError("--cpu: unknown level '" + cpu + "'; choose " + LevelChoices())};
        }
        // A known name is not enough: kernels built for instructions the CPU lacks would end the
        // process when they run, so the level is refused here.
        if (!morvinta::engine::LevelRunsOn(*options.cpuLevel, cpuFeatures)) {
            return {false, ReportUsageError("--cpu " + cpu + ": this CPU (or its operating system) cannot run it; " +
                                            "best here is " + bestLevel)};
        }
        // main passes the level on only when this is set.
        options.cpuGiven = true;
    }

    if (shader->parsed()) {
        // The parser fills INPUT before OUTPUT, so looking at INPUT is enough to notice a stray
        // name.
        if (!options.input.empty()) {
            return {false, ReportUsageError("shader takes no INPUT or OUTPUT; give -o FILE to write a file")};
        }
        // An empty name is no file, as for a picture's OUTPUT; standard output is "-".
        if (options.shaderFile.empty()) {
            return {false, ReportUsageError("--output: an empty name; give FILE, or - for standard output")};
        }
        options.command = Command::Shader;
        if (range == "full") options.shaderRange = morvinta::shader::SampleRange::Full;
        return {true, kExitSuccess};
    }
    if (demo->parsed()) {
        // A name typed before the word demo lands in INPUT, which this command has no use for.
        if (!options.input.empty()) {
            return {false, ReportUsageError("demo takes no INPUT or OUTPUT, only a folder, DIR")};
        }
        if (options.demoFolder.empty()) {
            return {false, ReportUsageError("DIR: an empty name; give a folder, or . for this one")};
        }
        options.command = Command::Demo;
        return {true, kExitSuccess};
    }
    if (batch) {
        std::string error;
        // The parser has put the first two names into INPUT and OUTPUT and the others among the
        // left-overs. For "a b c --output-dir d" these are a, b and c, so all three places are
        // handed over.
        if (!GatherBatchArgs(options.input, options.output, app.remaining(true), options.batch, error)) {
            return {false, ReportUsageError(error)};
        }
        options.command = Command::Batch;
        return {true, kExitSuccess};
    }
    if (options.input.empty()) return {false, ReportUsageError("missing INPUT and OUTPUT")};
    if (options.output.empty()) return {false, ReportUsageError("missing OUTPUT")};
    // Refused before the input is opened: "out.jpg" ends here with status 2, unless it leads to a
    // pipe, a character device or standard output. Whether a known kind fits the input is checked
    // in main, once the input's content is known.
    if (OutputKindFor(options.output) == OutputKindRule::Unknown) {
        return {false, ReportUsageError(options.output +
                                        ": cannot tell the output's kind from its name; end it in .png or .y4m, "
                                        "or give - for standard output")};
    }
    // The command stays as the reset at the top left it, which has to be Filter for main to open
    // the input.
    return {true, kExitSuccess};
}

// Returns the usage status, so a caller can report and return in one expression; main uses it too
// when the output's name does not fit the input.
int ReportUsageError(const std::string& message) {
    std::cerr << "morvinta: " << message << " (see morvinta --help)\n";
    return kExitUsage;
}

}  // namespace morvinta::tool
