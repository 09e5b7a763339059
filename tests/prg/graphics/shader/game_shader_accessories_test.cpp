// The game's five shader accessories on a decorated shader: their parameter
// ranges, the state commands they record (decoded from the display list),
// the rim light's stencil tag and vector, and the baked light map.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/shader/bake_map_accessory.h"
#include "graphics/shader/game_shader_accessory.h"
#include "graphics/frame/render_state.h"
#include "graphics/shader/rim_lighting_accessory.h"
#include "graphics/shader/state_accessories.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"

namespace {

using accessorytest::Entry;
using testsupport::DecodedCommand;
using AccessoryShader = qmgl::CShaderDecorator<shadertest::TestShader>;

void RegisterAll()
{
    Graphics::GetAlphaTestAccessoryCreator();
    Graphics::GetFieldBlendAccessoryCreator();
    Graphics::GetLightMapAccessoryCreator();
    Graphics::GetResetCullAccessoryCreator();
    Graphics::GetRimLightingAccessoryCreator();
}

struct AccessoryRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    shadertest::ShaderRig rig;
    accessorytest::Log log;
    AccessoryShader* shader = nullptr;

    explicit AccessoryRig(std::vector<testsupport::ShaderFileAccessory> entries)
    {
        RegisterAll();
        testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec(std::move(entries));
        testsupport::ShaderFileBindingList list;
        list.entries.push_back({Graphics::kBakedLightMapUsage, -1, 3, -1, "sBake"});
        spec.bindingLists = {list};
        spec.passes[0].bindingList = 0;
        rig.Load(spec);
        bool ok = false;
        shader = accessorytest::MakeDecorated<AccessoryShader>(rig, &log, &ok);
        if (shader != nullptr && !ok) {
            shader->ReleaseReference();
            shader = nullptr;
        }
        Device()->ResetRenderState();
        rig.recorded.Take();
    }
    ~AccessoryRig()
    {
        Graphics::CTarq5RimLightingAccessory::SetCharacterPass(false);
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    qmgl::CGraphicsDevice* Device() { return rig.Device(); }
    qmgl::CShaderParameterSet* Set() { return shader->GetOwnSet(); }
    Graphics::GameShaderAccessory* Find(const char* name)
    {
        return static_cast<Graphics::GameShaderAccessory*>(shader->FindAccessory(name));
    }
    int32_t Index(const char* name) { return Set()->FindParameter(name); }
    void SetInt(const char* name, int32_t value) { Set()->SetFloatVector(Index(name), qmgl::kParameterInt, &value); }
    void SetFloat(const char* name, float value) { Set()->SetFloatVector(Index(name), qmgl::kParameterFloat, &value); }
    std::vector<float> Floats(const char* name, uint32_t count)
    {
        std::vector<float> out(count);
        std::memcpy(out.data(), qmgl::CShaderParameterSet::ValueData(Set()->Records()[Index(name)]), 4 * count);
        return out;
    }
    qmgl::CShaderAccessory* Chain() { return shader->GetChain(); }
    std::vector<DecodedCommand> Begin()
    {
        qmgl::CShaderAccessory::BeginChain(Chain(), shader);
        return rig.recorded.Take();
    }
    std::vector<DecodedCommand> Apply()
    {
        qmgl::CShaderAccessory::ApplyChain(Chain(), shader);
        return rig.recorded.Take();
    }
    std::vector<DecodedCommand> End()
    {
        qmgl::CShaderAccessory::EndChain(Chain(), shader);
        return rig.recorded.Take();
    }
};

std::vector<uint32_t> Opcodes(const std::vector<DecodedCommand>& commands)
{
    std::vector<uint32_t> opcodes;
    for (const DecodedCommand& command : commands)
        opcodes.push_back(command.opcode);
    return opcodes;
}

const DecodedCommand* FindOpcode(const std::vector<DecodedCommand>& commands, uint32_t opcode)
{
    for (const DecodedCommand& command : commands)
        if (command.opcode == opcode)
            return &command;
    return nullptr;
}

TEST(GameShaderAccessories, EachKindTakesItsCountBehindThePreviousRange)
{
    AccessoryRig r({Entry("AlphaTest"), Entry("Rim", 0, {{"Target", 1}}), Entry("BakeMap"), Entry("ResetCull"),
                    Entry("FieldBlend")});
    ASSERT_NE(r.shader, nullptr);
    struct Case {
        const char* name;
        uint32_t count;
        const char* firstParameter;
    };
    const Case cases[] = {{"AlphaTest", 1, "fUIATest"},
                          {"Rim", 3, "cRim"},
                          {"BakeMap", 15, "bIgnoreAlbedo"},
                          {"ResetCull", 1, "nUICullMode"},
                          {"FieldBlend", 2, "nUIBlendType"}};
    uint32_t first = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graphics::GameShaderAccessory* accessory = r.Find(c.name);
        ASSERT_NE(accessory, nullptr);
        EXPECT_EQ(accessory->GetRange().count, c.count);
        EXPECT_EQ(accessory->GetRange().firstIndex, first);
        EXPECT_EQ(r.Index(c.firstParameter), static_cast<int32_t>(first));
        first += c.count;
    }
    EXPECT_EQ(r.Set()->GetParameterCount(), 22);
    EXPECT_EQ(r.Index("lmDiffuseScaler3"), 4 + 4);
    EXPECT_EQ(r.Index("fUIDepthBias"), 21);
}

