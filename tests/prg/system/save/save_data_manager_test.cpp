#include "system/save/save_data_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/hookup/game_system_hookup.h"
#include "item/equipment/costume_data.h"
#include "support/log_capture.h"
#include "support/save/save_folder_scope.h"
#include "support/save/save_image_builder.h"
#include "system/save/save_owners.h"
#include "system/save/save_services.h"

namespace {

using System::SaveDataManager;

class SaveDataManagerTest : public ::testing::Test {
protected:
    SaveDataManagerTest() { manager.SetRunWorkersInline(true); }

    // Steps until the request ends; the number of steps taken.
    int StepsToEnd()
    {
        int steps = 0;
        while (manager.IsBusy() && manager.GetRequestState() != SaveDataManager::kStateFailed && steps < 100) {
            manager.UpdateRequest();
            ++steps;
        }
        return steps;
    }

    testsupport::SaveFolderScope folder;
    SaveDataManager manager;
};

TEST_F(SaveDataManagerTest, ASizeQueryOfAMissingItemFinishesWithSizeZero)
{
    ASSERT_TRUE(manager.RequestItemSize("HEADERDATA"));
    StepsToEnd();
    EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateFinished);
    EXPECT_EQ(manager.GetItemSize(), 0);
    folder.WriteItem("HEADERDATA", std::vector<uint8_t>(84, 1));
    ASSERT_TRUE(manager.RequestItemSize("HEADERDATA")) << "Finished takes the next request";
    StepsToEnd();
    EXPECT_EQ(manager.GetItemSize(), 84);
}

TEST_F(SaveDataManagerTest, TheExtraStepMakesADeleteAndAnItemSaveOneStepLonger)
{
    std::vector<uint8_t> bytes(10, 3);
    int steps[2][2] = {};
    for (int extra = 0; extra < 2; ++extra) {
        ASSERT_TRUE(manager.RequestItemSave("PHOTODATA001", bytes.data(), 10, extra != 0));
        steps[extra][0] = StepsToEnd();
        EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateFinished);
        ASSERT_TRUE(manager.RequestItemDelete("PHOTODATA001", extra != 0));
        steps[extra][1] = StepsToEnd();
        EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateFinished);
    }
    EXPECT_EQ(steps[1][0], steps[0][0] + 1);
    EXPECT_EQ(steps[1][1], steps[0][1] + 1);
    EXPECT_GE(steps[0][0], 4) << "a save takes at least four steps";
}

TEST_F(SaveDataManagerTest, AnItemLoadFillsTheBufferAndReportsIt)
{
    folder.WriteItem("PHOTODATA002", {1, 2, 3, 4});
    std::vector<uint8_t> buffer(6, 0xEE);
    ASSERT_TRUE(manager.RequestItemLoad("PHOTODATA002", buffer.data(), 6));
    StepsToEnd();
    EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateFinished);
    EXPECT_TRUE(manager.WasItemLoaded());
    EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 3, 4, 0xEE, 0xEE}));
}

TEST_F(SaveDataManagerTest, AFailedRequestIsBusyForOneStepThenIdle)
{
    std::vector<uint8_t> buffer(6, 0);
    ASSERT_TRUE(manager.RequestItemLoad("PHOTODATA099", buffer.data(), 6));
    EXPECT_FALSE(manager.RequestItemSize("HEADERDATA")) << "refused while a request runs";
    EXPECT_FALSE(manager.RequestItemDelete("HEADERDATA", false));
    EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateLoadItem) << "a refusal changes nothing";
    StepsToEnd();
    while (manager.GetRequestState() == SaveDataManager::kStateLoadItem)
        manager.UpdateRequest();
    ASSERT_EQ(manager.GetRequestState(), SaveDataManager::kStateFailed);
    EXPECT_FALSE(manager.WasItemLoaded());
    EXPECT_TRUE(manager.IsBusy());
    EXPECT_FALSE(manager.RequestItemSize("HEADERDATA")) << "refused while Failed shows";
    manager.UpdateRequest();
    EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateIdle);
    EXPECT_FALSE(manager.IsBusy());
}

