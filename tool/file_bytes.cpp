#include "file_bytes.h"

#include "atomic_output.h"
#include "output_sink.h"

namespace morvinta::tool {

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    AtomicOutput output;
    if (!BeginAtomicOutput(path, output, error)) return false;
    if (!WriteAll(output.fd, bytes.data(), bytes.size(), error)) {
        AbandonAtomicOutput(output);
        return false;
    }
    return CommitAtomicOutput(output, error);
}

}  // namespace morvinta::tool
