// The rows that set the marks other parts read, the save point and the
// save request.
#include <gtest/gtest.h>

#include <vector>

#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_variables.h"
#include "game/ghost/ghost_manager.h"
#include "game/story/story_manager.h"
#include "support/app/game_system_services_scope.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_rig.h"
#include "support/save/save_folder_scope.h"
#include "system/save/save_data_manager.h"
#include "system/singleton_ptr.h"

namespace {

namespace es = Game::Story::EventScript;
using MarkRowAsm = testsupport::EventScriptAssembler;
using Game::Story::StoryManager;

uint32_t RunMarkRow(uint16_t opcode, const std::vector<int32_t>& operands = {})
{
    testsupport::SingleInstruction instruction(opcode, operands);
    return instruction.Run();
}

class MarkOpcodesTest : public ::testing::Test {
protected:
    // The game's services in the bottom floor, as the game installs them.
    testsupport::GameSystemServicesScope m_systemServices;
    void SetUp() override { ClearMarks(); }
    void TearDown() override
    {
        ClearMarks();
        es::ClearVariables();
    }
    static void ClearMarks()
    {
        StoryManager* story = StoryManager::GetInstance();
        story->SetScriptMarkB(false);
        story->SetScriptMarkC(false);
        es::EventScriptControl::GetInstance()->SetMissionMark(false);
        es::EventScriptControl::GetInstance()->SetMissionMark2(false);
    }
};

TEST_F(MarkOpcodesTest, EachRowSetsItsOwnMark)
{
    struct Case {
        uint16_t opcode;
        bool storyB;
        bool storyC;
        bool controlA;
        bool controlB;
    };
    const Case cases[] = {
        {MarkRowAsm::kSetStoryMarkB, true, false, false, false},
        {MarkRowAsm::kSetStoryMarkC, false, true, false, false},
        {MarkRowAsm::kSetControlMarkA, false, false, true, false},
        {MarkRowAsm::kSetControlMarkB, false, false, false, true},
    };
    StoryManager* story = StoryManager::GetInstance();
    es::EventScriptControl* control = es::EventScriptControl::GetInstance();
    for (const Case& c : cases) {
        ClearMarks();
        EXPECT_EQ(RunMarkRow(c.opcode), es::kResultAdvance) << c.opcode;
        EXPECT_EQ(story->GetScriptMarkB(), c.storyB) << c.opcode;
        EXPECT_EQ(story->GetScriptMarkC(), c.storyC) << c.opcode;
        EXPECT_EQ(control->GetMissionMark(), c.controlA) << c.opcode;
        EXPECT_EQ(control->GetMissionMark2(), c.controlB) << c.opcode;
        // The scenes read the control's marks through the story manager.
        EXPECT_EQ(story->GetMissionMark(), c.controlA) << c.opcode;
        EXPECT_EQ(story->GetMissionMark2(), c.controlB) << c.opcode;
    }
}

// 302 writes variable 0 before the collect, so the live game data holds the
// new save point; 303 refused while a save runs still goes on; without a
// save manager both only go on.
TEST_F(MarkOpcodesTest, SavePointIsInTheCollectedData)
{
    EXPECT_EQ(RunMarkRow(MarkRowAsm::kSetSavePoint, {12}), es::kResultAdvance);
    EXPECT_EQ(es::GetVariable(es::kStoryStepVariable), 12);
    EXPECT_EQ(RunMarkRow(MarkRowAsm::kSaveProgress), es::kResultAdvance);

    testsupport::SaveFolderScope folder;
    System::SaveDataManager* saves = System::SaveDataManager::Create();
    saves->SetRunWorkersInline(true);
    EXPECT_EQ(RunMarkRow(MarkRowAsm::kSetSavePoint, {77}), es::kResultAdvance);
    EXPECT_EQ(saves->GetLastSavePoint(), 77);
    EXPECT_EQ(es::GetVariable(es::kStoryStepVariable), 77);
    EXPECT_EQ(RunMarkRow(MarkRowAsm::kSaveProgress), es::kResultAdvance);
    EXPECT_EQ(saves->GetRequestState(), System::SaveDataManager::kStateSaveGame);
    EXPECT_FALSE(saves->RequestSave()) << "a request runs";
    EXPECT_EQ(RunMarkRow(MarkRowAsm::kSaveProgress), es::kResultAdvance);
    for (int steps = 0; steps < 100 && saves->IsBusy(); ++steps)
        saves->UpdateRequest();
    EXPECT_EQ(saves->GetRequestState(), System::SaveDataManager::kStateFinished);
    saves->Release();
    // The save collected the game data and so made the ghost manager: a
    // later test must find none rather than this test's.
    System::SingletonPtr<Game::Ghost::GhostManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

}  // namespace
