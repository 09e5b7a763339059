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

// Caption and text messages shared by the option layout's files.
constexpr int32_t kOptionCaptionChange = 44;
constexpr int32_t kOptionCaptionBack = 46;
constexpr int32_t kOptionButtonLayoutText = 954;

// The description of a top item; 0 outside 0-5.
int32_t OptionTopItemMessageId(int32_t item);
// The message id at an index of the option message table; 0 outside 0-83.
int32_t OptionMessageId(int32_t index);
// "^20~NN~" of an action 0-23; null outside.
const char16_t* OptionActionIconTag(int32_t action);
// "^20~NN~" of a key index 0-102; null outside.
const char16_t* OptionKeyIconTag(int32_t key);
// The icon number of a key index; -1 outside 0-102.
int32_t OptionKeyIcon(int32_t key);

}  // namespace Layout
