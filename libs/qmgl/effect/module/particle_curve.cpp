#include "qmgl/effect/module/particle_curve.h"

#include <algorithm>
#include <atomic>

namespace qmgl {
namespace {

std::atomic<uint32_t> g_hookCalls{0};

float CurveClamp01(float x) { return std::min(1.0f, std::max(0.0f, x)); }
float CurveSmooth(float a) { return (3.0f - 2.0f * a) * a * a; }
// One implicit-Euler step of an exponential approach with rate k over h.
float RelaxStep(float v, float target, float k, float h) { return (v - target) / (k * h + 1.0f) + target; }
float Ramp(float bias, float rate, float t) { return CurveClamp01(rate * t + bias); }
float SmoothRamp(float bias, float rate, float t) { return CurveSmooth(CurveClamp01(rate * t + bias)); }

// The start of a relax segment at `start`: inside the step (or before it)
// the value restarts from `startValue` over the part of the step since the
// start; otherwise it goes on from `current` over the whole step. Returns
// false when the segment has not begun (the value is then `startValue`).
bool RelaxStart(float start, float startValue, float current, float t, float dt, float* value, float* h)
{
    const float d = t - start;
    if (dt >= d) {
        *value = startValue;
        if (d <= 0.0f)
            return false;
        *h = d;
        return true;
    }
    *value = current;
    *h = dt;
    return true;
}

// Every kind with scale; the unscaled operations pass 1.
float EvaluateKind(const S_PARTICLE_CURVE* c, float current, float t, float scale, float dt)
{
    const float* p = c->p;
    float value = 0.0f;
    float h = 0.0f;
    switch (c->kind) {
    case kCurveLinear:
        return (Ramp(p[0], p[1], t) * p[3] + p[2]) * scale;
    case kCurveSmooth:
        return (SmoothRamp(p[0], p[1], t) * p[3] + p[2]) * scale;
    case kCurveLinearLinear:
        return (Ramp(p[0], p[1], t) * p[5] + p[4] + Ramp(p[2], p[3], t) * p[6]) * scale;
    case kCurveLinearSmooth:
        return (Ramp(p[0], p[1], t) * p[5] + p[4] + SmoothRamp(p[2], p[3], t) * p[6]) * scale;
    case kCurveSmoothLinear:
        return (SmoothRamp(p[0], p[1], t) * p[5] + p[4] + Ramp(p[2], p[3], t) * p[6]) * scale;
    case kCurveSmoothSmooth:
        return (SmoothRamp(p[0], p[1], t) * p[5] + p[4] + SmoothRamp(p[2], p[3], t) * p[6]) * scale;
    case kCurveRelax:
        if (!RelaxStart(p[0], p[2] * scale, current, t, dt, &value, &h))
            return value;
        return RelaxStep(value, p[3] * scale, p[1], h);
    case kCurveLinearRelax:
    case kCurveSmoothRelax: {
        const float ramp = c->kind == kCurveLinearRelax ? Ramp(p[0], p[1], t) : SmoothRamp(p[0], p[1], t);
        if (!RelaxStart(p[2], (ramp * p[5] + p[4]) * scale, current, t, dt, &value, &h))
            return value;
        return RelaxStep(value, p[6] * scale, p[3], h);
    }
    case kCurveRelaxLinear:
    case kCurveRelaxSmooth: {
        if (!RelaxStart(p[0], p[4] * scale, current, t, dt, &value, &h))
            return value;
        const float e = p[3] * t + p[2];
        if (e <= 0.0f)
            return RelaxStep(value, p[5] * scale, p[1], h);
        // The second segment has begun: the value jumps to the relax target
        // and ramps from there.
        const float ramp = std::min(1.0f, e);
        return ((c->kind == kCurveRelaxLinear ? ramp : CurveSmooth(ramp)) * p[6] + p[5]) * scale;
    }
    case kCurveRelaxRelax: {
        if (!RelaxStart(p[0], p[4] * scale, current, t, dt, &value, &h))
            return value;
        const float d2 = t - p[2];
        if (h >= d2) {
            value = RelaxStep(value, p[5] * scale, p[1], h);
            if (d2 <= 0.0f)
                return value;
            h = d2;
        }
        return RelaxStep(value, p[6] * scale, p[3], h);
    }
    default:
        return current;
    }
}

// Every row shares the evaluation, which switches on the record's kind.
float EvaluateRow(const S_PARTICLE_CURVE* curve, float current, float t, float dt)
{
    return EvaluateKind(curve, current, t, 1.0f, dt);
}

float EvaluateScaledRow(const S_PARTICLE_CURVE* curve, float current, float t, float scale, float dt)
{
    return EvaluateKind(curve, current, t, scale, dt);
}

// A: single ramps; B: the single relax; C: the pairs ending in a ramp (and
// the relax-then-ramp pairs), which test only the second segment; D: the
// pairs ending in a relax. A relax counts as settled after 8 time constants.
bool ActiveA(const S_PARTICLE_CURVE* c, float t) { return c->p[1] * t + c->p[0] < 1.0f || c->p[2] + c->p[3] > kCurveNegligible; }
bool ActiveB(const S_PARTICLE_CURVE* c, float t) { return t < c->p[0] + 8.0f / c->p[1] || c->p[3] > kCurveNegligible; }
bool ActiveC(const S_PARTICLE_CURVE* c, float t)
{
    return c->p[3] * t + c->p[2] < 1.0f || c->p[4] + c->p[5] + c->p[6] > kCurveNegligible;
}
bool ActiveD(const S_PARTICLE_CURVE* c, float t) { return t < c->p[2] + 8.0f / c->p[3] || c->p[6] > kCurveNegligible; }

void CurveHook(S_PARTICLE_CURVE*) { g_hookCalls.fetch_add(1, std::memory_order_relaxed); }

constexpr S_PARTICLE_CURVE_OPERATIONS CurveRow(bool (*isActive)(const S_PARTICLE_CURVE*, float))
{
    return {&EvaluateRow, &EvaluateScaledRow, isActive, &CurveHook, &CurveHook};
}

}  // namespace

// Rows in kind order: Linear, Relax, CurveSmooth, then the pairs
// LinearLinear .. SmoothSmooth.
const S_PARTICLE_CURVE_OPERATIONS ParticleCurveTable[kParticleCurveKindCount] = {
    CurveRow(&ActiveA), CurveRow(&ActiveB), CurveRow(&ActiveA), CurveRow(&ActiveC), CurveRow(&ActiveD), CurveRow(&ActiveC),
    CurveRow(&ActiveC), CurveRow(&ActiveD), CurveRow(&ActiveC), CurveRow(&ActiveC), CurveRow(&ActiveD), CurveRow(&ActiveC),
};

const S_PARTICLE_CURVE_OPERATIONS* FindParticleCurveRow(const S_PARTICLE_CURVE* curve)
{
    if (curve == nullptr || curve->kind < 0 || curve->kind >= kParticleCurveKindCount)
        return nullptr;
    return &ParticleCurveTable[curve->kind];
}

void BeginParticleCurve(S_PARTICLE_CURVE* curve)
{
    const S_PARTICLE_CURVE_OPERATIONS* row = FindParticleCurveRow(curve);
    if (row == nullptr || curve->begun != 0)
        return;
    curve->begun = 1;
    row->Begin(curve);
}

void EndParticleCurve(S_PARTICLE_CURVE* curve)
{
    const S_PARTICLE_CURVE_OPERATIONS* row = FindParticleCurveRow(curve);
    if (row == nullptr || curve->begun == 0)
        return;
    row->End(curve);
    curve->begun = 0;
}

uint32_t GetParticleCurveHookCount() { return g_hookCalls.load(std::memory_order_relaxed); }

}  // namespace qmgl
