#include "effect/kinds/toriko_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "graphics/frame/render_frame.h"
#include "body_effect_fixture.h"

namespace {

using bodyfx::BodyEffectTest;

const std::vector<std::string> kTorikoNames = {
    "337_G_TRI_A_00_cmn_a00", "337_G_TRI_A_01_cmn_a01", "337_G_TRI_A_02_cmn_a02",      "337_G_TRI_A_03_cmn_a03",
    "337_G_TRI_A_04_cmn_a04", "337_G_TRI_A_05_cmn_a05", "337_G_TRI_A_14_enter_a00", "337_G_TRI_A_13_dripping_a00"};

class TorikoTest : public BodyEffectTest {
protected:
    Effect::TorikoCommon* MakeCommon(const Effect::AttachTargetKey& key)
    {
        if (m_prototypes.empty())
            Names(kTorikoNames);
        auto* toriko = Make<Effect::TorikoCommon>(&Effect::CreateTorikoCommon, Effect::kTorikoCommon);
        EXPECT_TRUE(toriko->Initialize(&m_data, &key));
        return toriko;
    }
};

// Characters all live under category 1, so a key of any other category
// (besides 5) finds no target: the parts are muted, as for a missing one.
TEST_F(TorikoTest, OpacityFollowsTheCategoryAfterTheTwoDelayFrames)
{
    struct Case {
        const char* what;
        int16_t category;
        float expectedFade;
    };
    const Case cases[] = {
        {"character", 1, 0.6f},
        {"cutscene object", 5, 0.3f},
        {"cutscene object below the threshold", 5, 0.005f},
        {"other category", 2, 0.0f},
    };
    for (const Case& c : cases) {
        m_character->transparency = 0.6f;
        bodyfx::Cutscene().present = true;
        bodyfx::Cutscene().opacity = c.category == 5 ? c.expectedFade : 0.3f;
        Effect::AttachTargetKey key = Key();
        key.category = c.category;
        Effect::TorikoCommon* toriko = MakeCommon(key);
        toriko->Update(1.0f / 60.0f);
        toriko->Update(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(toriko->parts[0].fade.value, 1.0f) << c.what << ": still in the delay";
        toriko->Update(1.0f / 60.0f);
        const float fade = std::max(c.expectedFade, c.category == 2 ? 0.0f : 0.01f);
        EXPECT_FLOAT_EQ(Fade(toriko->parts[5].handle), fade) << c.what;
        if (c.category != 2) {
            EXPECT_EQ(Shown(toriko->parts[5].handle), c.expectedFade >= 0.01f) << c.what;
        }
        EXPECT_FALSE(toriko->stopped) << c.what;
        Effect::FreeControlObject(toriko);
    }
}

TEST_F(TorikoTest, MirroredJointsAreTurnedHalfAboutYAndMissingJointsStayPut)
{
    bodyfx::Joints()[16].r[0] = {1.0f, 0.5f, 0.25f, 0.0f};
    bodyfx::Joints()[16].r[2] = {0.0f, 0.0f, 2.0f, 0.0f};
    bodyfx::Joints()[18].r[2] = {0.0f, 3.0f, 1.0f, 0.0f};
    Effect::TorikoCommon* toriko = MakeCommon(Key());
    toriko->Update(1.0f / 60.0f);
    const Math::Matrix44& left = toriko->parts[2].attachment.matrix;
    EXPECT_NEAR(left.r[0].x, -1.0f, 1e-6f);
    EXPECT_NEAR(left.r[0].y, -0.5f, 1e-6f);
    EXPECT_NEAR(left.r[0].z, -0.25f, 1e-6f);
    EXPECT_NEAR(left.r[1].y, 1.0f, 1e-6f);
    EXPECT_NEAR(left.r[2].z, -2.0f, 1e-6f);
    EXPECT_NEAR(left.r[3].y, 16.0f, 1e-6f);
    const Math::Matrix44& right = toriko->parts[4].attachment.matrix;
    EXPECT_NEAR(right.r[2].y, -3.0f, 1e-6f);
    EXPECT_NEAR(toriko->parts[3].attachment.matrix.r[2].z, 1.0f, 1e-6f) << "joint 17 is not mirrored";
    EXPECT_NEAR(toriko->parts[7].attachment.matrix.r[3].y, 201.0f, 1e-6f);

    // Mended: a model that lacks a joint answers nothing, and the part stays
    // where it was.
    static const Graphics::ModelOperationTable noJoints = [] {
        Graphics::ModelOperationTable table = bodyfx::Ops();
        table.getJointMap = [](qmgl::CModelObject*, int32_t) -> const uint16_t* {
            static const uint16_t map[6 + 25] = {0, 0, 0, 25};
            return map;
        };
        return table;
    }();
    m_character->modelOps = &noJoints;
    toriko->Update(1.0f / 60.0f);
    EXPECT_NEAR(toriko->parts[6].attachment.matrix.r[3].y, 200.0f, 1e-6f);
    m_character->modelOps = &bodyfx::Ops();
    Effect::FreeControlObject(toriko);
}

TEST_F(TorikoTest, ATargetMissingOnTheFirstUpdateLeavesTheInstancesUnboundForGood)
{
    Effect::AttachTargetKey absent = Key();
    absent.id = 77;
    Effect::TorikoCommon* toriko = MakeCommon(absent);
    toriko->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Fade(toriko->parts[0].handle), 0.0f) << "muted";
    EXPECT_FALSE(toriko->stopped);
    toriko->target = Key();
    toriko->Update(1.0f / 60.0f);
    EXPECT_EQ(BoundTo(toriko->parts[0].handle), nullptr);
    EXPECT_FLOAT_EQ(toriko->parts[0].attachment.matrix.r[3].y, 12.0f) << "the attachment still follows";
    Effect::FreeControlObject(toriko);
}

TEST_F(TorikoTest, AfterStopMatricesAndVisibilityFollowButTheFadeFactorStays)
{
    m_character->transparency = 0.7f;
    Effect::TorikoCommon* toriko = MakeCommon(Key());
    for (int32_t step = 0; step < 3; ++step)
        toriko->Update(1.0f / 60.0f);
    EXPECT_EQ(BoundTo(toriko->parts[0].handle), &toriko->parts[0].attachment);
    EXPECT_FLOAT_EQ(Fade(toriko->parts[0].handle), 0.7f);
    toriko->Stop(0.5f);
    m_character->transparency = 0.2f;
    bodyfx::PlaceJoint(12, 1.0f, 2.0f, 3.0f);
    m_character->flags &= ~1u;
    toriko->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Fade(toriko->parts[0].handle), 0.7f);
    EXPECT_FLOAT_EQ(toriko->parts[0].attachment.matrix.r[3].x, 1.0f);
    EXPECT_FALSE(Shown(toriko->parts[0].handle)) << "state bit 0 cleared";
    m_character->flags |= 1u;
    toriko->Update(1.0f / 60.0f);
    EXPECT_TRUE(Shown(toriko->parts[0].handle));

