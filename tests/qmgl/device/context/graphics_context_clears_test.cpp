#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "device_2d_rig.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/core/file/stream/output_stream.h"
#include "qmgl/device/display_list/display_list_handlers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"

namespace {

using devicetest::Rig2D;
using host::gpu::Call;

class ByteSink final : public qmgl::COutputStream {
public:
    bool WriteByte(uint8_t byte) override
    {
        bytes.push_back(byte);
        return true;
    }
    std::vector<uint8_t> bytes;
};

constexpr uint32_t kColourBit = 0x1, kDepthBit = 0x10;

TEST(Clears, AWholeClearFillsEveryPixelAndReadBackPadsEachRow)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    r.Log().Clear();
    r.device->Clear(kColourBit, 0x80FF4020u, 1.0f, 0);  // red 0x20, green 0x40, blue 0xFF, alpha 0x80
    EXPECT_EQ(r.Log().Count(Call::ClearRenderTargetView), 1u);
    EXPECT_EQ(r.Log().Count(Call::DrawIndexed), 0u);

    struct Case {
        uint32_t bytesPerRow;
        uint32_t copied;  // bytes of the row itself
    };
    const Case cases[] = {{64 * 4 + 12, 64 * 4}, {64 * 4, 64 * 4}, {10, 10}};
    for (const Case& c : cases) {
        ByteSink sink;
        ASSERT_EQ(r.device->ReadTargetPixels(&sink, 0, c.bytesPerRow), uint64_t{c.bytesPerRow} * 32)
            << c.bytesPerRow;
        ASSERT_EQ(sink.bytes.size(), size_t{c.bytesPerRow} * 32);
        for (uint32_t row = 0; row < 32; row += 31) {
            const uint8_t* at = sink.bytes.data() + size_t{row} * c.bytesPerRow;
            const uint8_t texel[4] = {0xFF, 0x40, 0x20, 0x80};  // the back buffer keeps blue first
            for (uint32_t n = 0; n < c.copied; ++n)
                ASSERT_EQ(at[n], texel[n % 4]) << c.bytesPerRow << " row " << row << " byte " << n;
            for (uint32_t n = c.copied; n < c.bytesPerRow; ++n)
                ASSERT_EQ(at[n], 0) << "padding " << c.bytesPerRow << " byte " << n;
        }
    }
    ByteSink sink;
    EXPECT_EQ(r.device->ReadTargetPixels(&sink, 1, 256), 0u) << "no colour target 1";
    EXPECT_TRUE(sink.bytes.empty());
}

TEST(Clears, TheViewportAndScissorChooseBetweenTheDeviceClearAndAQuad)
{
    struct Case {
        const char* name;
        qmgl::S_RECT viewport;
        bool scissor;
        qmgl::S_RECT scissorRect;
        uint64_t deviceClears;
        uint64_t quads;
    };
    const Case cases[] = {
        {"whole target", {0, 0, 64, 32}, false, {}, 1, 0},
        {"whole target under a covering scissor", {0, 0, 64, 32}, true, {0, 0, 64, 32}, 1, 0},
        {"scissor narrows it", {0, 0, 64, 32}, true, {8, 0, 56, 32}, 0, 1},
        {"partial viewport", {0, 0, 16, 16}, false, {}, 0, 1},
        {"scissor outside the viewport", {0, 0, 64, 32}, true, {0, 0, 0, 32}, 0, 0},
    };
    for (const Case& c : cases) {
        Rig2D r(1024, 64, 32);
        ASSERT_TRUE(r.created && r.pushed);
        const qmgl::S_VIEWPORT viewport{c.viewport.width, c.viewport.height, c.viewport.x, c.viewport.y, 0.0f, 1.0f};
        r.context->SetViewports(1, &viewport);
        r.context->SetScissorRect(c.scissorRect);
        r.device->SetScissorEnable(c.scissor);
        r.Log().Clear();
        r.device->Clear(kColourBit | kDepthBit, 0xFFFFFFFFu, 1.0f, 0);
        EXPECT_EQ(r.Log().Count(Call::ClearRenderTargetView), c.deviceClears) << c.name;
        EXPECT_EQ(r.Log().Count(Call::DrawIndexed), c.quads) << c.name;
    }
}

