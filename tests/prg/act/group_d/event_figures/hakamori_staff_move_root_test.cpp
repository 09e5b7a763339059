// The HAKAMORI_STAFF's movement root inside the whole behaviour pass (60 Hz),
// with no target (so no distance ends its wait).
#include "act/group_d/event_figures/hakamori_staff_move_root.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_d/event_figures/hakamori_staff_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "character/character_manager.h"
#include "support/act/group_d_move_rig.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace StaffAct = CharacterAct::HAKAMORI_STAFF_ComBehavior::HakamoriStaffAct;

constexpr int32_t kStaffType = 74;
constexpr int32_t kStaffMoveHakamoriType = 37;
constexpr uint32_t kStaffFlagHit = 0x20;
constexpr uint32_t kStaffFlagVanished = 0x200;
constexpr uint32_t kStaffFlagStanding = 0x200000;

class HakamoriStaffMoveRootTest : public testsupport::GroupDMoveRig {
protected:
    Character::CharacterObject* Staff(bool withHakamori)
    {
        if (withHakamori) {
            EXPECT_NE(SpawnWithoutBehavior(kStaffMoveHakamoriType, Math::Vector4{800.0f, 0.0f, 0.0f, 1.0f}), nullptr);
        }
        return Spawn(kStaffType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    }
    int32_t ModeOf(Character::CharacterObject* c) { return c->blackboard.FindInt(ActKey::Mode); }
};

TEST_F(HakamoriStaffMoveRootTest, AMinuteOfStandingRevivesAndThenDies)
{
    Character::CharacterObject* c = Staff(true);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->flags & kStaffFlagStanding, 0u);
    EXPECT_EQ(c->moveState.mode, 14);
    const int32_t revive = ModeId("HAKAMORI_STAFF_REVIVE_MODE");
    const int64_t revived = StepUntil(c, [&](const StepRecord&) { return ModeOf(c) == revive; }, 4000);
    ASSERT_GE(revived, 0);
    // The first wait's two seconds start the stand again, which counts anew.
    EXPECT_EQ(c->blackboard.FindUInt(ActKey::UpdateCounter), 3600u);
    EXPECT_NEAR(static_cast<double>(revived), 3600.0 + 120.0, 2.0);
    EXPECT_EQ(History(c).back().act, StaffAct::STAND);
    Step();
    EXPECT_EQ(History(c).back().act, StaffAct::DEAD);
    // Reviving, it is hidden at once.
    EXPECT_EQ(c->transparency, 0.0f);
    EXPECT_EQ(History(c).back().opacity, 0.0f);
}

TEST_F(HakamoriStaffMoveRootTest, APhotographKillsItAtOnceAndItFadesOutOfThePass)
{
    Character::CharacterObject* c = Staff(true);
    ASSERT_NE(c, nullptr);
    Steps(10);
    c->flags |= kStaffFlagHit;
    Step();
    const size_t death = History(c).size() - 1;
    EXPECT_EQ(History(c)[death].act, StaffAct::DEAD);
    EXPECT_EQ(History(c)[death].requestedMotion, 1);
    EXPECT_EQ(c->flags & kStaffFlagHit, 0u);
    EXPECT_EQ(c->fade0.fadeOutLength, 1.4f);
    EXPECT_EQ(c->transparency, 1.0f);
    const int64_t gone = StepUntil(c, [](const StepRecord& r) { return (r.flags & kStaffFlagVanished) != 0; }, 200);
    ASSERT_GE(gone, 0);
    EXPECT_NEAR(static_cast<double>(gone - static_cast<int64_t>(death)), 84.0, 1.0);
    EXPECT_EQ(History(c)[gone].opacity, 0.0f);
    EXPECT_TRUE(c->blackboard.FindBool(ActKey::EndActRequest));
    // Out of the pass: no new decision brings "DEAD" back.
    Steps(10);
    for (size_t i = static_cast<size_t>(gone) + 1; i < History(c).size(); ++i)
        EXPECT_EQ(History(c)[i].requestedMotion, -1) << "step " << i;
    EXPECT_TRUE(c->blackboard.FindBool(ActKey::EndActRequest));
}

TEST_F(HakamoriStaffMoveRootTest, WithoutAHakamoriItRevivesAndVanishes)
{
    Character::CharacterObject* c = Staff(false);
    ASSERT_NE(c, nullptr);
    Step();
    EXPECT_EQ(ModeOf(c), ModeId("HAKAMORI_STAFF_REVIVE_MODE"));
    EXPECT_EQ(History(c).back().act, StaffAct::STAND);
    Step();
    EXPECT_EQ(History(c).back().act, StaffAct::DEAD);
    EXPECT_EQ(History(c).back().opacity, 0.0f);
    const int64_t gone = StepUntil(c, [](const StepRecord& r) { return (r.flags & kStaffFlagVanished) != 0; }, 200);
    EXPECT_NEAR(static_cast<double>(gone), 1.0 + 84.0, 1.0);
}

}  // namespace
