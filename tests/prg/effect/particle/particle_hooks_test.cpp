#include "effect/particle/particle_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/data/effect_data_resource.h"
#include "effect/kinds/placed_effects.h"
#include "effect/control/tool_attach_effect_control_object.h"
#include "effect/control/tool_effect_control_object.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/effect/effect_file.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/model/camera.h"
#include "prg/effect/effect_test_fixture.h"
#include "support/arena_scope.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/fake_effect_object.h"
#include "support/effect/fake_particle_emitter.h"

namespace {

using Effect::ToolParticleColour;

TEST(ParticleHookRulesTest, GhostMaskWritesTheIdAndScalesAlphaByOpacity)
{
    struct Case {
        const char* what;
        Effect::GhostMaskState state;
        bool floatAlpha;
        uint8_t bytes[4];
        float alpha;
    };
    const Case cases[] = {
        {"a slot and full opacity", {7, 1.0f}, true, {7, 20, 30, 200}, 0.8f},
        {"no slot writes 0", {0, 1.0f}, false, {0, 20, 30, 200}, 0.8f},
        {"half opacity truncates", {3, 0.5f}, true, {3, 20, 30, 100}, 0.4f},
        {"transparent target", {3, 0.0f}, true, {3, 20, 30, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        float alpha = 0.8f;
        ToolParticleColour particle;
        const uint8_t start[4] = {10, 20, 30, 200};
        std::memcpy(particle.bytes, start, 4);
        if (c.floatAlpha)
            particle.alpha = &alpha;
        Effect::ApplyGhostMask(particle, c.state);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(particle.bytes[i], c.bytes[i]) << c.what << " byte " << i;
        EXPECT_FLOAT_EQ(alpha, c.floatAlpha ? c.alpha : 0.8f) << c.what;
    }
}

TEST(ParticleHookRulesTest, DistanceFadeByCameraDistanceAndFarPlane)
{
    struct Case {
        const char* what;
        float x;         // the particle at (x, 0, 0); the camera at the origin
        float depthRow;  // the view's z column gives z = depthRow * x, w = 1
        uint16_t flags;
        uint8_t alphaByte;
        float alpha;
        float size;
    };
    const Case cases[] = {
        {"behind the far plane", 300.0f, 1.0f, 0, 200, 0.8f, 5.0f},
        {"close: shrunk and transparent", 100.0f, 0.0f, 9, 0, 0.0f, 0.001f},
        {"half way through the fade", 190.0f, 0.0f, 9, 100, 0.4f, 5.0f},
        {"at the fade's end", 210.0f, 0.0f, 9, 200, 0.8f, 5.0f},
    };
    const float camera[3] = {0.0f, 0.0f, 0.0f};
    for (const Case& c : cases) {
        Math::Matrix44 view = Math::IdentityMatrix();
        view.r[0].z = c.depthRow / 300.0f * 1.5f;  // z / w = 1.5 at x = 300
        view.r[2].z = 0.0f;
        uint16_t flags = 9;
        float alpha = 0.8f;
        float sizes[2] = {5.0f, 5.0f};
        Effect::DistanceFadeParticle particle;
        particle.position[0] = c.x;
        particle.flags = &flags;
        particle.colour.bytes[3] = 200;
        particle.colour.alpha = &alpha;
        particle.size[0] = &sizes[0];
        particle.size[1] = &sizes[1];
        Effect::ApplyDistanceFade(particle, view, camera);
        EXPECT_EQ(flags, c.flags) << c.what;
        EXPECT_EQ(particle.colour.bytes[3], c.alphaByte) << c.what;
        EXPECT_FLOAT_EQ(alpha, c.alpha) << c.what;
        EXPECT_FLOAT_EQ(sizes[0], c.size) << c.what;
        EXPECT_FLOAT_EQ(sizes[1], c.size) << c.what;
    }
}

using testsupport::CompositeEmitterImage;
using testsupport::TestParticle;

class ParticleHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_prototype = effecttest::MakePrototype(true, 0);
        ASSERT_NE(m_prototype, nullptr);
        auto* fake = static_cast<testsupport::FakeEffectObject*>(m_prototype->GetInstance(0)->GetObject(0));
        fake->emitters.push_back(m_emitter.Parent());
        m_data.SetEffect(0, m_prototype);
    }
    void TearDown() override
    {
        m_data.SetEffect(0, nullptr);
        if (m_prototype != nullptr)
            m_prototype->ReleaseReference();
    }
    uint32_t RunHook(uint32_t child, TestParticle& particle)
    {
        qmgl::ParticleEmitter* e = m_emitter.Child(child);
        return e->hook != nullptr ? e->hook(e, particle.bytes, 0.0f) : 0;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::FakeEmitterSetScope m_fakes;
    CompositeEmitterImage m_emitter;
    Effect::EffectDataResource m_data{"RES:/effect/fx.gepk", nullptr};
    qmgl::CEffectHandle* m_prototype = nullptr;
};

TEST_F(ParticleHookTest, TheToolColourHookOverridesAndFadesTheHookedParticles)
{
    Effect::ToolEffectParam param;
    param.colour[0] = 255;  // red only
    auto* object =
        static_cast<Effect::ToolEffectControlObject*>(Effect::CreateToolEffectControlObject(0, 1, nullptr, 4));
    ASSERT_TRUE(object->Initialize(&m_data, &param));
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(m_emitter.Child(k)->hookContext, &object->fade.colour) << "every sub-emitter, " << k;
    }
    EXPECT_EQ(m_emitter.Parent()->hook, nullptr) << "not the composite itself";

    TestParticle plain;
    ASSERT_EQ(RunHook(0, plain), 1u);
    EXPECT_EQ(plain.bytes[48 + 2], 255) << "red byte";
    EXPECT_FLOAT_EQ(plain.Float(36), 1.0f) << "float red";
    EXPECT_EQ(plain.bytes[48 + 1], 20) << "green kept";
    EXPECT_EQ(plain.bytes[48 + 3], 40) << "alpha kept while not fading";

    object->Stop(0.5f);
    object->Update(0.25f);
    TestParticle fading;
    ASSERT_EQ(RunHook(1, fading), 1u);
    EXPECT_EQ(fading.bytes[48 + 3], 127) << "ratio 0.5 on a particle with a float alpha";
    EXPECT_FLOAT_EQ(fading.Float(40), 0.4f);

    // Mended: the hooks carried the object after it was gone; its
    // destructor now takes off every hook that carries it, and only those.
    static int s_otherOwner = 0;
    qmgl::InstallParticleHook(m_emitter.Child(1), &Effect::ToolColourHook, &s_otherOwner);
    Effect::FreeControlObject(object);
    EXPECT_EQ(m_emitter.Child(0)->hook, nullptr);
    EXPECT_EQ(m_emitter.Child(0)->hookContext, nullptr);
    EXPECT_EQ(m_emitter.Child(1)->hookContext, &s_otherOwner);
}

TEST_F(ParticleHookTest, KeepAllColoursAndTheGhostHookOnTheFirstSubEmitterOnly)
{
    Effect::ToolEffectParam keep;
    auto* tool =
        static_cast<Effect::ToolEffectControlObject*>(Effect::CreateToolEffectControlObject(0, 1, nullptr, 4));
    ASSERT_TRUE(tool->Initialize(&m_data, &keep));
    TestParticle particle;
    RunHook(0, particle);
    const uint8_t authored[4] = {10, 20, 30, 40};
    EXPECT_EQ(std::memcmp(particle.bytes + 48, authored, 4), 0) << "(-1, -1, -1, -1) keeps all";
    EXPECT_FLOAT_EQ(particle.Float(36), 0.3f);
    Effect::FreeControlObject(tool);

    Effect::ToolAttachEffectParam request;
    auto* ghost = static_cast<Effect::ToolAttachGhostEffectControlObject*>(
        Effect::CreateToolAttachGhostEffectControlObject(0, 2, nullptr, 7));
    ASSERT_TRUE(ghost->Initialize(&m_data, &request));
    EXPECT_EQ(m_emitter.Child(0)->hookContext, &ghost->ghostState);
    EXPECT_EQ(m_emitter.Child(1)->hook, nullptr);
    ghost->Update(0.1f);
    TestParticle masked;
    RunHook(0, masked);
    EXPECT_EQ(masked.bytes[48], 0) << "no target and no slot: mask id 0";
    EXPECT_EQ(masked.bytes[48 + 3], 0) << "no target: opacity 0";
    Effect::FreeControlObject(ghost);
    EXPECT_EQ(m_emitter.Child(0)->hook, nullptr);
}

const qmgl::CCamera* FogTestView()
{
    static qmgl::CCamera camera;
    camera.SetEye({0.0f, 0.0f, 0.0f, 1.0f});
    // Clip z / w = 1.5 at x = 300: the far plane lies at x = 200.
    camera.viewProjection = Math::IdentityMatrix();
    camera.viewProjection.r[0].z = 1.5f / 300.0f;
    camera.viewProjection.r[2].z = 0.0f;
    return &camera;
}

TEST_F(ParticleHookTest, TheFogFadesTheParticlesOfItsOwnEmittersByCameraDistanceAndUnhooksWhenItGoes)
{
    Effect::SetCameraViewSource(&FogTestView);
    const Math::Matrix44 place = Math::IdentityMatrix();
    auto* fog = static_cast<Effect::DistParticleFog*>(Effect::CreateDistParticleFog(0, 1, nullptr, 0));
    ASSERT_TRUE(fog->Initialize(&m_data, &place));
    for (uint32_t k = 0; k < 2; ++k)
        EXPECT_EQ(m_emitter.Child(k)->hookContext, &fog->fadeState) << "every sub-emitter, " << k;
    EXPECT_EQ(m_emitter.Parent()->hook, nullptr);
    fog->Update(0.1f);

    struct Case {
        const char* what;
        float x;  // the particle at (x, 0, 0); the camera at the origin
        uint16_t flags;
        uint8_t alphaByte;
        float alpha;
        float size;
    };
    const Case cases[] = {
        {"close: shrunk and transparent", 100.0f, 7, 0, 0.0f, 0.001f},
        {"half way through the fade", 190.0f, 7, 20, 0.4f, 5.0f},
        {"behind the far plane: switched off", 201.0f, 0, 40, 0.8f, 5.0f},
    };
    for (const Case& c : cases) {
        TestParticle particle;
        particle.SetPosition(c.x, 0.0f, 0.0f);
        ASSERT_EQ(RunHook(0, particle), 1u) << c.what;
        EXPECT_EQ(particle.Flags(), c.flags) << c.what;
        EXPECT_EQ(particle.bytes[48 + 3], c.alphaByte) << c.what;
        EXPECT_FLOAT_EQ(particle.Float(40), c.alpha) << c.what;
        EXPECT_FLOAT_EQ(particle.Float(CompositeEmitterImage::kSizeXAt), c.size) << c.what;
        EXPECT_FLOAT_EQ(particle.Float(CompositeEmitterImage::kSizeYAt), c.size) << c.what;
        EXPECT_EQ(particle.bytes[48], 10) << c.what << ": blue kept";
    }

    // A position that would not fit the stride is not read.
    m_emitter.Child(0)->attributeOffsets[qmgl::kAttributePosition] = 56;
    TestParticle outside;
    EXPECT_EQ(RunHook(0, outside), 0u);
    m_emitter.Child(0)->attributeOffsets[qmgl::kAttributePosition] = CompositeEmitterImage::kPositionAt;

    // Mended: the hook went into the particle type that every fog shares,
    // and stayed there after the fog; it now lives in the fog's own
    // emitters, and the fog takes off exactly its own hooks.
    static int s_otherOwner = 0;
    qmgl::InstallParticleHook(m_emitter.Child(1), &Effect::DistanceFadeHook, &s_otherOwner);
    Effect::FreeControlObject(fog);
    EXPECT_EQ(m_emitter.Child(0)->hook, nullptr);
    EXPECT_EQ(m_emitter.Child(0)->hookContext, nullptr);
    EXPECT_EQ(m_emitter.Child(1)->hookContext, &s_otherOwner);
    Effect::SetCameraViewSource(nullptr);
}

}  // namespace
