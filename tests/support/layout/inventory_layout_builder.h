// Screen layouts of the inventory pages, built in memory over
// PaneTreeBuilder: the panes, template parts and animation names the
// inventory screen classes bind, with once-animations that outlast the
// top page's entry stagger. One function group per layout kind: the top
// page (kind 10 and its part layouts), the ghost list (kind 19), the
// item page (kind 16) and the camera page (kind 17).
//
// Header-only.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/layout/hud_extras_layout_builder.h"
#include "support/layout/menu_screen_layout_builder.h"
#include "support/layout/pane_tree_builder.h"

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
            MakeGroup("root", {InventoryTextPane("caption"), InventoryTextPane("caption_mission_start")},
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
            MakeGroup("root", {InventoryTextPane("caption")}, kMenuNullPane, 1280, 720),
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
    return {MakeGroup("root", {InventoryTextPane("caption")}, kMenuNullPane, 1280, 720), tabBar,
            ScrollFramePartPanes(), ScrollThumbPartPanes()};
}

inline std::vector<AnimationSpec> ItemTabAnimations()
{
    return InventoryAnimations({"IN", "OUT", "IN_tab", "OUT_tab"}, {"arrow_loop", "tab_cursor_loop", "new_loop"});
}

// ---- the camera page (kind 17) ----

