#include "game/photograph/photograph_textures.h"

#include "game/photograph/photo_info.h"
#include "game/photograph/photograph_manager.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "system/resource/graphics_setup_context.h"

namespace Game::Photograph {
namespace {

// The shader view the display textures are read through.
constexpr uint32_t kDisplayShaderView = 1;

void ReleaseTexture(qmgl::CTexture*& texture)
{
    if (texture != nullptr)
        texture->ReleaseReference();
    texture = nullptr;
}

}  // namespace

uint16_t GridSamplerWord(uint16_t word)
{
    word = static_cast<uint16_t>((word & ~kGridSamplerHighMask) | kGridSamplerHighBits);
    return static_cast<uint16_t>((word & ~kGridSamplerLowMask) | kGridSamplerLowBits);
}

PhotographTextureResource::PhotographTextureResource(PhotographManager* owner)
    : GraphicsResource(nullptr), m_owner(owner)
{
}

PhotographTextureResource::~PhotographTextureResource()
{
    ReleaseTexture(m_photoTarget);
    for (qmgl::CTexture*& texture : m_captures)
        ReleaseTexture(texture);
    for (qmgl::CTexture*& texture : m_details)
        ReleaseTexture(texture);
    for (qmgl::CTexture*& texture : m_grids)
        ReleaseTexture(texture);
}

void PhotographTextureResource::Parse(System::GraphicsSetupContext* renderer)
{
    CreateTextures(renderer != nullptr ? renderer->GetDevice() : nullptr);
}

int32_t PhotographTextureResource::CreateTextures(qmgl::CGraphicsDevice* device)
{
    if (device == nullptr)
        return 0;
    PhotographLock lock(m_owner);
    m_photoTarget = device->CreateRenderTarget(kPhotoWidth, kPhotoHeight, 1, kPhotoFormat, 0, false);
    for (qmgl::CTexture*& target : m_captures) {
        target = device->CreateRenderTarget(kPhotoWidth, kPhotoHeight, 1, kPhotoFormat, 0, false);
        m_freeCaptures.Push(target);
    }
    for (qmgl::CTexture*& texture : m_details) {
        texture = device->CreateTexture2D(kPhotoWidth, kPhotoHeight, 1, kPhotoFormat, 0);
        if (texture != nullptr)
            texture->SelectShaderView(kDisplayShaderView);
        m_freeDetails.Push(texture);
    }
    for (qmgl::CTexture*& texture : m_grids) {
        texture = device->CreateTexture2D(kPhotoWidth, kPhotoHeight, 1, kPhotoFormat, 0);
        if (texture != nullptr) {
            texture->Record().sampler0 = GridSamplerWord(texture->Record().sampler0);
            texture->SelectShaderView(kDisplayShaderView);
        }
        m_freeGrids.Push(texture);
    }
    return 0;
}

qmgl::CTexture* PhotographTextureResource::PopDisplay(uint8_t kind)
{
    return kind == kGridTexture ? m_freeGrids.Pop() : m_freeDetails.Pop();
}

void PhotographTextureResource::PushDisplay(uint8_t kind, qmgl::CTexture* texture)
{
    if (kind == kGridTexture)
        m_freeGrids.Push(texture);
    else
        m_freeDetails.Push(texture);
}

int32_t PhotographTextureResource::CountFreeDisplays(uint8_t kind) const
{
    return kind == kGridTexture ? m_freeGrids.count : m_freeDetails.count;
}

DecodeTextureResource::DecodeTextureResource(PhotographManager* owner, const ImageBuffer* image, uint8_t kind)
    : GraphicsResource(nullptr), m_owner(owner), m_image(image), m_kind(kind)
{
}

DecodeTextureResource::~DecodeTextureResource()
{
    if (m_owner != nullptr && m_texture != nullptr)
        m_owner->ReturnDisplayTexture(m_kind, m_texture);
    m_texture = nullptr;
}

void DecodeTextureResource::Parse(System::GraphicsSetupContext*)
{
    if (m_owner != nullptr)
        m_texture = m_owner->FillDisplayTexture(m_image, m_kind);
}

void TextureContext::Release()
{
    DecodeTextureResource* resource = m_resource;
    m_resource = nullptr;
    if (resource != nullptr)
        qmgl::CSafeResource::Release(resource);
    if (m_owner != nullptr)
        m_owner->ReturnHandle(this);
}

}  // namespace Game::Photograph
