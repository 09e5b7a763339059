#include "graphics/shader/game_shader_accessory.h"

#include <cstring>

#include "graphics/shader/parameter_range.h"
#include "qmgl/shader/shader.h"

namespace Graphics {

const qmgl::S_SHADER_PARAMETER_TABLE* GameShaderAccessory::BindParameters(
    const qmgl::S_SHADER_PARAMETER_TABLE* previous)
{
    return LinkParameterRange(&m_range, previous, m_range.count, m_range.entries);
}

bool GameShaderAccessory::ReadFloats(const qmgl::CShader* shader, int32_t index, float* out, uint32_t count)
{
    const qmgl::CShaderParameterSet* set = shader != nullptr ? shader->GetOwnSet() : nullptr;
    if (set == nullptr || index < 0 || index >= set->GetParameterCount())
        return false;
    const qmgl::S_SHADER_PARAMETER& record = set->Records()[index];
    const uint8_t* data = qmgl::CShaderParameterSet::ValueData(record);
    if (data == nullptr || qmgl::CShaderParameterSet::WritableBytes(record) < 4ull * count)
        return false;
    std::memcpy(out, data, 4ull * count);
    return true;
}

float GameShaderAccessory::ReadFloat(const qmgl::CShader* shader, int32_t index)
{
    float value = 0.0f;
    ReadFloats(shader, index, &value, 1);
    return value;
}

int32_t GameShaderAccessory::ReadInt(const qmgl::CShader* shader, int32_t index)
{
    // Integer parameters keep their 32-bit value in the first word.
    float word = 0.0f;
    if (!ReadFloats(shader, index, &word, 1))
        return 0;
    int32_t value = 0;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

}  // namespace Graphics
