// The voice-language id tables: the game ships its voice content in two
// languages side by side, the second language's content under other ids.
// Three fixed tables map a first-language id to its second-language id:
// BGM ids (the language-dependent music files), voice ids (the voice
// packs) and sound-effect bank file indices (the next file-table entry).
// Callers ask for the first-language id and the remap gives the one the
// voice-language option selects.
//
// Each table becomes an ordered map at start-up (BuildLanguageTables),
// rows inserted in order, a repeated key keeping its first value; the maps
// live in the sound arena behind one singleton holder each.
//
// Thread rules: built and cleared by the application object; remaps on the
// update thread.
#pragma once
#include <cstdint>

namespace Sound {

// One table row: the third word is 0 in every row and never read.
struct LanguageRow {
    int32_t key;
    int32_t value;
    int32_t unused;
};

// Rows of the three tables as shipped.
constexpr int32_t kBgmLanguageRows = 223;
constexpr int32_t kVoiceLanguageRows = 917;
constexpr int32_t kSeBankLanguageRows = 54;

const LanguageRow* GetBgmLanguageRows();
const LanguageRow* GetVoiceLanguageRows();
const LanguageRow* GetSeBankLanguageRows();

void BuildLanguageTables();
void ClearLanguageTables();
// Keys in each built map (0 when it is not built).
int32_t CountBgmLanguageKeys();
int32_t CountVoiceLanguageKeys();
int32_t CountSeBankLanguageKeys();

// The mapped value when the voice language is the second one and the table
// holds the id; otherwise the id unchanged.
int32_t RemapBgmId(int32_t id);
int32_t RemapVoiceId(int32_t id);
int32_t RemapSeBankFile(int32_t fileIndex);

}  // namespace Sound
