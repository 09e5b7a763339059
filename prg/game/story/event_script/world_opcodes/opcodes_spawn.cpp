// The spawn rows: putting script characters, ghosts and placed objects,
// the companion, and the characters of the persistent slots.
#include "game/story/event_script/world_opcodes/opcodes_spawn.h"

#include <cmath>

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/game_effect_services.h"
#include "game/player/player_object.h"
#include "game/player/player_spawn.h"
#include "game/story/character_slot/character_slots.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/selected_objects.h"
#include "game/story/load_waiter.h"
#include "game/story/story_data/mission_event_data.h"
#include "item/put/put_item.h"
#include "item/put/spawn_setup.h"
#include "item/put/spawned_objects.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/yaw_angles.h"

namespace Game::Story::EventScript {
namespace {

using Character::CharacterObject;

// The resource instance every script put takes.
constexpr int32_t kScriptPutInstance = 0;
// Linked characters below this id are no slot characters (9990 .. 9995).
constexpr uint16_t kSlotIdFloor = kSlotCharacterIdBase;

Item::PutPlacement PlacementOf(const EventPosition& record)
{
    Item::PutPlacement placement;
    placement.position = Math::WithW(record.position, 1.0f);
    placement.rotation = record.rotation;
    return placement;
}

// The companion leaves through its own release, so that nothing keeps
// pointing at it; anything else is a spawned object.
void ReleaseSpawnedCharacter(CharacterObject* c)
{
    if (c == nullptr)
        return;
    if (c == Game::Buddy::GetBuddyCharacter()) {
        Game::Player::ReleaseCompanion();
        return;
    }
    Item::ReleaseSpawnedObject(Item::PutObject{c, nullptr});
}

// A category-1 put that made nothing waits for the character's load set
// while loading runs; otherwise the instruction goes on without an object.
uint32_t WaitForCharacterOrGoOn(int32_t type)
{
    return LoadWaiter::GetInstance()->WaitForCharacter(type) ? kResultRetryLoad : kResultAdvance;
}

uint32_t PutObjectRow(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const EventPosition* record = operands.Position(4);
    if (record == nullptr)
        return kResultRetryLoad;
    const int32_t category = operands.Int(1);
    const int32_t type = operands.Int(2);
    const Item::PutObject object =
        Item::PutItem::Put(category, type, static_cast<uint16_t>(operands.Int(3)), PlacementOf(*record),
                           kScriptPutInstance);
    const bool made = object.character != nullptr || object.item != nullptr;
    if (made || category != Item::kPutKindCharacter)
        SelectOnly(thread, object);
    if (object.character == nullptr && category == Item::kPutKindCharacter)
        return WaitForCharacterOrGoOn(type);
    return kResultAdvance;
}

// The record turned into the player's frame: its position through the
// player's world matrix, its yaw the heading of its yaw direction after
// the player's rotation.
Item::PutPlacement GhostPlacement(const EventPosition& record)
{
    Item::PutPlacement placement = PlacementOf(record);
    const CharacterObject* player = Game::Player::GetPlayerCharacter();
    if (player == nullptr)
        return placement;
    const Math::Matrix44& w = player->GetWorldMatrix();
    const Math::Vector4& p = record.position;
    placement.position = Math::Vector4{p.x * w.r[0].x + p.y * w.r[1].x + p.z * w.r[2].x + w.r[3].x,
                                       p.x * w.r[0].y + p.y * w.r[1].y + p.z * w.r[2].y + w.r[3].y,
                                       p.x * w.r[0].z + p.y * w.r[1].z + p.z * w.r[2].z + w.r[3].z, 1.0f};
    const float dx = std::sin(record.rotation.y);
    const float dz = std::cos(record.rotation.y);
    const Math::Vector4 turned{dx * w.r[0].x + dz * w.r[2].x, 0.0f, dx * w.r[0].z + dz * w.r[2].z, 0.0f};
    placement.rotation.y = Math::YawBetween(turned, Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f});
    return placement;
}

uint32_t SpawnGhost(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const EventPosition* record = operands.Position(2);
    if (record == nullptr)
        return kResultRetryLoad;
    const int32_t type = operands.Int(1);
    const uint16_t id = Character::CharacterManager::FindFreeId(type, kSpawnGhostFirstId, kSpawnGhostEndId);
    if (id == kSpawnGhostEndId)
        return kResultAdvance;
    const Item::PutObject object =
        Item::PutItem::Put(Item::kPutKindCharacter, type, id, GhostPlacement(*record), kScriptPutInstance);
    CharacterObject* ghost = object.character;
    if (ghost == nullptr)
        return WaitForCharacterOrGoOn(type);
    ghost->targetSet.Setup(kSpawnGhostTargetRow);
    SetCharacterBit(*ghost, kCharacterSpawnedGhostBit, true);
    CharacterObject::RequestAct(ghost, operands.ActIndex(3));
    SelectOnly(thread, object);
    Game::StartEventEffect(kSpawnGhostEffect, Game::kEventEffectCategoryCharacter, ghost);
    return kResultAdvance;
}

uint32_t SelectCompanion(ScriptThread* thread)
{
    SelectOnly(thread, Item::PutObject{Game::Player::SpawnCompanion(ScriptOperands(thread).Int(1)), nullptr});
    return kResultAdvance;
}

uint32_t DismissCompanion(ScriptThread*)
{
    Game::Player::ReleaseCompanion();
    return kResultAdvance;
}

void ReleaseSlot(CharacterSlot* slot)
{
    ReleaseSpawnedCharacter(slot->link.character);
    AssignCharacter(slot, Item::PutObject{});
}

uint32_t PlaceSlotCharacter(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const int32_t n = operands.Int(1);
    CharacterSlot* slot = GetCharacterSlot(n);
    if (slot == nullptr)
        return kResultAdvance;
    ReleaseSlot(slot);
    if (slot->characterType == 0)
        return kResultAdvance;
    const bool companion = operands.Flag(2);
    Item::PutObject object;
    if (n == kCompanionSlot && companion) {
        object.character = Game::Player::SpawnCompanion(slot->characterType);
    } else {
        const EventPosition* record = operands.Position(3);
        if (record == nullptr)
            return kResultRetryLoad;
        const uint16_t id = static_cast<uint16_t>(companion ? n : n + kSlotCharacterIdBase);
        object = Item::PutItem::Put(Item::kPutKindCharacter, slot->characterType, id, PlacementOf(*record),
                                    kScriptPutInstance);
    }
    AssignCharacter(slot, object);
    SelectOnly(thread, object);
    return kResultAdvance;
}

uint32_t ReleaseSlotCharacter(ScriptThread* thread)
{
    if (CharacterSlot* slot = GetCharacterSlot(ScriptOperands(thread).Int(1)))
        ReleaseSlot(slot);
    return kResultAdvance;
}

bool IsScriptCharacter(const CharacterObject& c)
{
    return c.GetKey().id >= kScriptCharacterFirstId && c.GetKey().id <= kScriptCharacterLastId;
}

// Slot characters (ids 9990 and above) stay; script characters go.
uint32_t ReleaseScriptCharacters(ScriptThread*)
{
    for (int32_t n = 0; n < kCharacterSlotCount; ++n) {
        CharacterSlot* slot = GetCharacterSlot(n);
        if (slot->link.character != nullptr && slot->link.character->GetKey().id < kSlotIdFloor)
            ReleaseSlot(slot);
    }
    if (const CharacterObject* companion = Game::Buddy::GetBuddyCharacter();
        companion != nullptr && IsScriptCharacter(*companion))
        Game::Player::ReleaseCompanion();
    Character::ReleaseCharactersIf([](const CharacterObject& c) { return IsScriptCharacter(c); });
    return kResultAdvance;
}

uint32_t MakeCompanion(ScriptThread* thread)
{
    if (Game::Buddy::GetBuddyCharacter() != nullptr)
        return kResultAdvance;
    CharacterObject* c = ScriptOperands(thread).FindCharacter(1);
    if (c == nullptr)
        return kResultAdvance;
    Game::Buddy::BuddyWork* work = Game::Buddy::SetBuddyCharacter(c);
    if (work != nullptr)
        Game::Player::ConnectCompanion(work, Item::FindReadySpawnSet(Item::FindSpawnLoadSet(c->GetType()), kScriptPutInstance));
    return kResultAdvance;
}

}  // namespace

void InstallSpawnHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpPutObject, PutObjectRow},
        {kOpSpawnGhost, SpawnGhost},
        {kOpSelectCompanion, SelectCompanion},
        {kOpDismissCompanion, DismissCompanion},
        {kOpPlaceSlotCharacter, PlaceSlotCharacter},
        {kOpReleaseSlotCharacter, ReleaseSlotCharacter},
        {kOpReleaseScriptCharacters, ReleaseScriptCharacters},
        {kOpMakeCompanion, MakeCompanion},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
