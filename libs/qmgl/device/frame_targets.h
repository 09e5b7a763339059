// The targets device creation builds around the back buffer: the wrapped
// swap-chain buffer, the off-screen game image and the depth target.
//
// These are the narrow forms creation needs of the texture creators: a
// format hook for the frame formats (used only while no engine format table
// is installed), wrapping a texture as a target, and one-level colour and
// depth targets. Render thread only.
#pragma once
#include <cstdint>

namespace host::gpu {
class Texture2D;
}

namespace qmgl {

class CGraphicsDevice;
class CRenderTarget;
struct S_TEXTURE_FORMATS;

// Formats of the colour (0, 1, 9, 10) and depth (5, 19, 20, 21, 78, 79, 108)
// engine formats; Unknown for every other one. Returns 0.
int32_t FrameFormatHook(S_TEXTURE_FORMATS* out, int32_t engineFormat, void* user);
// The formats of an engine format through the device's format hook, or the
// frame formats above while none is installed.
S_TEXTURE_FORMATS FrameFormatsOf(CGraphicsDevice& device, int32_t engineFormat);
// Engine formats that get depth-stencil views rather than render-target views.
bool IsDepthEngineFormat(int32_t engineFormat);
// Sample counts of the multisample index 0, 1, 2; 0 for any other index.
uint32_t SampleCountOfIndex(int32_t sampleIndex);

// A target over mip 0 of `texture` (render-target or depth-stencil view by
// the format), or null; the texture keeps the caller's reference.
CRenderTarget* WrapTextureAsFrameTarget(CGraphicsDevice& device, int32_t width, int32_t height, int32_t engineFormat,
                                        int32_t sampleIndex, bool srgb, host::gpu::Texture2D* texture);
// A one-level target that shaders can also read (the off-screen game image,
// the depth target made as a render target), or null.
CRenderTarget* CreateFrameRenderTarget(CGraphicsDevice& device, int32_t width, int32_t height, int32_t engineFormat,
                                       int32_t sampleIndex, bool srgb);
// A plain one-level depth texture wrapped as a target, or null. Formats
// outside the depth set get a render-target binding instead.
CRenderTarget* CreateFrameDepthTexture(CGraphicsDevice& device, int32_t width, int32_t height, int32_t engineFormat,
                                       int32_t sampleIndex);

}  // namespace qmgl
