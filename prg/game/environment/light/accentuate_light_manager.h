// Game::AccentuateLight::AccentuateLightManager: the stage's accentuate
// lights. Each light is an item filed under an owner character of the
// manager's own; every step the manager switches them on (or all off while
// disabled) and lets each react to the player, except while a touch flow
// runs and for lights whose touch entry is off or in state 3, which keep
// their last state.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace qmgl {
class IMemoryAllocator;
}

namespace Character {
class CharacterObject;
}

namespace Item {
struct AccentuateLightRecord;
}

namespace Game::AccentuateLight {

class AccentuateLightManager {
public:
    AccentuateLightManager() = default;
    ~AccentuateLightManager();
    AccentuateLightManager(const AccentuateLightManager&) = delete;
    AccentuateLightManager& operator=(const AccentuateLightManager&) = delete;

    static AccentuateLightManager* GetInstance();

    // A fresh owner character (an old one is destroyed first); enabled.
    void Initialize();
    // Releases the owner's items, then the owner.
    void Terminate();
    // One light from a stage record, filed under the owner; nothing when
    // the light or its item entry cannot be made.
    void AddLight(const Item::AccentuateLightRecord& record);
    // The per-step switching and reactions.
    void Update();

    Character::CharacterObject* GetOwner() const { return m_owner; }

    // Written directly by the event script: while set, every light is off.
    uint8_t disabled = 0;

private:
    void DestroyOwner();

    Character::CharacterObject* m_owner = nullptr;
    qmgl::IMemoryAllocator* m_ownerAllocator = nullptr;
};

}  // namespace Game::AccentuateLight
