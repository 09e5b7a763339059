// The spring sheet part: build and checks of its entry, the update, the
// spring integrator with its line passes, the line integrator and the reset
// with warm-up. The springs themselves are in cloth_nuno1_springs.cpp.
#include "qmgl/cloth/part/cloth_nuno1_part.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "qmgl/cloth/part/chain_solver.h"
#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/cloth_global_overrides.h"
#include "qmgl/cloth/part/cloth_lines.h"
#include "qmgl/cloth/part/cloth_nuno1_springs.h"
#include "qmgl/cloth/cloth_root_motion.h"
#include "qmgl/cloth/cloth_scratch_stack.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/world_up_vector.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr uint32_t kN1NodeCount = 4;
constexpr uint32_t kN1FixedCount = 8;
constexpr uint32_t kN1ColumnLines = 12;
constexpr uint32_t kN1RowLines = 16;
constexpr uint32_t kN1GroupCount = 20;
constexpr uint32_t kN1LinkList = 32;
constexpr uint32_t kN1GravityScale = 36;
constexpr uint32_t kN1TotalDrag = 40;
constexpr uint32_t kN1TangentialDrag = 44;
constexpr uint32_t kN1StretchLimit = 60;
constexpr uint32_t kN1Margin = 64;
constexpr uint32_t kN1RateFactor = 68;
constexpr uint32_t kN1RateMultiplier = 72;
constexpr uint32_t kN1WarmUpTime = 76;
constexpr uint32_t kN1WarmUpStep = 80;
constexpr uint32_t kN1NoiseAmplitude = 84;
constexpr uint32_t kN1NoiseScale = 88;
constexpr uint32_t kN1LineFactor = 92;
constexpr uint32_t kN1WindAttenuation = 96;
constexpr uint32_t kN1Rest = 120;
constexpr uint32_t kN1Links = 128;
constexpr uint32_t kN1Skin = 136;
constexpr uint32_t kN1Starts = 144;
constexpr uint32_t kN1Groups = 152;
constexpr float kN1DragRate = 30.0f;            // drag coefficients are per 1/30 s
constexpr float kN1CalmWindSq = 1e-6f;
constexpr float kN1VelocityEpsilon = 1.1920929e-5f;

float N1Rate(const uint8_t* entry)
{
    return static_cast<float>(clothmath::ReadField<uint16_t>(entry, kN1RateMultiplier)) *
           clothmath::ReadField<float>(entry, kN1RateFactor);
}

// Counts, links, line starts, skin records and the joint-link list of the
// entry against what they index, and a step rate that can divide.
bool N1EntryUsable(const uint8_t* entry, const CG1MModel* model)
{
    const uint32_t n = clothmath::ReadField<uint32_t>(entry, kN1NodeCount);
    const uint32_t c = clothmath::ReadField<uint32_t>(entry, kN1FixedCount);
    const uint64_t lines = uint64_t{clothmath::ReadField<uint32_t>(entry, kN1ColumnLines)} +
                           clothmath::ReadField<uint32_t>(entry, kN1RowLines);
    const auto* rest = clothmath::ReadField<const Vector4*>(entry, kN1Rest);
    const auto* links = clothmath::ReadField<const NunvNodeLinks*>(entry, kN1Links);
    const auto* skin = clothmath::ReadField<const NunvSkinRecord*>(entry, kN1Skin);
    const auto* starts = clothmath::ReadField<const uint32_t*>(entry, kN1Starts);
    const float rate = N1Rate(entry);
    if (n == 0 || n > CClothNuno1Part::kMaximumNodes || c > n || rest == nullptr || links == nullptr ||
        (c != 0 && skin == nullptr) || !(rate > 0.0f) || !std::isfinite(rate))
        return false;
    if (clothmath::ReadField<uint32_t>(entry, kN1GroupCount) != 0 &&
        clothmath::ReadField<const int32_t*>(entry, kN1Groups) == nullptr)
        return false;
    if (lines != 0 && starts == nullptr)
        return false;
    for (uint64_t k = 0; k < lines; ++k) {
        if (starts[k] >= n)
            return false;
    }
    return ClothSheetLinksUsable(links, sizeof(NunvNodeLinks), n) &&
           ClothSheetSkinUsable(skin, c, ClothJointLinkList(model, clothmath::ReadField<int32_t>(entry, kN1LinkList)),
                                model);
}

}  // namespace

