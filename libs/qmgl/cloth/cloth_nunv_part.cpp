// The vertex sheet part: build and checks of its entry, the update with its
// one fixed step, skinning of the fixed nodes, the constraint pass and the
// reset with warm-up.
#include "qmgl/cloth/cloth_nunv_part.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/cloth/cloth_contact.h"
#include "qmgl/cloth/cloth_global_overrides.h"
#include "qmgl/cloth/cloth_root_motion.h"
#include "qmgl/cloth/cloth_scratch_stack.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/cloth_shape_step.h"
#include "qmgl/cloth/cloth_sheet_helpers.h"
#include "qmgl/cloth/cloth_sheet_nodes.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/g1m_model.h"
#include "qmgl/model/g1m_records.h"
#include "qmgl/model/model_attachment.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr uint32_t kNunvNodeCount = 4;
constexpr uint32_t kNunvFixedCount = 8;
constexpr uint32_t kNunvGroupCount = 12;
constexpr uint32_t kNunvLinkList = 16;
constexpr uint32_t kNunvParameters = 20;
constexpr uint32_t kNunvRest = 120;
constexpr uint32_t kNunvLinks = 128;
constexpr uint32_t kNunvSkin = 136;
constexpr uint32_t kNunvGroups = 144;
constexpr float kNunvCoincident = 0.0011920929f;
constexpr float kNunvCalmWindSq = 1e-6f;
constexpr float kNunvDisplacementEpsilon = 1.1920929e-5f;
constexpr uint64_t kNunvAlign = 16;



float NunvLength(const Vector4& v)
{
    return std::sqrt(clothmath::Dot3(v, v));
}

// Three lanes divided by their length; a zero vector stays zero.
Vector4 NunvNormalize(const Vector4& v)
{
    const float length = NunvLength(v);
    return length > 0.0f ? Math::WithW(v * (1.0f / length), 0.0f) : Vector4{};
}

Vector4 NunvTransform(const Vector4& p, const Matrix44& m)
{
    return m.r[0] * p.x + m.r[1] * p.y + m.r[2] * p.z + m.r[3] * p.w;
}


float NunvClamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float NunvDefaultNoise(float x, float y, float z)
{
    return GradientNoise3(x, y, z);
}

bool NunvRateUsable(float rate)
{
    return rate > 0.0f && std::isfinite(rate);
}

// Every count, link, skin influence and joint-link bind index of the entry
// against what it indexes, and the `up` links for cycles.
bool NunvEntryUsable(const uint8_t* entry, const CG1MModel* model)
{
    const uint32_t n = clothmath::ReadField<uint32_t>(entry, kNunvNodeCount);
    const uint32_t c = clothmath::ReadField<uint32_t>(entry, kNunvFixedCount);
    const auto* rest = clothmath::ReadField<const Vector4*>(entry, kNunvRest);
    const auto* links = clothmath::ReadField<const NunvNodeLinks*>(entry, kNunvLinks);
    const auto* skin = clothmath::ReadField<const NunvSkinRecord*>(entry, kNunvSkin);
    ClothParameters parameters;
    std::memcpy(&parameters, entry + kNunvParameters, sizeof(parameters));
    if (n == 0 || n > CClothNunvPart::kMaximumNodes || c > n || rest == nullptr || links == nullptr ||
        (c != 0 && skin == nullptr) || !NunvRateUsable(parameters.stepsPerSecond))
        return false;
    if (clothmath::ReadField<uint32_t>(entry, kNunvGroupCount) != 0 && clothmath::ReadField<const int32_t*>(entry, kNunvGroups) == nullptr)
        return false;
    return ClothSheetLinksUsable(links, sizeof(NunvNodeLinks), n) &&
           ClothSheetSkinUsable(skin, c, ClothJointLinkList(model, clothmath::ReadField<int32_t>(entry, kNunvLinkList)),
                                model);
}

}  // namespace

