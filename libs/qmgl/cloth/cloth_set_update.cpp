// Stepping a cloth set and fanning its operations out over the part lists,
// always in list order 0 to 4 (and the strand objects of list 5 where they
// take part).
#include <cmath>

#include "qmgl/cloth/debug/cloth_debug_text.h"
#include "qmgl/cloth/gpu/cloth_gpu_buffers.h"
#include "qmgl/cloth/gpu/cloth_gpu_solver.h"
#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/strand/cloth_strand_object.h"
#include "qmgl/cloth/strand/strand_grid.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace qmgl {
namespace {

constexpr float kIdleStep = 1.0f / 30.0f;  // the step of Idle, in single precision
constexpr uint32_t kPartLists = 5;         // lists 0-4 hold CClothPart kinds
constexpr uint32_t kChainList = 1;
constexpr uint32_t kJointSheetList = 3;
constexpr uint32_t kSolverList = 4;

// The length of a link's joint matrix array: its variant's joint count.
uint32_t LinkJointCount(const ClothModelLink* link)
{
    if (link == nullptr || link->modelData == nullptr || link->jointMatrices == nullptr)
        return 0;
    const int32_t count = link->modelData->GetVariantJointCount(link->variant);
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

}  // namespace

template <typename Visit>
void CClothSet::ForEachPart(Visit visit) const
{
    for (uint32_t list = 0; list < kPartLists; ++list) {
        for (uint32_t i = 0; i < m_counts[list]; ++i) {
            auto* part = static_cast<CClothPart*>(m_lists[list][i]);
            if (part != nullptr)
                visit(part, list);
        }
    }
}

bool CClothSet::PartRuns(const CClothPart* part, uint32_t variant) const
{
    return part != nullptr && (part->GetVariantMask() & (1u << (variant % 32))) == 0;
}

void CClothSet::WriteBack(const CClothPart* part, const int16_t* map, int32_t count, int32_t jointCount,
                          Math::Matrix44* joints)
{
    if (map == nullptr || joints == nullptr)
        return;
    for (uint32_t i = 0; i < part->GetOutputNodeCount(); ++i) {
        int32_t joint = -1;
        Math::Matrix44 node;
        if (!part->GetOutputNode(i, &joint, &node))
            continue;
        // Joints past the map (and attach points, bit 31) or missing from the
        // variant are left as they are.
        if (static_cast<uint32_t>(joint) >= static_cast<uint32_t>(count) || map[joint] < 0)
            continue;
        // The map comes from the model file: an entry past the variant's
        // joints would write past the joint matrices.
        if (map[joint] >= jointCount)
            continue;
        joints[map[joint]] = Math::MatrixMultiply(node, part->GetRootMatrix());
    }
}

void CClothSet::WriteBackChain(const CClothPart* part, uint32_t variant)
{
    if (m_link == nullptr || m_link->modelData == nullptr)
        return;
    int32_t count = 0;
    const int16_t* map = m_link->modelData->GetVariantJointMap(variant, &count);
    WriteBack(part, map, count, m_link->modelData->GetVariantJointCount(variant), m_link->jointMatrices);
}

void CClothSet::UpdateFromSnapshot(uint32_t variant, float dt)
{
    for (uint32_t list = 0; list < kSolverList; ++list) {
        for (uint32_t i = 0; i < m_counts[list]; ++i) {
            auto* part = static_cast<CClothPart*>(m_lists[list][i]);
            if (!PartRuns(part, variant))
                continue;
            const ClothPartSnapshot* snapshot = part->FlipSnapshot();
            part->UpdateFromSnapshot(dt, snapshot);
            if ((list == kChainList || list == kJointSheetList) && snapshot != nullptr)
                WriteBack(part, snapshot->ownerMap, snapshot->ownerMapCount, snapshot->ownerJointCount,
                          snapshot->ownerJoints);
        }
    }
    if ((m_modeBits & kModeGpu) == 0) {
        for (uint32_t i = 0; i < m_counts[kSolverList]; ++i) {
            auto* part = static_cast<CClothPart*>(m_lists[kSolverList][i]);
            if (PartRuns(part, variant))
                part->SolverStepFromSnapshot(dt, part->FlipSnapshot());
        }
    }
}

void CClothSet::TakeSnapshots()
{
    if (m_link == nullptr)
        return;
    const ClothModelLink& link = *m_link;
    ForEachPart([&link](CClothPart* p, uint32_t) { p->TakeSnapshot(link); });
}

void CClothSet::SwapBuffers(int32_t value)
{
    ForEachPart([value](CClothPart* p, uint32_t list) {
        if (list == 0 || list == 2 || list == kSolverList)
            p->SwapBuffers(value);
    });
}

void CClothSet::Update(float dt)
{
    const uint32_t variant = m_link != nullptr ? m_link->variant : 0;
    Math::Matrix44* joints = m_link != nullptr ? m_link->jointMatrices : nullptr;
    Math::Matrix44* parentJoints = m_link != nullptr && m_link->parent != nullptr ? m_link->parent->jointMatrices : nullptr;
    const uint32_t jointCount = LinkJointCount(m_link);
    const uint32_t parentJointCount = m_link != nullptr ? LinkJointCount(m_link->parent) : 0;
    for (uint32_t list = 0; list < kSolverList; ++list) {
        for (uint32_t i = 0; i < m_counts[list]; ++i) {
            auto* part = static_cast<CClothPart*>(m_lists[list][i]);
            if (!PartRuns(part, variant))
                continue;
            part->Update(dt);
            if (list == kChainList)
                WriteBackChain(part, variant);
            else if (list == kJointSheetList)
                part->WriteJoints(joints, variant);
        }
    }
    if ((m_modeBits & kModeGpu) == 0) {
        for (uint32_t i = 0; i < m_counts[kSolverList]; ++i) {
            auto* part = static_cast<CClothPart*>(m_lists[kSolverList][i]);
            if (PartRuns(part, variant))
                part->SolverStep(dt, joints, jointCount, parentJoints, parentJointCount);
        }
    } else {
        // The device ran the step StepGpu recorded: each handle reads its
        // part's positions back and writes the part's joints.
        for (uint32_t i = 0; i < m_counts[kGpuList]; ++i) {
            auto* buffers = static_cast<CClothGpuBuffers*>(m_lists[kGpuList][i]);
            if (buffers != nullptr)
                buffers->FinishStepInto(joints, jointCount, dt);
        }
    }
    for (uint32_t i = 0; i < m_counts[kStrandList]; ++i) {
        auto* strand = static_cast<IClothStrandObject*>(m_lists[kStrandList][i]);
        if (strand != nullptr)
            strand->Step(dt, joints);
    }
    auto* const* solverParts = reinterpret_cast<CClothPart* const*>(m_lists[kSolverList]);
    for (uint32_t i = 0; i < m_counts[kSolverList]; ++i) {
        auto* part = static_cast<CClothPart*>(m_lists[kSolverList][i]);
        if (part != nullptr)
            part->CopyLinkedNodeRanges(solverParts, m_counts[kSolverList]);
    }
    StepStrandGrid(dt);
}

void CClothSet::StepStrandGrid(float dt)
{
    if (m_strandGrid == nullptr || m_counts[kStrandList] == 0 || m_lists[kStrandList][0] == nullptr)
        return;
    CResource** strands = m_lists[kStrandList];
    const uint32_t count = m_counts[kStrandList];
    m_strandGrid->SetTransform(static_cast<IClothStrandObject*>(strands[0])->GetRootMatrix());
    m_strandGrid->Clear(dt);
    for (uint32_t i = 0; i < count; ++i) {
        if (strands[i] != nullptr)
            static_cast<IClothStrandObject*>(strands[i])->SplatToSharedGrid(m_strandGrid);
    }
    m_strandGrid->Normalize();
    for (uint32_t i = 0; i < count; ++i) {
        if (strands[i] != nullptr)
            static_cast<IClothStrandObject*>(strands[i])->CollideWithSharedGrid(m_strandGrid, dt);
    }
}

void CClothSet::StepGpu(float dt, bool prepareOnly)
{
    if (m_gpuSolver == nullptr || (m_modeBits & kModeGpu) == 0)
        return;
    for (uint32_t i = 0; i < m_counts[kGpuList]; ++i) {
        auto* buffers = static_cast<CClothGpuBuffers*>(m_lists[kGpuList][i]);
        if (buffers != nullptr)
            m_gpuSolver->Step(dt, buffers, prepareOnly);
    }
}

void CClothSet::Idle(float seconds)
{
    // A time that is not a number, or so long that a step no longer lowers
    // what remains (from about 5.6e5 s in single precision), would step
    // for ever or feed the parts a step of no meaning: it idles nothing.
    if (std::isnan(seconds) || seconds - kIdleStep == seconds)
        return;
    float remaining = seconds;
    while (remaining >= kIdleStep) {
        Update(kIdleStep);
        remaining -= kIdleStep;
    }
    Update(remaining);
}

template <typename Call>
static void ForEachStrand(CResource** list, uint32_t count, Call call)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (list[i] != nullptr)
            call(static_cast<IClothStrandObject*>(list[i]));
    }
}

