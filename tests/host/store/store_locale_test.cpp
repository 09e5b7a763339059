#include "host/store/store_locale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StoreLocaleTest, LocaleGivesLanguageAndCountry)
{
    struct Case {
        const char* locale;
        const char* language;
        const char* country;  // "" when none
    };
    const Case cases[] = {
        {"ja_JP.UTF-8", "japanese", "JP"},
        {"fr_CA.UTF-8", "french", "CA"},
        {"de_AT", "german", "AT"},
        {"zh_TW.UTF-8", "tchinese", "TW"},
        {"zh_HK", "tchinese", "HK"},
        {"zh_CN.GB18030", "schinese", "CN"},
        {"zh", "schinese", ""},
        {"en_US.UTF-8", "english", "US"},
        {"es_mx.utf8", "english", "MX"},
        {"sr_RS@latin", "english", "RS"},
        {"C.UTF-8", "english", ""},
        {"POSIX", "english", ""},
        {"", "english", ""},
        {"en_USA.UTF-8", "english", ""},  // not a two-letter territory
        {"en_1A", "english", ""},
        {"jap_JP", "english", "JP"},      // only the exact language code counts
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(host::store::GameLanguageFromLocale(c.locale), c.language) << c.locale;
        char country[3] = {'x', 'x', 'x'};
        EXPECT_EQ(host::store::CountryFromLocale(c.locale, country), c.country[0] != '\0')
            << c.locale;
        EXPECT_STREQ(country, c.country) << c.locale;
    }
}

TEST(StoreLocaleTest, NoLocaleGivesTheDefaults)
{
    EXPECT_STREQ(host::store::GameLanguageFromLocale(nullptr), host::store::kDefaultGameLanguage);
    char country[3] = {'x', 'x', 'x'};
    EXPECT_FALSE(host::store::CountryFromLocale(nullptr, country));
    EXPECT_STREQ(country, "");
}

}  // namespace
