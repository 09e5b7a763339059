// The shader that draws shadow casters into the map of the shadow mapper
// rendering now (the active mapper): each Begin draws with that mapper's
// settings set in place of its own mapper's and records its target format
// class. The state block's first words: 0 the alpha-test switch was on when
// the passes began (alpha-tested casters then get their textures), 1 the
// active mapper's target format class, 2 the view kind of the first bound
// input texture. Files older than content version "0002" are refused.
//
// The alpha-test switch is the device state that command 11 sets (the
// blend enable of target 0), as for the velocity pass.
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/shader/shader.h"

namespace qmgl {

constexpr uint32_t kShadowMapMinContentVersion = 0x30303032;  // "0002"

class CShadowMapShader : public CShader {
public:
    CShadowMapShader();
    void Destroy() override;
    bool Begin() override;
    int32_t BeginPasses() override;
    void ApplyParameters() override;
    bool InitParameters() override;
    bool IsStateBlockEqual(const void* a, const void* b) const override;

    // Once, before Initialize, on a shader without a mapper: one reference.
    void SetShadowMapper(CShadowMapper* mapper);
    // Takes the new mapper (a reference) and puts its settings set where
    // the old mapper's was among the shared sets.
    void ReplaceShadowMapper(CShadowMapper* mapper);
    // The same without references; null empties shared set 0.
    void ReplaceShadowMapperNoReference(CShadowMapper* mapper);
    void EndShadowPass() { CShader::End(); }
    CShadowMapper* GetShadowMapper() const { return m_mapper; }

private:
    // The first shared slot holding `set`, or -1.
    int32_t FindSharedSlot(const CShaderParameterSet* set) const;
    // Unbinds this shader from the render context when it is the current one.
    void LeaveRenderContext();
    void SwapMapper(CShadowMapper* mapper, bool counted);

    CShadowMapper* m_mapper = nullptr;
};

// Gives a newly made shadow shader its mapper (SetShadowMapper); either may
// be null, which binds nothing.
inline void BindShadowMapper(CShadowMapShader* shader, CShadowMapper* mapper)
{
    if (shader != nullptr && mapper != nullptr)
        shader->SetShadowMapper(mapper);
}

}  // namespace qmgl
