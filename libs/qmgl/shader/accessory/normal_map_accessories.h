// The normal-map accessories. All three record the entry's "Mirror",
// "TexCoord", "Compress" and "SpecularMap" attributes (every one required):
//   "NormalMap"      only records them;
//   "NormalMapBlend" owns sixteen float4 blend weights ("fBW", bound in
//                    place and cleared at InitParameters) and "fBlendRatio";
//                    before a draw without a binding-id-21 texture it places
//                    the draw's first two normal maps (binding id 3);
//   "FaceBlend"      owns three float3 weights and always places them.
// Placement: with k the sampler slot of binding id 3, the first normal map
// goes to slot k - 1 and the second to slot k; a slot outside 0-15 (k = 0,
// or no slot) is skipped.
// The weights are read in place: a caller that changes them (through
// FindAccessory) marks "fBW" changed with MarkDirtyRange.
#pragma once
#include <cstdint>
#include <new>

#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

class CNormalMapAccessory : public CShaderAccessory {
public:
    // False when one of the four attributes is missing.
    bool ReadAttributes(const S_SHADER_ACCESSORY_ENTRY* entry);

    int32_t GetMirror() const { return m_mirror; }
    int32_t GetTexCoord() const { return m_texCoord; }
    int32_t GetCompress() const { return m_compress; }
    bool HasSpecularMap() const { return m_specularMap; }

protected:
    // Links `m_table` (of `count` parameters) in front of `table`.
    const S_SHADER_PARAMETER_TABLE* LinkTable(const S_SHADER_PARAMETER_TABLE* table,
                                              const S_SHADER_PARAMETER_DESC* entries, uint32_t count);
    // The draw's first two binding-id-3 textures into slots k - 1 and k.
    static void PlaceNormalMaps(CShader* shader);
    // True when the shader has bound textures and elements bound through binding ids.
    static bool HasBoundElements(const CShader* shader);

    int32_t m_mirror = 0;
    int32_t m_texCoord = 0;
    int32_t m_compress = 0;
    bool m_specularMap = false;
    S_SHADER_PARAMETER_TABLE m_table{};
};

class CNormalMapBlendAccessory final : public CNormalMapAccessory {
public:
    static constexpr uint32_t kWeights = 16;
    const S_SHADER_PARAMETER_TABLE* BindParameters(const S_SHADER_PARAMETER_TABLE* table) override;
    bool InitParameters(CShader* shader) override;
    void Apply(CShader* shader) override;
    float* GetWeights() { return m_weights; }

private:
    alignas(16) float m_weights[kWeights * 4] = {};
};

class CFaceBlendAccessory final : public CNormalMapAccessory {
public:
    static constexpr uint32_t kWeights = 3;
    const S_SHADER_PARAMETER_TABLE* BindParameters(const S_SHADER_PARAMETER_TABLE* table) override;
    bool InitParameters(CShader* shader) override;
    void Apply(CShader* shader) override;
    float* GetWeights() { return m_weights; }

private:
    float m_weights[kWeights * 3] = {};
};

template <class Accessory, uint32_t Parameters>
class CNormalMapCreatorOf final : public CShaderAccessoryCreator {
public:
    explicit CNormalMapCreatorOf(const char* name) : CShaderAccessoryCreator(name) {}
    uint32_t GetParameterCount(const S_SHADER_ACCESSORY_ENTRY*) const override { return Parameters; }
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override { return sizeof(Accessory); }
    bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile*) override
    {
        auto* accessory = new (memory) Accessory;
        if (accessory->ReadAttributes(entry))
            return true;
        accessory->~Accessory();
        return false;
    }
};
using CNormalMapCreator = CNormalMapCreatorOf<CNormalMapAccessory, 0>;
using CNormalMapBlendCreator = CNormalMapCreatorOf<CNormalMapBlendAccessory, 2>;
using CFaceBlendCreator = CNormalMapCreatorOf<CFaceBlendAccessory, 1>;

// Registration functions: each builds its creator on the first call.
CNormalMapCreator* GetNormalMapCreator();
CNormalMapBlendCreator* GetNormalMapBlendCreator();
CFaceBlendCreator* GetFaceBlendCreator();

}  // namespace qmgl
