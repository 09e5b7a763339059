// Graphics::CTarq5Water00ShaderExtension<T>: the game's layer over the
// engine's water shaders, with nine parameters behind the water class's.
// This is its outline (name, base and parameter range); its drawing
// behaviour is added with the water surface work.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "graphics/parameter_range.h"
#include "qmgl/shader/shader_creation.h"

namespace Graphics {

constexpr uint32_t kWaterExtensionParameterCount = 9;
const qmgl::S_SHADER_PARAMETER_DESC* GetWaterExtensionParameters();

template <class T>
class CTarq5Water00ShaderExtension : public T {
public:
    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange()
    {
        static qmgl::S_SHADER_PARAMETER_TABLE range{};
        return LinkParameterRange(&range, qmgl::ClassParameterTable<T>(), kWaterExtensionParameterCount,
                                  GetWaterExtensionParameters());
    }
};

}  // namespace Graphics
