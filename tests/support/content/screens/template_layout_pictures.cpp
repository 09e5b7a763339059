#include "support/content/screens/template_layout_pictures.h"

#include "support/scl/qslt_writer.h"

namespace testsupport {
namespace {

// Format index 0 of a texture list: four bytes a texel, blue first.
constexpr uint32_t kListFormat = 0;
constexpr uint32_t kTexelBytes = 4;
constexpr uint32_t kStripeRows = 2;
constexpr uint32_t kColourMask = 0xFFFFFF;
constexpr uint32_t kHashBasis = 2166136261u;
constexpr uint32_t kHashPrime = 16777619u;
// The menu background's pictures: the left half of their texture, so that
// a sheet drawn whole shows in a read-back of the draw's coordinates.
constexpr TemplatePictureSheet kPictureSheets[] = {{"cmn_bg_layout", 0.0f, 0.0f, 0.5f, 1.0f}};

}  // namespace

uint32_t TemplatePictureInk(const std::string& name)
{
    uint32_t hash = kHashBasis;
    for (const char c : name)
        hash = (hash ^ static_cast<uint8_t>(c)) * kHashPrime;
    // The top byte folded in: the low bytes of a short name's hash alone
    // vary too little between names that differ in their last letter.
    return (hash ^ (hash >> 24)) & kColourMask;
}

std::string TemplatePictureName(const std::string& stem)
{
    return stem + "_picture";
}

std::vector<uint8_t> TemplatePicturePixels(uint32_t ink)
{
    const uint32_t colours[2] = {ink & kColourMask, ~ink & kColourMask};
    std::vector<uint8_t> texels;
    texels.reserve(size_t{kTemplatePictureSide} * kTemplatePictureSide * kTexelBytes);
    for (uint32_t row = 0; row < static_cast<uint32_t>(kTemplatePictureSide); ++row) {
        const uint32_t colour = colours[(row / kStripeRows) % 2];
        for (int16_t column = 0; column < kTemplatePictureSide; ++column) {
            texels.push_back(static_cast<uint8_t>(colour));
            texels.push_back(static_cast<uint8_t>(colour >> 8));
            texels.push_back(static_cast<uint8_t>(colour >> 16));
            texels.push_back(0xFF);
        }
    }
    return texels;
}

const TemplatePictureSheet* FindTemplatePictureSheet(const std::string& stem)
{
    for (const TemplatePictureSheet& sheet : kPictureSheets)
        if (stem == sheet.stem)
            return &sheet;
    return nullptr;
}

std::vector<uint8_t> TemplatePictureList(const std::string& name, uint32_t ink, const TemplatePictureSheet* sheet)
{
    QsltEntry picture;
    picture.name = name;
    picture.texture.formatIndex = kListFormat;
    picture.texture.width = kTemplatePictureSide;
    picture.texture.height = kTemplatePictureSide;
    picture.texture.rowSize = kTemplatePictureSide * kTexelBytes;
    picture.texture.pixels = TemplatePicturePixels(ink);
    if (sheet != nullptr)
        SetQsltSheetRect(&picture, sheet->u0, sheet->v0, sheet->u1, sheet->v1);
    QsltSpec list;
    list.entries.push_back(picture);
    return WriteQslt(list);
}

}  // namespace testsupport
