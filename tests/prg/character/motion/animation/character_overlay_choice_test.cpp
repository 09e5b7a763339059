#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "character/motion/animation/motion_keys.h"
#include "motion_pack_rig.h"

namespace {

using Character::CharacterObject;
using Character::MotionKeyRecord;

// Motion 0 is the main loop; it belongs to the side key 15 and the slope
// and level key 12, whose row 0 also names the condition overlays (columns
// 1, 2, 3 for conditions C, A, B). Motion 11 is a second main loop of key 15.
enum : int32_t { kMain = 0, kSideUp, kSideDown, kSlopeUp, kSlopeDown, kLevel, kCondC, kCondA, kCondB, kMarkedUp, kMarkedDown, kMain2 };
const char* const kClips[] = {"MAIN", "SIDEP", "SIDEN", "SLUP", "SLDN", "LEVEL",
                              "CONDC", "CONDA", "CONDB", "MKUP", "MKDN", "MAIN2"};

#define OVERLAY_ROW(name, id) const int32_t name[6] = {id, id, id, id, id, id}
const int32_t kKey12Row[6] = {kMain, kCondC, kCondA, kCondB, -1, -1};
const int32_t kKey15Row[6] = {kMain, kMain2, -1, -1, -1, -1};
OVERLAY_ROW(kKey18Row, kSideDown);
OVERLAY_ROW(kKey21Row, kSideUp);
OVERLAY_ROW(kKey30Row, kSlopeUp);
OVERLAY_ROW(kKey36Row, kSlopeDown);
OVERLAY_ROW(kKey42Row, kMarkedUp);
OVERLAY_ROW(kKey48Row, kMarkedDown);
OVERLAY_ROW(kKey54Row, kLevel);
#undef OVERLAY_ROW
const MotionKeyRecord kKeys[] = {
    {12, {kKey12Row, nullptr, nullptr}}, {15, {kKey15Row, nullptr, nullptr}}, {18, {kKey18Row, nullptr, nullptr}},
    {21, {kKey21Row, nullptr, nullptr}}, {30, {kKey30Row, nullptr, nullptr}}, {36, {kKey36Row, nullptr, nullptr}},
    {42, {kKey42Row, nullptr, nullptr}}, {48, {kKey48Row, nullptr, nullptr}}, {54, {kKey54Row, nullptr, nullptr}}};

class CharacterOverlayChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<testsupport::RigMotion> motions;
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kClips)); ++i)
            motions.push_back({kClips[i], 120, testsupport::MotionRow(static_cast<uint16_t>(i), static_cast<int16_t>(i)), {}, {}});
        ASSERT_TRUE(m_rig.Build(motions));
        // Type 1 has a table of its own, types 3 and 4 another: the rig's
        // players of types 1 and 4 take the same keys.
        for (const int32_t type : {1, 4})
            Character::InstallMotionKeyTable(type, std::begin(kKeys), std::end(kKeys));
        m_player = m_rig.MakePlayer(0, 1);
        ASSERT_NE(m_player, nullptr);
        m_character = m_player->GetCharacter();
        Healthy(m_character);
        StartMain(m_character);
    }
    void TearDown() override
    {
        for (const int32_t type : {1, 4})
            Character::InstallMotionKeyTable(type, nullptr, nullptr);
    }

    static void Healthy(CharacterObject* c) { c->hitPoints = c->maxHitPoints = 100; }
    static void StartMain(CharacterObject* c, int32_t motion = kMain, float blend = 0.0f)
    {
        c->animation.PlayMotion(motion, 0, 0.0f, 1.0f, blend);
        testsupport::MotionPackRig::Frame(c, 1.0f / 60.0f);
    }
    // One choice as a sub-step makes it, the request taken at once.
    void Choose(CharacterObject* c = nullptr)
    {
        c = c != nullptr ? c : m_character;
        c->animation.UpdateOverlay(c, c->animation.GetMotionId());
        c->motion.ApplyPendingOverlay();
    }
    // No overlay, no crossfade, state 0.
    static void ClearOverlay(CharacterObject* c)
    {
        c->animation.overlayState = 0;
        c->motion.RequestOverlay(nullptr, 0.0f, false);
        c->motion.ApplyPendingOverlay();
        c->motion.SetOverlayWeight(0.0f);
    }
    // The target the weight approached from `before` in one choice.
    float Target(float before) const { return (m_character->motion.GetOverlayWeight() - 0.9f * before) / 0.1f; }
    void SetSlope(CharacterObject* c, float ahead30, float ahead60)
    {
        Character::MoveState& ground = c->moveState;
        ground.groundBelow.point.y = 0.0f;
        ground.groundAhead30.point.y = ahead30;
        ground.groundAhead60.point.y = ahead60;
    }

    testsupport::MotionPackRig m_rig;
    Game::Player::PlayerObject* m_player = nullptr;
    CharacterObject* m_character = nullptr;
};

