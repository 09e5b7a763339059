#include "qmgl/terrain/terrain_data_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/terrain/terrain_buffer_creator.h"
#include "qmgl/terrain/terrain_data.h"
#include "support/collision/collision_writer.h"
#include "support/device/g1t_writer.h"
#include "support/collision/terrain_writer.h"
#include "../device/device_test_rig.h"

namespace qmgl {
namespace {

using testsupport::TerrainFileSpec;

CResource* HeightMapFromStream(CInputStream* stream, IMemoryAllocator* allocator)
{
    return CCollisionHeightMap::LoadFromStream(stream, allocator);
}

CResource* NoHeightMap(CInputStream*, IMemoryAllocator*)
{
    return nullptr;
}

// Installs a height-map hook for one test and puts the previous one back.
struct HookScope {
    HeightMapHook previous = GetHeightMapHook();
    explicit HookScope(HeightMapHook hook) { SetHeightMapHook(hook); }
    ~HookScope() { SetHeightMapHook(previous); }
};

std::vector<uint8_t> OnePixelPack()
{
    testsupport::G1TTextureSpec texture;
    texture.pixels = {1, 2, 3, 4};
    return testsupport::G1TWriter().Texture(texture).Build();
}

std::vector<uint8_t> SmallHeightMap()
{
    testsupport::HeightMapSpec map;
    return testsupport::HeightMapImage(map);
}

struct TerrainRig {
    devicetest::DeviceRig device;
    int32_t baseline = 0;
    TerrainRig() { baseline = device.allocator.LiveCount(); }

    CTerrainData* Load(const std::vector<uint8_t>& bytes, ITerrainBufferCreator* creator = nullptr,
                       void* user = nullptr)
    {
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return LoadTerrainData(&stream, device.device, &device.allocator, user, creator);
    }
    bool Refuses(const std::vector<uint8_t>& bytes)
    {
        CTerrainData* terrain = Load(bytes);
        if (terrain != nullptr)
            terrain->ReleaseReference();
        return terrain == nullptr && device.allocator.LiveCount() == baseline;
    }
};

TEST(TerrainDataReader, TablesAreReadAndChildrenResolved)
{
    TerrainRig rig;
    TerrainFileSpec spec = testsupport::SampleTerrainSpec();
    spec.countsFlags = 1;  // with layer extensions
    spec.stride = 16;
    spec.lodBaseSize = 48.0f;
    spec.levelCount = 5;
    CTerrainData* terrain = rig.Load(testsupport::WriteTerrainFile(spec));
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->GetReferenceCount(), 1);
    EXPECT_EQ(terrain->GetLeafCount(), 3u);
    EXPECT_FLOAT_EQ(terrain->Desc().lodBaseSize, 48.0f);
    EXPECT_EQ(terrain->Desc().levelCount, 5u);
    EXPECT_EQ(terrain->VertexStride(), 16u);
    EXPECT_NE(terrain->VertexFormat(), nullptr);

    S_TERRAIN_NODE* root = terrain->Root();
    ASSERT_TRUE(root->IsInner());
    EXPECT_FALSE(root->HasPatch());
    EXPECT_FLOAT_EQ(root->halfExtents[0], 64.0f);
    EXPECT_FLOAT_EQ(root->centre[3], 1.0f);
    ASSERT_NE(root->Child(0), nullptr);
    EXPECT_EQ(root->Child(2), nullptr);  // index -1
    EXPECT_EQ(root->Child(3)->patch, 2);
    EXPECT_FLOAT_EQ(root->Child(1)->centre[0], 1.0f);
    EXPECT_EQ(root->Child(0)->Child(0), nullptr);  // a leaf has no children

    EXPECT_EQ(terrain->Patches()[2].indexOffset, 100u);  // 200 bytes of 16-bit indices
    EXPECT_EQ(terrain->Patches()[1].vertexOffset, 24u);
    EXPECT_EQ(terrain->Patches()[0].runEnd, 2u);
    EXPECT_EQ(terrain->Ranges()[1].variation, 0x20u);
    EXPECT_EQ(terrain->Ranges()[1].firstIndex, 6u);
    EXPECT_EQ(terrain->Layers()[1].texture, 1);
    ASSERT_NE(terrain->LayerExtensions(), nullptr);
    EXPECT_FLOAT_EQ(terrain->LayerExtensions()[1].values[0], 7.0f);
    EXPECT_FLOAT_EQ(terrain->Params()[0].values[1], 0.5f);

