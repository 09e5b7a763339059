// Creation of a solver part from one mesh variant: the block size, the
// array layout and the mesh set-up in its fixed order; and of the parts of
// a NUNO 5 group, one per variant record, the main one holding the others.
//
// Group as loaded (48 bytes): 0 root joint, 4 joint-link list, 8 variant
// count, 12 main variant index, 16 group value, 20 selector (negative:
// cone-limit records are held), 40 the variant records (160 bytes each).
// Variant record: 0 node count n, 4 flags (bit 0 influences, bit 1 rest
// positions, bit 2 segment hints), 8-40 the counts of the arrays at 80-152
// (44 is not read), 48 the parameter block, 56 mesh nodes, 64 influences,
// 72 rest positions (24 bytes per node), 80 collision group indices, 88
// distance sources, 96 bend sources, 104 weight sources, 112 attach pairs,
// 120 sized items (not read), 128 segment sources, 136 capsules, 144
// segment hints, 152 chain items.
#include <algorithm>
#include <cfloat>
#include <cstring>

#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/solver/cloth_solver_joint_source.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/model/g1m/g1m_attachment_records.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr uint64_t kMeshAlign = 16;
constexpr uint32_t kMeshTrianglesPerNode = 2;  // the two triangles of a node's cell

// Byte offsets of the arrays of a mesh part from the start of its block.
struct MeshLayout {
    uint64_t state, runs, positions, positionsB, previous, normals, velocities, blendSaved, blendSource;
    uint64_t restPositions, restNormals, jointMatrices, cellMasks, distance, bend, triangles, longRange;
    uint64_t attachPairs, fixedNodes, depth, scratch, cellWords, nodeRecords, capsules, segments, bindings;
    uint64_t segmentChains, chains;
    uint64_t jointMatrixBytes, end;
};

struct MeshCursor {
    uint64_t offset;
    uint64_t Take(uint64_t bytes)
    {
        offset = (offset + kMeshAlign - 1) / kMeshAlign * kMeshAlign;
        const uint64_t at = offset;
        offset += bytes;
        return at;
    }
};

uint32_t MeshLinkCount(const ClothMeshSource& s, const CG1MModel* model)
{
    const S_G1M_JOINT_MAP* list = ClothJointLinkList(model, s.jointLinkList);
    return list != nullptr ? list->count : 0;
}

MeshLayout MeasureMesh(const ClothMeshSource& s, const CG1MModel* model, bool doubleBuffering)
{
    const uint64_t n = s.nodeCount;
    const uint64_t v4 = n * sizeof(Vector4);
    MeshLayout l{};
    MeshCursor c{(sizeof(CClothNuno3Part) + kMeshAlign - 1) / kMeshAlign * kMeshAlign};
    l.state = c.Take(sizeof(ClothMeshState));
    l.runs = c.Take(sizeof(uint32_t) * 2 * (n / 2 + 1));
    l.positions = c.Take(v4);
    l.positionsB = doubleBuffering ? c.Take(v4) : l.positions;
    l.previous = c.Take(v4);
    l.normals = c.Take(v4);
    l.velocities = c.Take(v4);
    l.blendSaved = c.Take(v4);
    l.blendSource = c.Take(v4);
    l.restPositions = c.Take(v4);
    l.restNormals = c.Take(v4);
    l.jointMatrixBytes = model != nullptr ? std::max<uint64_t>(16 * n, 64 * uint64_t{MeshLinkCount(s, model)}) : 0;
    l.jointMatrices = c.Take(l.jointMatrixBytes);
    l.cellMasks = c.Take(sizeof(ClothCellMaskEntry) * kClothCellMaskCount);
    l.distance = c.Take(sizeof(ClothDistanceConstraint) * uint64_t{s.distanceCount});
    l.bend = c.Take(sizeof(ClothBendConstraint) * uint64_t{s.bendCount});
    l.triangles = c.Take(sizeof(ClothTriangle) * kMeshTrianglesPerNode * n);
    l.longRange = c.Take(sizeof(ClothLongRangeConstraint) * uint64_t{s.weightCount});
    l.attachPairs = c.Take(sizeof(ClothAttachPair) * uint64_t{s.attachPairCount});
    l.fixedNodes = c.Take(sizeof(uint32_t) * n);
    l.depth = c.Take(sizeof(int32_t) * n);
    l.scratch = c.Take(sizeof(uint32_t) * n);
    l.cellWords = c.Take(sizeof(int32_t) * n);
    l.nodeRecords = c.Take(sizeof(ClothNodeRecord) * n);
    l.capsules = c.Take(sizeof(float) * kClothMeshCapsuleFloats * uint64_t{s.capsuleCount});
    l.segments = c.Take(sizeof(ClothSegment) * uint64_t{s.segmentCount});
    l.bindings = c.Take(sizeof(ClothNodeBinding) * n);
    l.segmentChains = c.Take(sizeof(ClothSegmentChain) * uint64_t{s.segmentCount});
    // The chain records, their node indices and their scratch lie together.
    const uint64_t chainNodes = ClothMeshChainNodeTotal(s);
    l.chains = c.Take(sizeof(ClothMeshChain) * uint64_t{s.chainCount} + sizeof(uint32_t) * chainNodes +
                      uint64_t{ClothRecordList::kEntryBytes} * chainNodes);
    l.end = c.Take(0);
    return l;
}

