// The ghost list on layouts built in memory: the list window while the
// cursor moves and wraps, the information text and its scrolling, the
// captions, the best score of the entries without one, the photograph's
// load states and the release of the previous one, and the photograph
// pane emptied before its texture's layout goes.
#include "layout/inventory/layout_inventory_ghost_list.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "prg/layout/inventory/inventory_layout_fixture.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/texture_map.h"
#include "support/layout/ghost_catalogue_scope.h"
#include "support/layout/inventory_layout_builder.h"
#include "support/layout/menu_services_recorder.h"

namespace {

using Layout::GhostDataManager;
using Layout::LayoutInventoryGhostList;

// The message file of the ghosts' names and texts.
constexpr int32_t kGhostListSlot = 12;

class LayoutInventoryGhostListTest : public inventorytest::InventoryLayoutFixture {
protected:
    void SetUp() override
    {
        InventoryLayoutFixture::SetUp();
        ghosts = std::make_unique<testsupport::GhostCatalogueScope>();
    }
    void TearDown() override
    {
        list.reset();
        ghosts.reset();
        InventoryLayoutFixture::TearDown();
    }
    // Messages: the information texts of the given entries.
    void Texts(const std::map<int32_t, std::u16string>& infoByEntry)
    {
        std::map<int32_t, std::u16string> overrides;
        for (const auto& [entry, text] : infoByEntry)
            overrides[GhostDataManager::FindGhost(entry).profile] = text;
        LoadMessages(overrides, {kGhostListSlot});
    }
    // Texture names are bound before Setup, so that the tab clones carry
    // their texture slots.
    void Make(const std::vector<std::string>& textures = {})
    {
        rig.Build(0, testsupport::GhostListPanes(), testsupport::GhostListAnimations());
        if (!textures.empty())
            BindTextureNames(rig.Instance(0)->GetLayout(), textures);
        list = std::make_unique<LayoutInventoryGhostList>(rig.Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::GhostListPartPanes();
        for (int32_t slot = 0; slot < 4; ++slot) {
            rig.Build(slot + 1, parts[slot], testsupport::ScrollPartAnimations());
            list->SetPartSlot(slot, rig.Instance(slot + 1));
        }
        list->Setup();
    }
    // Entries 0..count-1 of category 1 registered and in tab 0.
    void FillTab0(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i) {
            GhostDataManager::RegisterEntry(i);
            list->AddTab0Entry(i);
        }
    }
    std::u16string Name(int32_t entry) const
    {
        const std::string id = std::to_string(GhostDataManager::GetInstance()->GetNameTextId(entry, false));
        return std::u16string(id.begin(), id.end());
    }
    // A category-1 entry whose information text is not entry 0's; -1 when none.
    static int32_t OtherProfileEntry()
    {
        for (int32_t entry = 216; entry < 220; ++entry)
            if (GhostDataManager::FindGhost(entry).profile != GhostDataManager::FindGhost(0).profile)
                return entry;
        return -1;
    }
    std::u16string Caption() const { return list->BuildCaption(); }

