// The command line of the built tool: usage errors, help, PNG runs and the demo.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "morvinta/kernel_levels.h"
#include "morvinta/kit/presets.h"
#include "morvinta/schema/settings_schema.h"
#include "png_fixtures.h"
#include "run_tool.h"
#include "temp_folder.h"

namespace {

// Runs the built tool through RunTool and judges it from outside, by its exit code, standard
// output, standard error and the files it leaves. Usage errors are expected to exit with 2 and
// failures on files with 1. Pictures are compared after DecodeForComparison has turned them into
// RGBA, so how a PNG was encoded does not matter, while stream output is compared byte for byte.
// Some tests walk the program's own tables of settings, kernel levels and presets, so a new row
// there is tested without a change here, except where its wording is spelt out in an expectation.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One command line and what its complaint must hold. Each part is looked for on its own, so their
// order in the message is not checked.
struct UsageCase {
    std::vector<std::string> args;
    std::vector<std::string> said;  // parts of the message
};

// Every complaint is one line in the tool's own words that ends by saying
// where to look.
TEST(ToolCli, UsageErrorsExitTwoAndNameTheOptionAndRange) {
    // The numbers lie just outside their ranges, such as 257 for 0 to 256, so a limit that is off
    // by one shows up. The test creates neither a.png nor b.png: the arguments must be refused
    // before the input is opened, or the run would end with 1 for a missing file instead of 2.
    const UsageCase cases[] = {
        {{"--threshold-a", "257", "a.png", "b.png"}, {"--threshold-a", "0 to 256", "'257'"}},
        {{"--threshold-b", "-1", "a.png", "b.png"}, {"--threshold-b", "0 to 256"}},
        {{"--angle-mask", "46", "a.png", "b.png"}, {"--angle-mask", "0 to 45"}},
        {{"--strength", "x", "a.png", "b.png"}, {"--strength", "0 to 256", "'x'"}},
        {{"--passes", "0", "a.png", "b.png"}, {"--passes", "1 to 8"}},
        {{"--passes", "9", "a.png", "b.png"}, {"--passes", "1 to 8"}},
        {{"--threads", "0", "a.png", "b.png"}, {"--threads", "1 to 256"}},
        {{"--threads", "257", "a.png", "b.png"}, {"--threads", "1 to 256"}},
        {{"--threads"}, {"--threads needs a value: an integer from 1 to 256"}},
        {{"a.png", "b.png", "--passes"}, {"--passes needs a value: an integer from 1 to 8"}},
        {{"--strength=", "a.png", "b.png"}, {"--strength", "0 to 256"}},
        {{"--angle-mask", "3", "--angle-mask", "4", "a.png", "b.png"},
         {"--angle-mask is given more than once", "0 to 45"}},
        {{"--sharpen", "a.png", "b.png"}, {"morvinta: unknown option '--sharpen' (see morvinta --help)\n"}},
        {{"a.png", "-x", "b.png"}, {"unknown option '-x'"}},
        {{"demo", "--bogus"}, {"unknown option '--bogus'"}},
        {{"--quiet=x", "a.png", "b.png"}, {"morvinta: --quiet takes no value (see morvinta --help)\n"}},
        {{"--show-edges=maybe", "a.png", "b.png"}, {"--show-edges takes no value"}},
        {{"--", "a.png", "b.png", "c.png"}, {"unexpected argument 'c.png'"}},
        {{"a.png"}, {"morvinta: missing OUTPUT (see morvinta --help)\n"}},
        {{}, {"missing INPUT and OUTPUT"}},
        {{"a.png", "b.bmp"}, {"b.bmp: cannot tell the output's kind", ".png", ".y4m"}},
        {{"a.png", "b"}, {"b: cannot tell the output's kind"}},
        {{"a.png", "b.png", "c.png"}, {"unexpected argument 'c.png'"}},
        {{"demo", "x", "y"}, {"demo takes no INPUT or OUTPUT"}},
        {{"demo", ""}, {"DIR: an empty name", "."}},
        {{"--cpu", "neon", "a.png", "b.png"}, {"--cpu", "'neon'", "scalar, sse2 or avx2"}},
        {{"--cpu", "AVX2", "a.png", "b.png"}, {"--cpu", "'AVX2'", "scalar, sse2 or avx2"}},
        {{"--cpu", "", "a.png", "b.png"}, {"--cpu", "''", "scalar, sse2 or avx2"}},
        {{"a.png", "b.png", "--cpu"}, {"--cpu needs a value: scalar, sse2 or avx2"}},
    };
    for (const UsageCase& c : cases) {
        // The joined arguments go into the trace, so that a failure in this long table names its
        // command line.
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.empty());
        for (const std::string& part : c.said) EXPECT_TRUE(Contains(run.err, part)) << run.err;
        // The first line break must also be the last character, which makes the message exactly
        // one line. With an empty message both sides wrap to npos and are equal, so it is the next
        // check that demands some text.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_TRUE(Contains(run.err, " (see morvinta --help)\n")) << run.err;
        // None of these phrases may appear, so that a stock message of the option parser that
        // slips through in place of the tool's own wording fails here.
        for (const char* library : {"The following", "required", "Run '"}) EXPECT_FALSE(Contains(run.err, library));
    }
}