void CClothSet::Reset()
{
    ForEachPart([](CClothPart* p, uint32_t) { p->RequestReset(); });
    ForEachStrand(m_lists[kStrandList], m_counts[kStrandList], [](IClothStrandObject* s) { s->Reset(); });
}

void CClothSet::SetOwnerState(int32_t state)
{
    ForEachPart([state](CClothPart* p, uint32_t) { p->SetOwnerState(state); });
}

void CClothSet::SetOwnerParameter(float value)
{
    ForEachPart([value](CClothPart* p, uint32_t) { p->SetOwnerParameter(value); });
}

void CClothSet::SetHold(int release)
{
    ForEachPart([release](CClothPart* p, uint32_t) { p->SetHold(release); });
    ForEachStrand(m_lists[kStrandList], m_counts[kStrandList], [release](IClothStrandObject* s) { s->SetHold(release); });
}

void CClothSet::SetCollisionGroupEnabled(int32_t groupId, int32_t enabled)
{
    ForEachPart([=](CClothPart* p, uint32_t) { p->SetCollisionGroupEnabled(groupId, enabled); });
}

void CClothSet::AddCollisionShape(const uint8_t* source, IModelAttachment* attachment)
{
    ForEachPart([=](CClothPart* p, uint32_t) { p->AddCollisionShape(source, attachment); });
}