CClothPart* CClothNuno1Part::Create(CClothSet* set, const uint8_t* entry, CG1MModel* modelData,
                                    IModelAttachment* attachment, CG1MModel* parentModelData, int32_t extraShapeSlots,
                                    bool doubleBuffering)
{
    if (set == nullptr || entry == nullptr || modelData == nullptr || !N1EntryUsable(entry, modelData))
        return nullptr;
    const uint32_t n = clothmath::ReadField<uint32_t>(entry, kN1NodeCount);
    const Nuno1SpringCounts counts = CountRecords(entry);
    const uint64_t own = AlignBlock(sizeof(CClothNuno1Part)) + NodeArrayBytes(n, doubleBuffering) +
                         uint64_t{counts.bends} * sizeof(Nuno1BendSpring) +
                         uint64_t{counts.shears} * sizeof(Nuno1ShearSpring) +
                         uint64_t{counts.normals} * sizeof(Nuno1NormalSpring);
    return CreateSheet(set, entry, modelData, attachment, parentModelData, extraShapeSlots, doubleBuffering, own,
                       clothmath::ReadField<uint32_t>(entry, kN1GroupCount),
                       clothmath::ReadField<const int32_t*>(entry, kN1Groups), &Make);
}

CClothSheetPart* CClothNuno1Part::Make(void* block)
{
    return new (block) CClothNuno1Part();
}

bool CClothNuno1Part::Build(CClothSet* set, const uint8_t* entry, bool doubleBuffering)
{
    // The same counts the creator sized the spring arrays by.
    m_counts = CountRecords(entry);
    const uint32_t n = clothmath::ReadField<uint32_t>(entry, kN1NodeCount);
    m_fixedCount = clothmath::ReadField<uint32_t>(entry, kN1FixedCount);
    m_columnLines = clothmath::ReadField<uint32_t>(entry, kN1ColumnLines);
    m_rowLines = clothmath::ReadField<uint32_t>(entry, kN1RowLines);
    m_links = clothmath::ReadField<const NunvNodeLinks*>(entry, kN1Links);
    m_skin = clothmath::ReadField<const NunvSkinRecord*>(entry, kN1Skin);
    m_starts = clothmath::ReadField<const uint32_t*>(entry, kN1Starts);
    m_rate = N1Rate(entry);
    const float d1 = clothmath::ReadField<float>(entry, kN1TotalDrag);
    const float d2 = clothmath::ReadField<float>(entry, kN1TangentialDrag);
    m_normalDrag = (d1 - d2) * kN1DragRate;
    m_tangentialDrag = d2 * kN1DragRate;
    m_margin = clothmath::ReadField<float>(entry, kN1Margin);
    m_stretchLimitMinus1 = clothmath::ReadField<float>(entry, kN1StretchLimit) - 1.0f;
    m_lineFactor = clothmath::ReadField<float>(entry, kN1LineFactor);
    m_noiseAmplitude = clothmath::ReadField<float>(entry, kN1NoiseAmplitude);
    m_noiseScale = clothmath::ReadField<float>(entry, kN1NoiseScale);
    m_warmUpTime = clothmath::ReadField<float>(entry, kN1WarmUpTime);
    m_warmUpStep = clothmath::ReadField<float>(entry, kN1WarmUpStep);
    m_windAttenuation = clothmath::ReadField<float>(entry, kN1WindAttenuation);
    m_accumulator = 0.0f;
    m_elapsed = 0.0f;
    SetAccelerationProfile(nullptr, 0);
    SetGravity(Math::WithW(*GetWorldUpVector() * (clothmath::ReadField<float>(entry, kN1GravityScale) * kClothGravity),
                           0.0f));

    m_velocity = LayOutNodes(AlignBlock(sizeof(CClothNuno1Part)), n,
                             clothmath::ReadField<const Vector4*>(entry, kN1Rest), doubleBuffering);
    for (uint32_t i = 0; i < n; ++i)
        m_velocity[i] = Vector4{};
    auto* springs = reinterpret_cast<uint8_t*>(this) + AlignBlock(sizeof(CClothNuno1Part)) +
                    NodeArrayBytes(n, doubleBuffering);
    m_bends = reinterpret_cast<Nuno1BendSpring*>(springs);
    m_shears = reinterpret_cast<Nuno1ShearSpring*>(m_bends + m_counts.bends);
    m_normalSprings = reinterpret_cast<Nuno1NormalSpring*>(m_shears + m_counts.shears);
    SetFreeNodesFrom(m_fixedCount);
    SetListedGroups(clothmath::ReadField<uint32_t>(entry, kN1GroupCount),
                    clothmath::ReadField<const int32_t*>(entry, kN1Groups));

    nuno1::SpringSink sink;
    sink.bends = m_bends;
    sink.shears = m_shears;
    sink.normals = m_normalSprings;
    nuno1::MakeSprings(entry, sink);
    // The arrays were sized by the count: a build that wrote another number
    // of springs would have written past them.
    if (sink.counts.bends != m_counts.bends || sink.counts.shears != m_counts.shears ||
        sink.counts.normals != m_counts.normals)
        return false;

    m_lineBytes = ClothLineBlockSize(m_links, n, m_starts, m_columnLines, m_rowLines, &m_longestLine);
    // Scratch: the normals of an update, then the deepest of what a step
    // pushes (forces, shapes, contacts, lines and their rows), the skin
    // matrices and the shapes of a reset.
    const uint64_t shapes = ClothScratchStack::PushBytes(uint64_t{GetShapeCapacity()} * sizeof(ClothShapeStep));
    const uint64_t step = ClothScratchStack::PushBytes(uint64_t{n} * sizeof(Vector4)) + shapes +
                          ClothScratchStack::PushBytes(uint64_t{n} * sizeof(ClothContact)) +
                          ClothScratchStack::PushBytes(m_lineBytes) + ClothScratchStack::PushBytes(m_longestLine);
    const S_G1M_JOINT_MAP* list = LinkList();
    const uint64_t skin = list != nullptr ? ClothScratchStack::PushBytes(uint64_t{list->count} * sizeof(Matrix44)) : 0;
    const uint64_t bytes = ClothScratchStack::PushBytes(uint64_t{n} * sizeof(Vector4)) + std::max({step, skin, shapes});
    if (bytes > UINT32_MAX)
        return false;
    return set->RequestScratch(static_cast<uint32_t>(bytes));
}

