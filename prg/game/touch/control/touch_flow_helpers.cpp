#include "game/touch/control/touch_flow_helpers.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "character/character_manager.h"
#include "qmx/math/random.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"

namespace Game::Touchmode {
namespace {

struct TouchVariantList {
    int32_t characterType;
    const TouchVariant* records;
    int32_t count;
};

// Types 30-34 put the ghost with act 62, the common ghosts with act 5.
constexpr TouchVariant kStrongGhostVariants[] = {
    {4, -1, 66, 62, 353, {1, 2, 3, 7}},
    {4, -1, 100, 62, 353, {4, 5, 6, 7}},
    {15, -1, 66, 62, 353, {8, 10}},
    {15, -1, 100, 62, 353, {9, 10}},
};
constexpr TouchVariant kCommonGhostVariants[] = {
    {4, -1, 66, 5, 353, {1, 2, 3, 7}},
    {4, -1, 100, 5, 353, {4, 5, 6, 7}},
    {15, -1, 66, 5, 353, {8, 10}},
    {15, -1, 100, 5, 353, {9, 10}},
};
constexpr TouchVariant kCrawlerVariants[] = {
    {4, -1, 66, 353, -1, {11, 11}},
    {4, -1, 100, 353, -1, {12, 12}},
};

template <std::size_t N>
constexpr TouchVariantList Row(int32_t type, const TouchVariant (&records)[N])
{
    return {type, records, static_cast<int32_t>(N)};
}

// The ghost types that react to touches.
constexpr TouchVariantList kVariantLists[kTouchVariantTypeCount] = {
    Row(30, kStrongGhostVariants), Row(31, kStrongGhostVariants), Row(32, kStrongGhostVariants),
    Row(33, kStrongGhostVariants), Row(34, kStrongGhostVariants), Row(36, kCommonGhostVariants),
    Row(38, kCommonGhostVariants), Row(40, kCommonGhostVariants), Row(45, kCommonGhostVariants),
    Row(46, kCommonGhostVariants), Row(47, kCommonGhostVariants), Row(52, kCommonGhostVariants),
    Row(53, kCommonGhostVariants), Row(54, kCommonGhostVariants), Row(55, kCommonGhostVariants),
    Row(56, kCommonGhostVariants), Row(58, kCommonGhostVariants), Row(59, kCommonGhostVariants),
    Row(62, kCommonGhostVariants), Row(63, kCommonGhostVariants), Row(64, kCommonGhostVariants),
    Row(65, kCommonGhostVariants), Row(66, kCommonGhostVariants), Row(39, kCrawlerVariants),
};

constexpr const char* kTouchScriptNames[kTouchScriptNameCount] = {
    "INVALID",
    "STAND_BACK_TO_LEAVE_00",
    "STAND_LEFT_TO_LEAVE_00",
    "STAND_RIGHT_TO_LEAVE_00",
    "STAND_BACK_TO_COMBAT_00",
    "STAND_LEFT_TO_COMBAT_00",
    "STAND_RIGHT_TO_COMBAT_00",
    "NOSTAND_RIGHT_00",
    "DOOR_STAND_FRONT_TO_LEAVE_00",
    "DOOR_STAND_FRONT_TO_COMBAT_00",
    "DOOR_NOSTAND_00",
    "CRASH_MAN_CRAWL_TO_LEAVE_00",
    "CRASH_MAN_CRAWL_TO_COMBAT_00",
    "EVENT_HEAD",
    "TOUCH_M07A_CBCAR_POWER_SWITCH_01",
    "TOUCH_M08A_MINZOKU_YANEURA",
    "TOUCH_BOSS_STATEMYIGM_F1_D004_A",
};

struct TouchKeyPair {
    int32_t key;
    int32_t value;
};
constexpr TouchKeyPair kTouchKeys[] = {{1149, 14}, {1167, 15}, {1168, 16}};

constexpr int32_t kRollLimit = 99;  // a roll of exactly 1.0 still counts as 99

}  // namespace

const TouchVariant* ChooseTouchVariant(int32_t characterType, int32_t kind, int32_t subKind, int32_t index)
{
    // A pick by index draws nothing: the script draw that follows keeps its value.
    if (index >= 0)
        return ChooseTouchVariantWithRoll(characterType, kind, subKind, index, 0);
    const float r = qmx::math::RandomFloat();
    const int32_t roll = std::min(static_cast<int32_t>(r * 100.0f), kRollLimit);
    return ChooseTouchVariantWithRoll(characterType, kind, subKind, index, roll);
}

const TouchVariant* ChooseTouchVariantWithRoll(int32_t characterType, int32_t kind, int32_t subKind,
                                               int32_t index, int32_t roll)
{
    const TouchVariantList* list = nullptr;
    for (const TouchVariantList& entry : kVariantLists)
        if (entry.characterType == characterType)
            list = &entry;
    if (list == nullptr)
        return nullptr;
    int32_t chosen = index;
    if (index >= 0) {
        chosen = index % kTouchVariantIndexRange;
    } else {
        chosen = -1;
        for (int32_t i = 0; i < list->count && chosen < 0; ++i) {
            const TouchVariant& v = list->records[i];
            const bool kindMatches = kind < 0 || v.kind == kind;
            const bool subKindMatches = subKind < 0 || v.subKind < 0 || v.subKind == subKind;
            if (kindMatches && subKindMatches && v.cumulativePercent > roll)
                chosen = i;
        }
        if (chosen < 0)
            return nullptr;
    }
    return chosen < list->count ? &list->records[chosen] : nullptr;
}

const char* GetTouchScriptName(int32_t index)
{
    return index >= 0 && index < kTouchScriptNameCount ? kTouchScriptNames[index] : nullptr;
}

int32_t LookupTouchKey(int32_t key)
{
    for (const TouchKeyPair& pair : kTouchKeys)
        if (pair.key == key)
            return pair.value;
    return 0;
}

namespace {

constinit HelperBinder g_helperBinder = nullptr;
// Held characters come from the first instance of their set.
constexpr uint32_t kHelperSetInstance = 0;
constexpr int32_t kHelperResourceInstance = 0;

LoadSet* FindCharacterSet(int32_t type)
{
    System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    if (ids == nullptr || sets == nullptr)
        return nullptr;
    const int32_t index = ids->FindCharacterLoadSet(type);
    if (index < 0)
        return nullptr;
    return sets->FindLoadSet(static_cast<uint32_t>(index), kHelperSetInstance);
}

}  // namespace

HelperBinder SetHelperBinder(HelperBinder binder)
{
    const HelperBinder previous = g_helperBinder;
    g_helperBinder = binder;
    return previous;
}

HelperHandle::~HelperHandle()
{
    if (m_handle.character != nullptr)
        Character::CharacterHandle::Unlink(&m_handle);
}

bool HelperHandle::Spawn(void* sceneContext, int32_t type, uint16_t id)
{
    if (sceneContext == nullptr || m_handle.character != nullptr)
        return false;
    Character::CharacterObject* character =
        Character::CharacterManager::CreateCharacter(type, id, kHelperResourceInstance);
    if (character == nullptr)
        return false;
    const LoadSet* set = FindCharacterSet(type);
    if (set == nullptr || (g_helperBinder != nullptr && !g_helperBinder(character, *set))) {
        // Nobody holds it: left alive it would keep its id taken.
        Character::CharacterManager::ReleaseCharacter(character);
        return false;
    }
    m_handle.character = character;
    Character::CharacterHandle::Link(&m_handle);
    return true;
}

bool HelperHandle::Release()
{
    Character::CharacterObject* character = m_handle.character;
    if (character == nullptr)
        return false;
    Character::CharacterHandle::Unlink(&m_handle);
    m_handle = {};
    Character::CharacterManager::ReleaseCharacter(character);
    return true;
}

}  // namespace Game::Touchmode
