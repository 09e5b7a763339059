// The option layout (kind 23) and its five part layouts built in memory
// over PaneTreeBuilder: the four template parts ("Null_A_set_ALL",
// "Null_B_set_ALL", "Null_C_set_ALL", "Null_menu_base") with their panes,
// every named pane of the whole layout, and every animation the option
// layout plays, once-animations of kMenuAnimationFrames and the cursor
// loops. The value bars ("setC_volume_value", "setC_sound_value",
// "setA2_bright_value") run over frames 0..kOptionValueFrames.
//
// Header-only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/layout/menu_screen_layout_builder.h"
#include "support/layout/pane_tree_builder.h"

namespace testsupport {

constexpr uint16_t kOptionValueFrames = 40;

inline PaneSpec OptionTopPanes()
{
    std::vector<PaneSpec> children = {
        MakeGroup("Null_A_set_ALL",
                  {MakePane("TextBox_AA_L", kMenuTextPane, 300, 30), MakePane("TextBox_AA_R", kMenuTextPane, 300, 30),
                   MakePane("opt_arrow_on_L_00", kMenuPicturePane), MakePane("opt_arrow_on_R_00", kMenuPicturePane)}),
        MakeGroup("Null_B_set_ALL",
                  {MakePane("TextBox_L", kMenuTextPane, 300, 30), MakePane("opt_arrow_on_L_02", kMenuPicturePane),
                   MakePane("opt_arrow_on_R_02", kMenuPicturePane), MakePane("opt_volume_06", kMenuPicturePane),
                   MakePane("opt_volume_07", kMenuPicturePane)}),
        MakeGroup("Null_C_set_ALL",
                  {MakePane("opt_arrow_on_L_01", kMenuPicturePane), MakePane("opt_arrow_on_R_01", kMenuPicturePane)}),
        MakeGroup("Null_menu_base", {MakePane("option_top_gtext_00_off", kMenuPicturePane),
                                     MakePane("option_top_gtext_00_on", kMenuPicturePane)}),
    };
    for (const char* name : {"Null_QRcode_set_ALL", "Null_psd_setting", "Null_cursor_prg", "C_set_cursor",
                             "option_mark_off", "opt_volume_01", "opt_volume_00", "Preset_cmn_scroll_A",
                             "Preset_cmn_scroll_move_A", "cmn_caption", "cmn_msg_window", "cmn_title_mission",
                             "pad_setting_arrow_on_L", "pad_setting_arrow_on_R"})
        children.push_back(MakePane(name, kMenuNullPane));
    for (const char* name : {"Text_WEBAdress", "TextBox_pad_setting_L", "TextBox_pad_setting_R", "TextBox_pad_tansaku",
                             "TextBox_pad_tansaku_0000", "TextBox_CA_L", "TextBox_CA_R", "TextBox_CC_L",
                             "TextBox_CB_L_01"})
        children.push_back(MakePane(name, kMenuTextPane, 300, 30));
    for (int32_t i = 1; i <= 16; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "TextBox_pad_%04d", i);
        children.push_back(MakePane(name, kMenuTextPane, 300, 30));
        std::snprintf(name, sizeof(name), "TextBox_pad_key_%04d", i);
        children.push_back(MakePane(name, kMenuTextPane, 300, 30));
    }
    return MakeGroup("root", children, kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> OptionTopAnimations()
{
    std::vector<AnimationSpec> animations = MenuAnimations(
        {"opt_top_bg_IN", "opt_top_bg_OUT", "pad_set_text_A_color_on", "opt_cursor_in", "opt_cursor_out",
         "opt_menu_base_in", "opt_menu_base_out", "set_ABC_cmn_plate_in", "set_ABC_cmn_plate_out", "setA_text_A_in",
         "setA_text_A_out", "setA_text_A_color_on", "setA_text_A_color_off", "setA_arrow_base_in",
         "setA_arrow_base_out", "setA_arrow_LR_decide", "setA_arrow_L_click", "setA_arrow_R_click", "setA_cursor_in",
         "setA_cursor_out", "pad_set_cursor_in", "pad_set_cursor_out", "pad_set_arrow_base_in",
         "pad_set_arrow_L_click", "pad_set_arrow_R_click", "pad_set_text_A_in", "pad_set_text_A_out",
         "pad_tab_camera", "pad_tab_tannsaku", "setB_text_in", "setB_text_out", "setB_value_bar_in",
         "setB_value_bar_out", "setB_text_color_on", "setB_text_color_off", "setB_arrow_base_in",
         "setB_arrow_base_out", "setB_arrow_LR_decide", "setB_arrow_L_longPush", "setB_arrow_R_LongPush",
         "setB_arrow_L_release", "setB_arrow_R_release", "setB_cursor_in", "setB_cursor_out", "setC_cursor_in",
         "setC_cursor_out", "setC_text_A_in", "setC_text_A_out", "setC_text_A_color_on", "setC_text_A_color_off",
         "setA_text_B_in", "setA_text_B_out", "setA_text_B_color_on", "setA_text_B_color_off", "setC_text_B_in",
         "setC_text_B_out", "setC_text_B_color_on", "setC_text_B_color_off", "setC_arrow_base_in",
         "setC_arrow_base_out", "setC_arrow_LR_decide", "setC_arrow_L_click", "setC_arrow_R_click",
         "setC_arrow_L_longPush", "setC_arrow_R_LongPush", "setC_arrow_L_release", "setC_arrow_R_release",
         "setA2_bright_in", "setA2_bright_out", "setA2_bright_decide", "setA2_bright_push", "setA2_bright_release"},
        {"opt_cursor_loop", "setA_cursor_loop", "pad_set_cursor_loop", "setB_cursor_loop", "setC_cursor_loop"});
    for (const char* name : {"setC_volume_value", "setC_sound_value", "setA2_bright_value"})
        animations.push_back(AnimationSpec{name, 0, kOptionValueFrames, 0, {}});
    return animations;
}

// The part layouts in slot order: message window (120), title (123),
// caption (129), scroll frame (140), scroll thumb (141).
inline std::vector<PaneSpec> OptionTopPartPanes()
{
    return {MakeGroup("root", {MakePane("Text", kMenuTextPane, 300, 30)}, kMenuNullPane, 1280, 720),
            MakeGroup("root", {MakePane("R_fnt_title_camera", kMenuPicturePane), MakePane("MISSION", kMenuNullPane)},
                      kMenuNullPane, 1280, 720),
            MakeGroup("root",
                      {MakePane("caption", kMenuTextPane, 300, 30), MakePane("caption_mission_start", kMenuTextPane, 300, 30)},
                      kMenuNullPane, 1280, 720),
            MakeGroup("root", {MakeGroup("ALL", {MakePane("Frame", kMenuPicturePane, 10, 30)})}, kMenuNullPane, 1280,
                      720),
            MakeGroup("root", {MakeGroup("move_prg", {MakePane("Parts", kMenuPicturePane, 10, 30)})}, kMenuNullPane,
                      1280, 720)};
}

inline std::vector<AnimationSpec> OptionTopPartAnimations()
{
    return MenuAnimations({"IN", "OUT", "CHANGE", "FI_TEXT", "FO_TEXT", "CHANGE_TEXT", "MAP_IN", "MAP_OUT"});
}

}  // namespace testsupport
