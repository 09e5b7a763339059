// The in-game screens of the template set: the Finder in its three forms
// and its filament pointers, the button captions of the system layout, the
// in-game window, the TV's pop-up, pause, the inventory's top, ghost list,
// item and camera pages, the whole-world and detail maps, the guide map,
// the album page, the photo rating, the mission title and result, the two
// game over layouts, the hint picture, the survey camera's TV and map, the
// prologue's logo, the staff credits and the photo mode's panels, each
// with its part layouts, and the image layouts of the characters and
// missions. The trees are the ones the screen tests prove each
// class on, so a name a screen gains is given to the game by the same
// change.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "layout/layout_kinds.h"

#include "support/content/template_content.h"
#include "support/content/screens/template_layouts.h"
#include "support/layout/album_layout_builder.h"
#include "support/layout/filament_layout_builder.h"
#include "support/layout/finder_layout_builder.h"
#include "support/layout/finder_part_panes.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/layout/ingame_window_layout_builder.h"
#include "support/layout/inventory_layout_builder.h"
#include "support/layout/map_detail_layout_builder.h"
#include "support/layout/map_overview_layout_builder.h"
#include "support/layout/menu_screen_layout_builder.h"
#include "support/layout/mission_end_layout_builder.h"
#include "support/layout/mission_select_layout_builder.h"
#include "support/layout/photo_rating_layout_builder.h"

