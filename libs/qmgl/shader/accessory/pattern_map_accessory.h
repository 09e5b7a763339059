// The "PatternMap" accessory projects a pattern texture onto geometry. It
// owns the world-to-pattern matrix ("mW2Pt") and two pattern planes
// ("fPtnPlSub"), both read in place: the application positions the pattern
// by writing them (FindAccessory) and marking them changed. The texture
// comes through the shader's user object (kind 7: data = the texture,
// object = its reference-counted owner) and goes to the sampler slot of
// binding id 7 on every draw.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

class CResource;
struct S_TEXTURE;

// The user-object kind that hands the pattern texture over.
constexpr int32_t kPatternTextureNotify = 7;

class CPatternMapAccessory final : public CShaderAccessory {
public:
    CPatternMapAccessory() = default;
    // Releases the texture owner.
    ~CPatternMapAccessory() override;

    const S_SHADER_PARAMETER_TABLE* BindParameters(const S_SHADER_PARAMETER_TABLE* table) override;
    bool InitParameters(CShader* shader) override;
    void Apply(CShader* shader) override;
    void RegisterBindings(CShader* shader) override;
    void Notify(int32_t kind, const void* data, void* object, CShader* shader) override;

    Math::Matrix44& Matrix() { return m_matrix; }
    Math::Vector4* Planes() { return m_planes; }
    const S_TEXTURE* GetTexture() const { return m_texture; }
    CResource* GetOwner() const { return m_owner; }
    int32_t GetPatternSampler() const { return m_patternSampler; }

private:
    S_SHADER_PARAMETER_TABLE m_table{};
    CResource* m_owner = nullptr;  // one reference held
    const S_TEXTURE* m_texture = nullptr;
    int32_t m_patternSampler = 0;
    Math::Matrix44 m_matrix{};
    Math::Vector4 m_planes[2]{};
};

class CPatternMapCreator final : public CShaderAccessoryCreator {
public:
    CPatternMapCreator() : CShaderAccessoryCreator("PatternMap") {}
    uint32_t GetParameterCount(const S_SHADER_ACCESSORY_ENTRY*) const override { return 4; }
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override { return sizeof(CPatternMapAccessory); }
    // False without a "MapType" attribute.
    bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile* file) override;
};

CPatternMapCreator* GetPatternMapCreator();

// A parallel pattern projection through `point` (a row vector, times m):
// m x P1 x T with the pattern w by h and offset (u, v).
void BuildPatternProjection(Math::Matrix44* out, const Math::Vector4& point, const Math::Matrix44& m, float w,
                            float h, float u, float v);
// The perspective form: `record` holds the point in floats 0-3 and the
// squared range in float 15.
void BuildPatternPerspective(Math::Matrix44* out, const float* record, const Math::Matrix44& m, float w, float h,
                             float u, float v);

}  // namespace qmgl
