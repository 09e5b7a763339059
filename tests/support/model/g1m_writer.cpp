#include "support/model/g1m_writer.h"

#include <cstring>

#include "support/model/chunk_writer.h"

namespace testsupport {
namespace {

constexpr uint32_t kSlackWord = 8;              // G1MF offset 32: bytes, one each
constexpr uint32_t kSlackPerByte = 16;          // block bytes per chunk byte
constexpr uint32_t kSlackBase = 64 * 1024;
constexpr uint32_t kParameterBudgetWord = 9;    // G1MF offset 36: shader parameter data bytes
constexpr uint32_t kParameterBudget = 4096;

uint32_t SizeBodyBytes(const std::string& version)
{
    static const std::pair<const char*, uint32_t> table[] = {
        {"0200", 128}, {"1200", 132}, {"2200", 148}, {"3200", 192}, {"4200", 248},
        {"5200", 256}, {"6200", 264}, {"7200", 284}, {"8200", 288}, {"9200", 292},
        {"0300", 296}, {"1300", 316}, {"2300", 324}, {"3300", 380}, {"4300", 384},
    };
    for (const auto& entry : table) {
        if (version == entry.first)
            return entry.second;
    }
    return 396;
}

}  // namespace

std::string VersionKey(std::string_view version)
{
    return std::string(version.rbegin(), version.rend());
}

G1MWriter& G1MWriter::FileVersion(std::string_view version)
{
    m_version = version;
    return *this;
}

G1MWriter& G1MWriter::HeaderPadding(uint32_t bytes)
{
    m_headerPadding = bytes;
    return *this;
}

G1MWriter& G1MWriter::ChunkCount(uint32_t count)
{
    m_chunkCount = count;
    return *this;
}

G1MWriter& G1MWriter::SizeVersion(std::string_view version)
{
    m_sizeVersion = version;
    return *this;
}

G1MWriter& G1MWriter::SizeWord(uint32_t index, uint32_t value)
{
    m_sizeWords.at(index) = value;
    return *this;
}

G1MWriter& G1MWriter::ExactSizes()
{
    m_exactSizes = true;
    return *this;
}

G1MWriter& G1MWriter::Chunk(std::string_view tag, std::string_view version, const ByteWriter& body,
                            uint32_t sizeOverride)
{
    G1MChunk chunk;
    chunk.tag = tag;
    chunk.version = version;
    chunk.body.Bytes(body.Data(), body.Size());
    chunk.sizeOverride = sizeOverride;
    m_chunks.push_back(std::move(chunk));
    return *this;
}

std::vector<uint8_t> G1MWriter::Build() const
{
    ByteWriter chunks;
    ChunkWriter writer(chunks);
    for (const G1MChunk& chunk : m_chunks)
        writer.Write(chunk.tag, chunk.version, chunk.body, chunk.sizeOverride);

    std::array<uint32_t, 99> words = m_sizeWords;
    if (!m_exactSizes) {
        words[kSlackWord] += static_cast<uint32_t>(chunks.Size() * kSlackPerByte + kSlackBase);
        words[kParameterBudgetWord] += kParameterBudget;
    }
    ByteWriter sizes;
    const uint32_t sizeBytes = SizeBodyBytes(m_sizeVersion);
    for (uint32_t i = 0; i < sizeBytes / 4; ++i)
        sizes.U32(words[i]);

    ByteWriter file;
    const uint32_t headerSize = 24 + m_headerPadding;
    const size_t fileSize = file.Magic("G1M_").Version(m_version).Placeholder32();
    file.U32(headerSize).U32(0);
    file.U32(m_chunkCount >= 0 ? static_cast<uint32_t>(m_chunkCount) : static_cast<uint32_t>(m_chunks.size() + 1));
    file.Fill(m_headerPadding);
    ChunkWriter(file).Write("G1MF", m_sizeVersion, sizes);
    file.Bytes(chunks.Data(), chunks.Size());
    file.Patch32(fileSize, static_cast<uint32_t>(file.Size()));
    return file.Take();
}

ByteWriter G1MSkeletonBody(const G1MSkeletonSpec& spec)
{
    ByteWriter body;
    const size_t tableBytes = (spec.ids.size() + spec.extra.size()) * 2;
    const size_t paddedTable = (tableBytes + 3) / 4 * 4;
    body.U32(static_cast<uint32_t>(28 + paddedTable + spec.gapBytes));
    body.U32(spec.flags);
    body.U16(static_cast<uint16_t>(spec.joints.size()));
    body.I16(static_cast<int16_t>(spec.ids.size())).I16(static_cast<int16_t>(spec.extra.size())).U16(0);
    for (int16_t id : spec.ids)
        body.I16(id);
    for (int16_t value : spec.extra)
        body.I16(value);
    body.Fill(paddedTable - tableBytes, 0xEE).Fill(spec.gapBytes, 0xDD);
    for (const G1MJointSpec& joint : spec.joints) {
        body.F32(joint.scale[0]).F32(joint.scale[1]).F32(joint.scale[2]).I32(joint.parent);
        for (float v : joint.rotation)
            body.F32(v);
        for (float v : joint.position)
            body.F32(v);
    }
    return body;
}

ByteWriter G1MMatricesBody(const std::vector<std::array<float, 16>>& matrices)
{
    ByteWriter body;
    body.U32(static_cast<uint32_t>(matrices.size()));
    for (const auto& matrix : matrices) {
        for (float v : matrix)
            body.F32(v);
    }
    return body;
}

G1MGeometryWriter& G1MGeometryWriter::Bounds(const std::array<float, 3>& minimum, const std::array<float, 3>& maximum)
{
    for (int i = 0; i < 3; ++i) {
        m_bounds[i] = minimum[i];
        m_bounds[3 + i] = maximum[i];
    }
    return *this;
}

G1MGeometryWriter& G1MGeometryWriter::Section(uint32_t kind, const ByteWriter& body)
{
    ByteWriter copy;
    copy.Bytes(body.Data(), body.Size());
    m_sections.emplace_back(kind, std::move(copy));
    return *this;
}

ByteWriter G1MGeometryWriter::Build() const
{
    ByteWriter body;
    body.U32(0).U32(0);
    for (float v : m_bounds)
        body.F32(v);
    body.U32(static_cast<uint32_t>(m_sections.size()));
    for (const auto& section : m_sections) {
        body.U32(section.first).U32(static_cast<uint32_t>(section.second.Size() + 8));
        body.Bytes(section.second.Data(), section.second.Size());
    }
    return body;
}

ByteWriter G1MOneMeshGeometry(const G1MOneMeshSpec& spec)
{
    G1MGeometryWriter geometry;
    geometry.Bounds({-1, -2, -3}, {1, 2, 3});
    ByteWriter inputs;
    inputs.U32(1).U32(0);
    for (uint32_t i = 0; i < 64; ++i)
        inputs.U8(static_cast<uint8_t>(i));
    geometry.Section(1, inputs);

    ByteWriter materials;
    materials.U32(1).U32(0).U32(1).U32(5).U32(6);
    materials.U16(3).U16(0x11).U16(0x22).U16(0x33).U16(0x44).U16(0x55);
    geometry.Section(2, materials);

    ByteWriter params;
    params.U32(1).U32(2);
    params.U32(16 + 4 + 8).U32(4).U32(0x00070001).U16(1).U16(2).Chars("fBW").U8(0).F32(0.5f).F32(0.25f);
    params.U32(16 + 4 + 4).U32(4).U32(0).U16(4).U16(1).Chars("tex").U8(0).U32(0xABCD);
    geometry.Section(3, params);

    const bool shortHeaders = VersionKey(spec.version) <= VersionKey("0400");
    const bool withNormals = !spec.positionsAndNormals.empty();
    const uint32_t vertexCount = withNormals ? static_cast<uint32_t>(spec.positionsAndNormals.size()) : spec.vertexCount;
    ByteWriter buffers;
    buffers.U32(1).U32(0).U32(withNormals ? 24 : 12).U32(vertexCount);
    if (!shortHeaders)
        buffers.U32(spec.usage);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        if (withNormals) {
            for (float f : spec.positionsAndNormals[v])
                buffers.F32(f);
        } else {
            buffers.F32(static_cast<float>(v)).F32(0).F32(1);
        }
    }
    geometry.Section(4, buffers);

