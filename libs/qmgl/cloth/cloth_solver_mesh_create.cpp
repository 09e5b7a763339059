// Creation of a solver part from one mesh variant: the block size, the
// array layout and the mesh set-up in its fixed order.
#include <algorithm>
#include <cfloat>
#include <cstring>

#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/cloth_sheet_nodes.h"
#include "qmgl/cloth/cloth_solver_mesh.h"
#include "qmgl/cloth/cloth_solver_part.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/model/g1m_model.h"
#include "qmgl/model/g1m_records.h"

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
    l.chains = c.Take(sizeof(ClothChain) * uint64_t{s.chainCount} + sizeof(uint32_t) * chainNodes +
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
    const uint64_t total = own + ComputeShapeBlockSize(modelData, 0, nullptr,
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
    m_mesh->chains = At<ClothChain>(this, l.chains);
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

    if (!ResizeShapeRecords())
        return false;
    ClothParameterBlock block;
    block.SetDefaults();
    if (source.parameterBlock != nullptr)
        ReadClothParameterBlock(source.parameterBlock, source.parameterBytes, &block);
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

}  // namespace qmgl
