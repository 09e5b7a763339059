// The cloth parameter file: sets by name, records by part, the dry-wet
// blend, and files whose offsets point outside them.
#include "graphics/model/cloth_parameter_set_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/cloth/part/cloth_parameters.h"
#include "support/character/cloth_parameter_file_writer.h"

namespace {

using Graphics::ClothParameterSetFile;
using testsupport::BuildClothParameterFile;
using testsupport::ClothParameterFileLayout;
using testsupport::ClothParameterSetSpec;
using testsupport::ClothPartRecordSpec;

ClothPartRecordSpec Record(float base, uint8_t flags)
{
    ClothPartRecordSpec r;
    for (int i = 0; i < 19; ++i)
        r.floats[i] = base + static_cast<float>(i);
    r.bytes[0] = flags;
    r.bytes[1] = static_cast<uint8_t>(flags + 1);
    r.bytes[2] = static_cast<uint8_t>(flags + 2);
    return r;
}

std::vector<ClothParameterSetSpec> DryAndWet()
{
    return {{"skirt", {Record(0.0f, 10), Record(100.0f, 20)}}, {"skirt_wet", {Record(10.0f, 30)}}};
}

TEST(ClothParameterSetFile, SetsByNameRecordsByPartAndTheBlend)
{
    const std::vector<uint8_t> bytes = BuildClothParameterFile(DryAndWet());
    const ClothParameterSetFile file(bytes.data(), bytes.size());
    ASSERT_EQ(file.GetSetCount(), 2u);
    const int64_t dry = file.FindSet("skirt", 5);
    const int64_t wet = file.FindSet("skirt_wet", 9);
    EXPECT_EQ(dry, 0);
    EXPECT_EQ(wet, 1);
    EXPECT_EQ(file.FindSet("coat", 4), -1);
    EXPECT_NE(file.GetRecord(dry, 1), nullptr);
    EXPECT_EQ(file.GetRecord(wet, 1), nullptr) << "past the set's records";
    EXPECT_EQ(file.GetRecord(2, 0), nullptr) << "past the sets";

    struct Case {
        float w;
        uint8_t flags;
    };
    for (const Case& c : {Case{0.25f, 10}, Case{0.5f, 30}, Case{1.0f, 30}}) {
        SCOPED_TRACE(c.w);
        qmgl::ClothParameters out;
        out.windAttenuation = 9.0f;
        ASSERT_TRUE(ClothParameterSetFile::Blend(file.GetRecord(dry, 0), file.GetRecord(wet, 0), c.w, &out));
        EXPECT_FLOAT_EQ(out.gravityScale, 10.0f * c.w);
        EXPECT_FLOAT_EQ(out.windNoiseScale, 18.0f + 10.0f * c.w);
        EXPECT_EQ(out.neighbourPull, c.flags);
        EXPECT_EQ(out.constraintIterations, c.flags + 2);
        EXPECT_EQ(out.windAttenuation, 0.0f) << "the rest is zero";
    }
    qmgl::ClothParameters untouched;
    untouched.gravityScale = 4.0f;
    EXPECT_FALSE(ClothParameterSetFile::Blend(file.GetRecord(dry, 1), file.GetRecord(wet, 1), 0.5f, &untouched));
    EXPECT_EQ(untouched.gravityScale, 4.0f);
}

TEST(ClothParameterSetFile, OffsetsAndCountsOutsideTheFileGiveNoSetOrRecord)
{
    ClothParameterFileLayout layout;
    const std::vector<uint8_t> good = BuildClothParameterFile(DryAndWet(), &layout);
    struct Case {
        const char* what;
        uint64_t at;
        uint32_t value;
        bool names;   // the names still resolve
        bool record;  // record 0 of set 0 still reads
    };
    const uint32_t far = static_cast<uint32_t>(good.size());
    const Case cases[] = {
        {"set count past the file", 20, 0x40000000u, true, false},
        {"set table past the file", 32, far, true, false},
        {"name table past the file", 40, far + 100, false, true},
        {"set offset past the file", layout.setTable, far - 8, true, false},
        {"record count past the file", layout.sets[0] + 20, 0x7FFFFFFFu, true, false},
        {"record table past the file", layout.sets[0] + 32, far, true, false},
        {"record past the file", layout.sets[0] + 48, far, true, false},
        {"set offset 0", layout.setTable, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        testsupport::PutWord(bytes, c.at, c.value);
        const ClothParameterSetFile file(bytes.data(), bytes.size());
        EXPECT_EQ(file.FindSet("skirt", 5) == 0, c.names);
        EXPECT_EQ(file.GetRecord(0, 0) != nullptr, c.record);
    }
    // Every truncation: whatever is read lies inside what is left.
    for (size_t size = 0; size < good.size(); ++size) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        const ClothParameterSetFile file(cut.data(), cut.size());
        for (int64_t set = 0; set < 2; ++set) {
            for (int64_t index = 0; index < 2; ++index) {
                const uint8_t* record = file.GetRecord(set, index);
                if (record != nullptr) {
                    EXPECT_LE(static_cast<uint64_t>(record - cut.data()) + ClothParameterSetFile::kRecordBytes,
                              cut.size());
                }
            }
        }
        (void)file.FindSet("skirt_wet", 9);
    }
}

}  // namespace
