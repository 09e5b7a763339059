// Shader collections: slots filled and named by hash, one shadow mapper
// shared by the draw context and the shadow-map shader, the set lists each
// class gets, and collections that fail whole (wrong header, unknown
// class, missing mapper, bad records, truncation) without leaking.
#include "qmgl/shader/shader_collection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "accessory/accessory_test_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/name_hash.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/shader/shadow/cube_shadow_mapper.h"
#include "qmgl/shader/shadow/lsp_shadow_mapper.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/classes/small_shader_classes.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"
#include "qmgl/shader/shadow/split_shadow_mapper.h"
#include "qmgl/shader/classes/water_shader.h"
#include "qmgl/shader/classes/wind_shader.h"
#include "shader_test_rig.h"
#include "support/seed_corpus.h"
#include "support/shader/shader_collection_writer.h"

namespace {

using namespace qmgl;
using shadertest::ShaderRig;
using testsupport::ShaderCollectionEntry;
using testsupport::ShaderCollectionSpec;

// A shader file every class initialises from (content version "0002").
std::vector<uint8_t> AnyShaderFile()
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.contentVersion = 0x30303032;
    spec.stateBlockSize = 20;
    spec.optionCounts[kOptionStateBlock] = 1;
    spec.optionTables[kOptionStateBlock].assign(20, 0);
    return testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
}

ShaderCollectionSpec ThreeShaders(uint32_t mapperType)
{
    ShaderCollectionSpec spec;
    spec.mapperType = mapperType;
    spec.entries = {{3, "STD-x", true, AnyShaderFile()}, {7, "SM", true, AnyShaderFile()},
                    {9, "CWATER", true, AnyShaderFile()}};
    return spec;
}

CDrawContext* ShaderCollectionLoad(ShaderRig& rig, const std::vector<uint8_t>& bytes, std::vector<CShaderParameterSet*> sets = {},
                   uint64_t* position = nullptr)
{
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    CDrawContext* context = LoadShaderCollection(&stream, rig.Device(), &rig.allocator,
                                                 static_cast<uint32_t>(sets.size()), sets.data());
    if (position != nullptr)
        *position = stream.GetPosition();
    return context;
}

TEST(ShaderCollection, FillsNamedSlotsSharingOneShadowMapper)
{
    ShaderRig rig;
    const int32_t before = rig.allocator.LiveCount();
    CDrawContext* context = ShaderCollectionLoad(rig, testsupport::WriteShaderCollection(ThreeShaders(1)));
    ASSERT_NE(context, nullptr);
    struct Slot {
        int32_t slot;
        const char* name;
    } slots[] = {{3, "STD"}, {7, "SM"}, {9, "CWATER"}};
    for (const Slot& s : slots) {
        ASSERT_NE(context->GetShader(s.slot), nullptr) << s.name;
        EXPECT_EQ(context->GetShaderNameHash(s.slot), HashName(s.name, 33)) << s.name;
        EXPECT_EQ(context->FindShaderSlot(HashName(s.name, 33)), s.slot) << s.name;
    }
    EXPECT_NE(dynamic_cast<CStandardShader*>(context->GetShader(3)), nullptr) << "\"STD-x\" is a standard shader";
    EXPECT_NE(dynamic_cast<CCalmWaterShader*>(context->GetShader(9)), nullptr);
    auto* shadow = dynamic_cast<CShadowMapShader*>(context->GetShader(7));
    ASSERT_NE(shadow, nullptr);
    CShadowMapper* mapper = context->GetShadowMapper();
    ASSERT_NE(mapper, nullptr);
    EXPECT_NE(dynamic_cast<CLSPShadowMapper*>(mapper), nullptr);
    EXPECT_EQ(shadow->GetShadowMapper(), mapper);
    EXPECT_EQ(mapper->GetReferenceCount(), 2) << "the draw context and the shadow-map shader";
    bool settingsShared = false;
    for (uint32_t n = 0; n < kShaderSharedSets; ++n)
        settingsShared = settingsShared || shadow->GetSharedSet(n) == mapper->GetSettings();
    EXPECT_TRUE(settingsShared);
    CSafeResource::Release(context);
    EXPECT_EQ(rig.allocator.LiveCount(), before);
}

