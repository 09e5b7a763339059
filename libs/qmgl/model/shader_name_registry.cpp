#include "qmgl/model/shader_name_registry.h"

namespace qmgl::ShaderNameRegistry {

void Register(uint32_t /*nameHash*/, const char* /*name*/) {}

const char* Find(uint32_t /*nameHash*/)
{
    return nullptr;
}

}  // namespace qmgl::ShaderNameRegistry
