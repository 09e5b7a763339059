#include "qmgl/effect/effect_noise.h"

#include <atomic>
#include <cmath>

#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/effect/effect_random.h"
#include "host/gpu/resource/resource_desc.h"

namespace qmgl {
namespace {

// Typed-buffer formats of the device's table.
constexpr int32_t kFormatFloat4 = 0;
constexpr int32_t kFormatFloat = 23;
constexpr int32_t kFormatInt32 = 25;
constexpr int32_t kUsageDefault = 0;

// Filled once under the effect lock, then only read.
float g_noiseValues[kNoiseTableSize];
Math::Vector4 g_noiseVectors[kNoiseTableSize];
std::atomic<bool> g_noiseValuesFilled{false};
std::atomic<bool> g_noiseVectorsFilled{false};

// Guarded by the effect lock.
CGpuBuffer* g_permutationBuffer = nullptr;
CGpuBuffer* g_valueBuffer = nullptr;
CGpuBuffer* g_vectorBuffer = nullptr;
int32_t g_noiseUseCount = 0;

inline int32_t Perm(int32_t i) { return kNoisePermutation[static_cast<uint32_t>(i) & 255u]; }

// The low 8 bits of an already floored lattice coordinate, exact for every
// float (no out-of-range integer conversion); NaN and infinities give 0.
int32_t LatticeIndex(float floored)
{
    if (!std::isfinite(floored))
        return 0;
    double wrapped = std::fmod(static_cast<double>(floored), 256.0);
    if (wrapped < 0.0)
        wrapped += 256.0;
    return static_cast<int32_t>(wrapped);
}

float NoiseSmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }

void NoiseLerp4(Math::Vector4* out, const Math::Vector4& a, const Math::Vector4& b, float s)
{
    out->x = (1.0f - s) * a.x + s * b.x;
    out->y = (1.0f - s) * a.y + s * b.y;
    out->z = (1.0f - s) * a.z + s * b.z;
    out->w = (1.0f - s) * a.w + s * b.w;
}

void NoiseAddScaled(Math::Vector4* out, const Math::Vector4& v, float k)
{
    out->x += k * v.x;
    out->y += k * v.y;
    out->z += k * v.z;
    out->w += k * v.w;
}

void ReleaseBuffer(CGpuBuffer** buffer)
{
    if (*buffer != nullptr)
        (*buffer)->ReleaseReference();
    *buffer = nullptr;
}

}  // namespace

const float* GetNoiseValues() { return g_noiseValues; }
const Math::Vector4* GetNoiseVectors() { return g_noiseVectors; }

void FillNoiseValues()
{
    CEffectLockScope lock;
    g_noiseValuesFilled.store(true, std::memory_order_release);
    for (float& value : g_noiseValues)
        value = EffectRandom();
}

void FillNoiseVectors()
{
    CEffectLockScope lock;
    if (g_noiseVectorsFilled.load(std::memory_order_acquire))
        return;
    g_noiseVectorsFilled.store(true, std::memory_order_release);
    Math::Vector4 sum{};
    for (Math::Vector4& v : g_noiseVectors) {
        const float r = CubeRoot(EffectRandom());
        float sine = 0.0f;
        float cosine = 0.0f;
        Math::SinCos(2.0f * Math::kPi * EffectRandom(), &sine, &cosine);
        const float z = (EffectRandom() - 0.5f) * 2.0f;
        const float s = std::sqrt(1.0f - z * z);
        v = {s * sine * r, s * cosine * r, z * r, 0.0f};
        // Each vector is added twice, so what is subtracted below is twice
        // the mean; the GPU copies carry the same offset.
        for (int twice = 0; twice < 2; ++twice) {
            sum.x += v.x;
            sum.y += v.y;
            sum.z += v.z;
            sum.w += v.w;
        }
    }
    const float n = static_cast<float>(kNoiseTableSize);
    for (Math::Vector4& v : g_noiseVectors) {
        v.x -= sum.x / n;
        v.y -= sum.y / n;
        v.z -= sum.z / n;
        v.w -= sum.w / n;
    }
}

void EnsureNoiseValues(uint32_t seed)
{
    if (g_noiseValuesFilled.load(std::memory_order_acquire))
        return;
    CEffectLockScope lock;
    if (g_noiseValuesFilled.load(std::memory_order_acquire))
        return;
    SetEffectRandomSeed(seed);
    FillNoiseValues();
}

