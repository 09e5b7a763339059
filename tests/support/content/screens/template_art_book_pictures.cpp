// The art book's pictures of the template set: one texture list for each
// image the art book's three books name (an entry's image, its zoom image
// and a character entry's highlight), each holding one small texture, so
// that every page of every book loads. The pictures themselves are content
// that is not supplied; these only stand in their place.
#include <cstdint>
#include <set>
#include <string>

#include "layout/art_book/digital_art_book_tables.h"
#include "support/content/template_content.h"
#include "support/scl/qslt_writer.h"

namespace testsupport {
namespace {

constexpr int16_t kPictureSide = 8;
constexpr uint32_t kPictureRowBytes = kPictureSide * 4;  // format 0 holds four bytes a texel
constexpr int32_t kCharacterEntry = 1;

void AddNames(const Layout::DigitalArtBookTable& table, std::set<std::string>& names)
{
    for (int32_t i = 0; i < table.count; ++i) {
        const Layout::DigitalArtBookRecord& r = table.records[i];
        names.insert(r.imageName);
        if (r.hasZoomImage != 0)
            names.insert(r.zoomImageName);
        if (r.characterKind == kCharacterEntry)
            names.insert(r.highlightImageName);
    }
}

}  // namespace

void TemplateContent::WriteArtBookPictures()
{
    std::set<std::string> names;
    for (bool alternative : {false, true})
        AddNames(Layout::GetArtworkTable(alternative), names);
    AddNames(Layout::GetDesignWorksTable(), names);
    AddNames(Layout::GetWorldMaterialTable(), names);
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        QsltEntry entry;
        entry.name = name;
        entry.texture.width = kPictureSide;
        entry.texture.height = kPictureSide;
        entry.texture.rowSize = kPictureRowBytes;
        QsltSpec list;
        list.entries.push_back(entry);
        Write("layout/ex_texture/dab/" + name + ".qslt", WriteQslt(list));
    }
}

}  // namespace testsupport
