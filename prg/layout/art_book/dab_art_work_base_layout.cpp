#include "layout/art_book/dab_art_work_base_layout.h"

#include <iterator>

#include "layout/art_book/digital_art_book_manager.h"

namespace Layout {
namespace {

// The title picture of books 0-2.
constexpr const char* kBaseBookTitles[] = {"Artwork", "DesignWorks", "WorldMaterial"};
constexpr int32_t kBaseTextureSlot = 0;

}  // namespace

void DABArtWorkBaseLayout::Setup()
{
    BindWindow(kPriority);
    const DigitalArtBookManager* book = DigitalArtBookManager::GetInstance();
    if (book != nullptr && book->book >= 0 && book->book < static_cast<int32_t>(std::size(kBaseBookTitles)))
        Main().SetPaneTexture("Artwork", kBaseBookTitles[book->book], kBaseTextureSlot);
}

void DABArtWorkBaseLayout::SetLeftArrowVisible(bool visible)
{
    if (visible == m_leftArrowShown)
        return;
    Main().SetPaneVisible("Null_Arrow_left", visible);
    m_leftArrowShown = visible;
}

void DABArtWorkBaseLayout::SetRightArrowVisible(bool visible)
{
    if (visible == m_rightArrowShown)
        return;
    Main().SetPaneVisible("Null_Arrow_right", visible);
    m_rightArrowShown = visible;
}

}  // namespace Layout
