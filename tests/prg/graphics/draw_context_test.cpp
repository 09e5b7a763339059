// The draw context's texture binding: one texture-bind command for the pixel
// stage, not repeated while the slot holds the same texture, and an unbind
// for null.
#include "graphics/draw_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/texture.h"
#include "support/device/display_list_decoder.h"

namespace {

TEST(DrawContext, BindTextureRecordsOnlyChanges)
{
    devicetest::DeviceRig rig;
    qmgl::CGraphicsDevice& device = *rig.device;
    ASSERT_TRUE(device.CreateDisplayLists(devicetest::DispatcherDesc(8192, 1000), 4));
    qmgl::CTexture* texture = device.CreateTexture2D(4, 4, 1, 1, 1);
    ASSERT_NE(texture, nullptr);
    const auto recorded = [&](const std::function<void()>& action) {
        const uint32_t* from = device.GetWritePosition();
        action();
        return testsupport::DecodeDisplayList(from, device.GetWritePosition());
    };
    std::vector<testsupport::DecodedCommand> commands =
        recorded([&] { Graphics::DrawContext::BindTexture(&device, 3, texture); });
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].opcode, qmgl::DL_SET_TEXTURE);
    EXPECT_EQ(commands[0].stage, 4);
    EXPECT_EQ(commands[0].slot, 3);
    EXPECT_TRUE(recorded([&] { Graphics::DrawContext::BindTexture(&device, 3, texture); }).empty());
    commands = recorded([&] { Graphics::DrawContext::BindTexture(&device, 3, nullptr); });
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].slot, 3);
    Graphics::DrawContext::BindTexture(nullptr, 0, texture);  // no device: nothing
    texture->ReleaseReference();
}

}  // namespace
