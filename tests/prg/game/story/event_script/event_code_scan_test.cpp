// The scans of one event's code for the story records it names.
#include <gtest/gtest.h>

#include <set>

#include "game/story/event_script/event_code_scan.h"
#include "support/game/event_script_assembler.h"

namespace {

using Game::Story::EventScript::CollectEventRecords;
using Game::Story::EventScript::EventRecordKind;
using ScanAsm = testsupport::EventScriptAssembler;

TEST(EventCodeScanTest, EachScanCollectsItsRecordsUpToTheFirstEnd)
{
    ScanAsm c;
    c.Op(ScanAsm::kIf);
    c.Test(9, {4}).Or().Test(10, {6}).Or().Test(43, {8}).Or().Test(44, {12});
    c.Op(ScanAsm::kEndIf);
    c.Op(328, {70, 71, 0, 0, 0});  // collision 70 of box 71
    c.Op(53);
    c.Op(ScanAsm::kNot);
    c.Op(55, {7, 4, 33});  // candidate in box 33
    c.Op(53);
    c.Op(55, {6, 4, 34});  // another candidate test: no box
    c.Op(127, {1, 20});
    c.Op(57, {1, 2, 3, 21});
    c.Op(59, {22, 5});
    c.Op(165, {23, 24});
    c.Op(ScanAsm::kEnd);
    c.Test(9, {99});
    c.Op(361, {98, 97});
    struct Case {
        EventRecordKind kind;
        std::set<int32_t> expected;
    };
    const Case cases[] = {
        {EventRecordKind::Box, {4, 33, 71}},
        {EventRecordKind::Cylinder, {6}},
        {EventRecordKind::Position, {8, 20, 21, 22, 23, 24}},
        {EventRecordKind::TouchId, {12}},
    };
    for (const Case& k : cases) {
        std::set<int32_t> found;
        CollectEventRecords(c.Bytes().data(), static_cast<uint32_t>(c.Size()), k.kind, &found);
        EXPECT_EQ(found, k.expected) << static_cast<int>(k.kind);
    }
}

// Without an end, the scan stops at the code's end or at the first
// instruction that does not fit.
TEST(EventCodeScanTest, ScanStopsAtTheCodeEnd)
{
    ScanAsm c;
    c.Test(10, {3});
    c.Word(18u | 5u << 16).Word(10).Word(4);
    std::set<int32_t> found;
    CollectEventRecords(c.Bytes().data(), static_cast<uint32_t>(c.Size()), EventRecordKind::Cylinder, &found);
    EXPECT_EQ(found, (std::set<int32_t>{3}));
}

}  // namespace
