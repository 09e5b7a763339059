// What the story manager's set-up asks of the banks, the stage objects and
// the player while it begins a mission: the heavy steps that other modules
// own. The in-game scene (and the application) install the game's own
// services; tests install a recording stand-in. Without services every load
// is skipped and every wait is over at once, as the zone manager does
// without its surroundings.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CSafeResource;
}

namespace Game::Story {

// Where and as what the player comes in.
struct PlayerPlacement {
    int32_t playerKind = 0;
    bool resumed = false;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;
    uint32_t stageId = 0;
    // The game data a resumed begin restores the player and companion from.
    const uint8_t* gameData = nullptr;
    size_t gameDataSize = 0;
    // What the scene handed to UpdateSetup for the player object.
    qmgl::CSafeResource* sceneResource = nullptr;
};

class StorySetupServices {
public:
    virtual ~StorySetupServices() = default;

    // The mission bank entry (a load-set index, never 0xFFFF here).
    virtual void LoadMissionBank(int32_t entry, int32_t subEntry) = 0;
    virtual bool IsMissionBankLoaded(int32_t entry, int32_t subEntry) = 0;
    // The player bank: the player character of the kind with its costume
    // parts (kind 3 also learns whether the start point is 32).
    virtual void LoadPlayerBank(int32_t playerKind, int32_t startPoint) = 0;
    virtual bool IsPlayerBankReady(int32_t playerKind) = 0;
    // The character bank sets' table: a start point asks for its sets in
    // the table of its zone.
    virtual void SelectCharacterBankSetTable(int32_t table) = 0;
    virtual void RequestCharacterBankSet(int32_t id) = 0;
    // A second set whose content the requested one's carries along.
    virtual void AddCharacterBankSet(int32_t id) = 0;
    virtual bool IsCharacterBankSetReady() = 0;
    // A resumed begin: the background, stage and character bank restores
    // from the saved slot lists, and whether a restore command has finished.
    virtual void StartBankRestores(const uint8_t* gameData, size_t size, uint32_t commands[3]) = 0;
    virtual bool IsBankCommandDone(int32_t bank, uint32_t command) = 0;
    // A resumed begin: the game-stage manager's object states and the stage
    // bank's saved extra states.
    virtual void RestoreStageStates(const uint8_t* gameData, size_t size) = 0;
    // The story data image of the mission's load set, or null.
    virtual const uint8_t* FindStoryData(int32_t missionBankEntry, size_t* size) = 0;
    // Creates and places the player character (and a resumed companion).
    virtual void PlacePlayer(const PlayerPlacement& placement) = 0;
    // Releases the player character and the companion's spawned object.
    virtual void ReleasePlayer() = 0;
    // The save regions the player side owns: the player, companion and
    // costume records, the bank slot lists and the stage objects' states.
    virtual void WritePlayerRegions(uint8_t* gameData, size_t size) = 0;
    virtual void ReadCostume(const uint8_t* gameData, size_t size) = 0;
    // The return room: the area code at the player's position, else the
    // player's last area, else -1.
    virtual int32_t FindPlayerAreaCode() = 0;
};

// Installs the services (null: none). Not owned.
void SetStorySetupServices(StorySetupServices* services);
StorySetupServices* GetStorySetupServices();

}  // namespace Game::Story
