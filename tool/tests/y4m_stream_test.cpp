// YUV4MPEG2 runs of the built tool: bad headers and truncated streams, exact
// pass-through, standard input and output, and what is left after a failure
// or a signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "run_tool.h"
#include "temp_folder.h"
#include "y4m_fixtures.h"

namespace {

struct BadStream {
    const char* what;
    std::string bytes;
    const char* message;  // part of what the tool must say
};

// Plain FRAME headers and a fixed fill, so that every offset is easy to tell.
std::string PlainStream(const std::string& header, int frames, size_t frameBytes) {
    std::string stream = header + "\n";
    for (int i = 0; i < frames; ++i) stream += "FRAME\n" + std::string(frameBytes, static_cast<char>(100 + i));
    return stream;
}

TEST(Y4mStream, MalformedInputFailsWithStatusOneAndSaysWhy) {
    const std::string header = "YUV4MPEG2 W8 H4 F25:1 C420jpeg";
    const size_t frameBytes = 8 * 4 + 2 * 4 * 2;
    const std::string good = PlainStream(header, 3, frameBytes);
    const size_t headerSize = header.size() + 1, frameSize = 6 + frameBytes;
    const BadStream cases[] = {
        {"empty input", "", "empty input"},
        {"bad magic", "YUV4MPEG W8 H4\nFRAME\n", "neither a PNG picture nor a YUV4MPEG2 stream"},
        {"a PNG signature and nothing of a picture", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, 'x'),
         "bad PNG"},
        {"missing W", "YUV4MPEG2 H4 F25:1\n", "missing W"},
        {"missing H", "YUV4MPEG2 W8 F25:1\n", "missing H"},
        {"zero W", "YUV4MPEG2 W0 H4\n", "frame size 0x4 is empty"},
        {"zero H", "YUV4MPEG2 W8 H0\n", "frame size 8x0 is empty"},
        {"non-numeric W", "YUV4MPEG2 W8x H4\n", "header field W is not a valid size: 8x"},
        {"huge W x H", "YUV4MPEG2 W65536 H65536\n", "frame size 65536x65536 is too large (at most 268435456 pixels)"},
        {"W beyond any integer", "YUV4MPEG2 W99999999999999999999 H4\n", "header field W is not a valid size"},
        {"unknown C", "YUV4MPEG2 W8 H4 C411\n", "unsupported colour space C411"},
        {"unknown colour range", "YUV4MPEG2 W8 H4 XCOLORRANGE=MPEG\n", "unsupported XCOLORRANGE value MPEG"},
        {"field without value", "YUV4MPEG2 W8 H4 F\n", "header field F has no value"},
        {"over-long header", "YUV4MPEG2 W8 H4 X" + std::string(5000, 'a') + "\n", "stream header longer than 4096 bytes"},
        {"header without newline", "YUV4MPEG2 W8 H4", "truncated stream header"},
        {"bad frame header", good.substr(0, headerSize) + "FRAMEX\n",
         "frame 1: expected a frame header (FRAME), found \"FRAMEX\\x0a\""},
        {"bad frame header, long", good.substr(0, headerSize) + "FRAMEX" + std::string(5000, 'x'),
         "frame 1: expected a frame header (FRAME), found \"FRAMEXxxxxxx\"\n"},
        {"binary data for a frame header", good.substr(0, headerSize) + std::string(5000, '\x01'),
         "frame 1: expected a frame header (FRAME), found \"\\x01\\x01"},
        {"frames longer than the header says", PlainStream(header, 2, frameBytes + 4),
         "frame 2: expected a frame header (FRAME), found \"ddddFRAME\\x0aee\" (frame 1 may be shorter or longer than the 48 "
         "bytes that the stream header's W, H and C call for"},
        // Control bytes, invisible in a message, are named with where they stand.
        {"a header with CR LF line ends", "YUV4MPEG2 W8 H4 C420jpeg\r\nFRAME\r\n",
         "the stream header holds a carriage return (byte 0x0d) at byte 25, after \"C420jpeg\"; a header is printable "
         "text, its fields separated by spaces, ended by a newline alone (was the file saved with Windows line ends?)"},
        {"a NUL byte in a header", std::string("YUV4MPEG2 W64\0 H48\n", 19),
         "the stream header holds a NUL byte (0x00) at byte 14, after \"W64\""},
        {"a tab between fields", "YUV4MPEG2 W8\tH4\n", "the stream header holds a tab (byte 0x09) at byte 13"},
        {"a frame header with CR LF", good.substr(0, headerSize) + "FRAME\r\n" + good.substr(headerSize + 6),
         "frame 1: its header holds a carriage return (byte 0x0d) after \"FRAME\", where a space or a newline should "
         "be (was the file saved with Windows line ends?)"},
        // A frame header's fields are copied into the output: the same rule holds for them.
        {"a frame header's field with CR LF", good.substr(0, headerSize) + "FRAME Ip\r\n" + good.substr(headerSize + 6),
         "frame 1's header holds a carriage return (byte 0x0d) at byte 9, after \"Ip\"; a header is printable text, "
         "its fields separated by spaces, ended by a newline alone (was the file saved with Windows line ends?)"},
        {"a NUL byte and a terminal escape in a frame header",
         good.substr(0, headerSize + frameSize) + std::string("FRAME X\0\x1b[31m\n", 14) +
             good.substr(headerSize + frameSize + 6),
         "frame 2's header holds a NUL byte (0x00) at byte 8, after \"X\""},
        {"a terminal escape in a frame header", good.substr(0, headerSize) + "FRAME I\x1b[31m\n" + good.substr(headerSize + 6),
         "frame 1's header holds byte 0x1b at byte 8, after \"I\""},
        {"bytes past ASCII in a size", "YUV4MPEG2 W6\xc3\xa4 H4\n", "header field W is not a valid size: 6\\xc3\\xa4"},
        {"over-long frame header", good.substr(0, headerSize) + "FRAME " + std::string(5000, 'b') + "\n",
         "frame 1: frame header longer than 4096 bytes"},
        {"truncated frame header", good.substr(0, headerSize + 2 * frameSize + 3), "truncated frame 3"},
        {"truncated frame data", good.substr(0, good.size() - 1), "truncated frame 3 (got 47 of 48 bytes)"},
    };
    for (const BadStream& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = RunTool({"--quiet", "-", "-"}, c.bytes);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(std::string("morvinta: standard input: ") + c.message), std::string::npos) << run.err;
    }
}

