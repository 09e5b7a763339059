#include "layout/layout_hint_picture.h"

namespace Layout {
namespace {

LayoutHintPicture* g_hintPicture = nullptr;

}  // namespace

LayoutHintPicture* GetHintPicture()
{
    return g_hintPicture;
}

void SetHintPicture(LayoutHintPicture* layout)
{
    g_hintPicture = layout;
}

}  // namespace Layout
