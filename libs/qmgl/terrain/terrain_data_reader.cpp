// File layout (all little-endian words; tag and version stored last
// character first, "KFMQ" / "0420"): tag, version, section words (QMFK: 6
// up to 0240, else 7; QMFC: 4 up to 0010, else 5), counts (QMFK from 0270:
// a flags word, then eight counts; else the eight counts alone),
// description (80), vertex format (28), layers (32 each), layer extensions
// (8 each, QMFK with counts flag bit 0), patch parameters (48 each), nodes
// (60 per leaf, 76 per inner node), patches (16 each), draw ranges (24
// each), patch offsets (8 each), vertex data, index data, then the flagged
// embedded sections: QMFK layer pack (word 2), pack A (3), pack B (4), height
// map (5), pack C (6); QMFC layer pack (2), height map (3), pack C (4).
#include "qmgl/terrain/terrain_data_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/terrain/terrain_buffer_creator.h"
#include "qmgl/terrain/terrain_data.h"

namespace qmgl {

namespace {

// Allocation tag of terrain data.
constexpr S_ALLOCATION_TAG kTerrainTag{21, 0};
constexpr uint64_t kTerrainAlignment = 16;
constexpr uint32_t kHeadBytes = 8;
constexpr uint32_t kMaxSectionWords = 7;
constexpr uint32_t kCountWords = 8;  // the counts after the flags word
constexpr uint32_t kNodeTailWords = 5;
// Deepest patch tree read: far more levels than a terrain's quadtree has,
// and the culling walks recurse once per level.
constexpr uint32_t kTerrainMaxTreeDepth = 64;
// Version spans the loaders accept past each kind's lowest word.
constexpr uint32_t kQMFKVersionSpan = kTerrainVersion0280 - kTerrainVersion0240;
constexpr uint32_t kQMFCVersionSpan = kTerrainVersion0030 - kTerrainVersion0010;
// Index formats of the buffer creator.
constexpr int32_t kIndexFormat16 = 1;
constexpr int32_t kIndexFormat32 = 2;
// Bytes of an embedded height map's header.
constexpr uint64_t kHeightMapHeaderBytes = 32;
// Ranges per block of the run checks' block maxima.
constexpr uint32_t kRangeBlock = 256;

uint32_t Word(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
           (uint32_t{p[3]} << 24);
}

uint64_t Align(uint64_t value)
{
    return (value + kTerrainAlignment - 1) & ~(kTerrainAlignment - 1);
}

bool ReadTerrainBytes(CByteArrayInputStream* stream, void* out, uint64_t count)
{
    return count == 0 || stream->Read(out, 0, count) == count;
}

// Byte 79 of files up to 0270: old bit 1 moves to bit 4, bit 0 stays.
uint8_t RewriteShaderKind(uint8_t old)
{
    return static_cast<uint8_t>(((old & 2u) << 3) | (old & 1u));
}

}  // namespace

// What the version selects.
struct CTerrainData::ReadLayout {
    bool qmfk = true;
    uint32_t version = 0;
    uint32_t sectionWords = 0;
    bool flagsWord = false;
    bool rewriteShaderKind = false;
    uint32_t words[kMaxSectionWords] = {};
    // Section word of each embedded section (0: the kind has none).
    uint32_t layerPackWord = 2, packAWord = 0, packBWord = 0, heightMapWord = 0, packCWord = 0;
};

CTerrainData* CTerrainData::ReadQMFK(CByteArrayInputStream* stream, CGraphicsDevice* device,
                                     IMemoryAllocator* allocator, const uint8_t head[8],
                                     void* user, ITerrainBufferCreator* creator)
{
    ReadLayout layout;
    layout.version = Word(head + 4);
    if (Word(head) != kTerrainTagQMFK || layout.version - kTerrainVersion0240 > kQMFKVersionSpan)
        return nullptr;
    layout.sectionWords = layout.version <= kTerrainVersion0240 ? 6 : 7;
    layout.flagsWord = layout.version > kTerrainVersion0260;
    layout.rewriteShaderKind = layout.version <= kTerrainVersion0270;
    layout.packAWord = 3;
    layout.packBWord = 4;
    layout.heightMapWord = 5;
    layout.packCWord = 6;
    return Read(stream, device, allocator, layout, user, creator);
}

CTerrainData* CTerrainData::ReadQMFC(CByteArrayInputStream* stream, CGraphicsDevice* device,
                                     IMemoryAllocator* allocator, const uint8_t head[8],
                                     void* user, ITerrainBufferCreator* creator)
{
    ReadLayout layout;
    layout.qmfk = false;
    layout.version = Word(head + 4);
    if (Word(head) != kTerrainTagQMFC || layout.version - kTerrainVersion0010 > kQMFCVersionSpan)
        return nullptr;
    layout.sectionWords = layout.version <= kTerrainVersion0010 ? 4 : 5;
    layout.heightMapWord = 3;
    layout.packCWord = 4;
    return Read(stream, device, allocator, layout, user, creator);
}

CTerrainData* CTerrainData::Read(CByteArrayInputStream* stream, CGraphicsDevice* device,
                                 IMemoryAllocator* allocator, const ReadLayout& given, void* user,
                                 ITerrainBufferCreator* creator)
{
    if (stream == nullptr || device == nullptr)
        return nullptr;
    if (allocator == nullptr && GetEngineContext() != nullptr)
        allocator = GetEngineContext()->GetAllocator();
    if (allocator == nullptr)
        return nullptr;
    ReadLayout layout = given;
    uint8_t words[kMaxSectionWords * 4] = {};
    if (!ReadTerrainBytes(stream, words, layout.sectionWords * 4))
        return nullptr;
    for (uint32_t i = 0; i < layout.sectionWords; ++i)
        layout.words[i] = Word(words + i * 4);
    uint8_t countBytes[(kCountWords + 1) * 4] = {};
    const uint32_t countSkip = layout.flagsWord ? 0 : 4;
    if (!ReadTerrainBytes(stream, countBytes + countSkip, sizeof(countBytes) - countSkip))
        return nullptr;
    S_TERRAIN_COUNTS counts;
    uint32_t* countWords[] = {&counts.flags,  &counts.layers,  &counts.params,
                              &counts.nodes,  &counts.leaves,  &counts.patches,
                              &counts.ranges, &counts.vertexBytes, &counts.indexBytes};
    for (uint32_t i = 0; i <= kCountWords; ++i)
        *countWords[i] = Word(countBytes + i * 4);
    if (!layout.qmfk)
        counts.flags = 0;

    // Everything the counts promise must be in the stream before anything
    // is reserved for it (64-bit sums: no count can wrap them).
    if (counts.nodes == 0 || counts.leaves > counts.nodes)
        return nullptr;
    const bool extensions = (counts.flags & kTerrainLayerExtensions) != 0;
    const uint64_t inner = counts.nodes - counts.leaves;
    const uint64_t fileBytes =
        sizeof(S_TERRAIN_DESC) + sizeof(S_TERRAIN_VERTEX_FORMAT) +
        uint64_t{counts.layers} * (sizeof(S_TERRAIN_LAYER) + (extensions ? 8 : 0)) +
        uint64_t{counts.params} * sizeof(S_TERRAIN_PATCH_PARAM) +
        uint64_t{counts.leaves} * kTerrainLeafFileBytes + inner * kTerrainInnerFileBytes +
        uint64_t{counts.patches} * sizeof(S_TERRAIN_PATCH) +
        uint64_t{counts.ranges} * sizeof(S_TERRAIN_DRAW_RANGE) + counts.vertexBytes +
        counts.indexBytes;
    if (fileBytes > stream->GetRemaining())
        return nullptr;

    const uint64_t objectBytes =
        Align(layout.qmfk ? sizeof(CTerrainDataQMFK) : sizeof(CTerrainDataQMFC));
    const uint64_t layerBytes = uint64_t{counts.layers} * sizeof(S_TERRAIN_LAYER);
    const uint64_t paramBytes = uint64_t{counts.params} * sizeof(S_TERRAIN_PATCH_PARAM);
    const uint64_t nodeBytes = inner * kTerrainInnerBytes + uint64_t{counts.leaves} * kTerrainLeafBytes;
    const uint64_t patchBytes = uint64_t{counts.patches} * sizeof(S_TERRAIN_PATCH);
    const uint64_t rangeBytes = uint64_t{counts.ranges} * sizeof(S_TERRAIN_DRAW_RANGE);
    const uint64_t extensionBytes =
        extensions ? uint64_t{counts.layers} * sizeof(S_TERRAIN_LAYER_EX) : 0;
    void* block = allocator->AllocateAlignedCleared(
        objectBytes + layerBytes + paramBytes + nodeBytes + patchBytes + rangeBytes +
            extensionBytes,
        kTerrainAlignment, &kTerrainTag);
    if (block == nullptr)
        return nullptr;
    uint8_t* cursor = static_cast<uint8_t*>(block);
    CTerrainData* terrain = layout.qmfk ? static_cast<CTerrainData*>(new (block) CTerrainDataQMFK(allocator))
                                        : new (block) CTerrainDataQMFC(allocator);
    terrain->SetReferenceCount(1);
    terrain->m_counts = counts;
    cursor += objectBytes;
    terrain->m_layers = reinterpret_cast<S_TERRAIN_LAYER*>(cursor);
    cursor += layerBytes;
    terrain->m_params = reinterpret_cast<S_TERRAIN_PATCH_PARAM*>(cursor);
    cursor += paramBytes;
    terrain->m_nodes = reinterpret_cast<S_TERRAIN_NODE*>(cursor);
    cursor += nodeBytes;
    terrain->m_patches = reinterpret_cast<S_TERRAIN_PATCH*>(cursor);
    cursor += patchBytes;
    terrain->m_ranges = reinterpret_cast<S_TERRAIN_DRAW_RANGE*>(cursor);
    cursor += rangeBytes;
    if (extensions)
        terrain->m_layerExtensions = reinterpret_cast<S_TERRAIN_LAYER_EX*>(cursor);

    S_TERRAIN_VERTEX_FORMAT format{};
    bool ok = terrain->ReadTables(stream, &format) &&
              terrain->ReadTail(stream, device, layout, format, user, creator);
    if (layout.rewriteShaderKind)
        terrain->m_desc.shaderKindFlags = RewriteShaderKind(terrain->m_desc.shaderKindFlags);
    if (ok)
        ok = terrain->OnLoaded(device);
    if (!ok) {
        terrain->ReleaseReference();
        return nullptr;
    }
    return terrain;
}

bool CTerrainData::ReadTables(CByteArrayInputStream* stream, S_TERRAIN_VERTEX_FORMAT* format)
{
    const S_TERRAIN_COUNTS& c = m_counts;
    if (!ReadTerrainBytes(stream, &m_desc, sizeof(m_desc)))
        return false;
    // Only 16- and 32-bit indices exist; any other size would divide by
    // zero or misread the index data.
    if (m_desc.indexSize != 2 && m_desc.indexSize != 4)
        return false;
    if (!ReadTerrainBytes(stream, format, sizeof(*format)) ||
        format->elementCount > kTerrainMaxVertexElements)
        return false;
    if (!ReadTerrainBytes(stream, m_layers, uint64_t{c.layers} * sizeof(S_TERRAIN_LAYER)) ||
        (m_layerExtensions != nullptr &&
         !ReadTerrainBytes(stream, m_layerExtensions, uint64_t{c.layers} * sizeof(S_TERRAIN_LAYER_EX))) ||
        !ReadTerrainBytes(stream, m_params, uint64_t{c.params} * sizeof(S_TERRAIN_PATCH_PARAM)) ||
        !ReadNodes(stream))
        return false;
    for (uint32_t i = 0; i < c.patches; ++i)
        if (!ReadTerrainBytes(stream, &m_patches[i], kTerrainPatchFileBytes))
            return false;
    if (!ReadTerrainBytes(stream, m_ranges, uint64_t{c.ranges} * sizeof(S_TERRAIN_DRAW_RANGE)))
        return false;
    for (uint32_t i = 0; i < c.patches; ++i) {
        uint8_t offsets[8];
        if (!ReadTerrainBytes(stream, offsets, sizeof(offsets)))
            return false;
        m_patches[i].vertexOffset = Word(offsets);
        m_patches[i].indexOffset = Word(offsets + 4) / m_desc.indexSize;
    }
    return CheckTables();
}

bool CTerrainData::ReadNodes(CByteArrayInputStream* stream)
{
    const uint32_t count = m_counts.nodes;
    // Node addresses by index, for resolving the children once all are read,
    // and the depth of each node a parent has claimed (0: none yet).
    auto** table = static_cast<S_TERRAIN_NODE**>(
        m_allocator->Allocate(uint64_t{count} * (sizeof(S_TERRAIN_NODE*) + 1), &kTerrainTag));
    if (table == nullptr)
        return false;
    uint8_t* depths = reinterpret_cast<uint8_t*>(table + count);
    std::memset(depths, 0, count);
    const uint64_t area = (uint64_t{count} - m_counts.leaves) * kTerrainInnerBytes +
                          uint64_t{m_counts.leaves} * kTerrainLeafBytes;
    uint8_t* base = reinterpret_cast<uint8_t*>(m_nodes);
    uint64_t used = 0;
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) {
        // The body tells the node's size: it is read into a local record
        // first, so that an extra inner node cannot run past the area.
        uint8_t body[kTerrainNodeBodyBytes];
        if (!ReadTerrainBytes(stream, body, sizeof(body))) {
            ok = false;
            break;
        }
        const bool innerNode = (body[37] & kTerrainNodeInner) != 0;
        const uint64_t size = innerNode ? kTerrainInnerBytes : kTerrainLeafBytes;
        if (used + size > area) {
            ok = false;
            break;
        }
        auto* node = reinterpret_cast<S_TERRAIN_NODE*>(base + used);
        std::memcpy(node, body, sizeof(body));
        table[i] = node;
        used += size;
        uint8_t tail[(kNodeTailWords + 4) * 4];
        if (!ReadTerrainBytes(stream, tail, (kNodeTailWords + (innerNode ? 4 : 0)) * 4)) {
            ok = false;
            break;
        }
        if (node->HasPatch() && (node->patch < 0 || uint32_t(node->patch) >= m_counts.patches))
            ok = false;
        if (!innerNode)
            continue;
        // A node no parent names is not walked; its subtree counts from 1.
        const uint32_t depth = std::max<uint32_t>(depths[i], 1);
        for (uint32_t k = 0; k < 4 && ok; ++k) {
            const int32_t child = static_cast<int32_t>(Word(tail + (kNodeTailWords + k) * 4));
            // Children lie further into the table: no cycle, no index
            // outside it, and every walk of the tree ends.
            if (child >= 0 && (uint32_t(child) <= i || uint32_t(child) >= count))
                ok = false;
            // One parent per node: a shared child would be walked once per
            // path to it, past the node count.
            if (ok && child >= 0) {
                if (depths[child] != 0 || depth + 1 > kTerrainMaxTreeDepth)
                    ok = false;
                else
                    depths[child] = static_cast<uint8_t>(depth + 1);
            }
            node->children[k] = reinterpret_cast<S_TERRAIN_NODE*>(
                static_cast<uintptr_t>(child < 0 ? 0 : uint32_t(child) + 1));
        }
    }
    ok = ok && used == area;
    if (ok) {
        for (uint32_t i = 0; i < count; ++i) {
            S_TERRAIN_NODE* node = table[i];
            if (!node->IsInner())
                continue;
            for (S_TERRAIN_NODE*& child : node->children) {
                const uintptr_t index = reinterpret_cast<uintptr_t>(child);
                child = index == 0 ? nullptr : table[index - 1];
            }
        }
    } else {
        // Nothing must keep an index where a pointer belongs.
        std::memset(m_nodes, 0, area);
    }
    m_allocator->Free(table);
    return ok;
}