CClothPart* CClothNunvPart::Create(CClothSet* set, const uint8_t* entry, CG1MModel* modelData,
                                   IModelAttachment* attachment, CG1MModel* parentModelData, int32_t extraShapeSlots,
                                   bool doubleBuffering)
{
    if (set == nullptr || entry == nullptr || modelData == nullptr || !NunvEntryUsable(entry, modelData))
        return nullptr;
    const uint32_t n = clothmath::ReadField<uint32_t>(entry, kNunvNodeCount);
    const uint64_t object = (sizeof(CClothNunvPart) + kNunvAlign - 1) / kNunvAlign * kNunvAlign;
    const uint64_t own = object + uint64_t{n} * sizeof(Vector4) * (doubleBuffering ? 3 : 2);
    const uint64_t total = own + ComputeShapeBlockSize(modelData, clothmath::ReadField<uint32_t>(entry, kNunvGroupCount),
                                                       clothmath::ReadField<const int32_t*>(entry, kNunvGroups),
                                                       static_cast<uint32_t>(std::max(extraShapeSlots, 0)),
                                                       doubleBuffering);
    if (total > UINT32_MAX)
        return nullptr;
    IMemoryAllocator* allocator = set->GetAllocator();
    void* block = allocator->AllocateAligned(total, kNunvAlign, &kClothTag);
    if (block == nullptr)
        return nullptr;
    auto* part = new (block) CClothNunvPart();
    part->Construct(static_cast<uint32_t>(total), static_cast<uint32_t>(own), set, modelData, attachment,
                    clothmath::ReadField<int32_t>(entry, 0), parentModelData, doubleBuffering);
    if (!part->Build(set, entry, doubleBuffering)) {
        part->~CClothNunvPart();
        allocator->Free(block);
        return nullptr;
    }
    part->SetReferenceCount(1);
    part->UpdateVariantMask();
    return part;
}

bool CClothNunvPart::Build(CClothSet* set, const uint8_t* entry, bool doubleBuffering)
{
    m_entry = entry;
    m_nodeCount = clothmath::ReadField<uint32_t>(entry, kNunvNodeCount);
    m_fixedCount = clothmath::ReadField<uint32_t>(entry, kNunvFixedCount);
    m_rest = clothmath::ReadField<const Vector4*>(entry, kNunvRest);
    m_links = clothmath::ReadField<const NunvNodeLinks*>(entry, kNunvLinks);
    m_skin = clothmath::ReadField<const NunvSkinRecord*>(entry, kNunvSkin);
    m_noise = &NunvDefaultNoise;
    ClothParameters parameters;
    std::memcpy(&parameters, entry + kNunvParameters, sizeof(parameters));
    (void)SetParameters(parameters);  // the rate was checked with the entry

    const uint32_t n = m_nodeCount;
    auto* arrays = reinterpret_cast<Vector4*>(reinterpret_cast<uint8_t*>(this) +
                                              (sizeof(CClothNunvPart) + kNunvAlign - 1) / kNunvAlign * kNunvAlign);
    m_current = arrays;
    m_previous = arrays + n;
    m_published = doubleBuffering ? arrays + 2 * uint64_t{n} : m_current;
    for (uint32_t i = 0; i < n; ++i) {
        m_current[i] = Math::WithW(m_rest[i], 1.0f);
        m_previous[i] = m_current[i];
        m_published[i] = m_current[i];
    }
    m_publishedWord = 0;
    m_pair[0] = m_current;
    m_pair[1] = m_published;
    SetListedGroups(clothmath::ReadField<uint32_t>(entry, kNunvGroupCount), clothmath::ReadField<const int32_t*>(entry, kNunvGroups));

    // Scratch: normals, the shape and collision blocks, the skin matrices.
    const uint64_t normals = ClothScratchStack::PushBytes(uint64_t{n} * sizeof(Vector4));
    uint64_t bytes = normals + ClothScratchStack::PushBytes(uint64_t{GetShapeCapacity()} * sizeof(ClothShapeStep)) +
                     ClothScratchStack::PushBytes(uint64_t{n} * sizeof(ClothContact));
    const S_G1M_JOINT_MAP* list = ClothJointLinkList(GetModelData(), clothmath::ReadField<int32_t>(entry, kNunvLinkList));
    if (list != nullptr)
        bytes += ClothScratchStack::PushBytes(uint64_t{list->count} * sizeof(Matrix44));
    if (bytes > UINT32_MAX)
        return false;

    // The rest basis: X along the left links, Y along the down links.
    Vector4 x{}, y{};
    for (uint32_t i = 0; i < n; ++i) {
        if (m_links[i].left >= 0)
            x = x + NunvNormalize(m_rest[m_links[i].left] - m_rest[i]);
        if (m_links[i].down >= 0)
            y = y + NunvNormalize(m_rest[m_links[i].down] - m_rest[i]);
    }
    x = NunvNormalize(x);
    y = NunvNormalize(y);
    // A sheet without left or down links has no basis: keep the root's axes.
    if (clothmath::Dot3(x, x) == 0.0f || clothmath::Dot3(y, y) == 0.0f || NunvLength(clothmath::Cross3(x, y)) == 0.0f) {
        m_restBasis = Math::IdentityMatrix();
    } else {
        m_restBasis.r[1] = y;
        m_restBasis.r[2] = clothmath::Cross3(x, y);
        m_restBasis.r[0] = clothmath::Cross3(y, m_restBasis.r[2]);
        m_restBasis.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    }
    m_restInverse = Math::MatrixInverse(nullptr, m_restBasis);
    m_boundsMinimum = m_boundsMaximum = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return set->RequestScratch(static_cast<uint32_t>(bytes));
}