void CClothSet::AddCollisionGroup(IModelAttachment* attachment, int32_t groupId)
{
    ForEachPart([=](CClothPart* p, uint32_t) { p->AddCollisionGroup(attachment, groupId); });
}

void CClothSet::RemoveCollisionShapesOf(IModelAttachment* attachment)
{
    ForEachPart([=](CClothPart* p, uint32_t) { p->RemoveCollisionShapesOf(attachment); });
}

void CClothSet::RemoveCollisionGroup(int32_t groupId)
{
    ForEachPart([=](CClothPart* p, uint32_t) { p->RemoveCollisionGroup(groupId); });
}

void CClothSet::RemoveCollisionShapesFrom(const uint8_t* source)
{
    ForEachPart([=](CClothPart* p, uint32_t) { p->RemoveCollisionShapesFrom(source); });
}

void CClothSet::ReleaseCollisionShapes()
{
    ForEachPart([](CClothPart* p, uint32_t) { p->ReleaseShapeStorage(); });
}

void CClothSet::SetExternalForce(const Math::Vector4& force)
{
    ForEachPart([&force](CClothPart* p, uint32_t) { p->SetExternalForce(force); });
    ForEachStrand(m_lists[kStrandList], m_counts[kStrandList], [&force](IClothStrandObject* s) { s->SetExternalForce(force); });
}

void CClothSet::RequestScaledReset(float factor)
{
    ForEachPart([factor](CClothPart* p, uint32_t) { p->RequestScaledReset(factor); });
    ForEachStrand(m_lists[kStrandList], m_counts[kStrandList],
                  [factor](IClothStrandObject* s) { s->RequestScaledReset(factor); });
}

