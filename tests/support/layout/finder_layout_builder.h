// The Finder HUD's screen layouts built in memory: the pane trees of the
// Finder layout kinds 105 ("finder"), 106 ("finder_vud") and 107 (the hide
// mode's "finder_zavuro"), with the panes the main Finder layout binds, the
// panes of its parts (those of finder_part_panes.h with their textures),
// the marker templates under "target_parts", and the animation records of
// the main layout, its parts and the markers, with known lengths. Filler panes
// make a layout as large as a benchmark wants, before or after the HUD's
// own panes in the pane list.
//
// FinderLayoutRig holds one such layout on a layout instance (built, or read
// from a package by the layout package reader), and
// AnimationRecorder is a recording view over a layout's animation
// instances: (name, speed, frame) of every playing one per step.
//
// The game arenas must exist around a rig (an ArenaScope or a loader
// fixture).
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "layout/resource/layout_data_resource.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_records.h"
#include "support/layout/finder_marker_panes.h"
#include "support/layout/finder_part_panes.h"
#include "support/layout/pane_tree_builder.h"
#include "support/recording_allocator.h"

namespace testsupport {

constexpr int32_t kFinderLayoutKind = 105;
constexpr int32_t kTwoLensFinderLayoutKind = 106;
constexpr int32_t kHideFinderLayoutKind = 107;

// Last frames of the main layout's animation records.
constexpr uint16_t kChanceEffectFrames = 20;
constexpr uint16_t kMorrowStartFrames = 20;
constexpr uint16_t kMorrowEffectFrames = 30;
constexpr uint16_t kLightFrames = 10;
constexpr uint16_t kLoopFrames = 40;
constexpr uint16_t kSeekFrames = 100;

namespace finderlayout {

inline PaneSpec Pane(const char* name, std::vector<PaneSpec> children = {}, int32_t kind = 0)
{
    PaneSpec spec = MakePane(name, kind);
    spec.children = std::move(children);
    return spec;
}

inline PaneSpec Picture(const char* name) { return Pane(name, {}, 1); }

}  // namespace finderlayout

// The pane tree of a Finder layout kind; `filler` null panes go into a
// "filler_all" pane before (fillerFirst) or after the HUD's panes.
inline PaneSpec FinderLayoutSpec(int32_t kind, int32_t filler = 0, bool fillerFirst = false)
{
    using finderlayout::Pane;
    using finderlayout::Picture;
    const bool hideMode = kind == kHideFinderLayoutKind;
    PaneSpec root = MakePane("finder_root", 0, 1920, 1080);
    PaneSpec fillers = Pane("filler_all");
    for (int32_t i = 0; i < filler; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "filler_%04d", i);
        fillers.children.push_back(MakePane(name, 0));
    }
    if (filler > 0 && fillerFirst)
        root.children.push_back(fillers);
    if (!hideMode) {
        root.children.push_back(Pane(
            "finder_parts_all",
            {Pane("black_screen_all"), Pane("capture_frame_all"), Pane("center_circle_all"),
             Pane("reticle_all", {Pane("crosshairs_parts"), Pane("level_line_parts")}),
             Pane("finder_frame", {Pane("finder_frame_parts", {Pane("finder_frame_1280"), Pane("finder_frame_1280_moya")}),
                                   Pane("finder_frame_anim")}),
             Pane("Null_sub_finder_frame"), Picture("R_light_morrow"),
             Picture("R_light_red_00"), Picture("R_light_red"), Picture("R_light_white")}));
    } else {
        root.children.push_back(Pane("finder_frame", {Pane("finder_frame_anim")}));
        root.children.push_back(Pane("LIGHT_ALL_prg", {Picture("R_light_white"), Pane("CHARGE_ALL"), Pane("MORROW_ALL"),
                                                       Picture("R_light_morrow"), Picture("R_light_red"),
                                                       Picture("R_light_red_00")}));
    }
    // The parts' own panes; the hide mode has only its gauges of them.
    for (PaneSpec& part : FinderPartsRoot().children) {
        const bool regularOnly = part.name == "film_gauge_all" || part.name == "ghost_life_all" ||
                                 part.name == "morrow_lamp_all" || part.name == "target_counter_all" ||
                                 part.name == "lens_all";
        if ((hideMode && regularOnly) || (!hideMode && part.name == "hide_gauge_all"))
            continue;
        root.children.push_back(std::move(part));
    }
    root.children.push_back(Pane("photo_frame_all"));
    // The marker templates, shaped as the markers bind them.
    PaneSpec target =
        hideMode ? Pane("target_all", {Pane("sub_target", {Pane("target_cir_main_00", {Pane("target_cir_main_00_msk")}),
                                                           Pane("sub_target_mark")})})
                 : Pane("target_all", {Pane("main_target", {Pane("main_target_mask"), Pane("main_target_mark")}),
                                       Pane("sub_target", {Pane("sub_target_mask"), Pane("sub_target_mark")})});
    PaneSpec targets = Pane("target_parts", {target, Pane("sub_target_all")});
    if (!hideMode) {
        PaneSpec lock2 = Pane("lock2");
        PaneSpec lock3 = Pane("lock3");
        for (int32_t i = 0; i < 4; ++i) {
            lock2.children.push_back(Pane(("lock2_" + std::to_string(i)).c_str()));
            lock3.children.push_back(Pane(("lock3_" + std::to_string(i)).c_str()));
        }
        targets.children.push_back(
            Pane("lock_marker_all", {Pane("main_lock_marker", {Pane("lock1"), lock2, lock3}), Pane("sub_lock_marker")}));
        targets.children.push_back(Pane("slow_marker", {Pane("slow1"), Pane("slow2"), Pane("slow3")}));
    }
    root.children.push_back(targets);
    if (filler > 0 && !fillerFirst)
        root.children.push_back(fillers);
    return root;
}

