// The renderer's built-in texture: a G1T image of exactly 16,428 bytes that
// the game carries inside its executable and reads once at start-up. The
// image is game content and is supplied by the build that packages it
// (SetBuiltinTextureImage, before the renderer is made); without one the
// renderer has no built-in texture. Tests install a stand-in of that size.
//
// Thread rules: install before the renderer is built; read on the render thread.
#pragma once
#include <cstdint>

namespace qmgl {
class CGraphicsDevice;
class CTextureSet;
}  // namespace qmgl

namespace Graphics {

constexpr uint32_t kBuiltinTextureBytes = 16428;

// Installs the image (not copied: it must outlive the renderer; null removes it).
void SetBuiltinTextureImage(const uint8_t* bytes, uint32_t size);
// Reads the installed image on the device: null when none is installed, its
// size is not kBuiltinTextureBytes, it does not begin "GT1G0500", or the
// texture reader refuses it.
qmgl::CTextureSet* ReadBuiltinTexture(qmgl::CGraphicsDevice* device);

}  // namespace Graphics
