// What every player mover shares: the Finder view flag is raised by the
// movers of the acts that show the Finder view and by no other, in the
// first frame of each act and in the frames after it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "act/player/player_move_nodes.h"
#include "act/player/player_names.h"
#include "game/player/player_object.h"
#include "prg/act/player/movers/player_mover_rig.h"

namespace {

using namespace movertest;
namespace Mov = CharacterAct::PLAYER_MoveBehavior;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;

class PlayerMoverCommonTest : public PlayerMoverTest {
protected:
    void SetUp() override
    {
        PlayerMoverTest::SetUp();
        // The movers in the root's order; the stand mover takes the rest.
        movers.push_back(std::make_unique<Mov::PLAYER_MAIN_MoveEvent>());
        movers.push_back(std::make_unique<Mov::PLAYER_MAIN_MoveGrapple>());
        movers.push_back(std::make_unique<Mov::PLAYER_MAIN_MoveEventGrapple>());
        movers.push_back(std::make_unique<Mov::PLAYER_MAIN_MoveDown>());
        movers.push_back(std::make_unique<Mov::PLAYER_MAIN_MoveCrawl>());
        movers.push_back(std::make_unique<Mov::PLAYER_MAIN_MoveFps>());
        movers.push_back(std::make_unique<Mov::PLAYER_MAIN_MoveWalk>());
        movers.push_back(std::make_unique<Mov::PLAYER_MAIN_MoveRun>());
        movers.push_back(std::make_unique<Mov::PLAYER_MAIN_MoveStand>());
    }
    // Runs the mover that takes the act in force.
    void RunMover()
    {
        for (const std::unique_ptr<Mov::Leaf>& mover : movers) {
            if (mover.get() == movers.back().get() || mover->Check(Board())) {
                EXPECT_EQ(mover->Run(Board()), 1);
                return;
            }
        }
    }

    std::vector<std::unique_ptr<Mov::Leaf>> movers;
};

TEST_F(PlayerMoverCommonTest, TheFinderViewFlagIsSetOnlyInTheActsThatShowTheFinderView)
{
    const std::set<int32_t> finderActs = {PlayerAct::CAM_IN_INIT, PlayerAct::CAM_IN,   PlayerAct::CAM_WALK,
                                          PlayerAct::CAM_SHOT,    PlayerAct::CAM_OUT,  PlayerAct::FACE_UP_CAM,
                                          PlayerAct::CRAWL_CAM_IN, PlayerAct::CRAWL_CAM};
    ResolveKeys({0, 1, 60, 61, 62, 63, 92, 111, 112});
    for (int32_t act = 0; act <= PlayerAct::EVENT_GRAPPLE_OUT; ++act) {
        SetMotion(Motion::Plays);
        Board().GetInt(Keys::EventMotionOwnerType) = character->GetType();
        const bool expected = finderActs.count(act) != 0;
        Work().finderViewFlag = 0;
        Enter(act);
        RunMover();
        EXPECT_EQ(Work().finderViewFlag, expected ? 1 : 0) << "act " << act << ", first frame";
        Work().finderViewFlag = 0;
        Continue();
        RunMover();
        EXPECT_EQ(Work().finderViewFlag, expected ? 1 : 0) << "act " << act << ", a later frame";
    }
}

}  // namespace