// Each mapper type makes its class with that class's settings table behind
// it in one block; types without a class give null.
TEST(ShaderCollection, TheMapperFactoryMakesEachTypesClass)
{
    ShaderRig rig;
    const int32_t before = rig.allocator.LiveCount();
    for (uint32_t type = 0; type < 10; ++type) {
        CShadowMapper* mapper = CreateShadowMapper(type, &rig.allocator);
        const bool cube = type == 2 || type == 3;
        const bool split = type >= 6 && type <= 8;
        if (type == 4 || type == 5 || type == 9) {
            EXPECT_EQ(mapper, nullptr) << type;
            continue;
        }
        ASSERT_NE(mapper, nullptr) << type;
        EXPECT_EQ(dynamic_cast<CCubeShadowMapper*>(mapper) != nullptr, cube) << type;
        EXPECT_EQ(dynamic_cast<CSplitShadowMapper*>(mapper) != nullptr, split) << type;
        EXPECT_EQ(dynamic_cast<CLSPShadowMapper*>(mapper) != nullptr, type == 1) << type;
        ASSERT_NE(mapper->GetSettings(), nullptr) << type;
        EXPECT_EQ(mapper->GetSettings()->m_table,
                  cube ? CCubeShadowMapper::GetSettingsTable() : DefaultShadowSettingsTable())
            << type;
        EXPECT_EQ(mapper->GetReferenceCount(), 1) << type;
        mapper->ReleaseReference();
        EXPECT_EQ(rig.allocator.LiveCount(), before) << type;
    }
}

TEST(ShaderCollection, FailsWholeWithoutLeaking)
{
    ShaderRig rig;
    const int32_t before = rig.allocator.LiveCount();
    struct Case {
        const char* name;
        ShaderCollectionSpec spec;
    };
    std::vector<Case> cases;
    cases.push_back({"\"SM\" without a mapper (type 5)", ThreeShaders(5)});
    cases.push_back({"\"SM\" with a mapper type without a class (4)", ThreeShaders(4)});
    ShaderCollectionSpec wrongMagic = ThreeShaders(1);
    wrongMagic.magic = 0x47315344;
    cases.push_back({"magic", wrongMagic});
    ShaderCollectionSpec wrongVersion = ThreeShaders(1);
    wrongVersion.version = 0x30303130;
    cases.push_back({"version", wrongVersion});
    ShaderCollectionSpec farSlot = ThreeShaders(1);
    farSlot.entries[1].slot = 512;
    cases.push_back({"a slot of 512", farSlot});
    ShaderCollectionSpec openName = ThreeShaders(1);
    openName.entries[2].terminated = false;
    cases.push_back({"a name without its NUL", openName});
    ShaderCollectionSpec brokenFile = ThreeShaders(1);
    brokenFile.entries[2].file.resize(40);
    cases.push_back({"a shader file cut short", brokenFile});
    ShaderCollectionSpec tooMany = ThreeShaders(1);
    tooMany.count = 4;
    cases.push_back({"more entries than the stream holds", tooMany});
    for (const Case& c : cases) {
        EXPECT_EQ(ShaderCollectionLoad(rig, testsupport::WriteShaderCollection(c.spec)), nullptr) << c.name;
        EXPECT_EQ(rig.allocator.LiveCount(), before) << c.name;
    }
    std::vector<CShaderParameterSet*> nine(9, nullptr);
    EXPECT_EQ(ShaderCollectionLoad(rig, testsupport::WriteShaderCollection(ThreeShaders(1)), nine), nullptr) << "more than eight sets";

    // Every cut through the header and the records fails.
    const ShaderCollectionSpec whole = ThreeShaders(1);
    const std::vector<uint8_t> bytes = testsupport::WriteShaderCollection(whole);
    const size_t firstFile = testsupport::ShaderCollectionFileOffset(whole, 0);
    for (size_t size = 0; size < firstFile; ++size) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size));
        EXPECT_EQ(ShaderCollectionLoad(rig, cut), nullptr) << size << " bytes";
    }
    EXPECT_EQ(rig.allocator.LiveCount(), before);
}

