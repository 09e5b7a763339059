// Command lists executed by the layout renderer: the alpha test a line
// carries, quads tested against the list's own mask, masks of earlier
// lists, and quads masked by numbers that only command lists took.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "../fake_texture.h"
#include "../layout_renderer_rig.h"
#include "../pane_test_kind.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/draw/command_list_item.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/resource/texture_part.h"
#include "qmgl/scl/container/scl_stack_queue.h"
#include "support/scl/fake_draw_items.h"

namespace {

using namespace qmgl;
using scl::S_DRAW_COMMAND;
using scltest::Only;
using scltest::RendererRig;
using testsupport::DecodedCommand;

S_DRAW_COMMAND LayoutRendererCommandsQuad(int32_t type, uint32_t sense = 0)
{
    S_DRAW_COMMAND command{};
    command.type = type;
    for (int i = 0; i < 4; ++i)
        command.quad.colours[i] = 0xFFFFFFFFu;
    command.quad.colours[0] = type == scl::kDrawCommandMaskQuad ? sense : 0xFFFFFFFFu;
    command.quad.positions[1][0] = command.quad.positions[3][0] = 10.0f;
    command.quad.positions[2][1] = command.quad.positions[3][1] = 10.0f;
    return command;
}

S_DRAW_COMMAND AlphaTest(uint8_t function, uint8_t reference)
{
    S_DRAW_COMMAND command{};
    command.type = scl::kDrawCommandAlphaTest;
    command.alphaTest = {function, reference};
    return command;
}

S_DRAW_COMMAND Line()
{
    S_DRAW_COMMAND command{};
    command.type = scl::kDrawCommandLine;
    command.line = {{0.0f, 0.0f}, {5.0f, 5.0f}, 0xFF0000FFu, 0.5f};
    return command;
}

// One canvas queue and its command-list item.
struct CommandList {
    explicit CommandList(scl::CAllocatorHolder* holder) : queue(std::make_unique<scl::prvt::S_SCL_QUEUE_EX<S_DRAW_COMMAND>>())
    {
        queue->SetAllocator(holder);
        item = std::make_unique<scl::CCommandListItem>(queue.get());
    }
    ~CommandList() { queue->Release(); }
    void Push(const S_DRAW_COMMAND& command) { EXPECT_TRUE(queue->Push(command)); }
    std::unique_ptr<scl::prvt::S_SCL_QUEUE_EX<S_DRAW_COMMAND>> queue;
    std::unique_ptr<scl::CCommandListItem> item;
};

struct CommandRig : RendererRig {
    testsupport::RecordingAllocator queueHeap;
    scl::CAllocatorHolder* holder = scl::CAllocatorHolder::Create(&queueHeap, &queueHeap);
    CommandRig() : RendererRig(0) {}
    ~CommandRig() { scl::CAllocatorHolder::Drop(holder); }
};

TEST(LayoutRendererCommands, LinesCarryTheAlphaTestAndQuadsTestTheirOwnListsMask)
{
    CommandRig r;
    {
        CommandList first(r.holder);
        first.Push(AlphaTest(5, 0x40));
        first.Push(Line());
        first.Push(LayoutRendererCommandsQuad(scl::kDrawCommandMaskQuad, 1));
        first.Push(LayoutRendererCommandsQuad(scl::kDrawCommandQuad));
        CommandList second(r.holder);
        second.Push(LayoutRendererCommandsQuad(scl::kDrawCommandQuad));
        ASSERT_TRUE(r.list->AddItem(nullptr, first.item.get(), false, nullptr));
        ASSERT_TRUE(r.list->AddItem(nullptr, second.item.get(), false, nullptr));
        r.Close();

        const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
        EXPECT_EQ(r.renderer->GetExtraCount(), 1);  // the mask quad took number 0

        // The line comes after the new alpha test (function 5, reference 0x40).
        size_t line = commands.size();
        size_t alpha = commands.size();
        for (size_t i = 0; i < commands.size(); ++i) {
            if (commands[i].opcode == DL_LINE && line == commands.size())
                line = i;
            if (commands[i].opcode == DL_SET_ALPHA_FUNCTION && commands[i].argument == 0x4005 &&
                alpha == commands.size())
                alpha = i;
        }
        ASSERT_LT(line, commands.size());
        ASSERT_LT(alpha, line);

        // The mask quad writes bit 0; the quad after it tests equal (sense 1);
        // the second list's quad has no mask of its own: stencil off.
        const auto functions = Only(commands, DL_SET_STENCIL_FUNCTION);
        ASSERT_GE(functions.size(), 2u);
        EXPECT_EQ(functions[0].payload, (std::vector<uint32_t>{0x010107}));
        EXPECT_EQ(functions[1].payload, (std::vector<uint32_t>{0x010102}));
        const auto enables = Only(commands, DL_SET_STENCIL_ENABLE);
        ASSERT_EQ(enables.size(), 2u);
        EXPECT_EQ(enables[0].argument, 1u);
        EXPECT_EQ(enables[1].argument, 0u);
        // Three quads: the mask, the tested quad, the second list's quad.
        EXPECT_EQ(Only(commands, DL_QUAD_GOURAUD).size(), 3u);
    }
}

// A quad node masked by the number a command list took has no source in
// the renderer's array: it tests "equal" and never reads past the array.
TEST(LayoutRendererCommands, NodesMaskedByACommandListsNumberTestEqual)
{
    CommandRig r;
    CommandList canvas(r.holder);
    canvas.Push(LayoutRendererCommandsQuad(scl::kDrawCommandMaskQuad, 0));
    testsupport::FakeQuadSpec spec;
    spec.masked = true;
    spec.mask = 0;
    testsupport::FakeQuadItem quad(spec);
    testsupport::FakeRectGeometry rect(1);
    ASSERT_TRUE(r.list->AddItem(nullptr, canvas.item.get(), false, nullptr));
    ASSERT_TRUE(r.list->AddItem(&rect, &quad, false, nullptr));
    r.Close();
    const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
    const auto functions = Only(commands, DL_SET_STENCIL_FUNCTION);
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_EQ(functions[1].payload, (std::vector<uint32_t>{0x010102}));
    EXPECT_EQ(Only(commands, DL_DRAW_INDEXED).size(), 1u);
}

// Past the eighth mask quad the numbers mask nothing: refused and counted,
// the quad not drawn.
TEST(LayoutRendererCommands, MaskQuadsPastTheMaskByteAreRefused)
{
    CommandRig r;
    CommandList canvas(r.holder);
    for (int i = 0; i < 9; ++i)
        canvas.Push(LayoutRendererCommandsQuad(scl::kDrawCommandMaskQuad, 1));
    canvas.Push(LayoutRendererCommandsQuad(scl::kDrawCommandQuad));
    ASSERT_TRUE(r.list->AddItem(nullptr, canvas.item.get(), false, nullptr));
    r.Close();
    const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });
    EXPECT_EQ(r.renderer->GetExtraCount(), 9);
    EXPECT_EQ(r.renderer->GetMaskRefusals(), 1u);
    EXPECT_EQ(Only(commands, DL_QUAD_GOURAUD).size(), 9u);  // eight masks and the quad
    const auto enables = Only(commands, DL_SET_STENCIL_ENABLE);
    ASSERT_FALSE(enables.empty());
    EXPECT_EQ(enables.back().argument, 0u);  // the quad after the refused mask: stencil off
}

