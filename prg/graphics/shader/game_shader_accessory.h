// The common part of the game's shader accessories: each one owns a range
// of the shader's own parameter set, placed behind the range of the
// record before it in the chain (the class's own record, or the previous
// accessory's). Parameter k of an accessory is set-wide index first + k.
//
// Thread rules: the render thread, like the shader that carries it.
#pragma once
#include <cstdint>

#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {

class GameShaderAccessory : public qmgl::CShaderAccessory {
public:
    // Links the accessory's range behind `previous` and answers its own.
    const qmgl::S_SHADER_PARAMETER_TABLE* BindParameters(const qmgl::S_SHADER_PARAMETER_TABLE* previous) override;
    const qmgl::S_SHADER_PARAMETER_TABLE& GetRange() const { return m_range; }

protected:
    GameShaderAccessory(uint32_t count, const qmgl::S_SHADER_PARAMETER_DESC* entries)
    {
        m_range.count = count;
        m_range.entries = entries;
    }
    int32_t Index(int32_t k) const { return static_cast<int32_t>(m_range.firstIndex) + k; }
    // The value parameter k holds now (0 when the shader has no own set or
    // the value is not readable).
    static int32_t ReadInt(const qmgl::CShader* shader, int32_t index);
    static float ReadFloat(const qmgl::CShader* shader, int32_t index);
    // Reads `count` floats; false (out untouched) when not readable.
    static bool ReadFloats(const qmgl::CShader* shader, int32_t index, float* out, uint32_t count);

private:
    qmgl::S_SHADER_PARAMETER_TABLE m_range{};
};

}  // namespace Graphics
