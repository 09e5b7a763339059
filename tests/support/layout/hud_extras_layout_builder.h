// Screen layouts of the HUD extras, built in memory over PaneTreeBuilder:
// the named panes a screen class binds, texture slots on its pictures and
// resource entries in its layout's dictionary, so that tests can read which
// entry a picture was given. One function per layout kind; later screens
// add theirs beside the ones here.
//
// The system event layout (kind 3): "cmn_btn_caption" holding the icon slots
// "icon00" and "icon01", "plus_icon", "caption_text", "Under_Word_panel" and
// "Null_HOLD_TEXT" with "HOLD_ON" and "HOLD_OFF"; beside it the
// "icon_parts" template (child k for icon kind k, one picture per variant in
// the caption's picture order) and "cmn_fade".
//
// The second block below builds the scroll bar's parts and owner, the
// status panel's owner, the survey camera TV and map, the staff credits and
// the prologue logo (kinds 37-40, parts 134 and 135); the third the photo
// mode layouts (kinds 108-119).
//
// Header-only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/pane/texture_map.h"
#include "support/layout/pane_shown_itself.h"
#include "support/layout/pane_tree_builder.h"

namespace testsupport {

// Pane kinds of the builder.
constexpr int32_t kHudNullPane = 0;
constexpr int32_t kHudPicturePane = 1;
constexpr int32_t kHudTextPane = 2;

// Where the caption bar and its icon slots sit.
constexpr float kCaptionBarX = 12.0f;
constexpr float kCaptionBarY = -300.0f;
constexpr float kCaptionIcon0X = -100.0f;
constexpr float kCaptionIcon1X = -40.0f;

// The pad pictures of icon kinds 0-9, variants in order.
inline const std::vector<std::vector<std::string>>& CaptionIconPictures()
{
    static const std::vector<std::vector<std::string>> kinds = {
        {"cmn_button_rstk_00", "cmn_button_rstk_01", "cmn_button_rstk_02", "cmn_button_rstk_03"},
        {"cmn_button_maru_off", "cmn_button_maru_on"},
        {"cmn_button_x_off", "cmn_button_x_on"},
        {"cmn_button_zr_off", "cmn_button_zr_on"},
        {"cmn_button_zr_hold_off", "cmn_button_zr_hold_on"},
        {"cmn_button_b_off", "cmn_button_b_on"},
        {"cmn_button_l_hold_off", "cmn_button_l_hold_on"},
        {"cmn_button_y_off", "cmn_button_y_on"},
        {"cmn_button_zl_off", "cmn_button_zl_on"},
        {"cmn_button_zl_hold_off", "cmn_button_zl_hold_on"},
    };
    return kinds;
}

inline PaneSpec CaptionLayoutPanes()
{
    PaneSpec hold = MakePane("Null_HOLD_TEXT", kHudNullPane);
    hold.children = {MakePane("HOLD_ON", kHudPicturePane), MakePane("HOLD_OFF", kHudPicturePane)};
    PaneSpec bar = MakePane("cmn_btn_caption", kHudNullPane, 400, 40, kCaptionBarX, kCaptionBarY);
    bar.children = {MakePane("icon00", kHudNullPane, 10, 10, kCaptionIcon0X),
                    MakePane("icon01", kHudNullPane, 10, 10, kCaptionIcon1X),
                    MakePane("plus_icon", kHudPicturePane),
                    MakePane("caption_text", kHudTextPane, 200, 20),
                    MakePane("Under_Word_panel", kHudNullPane),
                    hold};
    PaneSpec icons = MakePane("icon_parts", kHudNullPane);
    int32_t kind = 0;
    for (const std::vector<std::string>& pictures : CaptionIconPictures()) {
        PaneSpec kindPane = MakePane("icon_kind_" + std::to_string(kind++), kHudNullPane);
        for (const std::string& picture : pictures)
            kindPane.children.push_back(MakePane(picture, kHudPicturePane));
        icons.children.push_back(kindPane);
    }
    PaneSpec root = MakePane("system_layout", kHudNullPane, 1280, 720);
    root.children = {bar, icons, MakePane("cmn_fade", kHudPicturePane)};
    return root;
}

// One texture slot on each named picture (before parts are cloned from it).
inline void GiveTextureSlots(qmgl::scl::CLayout* layout, const std::vector<std::string>& pictures)
{
    for (const std::string& name : pictures)
        if (qmgl::scl::CPane* pane = layout->FindPane(name.c_str()))
            pane->SetTextureMapCount(1);
}

inline void GiveCaptionTextureSlots(qmgl::scl::CLayout* layout)
{
    for (const std::vector<std::string>& pictures : CaptionIconPictures())
        GiveTextureSlots(layout, pictures);
}

// Dictionary entries over one texture, the dictionary growing as needed.
inline void AddResourceEntries(qmgl::scl::CLayout* layout, const std::vector<std::string>& names,
                               qmgl::CTextureObject* texture)
{
    for (const std::string& name : names) {
        if (layout->GetDictionaryCount() >= layout->GetDictionaryCapacity()) {
            ASSERT_TRUE(layout->GrowResources(1)) << name;
        }
        ASSERT_NE(layout->BindTexture(name.c_str(), texture, true), nullptr) << name;
    }
}

// The entry in a pane's texture slot 0 (null without one).
inline const qmgl::scl::S_RESOURCE_VALUE* AssignedTexture(const qmgl::scl::CLayout* layout, const char* pane)
{
    const qmgl::scl::CPane* found = layout->FindPane(pane);
    const qmgl::scl::CTextureSlot* slot =
        found != nullptr ? const_cast<qmgl::scl::CPane*>(found)->GetTextureSlot(0, 0) : nullptr;
    return slot != nullptr ? slot->GetTextureHandle() : nullptr;
}

// Takes the assigned entry back out of the pane's first slot, so the
// layout can go before the texture without a dangling reference.
inline void ClearAssignedTexture(qmgl::scl::CPane* pane)
{
    if (qmgl::scl::CTextureSlot* slot = pane != nullptr ? pane->GetTextureSlot(0, 0) : nullptr)
        slot->SetTextureHandle(nullptr, 0, 0);
}

// The same for the named panes.
inline void ClearAssignedTextures(qmgl::scl::CLayout* layout, const std::vector<std::string>& panes)
{
    for (const std::string& name : panes)
        ClearAssignedTexture(layout->FindPane(name.c_str()));
}

// The same for the pane and every pane below it.
inline void ClearAssignedTexturesBelow(qmgl::scl::CPane* pane)
{
    if (pane == nullptr)
        return;
    ClearAssignedTexture(pane);
    for (uint32_t i = 0; i < pane->GetChildCount(); ++i)
        ClearAssignedTexturesBelow(pane->GetChild(i));
}

// ===========================================================================
// Scroll bar, status panel, survey camera, staff credits and prologue logo.
// ===========================================================================
//
// Scroll parts (kinds 134 and 135 and their copies): the frame part layout
// "root" > "ALL" > "Frame", the thumb part layout "root" > "move_prg" >
// "Parts", both with "IN", "OUT" and "CHANGE" of kScrollAnimationFrames;
// an owner with the two anchors at known places.

constexpr uint16_t kScrollAnimationFrames = 4;
constexpr int16_t kScrollFrameHeight = 30;
constexpr float kScrollFrameAnchorX = 500.0f;
constexpr float kScrollFrameAnchorY = 40.0f;
constexpr float kScrollThumbAnchorX = 505.0f;
constexpr float kScrollThumbAnchorY = 20.0f;

inline std::vector<AnimationSpec> ScrollPartAnimations()
{
    return {AnimationSpec{"IN", 0, kScrollAnimationFrames, 0, {}},
            AnimationSpec{"OUT", 0, kScrollAnimationFrames, 0, {}},
            AnimationSpec{"CHANGE", 0, kScrollAnimationFrames, 0, {}}};
}

inline PaneSpec ScrollFramePartPanes()
{
    PaneSpec all = MakePane("ALL", kHudNullPane);
    all.children = {MakePane("Frame", kHudPicturePane, 300, kScrollFrameHeight)};
    PaneSpec root = MakePane("root", kHudNullPane, 1280, 720);
    root.children = {all};
    return root;
}

inline PaneSpec ScrollThumbPartPanes()
{
    PaneSpec move = MakePane("move_prg", kHudNullPane);
    move.children = {MakePane("Parts", kHudPicturePane, 100, 20)};
    PaneSpec root = MakePane("root", kHudNullPane, 1280, 720);
    root.children = {move};
    return root;
}

inline PaneSpec ScrollOwnerPanes()
{
    PaneSpec root = MakePane("root", kHudNullPane, 1280, 720);
    root.children = {MakePane("scroll_frame_null", kHudNullPane, 10, 10, kScrollFrameAnchorX, kScrollFrameAnchorY),
                     MakePane("scroll_move_null", kHudNullPane, 10, 10, kScrollThumbAnchorX, kScrollThumbAnchorY)};
    return root;
}

// Status panel owner: "root" > "ALL" holding every pane the panel drives;
// digit panes have ten children "<name>_n<d>", lens images twelve and level
// marks three colour children.
constexpr uint16_t kStatusAnimationFrames = 4;
constexpr uint16_t kStatusHideRecoveryFrames = 30;

inline PaneSpec PanesWithChildren(const std::string& name, int32_t children)
{
    PaneSpec pane = MakePane(name, kHudNullPane);
    for (int32_t i = 0; i < children; ++i)
        pane.children.push_back(MakePane(name + "_n" + std::to_string(i), kHudPicturePane));
    return pane;
}

inline void AddPictures(PaneSpec* parent, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        parent->children.push_back(MakePane(name, kHudPicturePane));
}

inline PaneSpec StatusPanelPanes()
{
    PaneSpec points = MakePane("Pts_ALL_prg", kHudNullPane);
    AddPictures(&points, {"pts_base_wave_prg", "pts_base"});
    for (int32_t i = 1; i <= 8; ++i)
        points.children.push_back(PanesWithChildren("number_pts_0" + std::to_string(i), 10));
    PaneSpec pointsAll = MakePane("Pts_ALL", kHudNullPane);
    pointsAll.children = {points};

    PaneSpec film = MakePane("Film_ALL_prg", kHudNullPane);
    AddPictures(&film, {"film_07", "film_14", "film_61", "film_90", "film_00"});
    film.children.push_back(PanesWithChildren("number_film_01", 10));
    film.children.push_back(PanesWithChildren("number_film_02", 10));

    PaneSpec lens = MakePane("Lens_ALL_prg", kHudNullPane);
    AddPictures(&lens, {"Lens_01", "Lens_02", "Lens_03", "lens_frame_ren_loop2", "lens_frame_ren",
                        "lens_frame_ren_loop1", "lens_frame_ren_00", "lens_frame_ren_01", "lens_frame_base",
                        "lens_level_frame", "lens_lock_r", "lens_lock_l", "lens_lock_top", "lens_level_frame_00"});
    for (const char* image : {"lens_img_01", "lens_img_00", "lens_img_02"})
        lens.children.push_back(PanesWithChildren(image, 12));
    for (int32_t i = 0; i <= 8; ++i)
        lens.children.push_back(PanesWithChildren("lens_level_0" + std::to_string(i), 3));
    for (int32_t i = 1; i <= 6; ++i)
        AddPictures(&lens, {"lens_ren_0" + std::to_string(i)});
    AddPictures(&lens, {"lens_blue_01_eff"});
    for (int32_t i = 0; i <= 34; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "lens_blue_01_eff_%02d", i);
        AddPictures(&lens, {name});
    }
    for (int32_t i = 0; i <= 8; ++i)
        AddPictures(&lens, {"lens_lvup_eff_0" + std::to_string(i)});