TEST(Clears, APartialClearDrawsOneQuadAndRestoresTheState)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    const qmgl::S_VIEWPORT viewport{16, 16, 4, 4, 0.0f, 1.0f};
    r.context->SetViewports(1, &viewport);
    r.device->SetBlendEnable(0, true);
    r.device->SetStencilEnable(true);
    r.device->SetStencilFunction(qmgl::kCompareEqual, 7, 0x0F);
    r.device->SetDepthTest(true);
    r.device->SetAlphaTestEnable(true);
    // The immediate context's own setter: the device's recorder of the same
    // name writes the display list instead.
    r.device->qmgl::CGraphicsContext::Set2DPixelShader(3, nullptr);
    const uint64_t blend = r.device->GetBlendKey();
    const uint64_t depthStencil = r.device->GetDepthStencilKey();
    const uint8_t* vertexConstants = r.device->GetConstantShadow(qmgl::kStageVertex, 0);
    std::vector<uint8_t> firstVector;
    if (vertexConstants != nullptr)
        firstVector.assign(vertexConstants, vertexConstants + 16);

    r.Log().Clear();
    r.device->Clear(0x20, 0, 0.0f, 0x55);  // stencil only
    auto draws = r.Log().Entries(Call::DrawIndexed);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[0], 6u) << "one quad";
    EXPECT_EQ(r.Log().Count(Call::ClearDepthStencilView), 0u);
    EXPECT_EQ(r.device->GetBlendKey(), blend);
    EXPECT_EQ(r.device->GetDepthStencilKey(), depthStencil);
    EXPECT_EQ(r.device->Get2DPixelShaderIndex(), 3u);
    EXPECT_FALSE(r.device->Is2D());
    if (vertexConstants != nullptr) {
        EXPECT_EQ(std::memcmp(firstVector.data(), r.device->GetConstantShadow(qmgl::kStageVertex, 0), 16), 0);
    }
}

TEST(Clears, APushWithFlagsClearsTheNewSet)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    qmgl::CRenderTarget* target =
        r.device->CreateTargetOnly(64, 32, r.device->GetBackBufferTarget()->GetEngineFormat(), 0, false);
    ASSERT_NE(target, nullptr);
    r.Log().Clear();
    ASSERT_TRUE(r.device->PushTargetSetWithClear(&target, nullptr, 1, kColourBit, 0xFF0000FFu, 1.0f, 0));
    EXPECT_EQ(r.device->GetRenderTarget(0), target);
    auto clears = r.Log().Entries(Call::ClearRenderTargetView);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].object, target->GetTargetView()->GetObjectId());
    r.device->PopTargets(0);
    EXPECT_EQ(r.device->GetRenderTarget(0), r.device->GetBackBufferTarget());
    EXPECT_FALSE(r.device->PushTargetSetWithClear(&target, nullptr, 9, kColourBit, 0, 1.0f, 0));
    target->ReleaseReference();
}

TEST(Copies, ASameSizeCopyMovesTheRectangleInOneRegionCopy)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    qmgl::CRenderTarget* target =
        r.device->CreateTargetOnly(64, 32, r.device->GetBackBufferTarget()->GetEngineFormat(), 0, false);
    ASSERT_NE(target, nullptr);
    r.device->Clear(kColourBit, 0xFF00FF00u, 1.0f, 0);  // green back buffer
    r.Log().Clear();
    const int32_t from[4] = {0, 0, 8, 4};
    const int32_t to[4] = {56, 28, 64, 32};
    EXPECT_TRUE(r.device->CopyTargetRect(0, from, target, to));
    EXPECT_EQ(r.Log().Count(Call::CopySubresourceRegion), 1u);
    const int32_t half[4] = {0, 0, 4, 2};
    const int32_t outside[4] = {60, 30, 68, 34};
    EXPECT_TRUE(r.device->CopyTargetRect(0, from, target, half)) << "a stretch draws a quad";
    EXPECT_EQ(r.Log().Count(Call::DrawIndexed), 1u);
    EXPECT_FALSE(r.device->CopyTargetRect(0, from, target, outside));
    EXPECT_FALSE(r.device->CopyTargetRect(3, from, target, to)) << "no colour target 3";
    EXPECT_EQ(r.Log().Count(Call::CopySubresourceRegion), 1u);

    // The copied corner reads back green, the rest of the target is untouched.
    ASSERT_TRUE(r.device->PushTargetSet(&target, nullptr, 1, true));
    ByteSink sink;
    ASSERT_EQ(r.device->ReadTargetPixels(&sink, 0, 256), 256u * 32);
    const uint8_t* corner = sink.bytes.data() + 31 * 256 + 63 * 4;
    EXPECT_EQ(corner[1], 0xFF);
    EXPECT_EQ(corner[3], 0xFF);
    EXPECT_EQ(sink.bytes[1], 0x00);
    r.device->PopTargets(0);
    target->ReleaseReference();
}

