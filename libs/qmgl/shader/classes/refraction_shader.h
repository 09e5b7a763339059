// Reflection/refraction material shaders and the plain pass-state shader.
//
// CRefractionShader derives "cF0" and "rRefIdx" from the refractive index
// "cRefIdx" and "cRl" from "cRefl" and an opacity, which the user record
// list handed in by SetUserObject (kind 6) may carry (record 0: flags word,
// bit 0 = an opacity float follows). Its state block is {mode, value, flag
// A, flag B}; flag B is on while the opacity comes from a record.
// CRefractionShaderEx has the block {mode, blend, flag, word 3, word 4,
// flag C, flag D} (flag D is its opacity flag) and runs the pass-state
// override on blend and flag. CPassStateShader only runs that override on
// its block {mode, blend, flag}.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

struct S_SHADER_PARAMETER_TABLE;

// The own parameters of the refraction shaders, in index order: "cRefl",
// "cF0", "mW2E", "cRefr", "rRefIdx", "cRefIdx", "cRl".
const S_SHADER_PARAMETER_TABLE* GetRefractionParameterTable();
// Record id of the opacity in a user record list, and its user-object kind.
constexpr uint16_t kOpacityRecordId = 0;
constexpr int32_t kRecordListUserKind = 6;

class CRefractionShader : public CShader {
public:
    CRefractionShader();
    ~CRefractionShader() override;

    bool Begin() override;
    void ApplyParameters() override;
    void NotifyAccessories(int32_t kind, const void* data, void* object) override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;

    // Every Begin refreshes the opacity from the user record when set.
    void SetOpacityFromRecord(bool on) { m_opacityFromRecord = on ? 1 : 0; }
    // Record 0's opacity, or 1 without it; switches the block's opacity flag.
    void RefreshOpacity();
    float GetOpacity() const { return m_opacity; }
    const Math::Matrix44& GetReflectionSpace() const { return m_reflectionSpace; }
    Math::Matrix44& ReflectionSpace() { return m_reflectionSpace; }

protected:
    // The block word that says the opacity comes from a record.
    virtual uint32_t OpacityFlagWord() const { return 3; }
    // cF0, rRefIdx and cRl from their inputs.
    void UpdateDerivedParameters();

    Math::Matrix44 m_reflectionSpace;
    CResource* m_userOwner = nullptr;
    const uint8_t* m_records = nullptr;
    float m_opacity = 1.0f;
    uint8_t m_opacityFromRecord = 0;
};

class CRefractionShaderEx : public CRefractionShader {
public:
    void ApplyParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;

protected:
    uint32_t OpacityFlagWord() const override { return 6; }
};

class CPassStateShader : public CShader {
public:
    void ApplyParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
};

}  // namespace qmgl
