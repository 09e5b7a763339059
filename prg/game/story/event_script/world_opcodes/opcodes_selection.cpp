// The selection rows: filling the thread's selection by candidate
// condition, placing what it names, and the state marks of the selected
// characters.
#include "game/story/event_script/world_opcodes/opcodes_selection.h"

#include <algorithm>
#include <iterator>

#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_character.h"
#include "game/story/event_script/place_object.h"
#include "game/story/event_script/script_opcodes.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/selected_objects.h"
#include "game/story/event_script/world_opcodes/opcodes_spawn.h"
#include "game/buddy/buddy_character.h"
#include "item/item_manager.h"
#include "item/put/spawned_objects.h"
#include "qmgl/core/math/matrix_ops.h"

namespace Game::Story::EventScript {
namespace {

// Candidate conditions that only ever test characters: their candidate set
// is every character, whatever category the candidate instruction names.
constexpr int32_t kCharacterOnlyCandidates[] = {3, 4, 5, 6, 8, 9, 10, 11, 12, 13};

// The walk of 53 and 54: past this instruction, each 17 toggles the invert
// mark; a 55 is the one candidate instruction tested; anything else ends
// the walk without one. Returns the 55 (null when none) and leaves the
// program counter after it, or on the instruction that ended the walk.
const uint8_t* WalkToCandidate(ScriptThread* thread, bool* invert)
{
    *invert = false;
    const uint8_t* at = thread->NextInstruction(thread->GetProgramCounter());
    while (at != nullptr && thread->OpcodeAt(at) == kOpNot) {
        *invert = !*invert;
        at = thread->NextInstruction(at);
    }
    if (at == nullptr || thread->OpcodeAt(at) != kOpCandidate) {
        thread->SetProgramCounter(at != nullptr ? at : thread->GetCodeEnd());
        return nullptr;
    }
    const uint8_t* next = thread->NextInstruction(at);
    thread->SetProgramCounter(next != nullptr ? next : thread->GetCodeEnd());
    return at;
}

bool TestOn(ScriptThread* thread, const uint8_t* candidateAt, const Candidate& candidate, bool invert)
{
    const uint8_t* pc = candidateAt;
    const int32_t k = thread->OperandAt(candidateAt, 1);
    return TestCandidateCondition(k, thread, candidate, &pc) != invert;
}

uint32_t ClearSelection(ScriptThread* thread)
{
    thread->Selection().clear();
    return kResultAdvance;
}

// Keys without an object stay.
uint32_t Deselect(ScriptThread* thread)
{
    bool invert = false;
    const uint8_t* at = WalkToCandidate(thread, &invert);
    if (at == nullptr)
        return 0;
    std::vector<ObjectKey>& selection = thread->Selection();
    std::vector<ObjectKey> kept;
    for (const ObjectKey& key : selection) {
        const Item::PutObject object = SelectedObject(key);
        const bool exists = object.character != nullptr || object.item != nullptr;
        if (!exists || !TestOn(thread, at, Candidate{object.character, object.item}, invert))
            kept.push_back(key);
    }
    selection = std::move(kept);
    return 0;
}

void AddOnce(std::vector<ObjectKey>& selection, const ObjectKey& key)
{
    if (std::none_of(selection.begin(), selection.end(), [&](const ObjectKey& k) { return SameKey(k, key); }))
        selection.push_back(key);
}

uint32_t Select(ScriptThread* thread)
{
    bool invert = false;
    const uint8_t* at = WalkToCandidate(thread, &invert);
    if (at == nullptr)
        return 0;
    const int32_t k = thread->OperandAt(at, 1);
    const bool characterOnly =
        std::find(std::begin(kCharacterOnlyCandidates), std::end(kCharacterOnlyCandidates), k) !=
        std::end(kCharacterOnlyCandidates);
    const int32_t category = characterOnly ? kKeyCategoryCharacter : thread->OperandAt(at, 2);
    std::vector<ObjectKey>& selection = thread->Selection();
    if (category == kKeyCategoryCharacter) {
        std::vector<Character::CharacterObject*> all;
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
            all.push_back(c);
        for (Character::CharacterObject* c : all)
            if (TestOn(thread, at, Candidate{c, nullptr}, invert))
                AddOnce(selection, KeyOfCharacter(*c));
    } else if (category == kKeyCategoryPlaced) {
        const Character::CharacterObject* holder = EventScriptControl::GetInstance()->GetHolderCharacter();
        if (holder == nullptr)
            return 0;
        std::vector<Item::ItemObject*> items;
        const Item::ItemRange range = Item::CollectItemsOfOwner(holder);
        for (auto it = range.first; it != range.end; ++it)
            items.push_back(it->second);
        for (Item::ItemObject* item : items)
            if (TestOn(thread, at, Candidate{nullptr, item}, invert))
                AddOnce(selection, KeyOfItem(*item));
    }
    return 0;
}

uint32_t SelectionNoEffect(ScriptThread*) { return kResultAdvance; }

uint32_t ReleaseSelected(ScriptThread* thread)
{
    const std::vector<ObjectKey> keys = thread->Selection();
    for (const ObjectKey& key : keys) {
        const Item::PutObject object = SelectedObject(key);
        if (object.character != nullptr || object.item != nullptr)
            Item::ReleaseSpawnedObject(object);
    }
    return kResultAdvance;
}

// How 59-63 turn the script transform.
enum class Frame { None, Relative, Offset };

// Places every selected object (the companion kept while the control's
// companion mark is set) at the script transform, taken relative to
// `frame` (null: as it is).
void PlaceSelection(ScriptThread* thread, const Character::CharacterObject* anchor, Frame frame)
{
    const ScriptTransform& t = GetScriptTransform();
    Math::Vector4 position = t.position;
    Math::Matrix44 rotation = t.rotation;
    if (anchor != nullptr && frame != Frame::None) {
        const Math::Matrix44& w = anchor->GetWorldMatrix();
        if (frame == Frame::Relative) {
            const Math::Vector4& p = t.position;
            position = Math::Vector4{p.x * w.r[0].x + p.y * w.r[1].x + p.z * w.r[2].x + w.r[3].x,
                                     p.x * w.r[0].y + p.y * w.r[1].y + p.z * w.r[2].y + w.r[3].y,
                                     p.x * w.r[0].z + p.y * w.r[1].z + p.z * w.r[2].z + w.r[3].z, 0.0f};
            rotation = Math::MatrixMultiply(t.rotation, w);
        } else {
            position = Math::Vector4{t.position.x + w.r[3].x, t.position.y + w.r[3].y, t.position.z + w.r[3].z, 0.0f};
        }
    }
    const bool keepCompanion = EventScriptControl::GetInstance()->GetCompanionMark();
    const Character::CharacterObject* companion = Game::Buddy::GetBuddyCharacter();
    const std::vector<ObjectKey> keys = thread->Selection();
    for (const ObjectKey& key : keys) {
        const Item::PutObject object = SelectedObject(key);
        if (object.character == nullptr && object.item == nullptr)
            continue;
        if (keepCompanion && object.character != nullptr && object.character == companion)
            continue;
        PlaceObject(object, position, rotation);
    }
}

uint32_t PlaceWith(ScriptThread* thread, int32_t positionOperand, const Character::CharacterObject* anchor,
                   Frame frame)
{
    if (!LoadScriptTransform(ScriptOperands(thread).Int(positionOperand)))
        return kResultRetryLoad;
    PlaceSelection(thread, anchor, frame);
    return kResultAdvance;
}

uint32_t PlaceAt(ScriptThread* thread) { return PlaceWith(thread, 1, nullptr, Frame::None); }

uint32_t PlaceRelativeToPlayer(ScriptThread* thread)
{
    return PlaceWith(thread, 1, Game::Player::GetPlayerCharacter(), Frame::Relative);
}

uint32_t PlaceOffsetFromPlayer(ScriptThread* thread)
{
    return PlaceWith(thread, 1, Game::Player::GetPlayerCharacter(), Frame::Offset);
}

// Without the named character nothing moves.
uint32_t PlaceFromCharacter(ScriptThread* thread, Frame frame)
{
    const Character::CharacterObject* anchor = ScriptOperands(thread).FindCharacter(1);
    if (!LoadScriptTransform(ScriptOperands(thread).Int(3)))
        return kResultRetryLoad;
    if (anchor != nullptr)
        PlaceSelection(thread, anchor, frame);
    return kResultAdvance;
}

uint32_t PlaceRelativeTo(ScriptThread* thread) { return PlaceFromCharacter(thread, Frame::Relative); }
uint32_t PlaceOffsetFrom(ScriptThread* thread) { return PlaceFromCharacter(thread, Frame::Offset); }

// A negative maximum leaves no range: the result is 0, not the maximum.
uint32_t SetHitPoints(ScriptThread* thread)
{
    const int32_t value = ScriptOperands(thread).Int(1);
    return EachSelectedCharacter(thread, [&](Character::CharacterObject& c) {
        c.hitPoints = std::max(0, std::min(value, c.maxHitPoints));
    });
}

uint32_t SetMaxHitPoints(ScriptThread* thread)
{
    const int32_t value = ScriptOperands(thread).Int(1);
    return EachSelectedCharacter(thread, [&](Character::CharacterObject& c) { c.maxHitPoints = value; });
}

template <uint32_t Bit>
uint32_t SetSelectedBit(ScriptThread* thread)
{
    const bool on = ScriptOperands(thread).Flag(1);
    return EachSelectedCharacter(thread, [&](Character::CharacterObject& c) { SetCharacterBit(c, Bit, on); });
}

// One freeze bit; the animation pauses with it unless the other holds it.
void Freeze(Character::CharacterObject& c, uint32_t bit, uint32_t other, bool on)
{
    SetCharacterBit(c, bit, on);
    if ((c.flags & other) == 0)
        c.animation.pauseFlag = on ? 1 : 0;
}

uint32_t FreezeA(ScriptThread* thread)
{
    const bool on = ScriptOperands(thread).Flag(1);
    return EachSelectedCharacter(
        thread, [&](Character::CharacterObject& c) { Freeze(c, kCharacterFreezeABit, kCharacterFreezeBBit, on); });
}

uint32_t FreezeB(ScriptThread* thread)
{
    const bool on = ScriptOperands(thread).Flag(1);
    return EachSelectedCharacter(
        thread, [&](Character::CharacterObject& c) { Freeze(c, kCharacterFreezeBBit, kCharacterFreezeABit, on); });
}

uint32_t FreezeEnemies(ScriptThread* thread)
{
    const bool on = ScriptOperands(thread).Flag(1);
    std::vector<Character::CharacterObject*> enemies;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
        if ((c->flags & kCharacterEnemyBit) != 0)
            enemies.push_back(c);
    for (Character::CharacterObject* c : enemies)
        Freeze(*c, kCharacterFreezeBBit, kCharacterFreezeABit, on);
    return kResultAdvance;
}

uint32_t SelectedPlayMotion(ScriptThread* thread)
{
    const int32_t motion = ScriptOperands(thread).Int(1);
    return EachSelectedCharacter(
        thread, [&](Character::CharacterObject& c) { c.animation.PlayMotion(motion, 0, 0.0f, 1.0f, -1.0f); });
}

// Start and blend are ticks of 1/30 s.
uint32_t PlayMotionFrom(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const int32_t motion = operands.Int(1);
    const float start = operands.Seconds(2);
    const float blend = operands.Seconds(3);
    return EachSelectedCharacter(
        thread, [&](Character::CharacterObject& c) { c.animation.PlayMotion(motion, 0, start, 1.0f, blend); });
}

uint32_t ChangeActMode(ScriptThread* thread)
{
    const int32_t mode = ScriptOperands(thread).Int(1);
    return EachSelectedCharacter(
        thread, [&](Character::CharacterObject& c) { Character::CharacterObject::SetActMode(&c, mode); });
}

uint32_t EndStop(ScriptThread* thread)
{
    return EachSelectedCharacter(thread, [](Character::CharacterObject& c) { c.ClearStop(); });
}

uint32_t EndSlow(ScriptThread* thread)
{
    return EachSelectedCharacter(thread, [](Character::CharacterObject& c) { c.ClearSlow(); });
}

uint32_t SetCompanionMark(ScriptThread* thread)
{
    EventScriptControl::GetInstance()->SetCompanionMark(ScriptOperands(thread).Flag(1));
    return kResultAdvance;
}

}  // namespace

void InstallSelectionHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpClearSelection, ClearSelection},
        {kOpDeselect, Deselect},
        {kOpSelect, Select},
        {kOpCandidate, SelectionNoEffect},
        {kOpReleaseSelected, ReleaseSelected},
        {kOpPlaceAt, PlaceAt},
        {kOpPlaceRelativeToPlayer, PlaceRelativeToPlayer},
        {kOpPlaceOffsetFromPlayer, PlaceOffsetFromPlayer},
        {kOpPlaceRelativeTo, PlaceRelativeTo},
        {kOpPlaceOffsetFrom, PlaceOffsetFrom},
        {kOpSetHitPoints, SetHitPoints},
        {kOpSetMaxHitPoints, SetMaxHitPoints},
        {kOpShowSelected, SetSelectedBit<kCharacterShownBit>},
        {kOpFreezeA, FreezeA},
        {kOpSelectedPlayMotion, SelectedPlayMotion},
        {kOpPlayMotionFrom, PlayMotionFrom},
        {kOpSetEnemy, SetSelectedBit<kCharacterEnemyBit>},
        {kOpStopBehavior, SetSelectedBit<kCharacterStopBit>},
        {kOpSetMark27, SetSelectedBit<kCharacterMark27Bit>},
        {kOpSetMark18, SetSelectedBit<kCharacterMark18Bit>},
        {kOpFreezeB, FreezeB},
        {kOpChangeActMode, ChangeActMode},
        {kOpEndStop, EndStop},
        {kOpEndSlow, EndSlow},
        {kOpFreezeEnemies, FreezeEnemies},
        {kOpSetCompanionMark, SetCompanionMark},
    };
    InstallOpcodeRows(table, kRows);
    for (uint32_t opcode : kOpSelectionNoEffect) {
        const OpcodeRow row{opcode, SelectionNoEffect};
        InstallOpcodeRows(table, &row, 1);
    }
    InstallCharacterHandlers(table);
    InstallSpawnHandlers(table);
}

}  // namespace Game::Story::EventScript
