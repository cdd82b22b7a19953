/*
 * Loops over write(2) until the whole buffer has gone out.
 */
#include "output_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

bool WriteAll(int fd, const void* data, size_t size, std::string& error) {
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, next, size);
        if (written < 0) {
            // A signal came before any byte moved, so next and size still hold.
            if (errno == EINTR) continue;
            error = std::string("write error: ") + std::strerror(errno);
            return false;
        }
        next += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
