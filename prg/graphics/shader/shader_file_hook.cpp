#include "graphics/shader/shader_file_hook.h"

#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"

namespace Graphics {
uint32_t FindShaderFileHookBlock(const qmgl::CShaderFile* file)
{
    if (file == nullptr)
        return 0;
    // The user-data block: the header's data offset (byte 164) and size (168).
    const uint64_t offset = file->GetHeader().dataOffset;
    const uint64_t size = file->GetHeader().dataSize;
    const uint64_t image = file->GetImageSize();
    // The record is written only into a block that holds it, inside the file.
    if (offset == 0 || size < kShaderFileHookBytes || offset > image || size > image - offset)
        return 0;
    return static_cast<uint32_t>(offset);
}

}  // namespace Graphics