void CClothNuno1Part::SetAccelerationProfile(const float* values, uint32_t count)
{
    if (values == nullptr || count == 0) {
        m_profile = m_defaultProfile;
        m_profileCount = 2;
        return;
    }
    m_profile = values;
    m_profileCount = count;
}

float CClothNuno1Part::GetAccelerationScaleOf(uint32_t node) const
{
    const float s = GetAccelerationScale();
    const uint32_t rows = m_rowLines;
    if (rows < 2)
        return s;
    const uint32_t depth = ClothSheetDepth(m_links, sizeof(NunvNodeLinks), m_nodeCount, node);
    return ClothProfileValue(m_profile, m_profileCount, depth, rows) * s;
}

const S_G1M_JOINT_MAP* CClothNuno1Part::LinkList() const
{
    return ClothJointLinkList(GetModelData(), clothmath::ReadField<int32_t>(m_entry, kN1LinkList));
}

void CClothNuno1Part::UpdateVariantMask()
{
    CClothPart::UpdateVariantMask();
    MarkLinkListJoints(LinkList());
}

bool CClothNuno1Part::GetBounds(Vector4* maximum, Vector4* minimum, bool transformed)
{
    return ReportBounds(maximum, minimum, transformed);
}

void CClothNuno1Part::ClearMotion()
{
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        m_velocity[i] = Vector4{};
}

void CClothNuno1Part::SkinFixedNodes(Vector4* positions, Vector4* normals, const ClothPartSnapshot* snapshot)
{
    ClothSkinSheetNodes(*this, LinkList(), m_skin, m_rest, m_fixedCount, positions, normals, snapshot);
}

