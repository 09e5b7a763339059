// The skinning palettes and joint-distance weights of a model object, built
// from the joint world matrices.
//
// The palettes walk the mesh entries of the first list-0 mesh group drawn
// with the object's skeleton (the group whose palette offsets the model
// computes at load), and each entry's submeshes in order; a submesh names
// its bone map (the model's joint maps). A bone-map entry is {inverse-bind
// index, marker, joint index}; bit 31 of an index addresses the attach
// parent's tables.
#include <cmath>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/pose/bone_matrix.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/pose/joint_world_matrices.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/pose_buffer.h"

namespace qmgl {
namespace {

constexpr uint32_t kAttachParentIndexBit = 0x80000000u;
// Mesh entries of this kind carry no palette rows in the matrix palette.
constexpr uint16_t kMeshKindWithoutPalette = 3;
// Palette modes (flag byte [2]): 2 reserves a second row set per bone map
// in the matrix palette; any non-zero mode does so in the dual-quaternion ones.
constexpr uint8_t kPaletteModeDoubleRows = 2;

enum class PaletteKind { Matrix, DualQuaternion, ScaledDualQuaternion };

uint32_t RowsPerEntry(PaletteKind kind) { return kind == PaletteKind::ScaledDualQuaternion ? 6u : 3u; }

Math::Vector4 Row(float x, float y, float z, float w) { return Math::Vector4{x, y, z, w}; }

Math::Vector4 QuaternionRow(const Math::Matrix44& m)
{
    const Math::Quaternion q = Math::QuaternionNormalize(QuaternionFromMatrixTrace(m));
    return Row(q.x, q.y, q.z, q.w);
}

// 0.5 x (t (x) q), t = the translation row as a pure quaternion.
Math::Vector4 DualRow(const Math::Matrix44& m, const Math::Vector4& q)
{
    const Math::Quaternion d = Math::QuaternionMultiply(Math::Quaternion{m.r[3].x, m.r[3].y, m.r[3].z, 0.0f},
                                                        Math::Quaternion{q.x, q.y, q.z, q.w});
    return Row(0.5f * d.x, 0.5f * d.y, 0.5f * d.z, 0.5f * d.w);
}

float RowLength(const Math::Vector4& r) { return std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z); }

void WriteEntryRows(Math::Vector4* rows, PaletteKind kind, const Math::Matrix44* inverse, const Math::Matrix44& joint)
{
    if (kind == PaletteKind::Matrix || kind == PaletteKind::DualQuaternion) {
        const Math::Matrix44 m = inverse != nullptr ? Math::MatrixMultiply(*inverse, joint) : joint;
        if (kind == PaletteKind::Matrix) {
            for (int c = 0; c < 3; ++c)
                rows[c] = Row((&m.r[0].x)[c], (&m.r[1].x)[c], (&m.r[2].x)[c], (&m.r[3].x)[c]);
            return;
        }
        rows[0] = QuaternionRow(m);
        rows[1] = DualRow(m, rows[0]);
        rows[2] = m.r[3];
        return;
    }
    const float sx = RowLength(joint.r[0]);
    const float sy = RowLength(joint.r[1]);
    const float sz = RowLength(joint.r[2]);
    Math::Matrix44 unscaled = joint;
    const float lengths[3] = {sx, sy, sz};
    for (int r = 0; r < 3; ++r) {
        // A collapsed axis stays as it is rather than turning into NaN.
        const float k = lengths[r] > 0.0f ? 1.0f / lengths[r] : 1.0f;
        unscaled.r[r] = Row(joint.r[r].x * k, joint.r[r].y * k, joint.r[r].z * k, joint.r[r].w * k);
    }
    const Math::Matrix44 rigid = inverse != nullptr ? Math::MatrixMultiply(*inverse, unscaled) : unscaled;
    Math::Matrix44 scale{};
    scale.r[0] = Row(sx, 0, 0, 0);
    scale.r[1] = Row(0, sy, 0, 0);
    scale.r[2] = Row(0, 0, sz, 0);
    scale.r[3] = Row(0, 0, 0, 1);
    const Math::Matrix44 p =
        inverse != nullptr
            ? Math::MatrixMultiply(Math::MatrixMultiply(*inverse, scale), Math::RigidInverse(*inverse))
            : scale;
    rows[0] = QuaternionRow(rigid);
    rows[1] = DualRow(rigid, rows[0]);
    for (int c = 0; c < 3; ++c)
        rows[2 + c] = Row((&p.r[0].x)[c], (&p.r[1].x)[c], (&p.r[2].x)[c], (&p.r[3].x)[c]);
    rows[5] = rigid.r[3];
}

// The model an index addresses (bit 31: the attach parent) and the index
// without that bit.
const S_MODEL_OBJECT* ModelOfIndex(const S_MODEL_OBJECT* self, uint32_t index, uint32_t* stripped)
{
    *stripped = index & ~kAttachParentIndexBit;
    return (index & kAttachParentIndexBit) != 0 ? self->attachParent : self;
}

// The joint matrix of a bone-map entry and the inverse bind it is taken
// with (null when the marker equals the joint index: the joint matrix
// alone). False when the joint lies past its skeleton, bit 31 finds no
// attach parent, or the inverse bind lies past its table.
bool ResolveBoneEntry(const S_MODEL_OBJECT* self, int32_t ownJoints, int32_t parentJoints,
                      const S_G1M_JOINT_MAP_ENTRY& entry, const Math::Matrix44** inverse, const Math::Matrix44** joint)
{
    const uint32_t inverseIndex = entry.joint;
    const uint32_t marker = entry.a;
    const uint32_t jointIndex = entry.b;
    if (static_cast<int32_t>(jointIndex) >= ownJoints)
        return false;
    uint32_t jointSlot;
    const S_MODEL_OBJECT* jointModel = ModelOfIndex(self, jointIndex, &jointSlot);
    // Bit 31 without an attach parent, or past its joints: nothing to read.
    const int32_t jointCount = jointModel == self ? ownJoints : parentJoints;
    if (jointModel == nullptr || jointModel->jointMatrices == nullptr || jointSlot >= static_cast<uint32_t>(jointCount))
        return false;
    *inverse = nullptr;
    if (marker != jointIndex) {
        uint32_t inverseSlot;
        const S_MODEL_OBJECT* inverseModel = ModelOfIndex(self, inverseIndex, &inverseSlot);
        const S_G1M_MATRIX_TABLE* inverses = inverseModel != nullptr && inverseModel->modelData != nullptr
                                                 ? inverseModel->modelData->GetMatrices()
                                                 : nullptr;
        if (inverses == nullptr || inverseSlot >= inverses->count)
            return false;
        *inverse = reinterpret_cast<const Math::Matrix44*>(&(*inverses)[inverseSlot]);
    }
    *joint = &jointModel->jointMatrices[jointSlot];
    return true;
}

}  // namespace

