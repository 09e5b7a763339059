// Without the player under control the companion turns her head to a near
// player only in motions of kind 0 or 10.
#include <gtest/gtest.h>

#include "prg/character/motion/animation/motion_pack_rig.h"
#include "../../character/recording_model.h"
#include "game/buddy/buddy_character.h"

namespace {

TEST(BuddyMotionLookTest, ANearPlayerIsLookedAtInMotionsOfKind0Or10Only)
{
    testsupport::MotionPackRig rig;
    std::vector<testsupport::RigMotion> motions(3);
    const uint16_t kinds[] = {0, 3, 10};
    const char* clips[] = {"STAND", "RUN", "LOOK"};
    for (uint16_t i = 0; i < 3; ++i) {
        motions[i].clip = clips[i];
        motions[i].row = testsupport::MotionRow(i, static_cast<int16_t>(i), 0, kinds[i]);
    }
    ASSERT_TRUE(rig.Build(motions));
    Game::Player::PlayerObject* player = rig.MakePlayer(0, 1);
    ASSERT_NE(player, nullptr);
    testsupport::RecordingSkeleton head;
    head.SetJoints({0, 11, 12});
    Character::CharacterObject* pc = player->GetCharacter();
    pc->model = head.Model();
    pc->modelOps = &testsupport::RecordingSkeletonOperations();
    Character::CharacterObject* companion = rig.Make(3, 2);
    ASSERT_NE(companion, nullptr);
    Game::Buddy::BuddyWork* work = Game::Buddy::SetBuddyCharacter(companion);
    ASSERT_NE(work, nullptr);

    struct Case {
        int32_t motion;
        bool looks;
    };
    const Case cases[] = {{0, true}, {1, false}, {2, true}};
    for (const Case& c : cases) {
        companion->animation.PlayMotion(c.motion, 0, 0.0f, 1.0f, 0.0f);
        testsupport::MotionPackRig::Frame(companion, 1.0f / 60.0f);
        ASSERT_EQ(companion->animation.GetMotionId(), c.motion);
        work->Update(testsupport::PlayerStep(), companion);
        EXPECT_EQ(companion->lookAt.GetTarget(), c.looks ? pc : nullptr) << "motion " << c.motion;
        EXPECT_EQ(companion->lookAt.pointMode, 0) << "motion " << c.motion;
    }
    Game::Buddy::ClearBuddyCharacter();
    pc->model = nullptr;
    testsupport::ModelCallLog::Get().Take();
}

}  // namespace
