#include "game/touch/touchmode_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "character/script/script_services.h"
#include "game/environment/light/accentuate_light_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "item/accentuate_light.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "game/touch/touch_kinds.h"
#include "game/touch/touch_machine.h"
#include "support/item/item_manager_scope.h"
#include "support/recording_allocator.h"
#include "support/game/touch_rig.h"

namespace {

using namespace Game::Touchmode;
using TouchRow = testsupport::TouchTableFixture::Row;

class TouchmodeManagerTest : public testsupport::TouchRig {
protected:
    void SetUp() override
    {
        TouchRig::SetUp();
        manager = TouchmodeManager::GetInstance();
        // Zone 99 is never current: no row asks for a light.
        tables.Write(std::vector<TouchRow>(5, TouchRow{1, 99}));
        tables.Install();
    }
    TouchmodeManager* manager = nullptr;
    testsupport::TouchTableFixture tables;
};

TEST_F(TouchmodeManagerTest, WithoutARunnerNothingLoadsOrSwitches)
{
    EXPECT_FALSE(manager->LoadStageEntries(1));
    EXPECT_FALSE(manager->SetEntryEnabled(0, true));
    EXPECT_FALSE(manager->DestroyRunner());
    EXPECT_TRUE(manager->IsEntryState3(0));
    EXPECT_EQ(manager->GetEntryCount(), 0);
    EXPECT_TRUE(manager->CreateRunner(nullptr));
    EXPECT_FALSE(manager->CreateRunner(nullptr)) << "one runner at a time";
    EXPECT_TRUE(manager->DestroyRunner());
}

TEST_F(TouchmodeManagerTest, EntriesAreMadeUpToTheTerminator)
{
    ASSERT_TRUE(manager->CreateRunner(nullptr));
    ASSERT_TRUE(manager->LoadStageEntries(1));
    ASSERT_EQ(manager->GetEntryCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        const TouchEntryState* entry = manager->GetEntryState(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->state, kEntryDisabled);
        EXPECT_EQ(entry->cancelCount, 0);
        EXPECT_TRUE(entry->helperAllowed);
        EXPECT_FALSE(manager->IsEntryEnabled(i));
        EXPECT_FALSE(manager->IsEntryState3(i));
    }
    EXPECT_TRUE(manager->IsEntryState3(5)) << "out of range";

    // No terminator within the 3,000 rows the scan may read.
    tables.Write(std::vector<TouchRow>(3000, TouchRow{1, 99}), false);
    EXPECT_FALSE(manager->LoadStageEntries(1));
    EXPECT_EQ(manager->GetEntryCount(), 0);
    EXPECT_EQ(manager->GetTables().entryDefs, nullptr);
    // Rows that end without a terminator are not read past.
    tables.Write(std::vector<TouchRow>(7, TouchRow{1, 99}), false);
    EXPECT_FALSE(manager->LoadStageEntries(1));
}

TEST_F(TouchmodeManagerTest, ASetWithAMissingTableKeepsThePreviousOne)
{
    // Previously the tables found before the missing one were bound, with
    // the old entries: Update then read a mix of sets and null tables.
    ASSERT_TRUE(manager->CreateRunner(nullptr));
    ASSERT_TRUE(manager->LoadStageEntries(1));
    const TouchTableBinding before = manager->GetTables();
    testsupport::TouchTableFixture other;
    other.Write(std::vector<TouchRow>(2, TouchRow{1, 99}));
    for (auto missing : {testsupport::TouchTableFixture::kAreas, testsupport::TouchTableFixture::kTargetDefs}) {
        other.missing = missing;
        other.Install();
        EXPECT_FALSE(manager->LoadStageEntries(1)) << missing;
        EXPECT_EQ(manager->GetTables().entryDefs, before.entryDefs) << missing;
        EXPECT_EQ(manager->GetTables().areas, before.areas) << missing;
        EXPECT_EQ(manager->GetEntryCount(), 5) << missing;
    }
}

TEST_F(TouchmodeManagerTest, SwitchingAnEntry)
{
    ASSERT_TRUE(manager->CreateRunner(nullptr));
    ASSERT_TRUE(manager->LoadStageEntries(1));
    EXPECT_FALSE(manager->SetEntryEnabled(5, true));
    EXPECT_FALSE(manager->SetEntryEnabled(-1, true));
    ASSERT_TRUE(manager->SetEntryEnabled(2, true));
    EXPECT_TRUE(manager->IsEntryEnabled(2));
    ASSERT_TRUE(manager->SetEntryEnabled(2, false));
    EXPECT_FALSE(manager->IsEntryEnabled(2));

    // The running entry's touch stops, also when it is enabled.
    TouchRequest request;
    request.times[0] = 0.0f;
    TouchRunner* runner = manager->GetRunner();
    ASSERT_TRUE(runner->StartTouch(request));
    runner->SetEntry(3);
    ASSERT_TRUE(manager->SetEntryEnabled(4, true));
    EXPECT_TRUE(runner->IsRunning()) << "another entry";
    ASSERT_TRUE(manager->SetEntryEnabled(3, true));
    EXPECT_FALSE(runner->IsRunning());
    EXPECT_FALSE(System::Input::IsTouchModeInputLocked());
}

}  // namespace

