// A model node drawn on the graphics device: the backdrop blit and one
// full-screen triangle per visible part land in the display list, and the
// list replays.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/frame_test_rig.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/render/device_model_node.h"

namespace {

using namespace qmgl;

// Three parts, the middle one hidden; the parts record nothing themselves.
class ThreePartModel final : public scl::ILayoutModel {
public:
    void SetNodeData(const scl::S_MODEL_NODE_DATA*, int32_t) override {}
    void SetDrawArgument(const void*) override {}
    void SetEnabled(bool) override {}
    void SetLevel(int32_t) override {}
    void SetOpacity(float) override {}
    void SetSource(const void*) override {}
    bool BeginDraw() override { return true; }
    uint32_t GetPartCount() const override { return 3; }
    bool IsPartVisible(uint32_t part) const override { return part != 1; }
    void DrawPart(uint32_t) override {}
    void FinishPart(uint32_t) override {}
    uint32_t EndDraw() override { return 0x500; }
};

TEST(DeviceModelNode, RecordsTheBackdropBlitAndATrianglePerVisiblePart)
{
    devicetest::FrameRig frame;
    CGraphicsDevice& device = *frame.device;
    CRenderTarget* image = device.GetGameImage();
    CTexture* backdrop = device.CreateRenderTarget(image->GetWidth(), image->GetHeight(), 1,
                                                   image->GetEngineFormat(), 0, image->IsSrgb());
    ASSERT_NE(backdrop, nullptr);
    ASSERT_TRUE(device.PushRenderTargetSet(&image, device.GetDepthTarget(), 1, true, 0, 0, 1.0f, 0));

    CRenderTarget* target = backdrop->GetRenderTarget(0);
    scl::S_MODEL_NODE_DATA node{target, 64, 32};
    scl::CDeviceModelNodeDevice adapter(&device);
    ThreePartModel model;
    frame.ClearLogs();
    const uint32_t* from = device.GetWritePosition();
    EXPECT_EQ(scl::DrawModelNode(&adapter, &node, &model, nullptr, nullptr, nullptr, 3, 50.0f), 0x501u);
    const std::vector<uint32_t> words(from, device.GetWritePosition());

    std::vector<uint32_t> expected = {MakeCommand(DL_BLIT, 0), 0, 0, 64, 32, 0, 0,
                                      static_cast<uint32_t>(target->GetWidth()),
                                      static_cast<uint32_t>(target->GetHeight()), 0, 0};
    StorePointer(expected.data() + 9, target);
    for (int part = 0; part < 2; ++part)
        expected.insert(expected.end(), {0x3002Du, 0u, 3u});
    EXPECT_EQ(words, expected);

    // Without a backdrop only the parts are recorded.
    node.texture = nullptr;
    from = device.GetWritePosition();
    scl::DrawModelNode(&adapter, &node, &model, nullptr, nullptr, nullptr, 3, 50.0f);
    EXPECT_EQ(static_cast<size_t>(device.GetWritePosition() - from), 6u);

    // The list replays whole on the recording context.
    frame.Sync();
    EXPECT_GT(frame.RecordingLog().Entries().size(), 0u);
    device.PopRenderTargets(0);
    frame.Sync();
    backdrop->ReleaseReference();
}

}  // namespace
