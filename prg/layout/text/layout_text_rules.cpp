#include "layout/text/layout_text_rules.h"

#include <cmath>

namespace Layout {
namespace {

struct IdPair {
    int32_t id;
    int32_t keyboardId;
};
constexpr IdPair kKeyboardMessages[] = {
    {352, 21260}, {353, 21261}, {356, 21262}, {357, 21263}, {360, 21264}, {361, 21265}, {364, 21266},
    {365, 21267}, {436, 21268}, {437, 21269}, {438, 21270}, {439, 21271}, {440, 21272}, {441, 21273},
    {442, 21274}, {443, 21275}, {2015, 2136}, {2033, 21258}, {2040, 21259}, {2081, 2137},
};

struct GlyphWidening {
    const char16_t* code;
    const char16_t* replacement;
};
// Every code is one whole 7-unit sequence and no replacement holds a code,
// so one left-to-right pass gives what row-by-row replacing gives.
constexpr GlyphWidening kWidenings[] = {
    {u"^20~00~", u"^20~51~^20~53~^20~52~^20~54~"},
    {u"^20~09~", u"^20~44~^20~45~^20~43~^20~46~"},
    {u"^20~10~", u"^20~47~^20~49~^20~48~^20~50~"},
    {u"^20~18~", u"^20~51~^20~52~"},
    {u"^20~19~", u"^20~53~^20~54~"},
    {u"^20~20~", u"^20~44~^20~43~"},
    {u"^20~21~", u"^20~47~^20~48~"},
    {u"^20~22~", u"^20~49~^20~50~"},
    {u"^20~23~", u"^20~45~^20~46~"},
    {u"^20~24~", u"^20~49~^20~50~"},
};
constexpr size_t kCodeLength = 7;

size_t Length(const char16_t* text)
{
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// The widening that starts at `at`, or null.
const GlyphWidening* MatchAt(const char16_t* at)
{
    if (*at != u'^')
        return nullptr;
    for (const GlyphWidening& widening : kWidenings) {
        size_t i = 0;
        while (i < kCodeLength && at[i] == widening.code[i])
            ++i;
        if (i == kCodeLength)
            return &widening;
    }
    return nullptr;
}

}  // namespace

int32_t RemapMessageId(int32_t id, bool padConnected)
{
    if (padConnected)
        return id;
    for (const IdPair& pair : kKeyboardMessages)
        if (pair.id == id)
            return pair.keyboardId;
    return id;
}

size_t GetWidenedLength(const char16_t* text)
{
    size_t length = 0;
    if (text == nullptr)
        return 0;
    for (const char16_t* at = text; *at != 0;) {
        if (const GlyphWidening* widening = MatchAt(at)) {
            length += Length(widening->replacement);
            at += kCodeLength;
        } else {
            ++length;
            ++at;
        }
    }
    return length;
}

bool HasWideningGlyphs(const char16_t* text)
{
    if (text == nullptr)
        return false;
    for (const char16_t* at = text; *at != 0; ++at)
        if (MatchAt(at) != nullptr)
            return true;
    return false;
}

bool WidenButtonGlyphs(const char16_t* text, char16_t* out, size_t capacity)
{
    if (out == nullptr || capacity == 0)
        return false;
    out[0] = 0;
    if (text == nullptr || GetWidenedLength(text) + 1 > capacity)
        return false;
    size_t n = 0;
    for (const char16_t* at = text; *at != 0;) {
        if (const GlyphWidening* widening = MatchAt(at)) {
            for (const char16_t* r = widening->replacement; *r != 0; ++r)
                out[n++] = *r;
            at += kCodeLength;
        } else {
            out[n++] = *at++;
        }
    }
    out[n] = 0;
    return true;
}

TextColour ToTextPaneColour(uint8_t r, uint8_t g, uint8_t b)
{
    constexpr double kGamma = 2.2;
    auto linear = [](uint8_t c) {
        return static_cast<uint8_t>(255.0 * std::pow(static_cast<double>(c) / 255.0, kGamma));
    };
    return TextColour{linear(r), linear(g), linear(b), 255};
}

}  // namespace Layout
