// Which kind of file the tool reads and writes: the input's told by its
// content, the output's by its name, or by the input for standard output, a
// pipe or a device; and the summary line of a PNG run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "png_fixtures.h"
#include "run_tool.h"
#include "temp_folder.h"
#include "y4m_fixtures.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs the tool with `input` as the file named `inputName` in `folder`, or on
// standard input when the name is "-".
ToolRun RunOn(const TempFolder& folder, const std::string& inputName, const std::string& input,
              std::vector<std::string> args) {
    if (inputName == "-") return RunTool(args, input);
    WriteBytes(folder.File(inputName), input);
    for (std::string& arg : args) {
        if (arg == inputName) arg = folder.File(inputName);
    }
    return RunTool(args);
}

struct KindCase {
    const char* what;
    const char* inputName;  // in the folder, or "-"
    bool png;               // the input holds a PNG picture, else a y4m stream
    const char* output;     // in the folder, "-" or a path of its own
    bool wantBytes;         // the output file, or standard output, holds the filtered input
};

TEST(ToolKinds, InputToldByContentOutputByNameOrByTheInput) {
    const std::string picture = MakePng({2, 8, false}), stream = MakeY4mStream("YUV4MPEG2 W8 H6 C444", 2);
    TempFolder reference;
    WriteBytes(reference.File("in.png"), picture);
    WriteBytes(reference.File("in.y4m"), stream);
    ASSERT_EQ(RunTool({"--quiet", reference.File("in.png"), reference.File("out.png")}).exitCode, 0);
    ASSERT_EQ(RunTool({"--quiet", reference.File("in.y4m"), reference.File("out.y4m")}).exitCode, 0);
    const std::string filteredPicture = ReadBytes(reference.File("out.png"));
    const std::string filteredStream = ReadBytes(reference.File("out.y4m"));
    ASSERT_NE(filteredStream, stream);

    const KindCase cases[] = {
        {"PNG named .y4m", "picture.y4m", true, "out.png", true},
        {"y4m named .png", "stream.png", false, "out.Y4M", true},
        {"PNG with no extension", "picture", true, "out.PNG", true},
        {"PNG on standard input", "-", true, "out.png", true},
        {"PNG from standard input to standard output", "-", true, "-", true},
        {"y4m from standard input to standard output", "-", false, "-", true},
        {"y4m to a file to standard output", "in.y4m", false, "-", true},
        {"PNG to a device", "in.png", true, "/dev/null", false},
        {"y4m to a device", "in.y4m", false, "/dev/null", false},
        {"PNG through a link to a device", "in.png", true, "sink", false},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::filesystem::create_symlink("/dev/null", folder.File("sink"));
        const bool inFolder = c.output[0] != '/' && std::string(c.output) != "-";
        const std::string output = inFolder ? folder.File(c.output) : c.output;
        const ToolRun run = RunOn(folder, c.inputName, c.png ? picture : stream, {"--quiet", c.inputName, output});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        if (!c.wantBytes) continue;
        const std::string written = std::string(c.output) == "-" ? run.out : ReadBytes(output);
        EXPECT_TRUE(written == (c.png ? filteredPicture : filteredStream));
    }
    // "--" ends the options, so that a name may begin with "-".
    TempFolder folder;
    WriteBytes(folder.File("-in.png"), picture);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    const ToolRun dashed = RunTool({"--quiet", "--", "-in.png", "-out.png"});
    std::filesystem::current_path(previous);
    EXPECT_EQ(dashed.exitCode, 0) << dashed.err;
    EXPECT_TRUE(ReadBytes(folder.File("-out.png")) == filteredPicture);
}

struct RefusalCase {
    const char* what;
    std::string input;  // on standard input
    const char* output;
    int exitCode;
    std::vector<std::string> said;
};