    PaneSpec psycho = MakePane("psycho_gauge_all", kHudNullPane);
    AddPictures(&psycho, {"psycho_gauge_mark", "ing_num"});
    for (const char* step : {"0", "20", "40", "60", "80", "100"})
        AddPictures(&psycho, {std::string("ing") + step, std::string("psycho_gauge_num") + step});

    PaneSpec dry = MakePane("wet_gauge0", kHudPicturePane);
    dry.children = {MakePane("wet_gauge_body0", kHudPicturePane)};
    PaneSpec soaked = MakePane("wet_gauge1", kHudPicturePane);
    soaked.children = {MakePane("wet_gauge_body1", kHudPicturePane)};
    PaneSpec wet = MakePane("wet_gauge_all", kHudNullPane);
    wet.children = {dry, soaked};
    AddPictures(&wet, {"wet_gauge_layer0", "wet_gauge_layer0_full", "wet_gauge_mask_00", "R_wet_eff2", "R_wet_eff1",
                       "R_wet_eff1_00"});
    PaneSpec life = MakePane("Life_WET_ALL_prg", kHudNullPane);
    AddPictures(&life, {"life_gauge_base_00", "life_gauge_base", "life_gauge_body0", "life_gauge_body1",
                        "life_gauge_body2", "R_gauge_eff", "R_gauge_eff_00"});
    life.children.push_back(wet);

