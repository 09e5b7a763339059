// Fuzzes the layout font loader: the whole input is a font stream. A loaded
// font is walked: every sub-font's glyphs of the first code units are
// measured and rasterised into a glyph atlas on the GPU stand-in, so that a
// stream the loader accepted can never make a reader leave the copy.
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/glyph_atlas.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_metrics.h"

namespace {

// Code units walked per sub-font.
constexpr uint32_t kWalkedUnits = 512;

using fuzz::Check;

qmgl::CGraphicsDevice* N1gFontDevice()
{
    static qmgl::CGraphicsDevice* device = [] {
        static uint8_t block[8 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM engineParams;
        engineParams.fileSystem.flags = 0;
        qmgl::CEngineContext::Create(block, sizeof(block), &engineParams);
        host::gpu::Device* hostDevice = nullptr;
        host::gpu::Context* immediate = nullptr;
        host::gpu::CreateDevice(nullptr, host::gpu::DriverType::Hardware, 0, nullptr, 0, &hostDevice, nullptr,
                                &immediate);
        qmgl::S_GRAPHICS_DEVICE_PARAM params;
        params.hostDevice = hostDevice;
        params.hostImmediateContext = immediate;
        qmgl::CGraphicsDevice* made = qmgl::CGraphicsDevice::GetOrCreate(&params, nullptr);
        if (made != nullptr)
            made->UseHostDevice();
        return made;
    }();
    return device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::CGraphicsDevice* device = N1gFontDevice();
    Check(device != nullptr);
    static qmgl::CTexture* texture = device->CreateTexture2D(256, 256, 1, 1, 1);
    Check(texture != nullptr);

    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::scl::CN1GFont* font = qmgl::scl::LoadN1GFont(&stream, nullptr);
    if (font == nullptr)
        return 0;
    Check(font->GetStreamSize() >= 32);
    qmgl::scl::CGlyphAtlas* atlas = qmgl::scl::CGlyphAtlas::Create(font, 1024, nullptr, 1, true);
    Check(atlas != nullptr);
    atlas->SetTextures(texture, nullptr, nullptr);
    const uint32_t subFonts = font->GetSubFontCount() == 0 ? 1 : font->GetSubFontCount();
    for (uint32_t sub = 0; sub < subFonts; ++sub) {
        char16_t units[kWalkedUnits + 1] = {};
        int32_t fonts[kWalkedUnits + 1] = {};
        for (uint32_t n = 0; n < kWalkedUnits; ++n) {
            units[n] = static_cast<char16_t>(n + 1);
            fonts[n] = static_cast<int32_t>(sub);
        }
        qmgl::scl::MeasureText(units, fonts, font, 1.0f, 1, 1.0f, false);
        qmgl::scl::GetFontLineHeight(font, sub, 1.0f, 0);
        atlas->SelectFont(sub, sub);
        Check(atlas->Lock());
        for (uint32_t n = 0; n < kWalkedUnits; ++n)
            atlas->GetGlyphSlot(n + 1);
        atlas->Clear();
        atlas->Unlock();
    }
    atlas->ReleaseReference();
    font->ReleaseReference();
    return 0;
}