void EnsureNoiseVectors(uint32_t seed)
{
    if (g_noiseVectorsFilled.load(std::memory_order_acquire))
        return;
    CEffectLockScope lock;
    if (g_noiseVectorsFilled.load(std::memory_order_acquire))
        return;
    SetEffectRandomSeed(seed);
    FillNoiseVectors();
}

void EnsureDefaultNoise() { EnsureNoiseValues(0); }

bool InitEffectNoise(CGraphicsDevice* device)
{
    CEffectLockScope lock;
    ++g_noiseUseCount;
    if (device == nullptr)
        return g_noiseUseCount != 0;
    const uint32_t bind = host::gpu::kBindShaderResource;
    if (g_permutationBuffer == nullptr) {
        int32_t permutation[kNoiseTableSize];
        for (int32_t i = 0; i < kNoiseTableSize; ++i)
            permutation[i] = Perm(i);
        g_permutationBuffer =
            device->CreateTypedBuffer(permutation, sizeof(permutation), kFormatInt32, kUsageDefault, bind, false);
    }
    if (g_valueBuffer == nullptr) {
        if (!g_noiseValuesFilled.load(std::memory_order_acquire)) {
            SetEffectRandomSeed(0);
            FillNoiseValues();
        }
        g_valueBuffer =
            device->CreateTypedBuffer(g_noiseValues, sizeof(g_noiseValues), kFormatFloat, kUsageDefault, bind, false);
    }
    if (g_vectorBuffer == nullptr) {
        if (!g_noiseVectorsFilled.load(std::memory_order_acquire)) {
            SetEffectRandomSeed(0);
            FillNoiseVectors();
        }
        g_vectorBuffer = device->CreateTypedBuffer(g_noiseVectors, sizeof(g_noiseVectors), kFormatFloat4,
                                                   kUsageDefault, bind, false);
    }
    return g_noiseUseCount != 0;
}

int32_t ReleaseEffectNoise()
{
    CEffectLockScope lock;
    // A release without a matching init would leave the count negative and
    // the next init reporting failure: it is ignored.
    if (g_noiseUseCount == 0)
        return 0;
    if (g_noiseUseCount-- == 1) {
        ReleaseBuffer(&g_permutationBuffer);
        ReleaseBuffer(&g_valueBuffer);
        ReleaseBuffer(&g_vectorBuffer);
    }
    return g_noiseUseCount;
}

CGpuBuffer* GetNoisePermutationBuffer() { return g_permutationBuffer; }
CGpuBuffer* GetNoiseValueBuffer() { return g_valueBuffer; }
CGpuBuffer* GetNoiseVectorBuffer() { return g_vectorBuffer; }

int32_t NoiseHash(int32_t i) { return Perm(i); }

float ValueNoise(float x)
{
    const float u = kNoiseLatticeScale * x;
    const float f = std::floor(u);
    const int32_t i = LatticeIndex(f);
    const float s = NoiseSmoothStep(u - f);
    return (1.0f - s) * g_noiseValues[Perm(i)] + s * g_noiseValues[Perm(i + 1)];
}

float FractalNoise(float x, uint32_t octaves)
{
    float weight = 1.0f;
    float sum = 0.0f;
    for (uint32_t k = 0; k < octaves; ++k) {
        sum += weight * ValueNoise(x);
        x *= 2.0f;
        weight *= 0.5f;
    }
    return sum;
}

float FractalSignedNoise(float x, uint32_t octaves)
{
    float weight = 1.0f;
    float sum = 0.0f;
    for (uint32_t k = 0; k < octaves; ++k) {
        sum += weight * (2.0f * ValueNoise(x) - 1.0f);
        x *= 2.0f;
        weight *= 0.5f;
    }
    return sum;
}

void VectorNoise(Math::Vector4* out, float x, int32_t offset)
{
    const float u = kNoiseLatticeScale * x;
    const float f = std::floor(u);
    const int32_t i = static_cast<int32_t>(static_cast<uint32_t>(offset) + static_cast<uint32_t>(LatticeIndex(f)));
    NoiseLerp4(out, g_noiseVectors[Perm(i)], g_noiseVectors[Perm(i + 1)], NoiseSmoothStep(u - f));
}

