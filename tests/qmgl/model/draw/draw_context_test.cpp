// The draw context: slot names and hashes, the two kinds of draw with their
// failures, shader slots and their reference counts, the shader override,
// the shadow mapper's drawing slots (through a recording mapper), the
// light-set switch and per-object fog suppression.
#include "qmgl/model/draw/draw_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmgl/core/name_hash.h"
#include "qmgl/model/light_set.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "qmgl/shader/shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ShaderRig;
using shadertest::TestShader;

// A mapper that logs the drawing slots a draw context calls.
class RecordingMapper : public CShadowMapper {
public:
    // The test owns one reference, so the draw contexts' never free it.
    RecordingMapper() { AddReference(); }
    bool BeginView(CGraphicsDevice*, uint32_t pass) override
    {
        log.push_back("begin " + std::to_string(pass));
        return acceptBegin;
    }
    void EndView(CGraphicsDevice*) override { log.push_back("end"); }
    void UpdateTargetFlags() override { log.push_back("update"); }
    void ClearTargetMarks() override { log.push_back("clear"); }

    std::vector<std::string> log;
    bool acceptBegin = true;
};

struct DrawRig : ShaderRig {
    CDrawContext* draw = nullptr;
    std::vector<CLightSet*> sets;

    DrawRig()
    {
        draw = CDrawContext::Create(Device(), &allocator);
        EXPECT_NE(draw, nullptr);
    }
    ~DrawRig()
    {
        if (draw != nullptr)
            draw->ReleaseReference();
        for (CLightSet* set : sets)
            set->ReleaseReference();
    }
    // A set of one directional light whose colour is `tag`.
    CLightSet* LightSet(float tag, uint32_t modeBits = 0)
    {
        const uint32_t descriptor = 2;  // two directional lights
        CLightSet* set = CLightSet::Create(&descriptor, &allocator);
        Math::Vector4 record[2] = {{0, -1, 0, 0}, {tag, tag, tag, 1}};
        set->SetDirectionalLights(1, record);
        set->SetMode(modeBits);
        sets.push_back(set);
        return set;
    }
    TestShader* Shader() { return Make(nullptr, {}, nullptr, false); }
};

S_CAMERA Camera()
{
    S_CAMERA camera{};
    camera.eye = {1, 2, 3, 1};
    camera.nearPlane = 1.0f;
    camera.farPlane = 100.0f;
    return camera;
}

TEST(DrawContextNames, HashesAndSlotNames)
{
    struct Case {
        const char* text;
        uint32_t count;
        bool hex;
        uint32_t expected;
    };
    const Case cases[] = {
        {"a", 33, false, 3104},       {"SM", 33, false, 0x00012B6D}, {"", 33, false, 0},
        {"@1F", 33, true, 31},        {"a", 33, true, 3104},          {"@1F", 0, true, '@'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.hex ? HashNameOrHex(c.text, c.count) : HashName(c.text, c.count), c.expected);
    }
    DrawRig rig;
    rig.draw->SetShaderName(7, "SM");
    rig.draw->SetShaderNameHash(9, 0x00012B6D);
    rig.draw->SetShaderName(600, "SM");  // outside the table: ignored
    EXPECT_EQ(rig.draw->GetShaderNameHash(7), 0x00012B6Du);
    EXPECT_EQ(rig.draw->FindShaderSlot(0x00012B6D), 7) << "the lowest slot wins";
    EXPECT_EQ(rig.draw->FindShaderSlot(12345), -1);
    EXPECT_EQ(rig.draw->FindShaderSlot(0), 0) << "unnamed slots hash to 0";
}

TEST(DrawContextDraws, BeginDrawRefusalsAndFog)
{
    DrawRig rig;
    CLightSet* base = rig.LightSet(0.5f);
    CLightSet* additive = rig.LightSet(0.25f, kLightSetAdditiveMode);
    const S_CAMERA camera = Camera();
    EXPECT_FALSE(rig.draw->BeginDraw(camera, nullptr, nullptr));
    EXPECT_FALSE(rig.draw->BeginDraw(camera, nullptr, additive)) << "an additive set cannot be the base";
    EXPECT_EQ(additive->GetReferenceCount(), 1);

    SFogBlock fog{};
    fog.SetDistance(2, 10.0f, 50.0f, {0.1f, 0.2f, 0.3f, 1.0f});
    const int32_t contextCount = rig.context->GetReferenceCount();
    ASSERT_TRUE(rig.draw->BeginDraw(camera, &fog, base));
    EXPECT_EQ(rig.draw->GetLightView().fog.kind, 2);
    EXPECT_EQ(rig.draw->GetLightView().fog.p2, 50.0f);
    EXPECT_EQ(rig.draw->GetCamera().eye.z, 3.0f);
    EXPECT_EQ(rig.draw->GetLightView().camera, &rig.draw->GetCamera());
    EXPECT_EQ(rig.context->GetLightView(), &rig.draw->GetLightView());
    EXPECT_EQ(rig.context->GetReferenceCount(), contextCount + 1);
    EXPECT_EQ(base->GetReferenceCount(), 2);
    EXPECT_EQ(rig.draw->GetSelectionMode(), 1);
    EXPECT_EQ(rig.draw->GetSelectionSlot(), 0);
    EXPECT_FALSE(rig.draw->BeginDraw(camera, &fog, base)) << "a draw is open";
    rig.draw->EndDraw();
    EXPECT_EQ(base->GetReferenceCount(), 1);
    EXPECT_EQ(rig.context->GetReferenceCount(), contextCount);
    EXPECT_EQ(rig.draw->GetRenderContext(), nullptr);

    ASSERT_TRUE(rig.draw->BeginDraw(camera, nullptr, base));
    EXPECT_EQ(rig.draw->GetLightView().fog.kind, 0) << "no fog block: no fog";
    rig.draw->EndDraw();
}

