// Screen layouts of the inventory pages, built in memory over
// PaneTreeBuilder: the panes, template parts and animation names the
// inventory screen classes bind, with once-animations that outlast the
// top page's entry stagger. One function group per layout kind: the top
// page (kind 10 and its part layouts), the ghost list (kind 19) and the
// item page (kind 16).
//
// Header-only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/hud_extras_layout_builder.h"
#include "support/menu_screen_layout_builder.h"
#include "support/pane_tree_builder.h"

namespace testsupport {

// Last frame of the inventory's once-animations: ten updates, longer than
// the four-entry stagger of eight.
constexpr uint16_t kInventoryAnimationFrames = 5;

inline std::vector<AnimationSpec> InventoryAnimations(const std::vector<std::string>& once,
                                                      const std::vector<std::string>& loops = {})
{
    std::vector<AnimationSpec> animations;
    for (const std::string& name : once)
        animations.push_back(AnimationSpec{name, 0, kInventoryAnimationFrames, 0, {}});
    for (const std::string& name : loops)
        animations.push_back(AnimationSpec{name, 0, kMenuLoopFrames, kMenuLoopMode, {}});
    return animations;
}

inline PaneSpec InventoryTextPane(const std::string& name)
{
    return MakePane(name, kMenuTextPane, 300, 30);
}

// ---- the top page (kind 10) ----

inline PaneSpec InventoryTopPanes()
{
    return MakeGroup("root",
                     {MakeGroup("MENU_prg", {MakePane("menu_off", kMenuPicturePane),
                                             MakePane("menu_off_00", kMenuPicturePane),
                                             MakePane("menu_on", kMenuPicturePane),
                                             MakePane("menu_on_00", kMenuPicturePane)}),
                      MakePane("Preset_cmn_caption", kMenuNullPane), MakePane("Preset_cmn_msg_window", kMenuNullPane),
                      MakePane("Preset_cmn_title_mission", kMenuNullPane)},
                     kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> InventoryTopAnimations()
{
    return InventoryAnimations({"NORMAL_IN", "NORMAL_OUT", "CURSOR_IN", "CURSOR_OUT", "CURSOR_LIGHT"},
                               {"CURSOR_LOOP"});
}

// The part layouts in slot order: message window (120), status (127),
// title (123), caption (129).
inline std::vector<PaneSpec> InventoryTopPartPanes()
{
    std::vector<PaneSpec> title = {MakePane("R_fnt_title_camera", kMenuPicturePane),
                                   MakePane("R_mission_title_fnt", kMenuPicturePane)};
    for (const char* name : {"time_hour_tanni_txt", "time_minute_tanni_txt", "time_sec_tanni_txt", "time_hour_txt",
                             "time_minute_txt", "time_sec_txt", "score_number", "mission_txt"})
        title.push_back(InventoryTextPane(name));
    return {MakeGroup("root", {InventoryTextPane("Text")}, kMenuNullPane, 1280, 720), StatusPanelPanes(),
            MakeGroup("root", title, kMenuNullPane, 1280, 720),
            MakeGroup("root", {InventoryTextPane("caption"), MakePane("caption_mission_start", kMenuPicturePane)},
                      kMenuNullPane, 1280, 720)};
}

inline std::vector<AnimationSpec> InventoryTopPartAnimations()
{
    return InventoryAnimations({"IN", "OUT", "FI_TEXT", "FO_TEXT", "CHANGE_TEXT", "TOP_IN", "TOP_OUT", "TOP_FI",
                                "TOP_FO", "TITLE_IN", "TITLE_OUT", "MAP_IN", "MAP_OUT"});
}

// ---- the ghost list (kind 19) ----

inline PaneSpec GhostListPanes()
{
    std::vector<PaneSpec> panes = {
        MakePane("R_hamon", kMenuPicturePane),
        MakeGroup("list_ALL_prg", {MakePane("G_list_select", kMenuPicturePane),
                                   MakePane("G_list_normal", kMenuPicturePane), InventoryTextPane("sfnt_list"),
                                   MakePane("new_ALL", kMenuPicturePane)}),
        MakeGroup("TAB_prg", {MakePane("s_onryou_normal", kMenuPicturePane),
                              MakePane("s_onryou_select", kMenuPicturePane), MakePane("tab_select", kMenuPicturePane),
                              MakePane("tab_normal", kMenuPicturePane)}),
        MakePane("G_arrow", kMenuPicturePane),
        MakePane("G_img_photo", kMenuPicturePane),
        MakePane("complete_ALL", kMenuPicturePane),
        MakePane("R_fnt_complete_00", kMenuPicturePane),
        MakePane("info_line", kMenuPicturePane),
        MakePane("photo_preview_ALL", kMenuNullPane),
    };
    for (const char* anchor : {"Preset_cmn_scroll", "Preset_cmn_scroll_move", "scroll_s", "scroll_s_move"})
        panes.push_back(MakePane(anchor, kMenuNullPane));
    for (const char* text : {"sfnt_ghost_name", "sfnt_place_name", "sfnt_room_name", "sfnt_highscore_pts",
                             "sfnt_highscore_num", "sfnt_ghost_info", "sfnt_percent_num", "sfnt_total_score_num",
                             "sfnt_total_score_pts", "sfnt_tag_place_name", "sfnt_tag_highscore"})
        panes.push_back(InventoryTextPane(text));
    return MakeGroup("root", panes, kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> GhostListAnimations()
{
    return InventoryAnimations({"IN", "OUT", "LIST_IN", "LIST_OUT", "IN_TAB", "OUT_TAB", "FOCUS_ON", "FOCUS_OFF"},
                               {"LIST_LOOP", "HAMON_LOOP", "ARROW_LOOP", "LOOP", "TAB_CURSOR_LOOP"});
}

// The part layouts in slot order: scroll frame (134), scroll thumb (135),
// and two drawn only (129, 123).
inline std::vector<PaneSpec> GhostListPartPanes()
{
    return {ScrollFramePartPanes(), ScrollThumbPartPanes(),
            MakeGroup("root", {MakePane("caption", kMenuPicturePane)}, kMenuNullPane, 1280, 720),
            MakeGroup("root", {MakePane("title", kMenuPicturePane)}, kMenuNullPane, 1280, 720)};
}

// ---- the item page (kind 16) ----

inline PaneSpec ItemPanes()
{
    std::vector<PaneSpec> row;
    for (const char* picture : {"list_item", "list_text", "list_select", "list_normal", "G_list_select",
                                "G_fnt_new_00", "New", "sfnt_unlock_cost", "sfnt_unlock_pts"})
        row.push_back(MakePane(picture, kMenuPicturePane));
    for (const char* text : {"sfnt_item_name_prg", "sfnt_x_prg", "sfnt_number_prg", "sfnt_text_name"})
        row.push_back(InventoryTextPane(text));
    std::vector<PaneSpec> panes = {MakeGroup("LIST_prg", row), MakePane("cmn_tab", kMenuNullPane),
                                   MakePane("cmn_scroll", kMenuNullPane), MakePane("cmn_scroll_move", kMenuNullPane)};
    for (const char* frame : {"G_base_preview", "item_ALL", "photo_ALL", "movie_ALL", "hinto_photo_ALL",
                              "hinto_photo_ALL_tate", "ex_img_item", "ex_img_photo", "ex_img_movie",
                              "ITEM_PHOTO_HINT_2A_00", "ITEM_PHOTO_HINT_2A_1", "ITEM_PHOTO_HINT_2A_1_01",
                              "ITEM_PHOTO_HINT_2A_1_02"})
        panes.push_back(MakePane(frame, kMenuPicturePane));
    return MakeGroup("root", panes, kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> ItemAnimations()
{
    return InventoryAnimations({"IN", "OUT", "RE_IN", "FI_still", "IN_list", "RE_IN_list", "OUT_list"},
                               {"sfnt_coler_normal", "sfnt_coler_kakushi_yes", "list_cursor_loop", "new_loop"});
}

// The part layouts in slot order: drawn only (129), the tab bar (133),
// scroll frame (134), scroll thumb (135).
inline std::vector<PaneSpec> ItemPartPanes()
{
    PaneSpec tabBar = MakeGroup(
        "root",
        {MakeGroup("TAB_prg", {MakePane("fnt_tab_memo_normal", kMenuPicturePane),
                               MakePane("fnt_tab_memo_select", kMenuPicturePane),
                               MakePane("tab_select", kMenuPicturePane), MakePane("tab_normal", kMenuPicturePane),
                               MakePane("New", kMenuPicturePane), MakePane("G_tab_cursor", kMenuPicturePane),
                               MakePane("G_tab_cursor_00", kMenuPicturePane), MakePane("G_fnt_new", kMenuPicturePane)}),
         MakePane("G_arrow", kMenuPicturePane), MakePane("G_arrow_00", kMenuPicturePane),
         MakePane("G_arrow_01", kMenuPicturePane)},
        kMenuNullPane, 1280, 720);
    return {MakeGroup("root", {MakePane("caption", kMenuPicturePane)}, kMenuNullPane, 1280, 720), tabBar,
            ScrollFramePartPanes(), ScrollThumbPartPanes()};
}

inline std::vector<AnimationSpec> ItemTabAnimations()
{
    return InventoryAnimations({"IN", "OUT", "IN_tab", "OUT_tab"}, {"arrow_loop", "tab_cursor_loop", "new_loop"});
}

}  // namespace testsupport
