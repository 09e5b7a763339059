#include "qmgl/terrain/terrain_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/terrain/terrain_data_reader.h"
#include "support/collision/terrain_writer.h"
#include "../device/device_test_rig.h"

namespace qmgl {
namespace {

struct KindRig {
    devicetest::DeviceRig device;

    CTerrainData* Load(const testsupport::TerrainFileSpec& spec)
    {
        const std::vector<uint8_t> bytes = testsupport::WriteTerrainFile(spec);
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return LoadTerrainData(&stream, device.device, &device.allocator, nullptr, nullptr);
    }
};

std::vector<uint32_t> Keys(const CTerrainData& terrain, uint32_t capacityBytes)
{
    std::vector<uint32_t> out(capacityBytes / 4 + 1, 0xDEADBEEFu);
    out.resize(terrain.GetVariationKeys(out.data(), capacityBytes));
    return out;
}

TEST(TerrainKinds, FullKindListsTheBaseKeysThenTheRangeKeysSortedUntilFull)
{
    KindRig rig;
    testsupport::TerrainFileSpec spec = testsupport::SampleTerrainSpec();
    spec.ranges[0].key = 0x45;
    spec.ranges[1].key = 0x20;
    spec.ranges[2].key = 0;  // no key: skipped
    spec.ranges[3].key = 0x33;
    CTerrainData* terrain = rig.Load(spec);
    ASSERT_NE(terrain, nullptr);
    const uint32_t base = kTerrainDefaultVariationKey, second = kTerrainSecondVariationKey;
    struct Case {
        uint32_t bytes;
        std::vector<uint32_t> keys;
    } cases[] = {
        {0, {}},
        {7, {base}},
        {8, {base, second}},
        {16, {base, second, 0x20, 0x45}},  // full before 0x33 arrives
        {64, {base, second, 0x20, 0x33, 0x45}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keys(*terrain, c.bytes), c.keys) << c.bytes << " bytes";
    // A repeated key is listed once.
    spec.ranges[3].key = 0x45;
    CTerrainData* repeated = rig.Load(spec);
    ASSERT_NE(repeated, nullptr);
    EXPECT_EQ(Keys(*repeated, 64), (std::vector<uint32_t>{base, second, 0x20, 0x45}));
    EXPECT_EQ(terrain->GetVariationKeyCapacity(), 549);
    EXPECT_TRUE(terrain->WantsScreenBuffer());
    EXPECT_TRUE(terrain->UsesLodZones());
    EXPECT_FALSE(terrain->HasKindFlag());
    repeated->ReleaseReference();
    terrain->ReleaseReference();
}

TEST(TerrainKinds, SimpleKindListsOneOrThreeKeysAndNothingInBetween)
{
    KindRig rig;
    testsupport::TerrainFileSpec spec = testsupport::SampleTerrainSpec();
    spec.tag = "QMFC";
    spec.version = "0030";
    spec.ranges[1].key = 0x20;  // not listed: the simple kind has fixed keys
    CTerrainData* terrain = rig.Load(spec);
    ASSERT_NE(terrain, nullptr);
    const uint32_t simple = kTerrainSimpleVariationKey;
    struct Case {
        uint32_t bytes;
        std::vector<uint32_t> keys;
    } cases[] = {
        {3, {}},
        {4, {simple}},
        {7, {simple}},
        {8, {}},
        {11, {}},
        {12, {simple, kTerrainDefaultVariationKey, kTerrainSecondVariationKey}},
        {400, {simple, kTerrainDefaultVariationKey, kTerrainSecondVariationKey}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keys(*terrain, c.bytes), c.keys) << c.bytes << " bytes";
    EXPECT_EQ(terrain->GetVariationKeyCapacity(), 3);
    EXPECT_FALSE(terrain->WantsScreenBuffer());
    EXPECT_FALSE(terrain->UsesLodZones());
    EXPECT_TRUE(terrain->HasKindFlag());
    terrain->ReleaseReference();
}

TEST(TerrainKinds, StandInTexturesHoldOneTexelOfTheirValue)
{
    devicetest::DeviceRig rig;
    struct Case {
        const char* name;
        CTexture* (*create)(CGraphicsDevice*);
        uint8_t bytes[4];
    } cases[] = {
        {"normal", &CTerrainData::CreateNormalTexture, {0xFF, 0x80, 0x80, 0xFF}},
        {"white", &CTerrainData::CreateWhiteTexture, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        CTexture* texture = c.create(rig.device);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->Record().width, 1) << c.name;
        EXPECT_EQ(texture->Record().height, 1) << c.name;
        EXPECT_EQ(texture->Record().MipCount(), 1u) << c.name;
        EXPECT_EQ(texture->Record().EngineFormat(), 1) << c.name;
        uint8_t* texel = nullptr;
        ASSERT_NE(texture->LockSurface(&texel, 0, 0), 0u) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(texel[i], c.bytes[i]) << c.name << " byte " << i;
        texture->UnlockSurface(0);
        texture->ReleaseReference();
        EXPECT_EQ(c.create(nullptr), nullptr) << c.name;
    }
}

}  // namespace
}  // namespace qmgl