// The settings' options are the settings table's rows: each named by its
// key, helped by its description with its range and default, and refused
// outside its range with that range in the complaint.
TEST(ToolCli, EveryRowOfTheSettingsTableIsAnOption) {
    namespace schema = morvinta::schema;
    // The help is fetched once and searched for every row; without it no check below would mean
    // anything, hence the ASSERT.
    const ToolRun help = RunTool({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    for (const schema::SettingRow& row : schema::kSettingTable) {
        SCOPED_TRACE(row.key);
        const std::string key = row.key;
        // A switch is offered in the form that changes its default: one that is off appears as
        // --key, one that is on as --no-key, as link-thresholds does with --no-link-thresholds.
        // The space added in the help search keeps a flag from matching as the start of a longer
        // one.
        if (row.kind == schema::SettingKind::Switch) {
            const std::string flag = (row.byDefault != 0 ? "--no-" : "--") + key;
            EXPECT_TRUE(Contains(help.out, flag + " ")) << help.out;
            EXPECT_TRUE(Contains(help.out, row.description)) << help.out;
            const ToolRun valued = RunTool({flag + "=maybe", "a.png", "b.png"});
            EXPECT_EQ(valued.exitCode, 2);
            EXPECT_TRUE(Contains(valued.err, flag + " takes no value")) << valued.err;
            continue;
        }
        const std::string option = "--" + key;
        // The two words are written out here and not read from the row, so a second setting with
        // named choices, or a third choice for this one, needs this branch changed as well.
        if (row.choices != nullptr) {
            // A named value: its words in the help, and its number not taken.
            EXPECT_TRUE(Contains(help.out, option + " smooth|reconstruct")) << help.out;
            const ToolRun run = RunTool({option, "1", "a.png", "b.png"});
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_TRUE(Contains(run.err, "expected smooth or reconstruct, got '1'")) << run.err;
            continue;
        }
        // The help writes a range with a hyphen, 0-256, and the complaints write it in words, 0 to
        // 256, so each form is built separately from the same row.
        const std::string range = std::to_string(row.minimum) + "-" + std::to_string(row.maximum);
        EXPECT_TRUE(Contains(help.out, option + " N")) << help.out;
        EXPECT_TRUE(Contains(help.out, std::string(row.description) + " (" + range + ", default " +
                                           std::to_string(row.byDefault) + ")"))
            << help.out;
        const std::string words = std::to_string(row.minimum) + " to " + std::to_string(row.maximum);
        // Tries the nearest value on either side: for 0 to 256 these are -1 and 257. The -1 stands
        // as an argument of its own, so it must be read as the option's value and not as an
        // option. The row's limits must leave room for the step of one in an int32_t.
        for (int32_t outside : {row.minimum - 1, row.maximum + 1}) {
            const ToolRun run = RunTool({option, std::to_string(outside), "a.png", "b.png"});
            EXPECT_EQ(run.exitCode, 2) << outside;
            EXPECT_TRUE(Contains(run.err, option) && Contains(run.err, words)) << run.err;
        }
    }
}

// The link is on by default, as the table has it: a lone threshold carries
// the other, unless --no-link-thresholds turns the link off.
TEST(ToolCli, ALoneThresholdCarriesTheOtherUnlessTheLinkIsTurnedOff) {
    // The shader command prints the settings it ended up with, so the link can be seen without
    // filtering a picture. The space after the last number keeps 40 from matching 400.
    const ToolRun linked = RunTool({"shader", "--threshold-a", "40"});
    ASSERT_EQ(linked.exitCode, 0) << linked.err;
    EXPECT_TRUE(Contains(linked.out, "--threshold-a 40 --threshold-b 40 ")) << linked.out;
    // With the link off, threshold b stays at its default of 96 although a is 40.
    const ToolRun apart = RunTool({"shader", "--no-link-thresholds", "--threshold-a", "40"});
    ASSERT_EQ(apart.exitCode, 0) << apart.err;
    EXPECT_TRUE(Contains(apart.out, "--threshold-a 40 --threshold-b 96 ")) << apart.out;
}

// Looks for fixed texts, unlike the test above, which builds its expectations from the settings
// table. A changed default or range in the table therefore has to be repeated here on purpose.
TEST(ToolCli, HelpListsEveryOptionWithRangeAndDefault) {
    const ToolRun run = RunTool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* part : {"--threshold-a N", "(0-256, default 96)", "--threshold-b N", "--angle-mask N",
                             "(0-45, default 8)", "--strength N", "(0-256, default 128)", "--passes N",
                             "(1-8, default 1)", "--show-edges", "--threads N", "(1-256, default: one per core it may run on",
                             "--cpu LEVEL", "scalar, sse2 or avx2", "default: the best the CPU has",
                             "--quiet", "--version", "demo", "420paldv", "mono16", "XCOLORRANGE=FULL",
                             "0.299 R + 0.587 G + 0.114 B", "Interlaced", "whole frames", "Exit status"}) {
        EXPECT_TRUE(Contains(run.out, part)) << part;
    }
    // One usage, with INPUT and OUTPUT as the required arguments they are,
    // and the demo's form below.
    size_t usageLines = 0;
    // Counts every occurrence by searching again from one character past the last hit; starting at
    // the hit itself would find it for ever.
    for (size_t at = run.out.find("Usage:"); at != std::string::npos; at = run.out.find("Usage:", at + 1)) ++usageLines;
    EXPECT_EQ(usageLines, 1u) << run.out;
    EXPECT_TRUE(Contains(run.out, "\nUsage: morvinta [options] INPUT OUTPUT\n       morvinta [options] INPUT... --output-dir DIR\n"
                                      "       morvinta [options] demo [DIR]\n"))
        << run.out;
    // Square brackets would mark INPUT as optional.
    EXPECT_FALSE(Contains(run.out, "[INPUT]"));
    for (const char* flags : {"-h,--help", "-q,--quiet", "-V,--version"}) {
        EXPECT_TRUE(Contains(run.out, flags)) << flags;
    }
    EXPECT_EQ(RunTool({"-h"}).out, run.out);

    for (const char* flag : {"--version", "-V"}) {
        const ToolRun version = RunTool({flag});
        EXPECT_EQ(version.exitCode, 0);
        // Only the major version is fixed, so a minor release does not break the test.
        EXPECT_TRUE(Contains(version.out, "morvinta 2.")) << version.out;
    }
    const ToolRun demoHelp = RunTool({"demo", "--help"});
    EXPECT_EQ(demoHelp.exitCode, 0);
    EXPECT_TRUE(Contains(demoHelp.out, "Usage: morvinta demo [options] [DIR]\n")) << demoHelp.out;
}

// Every PNG colour type and depth: with no pixel qualifying, the output shows
// the same samples, in the input's type and depth, or 8-bit for palette and
// low-depth input.
TEST(ToolCli, NothingQualifyingKeepsEveryPngSample) {
    // Each entry gives the PNG colour type, the bit depth and whether there is a tRNS chunk. Types
    // 0 and 3 are the ones with depths below 8, which the expected type further down relies on.
    const PngLayout layouts[] = {
        {0, 1, false}, {0, 2, false}, {0, 4, false}, {0, 2, true}, {0, 8, false}, {0, 8, true},  {0, 16, false},
        {4, 8, false}, {4, 16, false}, {2, 8, false}, {2, 8, true}, {2, 16, false}, {2, 16, true}, {6, 8, false},
        {6, 16, false}, {3, 1, false}, {3, 2, true}, {3, 4, false}, {3, 8, false}, {3, 8, true},
    };
    TempFolder folder;
    for (const PngLayout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << "colour type " << int{layout.colourType} << ", " << int{layout.bitDepth}
                                        << " bits" << (layout.transparency ? ", tRNS" : ""));
        const std::string input = MakePng(layout);
        // The mixed case of both names also checks that .Png is accepted as a PNG name for the
        // output.
        WriteBytes(folder.File("in.PNG"), input);
        // An angle mask of 45, the top of its range, leaves no pixel to smooth, so whatever
        // differs afterwards comes from reading and writing.
        const ToolRun run = RunTool({"--angle-mask", "45", folder.File("in.PNG"), folder.File("out.Png")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const DecodedPng in = DecodeForComparison(input), out = DecodeForComparison(ReadBytes(folder.File("out.Png")));
        // Palette and low-depth input comes out as 8-bit samples, and transparency then needs an
        // alpha channel. A palette becomes type 2, or 6 with tRNS; low-depth grey stays 0, or
        // becomes 4 with tRNS. So grey at 2 bits with tRNS is expected as type 4 at 8 bits, while
        // grey at 8 bits with tRNS keeps type 0.
        const bool expanded = layout.colourType == 3 || layout.bitDepth < 8;
        const uint8_t expectedType = !expanded ? layout.colourType
                                     : layout.colourType == 3 ? (layout.transparency ? 6 : 2)
                                                            : (layout.transparency ? 4 : 0);
        EXPECT_EQ(out.header.color_type, expectedType);
        EXPECT_EQ(out.header.bit_depth, expanded ? 8 : layout.bitDepth);
        // Compared inside EXPECT_TRUE so that a failure does not print both pictures sample by
        // sample.
        EXPECT_TRUE(in.rgba == out.rgba);
    }
}

// Diagonal stripes with a varying alpha: smoothing changes colour samples
// near the edges and leaves alpha exactly as it was.
TEST(ToolCli, SmoothsPngAndPassesAlphaThrough) {
    const uint32_t w = 24, h = 16;
    std::vector<uint8_t> rgba(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(y * w + x) * 4];
            // Stripes six pixels wide that move two pixels to the left on each row down: row 0
            // turns from 0 to 255 at x = 6, row 1 at x = 4. Blue runs opposite to red and green,
            // so the edges are there in colour as well as in brightness.
            const uint8_t level = ((x + 2 * y) / 6) % 2 ? 255 : 0;
            p[0] = level;
            p[1] = level;
            p[2] = static_cast<uint8_t>(255 - level);
            // The largest value is 23 * 10 + 15 = 245, so the alpha never wraps round.
            p[3] = static_cast<uint8_t>(x * 10 + y);
        }
    }
    spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
    // Encoding to a buffer has to be chosen before the picture is encoded, as there is no file or
    // stream for the encoder to write to.
    spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{w, h, 8, 6, 0, 0, 0};
    spng_set_ihdr(context, &header);
    spng_encode_image(context, rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t length = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(context, &length, &error);
    // The buffer from spng_get_png_buffer belongs to the caller, so it is copied into the string
    // first and then released with free; freeing the context does not release it.
    const std::string file(static_cast<const char*>(buffer), length);
    std::free(buffer);
    spng_ctx_free(context);

    TempFolder folder;
    WriteBytes(folder.File("in.png"), file);
    const ToolRun run = RunTool({"--threads", "3", folder.File("in.png"), folder.File("out.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const DecodedPng out = DecodeForComparison(ReadBytes(folder.File("out.png")));
    ASSERT_EQ(out.rgba.size(), rgba.size());
    int changed = 0;
    // Steps one RGBA pixel at a time. Alpha must match in every pixel, while red alone is enough
    // to show that something was smoothed.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        EXPECT_EQ(out.rgba[i + 3], rgba[i + 3]) << "alpha of pixel " << i / 4;
        changed += out.rgba[i] != rgba[i];
    }
    EXPECT_GT(changed, 0);
}

// Failures on files exit with 1, against 2 for usage errors, and the message has to begin its
// complaint with the file concerned.
TEST(ToolCli, PngFailuresNameTheFileAndLeaveNoOutput) {
    TempFolder folder;
    WriteBytes(folder.File("text.png"), "hello, not a picture");
    const std::string good = MakePng({2, 8, false});
    // The cut removes the closing IEND chunk, 12 bytes long, and 8 bytes before it. The signature
    // at the front stays, so the file is still taken for a PNG and must fail as a bad one, not as
    // an unknown kind.
    WriteBytes(folder.File("cut.png"), good.substr(0, good.size() - 20));
    struct {
        const char* input;
        const char* said;
    } cases[] = {{"text.png", "text.png: neither a PNG picture nor a YUV4MPEG2 stream"},
                 {"cut.png", "cut.png: bad PNG"}, {"none.png", "none.png: cannot open"}};
    for (const auto& c : cases) {
        const ToolRun run = RunTool({folder.File(c.input), folder.File("out.png")});
        EXPECT_EQ(run.exitCode, 1) << c.input;
        EXPECT_TRUE(Contains(run.err, c.said)) << run.err;
    }
    // Both the input and the output folder are wrong here, and either may be reported first, so
    // only the exit code is checked.
    const ToolRun intoMissingFolder = RunTool({folder.File("text.png"), folder.File("no/such/out.png")});
    EXPECT_EQ(intoMissingFolder.exitCode, 1);
    WriteBytes(folder.File("good.png"), good);
    const ToolRun unwritable = RunTool({folder.File("good.png"), folder.File("no/such/out.png")});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(Contains(unwritable.err, "no/such/out.png: cannot create a file in")) << unwritable.err;
    // Just the three inputs may remain: no out.png, no temporary file and no folder made for the
    // output.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"cut.png", "good.png", "text.png"}));
}

// Sharp stripes at several angles over a little noise, wide enough for whole
// vector blocks and a ragged tail, in 4:2:0 so that chroma goes back averaged.
std::string StripedStream() {
    // Chroma has half the luma size rounded up, so 37 rows give 19. A frame is 70 * 37 luma
    // samples and twice 35 * 19 chroma samples, 3920 bytes in all; a wrong count would put the
    // next FRAME line in the wrong place.
    const int w = 70, h = 37, cw = 35, ch = 19;
    std::string stream = "YUV4MPEG2 W70 H37 F25:1 C420jpeg\n";
    // The fixed start gives the same stream on every call, so the runs can be compared byte for
    // byte.
    uint32_t noise = 12345;
    for (int frame = 0; frame < 2; ++frame) {
        stream += "FRAME\n";
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Unsigned arithmetic wraps by definition, which this generator relies on. The
                // noise is taken from bit 16 upwards because the low bits of such a generator
                // repeat after a short while.
                noise = noise * 1103515245u + 12345u;
                // The left half slopes one way and moves with the frame number, so the two frames
                // differ; the right half slopes the other way. There 3 * x - y is at least 105 -
                // 36 = 69, so the remainder is never negative.
                const bool on = x < 35 ? ((x + 2 * y + frame) / 5) % 2 : ((3 * x - y) / 7) % 2;
                stream.push_back(static_cast<char>((on ? 220 : 30) + static_cast<int>((noise >> 16) % 5)));
            }
        }
        for (int plane = 0; plane < 2; ++plane) {
            // Runs of three samples alternate between 90 and 170. Adding 7 for the second plane
            // changes odd to even, so it holds 170 where the first holds 90 and the other way
            // round.
            for (int i = 0; i < cw * ch; ++i) stream.push_back(static_cast<char>((i / 3 + plane * 7) % 2 ? 90 : 170));
        }
    }
    return stream;
}

// Each level the CPU has must give the default run's bytes, whatever the
// settings and wherever the frames are converted; a level it lacks is a
// usage error.
TEST(ToolCli, EveryCpuLevelGivesTheDefaultOutput) {
    const std::string stream = StripedStream();
    // Besides the default these cover the edge map, the lowest thresholds with full strength and
    // several passes, unequal thresholds on three threads, and a single thread.
    const std::vector<std::vector<std::string>> settings = {
        {},
        {"--show-edges"},
        {"--threshold-a", "0", "--angle-mask", "0", "--strength", "256", "--passes", "3"},
        {"--threshold-a", "40", "--threshold-b", "200", "--threads", "3"},
        {"--threads", "1"},  // the reader and writer convert, not the pool
    };
    for (const std::vector<std::string>& setting : settings) {
        std::vector<std::string> args = {"--quiet"};
        args.insert(args.end(), setting.begin(), setting.end());
        std::vector<std::string> plain = args;
        plain.insert(plain.end(), {"-", "-"});
        // The run without --cpu is the reference, taken once for each setting. A dash for both
        // names means the stream goes in on standard input and comes back on standard output.
        const ToolRun reference = RunTool(plain, stream);
        ASSERT_EQ(reference.exitCode, 0) << reference.err;
        ASSERT_EQ(reference.out.size(), stream.size());
        if (setting.empty()) {
            // If the default run left the stream as it was, equal output from the levels would
            // prove nothing about their smoothing.
            EXPECT_NE(reference.out, stream) << "the fixture must be smoothed";
        }
        for (const morvinta::engine::KernelLevel& level : morvinta::engine::KernelLevels()) {
            std::vector<std::string> chosen = args;
            chosen.insert(chosen.end(), {"--cpu", level.name, "-", "-"});
            std::string line;
            for (const std::string& arg : chosen) line += arg + " ";
            SCOPED_TRACE(line);
            const ToolRun run = RunTool(chosen, stream);
            // The test asks the engine the same question about this CPU to know which result to
            // expect, so every level is checked on every machine, either for its bytes or for its
            // refusal.
            if (morvinta::engine::LevelRunsOn(level, morvinta::engine::QueryCpuFeatures())) {
                EXPECT_EQ(run.exitCode, 0) << run.err;
                EXPECT_TRUE(run.out == reference.out);
            } else {
                // Printed by hand because GTEST_SKIP would leave the whole test and drop the
                // levels and settings still to come.
                std::cout << "[ SKIPPED  ] " << level.name << ": not on this CPU; checked as refused\n";
                EXPECT_EQ(run.exitCode, 2);
                EXPECT_TRUE(run.out.empty());
                EXPECT_TRUE(Contains(run.err, std::string("--cpu ") + level.name)) << run.err;
                EXPECT_TRUE(Contains(run.err, "cannot run it")) << run.err;
            }
        }
    }
}

TEST(ToolCli, DemoWritesItsFourPictures) {
    TempFolder folder;
    // Neither folder exists yet, so the demo has to create both made and here.
    const std::string target = folder.File("made/here");
    const ToolRun run = RunTool({"demo", target});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "demo-compare.png")) << run.err;
    const std::string input = ReadBytes(target + "/demo-input.png");
    const std::string output = ReadBytes(target + "/demo-output.png");
    const std::string edges = ReadBytes(target + "/demo-edges.png");
    const DecodedPng in = DecodeForComparison(input), out = DecodeForComparison(output);
    const DecodedPng map = DecodeForComparison(edges);
    const DecodedPng sheet = DecodeForComparison(ReadBytes(target + "/demo-compare.png"));
    ASSERT_EQ(in.rgba.size(), out.rgba.size());
    EXPECT_FALSE(in.rgba == out.rgba);
    // The edge map is black and white only, and not all black.
    bool anyWhite = false;
    // Red stands for the whole pixel here; a value between 0 and 255 would mean that the map had
    // been blended or smoothed.
    for (size_t i = 0; i < map.rgba.size(); i += 4) {
        ASSERT_TRUE(map.rgba[i] == 0 || map.rgba[i] == 255) << i;
        anyWhite |= map.rgba[i] == 255;
    }
    EXPECT_TRUE(anyWhite);
    EXPECT_GT(sheet.header.width, 3 * in.header.width);
    EXPECT_GT(sheet.header.height, in.header.height);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"made"}));
}

}  // namespace

