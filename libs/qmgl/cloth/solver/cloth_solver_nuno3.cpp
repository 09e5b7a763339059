// Creation of a solver part from a NUNO 3 entry: the block size, the array
// layout, the parameters and the grid set-up.
//
// Entry as loaded (280 bytes): 0 root joint, 4 node count n, 8 fixed node
// count, 12 collision groups, 16 joint-link list, 20 ranges, 24 long-range
// sources, 28 attach pairs (joint outputs), 32 angle-limit marker, 40 the
// 176 parameter bytes, 216 the parameter block or null, 224 rest
// positions, 232 grid node records, 240 skin records, 248 group indices,
// 256 ranges ({0, n - 1} when the count is 0), 264 long-range sources,
// 272 attach pairs.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/cloth/cloth_global_overrides.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace qmgl {
namespace {

using Math::Vector4;
using clothmath::ReadField;

constexpr uint32_t kN3NodeCount = 4;
constexpr uint32_t kN3FixedCount = 8;
constexpr uint32_t kN3GroupCount = 12;
constexpr uint32_t kN3LinkList = 16;
constexpr uint32_t kN3RangeCount = 20;
constexpr uint32_t kN3LongRangeCount = 24;
constexpr uint32_t kN3PairCount = 28;
constexpr uint32_t kN3AngleMarker = 32;
constexpr uint32_t kN3Parameters = 40;
constexpr uint32_t kN3ParameterBlock = 216;
constexpr uint32_t kN3Rest = 224;
constexpr uint32_t kN3Nodes = 232;
constexpr uint32_t kN3Groups = 248;
constexpr uint32_t kN3Ranges = 256;
constexpr uint32_t kN3LongRange = 264;
constexpr uint32_t kN3Pairs = 272;
constexpr uint32_t kN3HeaderParameterBytes = 176;
constexpr uint64_t kN3Align = 16;
// Per node: six float4 arrays (positions, previous, normals, velocities and
// the two blend buffers) and the three distance, three bend and two
// triangle records a grid node can own.
constexpr uint64_t kN3NodeBytes = 252;
constexpr uint64_t kN3DoubleBufferedNodeBytes = 268;
constexpr uint64_t kN3PerNodeWords = 12;     // depth, scratch, cell word
constexpr uint64_t kN3AngleFrameBytes = 60;  // one frame per node when the marker is negative
constexpr uint64_t kN3FixedBytes = 447;      // the object and the cell masks, with alignment
constexpr uint64_t kN3FixedRecordWords = 164;
constexpr uint32_t kN3GridDistancePerNode = 3;
constexpr uint32_t kN3GridBendPerNode = 3;
constexpr uint32_t kN3GridTrianglesPerNode = 2;
constexpr uint32_t kN3GravityAxes = 6;
// The local gravity scale is the float that follows the direction code.
constexpr uint32_t kN3LocalGravityScale = 100;

uint64_t ObjectBytes()
{
    return (sizeof(CClothNuno3Part) + kN3Align - 1) / kN3Align * kN3Align;
}

uint32_t LinkCount(const uint8_t* entry, const CG1MModel* model)
{
    const S_G1M_JOINT_MAP* list = ClothJointLinkList(model, ReadField<int32_t>(entry, kN3LinkList));
    return list != nullptr ? list->count : 0;
}

uint64_t JointMatrixBytes(uint32_t n, uint32_t links, const CG1MModel* model)
{
    return model != nullptr ? std::max<uint64_t>(16ull * n, 64ull * links) : 0;
}

// The object and the cell masks must fit the fixed share of the size.
static_assert(sizeof(CClothNuno3Part) + kN3Align + kClothCellMaskCount * sizeof(ClothCellMaskEntry) <=
                  8 * kN3FixedRecordWords + kN3FixedBytes - kN3Align,
              "the solver part outgrew its block");

template <typename T>
T* Take(uint8_t*& cursor, uint64_t count)
{
    T* out = reinterpret_cast<T*>(cursor);
    cursor += count * sizeof(T);
    return out;
}

}  // namespace