// The last call of `call` (on `stage`, when given) before entry `end` of the log.
const host::gpu::CallRecord* LastBefore(const std::vector<host::gpu::CallRecord>& entries, size_t end, Call call,
                                        uint8_t stage = 0xFF)
{
    for (size_t n = end; n-- > 0;) {
        if (entries[n].call == call && (stage == 0xFF || entries[n].stage == stage))
            return &entries[n];
    }
    return nullptr;
}

size_t FirstOf(const std::vector<host::gpu::CallRecord>& entries, Call call)
{
    for (size_t n = 0; n < entries.size(); ++n)
        if (entries[n].call == call)
            return n;
    return entries.size();
}

constexpr uint64_t kLinearCopySampler = 5141 | uint64_t{3} << 20;
constexpr uint64_t kPointCopySampler = 21 | uint64_t{3} << 20;

// A copy the region copy cannot make (a different size or sRGB choice) reads
// the source through a cached view, draws one quad into the pushed
// destination with point or linear filtering, and leaves the caller's state
// as it found it.
TEST(Copies, StretchedAndConvertingCopiesDrawOneQuadAndRestoreTheState)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    qmgl::CRenderTarget* back = r.device->GetBackBufferTarget();
    const int32_t format = back->GetEngineFormat();
    qmgl::CRenderTarget* half = r.device->CreateTargetOnly(32, 16, format, 0, false);
    qmgl::CRenderTarget* srgb = r.device->CreateTargetOnly(64, 32, format, 0, true);
    qmgl::CTexture* bound = r.device->CreateTexture2D(4, 4, 2, 0, 0);  // its own sampler key differs
    ASSERT_TRUE(half != nullptr && srgb != nullptr && bound != nullptr);
    const qmgl::S_VIEWPORT viewport{40, 20, 2, 3, 0.0f, 1.0f};
    r.device->qmgl::CGraphicsContext::SetViewports(1, &viewport);
    r.device->BindTexture(qmgl::kStagePixel, 0, &bound->Record());
    r.device->SetBlendEnable(0, true);
    r.device->SetAlphaTestEnable(true);
    const uint64_t blend = r.device->GetBlendKey();
    const uint64_t pixelKey = r.device->GetSamplerKey(qmgl::kStagePixel, 0);

    struct Case {
        const char* name;
        qmgl::CRenderTarget* destination;
        uint64_t samplerKey;
    };
    const Case cases[] = {{"half size", half, kLinearCopySampler}, {"sRGB destination", srgb, kPointCopySampler}};
    for (const Case& c : cases) {
        r.Log().Clear();
        const uint64_t viewsBefore = r.rig.hostDevice->Log().Count(Call::CreateShaderResourceView);
        ASSERT_TRUE(r.device->CopyTargetRect(0, nullptr, c.destination, nullptr)) << c.name;
        const auto entries = r.Log().Entries();
        const size_t draw = FirstOf(entries, Call::DrawIndexed);
        ASSERT_LT(draw, entries.size()) << c.name;
        EXPECT_EQ(entries[draw].args[0], 6u) << c.name;
        EXPECT_EQ(r.Log().Count(Call::DrawIndexed), 1u) << c.name;
        EXPECT_EQ(r.Log().Count(Call::CopySubresourceRegion), 0u) << c.name;
        // At the draw: the destination alone, the source's view at pixel slot 0
        // and the copy sampler.
        const host::gpu::CallRecord* targets = LastBefore(entries, draw, Call::SetRenderTargets);
        ASSERT_NE(targets, nullptr) << c.name;
        EXPECT_EQ(targets->object, c.destination->GetTargetView()->GetObjectId()) << c.name;
        ASSERT_NE(back->GetShaderView(), nullptr) << c.name;
        const host::gpu::CallRecord* view = LastBefore(entries, draw, Call::SetShaderResources, qmgl::kStagePixel);
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(view->object, back->GetShaderView()->GetObjectId()) << c.name;
        const host::gpu::CallRecord* sampler = LastBefore(entries, draw, Call::SetSamplers, qmgl::kStagePixel);
        ASSERT_NE(sampler, nullptr) << c.name;
        EXPECT_EQ(sampler->object, r.device->GetSamplerState(c.samplerKey)->GetObjectId()) << c.name;
        // The back buffer's view is made once and then reused.
        EXPECT_LE(r.rig.hostDevice->Log().Count(Call::CreateShaderResourceView), viewsBefore + 1) << c.name;

        EXPECT_EQ(r.device->qmgl::CGraphicsContext::GetRenderTarget(0), back) << c.name;
        const qmgl::S_VIEWPORT after = r.device->GetViewport(0);
        EXPECT_EQ(after.width, 40) << c.name;
        EXPECT_EQ(after.x, 2) << c.name;
        EXPECT_EQ(r.device->GetHostContext()->State().renderTargets[0].Get(), back->GetTargetView()) << c.name;
        EXPECT_EQ(r.device->GetBlendKey(), blend) << c.name;
        EXPECT_EQ(r.device->GetSamplerKey(qmgl::kStagePixel, 0), pixelKey) << c.name;
        EXPECT_EQ(r.device->GetHostContext()->State().Stage(host::gpu::ShaderStage::Pixel).resources[0].Get(),
                  bound->Record().shaderView)
            << c.name;
        EXPECT_FALSE(r.device->Is2D()) << c.name;
    }
    const uint64_t viewsMade = r.rig.hostDevice->Log().Count(Call::CreateShaderResourceView);
    ASSERT_TRUE(r.device->CopyTargetRect(0, nullptr, half, nullptr));
    EXPECT_EQ(r.rig.hostDevice->Log().Count(Call::CreateShaderResourceView), viewsMade) << "cached view";

    // In 2D mode the copy leaves and re-enters it.
    ASSERT_TRUE(r.device->qmgl::CGraphicsContext::Begin2D());
    ASSERT_TRUE(r.device->CopyTargetRect(0, nullptr, half, nullptr));
    EXPECT_TRUE(r.device->Is2D());
    r.device->qmgl::CGraphicsContext::End2D();

    r.device->BindTexture(qmgl::kStagePixel, 0, nullptr);
    bound->ReleaseReference();
    half->ReleaseReference();
    srgb->ReleaseReference();
}

