// The game's own menu services over the save-data manager: the saved-game
// flag, the last save point and the level a game-over retry resets.
#include "menu/menu_services.h"

#include <gtest/gtest.h>

#include <cstring>

#include "system/save/save_data_manager.h"
#include "system/save/save_image.h"

namespace {

TEST(MenuServices, TheSaveDataAnswersAreTheLiveBlocks)
{
    Menu::MenuServices* services = Menu::GetMenuServices();
    EXPECT_FALSE(services->HasSavedGame()) << "no manager";
    EXPECT_EQ(services->GetLastSavePoint(), -1);
    System::SaveDataManager* saves = System::SaveDataManager::Create();
    ASSERT_NE(saves, nullptr);
    uint8_t* live = saves->GetGameData();
    live[System::kSavedFlagOffset] = 1;
    const int32_t point = 7;
    std::memcpy(live + System::kScriptVariablesOffset, &point, sizeof(point));
    System::WriteI32(live + System::kDifficultyOffset, 2);
    EXPECT_TRUE(services->HasSavedGame());
    EXPECT_EQ(services->GetLastSavePoint(), 7);
    services->SetDifficulty(0);
    EXPECT_EQ(System::ReadI32(live + System::kDifficultyOffset), 0) << "live word 2908";
    saves->Release();
}

}  // namespace
