// Shader creation from shader files: one block laid out exactly (object,
// accessories, own set, program arrays, state blocks), every failure
// giving back the caller's file reference and the block, and the class
// table creating the class each hash names.
#include "qmgl/shader/shader_creation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "accessory/accessory_test_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/name_hash.h"
#include "qmgl/shader/classes/fur_layer_shader.h"
#include "qmgl/shader/classes/fur_shader.h"
#include "qmgl/shader/classes/gaussian_blur_shader.h"
#include "qmgl/shader/shadow/lsp_shadow_mapper.h"
#include "qmgl/shader/classes/mb_table_shader.h"
#include "qmgl/shader/classes/motion_blur_shader.h"
#include "qmgl/shader/classes/refraction_shader.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/classes/small_shader_classes.h"
#include "qmgl/shader/classes/water_shader.h"
#include "qmgl/shader/classes/wind_shader.h"
#include "shader_test_rig.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using accessorytest::MinimalSpec;
using shadertest::ShaderRig;

constexpr uint64_t Align(uint64_t n)
{
    return (n + 15) & ~15ull;
}

// The minimal file with a state block of five words, content version "0002".
testsupport::ShaderFileSpec ShaderCreationBlockSpec(std::vector<testsupport::ShaderFileAccessory> accessories = {})
{
    testsupport::ShaderFileSpec spec = MinimalSpec(std::move(accessories));
    spec.contentVersion = 0x30303032;
    spec.stateBlockSize = 20;
    spec.optionCounts[kOptionStateBlock] = 1;
    spec.optionTables[kOptionStateBlock].assign(20, 0);
    return spec;
}

// Hands the rig's file over the way a caller does: with a reference of its own.
CShaderFile* HandOver(ShaderRig& rig)
{
    rig.file->AddReference();
    return rig.file;
}

TEST(ShaderCreation, OneBlockHoldsTheShaderAndEverythingItOwns)
{
    accessorytest::Log log;
    CShaderAccessoryRegistryScope scope;
    ShaderRig rig;
    ASSERT_NE(rig.Load(ShaderCreationBlockSpec()), nullptr);
    const int32_t before = rig.allocator.LiveCount();
    const uint64_t arrays = Align(8 * 2);  // one vertex and one pixel program
    const uint64_t blocks = Align(2 * 20);

    auto* plain = CreateShaderObject<CStandardShader>(rig.Device(), HandOver(rig), 0, nullptr, &rig.allocator, false,
                                                      false, rig.context);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(rig.allocator.LiveCount(), before + 1) << "one allocation";
    EXPECT_EQ(plain->GetOwnSet(), nullptr);
    EXPECT_EQ(rig.allocator.GetAllocationSize(plain), static_cast<int64_t>(Align(sizeof(CStandardShader)) + arrays + blocks));
    EXPECT_EQ(plain->GetReferenceCount(), 1);
    plain->ReleaseReference();

    auto* water = CreateShaderObject<CCalmWaterShader2>(rig.Device(), HandOver(rig), 0, nullptr, &rig.allocator, false,
                                                        false, rig.context);
    ASSERT_NE(water, nullptr);
    ASSERT_NE(water->GetOwnSet(), nullptr);
    EXPECT_EQ(water->GetOwnSet()->GetParameterCount(), 17);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(water->GetOwnSet()),
              reinterpret_cast<uint8_t*>(water) + Align(sizeof(CCalmWaterShader2)));
    water->ReleaseReference();

    // One accessory of 96 bytes with one parameter: the decorator, the
    // accessory right behind it, and room for a one-parameter set.
    accessorytest::LoggingCreator creator("Acc", &log, {true, true, 96, 1, nullptr});
    ASSERT_NE(rig.Load(ShaderCreationBlockSpec({Entry("Acc")})), nullptr);
    auto* decorated = CreateShaderObject<CStandardShader>(rig.Device(), HandOver(rig), 0, nullptr, &rig.allocator,
                                                          false, false, rig.context);
    ASSERT_NE(decorated, nullptr);
    auto* asDecorator = dynamic_cast<CShaderDecorator<CStandardShader>*>(decorated);
    ASSERT_NE(asDecorator, nullptr);
    const uint64_t offset = CShaderDecorator<CStandardShader>::ChainOffset();
    EXPECT_EQ(reinterpret_cast<uint8_t*>(asDecorator->GetChain()), reinterpret_cast<uint8_t*>(decorated) + offset);
    EXPECT_EQ(rig.allocator.GetAllocationSize(decorated),
              static_cast<int64_t>(offset + 96 + Align(sizeof(CShaderParameterSet) + sizeof(S_SHADER_PARAMETER)) +
                                   arrays + blocks));
    decorated->ReleaseReference();
    EXPECT_EQ(rig.allocator.LiveCount(), before);
}

