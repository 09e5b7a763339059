// The store's view of the user's locale, taken from a POSIX locale name such
// as "fr_CA.UTF-8": the game language by the names the store uses, and the
// user's country as two upper-case letters.
#pragma once

namespace host::store {

// The language used when the locale names none the store knows.
constexpr const char* kDefaultGameLanguage = "english";

// "japanese", "french", "german", "tchinese" (Chinese of Taiwan, Hong Kong
// and Macao), "schinese" (other Chinese) or kDefaultGameLanguage. Null or
// empty input gives the default.
const char* GameLanguageFromLocale(const char* locale);

// The locale's territory, upper-cased, into `country` (3 bytes with the 0).
// False, with `country` empty, when the locale has no two-letter territory.
bool CountryFromLocale(const char* locale, char country[3]);

}  // namespace host::store
