// The textures a mapper makes for its receivers: the jitter volume of the
// soft-shadow filters and the dummy filter texture.
#include <cmath>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"
#include "qmx/math/random.h"

namespace qmgl {

namespace {

constexpr int32_t kJitterSize = 32;  // texels along each axis
constexpr int32_t kJitterFormat = 0; // four 8-bit channels
constexpr int32_t kJitterLockWrite = 2;
// Sampler-word bits the jitter volume keeps.
constexpr uint16_t kJitterSamplerBits = 0x3C0;
constexpr float kJitterRandomMax = 32767.0f;
constexpr float kJitterPi = 3.1415925f;
constexpr float kJitterTwoPi = 6.283185f;
constexpr int32_t kLargestDummySize = 256;
// The pixel slot the filter texture is bound to.
constexpr uint32_t kFilterTexturePixelSlot = 15;

// The generator's next integer in 0..32767.
float NextRandom()
{
    return static_cast<float>((qmx::math::RandomStep() >> 16) & 0x7FFFu);
}

// A coordinate in -1..1 as an unsigned byte.
uint8_t JitterByte(float v)
{
    return static_cast<uint8_t>(static_cast<int32_t>((v + 1.0f) * 0.5f * 255.0f));
}

// One sample point at depth ring `d` in angle sector `sector`, turned by `base`.
void JitterPoint(float d, float sector, float base, uint8_t* out)
{
    // The innermost ring (d = 1/16) reaches below zero: clamped, so no NaN
    // goes through the byte conversion.
    const float squared = d + 0.125f * (2.0f * NextRandom() / kJitterRandomMax - 1.0f);
    const float radius = std::sqrt(squared > 0.0f ? squared : 0.0f);
    const float angle = ((2.0f * NextRandom() / kJitterRandomMax - 1.0f) * 0.125f + (sector + 0.5f) * 0.125f) * kJitterTwoPi + base;
    out[0] = JitterByte(std::cos(angle) * radius);
    out[1] = JitterByte(std::sin(angle) * radius);
}

}  // namespace

bool CShadowMapper::CreateJitterTexture(CGraphicsDevice* device)
{
    if (m_jitterObject != nullptr)
        return true;
    if (device == nullptr)
        return false;
    CVolumeTexture* volume = device->CreateVolumeTexture(kJitterSize, kJitterSize, kJitterSize, 1, kJitterFormat, 0);
    if (volume == nullptr)
        return false;
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
    uint8_t* texels = volume->LockMip(0, kJitterLockWrite, nullptr, &rowPitch, &depthPitch);
    if (texels == nullptr || rowPitch < 4u * kJitterSize || depthPitch < rowPitch * kJitterSize) {
        if (texels != nullptr)
            volume->UnlockMip(0);
        volume->ReleaseReference();
        return false;
    }
    for (int32_t y = 0; y < kJitterSize; ++y) {
        for (int32_t x = 0; x < kJitterSize; ++x) {
            const float base = (NextRandom() / kJitterRandomMax - 1.0f) * 2.0f * kJitterPi;
            for (int32_t k = 0; k < kJitterSize; ++k) {
                // Rings from the outside in, four texels to a ring, two sectors each.
                const float d = (7.0f - static_cast<float>(k / 4) + 0.5f) * 0.125f;
                const float sector = static_cast<float>((k % 4) * 2);
                uint8_t* texel = texels + static_cast<uint64_t>(k) * depthPitch + static_cast<uint64_t>(y) * rowPitch +
                                 4u * static_cast<uint32_t>(x);
                JitterPoint(d, sector, base, texel);
                JitterPoint(d, sector + 1.0f, base, texel + 2);
            }
        }
    }
    volume->UnlockMip(0);
    volume->Record().sampler0 = static_cast<uint16_t>(volume->Record().sampler0 & kJitterSamplerBits);
    m_jitterObject = volume;
    m_jitterTexture = &volume->Record();
    return true;
}

void CShadowMapper::ReleaseJitterTexture()
{
    if (m_jitterObject != nullptr && m_jitterTexture == &m_jitterObject->Record())
        m_jitterTexture = nullptr;
    if (m_jitterObject != nullptr)
        m_jitterObject->ReleaseReference();
    m_jitterObject = nullptr;
}

bool CShadowMapper::CreateDummyTexture(CGraphicsDevice* device)
{
    if (m_filterTexture != nullptr)
        return true;
    if (device == nullptr)
        return false;
    for (int32_t size = 1; size <= kLargestDummySize; size *= 2) {
        CTexture* texture = device->CreateTexture2D(size, size, 1, kJitterFormat, 0);
        if (texture == nullptr)
            continue;
        S_TEXTURE& record = texture->Record();
        record.sampler0 = static_cast<uint16_t>((record.sampler0 & kShadowSamplerKeptBits) | kShadowSamplerKind);
        m_filterObject = texture;
        m_filterTexture = &record;
        return true;
    }
    return false;
}

void CShadowMapper::BindFilterTexture(CGraphicsDevice* device)
{
    if (device != nullptr && m_filterTexture != nullptr)
        device->SetPixelTexture(kFilterTexturePixelSlot, m_filterTexture);
}

}  // namespace qmgl