// A slice of an array target is read through a one-slice array view by the
// device's array-copy program.
TEST(Copies, ASliceOfAnArrayTargetCopiesThroughAnArrayView)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    const int32_t format = r.device->GetBackBufferTarget()->GetEngineFormat();
    qmgl::CTexture* array = r.device->CreateRenderTargetArray(64, 32, 3, 1, format, 0, false, true);
    qmgl::CRenderTarget* destination = r.device->CreateTargetOnly(16, 8, format, 0, false);
    ASSERT_TRUE(array != nullptr && destination != nullptr);
    qmgl::CRenderTarget* slice = array->GetRenderTarget(1 + 2);  // slice 2
    ASSERT_NE(slice, nullptr);
    ASSERT_TRUE(r.device->PushTargetSet(&slice, nullptr, 1, true));
    r.Log().Clear();
    ASSERT_TRUE(r.device->CopyTargetRect(0, nullptr, destination, nullptr));
    EXPECT_EQ(r.Log().Count(Call::DrawIndexed), 1u);
    host::gpu::ShaderResourceView* view = slice->GetShaderView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(slice->IsShaderViewArray());
    EXPECT_EQ(view->GetViewDimension(), host::gpu::ViewDimension::Texture2DArray);
    EXPECT_EQ(view->GetDesc().firstArraySlice, 2u);
    EXPECT_EQ(view->GetDesc().arraySize, 1u);
    EXPECT_EQ(r.device->Get2DPixelShaderIndex(), 0u) << "the caller's 2D program index returns";
    r.device->PopTargets(0);
    destination->ReleaseReference();
    array->ReleaseReference();
}

