// The detail map state's route data, read through the resource loaders
// from a temporary folder: the stage whose route file is used (stage 11's
// for map stages 26, 27 and 29), the room lookup built from a whole file,
// and an opening without a lookup when the stage has no route file, the
// file is missing or it is truncated.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/route_search/route_search_resource.h"
#include "layout/map/inventory_map_manager.h"
#include "menu/inventory_map/state_inventory_map_detail.h"
#include "prg/system/loader_fixture.h"
#include "support/file/content_table_scope.h"
#include "support/loadset/load_set_tables_builder.h"
#include "support/save/map_save_fixture.h"
#include "support/layout/menu_services_recorder.h"
#include "support/game/route_image_writer.h"
#include "system/loadset/load_set_id_helper.h"

namespace {

using Menu::StateInventoryMapDetail;

// Content files: 0 stage 11's route, 1 stage 3's, 2 a decoy for stage 26,
// 3 a file that is not on disk.
constexpr char kStage11Route[] = "RES:/route/stage11_route.bin";
constexpr char kStage3Route[] = "RES:/route/stage3_route.bin";
constexpr char kDecoyRoute[] = "RES:/route/stage26_route.bin";
constexpr char kMissingRoute[] = "RES:/route/missing_route.bin";
// Stage 3's first area (plan kind 84) and stage 5's (kind 77); stage 5
// has no route file.
constexpr int32_t kStage3Plan = 84;
constexpr int32_t kStage5Plan = 77;
constexpr int32_t kIconKind = 15;
// The page's actions: the next area, and back to the player's place.
constexpr int32_t kActionNextArea = 9;
constexpr int32_t kActionToPlayer = 4;

std::vector<uint8_t> RouteImage()
{
    testsupport::RouteImageWriter w;
    w.AddNode({0, 0, 0, 0, 300005, 0, 0, 0});
    w.AddNode({200, 0, 0, 0, 300006, 0, 0, 1});
    w.AddLink(0, 1, 10);
    w.AddArea({{-50, -10, -50}, {100, 20, 100}, {0, 0, 0}, 0});
    return w.Build();
}

class StateInventoryMapDetailRouteTest : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        testsupport::ResetMapForTest();
        const std::vector<uint8_t> image = RouteImage();
        temp.Write("route/stage11_route.bin", image);
        temp.Write("route/stage26_route.bin", image);
        truncated = image;
        truncated.resize(image.size() / 2);
        files = std::make_unique<testsupport::ContentTableScope>(
            std::vector<testsupport::ContentRow>{{kStage11Route}, {kStage3Route}, {kDecoyRoute}, {kMissingRoute}});
        tables.zone[900] = {900, 11, 0, 0};
        tables.zone[901] = {901, 3, 0, 1};
        tables.zone[902] = {902, 26, 0, 2};
        tables.zone[903] = {903, 13, 0, 3};
        System::LoadSetIdHelper::GetInstance()->SetTables(&tables.view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        services.loadedKinds = {kStage3Plan, kStage5Plan, kIconKind};
    }
    void TearDown() override
    {
        state.reset();
        System::SingletonPtr<System::LoadSetIdHelper>::Holder().Handle(System::SingletonInvalidateEvent{});
        files.reset();
        testsupport::ResetMapForTest();
        LoaderFixture::TearDown();
    }
    // A fresh state entered on the location.
    void EnterAt(int32_t location)
    {
        state.reset();
        Map::InventoryMapManager::GetInstance()->SetLocationCode(location);
        state = std::make_unique<StateInventoryMapDetail>();
        state->UseLayouts(&none);
        state->Enter();
    }
    // Presses the action, then steps the page through its reload (the
    // layouts it let go unloaded, the new area's loaded) up to the opening
    // step's first frame.
    void Reload(int32_t action)
    {
        services.pressedActions = {action};
        state->Update();
        services.pressedActions.clear();
        ASSERT_EQ(state->GetStep(), StateInventoryMapDetail::kClosingForReload);
        state->Update();
        ASSERT_EQ(state->GetStep(), StateInventoryMapDetail::kWaitingToReload);
        services.loadedKinds.clear();
        state->Update();
        ASSERT_EQ(state->GetStep(), StateInventoryMapDetail::kOpening);
        services.loadedKinds = {Map::InventoryMapManager::GetInstance()->GetFloorLayoutKind(), kIconKind};
        state->Update();
    }
    std::string RoutePath() const
    {
        const Game::RouteSearch::RouteSearchResource* route = state->GetRouteData();
        return route != nullptr ? std::string(route->path) : "<none>";
    }

