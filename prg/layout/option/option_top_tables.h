// The built-in tables of Layout::OptionTopLayout: the descriptions of the
// six top items, the 84 message ids of the option pages (descriptions,
// labels and value texts by index range), and the inline icon tags of the
// 24 configurable actions and of the 103 keyboard key indices.
//
// Every table is read through a bounded accessor: an index outside the
// table answers 0 (no message) or null (no tag), so a stored option byte
// that is out of range shows no text instead of reading past the table.
//
// Thread rules: read-only after static initialisation; any thread.
#pragma once
#include <cstdint>

namespace Layout {

constexpr int32_t kOptionTopItemCount = 6;
constexpr int32_t kOptionMessageIdCount = 84;
constexpr int32_t kOptionActionCount = 24;
constexpr int32_t kOptionKeyIndexCount = 103;

// Index ranges of the option message table.
constexpr int32_t kOptionBasicDescriptions = 0;
constexpr int32_t kOptionCameraDescriptions = 6;
constexpr int32_t kOptionDisplaySoundDescriptions = 10;
constexpr int32_t kOptionGraphicDescriptions = 16;
constexpr int32_t kOptionOffOnTexts = 22;
constexpr int32_t kOptionBasicLabels = 24;
constexpr int32_t kOptionButtonLayoutTexts = 30;
constexpr int32_t kOptionInvertTexts = 32;
constexpr int32_t kOptionCameraLabels = 34;
constexpr int32_t kOptionSubtitleDescriptions = 38;
constexpr int32_t kOptionBasicValueDescriptions = 40;
constexpr int32_t kOptionVoiceLanguageTexts = 52;
constexpr int32_t kOptionTextLanguageTexts = 54;
constexpr int32_t kOptionGraphicLabels = 60;
constexpr int32_t kOptionResolutionTexts = 66;
constexpr int32_t kOptionDisplayModeTexts = 74;
constexpr int32_t kOptionQualityTexts = 78;
constexpr int32_t kOptionEffectTexts = 82;

// A value range of the option message table: its first index and its
// number of entries.
struct OptionTextRange {
    int32_t first;
    int32_t count;
};

constexpr OptionTextRange kOptionOffOnRange{kOptionOffOnTexts, 2};
constexpr OptionTextRange kOptionButtonLayoutRange{kOptionButtonLayoutTexts, 2};
constexpr OptionTextRange kOptionInvertRange{kOptionInvertTexts, 2};
constexpr OptionTextRange kOptionSubtitleDescriptionRange{kOptionSubtitleDescriptions, 2};
constexpr OptionTextRange kOptionVoiceLanguageRange{kOptionVoiceLanguageTexts, 2};
constexpr OptionTextRange kOptionTextLanguageRange{kOptionTextLanguageTexts, 6};
constexpr OptionTextRange kOptionResolutionRange{kOptionResolutionTexts, 8};
constexpr OptionTextRange kOptionDisplayModeRange{kOptionDisplayModeTexts, 4};
constexpr OptionTextRange kOptionQualityRange{kOptionQualityTexts, 4};
constexpr OptionTextRange kOptionEffectRange{kOptionEffectTexts, 2};

// Caption and text messages shared by the option layout's files.
constexpr int32_t kOptionCaptionChange = 44;
constexpr int32_t kOptionCaptionBack = 46;

// The description of a top item; 0 outside 0-5.
int32_t OptionTopItemMessageId(int32_t item);
// The message id at an index of the option message table; 0 outside 0-83.
int32_t OptionMessageId(int32_t index);
// The message id of a value within one range; 0 when the value is outside
// that range (a stored byte never shows a neighbouring range's text).
int32_t OptionMessageId(OptionTextRange range, int32_t value);
// The text of a stored button layout: any layout other than 0 is shown
// as layout 1.
int32_t OptionButtonLayoutMessageId(int32_t layout);
// "^20~NN~" of an action 0-23; null outside.
const char16_t* OptionActionIconTag(int32_t action);
// "^20~NN~" of a key index 0-102; null outside.
const char16_t* OptionKeyIconTag(int32_t key);

}  // namespace Layout
