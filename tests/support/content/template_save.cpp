// The template game's save file (written into the user folder, not "RES:").
// A save starts from the block the game's save data makes at construction
// (its own reset, with the game's owners of the block's regions), and takes
// what a save at the template's save point holds on top of it.
#include <cstring>
#include <filesystem>
#include <iterator>

#include "app/hookup/game_system_hookup.h"
#include "character/option/option_manager.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/player/player_state_record.h"
#include "layout/map/map_snapshot.h"
#include "item/inventory/item_state.h"
#include "support/content/template_content.h"
#include "support/content/world/template_stage_layout.h"
#include "support/save/save_image_builder.h"
#include "system/save/save_image.h"
#include "system/save/save_owners.h"

namespace testsupport {
namespace {

// The save file's version that the game takes as its own.
constexpr uint32_t kTemplateSaveVersion = 53;
// The option record's area in the save head.
constexpr size_t kTemplateOptionArea = 16;
// The saved game's start point: the first mission.
constexpr int32_t kSavedGameStartPoint = 9;
// The story's progress records (16 bytes each, the cleared byte first), the
// first mission's on the lowest difficulty column first.
constexpr size_t kFirstProgressRecordOffset = 2920;
// The byte that holds photo mode's notice back for its first entry (1 in a
// new game): a game played again after the clear has seen it.
constexpr size_t kPhotoModeNoticeOffset = 34760;

// The player's state where the save point saves her (the place, facing
// and stage a save at the template's save point records), at full life and
// gauge, dry.
constexpr size_t kPlayerStateOffset = 0;
constexpr int32_t kDizType = 3;
constexpr uint32_t kBochiStageId = 19210104;
constexpr Math::Vector4 kSavePointPlace{-221.28f, -2.0f, -371.0f, 1.0f};
constexpr float kSavePointYaw = -1.8656f;
constexpr int32_t kFullLife = 750;
constexpr int32_t kFullGauge = 10000;
constexpr float kDryingRate = 0.005f;
// The equipped game's film: the first mission's item, as many as it gives.
constexpr int32_t kItemFilmSlot = 5;
constexpr int32_t kItemFilm = 1;
constexpr int32_t kItemFilmCount = 5;
constexpr int32_t kLensPart = 0;
// Where the player stands: the template's zone, whose stage streams in
// around her. The running events stay as the reset leaves them: none.
constexpr size_t kSavedZoneOffset = 2900;  // zone, sub-zone
constexpr int32_t kTemplateZone = 16;
// Variable 0 holds the last save point, -1 away from one.
constexpr int32_t kNoSavePoint = -1;

// The block the game's save data starts from: every byte 0, then its
// construction's reset, whose owned regions (the costume table, the map,
// the ghost catalogue and the ghost manager's words) are the game's owners'
// new-game values. The owners in use are put back after.
void ConstructGameData(uint8_t* gameData)
{
    size_t previousCount = 0;
    const System::SaveOwner* previous = System::GetSaveOwners(&previousCount);
    size_t count = 0;
    const System::SaveOwner* owners = Game::GetGameSaveOwners(&count);
    System::SetSaveOwners(owners, count);
    std::memset(gameData, 0, System::kGameDataSize);
    System::ConstructGameData(gameData);
    System::SetSaveOwners(previous, previousCount);
}

// Where the save point's save leaves her: in the template's zone, at the
// save point, facing on.
void PutPlayerAtSavePoint(uint8_t* gameData)
{
    Game::Player::PlayerStateRecord player{};
    player.kind = Game::Player::kStateRecordCaptured;
    player.characterType = kDizType;
    player.stageId = static_cast<int32_t>(kBochiStageId);
    player.position = kSavePointPlace;
    player.yaw = kSavePointYaw;
    player.life = kFullLife;
    player.maxLife = kFullLife;
    player.dryingRate = kDryingRate;
    player.psychoGauge = kFullGauge;
    player.hudGauge2 = kFullGauge;
    std::memcpy(gameData + kPlayerStateOffset, &player, sizeof player);
    System::WriteI32(gameData + kSavedZoneOffset, kTemplateZone);
}

// The roaming game: VOZI (player kind 0, whom the start point's kind gives
// her) saved in room B's rain at a start point that belongs to no mission,
// so that a continue places her there with no story running. Her record was
// saved on the lowest difficulty (its maximum life), the game is on the
// second, and the map holds two pins. She is saved dry: the rain wets her.
constexpr int32_t kRoamingStartPoint = 40;
constexpr int32_t kVoziType = 1;
constexpr Math::Vector4 kRoamingPlace{template_stage::kRoomB.x + 70.0f, template_stage::kFloorTop,
                                      template_stage::kRoomB.z - 70.0f, 1.0f};
constexpr float kRoamingYaw = 1.5708f;
constexpr int32_t kEasyMaxLife = 1000;
constexpr int32_t kRoamingLife = 600;
struct SavedPin {
    int32_t key;
    int32_t value;
};
constexpr SavedPin kRoamingPins[] = {{2, 0}, {5, 1}};
// The weather's byte: it was raining as she saved.
constexpr size_t kRainEnabledOffset = 34736;

void PutVoziInTheRain(uint8_t* gameData)
{
    Game::Player::PlayerStateRecord player{};
    player.kind = Game::Player::kStateRecordCaptured;
    player.characterType = kVoziType;
    player.stageId = static_cast<int32_t>(kBochiStageId);
    player.position = kRoamingPlace;
    player.yaw = kRoamingYaw;
    player.life = kRoamingLife;
    player.maxLife = kEasyMaxLife;
    player.dryingRate = kDryingRate;
    player.psychoGauge = kFullGauge;
    player.hudGauge2 = kFullGauge;
    std::memcpy(gameData + kPlayerStateOffset, &player, sizeof player);
    System::WriteI32(gameData + kSavedZoneOffset, kTemplateZone);
    gameData[kRainEnabledOffset] = 1;
    uint8_t* pins = gameData + Map::kCurrentSaveOffset + Map::MapSnapshot::kPinsOffset;
    for (size_t i = 0; i < std::size(kRoamingPins); ++i) {
        System::WriteI32(pins + Map::MapSnapshot::kBytesPerPin * i, kRoamingPins[i].key);
        System::WriteI32(pins + Map::MapSnapshot::kBytesPerPin * i + 4, kRoamingPins[i].value);
    }
}

void FillSaveImage(SaveImageBuilder* image, int32_t startPoint, bool atCheckPoint, bool firstMissionCleared)
{
    static_assert(SaveImageBuilder::kGameDataSize == System::kGameDataSize, "one game-data block");
    uint8_t* gameData = image->GameData();
    ConstructGameData(gameData);
    System::WriteI32(gameData + System::kSavedStartPointOffset, startPoint);
    gameData[kFirstProgressRecordOffset] = firstMissionCleared ? 1 : 0;
    if (firstMissionCleared)
        gameData[kPhotoModeNoticeOffset] = 0;
    gameData[System::kSavedFlagOffset] = 1;
    System::WriteI32(gameData + System::kScriptVariablesOffset,
                     atCheckPoint ? template_stage::kSavedStoryStep : kNoSavePoint);
    if (atCheckPoint)
        PutPlayerAtSavePoint(gameData);
}

void WriteSaveImage(const std::string& userFolder, const SaveImageBuilder& image)
{
    std::vector<uint8_t> file = image.TransferBuffer(kTemplateSaveVersion, 0, 0);
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    options->SetDefaults();
    options->CopyToSaveData(file.data() + kTemplateOptionArea);
    WriteHostFile((std::filesystem::path(userFolder) / "SAVEDATA" / "GAMEDATA.pcsave").string(), file);
}

}  // namespace

void TemplateContent::WriteSaveFile(const std::string& userFolder, int32_t startPoint, bool atCheckPoint,
                                    bool firstMissionCleared)
{
    SaveImageBuilder image;
    FillSaveImage(&image, startPoint, atCheckPoint, firstMissionCleared);
    WriteSaveImage(userFolder, image);
}

void TemplateContent::WriteSavedGame(const std::string& userFolder)
{
    WriteSaveFile(userFolder, kSavedGameStartPoint, true, false);
}

void TemplateContent::WriteReplayedGame(const std::string& userFolder)
{
    WriteSaveFile(userFolder, kSavedGameStartPoint, true, true);
}

void TemplateContent::WriteRoamingGame(const std::string& userFolder)
{
    SaveImageBuilder image;
    // Saved at a save point (variable 0 holds one), so the title continues it.
    FillSaveImage(&image, kRoamingStartPoint, true, false);
    PutVoziInTheRain(image.GameData());
    WriteSaveImage(userFolder, image);
}

void TemplateContent::WriteEquippedGame(const std::string& userFolder)
{
    SaveImageBuilder image;
    FillSaveImage(&image, kSavedGameStartPoint, true, true);
    uint8_t* gameData = image.GameData();
    // The Finder as a new game has it, with the lens part and the item's film.
    Game::Player::FinderCustomizeManager finder;
    finder.SetPartOwned(kLensPart, true);
    finder.SetFilmAvailable(kItemFilm, true);
    finder.WriteSave(gameData);
    System::WriteI32(gameData + Game::Baggage::BaggageManager::kSaveSlotsOffset +
                Game::Baggage::BaggageManager::kSaveSlotStride * kItemFilmSlot,
            kItemFilmCount);
    WriteSaveImage(userFolder, image);
}

}  // namespace testsupport
