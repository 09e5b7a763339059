#include "qmgl/scl/geometry/layout_render_settings.h"

#include "qmgl/device/texture/texture.h"

namespace qmgl::scl {

namespace {

CTexture* g_sharedFilterTextures[kSharedFilterTextureCount] = {};  // counted

}  // namespace

CLayoutRenderSettings& GetLayoutRenderSettings()
{
    static CLayoutRenderSettings settings;
    return settings;
}

bool SetSharedFilterTexture(uint32_t slot, CTexture* texture)
{
    if (slot >= kSharedFilterTextureCount)
        return false;
    if (texture != nullptr)
        texture->AddReference();
    CTexture* previous = g_sharedFilterTextures[slot];
    g_sharedFilterTextures[slot] = texture;
    if (previous != nullptr)
        previous->ReleaseReference();
    return true;
}

CTexture* GetSharedFilterTexture(uint32_t slot)
{
    return slot < kSharedFilterTextureCount ? g_sharedFilterTextures[slot] : nullptr;
}

void ReleaseSharedFilterTextures()
{
    for (uint32_t slot = 0; slot < kSharedFilterTextureCount; ++slot)
        SetSharedFilterTexture(slot, nullptr);
}

}  // namespace qmgl::scl