template <typename T>
T* At(void* base, uint64_t offset)
{
    return reinterpret_cast<T*>(static_cast<uint8_t*>(base) + offset);
}

}  // namespace

uint64_t CClothNuno3Part::MeshBlockBytes(const ClothMeshSource& source, const CG1MModel* modelData,
                                         bool doubleBuffering)
{
    return MeasureMesh(source, modelData, doubleBuffering).end;
}

CClothPart* CClothNuno3Part::CreateFromMesh(CClothSet* set, const ClothMeshSource& source, CG1MModel* modelData,
                                            IModelAttachment* attachment, CG1MModel* parentModelData,
                                            int32_t extraShapeSlots, bool doubleBuffering)
{
    if (set == nullptr || !ClothMeshSourceUsable(source))
        return nullptr;
    const uint64_t own = MeshBlockBytes(source, modelData, doubleBuffering);
    const uint64_t total = own + ComputeShapeBlockSize(modelData, source.groupCount, source.groups,
                                                       static_cast<uint32_t>(std::max(extraShapeSlots, 0)),
                                                       doubleBuffering);
    const auto build = [](CClothNuno3Part* part, const void* data, bool db) {
        return part->BuildFromMesh(*static_cast<const ClothMeshSource*>(data), db);
    };
    return CreateInBlock(set, {own, total, source.rootJoint}, modelData, attachment, parentModelData,
                         doubleBuffering, build, &source);
}

void CClothNuno3Part::LayOutMesh(const ClothMeshSource& s, bool doubleBuffering)
{
    const MeshLayout l = MeasureMesh(s, GetModelData(), doubleBuffering);
    m_mesh = At<ClothMeshState>(this, l.state);
    m_mesh->runs = At<uint32_t>(this, l.runs);
    m_positions = At<Vector4>(this, l.positions);
    m_positionsB = At<Vector4>(this, l.positionsB);
    m_previous = At<Vector4>(this, l.previous);
    m_normals = At<Vector4>(this, l.normals);
    m_velocities = At<Vector4>(this, l.velocities);
    m_blendSaved = At<Vector4>(this, l.blendSaved);
    m_blendSource = At<Vector4>(this, l.blendSource);
    m_mesh->restPositions = At<Vector4>(this, l.restPositions);
    m_mesh->restNormals = At<Vector4>(this, l.restNormals);
    m_jointMatrixCount = static_cast<uint32_t>(l.jointMatrixBytes / sizeof(Math::Matrix44));
    m_jointMatrices = l.jointMatrixBytes != 0 ? At<Math::Matrix44>(this, l.jointMatrices) : nullptr;
    m_cellMasks = At<ClothCellMaskEntry>(this, l.cellMasks);
    m_angleFrames = nullptr;
    m_distance = At<ClothDistanceConstraint>(this, l.distance);
    m_bend = At<ClothBendConstraint>(this, l.bend);
    m_triangles = At<ClothTriangle>(this, l.triangles);
    m_longRange = s.weightCount != 0 ? At<ClothLongRangeConstraint>(this, l.longRange) : nullptr;
    m_attachPairs = At<ClothAttachPair>(this, l.attachPairs);
    m_fixedNodes = At<uint32_t>(this, l.fixedNodes);
    m_depth = At<int32_t>(this, l.depth);
    m_nodeScratch = At<uint32_t>(this, l.scratch);
    m_nodeCellMask = At<int32_t>(this, l.cellWords);
    m_mesh->nodeRecords = At<ClothNodeRecord>(this, l.nodeRecords);
    m_mesh->capsules = At<float>(this, l.capsules);
    m_mesh->segments = At<ClothSegment>(this, l.segments);
    m_mesh->bindings = At<ClothNodeBinding>(this, l.bindings);
    m_mesh->segmentChains = At<ClothSegmentChain>(this, l.segmentChains);
    m_mesh->chains = At<ClothMeshChain>(this, l.chains);
    m_layoutEnd = At<const uint8_t>(this, l.end);
}

