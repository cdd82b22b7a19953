// Runs over many inputs into a folder: a tree of PNG pictures and y4m
// streams with bad files among them, with and without --keep-going, against
// the tool's single-file outputs; the command lines refused before anything
// is written; runs stopped by SIGINT and killed by SIGKILL half way and then
// resumed; the progress bar on a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "png_fixtures.h"
#include "run_tool.h"
#include "temp_folder.h"
#include "y4m_fixtures.h"

namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void Put(const TempFolder& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(fs::path(folder.File(name)).parent_path());
    WriteBytes(folder.File(name), bytes);
}

// Every file under `root`, by its path within it.
std::map<std::string, std::string> FilesUnder(const fs::path& root) {
    std::map<std::string, std::string> files;
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = ReadBytes(entry.path());
    }
    return files;
}

bool HasTemporaries(const fs::path& root) {
    for (const auto& [name, bytes] : FilesUnder(root)) {
        if (Contains(name, ".morvinta-")) return true;
    }
    return false;
}

// The records of --report: state, input, output, reason.
std::vector<std::vector<std::string>> Records(const std::string& report) {
    std::vector<std::string> fields;
    for (size_t start = 0, end; (end = report.find('\0', start)) != std::string::npos; start = end + 1) {
        fields.push_back(report.substr(start, end - start));
    }
    std::vector<std::vector<std::string>> records;
    for (size_t i = 0; i + 4 <= fields.size(); i += 4)
        records.push_back({fields.begin() + static_cast<long>(i), fields.begin() + static_cast<long>(i) + 4});
    return records;
}

// The tree of the first tests: pictures of several layouts and depths, one
// large enough to be split across the threads, streams of two formats, a cut
// PNG, a text named .y4m, and files a walk leaves alone.
struct Tree {
    TempFolder folder;
    std::vector<std::string> good = {"tree/a.png",          "tree/sub/b16.PNG",      "tree/sub/big.png",
                                     "tree/sub/deep/c.y4m", "tree/sub/deep/d10.y4m", "tree/z.png"};
    std::vector<std::string> bad = {"tree/sub/cut.png", "tree/sub/deep/text.y4m"};
    Tree() {
        Put(folder, "tree/a.png", MakePng({2, 8, false, 40, 30}, 1));
        Put(folder, "tree/sub/b16.PNG", MakePng({6, 16, false, 33, 17}, 2));
        Put(folder, "tree/sub/big.png", MakePng({0, 8, false, 1024, 520}, 3));
        Put(folder, "tree/sub/deep/c.y4m", MakeY4mStream("YUV4MPEG2 W64 H48 C420jpeg", 3, 4));
        Put(folder, "tree/sub/deep/d10.y4m", MakeY4mStream("YUV4MPEG2 W32 H16 C422p10", 2, 5));
        Put(folder, "tree/z.png", MakePng({4, 8, false, 20, 20}, 6));
        const std::string cut = MakePng({2, 8, false, 40, 30}, 7);
        Put(folder, "tree/sub/cut.png", cut.substr(0, cut.size() / 2));
        Put(folder, "tree/sub/deep/text.y4m", "not a stream\n");
        Put(folder, "tree/notes.txt", "left alone\n");
        Put(folder, "tree/.hidden.png", MakePng({2, 8, false, 8, 8}, 8));
    }
    std::string In(const std::string& name) const { return folder.File(name); }
    // The tool's output for one file on its own.
    std::string Single(const std::string& name) const {
        TempFolder scratch;
        const std::string output = scratch.File(fs::path(name).filename().string());
        const ToolRun run = RunTool({In(name), output});
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
        return ReadBytes(output);
    }
};

TEST(ToolBatch, KeepGoingFiltersEveryGoodFileAsAloneAndReportsTheBadOnes) {
    const Tree tree;
    const std::string out = tree.folder.File("out"), report = tree.folder.File("report");
    const ToolRun run =
        RunTool({"--threads", "3", "-r", "--keep-going", tree.In("tree"), "--output-dir", out, "--report", report});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, "6 done, 0 skipped, 2 failed of 8 files")) << run.err;
    EXPECT_TRUE(Contains(run.err, "tree/sub/cut.png: bad PNG")) << run.err;
    EXPECT_TRUE(Contains(run.err, "tree/sub/deep/text.y4m: neither a PNG picture nor a YUV4MPEG2 stream")) << run.err;
    const std::map<std::string, std::string> written = FilesUnder(out);
    ASSERT_EQ(written.size(), tree.good.size()) << run.err;  // no failed output, nothing hidden, no temporary
    for (const std::string& name : tree.good) {
        ASSERT_EQ(written.count(name), 1u) << name;
        EXPECT_TRUE(written.at(name) == tree.Single(name)) << name;
    }
    const auto records = Records(ReadBytes(report));
    ASSERT_EQ(records.size(), 8u);
    for (const auto& record : records) {
        const std::string name = fs::relative(record[1], tree.folder.path).string();
        const bool good = std::find(tree.good.begin(), tree.good.end(), name) != tree.good.end();
        EXPECT_EQ(record[0], good ? "done" : "failed") << name;
        EXPECT_EQ(record[2], (fs::path(out) / name).string());
        EXPECT_EQ(record[3].empty(), good) << name << ": " << record[3];
    }
}

