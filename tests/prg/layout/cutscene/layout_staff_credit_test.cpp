// The staff credits over a built layout and the credit file's texts: the
// run's length, the wait with nothing shown, the last step's placement,
// the band in which an entry shows, a pool's limit of 30 blocks, the frozen
// frame of a pause, and the run that ends at once. Also the table's shape.
#include "layout/cutscene/layout_staff_credit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "system/pause_manager.h"
#include "system/singleton_ptr.h"
#include "layout/cutscene/staff_credit_table.h"
#include "layout/object/layout_object.h"
#include "layout/message/msg_manager.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/system/loader_fixture.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/layout/fmsg_writer.h"
#include "support/layout/hud_extras_layout_builder.h"

namespace {

using Layout::LayoutStaffCredtit;
using Layout::StaffCreditEntry;

constexpr int32_t kCreditSlot = 18;
constexpr int32_t kCreditTexts = 472;
constexpr int32_t kNamesPool = 0;
constexpr int32_t kClosingPool = 2;

class LayoutStaffCreditTest : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        std::vector<std::u16string> texts;
        for (int32_t i = 0; i < kCreditTexts; ++i) {
            const std::string text = "c" + std::to_string(18000 + i);
            texts.emplace_back(text.begin(), text.end());
        }
        temp.Write("text/credits.fmsg", testsupport::BuildFmsg(texts));
        Message::MsgManager::GetInstance()->LoadFile(kCreditSlot, "RES:/text/credits.fmsg");
        LoadAll();
    }
    void TearDown() override
    {
        credits.reset();
        rig.ReleaseAll();
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        LoaderFixture::TearDown();
    }
    void Build(int16_t set01Height = testsupport::kCreditSet01Height)
    {
        rig.Build(0, testsupport::StaffCreditPanes(set01Height));
        credits = std::make_unique<LayoutStaffCredtit>(rig.Instance());
        credits->Setup();
    }
    int32_t VisibleBlocks(int32_t pool) const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < LayoutStaffCredtit::kPoolSize; ++i)
            count += credits->GetBlock(pool, i)->IsVisible() ? 1 : 0;
        return count;
    }
    int32_t AllVisibleBlocks() const
    {
        int32_t count = 0;
        for (int32_t pool = 0; pool < LayoutStaffCredtit::kPoolCount; ++pool)
            count += VisibleBlocks(pool);
        return count;
    }
    float BlockY(int32_t pool, int32_t index) const
    {
        return credits->GetBlock(pool, index)->GetRootPane()->GetTranslation().y;
    }
    std::u16string BlockText(int32_t pool, int32_t index, const char* pane) const
    {
        const auto* box =
            static_cast<const qmgl::scl::CTextBoxPane*>(credits->GetBlock(pool, index)->FindPane(pane));
        const char16_t* text = box != nullptr ? box->GetCurrentText() : nullptr;
        return text != nullptr ? std::u16string(text) : u"<null>";
    }
    void Pause(bool on)
    {
        Game::PauseManager::GetInstance()->ChangePauseCount(0, on);
        Game::PauseManager::GetInstance()->Update();
    }

    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<LayoutStaffCredtit> credits;
};

TEST(StaffCreditTable, KeepsItsShapeAndItsTellingRows)
{
    const StaffCreditEntry* entries = Layout::GetStaffCreditEntries();
    int32_t types[Layout::kStaffCreditTypes] = {};
    int32_t secondNames = 0;
    for (int32_t i = 0; i < Layout::kStaffCreditEntryCount; ++i) {
        ++types[entries[i].type];
        secondNames += entries[i].type == Layout::kCreditNames && entries[i].secondNameId != 0 ? 1 : 0;
    }
    EXPECT_EQ(std::vector<int32_t>(types, types + 5), (std::vector<int32_t>{281, 0, 3, 1, 150}));
    EXPECT_EQ(secondNames, 56);
    struct Row {
        int32_t index;
        StaffCreditEntry entry;
    };
    const Row rows[] = {{0, {0, 18011, 18091, 0}},     {1, {4, 0, 0, 0}},       {2, {0, 18000, 18092, 0}},
                        {166, {0, 18013, 18211, 18212}}, {406, {3, 18471, 0, 0}}, {434, {2, 18090, 0, 0}}};
    for (const Row& row : rows) {
        const StaffCreditEntry& got = entries[row.index];
        EXPECT_EQ(got.type, row.entry.type) << row.index;
        EXPECT_EQ(got.titleId, row.entry.titleId) << row.index;
        EXPECT_EQ(got.nameId, row.entry.nameId) << row.index;
        EXPECT_EQ(got.secondNameId, row.entry.secondNameId) << row.index;
    }
}