TEST_F(CharacterOverlayChoiceTest, SideValueChoosesTheFamilyAndWeight)
{
    struct Case {
        float value;
        int32_t state;
        const char* clip;
        float weight;
    } cases[] = {{0.25f, 1, "SIDEP", 0.0f}, {0.5f, 1, "SIDEP", 0.5f}, {0.75f, 1, "SIDEP", 1.0f},
                 {2.0f, 1, "SIDEP", 1.0f},  {0.0f, 2, "SIDEN", 0.0f}, {-0.25f, 2, "SIDEN", 0.0f},
                 {-0.5f, 2, "SIDEN", 0.5f}, {-0.75f, 2, "SIDEN", 1.0f}};
    m_player->sideFlag = 1;
    for (const Case& c : cases) {
        m_character->animation.overlayState = 0;
        m_character->motion.SetOverlayWeight(0.0f);
        m_player->sideValue = c.value;
        Choose();
        EXPECT_EQ(m_character->animation.overlayState, c.state) << c.value;
        EXPECT_EQ(m_character->motion.GetOverlay(), m_rig.Clip(c.clip)) << c.value;
        EXPECT_NEAR(Target(0.0f), c.weight, 1e-4f) << c.value;
    }

    m_player->sideValue = std::numeric_limits<float>::quiet_NaN();
    m_character->motion.SetOverlayWeight(0.5f);
    Choose();
    EXPECT_EQ(m_character->animation.overlayState, 0) << "not a number lets go";
    EXPECT_NEAR(m_character->motion.GetOverlayWeight(), 0.35f, 1e-5f);
}

TEST_F(CharacterOverlayChoiceTest, SignChangeWhileTheMainLayerBlendsKeepsTheOldFamily)
{
    m_player->sideFlag = 1;
    m_player->sideValue = 1.0f;
    Choose();
    ASSERT_EQ(m_character->animation.overlayState, 1);
    m_character->motion.SetOverlayWeight(1.0f);

    m_player->sideValue = -1.0f;
    StartMain(m_character, kMain2, 0.5f);  // the frame's own choice runs inside the blend
    ASSERT_GT(m_character->motion.GetBlendRemaining(), 0.0f);
    EXPECT_EQ(m_character->animation.overlayState, 1);
    EXPECT_EQ(m_character->motion.GetOverlay(), m_rig.Clip("SIDEP"));
    EXPECT_NEAR(m_character->motion.GetOverlayWeight(), 0.9f, 1e-5f) << "the kept family aims at weight 0";

    for (int i = 0; i < 60 && m_character->motion.GetBlendRemaining() > 0.0f; ++i)
        testsupport::MotionPackRig::Frame(m_character, 1.0f / 60.0f);
    ASSERT_EQ(m_character->motion.GetBlendRemaining(), 0.0f);
    testsupport::MotionPackRig::Frame(m_character, 1.0f / 60.0f);
    EXPECT_EQ(m_character->animation.overlayState, 2);
    EXPECT_EQ(m_character->motion.GetOverlay(), m_rig.Clip("SIDEN"));
}