TEST(GameShaderAccessories, FieldBlendWordsFollowTheTypeAndOtherTypesKeepTheWord)
{
    AccessoryRig r({Entry("FieldBlend")});
    ASSERT_NE(r.shader, nullptr);
    struct Case {
        int32_t type;
        uint32_t word;  // 0: no blend command
    };
    const Case cases[] = {{0, 0x00554400}, {1, 0x00114400}, {2, 0x00111100}, {3, 0x00114422},
                          {4, 0x00111122}, {5, 0x00998800}, {6, 0x00118800}, {7, 0},
                          {-1, 0}};
    r.Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Start from a word no case gives, so that every valid type records.
        Graphics::SetBlendModeAll(r.Device(), 0x00000001);
        r.rig.recorded.Take();
        r.SetInt("nUIBlendType", c.type);
        const std::vector<DecodedCommand> applied = r.Apply();
        const DecodedCommand* blend = FindOpcode(applied, qmgl::DL_SET_BLEND_FUNCTION);
        if (c.word == 0) {
            EXPECT_EQ(blend, nullptr);
            EXPECT_EQ(r.Device()->GetBlendFunction(0), 0x00000001u);
            continue;
        }
        ASSERT_NE(blend, nullptr);
        EXPECT_EQ(blend->argument & 0xFF, 0xFFu) << "all targets";
        ASSERT_EQ(blend->payload.size(), 1u);
        EXPECT_EQ(blend->payload[0], c.word);
    }
}

TEST(GameShaderAccessories, FieldBlendDrawsBlendedAndRestoresEachTargetsOwnState)
{
    AccessoryRig r({Entry("FieldBlend")});
    ASSERT_NE(r.shader, nullptr);
    qmgl::CGraphicsDevice* d = r.Device();
    // Target 0 writes everything, target 1 colour without alpha, target 2 nothing.
    Graphics::SetColorWrite(d, 1, true, false);
    Graphics::SetColorWrite(d, 2, false, true);
    Graphics::SetColorWrite(d, 2, false, false);
    r.rig.recorded.Take();
    const uint32_t blendBefore = d->GetBlendFunction(0);
    bool blendOn[3];
    for (uint32_t t = 0; t < 3; ++t)
        blendOn[t] = d->IsBlendEnabled(t);

    const std::vector<DecodedCommand> begun = r.Begin();
    EXPECT_FALSE(d->IsDepthWriteEnabled());
    for (uint32_t t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(d->IsBlendEnabled(t));
        EXPECT_EQ(d->GetColorWriteMask(t) & 8, 0u) << "alpha writes off";
    }
    EXPECT_EQ(d->GetColorWriteMask(0), 7u);
    EXPECT_EQ(d->GetColorWriteMask(1), 7u);
    EXPECT_EQ(d->GetColorWriteMask(2), 0u) << "an empty colour mask stays empty";
    EXPECT_EQ(begun.front().opcode, static_cast<uint32_t>(qmgl::DL_SET_DEPTH_WRITE));

    r.SetInt("nUIBlendType", 2);
    r.SetFloat("fUIDepthBias", 0.25f);
    const std::vector<DecodedCommand> applied = r.Apply();
    EXPECT_EQ(d->GetDepthBiasSlope(), 0.0f);
    EXPECT_EQ(d->GetDepthBiasConstant(), 0.25f);
    EXPECT_NE(FindOpcode(applied, qmgl::DL_SET_DEPTH_BIAS), nullptr);
    EXPECT_TRUE(r.Apply().empty()) << "an unchanged Apply records nothing";

    r.End();
    EXPECT_TRUE(d->IsDepthWriteEnabled());
    EXPECT_EQ(d->GetBlendFunction(0), blendBefore);
    EXPECT_EQ(d->GetDepthBiasConstant(), 0.0f);
    EXPECT_EQ(d->GetColorWriteMask(0), 15u);
    EXPECT_EQ(d->GetColorWriteMask(1), 7u);
    EXPECT_EQ(d->GetColorWriteMask(2), 0u);
    for (uint32_t t = 0; t < 3; ++t)
        EXPECT_EQ(d->IsBlendEnabled(t), blendOn[t]) << t;
}

