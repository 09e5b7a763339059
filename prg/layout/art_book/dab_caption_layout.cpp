#include "layout/art_book/dab_caption_layout.h"

namespace Layout {
namespace {

constexpr int32_t kCaptionPriority = 12;
constexpr int32_t kCaptionWholeText = -1;  // the pane measures the text

}  // namespace

void DABCaptionLayout::Setup()
{
    BindWindow(kCaptionPriority);
}

void DABCaptionLayout::Open()
{
    Window().Open("FI_ALL");
}

void DABCaptionLayout::Close()
{
    Window().Close("FO_ALL");
}

void DABCaptionLayout::SetText(const char16_t* text)
{
    Main().SetText("caption_text", text, kCaptionWholeText);
}

}  // namespace Layout
