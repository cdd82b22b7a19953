/*
 * Sends the header line, then each frame, to a descriptor, adding back the newline that the stored
 * lines lack. The caller writes the header once, before the first frame.
 */
#include "y4m_writer.h"

#include <sys/uio.h>

#include <cerrno>
#include <cstring>

#include "output_sink.h"

bool WriteY4mHeader(int fd, const Y4mFormat& format, std::string& error) {
    const std::string line = format.headerLine + "\n";
    return WriteAll(fd, line.data(), line.size(), error);
}

bool WriteY4mFrame(int fd, const Y4mFrame& frame, std::string& error) {
    const std::string head = frame.headerLine + "\n";
    iovec pieces[2] = {{const_cast<char*>(head.data()), head.size()},
                       {const_cast<uint8_t*>(frame.data.data()), frame.data.size()}};
    // One writev usually takes the whole frame; what it leaves goes out piecewise.
    ssize_t written;
    // EINTR with -1 means nothing was written, so trying again repeats no bytes.
    do {
        written = ::writev(fd, pieces, 2);
    } while (written < 0 && errno == EINTR);
    if (written < 0) {
        error = std::string("write error: ") + std::strerror(errno);
        return false;
    }
    // With a 6-byte head, 4 bytes written leave 2 of the head and all the data; 106 written leave
    // the data from byte 100.
    size_t done = static_cast<size_t>(written);
    if (done < head.size()) {
        if (!WriteAll(fd, head.data() + done, head.size() - done, error)) return false;
        done = head.size();
    }
    const size_t dataDone = done - head.size();
    return WriteAll(fd, frame.data.data() + dataDone, frame.data.size() - dataDone, error);
}
