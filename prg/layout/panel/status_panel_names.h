// The pane and animation names of the status panel, by the indices the
// panel uses: digit places, film index, slot position (0 the selected
// slot), lens id and level.
//
// Thread rules: constant tables; any thread.
#pragma once
#include <cstdint>

namespace Layout::StatusPanelNames {

// Mission kinds of the layout manager that change the panel.
constexpr int32_t kFreeMissionKind = 0;
constexpr int32_t kTwoLensMissionKind = 1;
constexpr int32_t kStoryMissionKind = 2;
constexpr int32_t kHideMissionKind = 3;
// Every animation starts from its first frame at this speed.
constexpr float kPlaySpeed = 1.0f;
// A full gauge, and the unscaled axis of a gauge fill.
constexpr float kFull = 1.0f;

constexpr int32_t kPointDigits = 8;
constexpr int32_t kFilmTypes = 5;
constexpr int32_t kSlotPositions = 3;
constexpr int32_t kLensCount = 12;
constexpr int32_t kLevelMarks = 3;
constexpr int32_t kPsychoSteps = 6;

// Ones first.
constexpr const char* kPointDigitPanes[kPointDigits] = {"number_pts_01", "number_pts_02", "number_pts_03",
                                                        "number_pts_04", "number_pts_05", "number_pts_06",
                                                        "number_pts_07", "number_pts_08"};
constexpr const char* kFilmTypePanes[kFilmTypes] = {"film_07", "film_14", "film_61", "film_90", "film_00"};
constexpr const char* kFilmOnesPane = "number_film_01";
constexpr const char* kFilmTensPane = "number_film_02";

constexpr const char* kLensFramePanes[kSlotPositions] = {"Lens_01", "Lens_02", "Lens_03"};
// One child per lens id.
constexpr const char* kLensImagePanes[kSlotPositions] = {"lens_img_01", "lens_img_00", "lens_img_02"};
// [position][level - 1]; each has one child per lens colour group.
constexpr const char* kLevelMarkPanes[kSlotPositions][kLevelMarks] = {
    {"lens_level_03", "lens_level_02", "lens_level_01"},
    {"lens_level_05", "lens_level_04", "lens_level_00"},
    {"lens_level_08", "lens_level_07", "lens_level_06"}};
// [position][mode]
constexpr const char* kTwoLensMarkPanes[kSlotPositions][2] = {
    {"lens_ren_01", "lens_ren_02"}, {"lens_ren_03", "lens_ren_04"}, {"lens_ren_05", "lens_ren_06"}};
// The frame decorations the three-lens display hides, by position.
constexpr const char* kFrameDecorations0[] = {"lens_frame_ren_loop2", "lens_frame_ren", "lens_frame_ren_loop1"};
constexpr const char* kFrameDecorations1[] = {"lens_frame_ren_00"};
constexpr const char* kFrameDecorations2[] = {"lens_frame_ren_01"};
// What the two-lens display hides of positions 0 and 1.
constexpr const char* kTwoLensHidden0[] = {"lens_frame_base", "lens_level_frame", "lens_level_01", "lens_level_02",
                                           "lens_level_03",   "lens_lock_r",      "lens_lock_l",   "lens_lock_top"};
constexpr const char* kTwoLensHidden1[] = {"lens_level_frame_00", "lens_level_00", "lens_level_04", "lens_level_05"};

// [lens][position]
constexpr const char* kLevelUpPanes[kLensCount][kSlotPositions] = {
    {"lens_blue_01_eff", "lens_blue_01_eff_11", "lens_blue_01_eff_23"},
    {"lens_blue_01_eff_01", "lens_blue_01_eff_12", "lens_blue_01_eff_24"},
    {"lens_blue_01_eff_02", "lens_blue_01_eff_13", "lens_blue_01_eff_25"},
    {"lens_blue_01_eff_03", "lens_blue_01_eff_14", "lens_blue_01_eff_26"},
    {"lens_blue_01_eff_00", "lens_blue_01_eff_15", "lens_blue_01_eff_27"},
    {"lens_blue_01_eff_04", "lens_blue_01_eff_16", "lens_blue_01_eff_28"},
    {"lens_blue_01_eff_05", "lens_blue_01_eff_17", "lens_blue_01_eff_29"},
    {"lens_blue_01_eff_06", "lens_blue_01_eff_18", "lens_blue_01_eff_30"},
    {"lens_blue_01_eff_07", "lens_blue_01_eff_19", "lens_blue_01_eff_31"},
    {"lens_blue_01_eff_08", "lens_blue_01_eff_20", "lens_blue_01_eff_32"},
    {"lens_blue_01_eff_09", "lens_blue_01_eff_21", "lens_blue_01_eff_33"},
    {"lens_blue_01_eff_10", "lens_blue_01_eff_22", "lens_blue_01_eff_34"}};
// [level][position]
constexpr const char* kLevelEffectPanes[kLevelMarks][kSlotPositions] = {
    {"lens_lvup_eff_03", "lens_lvup_eff_05", "lens_lvup_eff_08"},
    {"lens_lvup_eff_02", "lens_lvup_eff_04", "lens_lvup_eff_07"},
    {"lens_lvup_eff_01", "lens_lvup_eff_00", "lens_lvup_eff_06"}};

constexpr const char* kPsychoStepPanes[kPsychoSteps] = {"psycho_gauge_num0",  "psycho_gauge_num20",
                                                        "psycho_gauge_num40", "psycho_gauge_num60",
                                                        "psycho_gauge_num80", "psycho_gauge_num100"};
constexpr const char* kPsychoStepAnimations[kPsychoSteps] = {"psycho_ing_0",  "psycho_ing_20", "psycho_ing_40",
                                                             "psycho_ing_60", "psycho_ing_80", "psycho_ing_100"};
// The lens cost marker, by fifths of the gauge.
constexpr const char* kMarkerAnimations[kPsychoSteps] = {"PSYCHO_GAUGE_0",  "PSYCHO_GAUGE_20", "PSYCHO_GAUGE_40",
                                                         "PSYCHO_GAUGE_60", "PSYCHO_GAUGE_80", "PSYCHO_GAUGE_100"};
// The panes the main handle and the marker handle register, in order.
constexpr const char* kMainRegisteredPanes[] = {
    "psycho_gauge_mark", "ing_num", "ing0",  "psycho_gauge_num0",  "ing20",  "psycho_gauge_num20",
    "ing40",             "psycho_gauge_num40", "ing60", "psycho_gauge_num60", "ing80", "psycho_gauge_num80",
    "ing100",            "psycho_gauge_num100"};
constexpr const char* kMarkerRegisteredPanes[] = {"ing0", "ing20", "ing40", "ing60", "ing80", "ing100"};

}  // namespace Layout::StatusPanelNames
