#include "game/environment/particle_rain_gpu.h"

#include <cstring>

#include "game/environment/particle_rain_sim.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace Game::Environment {
namespace {

constexpr int32_t kRainStaticAccess = 0;
constexpr int32_t kRainWritableAccess = 1;
constexpr int32_t kRainIndexFormat16 = 1;
constexpr int32_t kRainStateTargetFormat = 13;
constexpr float kRippleTexel = 1.0f / 2048.0f;
constexpr int32_t kRainNoiseFormat = 23;
constexpr int32_t kRainNoiseWidth = 2048;
constexpr int32_t kRainNoiseHeight = 2;
constexpr int32_t kRainNoiseLockWrite = qmgl::kLockWriteDiscard;

// Element types and semantics of the rain formats.
constexpr uint8_t kRainFloat1 = 0;
constexpr uint8_t kRainFloat4 = 3;
constexpr uint8_t kRainPosition = 0;
constexpr uint8_t kRainTexcoord = 5;

// The 48-byte record as three float4s on stream 0 (drops and splash quads
// per instance, splash points per vertex), the corner index on stream 1.
constexpr qmgl::S_VERTEX_ELEMENT kRainRecordElements[4] = {
    {0, 0, kRainFloat4, 0, kRainPosition, 0},
    {0, 16, kRainFloat4, 0, kRainTexcoord, 0},
    {0, 32, kRainFloat4, 0, kRainTexcoord, 1},
    {1, 0, kRainFloat1, 0, kRainTexcoord, 2},
};
constexpr qmgl::S_VERTEX_ELEMENT kRainCellElement = {0, 0, kRainFloat4, 0, kRainPosition, 0};
constexpr qmgl::S_VERTEX_ELEMENT kRainRippleElement = {0, 0, kRainFloat1, 0, kRainPosition, 0};

template <class T>
void ReleaseOne(T*& object)
{
    if (object != nullptr)
        object->ReleaseReference();
    object = nullptr;
}

}  // namespace

bool CopyIntoBuffer(qmgl::CVertexBuffer* buffer, const void* data, uint64_t bytes)
{
    if (buffer == nullptr || data == nullptr)
        return false;
    uint8_t* out = buffer->Lock(qmgl::kLockWriteDiscard);
    if (out == nullptr)
        return false;
    std::memcpy(out, data, bytes);
    buffer->Unlock();
    return true;
}

bool RainGpuObjects::Create(qmgl::CGraphicsDevice* d)
{
    device = d;
    if (d == nullptr)
        return false;
    const uint64_t dropBytes = uint64_t{kRainDropCapacity} * kRainRecordBytes;
    const uint64_t splashBytes = uint64_t{kRainSplashCapacity} * kRainRecordBytes;
    dropInstances = d->CreateVertexBuffer(nullptr, dropBytes, kRainWritableAccess);
    dropStream = d->CreateVertexBuffer(nullptr, uint64_t{kRainDropCapacity} * 4, kRainStaticAccess);
    splashPoints = d->CreateVertexBuffer(nullptr, splashBytes, kRainWritableAccess);
    splashQuads = d->CreateVertexBuffer(nullptr, splashBytes, kRainWritableAccess);
    splashStream = d->CreateVertexBuffer(nullptr, uint64_t{kRainSplashCapacity} * 4, kRainStaticAccess);
    const float cell[4] = {1024.0f, 0.0f, 0.0f, 0.0f};
    splashCell = d->CreateVertexBuffer(cell, sizeof cell, kRainStaticAccess);
    const float quad[4] = {kRippleTexel, kRippleTexel, kRippleTexel, kRippleTexel};
    rippleQuad = d->CreateVertexBuffer(quad, sizeof quad, kRainStaticAccess);
    const float rippleCellValues[4] = {kRippleTexel, 0.0f, 0.0f, 0.0f};
    rippleCell = d->CreateVertexBuffer(rippleCellValues, sizeof rippleCellValues, kRainStaticAccess);
    const uint16_t quadIndexValues[4] = {0, 1, 2, 3};
    quadIndices = d->CreateIndexBuffer(quadIndexValues, sizeof quadIndexValues, kRainIndexFormat16, 0);
    const uint16_t zero[2] = {0, 0};
    oneIndex = d->CreateIndexBuffer(zero, sizeof zero, kRainIndexFormat16, 0);
    for (qmgl::CTexture*& target : splashTargets)
        target = d->CreateRenderTarget(1024, 1, 1, kRainStateTargetFormat, 0, false);
    for (qmgl::CTexture*& target : rippleTargets)
        target = d->CreateRenderTarget(2048, 4, 1, kRainStateTargetFormat, 0, false);
    dropFormat = d->AcquireVertexFormat(kRainRecordElements, 4);
    splashQuadFormat = d->AcquireVertexFormat(kRainRecordElements, 4);
    splashPointFormat = d->AcquireVertexFormat(kRainRecordElements, 3);
    splashCellFormat = d->AcquireVertexFormat(&kRainCellElement, 1);
    rippleFormat = d->AcquireVertexFormat(&kRainRippleElement, 1);
    return dropInstances != nullptr && quadIndices != nullptr;
}

void RainGpuObjects::MakeNoise(qmx::math::Lcg& random)
{
    uint16_t texels[kRainNoiseWidth * kRainNoiseHeight];
    for (uint16_t& texel : texels)
        texel = static_cast<uint16_t>(static_cast<uint32_t>(random.NextUnitFraction() * 65536.0f));
    if (device == nullptr)
        return;
    noise = device->CreateTexture2D(kRainNoiseWidth, kRainNoiseHeight, 1, kRainNoiseFormat, 0);
    if (noise == nullptr)
        return;
    uint8_t* out = nullptr;
    const uint32_t pitch = noise->LockSubresource(&out, 0, 0, kRainNoiseLockWrite);
    if (pitch == 0 || out == nullptr)
        return;
    const uint32_t row = kRainNoiseWidth * sizeof(uint16_t);
    for (int32_t y = 0; y < kRainNoiseHeight; ++y)
        std::memcpy(out + uint64_t{pitch} * static_cast<uint32_t>(y), texels + y * kRainNoiseWidth,
                    pitch < row ? pitch : row);
    noise->UnlockSubresource(0, 0);
}

void RainGpuObjects::Release()
{
    ReleaseOne(noise);
    ReleaseOne(dropInstances);
    ReleaseOne(dropStream);
    ReleaseOne(splashPoints);
    ReleaseOne(splashQuads);
    ReleaseOne(splashStream);
    ReleaseOne(splashCell);
    ReleaseOne(rippleQuad);
    ReleaseOne(rippleCell);
    ReleaseOne(quadIndices);
    ReleaseOne(oneIndex);
    for (qmgl::CTexture*& target : splashTargets)
        ReleaseOne(target);
    for (qmgl::CTexture*& target : rippleTargets)
        ReleaseOne(target);
    ReleaseOne(dropFormat);
    ReleaseOne(splashQuadFormat);
    ReleaseOne(splashPointFormat);
    ReleaseOne(splashCellFormat);
    ReleaseOne(rippleFormat);
}

}  // namespace Game::Environment
