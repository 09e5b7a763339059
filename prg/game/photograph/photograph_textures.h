// The photograph manager's GPU side.
// - PhotographTextureResource: the photo target, the 4 capture targets and
//   the 4 detail + 64 grid display textures, with a stack of the free ones
//   of each group. Its set-up step (CreateTextures) makes them on the render
//   side; until then no operation does anything with textures.
// - DecodeTextureResource: one display texture filled from an image buffer
//   on the render side; its destructor gives the texture back.
// - TextureContext: the handle a screen holds while it shows a photo.
//
// Thread rules: the stacks are changed only under the manager's lock
// (photograph_manager.h); set-up and destruction run on the render thread.
#pragma once
#include <cstdint>

#include "game/photograph/photo_info.h"
#include "system/resource/resource_bases.h"

namespace qmgl {
class CGraphicsDevice;
class CTexture;
}  // namespace qmgl

namespace Game::Photograph {

class PhotographManager;

constexpr int32_t kCaptureTargetCount = 4;
constexpr int32_t kDetailTextureCount = 4;
constexpr int32_t kGridTextureCount = 64;
// Display kinds: one large view, or a page of small views.
constexpr uint8_t kDetailTexture = 0;
constexpr uint8_t kGridTexture = 1;

// The grid textures' sampler word: bits 10-15 and 0-3 replaced, the rest kept.
constexpr uint16_t kGridSamplerHighMask = 0xFC00;
constexpr uint16_t kGridSamplerHighBits = 0b000101 << 10;
constexpr uint16_t kGridSamplerLowMask = 0x000F;
constexpr uint16_t kGridSamplerLowBits = 0b0101;
uint16_t GridSamplerWord(uint16_t word);

// A fixed stack of textures (no allocation).
template <int32_t N>
struct TextureStack {
    qmgl::CTexture* items[N] = {};
    int32_t count = 0;
    bool Push(qmgl::CTexture* texture)
    {
        if (texture == nullptr || count >= N)
            return false;
        items[count++] = texture;
        return true;
    }
    qmgl::CTexture* Pop() { return count > 0 ? items[--count] : nullptr; }
};

class PhotographTextureResource final : public System::GraphicsResource {
public:
    explicit PhotographTextureResource(PhotographManager* owner);
    ~PhotographTextureResource() override;
    void Parse(System::GraphicsSetupContext* renderer) override;
    // Makes every target and texture on `device` (null: none), filling the
    // free stacks. Always 0: the resource counts as set up afterwards.
    int32_t CreateTextures(qmgl::CGraphicsDevice* device);

    qmgl::CTexture* GetPhotoTarget() const { return m_photoTarget; }
    qmgl::CTexture* GetDetailTexture(int32_t i) const { return i >= 0 && i < kDetailTextureCount ? m_details[i] : nullptr; }
    qmgl::CTexture* GetGridTexture(int32_t i) const { return i >= 0 && i < kGridTextureCount ? m_grids[i] : nullptr; }
    qmgl::CTexture* GetCaptureTarget(int32_t i) const { return i >= 0 && i < kCaptureTargetCount ? m_captures[i] : nullptr; }
    // The free stacks; callers hold the manager's lock.
    TextureStack<kCaptureTargetCount>& FreeCaptures() { return m_freeCaptures; }
    qmgl::CTexture* PopDisplay(uint8_t kind);
    void PushDisplay(uint8_t kind, qmgl::CTexture* texture);
    int32_t CountFreeDisplays(uint8_t kind) const;

private:
    PhotographManager* m_owner;
    qmgl::CTexture* m_photoTarget = nullptr;  // one reference each
    qmgl::CTexture* m_captures[kCaptureTargetCount] = {};
    qmgl::CTexture* m_details[kDetailTextureCount] = {};
    qmgl::CTexture* m_grids[kGridTextureCount] = {};
    TextureStack<kCaptureTargetCount> m_freeCaptures;
    TextureStack<kDetailTextureCount> m_freeDetails;
    TextureStack<kGridTextureCount> m_freeGrids;
};

class DecodeTextureResource final : public System::GraphicsResource {
public:
    DecodeTextureResource(PhotographManager* owner, const ImageBuffer* image, uint8_t kind);
    // Gives the texture back to its stack.
    ~DecodeTextureResource() override;
    // Takes a texture of its kind and copies the image into it.
    void Parse(System::GraphicsSetupContext* renderer) override;
    // Null until set up, and for good when no texture or image could be had.
    qmgl::CTexture* GetTexture() const { return IsSetUp() ? m_texture : nullptr; }
    uint8_t GetKind() const { return m_kind; }

private:
    PhotographManager* m_owner;
    const ImageBuffer* m_image;  // not owned
    qmgl::CTexture* m_texture = nullptr;
    uint8_t m_kind;
};

class TextureContext {
public:
    TextureContext(PhotographManager* owner, DecodeTextureResource* resource) : m_owner(owner), m_resource(resource) {}
    bool IsReady() const { return GetTexture() != nullptr; }
    qmgl::CTexture* GetTexture() const { return m_resource != nullptr ? m_resource->GetTexture() : nullptr; }
    // Drops the reference and puts the handle back; the handle is gone after it.
    void Release();
    DecodeTextureResource* GetResource() const { return m_resource; }

private:
    PhotographManager* m_owner;
    DecodeTextureResource* m_resource;  // one reference
};

}  // namespace Game::Photograph