// A header may claim frames of up to 2^28 pixels; what the tool holds must
// follow the frames that actually arrive, not the claim.
TEST(Y4mStream, MemoryFollowsTheFramesThatArrive) {
    const std::string header = "YUV4MPEG2 W16384 H16384 Cmono\n";
    const struct {
        const char* what;
        std::string tail;
        int exitCode;
        const char* said;
    } cases[] = {
        {"no frames", "", 0, "0 frames"},
        {"one short frame", "FRAME\n" + std::string(1000, 'x'), 1, "truncated frame 1 (got 1000 of 268435456 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = RunTool({"-", "-"}, header + c.tail);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.out, header);
        // The child's peak counts the pages it shared with this process
        // before exec, which a sanitizer's quarantine of freed memory swells
        // past the bound after the larger tests; unsanitized, this process
        // is small and the peak is the tool's.
        if (!kSanitized) {
            EXPECT_LT(run.maxRssKb, 256 * 1024);
        }
    }
}

TEST(Y4mStream, TruncatedStreamKeepsTheWholeFramesOnStandardOutput) {
    const size_t frameSize = 6 + 3 * 32;
    const std::string stream = PlainStream("YUV4MPEG2 W8 H4 C444", 5, frameSize - 6);
    const ToolRun run = RunTool({"--quiet", "--angle-mask", "45", "-", "-"}, stream.substr(0, stream.size() - 10));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("truncated frame 5"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, stream.substr(0, stream.size() - frameSize));
}

TEST(Y4mStream, FailureLeavesNoOutputFile) {
    TempFolder folder;
    const std::string stream = PlainStream("YUV4MPEG2 W8 H4", 4, 48);
    WriteBytes(folder.File("cut.y4m"), stream.substr(0, stream.size() - 1));
    WriteBytes(folder.File("bad.y4m"), "YUV4MPEG2 W8 H4 C999\n");
    for (const char* input : {"cut.y4m", "bad.y4m", "missing.y4m"}) {
        const ToolRun run = RunTool({folder.File(input), folder.File("out.y4m")});
        EXPECT_EQ(run.exitCode, 1) << input;
        EXPECT_NE(run.err.find(folder.File(input)), std::string::npos) << run.err;
    }
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"bad.y4m", "cut.y4m"}));
}