TEST(GameShaderAccessories, ResetCullMapsTheModeAndRestoresTheCode)
{
    AccessoryRig r({Entry("ResetCull")});
    ASSERT_NE(r.shader, nullptr);
    qmgl::CGraphicsDevice* d = r.Device();
    Graphics::SetCullMode(d, 2);
    r.rig.recorded.Take();
    struct Case {
        int32_t mode;
        uint32_t code;
    };
    // 3 lies outside the table: the current code stays.
    const Case cases[] = {{0, 1}, {2, 3}, {1, 2}, {3, 2}};
    r.Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        r.SetInt("nUICullMode", c.mode);
        r.Apply();
        EXPECT_EQ(d->GetCullMode(), c.code);
    }
    r.SetInt("nUICullMode", 0);
    r.Apply();
    const std::vector<DecodedCommand> ended = r.End();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].opcode, static_cast<uint32_t>(qmgl::DL_SET_CULL_MODE));
    EXPECT_EQ(d->GetCullMode(), 2u);
}

TEST(GameShaderAccessories, AlphaTestRestoresTheSwitchSeenByTheLastApply)
{
    AccessoryRig r({Entry("AlphaTest")});
    ASSERT_NE(r.shader, nullptr);
    qmgl::CGraphicsDevice* d = r.Device();
    ASSERT_FALSE(d->IsAlphaTestEnabled());
    EXPECT_TRUE(r.Begin().empty()) << "the snapshot is taken in Apply";
    EXPECT_EQ(Opcodes(r.Apply()), std::vector<uint32_t>{qmgl::DL_SET_ALPHA_TEST});
    EXPECT_TRUE(r.End().size() == 1 && !d->IsAlphaTestEnabled()) << "one Apply: End switches it off again";

    r.Apply();
    r.Apply();
    EXPECT_TRUE(r.End().empty()) << "the second Apply saw it on";
    EXPECT_TRUE(d->IsAlphaTestEnabled());
}

TEST(GameShaderAccessories, EachKindCountsTheDrawsItAppliedItsStateTo)
{
    AccessoryRig r({Entry("AlphaTest"), Entry("FieldBlend")});
    ASSERT_NE(r.shader, nullptr);
    const Graphics::StateAccessoryApplies before = Graphics::GetStateAccessoryApplies();
    r.Begin();
    r.Apply();
    r.Apply();
    r.End();
    const Graphics::StateAccessoryApplies after = Graphics::GetStateAccessoryApplies();
    EXPECT_EQ(after.alphaTest - before.alphaTest, 2u);
    EXPECT_EQ(after.fieldBlend - before.fieldBlend, 2u);
    EXPECT_EQ(after.resetCull, before.resetCull) << "a kind the chain lacks counts nothing";
}