TEST(ToolBatch, WithoutKeepGoingTheFirstFailureStopsTheRunWithNothingHalfWritten) {
    const Tree tree;
    const std::string out = tree.folder.File("out");
    // One thread takes the files in name order: a.png, then the folder sub,
    // whose b16.PNG and big.png come before cut.png.
    const ToolRun run = RunTool({"--threads", "1", "-r", tree.In("tree"), "--output-dir", out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "3 done, 0 skipped, 1 failed of 8 files")) << run.err;
    EXPECT_TRUE(Contains(run.err, "tree/sub/cut.png: bad PNG")) << run.err;
    EXPECT_TRUE(Contains(run.err, "stopped at the first failure; 4 files not started")) << run.err;
    const std::map<std::string, std::string> written = FilesUnder(out);
    EXPECT_EQ(written.size(), 3u);
    for (const std::string name : {"tree/a.png", "tree/sub/b16.PNG", "tree/sub/big.png"}) {
        EXPECT_TRUE(written.count(name) == 1 && written.at(name) == tree.Single(name)) << name;
    }
    // Quiet: the failure still, the counts not.
    const ToolRun quiet = RunTool({"-q", "--threads", "1", "-r", tree.In("tree"), "--output-dir", out});
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_TRUE(Contains(quiet.err, "cut.png: bad PNG")) << quiet.err;
    EXPECT_FALSE(Contains(quiet.err, "done")) << quiet.err;
}

TEST(ToolBatch, FilesFromKeepsTheListedPathsAndFiltersAsAlone) {
    const Tree tree;
    const std::string out = tree.folder.File("out"), list = tree.folder.File("list");
    WriteBytes(list,
               tree.In("tree/sub/deep/c.y4m") + std::string(1, '\0') + tree.In("tree/a.png") + std::string(1, '\0'));
    const ToolRun run = RunTool({"--files-from", list, "--output-dir", out});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::map<std::string, std::string> written = FilesUnder(out);
    ASSERT_EQ(written.size(), 2u);
    // An absolute name loses its leading slash under DIR.
    const std::string under = fs::path(tree.folder.path).relative_path().string();
    EXPECT_TRUE(written.at(under + "/tree/a.png") == tree.Single("tree/a.png"));
    EXPECT_TRUE(written.at(under + "/tree/sub/deep/c.y4m") == tree.Single("tree/sub/deep/c.y4m"));
    // Files named on the command line take their own names.
    const ToolRun named = RunTool({tree.In("tree/z.png"), tree.In("tree/sub/deep/d10.y4m"), "--output-dir", out});
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_TRUE(ReadBytes(out + "/z.png") == tree.Single("tree/z.png"));
    EXPECT_TRUE(ReadBytes(out + "/d10.y4m") == tree.Single("tree/sub/deep/d10.y4m"));
    // A folder keeps its name as a level, a slash after it or not, as cp -r does.
    const ToolRun slash = RunTool({"-r", tree.In("tree/sub/deep/"), "--output-dir", out, "--keep-going"});
    EXPECT_EQ(slash.exitCode, 1) << slash.err;  // text.y4m
    EXPECT_TRUE(ReadBytes(out + "/deep/c.y4m") == tree.Single("tree/sub/deep/c.y4m"));
}

