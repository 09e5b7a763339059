// Lets a 3D model hang under a pane: the pane's world matrix as a model
// attachment. Every index answers with the one matrix.
//
// Thread rules: those of the pane.
#pragma once
#include "qmgl/model/model_attachment.h"

namespace qmgl::scl {

class CPane;

class CPaneModelAttachment final : public IModelAttachment {
public:
    explicit CPaneModelAttachment(CPane* pane) : m_pane(pane) {}

    void GetMatrix(int32_t index, Math::Matrix44* out) const override;
    void GetInverseMatrix(int32_t index, Math::Matrix44* out) const override;
    // out = in x the pane's world matrix.
    void MultiplyMatrix(int32_t index, Math::Matrix44* out, const Math::Matrix44& in) const override;
    void GetTransform(int32_t index, Math::Matrix44* out) const override;
    const Math::Matrix44* GetMatrixPointer(int32_t index) const override;

    CPane* GetPane() const { return m_pane; }

private:
    CPane* m_pane;
};

}  // namespace qmgl::scl