bool CClothNuno3Part::BuildFromMesh(const ClothMeshSource& source, bool doubleBuffering)
{
    m_partFlags |= ClothSolverFlag::kNodeRecordMode;
    m_entry = nullptr;
    m_links = nullptr;
    m_jointLinkList = source.jointLinkList;
    m_nodeCount = source.nodeCount;
    m_stepDisplacementLimit = FLT_MAX;
    m_uniformScale = 1.0f;
    m_timeScale = 1.0f;
    m_previousRootMatrix = Math::IdentityMatrix();
    LayOutMesh(source, doubleBuffering);
    m_mesh->runCount = ClothMeshRuns(source, m_mesh->runs);
    m_mesh->weights = source.weights;
    m_mesh->weightCount = source.weightCount;
    m_ranges = m_mesh->runs;
    m_rangeCount = m_mesh->runCount;
    m_fixedCount = 0;
    for (uint32_t i = 0; i < source.nodeCount; ++i)
        m_fixedCount += (source.nodes[i].flags & ClothMeshNodeFlag::kFixed) != 0 ? 1 : 0;

    SetListedGroups(source.groupCount, source.groups);
    if (!ResizeShapeRecords())
        return false;
    ClothParameterBlock block;
    m_mesh->parameterBlock = source.parameterBlock;
    m_mesh->parameterBytes = source.parameterBytes;
    ReadClothMeshParameterBlock(source, &block);
    TakeParameters(block);

    InitMeshNodes(source);
    BuildMeshDepth(source);
    CopyCapsules(source);
    BuildMeshDistanceConstraints(source);
    BuildMeshBendConstraints(source);
    BuildMeshTriangles();
    BuildMeshLongRange(source);
    CopyMeshAttachPairs(source);
    if (!BuildSegments(source, source.joints))
        return false;
    BuildChains(source);
    ClothBuildCellMasks(m_cellMasks);

    ApplyLocalGravity();
    m_collisionOn = m_parameters.CollConstraintCount != 0;
    if (!RequestBuildScratch(MeshLinkCount(source, GetModelData())))
        return false;
    m_partFlags |= ClothSolverFlag::kBuilt;
    if (ReadGlobalSetupOption())
        m_partFlags |= ClothSolverFlag::kGlobalOption;
    return true;
}

