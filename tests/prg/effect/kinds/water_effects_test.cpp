#include "effect/kinds/water_effects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "character/collision/move_state.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "game/player/player_object.h"
#include "graphics/frame/render_frame.h"
#include "body_effect_fixture.h"

namespace {

using bodyfx::BodyEffectTest;

TEST(LegCrossingTest, TheClassComesFromTheJointHeightsAndTWeightsTheLowerJoint)
{
    const Math::Vector4 upper{0.0f, 60.0f, 6.0f, 1.0f};
    const Math::Vector4 middle{0.0f, 40.0f, 4.0f, 1.0f};
    const Math::Vector4 lower{10.0f, 20.0f, 2.0f, 1.0f};
    const Math::Vector4 top{0.0f, 100.0f, 10.0f, 1.0f};
    struct Case {
        float h;
        int32_t depthClass;
        float x;
        float z;
    };
    const Case cases[] = {
        {25.0f, 0, 2.5f, 3.5f},  // t = 0.25 of the way up from the lower joint: 0.25 lower + 0.75 middle
        {50.0f, 1, 0.0f, 5.5f},  // t = 0.5: x stays 0, z halfway 4..6
        {80.0f, 2, 0.0f, 9.0f},  // t = 0.5 of (80-60)/(100-60): 0.5*6 + 0.5*10 = 8; see below
    };
    for (const Case& c : cases) {
        const Effect::LegCrossing crossing = Effect::CrossLeg(upper, middle, lower, top, c.h);
        EXPECT_EQ(crossing.depthClass, c.depthClass) << c.h;
        EXPECT_FLOAT_EQ(crossing.point.y, c.h);
        if (c.depthClass == 0) {
            // t = (25 - 20) / 20 = 0.25 on the lower joint.
            EXPECT_FLOAT_EQ(crossing.point.x, 0.25f * 10.0f);
            EXPECT_FLOAT_EQ(crossing.point.z, 0.25f * 2.0f + 0.75f * 4.0f);
        } else if (c.depthClass == 1) {
            EXPECT_FLOAT_EQ(crossing.point.z, 0.5f * 4.0f + 0.5f * 6.0f);
        } else {
            EXPECT_FLOAT_EQ(crossing.point.z, 0.5f * 6.0f + 0.5f * 10.0f);
        }
    }
    // Mended: a segment of no height used to divide by zero; it crosses at
    // its lower joint.
    const Math::Vector4 flatMiddle{7.0f, 20.0f, 8.0f, 1.0f};
    const Effect::LegCrossing flat = Effect::CrossLeg(upper, flatMiddle, lower, top, 10.0f);
    EXPECT_EQ(flat.depthClass, 0);
    EXPECT_FLOAT_EQ(flat.point.x, 10.0f);
    EXPECT_FLOAT_EQ(flat.point.z, 2.0f);
}

std::vector<std::string> WaterNames()
{
    std::vector<std::string> names;
    for (const char* prefix : {"004_cmn_splash_", "005_cmn_kuromizu_"})
        for (char letter : {'a', 'b', 'c', 'd'})
            for (int use = 0; use < 4; ++use) {
                char name[32];
                std::snprintf(name, sizeof(name), "%s%c%02d", prefix, letter, use);
                names.push_back(name);
            }
    return names;
}
// The tag of the emitter of a name in WaterNames.
uint32_t TagOf(const std::string& name)
{
    const std::vector<std::string> names = WaterNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<uint32_t>(i + 1);
    return 0;
}

class WaterTest : public BodyEffectTest {
protected:
    void SetUp() override
    {
        BodyEffectTest::SetUp();
        Names(WaterNames());
        m_player = Game::Player::CreatePlayerObject(0, m_character);
        ASSERT_NE(m_player, nullptr);
        // Legs: right 4 (60), 6 (40), 8 (20); left 3, 5, 7 likewise; 10 at 100.
        for (int32_t joint : {4, 3})
            bodyfx::PlaceJoint(joint, 0.0f, 60.0f, 0.0f);
        for (int32_t joint : {6, 5})
            bodyfx::PlaceJoint(joint, 0.0f, 40.0f, 0.0f);
        for (int32_t joint : {8, 7})
            bodyfx::PlaceJoint(joint, 0.0f, 20.0f, 0.0f);
        bodyfx::PlaceJoint(10, 0.0f, 100.0f, 0.0f);
    }
    void TearDown() override
    {
        BodyEffectTest::TearDown();
        Game::Player::ClearPlayerCharacter();
    }
    void Water(float height, bool inWater)
    {
        Character::GroundProbe& surface = m_character->moveState.surfaceBelow;
        surface.point = {0.0f, height, 0.0f, 1.0f};
        surface.normal = {0.0f, 1.0f, 0.0f, 0.0f};
        surface.flag = inWater ? 1 : 0;
        surface.attribute = inWater ? 0x80 : 0;
    }
    static void KeepAlive(Effect::WaterRipple* ripple, bool alive)
    {
        for (Effect::BodyPart& part : ripple->parts)
            if (part.handle != nullptr)
                Emitter(part.handle)->alive = alive;
    }
    std::vector<uint32_t> QueuedTags(Effect::ControlObject* object, Effect::EffectQueue queue)
    {
        Graphics::RenderFrame frame;
        object->QueueDraw(&frame);
        std::vector<uint32_t> tags;
        for (void* handle : frame.effectLists[queue])
            tags.push_back(Emitter(static_cast<qmgl::CEffectHandle*>(handle))->tag);
        return tags;
    }

