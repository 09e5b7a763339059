// Binding recorders: a binding equal to the recorded one writes nothing,
// constant-buffer contents travel once per change, the unbind of everything
// needs an empty stack, and pipeline statistics go through the fence list
// once per column and frame.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "../dispatcher_test_rig.h"
#include "../frame_test_rig.h"
#include "host/gpu/resource/resource_desc.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "host/gpu/context/context.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"

namespace {

using namespace qmgl;
using devicetest::FrameRig;
using host::gpu::Call;

// Words `action` records.
std::vector<uint32_t> Recorded(CGraphicsDevice& device, const std::function<void()>& action)
{
    const uint32_t* from = device.GetWritePosition();
    action();
    return std::vector<uint32_t>(from, device.GetWritePosition());
}

TEST(RecordBindings, BindingsEqualToTheRecordedOnesWriteNothing)
{
    FrameRig r;
    CGraphicsDevice& device = *r.device;
    CTexture* first = device.CreateTexture2D(16, 16, 1, 1, 0);
    CTexture* second = device.CreateTexture2D(16, 16, 1, 1, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Another record that shares the first one's view and sampler key.
    S_TEXTURE twin = first->Record();
    twin.resource = second->Record().resource;
    // A material whose view table holds the second texture's view at entry 1.
    host::gpu::ShaderResourceView* const views[2] = {nullptr, second->Record().shaderView};
    const S_MATERIAL_TEXTURE material{first->Record(), views, 2};
    const S_MATERIAL_TEXTURE noTable{first->Record(), nullptr, 0};
    uint8_t vertices[64] = {};
    CVertexBuffer* buffer = device.CreateVertexBuffer(vertices, sizeof(vertices), 0);
    ASSERT_NE(buffer, nullptr);
    struct Case {
        const char* name;
        std::function<void()> action;
        size_t words;
    };
    const Case cases[] = {
        {"texture", [&] { device.SetPixelTexture(2, &first->Record()); }, 5},
        {"same texture", [&] { device.SetPixelTexture(2, &first->Record()); }, 0},
        {"record sharing view and key", [&] { device.SetStageTexture(kStagePixel, 2, &twin); }, 0},
        {"other texture", [&] { device.SetPixelTexture(2, &second->Record()); }, 5},
        {"another stage", [&] { device.SetStageTexture(kStageVertex, 2, &second->Record()); }, 5},
        {"unbind", [&] { device.SetPixelTexture(2, nullptr); }, 5},
        {"unbind again", [&] { device.SetPixelTexture(2, nullptr); }, 0},
        {"material view", [&] { device.SetStageTextureWithView(kStagePixel, 2, &material, 1); }, 5},
        {"same material view", [&] { device.SetStageTextureWithView(kStagePixel, 2, &material, 1); }, 0},
        {"empty table entry", [&] { device.SetStageTextureWithView(kStagePixel, 2, &material, 0); }, 0},
        {"entry past the table", [&] { device.SetStageTextureWithView(kStagePixel, 2, &material, 2); }, 0},
        {"no view table", [&] { device.SetStageTextureWithView(kStagePixel, 2, &noTable, 0); }, 0},
        {"unbind the material", [&] { device.SetPixelTexture(2, nullptr); }, 5},
        {"slot past 15", [&] { device.SetPixelTexture(16, &first->Record()); }, 0},
        {"vertex buffer", [&] { device.BindVertexBuffer(1, buffer, 16, 0); }, 4},
        {"same vertex buffer", [&] { device.BindVertexBuffer(1, buffer, 16, 0); }, 0},
        {"other offset", [&] { device.BindVertexBuffer(1, buffer, 16, 32); }, 4},
        {"no vertex buffer", [&] { device.BindVertexBuffer(1, nullptr, 0, 0); }, 4},
        {"slot past 31", [&] { device.BindVertexBuffer(32, buffer, 16, 0); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Recorded(device, c.action).size(), c.words) << c.name;
    // The recorded words are what the replay binds.
    r.Sync();
    const std::vector<uint32_t> words = Recorded(device, [&] { device.SetPixelTexture(4, &first->Record()); });
    r.Sync();
    ASSERT_EQ(words.size(), 5u);
    EXPECT_EQ(words[0], MakeCommand(DL_SET_TEXTURE, kStagePixel | 4 << 8));
    EXPECT_EQ(LoadPointer<host::gpu::ShaderResourceView>(&words[3]), first->Record().shaderView);
    EXPECT_EQ(r.Recording().GetSamplerKey(kStagePixel, 4), words[1] | static_cast<uint64_t>(words[2]) << 32);
    device.SetPixelTexture(4, nullptr);
    r.Sync();
    buffer->ReleaseReference();
    first->ReleaseReference();
    second->ReleaseReference();
}

TEST(RecordBindings, BufferViewsPastTheCachedSlotsAreRecordedEveryTime)
{
    FrameRig r;
    CGraphicsDevice& device = *r.device;
    CGpuBuffer* buffer = device.CreateTypedBuffer(nullptr, 64, 2, 0, host::gpu::kBindShaderResource, false);
    ASSERT_NE(buffer, nullptr);
    const uint32_t bound = MakeCommand(DL_SET_SHADER_RESOURCE, kStagePixel | 19u << 8);
    // Slot 19 has no shadow: each bind is a command (once nothing was recorded there).
    for (int n = 0; n < 2; ++n) {
        const std::vector<uint32_t> words = Recorded(device, [&] { device.SetStageBufferView(kStagePixel, 19, buffer); });
        ASSERT_EQ(words.size(), 3u) << n;
        EXPECT_EQ(words[0], bound);
        EXPECT_EQ(LoadPointer<const void>(words.data() + 1), buffer->GetShaderView());
    }
    const std::vector<uint32_t> unbind = Recorded(device, [&] { device.SetStageBufferView(kStageCompute, 127, nullptr); });
    ASSERT_EQ(unbind.size(), 3u);
    EXPECT_EQ(LoadPointer<const void>(unbind.data() + 1), nullptr);
    EXPECT_TRUE(Recorded(device, [&] { device.SetStageBufferView(kStagePixel, 128, buffer); }).empty())
        << "past the device's 128 resource slots";
    buffer->ReleaseReference();
}

TEST(RecordBindings, ConstantBufferContentsTravelOncePerChange)
{
    FrameRig r;
    CGraphicsDevice& device = *r.device;
    CConstantBuffer* buffer = device.CreateConstantBuffer(nullptr, 32);
    ASSERT_NE(buffer, nullptr);
    uint8_t* copy = nullptr;
    ASSERT_EQ(buffer->Lock(&copy, 1), 32u);
    copy[0] = 1;
    copy[1] = 2;
    copy[2] = 3;
    buffer->Unlock();
    const uint32_t withContents = DL_SET_CONSTANT_BUFFER | 2u << 16 | kStagePixel << 24 | kConstantBufferContentsFlag;
    std::vector<uint32_t> words = Recorded(device, [&] { device.SetConstantBuffer(kStagePixel, 2, buffer); });
    ASSERT_EQ(words.size(), 3u + 8u);
    EXPECT_EQ(words[0], withContents);
    EXPECT_EQ(words[3] & 0xFFFFFF, 0x030201u);
    // Unchanged: bound again, without contents.
    words = Recorded(device, [&] { device.SetConstantBuffer(kStagePixel, 2, buffer); });
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], withContents & ~kConstantBufferContentsFlag);
    // A lock changes the copy: the new contents travel.
    ASSERT_EQ(buffer->Lock(&copy, 1), 32u);
    copy[0] = 0x55;
    buffer->Unlock();
    words = Recorded(device, [&] { device.SetConstantBuffer(kStagePixel, 2, buffer); });
    ASSERT_EQ(words.size(), 11u);
    EXPECT_EQ(words[3] & 0xFF, 0x55u);
    r.Sync();
    // The replay uploaded the last contents into the device buffer.
    EXPECT_GT(r.RecordingLog().Count(Call::Map), 0u);
    device.SetConstantBuffer(kStagePixel, 2, nullptr);
    r.Sync();
    buffer->ReleaseReference();
}

TEST(RecordBindings, UnbindAllNeedsAnEmptyStackAndUnbindsOnlyWhatIsBound)
{
    FrameRig r;
    CGraphicsDevice& device = *r.device;
    ASSERT_TRUE(device.BeginScene(0, 0, 1.0f, 0));
    EXPECT_FALSE(device.RecordUnbindAll());
    device.EndScene(0);
    device.Present(nullptr);
    // Nothing is recorded as bound after a frame: only the 2D shader index moves.
    device.Set2DPixelShader(3, nullptr);
    std::vector<uint32_t> words = Recorded(device, [&] { EXPECT_TRUE(device.RecordUnbindAll()); });
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], MakeCommand(DL_SET_2D_PIXEL_SHADER, 0));
    CTexture* texture = device.CreateTexture2D(8, 8, 1, 1, 0);
    ASSERT_NE(texture, nullptr);
    device.SetPixelTexture(7, &texture->Record());
    device.CGraphicsContext::SetVertexShader(device.Get2DVertexShader());
    words = Recorded(device, [&] { EXPECT_TRUE(device.RecordUnbindAll()); });
    // The vertex shader and pixel texture 7, nothing else.
    ASSERT_EQ(words.size(), 3u + 5u);
    EXPECT_EQ(words[0], static_cast<uint32_t>(DL_SET_VERTEX_SHADER));
    EXPECT_EQ(words[3], MakeCommand(DL_SET_TEXTURE, kStagePixel | 7 << 8));
    EXPECT_EQ(device.GetVertexShader(), nullptr);
    EXPECT_TRUE(Recorded(device, [&] { device.RecordUnbindAll(); }).empty());
    r.Sync();
    device.GetHostContext()->ClearState();
    texture->ReleaseReference();
}

