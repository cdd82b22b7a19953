// Where the tool's output goes and what it leaves there: standard output by
// any of its names, pipes (enlarged, non-blocking, or with a reader that
// stops early) and the file an output replaces (its mode, owner and links,
// and files the user may not write).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "png_fixtures.h"
#include "run_tool.h"
#include "temp_folder.h"
#include "y4m_fixtures.h"

namespace {

struct Input {
    const char* name;
    std::string bytes;
};

// A picture and a stream, each more than twice what a pipe of 1 MiB holds,
// so that a writer must wait for its reader.
const std::vector<Input>& LargeInputs() {
    static const std::vector<Input> inputs = {
        {"in.png", MakePng({2, 8, false, 1000, 800}, 3)},
        {"in.y4m", MakeY4mStream("YUV4MPEG2 W320 H240 C444", 12)},
    };
    return inputs;
}

std::string OutputName(const std::string& input) { return "out" + input.substr(2); }

// Everything a pipe's read end gives until every writer has closed it.
std::string ReadToEnd(int fd) {
    std::string got;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
        if (n < 0 && errno != EINTR) break;
    }
    return got;
}

// The buffer the tool should leave a pipe with: 1 MiB, or the system's limit when lower.
int WantedPipeBytes() {
    long limit = 1 << 20;
    if (std::FILE* file = std::fopen("/proc/sys/fs/pipe-max-size", "r")) {
        if (std::fscanf(file, "%ld", &limit) != 1) limit = 1 << 20;
        std::fclose(file);
    }
    return static_cast<int>(limit < (1 << 20) ? limit : (1 << 20));
}

// Runs the tool with its standard output the write end of a pipe, read here
// `readDelay` after the start; `nonBlocking` sets O_NONBLOCK on that end, as
// a parent may. Returns the run and what came through; `pipeBytes` is the
// buffer the pipe had once the tool had run.
ToolRun RunIntoPipe(const std::vector<std::string>& args, std::string& through, int& pipeBytes,
                    bool nonBlocking = false, std::chrono::milliseconds readDelay = {}) {
    TempFolder scratch;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    if (nonBlocking) ::fcntl(pipeFds[1], F_SETFL, ::fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK);
    const pid_t pid = StartTool(args, -1, scratch, pipeFds[1]);
    ::close(pipeFds[1]);
    std::this_thread::sleep_for(readDelay);
    through = ReadToEnd(pipeFds[0]);
    pipeBytes = ::fcntl(pipeFds[0], F_GETPIPE_SZ);
    ::close(pipeFds[0]);
    return WaitTool(pid, scratch);
}

// What the tool writes to "-" with standard output a file: the reference.
std::string Reference(const std::string& inputPath) {
    const ToolRun run = RunTool({"--quiet", inputPath, "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

// /dev/stdout and its other names are standard output, written as "-" is,
// whether it is a pipe or a file.
TEST(OutputTargets, StandardOutputByItsOtherNames) {
    TempFolder folder;
    for (const Input& input : LargeInputs()) {
        WriteBytes(folder.File(input.name), input.bytes);
        const std::string want = Reference(folder.File(input.name));
        for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
            SCOPED_TRACE(std::string(input.name) + " to " + name);
            std::string through;
            int pipeBytes = 0;
            const ToolRun piped = RunIntoPipe({"--quiet", folder.File(input.name), name}, through, pipeBytes);
            EXPECT_EQ(piped.exitCode, 0) << piped.err;
            EXPECT_TRUE(through == want);
            const ToolRun toFile = RunTool({"--quiet", folder.File(input.name), name});
            EXPECT_EQ(toFile.exitCode, 0) << toFile.err;
            EXPECT_TRUE(toFile.out == want);
        }
    }
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"in.png", "in.y4m"}));
}

