// Game::Story::GameStorySetupServices: the game's own set-up services of the
// story manager, over the bank managers, the character bank set, the load
// sets, the game-stage manager, the costume data and the player object. The
// application installs one with SetStorySetupServices at its start-up.
//
// PlacePlayer creates the player character through the item code's spawn:
// a fresh one where the mission begins, with the begin's stage id; a
// resumed one from its saved state, with the saved companion when her
// record is valid. Either then steps once without time and takes the
// scene's resource. ReleasePlayer lets the companion and the player go.
//
// Thread rules: update thread only.
#pragma once
#include "game/story/story_setup_services.h"

namespace Game::Story {

class GameStorySetupServices final : public StorySetupServices {
public:
    void LoadMissionBank(int32_t entry, int32_t subEntry) override;
    bool IsMissionBankLoaded(int32_t entry, int32_t subEntry) override;
    void LoadPlayerBank(int32_t playerKind, int32_t startPoint) override;
    bool IsPlayerBankReady(int32_t playerKind) override;
    void SelectCharacterBankSetTable(int32_t table) override;
    void RequestCharacterBankSet(int32_t id) override;
    void AddCharacterBankSet(int32_t id) override;
    bool IsCharacterBankSetReady() override;
    void StartBankRestores(const uint8_t* gameData, size_t size, uint32_t commands[3]) override;
    bool IsBankCommandDone(int32_t bank, uint32_t command) override;
    void RestoreStageStates(const uint8_t* gameData, size_t size) override;
    const uint8_t* FindStoryData(int32_t missionBankEntry, size_t* size) override;
    void PlacePlayer(const PlayerPlacement& placement) override;
    void ReleasePlayer() override;
    void WritePlayerRegions(uint8_t* gameData, size_t size) override;
    void ReadCostume(const uint8_t* gameData, size_t size) override;
    int32_t FindPlayerAreaCode() override;

    // True when every saved stage state of a loaded block names no load set
    // or one the load-set table has; false on a block smaller than the game
    // data.
    static bool AreSavedStageStatesReadable(const uint8_t* gameData, size_t size);
};

}  // namespace Game::Story
