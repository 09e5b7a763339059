// The KASA_WOMAN's movement root inside the whole behaviour pass (60 Hz),
// her acts requested by the test in place of her tree.
#include "act/group_d/event_figures/kasa_woman_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "act/group_d/event_figures/kasa_woman_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "character/character_manager.h"
#include "support/act/group_d_move_rig.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace KasaAct = CharacterAct::KASA_WOMAN_ComBehavior::KasaWomanAct;
using testsupport::ServiceCall;

constexpr int32_t kKasaType = 67;
constexpr uint32_t kKasaFlagHit = 0x20;
constexpr uint32_t kKasaFlagStrongHit = 0x40;
constexpr uint32_t kKasaFlagDying = 0x100;
constexpr uint32_t kKasaFlagVanished = 0x200;
constexpr uint32_t kKasaFlagShown = 0x10000;

class KasaWomanMoveRootTest : public testsupport::GroupDMoveRig {
protected:
    // The player at the origin facing +z (when asked), the woman `z` ahead
    // facing it; further ones stand 3000 apart along x.
    Character::CharacterObject* Woman(bool withPlayer = true, float z = 1000.0f)
    {
        if (withPlayer && player == nullptr)
            player = AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        const float x = m_nextX;
        m_nextX += 3000.0f;
        return SpawnGhost(kKasaType, Math::Vector4{x, 0.0f, z, 1.0f}, 180.0f, true);
    }
    size_t Last(Character::CharacterObject* c) { return History(c).size() - 1; }

    Character::CharacterObject* player = nullptr;

private:
    float m_nextX = 0.0f;
};

TEST_F(KasaWomanMoveRootTest, TheUmbrellaPlacesHerBehindTheTargetAndShowsHerLater)
{
    Character::CharacterObject* c = Woman();
    ASSERT_NE(c, nullptr);
    Step();
    Request(c, KasaAct::ACT5_UMBRELLA_START, 12.0f, 200.0f, 180.0f);
    Step();
    const size_t start = Last(c);
    const StepRecord& r = History(c)[start];
    EXPECT_EQ(r.act, KasaAct::ACT5_UMBRELLA_START);
    EXPECT_EQ(r.requestedMotion, 8);
    EXPECT_NEAR(r.position.x, 0.0f, 1e-3);
    EXPECT_NEAR(r.position.y, 0.0f, 1e-3);
    EXPECT_NEAR(r.position.z, -200.0f, 1e-3);
    const Math::Vector4 forward = c->GetWorldMatrix().r[2];
    EXPECT_NEAR(forward.x, 0.0f, 1e-4);
    EXPECT_NEAR(forward.z, 1.0f, 1e-4);
    EXPECT_EQ(r.flags & kKasaFlagShown, 0u);
    EXPECT_GT(r.opacity, 0.0f);
    EXPECT_LT(r.opacity, 0.1f);
    EXPECT_EQ(StepsCalling(c, ServiceCall::kSetTargetRow, [](const ServiceCall& k) { return k.a == 1; }, start).size(),
              1u);
    // Fully shown after a second; flagged shown at update 160.
    const int64_t opaque = StepUntil(c, [](const StepRecord& s) { return s.opacity == 1.0f; }, 100);
    EXPECT_NEAR(static_cast<double>(opaque - static_cast<int64_t>(start)), 60.0, 1.0);
    const int64_t shown =
        StepUntil(c, [](const StepRecord& s) { return (s.flags & kKasaFlagShown) != 0; }, 200);
    EXPECT_EQ(shown - static_cast<int64_t>(start), 160);
}

