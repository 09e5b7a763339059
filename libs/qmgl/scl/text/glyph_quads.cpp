#include "qmgl/scl/text/glyph_quads.h"

#include "qmgl/scl/container/container_interfaces.h"
#include "qmgl/scl/layout_text.h"

namespace qmgl::scl {

namespace {

// Corner indices of the quad's sides.
constexpr int32_t kTopLeft = 0;
constexpr int32_t kTopRight = 1;
constexpr int32_t kBottomLeft = 2;
constexpr int32_t kBottomRight = 3;

// Moves the two corners of one side to `edge` along `axis` (0 x, 1 y),
// their texture coordinates by the cut fraction of the span from the
// opposite side.
void CutSide(int32_t quad[8], float uv[8], int32_t axis, const int32_t moved[2], const int32_t kept[2], int32_t edge)
{
    for (int32_t n = 0; n < 2; ++n) {
        const int32_t m = moved[n] * 2 + axis;
        const int32_t k = kept[n] * 2 + axis;
        const int32_t span = quad[m] - quad[k];
        if (span != 0) {
            const float fraction = static_cast<float>(edge - quad[k]) / static_cast<float>(span);
            uv[m] = uv[k] + (uv[m] - uv[k]) * fraction;
        }
        quad[m] = edge;
    }
}

float FadeFactor(float position, float edge, float width, bool fromLow)
{
    if (width <= 0.0f)
        return 1.0f;
    const float inside = fromLow ? position - edge : edge - position;
    if (inside >= width)
        return 1.0f;
    if (inside <= 0.0f)
        return 0.0f;
    return 1.0f - (width - inside) / width;
}

}  // namespace

int32_t ClipQuad(int32_t quad[8], float uv[8], const int32_t clip[4])
{
    const int32_t left = quad[kTopLeft * 2];
    const int32_t right = quad[kTopRight * 2];
    const int32_t top = quad[kTopLeft * 2 + 1];
    const int32_t bottom = quad[kBottomLeft * 2 + 1];
    if (!(left < clip[2] && right > clip[0] && top < clip[3] && bottom > clip[1]))
        return 0;
    const int32_t leftSide[2] = {kTopLeft, kBottomLeft};
    const int32_t rightSide[2] = {kTopRight, kBottomRight};
    const int32_t topSide[2] = {kTopLeft, kTopRight};
    const int32_t bottomSide[2] = {kBottomLeft, kBottomRight};
    if (left < clip[0])
        CutSide(quad, uv, 0, leftSide, rightSide, clip[0]);
    // The right cut interpolates from the texture coordinate the left cut moved.
    if (right > clip[2])
        CutSide(quad, uv, 0, rightSide, leftSide, clip[2]);
    if (top < clip[1])
        CutSide(quad, uv, 1, topSide, bottomSide, clip[1]);
    if (bottom > clip[3])
        CutSide(quad, uv, 1, bottomSide, topSide, clip[3]);
    return 1;
}

void ApplyEdgeFades(uint32_t colours[4], const int32_t quad[8], const int32_t rect[4], uint8_t left, uint8_t top,
                    uint8_t right, uint8_t bottom)
{
    for (int32_t corner = 0; corner < 4; ++corner) {
        const float x = static_cast<float>(quad[corner * 2]);
        const float y = static_cast<float>(quad[corner * 2 + 1]);
        float factor = FadeFactor(x, static_cast<float>(rect[0]), left, true);
        factor *= FadeFactor(x, static_cast<float>(rect[2]), right, false);
        factor *= FadeFactor(y, static_cast<float>(rect[1]), top, true);
        factor *= FadeFactor(y, static_cast<float>(rect[3]), bottom, false);
        if (factor >= 1.0f)
            continue;
        const uint32_t alpha = colours[corner] >> 24;
        const auto faded = static_cast<uint32_t>(static_cast<float>(alpha) * factor);
        colours[corner] = (colours[corner] & 0x00FFFFFFu) | faded << 24;
    }
}

bool CollectTextGlyphKeys(IContainer<S_GLYPH_KEY>* keys, const char16_t* text, uint8_t face, uint8_t variant)
{
    if (keys == nullptr || text == nullptr)
        return true;
    uint32_t length = 0;
    while (text[length] != 0)
        ++length;
    keys->Reserve(keys->GetCount() + length);
    const char16_t* p = text;
    while (*p != 0) {
        char16_t c = *p;
        if (c == u'^') {
            if (p[1] != u'^') {
                p = SkipControlCode(p);
                continue;
            }
            ++p;  // "^^": one literal '^'
        }
        ++p;
        if (c == u'\r' || c == u'\n')
            continue;
        const S_GLYPH_KEY key{static_cast<uint16_t>(c), face, variant};
        bool present = false;
        for (uint32_t i = 0; i < keys->GetCount() && !present; ++i)
            present = *keys->At(i) == key;
        if (!present && !keys->Add(key))
            return false;
    }
    return true;
}

void ToCentredCoordinates(int32_t out[2], int32_t width, int32_t height, const int32_t pixel[2])
{
    out[0] = pixel[0] - static_cast<int32_t>(static_cast<float>(width) * 0.5f);
    out[1] = static_cast<int32_t>(static_cast<float>(height) * 0.5f) - pixel[1];
}

namespace {

// Anchor n (1-8) and its alignment code.
constexpr uint8_t kAnchorCodes[9] = {0x11, 0x01, 0x21, 0x10, 0x12, 0x00, 0x02, 0x20, 0x22};

}  // namespace

int32_t AlignmentToAnchor(uint8_t code)
{
    for (int32_t anchor = 1; anchor < 9; ++anchor)
        if (kAnchorCodes[anchor] == code)
            return anchor;
    return 0;
}

uint8_t AnchorToAlignment(int32_t anchor)
{
    return anchor >= 1 && anchor < 9 ? kAnchorCodes[anchor] : kAnchorCodes[0];
}

uint32_t SetColourByte(uint32_t colour, int32_t channel, uint8_t value)
{
    if (channel < 0 || channel > 3)
        return colour;
    const uint32_t shift = static_cast<uint32_t>(channel) * 8;
    return (colour & ~(0xFFu << shift)) | uint32_t{value} << shift;
}

int32_t ClassifyTextureQuad(const float points[8])
{
    const float unit[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    for (int32_t i = 0; i < 8; ++i)
        if (points[i] != unit[i])
            return 3;
    return 2;
}

}  // namespace qmgl::scl
