#include "qmgl/effect/physics/physics_record_spans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using qmgl::PhysicsRecordFamily;
using qmgl::PhysicsRecordSpans;

TEST(PhysicsRecordSpansTest, RecordsStandAloneUnlessTheyShareBytes)
{
    // Records given as {offset, bytes, family} in one buffer, in any order.
    struct Record {
        uint32_t at;
        uint64_t bytes;
        PhysicsRecordFamily family;
    };
    constexpr auto kTorque = PhysicsRecordFamily::kTorque;
    constexpr auto kContributor = PhysicsRecordFamily::kForceContributor;
    struct Case {
        const char* name;
        std::vector<Record> records;
        bool standAlone;
    };
    const Case cases[] = {
        {"none", {}, true},
        {"side by side, out of order", {{64, 32, kTorque}, {0, 64, kTorque}, {96, 16, kContributor}}, true},
        {"one record linked twice", {{0, 32, kTorque}, {64, 32, kContributor}, {0, 32, kTorque}}, true},
        {"one start read as two families", {{0, 32, kTorque}, {0, 32, kContributor}}, false},
        {"the second starts inside the first", {{0, 32, kTorque}, {31, 8, kTorque}}, false},
        // Sorted by start, the middle record ends before the third begins,
        // but the first still reaches it.
        {"a long record over two later ones", {{0, 100, kTorque}, {10, 8, kTorque}, {40, 8, kTorque}}, false},
    };
    std::vector<uint8_t> buffer(256);
    for (const Case& c : cases) {
        PhysicsRecordSpans spans;
        for (const Record& r : c.records)
            ASSERT_TRUE(spans.Add(buffer.data() + r.at, r.bytes, r.family)) << c.name;
        EXPECT_EQ(spans.StandAlone(), c.standAlone) << c.name;
    }
}

TEST(PhysicsRecordSpansTest, AvoidsAndTheRecordLimit)
{
    std::vector<uint8_t> buffer(64);
    PhysicsRecordSpans spans;
    ASSERT_TRUE(spans.Add(buffer.data() + 16, 16, PhysicsRecordFamily::kMover));
    EXPECT_TRUE(spans.Avoids(buffer.data(), 16));
    EXPECT_TRUE(spans.Avoids(buffer.data() + 32, 16));
    EXPECT_FALSE(spans.Avoids(buffer.data() + 31, 1));
    EXPECT_FALSE(spans.Avoids(buffer.data(), 17));
    EXPECT_TRUE(spans.Avoids(buffer.data() + 20, 0));

    // A tree that reaches more records than the limit is refused, not grown.
    for (uint32_t i = 1; i < PhysicsRecordSpans::kMaxRecords; ++i)
        ASSERT_TRUE(spans.Add(buffer.data() + 16, 16, PhysicsRecordFamily::kMover));
    EXPECT_FALSE(spans.Add(buffer.data(), 8, PhysicsRecordFamily::kMover));
    EXPECT_EQ(spans.Records().size(), PhysicsRecordSpans::kMaxRecords);
}

}  // namespace
