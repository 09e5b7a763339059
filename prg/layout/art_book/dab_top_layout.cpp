#include "layout/art_book/dab_top_layout.h"

#include <cstdio>

#include "character/option/option_manager.h"
#include "system/platform/platform_services.h"

namespace Layout {
namespace {

constexpr int32_t kTopPriority = 10;
constexpr int32_t kTopNameSize = 32;
// Pose of a package in its "package_%02d_IN" animation: out, in.
constexpr float kTopPackageOut = 0.0f;
constexpr float kTopPackageIn = 1.0f;

// Text languages that pick the titles and logos.
constexpr uint16_t kTopJapanese = 0;
constexpr uint16_t kTopEnglish = 1;
constexpr uint16_t kTopFrench = 2;
constexpr uint16_t kTopGerman = 3;
constexpr uint16_t kTopTraditionalChinese = 4;
constexpr uint16_t kTopSimplifiedChinese = 5;
// The last of the four title messages: the first art book message file's
// (regional English and Chinese) and the second file's.
constexpr int32_t kTopRegionalTitleBase = 20024;
constexpr int32_t kTopTitleBase = 22047;
constexpr int32_t kTopTitleCount = 4;
constexpr int32_t kTopLeftButtonMessage = 20011;
constexpr int32_t kTopRightButtonMessage = 20012;
constexpr int32_t kTopDecideButtonMessage = 20013;

struct PackageAnimations {
    const char* highlightedCursor;
    const char* highlightedPackage;
    const char* leavingCursor;
    const char* leavingPackage;
};

constexpr PackageAnimations kTopPackageAnimations[DABTopLayout::kPackageCount] = {
    {"cursor_01_IN", "package_01_OUT", "cursor_01_OUT", "package_01_IN"},
    {"cursor_02_IN", "package_02_OUT", "cursor_02_OUT", "package_02_IN"},
    {"cursor_03_IN", "package_03_OUT", "cursor_03_OUT", "package_03_IN"},
    {"cursor_04_IN", "package_04_OUT", "cursor_04_OUT", "package_04_IN"},
};

constexpr const char* kTopRowHighlights[DABTopLayout::kChapterRowCount] = {
    "Null_ON_Object", "Null_ON_Object_02", "Null_ON_Object_03", "Null_ON_Object_04", "Null_ON_Object_05"};

constexpr const char* kTopTitlePanes[kTopTitleCount] = {"TITLE_TEXT_01", "TITLE_TEXT_02", "TITLE_TEXT_03",
                                                        "TITLE_TEXT_04"};

bool IsChineseText(uint16_t language)
{
    return language == kTopTraditionalChinese || language == kTopSimplifiedChinese;
}

// "<format>" with the one-based number of a package or row.
void Numbered(char (&name)[kTopNameSize], const char* format, int32_t index)
{
    std::snprintf(name, sizeof(name), format, index + 1);
}

void StopIfPlaying(LayoutObject& handle)
{
    if (handle.IsAnimationPlaying())
        handle.StopAnimation();
}

}  // namespace

void DABTopLayout::Setup()
{
    BindWindow(kTopPriority);
    LayoutInstance* instance = GetLayoutInstance();
    for (int32_t p = 0; p < kPackageCount; ++p) {
        BindDABHandle(m_cursors[p], instance);
        BindDABHandle(m_packages[p], instance);
    }
    for (int32_t r = 0; r < kChapterRowCount; ++r) {
        BindDABHandle(m_rowTexts[r], instance);
        BindDABHandle(m_rowLists[r], instance);
    }
    BindDABHandle(m_leftButton, instance);
    BindDABHandle(m_rightButton, instance);
    for (int32_t p = 0; p < kPackageCount; ++p)
        m_packages[p].SeekAnimation(kTopPackageAnimations[p].leavingPackage,
                                    p == m_selectedPackage ? kTopPackageOut : kTopPackageIn);
    for (const char* highlight : kTopRowHighlights)
        Main().SetPaneVisible(highlight, false);
    WriteTexts();
}

void DABTopLayout::WriteTexts()
{
    const uint16_t language = Menu::OptionManager::GetInstance()->GetTextLanguage();
    const bool regional = System::IsPlatformRegionalTitleVariant();
    const bool regionalTitles = IsChineseText(language) || (language == kTopEnglish && regional);
    const int32_t base = regionalTitles ? kTopRegionalTitleBase : kTopTitleBase;
    LayoutObject& main = Main();
    for (int32_t i = 0; i < kTopTitleCount; ++i)
        main.SetMessageText(kTopTitlePanes[i], base - (kTopTitleCount - 1 - i), false);
    main.SetPaneVisible("Null_JP_LOGO", language == kTopJapanese);
    const bool europeanText = language == kTopFrench || language == kTopGerman;
    if (regional || IsChineseText(language)) {
        main.SetPaneVisible("Null_EN_LOGO", language == kTopEnglish || IsChineseText(language));
        main.SetPaneVisible("Null_FR_LOGO", europeanText);
    } else {
        main.SetPaneVisible("Null_EN_LOGO", false);
        main.SetPaneVisible("Null_FR_LOGO", language == kTopEnglish || europeanText);
    }
    WriteButtonTexts();
}

void DABTopLayout::WriteButtonTexts()
{
    LayoutObject& main = Main();
    main.SetMessageText("btn_LB", kTopLeftButtonMessage, false);
    main.SetMessageText("btn_RB", kTopRightButtonMessage, false);
    main.SetMessageText("btn_06", kTopDecideButtonMessage, false);
    main.SetMessageText("btn_06N", kTopDecideButtonMessage, false);
}

void DABTopLayout::Open()
{
    Window().Open("FO_ALL");
    Highlight(m_selectedPackage, true);
    WriteButtonTexts();
}

void DABTopLayout::Close()
{
    Window().Close("FI_ALL");
}

void DABTopLayout::Highlight(int32_t package, bool highlighted)
{
    const PackageAnimations& animations = kTopPackageAnimations[package];
    PlayDABAnimation(m_cursors[package], highlighted ? animations.highlightedCursor : animations.leavingCursor);
    PlayDABAnimation(m_packages[package], highlighted ? animations.highlightedPackage : animations.leavingPackage);
    char image[kTopNameSize];
    Numbered(image, "package_image_%02d", package);
    m_packages[package].SetPaneVisible(image, true);
}

void DABTopLayout::SelectPackage(int32_t package)
{
    // The tables hold four packages: another index would read past them.
    if (package < 0 || package >= kPackageCount || package == m_selectedPackage)
        return;
    if (package < m_selectedPackage)
        PlayDABAnimation(m_leftButton, "BTN_LB_ON");
    else
        PlayDABAnimation(m_rightButton, "BTN_RB_ON");
    StopIfPlaying(m_cursors[m_selectedPackage]);
    Highlight(m_selectedPackage, false);
    m_selectedPackage = package;
    StopIfPlaying(m_cursors[package]);
    Highlight(package, true);
}

void DABTopLayout::PlayRowText(int32_t row, const char* format)
{
    LayoutObject& text = m_rowTexts[row];
    text.SetPaneVisible(kTopRowHighlights[row], true);
    StopIfPlaying(text);
    char name[kTopNameSize];
    Numbered(name, format, row);
    PlayDABAnimation(text, name);
}

void DABTopLayout::SetChapterRow(int32_t row)
{
    // Five rows: another index would read past the row tables.
    if (row < 0 || row >= kChapterRowCount)
        return;
    m_chapterRow = row;
    PlayRowText(row, "Chapter_text_on_%02d_IN");
    char name[kTopNameSize];
    Numbered(name, "LIST_%02d_ON_LOOP", row);
    PlayDABAnimation(m_rowLists[row], name);
}

void DABTopLayout::MoveChapterRow(int32_t row)
{
    if (row < 0 || row >= kChapterRowCount)
        return;
    PlayRowText(m_chapterRow, "Chapter_text_on_%02d_OUT");
    SetChapterRow(row);
}

}  // namespace Layout
