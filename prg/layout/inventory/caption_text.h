// Layout::CaptionText: a caption composed in the message manager's shared
// work buffer from message texts and blanks, bounded by the buffer. Each
// new CaptionText empties the buffer; Text stays valid until the next one.
// Without a message manager the text is empty.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

class CaptionText {
public:
    CaptionText();
    CaptionText& Append(int32_t id);
    CaptionText& Blank();
    const char16_t* Text() const;
};

}  // namespace Layout
