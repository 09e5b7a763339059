// Graphics::ShaderExtension<T>: any shader class T with twelve parameters
// more, behind T's own: the frame's fog and the player's flash light with
// its shadow map, filled before every draw (before T's own upload) from the
// one global ShaderExtensionState.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "graphics/shader/parameter_range.h"
#include "graphics/shader/shader_extension_state.h"
#include "qmgl/shader/shader_creation.h"

namespace Graphics {

// Parameters the extension adds.
constexpr uint32_t kShaderExtensionParameterCount = 12;

template <class T>
class ShaderExtension : public T {
public:
    // Behind T's parameters; completed from T's record on every use.
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange()
    {
        static qmgl::S_SHADER_PARAMETER_TABLE range{};
        return LinkParameterRange(&range, qmgl::ClassParameterTable<T>(), kShaderExtensionParameterCount,
                                  ShaderExtensionState::GetParameterTable());
    }
    // The index of the extension's first parameter.
    static int32_t FirstParameter()
    {
        return static_cast<int32_t>(qmgl::ClassParameterCount(qmgl::ClassParameterTable<T>()));
    }

    bool Begin() override
    {
        ShaderExtensionState::Begin();
        return T::Begin();
    }
    void End() override
    {
        ShaderExtensionState::End();
        T::End();
    }
    void ApplyParameters() override
    {
        ShaderExtensionState::ApplyParameters(this, FirstParameter(), &m_seenMatrices);
        T::ApplyParameters();
    }
    bool InitParameters() override
    {
        if (!T::InitParameters())
            return false;
        return ShaderExtensionState::InitParameters(this, FirstParameter());
    }

private:
    // The state's matrix change count this shader last uploaded.
    uint32_t m_seenMatrices = 0;
};

}  // namespace Graphics
