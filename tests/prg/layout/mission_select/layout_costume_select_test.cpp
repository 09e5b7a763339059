// The costume list on layouts built in memory: the name colours and marks of
// owned, buyable, equipped and unknown rows, the wrap to the last eight
// entries, the category headings, the help text by category and the
// preview image.
#include "layout/mission_select/layout_costume_select.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "item/equipment/costume_data.h"
#include "menu/mission_select/costume_work_record.h"
#include "prg/layout/mission_select/mission_select_layout_fixture.h"
#include "support/layout/mission_select_layout_builder.h"

namespace {

using Layout::LayoutCostumeSelect;

constexpr int32_t kCostumeActionUp = 9;
constexpr int32_t kCostumeActionDown = 10;
constexpr int32_t kCostumeActionLeft = 11;

class LayoutCostumeSelectTest : public missionselecttest::MissionSelectLayoutFixture {
protected:
    void SetUp() override
    {
        MissionSelectLayoutFixture::SetUp();
        CostumeData::GetInstance()->Reset();
        LoadMessages();
        rig.Build(0, testsupport::CostumeSelectPanes(), testsupport::CostumeSelectAnimations());
        costume = std::make_unique<LayoutCostumeSelect>(rig.Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::CostumeSelectPartPanes();
        for (int32_t slot = 0; slot < 5; ++slot) {
            rig.Build(slot + 1, parts[slot],
                      slot < 2 ? testsupport::ScrollPartAnimations() : testsupport::MissionPartAnimations());
            costume->SetPartSlot(slot, rig.Instance(slot + 1));
        }
        costume->Setup();
        record.Capture();
        costume->SetWorkRecord(&record);
    }
    void TearDown() override
    {
        costume.reset();
        CostumeData::GetInstance()->Reset();
        MissionSelectLayoutFixture::TearDown();
    }
    Layout::LayoutObject& Row(int32_t row, LayoutCostumeSelect::RowPart part) { return costume->RowHandle(row, part); }
    std::u16string Name(int32_t row) { return PartText(Row(row, LayoutCostumeSelect::kName), "TextBox_item_name_prg"); }
    uint32_t NameColour(int32_t row)
    {
        return PartColour(Row(row, LayoutCostumeSelect::kName), "TextBox_item_name_prg");
    }
    uint32_t Colour(uint8_t r, uint8_t g, uint8_t b) { return TextColour(scratch, "TextBox_00", r, g, b); }
    std::u16string Help() { return Text("Text_00", 4); }
    // Rows whose heading of that kind is shown.
    std::vector<int32_t> HeadingRows(LayoutCostumeSelect::RowPart heading)
    {
        std::vector<int32_t> rows;
        for (int32_t i = 0; i < LayoutCostumeSelect::kRows; ++i)
            if (Row(i, heading).IsVisible())
                rows.push_back(i);
        return rows;
    }

    Menu::CostumeWorkRecord record;
    std::unique_ptr<LayoutCostumeSelect> costume;
    Layout::LayoutObject scratch;
};

TEST_F(LayoutCostumeSelectTest, RowsAreColouredByOwnershipCursorAndEquipment)
{
    // Character 0: costume 0 owned and worn, 1 neither owned nor for sale,
    // 2 owned, 5 for sale.
    CostumeData::GetInstance()->SetCostumeUnlocked(0, 2, true);
    scratch.Setup(rig.Instance(0), nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    costume->Open(0, 2);
    EXPECT_EQ(Text("TextBox_00"), u"95");
    EXPECT_EQ(NameColour(0), Colour(250, 130, 70)) << "equipped and owned";
    EXPECT_EQ(Name(0), u"794");
    EXPECT_EQ(NameColour(2), Colour(245, 200, 160)) << "cursor, owned";
    EXPECT_EQ(NameColour(5), Colour(54, 65, 143)) << "other, buyable";
    EXPECT_EQ(Name(5), u"800");
    EXPECT_EQ(Name(1), u"????????");
    EXPECT_EQ(NameColour(1), Colour(60, 50, 50));
    EXPECT_TRUE(Row(2, LayoutCostumeSelect::kCursor).IsVisible());
    EXPECT_FALSE(Row(0, LayoutCostumeSelect::kCursor).IsVisible());
    costume->Refresh(0, 5);
    EXPECT_EQ(NameColour(5), Colour(111, 179, 255)) << "cursor, buyable";
    EXPECT_EQ(NameColour(2), Colour(80, 70, 70)) << "other, owned";
    EXPECT_EQ(NameColour(1), Colour(60, 50, 50)) << "the cursor leaves unknown rows grey";
}

TEST_F(LayoutCostumeSelectTest, WrappingUpFromTheFirstEntryShowsTheLastEight)
{
    costume->Open(0, 0);
    HoldActions({kCostumeActionUp});
    costume->MoveCursor(0, 20, false);
    EXPECT_EQ(costume->GetFirstVisibleRow(), 13);
    EXPECT_EQ(costume->GetWindowRow(), 7);
    EXPECT_TRUE(Row(7, LayoutCostumeSelect::kCursor).IsVisible());
    EXPECT_EQ(Name(7), u"836") << "the ring, last entry";
    EXPECT_EQ(Name(0), u"835") << "entry 13";
    HoldActions({kCostumeActionDown});
    costume->MoveCursor(0, 0, false);
    EXPECT_EQ(costume->GetFirstVisibleRow(), 0);
    EXPECT_EQ(costume->GetWindowRow(), 0);
    EXPECT_EQ(Name(0), u"794");
    // A list shorter than the window: the cursor stays on its entry.
    HoldActions({kCostumeActionUp});
    costume->MoveCursor(3, 0, false);
    EXPECT_EQ(costume->GetWindowRow(), 0);
    EXPECT_TRUE(Row(0, LayoutCostumeSelect::kCursor).IsVisible());
}

TEST_F(LayoutCostumeSelectTest, TheAccessoryHeadingSitsWhereTheCostumesEnd)
{
    struct Case {
        const char* name;
        int32_t character, row;
        std::vector<int32_t> costumeRows, accessoryRows;
    };
    // Character 0 has 10 costumes, 1 has 4, 3 has a single entry.
    const Case cases[] = {
        {"top of a long list", 0, 0, {0}, {}},
        {"scrolled to entry 10", 0, 10, {0}, {7}},
        {"scrolled past the costumes", 0, 20, {}, {0}},
        {"short list", 1, 0, {0}, {4}},
        {"one entry", 3, 0, {0}, {}},
    };
    for (const Case& c : cases) {
        HoldActions({kCostumeActionLeft});
        costume->MoveCursor(c.character, 0, true);
        HoldActions({kCostumeActionDown});
        for (int32_t r = 1; r <= c.row; ++r)
            costume->MoveCursor(c.character, r, false);
        EXPECT_EQ(HeadingRows(LayoutCostumeSelect::kCostumeHeading), c.costumeRows) << c.name;
        EXPECT_EQ(HeadingRows(LayoutCostumeSelect::kAccessoryHeading), c.accessoryRows) << c.name;
    }
    EXPECT_TRUE(Row(0, LayoutCostumeSelect::kBackground).IsVisible());
    EXPECT_FALSE(Row(1, LayoutCostumeSelect::kBackground).IsVisible()) << "one entry fills one row";
}

TEST_F(LayoutCostumeSelectTest, ALeftOrRightCharacterChangePutsTheListBackToItsTop)
{
    HoldActions({kCostumeActionDown});
    costume->Open(0, 0);
    for (int32_t r = 1; r <= 12; ++r)
        costume->MoveCursor(0, r, false);
    ASSERT_EQ(costume->GetFirstVisibleRow(), 5);
    HoldActions({});
    costume->MoveCursor(1, 0, true);
    EXPECT_EQ(costume->GetFirstVisibleRow(), 5) << "a change by other means keeps the window";
    HoldActions({kCostumeActionLeft});
    costume->MoveCursor(1, 0, true);
    EXPECT_EQ(costume->GetFirstVisibleRow(), 0);
    EXPECT_TRUE(Runs(costume->Main(), "chara_change_L"));
    EXPECT_TRUE(Shown("cos_arrow_on_L"));
    EXPECT_FALSE(Shown("cos_arrow_on_R"));
    EXPECT_EQ(Text("TextBox_00"), u"101");
}

TEST_F(LayoutCostumeSelectTest, TheHelpTextFollowsTheCategoryAndWhatIsWorn)
{
    CostumeData* data = CostumeData::GetInstance();
    data->SetAccessoryUnlocked(0, 1, true);
    data->SetAccessoryUnlocked(0, 2, true);
    data->SetAccessoryUnlocked(1, 1, true);
    costume->Open(0, 0);
    struct Case {
        const char* name;
        int32_t glasses, headwear, entry;
        std::u16string help;
    };
    const Case cases[] = {
        {"a costume", 0, 0, 0, u"838"},
        {"not owned, not for sale", 0, 0, 1, u"????????"},
        {"glasses, none worn", 0, 0, 10, u"840"},
        {"the glasses worn", 1, 0, 10, u"841"},
        {"other glasses worn", 1, 0, 11, u"839"},
        {"headwear not worn", 0, 0, 12, u"842"},
        {"headwear worn", 0, 1, 12, u"843"},
    };
    for (const Case& c : cases) {
        record.choices[0][1] = c.glasses;
        record.choices[0][2] = c.headwear;
        costume->Refresh(0, c.entry);
        EXPECT_EQ(Help(), c.help) << c.name;
    }
}

TEST_F(LayoutCostumeSelectTest, OpeningAndClosingRunTheirAnimationsAndThePreviewImageShowsOnceGiven)
{
    costume->Open(0, 0);
    EXPECT_TRUE(costume->IsBusy());
    EXPECT_EQ(Text("caption", 5), u"44 46 48");
    EXPECT_FALSE(Shown("cos_chara_image"));
    costume->SetPreviewTexture(nullptr);
    EXPECT_FALSE(Shown("cos_chara_image"));
    int32_t image = 0;
    costume->SetPreviewTexture(&image);
    EXPECT_TRUE(Shown("cos_chara_image"));
    for (int32_t i = 0; i < 100 && costume->IsBusy(); ++i)
        costume->Update();
    EXPECT_EQ(costume->GetState(), LayoutCostumeSelect::kShown);
    costume->Close();
    EXPECT_FALSE(Shown("cos_chara_image"));
    for (int32_t i = 0; i < 100 && costume->IsBusy(); ++i)
        costume->Update();
    EXPECT_EQ(costume->GetState(), LayoutCostumeSelect::kHidden);
}

}  // namespace
