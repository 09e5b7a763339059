#include "layout/art_book/dab_top_layouts.h"

namespace Layout {

void DABCaptionLayout::SetText(const char16_t* text)
{
    m_text = text != nullptr ? text : u"";
    Log("SetText");
}

}  // namespace Layout
