#include "qmgl/scl/pane/pane_model_attachment.h"

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/scl/pane/pane.h"

namespace qmgl::scl {

void CPaneModelAttachment::GetMatrix(int32_t /*index*/, Math::Matrix44* out) const
{
    *out = *m_pane->GetWorldMatrix();
}

void CPaneModelAttachment::GetInverseMatrix(int32_t /*index*/, Math::Matrix44* out) const
{
    *out = Math::MatrixInverse(nullptr, *m_pane->GetWorldMatrix());
}

void CPaneModelAttachment::MultiplyMatrix(int32_t index, Math::Matrix44* out, const Math::Matrix44& in) const
{
    Math::Matrix44 world;
    GetMatrix(index, &world);
    *out = Math::MatrixMultiply(in, world);
}

void CPaneModelAttachment::GetTransform(int32_t index, Math::Matrix44* out) const
{
    GetMatrix(index, out);
}

const Math::Matrix44* CPaneModelAttachment::GetMatrixPointer(int32_t /*index*/) const
{
    return m_pane->GetWorldMatrix();
}

}  // namespace qmgl::scl
