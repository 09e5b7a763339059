// The "Rim" accessory: the rim-light vector "cRim" = (rmScale, rmScale,
// rmScale, rmSharp), rebuilt whenever either scalar changed, unless the
// file's "Target" option is 2 (the material then gives "cRim" itself).
// While the main pass draws the character G-buffer range (the character
// pass switch), the shader's draws stamp 0x80 instead of 0x40 into the
// stencil's top bits, so the rim lighting later finds them; End puts the
// pass's reference back.
//
// Thread rules: the render thread; the switch is a plain global written by
// the main pass on that thread.
#pragma once
#include <cstdint>

#include "graphics/shader/game_shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"

namespace Graphics {

class CTarq5RimLightingAccessory final : public GameShaderAccessory {
public:
    explicit CTarq5RimLightingAccessory(bool target);
    bool InitParameters(qmgl::CShader* shader) override;
    bool Begin(qmgl::CShader* shader) override;
    void Apply(qmgl::CShader* shader) override;
    void End(qmgl::CShader* shader) override;

    bool IsTarget() const { return m_target; }
    static void SetCharacterPass(bool on);
    static bool IsCharacterPass();

private:
    bool m_target;
    // Begin took the pass's reference: End restores only what Begin changed.
    bool m_stencilSaved = false;
    uint32_t m_savedReference = 0;
};

class CTarq5RimLightingAccessoryCreator final : public qmgl::CShaderAccessoryCreator {
public:
    CTarq5RimLightingAccessoryCreator() : CShaderAccessoryCreator("Rim") {}
    uint32_t GetParameterCount(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const override;
    uint64_t GetObjectSize(const qmgl::S_SHADER_ACCESSORY_ENTRY*) const override;
    // False (the shader is not created) when the entry has no "Target".
    bool Construct(void* memory, const qmgl::S_SHADER_ACCESSORY_ENTRY* entry, qmgl::CShaderFile* file) override;
};

void GetRimLightingAccessoryCreator();

}  // namespace Graphics