void CClothNuno1Part::Advance(Vector4* normals, const ClothPartSnapshot* snapshot, float dt)
{
    // The fixed nodes' new places go through the velocity array: their
    // velocity is the move since the last update.
    SkinFixedNodes(m_velocity, normals, snapshot);
    const float inverse = 1.0f / dt;
    for (uint32_t i = 0; i < m_fixedCount; ++i) {
        const Vector4 next = m_velocity[i];
        m_velocity[i] = (next - m_published[i]) * inverse;
        m_current[i] = Math::WithW(next, 1.0f);
    }
    CopyPublishedFreeNodes();
    const uint32_t mode = GetKindWord();
    if (mode == 0)
        FollowRoot(dt, snapshot);
    else if (mode == 1)
        SimulateLines(normals, snapshot, dt);
    else
        Simulate(normals, snapshot, dt);
}

void CClothNuno1Part::ComputeForces(Vector4* forces, const Vector4* normals, const ClothRootMotion& m, bool callback,
                                    bool profiled)
{
    const Matrix44& root = GetRootMatrix();
    const Vector4 phase = clothmath::Transform4(m.wind, root) * -m_elapsed;
    const float w2 = clothmath::Dot3(m.wind, m.wind);
    const ClothForceCallback& handler = GetForceCallback();
    const bool callbackOn =
        callback && (GetFlags() & ClothPartFlag::kForceCallback) != 0 && handler.callback != nullptr;
    const Vector4& w = m.angularVelocity;
    for (uint32_t i = 0; i < m_fixedCount; ++i)
        forces[i] = Vector4{};
    for (uint32_t i = m_fixedCount; i < m_nodeCount; ++i) {
        const Vector4& p = m_current[i];
        const Vector4& v = m_velocity[i];
        const Vector4& nrm = normals[i];
        Vector4 f = m.wind;
        if (w2 > kN1CalmWindSq && m_noiseAmplitude > 0.0f) {
            const Vector4 x = (clothmath::Transform4(p, root) + phase) * (m_noiseScale * 0.01f);
            const float noise = m_noise(x.x, x.y, x.z);
            const float a = noise < 0.0f ? std::min(m_noiseAmplitude, 1.0f) : m_noiseAmplitude;
            f = m.wind * (1.0f + clothmath::Dot3(m.wind, nrm) / std::sqrt(w2) * a * noise);
        }
        if (callbackOn) {
            Vector4 force{};
            handler.callback(handler.user, i, &force);
            f = f + clothmath::Turn(force, GetRootInverse());
        }
        const Vector4 q = Math::WithW(m.velocity + v + clothmath::Cross3(w, p) - f, 0.0f);
        const Vector4 qn = nrm * clothmath::Dot3(q, nrm);
        Vector4 a = m.gravity - clothmath::Cross3(m.angularAcceleration, p) -
                    clothmath::Cross3(w, clothmath::Cross3(w, p)) - clothmath::Cross3(w, v) * 2.0f -
                    qn * m_normalDrag - (q - qn) * m_tangentialDrag;
        if (profiled)
            a = a * GetAccelerationScaleOf(i);
        forces[i] = Math::WithW(a, 0.0f);
    }
}

ClothLine* CClothNuno1Part::BuildLines(void* block) const
{
    auto* lines = static_cast<ClothLine*>(block);
    ClothLine* rows = ClothBuildColumnLines(lines, m_columnLines, m_fixedCount, m_links, m_nodeCount, m_starts);
    (void)ClothBuildRowLines(rows, m_rowLines, m_fixedCount, m_links, m_nodeCount, m_starts + m_columnLines);
    return lines;
}

void CClothNuno1Part::HoldFixedNodes(Vector4* predicted) const
{
    // The line solves hold only a line's start; a fixed node further along
    // (a row of fixed nodes) stays where it was skinned.
    for (uint32_t i = 0; i < m_fixedCount; ++i)
        predicted[i] = m_current[i];
}

void CClothNuno1Part::SolveLinePositions(ClothLine* lines, Vector4* predicted, void* rows)
{
    ClothLine* line = lines;
    for (uint32_t k = 0; k < m_columnLines + m_rowLines; ++k, line = line->Next()) {
        ClothPrepareLine(line, predicted);
        ClothLineSolveLengths(line, predicted, static_cast<ClothSolverRow*>(rows), m_lineFactor);
    }
    HoldFixedNodes(predicted);
}

