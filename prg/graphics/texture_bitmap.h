// Writes the first surface of a 32-bit texture as an uncompressed bitmap
// file: the screen-capture bitmap (graphics/screen_capture.h), rows top
// first, blue, green, red, alpha.
//
// Thread rules: render thread (it maps the texture through the device).
#pragma once

namespace qmgl {
class CTexture;
}

namespace Graphics {

// Only textures of format 1 or 9 (four 8-bit channels) are written; any other
// gives no file. False when nothing was written, or when the file could not
// be opened or a write failed.
bool WriteTextureBitmap(qmgl::CTexture* texture, const char* path);

}  // namespace Graphics
