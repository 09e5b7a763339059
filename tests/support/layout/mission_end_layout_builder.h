// Screen layouts of the mission's end, built in memory over PaneTreeBuilder:
// every pane, template part and animation name the screen classes bind,
// with animations of known length. One function pair per layout kind:
//
// - the game over title (kind 29) and the game over screen (kind 30, with
//   the menu template "MENU_ALL_prg");
// - the mission result (kind 34) and its title (part 124) and caption
//   (part 130) layouts;
// - the hint picture (kind 36) with the panes its picture layout is
//   attached to, and its caption (part 129).
//
// Header-only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/layout/pane_tree_builder.h"

namespace testsupport {

constexpr int32_t kEndNullPane = 0;
constexpr int32_t kEndPicturePane = 1;
constexpr int32_t kEndTextPane = 2;

// Last frame of every once-animation of these layouts.
constexpr uint16_t kEndAnimationFrames = 4;
// Last frame of their loops.
constexpr uint16_t kEndLoopFrames = 20;
constexpr int32_t kEndLoopMode = 1;

inline AnimationSpec EndAnimation(const std::string& name, bool loop = false)
{
    return AnimationSpec{name, 0, loop ? kEndLoopFrames : kEndAnimationFrames, loop ? kEndLoopMode : 0, {}};
}

inline std::vector<AnimationSpec> EndAnimations(const std::vector<std::string>& once,
                                                const std::vector<std::string>& loops = {})
{
    std::vector<AnimationSpec> animations;
    for (const std::string& name : once)
        animations.push_back(EndAnimation(name));
    for (const std::string& name : loops)
        animations.push_back(EndAnimation(name, true));
    return animations;
}

inline PaneSpec EndText(const std::string& name) { return MakePane(name, kEndTextPane, 300, 30); }

// ---- game over (kinds 29 and 30) ----

// Where "sfnt_place" sits before a language moves it.
constexpr float kGameoverPlaceX = 100.0f;

inline PaneSpec GameoverFontPanes()
{
    std::vector<PaneSpec> title = {MakePane("R_o", kEndPicturePane), MakePane("FNT_GAMEOVER", kEndPicturePane)};
    for (int32_t i = 0; i <= 6; ++i)
        title.push_back(MakePane("R_fnt_gameover_0" + std::to_string(i), kEndPicturePane));
    PaneSpec root = MakeGroup("root", {MakePane("G_black", kEndPicturePane)}, kEndNullPane, 1280, 720);
    for (const PaneSpec& pane : title)
        root.children.push_back(pane);
    return root;
}

inline std::vector<AnimationSpec> GameoverFontAnimations()
{
    return EndAnimations({"GAMEOVER_IN", "GAMEOVER_OUT"}, {"GAMEOVER_LOOP"});
}

inline PaneSpec GameoverPanes()
{
    PaneSpec save = MakeGroup("SAVE_BASE", {MakePane("sfnt_place", kEndTextPane, 300, 30, kGameoverPlaceX),
                                            EndText("sfnt_room"), EndText("sfnt_time")});
    PaneSpec menu = MakeGroup("MENU_ALL_prg", {EndText("sfnt_menu"), MakePane("cursor_ALL", kEndPicturePane)});
    return MakeGroup("root",
                     {MakePane("R_hamon_save", kEndPicturePane), MakeGroup("fnt_save", {save}), EndText("Text"),
                      MakeGroup("BG_ALL", {MakePane("bg", kEndPicturePane)}), menu},
                     kEndNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> GameoverAnimations()
{
    return EndAnimations({"BLACK_IN", "BLACK_OUT", "BASE_IN", "BASE_OUT", "BG_IN", "MENU_IN", "MENU_OUT"},
                         {"SAVE_LOOP", "BG_LOOP", "MENU_LOOP"});
}

// ---- mission result (kind 34, parts 124 and 130) ----

inline std::vector<std::string> ResultLabelPanes()
{
    return {"res_Gtext_05",     "res_Gtext_06",     "res_Gtext_07",     "res_Gtext_08_prg",
            "res_Gtext_09_prg", "res_Gtext_10_prg", "res_Gtext_11_prg", "res_Gtext_17_prg"};
}

// The dictionary entries the result's pictures take.
inline std::vector<std::string> ResultTextureEntries()
{
    return {"res_Gtext_05",     "res_Gtext_06",     "res_Gtext_07",     "res_Gtext_17",    "res_Gtext_08",
            "res_Gtext_09",     "res_Gtext_10",     "res_Gtext_11",     "res_Gtext_08_zavuro",
            "res_Gtext_rank_D", "res_Gtext_rank_C", "res_Gtext_rank_B", "res_Gtext_rank_A", "res_Gtext_rank_S",
            "res_Gtext_rank_SS"};
}

inline std::vector<std::string> ResultPicturePanes()
{
    std::vector<std::string> panes = ResultLabelPanes();
    panes.push_back("res_Gtext_rank_prg");
    panes.push_back("res_Gtext_rank_eff_prg");
    return panes;
}

inline PaneSpec ResultPanes()
{
    PaneSpec root = MakeGroup("root", {}, kEndNullPane, 1280, 720);
    for (const char* name : {"TextBox_mission_title", "TextBox_difficulty", "TextBox_count", "TextBox_pts",
                             "TextBox_count_00", "TextBox_pts_00", "TextBox_total_score"})
        root.children.push_back(EndText(name));
    for (const char* field : {"01", "02", "03", "h", "m", "s"}) {
        root.children.push_back(EndText(std::string("TextBox_time_") + field));
        root.children.push_back(EndText(std::string("TextBox_time_") + field + "_0000"));
    }
    for (const std::string& label : ResultLabelPanes())
        root.children.push_back(MakePane(label, kEndPicturePane));
    PaneSpec row =
        MakeGroup("Null_item_point_text_prg", {EndText("TextBox_00"), EndText("TextBox_02"), EndText("TextBox_04"),
                                               EndText("TextBox_12"), EndText("TextBox_13")});
    root.children.push_back(MakeGroup("Null_point", {row}));
    root.children.push_back(MakeGroup("Null_rank", {MakePane("res_Gtext_rank_prg", kEndPicturePane),
                                                    MakePane("res_Gtext_rank_eff_prg", kEndPicturePane)}));
    root.children.push_back(MakePane("res_pic_prg", kEndPicturePane));
    root.children.push_back(MakePane("Parts_00", kEndNullPane, 10, 10, 0.0f, 300.0f));
    root.children.push_back(MakePane("Parts_01", kEndNullPane, 10, 10, 0.0f, 200.0f));
    return root;
}

inline std::vector<AnimationSpec> ResultAnimations() { return EndAnimations({"result_IN", "result_OUT"}); }

// Part 124: the mission title.
inline PaneSpec ResultTitlePanes()
{
    return MakeGroup("root", {MakePane("R_fnt_title_camera", kEndPicturePane), MakePane("MISSION", kEndNullPane)},
                     kEndNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> ResultTitleAnimations() { return EndAnimations({"TITLE_IN", "TITLE_OUT"}); }

// Parts 130 and 129: the caption bar.
inline PaneSpec CaptionPartPanes()
{
    return MakeGroup("root", {EndText("caption"), EndText("caption_mission_start")}, kEndNullPane,
                     1280, 720);
}

inline std::vector<AnimationSpec> CaptionPartAnimations() { return EndAnimations({"IN", "OUT"}); }

// ---- hint picture (kind 36, part 129, picture 381) ----

inline PaneSpec HintPicturePanes()
{
    PaneSpec frame = MakeGroup("Null_hint_photo_prg",
                               {MakeGroup("Null_photo_roll_prg", {MakePane("hint_photo_bg", kEndPicturePane),
                                                                  MakePane("hint_photo_fg", kEndPicturePane),
                                                                  MakePane("hint_photo_01", kEndPicturePane)})});
    return MakeGroup("root", {frame, MakePane("Parts_00", kEndNullPane, 10, 10, 0.0f, -250.0f)}, kEndNullPane, 1280,
                     720);
}

inline std::vector<std::string> HintPicturePictures() { return {"hint_photo_bg", "hint_photo_fg", "hint_photo_01"}; }

inline std::vector<AnimationSpec> HintPictureAnimations()
{
    return EndAnimations({"hint_photo_in", "hint_photo_out", "inventory_in", "inventory_out"});
}

}  // namespace testsupport