bool CTerrainData::CheckTables() const
{
    const S_TERRAIN_COUNTS& c = m_counts;
    const uint64_t indices = c.indexBytes / m_desc.indexSize;
    for (uint32_t i = 0; i < c.ranges; ++i) {
        const S_TERRAIN_DRAW_RANGE& r = m_ranges[i];
        if (r.layerCount > kTerrainMaxRangeLayers ||
            uint64_t{r.firstIndex} + r.indexCount > indices)
            return false;
        for (uint32_t k = 0; k < r.layerCount; ++k)
            if (r.layers[k] >= c.layers)
                return false;
    }
    // The largest end of each block of ranges, so that a patch's run is
    // checked in blocks rather than range by range.
    const uint32_t blocks = (c.ranges + kRangeBlock - 1) / kRangeBlock;
    auto* blockEnd = static_cast<uint64_t*>(
        blocks == 0 ? nullptr : m_allocator->Allocate(uint64_t{blocks} * 8, &kTerrainTag));
    if (blocks != 0 && blockEnd == nullptr)
        return false;
    for (uint32_t b = 0; b < blocks; ++b) {
        uint64_t end = 0;
        for (uint32_t i = b * kRangeBlock; i < c.ranges && i < (b + 1) * kRangeBlock; ++i)
            end = std::max(end, uint64_t{m_ranges[i].firstIndex} + m_ranges[i].indexCount);
        blockEnd[b] = end;
    }
    bool ok = true;
    for (uint32_t i = 0; i < c.patches && ok; ++i) {
        const S_TERRAIN_PATCH& p = m_patches[i];
        const uint64_t runEnd =
            uint64_t{p.firstRange} +
            std::max({uint32_t{1}, uint32_t{p.runEnd}, uint32_t{p.detailEnd},
                      uint32_t{p.zoneAEnd}, uint32_t{p.zoneBEnd}});
        if (p.param < 0 || uint32_t(p.param) >= c.params || runEnd > c.ranges ||
            p.vertexOffset > c.vertexBytes) {
            ok = false;
            break;
        }
        // Every range of the run, moved by the patch's index offset, must
        // stay inside the index data.
        uint64_t end = 0;
        uint64_t r = p.firstRange;
        while (r < runEnd) {
            if (r % kRangeBlock == 0 && r + kRangeBlock <= runEnd) {
                end = std::max(end, blockEnd[r / kRangeBlock]);
                r += kRangeBlock;
            } else {
                end = std::max(end, uint64_t{m_ranges[r].firstIndex} + m_ranges[r].indexCount);
                ++r;
            }
        }
        ok = uint64_t{p.indexOffset} + end <= indices;
    }
    if (blockEnd != nullptr)
        m_allocator->Free(blockEnd);
    return ok;
}

