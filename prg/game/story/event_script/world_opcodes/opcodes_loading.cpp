// The loading rows: bank slots and load groups (262-266), the load
// waiter's waits (267-270) and the stage-area manager's modes and scripted
// lists (271-273).
#include "game/story/event_script/core_opcodes/core_opcodes.h"
#include "game/cutscene/prerender_movie_table.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_world.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/load_waiter.h"
#include "system/bank/bank_kinds.h"
#include "system/bank/bank_set.h"
#include "system/bank/character_bank_manager.h"
#include "system/bank/load_groups.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/loadset_list.h"
#include "system/stage_area_manager.h"

namespace Game::Story::EventScript {
namespace {

// Bank operands: 0 background, 1 stage, 2 character; others name none.
constexpr int32_t kBackgroundBank = 0;
constexpr int32_t kStageBank = 1;
constexpr int32_t kCharacterBank = 2;
// The instance every story load goes under.
constexpr uint32_t kStoryLoadInstance = 0;

BankManager* BankOf(int32_t bank)
{
    switch (bank) {
    case kBackgroundBank:
        return BgBankManager::GetInstance();
    case kStageBank:
        return StageBankManager::GetInstance();
    case kCharacterBank:
        return CharacterBankManager::GetInstance();
    default:
        return nullptr;
    }
}

uint32_t LoadCharacterToSlot(ScriptThread* thread)
{
    BankManager* bank = BankOf(thread->GetOperand(2));
    if (bank == nullptr)
        return kResultAdvance;
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    const int32_t loadSet = ids->FindCharacterLoadSet(thread->GetOperand(1));
    bank->LoadLoadsetToSlot(loadSet, thread->GetOperand(3), ids->GetSlotCount(loadSet), kStoryLoadInstance);
    return kResultAdvance;
}

uint32_t ReleaseBankSlot(ScriptThread* thread)
{
    if (BankManager* bank = BankOf(thread->GetOperand(1)))
        bank->ReleaseSlot(thread->GetOperand(2));
    return kResultAdvance;
}

uint32_t LoadGroupToSlot(ScriptThread* thread)
{
    BankManager* bank = BankOf(thread->GetOperand(2));
    if (bank == nullptr)
        return kResultAdvance;
    System::LoadsetList list;
    const int32_t slotCount = System::AppendLoadsetGroup(thread->GetOperand(1), list);
    bank->LoadLoadsetListToSlot(list, thread->GetOperand(3), slotCount, kStoryLoadInstance);
    return kResultAdvance;
}

uint32_t ReleaseGroup(ScriptThread* thread)
{
    BankManager* bank = BankOf(thread->GetOperand(2));
    if (bank == nullptr)
        return kResultAdvance;
    System::LoadsetList list;
    System::AppendLoadsetGroup(thread->GetOperand(1), list);
    bank->ReleaseLoadsetList(list, kStoryLoadInstance);
    return kResultAdvance;
}

uint32_t RequestCharacterBankSetRow(ScriptThread* thread)
{
    RequestCharacterBankSet(static_cast<uint16_t>(thread->GetOperand(1)));
    return kResultAdvance;
}

// 267-270: stay (no time counted) while the waiter waits.
uint32_t WaitCharacterLoad(ScriptThread* thread)
{
    const int32_t id = thread->GetOperand(1);
    if (LoadWaiter::GetInstance()->WaitForCharacter(id))
        return kResultRetryLoad;
    return kResultAdvance;
}

uint32_t WaitGroupLoad(ScriptThread* thread)
{
    const int32_t group = thread->GetOperand(1);
    if (LoadWaiter::GetInstance()->WaitForLoadGroup(group))
        return kResultRetryLoad;
    return kResultAdvance;
}

uint32_t WaitCharacterBankSet(ScriptThread* thread)
{
    const int32_t id = thread->GetOperand(1);
    if (LoadWaiter::GetInstance()->WaitForBankSet(id))
        return kResultRetryLoad;
    return kResultAdvance;
}

uint32_t WaitMovieLoad(ScriptThread* thread)
{
    const int32_t movie = thread->GetOperand(1);
    LoadWaiter* waiter = LoadWaiter::GetInstance();
    if (GetPrerenderMovieFlag(movie) != 0) {
        if (waiter->WaitForCutscene(movie))
            return kResultRetryLoad;
    } else {
        if (waiter->WaitForPreRender(movie))
            return kResultRetryLoad;
    }
    return kResultAdvance;
}

template <int32_t kMode>
uint32_t SetStageAreaMode(ScriptThread*)
{
    StageAreaManager::GetInstance()->SetMode(kMode);
    return kResultAdvance;
}

// Operands 1-8: four (stage id, flag) pairs; the first is the first-entry
// list's, the others go to the further-entries list.
uint32_t StageAreasScripted(ScriptThread* thread)
{
    constexpr int32_t kPairs = 4;
    StageAreaManager* areas = StageAreaManager::GetInstance();
    areas->SetMode(StageAreaManager::kEventMode);
    areas->ClearEventLoads();
    const bool substitute = GetStoryFlags().Get(kStageSubstituteFlag);
    for (int32_t pair = 0; pair < kPairs; ++pair) {
        uint32_t stage = static_cast<uint32_t>(thread->GetOperand(1 + 2 * pair));
        if (substitute)
            stage = MapSubstituteId(stage);
        areas->AddEventLoad(stage, thread->GetOperand(2 + 2 * pair) != 0, pair == 0);
    }
    areas->RequestEventAreaLoads();
    return kResultAdvance;
}

}  // namespace

void InstallLoadingHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpLoadCharacterToSlot, LoadCharacterToSlot},
        {kOpReleaseBankSlot, ReleaseBankSlot},
        {kOpLoadGroupToSlot, LoadGroupToSlot},
        {kOpReleaseGroup, ReleaseGroup},
        {kOpRequestCharacterBankSet, RequestCharacterBankSetRow},
        {kOpWaitCharacterLoad, WaitCharacterLoad},
        {kOpWaitGroupLoad, WaitGroupLoad},
        {kOpWaitCharacterBankSet, WaitCharacterBankSet},
        {kOpWaitMovieLoad, WaitMovieLoad},
        {kOpStageAreasMode1, SetStageAreaMode<StageAreaManager::kFollowCamera>},
        {kOpStageAreasScripted, StageAreasScripted},
        {kOpStageAreasMode0, SetStageAreaMode<StageAreaManager::kFollowPlayer>},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