TEST_F(KasaWomanMoveRootTest, TheWalkFadesAtUpdate150OnlyWhenHerOwnFadeIsOver)
{
    // Far enough into the appear fade that she is not yet clear.
    constexpr float kKasaAppearedFor = 1.0f;
    // Fully shown means her own fade is over: script transparency (as a
    // camera fade would) must not skip the one update at which she fades.
    struct Case {
        const char* name;
        float transparency;
        float appearing;  // length of an appear fade a second along at the act's start; 0: none
        bool fades;
    };
    for (const Case& k : {Case{"shown", 1.0f, 0.0f, true}, Case{"script transparency", 0.99f, 0.0f, true},
                          Case{"still appearing", 1.0f, 10.0f, false}}) {
        SCOPED_TRACE(k.name);
        Character::CharacterObject* c = Woman();
        ASSERT_NE(c, nullptr);
        c->transparency = k.transparency;
        if (k.appearing > 0.0f)
            c->fade0.StartFadeIn(k.appearing, kKasaAppearedFor);
        Request(c, KasaAct::ACT3_MOVE_TO_TARGET, 10.0f);
        Step();
        const size_t start = Last(c);
        EXPECT_EQ(History(c)[start].requestedMotion, 1);
        const int64_t fade = StepUntil(c, [](const StepRecord& s) { return (s.flags & kKasaFlagDying) != 0; }, 200);
        if (!k.fades) {
            EXPECT_EQ(fade, -1);
            EXPECT_EQ(c->flags & kKasaFlagVanished, 0u);
            continue;
        }
        EXPECT_EQ(fade - static_cast<int64_t>(start), 150);
        EXPECT_LT(History(c)[fade].opacity, k.transparency);
        EXPECT_EQ(c->fade0.fadeOutLength, 1.0f);
        EXPECT_EQ(History(c)[fade].flags & kKasaFlagShown, 0u);
        // Fading as a dying one, she is uncounted (and out of the pass) by
        // the update that ends her fade.
        const int64_t gone = StepUntil(c, [](const StepRecord& s) { return (s.flags & kKasaFlagVanished) != 0; }, 100);
        ASSERT_GE(gone, 0);
        EXPECT_EQ(History(c)[gone].opacity, 0.0f);
        EXPECT_GT(History(c)[gone - 1].opacity, 0.0f);
    }
}

TEST_F(KasaWomanMoveRootTest, TheFlowerEndsWhenTheTargetComesWithin120)
{
    Character::CharacterObject* c = Woman(true, 500.0f);
    ASSERT_NE(c, nullptr);
    Request(c, KasaAct::ACT4_FLOWER);
    Step();
    EXPECT_EQ(History(c).back().requestedMotion, 5);
    Steps(5);
    EXPECT_FALSE(c->blackboard.FindBool(ActKey::EndActRequest));
    EXPECT_EQ(History(c).back().move.targetPoint.z, 0.0f);
    Place(player, Math::Vector4{c->GetWorldMatrix().r[3].x, 0.0f, 390.0f, 1.0f});
    Step();
    EXPECT_TRUE(c->blackboard.FindBool(ActKey::EndActRequest));
}

