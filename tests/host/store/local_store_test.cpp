#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/os/file/user_folder.h"
#include "host/store/app_catalogue.h"
#include "host/store/stats_file.h"
#include "host/store/store.h"
#include "host/store/store_callbacks.h"
#include "host/store/store_script.h"
#include "support/scoped_environment.h"
#include "support/temp_directory.h"

namespace {

namespace store = host::store;

// Records every callback it is given, in order.
class Listener {
public:
    Listener()
        : received(this, &Listener::OnReceived),
          stored(this, &Listener::OnStored),
          achievement(this, &Listener::OnAchievement)
    {
        received.Register();
        stored.Register();
        achievement.Register();
    }
    std::vector<std::string> events;

    store::Callback<Listener, store::StatsReceived> received;
    store::Callback<Listener, store::StatsStored> stored;
    store::Callback<Listener, store::AchievementStored> achievement;

private:
    void OnReceived(const store::StatsReceived& r)
    {
        events.push_back("received " + std::to_string(static_cast<int>(r.result)));
    }
    void OnStored(const store::StatsStored& r)
    {
        events.push_back("stored " + std::to_string(static_cast<int>(r.result)));
    }
    void OnAchievement(const store::AchievementStored& r)
    {
        events.push_back(std::string("achievement ") + r.name);
    }
};

bool Achieved(const char* name)
{
    bool achieved = false;
    return store::GetUserStats()->GetAchievement(name, &achieved) && achieved;
}

class LocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::os::SetDocumentsFolderOverride(documents.Path().c_str());
        store::ResetScript();
    }
    void TearDown() override
    {
        store::Shutdown();
        store::ResetScript();
        host::os::SetDocumentsFolderOverride(nullptr);
    }
    void Restart()
    {
        store::Shutdown();
        ASSERT_TRUE(store::Init());
    }
    testsupport::TempDirectory documents;
};

TEST_F(LocalStoreTest, StartsWithTheAppsAchievementsAndTheLocale)
{
    testsupport::ScopedEnvironment lang("LANG", "de_CH.UTF-8");
    EXPECT_EQ(store::GetUserStats(), nullptr);  // not started yet
    ASSERT_TRUE(store::Init());
    ASSERT_NE(store::GetUser(), nullptr);
    EXPECT_TRUE(store::GetUser()->IsLoggedOn());
    store::UserStats* stats = store::GetUserStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->GetAchievementCount(), store::kAppAchievementCount);
    EXPECT_STREQ(stats->GetAchievementName(0), "NEW_ACHIEVEMENT_1_0");
    EXPECT_STREQ(stats->GetAchievementName(31), "NEW_ACHIEVEMENT_1_31");
    EXPECT_STREQ(stats->GetAchievementName(38), "NEW_ACHIEVEMENT_2_6");
    EXPECT_EQ(stats->GetAchievementName(39), nullptr);
    EXPECT_STREQ(stats->GetAchievementDisplayAttribute("NEW_ACHIEVEMENT_2_6", "name"),
                 "NEW_ACHIEVEMENT_2_6");
    EXPECT_STREQ(stats->GetAchievementDisplayAttribute("NEW_ACHIEVEMENT_2_6", "desc"), "");
    EXPECT_STREQ(stats->GetAchievementDisplayAttribute("NEW_ACHIEVEMENT_2_6", "other"), "");
    EXPECT_STREQ(stats->GetAchievementDisplayAttribute("UNKNOWN", "name"), "");
    bool achieved = true;
    EXPECT_TRUE(stats->GetAchievement("NEW_ACHIEVEMENT_1_3", &achieved));
    EXPECT_FALSE(achieved);
    EXPECT_FALSE(stats->GetAchievement("UNKNOWN", &achieved));
    EXPECT_STREQ(store::GetApps()->GetCurrentGameLanguage(), "german");
    EXPECT_STREQ(store::GetUtils()->GetIpCountry(), "CH");
    EXPECT_EQ(store::GetUtils()->GetAppId(), store::kLocalAppId);
    // The file stays where the user folder is.
    EXPECT_EQ(store::GetStatsFilePath(),
              documents.Path() + "/Vantorel/MORROWVANE QRVN/store_stats.dat");

    store::Shutdown();
    EXPECT_EQ(store::GetUser(), nullptr);
    EXPECT_EQ(store::GetApps(), nullptr);
}

TEST_F(LocalStoreTest, OnlyStoredAchievementsOutliveARestart)
{
    ASSERT_TRUE(store::Init());
    store::UserStats* stats = store::GetUserStats();
    ASSERT_TRUE(stats->SetAchievement("NEW_ACHIEVEMENT_1_4"));
    EXPECT_FALSE(stats->SetAchievement("UNKNOWN"));
    ASSERT_TRUE(stats->StoreStats());
    ASSERT_TRUE(stats->SetAchievement("NEW_ACHIEVEMENT_2_0"));  // never stored
    Restart();
    EXPECT_TRUE(Achieved("NEW_ACHIEVEMENT_1_4"));
    EXPECT_FALSE(Achieved("NEW_ACHIEVEMENT_2_0"));
}