// What a demo picture is, compared with the default demo's.
enum class Seen { Input, Default, Other, Blank };

// The expected output and edge map, each given by how it relates to the default demo's pictures
// and not by stored samples, so a change to the demo picture needs no new data here.
struct DemoCase {
    std::vector<std::string> args;  // "DIR" stands for the folder
    Seen output;
    Seen edges;
};

// Leaves alpha out, since a black map is still opaque. A picture with no pixels counts as black.
bool AllBlack(const DecodedPng& picture) {
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        if (picture.rgba[i] != 0 || picture.rgba[i + 1] != 0 || picture.rgba[i + 2] != 0) return false;
    }
    return true;
}

// The filter options, before or after `demo`, shape the output and the edge
// map; the input picture is always the same.
TEST(ToolCli, DemoAppliesTheFilterOptionsToItsOutputAndEdgeMap) {
    TempFolder folder;
    // This run supplies the pictures that every case is measured against, so the test stops if it
    // fails.
    ASSERT_EQ(RunTool({"--quiet", "demo", folder.File("default")}).exitCode, 0);
    const auto picture = [&](const std::string& dir, const char* name) {
        return DecodeForComparison(ReadBytes(folder.File(dir) + "/" + name)).rgba;
    };
    const std::vector<uint8_t> input = picture("default", "demo-input.png");
    const std::vector<uint8_t> output = picture("default", "demo-output.png");
    const std::vector<uint8_t> edges = picture("default", "demo-edges.png");
    // An angle mask of 45 leaves nothing on an edge, so the output equals the input and the map is
    // black. More passes change the output but not the map, a lower threshold changes both, and
    // strength 0 finds the same edges but does not alter the picture.
    const DemoCase cases[] = {
        {{"demo", "DIR", "--angle-mask", "45"}, Seen::Input, Seen::Blank},
        {{"--passes", "4", "demo", "DIR"}, Seen::Other, Seen::Default},
        {{"demo", "--threshold-a", "20", "DIR"}, Seen::Other, Seen::Other},
        {{"--strength", "0", "demo", "DIR"}, Seen::Input, Seen::Default},
    };
    int number = 0;
    for (const DemoCase& c : cases) {
        const std::string dir = "run" + std::to_string(++number);
        std::vector<std::string> args = {"--quiet"};
        std::string line;
        for (const std::string& arg : c.args) {
            // Each case gets a folder of its own, run1, run2 and so on, so no picture left by an
            // earlier case can be read as its result.
            args.push_back(arg == "DIR" ? folder.File(dir) : arg);
            line += arg + " ";
        }
        SCOPED_TRACE(line);
        const ToolRun run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(picture(dir, "demo-input.png") == input);
        const std::vector<uint8_t> got = picture(dir, "demo-output.png"), map = picture(dir, "demo-edges.png");
        // Only Input is measured against the input picture; Default and Other are both measured
        // against the default output, and the next line asks for equality unless the case is
        // Other.
        const std::vector<uint8_t>& wantOutput = c.output == Seen::Input ? input : output;
        EXPECT_EQ(got == wantOutput, c.output != Seen::Other);
        if (c.edges == Seen::Blank) {
            EXPECT_TRUE(AllBlack(DecodeForComparison(ReadBytes(folder.File(dir) + "/demo-edges.png"))));
        } else {
            EXPECT_EQ(map == edges, c.edges == Seen::Default);
        }
    }
    // Shows that the default map has white in it; otherwise Blank and Default would mean the same
    // thing and the cases could not tell them apart.
    EXPECT_FALSE(AllBlack(DecodeForComparison(ReadBytes(folder.File("default") + "/demo-edges.png"))));
}