    PaneSpec hide = MakePane("hide_gauge_all", kHudNullPane);
    AddPictures(&hide, {"R_h_gauge_01", "R_h_gauge_02", "R_h_eff_white2", "R_h_eff_white", "R_h_eff_white_00"});

    PaneSpec all = MakePane("ALL", kHudNullPane);
    all.children = {pointsAll, film, MakePane("single", kHudPicturePane), MakePane("pair", kHudPicturePane),
                    lens, psycho, life, hide};
    PaneSpec root = MakePane("root", kHudNullPane, 1280, 720);
    root.children = {all};
    return root;
}

inline std::vector<AnimationSpec> StatusPanelAnimations()
{
    std::vector<AnimationSpec> animations;
    for (const char* name : {"IN", "OUT", "POINTS_IN", "POINTS_OUT", "LEVELUP_LENS", "LIFE_GAUGE_RECOVERY",
                             "WET_GAUGE_HEAL", "WET_GAUGE_HEAL_RED", "psycho_gauge_anim", "wet_gauge_red_anim",
                             "wet_gauge_blue_anim"})
        animations.push_back(AnimationSpec{name, 0, kStatusAnimationFrames, 0, {}});
    animations.push_back(AnimationSpec{"HIDE_GAUGE_RECOVERY", 0, kStatusHideRecoveryFrames, 0, {}});
    for (const char* step : {"0", "20", "40", "60", "80", "100"}) {
        animations.push_back(AnimationSpec{std::string("PSYCHO_GAUGE_") + step, 0, kStatusAnimationFrames, 0, {}});
        animations.push_back(AnimationSpec{std::string("psycho_ing_") + step, 0, kStatusAnimationFrames, 0, {}});
    }
    return animations;
}

