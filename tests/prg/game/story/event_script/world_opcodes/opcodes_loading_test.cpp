// The loading rows over real banks, the load waiter and the stage-area
// manager: which bank and slot each load and release reaches (bank 3 none),
// the waits that stay while loading runs, and the stage-area modes and
// scripted lists with the substitute ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "system/pause_manager.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "game/story/event_script/core_opcodes/core_opcodes.h"
#include "game/story/event_script/world_opcodes/opcodes_world.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/load_waiter.h"
#include "qmgl/collision/collision_system.h"
#include "support/app/game_floor_services_scope.h"
#include "support/loadset/bank_rig.h"
#include "support/game/event_script_rig.h"
#include "support/recording_allocator.h"
#include "system/game_stage_manager.h"
#include "system/stage_area_data.h"
#include "system/stage_area_manager.h"

namespace {

namespace es = Game::Story::EventScript;
using Game::BankManager;

// Character type 8 lives in load set 11 (three slots), type 6 in set 13.
constexpr int32_t kRowThreeSlotType = 8;
constexpr int32_t kRowThreeSlotSet = 11;
constexpr int32_t kRowOneSlotType = 6;
constexpr int32_t kRowOneSlotSet = 13;
// A load group of two sets, two slots.
constexpr int32_t kRowGroup = 3;
const System::LoadGroupRow kRowGroups[] = {{kRowGroup, 2, {12, 13, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}}};

uint32_t RunLoadRow(uint32_t opcode, const std::vector<int32_t>& operands)
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
    return instruction.Run();
}

class LoadingOpcodesTest : public testsupport::BankRig {
    // The cutscene managers reach the game through the application's services.
    testsupport::GameFloorServicesScope m_floorServices;
protected:
    void SetUp() override
    {
        BankRig::SetUp();
        Game::BgBankManager::GetInstance()->Initialize(64 * 1024, 4 * 64 * 1024, 4);
        Game::StageBankManager::GetInstance()->Initialize(64 * 1024, 4 * 64 * 1024, 4);
        Game::CharacterBankManager::GetInstance()->Initialize(64 * 1024, 8 * 64 * 1024, 8);
        System::SetLoadGroupTable(kRowGroups, 1);
        Game::Story::LoadWaiter::GetInstance()->Init();
    }
    void TearDown() override
    {
        Game::Story::LoadWaiter::GetInstance()->CancelAll();
        Drop<Game::Story::LoadWaiter>();
        Drop<Game::IngameRtmManager>();
        Drop<Game::IngamePrerenderManager>();
        Drop<Game::PauseManager>();
        BankRig::TearDown();
    }
    static bool SlotHolds(BankManager& bank, int32_t slot, int32_t set)
    {
        System::LoadsetList ids;
        bank.CopySlotIds(slot, ids);
        return std::find(ids.begin(), ids.end(), set) != ids.end();
    }
};

