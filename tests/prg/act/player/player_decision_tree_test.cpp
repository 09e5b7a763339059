// The player's decisions inside the behaviour host: the act timer's count
// down and its end, the never-ending timer, an end request, the decision
// mode coming back as a mode id, and macro requests made by global id.
#include <gtest/gtest.h>

#include "act/behavior_factories.h"
#include "act/player/player_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "prg/act/player/player_decision_rig.h"

namespace decisiontest {
namespace {

namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;

// The act timer's value for an act that never runs out.
constexpr float kNeverEnds = 3.4028235e38f;
constexpr int32_t kMacroFaceUp = 15;

class PlayerDecisionTreeTest : public PlayerDecisionTest {
protected:
    void SetUp() override
    {
        PlayerDecisionTest::SetUp();
        ASSERT_TRUE(CharacterAct::CreateBehaviorForType(character->GetType(), character));
        host = static_cast<Character::ActMacroDataBehavior*>(character->behavior);
    }
    void Decide(float dt) { host->Decide(&Board(), character, dt); }
    int32_t CurrentAct() { return Board().FindInt(Keys::CurrentAct); }

    Character::ActMacroDataBehavior* host = nullptr;
};

TEST_F(PlayerDecisionTreeTest, TheActTimerCountsDownAndItsEndIsSeenOnce)
{
    ASSERT_EQ(CurrentAct(), PlayerAct::STAND);
    Timer() = 1.0f;
    Decide(0.5f);
    EXPECT_FALSE(Board().FindBool(Keys::ActEnded));
    EXPECT_FLOAT_EQ(Timer(), 1.0f) << "the stand holds itself";
    Decide(1.0f);
    EXPECT_TRUE(Board().FindBool(Keys::ActEnded)) << "the timer ran out";
    EXPECT_EQ(CurrentAct(), PlayerAct::STAND);
    Decide(0.5f);
    EXPECT_FALSE(Board().FindBool(Keys::ActEnded));
}

TEST_F(PlayerDecisionTreeTest, ANeverEndingTimerNeverRunsOutButAnEndRequestEndsTheAct)
{
    // The forced prod loop: its checker keeps it without a hold.
    Board().GetInt(Keys::CurrentAct) = PlayerAct::EVENT_PROD_FORCE_LOOP;
    Timer() = kNeverEnds;
    for (int32_t frame = 0; frame < 3; ++frame) {
        Decide(1.0e30f);
        EXPECT_FALSE(Board().FindBool(Keys::ActEnded)) << frame;
        EXPECT_EQ(Timer(), kNeverEnds) << frame;
        EXPECT_EQ(CurrentAct(), PlayerAct::EVENT_PROD_FORCE_LOOP) << frame;
    }
    Board().GetBool(Keys::EndActRequest) = true;
    Decide(0.0f);
    EXPECT_TRUE(Board().FindBool(Keys::ActEnded));
    EXPECT_FALSE(Board().FindBool(Keys::EndActRequest));
    EXPECT_EQ(Timer(), 0.0f);
}

TEST_F(PlayerDecisionTreeTest, TheDecisionModeComesBackAsAModeId)
{
    Decide(1.0f / 60.0f);
    ASSERT_NE(host->decideModes.GetId(0), -1) << "PLAYER_ETC has a mode id";
    EXPECT_EQ(Board().FindInt(Keys::ModeIndex), host->decideModes.GetId(0));
}

TEST_F(PlayerDecisionTreeTest, AMacroRequestedByGlobalIdChoosesTheAct)
{
    Board().GetInt(Keys::MacroIndex) = host->macros.GetId(kMacroFaceUp);
    Decide(1.0f / 60.0f);
    EXPECT_EQ(CurrentAct(), PlayerAct::FACE_UP);
    EXPECT_TRUE(Board().FindBool(Keys::ActEnded)) << "the act changed";
    EXPECT_EQ(Board().FindInt(Keys::MacroIndex), -1);
}

}  // namespace
}  // namespace decisiontest