// The main layout's animation records (the looping ones loop), then the
// parts'.
inline std::vector<AnimationSpec> FinderLayoutAnimations()
{
    std::vector<AnimationSpec> list = {
        {"chance_effect", 0, kChanceEffectFrames, 0, {}},  {"morrowvane_start", 0, kMorrowStartFrames, 0, {}},
        {"morrowvane_effect", 0, kMorrowEffectFrames, 0, {}}, {"view_frame_eff", 0, kLightFrames, 0, {}},
        {"sub_finder_anim", 0, kSeekFrames, 0, {}},         {"light_in", 0, kLightFrames, 0, {}},
        {"light_out", 0, kLightFrames, 0, {}},              {"light_max_in", 0, kLightFrames, 0, {}},
        {"light_morrow_in", 0, kLightFrames, 0, {}},        {"light_morrow_out", 0, kLightFrames, 0, {}},
        {"light_morrow_loop", 0, kLoopFrames, 1, {}},       {"light_max_loop", 0, kLoopFrames, 1, {}},
        {"light_normal_loop", 0, kLoopFrames, 1, {}},       {"capture_sign", 0, kLightFrames, 0, {}},
        {"morrow_shoot_start", 0, kMorrowStartFrames, 0, {}}, {"morrow_shoot_effect", 0, kMorrowEffectFrames, 0, {}},
        {"frame_charge", 0, kSeekFrames, 0, {}},            {"frame_charge_eff", 0, kLightFrames, 0, {}},
        {"center_circle_alpha", 0, kLightFrames, 0, {}},    {"center_circle_effect", 0, kLightFrames, 0, {}},
        // The reticle's: the cross-hairs (a hint pending, a ghost nearby)
        // and the level line (a ghost aimed at).
        {"crosshairs_in", 0, kLightFrames, 0, {}},          {"crosshairs_loop", 0, kLoopFrames, 1, {}},
        {"crosshairs_eff_in", 0, kLightFrames, 0, {}},      {"crosshairs_eff_loop", 0, kLoopFrames, 1, {}},
        {"lockon_effect", 0, kLightFrames, 0, {}},          {"hit_target_tilt", 0, kLightFrames, 0, {}},
        // The markers' own ("chance_effect" is shared with the main layout).
        {"target_in", 0, kTargetInFrames, 0, {}},           {"lockon_zoom", 0, kLockonZoomFrames, 0, {}},
        {"lock_slow_zoom", 0, kLockonZoomFrames, 0, {}},    {"lock_slow1_in", 0, kSlowFrames, 0, {}},
        {"lock_slow2_in", 0, kSlowFrames, 0, {}},           {"lock_slow3_in", 0, kSlowFrames, 0, {}},
    };
    for (AnimationSpec& part : FinderPartAnimations())
        list.push_back(std::move(part));
    return list;
}

// One step of an animation instance.
struct AnimationStep {
    std::string name;
    float speed;  // the runtime's step per frame (negative: backwards)
    float frame;
    bool operator==(const AnimationStep&) const = default;
};