ClothGridSource CClothNuno3Part::GridSourceOf(const uint8_t* entry)
{
    ClothGridSource s;
    s.nodeCount = ReadField<uint32_t>(entry, kN3NodeCount);
    s.fixedCount = ReadField<uint32_t>(entry, kN3FixedCount);
    s.ranges = ReadField<const uint32_t*>(entry, kN3Ranges);
    // The loader gives a count of 0 one range over every node.
    s.rangeCount = std::max<uint32_t>(ReadField<uint32_t>(entry, kN3RangeCount), s.ranges != nullptr ? 1 : 0);
    s.rest = ReadField<const Vector4*>(entry, kN3Rest);
    s.nodes = ReadField<const NunvNodeLinks*>(entry, kN3Nodes);
    s.longRange = ReadField<const ClothLongRangeSource*>(entry, kN3LongRange);
    s.longRangeCount = ReadField<uint32_t>(entry, kN3LongRangeCount);
    s.attachPairs = ReadField<const ClothAttachPair*>(entry, kN3Pairs);
    s.attachPairCount = ReadField<uint32_t>(entry, kN3PairCount);
    s.angleLimitMarker = ReadField<int32_t>(entry, kN3AngleMarker);
    return s;
}

uint64_t CClothNuno3Part::Nuno3BlockBytes(const uint8_t* entry, const CG1MModel* modelData, bool doubleBuffering)
{
    const uint64_t n = ReadField<uint32_t>(entry, kN3NodeCount);
    uint64_t s = (doubleBuffering ? kN3DoubleBufferedNodeBytes : kN3NodeBytes) * n +
                 JointMatrixBytes(static_cast<uint32_t>(n), LinkCount(entry, modelData), modelData) +
                 8 * (uint64_t{ReadField<uint32_t>(entry, kN3LongRangeCount)} + kN3FixedRecordWords);
    if (ReadField<int32_t>(entry, kN3AngleMarker) < 0)
        s += kN3AngleFrameBytes * n;
    const uint64_t total = s + kN3PerNodeWords * n + 8 * uint64_t{ReadField<uint32_t>(entry, kN3PairCount)} +
                           4 * uint64_t{ReadField<uint32_t>(entry, kN3FixedCount)} + kN3FixedBytes;
    return total & ~uint64_t{15};
}

CClothPart* CClothNuno3Part::CreateFromNuno3(CClothSet* set, const uint8_t* entry, CG1MModel* modelData,
                                             IModelAttachment* attachment, CG1MModel* parentModelData,
                                             int32_t extraShapeSlots, bool doubleBuffering)
{
    if (set == nullptr || entry == nullptr)
        return nullptr;
    const ClothGridSource source = GridSourceOf(entry);
    if (!ClothGridSourceUsable(source))
        return nullptr;
    if (ReadField<uint32_t>(entry, kN3GroupCount) != 0 && ReadField<const int32_t*>(entry, kN3Groups) == nullptr)
        return nullptr;
    const uint64_t own = Nuno3BlockBytes(entry, modelData, doubleBuffering);
    const uint64_t total =
        own + ComputeShapeBlockSize(modelData, ReadField<uint32_t>(entry, kN3GroupCount),
                                    ReadField<const int32_t*>(entry, kN3Groups),
                                    static_cast<uint32_t>(std::max(extraShapeSlots, 0)), doubleBuffering);
    const auto build = [](CClothNuno3Part* part, const void* data, bool db) {
        return part->BuildFromNuno3(static_cast<const uint8_t*>(data), db);
    };
    return CreateInBlock(set, {own, total, ReadField<int32_t>(entry, 0)}, modelData, attachment, parentModelData,
                         doubleBuffering, build, entry);
}

