// The ghost catalogue's place among the save owners: a new game's block
// holds a fresh catalogue, whatever bytes the block held before, and the log
// tells the reset.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/hookup/game_system_hookup.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "support/log_capture.h"
#include "system/save/save_image.h"
#include "system/save/save_owners.h"

namespace {

const System::SaveOwner* CatalogueOwner()
{
    size_t count = 0;
    const System::SaveOwner* owners = Game::GetGameSaveOwners(&count);
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(owners[i].name, "ghost catalogue") == 0)
            return &owners[i];
    return nullptr;
}

TEST(SaveOwnersCatalogue, ANewGameBlockHoldsAFreshCatalogue)
{
    using Layout::GhostDataManager;
    const System::SaveOwner* owner = CatalogueOwner();
    ASSERT_NE(owner, nullptr);
    size_t count = 0;
    const System::SaveOwner* owners = Game::GetGameSaveOwners(&count);
    System::SetSaveOwners(owners, count);
    // An earlier game's block: every entry registered, viewed, revealed.
    std::vector<uint8_t> block(System::kGameDataSize, 0xFF);
    testsupport::LogCapture log;
    System::ResetGameData(block.data());
    System::SetSaveOwners(nullptr, 0);
    EXPECT_EQ(log.LinesStartingWith("ghost list:"), std::vector<std::string>{"ghost list: catalogue cleared"});

    owner->distribute(block.data());
    for (int32_t entry : {0, 1, 245, GhostDataManager::kEntryCount - 1}) {
        EXPECT_FALSE(GhostDataManager::IsEntryRegistered(entry)) << entry;
        EXPECT_EQ(GhostDataManager::GetRecordLocation(entry), -1) << entry;
    }
}

}  // namespace