TEST(DrawContextSlots, ReferencesOfBothTables)
{
    DrawRig rig;
    TestShader* first = rig.Shader();
    TestShader* second = rig.Shader();
    rig.draw->SetShader2(4, first);
    EXPECT_EQ(first->GetReferenceCount(), 2);
    rig.draw->SetShader2(4, first);
    EXPECT_EQ(first->GetReferenceCount(), 2) << "the same shader again keeps its count";
    EXPECT_EQ(rig.draw->GetShader2(4), first);
    rig.draw->SetShader2(4, nullptr);
    EXPECT_EQ(first->GetReferenceCount(), 1);

    rig.draw->SetShader(10, first);
    rig.draw->SetShader(10, second);
    EXPECT_EQ(first->GetReferenceCount(), 1) << "the second SetShader released the first";
    EXPECT_EQ(rig.draw->GetShader(10), second);
    rig.draw->SetShader(10, nullptr);
    EXPECT_EQ(rig.draw->GetShader(10), nullptr);
    EXPECT_EQ(second->GetReferenceCount(), 1);
    rig.draw->SetShader(-1, first);
    rig.draw->SetShader(512, first);
    EXPECT_EQ(first->GetReferenceCount(), 1) << "slots outside 0-511 are ignored";

    // Copies take references and the names; destruction gives them back.
    rig.draw->SetShader(3, first);
    rig.draw->SetShaderName(3, "copied");
    RecordingMapper mapper;
    rig.draw->SetShadowMapper(&mapper);
    CDrawContext* copy = CDrawContext::Create(rig.Device(), &rig.allocator);
    copy->CopyShaders(rig.draw);
    copy->CopyShaders(nullptr);
    EXPECT_EQ(copy->GetShader(3), first);
    EXPECT_EQ(copy->FindShaderSlot(HashName("copied", 33)), 3);
    EXPECT_EQ(copy->GetShadowMapper(), &mapper);
    EXPECT_EQ(first->GetReferenceCount(), 3);
    EXPECT_EQ(mapper.GetReferenceCount(), 3);
    copy->ReleaseReference();
    EXPECT_EQ(first->GetReferenceCount(), 2);
    EXPECT_EQ(mapper.GetReferenceCount(), 2);
    rig.draw->SetShadowMapper(nullptr);
    rig.draw->SetShader(3, nullptr);
    first->ReleaseReference();
    second->ReleaseReference();
}

TEST(DrawContextSlots, SelectionAndTheOverride)
{
    DrawRig rig;
    TestShader* meshShader = rig.Shader();
    TestShader* override = rig.Shader();
    rig.draw->SetShader(8, meshShader);
    rig.draw->SetShader2(8, override);
    EXPECT_EQ(rig.draw->SelectShader(5, 3, false), meshShader) << "slot + base";
    EXPECT_EQ(rig.draw->SelectShader(5, 3, true), override) << "the second table";
    // An unbound mesh, or a base carrying the slot past the table, draws nothing.
    EXPECT_EQ(rig.draw->SelectShader(-1, 9, false), nullptr);
    EXPECT_EQ(rig.draw->SelectShader(500, 20, false), nullptr);
    EXPECT_EQ(rig.draw->SelectShader(511, 1, false), nullptr);

    EXPECT_FALSE(rig.draw->BeginShaderOverride(override)) << "no draw is open";
    CLightSet* base = rig.LightSet(1.0f);
    ASSERT_TRUE(rig.draw->BeginDraw(Camera(), nullptr, base));
    EXPECT_FALSE(rig.draw->BeginShaderOverride(nullptr));
    ASSERT_TRUE(rig.draw->BeginShaderOverride(override));
    EXPECT_FALSE(rig.draw->BeginShaderOverride(meshShader)) << "an override is held";
    EXPECT_EQ(override->GetReferenceCount(), 3);
    EXPECT_EQ(rig.draw->SelectShader(5, 3, false), override) << "every mesh draws with the override";
    EXPECT_EQ(rig.draw->SelectShader(-1, 0, false), override);
    rig.draw->EndShaderOverride();
    EXPECT_EQ(override->GetReferenceCount(), 2);
    EXPECT_EQ(rig.draw->GetExplicitShader(), nullptr);
    EXPECT_EQ(rig.draw->SelectShader(5, 3, false), meshShader);
    rig.draw->EndDraw();
    rig.draw->SetShader(8, nullptr);
    rig.draw->SetShader2(8, nullptr);
    meshShader->ReleaseReference();
    override->ReleaseReference();
}

