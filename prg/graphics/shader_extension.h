// Graphics::ShaderExtension<T>: any shader class T with twelve parameters
// more, behind T's own: the frame's fog and the player's flash light with
// its shadow map, filled before every draw from the one global
// ShaderExtensionState.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "graphics/parameter_range.h"
#include "qmgl/shader/shader_creation.h"

namespace Graphics {

// Parameters the extension adds.
constexpr uint32_t kShaderExtensionParameterCount = 12;
const qmgl::S_SHADER_PARAMETER_DESC* GetShaderExtensionParameters();

template <class T>
class ShaderExtension : public T {
public:
    // Behind T's parameters; completed from T's record on every use.
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange()
    {
        static qmgl::S_SHADER_PARAMETER_TABLE range{};
        return LinkParameterRange(&range, qmgl::ClassParameterTable<T>(), kShaderExtensionParameterCount,
                                  GetShaderExtensionParameters());
    }
    // The index of the extension's first parameter.
    static int32_t FirstParameter()
    {
        return static_cast<int32_t>(qmgl::ClassParameterCount(qmgl::ClassParameterTable<T>()));
    }
};

}  // namespace Graphics