bool CTerrainData::ReadTail(CByteArrayInputStream* stream, CGraphicsDevice* device,
                            const ReadLayout& layout, const S_TERRAIN_VERTEX_FORMAT& format,
                            void* user, ITerrainBufferCreator* creator)
{
    S_VERTEX_ELEMENT elements[kTerrainMaxVertexElements];
    std::memcpy(elements, format.elements, sizeof(elements));
    m_vertexFormat = device->AcquireVertexFormat(elements, format.elementCount);
    if (m_vertexFormat == nullptr)
        return false;
    m_vertexStride = format.stride;
    CTerrainBufferCreator fallback;
    if (creator == nullptr)
        creator = &fallback;
    // A creator must take exactly its bytes: the sections behind the data
    // are found by position.
    if (m_counts.vertexBytes != 0) {
        const uint64_t start = stream->GetPosition();
        S_TERRAIN_VERTEX_BUFFER made;
        const bool created =
            creator->CreateVertexBuffer(&made, m_counts.vertexBytes, user, stream, device);
        m_vertexBuffer = made.buffer;
        m_vertexBase = made.baseOffset;
        if (!created || m_vertexBuffer == nullptr ||
            stream->GetPosition() - start != m_counts.vertexBytes)
            return false;
    }
    if (m_counts.indexBytes != 0) {
        const uint64_t start = stream->GetPosition();
        S_TERRAIN_INDEX_BUFFER made;
        const int32_t indexFormat = m_desc.indexSize == 2 ? kIndexFormat16 : kIndexFormat32;
        const bool created = creator->CreateIndexBuffer(&made, m_counts.indexBytes, indexFormat,
                                                        user, stream, device);
        m_indexBuffer = made.buffer;
        m_indexBase = made.baseOffset;
        if (!created || m_indexBuffer == nullptr ||
            stream->GetPosition() - start != m_counts.indexBytes)
            return false;
    }
    auto* qmfk = layout.qmfk ? static_cast<CTerrainDataQMFK*>(this) : nullptr;
    struct Section {
        uint32_t word;
        CTextureSet** pack;  // null: the height map
    };
    const Section sections[] = {
        {layout.layerPackWord, &m_layerPack},
        {layout.packAWord, qmfk != nullptr ? &qmfk->m_packA : nullptr},
        {layout.packBWord, qmfk != nullptr ? &qmfk->m_packB : nullptr},
        {layout.heightMapWord, nullptr},
        {layout.packCWord, &m_packC},
    };
    for (const Section& section : sections) {
        // Word 0 stands for "this kind has no such section".
        if (section.word == 0 || layout.words[section.word] == 0)
            continue;
        if (section.pack == nullptr) {
            if (!ReadHeightMapSection(stream))
                return false;
            continue;
        }
        *section.pack = device->CreateTextureFromG1T(stream);
        if (*section.pack == nullptr)
            return false;
    }
    return true;
}

