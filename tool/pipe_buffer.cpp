#include "pipe_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

namespace morvinta::tool {

namespace {

// The largest buffer an unprivileged process may give a pipe, or -1 when the
// system does not say.
int SystemPipeLimit() {
    std::FILE* file = std::fopen("/proc/sys/fs/pipe-max-size", "r");
    if (file == nullptr) return -1;
    long limit = -1;
    if (std::fscanf(file, "%ld", &limit) != 1) limit = -1;
    std::fclose(file);
    return limit > 0 && limit < kWantedPipeBytes ? static_cast<int>(limit) : kWantedPipeBytes;
}

}  // namespace

void EnlargePipeBuffer(int fd) {
#if defined(F_SETPIPE_SZ) && defined(F_GETPIPE_SZ)
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return;
    const int current = ::fcntl(fd, F_GETPIPE_SZ);
    if (current < 0) return;
    const int limit = SystemPipeLimit();
    int wanted = limit > 0 ? limit : kWantedPipeBytes;
    // Halved until the system takes it: a user near the system's allowance
    // of pipe memory may still get more than the default.
    while (wanted > current && ::fcntl(fd, F_SETPIPE_SZ, wanted) < 0) wanted /= 2;
#else
    (void)fd;
#endif
}

}  // namespace morvinta::tool
