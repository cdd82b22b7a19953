#include "atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pipe_buffer.h"

namespace morvinta::tool {

namespace {

// What the signal handler may touch: a fixed buffer and a lock-free flag.
char g_pendingPath[4096];
std::atomic<bool> g_pending{false};
mode_t g_umask = 022;

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is read in a signal handler");

void RemovePendingAndDie(int signal) {
    if (g_pending.load()) ::unlink(g_pendingPath);
    // Every cleanup signal is blocked while this runs, so a second one (timeout
    // and scripts often signal a process and its group) cannot end the process
    // before the file is gone. Only now does the signal get its default action
    // back; raised, it stays blocked until this handler returns, and then ends
    // the process.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    std::raise(signal);
}

bool SetPending(const std::string& path) {
    if (path.size() >= sizeof g_pendingPath) return false;
    std::memcpy(g_pendingPath, path.c_str(), path.size() + 1);
    g_pending.store(true);
    return true;
}

void ClearPending() { g_pending.store(false); }

const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGPIPE, SIGHUP};

sigset_t CleanupSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kCleanupSignals) sigaddset(&signals, signal);
    return signals;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names once symbolic links are followed, so that an output
// written through a link replaces the file the link names, not the link.
std::string FollowLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        std::vector<char> target(static_cast<size_t>(info.st_size) + 256);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) break;
        const std::string link(target.data(), static_cast<size_t>(length));
        path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
    }
    return path;
}

// The temporary name's part taken from the output's name, short enough that
// the whole stays within the system's limit on a name.
std::string TempStem(const std::string& baseName) {
    constexpr size_t kLongest = 200;
    return baseName.size() <= kLongest ? baseName : baseName.substr(0, kLongest);
}

// A file's permissions as ls shows them, "-r--r--r--", and in octal.
std::string ModeText(mode_t mode) {
    std::string text = "-rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit) {
        if ((mode & (1u << (8 - bit))) == 0) text[static_cast<size_t>(bit) + 1] = '-';
    }
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode & 07777));
    return text + ", " + octal;
}

// Gives the file at `fd` the owner and group of the file it replaces, or,
// where the user may not give it away, at least the group, when the user is
// in it; where neither is allowed, the file stays the user's own.
void KeepOwner(int fd, const struct stat& replaced) {
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) == 0) return;
    if (::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
        // The user's own group, then, as for any new file.
    }
}

}  // namespace

void InstallOutputCleanup() {
    g_umask = ::umask(0);
    ::umask(g_umask);
    struct sigaction action {};
    action.sa_handler = RemovePendingAndDie;
    action.sa_flags = 0;
    action.sa_mask = CleanupSignals();
    for (int signal : kCleanupSignals) {
        // A signal the process was started to ignore (SIGINT of a background
        // job, SIGHUP under nohup) stays ignored.
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
    // Over the file-size limit a write then fails with EFBIG, which is
    // reported and the unfinished file removed, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool BeginAtomicOutput(const std::string& path, AtomicOutput& output, std::string& error) {
    output = AtomicOutput{};
    // A named pipe or a device is written as it is, as standard output is:
    // there is no file to leave half-written, and none to put in its place.
    // Asked of the name as given, since the links of /dev/fd and
    // /proc/self/fd lead to a pipe by no path that could be followed.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode))) {
        output.path = path;
        output.fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (output.fd < 0) {
            error = std::string("cannot open: ") + std::strerror(errno);
            return false;
        }
        EnlargePipeBuffer(output.fd);
        return true;
    }
    output.path = FollowLinks(path);
    const bool replacing = ::stat(output.path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // The folder's permission is enough to rename a file over another, but a
    // file the user may not write is not the user's to replace, as cp and
    // ffmpeg -y see it too.
    if (replacing && ::faccessat(AT_FDCWD, output.path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES) {
        error = "cannot replace it: you have no permission to write it (its mode is " + ModeText(existing.st_mode) +
                "); make it writable, or write another OUTPUT";
        return false;
    }
    const std::string folder = FolderOf(output.path);
    std::string pattern = folder + "/." + TempStem(BaseNameOf(output.path)) + ".morvinta-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Blocked so that no signal lands between creating the file and noting it.
    sigset_t previous;
    const sigset_t block = CleanupSignals();
    pthread_sigmask(SIG_BLOCK, &block, &previous);
    const int fd = ::mkstemp(name.data());
    const int savedErrno = errno;
    bool noted = false;
    if (fd >= 0) {
        output.tempPath = name.data();
        noted = SetPending(output.tempPath);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) {
        error = "cannot create a file in " + folder + ": " + std::strerror(savedErrno);
        return false;
    }
    output.fd = fd;
    if (!noted) {
        error = "path too long";
        AbandonAtomicOutput(output);
        return false;
    }
    // A new file gets the permissions any new file gets; one that replaces
    // another keeps its owner, where the user may give it, and its mode.
    if (replacing) KeepOwner(fd, existing);
    const mode_t mode = replacing ? existing.st_mode & 07777 : static_cast<mode_t>(0666 & ~g_umask);
    if (::fchmod(fd, mode) != 0) {
        error = std::string("cannot set permissions: ") + std::strerror(errno);
        AbandonAtomicOutput(output);
        return false;
    }
    return true;
}

bool CommitAtomicOutput(AtomicOutput& output, std::string& error) {
    const int fd = output.fd;
    output.fd = -1;
    if (::close(fd) != 0) {
        error = std::string("write error: ") + std::strerror(errno);
        AbandonAtomicOutput(output);
        return false;
    }
    if (output.tempPath.empty()) return true;  // written in place
    if (::rename(output.tempPath.c_str(), output.path.c_str()) != 0) {
        error = std::string("cannot write: ") + std::strerror(errno);
        AbandonAtomicOutput(output);
        return false;
    }
    ClearPending();
    output.tempPath.clear();
    return true;
}

void AbandonAtomicOutput(AtomicOutput& output) {
    if (output.fd >= 0) ::close(output.fd);
    output.fd = -1;
    if (!output.tempPath.empty()) ::unlink(output.tempPath.c_str());
    ClearPending();
    output.tempPath.clear();
}

CleanupSignalsBlocked::CleanupSignalsBlocked() {
    const sigset_t block = CleanupSignals();
    pthread_sigmask(SIG_BLOCK, &block, &previous);
}

CleanupSignalsBlocked::~CleanupSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }

}  // namespace morvinta::tool