void CClothSet::RequestRootHistoryReset(float factor)
{
    ForEachPart([factor](CClothPart* p, uint32_t) { p->RequestRootHistoryReset(factor); });
    ForEachStrand(m_lists[kStrandList], m_counts[kStrandList], [](IClothStrandObject* s) { s->RequestRootHistoryReset(); });
}

void CClothSet::EnableTeleportCheck(bool on)
{
    ForEachPart([on](CClothPart* p, uint32_t) { p->SetFlags(ClothPartFlag::kTeleportCheck, on); });
}

void CClothSet::EnableAccelerationLimit(bool on)
{
    ForEachPart([on](CClothPart* p, uint32_t) { p->SetFlags(ClothPartFlag::kAccelerationLimit, on); });
}

void CClothSet::EnableStepDisplacementLimit(bool on)
{
    ForEachPart([on](CClothPart* p, uint32_t) { p->SetFlags(ClothPartFlag::kStepDisplacementLimit, on); });
}

void CClothSet::EnableBoundsUpdate(bool on)
{
    // Only the sheets (lists 0 and 2) carry bounds.
    ForEachPart([on](CClothPart* p, uint32_t list) {
        if (list == 0 || list == 2)
            p->SetFlags(ClothPartFlag::kBoundsUpdate, on);
    });
}

void CClothSet::SetTeleportLimits(float linear, float angular)
{
    ForEachPart([=](CClothPart* p, uint32_t) { p->SetTeleportLimits(linear, angular); });
}

void CClothSet::SetAccelerationScales(float linear, float angular)
{
    ForEachPart([=](CClothPart* p, uint32_t) { p->SetAccelerationScales(linear, angular); });
}

void CClothSet::SetStepDisplacementLimit(float value)
{
    ForEachPart([value](CClothPart* p, uint32_t) { p->SetStepDisplacementLimit(value); });
}

void CClothSet::SetForceCallback(const ClothForceCallback& callback)
{
    ForEachPart([&callback](CClothPart* p, uint32_t) { p->SetForceCallback(callback); });
    ForEachStrand(m_lists[kStrandList], m_counts[kStrandList],
                  [&callback](IClothStrandObject* s) { s->SetForceCallback(callback); });
}

void CClothSet::SetParentModel()
{
    CG1MModel* parent = m_link != nullptr && m_link->parent != nullptr ? m_link->parent->modelData : nullptr;
    ForEachPart([parent](CClothPart* p, uint32_t) { p->SetParentModel(parent); });
}

void CClothSet::ClearParentModel()
{
    ForEachPart([](CClothPart* p, uint32_t) { p->ClearParentModel(); });
}

void CClothSet::RecaptureJointMatrices()
{
    ForEachPart([](CClothPart* p, uint32_t) { p->ResetMotion(); });
}

void CClothSet::WriteJointOutputs(Math::Matrix44* jointMatrices)
{
    ForEachStrand(m_lists[kStrandList], m_counts[kStrandList],
                  [jointMatrices](IClothStrandObject* s) { s->WriteJointOutputs(jointMatrices); });
    for (uint32_t i = 0; i < m_counts[kSolverList]; ++i) {
        auto* part = static_cast<CClothPart*>(m_lists[kSolverList][i]);
        if (part != nullptr)
            part->WriteJoints(jointMatrices, m_link != nullptr ? m_link->variant : 0);
    }
}

bool CClothSet::WriteDebugText(IClothDebugWriter* writer)
{
    if (writer == nullptr)
        return false;
    for (uint32_t i = 0; i < m_counts[kSolverList]; ++i) {
        auto* part = static_cast<CClothPart*>(m_lists[kSolverList][i]);
        if (part != nullptr)
            part->WriteDebugText(writer);
    }
    ForEachStrand(m_lists[kStrandList], m_counts[kStrandList],
                  [writer](IClothStrandObject* s) { s->WriteDebugText(writer); });
    return !writer->Failed();
}

}  // namespace qmgl
