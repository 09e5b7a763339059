// The sheet kinds' shared base: creation in one block, the node buffers and
// their swap, the update's dispatch, and the steps of collision, reset and
// bounds that the kinds run alike over their free nodes.
#include "qmgl/cloth/part/cloth_sheet_part.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "qmgl/cloth/cloth_root_motion.h"
#include "qmgl/cloth/cloth_scratch_stack.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/cloth/part/cloth_parameters.h"
#include "qmgl/cloth/part/cloth_sheet_helpers.h"
#include "qmgl/cloth/part/cloth_sheet_solver.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

using Math::Vector4;

float SheetDefaultNoise(float x, float y, float z)
{
    return GradientNoise3(x, y, z);
}

}  // namespace

uint64_t CClothSheetPart::NodeArrayBytes(uint32_t n, bool doubleBuffering)
{
    return uint64_t{n} * sizeof(Vector4) * (doubleBuffering ? 3 : 2);
}

CClothPart* CClothSheetPart::CreateSheet(CClothSet* set, const uint8_t* entry, CG1MModel* modelData,
                                         IModelAttachment* attachment, CG1MModel* parentModelData,
                                         int32_t extraShapeSlots, bool doubleBuffering, uint64_t ownBytes,
                                         uint32_t groupCount, const int32_t* groups,
                                         CClothSheetPart* (*make)(void* block))
{
    const uint64_t total = ownBytes + ComputeShapeBlockSize(modelData, groupCount, groups,
                                                            static_cast<uint32_t>(std::max(extraShapeSlots, 0)),
                                                            doubleBuffering);
    if (total > UINT32_MAX)
        return nullptr;
    IMemoryAllocator* allocator = set->GetAllocator();
    void* block = allocator->AllocateAligned(total, kBlockAlign, &kClothTag);
    if (block == nullptr)
        return nullptr;
    CClothSheetPart* part = BuildSheetIn(block, static_cast<uint32_t>(total), static_cast<uint32_t>(ownBytes), set,
                                         entry, modelData, attachment, parentModelData, doubleBuffering, make);
    if (part == nullptr) {
        allocator->Free(block);
        return nullptr;
    }
    part->UpdateVariantMask();
    return part;
}

CClothSheetPart* CClothSheetPart::BuildSheetIn(void* block, uint32_t totalSize, uint32_t ownSize, CClothSet* set,
                                               const uint8_t* entry, CG1MModel* modelData,
                                               IModelAttachment* attachment, CG1MModel* parentModelData,
                                               bool doubleBuffering, CClothSheetPart* (*make)(void* block))
{
    CClothSheetPart* part = make(block);
    part->Construct(totalSize, ownSize, set, modelData, attachment, clothmath::ReadField<int32_t>(entry, 0),
                    parentModelData, doubleBuffering);
    part->m_entry = entry;
    part->m_noise = &SheetDefaultNoise;
    if (!part->Build(set, entry, doubleBuffering)) {
        part->~CClothSheetPart();
        return nullptr;
    }
    part->SetReferenceCount(1);
    return part;
}

Vector4* CClothSheetPart::LayOutNodes(uint64_t objectBytes, uint32_t n, const Vector4* rest, bool doubleBuffering)
{
    m_nodeCount = n;
    m_rest = rest;
    auto* arrays = reinterpret_cast<Vector4*>(reinterpret_cast<uint8_t*>(this) + objectBytes);
    m_current = arrays;
    m_published = doubleBuffering ? arrays + 2 * uint64_t{n} : m_current;
    for (uint32_t i = 0; i < n; ++i) {
        m_current[i] = Math::WithW(rest[i], 1.0f);
        m_published[i] = m_current[i];
    }
    m_publishedWord = 0;
    m_pair[0] = m_current;
    m_pair[1] = m_published;
    return arrays + n;
}

void CClothSheetPart::SetFreeSpans(const uint32_t* spans, uint32_t count)
{
    m_spans = spans;
    m_spanCount = count;
}