// ---- NUNO 5 groups: one part per variant record, the main one holding the others ----
namespace {

using clothmath::ReadField;

constexpr uint32_t kN5RootJoint = 0;
constexpr uint32_t kN5LinkList = 4;
constexpr uint32_t kN5VariantCount = 8;
constexpr uint32_t kN5MainVariant = 12;
constexpr uint32_t kN5GroupValue = 16;
constexpr uint32_t kN5Selector = 20;
constexpr uint32_t kN5Variants = 40;

constexpr uint32_t kV5NodeCount = 0;
constexpr uint32_t kV5Flags = 4;
constexpr uint32_t kV5GroupCount = 8;
constexpr uint32_t kV5DistanceCount = 12;
constexpr uint32_t kV5BendCount = 16;
constexpr uint32_t kV5WeightCount = 20;
constexpr uint32_t kV5PairCount = 24;
constexpr uint32_t kV5SegmentCount = 32;
constexpr uint32_t kV5CapsuleCount = 36;
constexpr uint32_t kV5ChainCount = 40;
constexpr uint32_t kV5Block = 48;
constexpr uint32_t kV5Nodes = 56;
constexpr uint32_t kV5Influences = 64;
constexpr uint32_t kV5Groups = 80;
constexpr uint32_t kV5Distance = 88;
constexpr uint32_t kV5Bend = 96;
constexpr uint32_t kV5Weights = 104;
constexpr uint32_t kV5Pairs = 112;
constexpr uint32_t kV5Segments = 128;
constexpr uint32_t kV5Capsules = 136;
constexpr uint32_t kV5Hints = 144;
constexpr uint32_t kV5Chains = 152;
constexpr uint32_t kV5RestPositionFlag = 1u << 1;
constexpr uint32_t kV5HintFlag = 1u << 2;

// The size rule's shares: per node, per record and fixed.
constexpr uint64_t kV5HeaderNodeBytes = 16;
constexpr uint64_t kV5RunBytes = 8;              // one {first, last} pair per two nodes
constexpr uint64_t kV5HeaderFixedBytes = 295;
constexpr uint64_t kV5NodeBytes = 48;
constexpr uint64_t kV5DoubleBufferedNodeBytes = 64;
constexpr uint64_t kV5ConstraintNodeBytes = 120;
constexpr uint64_t kV5RecordNodeBytes = 176;
constexpr uint64_t kV5RestRecordNodeBytes = 200;  // with the variant's rest positions
constexpr uint64_t kV5ConeNodeBytes = 60;
constexpr uint64_t kV5DistanceBytes = 20;
constexpr uint64_t kV5BendBytes = 24;
constexpr uint64_t kV5TetherBytes = 8;
constexpr uint64_t kV5VariantReferenceBytes = 8;
constexpr uint64_t kV5FixedBytes = 1312;
constexpr uint64_t kV5BodyShapeBytes = 376;
constexpr uint64_t kV5JointOutputBytes = 8;
constexpr uint64_t kV5TrailingBytes = 447;
constexpr uint64_t kV5ChainBytes = 128;
constexpr uint64_t kV5ChainNodeBytes = 64;
constexpr uint64_t kV5Align = 16;

const uint8_t* VariantRecord(const uint8_t* group, uint32_t index)
{
    const auto* variants = ReadField<const uint8_t*>(group, kN5Variants);
    return variants + uint64_t{index} * kClothKind5RecordBytes;
}

uint64_t AlignUp16(uint64_t bytes)
{
    return (bytes + kV5Align - 1) / kV5Align * kV5Align;
}

}  // namespace

ClothMeshSource CClothNuno3Part::MeshSourceOfVariant(const uint8_t* group, const uint8_t* variant)
{
    ClothMeshSource s;
    s.rootJoint = ReadField<int32_t>(group, kN5RootJoint);
    s.jointLinkList = ReadField<int32_t>(group, kN5LinkList);
    s.groups = ReadField<const int32_t*>(variant, kV5Groups);
    s.groupCount = ReadField<uint32_t>(variant, kV5GroupCount);
    s.parameterBlock = ReadField<const uint8_t*>(variant, kV5Block);
    // The loader keeps the whole block, as long as its size word says.
    s.parameterBytes = s.parameterBlock != nullptr ? ReadField<uint32_t>(s.parameterBlock, 0) : 0;
    s.nodeCount = ReadField<uint32_t>(variant, kV5NodeCount);
    s.nodes = ReadField<const ClothMeshNode*>(variant, kV5Nodes);
    s.influences = ReadField<const ClothNodeInfluence*>(variant, kV5Influences);
    s.distance = ReadField<const ClothMeshDistanceSource*>(variant, kV5Distance);
    s.distanceCount = ReadField<uint32_t>(variant, kV5DistanceCount);
    s.bend = ReadField<const ClothMeshBendSource*>(variant, kV5Bend);
    s.bendCount = ReadField<uint32_t>(variant, kV5BendCount);
    s.weights = ReadField<const ClothLongRangeSource*>(variant, kV5Weights);
    s.weightCount = ReadField<uint32_t>(variant, kV5WeightCount);
    s.attachPairs = ReadField<const ClothAttachPair*>(variant, kV5Pairs);
    s.attachPairCount = ReadField<uint32_t>(variant, kV5PairCount);
    s.chains = ReadField<const ClothMeshChainSource*>(variant, kV5Chains);
    s.chainCount = ReadField<uint32_t>(variant, kV5ChainCount);
    s.capsules = ReadField<const uint8_t*>(variant, kV5Capsules);
    s.capsuleCount = ReadField<uint32_t>(variant, kV5CapsuleCount);
    s.segments = ReadField<const uint8_t*>(variant, kV5Segments);
    s.segmentCount = ReadField<uint32_t>(variant, kV5SegmentCount);
    s.segmentHints = (ReadField<uint32_t>(variant, kV5Flags) & kV5HintFlag) != 0
                         ? ReadField<const int32_t*>(variant, kV5Hints)
                         : nullptr;
    return s;
}

