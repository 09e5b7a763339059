// A text pane's texture path from end to end: the text written into the
// pane goes through the draw list's text jobs and the layout renderer's job
// pass to the text drawer, which draws its glyphs into the pane's texture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/render/layout_list_renderer.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/render/layout_text_drawer_adapter.h"
#include "qmgl/scl/pane/text/text_pane.h"
#include "support/device/display_list_decoder.h"
#include "support/recording_allocator.h"
#include "text_renderer_rig.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;
using testsupport::DecodedCommand;

TEST(TextPaneTexturePath, WrittenTextIsDrawnIntoThePanesTexture)
{
    texttest::RendererRig text;
    testsupport::RecordingAllocator heap;
    CLayoutSystem* system = CreateLayoutSystem(nullptr, nullptr, &heap, 0);
    ASSERT_NE(system, nullptr);
    S_DRAW_RING_SIZES sizes;
    sizes.ringCount = 1;
    sizes.nodesPerList = 16;
    sizes.extraBytes = 1024;
    CLayoutDisplay* ring = system->CreateDrawListRing(sizes, nullptr, nullptr, false);
    ASSERT_NE(ring, nullptr);
    CLayoutTextDrawer* drawer = CLayoutTextDrawer::Create(&heap, text.renderer, text.atlas);
    ASSERT_NE(drawer, nullptr);
    CLayoutListRenderer* renderer = CLayoutListRenderer::Create(&heap);
    ASSERT_NE(renderer, nullptr);
    renderer->AddReference();
    ASSERT_TRUE(renderer->Initialize(text.rig.device, nullptr, nullptr, nullptr, 1280, 720, 1, 0));
    renderer->AttachTextDrawer(drawer, nullptr);

    CAllocatorHolder* holder = CAllocatorHolder::Create(&heap, &heap);
    LayoutArena arena;
    arena.Bind(nullptr, &heap);
    CTextPane* pane = CTextPane::Create(&arena, "text", nullptr, 128, 32, true, text.rig.device, 0);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->PrepareStorage(2, 4, holder));
    pane->UpdateMatrixTree(nullptr, false);
    pane->UpdateTree(nullptr, 0.0f);

    // The game writes, the layout is built.
    pane->GetTextInterface()->AppendText(u"abc");
    CLayoutDrawList* list = ring->AcquireForBuild();
    ASSERT_TRUE(list != nullptr && list->Open(-1));
    ASSERT_TRUE(pane->Draw(list, false));
    list->Close();
    ring->ReleaseBuild(true);

    // The render side runs the jobs.
    system->GetJobQueue()->TransferAndSort();
    const uint32_t* from = text.rig.device->GetWritePosition();
    ASSERT_TRUE(renderer->RunPendingTextJobs(ring));
    const std::vector<DecodedCommand> commands =
        testsupport::DecodeDisplayList(from, text.rig.device->GetWritePosition());
    const std::vector<DecodedCommand> pushes = testsupport::CommandsWithOpcode(commands, DL_PUSH_TARGETS);
    ASSERT_EQ(pushes.size(), 1u) << "the pane's texture";
    EXPECT_NE(pushes[0].payload[0] >> 16 & 0xFF, 0u) << "cleared first";
    EXPECT_EQ(testsupport::CommandsWithOpcode(commands, DL_POP_TARGETS).size(), 1u);
    EXPECT_EQ(testsupport::CommandsWithOpcode(commands, DL_QUAD_GOURAUD).size(), 3u) << "one quad per glyph";
    EXPECT_EQ(system->GetJobQueue()->GetReadyCount(), 0u);

    pane->ReleaseReference();
    CAllocatorHolder::Drop(holder);
    renderer->AttachTextDrawer(nullptr, nullptr);
    renderer->ReleaseReference();
    CSafeResource::Release(ring);
    system->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
