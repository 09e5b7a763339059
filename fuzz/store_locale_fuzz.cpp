// The local store's reading of a locale name ("fr_CA.UTF-8") from LANG:
// whatever the text, the language is one the store knows, the country is
// two upper-case letters taken from the text's territory or nothing, and
// neither answer depends on the letters' case.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "host/store/store_locale.h"

namespace {

using fuzz::Check;

bool IsKnownLanguage(const char* language)
{
    const char* const known[] = {"japanese", "french", "german", "tchinese", "schinese",
                                 host::store::kDefaultGameLanguage};
    for (const char* name : known) {
        if (std::strcmp(language, name) == 0)
            return true;
    }
    return false;
}

std::string Swapped(const std::string& text)
{
    std::string swapped = text;
    for (char& c : swapped) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return swapped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string locale(reinterpret_cast<const char*>(data), size);
    const char* text = locale.c_str();
    const char* language = host::store::GameLanguageFromLocale(text);
    Check(IsKnownLanguage(language));
    char country[3] = {'x', 'x', 'x'};
    const bool hasCountry = host::store::CountryFromLocale(text, country);
    if (hasCountry) {
        Check(country[2] == '\0');
        for (int i = 0; i < 2; ++i)
            Check(country[i] >= 'A' && country[i] <= 'Z');
        // The territory follows the first '_' of the text.
        const char* underscore = std::strchr(text, '_');
        Check(underscore != nullptr && (underscore[1] & ~0x20) == country[0] &&
              (underscore[2] & ~0x20) == country[1]);
    } else {
        Check(country[0] == '\0');
    }

    const std::string swapped = Swapped(text);
    Check(std::strcmp(host::store::GameLanguageFromLocale(swapped.c_str()), language) == 0);
    char swappedCountry[3] = {};
    Check(host::store::CountryFromLocale(swapped.c_str(), swappedCountry) == hasCountry);
    Check(!hasCountry || std::strcmp(swappedCountry, country) == 0);
    return 0;
}
