// The operations a shader file's hook record names (the record itself:
// shader_file_hook.h): whether a drawn entry is skipped, and the per-object
// binder that copies the drawn model's operator values into the shader.
// Model submission asks both for every entry it draws; a shader whose file
// carries no record installed for it is never skipped and binds nothing.
//
// Thread rules: the render thread.
#pragma once

namespace qmgl {
class CGraphicsDevice;
class CModelObject;
class CShader;
class CShaderFile;
struct S_DRAW_ENTRY;
}  // namespace qmgl

namespace Graphics {

class Renderer;
class RenderFrame;

// One static table per shader class; either entry may be null.
struct ShaderHookTable {
    void (*bindObject)(qmgl::CShader* shader, Renderer* renderer, RenderFrame* frame, qmgl::CModelObject* model);
    bool (*isDrawSkipped)(const qmgl::S_DRAW_ENTRY& entry, const qmgl::CShaderFile* file,
                          qmgl::CGraphicsDevice* device, qmgl::CShader* shader);
};

// Writes the record (the shader, then the table) over the first bytes of the
// user-data block of the shader's own file; false, writing nothing, for a
// null shader or table or a file without a block that holds the record.
bool InstallShaderHookTable(qmgl::CShader* shader, const ShaderHookTable* table);
// The table of the shader's record, or null. A record counts only when it
// names this very shader: a block never written holds file bytes, which are
// not read as a table.
const ShaderHookTable* FindShaderHookTable(const qmgl::CShader* shader);

// The two calls of model submission through the record of `shader`'s file.
bool IsShaderDrawSkipped(const qmgl::S_DRAW_ENTRY& entry, qmgl::CGraphicsDevice* device, qmgl::CShader* shader);
void BindShaderObject(qmgl::CShader* shader, Renderer* renderer, RenderFrame* frame, qmgl::CModelObject* model);

}  // namespace Graphics
