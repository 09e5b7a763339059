// Screen layouts of the out-game and pause menus, built in memory over
// PaneTreeBuilder: every pane, template part and animation name the screen
// classes bind, with once-animations of known length. One function pair per
// layout kind: the title screen (kind 33), the company logo (kinds 31/32)
// and the pause screen (kind 28).
//
// Header-only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/layout/pane_tree_builder.h"

namespace testsupport {

constexpr int32_t kMenuNullPane = 0;
constexpr int32_t kMenuPicturePane = 1;
constexpr int32_t kMenuTextPane = 2;
// Last frame of every once-animation of these layouts, and of their loops.
constexpr uint16_t kMenuAnimationFrames = 4;
constexpr uint16_t kMenuLoopFrames = 20;
constexpr int32_t kMenuLoopMode = 1;

inline std::vector<AnimationSpec> MenuAnimations(const std::vector<std::string>& once,
                                                 const std::vector<std::string>& loops = {})
{
    std::vector<AnimationSpec> animations;
    for (const std::string& name : once)
        animations.push_back(AnimationSpec{name, 0, kMenuAnimationFrames, 0, {}});
    for (const std::string& name : loops)
        animations.push_back(AnimationSpec{name, 0, kMenuLoopFrames, kMenuLoopMode, {}});
    return animations;
}

// ---- title (kind 33) ----

inline PaneSpec TitlePanes()
{
    return MakeGroup("root",
                     {MakePane("menu_dummy", kMenuNullPane),
                      MakeGroup("menu_normal_png", {MakePane("fnt_menu_new_00", kMenuPicturePane)}),
                      MakeGroup("menu_select_prg", {MakePane("fnt_menu_new", kMenuPicturePane)}),
                      MakePane("Press_Any_Button", kMenuPicturePane), MakePane("R_fnt_press", kMenuPicturePane),
                      MakePane("R_A_button", kMenuPicturePane)},
                     kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> TitleAnimations()
{
    return MenuAnimations({"BASE_IN", "BASE_OUT", "BASE_START_OUT", "START_FNT_IN", "START_FNT_OUT",
                           "MENU_NORMAL_IN", "MENU_NORMAL_OUT", "MENU_NORMAL_CHANGE", "MENU_NORMAL_BACK",
                           "MENU_SELECT_IN", "MENU_SELECT_OUT", "MENU_SELECT_BACK"},
                          {"START_FNT_LOOP", "MENU_SELECT_LOOP"});
}

// ---- company logo (kinds 31 and 32) ----

inline PaneSpec CompanyLogoPanes()
{
    return MakeGroup("root", {MakePane("caution", kMenuPicturePane), MakePane("qm", kMenuPicturePane)},
                     kMenuNullPane, 1280, 720);
}

inline std::vector<AnimationSpec> CompanyLogoAnimations()
{
    return MenuAnimations({"caution_IN", "caution_OUT", "qm_IN", "qm_OUT", "NOWLOADING_IN", "NOWLOADING_OUT"});
}

// ---- pause (kind 28 and its five part layouts) ----

inline PaneSpec PausePanes()
{
    PaneSpec root = MakeGroup(
        "root",
        {MakePane("R_wave", kMenuPicturePane), MakePane("fnt_save", kMenuPicturePane),
         MakeGroup("MENU_prg", {MakePane("sfnt_menu", kMenuTextPane, 300, 30), MakePane("cursor_ALL", kMenuPicturePane)}),
         MakePane("cmn_blackscreen", kMenuNullPane), MakePane("cmn_caption", kMenuNullPane),
         MakePane("cmn_msg_window", kMenuNullPane), MakePane("cmn_status", kMenuNullPane),
         MakePane("cmn_title_mission", kMenuNullPane),
         MakeGroup("LAST_SAVED", {MakePane("sfnt_lastplace", kMenuTextPane, 300, 30),
                                  MakePane("sfnt_lastroom", kMenuTextPane, 300, 30),
                                  MakePane("sfnt_lastdate", kMenuTextPane, 300, 30)})},
        kMenuNullPane, 1280, 720);
    for (int32_t i = 1; i < 7; ++i)
        root.children.push_back(MakePane("Null_MENU_prg_000" + std::to_string(i), kMenuNullPane, 10, 10, 0.0f,
                                         -50.0f * static_cast<float>(i)));
    return root;
}

inline std::vector<AnimationSpec> PauseAnimations()
{
    return MenuAnimations({"IN", "OUT", "MENU_IN", "MENU_OUT"}, {"head_loop", "MENU_LOOP"});
}

// The part layouts in slot order: black screen, caption, message window,
// status, mission title.
inline std::vector<PaneSpec> PausePartPanes()
{
    std::vector<PaneSpec> mission = {MakePane("R_fnt_title_camera", kMenuPicturePane)};
    std::vector<PaneSpec> fields;
    for (const char* name : {"time_hour_tanni_txt", "time_minute_tanni_txt", "time_sec_tanni_txt", "time_hour_txt",
                             "time_minute_txt", "time_sec_txt", "score_number", "mission_txt"})
        fields.push_back(MakePane(name, kMenuTextPane, 300, 30));
    fields.push_back(MakePane("R_mission_title_fnt", kMenuPicturePane));
    mission.push_back(MakeGroup("MISSION", fields));
    return {MakeGroup("root", {MakePane("black", kMenuPicturePane, 1280, 720)}, kMenuNullPane, 1280, 720),
            MakeGroup("root", {MakePane("caption", kMenuTextPane, 300, 30), MakePane("caption_mission_start", kMenuTextPane, 300, 30)},
                      kMenuNullPane, 1280, 720),
            MakeGroup("root", {MakePane("Text", kMenuTextPane, 300, 30)}, kMenuNullPane, 1280, 720),
            MakeGroup("root", {MakePane("ALL", kMenuNullPane)}, kMenuNullPane, 1280, 720),
            MakeGroup("root", mission, kMenuNullPane, 1280, 720)};
}

inline std::vector<AnimationSpec> PausePartAnimations()
{
    return MenuAnimations({"IN", "OUT", "IN_SLOW", "OUT_SLOW", "PAUSE_IN", "PAUSE_OUT"});
}

}  // namespace testsupport
