// The photo rating layout (kind 35) built in memory over PaneTreeBuilder:
// the template parts the panel clones (marks, mark effects, target digits,
// the main and basic rows with their inner digit and unit templates), the
// type panes with the chain counter, the ghost name, every animation name
// the panel plays (once-animations of kRatingAnimationFrames, "BONJI_IN"
// longer) and every texture entry it assigns.
//
// Header-only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/layout/pane_tree_builder.h"

namespace testsupport {

constexpr uint16_t kRatingAnimationFrames = 4;
// Longer than the marks' entry run, so the entry waits for it.
constexpr uint16_t kRatingMarkInFrames = 12;
constexpr float kRatingCounterX = 100.0f;
constexpr float kRatingUnitX = 10.0f;

inline PaneSpec PhotoRatingPanes()
{
    const auto picture = [](const std::string& name) { return MakePane(name, 1); };
    PaneSpec counter = MakeGroup("COUNTER", {}, 0, 10, 10, kRatingCounterX);
    for (int32_t i = 1; i <= 4; ++i)
        counter.children.push_back(picture("R_num_t_dummy" + std::to_string(i)));
    PaneSpec root = MakePane("root", 0, 1280, 720);
    root.children = {
        MakeGroup("BONJI_prg", {picture("bonji_dummy_off"), picture("bonji_dummy_on")}),
        MakeGroup("BONJI_eff_prg", {picture("bonji_eff")}),
        MakeGroup("TGT_CIRCLE", {picture("R_num_s_dummy")}),
        picture("LINE"),
        MakeGroup("PHOTO_TYPE", {picture("fnt_type_dummy")}),
        counter,
        MakeGroup("MAIN_RATE_prg", {picture("fnt_main_dummy"), MakeGroup("num_m_prg", {picture("R_num_m_dummy")}),
                                    MakeGroup("pts_prg", {picture("pts")}, 0, 10, 10, kRatingUnitX)}),
        MakeGroup("BASICBONUS_prg", {picture("fnt_basic_dummy"), MakeGroup("num_b_prg", {picture("R_num_b_dummy")})}),
        MakePane("sfnt_ghost_name", 2, 300, 30)};
    return root;
}

// The template pictures that take a texture (their clones copy the slot).
inline std::vector<std::string> PhotoRatingPictures()
{
    return {"bonji_dummy_off", "bonji_dummy_on", "R_num_s_dummy", "fnt_type_dummy", "R_num_t_dummy1",
            "R_num_t_dummy2",  "R_num_t_dummy3", "R_num_t_dummy4", "fnt_main_dummy", "R_num_m_dummy",
            "fnt_basic_dummy", "R_num_b_dummy"};
}

inline std::vector<std::string> PhotoRatingTextureEntries()
{
    std::vector<std::string> names = {"fnt_type_morrow",     "fnt_type_shutter",  "fnt_type_ghost",
                                      "fnt_type_portrait",   "fnt_type_psychometry", "fnt_type_spilit",
                                      "fnt_type_psychic",    "fnt_type_spilited", "fnt_type_doll",
                                      "fnt_type_morrow_grance", "fnt_main_point", "fnt_main_damage",
                                      "fnt_basic_combo",     "fnt_basic_power"};
    for (const char* bonus : {"thorn", "chance", "rapid", "core", "close", "double", "triple", "multi", "boost",
                              "fullbody", "tilt", "grasped", "escape", "dry", "2kill", "3kill", "4kill", "overk",
                              "morrowk", "specialk", "blastk"})
        names.push_back(std::string("fnt_bonus_") + bonus);
    for (const char* set : {"m", "b", "s", "t"})
        for (int32_t d = 0; d <= 9; ++d)
            names.push_back(std::string("R_num_") + set + "_" + std::to_string(d));
    for (int32_t i = 1; i <= 12; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        names.push_back("bonji_" + n + "_on");
        names.push_back("bonji_" + n + "_off");
    }
    return names;
}

inline std::vector<AnimationSpec> PhotoRatingAnimations()
{
    std::vector<AnimationSpec> animations = {AnimationSpec{"BONJI_IN", 0, kRatingMarkInFrames, 0, {}}};
    for (const char* name :
         {"BONJI_EFF", "BONJI_OUT", "CIRCLE_IN", "CIRCLE_OUT", "TYPE_IN", "TYPE_OUT", "TYPE_MORROW_IN",
          "TYPE_MORROW_OUT", "MAIN_IN", "MAIN_IN_NUM", "MAIN_IN_PTS", "MAIN_OUT", "MAIN_OUT_NUM", "MAIN_OUT_PTS",
          "MAIN_CHANGE_NUM", "MAIN_CHANGE_PTS", "BASICBONUS_IN", "BASICBONUS_IN_NUM", "BASICBONUS_FI",
          "BASICBONUS_FI_NUM", "BASICBONUS_UP", "BASICBONUS_OUT", "BASICBONUS_OUT_NUM", "GHOST_IN", "GHOST_OUT"})
        animations.push_back(AnimationSpec{name, 0, kRatingAnimationFrames, 0, {}});
    animations.push_back(AnimationSpec{"TYPE_LOOP", 0, kRatingAnimationFrames, 1, {}});
    return animations;
}

}  // namespace testsupport