// Survey camera TV (kind 37): the number, clock digit and text panes, the
// null text and the map's placeholder at a known place and scale.
constexpr float kSurveyPlaceholderX = 320.0f;
constexpr float kSurveyPlaceholderY = -140.0f;
constexpr float kSurveyPlaceholderScale = 0.75f;

inline std::vector<std::string> SurveyDigitPanes()
{
    std::vector<std::string> panes = {"cam_number_dummy_1", "cam_number_dummy_2"};
    for (int32_t i = 1; i <= 6; ++i)
        panes.push_back("count_dummy_" + std::to_string(i));
    return panes;
}

inline std::vector<std::string> SurveyDigitEntries()
{
    std::vector<std::string> entries;
    for (int32_t d = 0; d < 10; ++d)
        entries.push_back("gfont_number_0" + std::to_string(d));
    return entries;
}

inline PaneSpec SurveyCameraTVPanes()
{
    PaneSpec root = MakePane("root", kHudNullPane, 1280, 720);
    AddPictures(&root, SurveyDigitPanes());
    root.children.push_back(MakePane("room_name", kHudTextPane, 300, 30));
    root.children.push_back(MakePane("TextBox_02", kHudTextPane, 300, 30));
    root.children.push_back(MakePane("Null_text", kHudNullPane));
    root.children.push_back(
        MakePane("Null_survey_camera_sub", kHudNullPane, 400, 300, kSurveyPlaceholderX, kSurveyPlaceholderY));
    return root;
}

// Survey camera map (kind 38): both floors with their door containers
// (kSurveyDoorChildren children each, the first kSurveyMarkedDoors with
// their lock and closed marks), the 13 room panes, the 12 camera icons and
// the panes that take the placeholder's scale.
constexpr int32_t kSurveyDoorChildren = 10;
constexpr int32_t kSurveyMarkedDoors = 4;

inline std::vector<std::string> SurveyCameraIconPanes()
{
    std::vector<std::string> icons;
    for (int32_t i = 1; i <= 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "camera_dummy_%02d", i);
        icons.emplace_back(name);
    }
    return icons;
}

inline PaneSpec SurveyDoorContainer(const std::string& name)
{
    PaneSpec doors = MakePane(name, kHudNullPane);
    for (int32_t j = 0; j < kSurveyDoorChildren; ++j) {
        const std::string door = name + "_door" + std::to_string(j);
        PaneSpec child = MakePane(door, kHudPicturePane);
        if (j < kSurveyMarkedDoors)
            AddPictures(&child, {door + "_base", door + "_lock", door + "_closed"});
        doors.children.push_back(child);
    }
    return doors;
}

