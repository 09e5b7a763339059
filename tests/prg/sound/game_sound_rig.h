// The game-sound tests' world: the sound rig booted (over the game
// arenas), the character manager, a real player object on demand, the
// game's character and game-state services (records, walk, player, pause,
// voice language, rain, the creation event), and the other read-only
// services (active view, common fade and character facts) answered from
// settable test state.
#pragma once
#include <map>

#include "app/hookup/character_sound_hookup.h"
#include "app/hookup/game_sound_hookup.h"
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "sound/game_sound_manager.h"
#include "game/player/player_object.h"
#include "sound/game_sound_services.h"
#include "sound_rig.h"

namespace soundtest {

struct ServiceState {
    bool hasView = false;
    Sound::SoundViewFacts view;
    bool covered = false;
    std::map<const Sound::SoundCharacter*, Sound::CharacterSoundFacts> facts;
    // A character's bone matrices: the array (the test's own, read at
    // each query) and its length.
    struct Bones {
        const Math::Matrix44* matrices = nullptr;
        int32_t count = 0;
    };
    std::map<const Sound::SoundCharacter*, Bones> bones;
};

inline ServiceState& Services()
{
    static ServiceState state;
    return state;
}

inline void InstallTestServices()
{
    Sound::GameSoundServices services;
    Game::FillCharacterSoundServices(&services);
    Game::FillGameStateSoundServices(&services);
    services.activeView = [](Sound::SoundViewFacts* out) {
        if (Services().hasView)
            *out = Services().view;
        return Services().hasView;
    };
    services.screenCovered = [] { return Services().covered; };
    services.characterFacts = [](const Sound::SoundCharacter* c, Sound::CharacterSoundFacts* out) {
        auto it = Services().facts.find(c);
        if (it != Services().facts.end())
            *out = it->second;
    };
    services.characterBone = [](const Sound::SoundCharacter* c, int32_t bone, Math::Matrix44* out) {
        auto it = Services().bones.find(c);
        if (it == Services().bones.end() || bone >= it->second.count)
            return false;
        *out = it->second.matrices[bone];
        return true;
    };
    Sound::SetGameSoundServices(services);
    Game::LinkCharacterSoundEvents();
}

class GameSoundFixture : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        Services() = ServiceState{};
        InstallTestServices();
        Character::CharacterManager::Initialize();
        ASSERT_TRUE(Boot());
        manager = Sound::GameSoundManager::GetInstance();
    }
    void TearDown() override
    {
        const System::SingletonInvalidateEvent event{};
        System::SingletonPtr<Sound::GameSoundManager>::Holder().Handle(event);
        Character::CharacterManager::Shutdown();
        Game::Player::ClearPlayerCharacter();
        Game::RemoveGameSoundServices();
        Services() = ServiceState{};
        SoundFixture::TearDown();
    }
    Sound::GameSeManager& Se() { return Sound::GameSoundManager::GetSeManager(); }
    Character::CharacterObject* MakeCharacter(int32_t type, const Sound::CharacterSoundFacts& facts = {})
    {
        // Facts first, so that the creation event already sees them.
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(type, nextId, 0);
        ++nextId;
        Services().facts[c] = facts;
        return c;
    }

    // A character of the type that becomes the player, with a player object
    // of the type's kind (kind 0 for a type no kind plays).
    Game::Player::PlayerObject* MakePlayer(int32_t type = 1, const Sound::CharacterSoundFacts& facts = {})
    {
        Character::CharacterObject* c = MakeCharacter(type, facts);
        const int32_t kind = Game::Player::GetPlayableIndex(type);
        return c != nullptr ? Game::Player::CreatePlayerObject(kind < 0 ? 0 : kind, c) : nullptr;
    }

    Sound::GameSoundManager* manager = nullptr;
    uint16_t nextId = 1;
};

}  // namespace soundtest