void CClothNuno1Part::SolveLineVelocities(ClothLine* lines, void* rows)
{
    ClothLine* line = lines;
    for (uint32_t k = 0; k < m_columnLines + m_rowLines; ++k, line = line->Next()) {
        ClothPrepareLine(line, m_current);
        ClothLineRemoveAxialVelocities(line, m_velocity, static_cast<ClothSolverRow*>(rows), 1.0f);
        // The stretch clamp: from the first edge beyond the limit on, every
        // edge is laid at its rest length along its direction.
        ClothLineVertex* v = line->Vertices();
        const auto count = static_cast<uint32_t>(line->vertexCount);
        bool relay = false;
        for (uint32_t j = 0; j + 1 < count; ++j) {
            m_current[v[j].node].w = 1.0f;
            relay = relay || v[j].stretch > m_stretchLimitMinus1 * v[j].rest;
            if (!relay)
                continue;
            if (!IsFixed(static_cast<uint32_t>(v[j + 1].node)))
                m_current[v[j + 1].node] = m_current[v[j].node] + v[j].direction * v[j].rest;
            v[j].stretch = 0.0f;
        }
        if (count > 0)
            m_current[v[count - 1].node].w = 1.0f;
    }
}

void CClothNuno1Part::LimitVelocities()
{
    const ClothGlobalOverrides& global = GetClothGlobalOverrides();
    const bool partLimit = (GetFlags() & ClothPartFlag::kStepDisplacementLimit) != 0;
    if (global.stepDisplacementEnabled == 0 && !partLimit)
        return;
    float limit = 3.4028235e38f;
    if (global.stepDisplacementEnabled != 0)
        limit = std::min(limit, global.stepDisplacementLimit);
    if (partLimit)
        limit = std::min(limit, GetStepDisplacementLimit());
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        const float length = std::sqrt(clothmath::Dot3(m_velocity[i], m_velocity[i]));
        if (length > limit && length > kN1VelocityEpsilon && limit > 1.0f)
            m_velocity[i] = m_velocity[i] * (limit / length);
    }
}

CClothNuno1Part::StepBlocks CClothNuno1Part::PushStepBlocks(ClothScratchStack& stack, float span, uint32_t steps,
                                                            const ClothPartSnapshot* snapshot)
{
    StepBlocks b;
    auto push = [&stack, &b](uint64_t bytes) {
        void* block = stack.Push(bytes);
        b.pushed += block != nullptr;
        return block;
    };
    b.forces = static_cast<Vector4*>(push(uint64_t{m_nodeCount} * sizeof(Vector4)));
    if (b.forces == nullptr)
        return b;
    b.collision = PushCollision(stack, span, steps, snapshot);
    b.pushed += b.collision.pushed;
    b.lines = push(m_lineBytes);
    b.rows = b.lines != nullptr ? push(m_longestLine) : nullptr;
    return b;
}

void CClothNuno1Part::Simulate(Vector4* normals, const ClothPartSnapshot* snapshot, float dt)
{
    ClothRootMotion m{};
    bool restarted = false;
    if (!ComputeRootMotion(&m, dt, 1.0f / dt, snapshot, &restarted)) {
        Reset(normals, snapshot, restarted, dt);
        return;
    }
    const float acc = m_accumulator + dt;
    const float steps = std::floor(m_rate * acc + 0.5f);
    const float h = 1.0f / m_rate;
    m_accumulator = acc - steps * h;
    if (!(steps >= 1.0f))
        return;
    const auto count = static_cast<uint32_t>(steps);
    const uint32_t n = m_nodeCount;

    ClothScratchStack stack(GetSet()->GetScratch());
    const StepBlocks blocks = PushStepBlocks(stack, steps * h, count, snapshot);
    if (blocks.rows != nullptr) {
        Vector4* forces = blocks.forces;
        ClothLine* lines = BuildLines(blocks.lines);
        if (m_windAttenuation > 0.0f && m_windAttenuation <= 1.0f)
            m.wind = m.wind * (1.0f - m_windAttenuation);
        const bool profiled = GetAccelerationScale() > 0.0f;
        for (uint32_t s = 0; s < count; ++s) {
            ++m_steps;
            FreeNodeNormals(normals, m_links, sizeof(NunvNodeLinks));
            m_elapsed += h;
            ComputeForces(forces, normals, m, true, profiled);
            ApplySprings(forces, normals);
            // The prediction goes into the velocity array.
            Vector4* predicted = m_velocity;
            for (uint32_t i = 0; i < n; ++i)
                predicted[i] = IsFixed(i) ? m_current[i] : m_current[i] + (m_velocity[i] + forces[i] * h) * h;
            SolveLinePositions(lines, predicted, blocks.rows);
            CollideFreeNodes(blocks.collision, m_current, predicted, m_margin);
            for (uint32_t i = 0; i < n; ++i) {
                const Vector4 next = predicted[i];
                m_velocity[i] = Math::WithW((next - m_current[i]) * m_rate, 0.0f);
                m_current[i] = Math::WithW(next, 1.0f);
            }
            LimitVelocities();
            SolveLineVelocities(lines, blocks.rows);
            m.wind = m.wind - m.acceleration * h;
            m.angularVelocity = m.angularVelocity + m.angularAcceleration * h;
        }
    }
    UpdateBounds();
    for (uint32_t k = 0; k < blocks.pushed; ++k)
        stack.Pop();
    for (uint32_t i = 0; i < m_fixedCount; ++i)
        m_velocity[i] = Vector4{};
}

