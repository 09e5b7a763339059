// The package path of a layout kind in a text language: one language folder
// per text language ("jp", "en", "fr", "ge", "tc", "sc"; any other value
// reads "jp"), and for the title (33), the prologue logo (39) and the sound
// track list (160) an English file chosen by the regional title variant.
//
// Thread rules: pure; any thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Layout {

// The root every layout package path starts from.
constexpr char kLayoutRoot[] = "RES:";

// The language folder of a text language ("jp" outside 0-5).
const char* GetLayoutLanguageFolder(int32_t textLanguage);

// Writes "RES:/layout/<folder>/<file>" for the kind; false (out left empty)
// for a kind outside 0-1051 or a buffer too small.
bool BuildLayoutPath(int32_t kind, int32_t textLanguage, bool regionalVariant, char* out, size_t capacity);

}  // namespace Layout
