// The full-screen fade built in memory (a screen layout with its black and
// white panes) and installed as the game's common fade for the scope, for
// tests of code that fades through Layout::GetCommonFade. The game arenas
// must exist around it. Where a resource set-up queue exists, the layout's
// last reference goes through that queue after the scope: pass a heap that
// outlives the queue.
#pragma once
#include <gtest/gtest.h>

#include "layout/common/layout_common_fade.h"
#include "layout/resource/layout_data_resource.h"
#include "support/layout/pane_tree_builder.h"
#include "support/recording_allocator.h"

namespace testsupport {

class CommonFadeScope {
public:
    static constexpr int32_t kPicturePane = 1;

    CommonFadeScope() : CommonFadeScope(nullptr) {}
    // Null: the scope's own heap.
    explicit CommonFadeScope(qmgl::IMemoryAllocator* heap) : m_builder(heap != nullptr ? heap : &m_heap)
    {
        PaneSpec root = MakePane("root", 0, 1280, 720);
        root.children = {MakePane("black_fade", kPicturePane, 1280, 720),
                         MakePane("white_fade", kPicturePane, 1280, 720)};
        m_instance.SetLayout(m_builder.Build(root));
        m_fade.Setup();
        Layout::SetCommonFade(&m_fade);
    }
    ~CommonFadeScope()
    {
        Layout::SetCommonFade(nullptr);
        m_instance.Release();
    }
    CommonFadeScope(const CommonFadeScope&) = delete;
    CommonFadeScope& operator=(const CommonFadeScope&) = delete;

    Layout::LayoutCommonFade& Fade() { return m_fade; }

private:
    RecordingAllocator m_heap;
    PaneTreeBuilder m_builder;
    Layout::LayoutInstance m_instance;
    Layout::LayoutCommonFade m_fade{&m_instance};
};

}  // namespace testsupport
