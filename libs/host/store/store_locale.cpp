#include "host/store/store_locale.h"

#include <string_view>

namespace host::store {
namespace {

struct LocaleParts {
    std::string_view language;   // before '_', '.' or '@'
    std::string_view territory;  // after '_', up to '.' or '@'
};

LocaleParts Split(const char* locale)
{
    LocaleParts parts;
    if (locale == nullptr)
        return parts;
    const std::string_view text(locale);
    const size_t languageEnd = text.find_first_of("_.@");
    parts.language = text.substr(0, languageEnd);
    if (languageEnd != std::string_view::npos && text[languageEnd] == '_') {
        const std::string_view rest = text.substr(languageEnd + 1);
        parts.territory = rest.substr(0, rest.find_first_of(".@"));
    }
    return parts;
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

}  // namespace

const char* GameLanguageFromLocale(const char* locale)
{
    const LocaleParts parts = Split(locale);
    if (EqualsNoCase(parts.language, "ja"))
        return "japanese";
    if (EqualsNoCase(parts.language, "fr"))
        return "french";
    if (EqualsNoCase(parts.language, "de"))
        return "german";
    if (EqualsNoCase(parts.language, "zh")) {
        // Traditional characters are the written standard of these three.
        if (EqualsNoCase(parts.territory, "TW") || EqualsNoCase(parts.territory, "HK") ||
            EqualsNoCase(parts.territory, "MO"))
            return "tchinese";
        return "schinese";
    }
    return kDefaultGameLanguage;
}

bool CountryFromLocale(const char* locale, char country[3])
{
    if (country == nullptr)
        return false;
    country[0] = '\0';
    const LocaleParts parts = Split(locale);
    if (parts.territory.size() != 2 || !IsLetter(parts.territory[0]) ||
        !IsLetter(parts.territory[1]))
        return false;
    for (int i = 0; i < 2; ++i) {
        const char c = parts.territory[static_cast<size_t>(i)];
        country[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    country[2] = '\0';
    return true;
}

}  // namespace host::store
