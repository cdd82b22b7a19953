// Outputs that cannot be written whole: a full file system, the file-size
// limit, a full device. Each is status 1 with a message; no temporary file
// stays and an existing output is left as it was.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "png_fixtures.h"
#include "run_tool.h"
#include "temp_folder.h"
#include "y4m_fixtures.h"

namespace {

// Inputs whose outputs are far larger than the room they are given: random
// samples do not compress.
struct LargeInput {
    const char* name;
    std::string bytes;
};

std::vector<LargeInput> LargeInputs() {
    return {{"in.png", MakePng({2, 8, false, 160, 160}, 5)},
            {"in.y4m", MakeY4mStream("YUV4MPEG2 W160 H160 C444", 3)}};
}

std::string OutputName(const std::string& input) { return "out" + input.substr(2); }

// Writes each large input into `outputFolder` under `limits`, over an output
// that is already there, and checks the refusal.
void ExpectRefusedEverywhere(const std::string& outputFolder, const ToolLimits& limits, const char* reason) {
    TempFolder inputs;
    for (const LargeInput& input : LargeInputs()) {
        SCOPED_TRACE(input.name);
        WriteBytes(inputs.File(input.name), input.bytes);
        const std::string output = outputFolder + "/" + OutputName(input.name);
        WriteBytes(output, "old");
        const ToolRun run = RunTool({"--quiet", inputs.File(input.name), output}, "", limits);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("morvinta: " + output + ": write error: " + reason), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(output), "old");
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(outputFolder)) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{OutputName(input.name)});
        std::filesystem::remove(output);
    }
}

TEST(WriteErrors, OverTheFileSizeLimit) {
    TempFolder folder;
    ToolLimits limits;
    limits.fileSize = 16 * 1024;
    ExpectRefusedEverywhere(folder.path.string(), limits, std::strerror(EFBIG));
}

// A small tmpfs of its own, mounted for the test and unmounted after it.
struct SmallFileSystem {
    TempFolder folder;
    bool mounted = false;
    std::string error;
    explicit SmallFileSystem(const char* size) {
        const std::string options = std::string("size=") + size;
        mounted = ::mount("tmpfs", folder.path.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted) error = std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (mounted) ::umount(folder.path.c_str());
    }
};

TEST(WriteErrors, OnAFullFileSystem) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root; run the tests as root to check this";
    SmallFileSystem small("64k");
    if (!small.mounted) GTEST_SKIP() << "cannot mount a tmpfs here (" << small.error << ")";
    ExpectRefusedEverywhere(small.folder.path.string(), {}, std::strerror(ENOSPC));
}

// A device that is always full, as the output and as standard output.
TEST(WriteErrors, OnAFullDevice) {
    TempFolder folder;
    for (const LargeInput& input : LargeInputs()) {
        SCOPED_TRACE(input.name);
        WriteBytes(folder.File(input.name), input.bytes);
        const ToolRun named = RunTool({"--quiet", folder.File(input.name), "/dev/full"});
        EXPECT_EQ(named.exitCode, 1);
        EXPECT_NE(named.err.find("morvinta: /dev/full: write error: No space left on device"), std::string::npos)
            << named.err;
        const int full = ::open("/dev/full", O_WRONLY);
        ASSERT_GE(full, 0);
        TempFolder scratch;
        const pid_t pid = StartTool({"--quiet", folder.File(input.name), "-"}, -1, scratch, full);
        ::close(full);
        const ToolRun standard = WaitTool(pid, scratch);
        EXPECT_EQ(standard.exitCode, 1);
        EXPECT_NE(standard.err.find("morvinta: standard output: write error: No space left on device"),
                  std::string::npos)
            << standard.err;
    }
}

}  // namespace
