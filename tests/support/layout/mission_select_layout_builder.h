// Screen layouts of mission select, built in memory over PaneTreeBuilder:
// the panes, template parts and animation names the costume select (kind
// 26), mission select (kind 24) and mission title (kind 25) classes bind,
// with once-animations of known length (kMenuAnimationFrames) and loops.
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

inline PaneSpec MissionTextPane(const std::string& name)
{
    return MakePane(name, kMenuTextPane, 300, 30);
}

inline std::vector<PaneSpec> MissionPanes(std::initializer_list<const char*> names, int32_t kind)
{
    std::vector<PaneSpec> panes;
    for (const char* name : names)
        panes.push_back(kind == kMenuTextPane ? MissionTextPane(name) : MakePane(name, kind));
    return panes;
}

inline std::vector<PaneSpec> Joined(std::vector<PaneSpec> first, const std::vector<PaneSpec>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The caption, message window and title parts shared by the screens: a
// root with the panes their classes set.
inline PaneSpec MissionCaptionPartPanes()
{
    return MakeGroup("root", {MissionTextPane("caption"), MissionTextPane("caption_mission_start")}, kMenuNullPane,
                     1280, 720);
}

inline PaneSpec MissionWindowPartPanes()
{
    return MakeGroup("root", {MissionTextPane("Text_00")}, kMenuNullPane, 1280, 720);
}

inline PaneSpec MissionTitlePartPanes()
{
    return MakeGroup("root",
                     {MakePane("R_fnt_title_camera", kMenuPicturePane), MakePane("R_mssion_base", kMenuPicturePane),
                      MakePane("MISSION", kMenuNullPane)},
                     kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> MissionPartAnimations()
{
    return MenuAnimations({"IN", "OUT", "IN_02", "OUT_02", "CHANGE", "CHANGE_TEXT_02", "TITLE_IN", "TITLE_OUT",
                           "PAUSE_IN", "PAUSE_OUT"});
}

// ---- costume select (kind 26) ----

inline PaneSpec CostumeSelectPanes()
{
    return MakeGroup(
        "root",
        Joined(MissionPanes({"cos_chara_image", "cos_arrow_on_L", "cos_arrow_on_R"}, kMenuPicturePane),
               {MissionTextPane("TextBox_00"), MakePane("Null_cos_change_all", kMenuNullPane),
                MakeGroup("Null_item_name_bg_prg", {MakePane("bg", kMenuPicturePane)}),
                MakeGroup("Null_cursor_prg", {MakePane("cursor", kMenuPicturePane)}),
                MakeGroup("Null_item_name_prg",
                          {MissionTextPane("TextBox_item_name_prg"), MakePane("cos_signal_use", kMenuPicturePane),
                           MakePane("G_fnt_new", kMenuPicturePane), MissionTextPane("TextBox_price_prg")}),
                MakeGroup("Null_category_cos_prg", {MissionTextPane("TextBox_cos")}),
                MakeGroup("Null_category_acc_prg", {MissionTextPane("TextBox_acc")}),
                MakePane("Preset_cmn_scroll", kMenuNullPane), MakePane("Preset_cmn_scroll_move", kMenuNullPane),
                MakePane("Parts_caption", kMenuNullPane), MakePane("Parts_msg_window", kMenuNullPane),
                MakePane("Parts_title", kMenuNullPane)}),
        kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> CostumeSelectAnimations()
{
    return MenuAnimations({"change_cos_all_in", "change_cos_all_out", "chara_change_L", "chara_change_R"},
                          {"cursol_loop"});
}

// The part layouts in slot order: scroll frame (138), scroll thumb (139),
// title (125), message window (121), caption (131).
inline std::vector<PaneSpec> CostumeSelectPartPanes()
{
    return {ScrollFramePartPanes(), ScrollThumbPartPanes(), MissionTitlePartPanes(), MissionWindowPartPanes(),
            MissionCaptionPartPanes()};
}

// ---- mission select (kind 24) ----

inline PaneSpec MissionSelectPanes()
{
    std::vector<PaneSpec> panes = MissionPanes(
        {"TextBox_00", "TextBox_03", "TextBox_04", "TextBox_05", "TextBox_06", "TextBox_07", "TextBox_08",
         "TextBox_57", "TextBox_53", "TextBox_56", "TextBox_21", "TextBox_19", "TextBox_20", "TextBox_54",
         "TextBox_55", "TextBox_58", "TextBox_59", "TextBox_60", "TextBox_61", "TextBox_item_name_03"},
        kMenuTextPane);
    panes = Joined(panes, MissionPanes({"msn_start_quick", "msn_line", "opt_arrow_normal_L", "opt_arrow_normal_R",
                                        "opt_arrow_on", "opt_arrow_on_0000", "msn_image_00"},
                                       kMenuPicturePane));
    panes = Joined(panes, MissionPanes({"Parts_01_scroll_base", "Parts_01_scroll_bar", "Parts_01_scroll_base_00",
                                        "Parts_02_scroll_bar_00", "Parts_01_scroll_base_01", "Parts_02_scroll_bar_01",
                                        "Parts_title", "Parts_msg_window", "Parts_caption", "Null_msn_list_all",
                                        "Null_msn_detail", "Null_plot_all"},
                                       kMenuNullPane));
    panes.push_back(MakeGroup("Null_msn_mlist_base_prg", {MakePane("base", kMenuPicturePane)}));
    panes.push_back(MakeGroup("Null_cursor_prg", {MakePane("cursor", kMenuPicturePane)}));
    panes.push_back(MakeGroup("Null_mission_name_prg", {MissionTextPane("TextBox_01"), MissionTextPane("TextBox_02"),
                                                        MakePane("msn_gtext_05", kMenuPicturePane)}));
    std::vector<PaneSpec> record =
        MissionPanes({"TextBox_09", "TextBox_10", "TextBox_11", "TextBox_12", "TextBox_13", "TextBox_14",
                      "TextBox_15", "TextBox_16", "TextBox_17", "TextBox_18"},
                     kMenuTextPane);
    record.push_back(MakePane("msn_gtext_rank_ss_0000", kMenuPicturePane));
    panes.push_back(MakeGroup("Null_record_prg", record));
    panes.push_back(MakeGroup("Null_item_cursor_prg", {MakePane("cursor", kMenuPicturePane)}));
    panes.push_back(MakeGroup(
        "Null_buy_item_prg",
        Joined(MissionPanes({"TextBox_item_name", "TextBox_buy_count", "TextBox_buy_count_00", "TextBox_62"},
                            kMenuTextPane),
               MissionPanes({"opt_arrow_normal_L_00", "opt_arrow_normal_R_00", "opt_arrow_on_0001",
                             "opt_arrow_on_0002"},
                            kMenuPicturePane))));
    return MakeGroup("root", panes, kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> MissionSelectAnimations()
{
    return MenuAnimations({"msn_all_in", "msn_all_in2", "msn_all_out", "msn_all_out2", "msn_all_out3",
                           "msn_change_window", "msn_change_window_reverse", "msn_item_in", "msn_plot_in",
                           "msn_diff_arrow_L", "msn_diff_arrow_R", "msn_diff_text_on", "msn_diff_text_off",
                           "msn_arrow_item_L", "msn_arrow_item_R", "msn_p1_name_on", "msn_p1_name_off"},
                          {"loop_list_mission", "loop_list_item", "loop_quick_start"});
}

// The part layouts in slot order: message window (120), title (123),
// caption (129), scroll frame (134), scroll thumb (135).
inline std::vector<PaneSpec> MissionSelectPartPanes()
{
    return {MissionWindowPartPanes(), MissionTitlePartPanes(), MissionCaptionPartPanes(), ScrollFramePartPanes(),
            ScrollThumbPartPanes()};
}

// ---- mission title (kind 25) ----

inline PaneSpec MissionTitlePanes()
{
    return MakeGroup("root",
                     {MakePane("img_mission_00", kMenuPicturePane), MakePane("img_mission_00e", kMenuPicturePane),
                      MakePane("TextBox_01", kMenuTextPane, 600, 300), MakePane("Parts_00", kMenuNullPane),
                      MakePane("cmn_start_mission_00", kMenuNullPane), MakePane("cmn_start_mission_01", kMenuNullPane)},
                     kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> MissionTitleAnimations()
{
    return MenuAnimations({"IN", "IN2", "OUT"});
}

// The part layouts in slot order: caption (129), mission title (148).
inline std::vector<PaneSpec> MissionTitlePartLayouts()
{
    return {MissionCaptionPartPanes(),
            MakeGroup("root", {MakePane("tit_mission_00", kMenuPicturePane), MakePane("tit_mission_00e", kMenuPicturePane)},
                      kMenuNullPane, 1280, 720)};
}

inline std::vector<AnimationSpec> MissionTitlePartAnimations()
{
    return MenuAnimations({"IN", "OUT", "MISSION_TITLE_IN", "MISSION_TITLE_OUT"});
}

}  // namespace testsupport