TEST_F(LocalStoreTest, MalformedFileMeansNoAchievementsAndIsReplacedOnStore)
{
    const std::filesystem::path path = store::GetStatsFilePath();
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream out(path, std::ios::binary);
        out << "QSTS\x01\x00\x00\x00\xff\xff\xff\xff garbage";
    }
    ASSERT_TRUE(store::Init());
    for (uint32_t i = 0; i < store::kAppAchievementCount; ++i)
        EXPECT_FALSE(Achieved(store::GetUserStats()->GetAchievementName(i))) << i;

    store::GetUserStats()->SetAchievement("NEW_ACHIEVEMENT_1_1");
    store::GetUserStats()->StoreStats();
    std::vector<store::StatsRecord> records;
    EXPECT_EQ(store::LoadStatsFile(path.string(), &records), store::StatsFileStatus::kLoaded);
    Restart();
    EXPECT_TRUE(Achieved("NEW_ACHIEVEMENT_1_1"));
}

TEST_F(LocalStoreTest, CallbacksArriveOnlyInRunCallbacksInOrder)
{
    Listener listener;
    ASSERT_TRUE(store::Init());
    store::UserStats* stats = store::GetUserStats();
    ASSERT_TRUE(stats->RequestCurrentStats());
    stats->SetAchievement("NEW_ACHIEVEMENT_1_2");
    stats->SetAchievement("NEW_ACHIEVEMENT_1_3");
    ASSERT_TRUE(stats->StoreStats());
    EXPECT_TRUE(listener.events.empty());

    store::RunCallbacks();
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"received 1", "achievement NEW_ACHIEVEMENT_1_2",
                                        "achievement NEW_ACHIEVEMENT_1_3", "stored 1"}));

    // A store with nothing new reports only the stats; an unregistered
    // receiver hears nothing more.
    listener.events.clear();
    stats->StoreStats();
    listener.achievement.Unregister();
    stats->SetAchievement("NEW_ACHIEVEMENT_1_5");
    stats->StoreStats();
    store::RunCallbacks();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"stored 1", "stored 1"}));

    // Shutting down drops what was not delivered.
    listener.events.clear();
    stats->StoreStats();
    store::Shutdown();
    store::RunCallbacks();
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(LocalStoreTest, FailedWriteIsReportedAndRetriedByTheNextStore)
{
    Listener listener;
    store::Script script;
    script.failWrite = true;
    store::SetScript(script);
    ASSERT_TRUE(store::Init());
    store::UserStats* stats = store::GetUserStats();
    stats->SetAchievement("NEW_ACHIEVEMENT_1_7");
    EXPECT_TRUE(stats->StoreStats());
    store::RunCallbacks();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"stored 2"}));
    EXPECT_FALSE(std::filesystem::exists(store::GetStatsFilePath()));

    script.failWrite = false;
    store::SetScript(script);
    listener.events.clear();
    stats->StoreStats();
    store::RunCallbacks();
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"achievement NEW_ACHIEVEMENT_1_7", "stored 1"}));
    Restart();
    EXPECT_TRUE(Achieved("NEW_ACHIEVEMENT_1_7"));
}

TEST_F(LocalStoreTest, ScriptShapesTheStore)
{
    store::Script script;
    script.loggedOn = false;
    script.userStatsMissing = true;
    script.appsMissing = true;
    script.achievementCount = 3;
    script.presetAchieved = {1, 7};  // 7 lies past the count
    script.language = "japanese";
    script.country = "USA";
    store::SetScript(script);
    ASSERT_TRUE(store::Init());
    EXPECT_FALSE(store::GetUser()->IsLoggedOn());
    EXPECT_EQ(store::GetUserStats(), nullptr);
    EXPECT_EQ(store::GetApps(), nullptr);
    EXPECT_STREQ(store::GetUtils()->GetIpCountry(), "USA");

    script.userStatsMissing = false;
    store::SetScript(script);
    store::UserStats* stats = store::GetUserStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->GetAchievementCount(), 3u);
    EXPECT_TRUE(Achieved("NEW_ACHIEVEMENT_1_1"));
    EXPECT_FALSE(stats->RequestCurrentStats());  // not logged on

    script.achievementCount = 41;
    store::SetScript(script);
    Restart();
    EXPECT_EQ(store::GetUserStats()->GetAchievementCount(), 41u);
    EXPECT_STREQ(store::GetUserStats()->GetAchievementName(40), "EXTRA_ACHIEVEMENT_1");

    script.failInit = true;
    store::SetScript(script);
    store::Shutdown();
    EXPECT_FALSE(store::Init());
    EXPECT_EQ(store::GetUser(), nullptr);
}

TEST_F(LocalStoreTest, CallLogRecordsTheCallsOfAScriptedRun)
{
    store::SetScript(store::Script{});
    Listener listener;
    ASSERT_TRUE(store::Init());
    store::GetUserStats()->SetAchievement("NEW_ACHIEVEMENT_1_0");
    store::GetUserStats()->StoreStats();
    store::RunCallbacks();
    listener.stored.Unregister();
    store::Shutdown();
    EXPECT_EQ(store::TakeCallLog(),
              (std::vector<std::string>{"Register 1101", "Register 1102", "Register 1103", "Init",
                                        "SetAchievement NEW_ACHIEVEMENT_1_0", "StoreStats",
                                        "Deliver 1103", "Deliver 1102", "Unregister 1102",
                                        "Shutdown"}));
    EXPECT_TRUE(store::TakeCallLog().empty());
}

TEST_F(LocalStoreTest, CallbackDestructorUnregisters)
{
    ASSERT_TRUE(store::Init());
    {
        Listener gone;
    }
    Listener listener;
    store::GetUserStats()->StoreStats();
    store::RunCallbacks();  // would reach the destroyed listener if still registered
    EXPECT_EQ(listener.events, (std::vector<std::string>{"stored 1"}));
}

}  // namespace
