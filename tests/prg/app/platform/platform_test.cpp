#include "app/platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/platform/achievement_table.h"
#include "app/platform/steam_achievements.h"
#include "host/os/file/user_folder.h"
#include "host/store/app_catalogue.h"
#include "host/store/store.h"
#include "host/store/store_script.h"
#include "support/temp_directory.h"
#include "system/platform/platform_services.h"

namespace {

namespace store = host::store;

int g_hookCalls = 0;
void CountingHook()
{
    ++g_hookCalls;
}

int Count(const std::vector<std::string>& log, const std::string& line)
{
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

// Indices first..last, except those in `missing`.
std::vector<uint32_t> Achieved(uint32_t first, uint32_t last, std::vector<uint32_t> missing = {})
{
    std::vector<uint32_t> indices;
    for (uint32_t i = first; i <= last; ++i)
        if (std::find(missing.begin(), missing.end(), i) == missing.end())
            indices.push_back(i);
    return indices;
}

bool StoreHas(const char* name)
{
    bool achieved = false;
    return store::GetUserStats()->GetAchievement(name, &achieved) && achieved;
}

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::os::SetDocumentsFolderOverride(documents.Path().c_str());
        store::ResetScript();
        System::ResetPlatform();
        g_hookCalls = 0;
    }
    void TearDown() override
    {
        System::ResetPlatform();
        store::ResetScript();
        host::os::SetDocumentsFolderOverride(nullptr);
    }
    // The start-up as the program runs it: platform, client, then the table.
    void StartUp(const store::Script& script)
    {
        store::SetScript(script);
        ASSERT_TRUE(System::InitializePlatform());
        System::StartPlatformCallbacks();
        System::InitializeAchievements();
    }
    std::vector<std::string> RunPasses(int passes)
    {
        for (int i = 0; i < passes; ++i)
            System::RunPlatformCallbacks();
        return store::TakeCallLog();
    }
    testsupport::TempDirectory documents;
};

TEST_F(PlatformTest, StartUpGrantsTheCompletionAchievementOnlyWhenAllOthersAreAchieved)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> preset;
        int expectedStores;
    };
    const Case cases[] = {
        {"38 of 39, entry 0 missing", Achieved(1, 38), 1},
        {"all 39", Achieved(0, 38), 0},
        {"37 of 39", Achieved(1, 38, {20}), 0},
        {"none", {}, 0},
    };
    for (const Case& c : cases) {
        testsupport::TempDirectory caseDocuments;
        host::os::SetDocumentsFolderOverride(caseDocuments.Path().c_str());
        System::ResetPlatform();
        store::Script script;
        script.presetAchieved = c.preset;
        StartUp(script);
        // Long enough for several stats-ready events, each running the check.
        const std::vector<std::string> log = RunPasses(300);
        EXPECT_EQ(Count(log, "StoreStats"), c.expectedStores) << c.name;
        EXPECT_EQ(Count(log, "SetAchievement NEW_ACHIEVEMENT_1_0"), c.expectedStores) << c.name;
        EXPECT_EQ(Count(log, "SetAchievement NEW_ACHIEVEMENT_1_20"), 0) << c.name;

        // What was granted reached the user's file.
        System::ResetPlatform();
        store::ResetScript();
        ASSERT_TRUE(System::InitializePlatform());
        EXPECT_EQ(StoreHas("NEW_ACHIEVEMENT_1_0"), c.expectedStores == 1) << c.name;
    }
}

TEST_F(PlatformTest, StartUpFillsTheTableFromTheStore)
{
    store::Script script;
    script.presetAchieved = {3, 38};
    StartUp(script);
    const System::AchievementEntry* first = System::GetAchievementEntry(0);
    const System::AchievementEntry* last = System::GetAchievementEntry(38);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->id, 38);
    EXPECT_STREQ(last->apiName, "NEW_ACHIEVEMENT_2_6");
    EXPECT_STREQ(last->displayName, "NEW_ACHIEVEMENT_2_6");
    EXPECT_STREQ(last->description, "");
    EXPECT_EQ(last->achieved, 1);
    EXPECT_EQ(System::GetAchievementEntry(3)->achieved, 1);
    EXPECT_EQ(first->achieved, 0);
    EXPECT_STREQ(System::GetAchievementEntry(31)->apiName, "NEW_ACHIEVEMENT_1_31");
    EXPECT_STREQ(System::GetAchievementEntry(32)->apiName, "NEW_ACHIEVEMENT_2_0");
    ASSERT_NE(System::GetSteamAchievements(), nullptr);
    EXPECT_EQ(System::GetSteamAchievements()->GetGameId(), store::kLocalAppId & 0xFFFFFFu);
}

