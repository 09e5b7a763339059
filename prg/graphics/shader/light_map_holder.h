// Graphics::LightMapHolder<T>: a shader class T that remembers its "BakeMap"
// accessory, found once when the shader is initialised, so that the
// per-object hooks can set each drawn object's light-map intensity. Null
// when the shader's file names no such accessory. No parameters of its own.
//
// Thread rules: the render thread.
#pragma once

#include "graphics/shader/bake_map_accessory.h"
#include "qmgl/shader/shader_creation.h"

namespace Graphics {

template <class T>
class LightMapHolder : public T {
public:
    // The light map's accessory, which the file names where it has one.
    static constexpr const char* kLookedUpAccessory = kLightMapAccessoryName;

    static const qmgl::S_SHADER_PARAMETER_TABLE* GetParameterRange() { return qmgl::ClassParameterTable<T>(); }

    bool InitParameters() override
    {
        m_lightMap = static_cast<LightMapAccessory*>(this->FindAccessory(kLookedUpAccessory));
        return T::InitParameters();
    }
    LightMapAccessory* GetLightMapAccessory() const { return m_lightMap; }

private:
    LightMapAccessory* m_lightMap = nullptr;
};

}  // namespace Graphics