TEST(ToolKinds, MismatchIsAUsageErrorSayingWhatWasFoundOnEachSide) {
    const std::string picture = MakePng({0, 8, false}), stream = MakeY4mStream("YUV4MPEG2 W8 H6", 1);
    const RefusalCase cases[] = {
        {"PNG into .y4m", picture, "out.y4m", 2,
         {"standard input holds a PNG picture", "out.y4m is named for a YUV4MPEG2 stream", "name it .png"}},
        {"y4m into .png", stream, "out.png", 2,
         {"standard input holds a YUV4MPEG2 stream", "out.png is named for a PNG picture", "name it .y4m"}},
        {"an output name of no kind", picture, "out.bmp", 2,
         {"out.bmp: cannot tell the output's kind", ".png or .y4m"}},
        {"neither kind", "GIF89a and so on", "out.png", 1,
         {"standard input: neither a PNG picture nor a YUV4MPEG2 stream (it begins \"GIF89a and\")"}},
        {"binary bytes", std::string("\x00\x01PNG\n", 6), "out.png", 1, {"(it begins \"\\x00\\x01PNG\\x0a\")"}},
        {"an empty input", "", "out.png", 1, {"standard input: empty input"}},
        {"y4m magic without its space", "YUV4MPEG2\n", "out.y4m", 1, {"neither a PNG picture"}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const ToolRun run = RunTool({"-", folder.File(c.output)}, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode);
        for (const std::string& part : c.said) EXPECT_TRUE(Contains(run.err, part)) << run.err;
        EXPECT_TRUE(folder.Entries().empty());
    }
}

// The summary line gives the size and the count of pixels whose samples the
// filter changed, as a decoder sees them.
TEST(ToolKinds, PngRunPrintsASummaryLineUnlessQuiet) {
    TempFolder folder;
    const std::string picture = MakePng({6, 16, false, 31, 17}, 3);
    WriteBytes(folder.File("in.png"), picture);
    const ToolRun run = RunTool({folder.File("in.png"), folder.File("out.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const DecodedPng in = DecodeForComparison(picture), out = DecodeForComparison(ReadBytes(folder.File("out.png")));
    ASSERT_EQ(in.rgba.size(), out.rgba.size());
    int changed = 0;
    for (size_t i = 0; i < in.rgba.size(); i += 8) changed += std::memcmp(&in.rgba[i], &out.rgba[i], 8) != 0;
    ASSERT_GT(changed, 0);
    unsigned width = 0, height = 0;
    long long count = -1, pixels = -1;
    double percent = -1, seconds = -1;
    char end = 0;
    ASSERT_EQ(std::sscanf(run.err.c_str(), "morvinta: %ux%u picture, %lld of %lld pixels changed (%lf%%) in %lf s%c",
                          &width, &height, &count, &pixels, &percent, &seconds, &end),
              7)
        << run.err;
    EXPECT_EQ(width, 31u);
    EXPECT_EQ(height, 17u);
    EXPECT_EQ(pixels, 527);
    EXPECT_EQ(count, changed);
    EXPECT_NEAR(percent, 100.0 * changed / 527, 0.05);
    EXPECT_EQ(end, '\n');
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;

    // With --show-edges the line counts the pixels on an edge, white in the
    // map, rather than the pixels changed, which would be nearly all.
    const ToolRun edges = RunTool({"--show-edges", folder.File("in.png"), folder.File("edges.png")});
    ASSERT_EQ(edges.exitCode, 0) << edges.err;
    const DecodedPng map = DecodeForComparison(ReadBytes(folder.File("edges.png")));
    int white = 0, black = 0;
    for (size_t i = 0; i < map.rgba.size(); i += 8) {
        white += map.rgba[i] == 0xff && map.rgba[i + 1] == 0xff;
        black += map.rgba[i] == 0 && map.rgba[i + 1] == 0;
    }
    ASSERT_EQ(white + black, 527);
    ASSERT_GT(white, 0);
    ASSERT_EQ(std::sscanf(edges.err.c_str(), "morvinta: %ux%u picture, %lld of %lld pixels on an edge (%lf%%) in %lf s%c",
                          &width, &height, &count, &pixels, &percent, &seconds, &end),
              7)
        << edges.err;
    EXPECT_EQ(count, white);
    EXPECT_NEAR(percent, 100.0 * white / 527, 0.05);

    for (const char* quiet : {"-q", "--quiet"}) {
        const ToolRun silent = RunTool({quiet, folder.File("in.png"), folder.File("out.png")});
        EXPECT_EQ(silent.exitCode, 0);
        EXPECT_EQ(silent.err, "") << quiet;
    }
}

}  // namespace
