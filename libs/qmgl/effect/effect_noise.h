// The effect system's lattice noise: a value table and a vector table
// filled once from the effect generator with seed 0, noise functions over
// them at 16 cells per unit, and the GPU copies of the permutation and both
// tables that the particle compute programs read.
//
// The permutation is the engine's shared noise permutation
// (kNoisePermutation); every lattice index is wrapped to its low 8 bits.
//
// Thread rules: the tables are filled under the effect lock; the noise
// functions only read them and are safe on any thread once the caller has
// made sure of them (EnsureNoiseValues / EnsureNoiseVectors). The GPU
// buffers and their use count are guarded by the effect lock.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CGpuBuffer;
class CGraphicsDevice;

constexpr int32_t kNoiseTableSize = 256;
// Lattice cells per unit of input.
constexpr float kNoiseLatticeScale = 16.0f;

// The CPU tables (filled or not, they are never reallocated).
const float* GetNoiseValues();
const Math::Vector4* GetNoiseVectors();

// Fill the tables from the generator's current state (no-ops once filled).
void FillNoiseValues();
void FillNoiseVectors();
// Under the effect lock: when not filled, seed the generator and fill.
void EnsureNoiseValues(uint32_t seed);
void EnsureNoiseVectors(uint32_t seed);
// EnsureNoiseValues(0), which every program user calls before running.
void EnsureDefaultNoise();

// One more user of the GPU tables; builds any missing buffer (filling the
// tables from seed 0 first when needed). True while the use count is not 0.
bool InitEffectNoise(CGraphicsDevice* device);
// One user less; the last releases the buffers. The new count (a release
// with no user left changes nothing and gives 0).
int32_t ReleaseEffectNoise();
// The GPU tables: permutation (int32), values (float), vectors (float4).
CGpuBuffer* GetNoisePermutationBuffer();
CGpuBuffer* GetNoiseValueBuffer();
CGpuBuffer* GetNoiseVectorBuffer();

// The permutation entry of the low 8 bits of i.
int32_t NoiseHash(int32_t i);
// The same entry as the particle code asks for it (index modulo 256).
inline uint32_t EffectPermutationByte(uint32_t index)
{
    return static_cast<uint32_t>(NoiseHash(static_cast<int32_t>(index & 255u)));
}

float ValueNoise(float x);
float FractalNoise(float x, uint32_t octaves);
float FractalSignedNoise(float x, uint32_t octaves);
void VectorNoise(Math::Vector4* out, float x, int32_t offset);
void FractalVectorNoise(Math::Vector4* out, float x, uint32_t octaves, int32_t offset);
// dims 1-4 components of p; values outside are clamped into 1-4.
void LatticeVectorNoise(Math::Vector4* out, const Math::Vector4& p, int32_t dims);
void FractalLatticeVectorNoise(Math::Vector4* out, const Math::Vector4& p, float weight, uint32_t octaves,
                               int32_t dims);
void NoiseGradient3(Math::Vector4* out, const Math::Vector4& p);
void FractalNoiseGradient3(Math::Vector4* out, const Math::Vector4& p, float weight, uint32_t octaves);

}  // namespace qmgl
