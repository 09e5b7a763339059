#include "graphics/shader/shader_parameter_setters.h"

#include "character/model/model_reference.h"

namespace Graphics {
namespace {

ShaderParameterSetterTable::Setter g_kindSetters[ShaderParameterSetterTable::kKindCount] = {};
ShaderParameterSetterTable::Setter g_ghostSetters[ShaderParameterSetterTable::kKindCount] = {};

void RunShaderSetter(const ShaderParameterSetterTable::Setter* setters, ModelFrameRecord* record,
                     const Character::CharacterObject* character)
{
    if (record == nullptr || record->shaderKind < 0 || record->shaderKind >= ShaderParameterSetterTable::kKindCount)
        return;
    if (ShaderParameterSetterTable::Setter setter = setters[record->shaderKind])
        setter(record, character);
}

}  // namespace

void ShaderParameterSetterTable::SetKindSetter(int32_t kind, Setter setter)
{
    if (kind >= 0 && kind < kKindCount)
        g_kindSetters[kind] = setter;
}

void ShaderParameterSetterTable::SetGhostSetter(int32_t kind, Setter setter)
{
    if (kind >= 0 && kind < kKindCount)
        g_ghostSetters[kind] = setter;
}

void ShaderParameterSetterTable::ApplyKind(ModelFrameRecord* record, const Character::CharacterObject* character)
{
    RunShaderSetter(g_kindSetters, record, character);
}

void ShaderParameterSetterTable::ApplyGhost(ModelFrameRecord* record, const Character::CharacterObject* character)
{
    RunShaderSetter(g_ghostSetters, record, character);
}

}  // namespace Graphics
