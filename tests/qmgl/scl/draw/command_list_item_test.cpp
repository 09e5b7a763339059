// The command-list item: it answers from the canvas's queue, wants a mask
// number exactly when a mask quad is queued, and its snapshot copies every
// command (a later queue change or the queue's end does not reach it).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "../fake_texture.h"
#include "../pane_test_kind.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/draw/command_list_item.h"
#include "qmgl/scl/draw/scl_aliases.h"
#include "qmgl/scl/container/scl_stack_queue.h"
#include "../recording_renderer.h"

namespace {

using namespace qmgl::scl;

S_DRAW_COMMAND CommandListItemCommand(int32_t type, float x)
{
    S_DRAW_COMMAND command{};
    command.type = type;
    if (type == kDrawCommandLine) {
        command.line.from[0] = x;
        command.line.colour = 0xFF00FF00u;
    } else if (type == kDrawCommandBlend) {
        command.blendWord = 0x00554400u;
    } else {
        command.quad.positions[3][0] = x;
        command.quad.colours[0] = 0x000000FFu;
    }
    return command;
}

struct QueueRig {
    QueueRig()
    {
        queue = std::make_unique<prvt::S_SCL_QUEUE_EX<S_DRAW_COMMAND>>();
        queue->SetAllocator(rig.holder);
    }
    scltest::PaneRig rig;
    std::unique_ptr<prvt::S_SCL_QUEUE_EX<S_DRAW_COMMAND>> queue;
};

TEST(CommandListItem, AnswersFromTheQueueAndWantsANumberForMaskQuads)
{
    QueueRig r;
    CCommandListItem item(r.queue.get());
    EXPECT_FALSE(item.HasTextures());
    EXPECT_EQ(kDrawKindCommandList, item.GetDrawKind());
    EXPECT_EQ(1.0f, item.GetAlphaScale());
    EXPECT_EQ(1.0f, item.GetWorldMatrix()->r[0].x);
    EXPECT_EQ(0.0f, item.GetWorldMatrix()->r[3].x);
    EXPECT_EQ(-1, item.GetMaskNumber());
    EXPECT_FALSE(item.IsMasked());

    ASSERT_TRUE(r.queue->Push(CommandListItemCommand(kDrawCommandBlend, 0.0f)));
    ASSERT_TRUE(r.queue->Push(CommandListItemCommand(kDrawCommandQuad, 1.0f)));
    EXPECT_FALSE(item.IsMasked()) << "only mask quads want a number";
    ASSERT_TRUE(r.queue->Push(CommandListItemCommand(kDrawCommandMaskQuad, 2.0f)));
    ASSERT_TRUE(r.queue->Push(CommandListItemCommand(kDrawCommandLine, 3.0f)));
    EXPECT_TRUE(item.IsMasked());
    EXPECT_EQ(1u, item.GetMaskCommandCount());
    EXPECT_EQ(4u, item.GetCommandCount());
    EXPECT_EQ(kDrawCommandLine, item.GetCommand(3)->type);
    EXPECT_EQ(nullptr, item.GetCommand(4));
    item.SetMaskId(7);
    EXPECT_EQ(7, item.GetMaskNumber());
    EXPECT_EQ(0u, item.GetSnapshotSize() % 16);
    EXPECT_GE(item.GetSnapshotSize(), 4 * sizeof(S_DRAW_COMMAND));
}

TEST(CommandListItem, SnapshotCopiesEveryCommand)
{
    QueueRig r;
    scltest::TestPane* pane = r.rig.Pane("canvas");
    ASSERT_NE(nullptr, pane);
    CCommandListItem item(r.queue.get());
    item.SetDirectPane(pane);
    for (int32_t type : {kDrawCommandTexture, kDrawCommandMaskQuad, kDrawCommandQuad, kDrawCommandMaskQuad})
        ASSERT_TRUE(r.queue->Push(CommandListItemCommand(type, static_cast<float>(type))));
    item.SetMaskId(3);
    scltest::SnapshotArena arena;
    auto* copy = static_cast<CCommandListItem*>(arena.Snapshot(item));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(item.GetDrawKind(), copy->GetDrawKind());
    EXPECT_EQ(item.HasTextures(), copy->HasTextures());
    EXPECT_EQ(item.GetAlphaScale(), copy->GetAlphaScale());
    EXPECT_EQ(0, std::memcmp(item.GetWorldMatrix(), copy->GetWorldMatrix(), sizeof(Math::Matrix44)));
    EXPECT_TRUE(copy->IsSnapshot());
    EXPECT_EQ(nullptr, copy->GetDirectPane()) << "a snapshot keeps no pane";

    r.queue->Clear();
    r.queue.reset();
    ASSERT_EQ(4u, copy->GetCommandCount());
    EXPECT_EQ(2u, copy->GetMaskCommandCount());
    EXPECT_TRUE(copy->IsMasked());
    EXPECT_EQ(3, copy->GetMaskNumber());
    EXPECT_EQ(kDrawCommandQuad, copy->GetCommand(2)->type);
    EXPECT_EQ(static_cast<float>(kDrawCommandQuad), copy->GetCommand(2)->quad.positions[3][0]);

    // A snapshot of the snapshot copies its own array.
    auto* again = static_cast<CCommandListItem*>(arena.Snapshot(*copy));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(4u, again->GetCommandCount());
    EXPECT_EQ(0, std::memcmp(copy->GetCommand(0), again->GetCommand(0), 4 * sizeof(S_DRAW_COMMAND)));
    EXPECT_NE(copy->GetCommand(0), again->GetCommand(0));
    pane->ReleaseReference();
}

// The snapshot keeps no pane, so a texture record carries what the pane's
// layout had for it when the snapshot was taken; the pane-bound item looks
// its records up at every draw.
TEST(CommandListItem, TextureRecordsAreLookedUpInThePanesLayout)
{
    QueueRig r;
    scltest::FakeTexture sheet(64, 64);
    CLayout* layout = CLayout::Create(&r.rig.heap, nullptr, nullptr, 0, 8192, true);
    ASSERT_NE(nullptr, layout);
    ASSERT_TRUE(layout->ReserveStorage(r.rig.holder, 4, 4, 0, 0));
    S_RESOURCE_VALUE* bound = layout->BindTexture("t", &sheet.texture, false);
    ASSERT_NE(nullptr, bound);
    S_RESOURCE_VALUE foreign{};
    scltest::TestPane* pane = r.rig.Pane("canvas");
    ASSERT_NE(nullptr, pane);
    pane->SetLayout(layout);
    CCommandListItem item(r.queue.get());
    item.SetDirectPane(pane);
    const S_RESOURCE_VALUE* const values[2] = {bound, &foreign};
    for (const S_RESOURCE_VALUE* value : values) {
        S_DRAW_COMMAND command{};
        command.type = kDrawCommandTexture;
        command.texture = {value, nullptr};
        ASSERT_TRUE(r.queue->Push(command));
    }
    EXPECT_EQ(&sheet.texture, item.ResolveTexture(item.GetCommand(0)->texture));
    EXPECT_EQ(nullptr, item.ResolveTexture(item.GetCommand(1)->texture)) << "not one of the layout's";

    scltest::SnapshotArena arena;
    auto* copy = static_cast<CCommandListItem*>(arena.Snapshot(item));
    ASSERT_NE(nullptr, copy);
    pane->SetLayout(nullptr);
    EXPECT_EQ(nullptr, item.ResolveTexture(item.GetCommand(0)->texture)) << "no layout: nothing to look in";
    EXPECT_EQ(&sheet.texture, copy->ResolveTexture(copy->GetCommand(0)->texture));
    EXPECT_EQ(nullptr, copy->ResolveTexture(copy->GetCommand(1)->texture));
    pane->ReleaseReference();
    layout->ReleaseReference();
}

TEST(CommandListItem, EmptyListSnapshotsToAnEmptyCopy)
{
    CCommandListItem item(nullptr);
    EXPECT_EQ(0u, item.GetCommandCount());
    scltest::SnapshotArena arena;
    auto* copy = static_cast<CCommandListItem*>(arena.Snapshot(item));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0u, copy->GetCommandCount());
    EXPECT_FALSE(copy->IsMasked());
    static_assert(std::is_same_v<CCommandListNode, CCommandListItem>);
}

}  // namespace
