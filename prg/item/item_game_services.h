// Item::ItemGameServices: what items read and change of the game world
// above them: the player (its character, kind, Finder, alt-Finder charge,
// wetness and HUD gauge), whether a touch interaction runs and the state of
// a touch entry, and the camera the frame is seen through. Installed by the
// game at start-up (tests install what they drive); while a service is not
// installed there is nothing there: no player, no touch running and no
// entry enabled, no camera, and the player's changes go nowhere.
//
// Thread rules: installed during start-up; called on the update thread.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}
namespace qmgl {
class CCamera;
}

namespace Item {

struct ItemGameServices {
    // The player's character while a player object drives it.
    Character::CharacterObject* (*playerCharacter)() = nullptr;
    // The player object's character kind (0-3).
    int32_t (*playerKind)() = nullptr;
    bool (*playerFinderRaised)() = nullptr;
    bool (*playerAltFinderCharging)() = nullptr;
    bool (*playerAltFinderCharged)() = nullptr;
    float (*playerAltFinderChargeRatio)() = nullptr;
    void (*setPlayerWetness)(float level) = nullptr;
    void (*changePlayerWetState)(bool wet) = nullptr;
    // The second HUD gauge full.
    void (*fillPlayerHudGauge2)() = nullptr;
    bool (*touchActive)() = nullptr;
    bool (*touchEntryEnabled)(int32_t entry) = nullptr;
    bool (*touchEntryInState3)(int32_t entry) = nullptr;
    const qmgl::CCamera* (*activeView)() = nullptr;
};

void SetItemGameServices(const ItemGameServices& services);
const ItemGameServices& GetItemGameServices();

// The services as items call them, each with its answer when it is not
// installed.
Character::CharacterObject* GetPlayerCharacter();  // null
int32_t GetPlayerKind();                           // -1
bool IsPlayerFinderRaised();                       // false
bool IsPlayerAltFinderCharging();                  // false
bool IsPlayerAltFinderCharged();                   // false
float GetPlayerAltFinderChargeRatio();             // 0
void SetPlayerWetness(float level);
void ChangePlayerWetState(bool wet);
void FillPlayerHudGauge2();
bool IsTouchActive();                   // false
bool IsTouchEntryEnabled(int32_t entry);  // false
bool IsTouchEntryInState3(int32_t entry); // false
const qmgl::CCamera* GetActiveView();   // null

}  // namespace Item
