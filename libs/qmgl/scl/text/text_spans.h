// Tagged text spans: a span begins with a kind 30 command and ends with a
// kind 31 command of the same tag. Resolution turns spans into extra
// commands inserted into the list: "LEFT", "CENTER" and "RIGHT" place the
// span's characters at the left, centre or right of the box, "BGCOLOR" fills
// a rectangle behind them, "RUBY" writes a small reading above them. "USER"
// spans are left alone. A closing tag that does not match the innermost
// opening one (or has none) stops resolution and nothing is inserted.
//
// Thread rules: the writer's.
#pragma once
#include <cstdint>

#include "qmgl/scl/text/text_command.h"

namespace qmgl::scl {

class CAllocatorHolder;
class CN1GFont;
struct S_TEXT_PARAM;

struct S_SPAN_CONTEXT {
    IList<S_TEXT_COMMAND>* list = nullptr;  // the commands, changed in place
    CAllocatorHolder* holder = nullptr;     // for the resolution's own containers
    const S_TEXT_PARAM* param = nullptr;
    const CN1GFont* font = nullptr;
    int32_t boxWidth = 0;
    float secondScale = 1.0f;
    bool secondScaleOn = false;
};

// Open spans nested deeper than this stop resolution.
constexpr uint32_t kMaxOpenSpanEntries = 4096;

// True when every span was resolved and its commands inserted.
bool ResolveTextSpans(const S_SPAN_CONTEXT& context);

// The colour of a "BGCOLOR" text: four components of up to three decimal
// digits separated by ',' (only the low byte of each unit read; further
// digits are ignored), red in the low byte. 0 for fewer than four
// components or one above 255.
uint32_t ParseSpanColour(const uint8_t* text, uint32_t units);

}  // namespace qmgl::scl