inline PaneSpec SurveyCameraSubPanes()
{
    PaneSpec first = MakePane("KOTTO_1F_all", kHudNullPane);
    first.children = {SurveyDoorContainer("map_door_all")};
    PaneSpec second = MakePane("KOTTO_2F_all", kHudNullPane);
    second.children = {SurveyDoorContainer("map_door_all_00")};
    AddPictures(&first, {"KOTTO_00_01h", "KOTTO_00_02h", "KOTTO_00_04h", "KOTTO_00_05h", "KOTTO_00_06h",
                         "KOTTO_00_08h", "KOTTO_00_09h"});
    AddPictures(&second, {"KOTTO_01_09h", "KOTTO_01_10h", "KOTTO_01_11h", "KOTTO_01_12h", "KOTTO_01_13h",
                          "KOTTO_01_14h"});
    PaneSpec icons = MakePane("Null_camera_icon_all", kHudNullPane);
    AddPictures(&icons, SurveyCameraIconPanes());
    PaneSpec root = MakePane("root", kHudNullPane, 1280, 720);
    root.children = {MakePane("TextBox_00", kHudTextPane, 300, 30),
                     MakePane("TextBox_01", kHudTextPane, 300, 30),
                     first,
                     second,
                     icons,
                     MakePane("temp_bg_0000", kHudPicturePane),
                     MakePane("Null_camera_info_text", kHudNullPane),
                     MakePane("mapmn_player_pointer", kHudPicturePane)};
    return root;
}

// Staff credits (kind 40): the four block templates and "SET_04_prg";
// "SET_01_prg" 100 and "SET_02_prg" 80 high unless a test asks otherwise.
constexpr int16_t kCreditSet01Height = 100;
constexpr int16_t kCreditSet02Height = 80;
constexpr int16_t kCreditSet03Height = 60;

inline PaneSpec StaffCreditPanes(int16_t set01Height = kCreditSet01Height, int16_t set02Height = kCreditSet02Height)
{
    PaneSpec names = MakePane("SET_01_prg", kHudNullPane, 600, set01Height);
    names.children = {MakePane("TextBox_TITLE", kHudTextPane, 300, 30), MakePane("TextBox_NAME", kHudTextPane, 300, 30),
                      MakePane("TextBox_NAME_02", kHudTextPane, 300, 30)};
    PaneSpec closing = MakePane("SET_02_prg", kHudNullPane, 600, set02Height);
    closing.children = {MakePane("TextBox_TITLE_2", kHudTextPane, 300, 30)};
    PaneSpec sub = MakePane("SET_03_prg", kHudNullPane, 600, kCreditSet03Height);
    sub.children = {MakePane("TextBox_SUB_TITLE", kHudTextPane, 300, 30),
                    MakePane("TextBox_NAME_00", kHudTextPane, 300, 30)};
    PaneSpec root = MakePane("root", kHudNullPane, 1280, 720);
    root.children = {names, closing, sub, MakePane("SET_04_prg", kHudNullPane),
                     MakePane("TextBox_SUB_TITLE_CENTER", kHudTextPane, 600, 30)};
    return root;
}

// Prologue logo (kind 39): one picture and its "IN" of kLogoInFrames.
constexpr uint16_t kLogoInFrames = 6;

inline PaneSpec PrologueLogoPanes()
{
    PaneSpec root = MakePane("root", kHudNullPane, 1280, 720);
    root.children = {MakePane("logo", kHudPicturePane, 800, 200)};
    return root;
}

inline std::vector<AnimationSpec> PrologueLogoAnimations() { return {AnimationSpec{"IN", 0, kLogoInFrames, 0, {}}}; }

// ===========================================================================
// Photo mode (kinds 108-119).
// ===========================================================================
//
// The settings panel (kind 108): the track pane "list_npc_nocost" of
// kPhotoSettingTrackHeight and the two scroll anchors; its parts are the
// scroll parts above. The key guide (109) and the filter overlays
// (110-117) hold one picture each. The ghost image (118) is the picture
// "miko" with a texture slot; the hand prints (119) the template picture
// "tegata" with one, inside "hand_all". Every animation runs over
// kPhotoAnimationFrames.
constexpr uint16_t kPhotoAnimationFrames = 120;
constexpr int16_t kPhotoSettingTrackHeight = 450;
constexpr int16_t kPhotoGhostWidth = 300;
constexpr int16_t kPhotoGhostHeight = 200;