uint64_t CClothNuno3Part::ComputeStrandBlockSize(const uint8_t* variant)
{
    const uint32_t k = ReadField<uint32_t>(variant, kV5ChainCount);
    const auto* chains = ReadField<const ClothMeshChainSource*>(variant, kV5Chains);
    if (k == 0 || chains == nullptr)
        return 0;
    uint64_t nodes = 0;
    for (uint32_t i = 0; i < k; ++i)
        nodes += chains[i].nodeCount;
    return AlignUp16(kV5ChainBytes * k + kV5ChainNodeBytes * nodes);
}

uint64_t CClothNuno3Part::Nuno5BlockBytes(const uint8_t* group, const uint8_t* variant, const CG1MModel* modelData,
                                          bool doubleBuffering, uint32_t variantCount)
{
    const uint64_t n = ReadField<uint32_t>(variant, kV5NodeCount);
    const S_G1M_JOINT_MAP* links = ClothJointLinkList(modelData, ReadField<int32_t>(group, kN5LinkList));
    const uint64_t j = modelData != nullptr ? std::max<uint64_t>(16 * n, 64 * uint64_t{links != nullptr ? links->count : 0})
                                            : 0;
    const uint64_t h = kV5HeaderNodeBytes * n + ((kV5RunBytes * (n / 2) + kV5HeaderFixedBytes) & ~uint64_t{15});
    uint64_t s = h + (doubleBuffering ? kV5DoubleBufferedNodeBytes : kV5NodeBytes) * n +
                 kV5DistanceBytes * ReadField<uint32_t>(variant, kV5DistanceCount) +
                 kV5BendBytes * ReadField<uint32_t>(variant, kV5BendCount) + kV5ConstraintNodeBytes * n +
                 kV5TetherBytes * ReadField<uint32_t>(variant, kV5WeightCount) +
                 kV5VariantReferenceBytes * variantCount + kV5FixedBytes + j;
    if (ReadField<int32_t>(group, kN5Selector) < 0)
        s += kV5ConeNodeBytes * n;
    const bool rest = (ReadField<uint32_t>(variant, kV5Flags) & kV5RestPositionFlag) != 0;
    // Link records and curve placements come from no array the part reads:
    // their shares are 0.
    const uint64_t total = s + (rest ? kV5RestRecordNodeBytes : kV5RecordNodeBytes) * n +
                           ComputeStrandBlockSize(variant) +
                           kV5BodyShapeBytes * ReadField<uint32_t>(variant, kV5SegmentCount) +
                           kV5JointOutputBytes * ReadField<uint32_t>(variant, kV5PairCount) + kV5TrailingBytes;
    return total & ~uint64_t{15};
}

CClothNuno3Part* CClothNuno3Part::CreateVariant(CClothSet* set, const uint8_t* group, const uint8_t* variant,
                                                CG1MModel* modelData, IModelAttachment* attachment,
                                                CG1MModel* parentModelData, int32_t extraShapeSlots,
                                                bool doubleBuffering, uint32_t variantCount)
{
    if (set == nullptr || group == nullptr || variant == nullptr)
        return nullptr;
    ClothMeshSource source = MeshSourceOfVariant(group, variant);
    if (!ClothMeshSourceUsable(source))
        return nullptr;
    // The segments' joints: the model's (and the parent's) id tables with
    // the attachment's rest matrices, for the build only.
    ClothMeshJoints joints;
    if (!MakeClothMeshJoints(set->GetAllocator(), modelData, parentModelData, attachment, source.rootJoint, &joints))
        return nullptr;
    source.joints = joints.Get();
    // The size rule, never less than the arrays and the variant references
    // need.
    const uint64_t arrays = MeshBlockBytes(source, modelData, doubleBuffering);
    const uint64_t references = AlignUp16(sizeof(CClothNuno3Part*) * uint64_t{variantCount});
    const uint64_t own =
        std::max(Nuno5BlockBytes(group, variant, modelData, doubleBuffering, variantCount), arrays + references);
    const uint64_t total = own + ComputeShapeBlockSize(modelData, source.groupCount, source.groups,
                                                       static_cast<uint32_t>(std::max(extraShapeSlots, 0)),
                                                       doubleBuffering);
    const auto build = [](CClothNuno3Part* part, const void* data, bool db) {
        return part->BuildFromMesh(*static_cast<const ClothMeshSource*>(data), db);
    };
    CClothNuno3Part* part = CreateInBlock(set, {own, total, source.rootJoint}, modelData, attachment,
                                          parentModelData, doubleBuffering, build, &source);
    ReleaseClothMeshJoints(&joints);
    if (part != nullptr && variantCount != 0) {
        // The block was cleared: every reference starts null.
        part->m_mesh->variants = reinterpret_cast<CClothNuno3Part**>(reinterpret_cast<uint8_t*>(part) + arrays);
        part->m_mesh->variantCount = variantCount;
        part->m_layoutEnd = reinterpret_cast<const uint8_t*>(part) + arrays + references;
    }
    return part;
}