    ASSERT_NE(terrain->VertexBuffer(), nullptr);
    ASSERT_NE(terrain->IndexBuffer(), nullptr);
    EXPECT_EQ(terrain->VertexBuffer()->GetSize(), 48u);
    EXPECT_EQ(terrain->IndexBuffer()->GetSize(), 256u);
    EXPECT_EQ(terrain->IndexBuffer()->Lock(0)[2], 1u);  // the data went into the buffers
    terrain->IndexBuffer()->Unlock();
    const uint8_t* vertices = terrain->VertexBuffer()->Lock(0);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices[0], 0x11u);
    EXPECT_EQ(vertices[47], 0x11u);
    terrain->VertexBuffer()->Unlock();
    // QMFK picks its depth offset once loaded (this device has no depth
    // buffer: the fine one).
    EXPECT_TRUE(terrain->HasDepthOffset());
    EXPECT_EQ(std::bit_cast<uint32_t>(terrain->DepthOffset()), kTerrainDepthOffsetFineBits);
    terrain->ReleaseReference();
    EXPECT_EQ(rig.device.allocator.LiveCount(), rig.baseline);
}

TEST(TerrainDataReader, VersionsSelectTheHeadLayoutAndTheShaderKindByte)
{
    struct Case {
        const char* name;
        std::string tag;
        uint32_t version;
        bool accepted;
        uint8_t kindRead;  // description byte 79 stored as 0x03
    };
    const Case cases[] = {
        {"QMFK 0240: six section words, 32-byte counts", "QMFK", 0x30323430, true, 0x11},
        {"QMFK 1420 reads like 0260", "QMFK", 0x30323431, true, 0x11},
        {"QMFK 0260", "QMFK", 0x30323630, true, 0x11},
        {"QMFK 0270: flags word first", "QMFK", 0x30323730, true, 0x11},
        {"QMFK 1720 keeps the byte", "QMFK", 0x30323731, true, 0x03},
        {"QMFK 0280", "QMFK", 0x30323830, true, 0x03},
        {"QMFK 0230", "QMFK", 0x30323330, false, 0},
        {"QMFK 1820", "QMFK", 0x30323831, false, 0},
        {"QMFC 0010: four section words", "QMFC", 0x30303130, true, 0x03},
        {"QMFC 0030", "QMFC", 0x30303330, true, 0x03},
        {"QMFC 0040", "QMFC", 0x30303430, false, 0},
        {"QMFX", "QMFX", 0x30323830, false, 0},
    };
    HookScope hook(&HeightMapFromStream);
    TerrainRig rig;
    for (const Case& c : cases) {
        TerrainFileSpec spec = testsupport::SampleTerrainSpec();
        spec.tag = c.tag;
        spec.versionWord = c.version;
        spec.shaderKind = 0x03;
        spec.countsFlags = 1;  // written (and read) only where a flags word exists
        spec.lodBaseSize = 21.0f;
        // Every embedded section the layout knows: the reader must take the
        // right section words to find them.
        spec.layerPack = OnePixelPack();
        spec.heightMap = SmallHeightMap();
        if (c.tag == "QMFK") {
            spec.packA = OnePixelPack();
            spec.packB = OnePixelPack();
        }
        if (c.version != 0x30323430 && c.version != 0x30303130)
            spec.packC = OnePixelPack();
        const std::vector<uint8_t> bytes = testsupport::WriteTerrainFile(spec);
        CTerrainData* terrain = rig.Load(bytes);
        ASSERT_EQ(terrain != nullptr, c.accepted) << c.name;
        if (terrain == nullptr)
            continue;
        EXPECT_EQ(terrain->Desc().shaderKindFlags, c.kindRead) << c.name;
        EXPECT_FLOAT_EQ(terrain->Desc().lodBaseSize, 21.0f) << c.name;
        EXPECT_EQ(terrain->Counts().patches, 3u) << c.name;
        const bool extensions = c.tag == "QMFK" && c.version > 0x30323630;
        EXPECT_EQ(terrain->LayerExtensions() != nullptr, extensions) << c.name;
        EXPECT_NE(terrain->LayerPack(), nullptr) << c.name;
        EXPECT_NE(terrain->HeightMap(), nullptr) << c.name;
        EXPECT_EQ(terrain->PackC() != nullptr, !spec.packC.empty()) << c.name;
        if (c.tag == "QMFK") {
            auto* qmfk = static_cast<CTerrainDataQMFK*>(terrain);
            EXPECT_NE(qmfk->PackA(), nullptr) << c.name;
            EXPECT_NE(qmfk->PackB(), nullptr) << c.name;
        } else {
            EXPECT_FALSE(terrain->HasDepthOffset()) << c.name;
        }
        terrain->ReleaseReference();
        EXPECT_EQ(rig.device.allocator.LiveCount(), rig.baseline) << c.name;
    }
    // The kind loaders take only their own tag.
    TerrainFileSpec qmfc = testsupport::SampleTerrainSpec();
    qmfc.tag = "QMFC";
    qmfc.version = "0030";
    const std::vector<uint8_t> bytes = testsupport::WriteTerrainFile(qmfc);
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    EXPECT_EQ(LoadTerrainDataQMFK(&stream, rig.device.device, &rig.device.allocator, nullptr,
                                  nullptr),
              nullptr);
    stream.Open(bytes.data(), 0, bytes.size());
    CTerrainData* terrain = LoadTerrainDataQMFC(&stream, rig.device.device, &rig.device.allocator,
                                                nullptr, nullptr);
    ASSERT_NE(terrain, nullptr);
    terrain->ReleaseReference();
}

