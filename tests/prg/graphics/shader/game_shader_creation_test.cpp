// Creation of the game's shader classes: every class's parameter total and
// the position of each level's parameters, one allocation per shader, the
// accessory chain behind a class whose effect interface comes first, every
// failure giving back the file and the block, and the decorator's order.
#include "graphics/shader/game_shader_creation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/shader/shader_extension.h"
#include "graphics/shader/state_accessories.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/classes/small_shader_classes.h"

namespace {

using accessorytest::Entry;
using accessorytest::MinimalSpec;
using shadertest::ShaderRig;

// Hands the rig's file over with a reference of the caller's own.
qmgl::CShaderFile* HandOver(ShaderRig& rig)
{
    rig.file->AddReference();
    return rig.file;
}

// The minimal file with a state block of eight words, content version "0038"
// (the shadow-map and tree classes need "0003" or newer, the effect classes "0038").
testsupport::ShaderFileSpec BlockSpec(std::vector<testsupport::ShaderFileAccessory> accessories = {})
{
    testsupport::ShaderFileSpec spec = MinimalSpec(std::move(accessories));
    spec.contentVersion = 0x30303338;
    spec.stateBlockSize = 32;
    spec.optionCounts[qmgl::kOptionStateBlock] = 1;
    spec.optionTables[qmgl::kOptionStateBlock].assign(32, 0);
    return spec;
}

const Graphics::GameShaderClass* FindClass(const std::string& name)
{
    return Graphics::FindGameShaderClass(name.c_str());
}

TEST(GameShaderCreation, EveryClassHasItsParameterTotalAndEachLevelItsPlace)
{
    struct Case {
        const char* name;
        int32_t total;
    };
    const Case cases[] = {
        {"Graphics::CTarq5ShadowMapShader<qmgl::CShadowMapShader>", 2},
        {"Graphics::CTarq5ShadowMapShader<qmgl::CTreeShadowMapShader>", 12},
        {"Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>>", 38},
        {"Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>>", 37},
        {"Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>>", 38},
        {"Graphics::ShaderExtension<Graphics::LightMapHolder<qmgl::CStandardShader>>", 12},
        {"Graphics::ShaderExtension<Graphics::LightMapHolder<qmgl::CTreeShader>>", 22},
        {"Graphics::ShaderExtension<Graphics::CTarq5ClothWet01Shader>", 24},
        {"Graphics::ShaderExtension<Graphics::CTarq5Ghost00Shader>", 18},
        {"Graphics::ShaderExtension<Graphics::CTarq5HairShader>", 14},
        {"Graphics::ShaderExtension<Graphics::CTarq5RainShader>", 31},
        {"Graphics::ShaderExtension<Graphics::CTarq5SkinWet00Shader>", 25},
        {"Graphics::ShaderExtension<Graphics::CTarq5WaterSuf00Shader>", 39},
        {"Graphics::ShaderExtension<qmgl::CStandardShader>", 12},
        {"Graphics::ShaderExtension<qmgl::CTreeShader>", 22},
        {"Graphics::ShaderExtension<qmgl::CTwinkleEyeShader>", 15},
        {"Graphics::ShaderExtension<Graphics::ConstantColorShader>", 12},
        {"Graphics::ShaderExtension<Graphics::DeferredFogShader>", 45},
        {"Graphics::ShaderExtension<Graphics::HairWet00DeferredShader>", 46},
        {"Graphics::ShaderExtension<Graphics::HairWet00Shader>", 17},
        {"Graphics::ShaderExtension<Graphics::Tarq5EffectShader>", 35},
        {"Graphics::ShaderExtension<Graphics::MirrorShader>", 13},
        {"Graphics::ShaderExtension<Graphics::TearShader>", 12},
        {"Graphics::CCTVNoiseFilterShader", 7},
        {"Graphics::ContactShadowShader", 9},
        {"Graphics::DeferredShader", 33},
        {"Graphics::DummyShader", 0},
        {"Graphics::GhostEffectShader", 22},
        {"Graphics::MargeRenderTargetShader", 1},
        {"Graphics::ScreenConfigShader", 4},
        {"Graphics::ShrinkBlendShader", 1},
        {"Graphics::TiledLightCullShader", 14},
    };
    uint32_t count = 0;
    Graphics::GetGameShaderClasses(&count);
    ASSERT_EQ(count, sizeof(cases) / sizeof(cases[0]));
    qmgl::CShaderAccessoryRegistryScope scope;
    ShaderRig rig;
    ASSERT_NE(rig.Load(BlockSpec()), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Graphics::GameShaderClass* row = FindClass(c.name);
        ASSERT_NE(row, nullptr);
        const qmgl::S_SHADER_PARAMETER_TABLE* head = row->range();
        EXPECT_EQ(static_cast<int32_t>(qmgl::ClassParameterCount(head)), c.total);
        const int32_t live = rig.allocator.LiveCount();
        qmgl::CShader* shader =
            row->create(rig.Device(), HandOver(rig), 0, nullptr, &rig.allocator, false, false, rig.context);
        ASSERT_NE(shader, nullptr);
        // The water classes' own InitParameters makes one more object.
        if (std::string(c.name).find("Water00") == std::string::npos) {
            EXPECT_EQ(rig.allocator.LiveCount(), live + 1) << "one allocation";
        }
        qmgl::CShaderParameterSet* set = shader->GetOwnSet();
        if (c.total == 0) {
            EXPECT_EQ(set, nullptr);
        } else {
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->GetParameterCount(), c.total);
            // A name that an outer level declares again (the extension's
            // flash-light vectors over the deferred classes') is found there.
            std::vector<std::string> outerNames;
            for (const qmgl::S_SHADER_PARAMETER_TABLE* level = head; level != nullptr; level = level->next) {
                for (uint32_t k = 0; k < level->count; ++k) {
                    const std::string name = level->entries[k].name;
                    if (std::find(outerNames.begin(), outerNames.end(), name) == outerNames.end()) {
                        EXPECT_EQ(set->FindParameter(name.c_str()), static_cast<int32_t>(level->firstIndex + k))
                            << name;
                    }
                }
                for (uint32_t k = 0; k < level->count; ++k)
                    outerNames.push_back(level->entries[k].name);
                if (level->next != nullptr)
                    EXPECT_EQ(level->firstIndex, level->next->firstIndex + level->next->count);
                else
                    EXPECT_EQ(level->firstIndex, 0u);
            }
        }
        EXPECT_EQ(shader->FindAccessory("AlphaTest"), nullptr) << "a plain object without accessories";
        shader->ReleaseReference();
        EXPECT_EQ(rig.allocator.LiveCount(), live);
    }
}