TEST_F(KasaWomanMoveRootTest, LeavingAWalkOrAFlowerPlaysItsEndAndLengthensTheNextAct)
{
    struct Case {
        const char* name;
        int32_t from;
        int32_t to;
        uint32_t flags;
        int32_t motion;  // requested on the change
        float extra;
    };
    const Case cases[] = {
        {"walk to stand", KasaAct::MOVE_TO_TARGET, KasaAct::STAND, 0, 3, 2.633f},
        {"flower to stand", KasaAct::FLOWER, KasaAct::STAND, 0, 7, 4.667f},
        {"walk to the grapple turn", KasaAct::MOVE_TO_TARGET, KasaAct::TURN_GRAPPLE, 0, 11, 0.0f},
        {"flower to death", KasaAct::FLOWER, KasaAct::DEAD, 0, -1, 0.0f},
        {"walk to stand, hit hard", KasaAct::MOVE_TO_TARGET, KasaAct::STAND, kKasaFlagStrongHit, 0, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Character::CharacterObject* c = Woman();
        ASSERT_NE(c, nullptr);
        Request(c, k.from);
        Steps(10);
        c->flags |= k.flags;
        Request(c, k.to, 5.0f);
        Step();
        EXPECT_EQ(History(c).back().requestedMotion, k.motion);
        EXPECT_NEAR(c->blackboard.FindFloat(ActKey::ActTimeLimit), 5.0f + k.extra, 1e-4);
    }
    // The stand waits for the stop motion to end.
    Character::CharacterObject* c = Woman();
    ASSERT_NE(c, nullptr);
    Request(c, KasaAct::MOVE_TO_TARGET);
    Steps(10);
    Request(c, KasaAct::STAND, 5.0f);
    Step();
    const size_t change = Last(c);
    const int64_t stands = StepUntil(c, [](const StepRecord& s) { return s.requestedMotion == 0; }, 200);
    EXPECT_NEAR(static_cast<double>(stands - static_cast<int64_t>(change)), 120.0, 1.0);
}

TEST_F(KasaWomanMoveRootTest, TheGrappleTurnSoundsAtTwoSecondsAndEndsWithItsMotion)
{
    SetMotion(11, 3.0f);
    Character::CharacterObject* c = Woman(true, 100.0f);
    ASSERT_NE(c, nullptr);
    Request(c, KasaAct::ACT4_TURN_GRAPPLE, 10.0f);
    Step();
    const size_t start = Last(c);
    EXPECT_EQ(History(c)[start].requestedMotion, 11);
    Steps(200);
    const auto sounds = StepsPlaying(c, 85761, start);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NEAR(static_cast<double>(sounds[0] - start), 120.0, 1.0);
    // Its end asks for a new decision, which (with only the test's
    // request) starts the turn again.
    const int64_t again = FirstStep(c, [](const StepRecord& s) { return s.requestedMotion == 11; }, start + 1);
    EXPECT_NEAR(static_cast<double>(again - static_cast<int64_t>(start)), 181.0, 1.0);
}

TEST_F(KasaWomanMoveRootTest, TheFirstSceneTurnFadesHerOnceSheFacesTheTargetOrTheTurnEnds)
{
    struct Case {
        const char* name;
        float yaw;        // 180 faces the player
        int64_t fadeAt;   // updates after the start
    };
    for (const Case& k : {Case{"facing the target", 180.0f, 1}, Case{"facing away", 0.0f, 120}}) {
        SCOPED_TRACE(k.name);
        if (player == nullptr)
            player = AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        Character::CharacterObject* c =
            SpawnGhost(kKasaType, Math::Vector4{k.yaw == 0.0f ? 3000.0f : 0.0f, 0.0f, 1000.0f, 1.0f}, k.yaw, true);
        ASSERT_NE(c, nullptr);
        c->flags |= kKasaFlagStrongHit;
        Request(c, KasaAct::ACT1_TURN_RIGHT, 11.667f);
        Step();
        const size_t start = Last(c);
        EXPECT_EQ(History(c)[start].requestedMotion, 4);
        EXPECT_EQ(c->flags & kKasaFlagStrongHit, 0u);
        const int64_t fade = StepUntil(c, [](const StepRecord& r) { return r.opacity < 1.0f; }, 200);
        EXPECT_NEAR(static_cast<double>(fade - static_cast<int64_t>(start)), static_cast<double>(k.fadeAt), 1.0);
        const int64_t gone = StepUntil(c, [](const StepRecord& r) { return (r.flags & kKasaFlagVanished) != 0; }, 100);
        EXPECT_NEAR(static_cast<double>(gone - fade), 60.0, 1.0);
    }
}

TEST_F(KasaWomanMoveRootTest, TheSecondSceneTurnShowsHerAndAShotFadesHerWithoutDying)
{
    SetMotion(4, 12.0f);
    struct Case {
        const char* name;
        int32_t shotAt;  // updates after the start; -1 none
    };
    for (const Case& k : {Case{"no shot", -1}, Case{"a shot", 100}}) {
        SCOPED_TRACE(k.name);
        Character::CharacterObject* c = Woman();
        ASSERT_NE(c, nullptr);
        c->flags &= ~kKasaFlagShown;
        Request(c, KasaAct::ACT2_TURN_RIGHT, 11.667f);
        Step();
        const int64_t start = static_cast<int64_t>(Last(c));
        if (k.shotAt >= 0) {
            Steps(k.shotAt - 1);
            c->flags |= kKasaFlagHit;
            Step();
            EXPECT_LT(History(c).back().opacity, 1.0f);
            EXPECT_EQ(History(c).back().flags & (kKasaFlagShown | 0x100u), 0u);
            // Hidden without dying: the root itself leaves her uncounted
            // and ends the act.
            const int64_t gone =
                StepUntil(c, [](const StepRecord& r) { return (r.flags & kKasaFlagVanished) != 0; }, 100);
            EXPECT_NEAR(static_cast<double>(gone - start - k.shotAt), 61.0, 1.0);
            EXPECT_TRUE(c->blackboard.FindBool(ActKey::EndActRequest));
            continue;
        }
        const int64_t shown = StepUntil(c, [](const StepRecord& r) { return (r.flags & kKasaFlagShown) != 0; }, 500);
        EXPECT_NEAR(static_cast<double>(shown - start), 440.0, 1.0);
        const int64_t fade = StepUntil(c, [](const StepRecord& r) { return r.opacity < 1.0f; }, 300);
        EXPECT_NEAR(static_cast<double>(fade - start), 600.0, 1.0);
        EXPECT_NE(History(c)[fade].flags & 0x100u, 0u);
    }
}

TEST_F(KasaWomanMoveRootTest, TheSecondSceneTurnTurnsIntoAWalkThatFades)
{
    SetMotion(4, 12.0f);
    Character::CharacterObject* c = Woman();
    ASSERT_NE(c, nullptr);
    Request(c, KasaAct::ACT2_TURN_RIGHT_MOVE, 30.0f);
    Step();
    const int64_t start = static_cast<int64_t>(Last(c));
    EXPECT_EQ(History(c).back().flags & kKasaFlagShown, 0u);
    const int64_t walk = StepUntil(c, [](const StepRecord& r) { return r.requestedMotion == 1; }, 700);
    EXPECT_NEAR(static_cast<double>(walk - start), 620.0, 1.0);
    const int64_t fade = StepUntil(c, [](const StepRecord& r) { return r.opacity < 1.0f; }, 300);
    EXPECT_EQ(fade - walk, 150);
}

TEST_F(KasaWomanMoveRootTest, AHitSoundsUnlessItIsStrong)
{
    struct Case {
        const char* name;
        uint32_t flags;
        size_t sounds;
    };
    for (const Case& k : {Case{"hit", kKasaFlagHit, 1}, Case{"strong hit", kKasaFlagHit | kKasaFlagStrongHit, 0}}) {
        SCOPED_TRACE(k.name);
        Character::CharacterObject* c = Woman();
        ASSERT_NE(c, nullptr);
        Request(c, KasaAct::STAND);
        Step();
        const size_t from = History(c).size();
        c->flags |= k.flags;
        Step();
        EXPECT_EQ(StepsPlaying(c, 85760, from).size(), k.sounds);
        EXPECT_EQ(c->flags & kKasaFlagHit, 0u);
    }
}

TEST_F(KasaWomanMoveRootTest, WithoutATargetEveryActRuns)
{
    for (int32_t act = -1; act <= 23; ++act) {
        SCOPED_TRACE(act);
        Character::CharacterObject* c = Woman(false);
        ASSERT_NE(c, nullptr);
        const Math::Vector4 at = c->GetWorldMatrix().r[3];
        Request(c, act);
        Steps(200);
        if (act == KasaAct::ACT5_UMBRELLA_START) {
            // She appears where she stands.
            EXPECT_NEAR(History(c).back().position.z, at.z, 1e-3);
            EXPECT_EQ(History(c).back().opacity, 1.0f);
        }
        // Out of the pass for the next ones.
        c->flags |= kKasaFlagVanished;
    }
}

}  // namespace