inline PaneSpec InventoryCameraPanes()
{
    auto pictures = [](std::initializer_list<const char*> names, std::vector<PaneSpec> panes = {}) {
        for (const char* name : names)
            panes.push_back(MakePane(name, kMenuPicturePane));
        return panes;
    };
    std::vector<PaneSpec> panes = {
        MakeGroup("MENU_ALL", pictures({"MENU_select_prg", "MENU_normal_prg", "fnt_film_normal", "fnt_film_select",
                                        "fnt_film_select_00"})),
        // A film row shows the film's pictures (its normal and selected
        // ones of each film) and its equipped mark, name and count twice:
        // in the row and in its highlight.
        MakeGroup("LIST_FILM_ALL",
                  pictures({"EQP_film", "LIST_FILM_SELECT_prg", "LIST_FILM_NORMAL_prg", "EQP_film_00", "film_img_07",
                            "film_img_05", "film_img_14", "film_img_03", "film_img_61", "film_img_02", "film_img_90",
                            "film_img_01", "film_img_00", "film_img_04"},
                           {InventoryTextPane("sfnt_film_type"), InventoryTextPane("sfnt_num_max"),
                            InventoryTextPane("sfnt_film_type_00"), InventoryTextPane("sfnt_num_max_00")})),
        // A lens slot and its three locks (shown over a slot the camera
        // has not opened yet).
        MakeGroup("Lens_set_prg", pictures({"lens", "level_01", "level_02", "level_03", "cursor", "lens_frame_base",
                                            "lens_lock_r", "lens_lock_l", "lens_lock_top"})),
        MakeGroup("Lens_list_prg",
                  pictures({"lens_00", "level_00", "level_04", "level_05", "cursor_00", "EQP_parts_00"})),
        // A part row with its rings, and the frame row that shows the
        // chosen part's name and equipped mark.
        MakeGroup("PARTS_ALL", pictures({"EQP_parts", "Parts_select_prg", "Parts_normal_prg", "G_eff_ring",
                                         "G_eff_ring2", "Parts_frame_00", "fnt_parts_01_select",
                                         "fnt_parts_01_normal", "EQP_parts_01"})),
        // A function row: the first and the second camera's stones, the
        // lens icon and level frame of its highlight and plain forms, and
        // its texts twice (row and highlight).
        MakeGroup("LIST_SEINOU_ALL",
                  pictures({"LV_STONE_00", "LV_STONE_04", "LV_STONE_05", "LV_STONE_09", "LV_STONE_10", "LV_STONE_11",
                            "sfnt_pts_00", "sfnt_pts_02", "LIST_SEINO_select_prg", "LIST_SEINOU_normal_prg",
                            "Lens_icon_0000", "G_level_frame_select_0000", "Lens_icon_00_0000",
                            "G_level_frame_normal_0000"},
                           {InventoryTextPane("sfnt_seinou"), InventoryTextPane("sfnt_num_pts_00"),
                            InventoryTextPane("sfnt_max"), InventoryTextPane("sfnt_seinou_00"),
                            InventoryTextPane("sfnt_num_pts_02"), InventoryTextPane("sfnt_max_00")})),
        // A lens row: its stones by level, its icon twice and its texts
        // twice.
        MakeGroup("LIST_LENS_ALL",
                  pictures({"LV_STONE_07", "LV_STONE_06", "LV_STONE_08", "LV_STONE_01", "LV_STONE_02", "LV_STONE_03",
                            "sfnt_pts", "sfnt_pts_01", "LIST_LENS_select_prg", "LIST_LENS_normal_prg", "lens_blue_00",
                            "lens_blue_01"},
                           {InventoryTextPane("sfnt_num_pts"), InventoryTextPane("sfnt_max"),
                            InventoryTextPane("sfnt_num_pts_01"), InventoryTextPane("sfnt_max_01")})),
    };
    panes = pictures({"G_base_hamon", "Pts_ALL", "PARTS_base", "R_base_lensset", "G_img_camera1", "G_img_camera2"},
                     panes);
    for (const char* text : {"sfnt_Cost", "sfnt_Available_pts"})
        panes.push_back(InventoryTextPane(text));
    for (const char* anchor : {"cmn_tab", "cmn_scroll", "cmn_scroll_move"})
        panes.push_back(MakePane(anchor, kMenuNullPane));
    // Digit panes "number_pts_0N", child d ("number_pts_0N_d") showing d.
    for (int32_t i = 1; i <= 8; ++i) {
        const std::string digit = "number_pts_0" + std::to_string(i);
        std::vector<PaneSpec> children;
        for (int32_t d = 0; d < 10; ++d)
            children.push_back(MakePane(digit + "_" + std::to_string(d), kMenuPicturePane));
        panes.push_back(MakeGroup(digit, children));
    }
    return MakeGroup("root", panes, kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> InventoryCameraAnimations()
{
    return InventoryAnimations(
        {"BASE_IN",          "BASE_OUT",         "BASE_FI",         "MENU_SELECT_IN",   "MENU_NORMAL_IN",
         "MENU_SELECT_FI",   "MENU_NORMAL_FI",   "MENU_SELECT_OUT", "MENU_NORMAL_OUT",  "FILM_NORMAL_IN",
         "FILM_NORMAL_FI",   "FILM_SELECT_EQP",  "FILM_NORMAL_OUT", "LENS_SET_IN",      "LENS_SET_FI",
         "LENS_SET_SELECT",  "LENS_SET_STOP",    "LENS_SET_EQP",    "LENS_SET_OUT",     "LENS_LIST_IN",
         "LENS_LIST_FI",     "LENS_LIST_EQP",    "LENS_LIST_OUT",   "PARTS_NORMAL_IN",  "PARTS_NORMAL_FI",
         "PARTS_SELECT_EQP", "PARTS_NORMAL_OUT", "SEINO_NORMAL_IN", "SEINO_NORMAL_FI",  "SEINO_SELECT_LVUP",
         "SEINO_NORMAL_OUT", "LENS_NORMAL_IN",   "LENS_NORMAL_FI",  "LENS_SELECT_LVUP", "LENS_NORMAL_OUT"},
        {"hamon_loop", "MENU_SELECT_LOOP", "FILM_SELECT_LOOP", "FILM_NORMAL_LOOP", "LENS_SET_LOOP", "LENS_LIST_LOOP",
         "PARTS_SELECT_LOOP", "SEINO_SELECT_LOOP", "LENS_SELECT_LOOP", "BUY_YES", "BUY_NO"});
}

// The part layouts in slot order: drawn only (129), the tab bar (133; the
// item page's tab animations), scroll frame (134), scroll thumb (135).
inline std::vector<PaneSpec> InventoryCameraPartPanes()
{
    PaneSpec tabBar = MakeGroup(
        "root",
        {MakeGroup("TAB_prg", {MakePane("fnt_tab_eqp_normal", kMenuPicturePane),
                               MakePane("fnt_tab_eqp_select", kMenuPicturePane),
                               MakePane("tab_select", kMenuPicturePane), MakePane("tab_normal", kMenuPicturePane),
                               MakePane("New", kMenuPicturePane), MakePane("G_tab_cursor", kMenuPicturePane),
                               MakePane("G_tab_cursor_00", kMenuPicturePane)}),
         MakePane("G_arrow", kMenuPicturePane), MakePane("G_arrow_00", kMenuPicturePane),
         MakePane("G_arrow_01", kMenuPicturePane)},
        kMenuNullPane, 1280, 720);
    return {MakeGroup("root", {InventoryTextPane("caption")}, kMenuNullPane, 1280, 720), tabBar,
            ScrollFramePartPanes(), ScrollThumbPartPanes()};
}

}  // namespace testsupport
