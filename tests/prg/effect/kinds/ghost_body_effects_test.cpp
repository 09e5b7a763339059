#include "effect/kinds/ghost_body_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"
#include "body_effect_fixture.h"

namespace {

using bodyfx::BodyEffectTest;

const std::vector<std::string> kBlurNames = {"113_cmn_blur_a00", "113_cmn_blur_a01", "113_cmn_blur_a02",
                                             "113_cmn_blur_b00"};

class GhostBlurTest : public BodyEffectTest {
protected:
    Effect::GhostBlur* MakeBlur()
    {
        Names(kBlurNames);
        auto* blur = Make<Effect::GhostBlur>(&Effect::CreateGhostBlur, Effect::kGhostBlur);
        const Effect::AttachTargetKey key = Key();
        EXPECT_TRUE(blur->Initialize(&m_data, &key));
        return blur;
    }
    // Moves the four trail joints (12, 10, 17, 18) by `step` along x.
    void MoveTrailJoints(float step)
    {
        for (int32_t joint : {12, 10, 17, 18})
            bodyfx::Joints()[joint].r[3].x += step;
    }
};

TEST_F(GhostBlurTest, AStillGhostKeepsTheFloorLevelAndOnlyFarAtFullOpacityReachesTheThreshold)
{
    struct Case {
        const char* what;
        float cameraDistance;
        bool shown;
    };
    const Case cases[] = {
        {"beyond 300 units", 400.0f, true},
        {"at 250 units", 250.0f, false},
        {"under 200 units", 100.0f, false},
    };
    for (const Case& c : cases) {
        Effect::GhostBlur* blur = MakeBlur();
        bodyfx::PlaceCamera(0.0f, 12.0f, -c.cameraDistance);
        // Out of the delay frames, then long enough to sink to the floor.
        for (int32_t step = 0; step < 30; ++step)
            blur->Update(1.0f / 60.0f);
        for (int32_t i = 0; i < Effect::GhostBlur::kTrailParts; ++i)
            EXPECT_FLOAT_EQ(blur->motionLevel[i], 0.01f) << c.what;
        const qmgl::CEffectHandle* head = blur->trail[0].handle;
        EXPECT_EQ(Shown(head), c.shown) << c.what;
        EXPECT_FLOAT_EQ(Fade(head), 0.01f) << c.what << ": the emitters keep the threshold";
        // The steady part follows the opacity alone.
        EXPECT_TRUE(Shown(blur->body.handle)) << c.what;
        EXPECT_FLOAT_EQ(Fade(blur->body.handle), 1.0f) << c.what;
        Effect::FreeControlObject(blur);
        m_data.SetEffect(0, nullptr);
        for (size_t i = 0; i < m_prototypes.size(); ++i) {
            m_data.SetEffect(static_cast<int32_t>(i), nullptr);
            m_prototypes[i]->ReleaseReference();
        }
        m_prototypes.clear();
    }
}

TEST_F(GhostBlurTest, AFastJointAt250UnitsLiftsTheLevelAtOnceAndTheFirstStepMeasuresNothing)
{
    m_character->transparency = 0.8f;
    Effect::GhostBlur* blur = MakeBlur();
    // The joints start far from the origin: a first step that measured from
    // zero would read a huge motion.
    MoveTrailJoints(500.0f);
    blur->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(blur->motionLevel[0], 0.01f) << "the first step measures no motion";
    bodyfx::PlaceCamera(500.0f, 12.0f, -250.0f);
    blur->Update(1.0f / 60.0f);  // the second delay frame
    MoveTrailJoints(2.0f);
    blur->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(blur->motionLevel[0], 0.94f);
    EXPECT_NEAR(blur->distanceFactor[0], 0.5f, 1e-4f);
    EXPECT_NEAR(blur->trail[0].fade.value, 0.5f * 0.94f * 0.8f, 1e-4f);
    EXPECT_NEAR(Fade(blur->trail[0].handle), 0.5f * 0.94f * 0.8f, 1e-4f);
    EXPECT_TRUE(Shown(blur->trail[0].handle));
    // Still again: the level sinks by 0.06 per step.
    blur->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(blur->motionLevel[0], 0.88f);
    Effect::FreeControlObject(blur);
}

TEST_F(GhostBlurTest, SpeedAndDistanceRamps)
{
    EXPECT_FLOAT_EQ(Effect::GhostBlur::SpeedTerm(0.29f), 0.0f);
    EXPECT_FLOAT_EQ(Effect::GhostBlur::SpeedTerm(0.8f), 0.5f);
    EXPECT_FLOAT_EQ(Effect::GhostBlur::SpeedTerm(1.31f), 1.0f);
    EXPECT_FLOAT_EQ(Effect::GhostBlur::DistanceFactor(199.0f), 0.0f);
    EXPECT_FLOAT_EQ(Effect::GhostBlur::DistanceFactor(275.0f), 0.75f);
    EXPECT_FLOAT_EQ(Effect::GhostBlur::DistanceFactor(301.0f), 1.0f);
}

TEST_F(GhostBlurTest, WithoutAViewTheDistanceFactorKeepsItsLastValue)
{
    Effect::GhostBlur* blur = MakeBlur();
    blur->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(blur->distanceFactor[2], 1.0f) << "1.0 until a view was seen";
    bodyfx::PlaceCamera(0.0f, 17.0f, -220.0f);
    blur->Update(1.0f / 60.0f);
    EXPECT_NEAR(blur->distanceFactor[2], 0.2f, 1e-4f);
    bodyfx::CameraView().present = false;
    bodyfx::PlaceJoint(17, 0.0f, 17.0f, -500.0f);
    blur->Update(1.0f / 60.0f);
    EXPECT_NEAR(blur->distanceFactor[2], 0.2f, 1e-4f);
    Effect::FreeControlObject(blur);
}

TEST_F(GhostBlurTest, AMissingTargetMutesButNeverStopsAndTheMirroredPartTurns)
{
    Effect::GhostBlur* blur = MakeBlur();
    bodyfx::Joints()[18].r[0] = {1.0f, 2.0f, 3.0f, 0.0f};
    blur->Update(1.0f / 60.0f);
    const Math::Matrix44& turned = blur->trail[3].attachment.matrix;
    EXPECT_NEAR(turned.r[0].x, -1.0f, 1e-6f);
    EXPECT_NEAR(turned.r[0].y, -2.0f, 1e-6f);
    EXPECT_NEAR(turned.r[0].z, -3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(turned.r[3].y, 18.0f) << "the position is not turned";
    EXPECT_EQ(BoundTo(blur->trail[3].handle), &blur->trail[3].attachment);
    EXPECT_EQ(BoundTo(blur->body.handle), &blur->body.attachment);

    for (const Effect::BodyPart& part : blur->trail)
        bodyfx::BodyEffectTest::Emitter(part.handle)->alive = true;
    bodyfx::BodyEffectTest::Emitter(blur->body.handle)->alive = true;
    const int32_t updates = Updates(blur->trail[0].handle);
    testsupport::FakeEffectObject::Log().clear();
    ReleaseCharacter();
    blur->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Fade(blur->trail[0].handle), 0.0f);
    EXPECT_FLOAT_EQ(Fade(blur->body.handle), 0.0f);
    const std::vector<std::string>& log = testsupport::FakeEffectObject::Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "1:Stop"), 0);
    EXPECT_FALSE(blur->stopped);
    EXPECT_FALSE(blur->IsFinished());
    EXPECT_GT(Updates(blur->trail[0].handle), updates) << "the handles still advance";
    Effect::FreeControlObject(blur);
}