// A shell's `>> log` appends what the tool writes to standard output by any
// of its names, whichever command writes it: nothing of the log is lost and
// no file is put in its place.
TEST(OutputTargets, StandardOutputByNameAppendsWhereTheShellAppends) {
    TempFolder folder;
    const Input& picture = LargeInputs()[0];
    WriteBytes(folder.File(picture.name), picture.bytes);
    const struct {
        const char* what;
        std::vector<std::string> args;  // the output's name follows
        std::string written;
    } commands[] = {
        {"a picture", {"--quiet", folder.File(picture.name)}, Reference(folder.File(picture.name))},
        {"the shader", {"--quiet", "shader", "-o"}, RunTool({"shader"}).out},
    };
    const std::string earlier = "an earlier line of the log\n";
    for (const auto& command : commands) {
        for (const char* name : {"/dev/stdout", "/proc/self/fd/1"}) {
            SCOPED_TRACE(std::string(command.what) + " to " + name);
            const std::string log = folder.File("log.txt");
            WriteBytes(log, earlier);
            const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            ASSERT_GE(appending, 0);
            std::vector<std::string> args = command.args;
            args.push_back(name);
            TempFolder scratch;
            const pid_t pid = StartTool(args, -1, scratch, appending);
            ::close(appending);
            const ToolRun run = WaitTool(pid, scratch);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_FALSE(command.written.empty());
            EXPECT_TRUE(ReadBytes(log) == earlier + command.written);
            struct stat info {};
            EXPECT_EQ(::lstat(log.c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
        }
    }
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"in.png", "log.txt"}));
}

