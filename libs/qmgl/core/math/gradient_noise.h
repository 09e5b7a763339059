// Smooth lattice gradient noise in one, three and four dimensions over a
// 256-entry permutation table, octave sums of it, and the step-rate helper of
// the wind passes.
//
// One lattice algorithm serves two families of callers:
// - the cloth and hair passes (and the cloth model objects) call the table-less
//   forms, which read the constant kNoisePermutation;
// - the terrain wind calls the forms that take a table, usually
//   g_noisePermutation, which it may reshuffle with its own seed.
// The two families differ in one place: which four-dimensional gradients take
// dy as their second term (see NoiseGradient4Rule). The three-dimensional
// values are bit-identical when both are handed the same table.
//
// The value is the raw interpolated gradient sum, not scaled to [-1, 1]; it is
// exactly 0 at every lattice point and repeats every 256 cells on every axis.
// All functions keep no state; those reading kNoisePermutation are safe from
// any thread. Reshuffling a table while another thread samples it gives mixed
// values: the owner of g_noisePermutation rebuilds it on one thread only.
#pragma once
#include <array>
#include <cstdint>

namespace qmgl {

// A permutation of 0..255; every index into it is reduced modulo 256.
using NoisePermutationTable = std::array<uint8_t, 256>;

// The fixed table of the cloth and hair noise.
extern const NoisePermutationTable kNoisePermutation;
// The terrain noise's table: shuffled from seed 1 before start-up; the first
// wind object reshuffles it with its own seed.
extern NoisePermutationTable g_noisePermutation;

// Which four-dimensional gradients use dy as their second term: the cloth
// family takes dy for g = h & 31 below 16, the terrain family below 12
// (so gradients 12..15 point along dz there instead).
enum class NoiseGradient4Rule : uint8_t {
    kDyBelow16,  // cloth and hair
    kDyBelow12,  // terrain wind
};

// Shuffle: identity, then for every i swap entries i and (state >> 16) & 255
// after one step of the engine's linear congruential generator.
void BuildNoisePermutation(NoisePermutationTable& table);  // initial state 1
void BuildNoisePermutationSeeded(NoisePermutationTable& table, uint32_t seed);

// Cloth family: the constant table, the below-16 rule.
float GradientNoise1(float x);  // equals GradientNoise3(x, 0, 0)
float GradientNoise3(float x, float y, float z);
float GradientNoise4(float x, float y, float z, float w);

// Terrain family: any table, the below-12 rule.
float GradientNoise3(const NoisePermutationTable& table, float x, float y, float z);
float GradientNoise4(const NoisePermutationTable& table, float x, float y, float z, float w);
// Octave sums: each octave doubles the coordinates and multiplies the
// amplitude (first 1) by persistence. Zero or fewer octaves give 0.
float FractalNoise3(const NoisePermutationTable& table, float x, float y, float z, int octaves, float persistence);
float FractalNoise4(const NoisePermutationTable& table, float x, float y, float z, float w, int octaves,
                    float persistence);

// The shared four-dimensional lattice with the gradient rule as an input.
float LatticeNoise4(const NoisePermutationTable& table, NoiseGradient4Rule rule, float x, float y, float z, float w);

// 1 - (1 - a)^b in single precision: a fraction defined per reference step,
// carried over b reference steps so that it compounds to the same effect.
float StepFraction(float fraction, float steps);

}  // namespace qmgl