TEST_F(BodyEffectTest, HitEffectsRefuseBelowTheirBudgetsAndTheWorldHitIsPlacedAtItsFirstUpdate)
{
    Names({"001_cmn_hit_a01", "001_cmn_hit_a02"});
    const Effect::AttachTargetKey key = Key();
    Effect::GhostDamage02Param record;
    record.position[0] = 4.0f;
    record.position[1] = 5.0f;
    record.position[2] = 6.0f;
    record.scale[0] = 2.0f;
    record.scale[1] = 3.0f;

    qmgl::IMemoryAllocator* arena = System::get_effect_allocator();
    ASSERT_NE(arena, nullptr);
    struct Case {
        const char* what;
        int64_t freeBytes;  // largest free block left, about
        bool onBody;
        bool world;
    };
    const Case cases[] = {
        {"plenty", -1, true, true},
        {"between the budgets", 400 * 1024, true, false},
        {"below both", 150 * 1024, false, false},
    };
    for (const Case& c : cases) {
        std::vector<void*> taken;
        qmgl::S_ALLOCATION_TAG tag;
        if (c.freeBytes > 0) {
            while (arena->GetMaxFreeBlockSize() > c.freeBytes + 64 * 1024) {
                void* block = arena->Allocate(32 * 1024, &tag);
                ASSERT_NE(block, nullptr);
                taken.push_back(block);
            }
        }
        auto* body = Make<Effect::GhostDamage>(&Effect::CreateGhostDamage, Effect::kGhostDamage);
        auto* world = Make<Effect::GhostDamage02>(&Effect::CreateGhostDamage02, Effect::kGhostDamage02);
        EXPECT_EQ(body->Initialize(&m_data, &key), c.onBody) << c.what;
        EXPECT_EQ(world->Initialize(&m_data, &record), c.world) << c.what;
        if (c.world) {
            qmgl::CEffectInstance* instance = world->GetEffectHandle()->GetInstance(0);
            const Math::Matrix44 before = instance->LocalMatrix();
            EXPECT_NE(before.r[3].x, 4.0f) << "no matrix before the first update";
            world->Update(1.0f / 60.0f);
            const Math::Matrix44& m = instance->LocalMatrix();
            const float expected[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 1, 0}, {4, 5, 6, 1}};
            for (int row = 0; row < 4; ++row) {
                const float got[4] = {m.r[row].x, m.r[row].y, m.r[row].z, m.r[row].w};
                for (int col = 0; col < 4; ++col)
                    EXPECT_FLOAT_EQ(got[col], expected[row][col]) << row << "," << col;
            }
        }
        if (c.onBody) {
            EXPECT_EQ(body->joint, 10);
            // The base follow reads the character's transform table, whose
            // joints stand where the character stands.
            Math::Matrix44 world = Math::IdentityMatrix();
            world.r[3] = {1.0f, 2.0f, 3.0f, 1.0f};
            m_character->PlaceWorldMatrix(world);
            body->Update(1.0f / 60.0f);
            EXPECT_FLOAT_EQ(body->attachment.matrix.r[3].z, 3.0f) << "follows the target";
        }
        Effect::FreeControlObject(body);
        Effect::FreeControlObject(world);
        for (void* block : taken)
            arena->Free(block);
    }
}

