// The "BakeMap" accessory: fifteen light-map parameters of the shader's own
// set and, before every draw, the draw's baked light map (the first
// draw-input texture entry of usage 17) in the shader's light-map slot.
// "lmDiffuseScaler3" is scaled in place by the intensity factor, which the
// shader's light-map holder sets per object (1.0 leaves it as it is). No
// unscaled copy is kept: the material binding writes the value again before
// each draw.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "graphics/shader/game_shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"

namespace Graphics {

// The name files give the accessory.
constexpr const char* kLightMapAccessoryName = "BakeMap";
// The usage code of a baked light map among the draw-input texture entries.
constexpr uint16_t kBakedLightMapUsage = 17;

class LightMapAccessory final : public GameShaderAccessory {
public:
    LightMapAccessory();
    void Apply(qmgl::CShader* shader) override;

    float GetIntensity() const { return m_intensity; }
    void SetIntensity(float factor) { m_intensity = factor; }

private:
    float m_intensity = 1.0f;
};

class LightMapAccessoryCreator final : public qmgl::CShaderAccessoryCreator {
public:
    LightMapAccessoryCreator() : CShaderAccessoryCreator(kLightMapAccessoryName) {}
    uint32_t GetParameterCount(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const override;
    uint64_t GetObjectSize(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const override;
    bool Construct(void* memory, const qmgl::S_SHADER_ACCESSORY_ENTRY* entry, qmgl::CShaderFile* file) override;
};

void GetLightMapAccessoryCreator();

}  // namespace Graphics
