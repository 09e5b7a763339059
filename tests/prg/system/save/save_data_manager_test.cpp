#include "system/save/save_data_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/save_folder_scope.h"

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
