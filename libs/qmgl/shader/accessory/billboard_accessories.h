// The billboard accessories ("Billboard" and "BillboardShadow", which differ
// only in name): before each draw they turn a model towards the viewer.
// The entry's "Type" (0-11) picks the kind: most kinds build a billboard
// local-to-world matrix and its product with a projection ("mBbL2W",
// "mBbL2P"); kinds 2 and 8 hand the vertex program the eye, the object's up
// axis and scale instead; kind 9 does nothing. "Switch" (kinds 0-2) adds a
// facing direction stepped in fixed angles; "S3D" makes the facing follow
// the engine-wide reference camera when one is set.
//
// Thread rules: the render thread. The reference camera is process-wide and
// set before drawing; CBillboardReferenceScope restores it for tests.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

struct S_CAMERA;

constexpr int32_t kBillboardKinds = 12;

// One class serves every kind: the vector kinds leave the matrix storage
// unused, and kind 9 binds nothing.
class CBillboardAccessory final : public CShaderAccessory {
public:
    // False for a missing or out-of-range "Type", or a missing "S3D" where
    // it is read.
    bool Construct(const S_SHADER_ACCESSORY_ENTRY* entry);
    const S_SHADER_PARAMETER_TABLE* BindParameters(const S_SHADER_PARAMETER_TABLE* table) override;
    bool InitParameters(CShader* shader) override;
    void Apply(CShader* shader) override;

    int32_t GetKind() const { return m_kind; }
    int32_t GetSwitch() const { return m_switch; }
    bool GetS3D() const { return m_s3d; }
    uint32_t GetBoundCount() const { return m_table.count; }
    const Math::Matrix44& GetLocalToWorld() const { return m_localToWorld; }
    const Math::Matrix44& GetLocalToProjection() const { return m_localToProjection; }

private:
    int32_t Index(uint32_t position) const { return static_cast<int32_t>(m_table.firstIndex + position); }
    bool Uses(const CShaderParameterSet* set, uint32_t position) const;
    void WriteMatrices(CShaderParameterSet* set, const Math::Matrix44& m, const Math::Matrix44& x);
    void WriteDirection(CShaderParameterSet* set, float a, float b);

    int32_t m_kind = 0;
    int32_t m_switch = 0;
    bool m_s3d = false;
    S_SHADER_PARAMETER_TABLE m_table{};
    Math::Matrix44 m_localToWorld{};
    Math::Matrix44 m_localToProjection{};
};

class CBillboardCreator : public CShaderAccessoryCreator {
public:
    CBillboardCreator() : CShaderAccessoryCreator("Billboard") {}
    explicit CBillboardCreator(const char* name) : CShaderAccessoryCreator(name) {}
    // The kind's count plus what "Switch" adds, read for every kind.
    uint32_t GetParameterCount(const S_SHADER_ACCESSORY_ENTRY* entry) const override;
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override { return sizeof(CBillboardAccessory); }
    bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile* file) override;
};

class CBillboardShadowCreator final : public CBillboardCreator {
public:
    CBillboardShadowCreator() : CBillboardCreator("BillboardShadow") {}
};

CBillboardCreator* GetBillboardCreator();
CBillboardShadowCreator* GetBillboardShadowCreator();

// The camera S3D billboards face, or null (the draw's camera).
void SetBillboardReferenceCamera(const S_CAMERA* camera);
const S_CAMERA* GetBillboardReferenceCamera();

class CBillboardReferenceScope {
public:
    CBillboardReferenceScope() : m_saved(GetBillboardReferenceCamera()) {}
    ~CBillboardReferenceScope() { SetBillboardReferenceCamera(m_saved); }
    CBillboardReferenceScope(const CBillboardReferenceScope&) = delete;
    CBillboardReferenceScope& operator=(const CBillboardReferenceScope&) = delete;

private:
    const S_CAMERA* m_saved;
};

// Building blocks, exposed for tests. Row vectors; rows right, up, forward, (0,0,0,1).
Math::Matrix44 BillboardEyeBasis(const Math::Vector4& direction, const Math::Vector4& up);
Math::Matrix44 BillboardProjectionBasis(const Math::Matrix44& worldToProjection, const Math::Vector4& up);
// The direction step of a switch (1-3 fixed, 4 by "BbStep".w) applied to (a, b).
void BillboardDirectionStep(float a, float b, int32_t switchValue, bool stepUsed, float stepW, float* out);

}  // namespace qmgl