CClothNuno3Part* CClothNuno3Part::CreateInBlock(CClothSet* set, const BlockRequest& request, CG1MModel* modelData,
                                                IModelAttachment* attachment, CG1MModel* parentModelData,
                                                bool doubleBuffering, BuildStep build, const void* data)
{
    if (request.total > UINT32_MAX)
        return nullptr;
    IMemoryAllocator* allocator = set->GetAllocator();
    void* block = allocator->AllocateAligned(request.total, kN3Align, &kClothTag);
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, request.own);
    auto* part = new (block) CClothNuno3Part();
    part->Construct(static_cast<uint32_t>(request.total), static_cast<uint32_t>(request.own), set, modelData,
                    attachment, request.rootJoint, parentModelData, doubleBuffering);
    if (!build(part, data, doubleBuffering)) {
        // The build's last step takes the scratch: a failed one holds none.
        part->ReleaseOwned();
        part->~CClothNuno3Part();
        allocator->Free(block);
        return nullptr;
    }
    part->SetReferenceCount(1);
    part->UpdateVariantMask();
    return part;
}

void CClothNuno3Part::LayOut(const uint8_t* entry, uint32_t linkCount, bool doubleBuffering)
{
    const uint32_t n = m_nodeCount;
    uint8_t* cursor = reinterpret_cast<uint8_t*>(this) + ObjectBytes();
    m_positions = Take<Vector4>(cursor, n);
    m_positionsB = doubleBuffering ? Take<Vector4>(cursor, n) : m_positions;
    m_previous = Take<Vector4>(cursor, n);
    m_normals = Take<Vector4>(cursor, n);
    m_velocities = Take<Vector4>(cursor, n);
    m_blendSaved = Take<Vector4>(cursor, n);
    m_blendSource = Take<Vector4>(cursor, n);
    const uint64_t jointBytes = JointMatrixBytes(n, linkCount, GetModelData());
    m_jointMatrixCount = static_cast<uint32_t>(jointBytes / sizeof(Math::Matrix44));
    m_jointMatrices = jointBytes != 0 ? reinterpret_cast<Math::Matrix44*>(cursor) : nullptr;
    cursor += jointBytes;
    m_cellMasks = Take<ClothCellMaskEntry>(cursor, kClothCellMaskCount);
    m_angleFrames = ReadField<int32_t>(entry, kN3AngleMarker) < 0 ? Take<ClothAngleFrame>(cursor, n) : nullptr;
    m_distance = Take<ClothDistanceConstraint>(cursor, uint64_t{n} * kN3GridDistancePerNode);
    m_bend = Take<ClothBendConstraint>(cursor, uint64_t{n} * kN3GridBendPerNode);
    m_triangles = Take<ClothTriangle>(cursor, uint64_t{n} * kN3GridTrianglesPerNode);
    const uint32_t longRange = ReadField<uint32_t>(entry, kN3LongRangeCount);
    m_longRange = longRange != 0 ? Take<ClothLongRangeConstraint>(cursor, longRange) : nullptr;
    m_attachPairs = Take<ClothAttachPair>(cursor, ReadField<uint32_t>(entry, kN3PairCount));
    m_fixedNodes = Take<uint32_t>(cursor, ReadField<uint32_t>(entry, kN3FixedCount));
    m_depth = Take<int32_t>(cursor, n);
    m_nodeScratch = Take<uint32_t>(cursor, n);
    m_nodeCellMask = Take<int32_t>(cursor, n);
    m_layoutEnd = cursor;
}

