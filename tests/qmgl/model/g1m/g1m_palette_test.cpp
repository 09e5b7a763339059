// Joint-palette offsets, palette sizes and joint ranges of mesh groups, and
// the pairing of list-1 entries, by geometry version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/model/g1m_fixture.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace {

using namespace g1mtest;
using testsupport::G1MGeometryWriter;
using testsupport::G1MWriter;

void MeshEntry(ByteWriter& out, uint16_t kind, uint8_t pair, std::initializer_list<uint32_t> submeshes)
{
    out.Chars("PaletteMesh").Fill(5).U16(kind).U8(0).U8(pair).U16(0).U16(0);
    out.U32(static_cast<uint32_t>(submeshes.size()));
    for (uint32_t s : submeshes)
        out.U32(s);
}

// Joint maps {3, flagged 5} and {1, 2, 9}; submeshes 0 and 1 on map 0,
// submesh 2 on map 1. List 0: entries [s0] (kind 3), [s2], [s2]; list 1:
// two entries whose file pair indices are 2 and 0.
std::vector<uint8_t> PaletteModel(const std::string& version)
{
    const bool longBuffers = testsupport::VersionKey(version) > testsupport::VersionKey("0400");
    const bool longGroups = testsupport::VersionKey(version) > testsupport::VersionKey("1400");
    G1MGeometryWriter geometry;
    ByteWriter buffers = Words({1, 0, 12, 1});
    if (longBuffers)
        buffers.U32(0);
    buffers.Fill(12);
    geometry.Section(4, buffers);
    ByteWriter layouts = Words({1, 1, 0, 1});
    layouts.I16(0).I16(0).U8(2).U8(0).U8(0).U8(0);
    geometry.Section(5, layouts);
    geometry.Section(6, Words({2, 2, 3, 0, 0, 0x80000005u, 0, 0, 3, 1, 0, 0, 2, 0, 0, 9, 0, 0}));
    ByteWriter indices = Words({1, 2, 16});
    if (longBuffers)
        indices.U32(0);
    indices.U16(0).U16(0);
    geometry.Section(7, indices);
    ByteWriter submeshes = Words({3});
    for (uint32_t map : {0u, 0u, 1u})
        submeshes.Bytes(Words({1, 0, map, 0, 0, 0, 0, 0, 0}).Data(), 36);
    geometry.Section(8, submeshes);
    ByteWriter groups = Words({2});
    groups.U32(0).U32(0).U32(0).U32(3).U32(0);
    if (longGroups)
        groups.Fill(16);
    MeshEntry(groups, 3, 0, {0});
    MeshEntry(groups, 0, 0, {2});
    MeshEntry(groups, 0, 0, {2});
    groups.U32(0).U32(1).U32(0).U32(2).U32(0);
    if (longGroups)
        groups.Fill(16);
    MeshEntry(groups, 0, 2, {0});
    MeshEntry(groups, 0, 0, {0});
    geometry.Section(9, groups);
    return G1MWriter()
        .Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(FirstSkeleton()))
        .Chunk("G1MG", version, geometry.Build())
        .Build();
}

struct PaletteCase {
    const char* version;
    uint32_t offsets[3];     // list 0 entries
    uint32_t paletteSize;
    uint32_t ranges[4];      // first regular, regular range, first flagged, flagged range
    uint32_t pairOffsets[2]; // list 1 entries
    uint8_t pairs[2];
};

TEST(G1MPalette, OffsetsRangesAndPairsByVersion)
{
    const PaletteCase cases[] = {
        // Up to "1400" every entry takes palette space and the ranges are
        // computed; the second [s2] entry shares the first's map; up to
        // "3400" list-1 pair indices are the entries' positions.
        {"1400", {0, 2, 2}, 5, {1, 9, 5, 1}, {0, 2}, {0, 1}},
        {"3400", {0, 0, 0}, 3, {0, 0, 0, 0}, {0, 0}, {0, 1}},
        // From "4400" the file's pair indices stand.
        {"4400", {0, 0, 0}, 3, {0, 0, 0, 0}, {0, 0}, {2, 0}},
    };
    devicetest::DeviceRig rig;
    for (const PaletteCase& c : cases) {
        testsupport::RecordingAllocator allocator;
        const std::vector<uint8_t> file = PaletteModel(c.version);
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        qmgl::CG1MModel* model = qmgl::LoadG1MModel(&stream, rig.device, &allocator, nullptr);
        ASSERT_NE(model, nullptr) << c.version;
        const qmgl::S_G1M_MESH_DIRECTORY& directory = *model->GetMeshGroups();
        ASSERT_EQ(directory.listCount[0], 1u);
        ASSERT_EQ(directory.listCount[1], 1u);
        const qmgl::S_G1M_MESH_GROUP& group = *directory.firstGroup[0][0];
        for (int e = 0; e < 3; ++e)
            EXPECT_EQ(group.Entries()[e]->paletteOffset, c.offsets[e]) << c.version << " entry " << e;
        EXPECT_EQ(group.paletteSize, c.paletteSize) << c.version;
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(group.paletteRanges[r], c.ranges[r]) << c.version << " range " << r;
        const qmgl::S_G1M_MESH_GROUP& paired = *directory.firstGroup[1][0];
        EXPECT_EQ(paired.paletteSize, c.paletteSize) << c.version;
        for (int e = 0; e < 2; ++e) {
            EXPECT_EQ(paired.Entries()[e]->pairIndex, c.pairs[e]) << c.version << " pair " << e;
            EXPECT_EQ(paired.Entries()[e]->paletteOffset, c.pairOffsets[e]) << c.version << " pair " << e;
        }
        model->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
}

TEST(G1MPalette, ListsMustBeContiguous)
{
    // Groups of lists 1, 0, 1: list 1 would restart at the third group.
    G1MGeometryWriter geometry;
    ByteWriter groups = Words({3});
    for (uint32_t list : {1u, 0u, 1u})
        groups.U32(0).U32(list).U32(0).U32(0).U32(0).Fill(16);
    geometry.Section(9, groups);
    const std::vector<uint8_t> file = G1MWriter()
                                          .Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(FirstSkeleton()))
                                          .Chunk("G1MG", "4400", geometry.Build())
                                          .Build();
    devicetest::DeviceRig rig;
    testsupport::RecordingAllocator allocator;
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.data(), 0, file.size());
    EXPECT_EQ(qmgl::LoadG1MModel(&stream, rig.device, &allocator, nullptr), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