bool ComputeBoneMatrix(const S_MODEL_OBJECT& model, const S_G1M_JOINT_MAP_ENTRY& entry, Math::Matrix44* out)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(&model);
    if (skeleton.header == nullptr || model.jointMatrices == nullptr || out == nullptr)
        return false;
    const S_SKELETON_VIEW parentSkeleton = SkeletonOfModel(model.attachParent);
    const int32_t parentJoints = parentSkeleton.header != nullptr ? parentSkeleton.header->jointCount : 0;
    const Math::Matrix44* inverse = nullptr;
    const Math::Matrix44* joint = nullptr;
    if (!ResolveBoneEntry(&model, skeleton.header->jointCount, parentJoints, entry, &inverse, &joint))
        return false;
    *out = inverse != nullptr ? Math::MatrixMultiply(*inverse, *joint) : *joint;
    return true;
}

void CModelObject::SetPalette(Math::Vector4* rows, uint32_t rowCount)
{
    m_palette = rows;
    m_paletteRowCount = rows != nullptr ? rowCount : 0;
}

void CModelObject::SetJointDistanceWeights(Math::Vector4* weights, uint32_t count)
{
    m_jointDistanceWeights = weights;
    m_jointDistanceWeightCount = weights != nullptr ? count : 0;
}

uint32_t CModelObject::BuildPalette(int32_t kind) const
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr || m_palette == nullptr)
        return 0;
    const S_G1M_MESH_DIRECTORY* directory = modelData->GetMeshGroups();
    const S_G1M_SUBMESH_TABLE* submeshes = modelData->GetSubmeshes();
    const S_G1M_JOINT_MAP_TABLE* maps = modelData->GetJointMaps();
    if (directory == nullptr || directory->firstGroup[0] == nullptr || submeshes == nullptr || maps == nullptr)
        return 0;
    const S_G1M_MESH_GROUP* found = nullptr;
    for (uint32_t g = 0; g < directory->listCount[0] && found == nullptr; ++g) {
        if (directory->firstGroup[0][g]->skeleton == skeleton.header)
            found = directory->firstGroup[0][g];
    }
    if (found == nullptr)
        return 0;
    const auto paletteKind = static_cast<PaletteKind>(kind);
    const uint32_t rowsPerEntry = RowsPerEntry(paletteKind);
    const bool doubled = paletteKind == PaletteKind::Matrix ? m_flags[2] == kPaletteModeDoubleRows : m_flags[2] != 0;
    const S_G1M_MESH_GROUP& group = *found;
    const int32_t ownJoints = skeleton.header->jointCount;
    const S_SKELETON_VIEW parentSkeleton = SkeletonOfModel(attachParent);
    const int32_t parentJoints = parentSkeleton.header != nullptr ? parentSkeleton.header->jointCount : 0;
    uint64_t row = 0;
    int64_t previousMap = -1;
    for (uint32_t e = 0; e < group.countA + group.countB; ++e) {
        const S_G1M_MESH& mesh = *group.Entries()[e];
        if (paletteKind == PaletteKind::Matrix && mesh.kind == kMeshKindWithoutPalette)
            continue;
        for (uint32_t s = 0; s < mesh.submeshCount; ++s) {
            // The loader checked these indices; a model made another way may not have.
            if (mesh.Submeshes()[s] >= submeshes->count)
                continue;
            const uint32_t mapIndex = (*submeshes)[mesh.Submeshes()[s]]->jointMapIndex;
            if (mapIndex >= maps->count || static_cast<int64_t>(mapIndex) == previousMap)
                continue;
            previousMap = mapIndex;
            const S_G1M_JOINT_MAP& map = *(*maps)[mapIndex];
            for (uint32_t j = 0; j < map.count; ++j, row += rowsPerEntry) {
                // Rows that would pass the output end are not written.
                if (row + rowsPerEntry > m_paletteRowCount)
                    continue;
                const Math::Matrix44* inverse = nullptr;
                const Math::Matrix44* joint = nullptr;
                if (!ResolveBoneEntry(this, ownJoints, parentJoints, map[j], &inverse, &joint))
                    continue;
                WriteEntryRows(&m_palette[row], paletteKind, inverse, *joint);
            }
            if (doubled)
                row += uint64_t{map.count} * rowsPerEntry;
        }
    }
    return static_cast<uint32_t>(row < m_paletteRowCount ? row : m_paletteRowCount);
}