TEST(GameShaderCreation, TheChainOfAnEffectClassLiesBehindTheWholeObject)
{
    qmgl::CShaderAccessoryRegistryScope scope;
    Graphics::GetAlphaTestAccessoryCreator();
    ShaderRig rig;
    testsupport::ShaderFileSpec spec = MinimalSpec({Entry("AlphaTest")});
    spec.contentVersion = 0x30303338;
    ASSERT_NE(rig.Load(spec), nullptr);
    for (const char* name : {"Graphics::ShaderExtension<Graphics::Tarq5EffectShader>", "Graphics::GhostEffectShader"}) {
        SCOPED_TRACE(name);
        const int32_t live = rig.allocator.LiveCount();
        qmgl::CShader* shader =
            FindClass(name)->create(rig.Device(), HandOver(rig), 0, nullptr, &rig.allocator, false, false, rig.context);
        ASSERT_NE(shader, nullptr);
        auto* start = static_cast<uint8_t*>(dynamic_cast<void*>(shader));
        EXPECT_NE(start, reinterpret_cast<uint8_t*>(shader)) << "the interface part comes first";
        EXPECT_NE(dynamic_cast<qmgl::IEffectShader*>(shader), nullptr);
        auto* accessory = static_cast<uint8_t*>(shader->FindAccessory("AlphaTest"));
        ASSERT_NE(accessory, nullptr);
        EXPECT_GT(accessory, start);
        EXPECT_EQ((accessory - start) % 16, 0);
        EXPECT_EQ(rig.allocator.GetAllocationSize(start) > 0, true) << "the block starts at the whole object";
        EXPECT_EQ(shader->GetOwnSet()->FindParameter("fUIATest"), shader->GetOwnSet()->GetParameterCount() - 1);
        shader->ReleaseReference();
        EXPECT_EQ(rig.allocator.LiveCount(), live);
    }
}