bool CClothNunvPart::SetParameters(const ClothParameters& parameters)
{
    // The rate replaces the one checked at build: a rate of 0 would divide by
    // zero in every later update.
    if (!NunvRateUsable(parameters.stepsPerSecond))
        return false;
    m_parameters = parameters;
    DeriveClothParameters(parameters, &m_derived);
    m_derived.windNoiseAmplitude = NunvClamp01(m_derived.windNoiseAmplitude);
    SetGravity(m_derived.gravity);
    m_accumulator = 0.0f;
    m_elapsed = 0.0f;
    return true;
}

void CClothNunvPart::SetAccelerationProfile(uint32_t count, const float* values)
{
    m_profileCount = values != nullptr ? count : 0;
    m_profile = values;
}

void CClothNunvPart::UpdateVariantMask()
{
    CClothPart::UpdateVariantMask();
    const S_G1M_JOINT_MAP* list = ClothJointLinkList(GetModelData(), clothmath::ReadField<int32_t>(m_entry, kNunvLinkList));
    for (uint32_t r = 0; list != nullptr && r < list->count; ++r) {
        MarkVariantsLackingJoint((*list)[r].a);
        MarkVariantsLackingJoint((*list)[r].b);
    }
}

bool CClothNunvPart::GetBounds(Vector4* maximum, Vector4* minimum, bool transformed)
{
    if (!transformed) {
        *maximum = m_boundsMaximum;
        *minimum = m_boundsMinimum;
        return true;
    }
    TransformBounds(maximum, minimum, m_boundsMaximum, m_boundsMinimum, GetRootMatrix());
    return true;
}

void CClothNunvPart::ResetMotion()
{
    CaptureRootMatrix();
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        m_previous[i] = m_current[i];
}

void CClothNunvPart::SwapBuffers(int32_t value)
{
    std::swap(m_pair[0], m_pair[1]);
    m_publishedWord = static_cast<uint32_t>(value);
}

void CClothNunvPart::Update(float dt)
{
    Step(dt, nullptr);
}

