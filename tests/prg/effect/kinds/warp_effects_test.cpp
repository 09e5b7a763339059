#include "effect/kinds/warp_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "graphics/frame/render_frame.h"
#include "body_effect_fixture.h"

namespace {

using bodyfx::BodyEffectTest;

class WarpTest : public BodyEffectTest {
protected:
    void SetUp() override
    {
        BodyEffectTest::SetUp();
        Names({"303_G_KAG_A_warp_a00", "303_G_KAG_A_warp_a01", "304_G_ISA_A_warp_a00", "304_G_ISA_A_warp_a01",
               "301_G_BOS_A_mist_a00", "301_G_BOS_A_mist_a01", "301_G_BOS_A_mist_a02", "301_G_BOS_A_mist_a03"});
        for (int32_t joint : {16, 18}) {
            bodyfx::Joints()[joint].r[0] = {1.0f, 0.5f, 0.25f, 0.0f};
            bodyfx::Joints()[joint].r[1] = {0.0f, 1.0f, 0.0f, 0.0f};
            bodyfx::Joints()[joint].r[2] = {0.25f, 0.0f, 1.0f, 0.0f};
        }
    }
    size_t Queued(Effect::ControlObject* object, Effect::EffectQueue queue)
    {
        Graphics::RenderFrame frame;
        object->QueueDraw(&frame);
        return frame.effectLists[queue].size();
    }
};

TEST_F(WarpTest, TurnedJointsNegateTheXAndZRowsAndKeepYAndTheTranslation)
{
    const Effect::AttachTargetKey key = Key();
    auto* warp = Make<Effect::KagomeWarp>(&Effect::CreateKagomeWarp, Effect::kKagomeWarp);
    ASSERT_TRUE(warp->Initialize(&m_data, &key));
    EXPECT_EQ(warp->GetEffectHandle(), warp->parts[0].handle);
    warp->Update(1.0f / 60.0f);
    for (int32_t part : {2, 3}) {
        const Math::Matrix44& m = warp->parts[part].attachment.matrix;
        const int32_t joint = part == 2 ? 16 : 18;
        EXPECT_NEAR(m.r[0].x, -1.0f, 1e-6f) << joint;
        EXPECT_NEAR(m.r[0].y, -0.5f, 1e-6f) << joint;
        EXPECT_NEAR(m.r[0].z, -0.25f, 1e-6f) << joint;
        EXPECT_NEAR(m.r[1].y, 1.0f, 1e-6f) << joint;
        EXPECT_NEAR(m.r[2].x, -0.25f, 1e-6f) << joint;
        EXPECT_NEAR(m.r[2].z, -1.0f, 1e-6f) << joint;
        EXPECT_FLOAT_EQ(m.r[3].y, static_cast<float>(joint)) << joint;
    }
    EXPECT_FLOAT_EQ(warp->parts[4].attachment.matrix.r[3].y, 10.0f);
    EXPECT_EQ(Emitter(warp->parts[4].handle)->tag, 1u) << "joint 10 carries the first name";
    EXPECT_EQ(Emitter(warp->parts[1].handle)->tag, 2u);
    EXPECT_EQ(BoundTo(warp->parts[3].handle), &warp->parts[3].attachment);
    Effect::FreeControlObject(warp);
}

TEST_F(WarpTest, AHiddenFigureQueuesNoWarpButTheHakomeWarpStillDraws)
{
    const Effect::AttachTargetKey key = Key();
    auto* warp = Make<Effect::KagomeWarp>(&Effect::CreateKagomeWarp, Effect::kKagomeWarp);
    auto* hakome = Make<Effect::HakomeKWarp>(&Effect::CreateHakomeKWarp, Effect::kHakomeKWarp);
    ASSERT_TRUE(warp->Initialize(&m_data, &key));
    ASSERT_TRUE(hakome->Initialize(&m_data, &key));
    warp->Update(1.0f / 60.0f);
    EXPECT_EQ(Queued(warp, Effect::kMainEffectQueue), 5u);
    struct Case {
        uint8_t figureFlag;
        uint8_t figureFreeze;
        bool shown;
        size_t queued;
    };
    const Case cases[] = {
        {1, 0, false, 0u}, {0, 1, false, 0u}, {0, 0, false, 5u}, {1, 1, true, 5u},
    };
    for (const Case& c : cases) {
        m_character->figureFlag = c.figureFlag;
        m_character->figureFreeze = c.figureFreeze;
        m_character->flags = c.shown ? (m_character->flags | 1u) : (m_character->flags & ~1u);
        const int32_t updates = Updates(warp->parts[1].handle);
        Emitter(warp->parts[1].handle)->alive = true;
        warp->Update(1.0f / 60.0f);
        hakome->Update(1.0f / 60.0f);
        EXPECT_EQ(Queued(warp, Effect::kMainEffectQueue), c.queued);
        EXPECT_GE(Updates(warp->parts[1].handle), updates) << "the handles still advance";
        EXPECT_EQ(Queued(hakome, Effect::kMainEffectQueue), 5u);
    }
    EXPECT_NEAR(hakome->parts[1].attachment.matrix.r[0].x, -1.0f, 1e-6f) << "joint 16 turned";
    EXPECT_FLOAT_EQ(hakome->parts[4].attachment.matrix.r[3].y, 2.0f);
    testsupport::FakeEffectObject::Log().clear();
    ReleaseCharacter();
    warp->Update(1.0f / 60.0f);
    const std::vector<std::string>& log = testsupport::FakeEffectObject::Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "2:Stop"), log.end()) << "a warp stops without its ghost";
    Effect::FreeControlObject(warp);
    Effect::FreeControlObject(hakome);
}

TEST_F(WarpTest, TheBossMistMutesItsThirteenHandlesWhenItsGhostIsGoneAndLivesOn)
{
    Effect::AttachTargetKey key;
    key.type = 69;
    key.category = Effect::kCutsceneObjectCategory;
    bodyfx::Cutscene().present = true;
    auto* mist = Make<Effect::BossMist>(&Effect::CreateBossMist, Effect::kBossMist);
    ASSERT_TRUE(mist->Initialize(&m_data, &key));
    for (const Effect::BodyPart& part : mist->parts) {
        ASSERT_NE(part.handle, nullptr);
        Emitter(part.handle)->alive = true;
    }
    mist->Update(1.0f / 60.0f);
    EXPECT_TRUE(mist->bound);
    EXPECT_EQ(BoundTo(mist->parts[12].handle), &mist->parts[12].attachment);
    EXPECT_EQ(Queued(mist, Effect::kSecondEffectQueue), 13u);
    bodyfx::Cutscene().present = false;
    testsupport::FakeEffectObject::Log().clear();
    mist->Update(1.0f / 60.0f);
    for (const Effect::BodyPart& part : mist->parts)
        EXPECT_FLOAT_EQ(Fade(part.handle), 0.0f);
    const std::vector<std::string>& log = testsupport::FakeEffectObject::Log();
    EXPECT_EQ(std::find(log.begin(), log.end(), "5:Stop"), log.end());
    EXPECT_FALSE(mist->IsFinished());
    Effect::FreeControlObject(mist);
}

}  // namespace