// A partial depth copy reads the current depth target with the depth-copy
// program and refreshes the readable copies of source and destination.
TEST(Copies, APartialDepthCopyDrawsAndRefreshesBothReadableCopies)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    // Two mips: the copy makes its own one-mip view of the readable copy.
    qmgl::CTexture* source = r.device->CreateRenderTarget(64, 32, 2, qmgl::kEngineFormatD24S8, 0, false);
    qmgl::CTexture* destination = r.device->CreateRenderTarget(32, 16, 1, qmgl::kEngineFormatD24S8, 0, false);
    ASSERT_TRUE(source != nullptr && destination != nullptr);
    ASSERT_NE(destination->GetCopyTexture(), nullptr);
    qmgl::CRenderTarget* back = r.device->GetBackBufferTarget();
    ASSERT_TRUE(r.device->PushTargetSet(&back, source->GetRenderTarget(0), 1, true));
    const uint64_t depthStencil = r.device->GetDepthStencilKey();
    ASSERT_EQ(r.device->qmgl::CGraphicsContext::GetDepthTarget(), source->GetRenderTarget(0));
    r.Log().Clear();
    ASSERT_TRUE(r.device->CopyDepthRect(nullptr, destination->GetRenderTarget(0), nullptr));
    const auto entries = r.Log().Entries();
    const size_t draw = FirstOf(entries, Call::DrawIndexed);
    ASSERT_LT(draw, entries.size());
    const host::gpu::CallRecord* targets = LastBefore(entries, draw, Call::SetRenderTargets);
    ASSERT_NE(targets, nullptr);
    EXPECT_EQ(targets->args[0], 0u) << "a depth-only set";
    uint32_t sourceCopies = 0, destinationCopies = 0;
    for (const host::gpu::CallRecord& copy : r.Log().Entries(Call::CopySubresourceRegion)) {
        sourceCopies += copy.object == source->GetCopyTexture()->GetObjectId();
        destinationCopies += copy.object == destination->GetCopyTexture()->GetObjectId();
    }
    EXPECT_EQ(sourceCopies, 1u);
    EXPECT_EQ(destinationCopies, 1u);
    EXPECT_EQ(r.device->qmgl::CGraphicsContext::GetDepthTarget(), source->GetRenderTarget(0));
    EXPECT_EQ(r.device->GetDepthStencilKey(), depthStencil);
    ASSERT_NE(source->GetRenderTarget(0)->GetShaderView(), nullptr);
    host::gpu::ShaderResourceView* view = source->GetRenderTarget(0)->GetShaderView();
    EXPECT_EQ(view->GetFormat(), host::gpu::Format::R24UnormX8Typeless);
    EXPECT_EQ(view->ResourcePointer(), source->GetCopyTexture());
    EXPECT_EQ(view->GetDesc().mipLevels, 1u);
    r.device->PopTargets(0);
    destination->ReleaseReference();
    source->ReleaseReference();
}

// A partial clear of two colour targets draws the quad into the set, then
// into the second target bound alone, and binds the whole set again.
TEST(Clears, APartialClearOfTwoTargetsDrawsIntoEach)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    qmgl::CRenderTarget* targets[2] = {r.device->GetBackBufferTarget(), nullptr};
    targets[1] = r.device->CreateTargetOnly(64, 32, targets[0]->GetEngineFormat(), 0, false);
    ASSERT_NE(targets[1], nullptr);
    ASSERT_TRUE(r.device->PushTargetSet(targets, nullptr, 2, true));
    const qmgl::S_VIEWPORT viewport{16, 16, 4, 4, 0.0f, 1.0f};
    r.device->qmgl::CGraphicsContext::SetViewports(1, &viewport);
    r.Log().Clear();
    r.device->Clear(kColourBit, 0xFF0000FFu, 1.0f, 0);
    EXPECT_EQ(r.Log().Count(Call::DrawIndexed), 2u);
    const auto entries = r.Log().Entries();
    const size_t first = FirstOf(entries, Call::DrawIndexed);
    size_t second = first + 1;
    while (second < entries.size() && entries[second].call != Call::DrawIndexed)
        ++second;
    ASSERT_LT(second, entries.size());
    const host::gpu::CallRecord* alone = LastBefore(entries, second, Call::SetRenderTargets);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->args[0], 1u);
    EXPECT_EQ(alone->object, targets[1]->GetTargetView()->GetObjectId());
    const host::gpu::CallRecord* rebound = LastBefore(entries, entries.size(), Call::SetRenderTargets);
    EXPECT_EQ(rebound->args[0], 2u);
    EXPECT_EQ(r.device->GetHostContext()->State().renderTargets[1].Get(), targets[1]->GetTargetView());
    r.device->PopTargets(0);
    targets[1]->ReleaseReference();
}

}  // namespace

