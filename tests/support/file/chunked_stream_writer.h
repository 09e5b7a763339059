// Builds chunked zlib streams as the parallel inflater reads them: each chunk
// a complete zlib stream preceded by its compressed length (little-endian
// uint32), and a zero length at the end. Chunks can be compressed from data
// or given as raw bytes, so that tests can build broken ones byte by byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/byte_writer.h"

namespace testsupport {

class ChunkedStreamWriter {
public:
    // Compresses `size` bytes as one chunk.
    ChunkedStreamWriter& Chunk(const uint8_t* data, size_t size, int level = 6);
    // Appends the length word and the bytes as they stand.
    ChunkedStreamWriter& RawChunk(const std::vector<uint8_t>& bytes);
    // Appends a length word alone (for streams cut short or lying lengths).
    ChunkedStreamWriter& LengthWord(uint32_t length);
    // The zero length that ends the stream.
    ChunkedStreamWriter& End() { return LengthWord(0); }

    const std::vector<uint8_t>& Bytes() const { return m_writer.Bytes(); }
    std::vector<uint8_t> Take() { return m_writer.Take(); }

    // One zlib stream of the bytes.
    static std::vector<uint8_t> Compress(const uint8_t* data, size_t size, int level = 6);
    // `data` cut into chunks of `chunkSize` (the last may be shorter), ended.
    static std::vector<uint8_t> Build(const std::vector<uint8_t>& data, uint32_t chunkSize,
                                      int level = 6);

private:
    ByteWriter m_writer;
};

// Bytes that compress to a few percent of their size, in a fixed pattern
// from `seed`, so that every chunk is different.
std::vector<uint8_t> MakeCompressibleData(size_t size, uint32_t seed);

}  // namespace testsupport
