// The shader file hook: the 16-byte record a package shader leaves in its
// shader file's user-data block (u32 offset at byte 164, u32 size at byte
// 168), through which model submission reaches the shader's per-object
// binder (shader_hook_table.h, shader_binders.h). The record is written only
// where the block can hold it: a size of at least 16 bytes and the whole
// block inside the file.
//
// Thread rules: the render thread (package set-up).
#pragma once
#include <cstdint>

namespace qmgl {
class CShader;
class CShaderFile;
}  // namespace qmgl

namespace Graphics {

// Bytes of the hook record.
constexpr uint32_t kShaderFileHookBytes = 16;

// The user-data block's offset when it can hold the hook record, else 0.
uint32_t FindShaderFileHookBlock(const qmgl::CShaderFile* file);

}  // namespace Graphics