TEST(ShaderCreation, EveryFailureGivesBackTheFileAndTheBlock)
{
    accessorytest::Log log;
    CShaderAccessoryRegistryScope scope;
    accessorytest::RefusingCreator refusing;
    ShaderRig rig;
    CShaderParameterSet* accessorySet = CShaderParameterSet::Create(&rig.allocator, GetNdfParameterTable(), 0);
    accessorytest::LoggingCreator withSet("Set", &log, {true, true, 0, 0, accessorySet});
    accessorytest::LoggingCreator refusesInit("NoInit", &log, {true, false, 0, 0, nullptr});
    std::vector<CShaderParameterSet*> five;
    for (int n = 0; n < 5; ++n)
        five.push_back(CShaderParameterSet::Create(&rig.allocator, GetNdfParameterTable(), 0));

    using Create = std::function<CShader*(CShaderFile*)>;
    auto standard = [&](uint32_t count, CShaderParameterSet* const* sets, bool programs) {
        return [&, count, sets, programs](CShaderFile* file) -> CShader* {
            return CreateShaderObject<CStandardShader>(rig.Device(), file, count, sets, &rig.allocator, programs, true,
                                                       rig.context);
        };
    };
    struct Case {
        const char* name;
        std::vector<testsupport::ShaderFileAccessory> accessories;
        std::function<void()> arrange;
        Create create;
    } cases[] = {
        {"a required accessory without a creator", {Entry("Nope", kAccessoryRequired)}, [] {}, standard(0, nullptr, false)},
        {"the allocation", {}, [&] { rig.allocator.FailNext(1); }, standard(0, nullptr, false)},
        {"the accessory chain", {Entry("Bad")}, [] {}, standard(0, nullptr, false)},
        {"more than four sets with the accessory's", {Entry("Set")}, [] {}, standard(4, five.data(), false)},
        {"more than four caller sets", {}, [] {}, standard(5, five.data(), false)},
        {"Initialize", {}, [] {},
         [&](CShaderFile* file) -> CShader* {
             return CreateShaderObject<CCalmWaterShader>(rig.Device(), file, 4, five.data(), &rig.allocator, false,
                                                         true, rig.context);
         }},
        {"an accessory's InitParameters", {Entry("NoInit")}, [] {}, standard(0, nullptr, false)},
        {"program creation", {}, [&] { rig.allocator.FailAfter(1, 1); }, standard(0, nullptr, true)},
    };
    for (Case& c : cases) {
        ASSERT_NE(rig.Load(ShaderCreationBlockSpec(c.accessories)), nullptr) << c.name;
        const int32_t references = rig.file->GetReferenceCount();
        const int32_t live = rig.allocator.LiveCount();
        c.arrange();
        EXPECT_EQ(c.create(HandOver(rig)), nullptr) << c.name;
        rig.allocator.FailNext(0);
        EXPECT_EQ(rig.file->GetReferenceCount(), references) << c.name << ": the caller's reference is released";
        EXPECT_EQ(rig.allocator.LiveCount(), live) << c.name << ": nothing is left allocated";
    }
    // A stream that holds no shader file.
    const uint8_t junk[16] = {'n', 'o', 't', ' ', 'a', ' ', 's', 'h', 'a', 'd', 'e', 'r'};
    CByteArrayInputStream stream;
    stream.Open(junk, 0, sizeof(junk));
    const int32_t live = rig.allocator.LiveCount();
    EXPECT_EQ(LoadShader<CStandardShader>(rig.Device(), &stream, 0, nullptr, &rig.allocator, true, rig.context, nullptr),
              nullptr);
    EXPECT_EQ(rig.allocator.LiveCount(), live);
    for (CShaderParameterSet* set : five)
        set->Release();
    accessorySet->Release();
}