// Every colour space and both ranges, with odd sizes so that plane sizes
// round up: with no pixel qualifying, the output is the input byte for byte.
TEST(Y4mStream, NothingQualifyingCopiesEveryFormatExactly) {
    const char* colourSpaces[] = {"420jpeg", "420mpeg2", "420paldv", "420",    "422",    "444",   "mono",
                                  "420p10",  "420p12",   "420p16",   "422p10", "422p12", "422p16", "444p10",
                                  "444p12",  "444p16",   "mono10",   "mono12", "mono16"};
    TempFolder folder;
    for (const char* c : colourSpaces) {
        for (const char* range : {"", " XCOLORRANGE=FULL", " XCOLORRANGE=LIMITED"}) {
            const std::string header = std::string("YUV4MPEG2 W13 H7 F30000:1001 Ib A1:1 C") + c + range + " XFOO=bar";
            SCOPED_TRACE(header);
            const std::string stream = MakeY4mStream(header, 2);
            ASSERT_FALSE(stream.empty());
            WriteBytes(folder.File("in.y4m"), stream);
            const ToolRun run = RunTool({"--quiet", "--angle-mask", "45", folder.File("in.y4m"), folder.File("out.y4m")});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_TRUE(ReadBytes(folder.File("out.y4m")) == stream);
        }
    }
    // A stream without a C tag is 420jpeg: its frames have 4:2:0 planes.
    const std::string bare = MakeY4mStream("YUV4MPEG2 W6 H4", 2);
    EXPECT_EQ(bare.size(), std::string("YUV4MPEG2 W6 H4\nFRAME\nFRAME Ixyz\n").size() + 2 * (24 + 2 * 6));
    const ToolRun run = RunTool({"--quiet", "--angle-mask", "45", "-", "-"}, bare);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, bare);
}

// Hard-edged diagonal stripes in 4:2:0: the default settings must smooth them,
// and leave the samples of untouched pixels as they were.
TEST(Y4mStream, SmoothsThroughStandardInputAndOutput) {
    const int w = 16, h = 12;
    std::string stream = "YUV4MPEG2 W16 H12 C420jpeg\n";
    for (int frame = 0; frame < 3; ++frame) {
        stream += "FRAME\n";
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) stream.push_back(static_cast<char>(((x + 2 * y) / 5) % 2 ? 235 : 16));
        }
        stream += std::string(2 * (w / 2) * (h / 2), static_cast<char>(128));
    }
    const ToolRun run = RunTool({"-", "-"}, stream);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.out.size(), stream.size());
    EXPECT_NE(run.out, stream);
    EXPECT_NE(run.err.find("morvinta: 3 frames in "), std::string::npos) << run.err;
    const size_t headerSize = std::string("YUV4MPEG2 W16 H12 C420jpeg\n").size();
    int smoothed = 0;
    for (size_t i = headerSize + 6; i < headerSize + 6 + w * h; ++i) {
        const unsigned char in = static_cast<unsigned char>(stream[i]), out = static_cast<unsigned char>(run.out[i]);
        if (in != out) ++smoothed;
        EXPECT_TRUE(out == in || (out > 16 && out < 235)) << "sample " << i;
    }
    EXPECT_GT(smoothed, 0);
    // Chroma is flat and stays so.
    EXPECT_EQ(run.out.substr(headerSize + 6 + w * h, 2 * 48), stream.substr(headerSize + 6 + w * h, 2 * 48));
}