TEST_F(CharacterOverlayChoiceTest, FlatGroundLetsTheWeightDecay)
{
    SetSlope(m_character, 30.0f, 60.0f);
    Choose();
    ASSERT_EQ(m_character->animation.overlayState, 9);
    m_character->motion.SetOverlayWeight(0.5f);

    SetSlope(m_character, 3.0f, 3.0f);  // w = 3: still flat
    Choose();
    EXPECT_EQ(m_character->animation.overlayState, 0);
    EXPECT_NEAR(m_character->motion.GetOverlayWeight(), 0.35f, 1e-6f);
    EXPECT_EQ(m_character->motion.GetOverlay(), m_rig.Clip("SLUP")) << "the overlay stays requested";
    Choose();
    EXPECT_NEAR(m_character->motion.GetOverlayWeight(), 0.245f, 1e-6f);

    m_character->motion.SetOverlayWeight(0.0012f);
    Choose();
    EXPECT_EQ(m_character->motion.GetOverlayWeight(), 0.0f) << "below 0.001 is exactly 0";
}

TEST_F(CharacterOverlayChoiceTest, SlopesMapToTheirFamilies)
{
    struct Case {
        const char* name;
        float ahead30, ahead60;
        bool marked;
        int32_t state;
        const char* clip;
        float weight;
    } cases[] = {
        {"w 30 is 45 degrees, clamped to 20", 30.0f, 60.0f, false, 9, "SLUP", 1.0f},
        {"marked ground up", 30.0f, 60.0f, true, 7, "MKUP", 1.0f},
        {"down", -30.0f, -60.0f, false, 10, "SLDN", 1.0f},
        {"marked ground down", -30.0f, -60.0f, true, 8, "MKDN", 1.0f},
        // w = 0.75 x 10.718 = 8.0385: atan2(w, 30) is 15 degrees
        {"a mid slope", 10.718f, 10.718f, false, 9, "SLUP", 0.6667f},
        {"a far probe above 150 is the near one", 4.0f, 200.0f, false, 0, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        ClearOverlay(m_character);
        m_character->moveState.surfaceBelow.flag = c.marked ? 1 : 0;
        m_character->moveState.surfaceBelow.attribute = c.marked ? 0x40000000u : 0u;
        SetSlope(m_character, c.ahead30, c.ahead60);
        Choose();
        EXPECT_EQ(m_character->animation.overlayState, c.state) << c.name;
        if (c.clip != nullptr) {
            EXPECT_EQ(m_character->motion.GetOverlay(), m_rig.Clip(c.clip)) << c.name;
            EXPECT_NEAR(Target(0.0f), c.weight, 1e-3f) << c.name;
        }
    }
}

TEST_F(CharacterOverlayChoiceTest, LevelAndConditionsComeBeforeTheSlope)
{
    SetSlope(m_character, 30.0f, 60.0f);
    m_player->overrideLevel = 0.4f;
    Choose();
    EXPECT_EQ(m_character->animation.overlayState, 3);
    EXPECT_EQ(m_character->motion.GetOverlay(), m_rig.Clip("LEVEL"));
    EXPECT_NEAR(Target(0.0f), 0.4f, 1e-4f);

    m_player->overrideLevel = 0.0f;  // not negative, but no level: on to the conditions
    m_player->conditionLevels[2] = 1.0f;
    m_character->motion.SetOverlayWeight(0.0f);
    Choose();
    EXPECT_EQ(m_character->animation.overlayState, 6);
    EXPECT_EQ(m_character->motion.GetOverlay(), m_rig.Clip("CONDC"));
    EXPECT_NEAR(Target(0.0f), 0.4f, 1e-4f) << "condition C plays at 0.4 of its level";

    // While two overlays crossfade the choice waits.
    m_player->conditionLevels[0] = 1.0f;
    ASSERT_GT(m_character->motion.GetFadeProgress(), 0.0f);
    Choose();
    EXPECT_EQ(m_character->animation.overlayState, 6);
}

TEST_F(CharacterOverlayChoiceTest, TypeFourNeverTakesConditionsBAndC)
{
    Game::Player::PlayerObject* other = m_rig.MakePlayer(1, 2);  // kind 1 is type 4
    ASSERT_NE(other, nullptr);
    CharacterObject* c4 = other->GetCharacter();
    ASSERT_EQ(c4->GetType(), 4);
    Healthy(c4);
    StartMain(c4);
    struct Case {
        float a, b, c;
        int32_t type1State, type4State;
    } cases[] = {{0.0f, 1.0f, 0.0f, 5, 0}, {0.0f, 0.0f, 1.0f, 6, 0}, {0.5f, 1.0f, 1.0f, 4, 4}};
    for (const Case& k : cases) {
        for (CharacterObject* c : {m_character, c4}) {
            Game::Player::PlayerObject* p = Game::Player::GetPlayerObjectOf(c);
            p->conditionLevels[0] = k.a;
            p->conditionLevels[1] = k.b;
            p->conditionLevels[2] = k.c;
            ClearOverlay(c);
            Choose(c);
        }
        EXPECT_EQ(m_character->animation.overlayState, k.type1State) << k.a << k.b << k.c;
        EXPECT_EQ(c4->animation.overlayState, k.type4State) << k.a << k.b << k.c;
    }
}

TEST_F(CharacterOverlayChoiceTest, OnlyThePlayerGetsAnOverlay)
{
    CharacterObject* other = m_rig.Make(1, 9);
    ASSERT_NE(other, nullptr);
    StartMain(other);
    SetSlope(other, 30.0f, 60.0f);
    Choose(other);
    EXPECT_EQ(other->animation.overlayState, 0);
    EXPECT_EQ(other->motion.GetOverlay(), nullptr);

    // Weakness lets go before any family.
    SetSlope(m_character, 30.0f, 60.0f);
    m_player->ChangeWetState(true);
    m_character->motion.SetOverlayWeight(1.0f);
    Choose();
    EXPECT_EQ(m_character->animation.overlayState, 0);
    EXPECT_NEAR(m_character->motion.GetOverlayWeight(), 0.7f, 1e-6f);
}

TEST_F(CharacterOverlayChoiceTest, TheOverlayFadeFollowsTheMainLayer)
{
    // Rows of a main motion that loops (its follow-up is itself) and of one
    // that does not.
    Animation::MotionParam loops{};
    Animation::MotionParam once{};
    once.bytes[2] = 0xFF;
    once.bytes[3] = 0xFF;
    struct Case {
        const char* name;
        bool blending;  // the main layer blends 0.5 s
        const Animation::MotionParam* row;
        bool keepPhase, chained, stateChanged;
        float position;  // of a 2 s main motion
        float fade;
    } cases[] = {
        {"a blending main layer: at least 2/3 s", true, &loops, false, false, false, 0.0f, 2.0f / 3.0f},
        {"a changed family over a current overlay", true, &loops, false, false, true, 0.0f, 0.4f},
        {"a loop that chained this frame", true, &loops, false, true, false, 0.0f, 0.0f},
        {"cut to the rest of a motion that does not loop", true, &once, true, false, false, 1.8f, 0.2f},
        {"not cut, keeping the phase", true, &once, true, false, false, 0.5f, 0.0f},
        {"not cut, not keeping the phase", true, &once, false, false, false, 0.5f, 2.0f / 3.0f},
        {"no blend", false, &loops, false, false, false, 0.0f, 0.0f},
    };
    Character::CharacterMotionObject& motion = m_character->motion;
    const Animation::MotionRecord& overlay = m_character->animation.GetMotionRecord(kSideUp);
    for (const Case& c : cases) {
        ClearOverlay(m_character);
        motion.RequestOverlay(m_rig.Clip("SIDEN"), 0.0f, false);  // a current overlay
        motion.ApplyPendingOverlay();
        StartMain(m_character, c.blending ? kMain2 : kMain, c.blending ? 0.5f : 0.0f);
        StartMain(m_character, c.blending ? kMain : kMain2, c.blending ? 0.5f : 0.0f);
        ASSERT_EQ(motion.GetBlendRemaining() > 0.0f, c.blending) << c.name;
        motion.RequestOverlay(m_rig.Clip("SIDEN"), 0.0f, false);
        motion.ApplyPendingOverlay();
        motion.SetOverlayMotion(overlay, c.row, c.keepPhase, c.chained, c.stateChanged, 2.0f, c.position, 1.0f);
        motion.ApplyPendingOverlay();
        EXPECT_EQ(motion.GetOverlay(), m_rig.Clip("SIDEP")) << c.name;
        EXPECT_NEAR(motion.GetFadeRemaining(), c.fade, 1e-5f) << c.name;
        EXPECT_NEAR(motion.GetOverlayWeight(), 0.1f, 1e-6f) << "approached by a tenth: " << c.name;
    }
}

}  // namespace
