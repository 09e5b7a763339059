#include "game/stage/stage_id.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/stage/stage_object.h"

namespace {

// Packs a name the way the stage table's ids were made (tests only).
Stage::StageID Pack(const char* characters, uint32_t number)
{
    uint32_t id = number;
    const size_t length = std::char_traits<char>::length(characters);
    for (size_t i = 5; i-- > 0;) {
        uint32_t digit = 0;
        if (i < length) {
            const char c = characters[i];
            digit = c >= 'A' && c <= 'Z' ? 1 + (c - 'A') : c >= '0' && c <= '9' ? 27 + (c - '0') : 37;
        }
        id = id * 38 + digit;
    }
    return id;
}

TEST(StageIdTest, IdsDecodeToTheirNames)
{
    struct Case {
        const char* what;
        Stage::StageID id;
        const char* name;
    };
    const Case cases[] = {
        {"a table row", 19210104, "BOCHI_00"},
        {"two-digit number", Pack("KOYAS", 20), "KOYAS_20"},
        {"number 0 keeps two zeros", Pack("ABCDE", 0), "ABCDE_00"},
        {"number below ten", Pack("ABCDE", 7), "ABCDE_07"},
        {"short name has no number", Pack("NGJ", 0), "NGJ"},
        {"underscore and digits as characters", Pack("A_9", 0), "A_9"},
        {"single character", 1, "A"},
    };
    for (const Case& c : cases) {
        char name[Stage::kStageNameBufferSize];
        std::memset(name, 0x7F, sizeof(name));
        EXPECT_TRUE(Stage::StageIdToName(c.id, name)) << c.what;
        EXPECT_STREQ(name, c.name) << c.what;
        EXPECT_EQ(static_cast<size_t>(name[Stage::kStageNameLengthByte]), std::strlen(c.name)) << c.what;
    }
}

TEST(StageIdTest, IdZeroIsNoName)
{
    char name[Stage::kStageNameBufferSize];
    std::memset(name, 'x', sizeof(name));
    EXPECT_FALSE(Stage::StageIdToName(0, name));
    EXPECT_STREQ(name, "");
    EXPECT_EQ(name[Stage::kStageNameLengthByte], 0);
}

TEST(StageIdTest, ObjectNamesDropThePrefixAndDoubledUnderscores)
{
    struct Case {
        const char* instance;
        bool ok;
        const char* name;
    };
    const Case cases[] = {
        {"set-SOBJ-BOCHI_00_door01_Instance1", true, "SOBJ_BOCHI_00_BOCHI_00_door01_Instance1"},
        {"SOBJ-BOCHI_00_door01_Instance1", true, "SOBJ_BOCHI_00_BOCHI_00_door01_Instance1"},
        {"set-SOBJ-_lamp__a___b", true, "SOBJ_BOCHI_00_lamp_a_b"},
        {"SOBJ-", true, "SOBJ_BOCHI_00_"},
        {"sobj-door", false, ""},
        {"set-SOB", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(Stage::MakeStageObjectName(19210104, c.instance, out), c.ok) << c.instance;
        EXPECT_EQ(out, c.name) << c.instance;
    }
    std::string out = "stale";
    EXPECT_FALSE(Stage::MakeStageObjectName(19210104, nullptr, out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(Stage::MakeStageObjectName(0, "SOBJ-door", out));
    EXPECT_EQ(out, "");
}

// A record names its stage by the last word of its key.
TEST(StageIdTest, RecordNamesTakeTheStageFromTheKeysLastWord)
{
    const uint32_t key[3] = {3u << 27, 7u, 19210104u};  // BOCHI_00
    const Stage::StageObjectRecord record{0x80000000u, 0, key, "set-SOBJ-BOCHI_00_door01_Instance1"};
    std::string out = "stale";
    EXPECT_TRUE(Stage::MakeStageObjectName(&record, out));
    EXPECT_EQ(out, "SOBJ_BOCHI_00_BOCHI_00_door01_Instance1");

    const uint32_t empty[1] = {0u};
    const Stage::StageObjectRecord noWords{0x80000000u, 0, empty, "SOBJ-door"};
    EXPECT_FALSE(Stage::MakeStageObjectName(&noWords, out));
    EXPECT_EQ(out, "");
    const Stage::StageObjectRecord noKey{0x80000000u, 0, nullptr, "SOBJ-door"};
    out = "stale";
    EXPECT_FALSE(Stage::MakeStageObjectName(&noKey, out));
    EXPECT_FALSE(Stage::MakeStageObjectName(static_cast<const Stage::StageObjectRecord*>(nullptr), out));
    EXPECT_EQ(out, "");
}

}  // namespace