// The recording view: what every playing animation instance of a layout
// shows, taken once per step.
class AnimationRecorder {
public:
    explicit AnimationRecorder(const qmgl::scl::CLayout* layout = nullptr) : m_layout(layout) {}
    void SetLayout(const qmgl::scl::CLayout* layout) { m_layout = layout; }

    std::vector<AnimationStep> Playing() const
    {
        std::vector<AnimationStep> steps;
        for (uint32_t i = 0; m_layout != nullptr && i < m_layout->GetAnimationCount(); ++i) {
            const qmgl::scl::CAnimation* animation = m_layout->GetAnimation(i);
            if (animation->IsPlaying() && animation->GetResource() != nullptr)
                steps.push_back({animation->GetResource()->GetName(), animation->GetStep(), animation->GetFrame()});
        }
        return steps;
    }
    // Appends this step's playing animations to the trace.
    void Record() { trace.push_back(Playing()); }
    // Whether `name` played at any recorded step, and in which direction.
    bool Played(const std::string& name, bool forwards) const
    {
        for (const std::vector<AnimationStep>& step : trace)
            for (const AnimationStep& s : step)
                if (s.name == name && (s.speed > 0.0f) == forwards)
                    return true;
        return false;
    }
    bool IsPlaying(const std::string& name) const
    {
        for (const AnimationStep& s : Playing())
            if (s.name == name)
                return true;
        return false;
    }

    std::vector<std::vector<AnimationStep>> trace;

private:
    const qmgl::scl::CLayout* m_layout;
};

// A Finder layout of one kind on its own layout instance.
class FinderLayoutRig {
public:
    FinderLayoutRig() = default;
    ~FinderLayoutRig()
    {
        m_instance.Release();
        if (m_system != nullptr)
            m_system->ReleaseReference();
    }
    FinderLayoutRig(const FinderLayoutRig&) = delete;
    FinderLayoutRig& operator=(const FinderLayoutRig&) = delete;

    Layout::LayoutInstance* Build(int32_t kind, int32_t filler = 0, bool fillerFirst = false)
    {
        qmgl::scl::CLayout* layout = m_builder.Build(FinderLayoutSpec(kind, filler, fillerFirst), {},
                                                     FinderLayoutAnimations());
        EXPECT_NE(layout, nullptr);
        if (layout != nullptr)
            BindFinderPartTextures(layout);
        m_instance.SetLayout(layout);
        recorder.SetLayout(layout);
        return &m_instance;
    }
    // The layout a package holds, as the package gives it (no textures bound
    // beyond its own); the instance is left empty when the reader refuses it.
    Layout::LayoutInstance* Load(const std::vector<uint8_t>& package)
    {
        if (m_system == nullptr)
            m_system = qmgl::scl::CreateLayoutSystem(nullptr, nullptr, &m_heap, 1);
        qmgl::CByteArrayInputStream stream;
        qmgl::scl::CLayout* layout =
            stream.Open(package.data(), 0, package.size()) ? m_system->CreateLayout(&stream) : nullptr;
        EXPECT_NE(layout, nullptr);
        m_instance.SetLayout(layout);
        recorder.SetLayout(layout);
        return &m_instance;
    }
    // Before the loader fixture goes: the layout leaves through its queue.
    void Release() { m_instance.Release(); }

    Layout::LayoutInstance* Instance() { return &m_instance; }
    qmgl::scl::CPane* Pane(const char* name) const
    {
        const qmgl::scl::CLayout* layout = m_instance.GetLayout();
        return layout != nullptr ? layout->FindPane(name) : nullptr;
    }
    // The pane's own flag (an ancestor may hide it still).
    bool Shown(const char* name) const
    {
        const qmgl::scl::CPane* pane = Pane(name);
        return pane != nullptr && (pane->GetFlags() & qmgl::scl::kPaneHidden) == 0;
    }
    uint32_t CountPanes() const
    {
        uint32_t count = 0;
        for (const qmgl::scl::CPane* pane = m_instance.GetLayout() != nullptr ? m_instance.GetLayout()->GetRootPane()
                                                                               : nullptr;
             pane != nullptr; pane = pane->GetNextPane())
            ++count;
        return count;
    }

    AnimationRecorder recorder;

private:
    RecordingAllocator m_heap;
    PaneTreeBuilder m_builder{&m_heap};
    qmgl::scl::CLayoutSystem* m_system = nullptr;
    Layout::LayoutInstance m_instance;
};

}  // namespace testsupport
