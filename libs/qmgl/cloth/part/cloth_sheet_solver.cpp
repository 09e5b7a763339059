// The Verlet sheet of the vertex and joint sheets: rest basis, integration
// and the constraint pass.
#include "qmgl/cloth/part/cloth_sheet_solver.h"

#include <algorithm>
#include <cmath>

#include "qmgl/cloth/cloth_global_overrides.h"
#include "qmgl/cloth/part/cloth_parameters.h"
#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/cloth_root_motion.h"
#include "qmgl/cloth/part/cloth_sheet_helpers.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr float kSheetCalmWindSq = 1e-6f;
constexpr float kSheetDisplacementEpsilon = 1.1920929e-5f;


float SheetClamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// The depth-profile scale of a node: A x A without a profile or on a sheet
// too short to spread one over.
float SheetDepthScale(const CClothPart& part, const ClothSheetView& view, const ClothSheetStep& step, uint32_t node)
{
    const float a = part.GetAccelerationScale();
    const uint32_t chain = ClothSheetDepth(view.links, view.stride, view.nodeCount, 0);
    if (chain <= 1 || step.profileCount == 0 || step.profile == nullptr)
        return a * a;
    const uint32_t depth = ClothSheetDepth(view.links, view.stride, view.nodeCount, node);
    return ClothProfileValue(step.profile, step.profileCount, depth, chain) * a * a;
}

}  // namespace

const NunvNodeLinks& ClothSheetView::Links(uint32_t i) const
{
    return *reinterpret_cast<const NunvNodeLinks*>(links + uint64_t{i} * stride);
}

bool ClothSheetView::IsFixed(uint32_t i) const
{
    if (fixedByFlag)
        return (links[uint64_t{i} * stride + fixedFlagOffset] & 1u) != 0;
    return i < fixedCount;
}

void ClothSheetRestBasis(const ClothSheetView& view, Matrix44* basis, Matrix44* inverse)
{
    // X along the left links, Y along the down links.
    Vector4 x{}, y{};
    for (uint32_t i = 0; i < view.nodeCount; ++i) {
        const NunvNodeLinks& l = view.Links(i);
        if (l.left >= 0)
            x = x + clothmath::Normalize3OrZero(view.rest[l.left] - view.rest[i]);
        if (l.down >= 0)
            y = y + clothmath::Normalize3OrZero(view.rest[l.down] - view.rest[i]);
    }
    x = clothmath::Normalize3OrZero(x);
    y = clothmath::Normalize3OrZero(y);
    // A sheet without left or down links has no basis: keep the root's axes.
    if (clothmath::Dot3(x, x) == 0.0f || clothmath::Dot3(y, y) == 0.0f || clothmath::Length3(clothmath::Cross3(x, y)) == 0.0f) {
        *basis = Math::IdentityMatrix();
    } else {
        basis->r[1] = y;
        basis->r[2] = clothmath::Cross3(x, y);
        basis->r[0] = clothmath::Cross3(y, basis->r[2]);
        basis->r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    }
    *inverse = Math::MatrixInverse(nullptr, *basis);
}

void ClothSheetIntegrate(const CClothPart& part, const ClothSheetView& view, uint32_t first, uint32_t end,
                         const ClothSheetStep& step)
{
    const ClothRootMotion& m = *step.motion;
    const ClothDerivedParameters& derived = *view.derived;
    const Vector4& wind = step.wind;
    const Matrix44& root = part.GetRootMatrix();
    const Vector4 phase = clothmath::Transform4(wind, root) * -step.elapsed;
    const float w2 = clothmath::Dot3(wind, wind);
    const float damp = 1.0f - SheetClamp01(view.parameters->damping);
    const ClothForceCallback& callback = part.GetForceCallback();
    const bool callbackOn =
        step.forceCallback && (part.GetFlags() & ClothPartFlag::kForceCallback) != 0 && callback.callback != nullptr;
    const ClothGlobalOverrides& global = GetClothGlobalOverrides();
    const bool partLimit = (part.GetFlags() & ClothPartFlag::kStepDisplacementLimit) != 0;
    float limit = 3.4028235e38f;
    if (global.stepDisplacementEnabled != 0)
        limit = std::min(limit, global.stepDisplacementLimit);
    if (partLimit)
        limit = std::min(limit, part.GetStepDisplacementLimit());
    const bool limited = global.stepDisplacementEnabled != 0 || partLimit;
    const bool profiled = part.GetAccelerationScale() > 0.0f;
    const float h = step.h;
    for (uint32_t i = first; i < end; ++i) {
        // A fixed node inside a range stays where it was placed.
        if (view.IsFixed(i))
            continue;
        const Vector4 p = view.current[i];
        const Vector4 q = view.previous[i];
        const Vector4& nrm = step.normals[i];
        Vector4 f = wind;
        if (w2 > kSheetCalmWindSq && derived.windNoiseAmplitude > 0.0f) {
            const Vector4 x = (clothmath::Transform4(p, root) + phase) * (derived.windNoiseScale * 0.01f);
            const float v = step.noise(x.x, x.y, x.z);
            f = wind * (1.0f + clothmath::Dot3(wind, nrm) / std::sqrt(w2) * derived.windNoiseAmplitude * v);
        }
        if (callbackOn) {
            Vector4 force{};
            callback.callback(callback.user, i, &force);
            f = f + clothmath::Turn(force, part.GetRootInverse());
        }
        Vector4 d = p - q;
        if (limited) {
            const float length = clothmath::Length3(d);
            if (length > limit && length > kSheetDisplacementEpsilon && limit > 1.0f)
                d = d * (limit / length);
        }
        const Vector4& w = m.angularVelocity;
        Vector4 a = m.gravity - clothmath::Cross3(m.angularAcceleration, p) -
                    clothmath::Cross3(w, clothmath::Cross3(w, p)) - clothmath::Cross3(w, d) * 2.0f;
        const Vector4 r = m.velocity + d + clothmath::Cross3(w, p) - f;
        const Vector4 rn = nrm * (clothmath::Dot3(r, nrm) + r.w * nrm.w);
        a = a - (rn * derived.normalDrag + (r - rn) * derived.tangentialDrag);
        if (profiled)
            a = a * SheetDepthScale(part, view, step, i);
        view.previous[i] = p;
        const Vector4 next = p + d * damp + a * (h * h);
        view.current[i] = Vector4{next.x, next.y, next.z, p.w};
    }
}