TEST(ShaderCollection, AnUnknownClassStopsAtItsShaderFile)
{
    ShaderRig rig;
    ShaderCollectionSpec spec = ThreeShaders(1);
    spec.entries[1].name = "NOSUCH-1";
    uint64_t position = 0;
    EXPECT_EQ(ShaderCollectionLoad(rig, testsupport::WriteShaderCollection(spec), {}, &position), nullptr);
    EXPECT_EQ(position, testsupport::ShaderCollectionFileOffset(spec, 1)) << "its shader file stays unread";

    ShaderCollectionSpec empty;
    empty.mapperType = 1;
    CDrawContext* context = ShaderCollectionLoad(rig, testsupport::WriteShaderCollection(empty));
    ASSERT_NE(context, nullptr) << "no entries: an empty draw context";
    EXPECT_NE(context->GetShadowMapper(), nullptr) << "with the mapper of its type";
    for (int32_t slot = 0; slot < kDrawContextSlots; ++slot)
        ASSERT_EQ(context->GetShader(slot), nullptr) << slot;
    CSafeResource::Release(context);
}

TEST(ShaderCollection, EachClassGetsItsSetList)
{
    ShaderRig rig;
    CShaderParameterSet* water1 = CShaderParameterSet::Create(&rig.allocator, GetSharedWaterParameterTable(), 0);
    CShaderParameterSet* water2 = CShaderParameterSet::Create(&rig.allocator, GetSharedWaterParameterTable(), 0);
    CShaderParameterSet* wind = CShaderParameterSet::Create(&rig.allocator, GetWindSharedParameterTable(), 528);
    CShaderParameterSet* sets[3] = {water1, wind, water2};
    uint8_t kinds[3] = {};
    ClassifyParameterSets(kinds, 3, sets);
    EXPECT_EQ(kinds[0], kParameterSetWater);
    EXPECT_EQ(kinds[1], kParameterSetWind);
    EXPECT_EQ(kinds[2], kParameterSetWater);
    struct Case {
        const char* name;
        uint32_t list;
        uint32_t flags;
        std::vector<CShaderParameterSet*> expected;
    } cases[] = {
        {"water, flags 1", kSetListWater, 1, {water1, water2, wind}},
        {"wind, flags 1", kSetListWind, 1, {wind}},
        {"other, flags 1", kSetListOther, 1, {wind}},
        {"other, flags 3", kSetListOther, 3, {wind, water1, water2}},
        {"wind, flags 2", kSetListWind, 2, {wind, water1, water2}},
        {"water, flags 0", kSetListWater, 0, {water1, water2}},
    };
    for (const Case& c : cases) {
        CShaderParameterSet* out[kShaderCollectionMaxSets] = {};
        const uint32_t count = BuildClassSetList(c.list, kinds, 3, sets, c.flags, out);
        EXPECT_EQ(std::vector<CShaderParameterSet*>(out, out + count), c.expected) << c.name;
    }

    // Through a collection: the water shader finds its water set handed in.
    ShaderCollectionSpec spec;
    spec.flags = 1;
    spec.entries = {{0, "CWATER", true, AnyShaderFile()}};
    CDrawContext* context = ShaderCollectionLoad(rig, testsupport::WriteShaderCollection(spec), {water1, wind, water2});
    ASSERT_NE(context, nullptr);
    auto* water = dynamic_cast<CCalmWaterShader*>(context->GetShader(0));
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->GetSharedWaterSet(), water1);
    EXPECT_EQ(water->GetSharedSet(2), wind);
    CSafeResource::Release(context);
    water1->Release();
    water2->Release();
    wind->Release();
}

TEST(ShaderCollectionCorpus, SeedsAreWhatTheWritersMake)
{
    ShaderCollectionSpec one;
    one.entries = {{1, "STD", true, AnyShaderFile()}};
    ShaderCollectionSpec unknown;
    unknown.entries = {{1, "NOPE", true, AnyShaderFile()}};
    testsupport::SeedFiles seeds = {
        {"three_with_mapper", testsupport::WriteShaderCollection(ThreeShaders(1))},
        {"one_standard", testsupport::WriteShaderCollection(one)},
        {"unknown_class", testsupport::WriteShaderCollection(unknown)},
        {"empty", testsupport::WriteShaderCollection(ShaderCollectionSpec{})},
    };
    testsupport::CheckOrWriteSeedCorpus("shader_collection", seeds);
}

}  // namespace
