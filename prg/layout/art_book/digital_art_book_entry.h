// The art book's picture records: Layout::DigitalArtBookRecord is one row
// of a book table (the grid cell before the position), and
// Layout::DigitalArtBookEntry is the same picture as the catalogue keeps it
// for a page (the position and size first). Both hold only pointers to
// string constants: an unused name is "", never null.
#pragma once
#include <cstdint>

namespace Layout {

struct DigitalArtBookEntry {
    int32_t x = 0;  // picture window, pixels from the screen centre, right positive
    int32_t y = 0;  // up positive
    float width = 0.0f;
    float height = 0.0f;
    int32_t column = 0;  // cell of the page's cursor grid
    int32_t row = 0;
    const char* imageName = "";
    const char* zoomImageName = "";
    uint8_t hasZoomImage = 0;  // the zoom view shows zoomImageName, loaded with the page
    uint8_t hasCaption = 0;
    int32_t captionTextId = 0;  // message id: slot x 1000 + index
    int32_t characterKind = 0;  // 0 a picture; 1 a character whose highlight loads with the page
    const char* highlightImageName = "";
    int32_t voiceId = -1;  // -1 plays none
    int32_t voiceIdEnglish = -1;
    int32_t captionX = 0;
    int32_t captionOffsetY = 0;
};

struct DigitalArtBookRecord {
    constexpr DigitalArtBookRecord(int32_t chapter_, int32_t page_, int32_t column_, int32_t row_, int32_t x_,
                                   int32_t y_, float width_, float height_, const char* imageName_,
                                   const char* zoomImageName_, uint8_t hasZoomImage_, uint8_t hasCaption_,
                                   int32_t captionTextId_, int32_t characterKind_, const char* highlightImageName_,
                                   int32_t voiceId_, int32_t voiceIdEnglish_, int32_t captionX_,
                                   int32_t captionOffsetY_)
        : chapter(chapter_), page(page_), column(column_), row(row_), x(x_), y(y_), width(width_),
          height(height_), imageName(imageName_), zoomImageName(zoomImageName_), hasZoomImage(hasZoomImage_),
          hasCaption(hasCaption_), captionTextId(captionTextId_), characterKind(characterKind_),
          highlightImageName(highlightImageName_), voiceId(voiceId_), voiceIdEnglish(voiceIdEnglish_),
          captionX(captionX_), captionOffsetY(captionOffsetY_)
    {
    }

    int32_t chapter;  // 0-3
    int32_t page;     // from 1
    int32_t column;
    int32_t row;
    int32_t x;
    int32_t y;
    float width;
    float height;
    const char* imageName;
    const char* zoomImageName;
    uint8_t hasZoomImage;
    uint8_t hasCaption;
    int32_t captionTextId;
    int32_t characterKind;
    const char* highlightImageName;
    int32_t voiceId;
    int32_t voiceIdEnglish;
    int32_t captionX;
    int32_t captionOffsetY;
};

}  // namespace Layout