TEST(RecordBindings, PipelineStatisticsGoThroughTheFenceListOncePerColumn)
{
    S_CONTEXT_DESC desc;
    desc.pipelineStatisticsPerFrame = 2;
    FrameRig r(&desc);
    CGraphicsDevice& device = *r.device;
    ASSERT_TRUE(device.BeginScene(0, 0, 1.0f, 0));
    EXPECT_FALSE(device.EndPipelineStatistics(0));  // not begun
    const uint32_t fences = device.GetFenceCount();
    EXPECT_TRUE(device.BeginPipelineStatistics(0));
    EXPECT_FALSE(device.BeginPipelineStatistics(0));
    EXPECT_FALSE(device.BeginPipelineStatistics(2));
    EXPECT_TRUE(device.EndPipelineStatistics(0));
    EXPECT_FALSE(device.EndPipelineStatistics(0));
    const S_DL_FENCE_ENTRY* entries = device.GetFenceEntries();
    std::vector<int32_t> kinds;
    for (uint32_t n = fences; n < device.GetFenceCount(); ++n)
        kinds.push_back(entries[n].kind);
    // Each query follows the command list of what was recorded before it.
    EXPECT_EQ(kinds, (std::vector<int32_t>{kFenceCommandList, kFenceStatisticsBegin, kFenceStatisticsEnd}));
    r.ImmediateLog().Clear();
    device.EndScene(0);
    device.Present(nullptr);
    EXPECT_EQ(r.ImmediateLog().Count(Call::BeginQuery), 2u);  // the statistics and the frame timing
}

}  // namespace