void WriteToFd(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// The tool is stopped while it waits for more input: neither the temporary
// file nor the output may remain.
TEST(Y4mStream, SignalsLeaveNoOutputFile) {
    for (int signal : {SIGINT, SIGTERM, SIGPIPE, SIGHUP}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        TempFolder folder;
        TempFolder scratch;
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = StartTool({"--quiet", "-", folder.File("out.y4m")}, pipeFds[0], scratch);
        ::close(pipeFds[0]);
        WriteToFd(pipeFds[1], MakeY4mStream("YUV4MPEG2 W8 H4", 2));
        // Wait until the tool has its temporary file open.
        for (int i = 0; i < 500 && folder.Entries().empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(folder.Entries().size(), 1u);
        ::kill(pid, signal);
        const ToolRun run = WaitTool(pid, scratch);
        ::close(pipeFds[1]);
        EXPECT_EQ(run.signal, signal);
        EXPECT_TRUE(folder.Entries().empty()) << folder.Entries().front();
    }
}

// A signal the tool was started to ignore (SIGINT of a background job,
// SIGHUP under nohup) stays ignored, and the run goes on to the end.
TEST(Y4mStream, SignalsIgnoredAtStartStayIgnored) {
    const std::string stream = MakeY4mStream("YUV4MPEG2 W8 H4", 2);
    const size_t half = stream.size() / 2;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        TempFolder folder;
        TempFolder scratch;
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        const pid_t pid = StartTool({"--quiet", "--angle-mask", "45", "-", folder.File("out.y4m")}, pipeFds[0],
                                    scratch, -1, {signal});
        ::close(pipeFds[0]);
        WriteToFd(pipeFds[1], stream.substr(0, half));
        for (int i = 0; i < 500 && folder.Entries().empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Delivered before the tool can read what follows.
        ::kill(pid, signal);
        WriteToFd(pipeFds[1], stream.substr(half));
        ::close(pipeFds[1]);
        const ToolRun run = WaitTool(pid, scratch);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(ReadBytes(folder.File("out.y4m")) == stream);
    }
}

TEST(Y4mStream, OutputGetsTheUsualPermissions) {
    TempFolder folder;
    WriteBytes(folder.File("in.y4m"), MakeY4mStream("YUV4MPEG2 W8 H4", 1));
    const mode_t previous = ::umask(027);
    const ToolRun run = RunTool({"--quiet", folder.File("in.y4m"), folder.File("out.y4m")});
    ::umask(previous);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(::stat(folder.File("out.y4m").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"in.y4m", "out.y4m"}));
}

// Threads that cannot be started are a failure that says so, not a crash:
// with each thread reserving 400 MB of stack in 700 MB of address space, the
// pool's 256 threads cannot start, nor the stream's second one.
TEST(Y4mStream, ThreadsThatCannotStartAreReported) {
    if (kSanitized) GTEST_SKIP() << "address-space limits do not apply under a sanitizer";
    TempFolder folder;
    WriteBytes(folder.File("in.y4m"), MakeY4mStream("YUV4MPEG2 W8 H4", 2));
    const ToolLimits limits{700u << 20, 400u << 20};
    const ToolRun pool = RunTool({"--threads", "256", folder.File("in.y4m"), folder.File("out.y4m")}, "", limits);
    EXPECT_EQ(pool.exitCode, 1);
    EXPECT_NE(pool.err.find("morvinta: cannot start 256 threads: "), std::string::npos) << pool.err;
    const ToolRun stream = RunTool({"--threads", "1", folder.File("in.y4m"), folder.File("out.y4m")}, "", limits);
    EXPECT_EQ(stream.exitCode, 1);
    EXPECT_NE(stream.err.find("cannot start a thread: "), std::string::npos) << stream.err;
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"in.y4m"}));
}

// Written through a symbolic link, the output replaces the file the link
// names and the link stays; a name as long as the system allows still works.
TEST(Y4mStream, OutputThroughALinkOrUnderALongName) {
    TempFolder folder;
    const std::string stream = MakeY4mStream("YUV4MPEG2 W8 H4", 1);
    WriteBytes(folder.File("in.y4m"), stream);
    std::filesystem::create_directory(folder.File("sub"));
    WriteBytes(folder.File("sub/old.y4m"), "old");
    std::filesystem::create_symlink("sub/old.y4m", folder.File("link.y4m"));
    std::filesystem::create_symlink("gone.y4m", folder.File("sub/dangling.y4m"));
    const std::string longName = std::string(251, 'n') + ".y4m";
    for (const char* output : {"link.y4m", "sub/dangling.y4m", longName.c_str()}) {
        const ToolRun run = RunTool({"--quiet", "--angle-mask", "45", folder.File("in.y4m"), folder.File(output)});
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.y4m")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("sub/dangling.y4m")));
    EXPECT_EQ(ReadBytes(folder.File("sub/old.y4m")), stream);
    EXPECT_EQ(ReadBytes(folder.File("sub/gone.y4m")), stream);
    EXPECT_EQ(ReadBytes(folder.File(longName)), stream);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"in.y4m", "link.y4m", longName, "sub"}));
}

// An output that is a named pipe, or a link to one, is written into the pipe
// and stays a pipe.
TEST(Y4mStream, OutputToANamedPipeGoesIntoThePipe) {
    TempFolder folder;
    const std::string stream = MakeY4mStream("YUV4MPEG2 W8 H4", 1);
    WriteBytes(folder.File("in.y4m"), stream);
    ASSERT_EQ(::mkfifo(folder.File("pipe.y4m").c_str(), 0600), 0);
    std::filesystem::create_symlink("pipe.y4m", folder.File("link.y4m"));
    for (const char* output : {"pipe.y4m", "link.y4m"}) {
        SCOPED_TRACE(output);
        // Held open for reading, the pipe takes the small stream without waiting.
        const int reader = ::open(folder.File("pipe.y4m").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const ToolRun run = RunTool({"--quiet", "--angle-mask", "45", folder.File("in.y4m"), folder.File(output)});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::string got(stream.size() + 1, '\0');
        const ssize_t n = ::read(reader, got.data(), got.size());
        ::close(reader);
        got.resize(n > 0 ? static_cast<size_t>(n) : 0);
        EXPECT_TRUE(got == stream);
        EXPECT_EQ(std::filesystem::status(folder.File("pipe.y4m")).type(), std::filesystem::file_type::fifo);
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"in.y4m", "link.y4m", "pipe.y4m"}));
    }
}

}  // namespace
