// The render side of the post-effect manager: the renderer's set-up flag
// and the shared texture.
#include <atomic>

#include "graphics/postfx/post_effect_manager.h"
#include "qmgl/device/texture/texture.h"

namespace Graphics {
namespace {

std::atomic<bool> g_rendererReady{false};
// Render thread only.
qmgl::CTexture* g_sharedTexture = nullptr;

}  // namespace

void PostEffect::InitializeForRenderer(Renderer* /*renderer*/)
{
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
