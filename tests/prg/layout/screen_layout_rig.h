// Screen layouts built in memory for the common screen classes: up to six
// layout instances over named panes and animation records of known length,
// a frame record to queue into, and pane probes (visibility, alpha). The
// game arenas must exist around it (an ArenaScope or a loader fixture).
//
// Animations are played at speed 1, half a frame per update step, and a
// once-animation stops on the step after the one that shows its last frame:
// a record over frames 0..n ends on the 2n + 1st advance.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/frame/frame_items.h"
#include "graphics/frame/render_frame.h"
#include "layout/resource/layout_data_resource.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "support/layout/pane_tree_builder.h"
#include "support/recording_allocator.h"

namespace layouttest {

constexpr int32_t kNullPane = 0;
constexpr int32_t kPicturePane = 1;
constexpr int32_t kTextPane = 2;
constexpr int32_t kWindowPane = 3;

// The advances after which a once-animation over frames 0..n has ended.
constexpr int32_t AdvancesToEnd(int32_t lastFrame) { return 2 * lastFrame + 1; }

// One animation record over one group of the named panes.
inline testsupport::AnimationSpec Animation(const std::string& name, uint16_t lastFrame, bool loop = false)
{
    return testsupport::AnimationSpec{name, 0, lastFrame, loop ? 1 : 0, {}};
}

class ScreenLayoutRig {
public:
    ScreenLayoutRig() = default;
    ~ScreenLayoutRig() { ReleaseAll(); }
    // Before the loader fixture goes: the layouts leave through its queue.
    void ReleaseAll()
    {
        for (Layout::LayoutInstance& instance : m_instances)
            instance.Release();
        m_frame.reset();
    }
    ScreenLayoutRig(const ScreenLayoutRig&) = delete;
    ScreenLayoutRig& operator=(const ScreenLayoutRig&) = delete;

    // Builds instance `index` (0-5) from the tree and records.
    Layout::LayoutInstance* Build(int32_t index, const testsupport::PaneSpec& root,
                                  const std::vector<testsupport::AnimationSpec>& animations = {})
    {
        qmgl::scl::CLayout* layout = builder.Build(root, {}, animations);
        EXPECT_NE(layout, nullptr);
        m_instances[index].SetLayout(layout);
        return &m_instances[index];
    }
    Layout::LayoutInstance* Instance(int32_t index = 0) { return &m_instances[index]; }

    qmgl::scl::CPane* Pane(const char* name, int32_t index = 0) const
    {
        const qmgl::scl::CLayout* layout = m_instances[index].GetLayout();
        return layout != nullptr ? layout->FindPane(name) : nullptr;
    }
    // -1 for a missing pane or one without an alpha.
    int32_t Alpha(const char* name, int32_t index = 0) const
    {
        qmgl::scl::CPane* pane = Pane(name, index);
        const qmgl::scl::SRenderState* state = pane != nullptr ? pane->GetAlphaRecord(0) : nullptr;
        return state != nullptr ? state->alpha : -1;
    }
    bool Visible(const char* name, int32_t index = 0) const
    {
        const qmgl::scl::CPane* pane = Pane(name, index);
        return pane != nullptr && pane->IsVisibleInTree();
    }
    // The animation instance of the record `name` (first made), or null.
    qmgl::scl::CAnimation* FindAnimation(const char* name, int32_t index = 0) const
    {
        const qmgl::scl::CLayout* layout = m_instances[index].GetLayout();
        for (uint32_t i = 0; layout != nullptr && i < layout->GetAnimationCount(); ++i) {
            qmgl::scl::CAnimation* animation = layout->GetAnimation(i);
            if (animation->GetResource() != nullptr && animation->GetResource()->HasName(name))
                return animation;
        }
        return nullptr;
    }
    bool Playing(const char* name, int32_t index = 0) const
    {
        const qmgl::scl::CAnimation* animation = FindAnimation(name, index);
        return animation != nullptr && animation->IsPlaying();
    }
    // The screen layouts queued so far, in order; the queue is emptied.
    std::vector<const void*> TakeQueued()
    {
        std::vector<const void*> layouts;
        for (const Graphics::LayoutEntry* entry : Frame()->layoutQueue)
            layouts.push_back(entry->layout);
        Frame()->layoutQueue.clear();
        return layouts;
    }
    const void* LayoutOf(int32_t index = 0) const { return m_instances[index].GetLayout(); }

    // The frame record, made on first use: its allocator needs the arenas.
    Graphics::RenderFrame* Frame()
    {
        if (m_frame == nullptr)
            m_frame = std::make_unique<Graphics::RenderFrame>();
        return m_frame.get();
    }

    testsupport::RecordingAllocator heap;
    testsupport::PaneTreeBuilder builder{&heap};

private:
    Layout::LayoutInstance m_instances[6];
    std::unique_ptr<Graphics::RenderFrame> m_frame;
};

}  // namespace layouttest