bool CClothNuno3Part::BuildFromNuno3(const uint8_t* entry, bool doubleBuffering)
{
    const ClothGridSource source = GridSourceOf(entry);
    m_entry = entry;
    m_nodeCount = source.nodeCount;
    m_fixedCount = source.fixedCount;
    m_ranges = source.ranges;
    m_links = source.nodes;
    m_rangeCount = source.rangeCount;
    m_angleLimitMarker = source.angleLimitMarker;
    m_jointLinkList = ReadField<int32_t>(entry, kN3LinkList);
    m_stepDisplacementLimit = FLT_MAX;
    m_uniformScale = 1.0f;
    m_timeScale = 1.0f;
    m_previousRootMatrix = Math::IdentityMatrix();
    const uint32_t links = LinkCount(entry, GetModelData());
    LayOut(entry, links, doubleBuffering);

    SetListedGroups(ReadField<uint32_t>(entry, kN3GroupCount), ReadField<const int32_t*>(entry, kN3Groups));
    if (!ResizeShapeRecords())
        return false;

    // Parameters: the stored block when the entry names one, else the
    // header's 176 bytes over the file defaults.
    ClothParameterBlock block;
    block.SetDefaults();
    const auto* stored = ReadField<const uint8_t*>(entry, kN3ParameterBlock);
    if (stored != nullptr)
        ReadClothParameterBlock(stored, ReadField<uint32_t>(stored, 0), &block);
    else
        std::memcpy(block.payload, entry + kN3Parameters, kN3HeaderParameterBytes);
    TakeParameters(block);

    InitGridPositions(source);
    BuildGridDepth(source);
    BuildGridDistanceConstraints(source);
    BuildGridBendConstraints(source);
    BuildGridTriangles(source);
    if (!BuildGridLongRange(source))
        return false;
    BuildGridAngleFrames(source);
    CopyGridAttachPairs(source);
    ClothBuildCellMasks(m_cellMasks);
    if (m_parameters.orderListMode == 1)
        BuildOrderList(source);

    ApplyLocalGravity();
    // Collision runs while the entry asks for collision iterations.
    m_collisionOn = m_parameters.CollConstraintCount != 0;
    if (!RequestBuildScratch(links))
        return false;
    m_partFlags |= ClothSolverFlag::kBuilt;
    if (ReadGlobalSetupOption())
        m_partFlags |= ClothSolverFlag::kGlobalOption;
    return true;
}

void CClothNuno3Part::UpdateVariantMask()
{
    CClothPart::UpdateVariantMask();
    const S_G1M_JOINT_MAP* list = ClothJointLinkList(GetModelData(), m_jointLinkList);
    for (uint32_t r = 0; list != nullptr && r < list->count; ++r) {
        MarkVariantsLackingJoint((*list)[r].a);
        MarkVariantsLackingJoint((*list)[r].b);
    }
}

void CClothNuno3Part::TakeParameters(const ClothParameterBlock& block)
{
    ClothParametersFromBlock(block, &m_parameters);
    ApplyCoreParameters(m_parameters);
}

void CClothNuno3Part::ApplyLocalGravity()
{
    const uint32_t code = m_parameters.LocalGravityDir;
    m_localGravity = Vector4{};
    if (code == 0 || code > kN3GravityAxes)
        return;
    float scale = 0.0f;
    std::memcpy(&scale, reinterpret_cast<const uint8_t*>(&m_parameters) + kN3LocalGravityScale, sizeof(scale));
    const float magnitude = clothmath::Length3(GetGravity()) * scale;
    float axis[3] = {};
    axis[(code - 1) / 2] = (code % 2) == 1 ? magnitude : -magnitude;
    m_localGravity = Vector4{axis[0], axis[1], axis[2], 0.0f};
}

bool CClothNuno3Part::RequestBuildScratch(uint32_t linkCount)
{
    const uint64_t n = m_nodeCount;
    const uint64_t shapes = 16 * (32 * uint64_t{m_shapeRecordCapacity} + n + 1);
    const uint64_t joints = 16 * (n + 1) + (linkCount > 0 ? 64 * uint64_t{linkCount} + 16 : 0);
    const uint64_t bytes = std::max(shapes, joints);
    return bytes <= UINT32_MAX && GetSet()->RequestScratch(static_cast<uint32_t>(bytes));
}

}  // namespace qmgl
