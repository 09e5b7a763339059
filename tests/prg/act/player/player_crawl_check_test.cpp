// Crawling: the first step takes a quarter turn either way, the crawl on
// turns at the turn limit; and the Finder acts of the crawl, the Finder walk
// and lying face up are ended by a new Finder press or by action 55.
#include <gtest/gtest.h>

#include <cmath>

#include "act/player/player_com_nodes.h"
#include "act/player/player_names.h"
#include "prg/act/player/player_decision_rig.h"

namespace decisiontest {
namespace {

using CharacterAct::PLAYER_ComBehavior::PLAYER_MAIN_ActCheckCrawl;
using CharacterAct::PLAYER_ComBehavior::PLAYER_MAIN_ActCheckDown;
using CharacterAct::PLAYER_ComBehavior::PLAYER_MAIN_ActCheckMoveFps;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;

constexpr float kDegree = 0.017453292f;
constexpr int32_t kActionFinderOut = 55;

class PlayerCrawlCheckTest : public PlayerDecisionTest {
protected:
    // The stick pushed `degrees` away from the facing (+z).
    void Stick(float degrees)
    {
        Work().facing = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
        Work().moveStick = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
        Work().cameraMoveDir = Math::Vector4{std::sin(degrees * kDegree), 0.0f, std::cos(degrees * kDegree), 0.0f};
    }
};

TEST_F(PlayerCrawlCheckTest, TheFirstStepTakesAQuarterTurnAndTheCrawlTheTurnLimit)
{
    struct Case {
        const char* name;
        int32_t act;
        float degrees;
        int32_t next;
    };
    const Case cases[] = {
        {"first step ahead", PlayerAct::CRAWL, 89.5f, PlayerAct::PAD_CRAWL_WALK},
        {"first step behind", PlayerAct::CRAWL, 90.5f, PlayerAct::PAD_CRAWL_TO_BACK},
        {"first step backward, ahead", PlayerAct::CRAWL_BACK, -89.5f, PlayerAct::PAD_BACK_TO_CRAWL},
        {"first step backward, behind", PlayerAct::CRAWL_BACK, 91.0f, PlayerAct::PAD_CRAWL_WALK_BACK},
        {"crawling back, within the turn limit", PlayerAct::PAD_CRAWL_WALK_BACK, 88.0f, PlayerAct::PAD_BACK_TO_CRAWL},
        {"crawling back, past the turn limit", PlayerAct::PAD_CRAWL_WALK_BACK, 89.5f, PlayerAct::PAD_CRAWL_WALK_BACK},
        {"crawling on, beyond the wide limit", PlayerAct::PAD_CRAWL_WALK, 131.0f, PlayerAct::PAD_CRAWL_TO_BACK},
        {"crawling on, between the limits", PlayerAct::PAD_CRAWL_WALK_OUT, 100.0f, PlayerAct::PAD_CRAWL_WALK_OUT},
        {"crawling on, ahead again", PlayerAct::PAD_CRAWL_WALK_OUT, 10.0f, PlayerAct::PAD_CRAWL_WALK_OUT},
        {"crawling back out, beyond the wide limit", PlayerAct::PAD_CRAWL_WALK_BACK_OUT, -140.0f,
         PlayerAct::PAD_CRAWL_WALK_BACK},
    };
    for (const Case& c : cases) {
        NextAct() = c.act;
        Ended() = false;
        Stick(c.degrees);
        Run<PLAYER_MAIN_ActCheckCrawl>();
        EXPECT_EQ(NextAct(), c.next) << c.name;
    }
}

TEST_F(PlayerCrawlCheckTest, AStillStickStopsTheCrawlWalk)
{
    const int32_t walks[][2] = {{PlayerAct::PAD_CRAWL_WALK, PlayerAct::PAD_CRAWL_WALK_OUT},
                                {PlayerAct::PAD_CRAWL_WALK_OUT, PlayerAct::PAD_CRAWL_WALK_OUT},
                                {PlayerAct::PAD_CRAWL_WALK_BACK, PlayerAct::PAD_CRAWL_WALK_BACK_OUT},
                                {PlayerAct::CRAWL, PlayerAct::CRAWL}};
    for (const auto& w : walks) {
        NextAct() = w[0];
        Ended() = false;
        Work().moveStick = Math::Vector4{};
        Run<PLAYER_MAIN_ActCheckCrawl>();
        EXPECT_EQ(NextAct(), w[1]) << w[0];
    }
    NextAct() = PlayerAct::PAD_CRAWL_WALK_OUT;
    Ended() = true;
    Run<PLAYER_MAIN_ActCheckCrawl>();
    EXPECT_EQ(NextAct(), PlayerAct::CRAWL) << "its end lies down in the crawl";
}

TEST_F(PlayerCrawlCheckTest, TheFinderComesUpInTheCrawl)
{
    Work().finderPressed = 1;
    NextAct() = PlayerAct::CRAWL;
    Run<PLAYER_MAIN_ActCheckCrawl>();
    EXPECT_EQ(NextAct(), PlayerAct::CRAWL_CAM_IN);
    player->SetControlMode(false);
    NextAct() = PlayerAct::CRAWL;
    Run<PLAYER_MAIN_ActCheckCrawl>();
    EXPECT_EQ(NextAct(), PlayerAct::CRAWL) << "not without the Finder permission";
}

TEST_F(PlayerCrawlCheckTest, ANewFinderPressOrAction55PutsTheFinderAway)
{
    struct Case {
        int32_t act;
        int32_t away;
        int32_t (PlayerCrawlCheckTest::*run)();
    };
    const Case cases[] = {
        {PlayerAct::CAM_WALK, PlayerAct::CAM_OUT, &PlayerCrawlCheckTest::Run<PLAYER_MAIN_ActCheckMoveFps>},
        {PlayerAct::FACE_UP_CAM, PlayerAct::FACE_UP_CAM_OUT, &PlayerCrawlCheckTest::Run<PLAYER_MAIN_ActCheckDown>},
        {PlayerAct::CRAWL_CAM, PlayerAct::CRAWL_CAM_OUT, &PlayerCrawlCheckTest::Run<PLAYER_MAIN_ActCheckCrawl>},
    };
    for (const Case& c : cases) {
        Hold({});
        NextAct() = c.act;
        Ended() = false;
        Work().finderPressed = 0;
        (this->*c.run)();
        EXPECT_EQ(NextAct(), c.act) << c.act << ": nothing pressed keeps the act";

        Work().finderPressed = 1;
        (this->*c.run)();
        EXPECT_EQ(NextAct(), c.away) << c.act << ": the Finder press";

        NextAct() = c.act;
        Work().finderPressed = 0;
        Hold({kActionFinderOut});
        (this->*c.run)();
        EXPECT_EQ(NextAct(), c.away) << c.act << ": action 55";
        Hold({});
    }
}

}  // namespace
}  // namespace decisiontest
