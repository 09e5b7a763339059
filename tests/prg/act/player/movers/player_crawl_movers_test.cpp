// The crawl mover: every crawl act leaves the crawl's motion vector, the
// pad crawls take their speed from the stick and hold the act, the crawl
// ends and turns end by their motion (or the stick in the cancel window),
// the Finder acts show the Finder view and putting it away differs for
// ZAVURO.
#include <gtest/gtest.h>

#include "act/player/player_move_nodes.h"
#include "act/player/player_names.h"
#include "game/player/player_object.h"
#include "prg/act/player/movers/player_mover_rig.h"

namespace {

using namespace movertest;
using CharacterAct::PLAYER_MoveBehavior::PLAYER_MAIN_MoveCrawl;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;

// One step of the animation, in seconds.
constexpr float kCrawlFrame = 0.1f;

class PlayerCrawlMoversTest : public PlayerMoverTest {
protected:
    void SetUp() override
    {
        PlayerMoverTest::SetUp();
        ResolveKeys({0, 96, 97, 99, 100, 101, 103, 104, 105, 110, 111, 112, 113});
    }
};

TEST_F(PlayerCrawlMoversTest, EveryCrawlActLeavesTheCrawlMotionVector)
{
    Params().crawlMotionVector[3] = 0.5f;
    for (int32_t act = PlayerAct::CRAWL; act <= PlayerAct::CRAWL_CAM_OUT; ++act) {
        const float cleared[4] = {};
        character->animation.SetMotionVector(cleared, 7);
        Enter(act);
        Run<PLAYER_MAIN_MoveCrawl>();
        const float* v = character->animation.GetMotionVector();
        EXPECT_EQ(v[0], 0.0f) << act;
        EXPECT_EQ(v[1], 1.0f) << act;
        EXPECT_EQ(v[2], 1.0f) << act;
        EXPECT_EQ(v[3], 0.5f) << act;
        EXPECT_EQ(character->animation.GetMotionVectorMode(), 0) << act;
    }
}

TEST_F(PlayerCrawlMoversTest, APadCrawlTakesItsSpeedFromTheStick)
{
    struct Case {
        int32_t act;
        int32_t key;
        float stick;
        float speed;
    };
    const Case cases[] = {
        {PlayerAct::PAD_CRAWL_WALK, 97, 0.5f, 1.0f},       {PlayerAct::PAD_CRAWL_WALK, 97, 0.0f, 0.5f},
        {PlayerAct::PAD_CRAWL_WALK_BACK, 101, 0.875f, 1.5f}, {PlayerAct::PAD_CRAWL_TO_BACK, 104, 2.0f, 1.5f},
        {PlayerAct::PAD_BACK_TO_CRAWL, 105, 0.3125f, 0.75f},
    };
    Params().crawlPlaybackSpeed = 1.25f;
    Params().crawlBackPlaybackSpeed = 0.75f;
    for (const Case& c : cases) {
        Board().GetFloat(Keys::TargetDistance) = c.stick;
        Timer() = 0.0f;
        Enter(c.act);
        Run<PLAYER_MAIN_MoveCrawl>();
        EXPECT_EQ(Played(), c.key + kResolvedKeyOffset) << c.act;
        EXPECT_NEAR(character->animation.GetBaseSpeed(), c.speed, 1e-6) << c.act;
        const bool back = c.act == PlayerAct::PAD_CRAWL_WALK_BACK || c.act == PlayerAct::PAD_CRAWL_TO_BACK;
        EXPECT_FLOAT_EQ(character->animation.GetSpeed(), back ? 0.75f : 1.25f) << c.act;
        Step(kCrawlFrame);
        EXPECT_NEAR(character->animation.GetPosition(), kCrawlFrame * (back ? 0.75f : 1.25f) * c.speed, 1e-6)
            << c.act << ": the crawl's pace is the playback speed times the stick's";
        EXPECT_EQ(MoveMode(), 8) << c.act;
        EXPECT_FLOAT_EQ(Timer(), 1.0f) << c.act << ": the crawl holds its act";
    }
}

TEST_F(PlayerCrawlMoversTest, CrawlEndsAndTurnsEndByTheirMotionOrTheStick)
{
    for (const int32_t act : {PlayerAct::PAD_CRAWL_WALK_OUT, PlayerAct::MANUAL_CRAWL_BACK_OUT}) {
        SetMotion(Motion::Plays);
        Enter(act);
        Run<PLAYER_MAIN_MoveCrawl>();
        EXPECT_EQ(Played(), (act == PlayerAct::PAD_CRAWL_WALK_OUT ? 99 : 103) + kResolvedKeyOffset) << act;
        Continue();
        Run<PLAYER_MAIN_MoveCrawl>();
        EXPECT_FALSE(EndRequested()) << act;
        SetMotion(Motion::Ended);
        Continue();
        Run<PLAYER_MAIN_MoveCrawl>();
        EXPECT_TRUE(EndRequested()) << act;
    }

    SetMotion(Motion::Plays);
    NextAct() = PlayerAct::PAD_CRAWL_TO_BACK;
    character->animation.changingPermitted = true;
    Board().GetFloat(Keys::TargetDistance) = 0.05f;
    Continue();
    Run<PLAYER_MAIN_MoveCrawl>();
    EXPECT_FALSE(EndRequested()) << "the stick is still";
    Board().GetFloat(Keys::TargetDistance) = 0.5f;
    Continue();
    Run<PLAYER_MAIN_MoveCrawl>();
    EXPECT_TRUE(EndRequested()) << "the stick moves in the cancel window";
}

TEST_F(PlayerCrawlMoversTest, GettingUpBlendsByTheActAndLeavesByTheLeaveRule)
{
    Enter(PlayerAct::CRAWL_TO_STAND);
    Run<PLAYER_MAIN_MoveCrawl>();
    EXPECT_EQ(Played(), 110 + kResolvedKeyOffset);
    EXPECT_FLOAT_EQ(PlayedBlend(), 0.3333333f);
    Enter(PlayerAct::CRAWL_TO_STAND_NO_INTERP);
    Run<PLAYER_MAIN_MoveCrawl>();
    EXPECT_FLOAT_EQ(PlayedBlend(), 0.0f);
    EXPECT_EQ(MoveMode(), 8);
    SetMotion(Motion::Ended);
    Continue();
    Run<PLAYER_MAIN_MoveCrawl>();
    EXPECT_TRUE(EndRequested());
    EXPECT_EQ(Played(), kResolvedKeyOffset);
}

TEST_F(PlayerCrawlMoversTest, TheCrawlFinderActsShowTheFinderView)
{
    for (const int32_t act : {PlayerAct::CRAWL_CAM_IN, PlayerAct::CRAWL_CAM}) {
        Work().finderViewFlag = 0;
        Enter(act);
        Run<PLAYER_MAIN_MoveCrawl>();
        EXPECT_EQ(Work().finderViewFlag, 1) << act;
        EXPECT_EQ(MoveMode(), 0) << act;
        EXPECT_EQ(Played(), (act == PlayerAct::CRAWL_CAM_IN ? 111 : 112) + kResolvedKeyOffset) << act;
    }
    Work().finderViewFlag = 0;
    Enter(PlayerAct::CRAWL_CAM_OUT);
    Run<PLAYER_MAIN_MoveCrawl>();
    EXPECT_EQ(Work().finderViewFlag, 0) << "putting the Finder away is no Finder view";
}

TEST_F(PlayerCrawlMoversTest, PuttingTheFinderAwayEndsByTheMotionExceptForZavuro)
{
    Enter(PlayerAct::CRAWL_CAM_OUT);
    Run<PLAYER_MAIN_MoveCrawl>();
    EXPECT_EQ(Played(), 113 + kResolvedKeyOffset);
    EXPECT_EQ(PlayedMode(), 1);
    EXPECT_FLOAT_EQ(Timer(), 1.0f);
    SetMotion(Motion::Ended);
    Continue();
    Run<PLAYER_MAIN_MoveCrawl>();
    EXPECT_TRUE(EndRequested());

    MakePlayer(3);
    ResolveKeys({96, 113});
    Enter(PlayerAct::CRAWL_CAM_OUT);
    Run<PLAYER_MAIN_MoveCrawl>();
    EXPECT_EQ(Played(), 96 + kResolvedKeyOffset);
    EXPECT_FLOAT_EQ(PlayedBlend(), 0.6666667f);
    EXPECT_FLOAT_EQ(Timer(), 0.6666667f) << "ZAVURO's act runs out by its time";
    EXPECT_EQ(MoveMode(), 8);
}

}  // namespace
