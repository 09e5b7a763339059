// The child ghosts' countdown attack decision by decision, one typed suite
// over the three kinds: the ghost decides with the other two children
// spawned beside it (alive, in their free modes), the shared slots of the
// real act command queue set and read by mode name.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "character/act/blackboard.h"
#include "act/group_d/child_ghost/boy_k_behavior.h"
#include "act/group_d/child_ghost/girl_g_behavior.h"
#include "act/group_d/child_ghost/girl_k_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "character/act/act_command_queue.h"
#include "support/act/child_ghost_decision_rig.h"
#include "support/act/child_ghost_kinds.h"
#include "support/random_script.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Child = CharacterAct::ChildGhost;
namespace ChildAct = Child::ChildAct;
using Character::ActCommandQueue;
using testsupport::DrawRange;
using Bb = Act::Blackboard;

struct CountdownChild {
    const char* name;
    int32_t type;
};
constexpr CountdownChild kCountdownChildren[] = {{"BOY_K", 62}, {"GIRL_K", 63}, {"GIRL_G", 64}};
constexpr int32_t kPatternSlot = 0;
constexpr int32_t kVoiceSlot = 1;
constexpr int32_t kLastPatternSlot = 2;
constexpr int32_t kSwitchSlot = 11;

template <class K>
class ChildCountdown : public testsupport::ChildGhostDecisionRig<K> {
protected:
    using Rig = testsupport::ChildGhostDecisionRig<K>;

    void SetUp() override
    {
        Rig::SetUp();
        this->SetLife(this->ghost, 100, 100);
        for (const CountdownChild& child : kCountdownChildren) {
            if (child.type == Rig::Case::type)
                continue;
            Character::CharacterObject* c = this->Spawn(child.type, Math::Vector4{400.0f, 0.0f, 0.0f, 1.0f});
            ASSERT_NE(c, nullptr);
            this->SetLife(c, 100, 100);
            others.push_back(c);
        }
    }

public:
    // The other children's names, in spawn order.
    std::string OtherName(size_t i) const
    {
        size_t n = 0;
        for (const CountdownChild& child : kCountdownChildren) {
            if (child.type == Rig::Case::type)
                continue;
            if (n++ == i)
                return child.name;
        }
        return "";
    }
    void SetOtherMode(size_t i, const std::string& mode)
    {
        others.at(i)->blackboard.GetInt(ActKey::Mode) = this->ModeId(mode.c_str());
    }
    static void SetSlot(int32_t slot, const char* mode)
    {
        ActCommandQueue::SetModeSlot(slot, mode == nullptr ? -1 : testsupport::FakeCharacterWorld::ModeId(mode));
    }
    static bool SlotIs(int32_t slot, const char* mode)
    {
        return ActCommandQueue::GetModeSlot(slot) == testsupport::FakeCharacterWorld::ModeId(mode);
    }
    int32_t Mode(const std::string& name) const { return this->ModeId(name.c_str()); }
    const char* Thresholds() const
    {
        return K::kConstants.lists == CharacterAct::GroupD::Kind::kGirlK ? "CHILDREN_CDATK_02" : "CHILDREN_CDATK_01";
    }

    std::vector<Character::CharacterObject*> others;
};
TYPED_TEST_SUITE(ChildCountdown, testsupport::ChildKinds);

