// `morvinta shader`: the settings it writes into the shader, where it writes
// it, and its complaints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_tool.h"
#include "temp_folder.h"


namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The shader names the settings it was written for on its second line.
std::string WrittenBy(const std::string& shader) {
    // Without a newline, npos + 1 wraps to 0 and the whole text is returned; with only one, the
    // rest after it. Unexpected output thus fails the comparison instead of making substr throw.
    const size_t start = shader.find('\n') + 1;
    return shader.substr(start, shader.find('\n', start) - start);
}

TEST(ShaderCommand, WritesTheSettingsAsTheFilterRunsThem) {
    const struct {
        std::vector<std::string> args;
        std::string writtenBy;
    } cases[] = {
        {{"shader"},
         "// Written by: morvinta shader --threshold-a 96 --threshold-b 96 --angle-mask 8 --strength 128 --passes 1 "
         "--range limited"},
        // A lone threshold sets both, as for a picture; the options may stand before the command.
        {{"--threshold-b", "40", "shader", "--range", "full"},
         "// Written by: morvinta shader --threshold-a 40 --threshold-b 40 --angle-mask 8 --strength 128 --passes 1 "
         "--range full"},
        {{"shader", "--threshold-a", "10", "--threshold-b", "200", "--angle-mask", "0", "--strength", "256",
          "--passes", "8", "--show-edges", "--range", "limited"},
         "// Written by: morvinta shader --threshold-a 10 --threshold-b 200 --angle-mask 0 --strength 256 --passes 8 "
         "--show-edges --range limited"},
        // The reconstruction carries its own settings and not the smoothing's.
        {{"shader", "--method", "reconstruct", "--threshold-a", "10"},
         "// Written by: morvinta shader --method reconstruct --edge-threshold 80 --reach 16 --detail 100 "
         "--range limited"},
        {{"--method", "reconstruct", "--edge-threshold", "200", "--reach", "3", "--show-edges", "shader",
          "--detail", "40"},
         "// Written by: morvinta shader --show-edges --method reconstruct --edge-threshold 200 --reach 3 "
         "--detail 40 --range limited"},
        {{"shader", "--method", "reconstruct", "--detail", "0", "--range", "full"},
         "// Written by: morvinta shader --method reconstruct --edge-threshold 80 --reach 16 --detail 0 "
         "--range full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writtenBy);
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(WrittenBy(run.out), c.writtenBy);
        // The smoothing starts on the luma plane; the reconstruction on chroma, where it reads both planes.
        EXPECT_TRUE(Contains(run.out, Contains(c.writtenBy, "reconstruct") ? "\n//!HOOK CHROMA\n//!BIND HOOKED\n//!BIND LUMA\n"
                                                                          : "\n//!HOOK LUMA\n"));
    }
}

TEST(ShaderCommand, WritesAFileWithOutputAndSaysWhatItWrote) {
    TempFolder folder;
    const std::string path = folder.File("smooth.glsl");
    const ToolRun toFile = RunTool({"shader", "--passes", "2", "-o", path});
    EXPECT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_TRUE(Contains(toFile.err, "wrote " + path + ", 5 hooks in ")) << toFile.err;
    EXPECT_TRUE(Contains(toFile.err, "--glsl-shaders=" + path)) << toFile.err;
    const ToolRun toOutput = RunTool({"shader", "--passes", "2"});
    EXPECT_EQ(ReadBytes(path), toOutput.out);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>({"smooth.glsl"}));  // no temporary file left

    const ToolRun quiet = RunTool({"--quiet", "shader", "--output", path});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");

    // The detail step takes three hooks of the reconstruction's, and none at 0.
    const ToolRun reconstruct = RunTool({"shader", "--method", "reconstruct", "-o", path});
    EXPECT_TRUE(Contains(reconstruct.err, "wrote " + path + ", 7 hooks in ")) << reconstruct.err;
    const ToolRun withoutDetail = RunTool({"shader", "--method", "reconstruct", "--detail", "0", "-o", path});
    EXPECT_TRUE(Contains(withoutDetail.err, "wrote " + path + ", 4 hooks in ")) << withoutDetail.err;

    const ToolRun unwritable = RunTool({"shader", "-o", folder.File("missing/smooth.glsl")});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(Contains(unwritable.err, "missing/smooth.glsl")) << unwritable.err;
}

TEST(ShaderCommand, UsageErrorsExitTwoAndSayWhatToGive) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> said;
    } cases[] = {
        {{"shader", "--range", "tv"}, {"--range", "limited or full", "'tv'"}},
        {{"shader", "--range"}, {"--range needs a value: limited or full"}},
        {{"shader", "smooth.glsl"}, {"shader takes no INPUT or OUTPUT", "-o FILE"}},
        {{"shader", "--passes", "9"}, {"--passes", "1 to 8"}},
        {{"shader", "-o"}, {"--output needs a value"}},
        // An empty name is no file, as for a picture's OUTPUT.
        {{"shader", "-o", ""}, {"--output: an empty name", "- for standard output"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said.front());
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        for (const std::string& part : c.said) EXPECT_TRUE(Contains(run.err, part)) << run.err;
    }
}

}  // namespace
