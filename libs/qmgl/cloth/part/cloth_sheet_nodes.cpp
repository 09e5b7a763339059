// Checks, depth, profile and fixed-node skinning of the sheet kinds.
#include "qmgl/cloth/part/cloth_sheet_nodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/cloth_scratch_stack.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_attachment.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr uint32_t kSheetTopBit = 0x80000000u;  // the id names the parent model's table

const NunvNodeLinks& SheetLinks(const void* links, uint32_t stride, uint32_t i)
{
    return *reinterpret_cast<const NunvNodeLinks*>(static_cast<const uint8_t*>(links) + uint64_t{i} * stride);
}


}  // namespace

const S_G1M_JOINT_MAP* ClothJointLinkList(const CG1MModel* model, int32_t number)
{
    const S_G1M_JOINT_MAP_TABLE* table = model != nullptr ? model->GetJointMaps() : nullptr;
    if (table == nullptr || number < 0 || static_cast<uint32_t>(number) >= table->count)
        return nullptr;
    return (*table)[static_cast<uint32_t>(number)];
}

bool ClothSheetLinksUsable(const void* links, uint32_t stride, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        const NunvNodeLinks& l = SheetLinks(links, stride, i);
        for (int32_t link : {l.left, l.right, l.up, l.down}) {
            if (link < -1 || link >= static_cast<int32_t>(n))
                return false;
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        int32_t at = static_cast<int32_t>(i);
        uint32_t steps = 0;
        while (at >= 0 && steps <= n) {
            at = SheetLinks(links, stride, static_cast<uint32_t>(at)).up;
            ++steps;
        }
        if (at >= 0)
            return false;
    }
    return true;
}

bool ClothSheetSkinUsable(const NunvSkinRecord* skin, uint32_t c, const S_G1M_JOINT_MAP* list,
                          const CG1MModel* model)
{
    const S_G1M_MATRIX_TABLE* binds = model != nullptr ? model->GetMatrices() : nullptr;
    if (list != nullptr) {
        for (uint32_t r = 0; r < list->count; ++r) {
            const uint32_t bind = (*list)[r].joint;
            if ((bind & kSheetTopBit) == 0 && (binds == nullptr || bind >= binds->count))
                return false;
        }
    }
    for (uint32_t i = 0; i < c; ++i) {
        const NunvSkinRecord& record = skin[i];
        if (record.influenceCount > kClothSheetMaximumInfluences)
            return false;
        for (uint32_t k = 0; k < std::max(record.influenceCount, 1u) && list != nullptr; ++k) {
            if (record.slots[k] >= list->count)
                return false;
        }
    }
    return true;
}

uint32_t ClothSheetDepth(const void* links, uint32_t stride, uint32_t n, uint32_t node)
{
    // The builds refuse cycles; the count is bounded all the same.
    uint32_t depth = 0;
    for (int32_t at = SheetLinks(links, stride, node).up; at >= 0 && depth < n;
         at = SheetLinks(links, stride, static_cast<uint32_t>(at)).up)
        ++depth;
    return depth;
}

float ClothProfileValue(const float* profile, uint32_t k, uint32_t depth, uint32_t rows)
{
    if (depth + 1 >= rows)
        return profile[k - 1];
    const float t = static_cast<float>(depth) * static_cast<float>(k - 1) / static_cast<float>(rows - 1);
    const uint32_t base = std::min(static_cast<uint32_t>(t), k - 1);
    const float frac = t - static_cast<float>(base);
    return base + 1 < k ? (1.0f - frac) * profile[base] + frac * profile[base + 1] : profile[base];
}

