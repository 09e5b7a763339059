// A Finder part the story switches off by its event operation: off for the
// rest of the run, on again at the next run's set-up, and the player's own
// choice from the customisation menu (and what a save writes of it) is left
// as it was throughout.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "prg/app/ingame/ingame_scene_rig.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/story/event_script/world_opcodes/opcodes_world.h"
#include "support/game/event_script_rig.h"
#include "system/singleton_ptr.h"

namespace {

namespace es = Game::Story::EventScript;
using Game::Player::FinderCustomizeManager;

void ForgetFinderCustomisation()
{
    System::SingletonPtr<FinderCustomizeManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

// The customisation's saved bytes, as a save would write them.
std::vector<uint8_t> SavedBytes()
{
    std::vector<uint8_t> block(FinderCustomizeManager::kSaveOffset + FinderCustomizeManager::kSaveSize, 0);
    FinderCustomizeManager::GetInstance()->WriteSave(block.data());
    return block;
}

uint32_t RunPartMark(int32_t part, int32_t flag)
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(es::kOpSetFinderPartMark), {part, flag});
    return instruction.Run();
}

class IngameRunFinderPartsTest : public testsupport::IngameSceneRig {
protected:
    void SetUp() override
    {
        IngameSceneRig::SetUp();
        ForgetFinderCustomisation();
    }
    void TearDown() override
    {
        IngameSceneRig::TearDown();
        ForgetFinderCustomisation();
    }
};

TEST_F(IngameRunFinderPartsTest, TheStorySwitchesAPartOffForTheRunAndLeavesThePlayersChoice)
{
    constexpr int32_t kPart = 3;
    FinderCustomizeManager* finder = FinderCustomizeManager::GetInstance();
    finder->SetPartOwned(kPart, true);
    finder->SetPartEnabled(kPart, true);
    ASSERT_NE(MakeScene(), nullptr);
    ASSERT_TRUE(finder->IsPartActive(kPart));
    const std::vector<uint8_t> saved = SavedBytes();

    EXPECT_EQ(RunPartMark(kPart, 1), es::kResultAdvance);
    EXPECT_FALSE(finder->IsPartActive(kPart)) << "switched off by the story";
    EXPECT_EQ(SavedBytes(), saved) << "the player's choice is not the story's";
    EXPECT_EQ(RunPartMark(kPart, 0), es::kResultAdvance);
    EXPECT_TRUE(finder->IsPartActive(kPart)) << "and back on";

    RunPartMark(kPart, 1);
    m_scene->EndRun();
    m_scene->BeginRun();
    EXPECT_TRUE(finder->IsPartActive(kPart)) << "the next run begins with the part on";
    EXPECT_EQ(SavedBytes(), saved);

    // A part the player switched off stays off whatever the story does.
    finder->SetPartEnabled(kPart, false);
    RunPartMark(kPart, 0);
    EXPECT_FALSE(finder->IsPartActive(kPart));
    RunPartMark(kPart, 1);
    m_scene->EndRun();
    m_scene->BeginRun();
    EXPECT_FALSE(finder->IsPartActive(kPart)) << "the player's own switch";

    // Positions outside the five parts change nothing and go on.
    const std::vector<uint8_t> before = SavedBytes();
    EXPECT_EQ(RunPartMark(5, 1), es::kResultAdvance);
    EXPECT_EQ(RunPartMark(-1, 1), es::kResultAdvance);
    EXPECT_EQ(SavedBytes(), before);
}

}  // namespace