void CClothNuno1Part::SimulateLines(Vector4* normals, const ClothPartSnapshot* snapshot, float dt)
{
    ++m_lineCalls;
    m_accumulator = 0.0f;
    ClothRootMotion m{};
    bool restarted = false;
    if (!ComputeRootMotion(&m, dt, 1.0f / dt, snapshot, &restarted)) {
        Reset(normals, snapshot, restarted, dt);
        return;
    }
    const uint32_t n = m_nodeCount;
    ClothScratchStack stack(GetSet()->GetScratch());
    const StepBlocks blocks = PushStepBlocks(stack, dt, 1, snapshot);
    if (blocks.rows != nullptr) {
        Vector4* forces = blocks.forces;
        ClothLine* lines = BuildLines(blocks.lines);
        FreeNodeNormals(normals, m_links, sizeof(NunvNodeLinks));
        m_elapsed += dt;
        ComputeForces(forces, normals, m, false, false);
        Vector4* predicted = m_velocity;
        for (uint32_t i = 0; i < n; ++i)
            predicted[i] = IsFixed(i) ? m_current[i] : m_current[i] + (m_velocity[i] + forces[i] * dt) * dt;
        SolveLinePositions(lines, predicted, blocks.rows);
        CollideFreeNodes(blocks.collision, m_current, predicted, m_margin);
        const float inverse = 1.0f / dt;
        for (uint32_t i = 0; i < n; ++i) {
            const Vector4 next = predicted[i];
            m_velocity[i] = Math::WithW((next - m_current[i]) * inverse, 0.0f);
            m_current[i] = Math::WithW(next, 1.0f);
        }
        SolveLineVelocities(lines, blocks.rows);
    }
    for (uint32_t i = 0; i < m_fixedCount; ++i)
        m_velocity[i] = Vector4{};
    UpdateBounds();
    for (uint32_t k = 0; k < blocks.pushed; ++k)
        stack.Pop();
}

void CClothNuno1Part::Reset(Vector4* normals, const ClothPartSnapshot* snapshot, bool scaled, float dt)
{
    if (!BeginReset(snapshot))
        return;
    SkinFixedNodes(m_current, normals, snapshot);
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        m_velocity[i] = Vector4{};
    for (uint32_t i = 0; i < m_fixedCount; ++i)
        m_current[i].w = 1.0f;
    for (uint32_t i = m_fixedCount; i < m_nodeCount; ++i)
        m_current[i] = Math::WithW(m_rest[i], 1.0f);
    FreeNodeNormals(normals, m_links, sizeof(NunvNodeLinks));
    PushOutFreeNodes(normals, snapshot);
    // A warm-up step longer than two steps at the rate runs the cheaper
    // line integrator.
    const bool lines = m_warmUpStep > 2.0f / m_rate;
    const uint32_t calls = WarmUpCalls(m_warmUpTime, m_warmUpStep, scaled, kMaximumWarmUpCalls);
    for (uint32_t k = 0; k < calls; ++k) {
        if (lines)
            SimulateLines(normals, snapshot, m_warmUpStep);
        else
            Simulate(normals, snapshot, m_warmUpStep);
    }
    Simulate(normals, snapshot, dt);
    EndReset(snapshot);
}

}  // namespace qmgl
