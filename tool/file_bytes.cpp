/*
 * Writes bytes held in memory, either through a temporary file that is committed at the end or
 * straight to standard output when the name leads there.
 */
#include "file_bytes.h"

#include <unistd.h>

#include "atomic_output.h"
#include "file_kind.h"
#include "morvinta/io/output_sink.h"
#include "pipe_buffer.h"

namespace morvinta::tool {

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    AtomicOutput output;
    if (!BeginAtomicOutput(path, output, error)) return false;
    // After a failed write the temporary file is given up, never committed, so a partial file does
    // not take the name.
    if (!io::WriteAll(output.fd, bytes.data(), bytes.size(), error)) {
        AbandonAtomicOutput(output);
        return false;
    }
    return CommitAtomicOutput(output, error);
}

bool WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    if (!NamesStandardOutput(path)) return WriteFileAtomically(path, bytes, error);
    EnlargePipeBuffer(STDOUT_FILENO);
    return io::WriteAll(STDOUT_FILENO, bytes.data(), bytes.size(), error);
}

}  // namespace morvinta::tool
