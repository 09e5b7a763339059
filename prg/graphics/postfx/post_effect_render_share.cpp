// The render side of the post-effect manager: the renderer's set-up flag
// and the shared texture.
#include <atomic>

#include "graphics/postfx/post_effect_manager.h"
#include "graphics/renderer.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace Graphics {
namespace {

std::atomic<bool> g_rendererReady{false};
// Render thread only.
qmgl::CTexture* g_sharedTexture = nullptr;

}  // namespace

// The photo-mode copy draws the scene's LDR image whole into the shared
// texture, so the texture takes that image's size and format; a resize
// makes it anew at the new size.
void PostEffect::InitializeForRenderer(Renderer* renderer)
{
    qmgl::CTexture* made = nullptr;
    const qmgl::CTexture* source = renderer != nullptr ? renderer->GetLdrSceneTarget() : nullptr;
    qmgl::CGraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    if (source != nullptr && device != nullptr) {
        const qmgl::S_TEXTURE& shape = source->Record();
        made = device->CreateRenderTarget(shape.width, shape.height, 1, shape.EngineFormat(), 0,
                                          shape.srgbView != nullptr);
    }
    SetSharedTexture(made);
    if (made != nullptr)
        made->ReleaseReference();
    g_rendererReady.store(true, std::memory_order_release);
}

bool PostEffect::IsInitialized()
{
    return g_rendererReady.load(std::memory_order_acquire);
}

qmgl::CTexture* PostEffect::GetSharedTexture()
{
    return g_sharedTexture;
}

void PostEffect::SetSharedTexture(qmgl::CTexture* texture)
{
    if (texture != nullptr)
        texture->AddReference();
    if (g_sharedTexture != nullptr)
        g_sharedTexture->ReleaseReference();
    g_sharedTexture = texture;
}

void ReleasePostEffectManager()
{
    PostEffect::SetSharedTexture(nullptr);
    g_rendererReady.store(false, std::memory_order_release);
}

}  // namespace Graphics
