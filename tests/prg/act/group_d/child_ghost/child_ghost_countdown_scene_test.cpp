// The three child ghosts play the countdown attack together in one world:
// their real trees and movement roots, the real act command queue's slots,
// the whole behaviour pass at 60 Hz. Only BOY_K is ready to call.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "act/group_d/child_ghost/child_ghost_kind.h"
#include "act/group_d/group_d_keys.h"
#include "character/act/act_command_queue.h"
#include "support/act/group_d_move_rig.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace ChildAct = CharacterAct::ChildGhost::ChildAct;
using Character::ActCommandQueue;
using Character::CharacterObject;

class ChildCountdownScene : public testsupport::GroupDMoveRig {
protected:
    static constexpr int32_t kSceneChildren = 3;

    void SetUp() override
    {
        GroupDMoveRig::SetUp();
        AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        const float x[kSceneChildren] = {0.0f, -300.0f, 300.0f};
        for (int32_t i = 0; i < kSceneChildren; ++i) {
            children[i] = SpawnGhost(kTypes[i], Math::Vector4{x[i], 0.0f, 600.0f, 1.0f}, 180.0f, false);
            ASSERT_NE(children[i], nullptr);
        }
        // The girls cannot call: only the boy's readiness is at 10.
        children[1]->blackboard.GetInt(ActKey::CounterB) = 0;
        children[2]->blackboard.GetInt(ActKey::CounterB) = 0;
    }

    int32_t ActOf(int32_t i) { return History(children[i]).back().act; }
    int32_t ModeOf(int32_t i) const { return children[i]->blackboard.FindInt(ActKey::Mode); }
    // Steps until `done` holds, at most `limit` updates; false when it never did.
    bool StepUntil(const std::function<bool()>& done, int32_t limit)
    {
        for (int32_t n = 0; n < limit; ++n) {
            Step();
            if (done())
                return true;
        }
        return false;
    }
    bool All(const std::function<bool(int32_t)>& test)
    {
        for (int32_t i = 0; i < kSceneChildren; ++i)
            if (!test(i))
                return false;
        return true;
    }
    // Slot 0's pattern as its number 0-4 (-1: none).
    static int32_t Pattern()
    {
        const int32_t slot = ActCommandQueue::GetModeSlot(CharacterAct::ChildGhost::ChildSlot::kPattern);
        for (int32_t p = 0; p < 5; ++p)
            if (slot == ModeId(("CHILDREN_CDATK_0" + std::to_string(p)).c_str()))
                return p;
        return -1;
    }

    static constexpr int32_t kTypes[kSceneChildren] = {62, 63, 64};
    static constexpr float kFormation[kSceneChildren] = {300.0f, 250.0f, 250.0f};
    CharacterObject* children[kSceneChildren] = {};
};