TEST_F(PlatformTest, AStoreWithMoreAchievementsThanTheTableIsClampedToIt)
{
    // 45 achievements in the store, all but entry 0 achieved: only the 39 of
    // the table are read (the sanitizer catches any read past it), so 38 of
    // them count and entry 0 is granted.
    store::Script script;
    script.achievementCount = 45;
    script.presetAchieved = Achieved(1, 44);
    StartUp(script);
    EXPECT_STREQ(System::GetAchievementEntry(38)->displayName, "NEW_ACHIEVEMENT_2_6");
    const std::vector<std::string> log = store::TakeCallLog();
    EXPECT_EQ(Count(log, "SetAchievement NEW_ACHIEVEMENT_1_0"), 1);
    EXPECT_EQ(Count(log, "StoreStats"), 1);
}

TEST_F(PlatformTest, UnlockTakesATableIndexAndRefusesOthers)
{
    StartUp(store::Script{});
    store::TakeCallLog();
    for (int32_t index : {-1, 39, 1000, INT32_MIN}) {
        EXPECT_FALSE(System::UnlockAchievement(index)) << index;
        EXPECT_TRUE(store::TakeCallLog().empty()) << index;
    }
    EXPECT_EQ(System::GetAchievementEntry(39), nullptr);
    EXPECT_EQ(System::GetAchievementEntry(-1), nullptr);

    EXPECT_FALSE(System::UnlockAchievement(34));
    EXPECT_EQ(store::TakeCallLog(),
              (std::vector<std::string>{"SetAchievement NEW_ACHIEVEMENT_2_2", "StoreStats"}));
    EXPECT_TRUE(StoreHas("NEW_ACHIEVEMENT_2_2"));
    // Again: harmless.
    System::UnlockAchievement(34);
    EXPECT_TRUE(StoreHas("NEW_ACHIEVEMENT_2_2"));
}

TEST_F(PlatformTest, StatsBecomeReadySixtyPassesAfterARequest)
{
    struct Case {
        const char* name;
        bool loggedOn;
        bool requestFails;
        int expectedRequests;  // over 200 passes
        int readyPass;         // 0: never
    };
    const Case cases[] = {
        {"logged on", true, false, 1, 60},
        {"not logged on: never requests", false, false, 0, 0},
        {"request refused: asks every pass", true, true, 200, 0},
    };
    for (const Case& c : cases) {
        System::ResetPlatform();
        store::Script script;
        script.loggedOn = c.loggedOn;
        script.failRequestCurrentStats = c.requestFails;
        StartUp(script);
        System::SetStatsReadyHook(&CountingHook);
        store::TakeCallLog();
        g_hookCalls = 0;
        int readyPass = 0;
        int requests = 0;
        for (int pass = 1; pass <= 200; ++pass) {
            System::RunPlatformCallbacks();
            requests += Count(store::TakeCallLog(), "RequestCurrentStats");
            if (g_hookCalls == 1 && readyPass == 0)
                readyPass = pass;
        }
        EXPECT_EQ(requests, c.expectedRequests) << c.name;
        EXPECT_EQ(readyPass, c.readyPass) << c.name;
        EXPECT_EQ(g_hookCalls, c.readyPass != 0 ? 1 : 0) << c.name;
    }
}

TEST_F(PlatformTest, UnlockingRequestsTheStatsAgainAndChecksSixtyPassesLater)
{
    // Entries 0, 5 and 6 missing. Unlocking 5 leaves 37: no grant yet. Entry
    // 6 then arrives from elsewhere; only the check at the next stats-ready
    // event can see it.
    store::Script script;
    script.presetAchieved = Achieved(1, 38, {5, 6});
    StartUp(script);
    RunPasses(100);  // the start-up request has come and gone

    System::UnlockAchievement(5);
    EXPECT_EQ(store::TakeCallLog(),
              (std::vector<std::string>{"SetAchievement NEW_ACHIEVEMENT_1_5", "StoreStats"}));
    ASSERT_TRUE(store::SetAchievedExternally("NEW_ACHIEVEMENT_1_6"));

    const std::vector<std::string> first = RunPasses(1);
    EXPECT_EQ(Count(first, "RequestCurrentStats"), 1);
    const std::vector<std::string> waiting = RunPasses(58);
    EXPECT_EQ(Count(waiting, "SetAchievement NEW_ACHIEVEMENT_1_0"), 0);
    const std::vector<std::string> ready = RunPasses(1);
    EXPECT_EQ(Count(ready, "SetAchievement NEW_ACHIEVEMENT_1_0"), 1);
    EXPECT_EQ(Count(ready, "StoreStats"), 1);
    EXPECT_TRUE(StoreHas("NEW_ACHIEVEMENT_1_0"));
    // Complete now: later events grant nothing more.
    EXPECT_EQ(Count(RunPasses(300), "StoreStats"), 0);
}