bool CTerrainData::ReadHeightMapSection(CByteArrayInputStream* stream)
{
    HeightMapHook hook = GetHeightMapHook();
    if (hook == nullptr || stream == nullptr)
        return false;
    // The section's header says how much the hook will reserve: it must
    // fit in what is left of the file before anything is reserved.
    const uint64_t start = stream->GetPosition();
    const uint8_t* header = stream->ReadBytes(kHeightMapHeaderBytes);
    if (header == nullptr ||
        !CCollisionHeightMap::IsHeaderAccepted(header, stream->GetSize() - start))
        return false;
    stream->Seek(start);
    m_heightMap = hook(stream, m_allocator);
    return m_heightMap != nullptr;
}

namespace {

enum class TerrainKind { Any, QMFK, QMFC };

CTerrainData* LoadTerrain(TerrainKind kind, CByteArrayInputStream* stream,
                          CGraphicsDevice* device, IMemoryAllocator* allocator, void* user,
                          ITerrainBufferCreator* creator)
{
    if (stream == nullptr || device == nullptr)
        return nullptr;
    uint8_t head[kHeadBytes];
    if (!ReadTerrainBytes(stream, head, sizeof(head)))
        return nullptr;
    const uint32_t tag = Word(head);
    if (tag == kTerrainTagQMFK && kind != TerrainKind::QMFC)
        return CTerrainData::ReadQMFK(stream, device, allocator, head, user, creator);
    if (tag == kTerrainTagQMFC && kind != TerrainKind::QMFK)
        return CTerrainData::ReadQMFC(stream, device, allocator, head, user, creator);
    return nullptr;
}

}  // namespace

CTerrainData* LoadTerrainData(CByteArrayInputStream* stream, CGraphicsDevice* device,
                              IMemoryAllocator* allocator, void* user,
                              ITerrainBufferCreator* creator)
{
    return LoadTerrain(TerrainKind::Any, stream, device, allocator, user, creator);
}

CTerrainData* LoadTerrainDataQMFK(CByteArrayInputStream* stream, CGraphicsDevice* device,
                                  IMemoryAllocator* allocator, void* user,
                                  ITerrainBufferCreator* creator)
{
    return LoadTerrain(TerrainKind::QMFK, stream, device, allocator, user, creator);
}

CTerrainData* LoadTerrainDataQMFC(CByteArrayInputStream* stream, CGraphicsDevice* device,
                                  IMemoryAllocator* allocator, void* user,
                                  ITerrainBufferCreator* creator)
{
    return LoadTerrain(TerrainKind::QMFC, stream, device, allocator, user, creator);
}

}  // namespace qmgl