// The first outcome stays readable after Failed has given way to Idle, so a
// frame of several update steps still applies the display settings.
TEST_F(SaveDataManagerTest, TheFirstOutcomeIsKeptOnceSet)
{
    EXPECT_EQ(manager.GetFirstOutcome(), SaveDataManager::kStateIdle);
    ASSERT_TRUE(manager.StartInitialLoad());
    manager.UpdateRequest();
    EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateFailed);
    manager.UpdateRequest();
    EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateIdle);
    EXPECT_EQ(manager.GetFirstOutcome(), SaveDataManager::kStateFailed);
    ASSERT_TRUE(manager.RequestItemSize("HEADERDATA"));
    StepsToEnd();
    EXPECT_EQ(manager.GetFirstOutcome(), SaveDataManager::kStateFailed) << "set once";
}

TEST_F(SaveDataManagerTest, NamesThatDoNotFitAreRefused)
{
    EXPECT_FALSE(manager.RequestItemSize(""));
    EXPECT_FALSE(manager.RequestItemSize(nullptr));
    EXPECT_FALSE(manager.RequestItemSize("A_NAME_LONGER_THAN_THE_KEPT_CAPACITY"));
    EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateIdle);
}

}  // namespace

namespace {

using System::SaveDataManager;

int64_t SaveTimeClock()
{
    return 0x0123456789AB;
}

uint64_t ReadU64(const uint8_t* at)
{
    uint64_t v = 0;
    for (int b = 0; b < 8; ++b)
        v |= static_cast<uint64_t>(at[b]) << (8 * b);
    return v;
}

// Recording owners: each writes its byte into its region and logs its calls.
std::vector<std::string> g_ownerLog;
template <size_t Offset, uint8_t Byte>
void RecordCollect(uint8_t* block)
{
    g_ownerLog.push_back("collect " + std::to_string(Offset));
    block[Offset] = Byte;
}
template <size_t Offset, uint8_t Byte>
void RecordDistribute(const uint8_t* block)
{
    g_ownerLog.push_back("distribute " + std::to_string(Offset) + (block[Offset] == Byte ? " own" : " other"));
}
const System::SaveOwner kRecordingOwners[] = {
    {"story manager", &RecordCollect<0, 0x11>, &RecordDistribute<0, 0x11>, nullptr, nullptr},
    {"finder customisation", &RecordCollect<448, 0x22>, &RecordDistribute<448, 0x22>, nullptr, nullptr},
    {"item state", &RecordCollect<584, 0x33>, &RecordDistribute<584, 0x33>, nullptr, nullptr},
    {"unlock bits", &RecordCollect<2888, 0x44>, &RecordDistribute<2888, 0x44>, nullptr, nullptr},
    {"map data", &RecordCollect<14208, 0x55>, &RecordDistribute<14208, 0x55>, nullptr, nullptr},
    {"ghost catalogue", &RecordCollect<28472, 0x66>, &RecordDistribute<28472, 0x66>, nullptr, nullptr},
    {"ghost manager", &RecordCollect<34616, 0x77>, &RecordDistribute<34616, 0x77>, nullptr, nullptr},
};

class GameSaveTest : public ::testing::Test {
protected:
    GameSaveTest()
    {
        manager.SetRunWorkersInline(true);
        manager.SetClock(&SaveTimeClock);
        g_ownerLog.clear();
        System::SetSaveOwners(kRecordingOwners, std::size(kRecordingOwners));
        SaveDataManager::ClearTransferBuffer();
    }
    ~GameSaveTest() override { System::SetSaveOwners(nullptr, 0); }
    int Run()
    {
        int steps = 0;
        while (manager.IsBusy() && manager.GetRequestState() != SaveDataManager::kStateFailed && steps < 100) {
            manager.UpdateRequest();
            ++steps;
        }
        return steps;
    }

