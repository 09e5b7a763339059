// The filament layout (kind 1) built in memory over PaneTreeBuilder: the
// reticle's centre circle, the list the pointers are cloned under, and the
// pointer template with its four looks in the order the child-type marks
// count them (ghost, hint, caution, safety), with the alert loop and the
// filaments' own loop.
//
// Header-only.
#pragma once
#include <string>
#include <vector>

#include "support/layout/pane_tree_builder.h"

namespace testsupport {

// Last frame of the two loops.
constexpr uint16_t kFilamentLoopFrames = 20;

inline std::vector<std::string> FilamentLooks()
{
    return {"ghost_filament", "hint_filament", "zavuro_filament_caution", "zavuro_filament_safety"};
}

// `withTemplate` false leaves the pointer template out.
inline PaneSpec FilamentPanes(bool withTemplate = true)
{
    PaneSpec root = MakePane("root", 0, 1280, 720);
    root.children.push_back(MakePane("cmn_vexil_c_r", 1, 64, 64));
    root.children.push_back(MakePane("filament_list", 0));
    if (withTemplate) {
        PaneSpec pointer = MakePane("filament_pointer", 0, 10, 10, 30.0f, 40.0f);
        for (const std::string& look : FilamentLooks())
            pointer.children.push_back(MakePane(look, 1));
        root.children.push_back(pointer);
    }
    return root;
}

inline std::vector<AnimationSpec> FilamentAnimations()
{
    return {AnimationSpec{"filament_alert_loop", 0, kFilamentLoopFrames, 1, {}},
            AnimationSpec{"filament_soild_loop", 0, kFilamentLoopFrames, 1, {}}};
}

}  // namespace testsupport
