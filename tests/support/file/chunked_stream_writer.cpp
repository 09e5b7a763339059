#include "support/file/chunked_stream_writer.h"

#include <zlib.h>

namespace testsupport {

std::vector<uint8_t> ChunkedStreamWriter::Compress(const uint8_t* data, size_t size, int level)
{
    uLongf length = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> out(length);
    if (compress2(out.data(), &length, data, static_cast<uLong>(size), level) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

ChunkedStreamWriter& ChunkedStreamWriter::Chunk(const uint8_t* data, size_t size, int level)
{
    return RawChunk(Compress(data, size, level));
}

ChunkedStreamWriter& ChunkedStreamWriter::RawChunk(const std::vector<uint8_t>& bytes)
{
    m_writer.U32(static_cast<uint32_t>(bytes.size()));
    m_writer.Bytes(bytes.data(), bytes.size());
    return *this;
}

ChunkedStreamWriter& ChunkedStreamWriter::LengthWord(uint32_t length)
{
    m_writer.U32(length);
    return *this;
}

std::vector<uint8_t> ChunkedStreamWriter::Build(const std::vector<uint8_t>& data,
                                                uint32_t chunkSize, int level)
{
    ChunkedStreamWriter writer;
    for (size_t at = 0; at < data.size(); at += chunkSize) {
        const size_t size = data.size() - at < chunkSize ? data.size() - at : chunkSize;
        writer.Chunk(data.data() + at, size, level);
    }
    return writer.End().Take();
}

std::vector<uint8_t> MakeCompressibleData(size_t size, uint32_t seed)
{
    std::vector<uint8_t> data(size);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        // Runs of repeated words with an occasional random byte.
        if (i % 61 == 0)
            state = state * 1664525u + 1013904223u;
        data[i] = static_cast<uint8_t>((state >> 24) + (i % 7 == 0 ? i / 61 : 0));
    }
    return data;
}

}  // namespace testsupport