    testsupport::SaveFolderScope folder;
    SaveDataManager manager;
};

TEST_F(GameSaveTest, TheHeadStartsWithTheOptionDefaults)
{
    const uint8_t* head = manager.GetImage();
    const std::vector<uint8_t> expected = {
        0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0x14, 0x14, 0x14, 0x01,
        0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x28, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x14,
        0x02, 0x00, 0x02, 0x02, 0x01, 0x01, 0x1F, 0x20, 0x1E, 0x1D, 0x3C, 0x17, 0x19, 0x23, 0x3B, 0x5E,
        0x2B, 0x27, 0x15, 0x18, 0x25, 0x29, 0x22, 0x1C, 0x49, 0x3D, 0x14, 0x13, 0x12, 0x11};
    EXPECT_EQ(std::vector<uint8_t>(head + 16, head + 78), expected);
    EXPECT_EQ(std::vector<uint8_t>(head + 80, head + 120), std::vector<uint8_t>(40, 0));
}

// The owners' regions take the game's owners' new-game values.
TEST_F(GameSaveTest, ANewGameBlockHasTheNewGameValuesAndKeepsTheReturnRoom)
{
    size_t count = 0;
    const System::SaveOwner* owners = Game::GetGameSaveOwners(&count);
    System::SetSaveOwners(owners, count);
    std::vector<uint8_t> block(System::kGameDataSize, 0xA5);
    System::WriteI32(block.data() + 28468, 1900000);
    System::ResetGameData(block.data());
    struct Case {
        size_t offset;
        int32_t word;
    };
    const Case words[] = {{0, 2}, {4, 1}, {360, 2}, {448, -1}, {452, 4}, {456, -1}, {532, 3},
                          {2896, -1}, {2908, 1}, {28468, 1900000}};
    for (const Case& c : words)
        EXPECT_EQ(System::ReadI32(block.data() + c.offset), c.word) << c.offset;
    const std::pair<size_t, uint8_t> bytes[] = {{352, 1}, {504, 1}, {513, 1}, {577, 1}, {578, 1}, {579, 1},
                                                 {580, 0}, {34760, 1}, {34737, 0}};
    for (const auto& [offset, value] : bytes)
        EXPECT_EQ(block[offset], value) << offset;
    for (size_t i = 10112; i < 14208; ++i)
        ASSERT_EQ(block[i], 0xFF) << i;
    for (size_t i = 34616; i < 34736; ++i)
        ASSERT_EQ(block[i], 0xFF) << i;
    std::vector<uint8_t> costume(System::kGameDataSize, 0);
    CostumeData defaults;
    defaults.Reset();
    defaults.WriteSave(costume.data());
    EXPECT_TRUE(std::equal(block.begin() + 2392, block.begin() + 2888, costume.begin() + 2392))
        << "the costume table's new-game values";
    EXPECT_EQ(block[8736], 0xA5) << "the banks reset their own lists";
    EXPECT_EQ(block[28464], 1) << "the map starts enabled";
    EXPECT_EQ(System::ReadI32(block.data() + 21336 + 7064 + 4), -1) << "the map's first pin is empty";
}

TEST_F(GameSaveTest, WithoutOwnersANewGameBlockLeavesTheOwnedRegionsAsTheyWere)
{
    System::SetSaveOwners(nullptr, 0);
    std::vector<uint8_t> block(System::kGameDataSize, 0xA5);
    System::ResetGameData(block.data());
    EXPECT_EQ(System::ReadI32(block.data() + 0), 2) << "the save data's own rows are written";
    EXPECT_EQ(block[10112], 0xFF);
    const std::pair<size_t, size_t> owned[] = {{2392, 2888}, {14208, 28465}, {34616, 34736}};
    for (const auto& [begin, end] : owned)
        for (size_t i = begin; i < end; ++i)
            ASSERT_EQ(block[i], 0xA5) << i;
    // A collect and a distribution without owners touch nothing.
    const std::vector<uint8_t> before = block;
    System::CollectGameData(block.data());
    System::DistributeGameData(block.data());
    EXPECT_EQ(block, before);
}

TEST_F(GameSaveTest, ACollectedSaveWritesTheVersionTheTimeAndTheTransferTail)
{
    uint8_t* transfer = SaveDataManager::GetTransferBuffer();
    for (size_t i = System::kSaveImageSize; i < System::kTransferBufferSize; ++i)
        transfer[i] = static_cast<uint8_t>(i * 3);
    manager.PrepareSave(1);
    EXPECT_EQ(g_ownerLog, (std::vector<std::string>{"collect 0", "collect 448", "collect 584", "collect 2888",
                                                    "collect 14208", "collect 28472", "collect 34616"}));
    ASSERT_TRUE(manager.RequestSave());
    EXPECT_GE(Run(), 4);
    ASSERT_EQ(manager.GetRequestState(), SaveDataManager::kStateFinished);
    const std::vector<uint8_t> file = folder.ReadItem("GAMEDATA");
    ASSERT_EQ(file.size(), System::kTransferBufferSize);
    EXPECT_EQ(System::ReadI32(file.data()), 53);
    EXPECT_EQ(ReadU64(file.data() + 8), static_cast<uint64_t>(SaveTimeClock()));
    EXPECT_EQ(manager.GetLastSaveTime(), SaveTimeClock());
    EXPECT_EQ(file[128 + 34737], 1) << "the saved flag";
    EXPECT_EQ(file[128 + 448], 0x22) << "an owner's save copy";
    for (size_t i = System::kSaveImageSize; i < file.size(); ++i)
        ASSERT_EQ(file[i], static_cast<uint8_t>(i * 3)) << i;
}

TEST_F(GameSaveTest, TheLogTellsOfASaveAndOfTheLoadThatReadsItBack)
{
    testsupport::LogCapture log;
    manager.PrepareSave(1);
    ASSERT_TRUE(manager.RequestSave());
    Run();
    ASSERT_EQ(manager.GetRequestState(), SaveDataManager::kStateFinished);
    ASSERT_TRUE(manager.StartInitialLoad());
    Run();
    ASSERT_EQ(manager.GetRequestState(), SaveDataManager::kStateFinished);
    EXPECT_EQ(log.LinesStartingWith("save: "),
              (std::vector<std::string>{"save: the game is saved to GAMEDATA (65536 bytes)",
                                        "save: the game is loaded from GAMEDATA (65536 bytes)"}));
}

TEST_F(GameSaveTest, AFailedLoadTellsOfNoLoad)
{
    testsupport::LogCapture log;
    ASSERT_TRUE(manager.StartInitialLoad());  // no file yet
    Run();
    EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateFailed);
    EXPECT_TRUE(log.LinesStartingWith("save: ").empty());
}