void FractalVectorNoise(Math::Vector4* out, float x, uint32_t octaves, int32_t offset)
{
    VectorNoise(out, x, offset);
    float weight = 1.0f;
    for (uint32_t k = 1; k < octaves; ++k) {
        x *= 2.0f;
        weight *= 0.5f;
        Math::Vector4 octave;
        VectorNoise(&octave, x, offset);
        NoiseAddScaled(out, octave, weight);
    }
}

void LatticeVectorNoise(Math::Vector4* out, const Math::Vector4& p, int32_t dims)
{
    const int32_t n = dims < 1 ? 1 : (dims > 4 ? 4 : dims);
    const float q[4] = {kNoiseLatticeScale * p.x, kNoiseLatticeScale * p.y, kNoiseLatticeScale * p.z,
                        kNoiseLatticeScale * p.w};
    int32_t base[4];
    float t[4];
    for (int32_t j = 0; j < n; ++j) {
        const float f = std::floor(q[j]);
        base[j] = LatticeIndex(f);
        t[j] = q[j] - f;
    }
    *out = {};
    for (int32_t corner = 0; corner < (1 << n); ++corner) {
        float weight = 1.0f;
        int32_t h = 0;
        for (int32_t j = 0; j < n; ++j) {
            const int32_t step = (corner >> j) & 1;
            weight *= step != 0 ? t[j] : 1.0f - t[j];
            h = j == 0 ? base[0] + step : Perm(h) + base[j] + step;
        }
        NoiseAddScaled(out, g_noiseVectors[Perm(h)], weight);
    }
}

void FractalLatticeVectorNoise(Math::Vector4* out, const Math::Vector4& p, float weight, uint32_t octaves,
                               int32_t dims)
{
    Math::Vector4 octave;
    LatticeVectorNoise(&octave, p, dims);
    *out = {};
    NoiseAddScaled(out, octave, weight);
    Math::Vector4 scaled = p;
    for (uint32_t k = 1; k < octaves; ++k) {
        scaled = {scaled.x * 2.0f, scaled.y * 2.0f, scaled.z * 2.0f, scaled.w * 2.0f};
        weight *= 0.5f;
        LatticeVectorNoise(&octave, scaled, dims);
        NoiseAddScaled(out, octave, weight);
    }
}

void NoiseGradient3(Math::Vector4* out, const Math::Vector4& p)
{
    const float qw = kNoiseLatticeScale * p.w;
    const int32_t a = LatticeIndex(std::floor(kNoiseLatticeScale * p.x));
    const int32_t b = LatticeIndex(std::floor(kNoiseLatticeScale * p.y));
    const int32_t c = LatticeIndex(std::floor(kNoiseLatticeScale * p.z));
    const float lf = std::floor(qw);
    const int32_t l = LatticeIndex(lf);
    const float f = qw - lf;
    auto value = [](int32_t x, int32_t y, int32_t z, int32_t d) { return g_noiseValues[Perm(Perm(Perm(Perm(z) + y) + x) + d)]; };
    const float v0 = value(a, b, c, l);
    const float v1 = value(a, b, c, l + 1);
    out->x = (value(a + 1, b, c, l) - v0) * (1.0f - f) + (value(a + 1, b, c, l + 1) - v1) * f;
    out->y = (value(a, b + 1, c, l) - v0) * (1.0f - f) + (value(a, b + 1, c, l + 1) - v1) * f;
    out->z = (value(a, b, c + 1, l) - v0) * (1.0f - f) + (value(a, b, c + 1, l + 1) - v1) * f;
    out->w = 0.0f;
}

void FractalNoiseGradient3(Math::Vector4* out, const Math::Vector4& p, float weight, uint32_t octaves)
{
    Math::Vector4 octave;
    NoiseGradient3(&octave, p);
    *out = {};
    NoiseAddScaled(out, octave, weight);
    Math::Vector4 scaled = p;
    for (uint32_t k = 1; k < octaves; ++k) {
        scaled = {scaled.x * 2.0f, scaled.y * 2.0f, scaled.z * 2.0f, scaled.w * 2.0f};
        weight *= 0.5f;
        NoiseGradient3(&octave, scaled);
        NoiseAddScaled(out, octave, weight);
    }
}

}  // namespace qmgl
