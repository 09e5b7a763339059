// The one instantiation of the shader creation routine for the layout shader.
#include "qmgl/scl/shader/layout_shader.h"
#include "qmgl/shader/shader_creation_template.h"

namespace qmgl::scl {

CLayoutShader* CLayoutShader::Create(CGraphicsDevice* device, CShaderFile* file, uint32_t accessoryCount,
                                     CShaderParameterSet* const* accessories, IMemoryAllocator* allocator, bool check,
                                     int32_t pass, void* /*extra*/)
{
    CLayoutShader* shader = CreateShaderObject<CLayoutShader>(device, file, accessoryCount, accessories, allocator,
                                                              check, true, nullptr);
    if (shader == nullptr)
        return nullptr;
    if (check && (pass < 0 || pass >= shader->GetPassCount())) {
        shader->ReleaseReference();
        return nullptr;
    }
    return shader;
}

}  // namespace qmgl::scl
