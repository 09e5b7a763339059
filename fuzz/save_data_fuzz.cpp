// Fuzzes the game's initial load: the input is the "GAMEDATA" file, written
// into a temporary save folder and read by the save-data manager as at
// start-up, with the game's save owners and save services installed, so
// that every region's reader and the option record's load see the bytes.
//
// The load either takes the file whole or ends Failed:
// - Failed exactly when the file is shorter than the save image, or is of
//   the current version with a block some owner rejects; then the image and
//   the live block keep the construction defaults and no owner is handed
//   anything (the marks set before the load stay);
// - Finished otherwise; a file of the current version then is the live
//   block byte for byte, and every value the owners keep is in range.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/hookup/game_system_hookup.h"
#include "fuzz_game_arenas.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/ghost/ghost_manager.h"
#include "game/ghost/ghost_trace.h"
#include "game/story/story_game_data.h"
#include "game/story/story_game_services.h"
#include "game/story/story_manager.h"
#include "game/story/story_setup_services.h"
#include "item/inventory/item_state.h"
#include "layout/map/map_floor_info.h"
#include "layout/map/map_state.h"
#include "character/option/option_manager.h"
#include "option_record_ranges.h"
#include "system/save/save_data_manager.h"
#include "system/save/save_file_path.h"
#include "system/save/save_image.h"
#include "system/save/save_owners.h"
#include "system/save/save_services.h"

