// Text styles: the style a text pane keeps per material (STextStyle, with
// its defaults) and the draw-side record the renderer and the text jobs
// take (S_TEXT_STYLE). A pane style becomes a draw style field by field
// before every text job.
//
// Thread rules: plain values; Init reads the global render settings.
#pragma once
#include <cstdint>

namespace qmgl::scl {

// The draw-side text style. Fields keep the meanings of the text layout
// (origin, alignment, wrap, rules, line height, control codes, writer kind,
// indent) and of the text renderer (colours, scales, shadow, outline).
struct S_TEXT_STYLE {
    const char16_t* text;     // the string of a text conversion job; null otherwise
    uint32_t mainColours[4];
    float scaleX;
    float scaleY;
    int16_t rubyFont;
    float rubyScaleX;
    float rubyScaleY;
    int16_t characterSpacing;
    float spacingFactor;
    int16_t baseSize;
    float originX;
    float originY;
    uint8_t fontIndex;
    uint8_t paletteIndex;
    uint8_t alignToWidest;
    uint8_t alignment;        // high nibble horizontal, low nibble vertical
    int32_t wrapMode;
    uint8_t shadowOn;
    float shadowOffsetX;
    float shadowOffsetY;
    uint32_t shadowColours[4];
    uint8_t outlineOn;
    int32_t outlineSuppressed;
    float outlineWidth;
    uint32_t outlineColour;
    uint8_t writerValues[4];
    int32_t textMode;
    int32_t ruleSwitches;
    uint8_t fixedLineHeight;
    uint8_t controlCodes;
    int32_t writerKind;
    uint8_t carriedByte;
    float indent;
    uint8_t spacingScales;    // not 0: character spacing times scale x
    uint8_t sizeScales;       // not 0: base size times scale y
};

// The pane text style, in the order the panes store it.
struct STextStyle {
    static constexpr uint8_t kDefaultAlignment = 0x11;   // centred both ways
    static constexpr float kDefaultOutlineWidth = 3.0f;
    static constexpr uint32_t kDefaultShadowColour = 0xFF000000u;

    uint32_t mainColours[4];
    float scaleX;
    float scaleY;
    float rubyScaleX;
    float rubyScaleY;
    int16_t rubyFont;
    int16_t characterSpacing;
    float spacingFactor;
    int16_t baseSize;
    uint8_t fontIndex;
    uint8_t paletteIndex;
    uint8_t alignment;
    uint8_t alignToWidest;
    int32_t textMode;
    float shadowOffsetX;
    float shadowOffsetY;
    float originX;
    float originY;
    uint32_t shadowColours[4];
    int32_t outlineSuppressed;
    float outlineWidth;
    uint32_t outlineColour;
    uint8_t shadowOn;
    int8_t wrapMode;          // not written by Init
    uint8_t outlineOn;
    uint8_t fixedLineHeight;
    uint8_t controlCodes;
    uint8_t carriedByte;      // not written by Init
    int32_t ruleSwitches;
    float indent;
    int32_t writerKind;
    uint8_t writerValues[4];
    uint8_t spacingScales;
    uint8_t sizeScales;

    // The defaults of every field but the wrap mode and the carried byte;
    // the rule switches come from the render settings at the time of the call.
    static STextStyle* Init(STextStyle* style);
    // Clears `out`, then copies every field of the same name (the wrap mode
    // widened with its sign); the text pointer stays null.
    void ToDrawStyle(S_TEXT_STYLE* out) const;
};

}  // namespace qmgl::scl
