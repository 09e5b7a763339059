// The player module: which character is the player, and the player object
// its work slot holds.
#include <cstring>
#include <new>
#include <unordered_map>

#include "game/player/player_object.h"
#include "item/equipment/playable_characters.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Game::Player {
namespace {

// The player object's place in the game arena's books.
constexpr qmgl::S_ALLOCATION_TAG kPlayerObjectTag{48, 0};

// A work counts only when its typed slot carries exactly the player
// object's descriptor: a derived class's does not pass.
bool HoldsPlayerObject(const Character::CharacterObject* character)
{
    return character != nullptr && character->workRef.tag == &PlayerObject::kDescriptor;
}

// What the motion keys ask of the player object whose character chooses a
// column.
Animation::PlayerColumnState ColumnStateOf(const Character::CharacterObject* character)
{
    const PlayerObject* player = GetPlayerObjectOf(character);
    return player != nullptr ? player->GetMotionColumnState() : Animation::PlayerColumnState{};
}

}  // namespace

PlayerObject* GetPlayerObjectOf(const Character::CharacterObject* character)
{
    if (!HoldsPlayerObject(character))
        return nullptr;
    return static_cast<PlayerObject*>(character->workRef.work);
}

PlayerObject* GetPlayerObject()
{
    return GetPlayerObjectOf(Character::GetPlayerCharacter());
}

Character::CharacterObject* GetPlayerCharacter()
{
    PlayerObject* player = GetPlayerObject();
    return player != nullptr ? player->GetCharacter() : nullptr;
}

PlayerObject* CreatePlayerObject(int32_t kind, Character::CharacterObject* character)
{
    Character::SetPlayerCharacter(character);
    Character::SetPlayerCharacterKind(character != nullptr ? kind : -1);
    if (character == nullptr)
        return nullptr;
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(PlayerObject), alignof(PlayerObject),
                                                              &kPlayerObjectTag)
                                    : nullptr;
    PlayerObject* player = memory != nullptr ? ::new (memory) PlayerObject(kind, character) : nullptr;
    character->workRef.work = player;
    character->workRef.tag = &PlayerObject::kDescriptor;
    // The earlier work goes through the arena it came from.
    if (character->work != nullptr) {
        character->work->~CharacterWork();
        if (character->workAllocator != nullptr)
            character->workAllocator->Free(character->work);
    }
    character->work = player;
    character->workAllocator = player != nullptr ? arena : nullptr;
    // Animation scripts write the player's flags through their services.
    if (player != nullptr) {
        Animation::ScriptServices services = Animation::GetScriptServices();
        services.player = &player->GetScriptState();
        services.playerWorkTag = &PlayerObject::kDescriptor;
        services.playerColumnState = &ColumnStateOf;
        Animation::SetScriptServices(services);
    }
    return GetPlayerObject();
}

PlayerObject* CreatePlayerObject(int32_t kind, const Character::CharacterHandle& character)
{
    return CreatePlayerObject(kind, character.character);
}

void ClearPlayerCharacter()
{
    Character::SetPlayerCharacter(nullptr);
    Character::SetPlayerCharacterKind(-1);
}

int32_t GetPlayableCharacterType(int32_t kind)
{
    return Item::PlayableCharacterType(kind);
}

int32_t GetPlayableIndex(int32_t type)
{
    return Item::PlayableIndex(type);
}

bool ApplyPlayerState(const PlayerStateRecord* record)
{
    if (record == nullptr)
        return false;
    PlayerObject* player = GetPlayerObject();
    return player != nullptr && player->ApplyState(*record);
}

bool ApplyPlayerState(const Character::CharacterHandle& character, const PlayerStateRecord* record)
{
    if (record == nullptr || GetPlayerCharacter() == nullptr)
        return false;
    PlayerObject* player = GetPlayerObjectOf(character.character);
    return player != nullptr && player->ApplyState(*record);
}

void CapturePlayerState(PlayerStateRecord* out)
{
    if (out == nullptr)
        return;
    PlayerStateRecord record{};
    record.kind = kStateRecordCaptured;
    record.characterType = 1;
    if (PlayerObject* player = GetPlayerObject())
        player->CaptureState(&record);
    std::memcpy(out, &record, sizeof(record));
}

namespace {

struct ExpressionLog {
    std::unordered_map<const Character::CharacterObject*, int32_t> modes;
    int32_t changes = 0;
};

ExpressionLog& Expressions()
{
    static ExpressionLog log;
    return log;
}

}  // namespace

int32_t GetExpressionMode(const Character::CharacterObject* character)
{
    const auto found = Expressions().modes.find(character);
    return found != Expressions().modes.end() ? found->second : 0;
}

void SetExpressionMode(Character::CharacterObject* character, int32_t mode, float blend)
{
    (void)blend;
    Expressions().modes[character] = mode;
    ++Expressions().changes;
}

int32_t GetExpressionChangeCount()
{
    return Expressions().changes;
}

void ForgetExpression(const Character::CharacterObject* character)
{
    Expressions().modes.erase(character);
}

}  // namespace Game::Player