void CClothNunvPart::UpdateFromSnapshot(float dt, const ClothPartSnapshot* snapshot)
{
    Step(dt, snapshot);
}

void CClothNunvPart::Step(float dt, const ClothPartSnapshot* snapshot)
{
    if (dt <= 0.0f || (GetFlags() & ClothPartFlag::kHeld) != 0) {
        FollowRoot(dt, snapshot);
        return;
    }
    std::swap(m_current, m_published);
    std::swap(m_pair[0], m_pair[1]);
    m_publishedWord = 0;
    ClothScratchStack stack(GetSet()->GetScratch());
    auto* normals = static_cast<Vector4*>(stack.Push(uint64_t{m_nodeCount} * sizeof(Vector4)));
    if (normals == nullptr)
        return;
    const uint32_t flags = GetFlags();
    if ((flags & ClothPartFlag::kScaledReset) != 0) {
        Reset(normals, snapshot, true, dt);
        SetFlags(ClothPartFlag::kScaledReset, false);
    } else if ((flags & ClothPartFlag::kResetRequest) != 0) {
        Reset(normals, snapshot, false, dt);
    } else {
        SkinFixedNodes(m_current, normals, snapshot);
        if (m_current != m_published) {
            for (uint32_t i = m_fixedCount; i < m_nodeCount; ++i)
                m_current[i] = m_published[i];
        }
        if (GetKindWord() != 0)
            Simulate(normals, snapshot, dt);
        else
            FollowRoot(dt, snapshot);
    }
    stack.Pop();
}

void CClothNunvPart::SkinFixedNodes(Vector4* positions, Vector4* normals, const ClothPartSnapshot* snapshot)
{
    ClothSkinSheetNodes(*this, ClothJointLinkList(GetModelData(), clothmath::ReadField<int32_t>(m_entry, kNunvLinkList)),
                        m_skin, m_rest, m_fixedCount, positions, normals, snapshot);
}

uint32_t CClothNunvPart::Depth(uint32_t node) const
{
    return ClothSheetDepth(m_links, sizeof(NunvNodeLinks), m_nodeCount, node);
}

float CClothNunvPart::DepthScale(uint32_t node) const
{
    const float a = GetAccelerationScale();
    const uint32_t chain = Depth(0);
    // Without a profile (nothing fills one yet) the scale is A x A, as for
    // a chain too short to spread a profile over.
    if (chain <= 1 || m_profileCount == 0)
        return a * a;
    const float value = ClothProfileValue(m_profile, m_profileCount, Depth(node), chain);
    return value * a * a;
}

