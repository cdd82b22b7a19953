// Damaged PNG files made from good ones, chunk by chunk: each fault on its
// own, with every other checksum kept right so that only that fault shows.
#ifndef MORVINTA_TOOL_TESTS_PNG_DAMAGE_H
#define MORVINTA_TOOL_TESTS_PNG_DAMAGE_H

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct PngChunk {
    std::string type;
    std::string data;
    uint32_t crc;  // as stored
};

inline uint32_t BigEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

inline std::string BigEndianBytes(uint32_t value) {
    std::string bytes(4, '\0');
    for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

inline uint32_t ChunkCrc(const std::string& type, const std::string& data) {
    const std::string covered = type + data;
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(covered.data()), static_cast<uInt>(covered.size())));
}

// The chunks after the 8-byte signature; the file must be well formed.
inline std::vector<PngChunk> SplitPng(const std::string& file) {
    std::vector<PngChunk> chunks;
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = BigEndian32(file, at);
        chunks.push_back({file.substr(at + 4, 4), file.substr(at + 8, length), BigEndian32(file, at + 8 + length)});
        at += 12 + length;
    }
    return chunks;
}

// The file again from its chunks, each with the checksum it carries.
inline std::string JoinPng(const std::vector<PngChunk>& chunks) {
    std::string file("\x89PNG\r\n\x1a\n", 8);
    for (const PngChunk& chunk : chunks) {
        file += BigEndianBytes(static_cast<uint32_t>(chunk.data.size())) + chunk.type + chunk.data +
                BigEndianBytes(chunk.crc);
    }
    return file;
}

// Sets the chunk's data and gives it the right checksum for it.
inline void Rewrite(PngChunk& chunk, const std::string& data) {
    chunk.data = data;
    chunk.crc = ChunkCrc(chunk.type, data);
}

inline PngChunk* FindChunk(std::vector<PngChunk>& chunks, const std::string& type) {
    for (PngChunk& chunk : chunks) {
        if (chunk.type == type) return &chunk;
    }
    return nullptr;
}

inline void RemoveChunks(std::vector<PngChunk>& chunks, const std::string& type) {
    std::vector<PngChunk> kept;
    for (const PngChunk& chunk : chunks) {
        if (chunk.type != type) kept.push_back(chunk);
    }
    chunks = kept;
}

#endif  // MORVINTA_TOOL_TESTS_PNG_DAMAGE_H
