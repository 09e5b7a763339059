// Trees sway in their vertex programs: CTreeShader (normal passes) and
// CTreeShadowMapShader (shadow maps) share ten tree parameters
// ("tree_vWindDir", "tree_fWindPower", "tree_fBoxOffset",
// "tree_fHeightOffset", "tree_vPhase", "tree_vAttribute1",
// "tree_vAttribute2", "tree_vLeafCardDir", "tree_fScale",
// "tree_vEnableDetail"), filled from a TreeSway or a CTreeSwayBlend.
//
// "tree_vEnableDetail" follows the inputs registered for codes 128-130:
// (a, a ? b : 0, a ? c : 0, 0), so the detail inputs count only with the
// base input 128. Every write marks a parameter changed only when its value
// changes.
//
// State blocks: the tree shader's word 0 is its tree state word; the shadow
// variant's tree word follows the shadow-map shader's words (word 3). Both
// take part in the block comparison. Tree shaders need content version
// "0003"; each holds the 16-byte "fDummy" set among its shared sets.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/shader/shader.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"

namespace qmgl {

class CTreeSwayBlend;
struct TreeSway;

constexpr uint32_t kTreeMinContentVersion = 0x30303033;  // "0003"
// The vertex input codes of the sway base and its two details.
constexpr int32_t kTreeBaseInputCode = 128;
constexpr int32_t kTreeDetailInputCode1 = 129;
constexpr int32_t kTreeDetailInputCode2 = 130;
// Parameters 0-8 are the sway; 9 the detail switches.
constexpr uint32_t kTreeSwayParameters = 9;
constexpr int32_t kTreeEnableDetail = 9;

// The two ten-entry tables (the game's classes use one or the other) and
// the one-entry "fDummy" table.
const S_SHADER_PARAMETER_TABLE* GetTreeParamTable();
const S_SHADER_PARAMETER_TABLE* GetTreeShadowParamTable();
const S_SHADER_PARAMETER_TABLE* GetDummyParamTable();
// A fresh 16-byte "fDummy" set (one reference), or null.
CShaderParameterSet* CreateDummyParamSet(IMemoryAllocator* allocator);

// The defaults of the ten parameters at indices base .. base + 9.
void SetTreeDefaults(CShaderParameterSet* set, uint32_t base);
// (a, a ? b : 0, a ? c : 0) from the inputs registered for codes 128, 129, 130.
void ComputeEnableDetail(const CShader& shader, float out[3]);
// Parameters 0-8 of a tree shader's own set from the sway or the blend.
void SetParamsFromSway(CShader* shader, const TreeSway& sway);
void SetParamsFromSwayBlend(CShader* shader, const CTreeSwayBlend& blend);
// Parameters 0-8 of `tree`'s own set into `shadow`'s.
void CopyTreeParams(CShader* shadow, const CShader& tree);

class CTreeShader : public CShader {
public:
    ~CTreeShader() override;
    void ApplyParameters() override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
    // Stores the word in the pending block and marks it changed when it differs.
    void SetTreeStateWord(int32_t word);
    CShaderParameterSet* GetDummySet() const { return m_dummySet; }

private:
    CShaderParameterSet* m_dummySet = nullptr;
};

class CTreeShadowMapShader : public CShadowMapShader {
public:
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;
    void SetTreeStateWord(int32_t word);
};

}  // namespace qmgl
