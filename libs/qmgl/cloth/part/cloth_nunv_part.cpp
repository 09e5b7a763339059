// The vertex sheet part: build and checks of its entry, the update with its
// one fixed step, skinning of the fixed nodes, the constraint pass and the
// reset with warm-up.
#include "qmgl/cloth/part/cloth_nunv_part.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/cloth_global_overrides.h"
#include "qmgl/cloth/cloth_root_motion.h"
#include "qmgl/cloth/cloth_scratch_stack.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/cloth/part/cloth_sheet_helpers.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/part/cloth_sheet_solver.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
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
constexpr uint64_t kNunvAlign = 16;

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

    ClothSheetRestBasis(View(), &m_restBasis, &m_restInverse);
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
    m_derived.windNoiseAmplitude = std::clamp(m_derived.windNoiseAmplitude, 0.0f, 1.0f);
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

ClothSheetView CClothNunvPart::View()
{
    ClothSheetView view;
    view.current = m_current;
    view.previous = m_previous;
    view.rest = m_rest;
    view.links = reinterpret_cast<const uint8_t*>(m_links);
    view.stride = sizeof(NunvNodeLinks);
    view.nodeCount = m_nodeCount;
    view.fixedCount = m_fixedCount;
    view.parameters = &m_parameters;
    view.derived = &m_derived;
    view.restBasis = &m_restBasis;
    view.restInverse = &m_restInverse;
    return view;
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
    m_elapsed += h;
    ClothSheetStep step;
    step.motion = &motion;
    step.wind = wind;
    step.normals = normals;
    step.h = h;
    step.elapsed = m_elapsed;
    step.noise = m_noise;
    step.forceCallback = true;
    step.profile = m_profile;
    step.profileCount = m_profileCount;
    const ClothSheetView view = View();
    ClothSheetIntegrate(*this, view, m_fixedCount, n, step);
    for (uint32_t k = 0; k < m_parameters.constraintIterations; ++k) {
        ClothSheetSolveConstraints(view);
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