TEST_F(LoadingOpcodesTest, LoadsAndReleasesReachTheNamedBankAndSlot)
{
    BankManager* banks[] = {Game::BgBankManager::GetInstance(), Game::StageBankManager::GetInstance(),
                            Game::CharacterBankManager::GetInstance()};
    for (int32_t bank = 0; bank < 3; ++bank) {
        EXPECT_EQ(RunLoadRow(es::kOpLoadCharacterToSlot, {kRowOneSlotType, bank, 1}), es::kResultAdvance);
        EXPECT_TRUE(SlotHolds(*banks[bank], 1, kRowOneSlotSet)) << bank;
        EXPECT_EQ(RunLoadRow(es::kOpReleaseBankSlot, {bank, 1}), es::kResultAdvance);
        EXPECT_TRUE(banks[bank]->IsSlotFree(1)) << bank;
    }
    EXPECT_EQ(RunLoadRow(es::kOpLoadCharacterToSlot, {kRowThreeSlotType, 2, 4}), es::kResultAdvance);
    EXPECT_TRUE(SlotHolds(*banks[2], 4, kRowThreeSlotSet));

    for (int32_t bank : {3, -1}) {
        EXPECT_EQ(RunLoadRow(es::kOpLoadCharacterToSlot, {kRowOneSlotType, bank, 0}), es::kResultAdvance) << bank;
        EXPECT_EQ(RunLoadRow(es::kOpLoadGroupToSlot, {kRowGroup, bank, 0}), es::kResultAdvance) << bank;
    }
    for (BankManager* bank : banks)
        EXPECT_TRUE(bank->IsSlotFree(0)) << "bank 3 and -1 name no bank";

    constexpr int32_t kTypeWithoutLoadSet = 9999;
    EXPECT_EQ(RunLoadRow(es::kOpLoadCharacterToSlot, {kTypeWithoutLoadSet, 2, 5}), es::kResultAdvance);
    EXPECT_TRUE(banks[2]->IsSlotFree(5)) << "a type without a load set loads nothing";

    EXPECT_EQ(RunLoadRow(es::kOpLoadGroupToSlot, {kRowGroup, 0, 2}), es::kResultAdvance);
    System::LoadsetList group;
    System::AppendLoadsetGroup(kRowGroup, group);
    EXPECT_TRUE(banks[0]->IsLoadsetListRequested(group, 0));
    EXPECT_EQ(RunLoadRow(es::kOpReleaseGroup, {kRowGroup, 1}), es::kResultAdvance) << "not in that bank";
    EXPECT_TRUE(banks[0]->IsLoadsetListRequested(group, 0));
    EXPECT_EQ(RunLoadRow(es::kOpReleaseGroup, {kRowGroup, 0}), es::kResultAdvance);
    EXPECT_TRUE(banks[0]->IsReleaseQueued(group, 0) || !banks[0]->IsLoadsetListRequested(group, 0));
}

// A wait stays (no time counted) while loading runs for the thing asked for
// and goes on once nothing is loading.
TEST_F(LoadingOpcodesTest, WaitsStayWhileLoadingRuns)
{
    EXPECT_EQ(RunLoadRow(es::kOpWaitCharacterLoad, {kRowThreeSlotType}), es::kResultAdvance) << "nothing loads";
    EXPECT_EQ(RunLoadRow(es::kOpWaitGroupLoad, {kRowGroup}), es::kResultAdvance);
    EXPECT_EQ(RunLoadRow(es::kOpWaitCharacterBankSet, {0}), es::kResultAdvance);
    EXPECT_EQ(RunLoadRow(es::kOpWaitMovieLoad, {5}), es::kResultAdvance);
    EXPECT_EQ(Game::Story::LoadWaiter::GetInstance()->GetWaitBits(), 0u);

    // 266 asks the character bank set for the id; 269 then waits for it.
    EXPECT_EQ(RunLoadRow(es::kOpRequestCharacterBankSet, {3}), es::kResultAdvance);
    EXPECT_EQ(Game::GetCharacterBankSetId(), 3);
    EXPECT_EQ(RunLoadRow(es::kOpWaitCharacterBankSet, {3}), es::kResultRetryLoad);
    Game::Story::LoadWaiter::GetInstance()->CancelAll();
    Game::ResetCharacterBankSet();

    ASSERT_NE(Game::CharacterBankManager::GetInstance()->LoadLoadsetToSlot(kRowThreeSlotSet, -1, 3, 0), 0u);
    EXPECT_EQ(RunLoadRow(es::kOpWaitCharacterLoad, {kRowThreeSlotType}), es::kResultRetryLoad);
    EXPECT_EQ(RunLoadRow(es::kOpWaitCharacterLoad, {kRowThreeSlotType}), es::kResultRetryLoad) << "asked again";
    EXPECT_EQ(Game::Story::LoadWaiter::GetInstance()->GetWaitBits(), Game::Story::LoadWaiter::kWaitCharacter);

    Game::BankManager& bank = *Game::CharacterBankManager::GetInstance();
    testsupport::g_readyIndices.insert(kRowThreeSlotSet);
    ASSERT_TRUE(StepUntil(bank, [&] { return bank.IsLoadsetLoaded(kRowThreeSlotSet, 0) && !bank.HasQueuedCommands(); }));
    Game::Story::LoadWaiter::GetInstance()->Update();
    EXPECT_EQ(RunLoadRow(es::kOpWaitCharacterLoad, {kRowThreeSlotType}), es::kResultAdvance);
}

