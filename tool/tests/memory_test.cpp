// What the tool holds while it filters: frame slots and one strip buffer per
// thread, each had when a frame needs it; when the memory cannot be had, the
// run fails with status 1, says why and leaves no output behind.
#include <gtest/gtest.h>

#include <string>

#include "run_tool.h"
#include "temp_folder.h"


namespace {

// 256 threads each want a strip buffer of about 2 MB for frames 16384 wide:
// far more than a 400 MB address space leaves once the threads have their
// 256 KB stacks.
TEST(ToolMemory, StripBuffersThatCannotBeHadAreReported) {
    if (kSanitized) GTEST_SKIP() << "address-space limits do not apply under a sanitizer";
    TempFolder folder;
    const std::string header = "YUV4MPEG2 W16384 H16 Cmono\n";
    WriteBytes(folder.File("in.y4m"), header + "FRAME\n" + std::string(16384 * 16, '\x50'));
    const ToolLimits limits{400u << 20, 256u << 10};
    const ToolRun run = RunTool({"--threads", "256", folder.File("in.y4m"), folder.File("out.y4m")}, "", limits);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(folder.File("in.y4m") + ": not enough memory for 256 strip buffers"), std::string::npos)
        << run.err;
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"in.y4m"}));
    // With a few threads the same frame goes through under the same limit.
    const ToolRun few = RunTool({"--threads", "4", "--quiet", folder.File("in.y4m"), folder.File("out.y4m")}, "",
                                limits);
    EXPECT_EQ(few.exitCode, 0) << few.err;
}

}  // namespace