TEST_F(GameSaveTest, AFileOfAnotherVersionLoadsTheDefaults)
{
    testsupport::SaveImageBuilder image;
    folder.WriteItem("GAMEDATA", image.TransferBuffer(52, 777, 0));
    ASSERT_TRUE(manager.StartInitialLoad());
    Run();
    EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateFinished);
    EXPECT_EQ(manager.GetLastSaveTime(), 0);
    EXPECT_EQ(System::ReadI32(manager.GetGameData() + 0), 2) << "a new-game block";
    EXPECT_EQ(System::ReadI32(manager.GetGameData() + 2908), 1);
    EXPECT_EQ(manager.GetImage()[16], 0x01) << "the default head";
    EXPECT_EQ(g_ownerLog.size(), 7u) << "the defaults are handed out";
}

TEST_F(GameSaveTest, AFileOfTheVersionIsDistributedAndBecomesTheLiveBlock)
{
    testsupport::SaveImageBuilder image;
    image.GameData()[448] = 0x22;
    folder.WriteItem("GAMEDATA", image.TransferBuffer(53, 1234567, 9));
    ASSERT_TRUE(manager.StartInitialLoad());
    Run();
    EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateFinished);
    EXPECT_EQ(manager.GetLastSaveTime(), 1234567);
    EXPECT_EQ(manager.GetGameData()[0], testsupport::SaveImageBuilder::kCanary);
    EXPECT_EQ(SaveDataManager::GetTransferBuffer()[65535], 9) << "the tail is kept for the next save";
    EXPECT_EQ(g_ownerLog, (std::vector<std::string>{"distribute 0 other", "distribute 448 own", "distribute 584 other",
                                                    "distribute 2888 other", "distribute 14208 other",
                                                    "distribute 28472 other", "distribute 34616 other"}));
}

TEST_F(GameSaveTest, AMissingFileFailsTheInitialLoadAndChangesNothing)
{
    const std::vector<uint8_t> before(manager.GetGameData(), manager.GetGameData() + System::kGameDataSize);
    ASSERT_TRUE(manager.StartInitialLoad());
    manager.UpdateRequest();
    EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateFailed);
    EXPECT_EQ(std::vector<uint8_t>(manager.GetGameData(), manager.GetGameData() + System::kGameDataSize), before);
    EXPECT_TRUE(g_ownerLog.empty());
}