uint32_t CModelObject::BuildMatrixPalette() { return BuildPalette(static_cast<int32_t>(PaletteKind::Matrix)); }

uint32_t CModelObject::BuildDualQuaternionPalette()
{
    return BuildPalette(static_cast<int32_t>(PaletteKind::DualQuaternion));
}

uint32_t CModelObject::BuildScaledDualQuaternionPalette()
{
    return BuildPalette(static_cast<int32_t>(PaletteKind::ScaledDualQuaternion));
}

void CModelObject::UpdateDistanceWeights()
{
    if (m_jointDistanceWeights == nullptr || modelData == nullptr)
        return;
    const S_JOINT_DISTANCE_TABLE* table = modelData->GetJointDistanceTable();
    if (table == nullptr || ((table->flags & 1) != 0 && attachParent == nullptr))
        return;
    for (int32_t i = 0; i < table->count && static_cast<uint32_t>(i) < m_jointDistanceWeightCount; ++i) {
        const S_JOINT_DISTANCE_ENTRY& entry = table->Entries()[i];
        const Math::Matrix44* j1 = Lookup(entry.jointId1);
        const Math::Matrix44* j2 = Lookup(entry.jointId2);
        // An id the skeletons do not map keeps the entry's previous weight.
        if (j1 == nullptr || j2 == nullptr)
            continue;
        auto transform = [](const float p[3], const Math::Matrix44& m) {
            float out[4];
            for (int c = 0; c < 4; ++c)
                out[c] = p[0] * (&m.r[0].x)[c] + p[1] * (&m.r[1].x)[c] + p[2] * (&m.r[2].x)[c] + (&m.r[3].x)[c];
            // A projective w of 0 has no point to divide into: the row is taken as it is.
            const float w = out[3] != 0.0f ? out[3] : 1.0f;
            return Math::Vector4{out[0] / w, out[1] / w, out[2] / w, 1.0f};
        };
        const Math::Vector4 p1 = transform(entry.point1, *j1);
        const Math::Vector4 p2 = transform(entry.point2, *j2);
        const float dx = p2.x - p1.x, dy = p2.y - p1.y, dz = p2.z - p1.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float span = entry.farDistance - entry.nearDistance;
        float weight;
        if (!(span > 0.0f)) {
            // far <= near has no ramp: full weight within near, none beyond.
            weight = d <= entry.nearDistance ? 1.0f : 0.0f;
        } else {
            float over = d - entry.nearDistance;
            over = over < 0.0f ? 0.0f : over > span ? span : over;
            weight = (span - over) / span;
        }
        m_jointDistanceWeights[i] = Math::Vector4{weight, 0.0f, 0.0f, 0.0f};
    }
}

}  // namespace qmgl
