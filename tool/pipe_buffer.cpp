#include "pipe_buffer.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdio>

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

// Bytes in the pipe now, or -1 when the system does not say.
long BytesInPipe(int fd) {
    int held = 0;
    return ::ioctl(fd, FIONREAD, &held) == 0 ? held : -1;
}

// How long one wait lasts, and how many a read or a write waits at most.
constexpr long kWaitNanoseconds = 200 * 1000;
constexpr int kMostWaits = 10;

void Nap() {
    const timespec pause{0, kWaitNanoseconds};
    ::nanosleep(&pause, nullptr);
}

}  // namespace

int PipeBufferBytes(int fd) {
#if defined(F_GETPIPE_SZ)
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return 0;
    const int bytes = ::fcntl(fd, F_GETPIPE_SZ);
    return bytes > 0 ? bytes : 0;
#else
    (void)fd;
    return 0;
#endif
}

size_t AwaitPipeData(int fd, int pipeBytes, size_t wanted) {
    if (pipeBytes <= 0) return wanted;
    const long enough = static_cast<long>(std::min(wanted, static_cast<size_t>(pipeBytes) / 2));
    long held = 0;
    for (int wait = 0; wait <= kMostWaits; ++wait) {
        held = BytesInPipe(fd);
        if (held < 0) return wanted;
        if (held >= enough || wait == kMostWaits) break;
        Nap();
    }
    // An empty pipe: the read waits in the system for a piece, as it would have.
    constexpr size_t kPiece = size_t{1} << 16;
    return held > 0 ? std::min(wanted, static_cast<size_t>(held)) : std::min(wanted, kPiece);
}

size_t AwaitPipeRoom(int fd, int pipeBytes, size_t wanted) {
    if (pipeBytes <= 0) return wanted;
    const long enough = static_cast<long>(std::min(wanted, static_cast<size_t>(pipeBytes) / 2));
    long room = 0;
    for (int wait = 0; wait <= kMostWaits; ++wait) {
        const long held = BytesInPipe(fd);
        if (held < 0) return wanted;
        room = pipeBytes - held;
        if (room >= enough || wait == kMostWaits) break;
        Nap();
    }
    // Where the pipe stays full, a write of the rest waits in the system, as
    // it would have.
    return room >= enough ? std::min(wanted, static_cast<size_t>(room)) : wanted;
}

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
