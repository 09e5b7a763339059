#include "menu/mission_select/preview/costume_texture_resource.h"

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "system/resource/graphics_setup_context.h"

namespace Menu {
namespace {

// One mip level, an 8-bit colour target and a 32-bit float depth with
// stencil: formats the draw context accepts for a colour and depth pair.
constexpr int32_t kPreviewMips = 1;
constexpr int32_t kPreviewColourFormat = 9;
constexpr int32_t kPreviewDepthFormat = 108;

void ReleaseTexture(qmgl::CTexture*& texture)
{
    if (texture != nullptr)
        texture->ReleaseReference();
    texture = nullptr;
}

}  // namespace

CostumeTextureResource* CostumeTextureResource::Create()
{
    return System::NewResource<CostumeTextureResource>(System::get_file_handle_allocator());
}

CostumeTextureResource::~CostumeTextureResource()
{
    ReleaseTexture(m_colour);
    ReleaseTexture(m_depth);
}

void CostumeTextureResource::Parse(System::GraphicsSetupContext* renderer)
{
    if (renderer != nullptr && renderer->CanDraw())
        Setup(renderer->GetDevice());
}

void CostumeTextureResource::Setup(qmgl::CGraphicsDevice* device)
{
    if (device == nullptr)
        return;
    qmgl::CTexture* colour = device->CreateRenderTarget(kWidth, kHeight, kPreviewMips, kPreviewColourFormat, 0, false);
    ReleaseTexture(m_colour);
    m_colour = colour;
    qmgl::CTexture* depth = device->CreateRenderTarget(kWidth, kHeight, kPreviewMips, kPreviewDepthFormat, 0, false);
    ReleaseTexture(m_depth);
    m_depth = depth;
    m_ready.store(m_colour != nullptr && m_depth != nullptr, std::memory_order_release);
}

}  // namespace Menu
