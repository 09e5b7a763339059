#include "qmgl/model/pose/joint_world_matrices.h"

#include <cmath>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/model_object.h"

namespace qmgl {
namespace {

constexpr uint32_t kIdBit = 0x80000000u;


float JointLength3(const Math::Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

int32_t ChainLength(const S_G1M_SKELETON& header, uint32_t chain)
{
    return header.Ids()[header.idCount + static_cast<int32_t>(chain)];
}

// The joint count of a model's bound skeleton, 0 without one.
int32_t JointCountOf(const S_MODEL_OBJECT* model)
{
    if (model == nullptr || model->modelData == nullptr || model->modelData->GetSkeletons() == nullptr)
        return 0;
    const S_G1M_SKELETON_TABLE& table = *model->modelData->GetSkeletons();
    if (model->skeletonIndex < 0 || static_cast<uint32_t>(model->skeletonIndex) >= table.count)
        return 0;
    return table[static_cast<uint32_t>(model->skeletonIndex)].header->jointCount;
}

// The reference of a chain whose root is `root`.
Math::Matrix44 RootReference(const S_JOINT_WORLD_INPUTS& inputs, const S_G1M_JOINT* joints, int32_t root)
{
    const S_MODEL_OBJECT* parent = inputs.attachParent;
    if (parent == nullptr)
        return inputs.root != nullptr ? *inputs.root : Math::IdentityMatrix();
    int32_t index = -1;
    if (inputs.attachJointId >= 0) {
        index = CModelObject::MapJointId(parent, inputs.attachJointId);
    } else {
        const auto field = static_cast<uint32_t>(joints[root].parent);
        if ((field & kIdBit) != 0)
            index = CModelObject::MapJointId(parent, static_cast<int32_t>(field & ~kIdBit));
        else if (static_cast<int32_t>(field) < JointCountOf(parent))  // an index is bounded by the parent's joints
            index = static_cast<int32_t>(field);
    }
    if (index < 0 || parent->jointMatrices == nullptr)
        return Math::IdentityMatrix();
    return parent->jointMatrices[index];
}

void ScaleTranslation(Math::Matrix44* m, const Math::Vector4& scale)
{
    m->r[3].x *= scale.x;
    m->r[3].y *= scale.y;
    m->r[3].z *= scale.z;
}

// Rows 0-2 divided by their length, the w column set to that length times
// the parent's accumulated scale of the same row.
void NormaliseRows(Math::Matrix44* m, const Math::Matrix44& parent)
{
    const float* accumulated[3] = {&parent.r[0].w, &parent.r[1].w, &parent.r[2].w};
    for (int i = 0; i < 3; ++i) {
        Math::Vector4& row = m->r[i];
        const float l = JointLength3(row);
        row = Math::Vector4{row.x / l, row.y / l, row.z / l, row.w / l};
        row.w = l * *accumulated[i];
    }
}

// C x P with both w columns (rows 0-2) taken as 0, C's translation first scaled by P's
// accumulated scale; the result keeps C's w column.
void NormalisedProduct(Math::Matrix44* c, const Math::Matrix44& p)
{
    const float w[3] = {c->r[0].w, c->r[1].w, c->r[2].w};
    Math::Matrix44 a = *c;
    Math::Matrix44 b = p;
    for (int i = 0; i < 3; ++i)
        a.r[i].w = b.r[i].w = 0.0f;
    a.r[3].x *= p.r[0].w;
    a.r[3].y *= p.r[1].w;
    a.r[3].z *= p.r[2].w;
    *c = Math::MatrixMultiply(a, b);
    for (int i = 0; i < 3; ++i)
        c->r[i].w = w[i];
}

bool Masked(const S_JOINT_WORLD_INPUTS& inputs, int32_t joint) { return inputs.mask != nullptr && inputs.mask[joint] != 0; }

// The joints below this get the final passes: the header's count, bounded
// by the joints the skeleton has (the matrix array holds no more).
int32_t FinalPassCount(const S_G1M_SKELETON& header)
{
    return header.totalJointCount < header.jointCount ? header.totalJointCount : header.jointCount;
}

}  // namespace

uint32_t JointChainCount(const S_G1M_SKELETON& header) { return ((header.flags >> 1) & 0x7FFFu) + 1; }

bool ValidateJointChains(const S_G1M_SKELETON& header, const S_G1M_JOINT* joints)
{
    const uint32_t chains = JointChainCount(header);
    if (header.extraCount < 0 || chains > static_cast<uint32_t>(header.extraCount))
        return false;
    int64_t used = 0;
    for (uint32_t i = 0; i < chains; ++i) {
        const int32_t length = ChainLength(header, i);
        if (length < 0)
            return false;
        const int64_t root = used;
        used += int64_t{length} + 1;
        if (used > header.jointCount)
            return false;
        for (int64_t k = root + 1; k < used; ++k) {
            const int32_t parent = joints[k].parent;
            if (parent < 0 || parent >= k)
                return false;
        }
    }
    return true;
}

bool PropagateJointMatrices(Math::Matrix44* m, const S_G1M_SKELETON& header, const S_G1M_JOINT* joints,
                            const S_JOINT_WORLD_INPUTS& inputs)
{
    if (m == nullptr || joints == nullptr || !ValidateJointChains(header, joints))
        return false;
    const uint32_t chains = JointChainCount(header);
    int32_t root = 0;
    for (uint32_t chain = 0; chain < chains; ++chain) {
        const int32_t end = root + ChainLength(header, chain) + 1;
        Math::Matrix44 reference = RootReference(inputs, joints, root);
        if (inputs.normalising) {
            for (int i = 0; i < 3; ++i) {
                Math::Vector4& row = reference.r[i];
                const float l = JointLength3(row);
                row = Math::Vector4{row.x / l, row.y / l, row.z / l, row.w / l};
                row.w = l;
            }
            // Every row of the chain is normalised before any product.
            NormaliseRows(&m[root], reference);
            for (int32_t k = root + 1; k < end; ++k)
                NormaliseRows(&m[k], m[joints[k].parent]);
            if (!Masked(inputs, root))
                NormalisedProduct(&m[root], reference);
            for (int32_t k = root + 1; k < end; ++k) {
                const int32_t p = joints[k].parent;
                if (inputs.scales != nullptr)
                    ScaleTranslation(&m[k], inputs.scales[p]);
                if (!Masked(inputs, k))
                    NormalisedProduct(&m[k], m[p]);
            }
        } else {
            if (!Masked(inputs, root))
                m[root] = Math::MatrixMultiply(m[root], reference);
            for (int32_t k = root + 1; k < end; ++k) {
                const int32_t p = joints[k].parent;
                // The parent's scale moves the child even where its product is skipped.
                if (inputs.scales != nullptr)
                    ScaleTranslation(&m[k], inputs.scales[p]);
                if (!Masked(inputs, k))
                    m[k] = Math::MatrixMultiply(m[k], m[p]);
            }
        }
        root = end;
    }
    if (inputs.normalising) {
        for (int32_t k = 0; k < FinalPassCount(header); ++k) {
            for (int i = 0; i < 3; ++i) {
                Math::Vector4& row = m[k].r[i];
                row.x *= row.w;
                row.y *= row.w;
                row.z *= row.w;
            }
            for (int i = 0; i < 3; ++i)
                m[k].r[i].w = 0.0f;
        }
    }
    return true;
}

void ApplyOwnJointScales(Math::Matrix44* m, const S_G1M_SKELETON& header, const Math::Vector4* scales)
{
    if (m == nullptr || scales == nullptr)
        return;
    for (int32_t k = 0; k < FinalPassCount(header); ++k) {
        const float s[3] = {scales[k].x, scales[k].y, scales[k].z};
        for (int i = 0; i < 3; ++i) {
            m[k].r[i].x *= s[i];
            m[k].r[i].y *= s[i];
            m[k].r[i].z *= s[i];
        }
    }
}

Math::Quaternion QuaternionFromMatrixTrace(const Math::Matrix44& matrix)
{
    float m[3][3];
    for (int i = 0; i < 3; ++i) {
        m[i][0] = matrix.r[i].x;
        m[i][1] = matrix.r[i].y;
        m[i][2] = matrix.r[i].z;
    }
    float q[4];
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f) {
        const float s = std::sqrt(1.0f + trace);
        q[3] = s / 2;
        q[0] = (m[1][2] - m[2][1]) * 0.5f / s;
        q[1] = (m[2][0] - m[0][2]) * 0.5f / s;
        q[2] = (m[0][1] - m[1][0]) * 0.5f / s;
    } else {
        int k = 0;
        if (m[1][1] > m[0][0])
            k = 1;
        if (m[2][2] > m[k][k])
            k = 2;
        const int i = (k + 1) % 3;
        const int j = (k + 2) % 3;
        const float s = std::sqrt(1.0f + m[k][k] - m[i][i] - m[j][j]);
        q[k] = s / 2;
        q[3] = (m[i][j] - m[j][i]) * 0.5f / s;
        q[i] = (m[k][i] + m[i][k]) * 0.5f / s;
        q[j] = (m[k][j] + m[j][k]) * 0.5f / s;
    }
    return Math::Quaternion{q[0], q[1], q[2], q[3]};
}

bool DecomposeJointMatrices(const Math::Matrix44* world, const Math::Matrix44* root, const S_G1M_SKELETON& header,
                            const S_G1M_JOINT* joints, S_JOINT_RECORD* out)
{
    if (world == nullptr || out == nullptr || joints == nullptr || !ValidateJointChains(header, joints))
        return false;
    // Translations are taken relative to the root matrix's first, which
    // leaves the products as they are and keeps far-off models precise.
    const Math::Vector4 origin = root != nullptr ? root->r[3] : Math::Vector4{0, 0, 0, 1};
    auto relative = [&](const Math::Matrix44& m) {
        Math::Matrix44 r = m;
        r.r[3].x -= origin.x;
        r.r[3].y -= origin.y;
        r.r[3].z -= origin.z;
        return r;
    };
    const Math::Matrix44 rootReference = relative(root != nullptr ? *root : Math::IdentityMatrix());
    const uint32_t chains = JointChainCount(header);
    int32_t first = 0;
    for (uint32_t chain = 0; chain < chains; ++chain) {
        const int32_t end = first + ChainLength(header, chain) + 1;
        for (int32_t k = first; k < end; ++k) {
            const Math::Matrix44 reference = k == first ? rootReference : relative(world[joints[k].parent]);
            const Math::Matrix44 local =
                Math::MatrixMultiply(relative(world[k]), Math::MatrixInverse(nullptr, reference));
            S_JOINT_RECORD& record = out[k];
            record.scale.x = JointLength3(local.r[0]);
            record.scale.y = JointLength3(local.r[1]);
            record.scale.z = JointLength3(local.r[2]);
            record.rotation = QuaternionFromMatrixTrace(local);
            record.position = local.r[3];
        }
        first = end;
    }
    return true;
}

}  // namespace qmgl
