// The cutscene rows: starting a pre-rendered movie or an in-game cutscene
// (the movie table's flag decides), the player's act, and the waits.
#include <gtest/gtest.h>

#include <vector>

#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "game/cutscene/prerender_movie_table.h"
#include "system/singleton_ptr.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_camera.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/load_waiter.h"
#include "support/app/game_floor_services_scope.h"
#include "support/game/act_request_behavior.h"
#include "support/game/event_script_rig.h"
#include "support/game/story_rig.h"

namespace {

namespace es = Game::Story::EventScript;

// A pre-rendered movie of the rig's table; every id outside it counts as
// an in-game cutscene.
constexpr int32_t kPrerenderedMovie = 50;
constexpr int32_t kInGameCutscene = 999;

template <class T>
void DropSingleton()
{
    System::SingletonPtr<T>::Holder().Handle(System::SingletonInvalidateEvent{});
}

class CutsceneOpcodesTest : public testsupport::StoryRig {
    // The cutscene managers reach the game through the application's services.
    testsupport::GameFloorServicesScope m_floorServices;
protected:
    void SetUp() override
    {
        StoryRig::SetUp();
        static const Game::PrerenderMovieInfo rows[] = {
            {10, 0, -1, Game::kFadeBlack, 0, 1, 0.0f, 0.0f, 0.0f},
            {kPrerenderedMovie, 0, -1, Game::kFadeBlack, 0, 0, 0.0f, 0.0f, 0.0f},
        };
        Game::SetPrerenderMovieTable(rows, 2);
    }
    void TearDown() override
    {
        Game::SetPrerenderMovieTable(nullptr, 0);
        DropSingleton<Game::IngamePrerenderManager>();
        DropSingleton<Game::IngameRtmManager>();
        DropSingleton<Game::Story::LoadWaiter>();
        StoryRig::TearDown();
    }
    static uint32_t Run(uint32_t opcode, const std::vector<int32_t>& operands)
    {
        testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
        return instruction.Run();
    }
};

// A pre-rendered movie is requested and the thread yields once (3); an
// in-game cutscene that is not ready makes the instruction run again (6).
// Either way the player asks for act 148.
TEST_F(CutsceneOpcodesTest, PlayMovieStartsOrWaits)
{
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_TRUE(testsupport::InstallGhostRigBehavior(0, player));
    EXPECT_EQ(Run(es::kOpPlayMovie, {kPrerenderedMovie}), es::kResultAdvance | es::kResultYield);
    EXPECT_TRUE(Game::IngamePrerenderManager::GetInstance()->IsRequested());
    EXPECT_EQ(testsupport::RequestedActOf(player), es::kPlayMovieAct);

    Character::CharacterObject::RequestAct(player, 0);
    EXPECT_EQ(Run(es::kOpPlayMovie, {kInGameCutscene}), es::kResultRetryLoad);
    EXPECT_EQ(testsupport::RequestedActOf(player), es::kPlayMovieAct);
    EXPECT_EQ(Game::IngameRtmManager::GetInstance()->GetEventId(), Game::IngameRtmManager::kNoEvent)
        << "nothing starts before it is ready";
}

// 333 and 334 reach the cutscene manager only for in-game cutscenes.
TEST_F(CutsceneOpcodesTest, PreloadOnlyForInGameCutscenes)
{
    Game::IngameRtmManager* cutscenes = Game::IngameRtmManager::GetInstance();
    const int32_t before = cutscenes->GetState();
    EXPECT_EQ(Run(es::kOpPreloadCutscene, {kPrerenderedMovie}), es::kResultAdvance);
    EXPECT_EQ(cutscenes->GetState(), before) << "a pre-rendered movie loads nothing here";
    EXPECT_EQ(Run(es::kOpPreloadCutscene, {kInGameCutscene}), es::kResultAdvance);
    EXPECT_EQ(cutscenes->GetEventId(), kInGameCutscene);
    EXPECT_EQ(cutscenes->GetState(), Game::IngameRtmManager::kRequested);
    EXPECT_EQ(Run(es::kOpUnloadCutscene, {kInGameCutscene}), es::kResultAdvance);
    EXPECT_EQ(cutscenes->GetState(), Game::IngameRtmManager::kStop);
    EXPECT_EQ(Run(es::kOpReserveCutsceneSlots, {0, 0}), es::kResultAdvance);
    EXPECT_EQ(cutscenes->GetStageBankEntryCount(), 0);
}

}  // namespace
