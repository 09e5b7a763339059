// The node records the sheet kinds read from their entries (row and column
// links, skin records of the fixed nodes) and what they share over them:
// the checks of a build, the `up` depth of a node, the depth profile and
// the skinning of the fixed nodes through a joint-link list.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace qmgl {

class CClothPart;
class CG1MModel;
struct ClothPartSnapshot;

// Links of a node (-1: none) and the rest lengths of its right and down links.
struct NunvNodeLinks {
    int32_t left;
    int32_t right;
    int32_t up;
    int32_t down;
    float rightLength;
    float downLength;
};
static_assert(sizeof(NunvNodeLinks) == 24, "a link record is 24 bytes");

// How a fixed node follows the joints: up to four slots of the joint-link
// list with their weights, and its normal in bind space.
struct NunvSkinRecord {
    float bindNormal[3];
    float normalW;
    float weights[4];
    uint32_t influenceCount;
    uint8_t slots[4];
    uint8_t unused[8];
};
static_assert(sizeof(NunvSkinRecord) == 48, "a skin record is 48 bytes");

constexpr uint32_t kClothSheetMaximumInfluences = 4;

// List `number` of the model's joint-link lists; null when it has none.
const S_G1M_JOINT_MAP* ClothJointLinkList(const CG1MModel* model, int32_t number);
// Every link of n records inside [-1, n), and every walk up reaching a node
// without `up` within n links (no cycle).
bool ClothSheetLinksUsable(const void* links, uint32_t stride, uint32_t n);
// Every skin record of the c fixed nodes with at most four influences whose
// slots lie in the list, and every bind index of the list inside the
// model's matrices (ids with the top bit belong to the parent model).
bool ClothSheetSkinUsable(const NunvSkinRecord* skin, uint32_t c, const S_G1M_JOINT_MAP* list,
                          const CG1MModel* model);
// The number of `up` links from node to the top, at most n.
uint32_t ClothSheetDepth(const void* links, uint32_t stride, uint32_t n, uint32_t node);
// The profile of k values spread over depths 0 .. rows - 1 (linear between
// values, the last from depth rows - 1 on); rows of at least 2, k of at
// least 1.
float ClothProfileValue(const float* profile, uint32_t k, uint32_t depth, uint32_t rows);
// Skins the c fixed nodes: position = rest x the weighted matrices of their
// slots (joint x inverse bind x the root's inverse), normal = the bind
// normal turned the same way (fourth lane the record's). Reads joints from
// the snapshot when given, else from the part's attachment; pushes its
// matrices on the set's scratch (nothing is written when that fails).
// The skinning matrix of every record of the joint-link list (joint x
// inverse bind x the root's inverse), into `matrices` (list.count of them);
// joints from the snapshot when given, else from the part's attachment.
void ClothSkinMatrices(const CClothPart& part, const S_G1M_JOINT_MAP& list, Math::Matrix44* matrices,
                       const ClothPartSnapshot* snapshot);
// One matrix, or the weighted sum of `influenceCount` (2 or more); the
// slots must lie inside `matrices`.
Math::Matrix44 ClothBlendSkinMatrix(const Math::Matrix44* matrices, uint32_t influenceCount, const uint8_t* slots,
                                    const float* weights);
void ClothSkinSheetNodes(const CClothPart& part, const S_G1M_JOINT_MAP* list, const NunvSkinRecord* skin,
                         const Math::Vector4* rest, uint32_t c, Math::Vector4* positions, Math::Vector4* normals,
                         const ClothPartSnapshot* snapshot);

}  // namespace qmgl