    testsupport::MenuServicesRecorder services;
    std::unique_ptr<testsupport::GhostCatalogueScope> ghosts;
    std::unique_ptr<LayoutInventoryGhostList> list;
};

TEST_F(LayoutInventoryGhostListTest, TheWindowScrollsOnceTheCursorReachesTheLastRow)
{
    Texts({});
    Make();
    FillTab0(10);
    list->Open(0, 0);
    for (int32_t entry = 1; entry <= 6; ++entry)
        list->MoveCursor(entry, false, false);
    EXPECT_EQ(list->GetCursorRow(0), 6);
    list->MoveCursor(7, false, false);
    EXPECT_EQ(list->GetCursorRow(0), 6);
    for (int32_t row = 0; row < 7; ++row)
        EXPECT_EQ(Text(Part(row, "sfnt_list").c_str()), Name(row + 1)) << "row " << row;
    EXPECT_TRUE(Shown("06_G_list_select"));
    EXPECT_FALSE(Shown("05_G_list_select"));

    list->Cleanup();
    Make();
    FillTab0(3);
    list->Open(0, 0);
    list->MoveCursor(2, true, true);
    EXPECT_EQ(list->GetCursorRow(0), 2) << "wrapping up from entry 0 of 3";
    EXPECT_FALSE(list->Row(3).IsVisible()) << "rows past the count stay hidden";
}

TEST_F(LayoutInventoryGhostListTest, FourLinesNeverScrollAndSixScrollTwice)
{
    const int32_t other = OtherProfileEntry();
    ASSERT_GT(other, 0);
    Texts({{0, u"a\nb\nc\nd"}, {other, u"1\n2\n3\n4\n5\n6"}});
    Make();
    for (int32_t entry : {0, other}) {
        GhostDataManager::RegisterEntry(entry);
        GhostDataManager::RevealProfile(entry);
        list->AddTab0Entry(entry);
    }
    list->Open(0, 0);
    EXPECT_EQ(list->GetInfoLineCount(), 4);
    EXPECT_FALSE(list->ScrollInfoDown());
    EXPECT_FALSE(list->ScrollInfoUp());
    EXPECT_EQ(Text("sfnt_ghost_info"), u"a\nb\nc\nd");
    list->MoveCursor(1, false, false);
    EXPECT_EQ(list->GetInfoLineCount(), 6);
    EXPECT_TRUE(list->ScrollInfoDown());
    EXPECT_EQ(Text("sfnt_ghost_info"), u"2\n3\n4\n5\n");
    EXPECT_TRUE(list->ScrollInfoDown());
    EXPECT_EQ(Text("sfnt_ghost_info"), u"3\n4\n5\n6");
    EXPECT_FALSE(list->ScrollInfoDown()) << "the last line shows";
    EXPECT_EQ(list->GetFirstInfoLine(), 2);
    EXPECT_TRUE(list->ScrollInfoUp());
    EXPECT_EQ(list->GetFirstInfoLine(), 1);
}

TEST_F(LayoutInventoryGhostListTest, AnUnrevealedGhostShowsNoInformation)
{
    Texts({{0, u"secret"}});
    Make();
    FillTab0(1);
    list->Open(0, 0);
    EXPECT_EQ(Text("sfnt_ghost_info"), u"");
    EXPECT_FALSE(Shown("sfnt_ghost_info"));
    EXPECT_EQ(Text("sfnt_ghost_name"), Name(0));
}

TEST_F(LayoutInventoryGhostListTest, CaptionsFollowTheViewTheTabAndTheMovie)
{
    const int32_t other = OtherProfileEntry();
    ASSERT_GT(other, 0);
    Texts({{0, u"1\n2\n3\n4\n5"}});
    Make();
    for (int32_t entry : {0, other}) {
        GhostDataManager::RegisterEntry(entry);
        list->AddTab0Entry(entry);
    }
    list->Open(0, 0);
    EXPECT_EQ(Caption(), u"46 44") << "the movie needs the profile revealed";
    GhostDataManager::RevealProfile(0);
    EXPECT_EQ(Caption(), u"77 46 44");
    list->MoveCursor(1, false, false);
    EXPECT_EQ(Caption(), u"46 44") << "no movie";
    list->MoveCursor(0, true, false);
    list->EnterInfoView();
    EXPECT_EQ(Caption(), u"7646");
    list->LeaveInfoView();
    list->MoveCursor(1, false, false);
    list->EnterInfoView();
    EXPECT_EQ(Caption(), u"46") << "a short text has nothing to scroll";
}

TEST_F(LayoutInventoryGhostListTest, EntriesWithoutAScoreShowADash)
{
    Texts({});
    Make();
    for (int32_t entry : {20, 229, 230, 252}) {
        GhostDataManager::RegisterEntry(entry);
        GhostDataManager::UpdateBestScore(entry, 1234);
        list->AddTab1Entry(entry);
    }
    list->Open(1, 0);
    EXPECT_EQ(Text("sfnt_highscore_num"), u"1234");
    for (int32_t index = 1; index < 4; ++index) {
        list->MoveCursor(index, false, false);
        EXPECT_EQ(Text("sfnt_highscore_num"), u"- ") << index;
    }
}

TEST_F(LayoutInventoryGhostListTest, EachTabShowsItsCategorysNames)
{
    const std::vector<std::string> names = {"s_onryou_normal", "s_onryou_select", "s_fuyurei_normal",
                                            "s_fuyurei_select", "s_zanei_normal",  "s_zanei_select"};
    Texts({});
    Make(names);
    list->Open(1, 0);
    const qmgl::scl::CLayout* layout = rig.Instance(0)->GetLayout();
    EXPECT_EQ(testsupport::FinderPaneTexture(layout, "00_s_onryou_normal", names), "s_onryou_normal");
    EXPECT_EQ(testsupport::FinderPaneTexture(layout, "01_s_onryou_select", names), "s_fuyurei_select");
    EXPECT_EQ(testsupport::FinderPaneTexture(layout, "02_s_onryou_normal", names), "s_zanei_normal");
    EXPECT_TRUE(Shown("01_tab_select"));
    EXPECT_FALSE(Shown("00_tab_select"));
}

TEST_F(LayoutInventoryGhostListTest, AnEmptyTabHidesTheInformation)
{
    Texts({});
    Make();
    list->Open(2, 0);
    EXPECT_EQ(list->GetSelectedGhost(), -1);
    EXPECT_EQ(list->GetPhotoState(), LayoutInventoryGhostList::kPhotoNone);
    EXPECT_FALSE(Shown("sfnt_ghost_name"));
    EXPECT_FALSE(Shown("G_img_photo"));
    EXPECT_FALSE(list->Row(0).IsVisible());
    EXPECT_EQ(Caption(), u"46 44");
}

TEST_F(LayoutInventoryGhostListTest, ThePhotographLoadsWhenTheManagerIsIdle)
{
    Texts({});
    Make();
    FillTab0(2);
    const int32_t first = GhostDataManager::FindGhost(0).picture;
    const int32_t second = GhostDataManager::FindGhost(1).picture;
    ASSERT_NE(first, second);
    services.loadedKinds.insert(first);
    list->Open(0, 0);
    EXPECT_EQ(list->GetPhotoState(), LayoutInventoryGhostList::kPhotoShown);
    EXPECT_TRUE(services.TakeLog().empty()) << "nothing to release yet";

    services.layoutLoading = true;
    list->MoveCursor(1, false, false);
    EXPECT_EQ(list->GetPhotoState(), LayoutInventoryGhostList::kPhotoWaiting);
    EXPECT_EQ(services.TakeLog(), std::vector<std::string>{"release layout " + std::to_string(first)});
    EXPECT_FALSE(Shown("G_img_photo"));
    list->Update();
    EXPECT_EQ(list->GetPhotoState(), LayoutInventoryGhostList::kPhotoWaiting);
    services.layoutLoading = false;
    list->Update();
    EXPECT_EQ(list->GetPhotoState(), LayoutInventoryGhostList::kPhotoLoading);
    EXPECT_EQ(services.TakeLog(), std::vector<std::string>{"load layout " + std::to_string(second) + " flag 1"});
    services.loadedKinds.insert(second);
    list->Update();
    EXPECT_EQ(list->GetPhotoState(), LayoutInventoryGhostList::kPhotoShown);
    EXPECT_TRUE(Shown("G_img_photo"));

    // Back to a loaded photograph of another kind: the one shown goes.
    list->MoveCursor(0, true, false);
    EXPECT_EQ(services.TakeLog(), std::vector<std::string>{"release layout " + std::to_string(second)});
    // The same kind again releases nothing.
    list->MoveCursor(0, false, false);
    EXPECT_TRUE(services.TakeLog().empty());
}

TEST_F(LayoutInventoryGhostListTest, ThePhotographPaneLetsGoBeforeItsLayoutIsReleased)
{
    Texts({});
    Make();
    FillTab0(3);
    // A texture entry on the photograph pane, as a loaded photograph leaves it.
    qmgl::scl::CLayout* layout = rig.Instance(0)->GetLayout();
    static void* const kPhotoTexture = nullptr;
    layout->GrowResources(1);
    layout->BindPointer("ghost_photo", &kPhotoTexture, false);
    qmgl::scl::CPane* photo = rig.Pane("G_img_photo");
    photo->SetTextureMapCount(1);
    for (int32_t index = 0; index < 3; ++index) {
        Layout::LayoutObject handle;
        handle.Setup(rig.Instance(0), nullptr, Layout::kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
        handle.SetPaneTexture("G_img_photo", "ghost_photo", 0);
        ASSERT_NE(photo->GetTextureSlot(0, 0)->GetTextureHandle(), nullptr);
        if (index == 0)
            list->Open(0, 0);
        else
            list->MoveCursor(index, false, false);
        EXPECT_EQ(photo->GetTextureSlot(0, 0)->GetTextureHandle(), nullptr) << index;
        list->Update();
    }
}

// A selection outside the list opens the window at its first entry (the
// rows are never read before it), and a closed list asks no release of
// the photograph it let go at Cleanup.
TEST_F(LayoutInventoryGhostListTest, ASelectionOutsideTheListAndAReopenStayInBounds)
{
    Texts({});
    Make();
    FillTab0(3);
    const int32_t first = GhostDataManager::FindGhost(0).picture;
    const int32_t second = GhostDataManager::FindGhost(1).picture;
    ASSERT_NE(first, second);
    services.loadedKinds = {first, second};
    list->Open(0, -2);
    EXPECT_EQ(list->GetSelectedGhost(), 0);
    services.TakeLog();
    list->Cleanup();
    EXPECT_EQ(services.TakeLog(), std::vector<std::string>{"release layout " + std::to_string(first)});
    list->Setup();
    FillTab0(3);
    list->Open(0, 1);
    EXPECT_TRUE(services.TakeLog().empty()) << "the first photograph was released once already";
}

}  // namespace