namespace {

TEST(RecordBindings, TextureAsAnotherFormatMakesItsViewOnceAndRecordsNothingWithoutOne)
{
    FrameRig r;
    CGraphicsDevice& device = *r.device;
    CTexture* texture = device.CreateTexture2D(16, 16, 1, 1, 0);  // a BGRA colour texture
    ASSERT_NE(texture, nullptr);
    S_TEXTURE& record = texture->Record();
    const uint64_t views = r.rig.hostDevice->Log().Count(Call::CreateShaderResourceView);
    // Its own format: the plain binding.
    std::vector<uint32_t> words = Recorded(device, [&] { device.SetStageTextureAsFormat(kStagePixel, 0, &record, 1); });
    ASSERT_EQ(words.size(), 5u);
    EXPECT_EQ(LoadPointer<host::gpu::ShaderResourceView>(&words[3]), record.shaderView);
    // Another format of the same family: one view, kept on the record and reused.
    words = Recorded(device, [&] { device.SetStageTextureAsFormat(kStagePixel, 1, &record, 10); });
    ASSERT_EQ(words.size(), 5u);
    ASSERT_NE(record.alternateView, nullptr);
    EXPECT_EQ(record.alternateFormat, 10);
    EXPECT_EQ(LoadPointer<host::gpu::ShaderResourceView>(&words[3]), record.alternateView);
    device.SetStageTextureAsFormat(kStagePixel, 2, &record, 10);
    EXPECT_EQ(r.rig.hostDevice->Log().Count(Call::CreateShaderResourceView), views + 1);
    // A format the resource cannot be seen as: no view, nothing bound at slot 3.
    // (The old view goes only after the dispatcher passed a list marker, and
    // the slots that held it, 1 and 2, are unbound first.)
    words = Recorded(device, [&] { device.SetStageTextureAsFormat(kStagePixel, 3, &record, 2); });
    std::vector<uint32_t> unbound;
    for (size_t at = 0; at < words.size(); at += DisplayListCommandLength(&words[at], words.size() - at)) {
        if (CommandOpcode(words[at]) != DL_SET_TEXTURE)
            continue;
        EXPECT_EQ(LoadPointer<host::gpu::ShaderResourceView>(&words[at + 3]), nullptr);
        unbound.push_back(CommandArgHi(words[at]));
    }
    EXPECT_EQ(unbound, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(r.Recording().GetSamplerKey(kStagePixel, 3), kUnusedSamplerKey);
    EXPECT_EQ(record.alternateView, nullptr);
    EXPECT_EQ(record.alternateFormat, 125);
    for (uint32_t slot = 0; slot < 3; ++slot)
        device.SetPixelTexture(slot, nullptr);
    r.Sync();
    texture->ReleaseReference();
}

}  // namespace

namespace {

// A view the texture gives up must leave the recorded bindings first: a new
// command list starts by re-issuing what its context holds bound, and would
// issue the freed view again.
TEST(RecordBindings, AnAlternateViewGivenUpLeavesTheRecordedBindings)
{
    FrameRig r;
    CGraphicsDevice& device = *r.device;
    CTexture* texture = device.CreateTexture2D(16, 16, 1, 1, 0);  // a BGRA colour texture
    ASSERT_NE(texture, nullptr);
    S_TEXTURE& record = texture->Record();
    device.SetStageTextureAsFormat(kStagePixel, 0, &record, 10);
    ASSERT_NE(record.alternateView, nullptr);
    const uint64_t oldId = record.alternateView->GetObjectId();
    // A format the resource cannot be seen as: the old view goes, nothing new is bound.
    device.SetStageTextureAsFormat(kStagePixel, 1, &record, 2);
    ASSERT_EQ(record.alternateView, nullptr);
    r.Sync();
    EXPECT_EQ(device.GetSamplerKey(kStagePixel, 0), kUnusedSamplerKey);
    EXPECT_EQ(r.Recording().GetSamplerKey(kStagePixel, 0), kUnusedSamplerKey);

    r.RecordingLog().Clear();
    device.SubmitDisplayList(true);
    device.SetPixelTexture(3, &record);
    devicetest::EndFrame(device, 1);
    const auto issued = r.RecordingLog().Entries(Call::SetShaderResources);
    EXPECT_FALSE(issued.empty());
    for (const host::gpu::CallRecord& entry : issued)
        EXPECT_NE(entry.object, oldId);
    device.SetPixelTexture(3, nullptr);
    r.Sync();
    texture->ReleaseReference();
}

}  // namespace