TEST(TerrainDataReader, NoDataMakesNoBuffersAndStillLoads)
{
    TerrainRig rig;
    TerrainFileSpec spec = testsupport::SampleTerrainSpec();
    spec.vertexData.clear();
    spec.indexData.clear();
    for (auto& range : spec.ranges)
        range.firstIndex = range.indexCount = 0;
    for (auto& patch : spec.patches)
        patch.vertexOffset = patch.indexOffsetBytes = 0;
    CTerrainData* terrain = rig.Load(testsupport::WriteTerrainFile(spec));
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->VertexBuffer(), nullptr);
    EXPECT_EQ(terrain->IndexBuffer(), nullptr);
    terrain->ReleaseReference();
}

TEST(TerrainDataReader, HeightMapSectionNeedsAHookThatAnswers)
{
    TerrainRig rig;
    TerrainFileSpec spec = testsupport::SampleTerrainSpec();
    spec.heightMap = SmallHeightMap();
    const std::vector<uint8_t> bytes = testsupport::WriteTerrainFile(spec);
    {
        HookScope none(nullptr);
        EXPECT_TRUE(rig.Refuses(bytes));
    }
    {
        HookScope refusing(&NoHeightMap);
        EXPECT_TRUE(rig.Refuses(bytes));
    }
    HookScope reading(&HeightMapFromStream);
    CTerrainData* terrain = rig.Load(bytes);
    ASSERT_NE(terrain, nullptr);
    EXPECT_NE(terrain->HeightMap(), nullptr);
    terrain->ReleaseReference();
    EXPECT_EQ(rig.device.allocator.LiveCount(), rig.baseline);
}

