// The world rows: item counts, collection entries and record table B.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_world.h"
#include "item/inventory/item_state.h"
#include "support/game/event_script_rig.h"
#include "support/game/spd_writer.h"
#include "support/log_capture.h"

namespace {

namespace es = Game::Story::EventScript;
using Item::ItemState;

void ResetWorldRowInventory()
{
    ItemState::ResetTables();
    System::SingletonPtr<ItemState>::Holder().Handle(System::SingletonInvalidateEvent{});
    System::SingletonPtr<Game::Player::FinderCustomizeManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

class WorldOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorldRowInventory(); }
    void TearDown() override { ResetWorldRowInventory(); }
    static ItemState& Items() { return *ItemState::GetInstance(); }
    static uint32_t Run(uint32_t opcode, const std::vector<int32_t>& operands)
    {
        testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
        return instruction.Run();
    }
};

TEST_F(WorldOpcodesTest, ItemRowsClampTheCount)
{
    struct Case {
        const char* name;
        int32_t start;
        uint32_t opcode;
        std::vector<int32_t> operands;
        int32_t expected;
    };
    const Case cases[] = {
        {"give 5 to 3", 3, es::kOpGiveItem, {0, 5}, 8},
        {"give past the maximum", 3, es::kOpGiveItem, {0, 500}, 99},
        {"take 2 of 3", 3, es::kOpTakeItem, {0, 2}, 1},
        {"take more than the count leaves 0", 3, es::kOpTakeItem, {0, 50}, 0},
        {"take the most negative amount gives the maximum", 3, es::kOpTakeItem, {0, INT32_MIN}, 99},
        {"clear", 3, es::kOpClearItem, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Items().SetItemCount(0, c.start);
        EXPECT_EQ(Run(c.opcode, c.operands), es::kResultAdvance);
        EXPECT_EQ(Items().GetItemCount(0), c.expected);
    }
    // A slot outside 0 .. 26 changes nothing and still goes on.
    EXPECT_EQ(Run(es::kOpGiveItem, {27, 5}), es::kResultAdvance);
    EXPECT_EQ(Run(es::kOpTakeItem, {-1, 5}), es::kResultAdvance);
}

// The item given with its message is an item taken, told in the log as the
// pickup tells it; a count the row keeps or lowers tells nothing.
TEST_F(WorldOpcodesTest, AnItemGivenWithItsMessageIsToldAsTaken)
{
    struct Case {
        const char* name;
        int32_t slot;
        int32_t start;
        int32_t expectedCount;
        std::vector<std::string> expectedLines;
    };
    const Case cases[] = {
        {"a slot without the item", 3, 0, 1, {"item: slot 3 taken, 1 more, 1 held"}},
        {"a slot holding one", 3, 1, 1, {}},
        {"a slot holding more is set to one", 3, 5, 1, {}},
        {"no such slot", 27, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorldRowInventory();
        Items().SetItemCount(c.slot, c.start);
        testsupport::LogCapture log;
        EXPECT_EQ(Run(es::kOpGetItemWithMessage, {c.slot, 0}), es::kResultAdvance);
        EXPECT_EQ(Items().GetItemCount(c.slot), c.expectedCount);
        EXPECT_EQ(log.LinesStartingWith("item: "), c.expectedLines);
    }
}

TEST_F(WorldOpcodesTest, RecordRowsSetTheObtainedMarksInRangeOnly)
{
    EXPECT_EQ(Run(es::kOpMarkCollected, {7}), es::kResultAdvance);
    EXPECT_TRUE(Items().IsCollectionObtained(7));
    EXPECT_EQ(Run(es::kOpMarkCollected, {ItemState::kCollectionCount}), es::kResultAdvance);

    EXPECT_EQ(Run(es::kOpObtainRecordB, {100}), es::kResultAdvance);
    EXPECT_TRUE(Items().IsMemoObtained(100));
    EXPECT_FALSE(Items().IsMemoObtained(99));
    EXPECT_EQ(Run(es::kOpObtainRecordB, {101}), es::kResultAdvance);
    EXPECT_EQ(Run(es::kOpWorldNoEffect, {}), es::kResultAdvance);
}

TEST_F(WorldOpcodesTest, EventCollisionRowsAddOnceAndRemove)
{
    Game::Story::DataManage* data = Game::Story::DataManage::GetInstance();
    data->Reset();
    testsupport::SpdWriter file;
    file.Header().Boxes({{11, 0, {}, {1, 1, 1}, {}}, {12, 0, {5, 5, 5}, {2, 2, 2}, {}}});
    ASSERT_TRUE(data->Parse(file.Bytes().data(), file.Bytes().size()));
    // A run's end that another test played leaves the control without its
    // map of event boxes until the events are reset, as a new run does.
    es::EventScriptControl* control = es::EventScriptControl::GetInstance();
    control->Reset();

    EXPECT_EQ(Run(es::kOpPlaceEventCollision, {7, 2, 1, 0, 0}), es::kResultAdvance);
    EXPECT_TRUE(control->GetEventCollisions().empty()) << "a box index outside the table adds nothing";
    Run(es::kOpPlaceEventCollision, {7, 0, 1, 0, 0});
    ASSERT_EQ(control->GetEventCollisions().size(), 1u);
    const auto* first = control->GetEventCollisions().at(7);
    Run(es::kOpPlaceEventCollision, {7, 1, 0, 1, 1});
    ASSERT_EQ(control->GetEventCollisions().size(), 1u);
    EXPECT_EQ(control->GetEventCollisions().at(7), first) << "a present id keeps its collision";
    EXPECT_EQ(Run(es::kOpDropEventCollision, {7}), es::kResultAdvance);
    EXPECT_TRUE(control->GetEventCollisions().empty());
    control->ClearEventCollisions();
    data->Reset();
}

}  // namespace

namespace {

// Flag 1 switches the part off for the story, flag 0 gives it back.
TEST_F(WorldOpcodesTest, FinderPartMarkSwitchesAValidPart)
{
    Game::Player::FinderCustomizeManager* finder = Game::Player::FinderCustomizeManager::GetInstance();
    finder->SetPartOwned(2, true);
    finder->SetPartEnabled(2, true);
    ASSERT_TRUE(finder->IsPartActive(2));
    EXPECT_EQ(Run(es::kOpSetFinderPartMark, {2, 1}), es::kResultAdvance);
    EXPECT_FALSE(finder->IsPartActive(2));
    EXPECT_EQ(Run(es::kOpSetFinderPartMark, {2, 0}), es::kResultAdvance);
    EXPECT_TRUE(finder->IsPartActive(2));
    EXPECT_EQ(Run(es::kOpSetFinderPartMark, {5, 1}), es::kResultAdvance) << "no part 5";
    EXPECT_EQ(Run(es::kOpSetFinderPartMark, {-1, 1}), es::kResultAdvance);
}

}  // namespace