TEST(GameShaderAccessories, RimTagsTheStencilOnlyInTheCharacterPass)
{
    AccessoryRig r({Entry("Rim", 0, {{"Target", 1}})});
    ASSERT_NE(r.shader, nullptr);
    qmgl::CGraphicsDevice* d = r.Device();
    Graphics::SetStencilWrite(d, 0xF8, 0x48);
    r.rig.recorded.Take();

    EXPECT_EQ(FindOpcode(r.Begin(), qmgl::DL_SET_STENCIL_FUNCTION), nullptr);
    r.Apply();
    EXPECT_EQ(FindOpcode(r.End(), qmgl::DL_SET_STENCIL_FUNCTION), nullptr) << "outside the character pass";

    Graphics::CTarq5RimLightingAccessory::SetCharacterPass(true);
    const std::vector<DecodedCommand> begun = r.Begin();
    const DecodedCommand* tag = FindOpcode(begun, qmgl::DL_SET_STENCIL_FUNCTION);
    ASSERT_NE(tag, nullptr);
    ASSERT_EQ(tag->payload.size(), 1u);
    EXPECT_EQ(tag->payload[0], 7u | 0x88u << 8 | 0xF8u << 16) << "ALWAYS, 0x48 becomes 0x88, read mask 0xF8";
    const std::vector<DecodedCommand> ended = r.End();
    const DecodedCommand* back = FindOpcode(ended, qmgl::DL_SET_STENCIL_FUNCTION);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->payload[0], 7u | 0x48u << 8 | 0xF8u << 16);
}

TEST(GameShaderAccessories, RimBuildsItsVectorUnlessTheMaterialOwnsIt)
{
    {
        AccessoryRig r({Entry("Rim", 0, {{"Target", 1}})});
        ASSERT_NE(r.shader, nullptr);
        r.Apply();
        EXPECT_EQ(r.Floats("cRim", 4), (std::vector<float>{2, 2, 2, 2})) << "both scalars start at 2";
        r.Set()->m_dirtyMask = 0;
        r.SetFloat("rmScale", 3.0f);
        r.Apply();
        EXPECT_EQ(r.Floats("cRim", 4), (std::vector<float>{3, 3, 3, 2}));
    }
    {
        AccessoryRig r({Entry("Rim", 0, {{"Target", 2}})});
        ASSERT_NE(r.shader, nullptr);
        r.Set()->SetVector4(r.Index("cRim"), 5, 6, 7, 8);
        r.SetFloat("rmScale", 3.0f);
        r.Apply();
        EXPECT_EQ(r.Floats("cRim", 4), (std::vector<float>{5, 6, 7, 8}));
    }
    AccessoryRig missing({Entry("Rim", 0, {{"Other", 2}})});
    EXPECT_EQ(missing.shader, nullptr) << "no \"Target\": no shader";
}

TEST(GameShaderAccessories, BakeMapScalesTheCoefficientAndBindsTheDrawsLightMap)
{
    AccessoryRig r({Entry("BakeMap")});
    ASSERT_NE(r.shader, nullptr);
    auto* bake = static_cast<Graphics::LightMapAccessory*>(r.Find("BakeMap"));
    ASSERT_NE(bake, nullptr);
    EXPECT_EQ(bake->GetIntensity(), 1.0f);
    const int32_t scaler = r.Index("lmDiffuseScaler3");
    r.Set()->SetVector3(scaler, 2, 4, 6);
    r.Set()->m_dirtyMask = 0;
    r.Apply();
    EXPECT_EQ(r.Set()->m_dirtyMask, 0u) << "a factor of 1 changes nothing";
    bake->SetIntensity(0.5f);
    r.Apply();
    EXPECT_EQ(r.Floats("lmDiffuseScaler3", 3), (std::vector<float>{1, 2, 3}));
    EXPECT_NE(r.Set()->m_dirtyMask & qmgl::CShaderParameterSet::DirtyBit(scaler), 0u);

    shadertest::TextureSetRig textures(r.Device(), 3);
    qmgl::S_TEXTURE_SET_DESC desc = shadertest::StageTextures(1);
    desc.elements[1].firstBinding = 5;  // another usage comes first
    desc.elements[1].resourceIndex = 2;
    desc.elements[2].firstBinding = Graphics::kBakedLightMapUsage;
    desc.elements[2].resourceIndex = 1;
    desc.elementCount = 3;
    struct Case {
        const char* what;
        uint16_t index;
        const qmgl::S_TEXTURE* expected;
    };
    // The slot holds texture 0 before each Apply.
    const Case cases[] = {{"the first usage-17 entry", 1, textures.Texture(1)},
                          {"an index beyond the set keeps the slot", 9, textures.Texture(0)},
                          {"another texture", 2, textures.Texture(2)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desc.elements[2].resourceIndex = c.index;
        r.shader->SetTextureSet(desc, textures.set, 0);
        r.shader->SetResourceSlot(3, textures.Texture(0));
        r.Apply();
        EXPECT_EQ(r.shader->GetResourceSlot(3), c.expected);
    }
}

}  // namespace
