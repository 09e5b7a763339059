#include "character/character_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/character/character_param_writer.h"
#include "support/seed_corpus.h"

namespace {

using namespace Character;

// Every type name but the ones left out, record number = type id.
testsupport::CharacterParamSpec TypesExcept(std::vector<uint32_t> missing)
{
    testsupport::CharacterParamSpec spec;
    for (uint32_t type = 0; type < kCharacterTypeCount; ++type)
        if (std::find(missing.begin(), missing.end(), type) == missing.end())
            spec.names.emplace_back(GetCharacterTypeName(type, nullptr), type);
    spec.recordCount = kCharacterTypeCount;
    return spec;
}

// Keeps the file alive while bound and unbinds at the end.
struct BoundFile {
    std::vector<uint8_t> bytes;
    bool bound;
    explicit BoundFile(std::vector<uint8_t> file) : bytes(std::move(file))
    {
        bound = BindCharacterParamTable(bytes.data(), bytes.size());
    }
    ~BoundFile() { UnbindCharacterParamTable(); }
};

TEST(CharacterTypes, NamesAreFoundExactly)
{
    struct Case {
        const char* name;
        uint32_t type;
    };
    const Case cases[] = {{"ZAVURO", 5},   {"DUMMY", 0},       {"dummy", kNoCharacterType}, {"", kNoCharacterType},
                          {"TORIKO", 30},  {"TORIKO_EX", 35},  {"TORIK", kNoCharacterType},
                          {"DAZORI", 79},  {"ZZZ", kNoCharacterType}, {"AAA", kNoCharacterType}};
    for (const Case& c : cases)
        EXPECT_EQ(FindCharacterTypeByName(c.name, std::strlen(c.name)), c.type) << c.name;
    for (uint32_t type = 0; type < kCharacterTypeCount; ++type) {
        size_t length = 0;
        const char* name = GetCharacterTypeName(type, &length);
        EXPECT_EQ(length, std::strlen(name));
        EXPECT_EQ(FindCharacterTypeByName(name, length), type) << name;
    }
}

TEST(CharacterTypes, ParameterRecordsFollowTheBinding)
{
    UnbindCharacterParamTable();
    for (uint32_t type = 0; type < kCharacterTypeCount; ++type)
        ASSERT_EQ(GetCharacterParam(type), nullptr) << type;
    BoundFile file(testsupport::BuildCharacterParamFile(TypesExcept({79})));
    ASSERT_TRUE(file.bound);
    EXPECT_EQ(GetCharacterParam(79), nullptr);  // no "DAZORI" record
    ASSERT_NE(GetCharacterParam(0), nullptr);
    EXPECT_EQ(GetCharacterParam(0)[0], 1);
    ASSERT_NE(GetCharacterParam(5), nullptr);
    EXPECT_EQ(GetCharacterParam(5)[111], 6);
    EXPECT_EQ(GetCharacterParam(80), nullptr);
}

TEST(CharacterTypes, BadFilesBindNothingOrReadAsNoRecord)
{
    // Null, empty and foreign images bind nothing.
    EXPECT_FALSE(BindCharacterParamTable(nullptr, 0));
    std::vector<uint8_t> garbage(64, 0x5A);
    EXPECT_FALSE(BindCharacterParamTable(garbage.data(), garbage.size()));
    testsupport::CharacterParamSpec empty;
    empty.slotCount = 0;
    std::vector<uint8_t> noEntries = testsupport::BuildCharacterParamFile(empty);
    EXPECT_FALSE(BindCharacterParamTable(noEntries.data(), noEntries.size()));
    EXPECT_EQ(GetCharacterParam(0), nullptr);

    // A record number past the record area, and a record cut short, read as none.
    testsupport::CharacterParamSpec spec = TypesExcept({});
    spec.names[3].second = 1000;
    std::vector<uint8_t> bytes = testsupport::BuildCharacterParamFile(spec);
    bytes.resize(bytes.size() - 50);  // the last record (type 79) is cut short
    BoundFile file(bytes);
    ASSERT_TRUE(file.bound);
    EXPECT_EQ(GetCharacterParam(3), nullptr);
    EXPECT_EQ(GetCharacterParam(79), nullptr);
    EXPECT_NE(GetCharacterParam(78), nullptr);

    // A record area beyond the image.
    std::vector<uint8_t> far = testsupport::BuildCharacterParamFile(TypesExcept({}));
    far[15] = 0x7F;
    BoundFile farFile(far);
    for (uint32_t type = 0; type < kCharacterTypeCount; ++type)
        EXPECT_EQ(GetCharacterParam(type), nullptr) << type;
}

TEST(CharacterTypes, PerTypeTables)
{
    struct Case {
        uint32_t type;
        int32_t message;
        int32_t ghost;
        uint32_t traits;
    };
    const Case cases[] = {
        {0, 0, -1, 0},           {1, 12200, -1, 0},          {16, 12230, -1, 0},     {19, 12200, -1, 0},
        {23, 12218, -1, 0},      {27, 12210, -1, 0},          {28, 12233, 216, 3},    {30, 12239, 218, 3},
        {35, 12254, 218, 3},     {41, 12272, -1, 3},          {60, 12329, 246, 3},    {61, 12329, -1, 3},
        {62, 12332, 247, 3},     {65, 12341, 250, 1},         {71, 12359, -1, 1},     {74, 12368, -1, 3},
        {75, 0, -1, 2},          {79, 0, -1, 3},              {80, 0, -1, 0},         {0xFFFFFFFF, 0, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetCharacterNameMessageId(c.type), c.message) << c.type;
        EXPECT_EQ(GetGhostEntryNumber(c.type), c.ghost) << c.type;
        EXPECT_EQ(HasGhostEntry(c.type), c.ghost != -1) << c.type;
        EXPECT_EQ(GetCharacterTraits(c.type), c.traits) << c.type;
    }
}

TEST(CharacterTypes, TargetPointsSkipEmptySlots)
{
    struct Case {
        uint32_t type;
        int32_t n;
        int32_t joint;
    };
    const Case cases[] = {{28, 3, 17}, {30, 3, 10}, {30, 4, -1}, {1, 0, 12}, {1, 1, -1}, {57, 5, 10}, {57, 6, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FindTargetPointJoint(c.type, c.n), c.joint) << c.type << "/" << c.n;
    EXPECT_EQ(GetKindOffset(0).y, 3.0f);
    EXPECT_EQ(GetKindOffset(1).y, 0.0f);
    EXPECT_EQ(GetKindOffset(1).w, 1.0f);
    EXPECT_EQ(GetKindOffset(9).y, 3.0f);
}

TEST(CharacterTypes, FuzzSeedsAreWhatTheWriterMakes)
{
    testsupport::SeedFiles seeds;
    seeds.emplace_back("all_types", testsupport::BuildCharacterParamFile(TypesExcept({})));
    testsupport::CharacterParamSpec few;
    few.names = {{"ZAVURO", 0}, {"DAZORI", 1}, {"DUMMY", 7}};
    few.recordCount = 2;
    few.slotCount = 5;
    seeds.emplace_back("few_types", testsupport::BuildCharacterParamFile(few));
    testsupport::CheckOrWriteSeedCorpus("character_param", seeds);
}

}  // namespace