class StageAreaOpcodesTest : public testsupport::BankRig {
protected:
    void SetUp() override
    {
        BankRig::SetUp();
        Game::BgBankManager::GetInstance()->Initialize(64 * 1024, 4 * 64 * 1024, 4);
        Game::StageBankManager::GetInstance()->Initialize(64 * 1024, 3 * 64 * 1024, 3);
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        m_areas = Game::StageAreaManager::GetInstance();
        m_areas->Initialize();
        ASSERT_NE(m_areas->GetEventArea(), nullptr);
    }
    void TearDown() override
    {
        es::GetStoryFlags().Set(es::kStageSubstituteFlag, false);
        m_areas->Reset();
        Drop<Game::StageAreaManager>();
        Game::GameStage::GameStageManager::GetInstance()->Finalize();
        Drop<Game::GameStage::GameStageManager>();
        Drop<Game::PauseManager>();
        if (m_system != nullptr)
            m_system->ReleaseReference();
        BankRig::TearDown();
    }
    std::vector<uint32_t> Loads(bool background) const
    {
        std::vector<uint32_t> ids;
        const Game::StageArea* area = m_areas->GetEventArea();
        for (const Game::StageAreaLoad& load : background ? area->backgroundLoads : area->stageLoads)
            ids.push_back(load.stageId * 10 + load.isView);
        return ids;
    }

    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    Game::StageAreaManager* m_areas = nullptr;
};

TEST_F(StageAreaOpcodesTest, ModesAndScriptedListsWithSubstituteIds)
{
    EXPECT_EQ(RunLoadRow(es::kOpStageAreasMode1, {}), es::kResultAdvance);
    EXPECT_EQ(m_areas->GetMode(), Game::StageAreaManager::kFollowCamera);

    EXPECT_EQ(RunLoadRow(es::kOpStageAreasScripted, {5, 1, 6, 0, 7, 1, 8, 0}), es::kResultAdvance);
    EXPECT_EQ(m_areas->GetMode(), Game::StageAreaManager::kEventMode);
    EXPECT_EQ(Loads(true), (std::vector<uint32_t>{51})) << "entry A: the first list, flag as the view mark";
    EXPECT_EQ(Loads(false), (std::vector<uint32_t>{60, 71, 80}));

    // With story flag 562 the ids go through the substitute table.
    constexpr uint32_t kKey = 0x01EE71E5u;
    constexpr uint32_t kSubstitute = 0x00B04745u;
    es::GetStoryFlags().Set(es::kStageSubstituteFlag, true);
    EXPECT_EQ(RunLoadRow(es::kOpStageAreasScripted, {static_cast<int32_t>(kKey), 0, 9, 1, 0, 0, 0, 0}),
              es::kResultAdvance);
    ASSERT_EQ(m_areas->GetEventArea()->backgroundLoads.size(), 1u);
    EXPECT_EQ(m_areas->GetEventArea()->backgroundLoads[0].stageId, kSubstitute);
    EXPECT_EQ(m_areas->GetEventArea()->stageLoads[0].stageId, 9u);

    EXPECT_EQ(RunLoadRow(es::kOpStageAreasMode0, {}), es::kResultAdvance);
    EXPECT_EQ(m_areas->GetMode(), Game::StageAreaManager::kFollowPlayer);
}

}  // namespace
