// Builds block-compressed files: each block a 4-byte little-endian header
// (bits 0-14 stored length, bit 15 set for a zlib stream), the stored bytes,
// and fill up to the next multiple of 16. Stored and zlib blocks mix freely;
// Header lets a test write any header word over any payload.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/byte_writer.h"

namespace testsupport {

class BlockFileWriter {
public:
    // A block holding the bytes as they are.
    BlockFileWriter& Stored(const uint8_t* data, size_t size);
    BlockFileWriter& Stored(const std::vector<uint8_t>& data) { return Stored(data.data(), data.size()); }
    // A block holding the bytes as one zlib stream (compress2 at `level`).
    BlockFileWriter& Deflated(const uint8_t* data, size_t size, int level = 6);
    BlockFileWriter& Deflated(const std::vector<uint8_t>& data, int level = 6)
    {
        return Deflated(data.data(), data.size(), level);
    }
    // Any header word over any payload, then fill to 16 (`fill` false: none).
    BlockFileWriter& Header(uint32_t header, const std::vector<uint8_t>& payload, bool fill = true);
    // Bytes appended as they stand (a cut-off block, garbage).
    BlockFileWriter& Raw(const std::vector<uint8_t>& bytes);

    // `data` cut into blocks of `blockSize` bytes; block i is a zlib block
    // when bit (i mod 8) of `deflatedMask` is set, else stored.
    BlockFileWriter& Blocks(const std::vector<uint8_t>& data, size_t blockSize,
                            uint8_t deflatedMask);

    // The zlib stream compress2 makes of the bytes.
    static std::vector<uint8_t> Deflate(const uint8_t* data, size_t size, int level = 6);

    size_t Size() const { return m_writer.Size(); }
    const std::vector<uint8_t>& Bytes() const { return m_writer.Bytes(); }
    std::vector<uint8_t> Take() { return m_writer.Take(); }

private:
    ByteWriter m_writer;
};

// Bytes that compress: runs and a slowly changing pattern.
std::vector<uint8_t> CompressibleBytes(size_t size, uint32_t seed);
// Bytes that do not: a 32-bit xorshift sequence.
std::vector<uint8_t> NoiseBytes(size_t size, uint32_t seed);

}  // namespace testsupport
