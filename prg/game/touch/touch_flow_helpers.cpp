#include "game/touch/touch_flow_helpers.h"

#include <algorithm>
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

constexpr TouchVariant kType30Variants[] = {
    {4, -1, 66, 62},
    {4, -1, 100, 62},
    {15, -1, 66, 62},
    {15, -1, 100, 62},
};
constexpr TouchVariant kType39Variants[] = {
    {4, -1, 66, 353},
    {4, -1, 100, 353},
};

// The types that take part in touches. Types other than 30 and 39 have no
// variant data here yet: they keep their row and pick nothing.
constexpr TouchVariantList kVariantLists[kTouchVariantTypeCount] = {
    {30, kType30Variants, static_cast<int32_t>(std::size(kType30Variants))},
    {31, nullptr, 0},
    {32, nullptr, 0},
    {33, nullptr, 0},
    {34, nullptr, 0},
    {36, nullptr, 0},
    {38, nullptr, 0},
    {40, nullptr, 0},
    {45, nullptr, 0},
    {46, nullptr, 0},
    {47, nullptr, 0},
    {52, nullptr, 0},
    {53, nullptr, 0},
    {54, nullptr, 0},
    {55, nullptr, 0},
    {56, nullptr, 0},
    {58, nullptr, 0},
    {59, nullptr, 0},
    {62, nullptr, 0},
    {63, nullptr, 0},
    {64, nullptr, 0},
    {65, nullptr, 0},
    {66, nullptr, 0},
    {39, kType39Variants, static_cast<int32_t>(std::size(kType39Variants))},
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

void SetHelperBinder(HelperBinder binder)
{
    g_helperBinder = binder;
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
