#include "graphics/texture_bitmap.h"

#include "graphics/screen_capture.h"

namespace Graphics {

bool WriteTextureBitmap(qmgl::CTexture* texture, const char* path)
{
    // One bitmap writer for captures and textures: it refuses other formats
    // before it opens the file, reads rows at the mapped pitch and reports a
    // failed write.
    return WriteRenderTargetBitmap(texture, path);
}

}  // namespace Graphics
