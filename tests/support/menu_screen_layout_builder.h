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

#include "support/pane_tree_builder.h"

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

}  // namespace testsupport