TEST(ShaderClassTable, EveryHashCreatesItsClass)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(ShaderCreationBlockSpec()), nullptr);
    uint32_t count = 0;
    const S_SHADER_CLASS* table = GetShaderClassTable(&count);
    uint32_t hashes = 0;
    for (uint32_t n = 0; n < count; ++n)
        hashes += table[n].hashCount;
    EXPECT_EQ(count, 25u);
    EXPECT_EQ(hashes, 31u);

    // Names the system holds hash to the table's values.
    struct Named {
        const char* name;
        const char* className;
    } named[] = {{"CWATER2", "CCalmWaterShader2"}, {"CWATER", "CCalmWaterShader"}, {"SWATER", "CStreamWaterShader"},
                 {"CNS", "CConstantColorShader"},   {"STD", "CStandardShader"},     {"EYE", "CTwinkleEyeShader"},
                 {"SM", "CShadowMapShader"},        {"HAIR", "CSecondSpecularShader"}};
    for (const Named& n : named) {
        const S_SHADER_CLASS* row = FindShaderClass(HashName(n.name, 33));
        ASSERT_NE(row, nullptr) << n.name;
        EXPECT_STREQ(row->name, n.className) << n.name;
    }
    EXPECT_EQ(FindShaderClass(HashName("NOPE", 33)), nullptr);

    using Check = bool (*)(CShader*);
    struct Kind {
        const char* className;
        Check is;
    } kinds[] = {
        {"CCalmWaterShader2", [](CShader* s) { return dynamic_cast<CCalmWaterShader2*>(s) != nullptr; }},
        {"CCalmWaterShader", [](CShader* s) { return dynamic_cast<CCalmWaterShader*>(s) != nullptr; }},
        {"CStreamWaterShader", [](CShader* s) { return dynamic_cast<CStreamWaterShader*>(s) != nullptr; }},
        {"CConstantColorShader", [](CShader* s) { return dynamic_cast<CConstantColorShader*>(s) != nullptr; }},
        {"CStandardShader", [](CShader* s) { return dynamic_cast<CStandardShader*>(s) != nullptr; }},
        {"CTwinkleEyeShader", [](CShader* s) { return dynamic_cast<CTwinkleEyeShader*>(s) != nullptr; }},
        {"CMotionBlurShader", [](CShader* s) { return dynamic_cast<CMotionBlurShader*>(s) != nullptr; }},
        {"CShadowMapShader", [](CShader* s) { return dynamic_cast<CShadowMapShader*>(s) != nullptr; }},
        {"CRefractionShaderEx", [](CShader* s) { return dynamic_cast<CRefractionShaderEx*>(s) != nullptr; }},
        {"CRefractionShader", [](CShader* s) { return dynamic_cast<CRefractionShader*>(s) != nullptr; }},
        {"CPassStateShader", [](CShader* s) { return dynamic_cast<CPassStateShader*>(s) != nullptr; }},
        {"CGaussianBlurShader", [](CShader* s) { return dynamic_cast<CGaussianBlurShader*>(s) != nullptr; }},
        {"CGaussianBlurShaderEx", [](CShader* s) { return dynamic_cast<CGaussianBlurShaderEx*>(s) != nullptr; }},
        {"CMBTableShader", [](CShader* s) { return dynamic_cast<CMBTableShader*>(s) != nullptr; }},
        {"CWindShader", [](CShader* s) { return dynamic_cast<CWindShader*>(s) != nullptr; }},
        {"CWindShadowMapShader", [](CShader* s) { return dynamic_cast<CWindShadowMapShader*>(s) != nullptr; }},
        {"CNdfPassShader", [](CShader* s) { return dynamic_cast<CNdfPassShader*>(s) != nullptr; }},
        {"CNdfShader", [](CShader* s) { return dynamic_cast<CNdfShader*>(s) != nullptr; }},
        {"CSecondSpecularShader", [](CShader* s) { return dynamic_cast<CSecondSpecularShader*>(s) != nullptr; }},
        {"CPulseShader", [](CShader* s) { return dynamic_cast<CPulseShader*>(s) != nullptr; }},
        {"CTwinkleShader", [](CShader* s) { return dynamic_cast<CTwinkleShader*>(s) != nullptr; }},
        {"CFurLayerShader", [](CShader* s) { return dynamic_cast<CFurLayerShader*>(s) != nullptr; }},
        {"CFurShader", [](CShader* s) { return dynamic_cast<CFurShader*>(s) != nullptr; }},
    };
    // The wind shadow-map shader must be handed a wind set.
    auto* wind = CreateShaderObject<CWindShader>(rig.Device(), HandOver(rig), 0, nullptr, &rig.allocator, false, false,
                                                 rig.context);
    ASSERT_NE(wind, nullptr);
    CShaderParameterSet* windSet = wind->GetWindSet();
    for (uint32_t n = 0; n < count; ++n) {
        const S_SHADER_CLASS& row = table[n];
        for (uint32_t h = 0; h < row.hashCount; ++h)
            EXPECT_EQ(FindShaderClass(row.hashes[h]), &row) << row.name << " hash " << h;
        const Kind* kind = nullptr;
        for (const Kind& k : kinds)
            kind = std::strcmp(k.className, row.name) == 0 ? &k : kind;
        ASSERT_NE(kind, nullptr) << row.name;
        // Each creation gives the file's program data back: every row loads its own.
        ASSERT_NE(rig.Load(ShaderCreationBlockSpec()), nullptr);
        CShader* shader = row.create(rig.Device(), HandOver(rig), row.setList == kSetListWind ? 1 : 0, &windSet,
                                     &rig.allocator);
        ASSERT_NE(shader, nullptr) << row.name;
        EXPECT_TRUE(kind->is(shader)) << row.name;
        EXPECT_EQ(shader->GetOwnSet() != nullptr ? shader->GetOwnSet()->GetParameterCount() : 0,
                  static_cast<int32_t>(ClassParameterCount(row.table())))
            << row.name;
        shader->ReleaseReference();
    }
    wind->ReleaseReference();
}