    Effect::Manager::GetInstance()->SetBodyEffectsHidden(true);
    Graphics::RenderFrame frame;
    toriko->QueueDraw(&frame);
    EXPECT_TRUE(frame.effectLists[Effect::kMainEffectQueue].empty());
    Effect::FreeControlObject(toriko);
}

TEST_F(TorikoTest, TheEntryEffectStandsAtTheRootTurnedToTheGroundAndDrippingStopsWithoutItsTarget)
{
    Names(kTorikoNames);
    const Effect::AttachTargetKey key = Key();
    auto* enter = Make<Effect::TorikoEnter>(&Effect::CreateTorikoEnter, Effect::kTorikoEnter);
    auto* drip = Make<Effect::TorikoDripping>(&Effect::CreateTorikoDripping, Effect::kTorikoDripping);
    ASSERT_TRUE(enter->Initialize(&m_data, &key));
    ASSERT_TRUE(drip->Initialize(&m_data, &key));
    bodyfx::PlaceJoint(0, 5.0f, 6.0f, 7.0f);
    m_character->moveState.groundBelow.normal = {0.0f, 0.0f, 0.0f, 0.0f};
    enter->Update(1.0f / 60.0f);
    const Math::Matrix44& upright = enter->part.attachment.matrix;
    EXPECT_NEAR(upright.r[1].y, 1.0f, 1e-6f) << "a zero normal stands upright";
    EXPECT_FLOAT_EQ(upright.r[3].x, 5.0f);
    EXPECT_FLOAT_EQ(upright.r[3].z, 7.0f);
    EXPECT_FLOAT_EQ(upright.r[3].w, 1.0f);
    m_character->moveState.groundBelow.normal = {1.0f, 0.0f, 0.0f, 0.0f};
    enter->Update(1.0f / 60.0f);
    EXPECT_NEAR(enter->part.attachment.matrix.r[1].x, 1.0f, 1e-6f);

    drip->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(drip->part.attachment.matrix.r[3].y, 12.0f);
    testsupport::FakeEffectObject::Log().clear();
    ReleaseCharacter();
    drip->Update(1.0f / 60.0f);
    EXPECT_TRUE(drip->stopped);
    Effect::FreeControlObject(enter);
    Effect::FreeControlObject(drip);
}

}  // namespace
