// What the save data and the album read of the rest of the game: the option
// record's part of the save head, the unlock bits and the secrets they come
// from, the costume data and the inventory's points, the saving indicator,
// the common window the album's notices show in, and the names of photo
// subjects. The game installs them once at start-up (tests install the
// game's or their own); an entry that is not installed answers "nothing":
// the head keeps its option part, no bits are merged, nothing is shown, no
// window is open and no subject has a name.
//
// Thread rules: installed before the update thread starts (or, in tests,
// before the save data or the album run); read on the update thread.
#pragma once
#include <cstdint>

namespace System {

struct SaveServices {
    // The option record's stored part into and out of the head (62 bytes).
    void (*copyOptionsToHead)(uint8_t* area) = nullptr;
    void (*applyOptionsFromHead)(const uint8_t* area) = nullptr;
    // Merges the unlocked secrets into the game data's unlock bits (8 bytes).
    void (*mergeUnlockBits)(uint8_t* words) = nullptr;
    // Evaluates which secrets are unlocked now.
    void (*evaluateSecrets)() = nullptr;
    // The costume data and the inventory's current points into a game-data block.
    void (*storeCostumeAndPoints)(uint8_t* gameData) = nullptr;
    // The saving indicator: shown while a game save runs; hidden not forced,
    // so it stays until it has been shown long enough.
    void (*showSavingIndicator)() = nullptr;
    void (*hideSavingIndicator)() = nullptr;
    // The common window of the album's notices.
    void (*openCommonWindow)(int32_t messageId, uint32_t modeWord, int32_t autoTimer, int32_t holdTimer) = nullptr;
    void (*closeCommonWindow)(bool immediately) = nullptr;
    bool (*isCommonWindowOpen)() = nullptr;
    // Photo subjects: the ghost number of a photo event (-1 none), and the
    // name text ids of a ghost and of a character type.
    int32_t (*photoEventGhost)(int32_t photoEventId) = nullptr;
    int32_t (*ghostNameTextId)(int32_t ghost) = nullptr;
    int32_t (*characterNameTextId)(int32_t characterType) = nullptr;
};

void SetSaveServices(const SaveServices& services);
const SaveServices& GetSaveServices();

}  // namespace System