TEST(TerrainDataReader, ValuesTheFormatDoesNotAllowAreRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(TerrainFileSpec&);
    };
    const Case cases[] = {
        {"one extra inner node", [](TerrainFileSpec& s) { s.leafCountOverride = 4; }},
        {"one extra leaf", [](TerrainFileSpec& s) { s.leafCountOverride = 2; }},
        {"leaves above nodes", [](TerrainFileSpec& s) { s.leafCountOverride = 5; }},
        {"no nodes", [](TerrainFileSpec& s) { s.nodeCountOverride = 0; s.leafCountOverride = 0; }},
        {"index size 0", [](TerrainFileSpec& s) { s.indexSize = 0; }},
        {"index size 1", [](TerrainFileSpec& s) { s.indexSize = 1; }},
        {"index size 3", [](TerrainFileSpec& s) { s.indexSize = 3; }},
        {"four vertex elements", [](TerrainFileSpec& s) { s.elementCountOverride = 4; }},
        {"child pointing at its parent", [](TerrainFileSpec& s) { s.nodes[0].children[1] = 0; }},
        {"child beyond the table", [](TerrainFileSpec& s) { s.nodes[0].children[1] = 4; }},
        {"child pointing back up",
         [](TerrainFileSpec& s) {
             s.nodes[3].flags = 1 | 4;
             s.nodes[3].children[0] = 1;
             s.leafCountOverride = 2;
         }},
        {"a child named twice", [](TerrainFileSpec& s) { s.nodes[0].children[2] = 3; }},
        {"a child of two parents",
         [](TerrainFileSpec& s) {
             s.nodes[1].flags = 1 | 4;
             s.nodes[1].children[0] = 3;
             s.leafCountOverride = 2;
         }},
        {"node patch beyond the table", [](TerrainFileSpec& s) { s.nodes[1].patch = 3; }},
        {"negative node patch", [](TerrainFileSpec& s) { s.nodes[1].patch = -1; }},
        {"patch parameter beyond the table", [](TerrainFileSpec& s) { s.patches[0].param = 1; }},
        {"run beyond the ranges", [](TerrainFileSpec& s) { s.patches[2].runEnd = 2; }},
        {"zone end beyond the ranges", [](TerrainFileSpec& s) { s.patches[2].zoneBEnd = 2; }},
        {"first range beyond the ranges", [](TerrainFileSpec& s) { s.patches[2].firstRange = 4; }},
        {"four range layers", [](TerrainFileSpec& s) { s.ranges[0].layerCount = 4; }},
        {"range layer beyond the table", [](TerrainFileSpec& s) { s.ranges[1].layers[0] = 2; }},
        {"range beyond the index data", [](TerrainFileSpec& s) { s.ranges[3].indexCount = 129; }},
        {"patch offset moves its range past the data",
         [](TerrainFileSpec& s) { s.patches[2].indexOffsetBytes = 202; }},
        {"vertex offset beyond the data", [](TerrainFileSpec& s) { s.patches[1].vertexOffset = 49; }},
        {"counts beyond the file",
         [](TerrainFileSpec& s) { s.nodeCountOverride = s.leafCountOverride = 0x10000000; }},
    };
    TerrainRig rig;
    ASSERT_FALSE(rig.Refuses(testsupport::WriteTerrainFile(testsupport::SampleTerrainSpec())));
    for (const Case& c : cases) {
        TerrainFileSpec spec = testsupport::SampleTerrainSpec();
        c.spoil(spec);
        EXPECT_TRUE(rig.Refuses(testsupport::WriteTerrainFile(spec))) << c.name;
    }
}

TEST(TerrainDataReader, TreesDeeperThanSixtyFourLevelsAreRefused)
{
    // A chain of inner nodes, each the only child of the one before, ending
    // in a leaf: `levels` nodes deep.
    auto chain = [](uint32_t levels) {
        TerrainFileSpec spec = testsupport::SampleTerrainSpec();
        spec.nodes.assign(levels, testsupport::TerrainNodeSpec{});
        for (uint32_t i = 0; i < levels; ++i) {
            spec.nodes[i].flags = i + 1 < levels ? 1 | 4 : 4;
            if (i + 1 < levels)
                spec.nodes[i].children[0] = static_cast<int32_t>(i + 1);
        }
        return testsupport::WriteTerrainFile(spec);
    };
    TerrainRig rig;
    EXPECT_FALSE(rig.Refuses(chain(64)));
    EXPECT_TRUE(rig.Refuses(chain(65)));
    EXPECT_EQ(rig.device.allocator.LiveCount(), rig.baseline);
}

