#include "qmgl/core/math/gradient_noise.h"

#include <cmath>

#include "qmx/math/lcg.h"

namespace qmgl {

namespace {

constexpr NoisePermutationTable Shuffled(uint32_t seed)
{
    NoisePermutationTable table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i);
    // A generator of its own: the shuffle must not disturb any other draw order.
    uint32_t state = seed;
    for (int i = 0; i < 256; ++i) {
        state = qmx::math::Lcg::Step(state);
        const uint32_t j = qmx::math::Lcg::ValueOf(state) & 0xFFu;  // bits 16-23 of the new state
        const uint8_t swap = table[i];
        table[i] = table[j];
        table[j] = swap;
    }
    return table;
}

// Seed of the table the terrain noise starts with.
constexpr uint32_t kStartupNoiseSeed = 1;

// The lattice cell (low eight bits) and the fraction in [0, 1) of one
// coordinate. Cells are chosen by floor, so -0.25 lies in cell -1. Floats too
// large for an int are reduced modulo 256 exactly instead of converted
// (which would be undefined); NaN and infinities take cell 0 and give NaN.
struct Axis {
    int cell;
    float fraction;
};

inline Axis Split(float c)
{
    const float lower = std::floor(c);
    Axis axis{0, c - lower};
    // Beyond 2^31 every float is a multiple of 256, so its low eight bits are 0.
    if (std::fabs(lower) < 2147483648.0f)
        axis.cell = static_cast<int>(lower) & 255;
    return axis;
}

inline float Fade(float f) { return ((f * 6.0f - 15.0f) * f + 10.0f) * (f * f * f); }

inline float Lerp(float t, float a, float b) { return (b - a) * t + a; }

inline uint8_t At(const NoisePermutationTable& p, int index) { return p[static_cast<unsigned>(index) & 255u]; }

// The twelve cube-edge gradients (h mod 12) dotted with the corner offset.
inline float Gradient3(uint8_t h, float dx, float dy, float dz)
{
    const int g = h % 12;
    const float u = g < 8 ? dx : dy;
    const float v = g < 4 ? dy : dz;
    return ((g & 1) ? -u : u) + ((g & 2) ? -v : v);
}

// The 32 four-dimensional gradients (each with one zero component).
inline float Gradient4(uint8_t h, int dyLimit, float dx, float dy, float dz, float dw)
{
    const int g = h & 31;
    const float u = g < 24 ? dx : dy;
    const float v = g < dyLimit ? dy : dz;
    const float w = g < 8 ? dz : dw;
    return ((g & 1) ? -u : u) + ((g & 2) ? -v : v) + ((g & 4) ? -w : w);
}

float Lattice3(const NoisePermutationTable& p, float x, float y, float z)
{
    const Axis ax = Split(x);
    const Axis ay = Split(y);
    const Axis az = Split(z);
    const float fx = ax.fraction;
    const float fy = ay.fraction;
    const float fz = az.fraction;
    const int a = At(p, ax.cell);
    const int b = At(p, ax.cell + 1);
    const int aa = At(p, a + ay.cell);
    const int ab = At(p, a + ay.cell + 1);
    const int ba = At(p, b + ay.cell);
    const int bb = At(p, b + ay.cell + 1);
    const int z0 = az.cell;
    const int z1 = az.cell + 1;
    const float u = Fade(fx);
    const float v = Fade(fy);
    const float w = Fade(fz);
    const float x00 = Lerp(u, Gradient3(At(p, aa + z0), fx, fy, fz), Gradient3(At(p, ba + z0), fx - 1, fy, fz));
    const float x10 =
        Lerp(u, Gradient3(At(p, ab + z0), fx, fy - 1, fz), Gradient3(At(p, bb + z0), fx - 1, fy - 1, fz));
    const float x01 =
        Lerp(u, Gradient3(At(p, aa + z1), fx, fy, fz - 1), Gradient3(At(p, ba + z1), fx - 1, fy, fz - 1));
    const float x11 = Lerp(u, Gradient3(At(p, ab + z1), fx, fy - 1, fz - 1),
                           Gradient3(At(p, bb + z1), fx - 1, fy - 1, fz - 1));
    return Lerp(w, Lerp(v, x00, x10), Lerp(v, x01, x11));
}

// The rule as a constant, so each family's lattice compiles without a branch on it.
template <int kDyLimit>
float Lattice4(const NoisePermutationTable& p, float x, float y, float z, float w)
{
    const Axis a[4] = {Split(x), Split(y), Split(z), Split(w)};
    const float f[4] = {a[0].fraction, a[1].fraction, a[2].fraction, a[3].fraction};
    // Hashes level by level: a corner's hash shares its prefix with its neighbours'.
    int h1[4];
    for (int i = 0; i < 2; ++i) {
        const int h0 = At(p, a[0].cell + i);
        for (int j = 0; j < 2; ++j)
            h1[i | (j << 1)] = At(p, h0 + a[1].cell + j);
    }
    int h2[8];
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 2; ++k)
            h2[c | (k << 2)] = At(p, h1[c] + a[2].cell + k);
    }
    // Corner terms indexed by bits (i, j, k, l) = corner offsets along x..w.
    float term[16];
