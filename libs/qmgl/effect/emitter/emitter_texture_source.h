// The texture source of a kind-11 emitter shape (point with resources): the
// texture the GPU emitters spawn particles from, with the source rectangle,
// the reference screen area and the value range, and the two shader
// constants made from them (the pixel decode vector and the mapping from
// screen to texture coordinates).
//
// Record (byte offsets in the 160-byte shape): 80 texture A and 88 texture
// B (one counted reference each, either may be null; the source texture is
// A, or B when A is null), 96 user value, 104 pixel encoding, 108 flags
// (bit 0 whole-target mode, bit 1 stored only), 112-124 source rectangle x,
// y, width, height in texels, 128-140 reference area width, height, offset x,
// offset y in screen pixels, 144 and 148 value range min and max.
//
// Thread rules: the emitter's; the textures' counts are their own.
#pragma once
#include <cstdint>

namespace qmgl {

class CTextureObject;
struct S_EMITTER_SHAPE;

constexpr uint32_t kTextureSourceWholeTarget = 0x1;
constexpr uint32_t kTextureSourceSecondMode = 0x2;

struct S_TEXTURE_SOURCE_AREA {
    int32_t width;
    int32_t height;
    int32_t offsetX;
    int32_t offsetY;
    float rangeMin;
};

// Takes references to the new textures before giving back the old ones, so
// setting the same texture again keeps it alive. `rectangle` is x0, y0, x1,
// y1 (null: the whole source texture); without an area the reference size
// is the current screen's (1 x 1 without a source texture or a device), the
// offsets 0 and the range 0..1.
void SetTextureSource(S_EMITTER_SHAPE* shape, CTextureObject* textureA, CTextureObject* textureB, void* user,
                      int32_t encoding, const int32_t rectangle[4], const S_TEXTURE_SOURCE_AREA* area, bool flag0,
                      bool flag1);
// Gives back both references and clears them.
void ReleaseTextureSource(S_EMITTER_SHAPE* shape);
CTextureObject* GetTextureSourceTexture(const S_EMITTER_SHAPE* shape);
// The fields as stored: each texture (null when unset), the user value and
// the pixel encoding.
CTextureObject* GetTextureSourceTextureA(const S_EMITTER_SHAPE* shape);
CTextureObject* GetTextureSourceTextureB(const S_EMITTER_SHAPE* shape);
void* GetTextureSourceUser(const S_EMITTER_SHAPE* shape);
int32_t GetTextureSourceEncoding(const S_EMITTER_SHAPE* shape);
// out[4]: the vector whose dot product with a pixel's (r, g, b, a) gives
// the stored value; zero for an unknown encoding.
void GetTextureSourceDecode(const S_EMITTER_SHAPE* shape, float out[4]);
// out[4]: x * out[0] + out[1] and y * out[2] + out[3] map screen
// coordinates (-1..1) to texture coordinates; zero without a texture.
void GetTextureSourceMapping(const S_EMITTER_SHAPE* shape, float out[4]);

}  // namespace qmgl
