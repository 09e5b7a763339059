// The late passes in a whole frame: with water, a mirror, two ghosts, every
// switch on and every pipeline shader the effect groups are drawn in the
// frame's order, each under the effect lock and released after it; and the
// update thread records frames (reset, queueing, the end of the update with
// the effect recording) while the render thread draws the frame swapped to
// it before, both through the one lock of the effect rig.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "late_pass_rig.h"
#include "qmgl/core/math/math_constants.h"

namespace {

using latepass::EffectRig;

class OpenCopyShader final : public Graphics::MargeRenderTargetShader {
public:
    bool Begin() override { return true; }
    void End() override {}
    int32_t BeginPasses() override { return 3; }
    void EndPasses() override {}
    bool BeginPass(int32_t) override { return true; }
    void EndPass() override {}
    void ApplyParameters() override {}
};

Math::Matrix44 MirrorJoint()
{
    Math::Matrix44 m = Math::IdentityMatrix();
    m.r[3] = {0, 0, 0.25f, 1};
    return m;
}

TEST(LateFrame, TheEffectGroupsOfAWholeFrameAreDrawnInOrderEachUnderTheLock)
{
    EffectRig rig;
    OpenCopyShader copy;
    rig.frame.shaders[Graphics::kCopyShader] = &copy;
    for (uint8_t& on : rig.frame.switches)
        on = 1;
    rig.Queue(Graphics::kWaterQueue);
    rig.Queue(Graphics::kMirrorQueue);
    rig.frame.mirrorModel = rig.JointedModel(MirrorJoint());
    rig.Queue(Graphics::kGhostQueue);
    rig.Queue(Graphics::kGhostQueue);
    rig.Queue(Graphics::kDeferredQueue);
    rig.Queue(Graphics::kStageQueue);
    rig.Begin();
    rig.frame.Draw3D(&rig.renderer);
    rig.End();
    EXPECT_EQ(rig.GroupBuffers(), (std::vector<int32_t>{3, 5, 0, 1, 4, 2}))
        << "ripple, mirror, effects, shrink, ghost mask, 2D effects";
    for (const testsupport::FrameEffectRig::GroupDraw& d : rig.effects.draws) {
        EXPECT_TRUE(d.locked);
        EXPECT_EQ(d.lightSet, rig.frame.effectLightSet);
    }
    EXPECT_FALSE(rig.effects.IsHeld());
    EXPECT_EQ(rig.Device()->GetTargetStackTop(), 0);
}

TEST(LateFrame, RecordingAndDrawingOnTwoThreadsShareOnlyTheEffectLock)
{
    EffectRig rig;
    // The update side's, the shared and the render side's record.
    Graphics::RenderFrame second;
    Graphics::RenderFrame third;
    Graphics::RenderFrame* update = &second;
    Graphics::RenderFrame* shared = &third;
    Graphics::RenderFrame* render = &rig.frame;
    for (Graphics::RenderFrame* frame : {update, shared})
        frame->CreateEffectBuffers(rig.system, &rig.allocator);
    qmgl::CModelObject* ghost = rig.Model();
    qmgl::CModelObject* character = rig.Model();
    qmgl::CShader* shaders[Graphics::kFrameShaderCount];
    for (int i = 0; i < Graphics::kFrameShaderCount; ++i)
        shaders[i] = rig.frame.shaders[i];
    // The rig's shaders have no program to draw recorded particles with.
    rig.effects.drawItems = false;

    constexpr int kSwaps = 500;
    std::mutex frameLock;
    std::condition_variable handedOver;
    bool produced = false;
    bool stop = false;

    std::thread updater([&] {
        for (int n = 0; n < kSwaps; ++n) {
            update->Reset();
            update->QueueGhostModel(ghost);
            update->QueueModel(character);
            for (auto& list : update->effectLists)
                list.push_back(reinterpret_cast<void*>(uintptr_t{1} + static_cast<uintptr_t>(n)));
            update->EndUpdate();
            std::unique_lock<std::mutex> hold(frameLock);
            handedOver.wait(hold, [&] { return !produced; });
            std::swap(update, shared);
            produced = true;
            handedOver.notify_all();
        }
        std::lock_guard<std::mutex> hold(frameLock);
        stop = true;
        handedOver.notify_all();
    });

    int drawn = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(frameLock);
            handedOver.wait(hold, [&] { return produced || stop; });
            if (!produced)
                break;
            std::swap(render, shared);
            produced = false;
            handedOver.notify_all();
        }
        // The render side's group draws, as the effect passes make them.
        for (int32_t buffer : {0, 1, 4, 2})
            render->DrawEffectGroup(buffer, shaders[Graphics::kEffectShader], render->mainCamera);
        ++drawn;
    }
    updater.join();
    EXPECT_EQ(drawn, kSwaps);
    EXPECT_EQ(rig.effects.recordedItems.load(), kSwaps * Graphics::kEffectListCount);
    EXPECT_EQ(rig.effects.draws.size(), static_cast<size_t>(kSwaps) * 4) << "buffers 0, 1, 4 and 2 each frame";
    for (const testsupport::FrameEffectRig::GroupDraw& d : rig.effects.draws)
        ASSERT_TRUE(d.locked);
    for (Graphics::RenderFrame* frame : {&second, &third}) {
        frame->Reset();
        frame->ReleaseEffectBuffers();
    }
}

}  // namespace
