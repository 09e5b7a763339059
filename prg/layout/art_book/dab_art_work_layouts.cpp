#include "layout/art_book/dab_art_work_layouts.h"

namespace Layout {

void DABArtWorkZoomLayout::Open(const char* image, int32_t /*width*/, int32_t /*height*/, bool character)
{
    Log(std::string("Open ") + (image != nullptr ? image : "") + (character ? " 1" : " 0"));
}

void DABArtWorkZoomLayout::RequestImage(const char* image, int32_t /*width*/, int32_t /*height*/, bool character)
{
    Log(std::string("RequestImage ") + (image != nullptr ? image : "") + (character ? " 1" : " 0"));
}

}  // namespace Layout
