// Baked light maps: one engine-wide set of twenty parameters shared by every
// shader that carries a "LightMap" accessory. A settings object holds what
// the application chooses (contributions, scales, stage size, fading); one
// is current at a time. Before each draw the accessory finds the draw's
// light-map texture, stores its size and light-map record into the current
// settings and uploads them into the shared set.
//
// Thread rules: the shared set and the count of settings objects change
// under the engine's reference-count lock; Upload, Apply and the accessors
// run on the render thread without a lock. The current settings are set by
// the application before drawing starts.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"

namespace qmgl {

class CShaderParameterSet;
struct S_SHADER_PARAMETER_TABLE;
struct S_TEXTURE;

// Binding ids of the light-map texture and its companion.
constexpr int32_t kLightMapBinding = 17;
constexpr int32_t kLightMapCompanionBinding = 67;
// Parameters of the shared set, in its order.
enum LightMapParameter : int32_t {
    kLmIgnoreAlbedo = 0,
    kLmDiffuseScaler0 = 1,  // .. 7
    kLmSpecularScaler0 = 8,  // .. 10
    kLmShadowScaler = 11,
    kLmStageSize = 12,
    kLmOwnAmbient = 13,
    kLmSwapR2A = 14,
    kLmMaxOcclusion = 15,
    kLmFade = 16,
    kLmInfo = 17,
    kLmHdrParam = 18,
    kLmAmbientDiffuseScaler = 19,
    kLightMapParameterCount = 20,
};
const S_SHADER_PARAMETER_TABLE* GetLightMapParameterTable();

class CLightMapSettings final : public CResource {
public:
    // Reference count 1 and the initial values, or null when the allocation
    // fails. A null allocator is the engine context's.
    static CLightMapSettings* Create(IMemoryAllocator* allocator);
    // For an object constructed in place (count 0): counts it among the
    // settings objects and records its allocator.
    bool Init(IMemoryAllocator* allocator);
    CLightMapSettings();
    ~CLightMapSettings() override;
    void Destroy() override;

    // Writes the settings into the shared set (made first when missing);
    // neutral scalers replace the own ones without a light map (unless
    // keepValues), and the shadow scaler is 0 without a shadow receiver.
    void Upload(bool lightMapFound, bool shadowReceiver);

    // The shared set: made from `allocator` when missing; null when that fails.
    static CShaderParameterSet* EnsureSharedSet(IMemoryAllocator* allocator);
    static CShaderParameterSet* GetSharedSet();
    // Replaces the engine-wide pointer without taking a reference.
    static void SetSharedSet(CShaderParameterSet* set);
    // One settings object fewer; the last one gives the shared set back.
    static void ReleaseShared();
    static int32_t GetInstanceCount();

    // Presets of the diffuse (0-6) and specular (0-2) scalers: all (0,0,0,1)
    // except the listed ones, which are (1,1,1,1).
    void PresetA();  // diffuse 1, specular 1
    void PresetB();  // diffuse 0, specular 0
    void PresetC();  // diffuse 1 and 3, specular 1
    void PresetD();  // diffuse 1, 4, 5 and 6, specular 1
    void PresetE();  // diffuse 0 and 3, specular 0 (the initial choice)

    Math::Vector4 diffuseScalers[7];
    Math::Vector4 specularScalers[3];
    Math::Vector4 shadowScaler{0, 0, 0, 0};
    Math::Vector4 ownAmbient{0, 0, 0, 1};
    float stageSize[2] = {1.0f, 1.0f};
    bool useAlbedo = true;
    bool lightMapEnabled = true;
    int8_t swapRedToAlpha = 0;
    float maxOcclusion = 0.0f;
    float fade = 1.0f;
    bool keepValues = false;
    int32_t neutralMode = 0;
    int32_t lightMapInfo[4] = {};  // texture width, height, record words 0 and 1
    float hdrParameter = 1.0f;
    float ambientDiffuseScaler = 0.0f;

private:
    void Preset(uint32_t diffuseMask, uint32_t specularMask);
    IMemoryAllocator* m_allocator = nullptr;
};

// The settings the accessories upload; the new one gains a reference and
// the replaced one loses its own. Null uninstalls.
void SetCurrentLightMapSettings(CLightMapSettings* settings);
CLightMapSettings* GetCurrentLightMapSettings();

class CLightMapAccessory final : public CShaderAccessory {
public:
    ~CLightMapAccessory() override;
    CShaderParameterSet* GetParameterSet(IMemoryAllocator* allocator) override;
    void Apply(CShader* shader) override;
    // Kind 17: the light-map texture (data) and its owner (object); kind 67:
    // the companion texture.
    void Notify(int32_t kind, const void* data, void* object, CShader* shader) override;
    const S_TEXTURE* GetLightMap() const { return m_texture17; }

private:
    CResource* m_owner17 = nullptr;  // one reference held
    CResource* m_owner67 = nullptr;
    const S_TEXTURE* m_texture17 = nullptr;
    const S_TEXTURE* m_texture67 = nullptr;
};

class CLightMapCreator final : public CShaderAccessoryCreator {
public:
    CLightMapCreator() : CShaderAccessoryCreator("LightMap") {}
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override { return sizeof(CLightMapAccessory); }
    bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile* file) override;
};

CLightMapCreator* GetLightMapCreator();

}  // namespace qmgl