namespace {

using System::SaveDataManager;

void SaveDataRequire(bool condition)
{
    if (!condition)
        std::abort();
}

// Marks set in the owners before each load: a failed load must leave them.
constexpr int32_t kMarkPoints = 4321;
constexpr int32_t kMarkDifficulty = 2;

struct SaveDataRig {
    std::string file;
    std::vector<uint8_t> defaultImage;
    std::vector<uint8_t> defaultBlock;
    Game::Story::GameStorySetupServices storyServices;
};

void RemoveFolder()
{
    // Only what this run made: the file, the save folder and the folder.
    std::string path;
    if (System::SaveLoadDX11::MakeSaveFilePath("GAMEDATA", &path))
        std::remove(path.c_str());
    if (System::SaveLoadDX11::MakeSaveFolderPath(&path))
        ::rmdir(path.c_str());
}

SaveDataRig* MakeRig()
{
    static SaveDataRig rig;
    char pattern[] = "/tmp/qm_save_data_fuzz_XXXXXX";
    if (!fuzzsupport::GameArenas() || ::mkdtemp(pattern) == nullptr)
        return nullptr;
    static std::string folder;
    folder = pattern;
    System::SaveLoadDX11::SetUserFolder(folder.c_str());
    if (!System::SaveLoadDX11::CreateSaveFolder() || !System::SaveLoadDX11::MakeSaveFilePath("GAMEDATA", &rig.file))
        return nullptr;
    std::atexit([] {
        RemoveFolder();
        ::rmdir(folder.c_str());
    });
    Game::InstallGameSaveServices();
    Game::Story::SetStorySetupServices(&rig.storyServices);
    SaveDataManager* fresh = SaveDataManager::Create();
    rig.defaultImage.assign(fresh->GetImage(), fresh->GetImage() + System::kSaveImageSize);
    rig.defaultBlock.assign(fresh->GetGameData(), fresh->GetGameData() + System::kGameDataSize);
    return &rig;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

// What the owners keep after a finished load, read through their getters.
void RequireOwnersInRange()
{
    const Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    SaveDataRequire(story->GetDifficulty() >= 0 && story->GetDifficulty() <= 3);
    SaveDataRequire(story->GetPlayTime() >= 0.0 && story->GetPlayTime() < 2147483648.0);

    const Game::Player::FinderCustomizeManager* finder = Game::Player::FinderCustomizeManager::GetInstance();
    SaveDataRequire(finder->GetSelectedLensSlot() >= 0 && finder->GetSelectedLensSlot() < 3);
    SaveDataRequire(finder->GetBurstSelection() >= 0 && finder->GetBurstSelection() < 2);
    SaveDataRequire(finder->GetEquippedFilm() >= 0 && finder->GetEquippedFilm() < 5);
    for (int32_t ability = 0; ability < 4; ++ability)
        SaveDataRequire(finder->GetAbilityLevel(ability) >= 0 && finder->GetAbilityLevel(ability) <= 3);

    const Game::Baggage::BaggageManager* items = Game::Baggage::BaggageManager::GetInstance();
    for (int32_t slot = 0; slot < Game::Baggage::BaggageManager::kItemSlotCount; ++slot)
        SaveDataRequire(items->GetItemCount(slot) >= 0 && items->GetItemCount(slot) <= std::max(items->GetItemMaxCount(slot), 0) &&
                items->GetItemBoughtCount(slot) >= 0);
    SaveDataRequire(items->GetPoints() >= 0 && items->GetPoints() <= Game::Baggage::BaggageManager::kMaxPoints);

    for (int32_t i = 0; i < Map::GetPinCount(); ++i)
        SaveDataRequire(Map::GetPin(i).key >= 0 && Map::GetPin(i).key <= Map::kMaxPointKey);

    if (const Game::Ghost::GhostTrace* trace = Game::Ghost::GhostManager::GetInstance()->GetTrace())
        for (int32_t stage = 0; stage < Game::Ghost::GhostTrace::kStageCount; ++stage)
            SaveDataRequire(trace->GetRoute(stage) >= -1);

    SaveDataRequire(fuzzsupport::OptionRecordInRange(Menu::OptionManager::GetInstance()->GetRecord()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SaveDataRig* const rig = MakeRig();
    if (rig == nullptr || !WriteFile(rig->file, data, size))
        return 0;
    Game::Baggage::BaggageManager::GetInstance()->SetPoints(kMarkPoints);
    Game::Story::StoryManager::GetInstance()->SetDifficulty(kMarkDifficulty);

    SaveDataManager* manager = SaveDataManager::Create();
    manager->SetRunWorkersInline(true);
    SaveDataManager::ClearTransferBuffer();
    SaveDataRequire(manager->StartInitialLoad());
    for (int step = 0; step < 20 && manager->IsBusy() && manager->GetRequestState() != SaveDataManager::kStateFailed;
         ++step)
        manager->UpdateRequest();
    const int32_t state = manager->GetRequestState();
    SaveDataRequire(state == SaveDataManager::kStateFinished || state == SaveDataManager::kStateFailed);

    const bool current = size >= 4 && static_cast<uint32_t>(System::ReadI32(data)) == System::kSaveImageVersion;
    const bool damaged = size < System::kSaveImageSize ||
                         (current && !System::CheckGameData(data + System::kSaveHeadSize));
    SaveDataRequire((state == SaveDataManager::kStateFailed) == damaged);
    if (damaged) {
        SaveDataRequire(std::memcmp(manager->GetImage(), rig->defaultImage.data(), System::kSaveImageSize) == 0);
        SaveDataRequire(std::memcmp(manager->GetGameData(), rig->defaultBlock.data(), System::kGameDataSize) == 0);
        SaveDataRequire(Game::Baggage::BaggageManager::GetInstance()->GetPoints() == kMarkPoints);
        SaveDataRequire(Game::Story::StoryManager::GetInstance()->GetDifficulty() == kMarkDifficulty);
        return 0;
    }
    if (current)
        SaveDataRequire(std::memcmp(manager->GetGameData(), data + System::kSaveHeadSize, System::kGameDataSize) == 0);
    RequireOwnersInRange();

    // What a resumed begin reads of the live block itself.
    int32_t ids[1025];
    const int32_t count =
        Game::Story::ReadSavedEventIds(manager->GetGameData(), System::kGameDataSize, ids);
    SaveDataRequire(count >= 0 && count <= 1024 && ids[count] == -1);
    for (int32_t i = 0; i < count; ++i)
        SaveDataRequire(ids[i] >= 0);
    return 0;
}
