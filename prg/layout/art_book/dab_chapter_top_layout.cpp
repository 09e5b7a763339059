#include "layout/art_book/dab_chapter_top_layout.h"

#include "layout/art_book/dab_chapter_cover_names.h"
#include "character/option/option_manager.h"
#include "system/platform/platform_services.h"

namespace Layout {
namespace {

constexpr int32_t kChapterTopPriority = 11;
constexpr int32_t kChapterNumberMessage = 20020;
// Category c's title is this message plus c.
constexpr int32_t kCategoryTitleMessage = 20030;
constexpr int32_t kEnglishTextLanguage = 1;
constexpr int32_t kCoverTextureSlot = 0;
constexpr const char* kTitleAnimations[kDABChapterCount] = {"TITLE_1", "TITLE_2", "TITLE_3", "TITLE_4"};

}  // namespace

void DABChapterTopLayout::Setup()
{
    BindWindow(kChapterTopPriority);
    BindDABHandle(m_title, GetLayoutInstance());
    LayoutObject& main = Main();
    main.SetPaneVisible("ChapterCover_sample", false);
    if (System::IsPlatformRegionalTitleVariant() &&
        Menu::OptionManager::GetInstance()->GetTextLanguage() == kEnglishTextLanguage) {
        for (int32_t chapter = 0; chapter < kDABChapterCount; ++chapter)
            main.SetPaneTexture(DABCoverLogoPane(chapter), DABCoverEnglishLogoTexture(chapter), kCoverTextureSlot);
    }
}

void DABChapterTopLayout::Open(int32_t chapter, int32_t category)
{
    const bool chapterKnown = chapter >= 0 && chapter < kDABChapterCount;
    if (chapterKnown)
        PlayDABAnimation(m_title, kTitleAnimations[chapter]);
    m_title.SetMessageText("Chapter_NUM", kChapterNumberMessage, false);
    // A category past the table has no title message; the pane keeps its text.
    if (category >= 0 && category < kDABCategoryCount)
        m_title.SetMessageText("Chapter_title", kCategoryTitleMessage + category, false);
    // Out of range there is no cover entry: the pane keeps what it shows
    // rather than reading past the table.
    if (const char* cover = DABCoverTexture(category, chapter))
        Main().SetPaneTexture(DABCoverImagePane(chapter), cover, kCoverTextureSlot);
    Window().Open("FI_ALL");
}

void DABChapterTopLayout::Close()
{
    Window().Close("FO_ALL");
}

}  // namespace Layout