CClothPart* CClothNuno3Part::CreateFromNuno5(CClothSet* set, const uint8_t* group, CG1MModel* modelData,
                                             IModelAttachment* attachment, CG1MModel* parentModelData,
                                             int32_t extraShapeSlots, bool doubleBuffering)
{
    if (set == nullptr || group == nullptr)
        return nullptr;
    const uint32_t count = ReadField<uint32_t>(group, kN5VariantCount);
    const uint32_t main = ReadField<uint32_t>(group, kN5MainVariant);
    if (count == 0 || main >= count || ReadField<const uint8_t*>(group, kN5Variants) == nullptr)
        return nullptr;
    CClothNuno3Part* part = CreateVariant(set, group, VariantRecord(group, main), modelData, attachment,
                                          parentModelData, extraShapeSlots, doubleBuffering, count);
    if (part == nullptr)
        return nullptr;
    if (!part->CreateLodChildren(set, group, modelData, attachment, parentModelData, extraShapeSlots,
                                 doubleBuffering)) {
        part->ReleaseReference();
        return nullptr;
    }
    return part;
}

bool CClothNuno3Part::CreateLodChildren(CClothSet* set, const uint8_t* group, CG1MModel* modelData,
                                        IModelAttachment* attachment, CG1MModel* parentModelData,
                                        int32_t extraShapeSlots, bool doubleBuffering)
{
    // Only a group's main part keeps room for the other variants.
    if (set == nullptr || group == nullptr || m_mesh == nullptr || m_mesh->variants == nullptr)
        return false;
    const uint32_t count = ReadField<uint32_t>(group, kN5VariantCount);
    const uint32_t main = ReadField<uint32_t>(group, kN5MainVariant);
    if (count != m_mesh->variantCount || main >= count || count > kClothMaxLodLevels)
        return false;
    m_mesh->mainVariant = main;
    m_mesh->groupValue = ReadField<uint32_t>(group, kN5GroupValue);
    for (uint32_t i = 0; i < count; ++i) {
        if (i == main || m_mesh->variants[i] != nullptr)
            continue;
        CClothNuno3Part* other = CreateVariant(set, group, VariantRecord(group, i), modelData, attachment,
                                               parentModelData, extraShapeSlots, doubleBuffering, 0);
        if (other == nullptr)
            return false;
        m_mesh->variants[i] = other;  // the reference the creation gave
    }
    // The other variants are this part's levels of detail, the main one its own.
    return SetLodChildren(m_mesh->variants, count, main);
}

uint32_t CClothNuno3Part::GetVariantCount() const
{
    return m_mesh != nullptr ? m_mesh->variantCount : 0;
}

uint32_t CClothNuno3Part::GetMainVariant() const
{
    return m_mesh != nullptr ? m_mesh->mainVariant : 0;
}

uint32_t CClothNuno3Part::GetGroupValue() const
{
    return m_mesh != nullptr ? m_mesh->groupValue : 0;
}

CClothNuno3Part* CClothNuno3Part::GetVariant(uint32_t index) const
{
    if (m_mesh == nullptr || m_mesh->variants == nullptr || index >= m_mesh->variantCount)
        return nullptr;
    return m_mesh->variants[index];
}

}  // namespace qmgl