TEST_F(BodyEffectTest, TheDeathEffectPassesTheRawOpacityAndDropsToZeroWithoutItsTarget)
{
    Names({"111_cmn_dead_a00"});
    m_character->transparency = 1.5f;
    const Effect::AttachTargetKey key = Key();
    auto* dead = Make<Effect::CmnGhostDead>(&Effect::CreateCmnGhostDead, Effect::kCmnGhostDead);
    ASSERT_TRUE(dead->Initialize(&m_data, &key));
    EXPECT_TRUE(dead->GetEffectHandle() == nullptr);
    dead->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Fade(dead->parts[0].handle), 1.5f);
    EXPECT_FLOAT_EQ(dead->parts[0].attachment.matrix.r[3].y, 12.0f);
    EXPECT_FLOAT_EQ(dead->parts[1].attachment.matrix.r[3].y, 2.0f);
    EXPECT_EQ(BoundTo(dead->parts[1].handle), &dead->parts[1].attachment);
    testsupport::FakeEffectObject::Log().clear();
    ReleaseCharacter();
    dead->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Fade(dead->parts[0].handle), 0.0f);
    const std::vector<std::string>& log = testsupport::FakeEffectObject::Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "1:Stop"), log.end());
    Effect::FreeControlObject(dead);
}

TEST_F(BodyEffectTest, AnAilmentWhoseCharacterVanishedStopsEveryStepUntilItsInstancesEnd)
{
    Names({"001_cmn_ailment_a02"});
    const Effect::AttachTargetKey key = Key();
    Effect::ControlObject* first = Effect::CreateCmnAilmentA00(0, 1, nullptr, 0);
    EXPECT_EQ(first->kind, Effect::kCmnAilmentA00);
    Effect::FreeControlObject(first);
    auto* ailment = Make<Effect::CmnAilment>(&Effect::CreateCmnAilmentA02, Effect::kCmnAilmentA02);
    ASSERT_TRUE(ailment->Initialize(&m_data, &key));
    qmgl::CEffectHandle* handle = ailment->GetEffectHandle();
    for (int32_t step = 0; step < 3; ++step)
        ailment->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(ailment->attachment.matrix.r[3].y, 10.0f);
    EXPECT_TRUE(Shown(handle));
    Emitter(handle)->alive = true;
    ReleaseCharacter();
    for (int32_t step = 0; step < 3; ++step) {
        testsupport::FakeEffectObject::Log().clear();
        ailment->Update(1.0f / 60.0f);
        const std::vector<std::string>& log = testsupport::FakeEffectObject::Log();
        EXPECT_NE(std::find(log.begin(), log.end(), "1:Stop"), log.end()) << "step " << step;
        EXPECT_FALSE(ailment->IsFinished());
    }
    Emitter(handle)->alive = false;
    EXPECT_TRUE(ailment->IsFinished());
    Effect::FreeControlObject(ailment);
}