namespace {

TEST_F(TouchmodeManagerTest, ARunnerThatCannotBeAllocatedIsNone)
{
    // Previously the answer was true with no runner behind it.
    testsupport::RecordingAllocator arena;
    GameArenaBytes::SetArena(&arena);
    arena.FailNext(1);
    EXPECT_FALSE(manager->CreateRunner(nullptr));
    EXPECT_EQ(manager->GetRunner(), nullptr);
    EXPECT_TRUE(manager->CreateRunner(nullptr));
    EXPECT_TRUE(manager->DestroyRunner());
    GameArenaBytes::SetArena(nullptr);
    EXPECT_EQ(arena.LiveCount(), 0);
}

}  // namespace

namespace {

TEST_F(TouchmodeManagerTest, TheAnimationScriptsAskTheManager)
{
    ASSERT_TRUE(manager->CreateRunner(nullptr));
    const Animation::ScriptServices& services = Animation::GetScriptServices();
    ASSERT_NE(services.isTouchFlowRunning, nullptr);
    ASSERT_NE(services.raiseTouchSoundRequests, nullptr);
    EXPECT_FALSE(services.isTouchFlowRunning());
    TouchRequest request;
    ASSERT_TRUE(manager->GetRunner()->StartTouch(request));
    EXPECT_TRUE(services.isTouchFlowRunning());
    EXPECT_FALSE(manager->ConsumeTouchSeRequest());
    services.raiseTouchSoundRequests();
    EXPECT_TRUE(manager->ConsumeTouchSeRequest());
    EXPECT_FALSE(manager->ConsumeTouchSeRequest()) << "taken once";
    manager->GetRunner()->Stop();
    EXPECT_FALSE(services.isTouchFlowRunning());
    ASSERT_TRUE(manager->DestroyRunner());
    EXPECT_EQ(Animation::GetScriptServices().isTouchFlowRunning, nullptr) << "the scene's end takes them back";
}

}  // namespace

namespace {

TEST_F(TouchmodeManagerTest, EntriesOfZoneZeroAndTheCurrentZoneLightTheirTargets)
{
    testsupport::ItemManagerScope itemManager;
    Game::AccentuateLight::AccentuateLightManager* lights = Game::AccentuateLight::AccentuateLightManager::GetInstance();
    lights->Initialize();
    const int32_t zone = Game::ZoneManager::GetInstance()->GetCurrentZone();
    tables.Write({TouchRow{1, 0}, TouchRow{1, zone + 1}, TouchRow{4, zone}, TouchRow{1, 0}, TouchRow{1, zone + 2}});
    tables.Install();
    ASSERT_TRUE(manager->CreateRunner(nullptr));
    ASSERT_TRUE(manager->LoadStageEntries(1));
    const Item::ItemRange items = Item::CollectItemsOfOwner(lights->GetOwner());
    std::vector<int32_t> entries;
    for (auto it = items.first; it != items.end; ++it) {
        const Item::AccentuateLight* light = Item::GetTypedWork<Item::AccentuateLight>(it->second);
        ASSERT_NE(light, nullptr);
        entries.push_back(light->touchPoint);
    }
    EXPECT_EQ(entries, (std::vector<int32_t>{0, 2, 3}));
    lights->Terminate();
}

}  // namespace

namespace {

TEST(TouchKindClassTest, KindsFallIntoTheirClasses)
{
    struct Case {
        int32_t kind;
        uint32_t kindClass;
    };
    const Case cases[] = {{0, 0},   {1, 1},   {2, 1},   {3, 2},   {11, 2},  {12, 3},  {14, 3},  {15, 4},
                          {16, 5},  {17, 6},  {19, 6},  {20, 7},  {22, 7},  {23, 8},  {24, 8},  {25, 9},
                          {26, 9},  {27, 10}, {30, 10}, {31, 0},  {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Game::Touchmode::GetTouchKindClass(c.kind), c.kindClass) << c.kind;
}

}  // namespace
