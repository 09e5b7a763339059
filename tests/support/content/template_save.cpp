// The template game's save file (written into the user folder, not "RES:").
#include <cstring>
#include <filesystem>

#include "character/option/option_manager.h"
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

void PutWord(uint8_t* at, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (size_t b = 0; b < 4; ++b)
        at[b] = static_cast<uint8_t>(bits >> (8 * b));
}

}  // namespace

void TemplateContent::WriteSaveFile(const std::string& userFolder, int32_t startPoint, bool atCheckPoint,
                                    bool firstMissionCleared)
{
    SaveImageBuilder image;
    std::memset(image.GameData(), 0, image.Size());
    PutWord(image.GameData() + kSavedStartPointOffset, startPoint);
    image.GameData()[kFirstProgressRecordOffset] = firstMissionCleared ? 1 : 0;
    image.GameData()[kSavedFlagOffset] = 1;
    // Variable 0 is -1 away from a check point.
    PutWord(image.GameData() + kScriptVariablesOffset, atCheckPoint ? 0 : -1);
    std::vector<uint8_t> file = image.TransferBuffer(kTemplateSaveVersion, 0, 0);
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    options->SetDefaults();
    options->CopyToSaveData(file.data() + kTemplateOptionArea);
    WriteHostFile((std::filesystem::path(userFolder) / "SAVEDATA" / "GAMEDATA.pcsave").string(), file);
}

void TemplateContent::WriteSavedGame(const std::string& userFolder)
{
    WriteSaveFile(userFolder, kSavedGameStartPoint, true, false);
}

void TemplateContent::WriteReplayedGame(const std::string& userFolder)
{
    WriteSaveFile(userFolder, kSavedGameStartPoint, true, true);
}

}  // namespace testsupport