void CClothSheetPart::SetFreeNodesFrom(uint32_t first)
{
    m_ownSpan[0] = first;
    m_ownSpan[1] = m_nodeCount - 1;
    SetFreeSpans(m_ownSpan, first < m_nodeCount ? 1 : 0);
}

void CClothSheetPart::Update(float dt)
{
    Step(dt, nullptr);
}

void CClothSheetPart::UpdateFromSnapshot(float dt, const ClothPartSnapshot* snapshot)
{
    Step(dt, snapshot);
}

void CClothSheetPart::ResetMotion()
{
    CaptureRootMatrix();
    ClearMotion();
}

void CClothSheetPart::SwapBuffers(int32_t value)
{
    std::swap(m_pair[0], m_pair[1]);
    m_publishedWord = static_cast<uint32_t>(value);
}

void CClothSheetPart::Step(float dt, const ClothPartSnapshot* snapshot)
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
        Advance(normals, snapshot, dt);
    }
    stack.Pop();
}

void CClothSheetPart::CopyPublishedFreeNodes()
{
    if (m_current == m_published)
        return;
    for (uint32_t k = 0; k < m_spanCount; ++k) {
        for (uint32_t i = m_spans[2 * k]; i <= m_spans[2 * k + 1]; ++i)
            m_current[i] = m_published[i];
    }
}

void CClothSheetPart::FreeNodeNormals(Vector4* normals, const void* links, uint32_t stride) const
{
    for (uint32_t k = 0; k < m_spanCount; ++k)
        ClothNodeNormals(m_spans[2 * k], m_spans[2 * k + 1] + 1, normals, m_current, links, stride);
}

void CClothSheetPart::CollideFreeNodes(const ClothSheetCollision& collision, const Vector4* from, Vector4* to,
                                       float margin) const
{
    for (uint32_t k = 0; collision.shapes != nullptr && k < m_spanCount; ++k)
        ClothCollideNodeRange(m_spans[2 * k], m_spans[2 * k + 1] + 1, from, to, collision.shapeCount,
                              collision.shapes, margin, collision.records, true, true);
}

ClothSheetCollision CClothSheetPart::PushCollision(ClothScratchStack& stack, float span, uint32_t steps,
                                                   const ClothPartSnapshot* snapshot)
{
    ClothSheetCollision c;
    Lock();
    // The shape list may change under the part lock, so its count is read there.
    c.shapeCount = GetShapeCount();
    if (HasActiveCollision()) {
        c.shapes = static_cast<ClothShapeStep*>(stack.Push(uint64_t{c.shapeCount} * sizeof(ClothShapeStep)));
        c.pushed += c.shapes != nullptr;
        c.records = c.shapes != nullptr
                        ? static_cast<ClothContact*>(stack.Push(uint64_t{m_nodeCount} * sizeof(ClothContact)))
                        : nullptr;
        c.pushed += c.records != nullptr;
        if (c.records != nullptr)
            GatherCollisionShapes(c.shapeCount, c.shapes, span, steps, snapshot);
        else
            c.shapes = nullptr;
    }
    Unlock();
    return c;
}

bool CClothSheetPart::VerletStep(Vector4* normals, const ClothPartSnapshot* snapshot, float dt,
                                 const ClothSheetView& view, const ClothSheetStep& settings)
{
    ClothRootMotion motion{};
    bool restarted = false;
    if (!ComputeRootMotion(&motion, dt, 1.0f / dt, snapshot, &restarted)) {
        Reset(normals, snapshot, restarted, dt);
        return false;
    }
    const float rate = view.derived->stepsPerSecond;
    const float acc = m_accumulator + dt;
    const float steps = std::floor(rate * acc + 0.5f);
    const float h = 1.0f / rate;
    m_accumulator = acc - std::min(steps, 1.0f) * h;
    if (!(steps >= 1.0f))
        return false;

    ClothScratchStack stack(GetSet()->GetScratch());
    const ClothSheetCollision collision = PushCollision(stack, h, 1, snapshot);
    FreeNodeNormals(normals, view.links, view.stride);
    Vector4 wind = motion.wind;
    const float attenuation = view.parameters->windAttenuation;
    if (attenuation > 0.0f && attenuation <= 1.0f)
        wind = wind * (1.0f - attenuation);
    m_elapsed += h;
    ClothSheetStep step = settings;
    step.motion = &motion;
    step.wind = wind;
    step.normals = normals;
    step.h = h;
    step.elapsed = m_elapsed;
    step.noise = m_noise;
    for (uint32_t k = 0; k < m_spanCount; ++k)
        ClothSheetIntegrate(*this, view, m_spans[2 * k], m_spans[2 * k + 1] + 1, step);
    for (uint32_t it = 0; it < view.parameters->constraintIterations; ++it) {
        ClothSheetSolveConstraints(view);
        CollideFreeNodes(collision, view.previous, view.current, view.derived->collisionMargin);
    }
    for (uint32_t k = 0; k < collision.pushed; ++k)
        stack.Pop();
    return true;
}