TEST_F(BodyEffectTest, HiddenBodyEffectsDropTheTrailAndAilmentsOnly)
{
    Names({"113_cmn_blur_a00", "001_cmn_ailment_a00", "111_cmn_dead_a00", "011_cmn_yomiaura_a00"});
    const Effect::AttachTargetKey key = Key();
    auto* blur = Make<Effect::GhostBlur>(&Effect::CreateGhostBlur, Effect::kGhostBlur);
    auto* ailment = Make<Effect::CmnAilment>(&Effect::CreateCmnAilmentA00, Effect::kCmnAilmentA00);
    auto* dead = Make<Effect::CmnGhostDead>(&Effect::CreateCmnGhostDead, Effect::kCmnGhostDead);
    auto* aura = Make<Effect::YomiAura>(&Effect::CreateYomiAura, Effect::kYomiAura);
    Effect::ControlObject* all[] = {blur, ailment, dead, aura};
    for (Effect::ControlObject* object : all)
        ASSERT_TRUE(object->Initialize(&m_data, &key)) << object->kind << ": parts without a name are skipped";
    EXPECT_EQ(blur->trail[1].handle, nullptr);

    struct Case {
        bool hidden;
        size_t queued;
    };
    for (const Case c : {Case{false, 1u + 1u + 2u + 2u}, Case{true, 2u + 2u}}) {
        Effect::Manager::GetInstance()->SetBodyEffectsHidden(c.hidden);
        Graphics::RenderFrame frame;
        for (Effect::ControlObject* object : all)
            object->QueueDraw(&frame);
        EXPECT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), c.queued) << c.hidden;
    }
    for (Effect::ControlObject* object : all)
        Effect::FreeControlObject(object);
}

TEST_F(BodyEffectTest, TheAuraFollowsItsTwoJointsAndStopsWithoutItsTarget)
{
    Names({"011_cmn_yomiaura_a00"});
    const Effect::AttachTargetKey key = Key();
    auto* aura = Make<Effect::YomiAura>(&Effect::CreateYomiAura, Effect::kYomiAura);
    ASSERT_TRUE(aura->Initialize(&m_data, &key));
    m_character->transparency = 0.5f;
    for (int32_t step = 0; step < 3; ++step)
        aura->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(aura->parts[0].attachment.matrix.r[3].y, 19.0f);
    EXPECT_FLOAT_EQ(aura->parts[1].attachment.matrix.r[3].y, 20.0f);
    EXPECT_FLOAT_EQ(Fade(aura->parts[1].handle), 0.5f);
    ReleaseCharacter();
    aura->Update(1.0f / 60.0f);
    EXPECT_TRUE(aura->stopped);
    EXPECT_FLOAT_EQ(Fade(aura->parts[0].handle), 0.5f) << "a stopped aura leaves its fade";
    Effect::FreeControlObject(aura);
}

TEST_F(BodyEffectTest, WithoutAnyNamedEffectInitializeRefuses)
{
    Names({"unrelated"});
    const Effect::AttachTargetKey key = Key();
    Effect::Creator creators[] = {&Effect::CreateGhostBlur, &Effect::CreateCmnGhostDead,
                                  &Effect::CreateCmnAilmentA01, &Effect::CreateYomiAura};
    for (Effect::Creator create : creators) {
        Effect::ControlObject* object = create(0, 1, nullptr, 0);
        EXPECT_FALSE(object->Initialize(&m_data, &key)) << object->kind;
        Effect::FreeControlObject(object);
    }
}

}  // namespace
