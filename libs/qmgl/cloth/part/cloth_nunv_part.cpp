// The vertex sheet part: build and checks of its entry, the update with its
// one fixed step, skinning of the fixed nodes, the constraint pass and the
// reset with warm-up.
#include "qmgl/cloth/part/cloth_nunv_part.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/cloth_scratch_stack.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/part/cloth_sheet_solver.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/g1m/g1m_records.h"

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
    return CreateSheet(set, entry, modelData, attachment, parentModelData, extraShapeSlots, doubleBuffering,
                       AlignBlock(sizeof(CClothNunvPart)) + NodeArrayBytes(n, doubleBuffering),
                       clothmath::ReadField<uint32_t>(entry, kNunvGroupCount),
                       clothmath::ReadField<const int32_t*>(entry, kNunvGroups), &Make);
}

uint64_t CClothNunvPart::OwnBytes(const uint8_t* entry, bool doubleBuffering)
{
    return AlignBlock(sizeof(CClothNunvPart)) +
           NodeArrayBytes(clothmath::ReadField<uint32_t>(entry, kNunvNodeCount), doubleBuffering);
}

CClothPart* CClothNunvPart::ConstructAt(void* memory, uint32_t totalSize, uint32_t ownSize, CClothSet* set,
                                        CG1MModel* modelData, const uint8_t* entry, IModelAttachment* attachment,
                                        CG1MModel* parentModelData, bool doubleBuffering)
{
    if (memory == nullptr || reinterpret_cast<uintptr_t>(memory) % kBlockAlign != 0 || set == nullptr ||
        entry == nullptr || modelData == nullptr || !NunvEntryUsable(entry, modelData))
        return nullptr;
    // The caller's sizes are checked against what the entry needs: the node
    // arrays and the shape block must lie inside the memory.
    const uint64_t shapeBytes =
        ComputeShapeBlockSize(modelData, clothmath::ReadField<uint32_t>(entry, kNunvGroupCount),
                              clothmath::ReadField<const int32_t*>(entry, kNunvGroups), 0, doubleBuffering);
    if (ownSize < OwnBytes(entry, doubleBuffering) || ownSize % kBlockAlign != 0 ||
        uint64_t{totalSize} < uint64_t{ownSize} + shapeBytes)
        return nullptr;
    CClothSheetPart* part = BuildSheetIn(memory, totalSize, ownSize, set, entry, modelData, attachment,
                                         parentModelData, doubleBuffering, &Make);
    if (part == nullptr)
        return nullptr;
    static_cast<CClothNunvPart*>(part)->m_callerBlock = true;
    return part;
}

void CClothNunvPart::Destroy()
{
    if (!m_callerBlock) {
        CClothSheetPart::Destroy();
        return;
    }
    CClothSet* set = GetSet();
    if (set != nullptr)
        set->ReleaseScratch();
    this->~CClothNunvPart();
}

CClothSheetPart* CClothNunvPart::Make(void* block)
{
    return new (block) CClothNunvPart();
}

bool CClothNunvPart::Build(CClothSet* set, const uint8_t* entry, bool doubleBuffering)
{
    const uint32_t n = clothmath::ReadField<uint32_t>(entry, kNunvNodeCount);
    m_fixedCount = clothmath::ReadField<uint32_t>(entry, kNunvFixedCount);
    m_links = clothmath::ReadField<const NunvNodeLinks*>(entry, kNunvLinks);
    m_skin = clothmath::ReadField<const NunvSkinRecord*>(entry, kNunvSkin);
    ClothParameters parameters;
    std::memcpy(&parameters, entry + kNunvParameters, sizeof(parameters));
    (void)SetParameters(parameters);  // the rate was checked with the entry

    m_previous = LayOutNodes(AlignBlock(sizeof(CClothNunvPart)), n,
                             clothmath::ReadField<const Vector4*>(entry, kNunvRest), doubleBuffering);
    for (uint32_t i = 0; i < n; ++i)
        m_previous[i] = m_current[i];
    SetFreeNodesFrom(m_fixedCount);
    SetListedGroups(clothmath::ReadField<uint32_t>(entry, kNunvGroupCount),
                    clothmath::ReadField<const int32_t*>(entry, kNunvGroups));

    // Scratch: normals, the shape and collision blocks, the skin matrices.
    const uint64_t normals = ClothScratchStack::PushBytes(uint64_t{n} * sizeof(Vector4));
    uint64_t bytes = normals + ClothScratchStack::PushBytes(uint64_t{GetShapeCapacity()} * sizeof(ClothShapeStep)) +
                     ClothScratchStack::PushBytes(uint64_t{n} * sizeof(ClothContact));
    const S_G1M_JOINT_MAP* list = LinkList();
    if (list != nullptr)
        bytes += ClothScratchStack::PushBytes(uint64_t{list->count} * sizeof(Matrix44));
    if (bytes > UINT32_MAX)
        return false;

    ClothSheetRestBasis(View(), &m_restBasis, &m_restInverse);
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

const S_G1M_JOINT_MAP* CClothNunvPart::LinkList() const
{
    return ClothJointLinkList(GetModelData(), clothmath::ReadField<int32_t>(m_entry, kNunvLinkList));
}

void CClothNunvPart::UpdateVariantMask()
{
    CClothPart::UpdateVariantMask();
    MarkLinkListJoints(LinkList());
}

bool CClothNunvPart::GetBounds(Vector4* maximum, Vector4* minimum, bool transformed)
{
    return ReportBounds(maximum, minimum, transformed);
}

void CClothNunvPart::ClearMotion()
{
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        m_previous[i] = m_current[i];
}

void CClothNunvPart::Advance(Vector4* normals, const ClothPartSnapshot* snapshot, float dt)
{
    SkinFixedNodes(m_current, normals, snapshot);
    CopyPublishedFreeNodes();
    if (GetKindWord() != 0)
        Simulate(normals, snapshot, dt);
    else
        FollowRoot(dt, snapshot);
}

void CClothNunvPart::SkinFixedNodes(Vector4* positions, Vector4* normals, const ClothPartSnapshot* snapshot)
{
    ClothSkinSheetNodes(*this, LinkList(), m_skin, m_rest, m_fixedCount, positions, normals, snapshot);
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
    ClothSheetStep settings;
    settings.forceCallback = true;
    settings.profile = m_profile;
    settings.profileCount = m_profileCount;
    if (VerletStep(normals, snapshot, dt, View(), settings))
        UpdateBounds();
}

void CClothNunvPart::Reset(Vector4* normals, const ClothPartSnapshot* snapshot, bool scaled, float dt)
{
    if (!BeginReset(snapshot))
        return;
    SkinFixedNodes(m_current, normals, snapshot);
    for (uint32_t i = 0; i < m_fixedCount; ++i)
        m_previous[i] = m_current[i];
    for (uint32_t i = m_fixedCount; i < m_nodeCount; ++i)
        m_current[i] = m_previous[i] = Math::WithW(m_rest[i], 1.0f);
    FreeNodeNormals(normals, m_links, sizeof(NunvNodeLinks));
    PushOutFreeNodes(normals, snapshot);
    const uint32_t calls = WarmUpCalls(m_derived.warmUpTime, m_derived.warmUpStep, scaled, kMaximumWarmUpCalls);
    for (uint32_t k = 0; k < calls; ++k)
        Simulate(normals, snapshot, m_derived.warmUpStep);
    Simulate(normals, snapshot, dt);
    EndReset(snapshot);
}

}  // namespace qmgl