TEST(DrawContextDraws, ShadowMapperSlotsAndCameraDraws)
{
    DrawRig rig;
    RecordingMapper receiving;
    rig.draw->SetShadowMapper(&receiving);
    CLightSet* base = rig.LightSet(1.0f);
    ASSERT_TRUE(rig.draw->BeginDraw(Camera(), nullptr, base));
    EXPECT_EQ(rig.draw->GetLightView().shadowMapper, &receiving);
    rig.draw->EndDraw();
    EXPECT_EQ(receiving.log, (std::vector<std::string>{"update", "clear"}));
    rig.draw->SetShadowMapper(nullptr);

    // Two contexts draw from one mapper: it begins and ends its view once.
    RecordingMapper view;
    CShadowMapper* holder = nullptr;
    view.m_viewHolder = &holder;
    view.m_viewCamera.eye = {7, 7, 7, 1};
    TestShader* caster = rig.Shader();
    CDrawContext* other = CDrawContext::Create(rig.Device(), &rig.allocator);
    ASSERT_TRUE(rig.draw->BeginCameraDraw(&view, caster, 2, 0));
    EXPECT_FALSE(rig.draw->BeginCameraDraw(&view, nullptr, 2, 0)) << "one shadow-view draw at a time";
    ASSERT_TRUE(other->BeginCameraDraw(&view, nullptr, 2, 40));
    EXPECT_EQ(view.m_drawBeginCount, 2);
    EXPECT_EQ(holder, &view);
    EXPECT_EQ(other->GetCamera().eye.x, 7.0f) << "a context whose view the render context lacks takes the mapper's camera";
    EXPECT_EQ(rig.draw->GetCamera().eye.x, 1.0f) << "the render context still shows this context's view";
    EXPECT_EQ(rig.draw->GetSelectionMode(), 0);
    EXPECT_EQ(rig.draw->SelectShader(3, 0, false), caster);
    EXPECT_EQ(caster->GetReferenceCount(), 2);
    EXPECT_EQ(other->GetSelectionSlot(), 40);
    EXPECT_FALSE(rig.draw->SetObjectLightSet(nullptr, true)) << "no light switching during the view";
    rig.draw->EndCameraDraw();
    EXPECT_EQ(caster->GetReferenceCount(), 1);
    EXPECT_EQ(holder, &view) << "the other draw still uses the view";
    other->EndCameraDraw();
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(view.log, (std::vector<std::string>{"begin 2", "end"}));
    EXPECT_EQ(view.GetReferenceCount(), 1);
    other->EndCameraDraw();  // nothing open: nothing happens
    other->ReleaseReference();

    view.acceptBegin = false;
    EXPECT_FALSE(rig.draw->BeginCameraDraw(&view, caster, 0, 0));
    EXPECT_EQ(caster->GetReferenceCount(), 1);
    EXPECT_EQ(view.GetReferenceCount(), 1);
    caster->ReleaseReference();
}

