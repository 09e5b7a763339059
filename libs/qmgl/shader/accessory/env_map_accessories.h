// The "EnvMap" and "WaterDrop" accessories: environment reflection with a
// Fresnel term. "cRefIdx" (refractive index) gives "cF0" and "rRefIdx";
// "cRefl" times "cScl" with the environment texture's intensity gives "cRl".
// The environment texture is the draw's last binding-id-6 texture, or the
// fallback texture handed over through the user object (kind 6: data = the
// texture, object = its reference-counted owner), which then also goes to
// binding id 6's sampler slot. "WaterDrop" adds two drop colours and five
// more required attributes. With a "Transform" attribute other than 0 both
// own a world-to-environment matrix "mW2E" (identity at start, read in
// place; a caller that writes it marks it changed with MarkDirtyRange).
//
// One class carries the four layouts; the creator picks the layout from the
// entry, and GetObjectSize answers the same for every layout.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

class CResource;
struct S_TEXTURE;

// The user-object kind that hands the fallback environment texture over.
constexpr int32_t kEnvTextureNotify = 6;

class CEnvMapAccessory final : public CShaderAccessory {
public:
    CEnvMapAccessory(bool waterDrop, bool transform);
    // Releases the texture owner.
    ~CEnvMapAccessory() override;
    // False when a required attribute is missing.
    bool ReadAttributes(const S_SHADER_ACCESSORY_ENTRY* entry);

    const S_SHADER_PARAMETER_TABLE* BindParameters(const S_SHADER_PARAMETER_TABLE* table) override;
    bool InitParameters(CShader* shader) override;
    void Apply(CShader* shader) override;
    void Notify(int32_t kind, const void* data, void* object, CShader* shader) override;

    // 7, 8 (Transform), 9 (WaterDrop) or 10 (both).
    uint32_t GetParameterCount() const;
    Math::Matrix44& Matrix() { return m_matrix; }
    const S_TEXTURE* GetFallbackTexture() const { return m_fallback; }
    CResource* GetOwner() const { return m_owner; }
    bool IsOldFresnel() const { return m_oldFresnel; }

private:
    S_SHADER_PARAMETER_TABLE m_tables[3]{};  // env, then drop and/or matrix
    CResource* m_owner = nullptr;             // one reference held
    const S_TEXTURE* m_fallback = nullptr;
    int32_t m_mapType = 0;
    int32_t m_reflection = 0;
    bool m_transform;
    bool m_rgbs = false;
    bool m_oldFresnel = false;
    bool m_waterDrop;
    bool m_normal = false;
    bool m_useNormalTexCoord = false;
    bool m_normalMapEnvMask = false;
    int32_t m_mirror = 0;
    int32_t m_compress = 0;
    Math::Vector4 m_dropColours[2]{};
    Math::Matrix44 m_matrix{};
};

class CEnvMapCreator final : public CShaderAccessoryCreator {
public:
    CEnvMapCreator(const char* name, bool waterDrop) : CShaderAccessoryCreator(name), m_waterDrop(waterDrop) {}
    uint32_t GetParameterCount(const S_SHADER_ACCESSORY_ENTRY* entry) const override;
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override { return sizeof(CEnvMapAccessory); }
    bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile* file) override;

private:
    bool m_waterDrop;
};
using CWaterDropCreator = CEnvMapCreator;

CEnvMapCreator* GetEnvMapCreator();
CWaterDropCreator* GetWaterDropCreator();

}  // namespace qmgl
