// An output file that appears whole or not at all: it is written under a
// temporary name in the same folder and renamed over the real name only once
// complete. The temporary file is removed on failure and when the process is
// ended by SIGINT, SIGTERM, SIGPIPE or SIGHUP.
#ifndef MORVINTA_TOOL_ATOMIC_OUTPUT_H
#define MORVINTA_TOOL_ATOMIC_OUTPUT_H

#include <signal.h>

#include <string>

namespace morvinta::tool {

struct AtomicOutput {
    std::string path;      // the name the finished file gets
    std::string tempPath;  // where it is written until then; empty when written in place
    int fd = -1;
};

// Installs the signal handlers that remove an unfinished output, except for
// signals the process was started to ignore, ignores SIGXFSZ so that a write
// over the file-size limit is an error like any other, and notes the
// process's umask. Call once, before any other thread starts.
void InstallOutputCleanup();

// Creates the temporary file, with the permissions a newly created `path`
// would get. When `path` is a symbolic link, the file it leads to is the one
// written; a named pipe or a device is opened and written directly, with no
// temporary file. One output may be open at a time.
bool BeginAtomicOutput(const std::string& path, AtomicOutput& output, std::string& error);

// Closes the file and renames it to its real name; on failure removes it.
bool CommitAtomicOutput(AtomicOutput& output, std::string& error);

// Closes and removes the unfinished file.
void AbandonAtomicOutput(AtomicOutput& output);

// Threads started while this lives block SIGINT, SIGTERM, SIGPIPE and
// SIGHUP, so that the main thread alone removes the unfinished output; a
// worker that writes to a closed pipe sees EPIPE, and reports it, instead of
// dying.
struct CleanupSignalsBlocked {
    sigset_t previous;
    CleanupSignalsBlocked();
    ~CleanupSignalsBlocked();
    CleanupSignalsBlocked(const CleanupSignalsBlocked&) = delete;
    CleanupSignalsBlocked& operator=(const CleanupSignalsBlocked&) = delete;
};

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_ATOMIC_OUTPUT_H