// Every pipe the tool reads or writes gets a buffer of 1 MiB (or the
// system's limit): standard input and output and a named pipe.
TEST(OutputTargets, PipesAreEnlarged) {
    TempFolder folder;
    const Input& stream = LargeInputs()[1];
    WriteBytes(folder.File(stream.name), stream.bytes);
    const std::string want = Reference(folder.File(stream.name));

    std::string through;
    int outputPipe = 0;
    const ToolRun out = RunIntoPipe({"--quiet", folder.File(stream.name), "-"}, through, outputPipe);
    EXPECT_EQ(out.exitCode, 0) << out.err;
    EXPECT_TRUE(through == want);
    EXPECT_EQ(outputPipe, WantedPipeBytes()) << "standard output";

    TempFolder scratch;
    int inputFds[2];
    ASSERT_EQ(::pipe2(inputFds, O_CLOEXEC), 0);
    const pid_t pid = StartTool({"--quiet", "-", folder.File("out.y4m")}, inputFds[0], scratch);
    ::close(inputFds[0]);
    for (size_t done = 0; done < stream.bytes.size();) {
        const ssize_t n = ::write(inputFds[1], stream.bytes.data() + done, stream.bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const int inputPipe = ::fcntl(inputFds[1], F_GETPIPE_SZ);
    ::close(inputFds[1]);
    const ToolRun in = WaitTool(pid, scratch);
    EXPECT_EQ(in.exitCode, 0) << in.err;
    EXPECT_TRUE(ReadBytes(folder.File("out.y4m")) == want);
    EXPECT_EQ(inputPipe, WantedPipeBytes()) << "standard input";

    ASSERT_EQ(::mkfifo(folder.File("named.y4m").c_str(), 0600), 0);
    TempFolder namedScratch;
    const pid_t writer = StartTool({"--quiet", folder.File(stream.name), folder.File("named.y4m")}, -1, namedScratch);
    const int reader = ::open(folder.File("named.y4m").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(ReadToEnd(reader) == want);
    EXPECT_EQ(::fcntl(reader, F_GETPIPE_SZ), WantedPipeBytes()) << "a named pipe";
    ::close(reader);
    const ToolRun named = WaitTool(writer, namedScratch);
    EXPECT_EQ(named.exitCode, 0) << named.err;
}

// A parent may hand over a standard output it set O_NONBLOCK on: the tool
// waits for the pipe to take more rather than failing when it is full.
TEST(OutputTargets, NonBlockingStandardOutputIsWaitedFor) {
    TempFolder folder;
    for (const Input& input : LargeInputs()) {
        SCOPED_TRACE(input.name);
        WriteBytes(folder.File(input.name), input.bytes);
        const std::string want = Reference(folder.File(input.name));
        ASSERT_GT(want.size(), size_t{2} << 20);
        std::string through;
        int pipeBytes = 0;
        const ToolRun run = RunIntoPipe({"--quiet", folder.File(input.name), "-"}, through, pipeBytes, true,
                                        std::chrono::milliseconds(300));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(through == want) << through.size() << " of " << want.size() << " bytes came through";
    }
}

// One rule for both kinds when the reader of the output stops early (| head):
// the tool ends quietly by SIGPIPE, as cat does; where SIGPIPE is ignored it
// says so and ends with status 1.
TEST(OutputTargets, AReaderThatStopsEarlyEndsTheRunAsItEndsCat) {
    TempFolder folder;
    for (const Input& input : LargeInputs()) {
        WriteBytes(folder.File(input.name), input.bytes);
        for (const bool ignored : {false, true}) {
            SCOPED_TRACE(std::string(input.name) + (ignored ? ", SIGPIPE ignored" : ""));
            TempFolder scratch;
            int pipeFds[2];
            ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
            const pid_t pid = StartTool({folder.File(input.name), "-"}, -1, scratch, pipeFds[1],
                                        ignored ? std::vector<int>{SIGPIPE} : std::vector<int>{});
            ::close(pipeFds[1]);
            char first[100];
            EXPECT_GT(::read(pipeFds[0], first, sizeof first), 0);
            ::close(pipeFds[0]);
            const ToolRun run = WaitTool(pid, scratch);
            if (ignored) {
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(run.err, "morvinta: standard output: write error: Broken pipe\n");
            } else {
                EXPECT_EQ(run.signal, SIGPIPE);
                EXPECT_EQ(run.err, "");
            }
        }
    }
}

struct ReplaceCase {
    const char* what;
    mode_t mode;  // of the file replaced
    bool others;  // owned by another user than the one who runs the tool
};

// A file replaced keeps its mode and, where the user may give it, its
// owner; hard links to it are split: the name written gets the new file,
// the other names keep the old one.
TEST(OutputTargets, AReplacedFileKeepsItsModeAndOwner) {
    const passwd* nobody = ::getpwnam("nobody");
    const bool root = ::geteuid() == 0;
    const ReplaceCase cases[] = {
        {"0600", 0600, false}, {"0640", 0640, false}, {"0755", 0755, false}, {"0664, another owner's", 0664, true}};
    for (const Input& input : LargeInputs()) {
        for (const ReplaceCase& c : cases) {
            SCOPED_TRACE(std::string(input.name) + ", " + c.what);
            if (c.others && (!root || nobody == nullptr)) {
                std::cout << "[ SKIPPED  ] " << c.what << ": giving a file to another user needs root\n";
                continue;
            }
            TempFolder folder;
            WriteBytes(folder.File(input.name), input.bytes);
            const std::string output = folder.File(OutputName(input.name));
            WriteBytes(output, "old");
            ASSERT_EQ(::chmod(output.c_str(), c.mode), 0);
            if (c.others) {
                ASSERT_EQ(::chown(output.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
            }
            ASSERT_EQ(::link(output.c_str(), folder.File("second-name").c_str()), 0);
            const ToolRun run = RunTool({"--quiet", folder.File(input.name), output});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            struct stat info {};
            ASSERT_EQ(::stat(output.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, c.mode);
            EXPECT_EQ(info.st_uid, c.others ? nobody->pw_uid : ::geteuid());
            EXPECT_EQ(info.st_gid, c.others ? nobody->pw_gid : ::getegid());
            EXPECT_NE(ReadBytes(output), "old");
            EXPECT_EQ(ReadBytes(folder.File("second-name")), "old");
        }
    }
}

// A file the user may not write is not replaced, even where the folder would
// let the tool rename another file over it; nothing is left behind.
TEST(OutputTargets, AFileTheUserMayNotWriteIsRefused) {
    const passwd* nobody = ::getpwnam("nobody");
    const bool root = ::geteuid() == 0;
    if (root && nobody == nullptr) GTEST_SKIP() << "no user 'nobody' to run the tool as";
    for (const Input& input : LargeInputs()) {
        SCOPED_TRACE(input.name);
        TempFolder folder;
        // Open to all, without the sticky bit, as a shared folder may be.
        ASSERT_EQ(::chmod(folder.path.c_str(), 0777), 0);
        WriteBytes(folder.File(input.name), input.bytes);
        ASSERT_EQ(::chmod(folder.File(input.name).c_str(), 0644), 0);
        const std::string output = folder.File(OutputName(input.name));
        WriteBytes(output, "old");
        ASSERT_EQ(::chmod(output.c_str(), 0444), 0);
        ToolLimits asAnother;
        // As root, the tool runs as another user; as any other user, its own
        // read-only file is refused alike.
        if (root) {
            asAnother.user = nobody->pw_uid;
            asAnother.group = nobody->pw_gid;
        }
        const ToolRun run = RunTool({"--quiet", folder.File(input.name), output}, "", asAnother);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "morvinta: " + output + ": cannot replace it: you have no permission to write it (its mode "
                           "is -r--r--r--, 0444); make it writable, or write another OUTPUT\n");
        EXPECT_EQ(ReadBytes(output), "old");
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{input.name, OutputName(input.name)}));
    }
}

}  // namespace