TEST(GameShaderCreation, EachFailurePointGivesBackTheFileAndTheBlock)
{
    accessorytest::Log log;
    qmgl::CShaderAccessoryRegistryScope scope;
    accessorytest::RefusingCreator refusing("Refuses");
    accessorytest::LoggingCreator refusesInit("NoInit", &log, {true, false, 0, 0, nullptr});
    ShaderRig rig;
    const Graphics::GameShaderClass* deferred = FindClass("Graphics::ShaderExtension<Graphics::DeferredFogShader>");
    const Graphics::GameShaderClass* effect = FindClass("Graphics::GhostEffectShader");
    std::vector<qmgl::CShaderParameterSet*> five;
    for (int n = 0; n < 5; ++n)
        five.push_back(qmgl::CShaderParameterSet::Create(&rig.allocator, qmgl::GetNdfParameterTable(), 0));
    struct Case {
        const char* name;
        std::vector<testsupport::ShaderFileAccessory> accessories;
        std::function<void()> arrange;
        uint32_t setCount;
        bool programs;
    } cases[] = {
        {"a required accessory without a creator", {Entry("Nobody", qmgl::kAccessoryRequired)}, [] {}, 0, false},
        {"the allocation", {}, [&] { rig.allocator.FailNext(1); }, 0, false},
        {"an accessory's construction", {Entry("Refuses")}, [] {}, 0, false},
        {"more than four sets", {}, [] {}, 5, false},
        {"an accessory's InitParameters", {Entry("NoInit")}, [] {}, 0, false},
        {"program creation", {}, [&] { rig.allocator.FailAfter(1, 1); }, 0, true},
    };
    for (const Graphics::GameShaderClass* row : {deferred, effect}) {
        ASSERT_NE(row, nullptr);
        for (Case& c : cases) {
            SCOPED_TRACE(std::string(row->name) + ": " + c.name);
            ASSERT_NE(rig.Load(MinimalSpec(c.accessories)), nullptr);
            const int32_t references = rig.file->GetReferenceCount();
            const int32_t live = rig.allocator.LiveCount();
            c.arrange();
            EXPECT_EQ(row->create(rig.Device(), HandOver(rig), c.setCount, five.data(), &rig.allocator, c.programs,
                                  true, rig.context),
                      nullptr);
            rig.allocator.FailNext(0);
            EXPECT_EQ(rig.file->GetReferenceCount(), references) << "the caller's reference is released";
            EXPECT_EQ(rig.allocator.LiveCount(), live) << "nothing is left allocated";
        }
    }
    for (qmgl::CShaderParameterSet* set : five)
        set->Release();
}

TEST(GameShaderCreation, TheDecoratorStopsAtAFailedBeginButEndsEveryAccessory)
{
    accessorytest::Log log;
    qmgl::CShaderAccessoryRegistryScope scope;
    accessorytest::LoggingCreator first("First", &log);
    accessorytest::LoggingCreator refuses("Refuse", &log, {false, true, 0, 0, nullptr});
    accessorytest::LoggingCreator last("Last", &log);
    ShaderRig rig;
    ASSERT_NE(rig.Load(MinimalSpec({Entry("First"), Entry("Refuse"), Entry("Last")})), nullptr);
    qmgl::CShader* shader = FindClass("Graphics::ShaderExtension<qmgl::CStandardShader>")
                                ->create(rig.Device(), HandOver(rig), 0, nullptr, &rig.allocator, true, true,
                                         rig.context);
    ASSERT_NE(shader, nullptr);
    log.clear();
    EXPECT_FALSE(shader->Begin());
    EXPECT_EQ(log, (accessorytest::Log{"First.begin", "Refuse.begin"}));
    log.clear();
    shader->End();
    EXPECT_EQ(log, (accessorytest::Log{"First.end", "Refuse.end", "Last.end"}));
    shader->ReleaseReference();
}

TEST(GameShaderCreation, AccessorySetsComeFirstAndFourAreTheLimit)
{
    accessorytest::Log log;
    qmgl::CShaderAccessoryRegistryScope scope;
    ShaderRig rig;
    std::vector<qmgl::CShaderParameterSet*> sets;
    for (int n = 0; n < 5; ++n)
        sets.push_back(qmgl::CShaderParameterSet::Create(&rig.allocator, qmgl::GetNdfParameterTable(), 0));
    accessorytest::LoggingCreator a("SetA", &log, {true, true, 0, 0, sets[0]});
    accessorytest::LoggingCreator b("SetB", &log, {true, true, 0, 0, sets[1]});
    accessorytest::LoggingCreator c("SetC", &log, {true, true, 0, 0, sets[2]});
    ASSERT_NE(rig.Load(MinimalSpec({Entry("SetA"), Entry("SetB"), Entry("SetC")})), nullptr);
    const Graphics::GameShaderClass* row = FindClass("Graphics::ShaderExtension<Graphics::MirrorShader>");
    EXPECT_EQ(row->create(rig.Device(), HandOver(rig), 2, &sets[3], &rig.allocator, false, true, rig.context),
              nullptr)
        << "three accessory sets and two of the caller's";
    qmgl::CShader* shader =
        row->create(rig.Device(), HandOver(rig), 1, &sets[3], &rig.allocator, false, true, rig.context);
    ASSERT_NE(shader, nullptr);
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(shader->GetSharedSet(n), sets[n]) << n;
    shader->ReleaseReference();
    for (qmgl::CShaderParameterSet* set : sets)
        set->Release();
}

}  // namespace
