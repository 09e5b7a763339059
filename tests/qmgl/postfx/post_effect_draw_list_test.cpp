// The state-preserving draw list of a pass: depth off while its functors
// run, every functor run in order whatever it returns, and exactly the
// states they changed recorded back afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "postfx_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_draw_list.h"
#include "qmgl/postfx/post_effect_functor.h"

namespace {

using namespace qmgl;
using postfxtest::Opcodes;
using testsupport::DecodedCommand;

// A functor that changes render state and reports false.
class StateChanger final : public CPostEffectFunctor {
public:
    std::vector<int>* order = nullptr;
    int id = 0;
    std::vector<std::vector<uint32_t>> commands;
    bool Execute(CPostEffectParameterSet*, CGraphicsDevice* device, CPostEffectPackage*) override
    {
        order->push_back(id);
        for (const std::vector<uint32_t>& words : commands)
            device->RecordStateCommand(words.data(), static_cast<uint32_t>(words.size()));
        if (id == 2)
            device->SetScissorRect(S_RECT{1, 2, 3, 4});
        return false;
    }
};

TEST(PostEffectDrawList, RunsEveryFunctorAndRestoresWhatChanged)
{
    postfxtest::SystemRig rig;
    CGraphicsDevice& device = rig.Device();
    CTexture* target = device.CreateRenderTarget(64, 32, 1, 0, 0, false);
    ASSERT_NE(target, nullptr);
    CRenderTarget* view = target->GetRenderTarget(0);
    ASSERT_TRUE(device.PushRenderTargets(&view, 1, true, 0, 0));

    std::vector<int> order;
    StateChanger first, second;
    first.order = second.order = &order;
    first.id = 1;
    second.id = 2;
    first.commands = {{MakeCommand(DL_SET_BLEND_FUNCTION, 3), MakeBlendFunction(0, 0, 1, 1, 1, 1)},
                      {MakeCommand(DL_SET_ALPHA_TEST, 1)}};
    second.commands = {{MakeCommand(DL_SET_DEPTH_FUNCTION, 6)}, {MakeCommand(DL_SET_SCISSOR_ENABLE, 1)}};
    first.SetReferenceCount(1);
    second.SetReferenceCount(1);

    std::vector<uint8_t> memory(CPostEffectDrawList::ByteSize(3));
    CPostEffectDrawList* list = CPostEffectDrawList::Construct(memory.data(), 3, 3, nullptr);
    ASSERT_NE(list, nullptr);
    list->SetElement(0, &first);
    list->SetElement(2, &second);  // slot 1 stays empty
    EXPECT_EQ(first.GetReferenceCount(), 2);

    const uint32_t blendBefore = device.GetBlendFunction(3);
    const uint64_t depthBefore = device.GetDepthStencilKey();
    const std::vector<DecodedCommand> recorded =
        rig.Recorded([&] { EXPECT_TRUE(list->Draw(nullptr, &device, nullptr)); });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(Opcodes(recorded),
              (std::vector<uint32_t>{// depth off around the pass
                                     DL_SET_DEPTH_WRITE, DL_SET_DEPTH_TEST,
                                     // what the functors recorded
                                     DL_SET_BLEND_FUNCTION, DL_SET_ALPHA_TEST, DL_SET_DEPTH_FUNCTION,
                                     DL_SET_SCISSOR_ENABLE, DL_SET_SCISSOR_RECTS,
                                     // and back
                                     DL_SET_BLEND_FUNCTION, DL_SET_ALPHA_TEST, DL_SET_DEPTH_WRITE, DL_SET_DEPTH_TEST,
                                     DL_SET_DEPTH_FUNCTION, DL_SET_SCISSOR_ENABLE, DL_SET_SCISSOR_RECTS}));
    EXPECT_EQ(recorded[7].argument, 3u);  // target 3's own function
    EXPECT_EQ(device.GetBlendFunction(3), blendBefore);
    EXPECT_EQ(device.GetDepthStencilKey(), depthBefore);
    EXPECT_EQ(recorded.back().payload, (std::vector<uint32_t>{0, 0, 64, 32}));

    // Nothing changes the second time but the depth switches around the pass.
    first.commands.clear();
    second.commands.clear();
    second.id = 3;
    EXPECT_EQ(Opcodes(rig.Recorded([&] { list->Draw(nullptr, &device, nullptr); })),
              (std::vector<uint32_t>{DL_SET_DEPTH_WRITE, DL_SET_DEPTH_TEST, DL_SET_DEPTH_WRITE, DL_SET_DEPTH_TEST}));

    list->ReleaseReference();
    EXPECT_EQ(first.GetReferenceCount(), 1);
    EXPECT_EQ(second.GetReferenceCount(), 1);
    device.PopRenderTargets(1);
    target->ReleaseReference();
}

TEST(PostEffectDrawList, AnEmptyListRecordsNothing)
{
    postfxtest::SystemRig rig;
    std::vector<uint8_t> memory(CPostEffectDrawList::ByteSize(2));
    CPostEffectDrawList* list = CPostEffectDrawList::Construct(memory.data(), 2, 0, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->SetElement(0, nullptr));
    EXPECT_TRUE(rig.Recorded([&] { EXPECT_TRUE(list->Draw(nullptr, &rig.Device(), nullptr)); }).empty());
    EXPECT_EQ(CPostEffectDrawList::Construct(memory.data(), 2, 3, nullptr), nullptr);
    list->ReleaseReference();
}

}  // namespace
