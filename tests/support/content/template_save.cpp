// The template game's save file (written into the user folder, not "RES:").
#include <cstring>
#include <filesystem>

#include "character/option/option_manager.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/player/player_state_record.h"
#include "item/inventory/item_state.h"
#include "support/content/template_content.h"
#include "support/save/save_image_builder.h"

namespace testsupport {
namespace {

// The save file's version that the game takes as its own.
constexpr uint32_t kTemplateSaveVersion = 53;
// The option record's area in the save head.
constexpr size_t kTemplateOptionArea = 16;
// Game-data words and bytes the continue path reads.
constexpr size_t kSavedStartPointOffset = 2896;  // first word of the story fields
constexpr size_t kSavedFlagOffset = 34737;
constexpr size_t kScriptVariablesOffset = 7712;  // event-script variable 0 first
// The saved game's start point: the first mission.
constexpr int32_t kSavedGameStartPoint = 9;
// The story's progress records (16 bytes each, the cleared byte first), the
// first mission's on the lowest difficulty column first.
constexpr size_t kFirstProgressRecordOffset = 2920;

// The equipped game: the player's state where the save point saves her
// (the place, facing and stage a save at the template's save point
// records), at full life and gauge, dry; the film of the first mission's
// item, as many as it gives.
constexpr size_t kPlayerStateOffset = 0;
constexpr int32_t kDizType = 3;
constexpr uint32_t kBochiStageId = 19210104;
constexpr Math::Vector4 kSavePointPlace{-221.28f, -2.0f, -371.0f, 1.0f};
constexpr float kSavePointYaw = -1.8656f;
constexpr int32_t kFullLife = 750;
constexpr int32_t kFullGauge = 10000;
constexpr float kDryingRate = 0.005f;
constexpr int32_t kItemFilmSlot = 5;
constexpr int32_t kItemFilm = 1;
constexpr int32_t kItemFilmCount = 5;
constexpr int32_t kLensPart = 0;
// Where the player stands: the template's zone, whose stage streams in
// around her, and no event running (the list ends at once).
constexpr size_t kSavedZoneOffset = 2900;  // zone, sub-zone
constexpr int32_t kTemplateZone = 16;
constexpr size_t kSavedEventIdsOffset = 10112;
constexpr int32_t kNoEvent = -1;

void PutWord(uint8_t* at, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (size_t b = 0; b < 4; ++b)
        at[b] = static_cast<uint8_t>(bits >> (8 * b));
}

void FillSaveImage(SaveImageBuilder* image, int32_t startPoint, bool atCheckPoint, bool firstMissionCleared)
{
    std::memset(image->GameData(), 0, image->Size());
    PutWord(image->GameData() + kSavedStartPointOffset, startPoint);
    image->GameData()[kFirstProgressRecordOffset] = firstMissionCleared ? 1 : 0;
    image->GameData()[kSavedFlagOffset] = 1;
    // Variable 0 is -1 away from a check point.
    PutWord(image->GameData() + kScriptVariablesOffset, atCheckPoint ? 0 : -1);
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

void TemplateContent::WriteEquippedGame(const std::string& userFolder)
{
    SaveImageBuilder image;
    FillSaveImage(&image, kSavedGameStartPoint, true, true);
    uint8_t* gameData = image.GameData();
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
    PutWord(gameData + kSavedZoneOffset, kTemplateZone);
    PutWord(gameData + kSavedEventIdsOffset, kNoEvent);
    // The Finder as a new game has it, with the lens part and the item's film.
    Game::Player::FinderCustomizeManager finder;
    finder.SetPartOwned(kLensPart, true);
    finder.SetFilmAvailable(kItemFilm, true);
    finder.WriteSave(gameData);
    PutWord(gameData + Game::Baggage::BaggageManager::kSaveSlotsOffset +
                Game::Baggage::BaggageManager::kSaveSlotStride * kItemFilmSlot,
            kItemFilmCount);
    WriteSaveImage(userFolder, image);
}

}  // namespace testsupport