TEST_F(LayoutStaffCreditTest, ARunWaitsThenScrollsTheWholeListPastTheTopAndEndsEmpty)
{
    Build();
    EXPECT_EQ(credits->GetTotalHeight(), 282 * 100 + 3 * 80 + 7500);
    EXPECT_FALSE(credits->IsActive());
    credits->Start(4650);
    EXPECT_EQ(credits->GetTargetFrames(), 9260);
    for (int32_t i = 0; i < 41; ++i) {
        credits->Update();
        ASSERT_EQ(AllVisibleBlocks(), 0) << "waiting step " << i;
        ASSERT_EQ(credits->GetFrameCount(), 0);
    }
    credits->Update();
    EXPECT_EQ(credits->GetFrameCount(), 1);
    EXPECT_EQ(AllVisibleBlocks(), 1) << "entry 0 just above the bottom";
    EXPECT_GT(BlockY(kNamesPool, 0), LayoutStaffCredtit::kScreenBottom);
    EXPECT_EQ(BlockText(kNamesPool, 0, "TextBox_NAME"), u"c18091");
    while (credits->GetFrameCount() < credits->GetTargetFrames())
        credits->Update();
    // Entry 0 at totalHeight + 590 puts the last entry (80 high) at 670.
    ASSERT_EQ(VisibleBlocks(kClosingPool), 1);
    EXPECT_FLOAT_EQ(BlockY(kClosingPool, 0), 670.0f);
    EXPECT_EQ(BlockText(kClosingPool, 0, "TextBox_TITLE_2"), u"c18090");
    EXPECT_EQ(AllVisibleBlocks(), 1);
    credits->QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued().size(), 1u);

    credits->Update();
    EXPECT_FALSE(credits->IsActive());
    EXPECT_EQ(AllVisibleBlocks(), 0);
    credits->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
}

TEST_F(LayoutStaffCreditTest, AnEntryShowsWithinTheBandEndsIncluded)
{
    Build();
    const StaffCreditEntry entry{Layout::kCreditNames, 18011, 18091, 0};
    struct Case {
        float y;
        bool shown;
    };
    const Case cases[] = {{-540.0f, true}, {690.0f, true}, {690.5f, false}, {-540.5f, false}, {0.0f, true}};
    for (const Case& c : cases) {
        const int32_t before = credits->GetUsedCount(kNamesPool);
        EXPECT_FLOAT_EQ(credits->PlaceEntry(entry, c.y), c.y - 100.0f) << c.y;
        EXPECT_EQ(credits->GetUsedCount(kNamesPool) - before, c.shown ? 1 : 0) << c.y;
    }
    EXPECT_FLOAT_EQ(BlockY(kNamesPool, 0), -540.0f);
    EXPECT_FLOAT_EQ(BlockY(kNamesPool, 1), 690.0f);
    const StaffCreditEntry gap{Layout::kCreditGap, 0, 0, 0};
    EXPECT_FLOAT_EQ(credits->PlaceEntry(gap, 0.0f), -50.0f);
}

TEST_F(LayoutStaffCreditTest, APoolShowsAtMostThirtyBlocksInAFrame)
{
    Build(5);
    credits->Start(60);
    int32_t most = 0;
    while (credits->IsActive()) {
        credits->Update();
        ASSERT_LE(VisibleBlocks(kNamesPool), LayoutStaffCredtit::kPoolSize);
        most = std::max(most, VisibleBlocks(kNamesPool));
    }
    EXPECT_EQ(most, LayoutStaffCredtit::kPoolSize) << "more than 30 entries 5 high fit the screen";
}

TEST_F(LayoutStaffCreditTest, APauseFreezesTheScrollAndKeepsTheBlocks)
{
    Build();
    credits->Start(600);
    for (int32_t i = 0; i < 41 + 300; ++i)
        credits->Update();
    const int32_t frame = credits->GetFrameCount();
    const int32_t shown = AllVisibleBlocks();
    ASSERT_GT(shown, 0);
    const float y = BlockY(kNamesPool, 0);
    Pause(true);
    for (int32_t i = 0; i < 10; ++i)
        credits->Update();
    EXPECT_EQ(credits->GetFrameCount(), frame);
    EXPECT_EQ(AllVisibleBlocks(), shown);
    EXPECT_FLOAT_EQ(BlockY(kNamesPool, 0), y);
    Pause(false);
    credits->Update();
    EXPECT_EQ(credits->GetFrameCount(), frame + 1);
}

TEST_F(LayoutStaffCreditTest, AShortDurationEndsTheRunWithNothingShown)
{
    Build();
    for (int32_t duration : {20, 0, -5, INT32_MIN}) {
        credits->Start(duration);
        EXPECT_LE(credits->GetTargetFrames(), 0) << duration;
        for (int32_t i = 0; i < 60 && credits->IsActive(); ++i) {
            credits->Update();
            EXPECT_EQ(AllVisibleBlocks(), 0) << duration;
        }
        EXPECT_FALSE(credits->IsActive()) << duration;
        credits->Cleanup();
    }
}

}  // namespace
