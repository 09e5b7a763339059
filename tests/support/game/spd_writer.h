// Builds story data files (".spd") for tests: the header, events, position,
// position-list, box, cylinder and group chunks and name-table chunks, each
// {tag as it stands in the file, u32 size of the whole chunk, u32 count,
// content}. Every chunk's size and count can be patched afterwards to make
// broken files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/byte_writer.h"

namespace testsupport {

struct SpdPosition {
    uint32_t id = 0;
    float position[3] = {};
    float rotation[3] = {};
    uint32_t value = 0;
};

struct SpdBox {
    uint32_t id = 0;
    uint32_t value = 0;
    float corner[3] = {};
    float size[3] = {};
    float rotation[3] = {};
};

struct SpdCylinder {
    uint32_t id = 0;
    uint32_t value = 0;
    float base[3] = {};
    float radius = 0.0f;
    float height = 0.0f;
    float yaw = 0.0f;
    float sector = 0.0f;
};

class SpdWriter {
public:
    // "HDPS" with its count (0 in a good file).
    SpdWriter& Header(uint32_t count = 0);
    // "TNVE": split, base, one size per event, the code back to back.
    SpdWriter& Events(int32_t split, int32_t base, const std::vector<std::vector<uint8_t>>& code);
    SpdWriter& Positions(const std::vector<SpdPosition>& positions);
    SpdWriter& PositionLists(const std::vector<std::vector<SpdPosition>>& lists);
    SpdWriter& Boxes(const std::vector<SpdBox>& boxes);
    SpdWriter& Cylinders(const std::vector<SpdCylinder>& cylinders);
    SpdWriter& Groups(const std::vector<std::vector<uint32_t>>& groups);
    // A name-table chunk ("NTVE", "NXBA", ...): the names with terminators.
    SpdWriter& Names(std::string_view tag, const std::vector<std::string>& names);
    // Any chunk: the tag, the count and `body` after it.
    SpdWriter& Raw(std::string_view tag, uint32_t count, const ByteWriter& body);
    // Bytes after the last chunk, outside any chunk.
    SpdWriter& Trailing(const std::vector<uint8_t>& bytes);

    // Chunks in writing order; patches of their size and count fields.
    size_t ChunkCount() const { return m_chunks.size(); }
    size_t ChunkStart(size_t chunk) const { return m_chunks.at(chunk); }
    void PatchSize(size_t chunk, uint32_t size) { m_out.Patch32(m_chunks.at(chunk) + 4, size); }
    void PatchCount(size_t chunk, uint32_t count) { m_out.Patch32(m_chunks.at(chunk) + 8, count); }
    // A content word of a chunk, `offset` bytes after its count.
    void PatchWord(size_t chunk, size_t offset, uint32_t value) { m_out.Patch32(m_chunks.at(chunk) + 12 + offset, value); }

    const std::vector<uint8_t>& Bytes() const { return m_out.Bytes(); }
    std::vector<uint8_t> Take() { return m_out.Take(); }

private:
    void Begin(std::string_view tag, uint32_t count);
    void End();
    void Position(const SpdPosition& p);

    ByteWriter m_out;
    std::vector<size_t> m_chunks;
};

}  // namespace testsupport