#pragma GCC unroll 16
    for (int corner = 0; corner < 16; ++corner) {
        const int i = corner & 1;
        const int j = (corner >> 1) & 1;
        const int k = (corner >> 2) & 1;
        const int l = (corner >> 3) & 1;
        const uint8_t h = At(p, h2[corner & 7] + a[3].cell + l);
        term[corner] = Gradient4(h, kDyLimit, f[0] - static_cast<float>(i), f[1] - static_cast<float>(j),
                                 f[2] - static_cast<float>(k), f[3] - static_cast<float>(l));
    }
    // Blend along x, then y, then z, then w, the lower corner first.
    const float s[4] = {Fade(f[0]), Fade(f[1]), Fade(f[2]), Fade(f[3])};
#pragma GCC unroll 4
    for (int axis = 0; axis < 4; ++axis) {
        const int half = 8 >> axis;
#pragma GCC unroll 8
        for (int c = 0; c < half; ++c)
            term[c] = Lerp(s[axis], term[2 * c], term[2 * c + 1]);
    }
    return term[0];
}

}  // namespace

const NoisePermutationTable kNoisePermutation = {
    225, 155, 210, 108, 175, 199, 221, 144, 203, 116, 70,  213, 69,  158, 33,  252, 5,   82,  173, 133, 222, 139,
    174, 27,  9,   71,  90,  246, 75,  130, 91,  191, 169, 138, 2,   151, 194, 235, 81,  7,   25,  113, 228, 159,
    205, 253, 134, 142, 248, 65,  224, 217, 22,  121, 229, 63,  89,  103, 96,  104, 156, 17,  201, 129, 36,  8,
    165, 110, 237, 117, 231, 56,  132, 211, 152, 20,  181, 111, 239, 218, 170, 163, 51,  172, 157, 47,  80,  212,
    176, 250, 87,  49,  99,  242, 136, 189, 162, 115, 44,  43,  124, 94,  150, 16,  141, 247, 32,  10,  198, 223,
    255, 72,  53,  131, 84,  57,  220, 197, 58,  50,  208, 11,  241, 28,  3,   192, 62,  202, 18,  215, 153, 24,
    76,  41,  15,  179, 39,  46,  55,  6,   128, 167, 23,  188, 106, 34,  187, 140, 164, 73,  112, 182, 244, 195,
    227, 13,  35,  77,  196, 185, 26,  200, 226, 119, 31,  123, 168, 125, 249, 68,  183, 230, 177, 135, 160, 180,
    12,  1,   243, 148, 102, 166, 38,  238, 251, 37,  240, 126, 64,  74,  161, 40,  184, 149, 171, 178, 101, 66,
    29,  59,  146, 61,  254, 107, 42,  86,  154, 4,   236, 232, 120, 21,  233, 209, 45,  98,  193, 114, 78,  19,
    206, 14,  118, 127, 48,  79,  147, 85,  30,  207, 219, 54,  88,  234, 190, 122, 95,  67,  143, 109, 137, 214,
    145, 93,  92,  100, 245, 0,   216, 186, 60,  83,  105, 97,  204, 52,
};

// Built at compile time, so it is ready before any static constructor runs.
constinit NoisePermutationTable g_noisePermutation = Shuffled(kStartupNoiseSeed);

void BuildNoisePermutation(NoisePermutationTable& table) { table = Shuffled(kStartupNoiseSeed); }

void BuildNoisePermutationSeeded(NoisePermutationTable& table, uint32_t seed) { table = Shuffled(seed); }

float GradientNoise1(float x)
{
    const Axis ax = Split(x);
    const float f = ax.fraction;
    // The y and z cells are 0, so only the two x corners at y = z = 0 count,
    // and of the twelve gradients only the first eight have an x component.
    const auto term = [](uint8_t h, float d) {
        const int g = h % 12;
        if (g >= 8)
            return 0.0f;
        return (g & 1) ? -d : d;
    };
    const NoisePermutationTable& p = kNoisePermutation;
    const float lower = term(At(p, At(p, At(p, ax.cell))), f);
    const float upper = term(At(p, At(p, At(p, ax.cell + 1))), f - 1.0f);
    return Lerp(Fade(f), lower, upper);
}

float GradientNoise3(float x, float y, float z) { return Lattice3(kNoisePermutation, x, y, z); }

float GradientNoise4(float x, float y, float z, float w)
{
    return Lattice4<16>(kNoisePermutation, x, y, z, w);
}

float GradientNoise3(const NoisePermutationTable& table, float x, float y, float z)
{
    return Lattice3(table, x, y, z);
}

float GradientNoise4(const NoisePermutationTable& table, float x, float y, float z, float w)
{
    return Lattice4<12>(table, x, y, z, w);
}

float LatticeNoise4(const NoisePermutationTable& p, NoiseGradient4Rule rule, float x, float y, float z, float w)
{
    return rule == NoiseGradient4Rule::kDyBelow16 ? Lattice4<16>(p, x, y, z, w) : Lattice4<12>(p, x, y, z, w);
}

float FractalNoise3(const NoisePermutationTable& table, float x, float y, float z, int octaves, float persistence)
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * Lattice3(table, x, y, z);
        x *= 2.0f;
        y *= 2.0f;
        z *= 2.0f;
        amplitude *= persistence;
    }
    return sum;
}

float FractalNoise4(const NoisePermutationTable& table, float x, float y, float z, float w, int octaves,
                    float persistence)
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * GradientNoise4(table, x, y, z, w);
        x *= 2.0f;
        y *= 2.0f;
        z *= 2.0f;
        w *= 2.0f;
        amplitude *= persistence;
    }
    return sum;
}

float StepFraction(float fraction, float steps) { return 1.0f - std::pow(1.0f - fraction, steps); }

}  // namespace qmgl
