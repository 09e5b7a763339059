// A "GAMEDATA" file is the user's to damage or replace. With the game's own
// owners installed, a file cut short or holding an index or a count that
// its owner does not have ends the initial load Failed, as a missing file
// does: the image and the live block keep the construction defaults and no
// owner is handed anything. Files that are sound at the edges still load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/story/story_manager.h"
#include "item/inventory/item_state.h"
#include "support/app/game_system_services_scope.h"
#include "support/save/save_folder_scope.h"
#include "support/seed_corpus.h"
#include "system/save/save_data_manager.h"
#include "system/save/save_image.h"

// Named: the test programs build in unity units, where the file-local names
// of the files sharing a unit meet.
namespace damaged_save {

using System::SaveDataManager;

// Offsets in the game-data block.
constexpr size_t kStartPoint = 2896;
constexpr size_t kDifficulty = 2908;
constexpr size_t kPlayTime = 2912;
constexpr size_t kStageStates = 10064;
constexpr size_t kRunningEvents = 10112;
constexpr size_t kFinder = 448;
constexpr size_t kItemSlots = 584;
constexpr size_t kPoints = 2384;
constexpr size_t kCostume = 2392;
constexpr size_t kCheckpointPins = 14208 + 7064;
constexpr size_t kCurrentPins = 21336 + 7064;
constexpr size_t kGhostRoutes = 34616;

// Marks set in the owners before a load; a failed load leaves them.
constexpr int32_t kMarkPoints = 4321;
constexpr int32_t kMarkDifficulty = 2;

using Words = std::vector<std::pair<size_t, int32_t>>;

int32_t FloatWord(float value)
{
    int32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// The file the game writes for a new game (the installed owners' new-game
// block under the default head), cut to `size` bytes, with `words` written
// into its block.
std::vector<uint8_t> GameFile(const Words& words = {}, size_t size = System::kTransferBufferSize,
                              uint32_t version = System::kSaveImageVersion)
{
    std::vector<uint8_t> file(System::kTransferBufferSize, 0);
    System::WriteI32(file.data(), static_cast<int32_t>(version));
    System::WriteDefaultHead(file.data());
    uint8_t* block = file.data() + System::kSaveHeadSize;
    System::ConstructGameData(block);
    for (const auto& [offset, word] : words)
        System::WriteI32(block + offset, word);
    file.resize(size);
    return file;
}

class DamagedSaveTest : public ::testing::Test {
protected:
    DamagedSaveTest() { manager.SetRunWorkersInline(true); }

    // Writes the file, runs the initial load to its end and returns the state.
    int32_t Load(const std::vector<uint8_t>& file)
    {
        Game::Baggage::BaggageManager::GetInstance()->SetPoints(kMarkPoints);
        Game::Story::StoryManager::GetInstance()->SetDifficulty(kMarkDifficulty);
        SaveDataManager::ClearTransferBuffer();
        folder.WriteItem("GAMEDATA", file);
        EXPECT_TRUE(manager.StartInitialLoad());
        for (int step = 0; step < 20 && manager.IsBusy() && manager.GetRequestState() != SaveDataManager::kStateFailed;
             ++step)
            manager.UpdateRequest();
        const int32_t state = manager.GetRequestState();
        manager.UpdateRequest();  // Failed gives way to Idle
        return state;
    }
    bool KeptTheDefaultBlock()
    {
        return std::memcmp(manager.GetGameData(), defaults.GetGameData(), System::kGameDataSize) == 0;
    }
    bool KeptTheDefaults()
    {
        return KeptTheDefaultBlock() &&
               std::memcmp(manager.GetImage(), defaults.GetImage(), System::kSaveImageSize) == 0;
    }
    static bool OwnersUntouched()
    {
        return Game::Baggage::BaggageManager::GetInstance()->GetPoints() == kMarkPoints &&
               Game::Story::StoryManager::GetInstance()->GetDifficulty() == kMarkDifficulty;
    }

    testsupport::GameSystemServicesScope services;  // first: the managers below reset through its owners
    testsupport::SaveFolderScope folder;
    SaveDataManager manager;
    SaveDataManager defaults;
};

TEST_F(DamagedSaveTest, ADamagedFileFailsTheLoadAndKeepsTheDefaults)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {
        {"empty file", GameFile({}, 0)},
        {"head only", GameFile({}, System::kSaveHeadSize)},
        {"one byte short of the image", GameFile({}, System::kSaveImageSize - 1)},
        {"start point past the table", GameFile({{kStartPoint, 200}})},
        {"negative start point", GameFile({{kStartPoint, -2}})},
        {"difficulty 4", GameFile({{kDifficulty, 4}})},
        {"negative difficulty", GameFile({{kDifficulty, -1}})},
        {"play time not a number", GameFile({{kPlayTime, FloatWord(std::nanf(""))}})},
        {"negative play time", GameFile({{kPlayTime, FloatWord(-1.0f)}})},
        {"play time past 2^31 ticks", GameFile({{kPlayTime, FloatWord(2147483648.0f)}})},
        {"stage state past the load-set table", GameFile({{kStageStates + 12 * 3, 944}})},
        {"negative stage state load set", GameFile({{kStageStates, -3}})},
        {"negative running event id", GameFile({{kRunningEvents, 3}, {kRunningEvents + 4, -7}})},
        {"lens slot naming no lens", GameFile({{kFinder + 4, 1000}})},
        {"selected lens slot 3", GameFile({{kFinder + 12, 3}})},
        {"burst choice 2", GameFile({{kFinder + 16, 2}})},
        {"film 5", GameFile({{kFinder + 20, 5}})},
        {"ability level 4", GameFile({{kFinder + 24, 4}})},
        {"negative lens level", GameFile({{kFinder + 76 + 8, -1}})},
        {"negative item count", GameFile({{kItemSlots, -1}})},
        {"item count past the slot's maximum", GameFile({{kItemSlots + 12 * 26, 1000000}})},
        {"negative bought count", GameFile({{kItemSlots + 12 * 3 + 4, INT32_MIN}})},
        {"negative points", GameFile({{kPoints, -1}})},
        {"total points past the maximum", GameFile({{kPoints + 4, 100000000}})},
        {"costume past the character's table", GameFile({{kCostume + 20, 4}})},
        {"negative costume", GameFile({{kCostume, -1}})},
        {"accessory option past its type", GameFile({{kCostume + 8, 16}})},
        {"checkpoint pin key 17", GameFile({{kCheckpointPins, 17}, {kCheckpointPins + 4, 0}})},
        {"current pin with a negative key", GameFile({{kCurrentPins + 56, -1}, {kCurrentPins + 60, 3}})},
        {"ghost route -2", GameFile({{kGhostRoutes + 4 * 29, -2}})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.file), SaveDataManager::kStateFailed) << c.name;
        EXPECT_TRUE(KeptTheDefaults()) << c.name;
        EXPECT_TRUE(OwnersUntouched()) << c.name;
        EXPECT_EQ(manager.GetLastSaveTime(), 0) << c.name;
    }
}

