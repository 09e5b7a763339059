// The texts and value bars of the option layout: the caption and message
// window, the value rows of each page, and the pad settings picture.
#include <algorithm>
#include <cstdio>

#include "layout/object/layout_object.h"
#include "layout/message/msg_manager.h"
#include "layout/option/option_top_layout.h"
#include "layout/option/option_top_tables.h"
#include "character/option/option_manager.h"

namespace Layout {
namespace {

constexpr int32_t kOptionCaptionCapacity = 256;
constexpr int32_t kPadTextCapacity = 256;
constexpr float kSpeedSteps = 40.0f;       // camera speeds and volume 0-40
constexpr float kBrightnessSteps = Menu::kOptionMaxBrightnessStep;  // brightness steps 0-12
constexpr int32_t kVolumeHelp = 380;
// Each basic row has a description for its values 0 and 1.
constexpr int32_t kOptionValueDescriptionsPerRow = 2;

// ---- the pad settings picture ----

enum PadShown : uint8_t { kPadHide, kPadShow, kPadKeep, kPadShowIfStandard, kPadShowIfSwapped };

// One label/key pair on one tab: messages for button layouts 0 and 1 (0:
// not written), a key written as one message or as "a+b".
struct PadPair {
    int32_t label[2];
    int32_t key[2];
    int32_t keyPlus[2];
    PadShown shown;
};

constexpr int32_t kPadPairs = 16;
// The camera tab's pair 11 is one composed text.
constexpr int32_t kComposedPair = 10;

constexpr PadPair kCameraTab[kPadPairs] = {
    {{0, 0}, {0, 0}, {0, 0}, kPadHide},
    {{21046, 940}, {36, 38}, {0, 0}, kPadShow},
    {{941, 928}, {21, 20}, {0, 0}, kPadKeep},
    {{940, 944}, {22, 22}, {0, 0}, kPadShowIfStandard},
    {{928, 928}, {20, 20}, {0, 0}, kPadShowIfStandard},
    {{0, 0}, {0, 0}, {0, 0}, kPadHide},
    {{919, 919}, {30, 30}, {0, 0}, kPadKeep},
    {{0, 0}, {0, 0}, {0, 0}, kPadHide},
    {{936, 936}, {37, 39}, {0, 0}, kPadShow},
    {{942, 942}, {24, 24}, {0, 0}, kPadShow},
    {{0, 0}, {0, 0}, {0, 0}, kPadShow},
    {{918, 918}, {26, 26}, {0, 0}, kPadKeep},
    {{935, 935}, {29, 29}, {30, 30}, kPadKeep},
    {{943, 943}, {25, 25}, {0, 0}, kPadShow},
    {{936, 941}, {37, 37}, {0, 0}, kPadShowIfSwapped},
    {{21046, 21046}, {36, 36}, {0, 0}, kPadShowIfSwapped},
};

constexpr PadPair kExplorationTab[kPadPairs] = {
    {{932, 932}, {34, 34}, {0, 0}, kPadShow},
    {{21047, 21045}, {36, 38}, {0, 0}, kPadShow},
    {{929, 930}, {21, 22}, {0, 0}, kPadKeep},
    {{930, 927}, {22, 19}, {0, 0}, kPadShow},
    {{927, 928}, {19, 20}, {0, 0}, kPadShow},
    {{928, 928}, {20, 20}, {0, 0}, kPadShowIfStandard},
    {{919, 919}, {30, 30}, {0, 0}, kPadKeep},
    {{931, 931}, {35, 35}, {0, 0}, kPadShow},
    {{925, 925}, {39, 39}, {0, 0}, kPadShow},
    {{925, 925}, {39, 39}, {0, 0}, kPadHide},
    {{944, 944}, {0, 0}, {0, 0}, kPadHide},
    {{918, 918}, {26, 26}, {0, 0}, kPadKeep},
    {{921, 921}, {39, 39}, {28, 28}, kPadKeep},
    {{19057, 19057}, {39, 39}, {22, 22}, kPadKeep},
    {{21045, 929}, {37, 37}, {0, 0}, kPadShow},
    {{21047, 21047}, {36, 36}, {0, 0}, kPadShowIfSwapped},
};

// The camera tab's pair 11: message 39 or 22, "/", 38 or 21, then 944.
constexpr int32_t kComposedFirst[2] = {39, 22};
constexpr int32_t kComposedSecond[2] = {38, 21};
constexpr int32_t kComposedLast = 944;

void AppendOptionMessage(char16_t* buffer, int32_t capacity, int32_t id)
{
    if (const Message::MsgManager* messages = Message::MsgManager::GetInstance())
        messages->AppendText(buffer, capacity, id, false);
}

}  // namespace

// ---- caption and window ----

void OptionTopLayout::Caption(int32_t first, int32_t second, int32_t third)
{
    char16_t caption[kOptionCaptionCapacity] = {};
    bool any = false;
    for (int32_t id : {first, second, third}) {
        if (id == 0)
            continue;
        if (any)
            Message::MsgManager::AppendString(caption, kOptionCaptionCapacity, u" ", false);
        AppendOptionMessage(caption, kOptionCaptionCapacity, id);
        any = true;
    }
    m_caption.SetText("caption", caption, -1);
}

void OptionTopLayout::Window(int32_t message)
{
    if (message != 0)
        m_window.SetMessageText("Text", message, false);
}

void OptionTopLayout::WindowAnimation(const char* name) { m_window.PlayAnimation(name, kSpeed, true); }
void OptionTopLayout::CaptionAnimation(const char* name) { m_caption.PlayAnimation(name, kSpeed, true); }

void OptionTopLayout::WriteOptionText(LayoutObject& handle, const char* pane, int32_t index)
{
    WriteOptionText(handle, pane, OptionTextRange{0, kOptionMessageIdCount}, index);
}

void OptionTopLayout::WriteOptionText(LayoutObject& handle, const char* pane, OptionTextRange range, int32_t value)
{
    // Values come from stored option bytes: one outside its range (or on
    // an entry without a message) writes nothing.
    const int32_t id = OptionMessageId(range, value);
    if (id != 0)
        handle.SetMessageText(pane, id, false);
}

// ---- value rows ----

void OptionTopLayout::ShowBasicValues()
{
    const Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    for (int32_t r = 0; r < kRows; ++r) {
        const int32_t item = m_basicIndex - m_cursorRow + r;
        if (item < 0 || item >= kRows)
            continue;
        WriteOptionText(m_basicLabels[r], "TextBox_AA_L", kOptionBasicLabels + item);
        const OptionTextRange range = item == 0   ? kOptionButtonLayoutRange
                                      : item == 1 ? kOptionOffOnRange
                                                  : kOptionInvertRange;
        WriteOptionText(m_basicLabels[r], "TextBox_AA_R", range, options->GetBasicRowValue(item));
    }
}

void OptionTopLayout::ShowGraphicValues()
{
    const Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    const int32_t values[kRows] = {options->GetResolution(),     options->GetDisplayMode(),
                                   options->GetGraphicsPreset(), options->GetTextureQuality(),
                                   options->GetHdrEffect(),      options->GetPostEffectSwitch()};
    constexpr OptionTextRange kRanges[kRows] = {kOptionResolutionRange, kOptionDisplayModeRange,
                                                kOptionQualityRange,    kOptionQualityRange,
                                                kOptionEffectRange,     kOptionEffectRange};
    for (int32_t r = 0; r < kRows; ++r) {
        const int32_t item = m_graphicIndex - m_cursorRow + r;
        if (item < 0 || item >= kRows)
            continue;
        WriteOptionText(m_graphicLabels[r], "TextBox_AA_L", kOptionGraphicLabels + item);
        WriteOptionText(m_graphicLabels[r], "TextBox_AA_R", kRanges[item], values[item]);
    }
}

void OptionTopLayout::ShowKeyConfigValues()
{
    const Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    for (int32_t r = 0; r < kRows; ++r) {
        const int32_t action = m_keyIndex - m_cursorRow + r;
        if (const char16_t* tag = OptionActionIconTag(action))
            m_keyLabels[r].SetText("TextBox_AA_L", tag, -1);
        if (const char16_t* key = OptionKeyIconTag(options->GetKeyAssignment(action)))
            m_keyLabels[r].SetText("TextBox_AA_R", key, -1);
    }
}

void OptionTopLayout::ShowBasicValueDescription()
{
    if (m_basicIndex < 0 || m_basicIndex >= kRows)
        return;
    const OptionTextRange range{kOptionBasicValueDescriptions + kOptionValueDescriptionsPerRow * m_basicIndex,
                                kOptionValueDescriptionsPerRow};
    Window(OptionMessageId(range, Menu::OptionManager::GetInstance()->GetBasicRowValue(m_basicIndex)));
}

void OptionTopLayout::ShowCameraValues()
{
    const Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    const int32_t speeds[kCameraRows] = {options->GetCameraSpeedY(), options->GetCameraSpeedX(),
                                         options->GetFinderSpeedY(), options->GetFinderSpeedX()};
    for (int32_t r = 0; r < kCameraRows; ++r)
        m_cameraValues[r].SeekAnimation("setC_volume_value", static_cast<float>(speeds[r]) / kSpeedSteps);
}

void OptionTopLayout::ShowDisplaySoundValues()
{
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    WriteOptionText(m_soundLabels[0], "TextBox_CA_R", kOptionOffOnRange, options->GetSubtitles());
    m_soundValue.SeekAnimation("setC_sound_value", static_cast<float>(options->GetVolume()) / kSpeedSteps);
    if (!m_languageRows)
        return;
    WriteOptionText(m_languageLabels[0], "TextBox_AA_R", kOptionVoiceLanguageRange, options->GetVoiceLanguage());
    WriteOptionText(m_languageLabels[1], "TextBox_AA_R", kOptionTextLanguageRange, options->GetTextLanguage());
}

void OptionTopLayout::ShowDisplaySoundValueDescription()
{
    if (m_cursorRow == 0) {
        Window(OptionMessageId(kOptionSubtitleDescriptionRange, Menu::OptionManager::GetInstance()->GetSubtitles()));
    } else if (m_cursorRow == 2) {
        Window(kVolumeHelp);
    }
}

void OptionTopLayout::ShowBrightnessValue()
{
    // A loaded step past the range keeps the bar at its end.
    const uint8_t stored = Menu::OptionManager::GetInstance()->GetBrightnessStep();
    const float step = static_cast<float>(std::min(stored, Menu::kOptionMaxBrightnessStep));
    m_brightValue.PlayAnimation("setA2_bright_value", kSpeed, false);
    m_brightValue.SeekAnimation("setA2_bright_value", step / kBrightnessSteps);
}

// ---- pad picture ----

void OptionTopLayout::ShowPadPicture()
{
    const int32_t layout = Menu::OptionManager::GetInstance()->GetButtonLayout() != 0 ? 1 : 0;
    m_main.SetMessageText("TextBox_pad_setting_R", OptionButtonLayoutMessageId(layout), false);
    const PadPair* tab = m_padCameraTab ? kCameraTab : kExplorationTab;
    for (int32_t i = 0; i < kPadPairs; ++i) {
        char labelPane[32];
        char keyPane[32];
        std::snprintf(labelPane, sizeof(labelPane), "TextBox_pad_%04d", i + 1);
        std::snprintf(keyPane, sizeof(keyPane), "TextBox_pad_key_%04d", i + 1);
        const PadPair& pair = tab[i];
        if (m_padCameraTab && i == kComposedPair) {
            char16_t text[kPadTextCapacity] = {};
            AppendOptionMessage(text, kPadTextCapacity, kComposedFirst[layout]);
            Message::MsgManager::AppendString(text, kPadTextCapacity, u"/", false);
            AppendOptionMessage(text, kPadTextCapacity, kComposedSecond[layout]);
            AppendOptionMessage(text, kPadTextCapacity, kComposedLast);
            m_main.SetText(labelPane, text, -1);
        } else if (pair.label[layout] != 0) {
            m_main.SetMessageText(labelPane, pair.label[layout], false);
        }
        if (pair.keyPlus[layout] != 0) {
            char16_t text[kPadTextCapacity] = {};
            AppendOptionMessage(text, kPadTextCapacity, pair.key[layout]);
            Message::MsgManager::AppendString(text, kPadTextCapacity, u"+", false);
            AppendOptionMessage(text, kPadTextCapacity, pair.keyPlus[layout]);
            m_main.SetText(keyPane, text, -1);
        } else if (pair.key[layout] != 0) {
            m_main.SetMessageText(keyPane, pair.key[layout], false);
        }
        bool shown = false;
        switch (pair.shown) {
        case kPadKeep:
            continue;
        case kPadShow:
            shown = true;
            break;
        case kPadShowIfStandard:
            shown = layout == 0;
            break;
        case kPadShowIfSwapped:
            shown = layout == 1;
            break;
        case kPadHide:
            shown = false;
            break;
        }
        m_main.SetPaneVisible(labelPane, shown);
        m_main.SetPaneVisible(keyPane, shown);
    }
}

}  // namespace Layout