TEST_F(PlatformTest, RegionalVariantNeedsAWholeCountryCodeFromTheList)
{
    struct Case {
        const char* country;
        bool regional;
    };
    const Case cases[] = {
        {"US", true},  {"CA", true},  {"MX", true},  {"BR", true},  {"SR", true},
        {"CN", true},  {"TW", true},  {"UY", true},  {"GB", false}, {"JP", false},
        {"USA", false}, {"CNX", false}, {"U", false}, {"", false},  {"us", false},
    };
    for (const Case& c : cases) {
        System::ResetPlatform();
        store::Script script;
        script.country = c.country;
        store::SetScript(script);
        ASSERT_TRUE(System::InitializePlatform());
        System::StartPlatformCallbacks();
        EXPECT_EQ(System::IsRegionalTitleVariant(), c.regional) << c.country;
    }

    // Without the utilities interface the country is unknown.
    System::ResetPlatform();
    store::Script script;
    script.country = "US";
    script.utilsMissing = true;
    StartUp(script);
    EXPECT_FALSE(System::IsRegionalTitleVariant());
    EXPECT_EQ(System::GetSteamAchievements()->GetGameId(), 0u);
}

TEST_F(PlatformTest, GameLanguageComesFromTheAppsInterface)
{
    store::Script script;
    script.language = "tchinese";
    StartUp(script);
    EXPECT_STREQ(System::GetGameLanguage(), "tchinese");

    System::ResetPlatform();
    script.appsMissing = true;
    StartUp(script);
    EXPECT_EQ(System::GetGameLanguage(), nullptr);
}

TEST_F(PlatformTest, MissingInterfacesMakeTheirOperationsDoNothing)
{
    store::Script script;
    script.userStatsMissing = true;
    script.userMissing = true;
    script.presetAchieved = Achieved(1, 38);
    StartUp(script);
    EXPECT_STREQ(System::GetAchievementEntry(1)->displayName, "");
    EXPECT_EQ(System::GetAchievementEntry(1)->achieved, 0);
    System::UnlockAchievement(2);
    const std::vector<std::string> log = RunPasses(200);
    EXPECT_EQ(Count(log, "RequestCurrentStats"), 0);
    EXPECT_EQ(Count(log, "StoreStats"), 0);
}

// The floors below the application reach the platform only through the
// system's services: before the platform starts they answer "nothing",
// once it has started they are the platform's own answers.
TEST_F(PlatformTest, StartingThePlatformInstallsItAsTheSystemsServices)
{
    System::SetPlatformServices(System::PlatformServices{});
    EXPECT_EQ(System::GetPlatformGameLanguage(), nullptr);
    EXPECT_FALSE(System::IsPlatformRegionalTitleVariant());
    System::UnlockPlatformAchievement(34);

    store::Script script;
    script.language = "french";
    script.country = "US";
    StartUp(script);
    store::TakeCallLog();
    EXPECT_STREQ(System::GetPlatformGameLanguage(), "french");
    EXPECT_TRUE(System::IsPlatformRegionalTitleVariant());
    System::UnlockPlatformAchievement(34);
    EXPECT_EQ(store::TakeCallLog(),
              (std::vector<std::string>{"SetAchievement NEW_ACHIEVEMENT_2_2", "StoreStats"}));
}

TEST_F(PlatformTest, StartUpFailureAndShutdownOrder)
{
    store::Script script;
    script.failInit = true;
    store::SetScript(script);
    EXPECT_FALSE(System::InitializePlatform());
    EXPECT_EQ(System::GetSteamAchievements(), nullptr);

    store::TakeCallLog();
    StartUp(store::Script{});
    EXPECT_EQ(store::TakeCallLog(),
              (std::vector<std::string>{"Init", "Register 1101", "Register 1102", "Register 1103"}));
    System::ShutdownPlatform();
    EXPECT_EQ(store::TakeCallLog(),
              (std::vector<std::string>{"Shutdown", "Unregister 1103", "Unregister 1102",
                                        "Unregister 1101"}));
    EXPECT_EQ(System::GetSteamAchievements(), nullptr);
    // After shutdown an unlock reaches nothing and a pass does nothing.
    EXPECT_FALSE(System::UnlockAchievement(3));
    EXPECT_TRUE(RunPasses(70).empty());
}

}  // namespace