// The edges that stay readable: a file of exactly the image, an empty pin
// whatever its key (a new game leaves the keys unwritten), no route and a
// route, a full list of running events, and a file of another version,
// whose block is never read (it loads the defaults).
TEST_F(DamagedSaveTest, SoundFilesAtTheEdgesStillLoad)
{
    Words fullEvents;
    for (int32_t i = 0; i < 1024; ++i)
        fullEvents.push_back({kRunningEvents + 4 * static_cast<size_t>(i), i});
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool handedOut;
    };
    const Case cases[] = {
        {"the new-game file", GameFile(), true},
        {"exactly the image", GameFile({}, System::kSaveImageSize), true},
        {"empty pin with a wild key", GameFile({{kCheckpointPins, 99}, {kCheckpointPins + 4, -1}}), true},
        {"routes -1 and 7", GameFile({{kGhostRoutes, -1}, {kGhostRoutes + 4, 7}}), true},
        {"1,024 running events", GameFile(fullEvents), true},
        {"last start point, hardest difficulty, longest play time",
         GameFile({{kStartPoint, 199}, {kDifficulty, 3}, {kPlayTime, FloatWord(2147483520.0f)}}), true},
        {"stage states: none and the last load set", GameFile({{kStageStates, 0xFFFF}, {kStageStates + 12, 943}}),
         true},
        {"another version with a damaged block", GameFile({{kDifficulty, 99}}, System::kTransferBufferSize, 52),
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.file), SaveDataManager::kStateFinished) << c.name;
        EXPECT_FALSE(OwnersUntouched()) << c.name << ": the block was handed out";
        if (c.handedOut)
            EXPECT_EQ(std::memcmp(manager.GetGameData(), c.file.data() + System::kSaveHeadSize, System::kGameDataSize),
                      0)
                << c.name;
        else
            EXPECT_TRUE(KeptTheDefaultBlock()) << c.name;
    }
}

// The save-data fuzz target's seeds: the game's new-game file, one with a
// game under way, a file of the older version and one cut short.
TEST_F(DamagedSaveTest, TheFuzzSeedsAreTheGamesFiles)
{
    const Words played = {{kStartPoint, 12},        {kDifficulty, 2},         {kRunningEvents, 3},
                          {kRunningEvents + 4, 1000}, {kRunningEvents + 8, -1}, {kFinder, 0},
                          {kFinder + 20, 1},        {kItemSlots, 1},          {kPoints, 500},
                          {kCurrentPins, 3},        {kCurrentPins + 4, 1},    {kGhostRoutes, 7}};
    testsupport::CheckOrWriteSeedCorpus(
        "save_data", {{"new_game", GameFile({}, System::kSaveImageSize)},
                      {"played", GameFile(played, System::kSaveImageSize)},
                      {"older_version", GameFile({{kDifficulty, 99}}, System::kSaveImageSize, 52)},
                      {"cut_short", GameFile({}, System::kSaveImageSize - 4)}});
}

}  // namespace damaged_save