void CClothNunvPart::Integrate(const ClothRootMotion& m, const Vector4& wind, const Vector4* normals, float h)
{
    m_elapsed += h;
    const Matrix44& root = GetRootMatrix();
    const Vector4 phase = NunvTransform(wind, root) * -m_elapsed;
    const float w2 = clothmath::Dot3(wind, wind);
    const float damp = 1.0f - NunvClamp01(m_parameters.damping);
    const ClothForceCallback& callback = GetForceCallback();
    const bool callbackOn = (GetFlags() & ClothPartFlag::kForceCallback) != 0 && callback.callback != nullptr;
    const ClothGlobalOverrides& global = GetClothGlobalOverrides();
    const bool partLimit = (GetFlags() & ClothPartFlag::kStepDisplacementLimit) != 0;
    float limit = 3.4028235e38f;
    if (global.stepDisplacementEnabled != 0)
        limit = std::min(limit, global.stepDisplacementLimit);
    if (partLimit)
        limit = std::min(limit, GetStepDisplacementLimit());
    const bool limited = global.stepDisplacementEnabled != 0 || partLimit;
    const bool profiled = GetAccelerationScale() > 0.0f;
    for (uint32_t i = m_fixedCount; i < m_nodeCount; ++i) {
        const Vector4 p = m_current[i];
        const Vector4 q = m_previous[i];
        const Vector4& nrm = normals[i];
        Vector4 f = wind;
        if (w2 > kNunvCalmWindSq && m_derived.windNoiseAmplitude > 0.0f) {
            const Vector4 x = (NunvTransform(p, root) + phase) * (m_derived.windNoiseScale * 0.01f);
            const float v = m_noise(x.x, x.y, x.z);
            f = wind * (1.0f + clothmath::Dot3(wind, nrm) / std::sqrt(w2) * m_derived.windNoiseAmplitude * v);
        }
        if (callbackOn) {
            Vector4 force{};
            callback.callback(callback.user, i, &force);
            f = f + clothmath::Turn(force, GetRootInverse());
        }
        Vector4 d = p - q;
        if (limited) {
            const float length = NunvLength(d);
            if (length > limit && length > kNunvDisplacementEpsilon && limit > 1.0f)
                d = d * (limit / length);
        }
        const Vector4& w = m.angularVelocity;
        Vector4 a = m.gravity - clothmath::Cross3(m.angularAcceleration, p) - clothmath::Cross3(w, clothmath::Cross3(w, p)) -
                    clothmath::Cross3(w, d) * 2.0f;
        const Vector4 r = m.velocity + d + clothmath::Cross3(w, p) - f;
        const Vector4 rn = nrm * (clothmath::Dot3(r, nrm) + r.w * nrm.w);
        a = a - (rn * m_derived.normalDrag + (r - rn) * m_derived.tangentialDrag);
        if (profiled)
            a = a * DepthScale(i);
        m_previous[i] = p;
        const Vector4 next = p + d * damp + a * (h * h);
        m_current[i] = Vector4{next.x, next.y, next.z, p.w};
    }
}

void CClothNunvPart::Simulate(Vector4* normals, const ClothPartSnapshot* snapshot, float dt)
{
    ++m_simulateCalls;
    ClothRootMotion motion{};
    bool restarted = false;
    if (!ComputeRootMotion(&motion, dt, 1.0f / dt, snapshot, &restarted)) {
        Reset(normals, snapshot, restarted, dt);
        return;
    }
    const float rate = m_derived.stepsPerSecond;
    const float acc = m_accumulator + dt;
    const float steps = std::floor(rate * acc + 0.5f);
    const float h = 1.0f / rate;
    // At most one step per update; the rest stays in the accumulator.
    const float s = std::min(steps, 1.0f);
    m_accumulator = acc - s * h;
    if (!(steps >= 1.0f))
        return;

    const uint32_t n = m_nodeCount;
    const uint32_t shapeCount = GetShapeCount();
    ClothScratchStack stack(GetSet()->GetScratch());
    ClothShapeStep* shapes = nullptr;
    ClothContact* records = nullptr;
    uint32_t pushed = 0;
    Lock();
    if (HasActiveCollision()) {
        shapes = static_cast<ClothShapeStep*>(stack.Push(uint64_t{shapeCount} * sizeof(ClothShapeStep)));
        pushed += shapes != nullptr;
        records = shapes != nullptr ? static_cast<ClothContact*>(stack.Push(uint64_t{n} * sizeof(ClothContact)))
                                    : nullptr;
        pushed += records != nullptr;
        if (records != nullptr)
            GatherCollisionShapes(shapeCount, shapes, h, 1, snapshot);
        else
            shapes = nullptr;
    }
    Unlock();

    ClothNodeNormals(m_fixedCount, n, normals, m_current, m_links, sizeof(NunvNodeLinks));
    Vector4 wind = motion.wind;
    const float attenuation = m_parameters.windAttenuation;
    if (attenuation > 0.0f && attenuation <= 1.0f)
        wind = wind * (1.0f - attenuation);
    Integrate(motion, wind, normals, h);
    for (uint32_t k = 0; k < m_parameters.constraintIterations; ++k) {
        SolveConstraints();
        if (shapes != nullptr)
            ClothCollideNodeRange(m_fixedCount, n, m_previous, m_current, shapeCount, shapes,
                                  m_derived.collisionMargin, records, true, true);
    }
    if ((GetFlags() & ClothPartFlag::kBoundsUpdate) != 0) {
        Vector4 extent;
        ClothPositionBounds(m_current, n, &m_boundsMinimum, &m_boundsMaximum, &extent);
    }
    while (pushed-- > 0)
        stack.Pop();
}

