// Conditions on the world around the story: the zone, items and the
// Finder's parts (13, 30-33), stages and stage objects (34, 35, 59), load
// sets and bank sets (56-58, 61), the pre-rendered movies (60) and the
// spirit fragments (99).
#include "game/battle/fragment_manager.h"
#include "game/cutscene/cutscene_services.h"
#include "game/cutscene/prerender_movie_table.h"
#include "game/environment/zone/zone_manager.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_registry.h"
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/conditions/condition_support.h"
#include "game/story/event_script/core_opcodes/core_opcodes.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/story_bank_queries.h"
#include "game/story/story_manager.h"
#include "game/battle/fragment.h"
#include "item/inventory/item_state.h"
#include "system/bank/bank_set.h"
#include "system/bank/load_groups.h"
#include "system/loadset/load_set_id_helper.h"

namespace Game::Story::EventScript {
namespace {

using Conditions::CompareByCode;
using Conditions::Operand;

// Collection records 0 .. 309.
constexpr int32_t kLastCollectionRecord = 309;
// The fragment state that counts as active (condition 99).
constexpr int32_t kFragmentActiveState = 1;

uint32_t StoryStageId(int32_t operand)
{
    const uint32_t id = static_cast<uint32_t>(operand);
    return GetStoryFlag(kStageSubstituteFlag) ? MapSubstituteId(id) : id;
}

bool IsInZone(ScriptThread* thread, const uint8_t** pc)
{
    return ZoneManager::GetInstance()->GetCurrentZone() == Operand(thread, pc, 2);
}

bool CompareItemCount(ScriptThread* thread, const uint8_t** pc)
{
    return CompareByCode(Operand(thread, pc, 2), Item::ItemState::GetInstance()->GetItemCount(Operand(thread, pc, 3)),
                         Operand(thread, pc, 4));
}

bool IsCollectionObtained(ScriptThread* thread, const uint8_t** pc)
{
    const int32_t record = Operand(thread, pc, 2);
    return record <= kLastCollectionRecord && Item::ItemState::GetInstance()->IsCollectionObtained(record);
}

bool HasItemRoom(ScriptThread* thread, const uint8_t** pc)
{
    const int32_t slot = Operand(thread, pc, 2);
    int32_t amountOperand = 3;
    switch (StoryManager::GetInstance()->GetDifficulty()) {
    case 1: amountOperand = 4; break;
    case 2: amountOperand = 5; break;
    default: break;
    }
    const Item::ItemState* items = Item::ItemState::GetInstance();
    const int64_t total = int64_t{items->GetItemCount(slot)} + Operand(thread, pc, amountOperand);
    return total <= items->GetItemMaxCount(slot);
}

bool IsFinderPartOwned(ScriptThread* thread, const uint8_t** pc)
{
    return Player::FinderCustomizeManager::GetInstance()->IsPartOwned(Operand(thread, pc, 2));
}

bool IsStageOn(ScriptThread* thread, const uint8_t** pc)
{
    return ::Stage::IsStageEnabled(StoryStageId(Operand(thread, pc, 2)));
}

bool IsStageObjectMoving(ScriptThread* thread, const uint8_t** pc)
{
    StageObjectKeyOperand key;
    if (!ScriptOperands(thread, *pc).StageObjectKey(2, &key))
        return false;
    const ::Stage::StageObject* object = ::Stage::FindStageObjectByKey(key.words);
    return object != nullptr && object->motion != nullptr && !object->motion->IsAtEnd(1.0f, 0.0f);
}

bool IsCharacterLoaded(ScriptThread* thread, const uint8_t** pc)
{
    return IsLoadSetInAnyBank(System::LoadSetIdHelper::GetInstance()->FindCharacterLoadSet(Operand(thread, pc, 2)));
}

bool IsLoadGroupLoaded(ScriptThread* thread, const uint8_t** pc)
{
    System::LoadsetList list;
    System::AppendLoadsetGroup(Operand(thread, pc, 2), list);
    return IsLoadSetListInAnyBank(list);
}

bool IsCharBankSetReady(ScriptThread* thread, const uint8_t** pc)
{
    return IsCharacterBankSetReady(static_cast<uint16_t>(Operand(thread, pc, 2)));
}

bool IsStageLoaded(ScriptThread* thread, const uint8_t** pc)
{
    return IsLoadSetInStageBanks(
        System::LoadSetIdHelper::GetInstance()->FindStageLoadSet(StoryStageId(Operand(thread, pc, 2))));
}

bool IsMovieDone(ScriptThread* thread, const uint8_t** pc)
{
    const int32_t movie = Operand(thread, pc, 2);
    if (GetPrerenderMovieFlag(movie) == 0)
        return true;
    return GetIngameCutscenes().IsEventReady(movie);
}

bool IsBankSetMatched(ScriptThread* thread, const uint8_t** pc)
{
    return IsBankSetLoaded(static_cast<uint16_t>(Operand(thread, pc, 2)));
}

bool IsFragmentActive(ScriptThread*, const uint8_t**)
{
    bool active = false;
    Battle::FragmentManager::GetInstance()->ForEachFragment(
        [&active](const Game::Battle::Fragment* fragment) { active = active || fragment->state == kFragmentActiveState; });
    return active;
}

}  // namespace

void InstallWorldConditions(HandlerEntry* table)
{
    static constexpr Conditions::TestRow kRows[] = {
        {13, IsInZone},          {30, CompareItemCount},   {31, IsCollectionObtained}, {32, HasItemRoom},
        {33, IsFinderPartOwned}, {34, IsStageOn},          {35, IsStageObjectMoving},  {56, IsCharacterLoaded},
        {57, IsLoadGroupLoaded}, {58, IsCharBankSetReady}, {59, IsStageLoaded},        {60, IsMovieDone},
        {61, IsBankSetMatched},  {99, IsFragmentActive},
    };
    Conditions::InstallTestRows(table, kRows);
}

}  // namespace Game::Story::EventScript