    ByteWriter layouts;
    const bool normalOnly = withNormals && spec.normalElementOnly;
    layouts.U32(1).U32(1).U32(0).U32(withNormals && !normalOnly ? 2 : 1);
    if (!normalOnly)
        layouts.I16(0).I16(0).U8(2).U8(0).U8(0).U8(0);  // position, three floats
    if (withNormals)
        layouts.I16(0).I16(12).U8(2).U8(0).U8(3).U8(0);  // normal, three floats
    geometry.Section(5, layouts);

    ByteWriter maps;
    maps.U32(1).U32(2).U32(0).U32(7).U32(8).U32(0x80000001u).U32(9).U32(10);
    geometry.Section(6, maps);

    ByteWriter indices;
    indices.U32(1).U32(spec.indexCount).U32(16);
    if (!shortHeaders)
        indices.U32(spec.usage);
    for (uint32_t i = 0; i < spec.indexCount; ++i)
        indices.U16(static_cast<uint16_t>(i % (vertexCount == 0 ? 1 : vertexCount)));
    indices.Align(4);
    geometry.Section(7, indices);

    ByteWriter submeshes;
    submeshes.U32(1).U32(1).U32(0).U32(0).U32(0).U32(0x99).U32(0).U32(0).U32(0).U32(1);
    submeshes.U32(4).U32(0).U32(0).U32(0).U32(spec.indexCount);
    geometry.Section(8, submeshes);

    const bool longGroups = VersionKey(spec.version) > VersionKey("1400");
    ByteWriter groups;
    groups.U32(1).U32(0).U32(0).U32(0).U32(1).U32(0);
    if (longGroups)
        groups.U32(0).U32(0).U32(0).U32(0);
    groups.Chars("MeshShader_ABCDE").U16(1).U8(2).U8(0).U16(5).U16(0).U32(1).U32(0);
    geometry.Section(9, groups);
    return geometry.Build();
}

ByteWriter G1MEntryList(const std::vector<ByteWriter>& entries)
{
    ByteWriter body;
    body.U32(static_cast<uint32_t>(entries.size()));
    for (const ByteWriter& entry : entries)
        body.Bytes(entry.Data(), entry.Size());
    return body;
}

ByteWriter G1MCountedEntry(uint32_t kind, uint32_t count, const ByteWriter& content, uint32_t extraBytes)
{
    ByteWriter entry;
    entry.U32(kind).U32(static_cast<uint32_t>(12 + content.Size() + extraBytes)).U32(count);
    entry.Bytes(content.Data(), content.Size());
    entry.Fill(extraBytes, 0xCC);
    return entry;
}

}  // namespace testsupport
