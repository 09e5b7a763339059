// The small routines between text panes and the text system: clipping and
// edge fades of one glyph quad, the glyph keys a text needs, centred
// coordinates, alignment codes and anchor numbers, colour bytes and the
// texture-quad test.
//
// Quads: screen quads are eight int32 (top-left, top-right, bottom-left,
// bottom-right, x then y); texture quads eight floats in the same order;
// rectangles {left, top, right, bottom}. Colours hold red, green, blue and
// alpha in bytes 0-3.
#pragma once
#include <cstdint>

namespace qmgl::scl {

template <class T>
class IContainer;

// One glyph a text needs: its character and the style's face and variant.
struct S_GLYPH_KEY {
    uint16_t code;
    uint8_t face;
    uint8_t variant;
    bool operator==(const S_GLYPH_KEY&) const = default;
};
static_assert(sizeof(S_GLYPH_KEY) == 4, "glyph keys are 4 bytes");

// 1 when something of the quad lies inside `clip` (the sides that stick
// out moved onto it, their texture coordinates by the same fraction), 0
// when nothing does (the quad is left as it was).
int32_t ClipQuad(int32_t quad[8], float uv[8], const int32_t clip[4]);
// Multiplies each corner's alpha by its fade factor inside `rect`; widths
// of 0 fade nothing.
void ApplyEdgeFades(uint32_t colours[4], const int32_t quad[8], const int32_t rect[4], uint8_t left, uint8_t top,
                    uint8_t right, uint8_t bottom);
// Appends a key for every character of `text` that draws a glyph ("^^" is
// one '^'; control codes, their arguments and line breaks draw none)
// unless an equal key is there; false when the container cannot take one.
bool CollectTextGlyphKeys(IContainer<S_GLYPH_KEY>* keys, const char16_t* text, uint8_t face, uint8_t variant);
// Pixel position to coordinates centred on the screen, y up.
void ToCentredCoordinates(int32_t out[2], int32_t width, int32_t height, const int32_t pixel[2]);
// Alignment code (high nibble horizontal, low vertical) to anchor number
// (0 centre, 1 left, 2 right, 3 top, 4 bottom, 5-8 the corners) and back.
int32_t AlignmentToAnchor(uint8_t code);
uint8_t AnchorToAlignment(int32_t anchor);
// Channel 0-3 replaced by `value`; other channels change nothing.
uint32_t SetColourByte(uint32_t colour, int32_t channel, uint8_t value);
// 2 for the full unit quad (0,0) (1,0) (0,1) (1,1), else 3.
int32_t ClassifyTextureQuad(const float points[8]);

}  // namespace qmgl::scl