// A free child with readiness 9 and both others alive once each calls: the
// pattern from the first draw over its thresholds, the voice from the second.
TYPED_TEST(ChildCountdown, AReadyFreeChildCallsAndChoosesPatternAndVoice)
{
    auto& t = *this;
    for (int32_t slot = 0; slot < ActCommandQueue::kModeSlotCount; ++slot)
        EXPECT_EQ(ActCommandQueue::GetModeSlot(slot), -1) << "slot " << slot;
    const auto ready = [](Bb& bb) {
        bb.GetInt(ActKey::CounterB) = 9;
        bb.GetFloat(ActKey::AngleFromTargetFacing) = 0.0f;
    };
    // u = 26500 gives b = 40: pattern 01 under 20/45/70/85, 02 under 20/35/50/75.
    auto d = t.DecideFrom(ready, {{26500, 26500}, {0, 21844}});
    EXPECT_EQ(d.moveState, ChildAct::COUNTDOWN_ATTACK_CALL) << d.node;
    EXPECT_EQ(d.moveTime, 50.0f);
    EXPECT_EQ(d.mode, t.Mode("CHILDREN_CDATK_CALL_MODE"));
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterB), 0);
    EXPECT_TRUE(t.SlotIs(kPatternSlot, t.Thresholds()));
    EXPECT_TRUE(t.SlotIs(kVoiceSlot, "CHILDREN_CDATK_VOICE_BOY_K"));
    EXPECT_EQ(ActCommandQueue::GetModeSlot(kLastPatternSlot), -1);
    EXPECT_EQ(d.draws, 2);

    // Draws of exactly 1.0: pattern 04 (b = 100) and the last voice.
    d = t.DecideFrom(ready, {{65535, 65535}, {65535, 65535}});
    EXPECT_TRUE(t.SlotIs(kPatternSlot, "CHILDREN_CDATK_04"));
    EXPECT_TRUE(t.SlotIs(kVoiceSlot, "CHILDREN_CDATK_VOICE_GIRL_G"));

    // Never the last pattern played: 04 wraps to 00, 01 gives 02.
    t.SetSlot(kLastPatternSlot, "CHILDREN_CDATK_04");
    d = t.DecideFrom(ready, {{65535, 65535}, {32768, 32768}});
    EXPECT_TRUE(t.SlotIs(kPatternSlot, "CHILDREN_CDATK_00"));
    EXPECT_TRUE(t.SlotIs(kVoiceSlot, "CHILDREN_CDATK_VOICE_GIRL_K"));
    t.SetSlot(kLastPatternSlot, "CHILDREN_CDATK_01");
    d = t.DecideFrom(ready, {{13107, 13107}, {0, 0}});  // b = 20
    EXPECT_TRUE(t.SlotIs(kPatternSlot, "CHILDREN_CDATK_02"));

    // The script's switch: always 00, the voice still drawn, one draw.
    t.SetSlot(kSwitchSlot, "DISABLED");
    t.SetSlot(kLastPatternSlot, "CHILDREN_CDATK_00");
    d = t.DecideFrom(ready, {{65535, 65535}});
    EXPECT_EQ(d.moveState, ChildAct::COUNTDOWN_ATTACK_CALL) << d.node;
    EXPECT_TRUE(t.SlotIs(kPatternSlot, "CHILDREN_CDATK_00"));
    EXPECT_TRUE(t.SlotIs(kVoiceSlot, "CHILDREN_CDATK_VOICE_GIRL_G"));
    EXPECT_EQ(d.draws, 1);
}

