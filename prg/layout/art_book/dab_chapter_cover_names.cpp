#include "layout/art_book/dab_chapter_cover_names.h"

namespace Layout {
namespace {

constexpr const char* kCoverImagePanes[kDABChapterCount] = {"ChapterCover_image_01", "ChapterCover_image_02",
                                                            "ChapterCover_image_03", "ChapterCover_image_04"};
// A category prefix ("art", "design", "world") and a chapter tag.
constexpr const char* kCoverTextures[kDABCategoryCount][kDABChapterCount] = {
    {"cover_art_ch01", "cover_art_ch02", "cover_art_ch03", "cover_art_ch04"},
    {"cover_design_ch01", "cover_design_ch02", "cover_design_ch03", "cover_design_ch04"},
    {"cover_world_ch01", "cover_world_ch02", "cover_world_ch03", "cover_world_ch04"},
};
constexpr const char* kCoverLogoPanes[kDABChapterCount] = {"ChapterCover_logo_01", "ChapterCover_logo_02",
                                                           "ChapterCover_logo_03", "ChapterCover_logo_04"};
constexpr const char* kCoverEnglishLogos[kDABChapterCount] = {"logo_ch01_EN", "logo_ch02_EN", "logo_ch03_EN",
                                                              "logo_ch04_EN"};

bool IsCoverChapter(int32_t chapter)
{
    return chapter >= 0 && chapter < kDABChapterCount;
}

}  // namespace

const char* DABCoverImagePane(int32_t chapter)
{
    return IsCoverChapter(chapter) ? kCoverImagePanes[chapter] : nullptr;
}

const char* DABCoverTexture(int32_t category, int32_t chapter)
{
    if (category < 0 || category >= kDABCategoryCount || !IsCoverChapter(chapter))
        return nullptr;
    return kCoverTextures[category][chapter];
}

const char* DABCoverLogoPane(int32_t chapter)
{
    return IsCoverChapter(chapter) ? kCoverLogoPanes[chapter] : nullptr;
}

const char* DABCoverEnglishLogoTexture(int32_t chapter)
{
    return IsCoverChapter(chapter) ? kCoverEnglishLogos[chapter] : nullptr;
}

}  // namespace Layout
