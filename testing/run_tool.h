// Runs the built morvinta binary as a user would and collects what it says.
#ifndef MORVINTA_TOOL_TESTS_RUN_TOOL_H
#define MORVINTA_TOOL_TESTS_RUN_TOOL_H

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "temp_folder.h"

struct ToolRun {
    int exitCode = -1;  // the exit status, or -1 when ended by a signal
    int signal = 0;     // the signal that ended it, if any
    long maxRssKb = 0;  // the most memory it held at once
    std::string out;
    std::string err;
};

inline const char* ToolPath() { return MORVINTA_TOOL_PATH; }

// Resource limits to start the tool with; 0 leaves a limit as it is.
struct ToolLimits {
    rlim_t addressSpace = 0;  // bytes of virtual memory
    rlim_t stack = 0;         // bytes of stack, which is also what each new thread reserves
    rlim_t fileSize = 0;      // bytes any file written may grow to
    // And the user it runs as: a tester that is root may start it as another
    // (with that user's group alone); 0 keeps the tester's own.
    uid_t user = 0;
    gid_t group = 0;
};

// Whether this build runs under a sanitizer, whose own reservations of
// address space make limits on it meaningless.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif

// Starts morvinta with `args`, standard input from `stdinFd` (or /dev/null
// when -1), standard output to `stdoutFd` (or a file of `scratch` when -1)
// and standard error into a file of `scratch`. The tool takes over signals
// its parent ignores, so the test runner's own dispositions (a CI job started
// in the background ignores SIGINT) are reset first; then the `ignored`
// signals are ignored, as a shell does for a background job.
inline pid_t StartTool(const std::vector<std::string>& args, int stdinFd, const TempFolder& scratch,
                       int stdoutFd = -1, const std::vector<int>& ignored = {}, const ToolLimits& limits = {}) {
    const std::string outPath = scratch.File(".stdout"), errPath = scratch.File(".stderr");
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (int signal : {SIGINT, SIGTERM, SIGPIPE, SIGHUP, SIGXFSZ}) ::signal(signal, SIG_DFL);
        for (int signal : ignored) ::signal(signal, SIG_IGN);
        const struct {
            int resource;
            rlim_t value;
        } settings[] = {{RLIMIT_AS, limits.addressSpace}, {RLIMIT_STACK, limits.stack},
                        {RLIMIT_FSIZE, limits.fileSize}};
        for (const auto& setting : settings) {
            const struct rlimit limit {setting.value, setting.value};
            if (setting.value != 0) ::setrlimit(setting.resource, &limit);
        }
        const int in = stdinFd >= 0 ? stdinFd : ::open("/dev/null", O_RDONLY);
        const int out = stdoutFd >= 0 ? stdoutFd : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (limits.user != 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(limits.group) != 0 || ::setuid(limits.user) != 0)) {
            ::_exit(126);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(ToolPath()));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(ToolPath(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// Waits for the tool to end. A run that outlives `limitSeconds` is a fault of
// its own (a signal that did not land, a read that never ends): it is killed
// and reported as such, so that a test fails instead of hanging the suite.
inline ToolRun WaitTool(pid_t pid, const TempFolder& scratch, int limitSeconds = 120) {
    ToolRun run;
    int status = 0;
    struct rusage usage {};
    bool killed = false;
    pid_t ended = 0;
    for (long waited = 0; (ended = ::wait4(pid, &status, WNOHANG, &usage)) == 0 || (ended < 0 && errno == EINTR);
         ++waited) {
        if (!killed && waited >= limitSeconds * 1000L) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
        ::usleep(1000);
    }
    if (ended != pid) {
        run.err = "(test: cannot wait for the tool)";
        return run;
    }
    run.maxRssKb = usage.ru_maxrss;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = ReadBytes(scratch.File(".stdout"));
    run.err = ReadBytes(scratch.File(".stderr"));
    if (killed) run.err += "\n(test: the tool did not end within " + std::to_string(limitSeconds) + " s and was killed)";
    return run;
}

// Runs morvinta to the end with `input` on its standard input.
inline ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = std::string(),
                       const ToolLimits& limits = {}) {
    TempFolder scratch;
    const std::string inPath = scratch.File(".stdin");
    WriteBytes(inPath, input);
    const int in = ::open(inPath.c_str(), O_RDONLY);
    const pid_t pid = StartTool(args, in, scratch, -1, {}, limits);
    ::close(in);
    return WaitTool(pid, scratch);
}

#endif  // MORVINTA_TOOL_TESTS_RUN_TOOL_H
