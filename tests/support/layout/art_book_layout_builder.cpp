#include "support/layout/art_book_layout_builder.h"

#include <cstdio>
#include <utility>

#include "layout/art_book/dab_chapter_cover_names.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "qmgl/scl/pane/texture_map.h"
#include "support/layout/pane_shown_itself.h"

namespace testsupport {
namespace {

// What the dictionary entries of the built layouts point at.
void* const kArtBookPlaceholderTexture = nullptr;
constexpr int16_t kArtBookTextWidth = 400;
constexpr int16_t kArtBookTextHeight = 40;
constexpr int32_t kArtBookPackages = 4;
constexpr int32_t kArtBookChapterRows = 5;

}  // namespace

std::vector<AnimationSpec> ArtBookAnimations(const std::vector<std::string>& once,
                                             const std::vector<std::string>& loops)
{
    std::vector<AnimationSpec> animations;
    for (const std::string& name : once)
        animations.push_back(AnimationSpec{name, 0, kArtBookAnimationFrames, 0, {}});
    for (const std::string& name : loops)
        animations.push_back(AnimationSpec{name, 0, kArtBookLoopFrames, kArtBookLoopMode, {}});
    return animations;
}

PaneSpec ArtBookRoot(std::vector<PaneSpec> children)
{
    return MakeGroup("root", std::move(children), kArtBookNullPane, kArtBookScreenWidth, kArtBookScreenHeight);
}

PaneSpec ArtBookTextPane(std::string name)
{
    return MakePane(std::move(name), kArtBookTextPane, kArtBookTextWidth, kArtBookTextHeight);
}

std::vector<std::string> ArtBookNumbered(const char* prefix, int32_t first, int32_t last, const char* suffix)
{
    std::vector<std::string> names;
    for (int32_t n = first; n <= last; ++n) {
        char number[16];
        std::snprintf(number, sizeof(number), "%02d", n);
        names.push_back(std::string(prefix) + number + suffix);
    }
    return names;
}

void AddArtBookTextures(qmgl::scl::CLayout* layout, const std::vector<std::string>& entries,
                        const std::vector<std::string>& panes)
{
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(layout->GrowResources(static_cast<uint32_t>(entries.size())));
    for (const std::string& entry : entries)
        ASSERT_NE(layout->BindPointer(entry.c_str(), &kArtBookPlaceholderTexture, false), nullptr) << entry;
    for (const std::string& name : panes) {
        qmgl::scl::CPane* pane = layout->FindPane(name.c_str());
        ASSERT_NE(pane, nullptr) << name;
        pane->SetTextureMapCount(1);
    }
}

std::string ArtBookPaneTexture(const qmgl::scl::CLayout* layout, const char* pane,
                               const std::vector<std::string>& entries)
{
    qmgl::scl::CPane* found = layout != nullptr ? layout->FindPane(pane) : nullptr;
    const qmgl::scl::CTextureSlot* slot = found != nullptr ? found->GetTextureSlot(0, 0) : nullptr;
    const qmgl::scl::S_RESOURCE_VALUE* held = slot != nullptr ? slot->GetTextureHandle() : nullptr;
    if (held == nullptr)
        return "";
    for (const std::string& entry : entries)
        if (layout->FindResource(entry.c_str()) == held)
            return entry;
    return "?";
}

std::u16string ArtBookPaneText(const qmgl::scl::CLayout* layout, const char* pane)
{
    const qmgl::scl::CPane* found = layout != nullptr ? layout->FindPane(pane) : nullptr;
    if (found == nullptr || found->GetKindCode() != kArtBookTextPane)
        return u"";
    const char16_t* text = static_cast<const qmgl::scl::CTextBoxPane*>(found)->GetCurrentText();
    return text != nullptr ? std::u16string(text) : u"";
}

bool ArtBookPaneShown(const qmgl::scl::CLayout* layout, const char* pane)
{
    return ShownItself(layout != nullptr ? layout->FindPane(pane) : nullptr);
}

// ---- caption strip ----

PaneSpec ArtBookCaptionPanes()
{
    return ArtBookRoot({ArtBookTextPane("caption_text")});
}

std::vector<AnimationSpec> ArtBookCaptionAnimations()
{
    return ArtBookAnimations({"FI_ALL", "FO_ALL"});
}

// ---- top shelf ----

PaneSpec ArtBookTopPanes()
{
    std::vector<PaneSpec> children;
    for (const char* logo : {"Null_JP_LOGO", "Null_EN_LOGO", "Null_FR_LOGO"})
        children.push_back(MakePane(logo, kArtBookNullPane));
    for (const std::string& name : ArtBookNumbered("TITLE_TEXT_", 1, 4))
        children.push_back(ArtBookTextPane(name));
    for (const char* button : {"btn_LB", "btn_RB", "btn_06", "btn_06N"})
        children.push_back(ArtBookTextPane(button));
    children.push_back(MakePane("Null_ON_Object", kArtBookNullPane));
    for (const std::string& name : ArtBookNumbered("Null_ON_Object_", 2, kArtBookChapterRows))
        children.push_back(MakePane(name, kArtBookNullPane));
    for (const std::string& name : ArtBookNumbered("package_image_", 1, kArtBookPackages))
        children.push_back(MakePane(name, kArtBookPicturePane));
    return ArtBookRoot(std::move(children));
}

std::vector<AnimationSpec> ArtBookTopAnimations()
{
    std::vector<std::string> once = {"FO_ALL", "FI_ALL", "BTN_LB_ON", "BTN_RB_ON"};
    for (const char* family : {"cursor_", "package_"})
        for (const char* suffix : {"_IN", "_OUT"})
            for (const std::string& name : ArtBookNumbered(family, 1, kArtBookPackages, suffix))
                once.push_back(name);
    for (const char* suffix : {"_IN", "_OUT"})
        for (const std::string& name : ArtBookNumbered("Chapter_text_on_", 1, kArtBookChapterRows, suffix))
            once.push_back(name);
    return ArtBookAnimations(once, ArtBookNumbered("LIST_", 1, kArtBookChapterRows, "_ON_LOOP"));
}

// ---- chapter cover ----

PaneSpec ArtBookChapterCoverPanes()
{
    std::vector<PaneSpec> children = {MakePane("ChapterCover_sample", kArtBookPicturePane),
                                      ArtBookTextPane("Chapter_NUM"), ArtBookTextPane("Chapter_title")};
    for (const std::string& name : ArtBookChapterCoverTexturePanes())
        children.push_back(MakePane(name, kArtBookPicturePane));
    return ArtBookRoot(std::move(children));
}

std::vector<AnimationSpec> ArtBookChapterCoverAnimations()
{
    return ArtBookAnimations({"FI_ALL", "FO_ALL", "TITLE_1", "TITLE_2", "TITLE_3", "TITLE_4"});
}

std::vector<std::string> ArtBookChapterCoverTextures()
{
    std::vector<std::string> names;
    for (int32_t category = 0; category < Layout::kDABCategoryCount; ++category)
        for (int32_t chapter = 0; chapter < Layout::kDABChapterCount; ++chapter)
            names.emplace_back(Layout::DABCoverTexture(category, chapter));
    for (int32_t chapter = 0; chapter < Layout::kDABChapterCount; ++chapter)
        names.emplace_back(Layout::DABCoverEnglishLogoTexture(chapter));
    return names;
}

std::vector<std::string> ArtBookChapterCoverTexturePanes()
{
    std::vector<std::string> names;
    for (int32_t chapter = 0; chapter < Layout::kDABChapterCount; ++chapter) {
        names.emplace_back(Layout::DABCoverImagePane(chapter));
        names.emplace_back(Layout::DABCoverLogoPane(chapter));
    }
    return names;
}

}  // namespace testsupport