TEST(ToolBatch, CommandLinesThatCannotBeCarriedOutWriteNothing) {
    const Tree tree;
    Put(tree.folder, "other/a.png", MakePng({2, 8, false, 8, 8}, 9));
    const std::string out = tree.folder.File("out"), list = tree.folder.File("list");
    WriteBytes(list, std::string("../a.png") + '\0');
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{tree.In("tree"), "--output-dir", out}, "is a folder; give --recursive"},
        {{tree.In("tree/z.png"), tree.In("tree/a.png"), "--output-dir", tree.In("tree")},
         "its output would replace it"},
        {{tree.In("tree/a.png"), tree.In("other/a.png"), "--output-dir", out}, "would both be written to"},
        {{"-", "--output-dir", out}, "standard input (-) has no name"},
        {{"--files-from", list, "--output-dir", out}, "leads out of its folder"},
        {{"--files-from", list, tree.In("tree/a.png"), "OUT.png"}, "--files-from needs --output-dir"},
        {{"--output-dir", out}, "missing INPUT"},
        {{tree.In("tree/a.png"), "--bogus", "--output-dir", out}, "unknown option '--bogus'"},
    };
    const std::map<std::string, std::string> before = FilesUnder(tree.folder.path);
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.says << ": " << run.err;
        EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
        EXPECT_FALSE(fs::exists(out)) << c.says;
        EXPECT_TRUE(FilesUnder(tree.folder.path) == before) << c.says;
    }
    // Asked, an output takes its input's place.
    const ToolRun inPlace = RunTool({"--overwrite-inputs", tree.In("tree/a.png"), "--output-dir", tree.In("tree")});
    EXPECT_EQ(inPlace.exitCode, 0) << inPlace.err;
    EXPECT_TRUE(ReadBytes(tree.In("tree/a.png")) != before.at("tree/a.png"));
}

struct FileStamp {
    ino_t inode;
    int64_t modified;
    bool operator==(const FileStamp& other) const { return inode == other.inode && modified == other.modified; }
};