void ClothSheetSolveConstraints(const ClothSheetView& view)
{
    Vector4* p = view.current;
    const Vector4* rest = view.rest;
    const ClothParameters& parameters = *view.parameters;
    const float s1 = SheetClamp01(parameters.rowStiffness);
    const float s2 = SheetClamp01(parameters.columnStiffness);
    const float s3 = SheetClamp01(parameters.shearStiffness);
    const bool angles = parameters.polarStrength > 0.0f || parameters.azimuthStrength > 0.0f;
    const Matrix44& inv = *view.restInverse;
    auto inBasis = [&inv](const Vector4& u, float* out) {
        for (int j = 0; j < 3; ++j)
            out[j] = u.x * Math::Lane(inv.r[0], j) + u.y * Math::Lane(inv.r[1], j) + u.z * Math::Lane(inv.r[2], j);
    };
    for (uint32_t i = 0; i < view.nodeCount; ++i) {
        const NunvNodeLinks& l = view.Links(i);
        const bool fixed = view.IsFixed(i);
        if (s1 > 0.0f && l.right >= 0) {
            const auto right = static_cast<uint32_t>(l.right);
            const bool rightFixed = view.IsFixed(right);
            if (fixed && !rightFixed) {
                ClothPullToDistance(&p[right], p[i], l.rightLength, s1);
            } else if (!fixed && rightFixed) {
                ClothPullToDistance(&p[i], p[right], l.rightLength, s1);
            } else if (!fixed && !rightFixed) {
                const Vector4 d = Math::WithW(p[i] - p[right], 0.0f);
                const float length = clothmath::Length3(d);
                if (length > kClothCoincidentLength) {
                    const float k = (length - l.rightLength) / length * s1 * 0.5f;
                    p[right] = p[right] + d * k;
                    p[i] = p[i] - d * k;
                } else {
                    p[right].x += l.rightLength;
                }
            }
        }
        if (s3 > 0.0f && l.down >= 0) {
            const NunvNodeLinks& below = view.Links(static_cast<uint32_t>(l.down));
            if (below.right >= 0) {
                const float restLength = std::sqrt(l.downLength * l.downLength + below.rightLength * below.rightLength);
                ClothPullToDistance(&p[below.right], p[i], restLength, s3);
            }
            if (below.left >= 0) {
                const float side = view.Links(static_cast<uint32_t>(below.left)).rightLength;
                ClothPullToDistance(&p[below.left], p[i], std::sqrt(l.downLength * l.downLength + side * side), s3);
            }
        }
        if (fixed && parameters.neighbourPull != 0 && l.down >= 0 && !view.IsFixed(static_cast<uint32_t>(l.down))) {
            const Vector4 c = Math::WithW(p[l.down] - p[i], 0.0f);
            const float lc = clothmath::Length3(c);
            const Vector4 r = clothmath::Normalize3OrZero(rest[l.down] - rest[i]);
            if (lc > kClothCoincidentLength) {
                const Vector4 dir = clothmath::Normalize3OrZero(c * ((1.0f - s2) / lc) + r * s2);
                p[l.down] = Math::WithW(p[i] + dir * lc, p[i].w);
            }
        }
        if (l.down >= 0 && angles) {
            const Vector4 c = Math::WithW(p[l.down] - p[i], 0.0f);
            const float lc = clothmath::Length3(c);
            const Vector4 cu = clothmath::Normalize3OrZero(c);
            const Vector4 ru = clothmath::Normalize3OrZero(rest[l.down] - rest[i]);
            // Coincident nodes have no direction to limit.
            if (lc > kClothCoincidentLength && clothmath::Dot3(ru, ru) > 0.0f) {
                float cb[3], rb[3];
                inBasis(cu, cb);
                inBasis(ru, rb);
                const float a = ClothLimitAngle(std::atan2(cb[1], cb[2]), std::atan2(rb[1], rb[2]),
                                                parameters.azimuthLow, parameters.azimuthHigh,
                                                parameters.azimuthStrength);
                const float b = ClothLimitAngle(std::atan2(std::sqrt(cb[1] * cb[1] + cb[2] * cb[2]), cb[0]),
                                                std::atan2(std::sqrt(rb[1] * rb[1] + rb[2] * rb[2]), rb[0]),
                                                parameters.polarLow, parameters.polarHigh, parameters.polarStrength);
                const Matrix44& basis = *view.restBasis;
                const Vector4 dir = basis.r[0] * std::cos(b) + basis.r[1] * (std::sin(b) * std::sin(a)) +
                                    basis.r[2] * (std::sin(b) * std::cos(a));
                p[l.down] = Math::WithW(p[i] + Math::WithW(dir, 0.0f) * lc, p[i].w);
            }
        }
        if (l.down >= 0) {
            const Vector4 d = Math::WithW(p[i] - p[l.down], 0.0f);
            const float length = clothmath::Length3(d);
            if (length > kClothCoincidentLength)
                p[l.down] = p[l.down] + d * ((length - l.downLength) / length * s2);
            else
                p[l.down].x += l.downLength;
        }
    }
}

}  // namespace qmgl
