/*
 * Writes outputs through temporary files and keeps a table of the unfinished ones for a signal
 * handler to remove. InstallBatchCleanup has to run first, since it also reads the umask that
 * BeginBatchOutput applies. BeginBatchOutput makes the file and fills the worker's slot in
 * g_slots; CommitBatchOutput or AbandonBatchOutput later closes the file and frees the slot.
 * RemoveStaleTemporaries knows leftovers by the form of their names, and OutputIsCurrent compares
 * the stamp that CommitBatchOutput records.
 */
#include "batch/batch_output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

namespace morvinta::tool {

namespace fs = std::filesystem;

namespace {

const char kStampAttribute[] = "user.morvinta.settings";
const char kTempMark[] = ".morvinta-";
constexpr size_t kTempSuffix = 6;  // mkstemp's XXXXXX

// What the signal handler may touch: fixed buffers and lock-free flags. A
// worker fills its slot's path before raising its flag and lowers the flag
// only once the file is renamed or removed.
struct PendingSlot {
    char path[4096];
    std::atomic<bool> used{false};
};
PendingSlot g_slots[kMaxBatchOutputs];
mode_t g_umask = 022;

const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGPIPE, SIGHUP};

// Keeps to what a signal handler may do: atomic loads, unlink, sigaction and raise. The slots hold
// plain char arrays because a std::string could be halfway through a change when the signal lands.
void RemoveAllAndDie(int signal) {
    for (PendingSlot& slot : g_slots) {
        if (slot.used.load()) ::unlink(slot.path);
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    // The signal is blocked while its handler runs, so this one waits until the handler returns
    // and then ends the process by the default action. The parent sees a death by signal, not an
    // ordinary exit code.
    std::raise(signal);
}

// The temporary name's part taken from the output's name, as a run on one
// file makes it: short enough for the system's limit on a name.
std::string TempStem(const std::string& baseName) {
    // With the dot, the mark and mkstemp's letters the temporary name is at most 1 + 200 + 10 + 6
    // = 217 bytes, under the usual limit of 255.
    return baseName.size() <= 200 ? baseName : baseName.substr(0, 200);
}

}  // namespace

void InstallBatchCleanup() {
    // The umask can be read only by setting it, and it belongs to the whole process, so this has
    // to happen before other threads create files.
    g_umask = ::umask(0);
    ::umask(g_umask);
    struct sigaction action {};
    action.sa_handler = RemoveAllAndDie;
    sigemptyset(&action.sa_mask);
    for (int signal : kCleanupSignals) sigaddset(&action.sa_mask, signal);
    for (int signal : kCleanupSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

bool BeginBatchOutput(const std::string& path, int slot, BatchOutput& output, std::string& error) {
    output = BatchOutput{};
    output.path = path;
    output.slot = slot;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) {
        error = "cannot create the folder " + folder.string() + ": " + failure.message();
        return false;
    }
    // A file the user may not write is not the user's to replace, as in a
    // run on one file.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0 && errno == EACCES) {
        error = "cannot replace it: you have no permission to write it";
        return false;
    }
    std::string pattern = (folder / ("." + TempStem(target.filename().string()) + kTempMark + "XXXXXX")).string();
    if (pattern.size() >= sizeof g_slots[0].path) {
        error = "path too long";
        return false;
    }
    output.fd = ::mkstemp(pattern.data());
    if (output.fd < 0) {
        error = "cannot create a file in " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    output.tempPath = pattern;
    std::memcpy(g_slots[slot].path, pattern.c_str(), pattern.size() + 1);
    g_slots[slot].used.store(true);
    // mkstemp makes the file readable and writable by its owner alone. This gives it the mode an
    // ordinary new file would get: 0666 & ~022 = 0644 under a umask of 022.
    if (::fchmod(output.fd, static_cast<mode_t>(0666 & ~g_umask)) != 0) {
        error = std::string("cannot set permissions: ") + std::strerror(errno);
        AbandonBatchOutput(output);
        return false;
    }
    return true;
}

bool CommitBatchOutput(BatchOutput& output, const std::string& stamp, std::string& error) {
    // Where the file system keeps no such attribute, the output is simply
    // without one.
    ::fsetxattr(output.fd, kStampAttribute, stamp.data(), stamp.size(), 0);
    const int fd = output.fd;
    // Cleared before the result of close is looked at: AbandonBatchOutput closes any descriptor
    // that is not -1, and a second close could hit one that another worker has just been given.
    output.fd = -1;
    if (::close(fd) != 0) {
        error = std::string("write error: ") + std::strerror(errno);
        AbandonBatchOutput(output);
        return false;
    }
    if (::rename(output.tempPath.c_str(), output.path.c_str()) != 0) {
        error = std::string("cannot write: ") + std::strerror(errno);
        AbandonBatchOutput(output);
        return false;
    }
    // Lowered after the rename: a signal in between finds the temporary name gone and its unlink
    // does nothing, while lowering the flag first could leave the file behind.
    g_slots[output.slot].used.store(false);
    output.tempPath.clear();
    return true;
}

void AbandonBatchOutput(BatchOutput& output) {
    if (output.fd >= 0) ::close(output.fd);
    output.fd = -1;
    if (!output.tempPath.empty()) ::unlink(output.tempPath.c_str());
    if (output.slot >= 0) g_slots[output.slot].used.store(false);
    output.tempPath.clear();
}

void RemoveStaleTemporaries(const std::vector<BatchJob>& jobs) {
    std::map<std::string, std::set<std::string>> stemsIn;  // folder -> stems of its outputs
    for (const BatchJob& job : jobs) {
        const fs::path target(job.output);
        stemsIn[target.has_parent_path() ? target.parent_path().string() : "."].insert(
            TempStem(target.filename().string()));
    }
    const size_t mark = sizeof kTempMark - 1;
    for (const auto& [folder, stems] : stemsIn) {
        std::error_code failure;
        for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
            const std::string name = it->path().filename().string();
            if (name.size() < 1 + mark + kTempSuffix || name[0] != '.') continue;
            // For ".a.png.morvinta-abc123", 22 bytes long, stemEnd is 22 - 6 - 10 = 6. The mark is
            // compared from there, and the stem is the 5 bytes after the dot, "a.png".
            const size_t stemEnd = name.size() - kTempSuffix - mark;
            if (name.compare(stemEnd, mark, kTempMark) != 0) continue;
            if (stems.count(name.substr(1, stemEnd - 1)) > 0) ::unlink(it->path().c_str());
        }
    }
}

bool OutputIsCurrent(const std::string& input, const std::string& output, const std::string& stamp) {
    struct stat in {
    }, out{};
    if (::stat(output.c_str(), &out) != 0 || !S_ISREG(out.st_mode) || ::stat(input.c_str(), &in) != 0) return false;
    if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) return false;
    if (out.st_mtim.tv_sec < in.st_mtim.tv_sec ||
        (out.st_mtim.tv_sec == in.st_mtim.tv_sec && out.st_mtim.tv_nsec < in.st_mtim.tv_nsec)) {
        return false;
    }
    char recorded[256];
    const ssize_t length = ::getxattr(output.c_str(), kStampAttribute, recorded, sizeof recorded);
    // With no stamp recorded, or a file system without attributes, the times checked above decide.
    // Other errors, such as a value too long for the buffer, count as not current.
    if (length < 0) return errno == ENODATA || errno == ENOTSUP;
    return stamp.compare(0, std::string::npos, recorded, static_cast<size_t>(length)) == 0;
}

}  // namespace morvinta::tool
