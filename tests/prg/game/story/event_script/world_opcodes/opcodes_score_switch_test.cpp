// The player's mark B is the score switch of a scripted stretch: while an
// event script holds it set, a Finder shot scores nothing, and neither the
// story's total nor the player's points grow.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/finder/finder_state.h"
#include "game/player/player_object.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_player.h"
#include "game/story/story_manager.h"
#include "item/inventory/item_state.h"
#include "prg/game/finder/finder_rig.h"
#include "prg/game/player/player_rig.h"
#include "support/game/event_script_rig.h"
#include "support/item/item_manager_scope.h"

namespace {

namespace es = Game::Story::EventScript;
using Game::Player::PlayerObject;

uint32_t RunMarkB(int32_t flag)
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(es::kOpSetPlayerMarkB), {flag});
    return instruction.Run();
}

TEST(OpcodesScoreSwitch, MarkBKeepsTheFinderShotsFromScoring)
{
    testsupport::PlayerRig rig;
    testsupport::ItemManagerScope items;
    findertest::ScriptedFinderIo io;
    PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    Item::ItemState* inventory = Item::ItemState::GetInstance();
    const int32_t totalBefore = story->GetScore();
    const int32_t pointsBefore = inventory->GetPoints();
    // A shot in a special chain scores its grade's bits alone.
    auto shoot = [player] {
        Game::Player::FinderState& finder = player->GetFinder();
        finder.chainActive = true;
        finder.chainTimer = 50.0f;
        finder.EvaluateShot(player, true, nullptr, nullptr);
        return finder.score;
    };

    struct Step {
        const char* name;
        int32_t flag;
        float score;
        int32_t added;  // to the story's total and the player's points
    };
    const Step steps[] = {
        {"set: no score", 1, 0.0f, 0},
        {"any non-zero sets it", 7, 0.0f, 0},
        {"cleared: the shot scores", 0, 200.0f, 200},
    };
    int32_t added = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(RunMarkB(s.flag), es::kResultAdvance);
        EXPECT_FLOAT_EQ(shoot(), s.score);
        added += s.added;
        EXPECT_EQ(story->GetScore(), totalBefore + added);
        EXPECT_EQ(inventory->GetPoints(), pointsBefore + added);
    }
    story->AddTotalScore(-added);
    inventory->SetPoints(pointsBefore);
}

}  // namespace
