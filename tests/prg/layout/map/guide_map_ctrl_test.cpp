// The guide map control: the kinds it loads and releases for the shown map
// (background, each entry with a layout, frame), the base's answers, and
// the one instance in its holder.
#include "layout/map/guide_map_ctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "system/singleton_ptr.h"
#include "layout/map/map_tables.h"
#include "prg/layout/map/map_test_rig.h"
#include "support/arena_scope.h"

namespace {

using Layout::GuideMapCtrl;
using Layout::SubScreenGuideMapCtrl;

class GuideMapCtrlTest : public maptest::MapStateRig {
protected:
    void SetUp() override
    {
        MapStateRig::SetUp();
        manager = Layout::LayoutManager::Create();
    }
    void TearDown() override
    {
        for (const Saved& saved : savedIds)
            Map::FindFloorRecord(saved.stage, saved.floor)->mapId = saved.mapId;
        System::SingletonPtr<SubScreenGuideMapCtrl>::Holder().Handle(System::SingletonInvalidateEvent{});
        MapStateRig::TearDown();
    }
    // A shown stage of at least `floors` floors whose floors get the map ids.
    void ShowStage(const std::vector<int32_t>& mapIds)
    {
        int32_t stage = -1;
        for (int32_t s = 1; s < 30 && stage < 0; ++s)
            if (Map::GetStageRowOf(s).count == static_cast<int32_t>(mapIds.size()))
                stage = s;
        ASSERT_GE(stage, 0) << "a stage of " << mapIds.size() << " floors";
        for (int32_t floor = 0; floor < static_cast<int32_t>(mapIds.size()); ++floor) {
            Map::FloorInfo* record = Map::FindFloorRecord(stage, floor);
            ASSERT_NE(record, nullptr);
            savedIds.push_back({stage, floor, record->mapId});
            record->mapId = mapIds[static_cast<size_t>(floor)];
        }
        Cursor().SetMapStageId(stage);
    }
    std::vector<int32_t> Loads() const
    {
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < manager->GetLoadListSize(); ++i)
            kinds.push_back(manager->GetLoadListKind(i));
        return kinds;
    }
    std::vector<int32_t> Unloads() const
    {
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < manager->GetUnloadListSize(); ++i)
            kinds.push_back(manager->GetUnloadListKind(i));
        return kinds;
    }

    struct Saved {
        int32_t stage;
        int32_t floor;
        int32_t mapId;
    };
    // The layout manager's lists live in the game arenas.
    testsupport::ArenaScope arenas;
    std::vector<Saved> savedIds;
    Layout::LayoutManager* manager = nullptr;
};

TEST_F(GuideMapCtrlTest, TheEntriesWithALayoutLoadBetweenBackgroundAndFrame)
{
    ShowStage({50, -1, 61});
    GuideMapCtrl* control = SubScreenGuideMapCtrl::GetInstance();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->IsReady());
    control->RequestLayouts();
    EXPECT_EQ(Loads(), (std::vector<int32_t>{41, 50, 61, 104}));
    control->ReleaseLayouts();
    EXPECT_EQ(Unloads(), (std::vector<int32_t>{41, 50, 61, 104}));
    EXPECT_EQ(SubScreenGuideMapCtrl::GetInstance(), control) << "one instance";
}

TEST_F(GuideMapCtrlTest, AMapWithoutEntriesLoadsOnlyBackgroundAndFrame)
{
    // Past the stage table: no floors.
    constexpr int32_t kNoStage = 30;
    Cursor().SetMapStageId(kNoStage);
    ASSERT_EQ(Map::GetStageRowOf(kNoStage).count, 0);
    SubScreenGuideMapCtrl::GetInstance()->RequestLayouts();
    EXPECT_EQ(Loads(), (std::vector<int32_t>{41, 104}));
}

TEST_F(GuideMapCtrlTest, TheBaseLoadsNothingAndIsNeverReady)
{
    GuideMapCtrl base;
    base.Start();
    base.AddMapEntry(3, 1);
    base.RemoveMapEntries(3);
    base.RequestLayouts();
    base.ReleaseLayouts();
    EXPECT_FALSE(base.IsReady());
    EXPECT_EQ(manager->GetLoadListSize(), 0);
    EXPECT_EQ(manager->GetUnloadListSize(), 0);
}

}  // namespace