TYPED_TEST(ChildCountdown, NoCallWithoutEveryChildOnceOrWithATroubledEnemy)
{
    auto& t = *this;
    const auto noCall = [&](const char* why, const std::function<void(Bb&)>& change) {
        SCOPED_TRACE(why);
        const auto d = t.DecideFrom(
            [&](Bb& bb) {
                bb.GetInt(ActKey::CounterB) = 10;
                bb.GetFloat(ActKey::AngleFromTargetFacing) = 0.0f;
                if (change)
                    change(bb);
            },
            {{36000, 45000}, {0, 65535}});
        EXPECT_NE(d.moveState, ChildAct::COUNTDOWN_ATTACK_CALL) << d.node;
        EXPECT_EQ(ActCommandQueue::GetModeSlot(kPatternSlot), -1);
    };
    noCall("readiness 8", [](Bb& bb) { bb.GetInt(ActKey::CounterB) = 8; });
    noCall("a stopped enemy", [](Bb& bb) { bb.GetUInt(ActKey::StoppedEnemyCount) = 1; });
    noCall("a slowed enemy", [](Bb& bb) { bb.GetUInt(ActKey::SlowedEnemyCount) = 1; });
    noCall("not in its free mode", [&](Bb& bb) { bb.GetInt(ActKey::Mode) = t.Mode("CHILDREN_CDATK_READY_MODE"); });
    t.SetOtherMode(0, "CHILDREN_CDATK_CALL_MODE");
    noCall("another child calls already", {});
    t.SetOtherMode(0, t.OtherName(0) + "_FREE_MODE");
    t.SetLife(t.others[1], 0, 100);
    noCall("one of the others has no life left", {});
    t.SetLife(t.others[1], 100, 100);
    Character::CharacterObject* twin =
        t.Spawn(TestFixture::Case::type == 62 ? 63 : 62, Math::Vector4{-400.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(twin, nullptr);
    t.SetLife(twin, 100, 100);
    noCall("two of one type", {});
    twin->InstallBehavior(nullptr, nullptr);
    t.SetLife(twin, 0, 100);
    // The same scene calls once the twin is gone.
    const auto d = t.DecideFrom(
        [](Bb& bb) {
            bb.GetInt(ActKey::CounterB) = 9;
            bb.GetFloat(ActKey::AngleFromTargetFacing) = 0.0f;
        },
        {{0, 65535}, {0, 65535}});
    EXPECT_EQ(d.moveState, ChildAct::COUNTDOWN_ATTACK_CALL) << d.node;
}

// A child whose act ended joins a call before anyone is ready; then the
// call's end warps it into the formation, and the pattern step and the move
// steps follow by slot 0.
TYPED_TEST(ChildCountdown, JoinWarpPatternMoveAndSuccess)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    const std::string free = t.Own("_FREE_MODE");
    t.SetOtherMode(0, "CHILDREN_CDATK_CALL_MODE");
    auto d = t.DecideFrom({}, {});
    EXPECT_EQ(d.moveState, ChildAct::COUNTDOWN_ATTACK_CALL_WAIT) << d.node;
    EXPECT_EQ(d.moveTime, 50.0f);
    EXPECT_EQ(d.mode, t.Mode("CHILDREN_CDATK_CALL_MODE"));
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterB), 0);
    EXPECT_EQ(d.draws, 0);

    // Someone is ready already: no joining.
    t.SetOtherMode(1, "CHILDREN_CDATK_READY_MODE");
    d = t.DecideFrom({}, {{36000, 45000}, {0, 65535}});
    EXPECT_EQ(d.mode, t.Mode(free)) << d.node;
    EXPECT_NE(d.moveState, ChildAct::COUNTDOWN_ATTACK_CALL_WAIT);
    t.SetOtherMode(1, t.OtherName(1) + "_FREE_MODE");

    const auto after = [&](int32_t act, const char* mode) {
        return [&t, act, mode](Bb& bb) {
            bb.GetInt(ActKey::CurrentAct) = act;
            bb.GetInt(ActKey::Mode) = t.Mode(mode);
            bb.GetInt(ActKey::CounterB) = 4;
        };
    };
    for (const int32_t call : {ChildAct::COUNTDOWN_ATTACK_CALL, ChildAct::COUNTDOWN_ATTACK_CALL_WAIT}) {
        SCOPED_TRACE(call);
        d = t.DecideFrom(after(call, "CHILDREN_CDATK_READY_MODE"), {{0, 65535}});
        EXPECT_EQ(d.moveState, ChildAct::COUNTDOWN_ATTACK_WARP) << d.node;
        EXPECT_EQ(d.moveTime, 2.0f);
        EXPECT_EQ(d.distance, k.formationDistance);
        EXPECT_FLOAT_EQ(d.angle, k.formationAngleScale * t.P(0) + k.formationAngleBase);
        EXPECT_EQ(t.bb().FindInt(ActKey::CounterB), 0);
    }
    const float angles[][2] = {{10.0f, -5.0f}, {9.0f, -24.0f}, {9.0f, 15.0f}};
    const float distances[] = {300.0f, 250.0f, 250.0f};
    const int32_t place = TestFixture::Case::type == 62 ? 0 : TestFixture::Case::type == 64 ? 1 : 2;
    EXPECT_EQ(k.formationDistance, distances[place]);
    EXPECT_EQ(k.formationAngleScale, angles[place][0]);
    EXPECT_EQ(k.formationAngleBase, angles[place][1]);

    // The pattern step: 00 feints and frees the child; any other stands.
    t.SetSlot(kPatternSlot, "CHILDREN_CDATK_00");
    d = t.DecideFrom(after(ChildAct::COUNTDOWN_ATTACK_WARP, "CHILDREN_CDATK_READY_MODE"));
    EXPECT_EQ(d.moveState, ChildAct::COUNTDOWN_ATTACK_FEINT_STAND) << d.node;
    EXPECT_EQ(d.moveTime, 3.0f);
    EXPECT_EQ(d.mode, t.Mode(free));
    EXPECT_TRUE(t.SlotIs(kLastPatternSlot, "CHILDREN_CDATK_00"));
    t.SetSlot(kPatternSlot, "CHILDREN_CDATK_03");
    d = t.DecideFrom(after(ChildAct::COUNTDOWN_ATTACK_WARP, "CHILDREN_CDATK_READY_MODE"));
    EXPECT_EQ(d.moveState, ChildAct::COUNTDOWN_ATTACK_STAND) << d.node;
    EXPECT_EQ(d.moveTime, 3.0f);
    EXPECT_EQ(d.mode, t.Mode("CHILDREN_CDATK_READY_MODE"));
    EXPECT_TRUE(t.SlotIs(kLastPatternSlot, "CHILDREN_CDATK_03"));
    // An empty pattern slot empties the last pattern's.
    t.SetSlot(kPatternSlot, nullptr);
    t.DecideFrom(after(ChildAct::COUNTDOWN_ATTACK_WARP, "CHILDREN_CDATK_READY_MODE"), {{36000, 45000}, {0, 65535}});
    EXPECT_EQ(ActCommandQueue::GetModeSlot(kLastPatternSlot), -1);

    // The move steps by slot 0.
    const struct {
        const char* pattern;
        int32_t act;
        float time;
    } steps[] = {
        {"CHILDREN_CDATK_01", ChildAct::COUNTDOWN_ATTACK_MOVE1, 22.0f},
        {"CHILDREN_CDATK_02", ChildAct::COUNTDOWN_ATTACK_MOVE2, 11.0f},
        {"CHILDREN_CDATK_03", ChildAct::COUNTDOWN_ATTACK_MOVE3, 16.0f},
        {"CHILDREN_CDATK_04", ChildAct::COUNTDOWN_ATTACK_MOVE4, 14.0f},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pattern);
        t.SetSlot(kPatternSlot, step.pattern);
        d = t.DecideFrom(after(ChildAct::COUNTDOWN_ATTACK_STAND, "CHILDREN_CDATK_READY_MODE"));
        EXPECT_EQ(d.moveState, step.act) << d.node;
        EXPECT_EQ(d.moveTime, step.time);
        EXPECT_EQ(d.mode, t.Mode("CHILDREN_CDATK_READY_MODE"));
        d = t.DecideFrom(after(step.act, "CHILDREN_CDATK_READY_MODE"));
        EXPECT_EQ(d.moveState, ChildAct::COUNTDOWN_ATTACK_SUCCESS) << d.node;
        EXPECT_EQ(d.moveTime, 20.0f);
        EXPECT_EQ(d.distance, k.successWarpDistance);
        EXPECT_EQ(d.angle, k.successWarpAngle);
        EXPECT_EQ(d.mode, t.Mode(free));
    }
    const float success[][2] = {{350.0f, 0.0f}, {250.0f, -55.0f}, {300.0f, 55.0f}};
    EXPECT_EQ(k.successWarpDistance, success[place][0]);
    EXPECT_EQ(k.successWarpAngle, success[place][1]);
}

