// An IModelAttachment whose matrices the test scripts: one matrix per joint
// index (the identity for an index never set), counting GetMatrix calls.
#pragma once
#include <cstdint>
#include <map>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/model_attachment.h"

namespace testsupport {

class FakeModelAttachment : public qmgl::IModelAttachment {
public:
    static Math::Matrix44 Identity()
    {
        Math::Matrix44 m;
        m.r[0] = {1, 0, 0, 0};
        m.r[1] = {0, 1, 0, 0};
        m.r[2] = {0, 0, 1, 0};
        m.r[3] = {0, 0, 0, 1};
        return m;
    }
    static Math::Matrix44 Translation(float x, float y, float z)
    {
        Math::Matrix44 m = Identity();
        m.r[3] = {x, y, z, 1};
        return m;
    }

    void Set(int32_t index, const Math::Matrix44& m) { m_matrices[index] = m; }
    uint32_t Reads() const { return m_reads; }

    void GetMatrix(int32_t index, Math::Matrix44* out) const override
    {
        ++m_reads;
        const auto found = m_matrices.find(index);
        *out = found != m_matrices.end() ? found->second : Identity();
    }
    void GetInverseMatrix(int32_t index, Math::Matrix44* out) const override
    {
        Math::Matrix44 m;
        GetMatrix(index, &m);
        if (!qmgl::Matrix34InverseAffine(out, m))
            *out = Identity();
    }
    void MultiplyMatrix(int32_t index, Math::Matrix44* out, const Math::Matrix44& in) const override
    {
        Math::Matrix44 m;
        GetMatrix(index, &m);
        *out = Math::MatrixMultiply(in, m);
    }
    void GetTransform(int32_t index, Math::Matrix44* out) const override { GetMatrix(index, out); }
    const Math::Matrix44* GetMatrixPointer(int32_t index) const override
    {
        const auto found = m_matrices.find(index);
        return found != m_matrices.end() ? &found->second : nullptr;
    }

private:
    std::map<int32_t, Math::Matrix44> m_matrices;
    mutable uint32_t m_reads = 0;
};

}  // namespace testsupport