inline std::vector<AnimationSpec> PhotoAnimations(const std::vector<std::string>& names)
{
    std::vector<AnimationSpec> animations;
    for (const std::string& name : names)
        animations.push_back(AnimationSpec{name, 0, kPhotoAnimationFrames, 0, {}});
    return animations;
}

inline PaneSpec PhotoSettingPanes()
{
    PaneSpec root = MakePane("root", kHudNullPane, 1280, 720);
    root.children = {MakePane("list_npc_nocost", kHudNullPane, 600, kPhotoSettingTrackHeight),
                     MakePane("Preset_cmn_scroll", kHudNullPane, 10, 10, kScrollFrameAnchorX, kScrollFrameAnchorY),
                     MakePane("Preset_cmn_scroll_move", kHudNullPane, 10, 10, kScrollThumbAnchorX,
                              kScrollThumbAnchorY)};
    return root;
}

// The settings panel as photo mode's menu pages use it: the panel's own
// panes (above) and the camera page (its rows' labels and values, the
// frame picture, the depth-of-field covers) and the character pages (the
// player's settings and an NPC's, each row with its label, its value and
// the cover of a row that cannot be changed; the NPC list of five rows
// under its heading, and the choice list of eight rows).
constexpr int32_t kPhotoNpcRows = 5;
constexpr int32_t kPhotoChoiceRows = 8;
constexpr int32_t kPhotoCameraRows = 6;
constexpr int32_t kPhotoPlayerSettingRows = 3;
constexpr int32_t kPhotoNpcSettingRows = 4;

inline std::string PhotoRowName(const char* format, int32_t row)
{
    char name[64];
    std::snprintf(name, sizeof(name), format, row);
    return name;
}

inline PaneSpec PhotoSettingMenuPanes()
{
    PaneSpec root = PhotoSettingPanes();
    auto text = [](const std::string& name) { return MakePane(name, kHudTextPane, 200, 20); };
    PaneSpec frame = MakePane("frame", kHudNullPane);
    frame.children = {MakePane("frame_00", kHudPicturePane, 640, 360)};
    PaneSpec camera = MakePane("setting_camera", kHudNullPane);
    camera.children = {frame,
                       text("text_camera_00_01"),
                       text("text_camera_01_01"),
                       text("text_camera_02_01"),
                       text("text_camera_05_01"),
                       MakePane("No_Select_Win_camera_03", kHudPicturePane),
                       MakePane("No_Select_Win_camera_04", kHudPicturePane)};
    for (int32_t row = 0; row < kPhotoCameraRows; ++row)
        camera.children.push_back(text(PhotoRowName("text_camera_%02d_00", row)));
    PaneSpec player = MakePane("setting_chara", kHudNullPane);
    player.children = {text("text_charaname")};
    for (int32_t row = 0; row < kPhotoPlayerSettingRows; ++row)
        for (const char* format : {"text_chara_%02d_00", "text_chara_%02d_01"})
            player.children.push_back(text(PhotoRowName(format, row)));
    for (int32_t row = 0; row < kPhotoPlayerSettingRows; ++row)
        player.children.push_back(MakePane(PhotoRowName("No_Select_Win_chara_%02d", row), kHudPicturePane));
    PaneSpec npcList = MakePane("list_npc", kHudNullPane);
    npcList.children = {text("text_npc_head_00_00"), text("text_npc_head_num_00"), text("text_npc_head_num_02")};
    for (int32_t row = 0; row < kPhotoNpcRows; ++row)
        for (const char* format : {"text_npc_%02d_00", "text_npc_%02d_01", "text_npc_num_%02d"})
            npcList.children.push_back(text(PhotoRowName(format, row)));
    PaneSpec npcSettings = MakePane("setting_chara_list4", kHudNullPane);
    for (int32_t row = 0; row < kPhotoNpcSettingRows; ++row)
        for (const char* format : {"text_chara_%02d_00_list4", "text_chara_%02d_01_list4"})
            npcSettings.children.push_back(text(PhotoRowName(format, row)));
    for (int32_t row = 0; row < kPhotoNpcSettingRows; ++row)
        npcSettings.children.push_back(
            MakePane(PhotoRowName("No_Select_Win_chara_list4_%02d", row), kHudPicturePane));
    // The choice list's rows go into the panel's own pane of that name.
    for (PaneSpec& choices : root.children) {
        if (choices.name != "list_npc_nocost")
            continue;
        for (int32_t row = 0; row < kPhotoChoiceRows; ++row) {
            for (const char* format :
                 {"text_npc_nocost_%02d", "text_npc_nocost_%02d_01", "text_npc_num_nocost_%02d"})
                choices.children.push_back(text(PhotoRowName(format, row)));
            choices.children.push_back(MakePane(PhotoRowName("No_Select_Win_npc_nocost_%02d", row), kHudPicturePane));
        }
    }
    root.children.push_back(camera);
    root.children.push_back(player);
    root.children.push_back(npcList);
    root.children.push_back(npcSettings);
    root.children.push_back(MakePane("list_pc", kHudNullPane));
    return root;
}