std::map<std::string, FileStamp> StampsUnder(const fs::path& root) {
    std::map<std::string, FileStamp> stamps;
    for (const auto& [name, bytes] : FilesUnder(root)) {
        struct stat info {};
        ::stat((root / name).c_str(), &info);
        stamps[name] = {info.st_ino, int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
    }
    return stamps;
}

// The run reaches a stream that arrives through a named pipe, writes its
// first frame and waits for the next: it is then ended by the signal, with
// the pictures before it done. Run again with --skip-existing over the
// stream, now a file, it filters the stream alone and leaves every output
// done before as it was.
TEST(ToolBatch, StoppedOrKilledHalfWayAndResumedFiltersNothingTwice) {
    const std::string header = "YUV4MPEG2 W64 H32 C444";
    const std::string stream = MakeY4mStream(header, 3, 11);
    const size_t firstFrame = header.size() + 1 + 6 + 64 * 32 * 3;
    for (int signal : {SIGINT, SIGKILL}) {
        TempFolder folder;
        for (int i = 0; i < 5; ++i)
            Put(folder, "in/p" + std::to_string(i) + ".png",
                MakePng({2, 8, false, 48, 40}, 20u + static_cast<uint32_t>(i)));
        const std::string pipePath = folder.File("in/zz.y4m");
        ASSERT_EQ(::mkfifo(pipePath.c_str(), 0600), 0);
        const std::string out = folder.File("out");
        const std::vector<std::string> args = {"--threads",    "2", "-r",       "--skip-existing",    folder.File("in"),
                                               "--output-dir", out, "--report", folder.File("report")};
        TempFolder scratch;
        const pid_t pid = StartTool(args, -1, scratch);
        int writer = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The pipe takes a writer once the tool has opened it.
        while ((writer = ::open(pipePath.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GE(writer, 0);
        ::fcntl(writer, F_SETFL, 0);
        ASSERT_EQ(::write(writer, stream.data(), firstFrame), static_cast<ssize_t>(firstFrame));
        // Until the pictures are done and the stream's first frame is in its temporary file.
        auto halfWay = [&] {
            size_t pictures = 0, pending = 0;
            for (const auto& [name, bytes] : FilesUnder(out)) {
                pictures += Contains(name, ".png") && !Contains(name, ".morvinta-");
                if (Contains(name, ".zz.y4m.morvinta-")) pending = bytes.size();
            }
            return pictures == 5 && pending == firstFrame;
        };
        while (!halfWay() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(halfWay());
        ::kill(pid, signal);
        const ToolRun stopped = WaitTool(pid, scratch);
        ::close(writer);
        EXPECT_EQ(stopped.signal, signal) << stopped.err;
        EXPECT_FALSE(fs::exists(out + "/in/zz.y4m"));
        // Ended by SIGINT the run removes its unfinished file; killed, it cannot.
        EXPECT_EQ(HasTemporaries(out), signal == SIGKILL);
        const std::map<std::string, FileStamp> before = StampsUnder(out);

        ASSERT_TRUE(fs::remove(pipePath));
        WriteBytes(pipePath, stream);
        const ToolRun resumed = RunTool(args);
        EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
        EXPECT_TRUE(Contains(resumed.err, "1 done, 5 skipped, 0 failed of 6 files")) << resumed.err;
        EXPECT_FALSE(HasTemporaries(out));
        const std::map<std::string, FileStamp> after = StampsUnder(out);
        for (const auto& [name, stamp] : before) {
            if (!Contains(name, ".morvinta-")) {
                EXPECT_TRUE(after.count(name) == 1 && after.at(name) == stamp) << name << " was written again";
            }
        }
        // The outputs equal those of a run that was never stopped.
        const ToolRun whole = RunTool({"-r", folder.File("in"), "--output-dir", folder.File("whole")});
        EXPECT_EQ(whole.exitCode, 0) << whole.err;
        EXPECT_TRUE(FilesUnder(out) == FilesUnder(folder.File("whole")));

        if (signal == SIGKILL) {
            // Other settings, or an input changed since, make an output stale.
            const ToolRun other =
                RunTool({"--passes", "2", "-r", "--skip-existing", folder.File("in"), "--output-dir", out});
            EXPECT_TRUE(Contains(other.err, "6 done, 0 skipped")) << other.err;
            const ToolRun same =
                RunTool({"--passes", "2", "-r", "--skip-existing", folder.File("in"), "--output-dir", out});
            EXPECT_TRUE(Contains(same.err, "0 done, 6 skipped")) << same.err;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            WriteBytes(folder.File("in/p3.png"), MakePng({2, 8, false, 48, 40}, 99));
            const ToolRun touched =
                RunTool({"--passes", "2", "-r", "--skip-existing", folder.File("in"), "--output-dir", out});
            EXPECT_TRUE(Contains(touched.err, "1 done, 5 skipped")) << touched.err;
        }
    }
}

// On a terminal the run shows a bar with the count, the rate and the time
// left, then the summary; in a file (the tests above) only the summary. The
// last input comes through a named pipe, so that the run waits, its bar
// drawn, until the test has seen it.
TEST(ToolBatch, ATerminalShowsTheProgressBar) {
    TempFolder folder;
    for (int i = 0; i < 4; ++i)
        Put(folder, "in/p" + std::to_string(i) + ".png",
            MakePng({2, 8, false, 16, 16}, 30u + static_cast<uint32_t>(i)));
    const std::string pipePath = folder.File("in/z.y4m");
    ASSERT_EQ(::mkfifo(pipePath.c_str(), 0600), 0);
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string in = folder.File("in"), out = folder.File("out");
        ::execl(ToolPath(), ToolPath(), "--threads", "1", "-r", in.c_str(), "--output-dir", out.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string shown;
    auto readSome = [&] {
        pollfd ready{terminal, POLLIN, 0};
        char buffer[4096];
        if (::poll(&ready, 1, 100) <= 0) return true;
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n > 0) shown.append(buffer, static_cast<size_t>(n));
        return n > 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Contains(shown, "4 of 5 files") && std::chrono::steady_clock::now() < deadline && readSome()) {
    }
    const std::string bar = shown;
    int writer = -1;
    while ((writer = ::open(pipePath.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (writer >= 0) {
        ::fcntl(writer, F_SETFL, 0);
        const std::string stream = MakeY4mStream("YUV4MPEG2 W16 H16 C444", 2, 31);
        EXPECT_EQ(::write(writer, stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));
        ::close(writer);
    }
    while (readSome()) {
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    // The bar, redrawn in place, four fifths full.
    const size_t count = bar.rfind("4 of 5 files"), start = bar.rfind("\r\033[K[", count);
    ASSERT_TRUE(count != std::string::npos && start != std::string::npos) << bar;
    const std::string drawn = bar.substr(start + 5, bar.find(']', start) - start - 5);
    const size_t filled = drawn.find_first_not_of('#');
    EXPECT_TRUE(drawn.size() >= 10 && filled == drawn.size() * 4 / 5 &&
                drawn.find_first_not_of('.', filled) == std::string::npos)
        << drawn;
    EXPECT_TRUE(Contains(bar, "files/s")) << bar;
    EXPECT_TRUE(Contains(bar, " left")) << bar;
    EXPECT_TRUE(Contains(shown, "5 done, 0 skipped, 0 failed of 5 files")) << shown;
}

}  // namespace
