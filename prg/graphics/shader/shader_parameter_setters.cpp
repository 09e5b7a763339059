#include "graphics/shader/shader_parameter_setters.h"

#include "graphics/model/model_operation_table.h"

namespace Graphics {
namespace {

ShaderParameterSetterTable::Setter g_kindSetters[ShaderParameterSetterTable::kKindCount] = {};
ShaderParameterSetterTable::Setter g_ghostSetters[ShaderParameterSetterTable::kKindCount] = {};

void RunShaderSetter(const ShaderParameterSetterTable::Setter* setters, ModelFrameRecord* record,
                     const void* owner)
{
    if (record == nullptr || record->shaderKind < 0 || record->shaderKind >= ShaderParameterSetterTable::kKindCount)
        return;
    if (ShaderParameterSetterTable::Setter setter = setters[record->shaderKind])
        setter(record, owner);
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

void ShaderParameterSetterTable::ApplyKind(ModelFrameRecord* record, const void* owner)
{
    RunShaderSetter(g_kindSetters, record, owner);
}

void ShaderParameterSetterTable::ApplyGhost(ModelFrameRecord* record, const void* owner)
{
    RunShaderSetter(g_ghostSetters, record, owner);
}

}  // namespace Graphics
