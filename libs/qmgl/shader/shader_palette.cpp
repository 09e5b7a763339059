// The joint palettes a skinned draw hands its programs: the render
// context's world rows ("mL2W", block 0) and the previous frame's rows
// ("mL2WPrev", block 4). The rows are copied, so a palette may go away
// once it is uploaded.
#include <cstring>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"

namespace qmgl {
namespace {

// The skinning-entry bit of a variant that keeps two matrices per bone.
constexpr uint32_t kSkinningTwoMatrices = 0x80;

// Copies `count` rows (at most the block's) to the front of a block and
// widens its changed range over them.
void WriteBlockRows(CRenderContext* context, int32_t parameter, Math::Vector4* block, const Math::Vector4* rows,
                    uint64_t count)
{
    if (context == nullptr || rows == nullptr)
        return;
    const uint32_t n = static_cast<uint32_t>(count < kL2WRows ? count : kL2WRows);
    if (n == 0)
        return;
    std::memmove(block, rows, sizeof(Math::Vector4) * n);
    context->GetSet(kSetTransform)->MarkDirtyRange(parameter, 0, n);
}

}  // namespace

bool CShader::KeepsTwoMatricesPerBone() const
{
    return (m_skinning.flags & kSkinningTwoMatrices) != 0;
}

void CShader::UploadPalette(uint32_t boneCount, const Math::Vector4* rows)
{
    if (m_context == nullptr)
        return;
    const uint64_t count = uint64_t{boneCount} * kPaletteRowsPerBone * (KeepsTwoMatricesPerBone() ? 2u : 1u);
    WriteBlockRows(m_context, kL2W, m_context->Storage().l2w, rows, count);
    // The skinning set-up sized the rows for its bone count; a palette of
    // two row sets per bone (motion kind 2 on a three-row variant) uploads
    // more, and every row uploaded must reach the programs.
    if (rows != nullptr)
        m_context->WidenWorldRows(static_cast<uint32_t>(count < kL2WRows ? count : kL2WRows));
}

void CShader::UploadPreviousPalette(uint32_t boneCount, const Math::Vector4* rows)
{
    if (m_context == nullptr)
        return;
    WriteBlockRows(m_context, kL2WPrev, m_context->Storage().l2wPrev, rows, uint64_t{boneCount} * kPaletteRowsPerBone);
}

void CShader::MarkPaletteRows(uint32_t firstBone, uint32_t boneCount)
{
    if (m_context == nullptr || firstBone >= kPaletteBones || boneCount == 0)
        return;
    const uint32_t count = boneCount < kPaletteBones - firstBone ? boneCount : kPaletteBones - firstBone;
    m_context->GetSet(kSetTransform)->MarkDirtyRange(kL2W, firstBone * kPaletteRowsPerBone, count * kPaletteRowsPerBone);
}

void CShader::WritePaletteBone(uint32_t bone, const Math::Matrix44& matrix)
{
    if (m_context == nullptr || bone >= kPaletteBones)
        return;
    // Row n holds column n, as the world rows of a rigid draw do.
    const auto lane = [](const Math::Vector4& v, int n) { return n == 0 ? v.x : n == 1 ? v.y : v.z; };
    Math::Vector4* row = m_context->Storage().l2w + bone * kPaletteRowsPerBone;
    for (int n = 0; n < 3; ++n)
        row[n] = Math::Vector4{lane(matrix.r[0], n), lane(matrix.r[1], n), lane(matrix.r[2], n), lane(matrix.r[3], n)};
}

}  // namespace qmgl