namespace {

// A per-slice target of an array addresses its own slice: read-back and the
// region copy take the slice's subresource, not the target's number.
TEST(Copies, PerSliceTargetsReadAndCopyTheirOwnSlice)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    const int32_t format = r.device->GetBackBufferTarget()->GetEngineFormat();
    qmgl::CTexture* array = r.device->CreateRenderTargetArray(64, 32, 3, 1, format, 0, false, true);
    qmgl::CRenderTarget* plain = r.device->CreateTargetOnly(64, 32, format, 0, false);
    ASSERT_TRUE(array != nullptr && plain != nullptr);
    // Targets: one over all slices, then one per slice.
    qmgl::CRenderTarget* slices[3] = {array->GetRenderTarget(1), array->GetRenderTarget(2), array->GetRenderTarget(3)};
    // White, grey and green read the same in RGBA and BGRA order.
    const uint32_t colours[3] = {0xFFFFFFFFu, 0xFF808080u, 0xFF00FF00u};
    const std::vector<uint8_t> texels[3] = {
        {0xFF, 0xFF, 0xFF, 0xFF}, {0x80, 0x80, 0x80, 0xFF}, {0x00, 0xFF, 0x00, 0xFF}};
    for (uint32_t n = 0; n < 3; ++n) {
        ASSERT_NE(slices[n], nullptr);
        ASSERT_TRUE(r.device->PushTargetSetWithClear(&slices[n], nullptr, 1, kColourBit, colours[n], 1.0f, 0));
        r.device->PopTargets(0);
    }
    // The top-left texel read back through a target.
    const auto firstTexel = [&r](qmgl::CRenderTarget* target) {
        std::vector<uint8_t> texel;
        if (!r.device->PushTargetSet(&target, nullptr, 1, true))
            return texel;
        ByteSink sink;
        if (r.device->ReadTargetPixels(&sink, 0, 64 * 4) == 64u * 4 * 32)
            texel.assign(sink.bytes.begin(), sink.bytes.begin() + 4);
        r.device->PopTargets(0);
        return texel;
    };
    for (uint32_t n = 0; n < 3; ++n)
        EXPECT_EQ(firstTexel(slices[n]), texels[n]) << "slice " << n;

    ASSERT_TRUE(r.device->PushTargetSet(&slices[2], nullptr, 1, true));
    ASSERT_TRUE(r.device->CopyTargetRect(0, nullptr, plain, nullptr));
    r.device->PopTargets(0);
    EXPECT_EQ(firstTexel(plain), texels[2]);
    plain->ReleaseReference();
    array->ReleaseReference();
}

// The back buffer a recorded callback clears green on the dispatcher's context.
host::gpu::RenderTargetView* g_recordedClearTarget = nullptr;

void ClearGreenWhenReplayed(const qmgl::S_DL_CALLBACK_RECORD& record, uint64_t)
{
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    record.hostContext->ClearRenderTargetView(g_recordedClearTarget, green);
}

TEST(Clears, ReadBackAfterAFenceSeesTheRecordedWorkAndAPlainReadBackDoesNot)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    g_recordedClearTarget =
        static_cast<host::gpu::RenderTargetView*>(r.device->GetBackBufferTarget()->GetTargetView());
    r.device->Clear(kColourBit, 0xFF0000FFu, 1.0f, 0);  // red, on the immediate context at once
    uint32_t* words = r.device->ReserveCommand(5);
    ASSERT_NE(words, nullptr);
    words[0] = qmgl::DL_CALLBACK;
    qmgl::StorePointer(words + 1, reinterpret_cast<const void*>(&ClearGreenWhenReplayed));
    words[3] = 0;
    words[4] = 0;

    const auto firstTexel = [](const ByteSink& sink) {
        return std::vector<uint8_t>(sink.bytes.begin(), sink.bytes.begin() + 4);
    };
    const std::vector<uint8_t> red = {0x00, 0x00, 0xFF, 0xFF}, green = {0x00, 0xFF, 0x00, 0xFF};
    ByteSink before;
    ASSERT_EQ(r.device->ReadTargetPixels(&before, 0, 64 * 4), 64u * 4 * 32);
    EXPECT_EQ(firstTexel(before), red) << "the recorded clear has not run yet";

    ByteSink after;
    ASSERT_EQ(r.device->ReadBackAfterFence(&after, 0, 64 * 4), 64u * 4 * 32);
    EXPECT_EQ(firstTexel(after), green) << "the fence ran everything recorded before the read-back";
    ByteSink none;
    EXPECT_EQ(r.device->ReadBackAfterFence(&none, 1, 256), 0u) << "the read-back's own answer: no target 1";
    r.device->SubmitClosingDisplayList();
    r.device->ExecuteFrameCommandLists(r.device->GetFenceCount(), true, nullptr);
    g_recordedClearTarget = nullptr;
}

}  // namespace