void CClothNunvPart::SolveConstraints()
{
    Vector4* p = m_current;
    const float s1 = NunvClamp01(m_parameters.rowStiffness);
    const float s2 = NunvClamp01(m_parameters.columnStiffness);
    const float s3 = NunvClamp01(m_parameters.shearStiffness);
    const bool angles = m_parameters.polarStrength > 0.0f || m_parameters.azimuthStrength > 0.0f;
    const Matrix44& inv = m_restInverse;
    auto inBasis = [&inv](const Vector4& u, float* out) {
        for (int j = 0; j < 3; ++j)
            out[j] = u.x * Math::Lane(inv.r[0], j) + u.y * Math::Lane(inv.r[1], j) + u.z * Math::Lane(inv.r[2], j);
    };
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        const NunvNodeLinks& l = m_links[i];
        if (s1 > 0.0f && l.right >= 0) {
            const auto right = static_cast<uint32_t>(l.right);
            if (IsFixed(i) && !IsFixed(right)) {
                ClothPullToDistance(&p[right], p[i], l.rightLength, s1);
            } else if (!IsFixed(i) && IsFixed(right)) {
                ClothPullToDistance(&p[i], p[right], l.rightLength, s1);
            } else if (!IsFixed(i) && !IsFixed(right)) {
                const Vector4 d = Math::WithW(p[i] - p[right], 0.0f);
                const float length = NunvLength(d);
                if (length > kNunvCoincident) {
                    const float k = (length - l.rightLength) / length * s1 * 0.5f;
                    p[right] = p[right] + d * k;
                    p[i] = p[i] - d * k;
                } else {
                    p[right].x += l.rightLength;
                }
            }
        }
        if (s3 > 0.0f && l.down >= 0) {
            const NunvNodeLinks& below = m_links[l.down];
            if (below.right >= 0) {
                const float rest = std::sqrt(l.downLength * l.downLength + below.rightLength * below.rightLength);
                ClothPullToDistance(&p[below.right], p[i], rest, s3);
            }
            if (below.left >= 0) {
                const float side = m_links[below.left].rightLength;
                ClothPullToDistance(&p[below.left], p[i], std::sqrt(l.downLength * l.downLength + side * side), s3);
            }
        }
        if (IsFixed(i) && m_parameters.neighbourPull != 0 && l.down >= 0 && !IsFixed(static_cast<uint32_t>(l.down))) {
            const Vector4 c = Math::WithW(p[l.down] - p[i], 0.0f);
            const float lc = NunvLength(c);
            const Vector4 r = NunvNormalize(m_rest[l.down] - m_rest[i]);
            if (lc > kNunvCoincident) {
                const Vector4 dir = NunvNormalize(c * ((1.0f - s2) / lc) + r * s2);
                p[l.down] = Math::WithW(p[i] + dir * lc, p[i].w);
            }
        }
        if (l.down >= 0 && angles) {
            const Vector4 c = Math::WithW(p[l.down] - p[i], 0.0f);
            const float lc = NunvLength(c);
            const Vector4 cu = NunvNormalize(c);
            const Vector4 ru = NunvNormalize(m_rest[l.down] - m_rest[i]);
            // Coincident nodes have no direction to limit.
            if (lc > kNunvCoincident && clothmath::Dot3(ru, ru) > 0.0f) {
                float cb[3], rb[3];
                inBasis(cu, cb);
                inBasis(ru, rb);
                const float a = ClothLimitAngle(std::atan2(cb[1], cb[2]), std::atan2(rb[1], rb[2]),
                                                m_parameters.azimuthLow, m_parameters.azimuthHigh,
                                                m_parameters.azimuthStrength);
                const float b = ClothLimitAngle(std::atan2(std::sqrt(cb[1] * cb[1] + cb[2] * cb[2]), cb[0]),
                                                std::atan2(std::sqrt(rb[1] * rb[1] + rb[2] * rb[2]), rb[0]),
                                                m_parameters.polarLow, m_parameters.polarHigh,
                                                m_parameters.polarStrength);
                const Matrix44& basis = m_restBasis;
                const Vector4 dir = basis.r[0] * std::cos(b) + basis.r[1] * (std::sin(b) * std::sin(a)) +
                                    basis.r[2] * (std::sin(b) * std::cos(a));
                p[l.down] = Math::WithW(p[i] + Math::WithW(dir, 0.0f) * lc, p[i].w);
            }
        }
        if (l.down >= 0) {
            const Vector4 d = Math::WithW(p[i] - p[l.down], 0.0f);
            const float length = NunvLength(d);
            if (length > kNunvCoincident)
                p[l.down] = p[l.down] + d * ((length - l.downLength) / length * s2);
            else
                p[l.down].x += l.downLength;
        }
    }
}