inline std::vector<AnimationSpec> PhotoSettingMenuAnimations()
{
    std::vector<std::string> names = {"IN",
                                      "OUT",
                                      "setting_camera_FI",
                                      "setting_camera_FO",
                                      "camera_cursor_LOOP",
                                      "camera_cursor_POS",
                                      "camera_gauge_03",
                                      "camera_gauge_04",
                                      "setting_chara_FI",
                                      "setting_chara_FO",
                                      "setting_chara_FI_list4",
                                      "setting_chara_FO_list4",
                                      "list_npc_FI",
                                      "list_npc_FO",
                                      "list_npc_nocost_FI",
                                      "list_npc_nocost_FO",
                                      "npc_cursor_POS",
                                      "npc_cursor_LOOP",
                                      "chara_cursor_POS",
                                      "chara_cursor_LOOP",
                                      "chara_cursor_POS_list4",
                                      "chara_cursor_LOOP_list4",
                                      "cursor_pos_npc_nocost"};
    // The rows' arrows, left and right.
    for (const char* side : {"l", "r"}) {
        for (int32_t row = 0; row < kPhotoCameraRows; ++row) {
            names.push_back(PhotoRowName((std::string("camera_arrow_") + side + "_%02d").c_str(), row));
            names.push_back(PhotoRowName((std::string("chara_arrow_") + side + "_%02d").c_str(), row));
            names.push_back(PhotoRowName((std::string("chara_arrow_") + side + "_%02d_list4").c_str(), row));
        }
    }
    return PhotoAnimations(names);
}

inline PaneSpec PhotoKeyPanes()
{
    PaneSpec root = MakePane("root", kHudNullPane, 1280, 720);
    root.children = {MakePane("key_guide", kHudPicturePane, 600, 40)};
    return root;
}

// The key panel as photo mode's button guide uses it: the panel's own
// panes and the guide's rows, each with its text.
constexpr int32_t kPhotoGuideRows = 12;

inline PaneSpec PhotoKeyGuidePanes()
{
    PaneSpec root = PhotoKeyPanes();
    for (int32_t row = 0; row < kPhotoGuideRows; ++row) {
        PaneSpec line = MakePane(PhotoRowName("%02d", row), kHudNullPane);
        line.children = {MakePane(PhotoRowName("text_%02d", row), kHudTextPane, 200, 20)};
        root.children.push_back(line);
    }
    return root;
}

inline std::vector<std::string> PhotoFilterTagAnimations()
{
    return {"Tag_IN", "Tag_blue", "Tag_green", "Tag_red", "Tag_blur_min", "Tag_blur_max", "Tag_sepia"};
}

inline PaneSpec PhotoCameraEffectPanes()
{
    PaneSpec root = MakePane("root", kHudNullPane, 1280, 720);
    root.children = {MakePane("Tag", kHudPicturePane, 200, 40)};
    return root;
}

inline PaneSpec PhotoGhostPanes()
{
    PaneSpec root = MakePane("root", kHudNullPane, 1280, 720);
    root.children = {MakePane("miko", kHudPicturePane, kPhotoGhostWidth, kPhotoGhostHeight)};
    return root;
}

inline PaneSpec PhotoHandPanes()
{
    PaneSpec hands = MakePane("hand_all", kHudNullPane);
    hands.children = {MakePane("tegata", kHudPicturePane, 200, 200)};
    PaneSpec root = MakePane("root", kHudNullPane, 1280, 720);
    root.children = {hands};
    return root;
}

}  // namespace testsupport
