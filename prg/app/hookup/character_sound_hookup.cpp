#include "app/hookup/character_sound_hookup.h"

#include <cstring>
#include <optional>

#include "character/character_events.h"
#include "character/character_manager.h"
#include "character/character_sound_queries.h"
#include "game/buddy/buddy_character.h"
#include "game/environment/zone/zone_manager.h"
#include "game/player/player_object.h"
#include "sound/game_sound_manager.h"
#include "sound/game_sound_services.h"
#include "sound/se/se_bank_load_set.h"
#include "system/singleton_ptr.h"
#include "system/typed_event_handler.h"

namespace Game {
namespace {

// Every sound character is a character object: it is the only class that
// derives from the sound's base.
const Character::CharacterObject* CharacterOf(const Sound::SoundCharacter* character)
{
    return static_cast<const Character::CharacterObject*>(character);
}

bool RecordForSound(const Sound::SoundCharacter* character, Sound::CharacterSoundRecord* out)
{
    const Character::CharacterObject* c = CharacterOf(character);
    out->type = c->GetType();
    out->flags = c->flags;
    out->hitPoints = c->hitPoints;
    out->world = c->GetWorldMatrix();
    static_assert(sizeof out->key == sizeof(Character::CharacterKey));
    std::memcpy(&out->key, &c->GetKey(), sizeof out->key);
    return true;
}

// The character's own facts; the record and the player's kind word are the
// sound's other queries. No field of the character holds a hidden byte or a
// voice byte, so those keep their defaults (shown, its voice left to the
// acts that start and stop it).
void FactsForSound(const Sound::SoundCharacter* character, Sound::CharacterSoundFacts* out)
{
    const Character::CharacterObject& c = *CharacterOf(character);
    out->kindFlags = c.flags;
    out->photoEventSubject = (c.flags & Character::kCharacterFlagPhotoEventSubject) != 0;
    const Character::StandingGround ground = Character::GetStandingGround(c);
    out->hasGround = ground.valid;
    out->groundFlags = ground.attribute;
    // The zone test makes the zone manager when there is none; the sound
    // only asks while one exists.
    out->zoneGround = System::SingletonPtr<ZoneManager>::Holder().Peek() != nullptr && c.moveState.QueryZone();
    out->levelTest = Character::IsGroundAheadSloped(c);
    // Its sound bank comes with the load set of its type; the second owner
    // has no set of its own.
    const LoadSet* set = Character::GetCharacterLoadSet(c);
    out->resourceSets[0] = set != nullptr ? Sound::FindSeBankInChain(*set) : nullptr;
    out->resourceSets[1] = nullptr;
    out->specialTimer = Character::GetSpecialTimer(c);
    out->actMode = c.sneakMode;
}

bool BoneForSound(const Sound::SoundCharacter* character, int32_t bone, Math::Matrix44* out)
{
    return Character::GetBoneMatrix(*CharacterOf(character), bone, out);
}

void EndSpecialStateForSound(Sound::SoundCharacter* character)
{
    Character::EndSpecialState(static_cast<Character::CharacterObject*>(character));
}

void VisitCharactersForSound(Sound::CharacterVisitor visit, void* context)
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* c = walk.Next()) {
        if (!visit(c, context)) {
            walk.End();
            return;
        }
    }
}

Sound::SoundCharacter* FindCharacterForSound(uint64_t key)
{
    Character::CharacterKey characterKey;
    std::memcpy(static_cast<void*>(&characterKey), &key, sizeof key);
    return Character::CharacterManager::FindByKey(characterKey);
}

bool PlayerForSound(Sound::PlayerSoundFacts* out)
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    if (player == nullptr)
        return false;
    out->slowSound = player->GetSlowSoundState();
    out->wetness = player->GetWetness();
    out->finderRaised = player->IsFinderRaised();
    out->wetLevel = player->GetWetLevel() ? 1 : 0;
    out->characterKind = player->GetCharacterKind();
    return true;
}

Sound::SoundCharacter* PlayerCharacterForSound()
{
    return Player::GetPlayerCharacter();
}

Sound::SoundCharacter* BuddyForSound()
{
    return Buddy::GetBuddyCharacter();
}

// A new character goes to the game sound only while the sound exists; the
// event never builds it.
class CharacterSoundEvents final : public stxx::typed_event_handler<Character::CharacterCreatedEvent> {
public:
    void Handle(const Character::CharacterCreatedEvent& event) override
    {
        if (System::SingletonPtr<Sound::GameSoundManager>::Holder().Peek() != nullptr)
            Sound::GameSoundManager::GetSeManager().OnCharacterCreated(event.character);
    }
};

std::optional<CharacterSoundEvents> g_events;

}  // namespace

void FillCharacterSoundServices(Sound::GameSoundServices* services)
{
    services->characterRecord = &RecordForSound;
    services->characterFacts = &FactsForSound;
    services->characterBone = &BoneForSound;
    services->endSpecialState = &EndSpecialStateForSound;
    services->visitCharacters = &VisitCharactersForSound;
    services->findCharacter = &FindCharacterForSound;
    services->playerFacts = &PlayerForSound;
    services->playerCharacter = &PlayerCharacterForSound;
    services->buddyCharacter = &BuddyForSound;
}

void LinkCharacterSoundEvents()
{
    if (!g_events)
        g_events.emplace();
}

void UnlinkCharacterSoundEvents()
{
    g_events.reset();
}

}  // namespace Game
