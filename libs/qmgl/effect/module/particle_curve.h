// Parameter curves: small time curves stored in effect data that drive a
// particle or emitter scalar (size, alpha, a colour channel, a rate). The
// record's kind indexes ParticleCurveTable, twelve rows of five operations,
// so the record itself holds no pointer and is used in place.
//
// Kinds 0-2 are single segments (linear ramp, relax = exponential approach,
// smoothstep ramp), kinds 3-11 the ordered pairs of them. Kinds with a
// relax segment integrate from the value of the previous step (`current`),
// one implicit step of length dt at a time.
//
// Thread rules: the operations keep no state besides the begun flag; a
// curve record is driven by one thread at a time.
#pragma once
#include <cstdint>

namespace qmgl {

struct S_PARTICLE_CURVE {
    int32_t reserved0;
    int32_t kind;  // ParticleCurveKind, 0-11
    int32_t reserved1;
    int32_t begun;  // 0 or 1, written at run time
    float p[7];     // parameters P0..P6
};
static_assert(sizeof(S_PARTICLE_CURVE) == 44, "the curve record is 44 bytes");

enum ParticleCurveKind : int32_t {
    kCurveLinear = 0,
    kCurveRelax,
    kCurveSmooth,
    kCurveLinearLinear,
    kCurveLinearRelax,
    kCurveLinearSmooth,
    kCurveRelaxLinear,
    kCurveRelaxRelax,
    kCurveRelaxSmooth,
    kCurveSmoothLinear,
    kCurveSmoothRelax,
    kCurveSmoothSmooth,
    kParticleCurveKindCount
};

// Below this an end value counts as negligible (10000 float epsilons).
constexpr float kCurveNegligible = 1.1920929e-3f;

struct S_PARTICLE_CURVE_OPERATIONS {
    float (*Evaluate)(const S_PARTICLE_CURVE* curve, float current, float t, float dt);
    float (*EvaluateScaled)(const S_PARTICLE_CURVE* curve, float current, float t, float scale, float dt);
    bool (*IsActive)(const S_PARTICLE_CURVE* curve, float t);
    void (*Begin)(S_PARTICLE_CURVE* curve);
    void (*End)(S_PARTICLE_CURVE* curve);
};

// One row per kind; callers address row `kind` of validated data.
extern const S_PARTICLE_CURVE_OPERATIONS ParticleCurveTable[kParticleCurveKindCount];

// The row of a curve, or null when its kind is outside 0-11.
const S_PARTICLE_CURVE_OPERATIONS* FindParticleCurveRow(const S_PARTICLE_CURVE* curve);

// Begin once: sets the flag and calls the kind's Begin only when clear.
void BeginParticleCurve(S_PARTICLE_CURVE* curve);
// End once: calls the kind's End and clears the flag only when set.
void EndParticleCurve(S_PARTICLE_CURVE* curve);

// Counts the Begin and End hook calls (the hooks do nothing else).
uint32_t GetParticleCurveHookCount();

}  // namespace qmgl
