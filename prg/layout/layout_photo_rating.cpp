#include "layout/layout_photo_rating.h"

namespace Layout {

LayoutPhotoRating* GetPhotoRating()
{
    static LayoutPhotoRating panel;
    return &panel;
}

}  // namespace Layout
