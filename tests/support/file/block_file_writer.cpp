#include "support/file/block_file_writer.h"

#include <zlib.h>

#include <cstdlib>

namespace testsupport {
namespace {

constexpr uint32_t kDeflatedBit = 0x8000;
constexpr size_t kBlockAlignment = 16;

}  // namespace

std::vector<uint8_t> BlockFileWriter::Deflate(const uint8_t* data, size_t size, int level)
{
    uLongf length = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> out(length);
    if (compress2(out.data(), &length, data, static_cast<uLong>(size), level) != Z_OK)
        std::abort();
    out.resize(length);
    return out;
}

BlockFileWriter& BlockFileWriter::Header(uint32_t header, const std::vector<uint8_t>& payload,
                                         bool fill)
{
    m_writer.U32(header);
    if (!payload.empty())
        m_writer.Bytes(payload.data(), payload.size());
    if (fill)
        m_writer.Align(kBlockAlignment);
    return *this;
}

BlockFileWriter& BlockFileWriter::Stored(const uint8_t* data, size_t size)
{
    return Header(static_cast<uint32_t>(size), std::vector<uint8_t>(data, data + size));
}

BlockFileWriter& BlockFileWriter::Deflated(const uint8_t* data, size_t size, int level)
{
    const std::vector<uint8_t> stream = Deflate(data, size, level);
    return Header(static_cast<uint32_t>(stream.size()) | kDeflatedBit, stream);
}

BlockFileWriter& BlockFileWriter::Raw(const std::vector<uint8_t>& bytes)
{
    if (!bytes.empty())
        m_writer.Bytes(bytes.data(), bytes.size());
    return *this;
}

BlockFileWriter& BlockFileWriter::Blocks(const std::vector<uint8_t>& data, size_t blockSize,
                                         uint8_t deflatedMask)
{
    size_t index = 0;
    for (size_t at = 0; at < data.size(); at += blockSize, ++index) {
        const size_t size = data.size() - at < blockSize ? data.size() - at : blockSize;
        if ((deflatedMask >> (index % 8)) & 1)
            Deflated(data.data() + at, size);
        else
            Stored(data.data() + at, size);
    }
    return *this;
}

std::vector<uint8_t> CompressibleBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i / 97 + seed) * 13 + ((i % 7) == 0 ? i >> 5 : 0));
    return bytes;
}

std::vector<uint8_t> NoiseBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed | 1;
    for (size_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

}  // namespace testsupport