S_DRAW_COMMAND LayoutRendererCommandsTexture(const scl::S_RESOURCE_VALUE* value)
{
    S_DRAW_COMMAND command{};
    command.type = scl::kDrawCommandTexture;
    command.texture = {value, nullptr};
    return command;
}

// A canvas's texture records are looked up in its pane's layout: a quad
// after one found samples it (selection 3 and pixel slot 0), an atlas
// entry's corners are mapped into the sheet, and a quad after a texture
// that cannot be found, or after none, draws untextured (selection 0).
TEST(LayoutRendererCommands, QuadsSampleTheTexturesTheirLayoutFinds)
{
    CommandRig r;
    scltest::FakeTexture sheet(256, 128);
    testsupport::RecordingAllocator partHeap;
    scltest::PaneRig panes;
    scl::CLayout* layout = scl::CLayout::Create(&panes.heap, nullptr, nullptr, 0, 8192, true);
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(layout->ReserveStorage(panes.holder, 4, 4, 0, 0));
    const float corners[8] = {0.5f, 0, 1, 0, 0.5f, 1, 1, 1};
    scl::CTexturePart* part = scl::CTexturePart::Create(&partHeap, "right", &sheet.texture, corners);
    ASSERT_NE(part, nullptr);
    scl::S_RESOURCE_VALUE* whole = layout->BindTexture("t", &sheet.texture, false);
    scl::S_RESOURCE_VALUE* right = layout->BindTexturePart("r", part, false);
    part->ReleaseReference();
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(right, nullptr);
    scl::S_RESOURCE_VALUE foreign{};
    scltest::TestPane* pane = panes.Pane("canvas");
    ASSERT_NE(pane, nullptr);
    pane->SetLayout(layout);
    {
        CommandList canvas(r.holder);
        canvas.item->SetDirectPane(pane);
        S_DRAW_COMMAND quad = LayoutRendererCommandsQuad(scl::kDrawCommandQuad);
        quad.quad.texCoords[1][0] = quad.quad.texCoords[3][0] = 1.0f;
        quad.quad.texCoords[2][1] = quad.quad.texCoords[3][1] = 1.0f;
        canvas.Push(LayoutRendererCommandsTexture(whole));
        canvas.Push(quad);
        canvas.Push(LayoutRendererCommandsTexture(right));
        canvas.Push(quad);
        canvas.Push(LayoutRendererCommandsTexture(&foreign));
        canvas.Push(quad);
        canvas.Push(LayoutRendererCommandsTexture(nullptr));
        canvas.Push(quad);
        ASSERT_TRUE(r.list->AddItem(nullptr, canvas.item.get(), false, nullptr));
        r.Close();
        const auto commands = r.Recorded([&] { EXPECT_TRUE(r.renderer->Draw(r.list, nullptr, 0)); });

        // The selection before each quad, and whether slot 0 was bound.
        std::vector<uint32_t> selections;
        std::vector<std::vector<float>> uvs;
        uint32_t current = ~0u;
        bool bound = false;
        for (const DecodedCommand& command : commands) {
            if (command.opcode == DL_SET_2D_PIXEL_SHADER)
                current = command.argument;
            if (command.opcode == DL_SET_TEXTURE)
                bound = true;
            if (command.opcode == DL_QUAD_GOURAUD) {
                selections.push_back(current);
                ASSERT_GE(command.payload.size(), 16u);
                std::vector<float> uv(8);
                std::memcpy(uv.data(), command.payload.data() + 8, 8 * sizeof(float));
                uvs.push_back(uv);
            }
        }
        EXPECT_EQ(selections, (std::vector<uint32_t>{3, 3, 0, 0}));
        EXPECT_TRUE(bound);
        ASSERT_EQ(uvs.size(), 4u);
        EXPECT_EQ(uvs[0], (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));
        EXPECT_EQ(uvs[1], (std::vector<float>{0.5f, 0, 1, 0, 0.5f, 1, 1, 1})) << "the atlas entry's half";
        EXPECT_EQ(uvs[2], uvs[0]) << "untextured quads keep their own coordinates";
    }
    pane->ReleaseReference();
    layout->ReleaseReference();
}

}  // namespace