TEST(TerrainDataReader, EveryShortFileIsRefusedWithoutALeak)
{
    HookScope hook(&HeightMapFromStream);
    TerrainRig rig;
    TerrainFileSpec spec = testsupport::SampleTerrainSpec();
    spec.layerPack = OnePixelPack();
    spec.heightMap = SmallHeightMap();
    spec.packC = OnePixelPack();
    const std::vector<uint8_t> bytes = testsupport::WriteTerrainFile(spec);
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
        ASSERT_TRUE(rig.Refuses(cut)) << "cut at " << size;
    }
    EXPECT_FALSE(rig.Refuses(bytes));
}

// A creator that reports base offsets and may take too few bytes.
class OffsetCreator final : public ITerrainBufferCreator {
public:
    bool CreateVertexBuffer(S_TERRAIN_VERTEX_BUFFER* out, uint32_t size, void* user,
                            CByteArrayInputStream* stream, CGraphicsDevice* device) override
    {
        const bool made = inner.CreateVertexBuffer(out, size - shortBy, user, stream, device);
        out->baseOffset = 64;
        return made;
    }
    bool CreateIndexBuffer(S_TERRAIN_INDEX_BUFFER* out, uint32_t size, int32_t format, void* user,
                           CByteArrayInputStream* stream, CGraphicsDevice* device) override
    {
        lastFormat = format;
        const bool made = inner.CreateIndexBuffer(out, size, format, user, stream, device);
        out->baseOffset = 32;
        return made;
    }
    CTerrainBufferCreator inner;
    uint32_t shortBy = 0;
    int32_t lastFormat = 0;
};

TEST(TerrainDataReader, BufferCreatorsReportOffsetsAndMustTakeTheirBytes)
{
    TerrainRig rig;
    TerrainFileSpec spec = testsupport::SampleTerrainSpec();
    OffsetCreator creator;
    CTerrainData* terrain = rig.Load(testsupport::WriteTerrainFile(spec), &creator);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->VertexBaseOffset(), 64u);
    EXPECT_EQ(terrain->IndexBaseOffset(), 32u);
    EXPECT_EQ(creator.lastFormat, 1);
    terrain->ReleaseReference();

    // 32-bit indices: format 2, with the offsets divided by 4.
    spec.indexSize = 4;
    spec.patches[2].indexOffsetBytes = 100;
    terrain = rig.Load(testsupport::WriteTerrainFile(spec), &creator);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(creator.lastFormat, 2);
    EXPECT_EQ(terrain->Patches()[2].indexOffset, 25u);
    terrain->ReleaseReference();

    // Through scratch memory from the user value.
    testsupport::RecordingAllocator scratch;
    terrain = rig.Load(testsupport::WriteTerrainFile(testsupport::SampleTerrainSpec()), nullptr, &scratch);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->VertexBuffer()->GetSize(), 48u);
    EXPECT_EQ(scratch.LiveCount(), 0);
    terrain->ReleaseReference();

    creator.shortBy = 4;
    CTerrainData* refused = rig.Load(testsupport::WriteTerrainFile(testsupport::SampleTerrainSpec()), &creator);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(rig.device.allocator.LiveCount(), rig.baseline);
}

TEST(TerrainData, CoarseDepthOffsetForTheListedDepthFormats)
{
    for (int32_t code : {5, 19, 31, 32, 74, 75, 78, 79, 108, 109, 125})
        EXPECT_TRUE(IsCoarseTerrainDepthFormat(code)) << code;
    for (int32_t code : {0, 4, 6, 20, 76, 110, 124, 126})
        EXPECT_FALSE(IsCoarseTerrainDepthFormat(code)) << code;
    EXPECT_NEAR(std::bit_cast<float>(kTerrainDepthOffsetCoarseBits), 2.0862e-4f, 1e-8f);
    EXPECT_NEAR(std::bit_cast<float>(kTerrainDepthOffsetFineBits), 1.5259e-5f, 1e-9f);
}

}  // namespace
}  // namespace qmgl
