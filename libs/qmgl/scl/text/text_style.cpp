#include "qmgl/scl/text/text_style.h"

#include <cstring>

#include "qmgl/scl/geometry/layout_render_settings.h"

namespace qmgl::scl {

STextStyle* STextStyle::Init(STextStyle* style)
{
    for (uint32_t& colour : style->mainColours)
        colour = 0xFFFFFFFFu;
    style->scaleX = 1.0f;
    style->scaleY = 1.0f;
    style->rubyScaleX = 1.0f;
    style->rubyScaleY = 1.0f;
    style->rubyFont = -1;
    style->characterSpacing = 0;
    style->spacingFactor = 1.0f;
    style->baseSize = 0;
    style->fontIndex = 0;
    style->paletteIndex = 0;
    style->alignment = kDefaultAlignment;
    style->alignToWidest = 1;
    style->textMode = 0;
    style->shadowOffsetX = 0.0f;
    style->shadowOffsetY = 0.0f;
    style->originX = 0.0f;
    style->originY = 0.0f;
    for (uint32_t& colour : style->shadowColours)
        colour = kDefaultShadowColour;
    style->outlineSuppressed = 0;
    style->outlineWidth = kDefaultOutlineWidth;
    style->outlineColour = kDefaultShadowColour;
    style->shadowOn = 0;
    style->outlineOn = 0;
    style->fixedLineHeight = 0;
    style->controlCodes = 1;
    style->ruleSwitches = static_cast<int32_t>(GetLayoutRenderSettings().defaultRuleSwitches);
    style->indent = 0.0f;
    style->writerKind = 0;
    std::memset(style->writerValues, 0, sizeof(style->writerValues));
    style->spacingScales = 0;
    style->sizeScales = 0;
    return style;
}

void STextStyle::ToDrawStyle(S_TEXT_STYLE* out) const
{
    std::memset(out, 0, sizeof(*out));
    std::memcpy(out->mainColours, mainColours, sizeof(mainColours));
    out->scaleX = scaleX;
    out->scaleY = scaleY;
    out->rubyFont = rubyFont;
    out->rubyScaleX = rubyScaleX;
    out->rubyScaleY = rubyScaleY;
    out->characterSpacing = characterSpacing;
    out->spacingFactor = spacingFactor;
    out->baseSize = baseSize;
    out->originX = originX;
    out->originY = originY;
    out->fontIndex = fontIndex;
    out->paletteIndex = paletteIndex;
    out->alignToWidest = alignToWidest;
    out->alignment = alignment;
    out->wrapMode = wrapMode;
    out->shadowOn = shadowOn;
    out->shadowOffsetX = shadowOffsetX;
    out->shadowOffsetY = shadowOffsetY;
    std::memcpy(out->shadowColours, shadowColours, sizeof(shadowColours));
    out->outlineOn = outlineOn;
    out->outlineSuppressed = outlineSuppressed;
    out->outlineWidth = outlineWidth;
    out->outlineColour = outlineColour;
    std::memcpy(out->writerValues, writerValues, sizeof(writerValues));
    out->textMode = textMode;
    out->ruleSwitches = ruleSwitches;
    out->fixedLineHeight = fixedLineHeight;
    out->controlCodes = controlCodes;
    out->writerKind = writerKind;
    out->carriedByte = carriedByte;
    out->indent = indent;
    out->spacingScales = spacingScales;
    out->sizeScales = sizeScales;
}

}  // namespace qmgl::scl
