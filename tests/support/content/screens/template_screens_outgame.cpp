// The out-game screens of the template set: the layout packages of the
// company logo, the title, the option screen, mission select and costume
// select with their part layouts, the menu background, the common window
// and its parts, the new game's text screen, the fade and the two loading
// screens. Each layout has the
// panes and animations its screen class looks up by name, from the same
// in-memory builders the screens' own tests use where there is one.
#include <cstdint>
#include <string>
#include <vector>

#include "support/content/template_content.h"
#include "support/content/screens/template_layouts.h"
#include "support/layout/menu_screen_layout_builder.h"
#include "support/layout/mission_select_layout_builder.h"
#include "support/layout/option_layout_builder.h"

namespace testsupport {
namespace {

constexpr int32_t kWindowPane = 3;

constexpr int32_t kCommonBackground = 0;
constexpr int32_t kCommonWindow = 4;
constexpr int32_t kArtBookWindow = 5;
constexpr int32_t kFade = 6;
constexpr int32_t kLoading = 7;
constexpr int32_t kLoadingIndicator = 8;
constexpr int32_t kCommonText = 9;
constexpr int32_t kOption = 23;
constexpr int32_t kMissionSelect = 24;
constexpr int32_t kCostumeSelect = 26;
constexpr int32_t kCompanyLogo = 31;
constexpr int32_t kCompanyLogoEnglish = 32;
constexpr int32_t kTitle = 33;

std::vector<PaneSpec> Pictures(std::initializer_list<const char*> names)
{
    std::vector<PaneSpec> panes;
    for (const char* name : names)
        panes.push_back(MakePane(name, kMenuPicturePane));
    return panes;
}

LayoutPackageSpec FadeScreen()
{
    return {TemplateScreenRoot({MakePane("black_fade", kMenuPicturePane, 1280, 720),
                                MakePane("white_fade", kMenuPicturePane, 1280, 720)}),
            {},
            {}};
}

// The loading screen: the panes its leaving animation runs on, under "ALL".
LayoutPackageSpec LoadingScreen()
{
    return {TemplateScreenRoot({MakeGroup("ALL", Pictures({"R_wall", "R_wall_00", "R_light", "R_fnt_loading_01",
                                                          "R_fnt_loading_00", "R_fnt_loading"}))}),
            {},
            MenuAnimations({"IN", "OUT"}, {"LOOP"})};
}

LayoutPackageSpec LoadingIndicator()
{
    return {TemplateScreenRoot({MakeGroup("INGAME_LOADING",
                                          Pictures({"R_load_base_ingame_00", "R_load_base_ingame",
                                                    "R_fnt_load_ingame_00", "R_fnt_load_ingame"}))}),
            {},
            MenuAnimations({"LOADING_IN", "LOADING_OUT"}, {"LOADING_LOOP"})};
}

// The text screen of a new game: its text box and the caption under it.
LayoutPackageSpec CommonText()
{
    return {TemplateScreenRoot({MakePane("TextBox_01", kMenuTextPane, 1200, 400),
                                MakePane("caption", kMenuTextPane, 600, 40)}),
            {},
            MenuAnimations({"IN", "OUT"})};
}

// The menu background: the light and the drops, and the two character
// picture panes that child layouts bind to.
LayoutPackageSpec CommonBackground()
{
    return {TemplateScreenRoot(Pictures({"cmn_bg_light", "DROP_A", "DROP_B", "chara_img_main", "chara_img_sub"})),
            {},
            MenuAnimations({"IN", "OUT", "CHARA_FI", "CHARA_FO"}, {"light_loop", "drop_loop_b"})};
}

// The common window: its text, OK and caption, the two window frames it
// sizes, and the anchors its yes/no and choice parts follow.
LayoutPackageSpec CommonWindow()
{
    std::vector<PaneSpec> panes = {
        MakeGroup("Text_prg", {MakePane("Text", kMenuTextPane, 1400, 300)}),
        MakeGroup("ok_prg", {MakePane("ok", kMenuTextPane, 200, 40)}),
        MakePane("caption", kMenuTextPane, 200, 40),
        MakePane("Window_00", kWindowPane, 1496, 340),
        MakePane("Window_01", kWindowPane, 732, 472),
        MakePane("Preset_cmn_window_yesno_parts_0001", kMenuNullPane, 10, 10, -200.0f, 100.0f),
        MakePane("Preset_cmn_window_yesno_parts_0002", kMenuNullPane, 10, 10, 200.0f, 100.0f)};
    for (const char* anchor : {"Preset_cmn_window_select_parts_0001", "Preset_cmn_window_select_parts_0002",
                               "Preset_cmn_window_select_parts_0003"})
        panes.push_back(MakePane(anchor, kMenuNullPane));
    return {TemplateScreenRoot(panes), {}, MenuAnimations({"IN", "OUT"}, {"LOOP"})};
}

// The window's parts in the order of its part list: the backdrop, the
// choice row and the yes/no row.
std::vector<PaneSpec> CommonWindowParts()
{
    return {TemplateScreenRoot({MakePane("black", kMenuPicturePane, 1280, 720)}),
            TemplateScreenRoot({MakeGroup("CURSOR_SELECT_prg", {MakePane("cursor_select", kMenuPicturePane),
                                                                MakePane("select_01", kMenuTextPane, 200, 40)})}),
            TemplateScreenRoot({MakeGroup("CURSOR_YESNO_prg", {MakePane("cursor_yesno", kMenuPicturePane),
                                                               MakePane("yes", kMenuTextPane, 200, 40)})})};
}

std::vector<AnimationSpec> CommonWindowPartAnimations()
{
    return MenuAnimations({"IN", "OUT", "IN_CURSOR_select", "IN_OUT_select", "IN_CURSOR_yesno", "IN_OUT_yesno"},
                          {"IN_LOOP_select", "IN_LOOP_yesno"});
}

}  // namespace

void AddOutgameMenuLayouts(TemplateLayouts* layouts)
{
    const LayoutPackageSpec logo{CompanyLogoPanes(), {}, CompanyLogoAnimations()};
    layouts->AddKind(kCompanyLogo, logo);
    layouts->AddKind(kCompanyLogoEnglish, logo);
    layouts->AddKind(kTitle, {TitlePanes(), {}, TitleAnimations()});
    layouts->AddKind(kCommonBackground, CommonBackground());
    layouts->AddKind(kCommonWindow, CommonWindow());
    layouts->AddParts(kCommonWindow, CommonWindowParts(), CommonWindowPartAnimations());
    layouts->AddKind(kArtBookWindow, CommonWindow());
    layouts->AddParts(kArtBookWindow, CommonWindowParts(), CommonWindowPartAnimations());
    layouts->AddKind(kFade, FadeScreen());
    layouts->AddKind(kLoading, LoadingScreen());
    layouts->AddKind(kLoadingIndicator, LoadingIndicator());
    layouts->AddKind(kCommonText, CommonText());
    layouts->AddKind(kOption, {OptionTopPanes(), {}, OptionTopAnimations()});
    layouts->AddParts(kOption, OptionTopPartPanes(), OptionTopPartAnimations());
    layouts->AddKind(kMissionSelect, {MissionSelectPanes(), {}, MissionSelectAnimations()});
    layouts->AddParts(kMissionSelect, MissionSelectPartPanes(), MissionPartAnimations());
    layouts->AddKind(kCostumeSelect, {CostumeSelectPanes(), {}, CostumeSelectAnimations()});
    layouts->AddParts(kCostumeSelect, CostumeSelectPartPanes(), MissionPartAnimations());
}

}  // namespace testsupport
