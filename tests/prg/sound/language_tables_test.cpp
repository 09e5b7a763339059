// The voice-language id tables: the identity under the first language, the
// shipped rows under the second, and the option word derived on first use.
#include "sound/language_tables.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/platform/platform.h"
#include "system/singleton_ptr.h"
#include "character/option/option_manager.h"
#include "sound_rig.h"

namespace soundtest {
namespace {

class LanguageTablesTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        Sound::BuildLanguageTables();
    }
    void TearDown() override
    {
        Sound::ClearLanguageTables();
        Menu::OptionManager::GetInstance()->SetVoiceLanguage(0xFFFF);
        SoundFixture::TearDown();
    }
    static void SetLanguage(uint16_t language)
    {
        Menu::OptionManager::GetInstance()->SetVoiceLanguage(language);
    }
};

struct RemapCase {
    const char* name;
    int32_t (*remap)(int32_t);
    int32_t id;
    int32_t second;  // under the second language
};

const RemapCase kCases[] = {
    {"bgm 5", &Sound::RemapBgmId, 5, 205},
    {"bgm 42", &Sound::RemapBgmId, 42, 42},
    {"bgm 1666", &Sound::RemapBgmId, 1666, 1866},
    {"bgm 1257", &Sound::RemapBgmId, 1257, 1257},
    {"voice 13", &Sound::RemapVoiceId, 13, 421},
    {"voice 12", &Sound::RemapVoiceId, 12, 12},
    {"voice 419", &Sound::RemapVoiceId, 419, 827},
    {"voice 1093", &Sound::RemapVoiceId, 1093, 2029},
    {"voice 1095", &Sound::RemapVoiceId, 1095, 2030},
    {"voice 1080", &Sound::RemapVoiceId, 1080, 1080},
    {"voice 1515", &Sound::RemapVoiceId, 1515, 2028},
    {"voice 1516", &Sound::RemapVoiceId, 1516, 1516},
    {"bank 3038", &Sound::RemapSeBankFile, 3038, 3039},
    {"bank 2915", &Sound::RemapSeBankFile, 2915, 2915},
    {"bank 2923", &Sound::RemapSeBankFile, 2923, 2924},
};

TEST_F(LanguageTablesTest, FirstLanguageIsTheIdentityAndTheSecondMaps)
{
    SetLanguage(0);
    for (const RemapCase& c : kCases)
        EXPECT_EQ(c.remap(c.id), c.id) << c.name;
    SetLanguage(1);
    for (const RemapCase& c : kCases)
        EXPECT_EQ(c.remap(c.id), c.second) << c.name;
    EXPECT_EQ(Sound::GetSeBankFileIndex(3038), 3039);
    // Without the tables every id stands.
    Sound::ClearLanguageTables();
    EXPECT_EQ(Sound::RemapBgmId(5), 5);
    EXPECT_EQ(Sound::CountBgmLanguageKeys(), 0);
}

TEST_F(LanguageTablesTest, TablesHoldTheirRowsAndTheRepeatedKeyKeepsItsFirstValue)
{
    EXPECT_EQ(Sound::CountBgmLanguageKeys(), 223);
    EXPECT_EQ(Sound::CountVoiceLanguageKeys(), 917);
    EXPECT_EQ(Sound::CountSeBankLanguageKeys(), 53);
    const Sound::LanguageRow* banks = Sound::GetSeBankLanguageRows();
    EXPECT_EQ(banks[46].key, 3038);
    EXPECT_EQ(banks[47].key, 3038);
    EXPECT_EQ(banks[Sound::kSeBankLanguageRows - 1].key, 3066);
    // Every voice value lies in the second-language ranges of its pack.
    const Sound::LanguageRow* voices = Sound::GetVoiceLanguageRows();
    for (int32_t i = 0; i < Sound::kVoiceLanguageRows; ++i) {
        const Sound::LanguageRow& row = voices[i];
        EXPECT_EQ(row.unused, 0);
        const bool packZero = row.key < 1000;
        const bool shared = !packZero && row.value == row.key;
        const bool inRange = packZero ? row.value >= 421 && row.value <= 827
                                      : row.value >= 1519 && row.value <= 2030;
        EXPECT_TRUE(shared || inRange) << row.key;
    }
    // A second build starts from empty maps.
    Sound::BuildLanguageTables();
    EXPECT_EQ(Sound::CountSeBankLanguageKeys(), 53);
}

TEST_F(LanguageTablesTest, UnsetVoiceLanguageIsDerivedOnceFromThePlatform)
{
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    options->SetVoiceLanguage(0xFFFF);
    // With no platform language it reads 0 and stays unset.
    const char* name = System::GetGameLanguage();
    const uint16_t derived = name == nullptr || std::strcmp(name, "japanese") == 0 ? 0 : 1;
    EXPECT_EQ(options->GetVoiceLanguage(), derived);
    EXPECT_EQ(options->GetRecord().voiceLanguage, name == nullptr ? 0xFFFF : derived);
    options->SetVoiceLanguage(7);  // any set word other than 0 is the second language
    EXPECT_EQ(options->GetVoiceLanguage(), 1);
}

}  // namespace
}  // namespace soundtest
