#include <cstring>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/terrain/terrain_data.h"

namespace qmgl {

namespace {

// Engine format of the 1 x 1 default textures (four 8-bit channels).
constexpr int32_t kDefaultTextureFormat = 1;
// Lock for writing the whole surface.
constexpr int32_t kTerrainTextureLock = 3;
// A normal of (0, 0, 1) in [0, 1] encoding, alpha full: bytes FF 80 80 FF.
constexpr uint32_t kFlatNormalTexel = 0xFF8080FF;
constexpr uint32_t kWhiteTexel = 0xFFFFFFFF;

CTexture* CreateFilledTexel(CGraphicsDevice* device, uint32_t texel)
{
    if (device == nullptr)
        return nullptr;
    CTexture* texture = device->CreateTexture2D(1, 1, 1, kDefaultTextureFormat, 0);
    if (texture == nullptr)
        return nullptr;
    uint8_t* bytes = nullptr;
    if (texture->LockSurface(&bytes, 0, kTerrainTextureLock) == 0 || bytes == nullptr) {
        texture->ReleaseReference();
        return nullptr;
    }
    const uint8_t le[4] = {static_cast<uint8_t>(texel), static_cast<uint8_t>(texel >> 8),
                           static_cast<uint8_t>(texel >> 16), static_cast<uint8_t>(texel >> 24)};
    std::memcpy(bytes, le, sizeof(le));
    texture->UnlockSurface(0);
    return texture;
}

}  // namespace

CTexture* CTerrainData::CreateNormalTexture(CGraphicsDevice* device)
{
    return CreateFilledTexel(device, kFlatNormalTexel);
}

CTexture* CTerrainData::CreateWhiteTexture(CGraphicsDevice* device)
{
    return CreateFilledTexel(device, kWhiteTexel);
}

}  // namespace qmgl
