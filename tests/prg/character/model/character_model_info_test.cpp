#include "character/model/character_model_info.h"

#include <gtest/gtest.h>

#include <cstring>

#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "character/character_types.h"
#include "support/arena_scope.h"
#include "support/name_table_writer.h"
#include "prg/system/loader_fixture.h"

namespace {

using Character::CharacterModelInfo;

int32_t TypeNamed(const char* name)
{
    return static_cast<int32_t>(Character::FindCharacterTypeByName(name, std::strlen(name)));
}

std::string Joined(const std::vector<std::string>* parts)
{
    if (parts == nullptr)
        return "-";
    std::string out;
    for (const std::string& part : *parts)
        out += (out.empty() ? "" : ",") + part;
    return out;
}

TEST(CharacterModelInfo, DocumentsAndThePartsEachHides)
{
    testsupport::ArenaScope arenas;
    struct Case {
        const char* name;
        const char* xml;
        const char* kagome;  // "-": no list
        const char* diz;
    };
    const Case cases[] = {
        {"version 0.09 is too old",
         "<M version=\"0.09\"><Character name=\"KAGOME\"><Invisible name=\"a\"/></Character></M>", "-", "-"},
        {"version 0.1 is used",
         "<M version=\"0.1\"><Character name=\"KAGOME\"><Invisible name=\"a\"/><Invisible name=\"b\"/></Character></M>",
         "a,b", "-"},
        {"no version", "<M><Character name=\"KAGOME\"><Invisible name=\"a\"/></Character></M>", "-", "-"},
        {"lower-case kagome is no type and ends the list before it",
         "<M version=\"1.0\"><Character name=\"DIZ\"><Invisible name=\"d\"/></Character>"
         "<Character name=\"kagome\"><Invisible name=\"x\"/></Character></M>",
         "-", "d"},
        {"an Invisible before any Character",
         "<M version=\"1.0\"><Invisible name=\"x\"/><Character name=\"KAGOME\"/></M>", "", "-"},
        {"two DIZ: the second list",
         "<M version=\"1.0\"><Character name=\"DIZ\"><Invisible name=\"first\"/></Character>"
         "<Character name=\"DIZ\"><Invisible name=\"second\"/></Character></M>",
         "-", "second"},
        {"a nameless Invisible",
         "<M version=\"1.0\"><Character name=\"KAGOME\"><Invisible/><Invisible name=\"a\"/></Character></M>", "a",
         "-"},
        {"CharacterX and InvisibleY are other elements",
         "<M version=\"1.0\"><CharacterX name=\"DIZ\"><Invisible name=\"x\"/></CharacterX>"
         "<Character name=\"KAGOME\"><InvisibleY name=\"y\"/><Invisible name=\"a\"/></Character></M>",
         "a", "-"},
        {"a nameless Character keeps the list before it",
         "<M version=\"1.0\"><Character name=\"KAGOME\"><Invisible name=\"a\"/></Character>"
         "<Character><Invisible name=\"x\"/></Character><Invisible name=\"b\"/></M>",
         "a,b", "-"},
        {"text that does not parse", "<M version=\"1.0\"><Character name=\"KAGOME\">", "-", "-"},
    };
    const int32_t kagome = TypeNamed("KAGOME");
    const int32_t diz = TypeNamed("DIZ");
    ASSERT_GE(kagome, 0);
    ASSERT_LT(kagome, CharacterModelInfo::kTypeCount);
    ASSERT_GE(diz, 0);
    ASSERT_LT(diz, CharacterModelInfo::kTypeCount);
    for (const Case& c : cases) {
        CharacterModelInfo info;
        info.Parse(c.xml);
        EXPECT_EQ(Joined(info.GetHiddenParts(kagome)), c.kagome) << c.name;
        EXPECT_EQ(Joined(info.GetHiddenParts(diz)), c.diz) << c.name;
    }
}

class CharacterPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        testsupport::NameIndexWriter writer("parts", 7, true);
        writer.Add("ha", "t", 1).Add("cape", "", 2).Add("bag", "", 3).Add("far", "", 40);
        m_bytes = writer.Build();
        const uint64_t strings = writer.StringBlockOffset();
        m_data.partNames = qmx::data::NameIndexTable::FromData(m_bytes.data(), strings);
        m_data.partNameStrings = qmx::data::ByteRange{m_bytes.data() + strings, m_bytes.size() - strings};
        character = Character::CharacterManager::CreateCharacter(TypeNamed("KAGOME"), 1, 0);
        ASSERT_NE(character, nullptr);
        character->modelData = &m_data;
        character->partVisible.assign(3, 1);
    }
    void TearDown() override
    {
        Character::SetCharacterModelInfo(nullptr);
        Character::CharacterManager::Shutdown();
    }

    testsupport::ArenaScope m_arenas;
    std::vector<uint8_t> m_bytes;
    Character::CharacterModelData m_data;
    Character::CharacterObject* character = nullptr;
};

