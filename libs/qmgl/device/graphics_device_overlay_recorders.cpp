// The recorded operations the overlay passes need: the final blit, the
// statistics text and the text console. Each writes the words its opcode's
// handler reads; the target stack they push on is the device's recorded one
// (the stack alone: nothing is bound on the device context here).
#include <cstring>

#include "qmgl/device/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/target_stack_entry.h"
#include "qmgl/device/texture.h"

namespace qmgl {
namespace {

uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

// Words of a one-target push with its viewport reset: command, w1, colour,
// depth, depth target (2), colour target (2).
constexpr uint32_t kOverlayPushWords = 8;

}  // namespace

bool CGraphicsDevice::RecordOverlayPush(CRenderTarget* colorTarget)
{
    if (colorTarget == nullptr || PushTargetStack(&colorTarget, nullptr, 1) == nullptr)
        return false;
    uint32_t* words = ReserveCommand(kOverlayPushWords);
    if (words == nullptr) {
        // The recorded stack follows the list: without the command, no push.
        PopTargetStack();
        return false;
    }
    words[0] = DL_PUSH_TARGETS;
    words[1] = 1u | 1u << 8;  // one target, viewport reset, no clear, stencil 0
    words[2] = 0;
    words[3] = FloatWord(1.0f);
    StorePointer(words + 4, nullptr);
    StorePointer(words + 6, colorTarget);
    return true;
}

void CGraphicsDevice::RecordOverlayPop()
{
    PopTargetStack();
    uint32_t* words = ReserveCommand(2);
    if (words == nullptr)
        return;
    words[0] = DL_POP_TARGETS;
    words[1] = 0;
}

bool CGraphicsDevice::RecordOverlayBegin2D()
{
    if (m_2dVertexShader == nullptr)
        return false;
    uint32_t* words = ReserveCommand(1);
    if (words == nullptr)
        return false;
    words[0] = DL_BEGIN_2D;
    m_recorded2DMode = true;
    return true;
}

void CGraphicsDevice::RecordOverlayEnd2D()
{
    if (!m_recorded2DMode)
        return;
    m_recorded2DMode = false;
    uint32_t* words = ReserveCommand(1);
    if (words != nullptr)
        words[0] = DL_END_2D;
}

void CGraphicsDevice::RecordOverlayQuad(const float position[4], const float texture[4], uint32_t colour,
                                        float depth)
{
    uint32_t* words = ReserveCommand(11);
    if (words == nullptr)
        return;
    words[0] = DL_QUAD;
    for (uint32_t n = 0; n < 4; ++n) {
        words[1 + n] = FloatWord(position[n]);
        words[5 + n] = FloatWord(texture[n]);
    }
    words[9] = colour;
    words[10] = FloatWord(depth);
    CountDrawCommand();
}

void CGraphicsDevice::RecordOverlayLine(float x0, float y0, float x1, float y1, uint32_t colour, float depth)
{
    uint32_t* words = ReserveCommand(7);
    if (words == nullptr)
        return;
    const uint32_t line[7] = {DL_LINE,   FloatWord(x0), FloatWord(y0),   FloatWord(x1),
                              FloatWord(y1), colour,   FloatWord(depth)};
    std::memcpy(words, line, sizeof(line));
    CountDrawCommand();
}

void CGraphicsDevice::RecordOverlayPixelTexture(host::gpu::ShaderResourceView* view, uint64_t samplerKey,
                                                const void* resource)
{
    if (view == m_recordedPixelView0 && samplerKey == m_recordedPixelKey0)
        return;
    uint32_t* words = ReserveCommand(5);
    if (words == nullptr)
        return;
    words[0] = MakeCommand(DL_SET_TEXTURE, kStagePixel);  // stage 4, slot 0
    words[1] = static_cast<uint32_t>(samplerKey);
    words[2] = static_cast<uint32_t>(samplerKey >> 32);
    StorePointer(words + 3, view);
    m_recordedPixelView0 = view;
    m_recordedPixelKey0 = samplerKey;
    m_recordedPixelResource0 = resource;
}

void CGraphicsDevice::RecordOverlayTextureFromList(CTextureSet* set, int32_t row)
{
    const S_TEXTURE* texture =
        set != nullptr && row >= 0 ? set->GetTexture(static_cast<uint32_t>(row)) : nullptr;
    if (texture == nullptr) {
        RecordOverlayPixelTexture(nullptr, kUnusedSamplerKey, nullptr);
        return;
    }
    host::gpu::ShaderResourceView* view = texture->IsSrgb() ? texture->srgbView : texture->shaderView;
    const uint64_t key = texture->sampler0 | static_cast<uint64_t>(texture->sampler1) << 16;
    RecordOverlayPixelTexture(view, key, texture->resource);
}

void CGraphicsDevice::ForgetRecordedOverlayTexture()
{
    m_recordedPixelView0 = nullptr;
    m_recordedPixelKey0 = kUnusedSamplerKey;
    m_recordedPixelResource0 = nullptr;
}

}  // namespace qmgl
