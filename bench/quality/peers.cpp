/*
 * Runs other programs' blurs on the benchmark's pictures for comparison. PeerSettings lists what
 * to run, and RunPeer takes one entry through a full round: it writes the input as a PNG, builds
 * the command line, has RunProgram wait for the child, and reads the result back. The files live
 * in a folder the caller supplies and removes. Failures come back as text in `error`, with the
 * first line the program wrote to its log.
 */
#include "peers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "picture_io.h"

namespace morvinta::quality {
namespace {

// smartblur takes gray and YUV only. Each of R, G and B goes through it as a
// gray plane of its own, so that no conversion to YUV and back adds errors
// of its own to the filter's.
std::string SmartblurPerChannel(const std::string& options) {
    // The graph splits the picture into three labelled planes, filters each, and joins them again.
    // The last step lists g2, b2, r2 because gbrp stores its planes in that order; listed as r, g,
    // b, the colours would trade places.
    std::string graph = "format=gbrp,extractplanes=r+g+b[r][g][b]";
    for (const char* plane : {"r", "g", "b"}) {
        graph += std::string(";[") + plane + "]smartblur=" + options + "[" + plane + "2]";
    }
    return graph + ";[g2][b2][r2]mergeplanes=0x001020:gbrp,format=rgb24";
}

}  // namespace

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Returns the program's exit status, 127 if it could not be started, and -1 if the setup or the
// wait failed or a signal ended it. `argv` must hold at least the program's name.
int RunProgram(const std::vector<std::string>& argv, const std::string& log) {
    // posix_spawn rather than fork: the benchmark holds hundreds of pictures
    // and many threads, which fork would copy the page tables of for each of
    // its thousands of runs.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    // The pointers borrow the strings of `argv`, which outlive the call. No shell is involved, so
    // the semicolons and brackets of a filter graph need no quoting.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    const int started = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return 127;
    int status = 0;
    // A signal can interrupt the wait while the child is still running, so only other errors give
    // up.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<PeerSetting> PeerSettings() {
    std::vector<PeerSetting> peers;
    for (const char* sigma : {"0.5", "0.7", "1.0"}) {
        peers.push_back({"ffmpeg", std::string("gblur ") + sigma, std::string("gblur=sigma=") + sigma + ",format=rgb24"});
    }
    // Radius, strength and threshold; a negative threshold blurs edges only.
    const struct {
        const char* label;
        const char* options;
    } smart[] = {{"smartblur 0.7", "lr=0.7:ls=1.0:lt=0"},
                 {"smartblur 1.0 -10", "lr=1.0:ls=1.0:lt=-10"},
                 {"smartblur 1.5 -20", "lr=1.5:ls=1.0:lt=-20"}};
    for (const auto& s : smart) peers.push_back({"ffmpeg", s.label, SmartblurPerChannel(s.options)});
    for (const char* sigma : {"0.5", "0.7", "1.0"}) {
        // For convert the filter field holds the argument of -blur. The radius of 0 leaves it to
        // the program to choose one that suits the sigma.
        peers.push_back({"convert", std::string("blur 0x") + sigma, std::string("0x") + sigma});
    }
    return peers;
}

bool ProgramAvailable(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry in PATH, as in "/usr/bin::/bin", means the current folder.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

bool RunPeer(const PeerSetting& peer, const Picture& input, const std::string& folder, Picture& output,
             std::string& error) {
    const std::string in = folder + "/in.png", out = folder + "/out.png", log = folder + "/log.txt";
    // A result left from an earlier run in this folder must not be read as this one's.
    std::remove(out.c_str());
    if (!WritePng(in, input, error)) return false;
    std::vector<std::string> argv;
    if (peer.program == "ffmpeg") {
        argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", in};
        // A graph with labelled branches, such as SmartblurPerChannel's, contains a semicolon and
        // needs -filter_complex. A plain chain like "gblur=sigma=0.5,format=rgb24" goes to -vf.
        argv.insert(argv.end(), {peer.filter.find(';') != std::string::npos ? "-filter_complex" : "-vf", peer.filter,
                                 "-frames:v", "1", out});
    } else {
        // PNG24: 8-bit RGB whatever colours the result holds.
        argv = {peer.program, in, "-blur", peer.filter, "PNG24:" + out};
    }
    const int status = RunProgram(argv, log);
    if (status != 0) {
        error = peer.program + " (" + peer.label + ") failed with status " + std::to_string(status) + ": " + FirstLine(log);
        return false;
    }
    if (!ReadPng(out, output, error)) return false;
    // The figures compare pixel by pixel, so another size counts as a failure, though `output` has
    // already been overwritten by then.
    if (output.width != input.width || output.height != input.height) {
        error = peer.program + " (" + peer.label + ") wrote a picture of another size";
        return false;
    }
    return true;
}

std::string MakeTemporaryFolder(std::string& error) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/morvinta-quality-XXXXXX";
    // mkdtemp replaces the X's in place, so afterwards `pattern` holds the path of the new folder.
    if (mkdtemp(pattern.data()) == nullptr) {
        error = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return "";
    }
    return pattern;
}

void RemoveFolder(const std::string& folder) {
    // Errors are dropped on purpose: a folder left behind does not change the figures.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace morvinta::quality
