#include "system/resource/file/file_data.h"

#include <gtest/gtest.h>

#include <string>

#include "../loader_fixture.h"

namespace {

using System::FileData;
using qmtest::LoaderFixture;

using FileDataTest = LoaderFixture;

TEST_F(FileDataTest, InitialisersTakeSizesAndBoundThePath)
{
    temp.Write("stage/a.bin", Pattern(300));
    const std::string longest = "RES:/" + std::string(System::kFileDataPathLength - 5, 'x');
    const std::string tooLong = longest + "y";
    struct Case {
        const char* what;
        std::string path;
        bool ranged;  // the second initialiser with offset 4 and size 32
        bool accepted;
        uint64_t size;
        int32_t result;
    };
    const Case cases[] = {
        {"existing file", "RES:/stage/a.bin", false, true, 300, System::kFileReadNone},
        {"missing file", "RES:/stage/none.bin", false, true, 0, System::kFileReadNone},
        {"range asks nothing", "RES:/stage/none.bin", true, true, 32, System::kFileReadNone},
        {"longest path", longest, false, true, 0, System::kFileReadNone},
        {"path one too long", tooLong, false, false, 0, System::kFileReadBadPath},
        {"ranged path too long", tooLong, true, false, 32, System::kFileReadBadPath},
    };
    for (const Case& c : cases) {
        FileData data;
        // Stale state from an earlier load must not survive.
        data.alignment = 4096;
        data.nulTerminate = true;
        data.offset = 9;
        const bool accepted = c.ranged ? data.Initialize(c.path.c_str(), 4, 32)
                                       : data.Initialize(c.path.c_str());
        EXPECT_EQ(accepted, c.accepted) << c.what;
        EXPECT_EQ(data.size, c.size) << c.what;
        EXPECT_EQ(data.GetReadResult(), c.result) << c.what;
        EXPECT_EQ(data.offset, c.ranged ? 4u : 0u) << c.what;
        EXPECT_EQ(data.alignment, System::kFileDataDefaultAlignment) << c.what;
        EXPECT_FALSE(data.nulTerminate) << c.what;
        EXPECT_EQ(data.kindWord, System::kFileDataKindWord) << c.what;
        EXPECT_EQ(data.path[System::kFileDataPathLength], '\0') << c.what;
        EXPECT_EQ(std::string(data.path), c.accepted ? c.path : std::string()) << c.what;
    }
    FileData none;
    EXPECT_FALSE(none.Initialize(nullptr));
    EXPECT_EQ(none.GetReadResult(), System::kFileReadBadPath);
}

}  // namespace