    Game::Player::PlayerObject* m_player = nullptr;
};

TEST_F(WaterTest, TheRippleQueuesTheRightLegsClassAndOnlyTheLeftRippleWhenDeep)
{
    struct Case {
        float height;
        bool black;
        std::vector<std::string> queued;
    };
    const Case cases[] = {
        {30.0f, false, {"004_cmn_splash_a02", "004_cmn_splash_a03"}},
        {50.0f, false, {"004_cmn_splash_b02", "004_cmn_splash_b03"}},
        {70.0f, false, {"004_cmn_splash_c02"}},
        {70.0f, true, {"005_cmn_kuromizu_c02"}},
        {30.0f, true, {"005_cmn_kuromizu_a02", "005_cmn_kuromizu_a03"}},
    };
    const Effect::AttachTargetKey key = Key();
    for (const Case& c : cases) {
        m_player->ChangeWetState(c.black);
        auto* ripple = Make<Effect::WaterRipple>(&Effect::CreateWaterRipple, Effect::kWaterRipple);
        ASSERT_TRUE(ripple->Initialize(&m_data, &key));
        EXPECT_TRUE(QueuedTags(ripple, Effect::kHeightmapEffectQueue).empty()) << "nothing runs yet";
        Water(c.height, false);
        ripple->Update(1.0f / 60.0f);  // binds
        EXPECT_EQ(ripple->state, Effect::WaterRipple::kWaiting);
        Water(c.height, true);
        ripple->Update(1.0f / 60.0f);
        EXPECT_EQ(ripple->state, Effect::WaterRipple::kInWater);
        KeepAlive(ripple, true);
        ripple->Update(1.0f / 60.0f);
        std::vector<uint32_t> expected;
        for (const std::string& name : c.queued)
            expected.push_back(TagOf(name));
        EXPECT_EQ(QueuedTags(ripple, Effect::kHeightmapEffectQueue), expected) << c.height << " " << c.black;
        EXPECT_FLOAT_EQ(ripple->parts[0].attachment.matrix.r[3].y, c.height);
        EXPECT_EQ(BoundTo(ripple->parts[7].handle), &ripple->parts[7].attachment);
        Effect::FreeControlObject(ripple);
    }
}

TEST_F(WaterTest, LeavingTheWaterFadesOverHalfASecondAndReenteringRestartsWithoutRewinding)
{
    const Effect::AttachTargetKey key = Key();
    auto* ripple = Make<Effect::WaterRipple>(&Effect::CreateWaterRipple, Effect::kWaterRipple);
    ASSERT_TRUE(ripple->Initialize(&m_data, &key));
    Water(30.0f, true);
    ripple->Update(0.1f);
    ripple->Update(0.1f);
    KeepAlive(ripple, true);
    ripple->Update(0.1f);
    Water(30.0f, false);
    ripple->Update(0.1f);
    EXPECT_EQ(ripple->state, Effect::WaterRipple::kLeaving);
    EXPECT_FLOAT_EQ(ripple->fadeLevel, 1.0f);
    ripple->Update(0.125f);
    EXPECT_FLOAT_EQ(ripple->fadeLevel, 0.75f);
    EXPECT_FLOAT_EQ(Fade(ripple->parts[0].handle), 0.75f);
    const float timeBefore = ripple->parts[0].handle->GetInstance(0)->Timing().time;
    Water(30.0f, true);
    ripple->Update(0.1f);
    EXPECT_EQ(ripple->state, Effect::WaterRipple::kInWater);
    EXPECT_FLOAT_EQ(Fade(ripple->parts[0].handle), 1.0f);
    EXPECT_GT(ripple->parts[0].handle->GetInstance(0)->Timing().time, timeBefore) << "not rewound";
    Water(30.0f, false);
    ripple->Update(0.1f);
    for (int32_t step = 0; step < 4; ++step)
        ripple->Update(0.125f);
    EXPECT_FLOAT_EQ(ripple->fadeLevel, 0.0f);
    KeepAlive(ripple, false);
    ripple->Update(0.1f);
    EXPECT_EQ(ripple->state, Effect::WaterRipple::kWaiting);

    // The character goes: state 4 until no handle runs, then 5.
    Water(30.0f, true);
    ripple->Update(0.1f);
    KeepAlive(ripple, true);
    Game::Player::ClearPlayerCharacter();
    ReleaseCharacter();
    ripple->Update(0.1f);
    EXPECT_EQ(ripple->state, Effect::WaterRipple::kGone);
    EXPECT_FALSE(ripple->IsFinished());
    KeepAlive(ripple, false);
    ripple->Update(0.1f);
    EXPECT_TRUE(ripple->IsFinished());
    Effect::FreeControlObject(ripple);
}

TEST_F(WaterTest, SplashesTakeTheirClassAndDarkNamesAndAZeroNormalStandsUpright)
{
    const Effect::AttachTargetKey key = Key();
    Water(50.0f, true);
    m_character->moveState.surfaceBelow.normal = {0.0f, 0.0f, 0.0f, 0.0f};
    m_player->ChangeWetState(true);
    auto* right = Make<Effect::RFootWaterSplash>(&Effect::CreateRFootWaterSplash, Effect::kRFootWaterSplash);
    ASSERT_TRUE(right->Initialize(&m_data, &key));
    EXPECT_EQ(Emitter(right->spray.handle)->tag, TagOf("005_cmn_kuromizu_b00"));
    EXPECT_EQ(Emitter(right->ring.handle)->tag, TagOf("005_cmn_kuromizu_b01"));
    const Math::Matrix44& m = right->spray.handle->GetInstance(0)->LocalMatrix();
    EXPECT_NEAR(m.r[1].y, 1.0f, 1e-6f) << "upright";
    EXPECT_FLOAT_EQ(m.r[3].y, 50.0f);
    EXPECT_EQ(QueuedTags(right, Effect::kMainEffectQueue), std::vector<uint32_t>{TagOf("005_cmn_kuromizu_b00")});
    EXPECT_EQ(QueuedTags(right, Effect::kHeightmapEffectQueue),
              std::vector<uint32_t>{TagOf("005_cmn_kuromizu_b01")});

    m_player->ChangeWetState(false);
    bodyfx::PlaceJoint(10, 4.0f, 100.0f, 5.0f);
    auto* down = Make<Effect::DownWaterSplash>(&Effect::CreateDownWaterSplash, Effect::kDownWaterSplash);
    ASSERT_TRUE(down->Initialize(&m_data, &key));
    EXPECT_EQ(Emitter(down->spray.handle)->tag, TagOf("004_cmn_splash_d00"));
    down->Update(0.1f);
    bodyfx::PlaceJoint(10, 40.0f, 100.0f, 50.0f);
    down->Update(0.1f);
    const Math::Matrix44& placed = down->ring.handle->GetInstance(0)->LocalMatrix();
    EXPECT_FLOAT_EQ(placed.r[3].x, 4.0f) << "placed once";
    EXPECT_FLOAT_EQ(placed.r[3].y, 50.0f);
    EXPECT_FLOAT_EQ(placed.r[3].z, 5.0f);

    Effect::AttachTargetKey absent = key;
    absent.id = 42;
    auto* lost = Make<Effect::LFootWaterSplash>(&Effect::CreateLFootWaterSplash, Effect::kLFootWaterSplash);
    EXPECT_FALSE(lost->Initialize(&m_data, &absent));
    Effect::FreeControlObject(lost);
    Effect::FreeControlObject(right);
    Effect::FreeControlObject(down);
}

}  // namespace
