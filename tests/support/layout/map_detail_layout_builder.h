// Screen layouts of the detail map as pane trees: the top layout (kind 14:
// the cursor, the four arrows and the spot name panel with its two texts),
// the icon layout (kind 15: the icon template, the HUD and the sub map's
// panes) and the animations of its back and mask frames (kinds 12 and 13,
// a root each).
//
// Header-only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/layout/pane_tree_builder.h"

namespace testsupport {

// Last frame of the top layout's animations.
constexpr uint16_t kMapDetailTopFrames = 5;
// Last frame of the back and mask frames' animations.
constexpr uint16_t kMapDetailFrameFrames = 4;

inline PaneSpec MapDetailTopPanes()
{
    constexpr int32_t kNull = 0;
    constexpr int32_t kText = 2;
    return MakeGroup("root",
                     {MakePane("CURSOR_prg", kNull), MakePane("arrow_left", kNull), MakePane("arrow_right", kNull),
                      MakePane("arrow_up", kNull), MakePane("arrow_down", kNull),
                      MakeGroup("SPOT_NAME", {MakePane("sfnt_spot_name", kText), MakePane("sfnt_place_name", kText),
                                              MakePane("img_spot_dummy_base", kNull),
                                              MakePane("R_img_spot_dummy", kNull), MakePane("R_frame_spot", kNull)}),
                      MakePane("R_line_eff", kNull), MakePane("R_hamon", kNull)},
                     kNull, 1280, 720);
}

inline std::vector<AnimationSpec> MapDetailTopAnimations()
{
    constexpr int32_t kLoopMode = 1;
    std::vector<AnimationSpec> animations;
    for (const char* name : {"CURSOR_IN", "CURSOR_OUT", "ARROW_IN", "ARROW_OUT", "SPOT_IN", "SPOT_OUT"})
        animations.push_back(AnimationSpec{name, 0, kMapDetailTopFrames, 0, {}});
    for (const char* name : {"CURSOR_LOOP", "ARROW_LOOP", "LINE_EFF_LOOP", "HAMON_LOOP"})
        animations.push_back(AnimationSpec{name, 0, kMapDetailTopFrames, kLoopMode, {}});
    return animations;
}

inline PaneSpec MapDetailIconPanes()
{
    constexpr int32_t kNull = 0;
    return MakeGroup("root",
                     {MakeGroup("Null_icon", {MakePane("icon_frame", kNull), MakePane("icon_glow", kNull),
                                              MakePane("icon_batsu", kNull), MakePane("icon_key", kNull)}),
                      MakePane("map_hud", kNull), MakePane("Null_sub_pointer", kNull),
                      MakePane("sub_mapmn_grd_all", kNull), MakePane("map_sub_fg_place", kNull),
                      MakePane("TextBox_00", kNull), MakePane("TextBox_01", kNull)},
                     kNull, 1280, 720);
}

// The plan of one map area (kinds 73-103): "map_all" over one child per
// room in "map_normal" and "map_highlight", one per door in "map_door_all"
// (each with its frame, lock and closed mark) and one per exit arrow in
// "map_arrow_all", beside the window's range "Null_move_range".
inline PaneSpec MapAreaPlanPanes(int32_t rooms, int32_t doors, int32_t arrows)
{
    constexpr int32_t kNull = 0;
    auto numbered = [](const std::string& prefix, int32_t count, std::vector<PaneSpec> children = {}) {
        std::vector<PaneSpec> panes;
        for (int32_t i = 0; i < count; ++i) {
            PaneSpec pane = MakePane(prefix + std::to_string(i), kNull);
            for (PaneSpec child : children) {
                child.name = pane.name + "_" + child.name;
                pane.children.push_back(child);
            }
            panes.push_back(pane);
        }
        return panes;
    };
    const std::vector<PaneSpec> doorParts = {MakePane("frame", kNull), MakePane("lock", kNull),
                                             MakePane("closed", kNull)};
    PaneSpec plan = MakeGroup("map_all", {MakeGroup("map_normal", numbered("room", rooms)),
                                          MakeGroup("map_highlight", numbered("light", rooms)),
                                          MakeGroup("map_door_all", numbered("door", doors, doorParts)),
                                          MakeGroup("map_arrow_all", numbered("arrow", arrows))});
    return MakeGroup("root", {plan, MakePane("Null_move_range", kNull, 1200, 600)}, kNull, 1280, 720);
}

inline std::vector<AnimationSpec> MapDetailFrameAnimations()
{
    return {AnimationSpec{"IN", 0, kMapDetailFrameFrames, 0, {}}, AnimationSpec{"OUT", 0, kMapDetailFrameFrames, 0, {}}};
}

}  // namespace testsupport
