#include "morvinta/io/output_sink.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace morvinta::io {

namespace {

// Waits until `fd` takes more bytes. False when it never will.
bool WaitUntilWritable(int fd) {
    pollfd watched{fd, POLLOUT, 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, -1);
        if (ready > 0) return true;  // POLLERR and POLLHUP included: the next write says what they are
        if (ready < 0 && errno != EINTR) return false;
    }
}

}  // namespace

bool WritePieces(int fd, const iovec* pieces, int count, std::string& error) {
    std::vector<iovec> left(pieces, pieces + count);
    size_t first = 0;  // of `left`, the first piece not yet written whole
    while (first < left.size()) {
        if (left[first].iov_len == 0) {
            ++first;
            continue;
        }
        const ssize_t written = ::writev(fd, &left[first], static_cast<int>(left.size() - first));
        if (written < 0) {
            if (errno == EINTR) continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilWritable(fd)) continue;
            const int cause = errno;
            // The thread that wrote may have SIGPIPE blocked, and the signal
            // the system sent it then waits unseen; one sent to the process
            // reaches the main thread, which ends the process through the
            // program's handler (or not at all, where SIGPIPE is ignored).
            if (cause == EPIPE) ::kill(::getpid(), SIGPIPE);
            error = std::string("write error: ") + std::strerror(cause);
            return false;
        }
        for (size_t done = static_cast<size_t>(written); done > 0;) {
            iovec& piece = left[first];
            const size_t taken = done < piece.iov_len ? done : piece.iov_len;
            piece.iov_base = static_cast<char*>(piece.iov_base) + taken;
            piece.iov_len -= taken;
            done -= taken;
            if (piece.iov_len == 0) ++first;
        }
    }
    return true;
}

bool WriteAll(int fd, const void* data, size_t size, std::string& error) {
    const iovec piece{const_cast<void*>(data), size};
    return WritePieces(fd, &piece, 1, error);
}

}  // namespace morvinta::io