namespace testsupport {
namespace {

constexpr int32_t kFilament = 1;
constexpr int32_t kEventScreen = 2;
constexpr int32_t kSystemEvent = 3;
constexpr int32_t kInventoryTop = 10;
constexpr int32_t kMapAll = 11;
constexpr int32_t kMapDetailBack = 12;
constexpr int32_t kMapDetailMask = 13;
constexpr int32_t kMapDetailTop = 14;
constexpr int32_t kMapDetailIcon = 15;
constexpr int32_t kInventoryItem = 16;
constexpr int32_t kInventoryCamera = 17;
constexpr int32_t kInventoryPhoto = 18;
constexpr int32_t kGhostList = 19;
constexpr int32_t kIngameWindow = 20;
constexpr int32_t kMissionTitle = 25;
constexpr int32_t kPopupTv = 27;
constexpr int32_t kPause = 28;
constexpr int32_t kGameoverFont = 29;
constexpr int32_t kGameover = 30;
constexpr int32_t kResult = 34;
constexpr int32_t kPhotoRating = 35;
constexpr int32_t kHintPicture = 36;
constexpr int32_t kSurveyCameraTv = 37;
constexpr int32_t kSurveyCameraMap = 38;
constexpr int32_t kPrologueLogo = 39;
constexpr int32_t kStaffCredit = 40;
constexpr int32_t kGuideMapBackground = 41;
constexpr int32_t kGuideMapFrame = 104;
// The template stage's map area (map 72): its guide map entry and its plan
// in the detail map (the map id + 31).
constexpr int32_t kStageGuideMap = 72;
constexpr int32_t kStageDetailMap = 103;
constexpr int32_t kPhotoSetting = 108;
constexpr int32_t kPhotoKey = 109;
constexpr int32_t kFirstPhotoFilter = 110;
constexpr int32_t kLastPhotoFilter = 117;
constexpr int32_t kPhotoGhost = 118;
constexpr int32_t kPhotoHand = 119;
constexpr int32_t kFinderLensPart = 142;
constexpr int32_t kFinderControllerPart = 143;

// The in-game window's opening animations run frames 0-4; how far their
// curves move the panes.
constexpr double kOpeningLastFrame = 4.0;
constexpr int8_t kStepKey = 1;
constexpr int8_t kBezierKey = 3;
constexpr double kSlideDistance = -24.0;
constexpr double kOpeningScale = 0.9;
constexpr double kOpeningScroll = 0.25;
// A size curve gives the size in pixels (times the pane's base size, 1): the
// message window's picture is the builder's default 10 wide.
constexpr double kMessageWindowWidth = 10.0;
// The caption icons' pulse: up to a tenth larger and back over 20 frames.
constexpr double kPulseFrames = 20.0;
constexpr double kPulseScale = 1.1;
// The wrap mode that moves a word that does not fit to the next line whole.
constexpr int8_t kWrapKeepingWords = 1;

// Parts several in-game screens draw without looking into them: a black
// screen and the captions and titles beside the ones with their own trees.
PaneSpec BlackScreenPart()
{
    return MakeGroup("root", {MakePane("black", kMenuPicturePane, 1280, 720)}, kMenuNullPane, 1280, 720);
}

// The event scripts' screen holds the player's gauges the in-game layout
// shows while the Finder is down: life, spirit, wetness and (in the hide
// missions) the hide gauge, with their animations.
PaneSpec IngameGaugePanes()
{
    auto pictures = [](std::initializer_list<const char*> names) {
        std::vector<PaneSpec> panes;
        for (const char* name : names)
            panes.push_back(MakePane(name, kMenuPicturePane));
        return panes;
    };
    return TemplateScreenRoot(
        {MakeGroup("life_gauge_all", pictures({"gauge_base", "gauge_body", "life_gauge_body0", "life_gauge_body1"})),
         MakeGroup("psycho_gauge_all", pictures({"psycho_gauge_base"})),
         MakeGroup("sprit_gauge_all", pictures({"spirit_gauge_boddy0", "spirit_gauge_boddy1", "spirit_gauge_boddy2"})),
         MakeGroup("hide_gauge_all", {}),
         MakeGroup("wet_gauge_all",
                   {MakeGroup("wet_gauge0", pictures({"wet_gauge_layer0", "wet_gauge_layer0_full", "wet_gauge_body0"})),
                    MakeGroup("wet_gauge1", pictures({"wet_gauge_body1"}))})});
}

std::vector<AnimationSpec> IngameGaugeAnimations()
{
    return MenuAnimations({"life_gauge_alert", "life_gauge_damage", "life_gauge_recover", "psycho_gauge_charge",
                           "psycho_gauge_eff", "psycho_gauge_full", "psycho_ing_0", "psycho_ing_20", "psycho_ing_40",
                           "psycho_ing_60", "psycho_ing_80", "psycho_ing_100", "wet_gauge_blue_anim",
                           "wet_gauge_red_anim"});
}

void AddFinders(TemplateLayouts* layouts)
{
    for (const int32_t kind : {kFinderLayoutKind, kTwoLensFinderLayoutKind, kHideFinderLayoutKind})
        layouts->AddKind(kind, {FinderLayoutSpec(kind), {}, FinderLayoutAnimations()});
}

// The image layouts the run's screens show: each character's name and
// pictures, each mission's picture, title, title card and result picture,
// each item's and film's picture (the item page shows the one chosen)
// and each ghost's picture in the ghost list. An image layout is a root
// and its own texture list with the one picture named after its file.
constexpr const char* kShownImageFamilies[] = {"fnt_name_",      "chara_img_main_", "chara_img_sub_",
                                               "img_mission_",   "tit_mission_",    "mission_titel_",
                                               "res_pic_",       "ITEM_",           "GLIST_"};

void AddImageLayouts(TemplateLayouts* layouts)
{
    for (int32_t kind = Layout::kFirstImageLayoutKind; kind < Layout::kLayoutKindCount; ++kind) {
        char stem[128];
        if (!Layout::GetLayoutKindName(kind, stem, sizeof(stem)))
            continue;
        const std::string name(stem);
        for (const char* family : kShownImageFamilies) {
            if (name.rfind(family, 0) == 0) {
                layouts->AddKind(kind, {TemplateScreenRoot({}), {}, {}, TemplateTextureList(name)});
                break;
            }
        }
    }
}

// Changes each pane of the tree named in `names`.
template <typename Change>
void ChangeNamed(PaneSpec* pane, std::initializer_list<const char*> names, const Change& change)
{
    for (const char* name : names)
        if (pane->name == name)
            change(pane);
    for (PaneSpec& child : pane->children)
        ChangeNamed(&child, names, change);
}

// A linear key curve of `property` on `pane` from `from` at the opening's
// first frame to `to` at its last.
CurveSpec Ramp(const char* pane, int8_t property, double from, double to)
{
    return {pane, property, 0, {{0.0, from, from}, {kOpeningLastFrame, to, to}}};
}

// The in-game window as the game's packages animate it: the subtitle, the
// message window and the full-window text fade in and slide into place as
// they open (their opening animations play over groups of those panes),
// each ending where the pane stands unanimated. One curve of each kind of
// value a picture or text box animates: translation and scale (eased and
// linear), size, alpha, a corner's colour channel (a step), a texture
// transform and the texture pattern (the picture's one, pattern 0). The
// text boxes of the message and the page draw as window texts; the page's
// guide captions fit or scroll their line.
LayoutPackageSpec IngameWindowLayout()
{
    LayoutPackageSpec spec{IngameWindowPanes(), {}, IngameWindowAnimations()};
    // Window texts: a shadow, an outline and lines broken between words.
    ChangeNamed(&spec.root, {"sfnt_msg", "sfnt_text", "sfnt_text_00"}, [](PaneSpec* box) {
        box->textShadow = true;
        box->textOutline = true;
        box->textWrap = kWrapKeepingWords;
    });
    // Guide captions fit a line shorter than the box and scroll a longer one.
    ChangeNamed(&spec.root, {"caption_02", "caption_03"}, [](PaneSpec* box) {
        box->scrolls = true;
        box->fitsOrScrolls = true;
    });
    spec.groups = {{"G_JIMAKU", {"JIMAKU_prg", "JIMAKU_01"}},
                   {"G_MSG", {"MSG_WIN", "sfnt_msg"}},
                   {"G_TEXT", {"INGAME_TEXT", "sfnt_text"}}};
    for (AnimationSpec& animation : spec.animations) {
        if (animation.name == "JIMAKU_IN")
            animation.groups = {"G_JIMAKU"};
        else if (animation.name == "MSG_IN")
            animation.groups = {"G_MSG"};
        else if (animation.name == "TEXT_IN")
            animation.groups = {"G_TEXT"};
    }
    CurveSpec slide{"MSG_WIN", curve_property::kTranslationY, 0, {}};
    QsclKey eased{0.0, kSlideDistance, kSlideDistance, kBezierKey};
    eased.handles[0] = kOpeningLastFrame / 3.0;  // leaves fast, settles slowly
    slide.keys = {eased, {kOpeningLastFrame, 0.0, 0.0}};
    CurveSpec corner{"MSG_WIN", curve_property::kFirstCornerChannel, 0, {{0.0, 0.5, 0.5, kStepKey}, {kOpeningLastFrame / 2, 1.0, 1.0}}};
    spec.curves = {Ramp("JIMAKU_prg", curve_property::kTranslationY, kSlideDistance, 0.0),
                   Ramp("JIMAKU_01", curve_property::kAlpha, 0.0, 1.0),
                   slide,
                   Ramp("MSG_WIN", curve_property::kScaleX, kOpeningScale, 1.0),
                   Ramp("MSG_WIN", curve_property::kWidth, kOpeningScale * kMessageWindowWidth, kMessageWindowWidth),
                   Ramp("MSG_WIN", curve_property::kAlpha, 0.0, 1.0),
                   corner,
                   Ramp("MSG_WIN", curve_property::kTextureTranslateU, kOpeningScroll, 0.0),
                   Ramp("MSG_WIN", curve_property::kFirstPattern, 0.0, 0.0),
                   Ramp("sfnt_msg", curve_property::kAlpha, 0.0, 1.0),
                   Ramp("INGAME_TEXT", curve_property::kAlpha, 0.0, 1.0),
                   Ramp("INGAME_TEXT", curve_property::kTranslationY, kSlideDistance, 0.0),
                   Ramp("sfnt_text", curve_property::kAlpha, 0.0, 1.0)};
    return spec;
}

// The TV's pop-up message: its panel and text, shown and hidden by name.
LayoutPackageSpec PopupTvLayout()
{
    return {TemplateScreenRoot({MakeGroup("Null_popup_msg_tv", {MakePane("TextBox_00", kMenuTextPane, 400, 40)})}),
            {},
            MenuAnimations({"popup_msg_IN", "popup_msg_OUT", "success", "fail"})};
}

void AddInventory(TemplateLayouts* layouts)
{
    layouts->AddKind(kInventoryTop, {InventoryTopPanes(), {}, InventoryTopAnimations()});
    // The status part (127) plays its gauges' animations as well.
    std::vector<AnimationSpec> partAnimations = InventoryTopPartAnimations();
    for (const AnimationSpec& animation : StatusPanelAnimations())
        partAnimations.push_back(animation);
    layouts->AddParts(kInventoryTop, InventoryTopPartPanes(), partAnimations);
    layouts->AddKind(kGhostList, {GhostListPanes(), {}, GhostListAnimations()});
    layouts->AddParts(kGhostList, GhostListPartPanes(), ScrollPartAnimations());
    layouts->AddKind(kInventoryItem, {ItemPanes(), {}, ItemAnimations()});
    layouts->AddParts(kInventoryItem, ItemPartPanes(), ItemTabAnimations());
    layouts->AddKind(kInventoryCamera, {InventoryCameraPanes(), {}, InventoryCameraAnimations()});
    layouts->AddParts(kInventoryCamera, InventoryCameraPartPanes(), ItemTabAnimations());
    layouts->AddKind(kMapAll, {MapOverviewPanes(), {}, MapOverviewAnimations()});
    layouts->AddParts(kMapAll, {AlbumCaptionPanes(), ResultTitlePanes()}, AlbumCaptionAnimations());
    layouts->AddKind(kMapDetailBack, {TemplateScreenRoot({}), {}, MapDetailFrameAnimations()});
    layouts->AddKind(kMapDetailMask, {TemplateScreenRoot({}), {}, MapDetailFrameAnimations()});
    layouts->AddKind(kMapDetailTop, {MapDetailTopPanes(), {}, MapDetailTopAnimations()});
    layouts->AddParts(kMapDetailTop, {AlbumCaptionPanes(), ResultTitlePanes()}, AlbumCaptionAnimations());
    layouts->AddKind(kMapDetailIcon, {MapDetailIconPanes(), {}, {}});
    // The guide map's background and frame are loaded for a run; no screen
    // draws them or looks into them.
    for (const int32_t kind : {kGuideMapBackground, kGuideMapFrame, kStageGuideMap})
        layouts->AddKind(kind, {TemplateScreenRoot({}), {}, {}});
    // The stage's area plan for the detail map (the same file as its guide
    // map entry): the map tables give BOCHI_00 one room, one door and one
    // point.
    layouts->AddKind(kStageDetailMap, {MapAreaPlanPanes(1, 1, 1), {}, {}});
    layouts->AddKind(kInventoryPhoto, {AlbumPanes(), {}, AlbumAnimations()});
    layouts->AddParts(kInventoryPhoto, {AlbumCaptionPanes(), ResultTitlePanes()}, AlbumCaptionAnimations());
}

void AddMissionScreens(TemplateLayouts* layouts)
{
    layouts->AddKind(kMissionTitle, {MissionTitlePanes(), {}, MissionTitleAnimations()});
    layouts->AddParts(kMissionTitle, MissionTitlePartLayouts(), MissionTitlePartAnimations());
    layouts->AddKind(kPause, {PausePanes(), {}, PauseAnimations()});
    layouts->AddParts(kPause, PausePartPanes(), PausePartAnimations());
    layouts->AddKind(kPhotoRating, {PhotoRatingPanes(), {}, PhotoRatingAnimations()});
    layouts->AddKind(kResult, {ResultPanes(), {}, ResultAnimations()});
    layouts->AddParts(kResult, {CaptionPartPanes(), ResultTitlePanes()},
                      EndAnimations({"IN", "OUT", "TITLE_IN", "TITLE_OUT"}));
    layouts->AddKind(kGameoverFont, {GameoverFontPanes(), {}, GameoverFontAnimations()});
    layouts->AddKind(kGameover, {GameoverPanes(), {}, GameoverAnimations()});
    layouts->AddKind(kSurveyCameraTv, {SurveyCameraTVPanes(), {}, {}});
    layouts->AddKind(kSurveyCameraMap, {SurveyCameraSubPanes(), {}, {}});
    layouts->AddKind(kPrologueLogo, {PrologueLogoPanes(), {}, PrologueLogoAnimations()});
    layouts->AddKind(kStaffCredit, {StaffCreditPanes(), {}, {}});
    layouts->AddKind(kHintPicture, {HintPicturePanes(), {}, HintPictureAnimations()});
    layouts->AddParts(kHintPicture, {CaptionPartPanes()}, CaptionPartAnimations());
}

void AddPhotoMode(TemplateLayouts* layouts)
{
    layouts->AddKind(kPhotoSetting, {PhotoSettingMenuPanes(), {}, PhotoSettingMenuAnimations()});
    layouts->AddParts(kPhotoSetting, {ScrollFramePartPanes(), ScrollThumbPartPanes()}, ScrollPartAnimations());
    layouts->AddKind(kPhotoKey, {PhotoKeyGuidePanes(), {}, PhotoAnimations({"IN", "OUT", "win_size_1_11"})});
    for (int32_t kind = kFirstPhotoFilter; kind <= kLastPhotoFilter; ++kind)
        layouts->AddKind(kind, {PhotoCameraEffectPanes(), {}, PhotoAnimations(PhotoFilterTagAnimations())});
    layouts->AddKind(kPhotoGhost, {PhotoGhostPanes(), {}, PhotoAnimations({"FADE_IN"})});
    layouts->AddKind(kPhotoHand, {PhotoHandPanes(), {}, PhotoAnimations({"TEGATA_TOUMEI"})});
}

}  // namespace

void AddIngameLayouts(TemplateLayouts* layouts)
{
    AddFinders(layouts);
    layouts->AddKind(kFilament, {FilamentPanes(), {}, FilamentAnimations()});
    // The Finder's lens part: the walks look nothing up in it; the Finder's
    // parts are drawn from its own layout. The controller part's panel is
    // looked up once the layouts play.
    layouts->AddKind(kEventScreen, {IngameGaugePanes(), {}, IngameGaugeAnimations()});
    layouts->AddKind(kFinderLensPart, {TemplateScreenRoot({}), {}, {}});
    layouts->AddKind(kFinderControllerPart, {FinderControllerRoot(), {}, FinderControllerAnimations()});
    layouts->AddKind(kPopupTv, PopupTvLayout());
    // The button captions' icon template pulses (a curve its clones take
    // along; no animation of the caption layout plays it).
    LayoutPackageSpec captions{CaptionLayoutPanes(), {}, {}};
    captions.curves = {{"icon_parts", curve_property::kScaleX, 0, {{0.0, 1.0, 1.0}, {kPulseFrames / 2, kPulseScale, kPulseScale},
                                                    {kPulseFrames, 1.0, 1.0}}}};
    layouts->AddKind(kSystemEvent, captions);
    layouts->AddKind(kIngameWindow, IngameWindowLayout());
    layouts->AddParts(kIngameWindow, {BlackScreenPart()}, MenuAnimations({"IN", "OUT"}));
    AddInventory(layouts);
    AddMissionScreens(layouts);
    AddPhotoMode(layouts);
    AddImageLayouts(layouts);
}

}  // namespace testsupport
