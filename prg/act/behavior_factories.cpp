#include "act/behavior_factories.h"

#include <atomic>
#include <cstddef>

#include "act/ante_mortem/ante_mortem_behavior.h"
#include "act/buddy/buddy_behavior.h"
#include "act/player/player_behavior.h"
#include "act/sensor_pass.h"
#include "act/sleep/sleep_behavior.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/act/behavior_pass_services.h"
#include "character/character_manager.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace CharacterAct {
namespace {

// Group A's kinds of behaviour, by type.
enum class GroupAKind : uint8_t { None, Player, Buddy, AnteMortem, Sleep };

constexpr int32_t kGroupAFirstType = 1;
constexpr int32_t kGroupALastType = 27;

// Types 1..27; the costume types 24-26 have no behaviour.
constexpr GroupAKind kGroupATypes[kGroupALastType - kGroupAFirstType + 1] = {
    GroupAKind::Player,      // 1 VOZI
    GroupAKind::Buddy,       // 2 ZIDIZE
    GroupAKind::Player,      // 3 DIZ
    GroupAKind::Player,      // 4 VUD
    GroupAKind::Player,      // 5 ZAVURO
    GroupAKind::Buddy,       // 6 DAVI
    GroupAKind::Buddy,       // 7 ZAZERE
    GroupAKind::Buddy,       // 8 ZAZERE2
    GroupAKind::Buddy,       // 9 RUVARU
    GroupAKind::Buddy,       // 10 DUD
    GroupAKind::AnteMortem,  // 11 DIRU
    GroupAKind::AnteMortem,  // 12 VEVEROZ
    GroupAKind::AnteMortem,  // 13 ROVEDO
    GroupAKind::Buddy,       // 14 ZOVAVIR
    GroupAKind::AnteMortem,  // 15 VADEDA
    GroupAKind::AnteMortem,  // 16 DIVOVURO
    GroupAKind::Buddy,       // 17 VOZI_BUDDY
    GroupAKind::Buddy,       // 18 DIZ_BUDDY
    GroupAKind::Sleep,       // 19 VOZI_SLEEP
    GroupAKind::Sleep,       // 20 ZIDIZE_SLEEP
    GroupAKind::Sleep,       // 21 DIZ_SLEEP
    GroupAKind::Sleep,       // 22 DAVI_SLEEP
    GroupAKind::Sleep,       // 23 ZUVEDO_SLEEP
    GroupAKind::None,        // 24 VOZI_COS
    GroupAKind::None,        // 25 DIZ_COS
    GroupAKind::None,        // 26 VUD_COS
    GroupAKind::Buddy,       // 27 DAVI_MARRIAGE
};

GroupFactory g_groupFactories[kGroupCount] = {
    &CreateBehaviorGroupF, &CreateBehaviorGroupE, &CreateBehaviorGroupD,
    &CreateBehaviorGroupC, &CreateBehaviorGroupB, &CreateBehaviorGroupA,
};

std::atomic<uint32_t> g_unallocatedBehaviors{0};

GroupFactory g_groupAHooks[kGroupARowCount] = {&BUDDY_ComBehavior::CreateBehavior, &ANTE_MORTEM_ComBehavior::CreateBehavior,
                                               &SLEEP_ComBehavior::CreateBehavior};

// Puts `value` at a table position and answers what was there; outside the
// table nothing changes and the answer is null.
template <size_t N>
GroupFactory ReplaceEntry(GroupFactory (&table)[N], int32_t position, GroupFactory value)
{
    if (position < 0 || position >= static_cast<int32_t>(N))
        return nullptr;
    const GroupFactory previous = table[position];
    table[position] = value;
    return previous;
}

bool AskGroupAHook(GroupARow row, int32_t type, Character::CharacterObject* character)
{
    const GroupFactory hook = g_groupAHooks[row];
    return hook != nullptr && hook(type, character);
}

}  // namespace

void InstallBehaviorPassServices()
{
    Character::BehaviorPassServices services;
    services.updateSensorKeys = &Act::UpdateSensorKeys;
    services.updateGroupCounts = &UpdateGroupCounts;
    Character::SetBehaviorPassServices(services);
}

bool CreateBehaviorWith(BehaviorBuilder builder, Character::CharacterObject* character)
{
    if (builder == nullptr || character == nullptr)
        return false;
    qmgl::IMemoryAllocator* allocator = System::get_character_allocator();
    void* memory = allocator != nullptr ? allocator->Allocate(sizeof(Character::ActMacroDataBehavior), &qmgl::kDefaultTag)
                                        : nullptr;
    if (memory == nullptr) {
        // Keep the behaviour the character has rather than leaving it none.
        g_unallocatedBehaviors.fetch_add(1, std::memory_order_relaxed);
        System::OnAllocationFailure();
        return false;
    }
    Character::ActMacroDataBehavior* behavior = builder(memory);
    if (behavior == nullptr) {
        allocator->Free(memory);
        return false;
    }
    character->InstallBehavior(behavior, allocator);
    InstallBehaviorPassServices();
    return true;
}

uint32_t GetUnallocatedBehaviorCount() { return g_unallocatedBehaviors.load(std::memory_order_relaxed); }

bool CreateBehaviorForType(int32_t type, Character::CharacterObject* character)
{
    for (GroupFactory factory : g_groupFactories) {
        if (factory != nullptr && factory(type, character))
            return true;
    }
    return false;
}

GroupFactory SetGroupFactory(GroupPosition position, GroupFactory factory)
{
    return ReplaceEntry(g_groupFactories, position, factory);
}

GroupFactory GetGroupFactory(GroupPosition position)
{
    return position >= 0 && position < kGroupCount ? g_groupFactories[position] : nullptr;
}

GroupFactory SetGroupAHook(GroupARow row, GroupFactory hook) { return ReplaceEntry(g_groupAHooks, row, hook); }

bool CreateBehaviorGroupA(int32_t type, Character::CharacterObject* character)
{
    if (type < kGroupAFirstType || type > kGroupALastType)
        return false;
    switch (kGroupATypes[type - kGroupAFirstType]) {
    case GroupAKind::Player:
        return CreateBehaviorWith(&PLAYER_ComBehavior::BuildBehavior, character);
    case GroupAKind::Buddy:
        return AskGroupAHook(kRowBuddy, type, character);
    case GroupAKind::AnteMortem:
        return AskGroupAHook(kRowAnteMortem, type, character);
    case GroupAKind::Sleep:
        return AskGroupAHook(kRowSleep, type, character);
    case GroupAKind::None:
        break;
    }
    return false;
}

void RegisterCreateBehaviorDispatcher()
{
    Character::SetCreateBehaviorDispatcher(&CreateBehaviorForType);
    InstallBehaviorPassServices();
}

void RemoveCreateBehaviorDispatcher() { Character::SetCreateBehaviorDispatcher(nullptr); }

}  // namespace CharacterAct
