#include "support/model/chunk_writer.h"

namespace testsupport {

size_t ChunkWriter::Begin(std::string_view tag, std::string_view version)
{
    const size_t start = m_out.Size();
    m_out.Magic(tag).Version(version).U32(0);
    return start;
}

void ChunkWriter::End(size_t start)
{
    m_out.Patch32(start + 8, static_cast<uint32_t>(m_out.Size() - start));
}

void ChunkWriter::Write(std::string_view tag, std::string_view version, const ByteWriter& body, uint32_t sizeOverride)
{
    const size_t start = Begin(tag, version);
    m_out.Bytes(body.Data(), body.Size());
    End(start);
    if (sizeOverride != 0)
        m_out.Patch32(start + 8, sizeOverride);
}

}  // namespace testsupport
