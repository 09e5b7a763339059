// The rig of the mesh part tests: mesh data assembled from vectors and a
// part made from it in a set whose allocator checks that all is freed.
// Header-only.
#pragma once
#include <array>
#include <cstring>
#include <vector>

#include "cloth_grid_rig.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"

namespace clothtest {

// A mesh variant assembled in the test; Source() points into its vectors.
struct MeshSpec {
    std::vector<qmgl::ClothMeshNode> nodes;
    std::vector<qmgl::ClothNodeInfluence> influences;
    std::vector<qmgl::ClothMeshDistanceSource> distance;
    std::vector<qmgl::ClothMeshBendSource> bend;
    std::vector<qmgl::ClothLongRangeSource> weights;
    std::vector<qmgl::ClothAttachPair> pairs;
    std::vector<std::vector<uint32_t>> chainNodes;
    std::vector<uint32_t> chainForward;
    std::vector<qmgl::ClothMeshChainSource> chains;
    std::vector<uint8_t> capsules;
    std::vector<uint8_t> segments;
    std::vector<int32_t> hints;
    std::vector<uint8_t> parameterBlock;  // the stored block, its 8-byte header included; none when empty
    int32_t jointLinkList = -1;           // the model's list the part skins by, -1 for none
    const qmgl::ClothJointSource* joints = nullptr;

    // A segment record from joint id a to joint id b with the radius
    // profile {start, end, middle, middle position}.
    void AddSegment(uint32_t a, uint32_t b, const std::array<float, 4>& profile)
    {
        uint8_t record[qmgl::kClothSegmentSourceBytes] = {};
        std::memcpy(record, &a, 4);
        std::memcpy(record + 4, &b, 4);
        std::memcpy(record + 8, profile.data(), 16);
        segments.insert(segments.end(), record, record + sizeof(record));
    }

    // A column of nodes 0..n-1 going down 10 apart, each hanging from the
    // one above; the first `fixed` are fixed.
    static MeshSpec Column(uint32_t n, uint32_t fixed)
    {
        MeshSpec m;
        for (uint32_t i = 0; i < n; ++i)
            m.AddNode(0.0f, -10.0f * static_cast<float>(i), 0.0f, i < fixed, i == 0 ? -1 : static_cast<int32_t>(i) - 1);
        return m;
    }
    void AddNode(float x, float y, float z, bool fixed, int32_t parent = -1, int32_t up = -1, int32_t right = -1)
    {
        nodes.push_back(qmgl::ClothMeshNode{x, y, z, 0.0f, 0.0f, 1.0f, -1, right, up, parent, fixed ? 1u : 0u});
    }
    void AddChain(std::vector<uint32_t> list, uint32_t forward = 1)
    {
        chainNodes.push_back(std::move(list));
        chainForward.push_back(forward);
    }
    qmgl::ClothMeshSource Source()
    {
        chains.clear();
        for (size_t k = 0; k < chainNodes.size(); ++k)
            chains.push_back({static_cast<uint32_t>(chainNodes[k].size()), chainForward[k], {0, 0}, chainNodes[k].data()});
        qmgl::ClothMeshSource s;
        s.nodeCount = static_cast<uint32_t>(nodes.size());
        s.nodes = nodes.data();
        s.influences = influences.empty() ? nullptr : influences.data();
        s.distance = distance.data();
        s.distanceCount = static_cast<uint32_t>(distance.size());
        s.bend = bend.data();
        s.bendCount = static_cast<uint32_t>(bend.size());
        s.weights = weights.data();
        s.weightCount = static_cast<uint32_t>(weights.size());
        s.attachPairs = pairs.data();
        s.attachPairCount = static_cast<uint32_t>(pairs.size());
        s.chains = chains.data();
        s.chainCount = static_cast<uint32_t>(chains.size());
        s.capsules = capsules.data();
        s.capsuleCount = static_cast<uint32_t>(capsules.size() / qmgl::kClothMeshCapsuleBytes);
        s.segments = segments.data();
        s.segmentCount = static_cast<uint32_t>(segments.size() / qmgl::kClothSegmentSourceBytes);
        s.segmentHints = hints.empty() ? nullptr : hints.data();
        s.joints = joints;
        s.jointLinkList = jointLinkList;
        if (!parameterBlock.empty()) {
            s.parameterBlock = parameterBlock.data();
            s.parameterBytes = parameterBlock.size();
        }
        return s;
    }
};

// The set and model a mesh part is made in; every block is checked freed.
// The model's joint-link list 0 is the grid rig's one record on joint 1.
struct MeshRig {
    clothtest::GridRig rig{clothtest::GridModel({clothtest::Grid(2, 2)})};
    qmgl::CClothNuno3Part* part = nullptr;
    qmgl::CClothNuno3Part* Create(MeshSpec& spec, bool doubleBuffering = false)
    {
        part = static_cast<qmgl::CClothNuno3Part*>(qmgl::CClothNuno3Part::CreateFromMesh(
            rig.set, spec.Source(), rig.model, &rig.attachment, nullptr, 0, doubleBuffering));
        return part;
    }
    ~MeshRig()
    {
        if (part != nullptr)
            part->ReleaseReference();
    }
};

}  // namespace clothtest
