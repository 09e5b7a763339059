#include "sound/se/se_resource_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "sound/se/se_bank_resource.h"
#include "sound/sound_aliases.h"
#include "system/loadset/character_load_set.h"
#include "system/loadset/load_set_stored_rows.h"
#include "../sound_rig.h"

namespace soundtest {
namespace {

class SeResourceManagerTest : public SoundFixture {
protected:
    void TearDown() override
    {
        Sound::LinkSoundSystem(Banks(), nullptr);
        for (Sound::SeBankResource* bank : made)
            bank->DestroyNow();
        SoundFixture::TearDown();
    }
    // A bank resource that is never loaded (no parts): an owner key.
    Sound::SeBankResource* Owner()
    {
        made.push_back(System::NewResource<Sound::SeBankResource>("RES:/sound/se/none.sed", System::get_se_bank_allocator()));
        return made.back();
    }
    std::vector<Sound::SeBankResource*> made;
};

TEST_F(SeResourceManagerTest, AnIdResolvesToItsBankRowAndCue)
{
    ASSERT_TRUE(Boot());
    struct Case {
        int32_t id;
        bool resolves;
        int32_t row;
        int32_t index;
    };
    const Case cases[] = {
        {25612, true, 4, 12}, {0, true, 0, 0}, {3 * 128 + 127, true, 3, 127}, {2 * 128 + 5, true, 2, 5},
        {5 * 128, false, -1, -1}, {-1, false, -1, -1}, {Sound::kSeMaxId + 1, false, -1, -1},
    };
    for (const Case& c : cases) {
        int32_t row = -1, slot = -1, index = -1;
        EXPECT_EQ(Banks()->ResolveSeId(c.id, &row, &slot, &index), c.resolves) << c.id;
        if (c.resolves) {
            EXPECT_EQ(row, c.row) << c.id;
            EXPECT_EQ(slot, 0) << c.id;
            EXPECT_EQ(index, c.index) << c.id;
        }
    }
    EXPECT_TRUE(Sound::AreSystemSeBanksLoaded());
}

TEST_F(SeResourceManagerTest, CharacterBanksTakeRowsSevenToTwentySix)
{
    Sound::SeResourceManager* banks = Banks();
    for (int n = 0; n < 20; ++n)
        ASSERT_TRUE(banks->RegisterLoadSetBank(Sound::GetLoadSetBankIndexAt(40 + n), Owner())) << n;
    EXPECT_FALSE(banks->RegisterLoadSetBank(Sound::GetLoadSetBankIndexAt(60), Owner())) << "a 21st bank gets no row";
    EXPECT_EQ(banks->GetRegisteredCount(), 20);
    int32_t row = -1, slot = -1;
    ASSERT_TRUE(banks->FindBank(Sound::GetLoadSetBankAt(40), &row, &slot));
    EXPECT_EQ(row, 7);
    ASSERT_TRUE(banks->FindBank(Sound::GetLoadSetBankAt(59), &row, &slot));
    EXPECT_EQ(row, 26);
    // A freed row is the next one taken.
    EXPECT_TRUE(banks->UnregisterLoadSetBank(Sound::GetLoadSetBankIndexAt(45), made[5]));
    Sound::SeBankResource* later = Owner();
    ASSERT_TRUE(banks->RegisterLoadSetBank(2970, later));
    int32_t bank = -1;
    ASSERT_TRUE(banks->FindOwnerBank(later, &bank, &row, &slot));
    EXPECT_EQ(bank, 800);
    EXPECT_EQ(row, 12);
    // An index missing from the table registers bank -1, which nothing reaches.
    EXPECT_EQ(Sound::GetLoadSetBank(12345), -1);
}

TEST_F(SeResourceManagerTest, AMissionBankWaitsForItsRowToBeFree)
{
    Sound::SeResourceManager* banks = Banks();
    Sound::SeBankResource* first = Owner();
    Sound::SeBankResource* second = Owner();
    ASSERT_TRUE(banks->RegisterLoadSetBankAt(6, 0, 3044, first));
    EXPECT_FALSE(banks->RegisterLoadSetBankAt(6, 0, 3045, second));
    EXPECT_EQ(banks->FindBank(6, 0), first);
    EXPECT_EQ(banks->FindBankFileIndex(6, 0), 3044);
    EXPECT_TRUE(banks->UnregisterAt(6, 0));
    EXPECT_FALSE(banks->UnregisterAt(6, 0));
    ASSERT_TRUE(banks->RegisterLoadSetBankAt(6, 0, 3045, second));
    int32_t row = -1, slot = -1;
    ASSERT_TRUE(banks->FindBank(1410, &row, &slot));
    EXPECT_EQ(row, 6);
    // RegisterBankAt replaces what holds the position.
    ASSERT_TRUE(banks->RegisterBankAt(6, 0, 1420, first));
    EXPECT_FALSE(banks->FindBank(1410, &row, &slot));
    EXPECT_FALSE(banks->RegisterBankAtIfFree(6, 0, 1430, second));
}

TEST_F(SeResourceManagerTest, ReleasingASetFreesItsRowOnlyWhenItHoldsOne)
{
    Sound::SeResourceManager* banks = Banks();
    Sound::SeBankResource* zone = Owner();
    ASSERT_TRUE(banks->RegisterBankAt(Sound::kZoneBankRow, 0, 1500, zone));
    EXPECT_TRUE(banks->ReleaseSet(Sound::kZoneBankRow, 0));
    int32_t row = -1, slot = -1;
    EXPECT_FALSE(banks->FindBank(1500, &row, &slot));
    EXPECT_FALSE(banks->ReleaseSet(Sound::kZoneBankRow, 0)) << "nothing left to release";
    EXPECT_FALSE(banks->ReleaseSet(6, 0));
}

TEST_F(SeResourceManagerTest, FindBankTakesTheOlderRegistrationAndOwnersTheirOwnRow)
{
    Sound::SeResourceManager* banks = Banks();
    Sound::SeBankResource* older = Owner();
    Sound::SeBankResource* newer = Owner();
    ASSERT_TRUE(banks->RegisterLoadSetBank(2970, older));
    ASSERT_TRUE(banks->RegisterLoadSetBank(2970, newer));
    int32_t row = -1, slot = -1, bank = -1;
    ASSERT_TRUE(banks->FindBank(800, &row, &slot));
    EXPECT_EQ(row, 7);
    ASSERT_TRUE(banks->FindOwnerBank(newer, &bank, &row, &slot));
    EXPECT_EQ(row, 8);
    EXPECT_EQ(bank, 800);
    EXPECT_FALSE(banks->FindOwnerBank(nullptr, &bank, &row, &slot));
    EXPECT_FALSE(banks->FindBank(-1, &row, &slot));
    // Unregistering through an owner that is not registered falls back to the bank.
    EXPECT_TRUE(banks->UnregisterLoadSetBank(2970, Owner()));
    EXPECT_EQ(banks->GetRegisteredCount(), 1);
    EXPECT_TRUE(banks->FindOwnerBank(newer, &bank, &row, &slot)) << "the older one went";
}

TEST_F(SeResourceManagerTest, AnOwnersBankIsPlayedFromItsOwnRow)
{
    ASSERT_TRUE(Boot());
    // Two loaded copies of one character bank, told apart by their owners.
    temp.Write("sound/se/ch_a.sed", testsupport::BuildSedFile(RigBank(7000)).bytes);
    temp.Write("sound/se/ch_b.sed", testsupport::BuildSedFile(RigBank(9000)).bytes);
    auto* a = System::NewResource<Sound::SeBankResource>("RES:/sound/se/ch_a.sed", System::get_se_bank_allocator());
    auto* b = System::NewResource<Sound::SeBankResource>("RES:/sound/se/ch_b.sed", System::get_se_bank_allocator());
    made.push_back(a);
    made.push_back(b);
    first->Queue(a);
    first->Queue(b);
    LoadAll();
    ASSERT_NE(a->data, nullptr);
    ASSERT_NE(b->data, nullptr);
    ASSERT_TRUE(Banks()->RegisterLoadSetBank(2970, a));
    ASSERT_TRUE(Banks()->RegisterLoadSetBank(2970, b));
    const void* owners[] = {b};
    Sound::SeOwnerList list{owners, 1};
    Sound::SePlayParam param;
    Sound::SeManager::PlayResult played;
    ASSERT_TRUE(Effects()->Play2D(800 * 128 + 3, param, &played, &list));
    Mix(1);
    qmsl::QmslVoiceInfo info;
    ASSERT_EQ(Effects()->GetPool()->GetVoiceInfo(static_cast<uint32_t>(played.handle), &info), 0);
    EXPECT_EQ(info.row, 8) << "the owner's row, not the older registration";
    ASSERT_TRUE(Effects()->Play2D(800 * 128 + 4, param, &played, nullptr));
    Mix(1);
    ASSERT_EQ(Effects()->GetPool()->GetVoiceInfo(static_cast<uint32_t>(played.handle), &info), 0);
    EXPECT_EQ(info.row, 7);
    // Detaching unregisters everything and lets the resident banks go.
    Sound::LinkSoundSystem(Banks(), nullptr);
    EXPECT_EQ(Banks()->GetRegisteredCount(), 0);
    EXPECT_EQ(Banks()->GetResidentState(0), 0);
}

// A character's banks are registered under the bank numbers of their file
// records (what the character set's publish hands over), so the game's own
// rows must name records that have one: KAGOME's set the banks of its
// ambient loop and its sounds, the companion's her voices' bank. A record
// of no bank number registers as none, and then none of the character's
// sounds resolves.
TEST_F(SeResourceManagerTest, TheStoredCharacterSetsBanksResolveTheirCharactersSounds)
{
    const System::LoadSetRow* rows = System::GetStoredLoadSetRows();
    struct Case {
        const char* name;
        int32_t set;
        int32_t position;
        int32_t id;  // a sound the character asks for
    };
    const Case cases[] = {
        {"KAGOME's ambient loop", 590, CharacterLoadSet::kSeBank, 640 * 128},
        {"KAGOME's shot hit", 590, CharacterLoadSet::kSecondSeBank, 650 * 128},
        {"the companion's voice", 508, CharacterLoadSet::kSecondSeBank, 1280 * 128 + 9},
        {"VOZI's voice", 480, CharacterLoadSet::kSecondSeBank, 1280 * 128 + 9},
    };
    for (const Case& c : cases) {
        Sound::SeResourceManager* banks = Banks();
        const int32_t file = rows[c.set].files[c.position];
        ASSERT_TRUE(banks->RegisterBank(file, Owner())) << c.name << ": file " << file;
        int32_t row = -1, slot = -1, index = -1;
        EXPECT_TRUE(banks->ResolveSeId(c.id, &row, &slot, &index)) << c.name << ": file " << file;
        banks->UnregisterBank(file, made.back());
    }
}

}  // namespace
}  // namespace soundtest