// CHECK_STATUS while an act runs: a downed child cries; a slowed or
// stopped enemy or a failed child breaks the attack up, a crying child
// aborts the countdown acts.
TYPED_TEST(ChildCountdown, TheHoldBreaksTheAttackUp)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    const int32_t free = t.Mode(t.Own("_FREE_MODE"));
    const auto running = [&](int32_t act, const std::string& mode) {
        return [&t, act, mode](Bb& bb) {
            bb.GetInt(ActKey::CurrentAct) = act;
            bb.GetFloat(ActKey::ActTimeLimit) = 5.0f;
            bb.GetInt(ActKey::Mode) = t.Mode(mode);
        };
    };
    const std::vector<DrawRange> six(6, DrawRange{0, 65535});

    // Slowed during a move step in the ready mode: the break-up's warp and
    // the abort's, the second one's values kept.
    auto d = t.DecideFrom(
        [&](Bb& bb) {
            running(ChildAct::COUNTDOWN_ATTACK_MOVE2, "CHILDREN_CDATK_READY_MODE")(bb);
            bb.GetUInt(ActKey::SlowedEnemyCount) = 1;
        },
        six);
    EXPECT_EQ(d.moveState, ChildAct::WARP_RANDOM) << d.node;
    EXPECT_EQ(d.draws, 6);
    EXPECT_FLOAT_EQ(d.moveTime, 1.5f + 1.5f * t.P(3));
    EXPECT_FLOAT_EQ(d.distance, 450.0f + 150.0f * t.P(4));
    EXPECT_FLOAT_EQ(d.angle, 270.0f * t.P(5) - 135.0f);
    EXPECT_EQ(d.mode, free);
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 0);

    // The same while a shot hit: the hold answers failure at once.
    d = t.DecideFrom(
        [&](Bb& bb) {
            running(ChildAct::COUNTDOWN_ATTACK_MOVE2, "CHILDREN_CDATK_READY_MODE")(bb);
            bb.GetUInt(ActKey::SlowedEnemyCount) = 1;
            bb.GetBool(ActKey::ShotHit) = true;
        },
        {});
    EXPECT_EQ(d.moveState, ChildAct::COUNTDOWN_ATTACK_MOVE2) << d.node;
    EXPECT_EQ(d.mode, t.Mode("CHILDREN_CDATK_READY_MODE"));
    EXPECT_EQ(d.draws, 0);

    // A downed child cries for the kind's base + r.
    d = t.DecideFrom(running(ChildAct::STAND, t.Own("_DOWN_MODE")), {{0, 65535}});
    EXPECT_EQ(d.moveState, ChildAct::DOWN) << d.node;
    EXPECT_FLOAT_EQ(d.moveTime, k.downTimeBase + t.P(0));
    EXPECT_EQ(t.bb().FindInt(ActKey::DownFlag), 1);
    EXPECT_EQ(d.mode, t.Mode(t.Own("_CRY_MODE")));
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 0);
    const float cryBase[] = {10.8f, 16.0f, 16.0f};
    EXPECT_EQ(k.downTimeBase, cryBase[TestFixture::Case::type == 62 ? 0 : 1]);

    // A failed child: the calling child goes free at once while nobody is
    // ready, and keeps its act.
    t.SetOtherMode(0, "CHILDREN_CDATK_FAILURE_MODE");
    d = t.DecideFrom(running(ChildAct::COUNTDOWN_ATTACK_CALL, "CHILDREN_CDATK_CALL_MODE"), {});
    EXPECT_EQ(d.moveState, ChildAct::COUNTDOWN_ATTACK_CALL) << d.node;
    EXPECT_EQ(d.mode, free);
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 0);
    EXPECT_EQ(d.draws, 0);
    // With another child ready it stays as it is.
    t.SetOtherMode(1, "CHILDREN_CDATK_READY_MODE");
    d = t.DecideFrom(running(ChildAct::COUNTDOWN_ATTACK_CALL, "CHILDREN_CDATK_CALL_MODE"), {});
    EXPECT_EQ(d.mode, t.Mode("CHILDREN_CDATK_CALL_MODE"));
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 5);
    // A ready child warps away.
    d = t.DecideFrom(running(ChildAct::COUNTDOWN_ATTACK_FEINT_STAND, "CHILDREN_CDATK_READY_MODE"),
                     {{0, 65535}, {0, 65535}, {0, 65535}});
    EXPECT_EQ(d.moveState, ChildAct::WARP_RANDOM) << d.node;
    EXPECT_EQ(d.mode, free);
    EXPECT_EQ(d.draws, 3);
    t.SetOtherMode(0, t.OtherName(0) + "_FREE_MODE");
    t.SetOtherMode(1, t.OtherName(1) + "_FREE_MODE");

    // A crying child aborts the countdown acts, not the feint nor the success.
    t.SetOtherMode(1, t.OtherName(1) + "_CRY_MODE");
    for (const int32_t act : {ChildAct::COUNTDOWN_ATTACK_CALL_WAIT, ChildAct::COUNTDOWN_ATTACK_WARP,
                              ChildAct::COUNTDOWN_ATTACK_STAND, ChildAct::COUNTDOWN_ATTACK_MOVE4}) {
        SCOPED_TRACE(act);
        d = t.DecideFrom(running(act, "CHILDREN_CDATK_CALL_MODE"), {{0, 65535}, {0, 65535}, {0, 65535}});
        EXPECT_EQ(d.moveState, ChildAct::WARP_RANDOM) << d.node;
        EXPECT_EQ(d.mode, free);
        EXPECT_EQ(d.draws, 3);
    }
    for (const int32_t act : {ChildAct::COUNTDOWN_ATTACK_FEINT_STAND, ChildAct::COUNTDOWN_ATTACK_SUCCESS}) {
        SCOPED_TRACE(act);
        d = t.DecideFrom(running(act, "CHILDREN_CDATK_READY_MODE"), {});
        EXPECT_EQ(d.moveState, act) << d.node;
        EXPECT_EQ(d.mode, t.Mode("CHILDREN_CDATK_READY_MODE"));
        EXPECT_EQ(d.draws, 0);
    }
}

}  // namespace