    testsupport::MenuServicesRecorder services;
    testsupport::LoadSetTablesBuilder tables;
    std::unique_ptr<testsupport::ContentTableScope> files;
    std::vector<uint8_t> truncated;
    Menu::DetailMapLayouts none;
    std::unique_ptr<StateInventoryMapDetail> state;
};

TEST_F(StateInventoryMapDetailRouteTest, MapStagesWithoutRoutesOfTheirOwnReadStageElevens)
{
    const struct {
        int32_t location;
        const char* path;
    } cases[] = {{2600000, kStage11Route}, {2700000, kStage11Route}, {2900000, kStage11Route},
                 {1100000, kStage11Route}, {300000, kStage3Route},   {1300000, kMissingRoute}};
    for (const auto& c : cases) {
        EnterAt(c.location);
        EXPECT_EQ(RoutePath(), c.path) << c.location;
    }
    LoadAll();
}

TEST_F(StateInventoryMapDetailRouteTest, AWholeRouteFileGivesTheRoomLookup)
{
    temp.Write("route/stage3_route.bin", RouteImage());
    EnterAt(300000);
    state->Update();
    EXPECT_EQ(state->GetStep(), StateInventoryMapDetail::kOpening) << "the route file is not read yet";
    LoadAll();
    state->Update();
    EXPECT_EQ(state->GetStep(), StateInventoryMapDetail::kRunning);
    ASSERT_TRUE(state->HasRoomLookup());
    EXPECT_EQ(state->GetRoomLookup().GetNodes().size(), 2u);
    const Game::RouteSearch::RouteNode* room = state->GetRoomLookup().FindRoomOnArea({10, 500, 10, 1}, 0);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->room, 300005);
}

TEST_F(StateInventoryMapDetailRouteTest, WithoutAUsableRouteFileThePageOpensWithoutALookup)
{
    struct Case {
        const char* name;
        int32_t location;
        bool truncate;
    };
    const Case cases[] = {{"no route file for the stage", 500000, false},
                          {"a file that is not there", 1300000, false},
                          {"a truncated file", 300000, true}};
    for (const Case& c : cases) {
        temp.Write("route/stage3_route.bin", c.truncate ? truncated : RouteImage());
        services.loadedKinds.insert(Map::InventoryMapManager::GetInstance()->GetFloorLayoutKind());
        EnterAt(c.location);
        services.loadedKinds.insert(state->GetDetailKind());
        LoadAll();
        state->Update();
        EXPECT_EQ(state->GetStep(), StateInventoryMapDetail::kRunning) << c.name;
        EXPECT_FALSE(state->HasRoomLookup()) << c.name;
        EXPECT_TRUE(state->GetRoomLookup().GetNodes().empty()) << c.name;
        if (const Game::RouteSearch::RouteSearchResource* route = state->GetRouteData()) {
            EXPECT_TRUE(route->IsSetUp()) << c.name;
            EXPECT_EQ(route->GetTables(), nullptr) << c.name;
        } else {
            EXPECT_EQ(c.location, 500000) << c.name << ": only the stage without a file has no resource";
        }
    }
}

TEST_F(StateInventoryMapDetailRouteTest, AnotherAreaOfTheStageKeepsItsRouteFileAndAnotherStageReadsItsOwn)
{
    temp.Write("route/stage3_route.bin", RouteImage());
    EnterAt(300000);
    LoadAll();
    state->Update();
    ASSERT_EQ(state->GetStep(), StateInventoryMapDetail::kRunning);
    const Game::RouteSearch::RouteSearchResource* route = state->GetRouteData();
    ASSERT_NE(route, nullptr);

    Reload(kActionNextArea);
    EXPECT_EQ(Map::InventoryMapManager::GetInstance()->GetMapArea(), 1);
    EXPECT_EQ(state->GetStep(), StateInventoryMapDetail::kRunning) << "nothing to read again";
    EXPECT_EQ(state->GetRouteData(), route);
    ASSERT_TRUE(state->HasRoomLookup());
    EXPECT_EQ(state->GetRoomLookup().GetNodes().size(), 2u);

    services.playerLocation = 1100000;
    Reload(kActionToPlayer);
    EXPECT_EQ(RoutePath(), kStage11Route);
    EXPECT_EQ(state->GetStep(), StateInventoryMapDetail::kOpening) << "stage 11's file is read first";
    LoadAll();
    state->Update();
    EXPECT_EQ(state->GetStep(), StateInventoryMapDetail::kRunning);
    EXPECT_TRUE(state->HasRoomLookup());
}

}  // namespace
