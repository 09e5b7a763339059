// The small records the drawing pane kinds embed and their draw items copy:
// the parameter triple (the blur pane's parameters), the window's border
// record and the 24-byte tagged binding value. The render state and the
// shader parameters are in pane_records.h, the pane text style in
// text/text_style.h.
//
// Thread rules: plain values.
#pragma once
#include <cstdint>

namespace qmgl::scl {

// Two words and a byte.
struct SParameterTriple {
    uint32_t words[2];
    uint8_t byte;
    uint8_t padding[3];

    // Clears the destination, then copies the two words and the byte.
    static void Copy(SParameterTriple* destination, const SParameterTriple& source);
};
static_assert(sizeof(SParameterTriple) == 12, "parameter triples are 12 bytes");

// The borders of a window pane and how it is sliced (0 nine parts, 1 a
// horizontal strip of three, 2 a vertical strip of three).
struct SBorderRecord {
    static constexpr float kDefaultBorder = 16.0f;

    float top;
    float bottom;
    float left;
    float right;
    int32_t slicingMode;

    // 16.0 four times and slicing mode 0.
    static SBorderRecord* Init(SBorderRecord* record);
};
static_assert(sizeof(SBorderRecord) == 20, "border records are 20 bytes");

// A tagged value: the tag and two words always travel, the three words
// after them only with tag 0 (other tags do not own them).
struct SBindingValue {
    int32_t tag;
    uint32_t words[5];

    static void Copy(SBindingValue* destination, const SBindingValue& source);
};
static_assert(sizeof(SBindingValue) == 24, "binding values are 24 bytes");

}  // namespace qmgl::scl