bool CClothSheetPart::BeginReset(const ClothPartSnapshot* snapshot)
{
    if ((GetFlags() & ClothPartFlag::kResetting) != 0)
        return false;
    SetFlags(ClothPartFlag::kResetting, true);
    CaptureRootMatrix(snapshot);
    if ((GetFlags() & ClothPartFlag::kResetRequest) != 0) {
        RelocalizeShapes();
        SetFlags(ClothPartFlag::kResetRequest, false);
    }
    return true;
}

void CClothSheetPart::PushOutFreeNodes(const Vector4* normals, const ClothPartSnapshot* snapshot)
{
    if (!HasActiveCollision())
        return;
    ClothScratchStack stack(GetSet()->GetScratch());
    const uint32_t shapeCount = GetShapeCount();
    auto* shapes = static_cast<ClothShapeStep*>(stack.Push(uint64_t{shapeCount} * sizeof(ClothShapeStep)));
    if (shapes == nullptr)
        return;
    Lock();
    GatherCollisionShapes(shapeCount, shapes, 1.0f, 1, snapshot);
    Unlock();
    for (uint32_t k = 0; k < m_spanCount; ++k)
        ClothPushOutAtReset(m_spans[2 * k], m_spans[2 * k + 1] + 1, m_current, normals, shapeCount, shapes);
    stack.Pop();
}

uint32_t CClothSheetPart::WarmUpCalls(float time, float step, bool scaled, uint32_t maximumCalls) const
{
    float warmUp = time;
    if (scaled && GetWarmUpFactor() >= 0.0f)
        warmUp *= GetWarmUpFactor();
    if (!(warmUp > 0.0f && step > 0.0f))
        return 0;
    // The calls are counted as the warm-up adds up their steps.
    uint32_t calls = 0;
    for (float done = 0.0f; done < warmUp && calls < maximumCalls; ++calls)
        done += step;
    return calls;
}

void CClothSheetPart::EndReset(const ClothPartSnapshot* snapshot)
{
    SetFlags(ClothPartFlag::kResetting, false);
    CaptureRootMatrix(snapshot);
    ClearMotion();
}

bool CClothSheetPart::ReportBounds(Vector4* maximum, Vector4* minimum, bool transformed) const
{
    if (!transformed) {
        *maximum = m_boundsMaximum;
        *minimum = m_boundsMinimum;
        return true;
    }
    TransformBounds(maximum, minimum, m_boundsMaximum, m_boundsMinimum, GetRootMatrix());
    return true;
}

void CClothSheetPart::UpdateBounds()
{
    if ((GetFlags() & ClothPartFlag::kBoundsUpdate) == 0)
        return;
    Vector4 extent;
    ClothPositionBounds(m_current, m_nodeCount, &m_boundsMinimum, &m_boundsMaximum, &extent);
}

void CClothSheetPart::MarkLinkListJoints(const S_G1M_JOINT_MAP* list)
{
    for (uint32_t r = 0; list != nullptr && r < list->count; ++r) {
        MarkVariantsLackingJoint((*list)[r].a);
        MarkVariantsLackingJoint((*list)[r].b);
    }
}

}  // namespace qmgl
