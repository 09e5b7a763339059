// The whole-world map layout (kind 11) built in memory over PaneTreeBuilder:
// the map pane "MAP_prg" holding the 24 spots' area, "now", selection and
// open-mark panes, the eight routes with their marks and the blocked way;
// the cursor, the spot name panel and the three picture panes; and the
// animation names the overview plays, each a once-animation over frames
// 0..kMapOverviewAnimationFrames (the loops loop).
//
// Area panes are placed where the test says: by default spot i is a 40 x 40
// square at (-600 + 50 i, 0) inside the map, so no two overlap.
//
// Header-only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout/map/map_all_tables.h"
#include "layout/screen_data/map_all_data_manager.h"
#include "support/layout/menu_screen_layout_builder.h"
#include "support/layout/pane_tree_builder.h"

namespace testsupport {

constexpr uint16_t kMapOverviewAnimationFrames = 5;
constexpr int32_t kMapOverviewSpotCount = Layout::MapAllDataManager::kRecordCount;

struct MapOverviewSpotRect {
    float x;
    float y;
    int16_t width;
    int16_t height;
};

inline std::vector<MapOverviewSpotRect> MapOverviewDefaultSpots()
{
    std::vector<MapOverviewSpotRect> spots;
    for (int32_t i = 0; i < kMapOverviewSpotCount; ++i)
        spots.push_back(MapOverviewSpotRect{-600.0f + 50.0f * static_cast<float>(i), 0.0f, 40, 40});
    return spots;
}

inline PaneSpec MapOverviewPanes(const std::vector<MapOverviewSpotRect>& spots = MapOverviewDefaultSpots())
{
    std::vector<PaneSpec> map;
    for (int32_t i = 0; i < kMapOverviewSpotCount; ++i) {
        const Layout::MapAreaRecord& spot = Layout::MapAllDataManager::GetArea(i);
        const MapOverviewSpotRect& rect = spots[static_cast<size_t>(i)];
        map.push_back(MakePane(spot.regionPane, kMenuPicturePane, rect.width, rect.height, rect.x, rect.y));
        map.push_back(MakePane(spot.markerPane, kMenuPicturePane));
        map.push_back(MakePane(spot.highlightPane, kMenuPicturePane));
        if (spot.spotPane != nullptr)
            map.push_back(MakePane(spot.spotPane, kMenuPicturePane));
    }
    for (int32_t i = 0; i < Layout::kMapAllRouteCount; ++i) {
        const Layout::MapAllRoute& route = Layout::GetMapAllRoute(i);
        map.push_back(MakePane(route.routePane, kMenuPicturePane));
        for (const char* mark : {route.firstMark, route.secondMark})
            if (mark != nullptr)
                map.push_back(MakePane(mark, kMenuPicturePane));
    }
    map.push_back(MakePane("blocked_torai", kMenuPicturePane));
    map.push_back(MakePane("R_line_eff", kMenuPicturePane));
    map.push_back(MakePane("R_hamon", kMenuPicturePane));
    return MakeGroup("root",
                     {MakeGroup("MAP_prg", map), MakePane("CURSOR_prg", kMenuPicturePane, 20, 20),
                      MakeGroup("SPOT_NAME", {MakePane("sfnt_spot_name", kMenuTextPane, 300, 30)}),
                      MakePane("img_spot_dummy_base", kMenuPicturePane), MakePane("R_img_spot_dummy", kMenuPicturePane),
                      MakePane("R_frame_spot", kMenuPicturePane)},
                     kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> MapOverviewAnimations()
{
    std::vector<AnimationSpec> animations;
    for (const char* name : {"IN", "OUT", "SELECT_IN", "SELECT_OUT", "NOW_IN", "NOW_OUT", "CURSOR_IN", "CURSOR_OUT",
                             "CURSOR_SELECT"})
        animations.push_back(AnimationSpec{name, 0, kMapOverviewAnimationFrames, 0, {}});
    for (const char* name : {"LOOP", "HAMON_LOOP", "SELECT_LOOP", "NOW_LOOP", "CURSOR_LOOP"})
        animations.push_back(AnimationSpec{name, 0, kMenuLoopFrames, kMenuLoopMode, {}});
    return animations;
}

}  // namespace testsupport