TEST(DrawContextLights, SwitchingBetweenReplacingAndAdditiveSets)
{
    DrawRig rig;
    CLightSet* base = rig.LightSet(1.0f);
    CLightSet* replacing = rig.LightSet(2.0f);
    CLightSet* additive = rig.LightSet(3.0f, kLightSetAdditiveMode);
    CLightSet* other = rig.LightSet(4.0f, 2 * kLightSetAdditiveMode);
    const S_LIGHT_VIEW& view = rig.draw->GetLightView();
    auto viewColour = [&] { return view.records[0][1].x; };
    ASSERT_TRUE(rig.draw->BeginDraw(Camera(), nullptr, base));

    rig.draw->SwitchLightSet(additive);
    EXPECT_EQ(rig.draw->GetCurrentLightSet(), additive);
    EXPECT_EQ(rig.context->m_additionalCounts[0], 1);
    EXPECT_EQ(viewColour(), 1.0f);
    // Back to the base: the additive set is popped and nothing else applied.
    rig.draw->SwitchLightSet(base);
    EXPECT_EQ(rig.draw->GetCurrentLightSet(), base);
    EXPECT_EQ(rig.context->m_additionalCounts[0], 0);
    EXPECT_EQ(viewColour(), 1.0f);

    rig.draw->SwitchLightSet(replacing);
    EXPECT_EQ(viewColour(), 2.0f);
    // From a replacing set that is not the base to an additive one: the base first.
    rig.draw->SwitchLightSet(additive);
    EXPECT_EQ(viewColour(), 1.0f);
    EXPECT_EQ(rig.context->m_additionalCounts[0], 1);
    rig.draw->SwitchLightSet(other);
    EXPECT_EQ(rig.draw->GetCurrentLightSet(), additive) << "other modes change nothing";
    rig.draw->SwitchLightSet(replacing);
    EXPECT_EQ(rig.context->m_additionalCounts[0], 0);
    EXPECT_EQ(viewColour(), 2.0f);

    // Per object: null is the base.
    EXPECT_TRUE(rig.draw->SetObjectLightSet(nullptr, false));
    EXPECT_EQ(rig.draw->GetCurrentLightSet(), base);
    EXPECT_EQ(viewColour(), 1.0f);
    rig.draw->SwitchLightSet(additive);
    rig.draw->EndDraw();
    EXPECT_EQ(rig.context->m_additionalCounts[0], 0) << "the end of the draw pops an additive set";
    EXPECT_FALSE(rig.draw->SetObjectLightSet(nullptr, false)) << "no draw is open";
}

TEST(DrawContextLights, ObjectsSuppressAndRestoreTheFog)
{
    struct Case {
        int32_t kind;
        bool scattering;
    };
    for (const Case c : {Case{2, false}, Case{7, true}}) {
        SCOPED_TRACE(c.kind);
        DrawRig rig;
        CLightSet* base = rig.LightSet(1.0f);
        SFogBlock fog{};
        fog.SetDistance(c.kind, 10.0f, 50.0f, {0.1f, 0.2f, 0.3f, 1.0f});
        fog.p3 = 5.0f;
        fog.p4 = 6.0f;
        ASSERT_TRUE(rig.draw->BeginDraw(Camera(), &fog, base));
        const SFogBlock& inView = rig.draw->GetLightView().fog;
        ASSERT_TRUE(rig.draw->SetObjectLightSet(nullptr, true));
        EXPECT_TRUE(rig.draw->IsFogSuppressed());
        EXPECT_EQ(inView.p3, c.scattering ? 0.0f : 5.0f);
        EXPECT_EQ(inView.p4, c.scattering ? 0.0f : 6.0f);
        EXPECT_EQ(inView.colour.x, c.scattering ? 0.1f : 0.0f);
        ASSERT_TRUE(rig.draw->SetObjectLightSet(nullptr, true));  // already suppressed: kept
        ASSERT_TRUE(rig.draw->SetObjectLightSet(nullptr, false));
        EXPECT_FALSE(rig.draw->IsFogSuppressed());
        EXPECT_EQ(std::memcmp(&inView, &fog, sizeof(SFogBlock)), 0) << "restored exactly";
        rig.draw->EndDraw();
    }
}

TEST(DrawContextLifetime, DestroyInsideADrawGivesEverythingBack)
{
    DrawRig rig;
    TestShader* shader = rig.Shader();
    CLightSet* base = rig.LightSet(1.0f);
    RecordingMapper view;
    const int32_t deviceCount = rig.Device()->GetReferenceCount();
    const int32_t contextCount = rig.context->GetReferenceCount();
    CDrawContext* draw = CDrawContext::Create(rig.Device(), &rig.allocator);
    EXPECT_EQ(rig.Device()->GetReferenceCount(), deviceCount + 1);
    draw->SetShader(1, shader);
    draw->SetShader2(2, shader);
    ASSERT_TRUE(draw->BeginDraw(Camera(), nullptr, base));
    ASSERT_TRUE(draw->BeginShaderOverride(shader));
    ASSERT_TRUE(draw->BeginCameraDraw(&view, shader, 0, 0));
    EXPECT_EQ(shader->GetReferenceCount(), 5);
    draw->ReleaseReference();
    EXPECT_EQ(rig.context->GetLightView(), nullptr) << "the render context forgot the destroyed view";
    EXPECT_EQ(shader->GetReferenceCount(), 1);
    EXPECT_EQ(base->GetReferenceCount(), 1);
    EXPECT_EQ(view.GetReferenceCount(), 1);
    EXPECT_EQ(rig.Device()->GetReferenceCount(), deviceCount);
    EXPECT_EQ(rig.context->GetReferenceCount(), contextCount);
    shader->ReleaseReference();
}

}  // namespace
