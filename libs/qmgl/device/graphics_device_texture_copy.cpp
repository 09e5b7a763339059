// Copy of a whole texture over colour target 0 of the recorded top set, as the
// frame renderer and the screen capture use it between a push and a pop. The
// state commands are written only where the recorded state differs, so a
// repeated copy of the same texture records the 2D begin, the quad and the 2D
// end alone.
#include <bit>

#include "qmgl/device/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/render_target.h"
#include "qmgl/device/texture.h"

namespace qmgl {
namespace {

// Texture rgb times the vertex colour, vertex alpha: with opaque white, a copy.
constexpr uint32_t kCopyPixelShader = 1;
// Opaque white (red in bits 0-7).
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// Command, 64-bit sampler key, 64-bit view.
constexpr uint32_t kSetTextureWords = 5;
// Command, position rectangle, texture rectangle, colour, depth.
constexpr uint32_t kQuadWords = 11;

}  // namespace

void CGraphicsDevice::DrawTextureToTarget(CTextureObject* texture)
{
    // The callers always push a set with a colour target first; without one
    // there is no size for the quad, so nothing at all is recorded.
    CRenderTarget* target = CGraphicsContext::GetRenderTarget(0);
    if (target == nullptr)
        return;
    // Without room for the 2D begin there is no list to record into.
    uint32_t* begin = ReserveCommand(1);
    if (begin == nullptr)
        return;
    begin[0] = MakeCommand(DL_BEGIN_2D, 0);

    Set2DPixelShader(kCopyPixelShader, nullptr);

    const uint32_t blendOff = MakeCommand(DL_SET_BLEND_ENABLE, 0);  // target 0, off
    RecordStateCommand(&blendOff, 1);

    // Pixel slot 0: the record's selected view with its own sampler key; no
    // texture unbinds (no view, key with all bits set).
    host::gpu::ShaderResourceView* view = nullptr;
    uint64_t key = kUnusedSamplerKey;
    if (texture != nullptr) {
        view = SelectedShaderView(texture->Record());
        key = RecordSamplerKey(texture->Record());
    }
    StageBindings& pixel = m_stages[kStagePixel];
    if (pixel.views[0] != view || pixel.samplerKeys[0] != key) {
        uint32_t* words = ReserveCommand(kSetTextureWords);
        if (words != nullptr) {
            words[0] = MakeCommand(DL_SET_TEXTURE, kStagePixel);  // stage in bits 16-23, slot 0 in bits 24-31
            words[1] = static_cast<uint32_t>(key);
            words[2] = static_cast<uint32_t>(key >> 32);
            StorePointer(words + 3, view);
            pixel.views[0] = view;
            pixel.samplerKeys[0] = key;
        }
    }

    uint32_t* quad = ReserveCommand(kQuadWords);
    if (quad != nullptr) {
        quad[0] = MakeCommand(DL_QUAD, 0);
        const float rect[8] = {0.0f, 0.0f, static_cast<float>(target->GetWidth()),
                               static_cast<float>(target->GetHeight()), 0.0f, 0.0f, 1.0f, 1.0f};
        for (uint32_t n = 0; n < 8; ++n)
            quad[1 + n] = std::bit_cast<uint32_t>(rect[n]);
        quad[9] = kOpaqueWhite;
        quad[10] = std::bit_cast<uint32_t>(0.0f);
        CountDrawCommand();
    }

    if (uint32_t* end = ReserveCommand(1); end != nullptr)
        end[0] = MakeCommand(DL_END_2D, 0);
}

}  // namespace qmgl
