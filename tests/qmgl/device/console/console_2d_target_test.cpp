// The console drawing through the device: cells as recorded quads, the font
// binding recorded once while it stays the same, the input line's cursor as
// a recorded line and its block through a program switch that is put back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../device_test_rig.h"
#include "../dispatcher_test_rig.h"
#include "qmgl/device/console/console_2d_target.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/console/text_console.h"
#include "qmgl/device/console/text_input_line.h"
#include "qmgl/device/texture/texture.h"

namespace {

using namespace qmgl;

struct ConsoleRig {
    ConsoleRig()
    {
        EXPECT_TRUE(rig.device->CreateDisplayLists(devicetest::DispatcherDesc(1 << 16, 1000), 4));
        font = rig.device->CreateTexture2D(128, 128, 1, 0, 0);
        set = rig.device->CreateTextureSet(1);
        if (font != nullptr && set != nullptr)
            set->SetTexture(0, &font->Record());
    }
    ~ConsoleRig()
    {
        if (set != nullptr)
            set->ReleaseReference();
        if (font != nullptr)
            font->ReleaseReference();
    }
    // Opcodes and words recorded by `action`.
    template <class Action>
    std::vector<std::vector<uint32_t>> Recorded(Action action)
    {
        const uint32_t* at = rig.device->GetWritePosition();
        action();
        std::vector<std::vector<uint32_t>> commands;
        const uint32_t* end = rig.device->GetWritePosition();
        while (at < end) {
            const size_t length = DisplayListCommandLength(at, static_cast<size_t>(end - at));
            if (length == 0)
                break;
            commands.emplace_back(at, at + length);
            at += length;
        }
        return commands;
    }

    devicetest::DeviceRig rig;
    CTexture* font = nullptr;
    CTextureSet* set = nullptr;
};

float F(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

TEST(Console2DTarget, CellsBecomeQuadsAndTheFontIsBoundOnce)
{
    ConsoleRig r;
    ASSERT_NE(r.set, nullptr);
    CConsole2DTarget target(*r.rig.device);
    CTextConsole console;
    console.InitializeFixedFont(&target, 100, 50, 80, 16, r.set, 0);
    console.SetColor(0xFF00FF00u);

    const auto first = r.Recorded([&] { console.Print("A"); });
    ASSERT_EQ(first.size(), 2u);
    const S_TEXTURE& record = r.font->Record();
    const uint64_t key = record.sampler0 | static_cast<uint64_t>(record.sampler1) << 16;
    EXPECT_EQ(first[0][0], 0x0004001Eu);  // pixel stage, slot 0
    EXPECT_EQ(first[0][1] | static_cast<uint64_t>(first[0][2]) << 32, key);
    EXPECT_EQ(LoadPointer<host::gpu::ShaderResourceView>(first[0].data() + 3),
              record.IsSrgb() ? record.srgbView : record.shaderView);
    ASSERT_EQ(first[1].size(), 11u);
    EXPECT_EQ(CommandOpcode(first[1][0]), DL_QUAD);
    const float expected[8] = {100, 50, 108, 66, 1.0f / 16.0f, 4.0f / 8.0f, 2.0f / 16.0f, 5.0f / 8.0f};  // 'A' = 0x41
    for (int n = 0; n < 8; ++n)
        EXPECT_FLOAT_EQ(F(first[1][1 + n]), expected[n]) << n;
    EXPECT_EQ(first[1][9], 0xFF00FF00u);
    EXPECT_EQ(F(first[1][10]), 0.0f);

    // The same font again: quads only.
    const auto second = r.Recorded([&] { console.Print("BC"); });
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(CommandOpcode(second[0][0]), DL_QUAD);

    // A row outside the set binds no texture, once.
    console.InitializeFixedFont(&target, 0, 0, 80, 16, r.set, 1);
    const auto none = r.Recorded([&] { console.Print("D"); });
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[0][0], 0x0004001Eu);
    EXPECT_EQ(none[0][1], 0xFFFFFFFFu);
    EXPECT_EQ(none[0][2], 0xFFFFFFFFu);
    EXPECT_EQ(LoadPointer<void>(none[0].data() + 3), nullptr);
    EXPECT_EQ(r.Recorded([&] { console.Print("E"); }).size(), 1u);
}

TEST(Console2DTarget, InputLineCursorIsRecorded)
{
    ConsoleRig r;
    CGraphicsDevice& device = *r.rig.device;
    CConsole2DTarget target(device);
    CTextConsole console;
    console.InitializeFixedFont(&target, 0, 0, 80, 16, nullptr, 0);
    char buffer[8] = {};
    CTextInputLine line;
    line.Attach(buffer, sizeof(buffer));
    const int16_t typed[] = {'x', 'y'};
    line.ProcessEvents(typed, 2);

    const auto lineCursor = r.Recorded([&] { line.Draw(console); });
    ASSERT_EQ(lineCursor.size(), 3u);
    EXPECT_EQ(CommandOpcode(lineCursor[2][0]), DL_LINE);
    EXPECT_FLOAT_EQ(F(lineCursor[2][1]), 16.0f);
    EXPECT_FLOAT_EQ(F(lineCursor[2][4]), 16.0f);

    // The block selects program 0 and puts the one before back.
    device.Set2DPixelShader(4, nullptr);
    line.SetBlock(true);
    console.SetCursor(0, 0);
    const auto block = r.Recorded([&] { line.Draw(console); });
    std::vector<uint32_t> programs;
    for (const std::vector<uint32_t>& command : block)
        if (CommandOpcode(command[0]) == DL_SET_2D_PIXEL_SHADER)
            programs.push_back(CommandArgument(command[0]));
    EXPECT_EQ(programs, (std::vector<uint32_t>{0, 4}));
    EXPECT_EQ(device.GetRecorded2DPixelShaderIndex(), 4u);
}

}  // namespace
