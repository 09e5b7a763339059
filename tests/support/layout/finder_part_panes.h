// Pane trees and animation records of the Finder HUD parts (gauges, lamps,
// target counter, lens selector, controller panel), for layouts built in
// memory with the pane-tree builder: every pane and animation name the
// parts bind, animations of known lengths, the texture entries the film
// and lens panes take (bound to a dummy record, never drawn), and a scope
// that sets the layout manager's mission kind through a start point.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/story/start_point.h"
#include "layout/layout_manager.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/texture_map.h"
#include "support/layout/pane_tree_builder.h"
#include "support/game/start_point_scope.h"

namespace testsupport {

// Last frames of the part animations: short ones end quickly, the gauge
// animations that are held at a frame by value have 100.
constexpr uint16_t kFinderPartShortFrames = 4;
constexpr uint16_t kFinderPartGaugeFrames = 100;
constexpr int32_t kFinderPanePicture = 1;

inline std::string FinderPartName(const char* format, int32_t a, int32_t b = 0)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

inline PaneSpec FinderPicture(const std::string& name, int16_t height = 10)
{
    return MakePane(name, kFinderPanePicture, 10, height);
}

// Height of "life_gauge_body0".
constexpr int16_t kFinderLifeFillHeight = 100;

// The Finder layout's root with the panes of every part of this file.
inline PaneSpec FinderPartsRoot()
{
    std::vector<PaneSpec> lens;
    for (int32_t p = 0; p < 3; ++p) {
        lens.push_back(MakeGroup(FinderPartName("icon_slot_%02d", p).c_str(),
                                 {FinderPicture(FinderPartName("lens_icon_dummy_%02d", p)),
                                  FinderPicture(FinderPartName("lens_icon_dummy_r_%02d", p))}));
        lens.push_back(FinderPicture(FinderPartName("lens_level_frame_%02d", p)));
        lens.push_back(FinderPicture(FinderPartName("lens_frame_%02d", p)));
        for (int32_t j = 0; j < 3; ++j)
            lens.push_back(FinderPicture(FinderPartName("slot_%02d_lens_level_%02d", p, j)));
    }
    lens.push_back(FinderPicture("lens_icon_00"));
    lens.push_back(FinderPicture("lens_icon_01"));

    PaneSpec root = MakePane("finder", 0, 1280, 720);
    root.children = {
        MakeGroup(
            "film_gauge_all",
            {FinderPicture("film_body"),
             MakeGroup("film_data_current", {FinderPicture("film_type"), FinderPicture("film_img"),
                                             FinderPicture("film_num_01"), FinderPicture("film_num_10")}),
             MakeGroup("film_data_next", {FinderPicture("next_film_type"), FinderPicture("next_film_img"),
                                          FinderPicture("next_film_num_01"), FinderPicture("next_film_num_10")})}),
        MakeGroup("life_gauge_all",
                  {FinderPicture("life_gauge_body0", kFinderLifeFillHeight), FinderPicture("life_gauge_body1")}),
        MakeGroup("psycho_gauge_all", {FinderPicture("psycho_gauge_body")}),
        MakeGroup("sprit_gauge_all", {FinderPicture("spirit_gauge_eff0"), FinderPicture("spirit_gauge_boddy1")}),
        MakeGroup("hide_gauge_all", {MakeGroup("R_h_gauge_base", {FinderPicture("R_h_gauge_01")}),
                                     FinderPicture("R_h_gauge_02"), FinderPicture("R_h_eff_red")}),
        MakeGroup("ghost_life_all", {FinderPicture("ghost_life_body")}),
        MakeGroup("wet_gauge_all",
                  {MakeGroup("wet_gauge0", {FinderPicture("wet_gauge_layer0"), FinderPicture("wet_gauge_layer0_full")}),
                   MakeGroup("wet_gauge1", {FinderPicture("wet_gauge_body1")})}),
        MakeGroup("morrow_lamp_all", {FinderPicture("morrow_lamp")}),
        MakeGroup("target_counter_all", {FinderPicture("bonji")}),
        MakeGroup("lens_all", std::move(lens)),
        FinderPicture("swch_pad"),
    };
    return root;
}

inline std::vector<AnimationSpec> FinderPartAnimations()
{
    const auto once = [](const std::string& name, uint16_t last = kFinderPartShortFrames) {
        return AnimationSpec{name, 0, last, 0, {}};
    };
    const auto loop = [](const std::string& name) { return AnimationSpec{name, 0, kFinderPartShortFrames, 1, {}}; };
    std::vector<AnimationSpec> list = {
        once("film_gauge_eff"), once("film_change_R"), once("film_change_L"), loop("film_alert_loop"),
        loop("film_no_film_loop"), loop("life_gauge_alert"), once("life_gauge_damage"), once("life_gauge_recover"),
        loop("psycho_gauge_eff"), once("psycho_gauge_charge"), once("psycho_gauge_full"),
        once("psycho_gauge_anim", kFinderPartGaugeFrames), once("spirit_gauge_eff"), once("spirit_gauge_full"),
        loop("spirit_gauge_use"), once("cost_sign_base", kFinderPartGaugeFrames), once("cost_up"), once("cost_down"),
        once("hide_gauge_IN"), loop("hide_gauge_caution"), loop("hide_gauge_discovery"), loop("ghost_life_eff"),
        once("ghost_life_mov", kFinderPartGaugeFrames), once("ghost_damage_mov", kFinderPartGaugeFrames),
        once("wet_gauge_blue_anim", kFinderPartGaugeFrames), once("wet_gauge_red_anim", kFinderPartGaugeFrames),
        loop("wet_gauge_eff_0"), loop("wet_gauge_eff_1"), once("target_counter_full_in"),
        loop("target_counter_full_loop"), once("target_counter_full_out"), once("lens_use"), once("lens_use_4"),
        once("lens_use_8"), once("lens_change_R"), once("lens_change_L"),
    };
    for (const char* level : {"0", "20", "40", "60", "80", "100"}) {
        list.push_back(once(std::string("psycho_ing_") + level));
        list.push_back(once(std::string("spirit_ing_") + level));
    }
    for (int32_t n = 1; n <= 5; ++n) {
        list.push_back(once(FinderPartName("bonji_set%d_in", n), kFinderPartGaugeFrames));
        list.push_back(loop(FinderPartName("bonji_set%d_loop", n)));
        list.push_back(once(FinderPartName("bonji_set%d_out", n)));
    }
    for (int32_t p = 0; p < 3; ++p) {
        list.push_back(once(FinderPartName("lens_off_%02d", p)));
        list.push_back(once(FinderPartName("lens_on_%02d", p)));
        list.push_back(loop(FinderPartName("lens_loop_%02d", p)));
    }
    return list;
}

// The controller panel's own layout (part kind 143).
inline PaneSpec FinderControllerRoot()
{
    return MakeGroup("controller_all", {MakeGroup("root", {FinderPicture("Null_controller")})});
}

inline std::vector<AnimationSpec> FinderControllerAnimations()
{
    return {{"controller_IN", 0, kFinderPartShortFrames, 0, {}}, {"controller_OUT", 0, kFinderPartShortFrames, 0, {}}};
}

// The texture entries the film and lens panes take, each bound to a dummy
// record, and one texture slot on every pane that takes one.
inline void BindFinderPartTextures(qmgl::scl::CLayout* layout)
{
    static void* const kNoTexture = nullptr;
    std::vector<std::string> names = {"film_num_mgn", "lens_level_blue", "lens_level_red", "lens_level_green"};
    for (int32_t d = 0; d <= 9; ++d)
        names.push_back(FinderPartName("film_num%d", d));
    for (const char* film : {"07", "14", "61", "90", "_z"}) {
        names.push_back(std::string("film_type") + film);
        names.push_back(std::string("film_img") + film);
    }
    for (const char* colour : {"blue", "red", "green"})
        for (int32_t i = 1; i <= 4; ++i)
            names.push_back(FinderPartName((std::string("lens_") + colour + "_%02d").c_str(), i));
    layout->GrowResources(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names)
        layout->BindPointer(name.c_str(), &kNoTexture, false);
    for (uint32_t i = 0; i < layout->GetPaneCount(); ++i)
        if (qmgl::scl::CPane* pane = layout->FindPaneByIndex(static_cast<int32_t>(i));
            pane != nullptr && pane->GetKindCode() == kFinderPanePicture)
            pane->SetTextureMapCount(1);
}

// The name of the entry in a pane's first texture slot among `names`, or
// "" when none of them is there.
inline std::string FinderPaneTexture(const qmgl::scl::CLayout* layout, const char* pane,
                                     const std::vector<std::string>& names)
{
    qmgl::scl::CPane* found = layout->FindPane(pane);
    qmgl::scl::CTextureSlot* slot = found != nullptr ? found->GetTextureSlot(0, 0) : nullptr;
    for (const std::string& name : names)
        if (slot != nullptr && slot->GetTextureHandle() != nullptr &&
            slot->GetTextureHandle() == layout->FindResource(name.c_str()))
            return name;
    return "";
}

// Sets the layout manager's mission kind through start point 100, whose
// record is put back when the scope ends.
class ScopedFinderMissionKind {
public:
    static constexpr int32_t kStartPointIndex = 100;
    static constexpr int32_t kMissionBankEntry = 890;

    ScopedFinderMissionKind(Layout::LayoutManager* manager, int32_t kind)
        : m_point(kStartPointIndex, MissionStartPoint(kind, kMissionBankEntry, 0))
    {
        manager->SetMission(kStartPointIndex);
    }
    ScopedFinderMissionKind(const ScopedFinderMissionKind&) = delete;
    ScopedFinderMissionKind& operator=(const ScopedFinderMissionKind&) = delete;

private:
    ScopedStartPoint m_point;
};

}  // namespace testsupport
