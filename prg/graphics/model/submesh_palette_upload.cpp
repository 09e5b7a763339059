// The skinning set-up and joint palette of an entry's sub-meshes.
#include "graphics/model/submesh_palette_upload.h"

#include <algorithm>
#include <typeinfo>

#include "qmgl/core/math/math_types.h"
#include "qmgl/model/pose/bone_matrix.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/model_object.h"
#include "qmgl/shader/classes/motion_blur_shader.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"

namespace Graphics {
namespace {

constexpr uint32_t kRigidSkinning = 32;
constexpr uint32_t kThreeRowSkinning = 96;
constexpr uint32_t kWideSkinning = 160;
constexpr uint8_t kMotionPrevious = 1;
constexpr uint8_t kMotionTwoMatrices = 2;
constexpr uint8_t kMotionPreviousBehind = 1u << 0;

}  // namespace

uint32_t SkinningFlags(const qmgl::S_DRAW_ITEM& record)
{
    if (record.skinned == 0)
        return kRigidSkinning;
    return record.rowsPerBone == qmgl::kPaletteRowsPerBone ? kThreeRowSkinning : kWideSkinning;
}

EntryPaletteWalk::EntryPaletteWalk(const PrimitiveEntry& entry, qmgl::CShader* shader, bool cloth)
    : m_entry(entry),
      m_record(*entry.draw),
      m_shader(shader),
      m_cloth(cloth),
      m_exactMotionBlur(shader != nullptr && typeid(*shader) == typeid(qmgl::CMotionBlurShader)),
      m_motionBlur(dynamic_cast<qmgl::CMotionBlurShader*>(shader) != nullptr),
      m_sourceRow(static_cast<uint64_t>(entry.primitive->paletteOffset) * entry.draw->rowsPerBone)
{
}

uint32_t EntryPaletteWalk::UploadBones(uint32_t bones) const
{
    return !m_cloth && m_record.motionKind == kMotionTwoMatrices ? 2 * bones : bones;
}

bool EntryPaletteWalk::SendsPrevious() const
{
    if (!m_motionBlur)
        return false;
    return m_cloth ? m_record.motionKind != 0 : m_record.motionKind == kMotionPrevious;
}

uint64_t EntryPaletteWalk::PreviousOffsetRows() const
{
    if (m_exactMotionBlur && (m_record.motionFlags & kMotionPreviousBehind) == 0)
        return 0;
    return static_cast<uint64_t>(m_record.rowsPerBone) * m_record.paletteLength;
}

bool EntryPaletteWalk::Check(const SubmissionCaches& caches, const qmgl::CG1MModel* model,
                             const qmgl::S_G1M_MESH& mesh) const
{
    SubmissionCaches trial = caches;
    uint64_t row = m_sourceRow;
    const uint64_t rowCount = m_record.palette != nullptr ? m_record.paletteRows : 0;
    const qmgl::S_G1M_SUBMESH_TABLE* submeshes = model->GetSubmeshes();
    for (uint32_t i = 0; i < mesh.submeshCount; ++i) {
        const qmgl::S_G1M_SUBMESH& submesh = *(*submeshes)[mesh.Submeshes()[i]];
        uint32_t bones = 0;
        if (!SubmeshBoneCount(model, submesh, &bones))
            return false;
        const void* list = SubmeshBoneList(model, submesh);
        if (!TakePaletteUpload(trial, m_entry.draw, list, m_shader, bones))
            continue;
        if (m_record.palette == nullptr) {
            // Every bone's matrix must be there to be written (a shader
            // without a render context has no blocks and is written nothing).
            if (m_shader->GetRenderContext() == nullptr)
                continue;
            const auto* map = static_cast<const qmgl::S_G1M_JOINT_MAP*>(list);
            Math::Matrix44 matrix;
            for (uint32_t j = 0; map != nullptr && j < map->count; ++j) {
                if (m_entry.draw->model == nullptr || !qmgl::ComputeBoneMatrix(*m_entry.draw->model, (*map)[j], &matrix))
                    return false;
            }
            continue;
        }
        const uint32_t multiplier = UploadBones(1);
        // What the current upload reads: three rows per bone, six with two
        // matrices per bone, and at least what the source advances by.
        const uint32_t readRows =
            std::max<uint32_t>(m_record.rowsPerBone,
                               qmgl::kPaletteRowsPerBone * (m_shader->KeepsTwoMatricesPerBone() ? 2u : 1u));
        if (!PaletteRowsFit(rowCount, readRows, row, bones, multiplier))
            return false;
        if (SendsPrevious() &&
            !PaletteRowsFit(rowCount, qmgl::kPaletteRowsPerBone, row + PreviousOffsetRows(), bones, multiplier))
            return false;
        row += static_cast<uint64_t>(bones) * multiplier * m_record.rowsPerBone;
    }
    return true;
}

void EntryPaletteWalk::Upload(SubmissionCaches& caches, const qmgl::CG1MModel* model,
                              const qmgl::S_G1M_SUBMESH& submesh, uint32_t clothVertices)
{
    uint32_t bones = 0;
    SubmeshBoneCount(model, submesh, &bones);
    m_shader->UpdateInputVariant(0, bones, SkinningFlags(m_record), clothVertices);
    const void* list = SubmeshBoneList(model, submesh);
    if (!TakePaletteUpload(caches, m_entry.draw, list, m_shader, bones))
        return;
    if (m_record.palette == nullptr) {
        const auto* map = static_cast<const qmgl::S_G1M_JOINT_MAP*>(list);
        if (map == nullptr || m_entry.draw->model == nullptr)
            return;
        m_shader->MarkPaletteRows(0, bones);
        for (uint32_t j = 0; j < map->count; ++j) {
            Math::Matrix44 matrix;
            if (qmgl::ComputeBoneMatrix(*m_entry.draw->model, (*map)[j], &matrix))
                m_shader->WritePaletteBone(j, matrix);
        }
        return;
    }
    const uint32_t sent = UploadBones(bones);
    const auto* source = reinterpret_cast<const Math::Vector4*>(m_record.palette) + m_sourceRow;
    m_shader->UploadPalette(sent, source);
    if (SendsPrevious()) {
        const Math::Vector4* previous = source + PreviousOffsetRows();
        if (m_exactMotionBlur)
            static_cast<qmgl::CMotionBlurShader*>(m_shader)->SetPreviousJointMatrices(previous, sent);
        else
            m_shader->UploadPreviousPalette(sent, previous);
    }
    m_sourceRow += static_cast<uint64_t>(sent) * m_record.rowsPerBone;
}

}  // namespace Graphics