TEST(ShaderCreation, ShadowShaderTakesTheMapperBehindTheCallersSets)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(ShaderCreationBlockSpec()), nullptr);
    auto* wind = CreateShaderObject<CWindShader>(rig.Device(), HandOver(rig), 0, nullptr, &rig.allocator, false, false,
                                                 rig.context);
    ASSERT_NE(wind, nullptr);
    CLSPShadowMapper* mapper = CLSPShadowMapper::Create(&rig.allocator);
    ASSERT_NE(mapper, nullptr);
    const std::vector<uint8_t> bytes = testsupport::WriteShaderFile(ShaderCreationBlockSpec(), testsupport::ShaderFileLayout::G2S0003);
    CShaderParameterSet* windSet = wind->GetWindSet();
    CShaderParameterSet* three[3] = {windSet, windSet, windSet};
    struct Case {
        const char* name;
        uint32_t count;
        bool made;
    } cases[] = {{"the wind set", 1, true}, {"three sets", 3, true}, {"no room for the settings", 4, false}};
    for (const Case& c : cases) {
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        CShaderParameterSet* sets[4] = {windSet, windSet, windSet, windSet};
        CWindShadowMapShader* shader = LoadShadowShader(rig.Device(), &stream, mapper, c.count, c.count == 3 ? three : sets,
                                                        &rig.allocator, true, rig.context, nullptr);
        EXPECT_EQ(shader != nullptr, c.made) << c.name;
        if (shader == nullptr)
            continue;
        EXPECT_EQ(shader->GetShadowMapper(), mapper) << c.name;
        EXPECT_EQ(shader->GetSharedSet(c.count), mapper->GetSettings()) << c.name;
        EXPECT_EQ(shader->GetWindSet(), windSet) << c.name;
        shader->ReleaseReference();
    }
    EXPECT_EQ(mapper->GetReferenceCount(), 1);
    mapper->ReleaseReference();
    wind->ReleaseReference();
}

}  // namespace