TEST_F(GameSaveTest, ANewGameKeepsTheCostumeTheUnlocksAndTheReturnRoom)
{
    uint8_t* live = manager.GetGameData();
    std::memset(live, 0x5C, System::kGameDataSize);
    manager.StartNewGame();
    for (size_t i = 2392; i < 2896; ++i)
        ASSERT_EQ(live[i], 0x5C) << i;
    EXPECT_EQ(System::ReadI32(live + 28468), 0x5C5C5C5C);
    EXPECT_EQ(System::ReadI32(live + 2908), 1);
    EXPECT_EQ(live[34737], 0) << "the saved flag is reset";
    EXPECT_EQ(std::vector<uint8_t>(live, live + System::kGameDataSize),
              std::vector<uint8_t>(manager.GetImage() + 128, manager.GetImage() + System::kSaveImageSize));
    EXPECT_EQ(g_ownerLog.size(), 7u);
}

// Recording save services: each logs its call and marks what it was given.
std::vector<std::string> g_serviceLog;
System::SaveServices RecordingSaveServices()
{
    System::SaveServices services;
    services.copyOptionsToHead = [](uint8_t* area) {
        g_serviceLog.push_back("options to head");
        area[0] = 0x77;
    };
    services.applyOptionsFromHead = [](const uint8_t* area) {
        g_serviceLog.push_back(area[0] == 0x01 ? "options from the default head" : "options from a head");
    };
    services.mergeUnlockBits = [](uint8_t* words) {
        g_serviceLog.push_back("merge unlocks");
        words[0] |= 0x80;
    };
    services.evaluateSecrets = [] { g_serviceLog.push_back("evaluate secrets"); };
    services.storeCostumeAndPoints = [](uint8_t* gameData) {
        g_serviceLog.push_back("costume and points");
        gameData[2392] = 0x99;
    };
    services.showSavingIndicator = [] { g_serviceLog.push_back("show indicator"); };
    services.hideSavingIndicator = [] { g_serviceLog.push_back("hide indicator"); };
    return services;
}

TEST_F(GameSaveTest, TheGameIsAskedThroughTheSaveServices)
{
    g_serviceLog.clear();
    System::SetSaveServices(RecordingSaveServices());
    manager.PrepareSave(0);
    EXPECT_EQ(manager.GetImage()[16], 0x77) << "the option part is the service's";
    manager.StoreCostumeAndPoints();
    EXPECT_EQ(manager.GetGameData()[2392], 0x99);
    manager.RequestSaveWithUnlocks();
    Run();
    EXPECT_EQ(manager.GetGameData()[2888] & 0x80, 0x80);
    manager.StartNewGame();
    testsupport::SaveImageBuilder image;
    folder.WriteItem("GAMEDATA", image.TransferBuffer(52, 0, 0));
    ASSERT_TRUE(manager.StartInitialLoad());
    Run();
    EXPECT_EQ(g_serviceLog, (std::vector<std::string>{"options to head", "costume and points", "merge unlocks",
                                                      "show indicator", "hide indicator", "evaluate secrets",
                                                      "merge unlocks", "options from the default head"}));
    System::SetSaveServices(System::SaveServices{});
}

TEST_F(GameSaveTest, WithoutSaveServicesTheGameIsNotAskedAndTheHeadKeepsItsOptionPart)
{
    System::SetSaveServices(System::SaveServices{});
    const std::vector<uint8_t> head(manager.GetImage() + 16, manager.GetImage() + 78);
    manager.PrepareSave(0);
    EXPECT_EQ(std::vector<uint8_t>(manager.GetImage() + 16, manager.GetImage() + 78), head);
    uint8_t* live = manager.GetGameData();
    std::memset(live, 0x5C, System::kGameDataSize);
    manager.StoreCostumeAndPoints();
    manager.RequestSaveWithUnlocks();
    EXPECT_GE(Run(), 4);
    EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateFinished) << "the save runs all the same";
    for (size_t i = 2392; i < 2896; ++i)
        ASSERT_EQ(live[i], 0x5C) << i;
}

TEST_F(GameSaveTest, ASaveAskedWhileARequestRunsIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(manager.RequestItemSize("HEADERDATA"));
    manager.GetGameData()[100] = 0x42;
    const std::vector<uint8_t> image(manager.GetImage(), manager.GetImage() + System::kSaveImageSize);
    EXPECT_FALSE(manager.RequestSave());
    EXPECT_FALSE(manager.PrepareAndRequestSave(0));
    EXPECT_EQ(std::vector<uint8_t>(manager.GetImage(), manager.GetImage() + System::kSaveImageSize), image);
    EXPECT_EQ(manager.GetRequestState(), SaveDataManager::kStateQueryItemSize);
}

}  // namespace