namespace {

// The demo's output for one command line.
std::vector<uint8_t> DemoOutput(TempFolder& folder, const std::string& dir, std::vector<std::string> options) {
    // The options go before the command, so they are read by the main command line and have to
    // reach the demo from there.
    std::vector<std::string> args = {"--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("demo");
    args.push_back(folder.File(dir));
    const ToolRun run = RunTool(args);
    // An EXPECT, because ASSERT cannot be used in a function that returns a value; after a failed
    // run the code goes on to read the picture.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return DecodeForComparison(ReadBytes(folder.File(dir) + "/demo-output.png")).rgba;
}

}  // namespace

// A preset is its five values, and every setting given beside it, before or
// after it, wins; a threshold given alone still carries the other with it.
TEST(ToolCli, PresetsAreTheirValuesAndGivenSettingsOverrideThem) {
    // The preset's values as a user would type them, `changes` put in place.
    const auto spelt = [&](const char* name, std::vector<std::pair<std::string, int32_t>> changes) {
        // The name must be one that FindPreset knows, since its result is used without a check.
        const morvinta::kit::Settings s = morvinta::kit::ApplyPreset(*morvinta::kit::FindPreset(name),
                                                                     morvinta::kit::DefaultSettings());
        // Both thresholds are always spelt out, so the link between them has no part in this side
        // of the comparison. For photo with a lone --threshold-a 20, the changes must therefore
        // set both to 20.
        std::vector<std::pair<std::string, int32_t>> values = {{"--threshold-a", s.thresholdA},
                                                               {"--threshold-b", s.thresholdB},
                                                               {"--angle-mask", s.angleMask},
                                                               {"--strength", s.strength},
                                                               {"--passes", s.passCount}};
        std::vector<std::string> args;
        // The pairs are taken by reference and a matching change replaces the value before it is
        // turned into text, so no option is given twice, which the tool would refuse.
        for (auto& [option, value] : values) {
            for (const auto& change : changes) {
                if (change.first == option) value = change.second;
            }
            args.insert(args.end(), {option, std::to_string(value)});
        }
        return args;
    };
    TempFolder folder;
    const struct {
        std::vector<std::string> withPreset;
        std::vector<std::string> spelt;
    } cases[] = {
        {{"--preset", "default"}, {}},
        {{"--preset", "photo"}, spelt("photo", {})},
        {{"--passes", "2", "--preset", "lines"}, spelt("lines", {{"--passes", 2}})},
        {{"--preset", "photo", "--threshold-a", "20"}, spelt("photo", {{"--threshold-a", 20}, {"--threshold-b", 20}})},
        {{"--preset", "thin", "--threshold-b", "30", "--threshold-a", "40"},
         spelt("thin", {{"--threshold-a", 40}, {"--threshold-b", 30}})},
    };
    int number = 0;
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.withPreset) line += arg + " ";
        SCOPED_TRACE(line);
        const std::string dir = std::to_string(++number);
        // Compares decoded pictures from two demo runs, so the preset is judged by what it does to
        // the picture and not by the numbers it reports.
        EXPECT_TRUE(DemoOutput(folder, "preset" + dir, c.withPreset) == DemoOutput(folder, "spelt" + dir, c.spelt));
    }
    // Presets differ from the defaults, and from each other.
    EXPECT_FALSE(DemoOutput(folder, "pixel", {"--preset", "pixel"}) == DemoOutput(folder, "thin", {"--preset", "thin"}));
    EXPECT_FALSE(DemoOutput(folder, "plain", {}) == DemoOutput(folder, "balanced", {"--preset", "balanced"}));

    // Names are matched with their case, so Photo is not photo. The list of names is written out
    // here, and a new preset has to be added to it, although the help check below picks it up from
    // the table.
    const UsageCase refused[] = {
        {{"--preset", "Photo", "a.png", "b.png"},
         {"--preset: unknown preset 'Photo'; choose default, balanced, lines, thin, pixel, photo, drawing, film or mixed"}},
        {{"a.png", "b.png", "--preset"}, {"--preset needs a value: the name of a preset: default, balanced"}},
        {{"--preset", "thin", "--preset", "pixel", "a.png", "b.png"}, {"--preset is given more than once"}},
    };
    for (const UsageCase& c : refused) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, 2);
        for (const std::string& part : c.said) EXPECT_TRUE(Contains(run.err, part)) << run.err;
    }
    // The help lists every preset with its summary.
    const ToolRun help = RunTool({"--help"});
    EXPECT_TRUE(Contains(help.out, "--preset NAME")) << help.out;
    for (int32_t i = 0; i < morvinta::kit::PresetCount(); ++i) {
        const morvinta::kit::Preset& p = *morvinta::kit::PresetAt(i);
        // The spaces on both sides look for the name as an entry in the list, so that the same
        // letters inside another word of the help do not count.
        EXPECT_TRUE(Contains(help.out, "  " + std::string(p.name) + " ")) << p.name;
        EXPECT_TRUE(Contains(help.out, p.summary)) << p.name;
    }
}