void ClothSkinMatrices(const CClothPart& part, const S_G1M_JOINT_MAP& list, Matrix44* matrices,
                       const ClothPartSnapshot* snapshot)
{
    const CG1MModel* model = part.GetModelData();
    Matrix44 rootInverse = Math::IdentityMatrix();
    if (snapshot != nullptr && snapshot->root != nullptr) {
        Matrix44 root = *snapshot->root;
        root.r[0].w = root.r[1].w = root.r[2].w = 0.0f;
        root.r[3].w = 1.0f;
        (void)Matrix34InverseAffine(&rootInverse, root);
    } else if (part.GetAttachment() != nullptr) {
        part.GetAttachment()->GetInverseMatrix(part.GetRootJoint(), &rootInverse);
    }
    for (uint32_t r = 0; r < list.count; ++r) {
        const S_G1M_JOINT_MAP_ENTRY& link = list[r];
        const uint32_t bind = link.joint;
        const CG1MModel* owner = (bind & kSheetTopBit) != 0 ? part.GetParentModelData() : model;
        const S_G1M_MATRIX_TABLE* binds = owner != nullptr ? owner->GetMatrices() : nullptr;
        const uint32_t index = bind & ~kSheetTopBit;
        Matrix44 inverseBind = Math::IdentityMatrix();
        if (binds != nullptr && index < binds->count)
            std::memcpy(&inverseBind, (*binds)[index], sizeof(inverseBind));
        Matrix44 joint = inverseBind;
        if (snapshot != nullptr) {
            const bool parent = (link.b & kSheetTopBit) != 0;
            const int16_t* map = parent ? snapshot->parentMap : snapshot->ownerMap;
            const int32_t count = parent ? snapshot->parentMapCount : snapshot->ownerMapCount;
            const int32_t joints = parent ? snapshot->parentJointCount : snapshot->ownerJointCount;
            const Matrix44* source = parent ? snapshot->parentJoints : snapshot->ownerJoints;
            const uint32_t id = link.b & ~kSheetTopBit;
            if (map != nullptr && source != nullptr && id < static_cast<uint32_t>(std::max(count, 0)) &&
                map[id] >= 0 && map[id] < joints)
                joint = Math::MatrixMultiply(inverseBind, source[map[id]]);
        } else if (part.GetAttachment() != nullptr) {
            part.GetAttachment()->MultiplyMatrix(static_cast<int32_t>(link.b), &joint, inverseBind);
        }
        matrices[r] = Math::MatrixMultiply(joint, rootInverse);
    }
}

Matrix44 ClothBlendSkinMatrix(const Matrix44* matrices, uint32_t influenceCount, const uint8_t* slots,
                              const float* weights)
{
    if (influenceCount < 2)
        return matrices[slots[0]];
    Matrix44 m{};
    for (uint32_t k = 0; k < influenceCount; ++k) {
        const Matrix44& s = matrices[slots[k]];
        for (int row = 0; row < 4; ++row)
            m.r[row] = m.r[row] + s.r[row] * weights[k];
    }
    return m;
}

void ClothSkinSheetNodes(const CClothPart& part, const S_G1M_JOINT_MAP* list, const NunvSkinRecord* skin,
                         const Vector4* rest, uint32_t c, Vector4* positions, Vector4* normals,
                         const ClothPartSnapshot* snapshot)
{
    if (list == nullptr || c == 0)
        return;
    ClothScratchStack stack(part.GetSet()->GetScratch());
    auto* matrices = static_cast<Matrix44*>(stack.Push(uint64_t{list->count} * sizeof(Matrix44)));
    if (matrices == nullptr)
        return;
    ClothSkinMatrices(part, *list, matrices, snapshot);
    for (uint32_t i = 0; i < c; ++i) {
        const NunvSkinRecord& record = skin[i];
        const Matrix44 m = ClothBlendSkinMatrix(matrices, record.influenceCount, record.slots, record.weights);
        const Vector4& p = rest[i];
        positions[i] = m.r[0] * p.x + m.r[1] * p.y + m.r[2] * p.z + m.r[3] * p.w;
        const Vector4 bindNormal{record.bindNormal[0], record.bindNormal[1], record.bindNormal[2], 0.0f};
        if (normals != nullptr)
            normals[i] = Math::WithW(clothmath::Normalize3OrZero(clothmath::Turn(bindNormal, m)), record.normalW);
    }
    stack.Pop();
}

}  // namespace qmgl
