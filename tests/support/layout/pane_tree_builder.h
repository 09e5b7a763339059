// Builds a screen layout in memory through the layout's own factories: named
// panes of kinds 0-3 (null, picture, text box, window; a text box with its
// scroller when it scrolls) and the blur pane (6) with their children,
// pane groups over named panes, and animation records over named groups.
// Panes go into the pane list parent first, children in order, so the first
// pane given is the layout's root.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_group.h"
#include "qmgl/scl/pane/text/text_box_objects.h"
#include "qmgl/scl/pane/text/text_box_pane.h"

namespace testsupport {

struct PaneSpec {
    std::string name;
    int32_t kind = 0;
    int16_t width = 10;
    int16_t height = 10;
    float x = 0.0f;
    float y = 0.0f;
    // A text box that scrolls its text through its box (its package turns
    // its scroller on; the screen sets the speed).
    bool scrolls = false;
    // A text box's drawing as its package gives it (the package writer's
    // alone; the in-memory layouts draw plain text): a drop shadow, an
    // outline, and the wrap mode (0 by characters, 1 keeping words whole).
    bool textShadow = false;
    bool textOutline = false;
    int8_t textWrap = 0;
    // A text box that fits a text shorter than its box and scrolls a longer
    // one (with `scrolls`, whose scroller it stops or starts; package only).
    bool fitsOrScrolls = false;
    std::vector<PaneSpec> children;
};

inline PaneSpec MakePane(std::string name, int32_t kind, int16_t width = 10, int16_t height = 10, float x = 0.0f,
                         float y = 0.0f)
{
    PaneSpec spec;
    spec.name = std::move(name);
    spec.kind = kind;
    spec.width = width;
    spec.height = height;
    spec.x = x;
    spec.y = y;
    return spec;
}

// A pane (as MakePane makes it) over `children`, in order.
inline PaneSpec MakeGroup(std::string name, std::vector<PaneSpec> children, int32_t kind = 0, int16_t width = 10,
                          int16_t height = 10, float x = 0.0f, float y = 0.0f)
{
    PaneSpec spec = MakePane(std::move(name), kind, width, height, x, y);
    spec.children = std::move(children);
    return spec;
}

struct PaneGroupSpec {
    std::string name;
    std::vector<std::string> panes;
};

struct AnimationSpec {
    std::string name;
    uint16_t firstFrame = 0;
    uint16_t lastFrame = 10;
    int32_t playMode = 0;
    std::vector<std::string> groups;
};

class PaneTreeBuilder {
public:
    // The gap behind a ticker's text before it enters again (the package
    // writer's).
    static constexpr uint16_t kTickerGap = 40;

    explicit PaneTreeBuilder(qmgl::IMemoryAllocator* heap)
        : m_heap(heap), m_holder(qmgl::scl::CAllocatorHolder::Create(heap, heap))
    {
    }
    ~PaneTreeBuilder() { qmgl::scl::CAllocatorHolder::Drop(m_holder); }
    PaneTreeBuilder(const PaneTreeBuilder&) = delete;
    PaneTreeBuilder& operator=(const PaneTreeBuilder&) = delete;

    // A dynamic layout with one reference for the caller; null (with a
    // test failure) when a pane, group or record could not be made.
    qmgl::scl::CLayout* Build(const PaneSpec& root, const std::vector<PaneGroupSpec>& groups = {},
                              const std::vector<AnimationSpec>& animations = {})
    {
        qmgl::scl::CLayout* layout = qmgl::scl::CLayout::Create(m_heap, nullptr, nullptr, 0, 1 << 16, true);
        if (layout == nullptr || !layout->ReserveStorage(m_holder, 4, CountPanes(root),
                                                         static_cast<uint32_t>(groups.size()),
                                                         static_cast<uint32_t>(animations.size()))) {
            ADD_FAILURE() << "layout storage";
            return layout;
        }
        AddPane(layout, root, nullptr);
        for (const PaneGroupSpec& spec : groups) {
            qmgl::scl::CPaneGroup* group =
                layout->CreateGroup(spec.name.c_str(), static_cast<uint32_t>(spec.panes.size()));
            EXPECT_NE(group, nullptr) << spec.name;
            for (const std::string& pane : spec.panes) {
                if (group != nullptr) {
                    EXPECT_TRUE(group->AddPane(layout->FindPane(pane.c_str()))) << pane;
                }
            }
        }
        for (const AnimationSpec& spec : animations) {
            qmgl::scl::CAnimationData* record = layout->CreateAnimationResource(spec.name.c_str(), 0, 0);
            EXPECT_NE(record, nullptr) << spec.name;
            if (record == nullptr)
                continue;
            record->ReserveArrays(m_holder, static_cast<uint32_t>(spec.groups.size()), 0);
            record->SetFrameRange(spec.firstFrame, spec.lastFrame);
            record->SetDefaultPlayMode(spec.playMode);
            for (const std::string& group : spec.groups)
                EXPECT_TRUE(record->AddGroup(layout->FindGroup(group.c_str()))) << group;
        }
        return layout;
    }

    qmgl::scl::CAllocatorHolder* GetHolder() const { return m_holder; }

private:
    static uint32_t CountPanes(const PaneSpec& spec)
    {
        uint32_t count = 1;
        for (const PaneSpec& child : spec.children)
            count += CountPanes(child);
        return count;
    }

    void AddPane(qmgl::scl::CLayout* layout, const PaneSpec& spec, qmgl::scl::CPane* parent)
    {
        qmgl::scl::CPane* pane = layout->CreatePaneSized(spec.name.c_str(), spec.kind, static_cast<uint16_t>(spec.width),
                                                         static_cast<uint16_t>(spec.height),
                                                         static_cast<uint32_t>(spec.children.size()));
        ASSERT_NE(pane, nullptr) << spec.name;
        pane->SetTranslation(spec.x, spec.y, 0.0f);
        if (spec.scrolls) {
            ASSERT_EQ(pane->GetKindCode(), qmgl::scl::CTextBoxPane::kKind) << spec.name << " scrolls";
            auto* box = static_cast<qmgl::scl::CTextBoxPane*>(pane);
            qmgl::scl::CTextBoxScrollerAccess* ticker = box->GetScrollerAccess();
            ASSERT_TRUE(ticker->Create()) << spec.name;
            // As the package writer's: leftwards, looping, standing until the
            // screen gives a speed; it runs once the box holds a text.
            ticker->SetLoop(1);
            ticker->SetGap(kTickerGap);
            ticker->SetSpeed(0.0f);
            ticker->Start();
        }
        if (parent != nullptr) {
            ASSERT_TRUE(parent->AddChild(pane, false)) << spec.name;
        }
        for (const PaneSpec& child : spec.children)
            AddPane(layout, child, pane);
    }

    qmgl::IMemoryAllocator* m_heap;
    qmgl::scl::CAllocatorHolder* m_holder;
};

}  // namespace testsupport
