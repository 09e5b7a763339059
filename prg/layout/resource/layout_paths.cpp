#include "layout/resource/layout_paths.h"

#include <cstdio>

#include "layout/layout_kinds.h"

namespace Layout {
namespace {

enum TextLanguage : int32_t { kJapanese = 0, kEnglish = 1, kFrench = 2, kGerman = 3, kTraditional = 4, kSimplified = 5 };

constexpr const char* kLanguageFolders[] = {"jp", "en", "fr", "ge", "tc", "sc"};
constexpr int32_t kLanguageFolderCount = 6;

constexpr int32_t kTitleKind = 33;
constexpr int32_t kPrologueLogoKind = 39;
constexpr int32_t kTrackListKind = 160;

// The kinds whose files differ by edition. The title and the logo have an
// "_eu" form in every European folder and a plain one elsewhere; the track
// list has an "_eu" form only in English.
struct EditionFile {
    int32_t kind;
    const char* stem;
    bool europeanFoldersOnly;  // false: only English has two forms
};
constexpr EditionFile kEditionFiles[] = {
    {kTitleKind, "title_layout", true},
    {kPrologueLogoKind, "prologue_logo_layout", true},
    {kTrackListKind, "dab_tracklist", false},
};

// The suffix of an edition file in a folder: "_us"/"_eu" or "" (plain).
const char* EditionSuffix(const EditionFile& file, int32_t language, bool regional)
{
    if (language == kEnglish) {
        if (file.europeanFoldersOnly)
            return regional ? "_us" : "_eu";
        return regional ? "" : "_eu";
    }
    if (file.europeanFoldersOnly && (language == kFrench || language == kGerman))
        return "_eu";
    return "";
}

bool Finish(int written, char* out, size_t capacity)
{
    if (written < 0 || static_cast<size_t>(written) >= capacity) {
        out[0] = '\0';
        return false;
    }
    return true;
}

}  // namespace

const char* GetLayoutLanguageFolder(int32_t textLanguage)
{
    if (textLanguage < 0 || textLanguage >= kLanguageFolderCount)
        textLanguage = kJapanese;
    return kLanguageFolders[textLanguage];
}

bool BuildLayoutPath(int32_t kind, int32_t textLanguage, bool regionalVariant, char* out, size_t capacity)
{
    if (out == nullptr || capacity == 0)
        return false;
    out[0] = '\0';
    if (kind < 0 || kind >= kLayoutKindCount)
        return false;
    if (textLanguage < 0 || textLanguage >= kLanguageFolderCount)
        textLanguage = kJapanese;
    const char* folder = kLanguageFolders[textLanguage];
    for (const EditionFile& file : kEditionFiles) {
        if (file.kind != kind)
            continue;
        const char* suffix = EditionSuffix(file, textLanguage, regionalVariant);
        return Finish(std::snprintf(out, capacity, "%s/layout/%s/%s%s.qscl", kLayoutRoot, folder, file.stem, suffix),
                      out, capacity);
    }
    char name[128];
    if (!GetLayoutKindFile(kind, name, sizeof(name)))
        return false;
    return Finish(std::snprintf(out, capacity, "%s/layout/%s/%s", kLayoutRoot, folder, name), out, capacity);
}

}  // namespace Layout
