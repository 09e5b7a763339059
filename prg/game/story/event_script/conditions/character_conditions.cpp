// Conditions on characters: the walk over the running thread's selection
// (38-42, 80), characters named by operands (28, 29, 102, 104, 105) and
// every character (27, 101).
#include "character/act/act_name_tables.h"
#include "character/character_manager.h"
#include "character/character_queries.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/target_set/target_entry.h"
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/conditions/condition_support.h"
#include "game/story/event_script/script_operands.h"

namespace Game::Story::EventScript {
namespace {

using Conditions::CompareByCode;
using Conditions::HasStateBit;
using Conditions::Operand;

// Walks the selection's characters (keys of other kinds and characters that
// are gone are skipped); true at the first for which test holds.
template <class Test>
bool AnySelected(ScriptThread* thread, Test test)
{
    for (const ObjectKey& key : thread->Selection()) {
        if (key.category != Character::kCharacterKeyCategory)
            continue;
        Character::CharacterObject* character = Character::CharacterManager::FindByKey(
            Character::CharacterKey{key.typeOrValue, key.category, static_cast<uint16_t>(key.id)});
        if (character != nullptr && test(*character, key))
            return true;
    }
    return false;
}

bool HasLockedEntry(const Character::CharacterObject& character, const int32_t* targetId)
{
    for (Battle::TargetEntry* const* e = character.targetSet.Begin(); e != character.targetSet.End(); ++e)
        if (*e != nullptr && (targetId == nullptr || (*e)->GetId() == *targetId) && (*e)->IsLockedOn())
            return true;
    return false;
}

bool IsEnemyAlive(ScriptThread*, const uint8_t**)
{
    return Character::AnyCharacterWhere([](const Character::CharacterObject& c) {
        return HasStateBit(c, Character::kCharacterBitEnemy) && !HasStateBit(c, Conditions::kStateBit8);
    });
}

bool IsCharacterBit8OrGone(ScriptThread* thread, const uint8_t** pc)
{
    const Character::CharacterObject* c = Conditions::FindOperandCharacter(thread, pc, 2);
    return c == nullptr || HasStateBit(*c, Conditions::kStateBit8);
}

bool IsCharacterUntargeted(ScriptThread* thread, const uint8_t** pc)
{
    const Character::CharacterObject* c = Conditions::FindOperandCharacter(thread, pc, 2);
    return c == nullptr || !HasStateBit(*c, Character::kCharacterBitPhotoEventSubject);
}

bool CompareSelectedLife(ScriptThread* thread, const uint8_t** pc)
{
    const int32_t code = Operand(thread, pc, 2);
    const float ratio = static_cast<float>(Operand(thread, pc, 3)) / kFixedOne;
    return AnySelected(thread, [&](const Character::CharacterObject& c, const ObjectKey&) {
        // A character without a positive maximum has no life ratio: no
        // comparison holds for it, in place of dividing by zero or a negative.
        if (c.maxHitPoints <= 0)
            return false;
        const float life = static_cast<float>(c.hitPoints) / static_cast<float>(c.maxHitPoints);
        return CompareByCode(code, life, ratio);
    });
}

bool IsSelectedInAct(ScriptThread* thread, const uint8_t** pc)
{
    const int32_t act = ScriptOperands(thread, *pc).StoredActIndex(2);
    return AnySelected(thread, [act](const Character::CharacterObject& c, const ObjectKey&) {
        return Character::GetCurrentActId(c) == act;
    });
}

// A bit past the record's flag words is false, in place of reading past
// them; characters without a record are skipped.
bool IsSelectedMotionBit(ScriptThread* thread, const uint8_t** pc)
{
    const int32_t bit = Operand(thread, pc, 2);
    return AnySelected(thread, [bit](const Character::CharacterObject& c, const ObjectKey&) {
        const Animation::MotionRecord* record = c.animation.GetCurrentRecord();
        return record != nullptr && Character::CharacterObject::HasMotionAttributeOf(*record, bit);
    });
}

bool IsSelectedLockedOn(ScriptThread* thread, const uint8_t**)
{
    return AnySelected(thread, [](const Character::CharacterObject& c, const ObjectKey&) {
        return HasLockedEntry(c, nullptr);
    });
}

bool IsSelectedActMode(ScriptThread* thread, const uint8_t** pc)
{
    const int32_t mode = Operand(thread, pc, 2);
    return AnySelected(thread, [mode](const Character::CharacterObject& c, const ObjectKey&) {
        return c.sneakMode == mode;
    });
}

bool IsSelectedStateBit12(ScriptThread* thread, const uint8_t** pc)
{
    const int16_t id = static_cast<int16_t>(Operand(thread, pc, 2));
    return AnySelected(thread, [id](const Character::CharacterObject& c, const ObjectKey& key) {
        return key.id == id && HasStateBit(c, Conditions::kStateBit12);
    });
}

bool IsEnemyBit17(ScriptThread*, const uint8_t**)
{
    return Character::AnyCharacterWhere([](const Character::CharacterObject& c) {
        return HasStateBit(c, Character::kCharacterBitEnemy) && HasStateBit(c, Conditions::kStateBit17);
    });
}

bool IsCharacterBit17(ScriptThread* thread, const uint8_t** pc)
{
    const Character::CharacterObject* c = Conditions::FindOperandCharacter(thread, pc, 2);
    return c != nullptr && HasStateBit(*c, Conditions::kStateBit17);
}

bool IsCharacterTargetLocked(ScriptThread* thread, const uint8_t** pc)
{
    const Character::CharacterObject* c = Conditions::FindOperandCharacter(thread, pc, 2);
    const int32_t targetId = Operand(thread, pc, 4);
    return c != nullptr && HasLockedEntry(*c, &targetId);
}

bool IsCharacterBit28(ScriptThread* thread, const uint8_t** pc)
{
    const Character::CharacterObject* c = Conditions::FindOperandCharacter(thread, pc, 2);
    return c != nullptr && HasStateBit(*c, Conditions::kStateBit28);
}

}  // namespace

void InstallCharacterConditions(HandlerEntry* table)
{
    static constexpr Conditions::TestRow kRows[] = {
        {27, IsEnemyAlive},          {28, IsCharacterBit8OrGone},   {29, IsCharacterUntargeted},
        {38, CompareSelectedLife},   {39, IsSelectedInAct},         {40, IsSelectedMotionBit},
        {41, IsSelectedLockedOn},    {42, IsSelectedActMode},       {80, IsSelectedStateBit12},
        {101, IsEnemyBit17},         {102, IsCharacterBit17},       {104, IsCharacterTargetLocked},
        {105, IsCharacterBit28},
    };
    Conditions::InstallTestRows(table, kRows);
}

}  // namespace Game::Story::EventScript
