#include "graphics/shader/shader_hook_table.h"

#include <cstring>

#include "graphics/shader/shader_file_hook.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"

namespace Graphics {
namespace {

struct HookRecord {
    const qmgl::CShader* shader;
    const ShaderHookTable* table;
};
static_assert(sizeof(HookRecord) == kShaderFileHookBytes);

}  // namespace

bool InstallShaderHookTable(qmgl::CShader* shader, const ShaderHookTable* table)
{
    if (shader == nullptr || table == nullptr)
        return false;
    const qmgl::CShaderFile* file = shader->GetFile();
    const uint32_t offset = FindShaderFileHookBlock(file);
    if (offset == 0)
        return false;
    const HookRecord record{shader, table};
    // The file image is the shader's loaded copy, which the record lives in.
    std::memcpy(const_cast<uint8_t*>(file->GetImage()) + offset, &record, sizeof(record));
    return true;
}

const ShaderHookTable* FindShaderHookTable(const qmgl::CShader* shader)
{
    if (shader == nullptr)
        return nullptr;
    const qmgl::CShaderFile* file = shader->GetFile();
    const uint32_t offset = FindShaderFileHookBlock(file);
    if (offset == 0)
        return nullptr;
    HookRecord record;
    std::memcpy(&record, file->GetImage() + offset, sizeof(record));
    return record.shader == shader ? record.table : nullptr;
}

bool IsShaderDrawSkipped(const qmgl::S_DRAW_ENTRY& entry, qmgl::CGraphicsDevice* device, qmgl::CShader* shader)
{
    const ShaderHookTable* table = FindShaderHookTable(shader);
    return table != nullptr && table->isDrawSkipped != nullptr &&
           table->isDrawSkipped(entry, shader->GetFile(), device, shader);
}

void BindShaderObject(qmgl::CShader* shader, Renderer* renderer, RenderFrame* frame, qmgl::CModelObject* model)
{
    const ShaderHookTable* table = FindShaderHookTable(shader);
    if (table != nullptr && table->bindObject != nullptr)
        table->bindObject(shader, renderer, frame, model);
}

}  // namespace Graphics