void CClothNunvPart::Reset(Vector4* normals, const ClothPartSnapshot* snapshot, bool scaled, float dt)
{
    if ((GetFlags() & ClothPartFlag::kResetting) != 0)
        return;
    SetFlags(ClothPartFlag::kResetting, true);
    CaptureRootMatrix(snapshot);
    if ((GetFlags() & ClothPartFlag::kResetRequest) != 0) {
        RelocalizeShapes();
        SetFlags(ClothPartFlag::kResetRequest, false);
    }
    SkinFixedNodes(m_current, normals, snapshot);
    for (uint32_t i = 0; i < m_fixedCount; ++i)
        m_previous[i] = m_current[i];
    for (uint32_t i = m_fixedCount; i < m_nodeCount; ++i)
        m_current[i] = m_previous[i] = Math::WithW(m_rest[i], 1.0f);
    ClothNodeNormals(m_fixedCount, m_nodeCount, normals, m_current, m_links, sizeof(NunvNodeLinks));
    if (HasActiveCollision()) {
        ClothScratchStack stack(GetSet()->GetScratch());
        const uint32_t shapeCount = GetShapeCount();
        auto* shapes = static_cast<ClothShapeStep*>(stack.Push(uint64_t{shapeCount} * sizeof(ClothShapeStep)));
        if (shapes != nullptr) {
            Lock();
            GatherCollisionShapes(shapeCount, shapes, 1.0f, 1, snapshot);
            Unlock();
            ClothPushOutAtReset(m_fixedCount, m_nodeCount, m_current, normals, shapeCount, shapes);
            stack.Pop();
        }
    }
    float warmUp = m_derived.warmUpTime;
    if (scaled && GetWarmUpFactor() >= 0.0f)
        warmUp *= GetWarmUpFactor();
    // A warm-up step that is not positive would never reach the warm-up
    // time: the warm-up is skipped then, and bounded in calls otherwise.
    if (warmUp > 0.0f && m_derived.warmUpStep > 0.0f) {
        float done = 0.0f;
        for (uint32_t calls = 0; done < warmUp && calls < kMaximumWarmUpCalls; ++calls) {
            Simulate(normals, snapshot, m_derived.warmUpStep);
            done += m_derived.warmUpStep;
        }
    }
    Simulate(normals, snapshot, dt);
    SetFlags(ClothPartFlag::kResetting, false);
    CaptureRootMatrix(snapshot);
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        m_previous[i] = m_current[i];
}

}  // namespace qmgl
