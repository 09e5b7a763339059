#include "support/collision/terrain_writer.h"

#include "support/byte_writer.h"

namespace testsupport {

namespace {

uint32_t VersionWordUpTo(const std::string& version)
{
    // The stored bytes are the digits last first; read little-endian that
    // is the digits' characters from the most significant byte down.
    return (uint32_t(uint8_t(version[0])) << 24) | (uint32_t(uint8_t(version[1])) << 16) |
           (uint32_t(uint8_t(version[2])) << 8) | uint32_t(uint8_t(version[3]));
}

void WriteNode(ByteWriter& w, const TerrainNodeSpec& n)
{
    w.F32(n.centre[0]).F32(n.centre[1]).F32(n.centre[2]).F32(1.0f);
    w.F32(n.halfExtents[0]).F32(n.halfExtents[1]).F32(n.halfExtents[2]).F32(0.0f);
    w.I32(n.patch).U8(0).U8(n.flags).Fill(2);
    w.Fill(20);  // five words no reader uses
    if (n.flags & 1u)
        for (int32_t child : n.children)
            w.I32(child);
}

}  // namespace

TerrainFileSpec SampleTerrainSpec()
{
    TerrainFileSpec spec;
    spec.layers.resize(2);
    spec.layers[1].texture = 1;
    spec.layers[1].extension[0] = 7.0f;
    TerrainNodeSpec root;
    root.flags = 1 | 4;
    root.halfExtents[0] = 64.0f;
    root.children[0] = 1;
    root.children[1] = 2;
    root.children[2] = -1;
    root.children[3] = 3;
    spec.nodes = {root};
    for (int32_t i = 0; i < 3; ++i) {
        TerrainNodeSpec leaf;
        leaf.patch = i;
        leaf.centre[0] = float(i);
        spec.nodes.push_back(leaf);
    }
    spec.patches.resize(3);
    spec.patches[0] = {0, 2, 2, 2, 2, 0, 1, 1, 0, 0};
    spec.patches[1] = {2, 1, 1, 1, 1, 0, 1, 0, 24, 24};
    spec.patches[2] = {3, 1, 1, 1, 1, 0, 1, 0, 0, 200};
    spec.ranges.resize(4);
    spec.ranges[0] = {0, 0, 0, 2, {0, 1, 0}, 0, 6};
    spec.ranges[1] = {0x20, 2, 0, 1, {1, 0, 0}, 6, 6};
    spec.ranges[2] = {0, 0, 0, 0, {0, 0, 0}, 12, 6};
    spec.ranges[3] = {0, 0, 0, 0, {0, 0, 0}, 0, 28};
    spec.vertexData.assign(48, 0x11);
    for (uint16_t i = 0; i < 128; ++i) {
        spec.indexData.push_back(static_cast<uint8_t>(i));
        spec.indexData.push_back(0);
    }
    return spec;
}

std::string StoredTerrainWord(const std::string& fourChars)
{
    return std::string(fourChars.rbegin(), fourChars.rend());
}

std::vector<uint8_t> WriteTerrainFile(const TerrainFileSpec& spec)
{
    const bool qmfk = spec.tag == "QMFK";
    const uint32_t version = spec.versionWord != 0 ? spec.versionWord : VersionWordUpTo(spec.version);
    ByteWriter w;
    w.Magic(spec.tag);
    w.U32(version);

    // Section words: 6 or 7 for QMFK, 4 or 5 for QMFC.
    std::vector<uint32_t> words;
    if (qmfk) {
        words = {0, 0, !spec.layerPack.empty(), !spec.packA.empty(), !spec.packB.empty(),
                 !spec.heightMap.empty()};
        if (version > 0x30323430)
            words.push_back(!spec.packC.empty());
    } else {
        words = {0, 0, !spec.layerPack.empty(), !spec.heightMap.empty()};
        if (version > 0x30303130)
            words.push_back(!spec.packC.empty());
    }
    for (uint32_t word : words)
        w.U32(word);

    uint32_t leaves = 0;
    for (const TerrainNodeSpec& n : spec.nodes)
        leaves += (n.flags & 1u) ? 0 : 1;
    if (qmfk && version > 0x30323630)
        w.U32(spec.countsFlags);  // absent before 0270
    w.U32(static_cast<uint32_t>(spec.layers.size())).U32(spec.paramCount);
    w.U32(spec.nodeCountOverride != 0xFFFFFFFFu ? spec.nodeCountOverride
                                                : static_cast<uint32_t>(spec.nodes.size()));
    w.U32(spec.leafCountOverride != 0xFFFFFFFFu ? spec.leafCountOverride : leaves);
    w.U32(static_cast<uint32_t>(spec.patches.size())).U32(static_cast<uint32_t>(spec.ranges.size()));
    w.U32(static_cast<uint32_t>(spec.vertexData.size()));
    w.U32(static_cast<uint32_t>(spec.indexData.size()));

    // Description (80 bytes).
    w.Fill(28).U32(spec.vertexInputFlags).Fill(28);
    w.F32(spec.drawConstant).F32(spec.lodBaseSize).F32(spec.lodDivisor).Fill(4);
    w.U8(spec.levelCount).U8(0).U8(spec.indexSize).U8(spec.shaderKind);

    // Vertex format (28 bytes).
    w.U8(spec.stride);
    w.U8(spec.elementCountOverride != 0xFF ? spec.elementCountOverride
                                           : static_cast<uint8_t>(spec.elements.size()));
    w.Fill(2);
    for (size_t i = 0; i < 3; ++i) {
        if (i < spec.elements.size())
            w.Bytes(spec.elements[i].data(), 8);
        else
            w.Fill(8);
    }

    for (const TerrainLayerSpec& l : spec.layers) {
        w.I16(l.texture).I16(l.secondTexture).U8(l.flags).Fill(3);
        w.F32(l.values[0]).F32(l.values[1]);
        for (float c : l.constant)
            w.F32(c);
    }
    const bool flagsWord = qmfk && version > 0x30323630;
    if (flagsWord && (spec.countsFlags & 1u))
        for (const TerrainLayerSpec& l : spec.layers)
            w.F32(l.extension[0]).F32(l.extension[1]);
    for (uint32_t i = 0; i < spec.paramCount; ++i) {
        w.F32(float(i)).F32(0.5f).I16(static_cast<int16_t>(i)).I16(0).Fill(4);
        for (int k = 0; k < 8; ++k)
            w.F32(float(k));
    }
    for (const TerrainNodeSpec& n : spec.nodes)
        WriteNode(w, n);
    for (const TerrainPatchSpec& p : spec.patches) {
        w.U32(p.firstRange).U16(p.runEnd).U16(p.detailEnd).U16(p.zoneAEnd).U16(p.zoneBEnd);
        w.I16(p.param).U8(p.level).U8(p.flags);
    }
    for (const TerrainRangeSpec& r : spec.ranges) {
        w.U16(r.key).U8(r.flags).U8(r.textureA).U8(r.layerCount);
        w.U8(r.layers[0]).U8(r.layers[1]).U8(r.layers[2]).Fill(8);
        w.U32(r.firstIndex).U32(r.indexCount);
    }
    for (const TerrainPatchSpec& p : spec.patches)
        w.U32(p.vertexOffset).U32(p.indexOffsetBytes);
    w.Bytes(spec.vertexData.data(), spec.vertexData.size());
    w.Bytes(spec.indexData.data(), spec.indexData.size());

    const std::vector<const std::vector<uint8_t>*> tail =
        qmfk ? std::vector<const std::vector<uint8_t>*>{&spec.layerPack, &spec.packA, &spec.packB,
                                                        &spec.heightMap, &spec.packC}
             : std::vector<const std::vector<uint8_t>*>{&spec.layerPack, &spec.heightMap,
                                                        &spec.packC};
    for (const std::vector<uint8_t>* section : tail)
        w.Bytes(section->data(), section->size());
    return w.Take();
}

}  // namespace testsupport
