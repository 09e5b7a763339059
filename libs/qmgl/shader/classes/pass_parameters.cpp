#include "qmgl/shader/classes/pass_parameters.h"

#include <cmath>
#include <cstring>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {

namespace {

// The easing exponent grows with the square of the bias.
constexpr float kEaseSteepness = 5.5f;
// The position never reaches 0, which the shaders divide by.
constexpr float kSmallestPosition = 1e-5f;
constexpr int32_t kPassBufferLockWrite = 2;
// The device's largest resource.
constexpr uint64_t kLargestPassBuffer = 1ull << 31;

float EasedFraction(float t, float bias)
{
    const float p = std::exp((bias >= 0.0f ? kEaseSteepness : -kEaseSteepness) * bias * bias);
    return std::pow(t, p);
}

}  // namespace

bool InterpolatePassParameters(S_PASS_PARAMETERS* out, uint32_t pass, const S_PASS_PARAMETER_SOURCE& source)
{
    // No passes would divide by zero.
    if (out == nullptr || source.passCount == 0)
        return false;
    const float t = static_cast<float>(pass + 1) / static_cast<float>(source.passCount);
    const float u = 1.0f - t;
    for (int c = 0; c < 3; ++c) {
        out->a[c] = u * source.startA[c] + t * source.endA[c];
        out->b[c] = u * source.startB[c] + t * source.endB[c];
    }
    const float e = EasedFraction(t, source.biasA);
    out->a[3] = (1.0f - e) * source.startA[3] + e * source.endA[3];
    out->b[3] = EasedFraction(t, source.biasB);
    const float length = -(source.quadratic * t * t + source.linear * t) * source.scale;
    out->displacement[0] = length * source.direction[0];
    out->displacement[1] = length * source.direction[1];
    out->ramp = source.scale * t;
    out->position = t > kSmallestPosition ? t : kSmallestPosition;
    return true;
}

CVertexBuffer* CreatePassVertexBuffer(CGraphicsDevice* device, const S_PASS_PARAMETER_SOURCE& source)
{
    // The size is computed in 64 bits, so a large pass count cannot wrap it.
    const uint64_t bytes = static_cast<uint64_t>(source.passCount) * sizeof(S_PASS_PARAMETERS);
    if (device == nullptr || source.passCount == 0 || bytes > kLargestPassBuffer)
        return nullptr;
    CVertexBuffer* buffer = device->CreateVertexBuffer(nullptr, bytes, 0);
    if (buffer == nullptr)
        return nullptr;
    uint8_t* out = buffer->Lock(kPassBufferLockWrite);
    if (out == nullptr) {
        buffer->ReleaseReference();
        return nullptr;
    }
    for (uint32_t pass = 0; pass < source.passCount; ++pass) {
        S_PASS_PARAMETERS record;
        InterpolatePassParameters(&record, pass, source);
        std::memcpy(out + static_cast<uint64_t>(pass) * sizeof record, &record, sizeof record);
    }
    buffer->Unlock();
    return buffer;
}

}  // namespace qmgl
