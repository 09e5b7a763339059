#include "game/photo_mode/menu/photo_mode_button_guide.h"

#include <algorithm>
#include <iterator>

#include "game/photo_mode/menu/photo_mode_character_page.h"
#include "game/photo_mode/menu/photo_mode_menu_common.h"
#include "layout/message/msg_manager.h"
#include "layout/photo/photo_mode_key_layout.h"

namespace Game::PhotoMode {
namespace {

constexpr int32_t kMaxGlyphs = 4;
// Glyph code 16 is no message but this markup.
constexpr int32_t kMarkupGlyph = 16;
constexpr char16_t kMarkupGlyphText[] = u"^20~87~";
// Codes 17-28 are the messages from 21201 on.
constexpr int32_t kFirstKeyGlyph = 17;
constexpr int32_t kLastGlyph = 28;
constexpr int32_t kFirstKeyGlyphMessage = 21201;
constexpr int32_t kGlyphMessages[kFirstKeyGlyph] = {0,  21, 22, 21064, 21065, 26, 30, 39, 37,
                                                    29, 38, 36, 33,    24,    25, 34, 0};
constexpr const char* kWindowAnimation = "win_size_1_11";

// A row in both forms: the keys' glyphs and the pad's, then the description.
struct GuideRow {
    int8_t keys[kMaxGlyphs];
    int8_t pad[kMaxGlyphs];
    int32_t description;
};

constexpr GuideRow kCameraRows[PhotoModeButtonGuide::kRowCount] = {
    {{25, 26}, {13}, 19027},        {{27, 28}, {14}, 19028},        {{17, 19, 18, 20}, {5}, 19029},
    {{21, 23, 22, 24}, {6}, 19030}, {{7, 10}, {7, 10}, 19031},      {{8, 11}, {8, 11}, 19032},
    {{9}, {9}, 19033},              {{2}, {2}, 19034},              {{1}, {1}, 19035},
    {{15}, {15}, 19036},            {{4}, {4}, 19037},              {{16}, {16}, 19038}};

// Sub-pages 1, 3 and 5 (player settings, NPC settings, loading): rows 2-11,
// row 3 depending on the NPC settings' cursor.
constexpr int32_t kSettingsFirstRow = 2;
constexpr int32_t kSettingsSwitchRow = 3;
constexpr GuideRow kSettingsRows[] = {
    {{25, 26}, {13}, 19027},   {{}, {}, 0} /* row 3 */, {{17, 19, 18, 20}, {5}, 19043},
    {{23, 24}, {6}, 19044},    {{7, 10}, {7, 10}, 19045}, {{9}, {9}, 19046},
    {{1}, {1}, 19035},         {{15}, {15}, 19036},       {{4}, {4}, 19047},
    {{16}, {16}, 19038}};
// Row 3: turning the character, or, on the NPC settings' first row, opening the choice list.
constexpr GuideRow kTurnRow = {{27, 28}, {14}, 19028};
constexpr GuideRow kOpenChoicesRow = {{3}, {3}, 19051};

// Sub-pages 2 (NPC list) and 4 (choice list): rows 7-11.
constexpr int32_t kListFirstRow = 7;
constexpr GuideRow kNpcListRows[] = {
    {{25, 26}, {13}, 19040}, {{3}, {3}, 19041}, {{15}, {15}, 19036}, {{4}, {4}, 19042}, {{16}, {16}, 19038}};
constexpr GuideRow kChoiceListRows[] = {
    {{25, 26}, {13}, 19051}, {{3}, {3}, 19041}, {{15}, {15}, 19036}, {{4}, {4}, 19050}, {{16}, {16}, 19038}};

static_assert(std::size(kSettingsRows) == PhotoModeButtonGuide::kRowCount - kSettingsFirstRow);
static_assert(std::size(kNpcListRows) == PhotoModeButtonGuide::kRowCount - kListFirstRow);
static_assert(std::size(kChoiceListRows) == PhotoModeButtonGuide::kRowCount - kListFirstRow);

using CharacterPage = PhotoModeCharacterPage;

void AppendMessage(std::u16string* text, int32_t id)
{
    Layout::LayoutObject::RemapMessageId(&id);
    const Message::MsgManager* messages = Message::MsgManager::GetInstance();
    const char16_t* message = messages != nullptr ? messages->GetText(id) : nullptr;
    if (message != nullptr)
        text->append(message);
}

}  // namespace

int32_t GetGlyphMessage(int32_t code)
{
    if (code >= kFirstKeyGlyph && code <= kLastGlyph)
        return kFirstKeyGlyphMessage + code - kFirstKeyGlyph;
    return code > 0 && code < kFirstKeyGlyph ? kGlyphMessages[code] : 0;
}

std::u16string MakeGuideRowText(const int8_t* glyphs, int32_t count, int32_t description)
{
    std::u16string text;
    for (int32_t i = 0; i < count && glyphs[i] != 0; ++i) {
        if (glyphs[i] == kMarkupGlyph)
            text.append(kMarkupGlyphText);
        else
            AppendMessage(&text, GetGlyphMessage(glyphs[i]));
        text.push_back(u' ');
    }
    AppendMessage(&text, description);
    return text;
}

void PhotoModeButtonGuide::Setup(Layout::PhotoModeKeyLayout* key)
{
    m_key = key;
    BindMenuHandle(m_window, key);
}

namespace {

// Rows before `first` hidden, rows from it written from `rows` and shown,
// the window held at the last row's size.
void WriteRows(Layout::PhotoModeKeyLayout* key, Layout::LayoutObject& window, const GuideRow* rows, int32_t first,
               bool deviceGuide)
{
    if (key == nullptr)
        return;
    Layout::LayoutObject& panes = key->GetHandle();
    for (int32_t row = 0; row < PhotoModeButtonGuide::kRowCount; ++row) {
        const bool shown = row >= first;
        panes.SetPaneVisible(FormatMenuName("%02d", row).c_str(), shown);
        if (!shown)
            continue;
        const GuideRow& spec = rows[row - first];
        const std::u16string text =
            MakeGuideRowText(deviceGuide ? spec.pad : spec.keys, kMaxGlyphs, spec.description);
        panes.SetText(FormatMenuName("text_%02d", row).c_str(), text.c_str(), static_cast<int32_t>(text.size()));
    }
    window.SetAnimationFrameByName(kWindowAnimation, PhotoModeButtonGuide::kRowCount - 1 - first);
}

}  // namespace

void PhotoModeButtonGuide::Destroy()
{
    ForgetMenuHandle(m_window);
    m_key = nullptr;
}

void PhotoModeButtonGuide::WriteCameraPage(bool deviceGuide) { WriteRows(m_key, m_window, kCameraRows, 0, deviceGuide); }

void PhotoModeButtonGuide::WriteCharacterPage(int32_t subPage, bool npcRowZero, bool deviceGuide)
{
    switch (subPage) {
    case CharacterPage::kPlayerSettings:
    case CharacterPage::kNpcSettings:
    case CharacterPage::kWaitLoading: {
        GuideRow rows[std::size(kSettingsRows)];
        std::copy(std::begin(kSettingsRows), std::end(kSettingsRows), rows);
        rows[kSettingsSwitchRow - kSettingsFirstRow] =
            subPage != CharacterPage::kPlayerSettings && npcRowZero ? kOpenChoicesRow : kTurnRow;
        WriteRows(m_key, m_window, rows, kSettingsFirstRow, deviceGuide);
        break;
    }
    case CharacterPage::kNpcList: WriteRows(m_key, m_window, kNpcListRows, kListFirstRow, deviceGuide); break;
    case CharacterPage::kChoiceList: WriteRows(m_key, m_window, kChoiceListRows, kListFirstRow, deviceGuide); break;
    default: break;
    }
}

}  // namespace Game::PhotoMode