// The whole attack: the boy calls, the girls join, all three get ready and
// warp into the formation, and the pattern plays to its end.
TEST_F(ChildCountdownScene, TheBoyCallsTheGirlsJoinAndThePatternPlays)
{
    constexpr int32_t kUpdates = 60;
    for (int32_t slot = 0; slot < ActCommandQueue::kModeSlotCount; ++slot)
        ASSERT_EQ(ActCommandQueue::GetModeSlot(slot), -1);
    ASSERT_TRUE(StepUntil([&] { return ActOf(0) == ChildAct::COUNTDOWN_ATTACK_CALL; }, 5 * kUpdates));
    EXPECT_EQ(ModeOf(0), ModeId("CHILDREN_CDATK_CALL_MODE"));
    EXPECT_EQ(children[0]->blackboard.FindInt(ActKey::CounterB), 0);
    const int32_t pattern = Pattern();
    ASSERT_GE(pattern, 0);
    const int32_t voice = ActCommandQueue::GetModeSlot(CharacterAct::ChildGhost::ChildSlot::kVoice);
    EXPECT_TRUE(voice == ModeId("CHILDREN_CDATK_VOICE_BOY_K") || voice == ModeId("CHILDREN_CDATK_VOICE_GIRL_K") ||
                voice == ModeId("CHILDREN_CDATK_VOICE_GIRL_G"));

    // The girls join with the call wait; all three turn ready.
    ASSERT_TRUE(StepUntil(
        [&] { return ActOf(1) == ChildAct::COUNTDOWN_ATTACK_CALL_WAIT && ActOf(2) == ChildAct::COUNTDOWN_ATTACK_CALL_WAIT; },
        5 * kUpdates));
    EXPECT_EQ(ActOf(0), ChildAct::COUNTDOWN_ATTACK_CALL);
    ASSERT_TRUE(StepUntil([&] { return All([&](int32_t i) { return ModeOf(i) == ModeId("CHILDREN_CDATK_READY_MODE"); }); },
                          10 * kUpdates));
    // Three ready end the calls early: the formation warp follows.
    ASSERT_TRUE(StepUntil([&] { return All([&](int32_t i) { return ActOf(i) == ChildAct::COUNTDOWN_ATTACK_WARP; }); },
                          kUpdates));
    for (int32_t i = 0; i < kSceneChildren; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(children[i]->blackboard.FindFloat(ActKey::WarpDistance), kFormation[i]);
        EXPECT_EQ(children[i]->blackboard.FindInt(ActKey::CounterB), 0);
    }

    // The pattern step: feint or stand, the pattern kept as the last one.
    const int32_t stand = pattern == 0 ? ChildAct::COUNTDOWN_ATTACK_FEINT_STAND : ChildAct::COUNTDOWN_ATTACK_STAND;
    ASSERT_TRUE(StepUntil([&] { return All([&](int32_t i) { return ActOf(i) == stand; }); }, 4 * kUpdates));
    EXPECT_EQ(ActCommandQueue::GetModeSlot(CharacterAct::ChildGhost::ChildSlot::kLastPattern),
              ActCommandQueue::GetModeSlot(CharacterAct::ChildGhost::ChildSlot::kPattern));
    if (pattern == 0) {
        EXPECT_EQ(ModeOf(0), ModeId("BOY_K_FREE_MODE"));
        EXPECT_EQ(ModeOf(1), ModeId("GIRL_K_FREE_MODE"));
        EXPECT_EQ(ModeOf(2), ModeId("GIRL_G_FREE_MODE"));
        return;
    }
    const int32_t walk = ChildAct::COUNTDOWN_ATTACK_MOVE1 + pattern - 1;
    ASSERT_TRUE(StepUntil([&] { return All([&](int32_t i) { return ActOf(i) == walk; }); }, 4 * kUpdates));
    ASSERT_TRUE(StepUntil([&] { return ActOf(0) == ChildAct::COUNTDOWN_ATTACK_SUCCESS; }, 25 * kUpdates));
    EXPECT_EQ(ModeOf(0), ModeId("BOY_K_FREE_MODE"));
}

// With the random pattern switched off every countdown feints, and the
// children are free again.
TEST_F(ChildCountdownScene, TheSwitchedOffPatternFeints)
{
    constexpr int32_t kUpdates = 60;
    ActCommandQueue::SetModeSlot(CharacterAct::ChildGhost::ChildSlot::kSwitch, ModeId("DISABLED"));
    ASSERT_TRUE(StepUntil([&] { return ActOf(0) == ChildAct::COUNTDOWN_ATTACK_CALL; }, 5 * kUpdates));
    EXPECT_EQ(Pattern(), 0);
    ASSERT_TRUE(StepUntil(
        [&] { return All([&](int32_t i) { return ActOf(i) == ChildAct::COUNTDOWN_ATTACK_FEINT_STAND; }); },
        20 * kUpdates));
    EXPECT_EQ(ModeOf(0), ModeId("BOY_K_FREE_MODE"));
    EXPECT_EQ(ModeOf(1), ModeId("GIRL_K_FREE_MODE"));
    EXPECT_EQ(ModeOf(2), ModeId("GIRL_G_FREE_MODE"));
}

}  // namespace
