// Pane instances of the Finder's marker templates, as the main Finder layout
// clones them under "target_parts": "NN_<template>_RootNull" holding the
// "NN_"-named copy of the template's sub-tree. Trees for the target marker
// (main and sub part; in mission kind 3 only the "target_cir_main_00" sub
// part), the main lock marker (three children, the last two with four
// zoom children each) and the slow marker ("slow1" to "slow3"), and the
// marker animation records with known lengths.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "support/layout/pane_tree_builder.h"
#include "support/recording_allocator.h"

namespace testsupport {

// Last frames of the marker animation records.
constexpr uint16_t kTargetInFrames = 10;
constexpr uint16_t kChanceFrames = 20;
constexpr uint16_t kLockonZoomFrames = 100;
constexpr uint16_t kSlowFrames = 8;

inline std::string MarkerName(int32_t index, const char* name)
{
    char text[128];
    std::snprintf(text, sizeof(text), "%02d_%s", index, name);
    return text;
}

inline PaneSpec MarkerPane(int32_t index, const char* name, std::vector<PaneSpec> children = {})
{
    PaneSpec spec = MakePane(MarkerName(index, name), 0);
    spec.children = std::move(children);
    return spec;
}

// "NN_<root>_RootNull" around the instance root.
inline PaneSpec MarkerInstance(int32_t index, const char* root, std::vector<PaneSpec> children)
{
    return MarkerPane(index, (std::string(root) + "_RootNull").c_str(), {MarkerPane(index, root, std::move(children))});
}

inline PaneSpec TargetMarkerInstance(int32_t index, bool missionKind3 = false)
{
    if (missionKind3) {
        return MarkerInstance(index, "target_all",
                              {MarkerPane(index, "sub_target",
                                          {MarkerPane(index, "target_cir_main_00",
                                                      {MarkerPane(index, "target_cir_main_00_msk")}),
                                           MarkerPane(index, "sub_target_mark")})});
    }
    return MarkerInstance(
        index, "target_all",
        {MarkerPane(index, "main_target",
                    {MarkerPane(index, "main_target_mask"), MarkerPane(index, "main_target_mark")}),
         MarkerPane(index, "sub_target", {MarkerPane(index, "sub_target_mask"), MarkerPane(index, "sub_target_mark")})});
}

inline PaneSpec LockMarkerInstance(int32_t index)
{
    std::vector<PaneSpec> lock2, lock3;
    for (int32_t i = 0; i < 4; ++i) {
        lock2.push_back(MarkerPane(index, ("lock2_" + std::to_string(i)).c_str()));
        lock3.push_back(MarkerPane(index, ("lock3_" + std::to_string(i)).c_str()));
    }
    return MarkerInstance(index, "main_lock_marker",
                          {MarkerPane(index, "lock1"), MarkerPane(index, "lock2", lock2),
                           MarkerPane(index, "lock3", lock3)});
}

inline PaneSpec SlowMarkerInstance(int32_t index)
{
    return MarkerInstance(index, "slow_marker",
                          {MarkerPane(index, "slow1"), MarkerPane(index, "slow2"), MarkerPane(index, "slow3")});
}

inline std::vector<AnimationSpec> MarkerAnimations()
{
    return {
        {"target_in", 0, kTargetInFrames, 0, {}},        {"chance_effect", 0, kChanceFrames, 0, {}},
        {"lockon_zoom", 0, kLockonZoomFrames, 0, {}},    {"lock_slow_zoom", 0, kLockonZoomFrames, 0, {}},
        {"lock_slow1_in", 0, kSlowFrames, 0, {}},        {"lock_slow2_in", 0, kSlowFrames, 0, {}},
        {"lock_slow3_in", 0, kSlowFrames, 0, {}},
    };
}

// A "target_parts" pane over the given instances.
inline PaneSpec TargetParts(std::vector<PaneSpec> instances)
{
    PaneSpec root = MakePane("finder_root", 0);
    PaneSpec parts = MakePane("target_parts", 0);
    parts.children = std::move(instances);
    root.children.push_back(std::move(parts));
    return root;
}

// A bare screen layout (no layout instance) holding one instance of each
// marker template, for callers that only need the marker panes.
class MarkerPaneLayout {
public:
    explicit MarkerPaneLayout(int32_t index = 0, bool missionKind3 = false) : m_index(index)
    {
        m_layout = m_builder.Build(TargetParts(
            {TargetMarkerInstance(index, missionKind3), LockMarkerInstance(index), SlowMarkerInstance(index)}));
    }
    ~MarkerPaneLayout()
    {
        if (m_layout != nullptr)
            m_layout->ReleaseReference();
    }
    MarkerPaneLayout(const MarkerPaneLayout&) = delete;
    MarkerPaneLayout& operator=(const MarkerPaneLayout&) = delete;

    // The instance root of a template ("target_all", "main_lock_marker", "slow_marker").
    qmgl::scl::CPane* Root(const char* name) const
    {
        return m_layout != nullptr ? m_layout->FindPane(MarkerName(m_index, name).c_str()) : nullptr;
    }
    qmgl::scl::CPane* TargetMarker() const { return Root("target_all"); }
    qmgl::scl::CPane* LockMarker() const { return Root("main_lock_marker"); }
    qmgl::scl::CPane* SlowMarker() const { return Root("slow_marker"); }

private:
    RecordingAllocator m_heap;
    PaneTreeBuilder m_builder{&m_heap};
    qmgl::scl::CLayout* m_layout = nullptr;
    int32_t m_index;
};

}  // namespace testsupport