TEST_F(CharacterPartsTest, PartNumbersCountFromTheVariantAndStayWithinTheFlags)
{
    struct Case {
        const char* part;
        int64_t variant;
        int64_t expected;
    };
    const Case cases[] = {
        {"hat", 0, 0}, {"cape", 0, 1}, {"bag", 0, 2}, {"cape", 1, 0}, {"hat", 1, -1},
        // Past the three flags: no part, not a write past them.
        {"far", 0, -1}, {"far", 37, 2}, {"none", 0, -1},
    };
    for (const Case& c : cases) {
        character->modelVariant = c.variant;
        EXPECT_EQ(character->FindPartIndex(c.part, std::strlen(c.part)), c.expected) << c.part << " " << c.variant;
    }
    character->modelData = nullptr;
    EXPECT_EQ(character->FindPartIndex("hat", 3), -1);
}

TEST_F(CharacterPartsTest, TheTableHidesItsKnownPartsOnly)
{
    character->ApplyModelInfo();  // no table yet
    EXPECT_EQ(character->partVisible, (std::vector<uint8_t>{1, 1, 1}));

    CharacterModelInfo info;
    info.Parse("<M version=\"1.0\"><Character name=\"KAGOME\"><Invisible name=\"bag\"/>"
               "<Invisible name=\"missing\"/><Invisible name=\"far\"/><Invisible name=\"hat\"/></Character></M>");
    Character::SetCharacterModelInfo(&info);
    character->ApplyModelInfo();
    EXPECT_EQ(character->partVisible, (std::vector<uint8_t>{0, 1, 0}));
}

// The behaviour services reach parts by the same numbers: a part numbered
// past the flags is no part, so nothing is written past them.
TEST_F(CharacterPartsTest, PartsShowAndHideByNameWithinTheFlags)
{
    EXPECT_EQ(Character::SetPartVisible(character, "cape", false), 1);
    EXPECT_FALSE(Character::IsPartVisible(character, "cape"));
    EXPECT_TRUE(Character::IsPartVisible(character, "bag"));
    EXPECT_EQ(Character::SetPartVisible(character, "far", false), -1);
    EXPECT_EQ(Character::SetPartVisible(character, "none", false), -1);
    EXPECT_FALSE(Character::IsPartVisible(character, "far"));
    EXPECT_EQ(character->partVisible, (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(Character::SetPartVisible(character, "cape", true), 1);
    EXPECT_TRUE(Character::IsPartVisible(character, "cape"));
}


class CharacterModelInfoLoadTest : public qmtest::LoaderFixture {
protected:
    void TearDown() override
    {
        Character::ReleaseCharacterModelInfo();
        qmtest::LoaderFixture::TearDown();
    }
};

TEST_F(CharacterModelInfoLoadTest, TheBootFileBecomesTheHeldTableAndALoaderlessLoadKeepsIt)
{
    temp.Write("boot/character_model_info.xml",
               "<M version=\"1.0\"><Character name=\"KAGOME\"><Invisible name=\"veil\"/></Character></M>");
    const int32_t kagome = TypeNamed("KAGOME");

    Character::LoadCharacterModelInfo();
    EXPECT_EQ(Character::GetCharacterModelInfo(), nullptr) << "nothing before the parse step";
    LoadAll();
    const CharacterModelInfo* loaded = Character::GetCharacterModelInfo();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Joined(loaded->GetHiddenParts(kagome)), "veil");

    // Without a loader nothing is loaded and the held table stays.
    System::ResourceLoader::DestroyLoaders();
    Character::LoadCharacterModelInfo();
    EXPECT_EQ(Character::GetCharacterModelInfo(), loaded);

    Character::ReleaseCharacterModelInfo();
    EXPECT_EQ(Character::GetCharacterModelInfo(), nullptr);
}

}  // namespace
