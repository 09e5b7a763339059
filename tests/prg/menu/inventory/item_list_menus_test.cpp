// The item page's list models: the five tabs built from what is held,
// obtained and watched, each entry handed to its tab's slot; the decides
// by item and collection kind (and none for the rest); the survey-camera
// list's two tabs.
#include "menu/inventory/item_list_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "item/inventory/item_state.h"
#include "item/inventory/item_tables.h"
#include "prg/menu/inventory/inventory_menu_rig.h"
#include "support/milestone_lines.h"

namespace {

using Game::Baggage::BaggageManager;

class ItemCallLog final : public Menu::HandlerItemList {
public:
    void AddItemEntry(int32_t slot) override { Log("item", slot); }
    void AddYosugaEntry(int32_t entry) override { Log("yosuga", entry); }
    void AddCollectionEntry(int32_t entry) override { Log("collection", entry); }
    void AddMovieEntry(int32_t entry) override { Log("movie", entry); }
    void AddMemoEntry(int32_t entry) override { Log("memo", entry); }
    void OnTabChanged(int32_t column, int32_t row) override { Log("tab " + std::to_string(column), row); }
    void OnCursorMoved(int32_t row, bool, bool) override { Log("moved", row); }
    void OnUseItem(int32_t slot) override { Log("use", slot); }
    void OnLoadFilm(int32_t slot) override { Log("film", slot); }
    void OnViewPhoto(int32_t entry) override { Log("photo", entry); }
    void OnViewHintPicture(int32_t entry) override { Log("hint", entry); }
    void OnReadDocument(int32_t entry) override { Log("document", entry); }
    void OnPlayRecording(int32_t entry) override { Log("recording", entry); }
    void OnPlayMovie(int32_t entry) override { Log("play", entry); }
    void OnReadMemo(int32_t entry) override { Log("read", entry); }
    void OnCancel() override { calls.push_back("cancel"); }

    void Log(const std::string& what, int32_t value) { calls.push_back(what + " " + std::to_string(value)); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;
};

class ItemListMenusTest : public menutest::InventoryMenuRig {
protected:
    void SetUp() override
    {
        InventoryMenuRig::SetUp();
        // Nothing held or found but what each test gives (and the default
        // film of slot 4, always held).
        for (int32_t slot = 0; slot < BaggageManager::kItemSlotCount; ++slot)
            Item::ItemSlotTable()[slot].count = 0;
        for (int32_t i = 0; i < BaggageManager::kCollectionCount; ++i)
            Item::CollectionTable()[i].obtained = 0;
        for (int32_t i = 0; i < BaggageManager::kMovieCount; ++i)
            Baggage()->SetMovieWatched(i, 0);
        for (int32_t i = 0; i < BaggageManager::kMemoCount; ++i)
            Baggage()->SetMemoObtained(i, 0);
    }
    void TearDown() override
    {
        items.Clear();
        survey.Clear();
        TearDownRig();
    }
    static BaggageManager* Baggage() { return BaggageManager::GetInstance(); }
    static void Hold(int32_t slot, int32_t category)
    {
        Item::ItemSlotTable()[slot].category = category;
        Item::ItemSlotTable()[slot].count = 1;
    }
    static void Find(int32_t entry, int32_t kind, bool yosuga = false)
    {
        Item::CollectionTable()[entry].kind = kind;
        Item::CollectionTable()[entry].yosuga = yosuga ? 1 : 0;
        Item::CollectionTable()[entry].obtained = 1;
    }
    // Decides the value at each position of the current tab.
    std::vector<std::string> DecideEach(Menu::MenuBase* menu, int32_t count)
    {
        std::vector<std::string> calls;
        for (int32_t i = 0; i < count; ++i) {
            Press(menu, host::pad::kGamepadA);
            for (const std::string& call : log.Take())
                calls.push_back(call);
            Press(menu, host::pad::kGamepadDpadDown);
            log.Take();
        }
        return calls;
    }

    ItemCallLog log;
    Menu::MenuItemList items;
    Menu::MenuItemSurveyCameraList survey;
};

TEST_F(ItemListMenusTest, TheTabsHoldWhatIsHeldFoundAndWatched)
{
    Hold(3, 0);
    Find(5, 1, true);
    Find(7, 1);
    Baggage()->SetMovieWatched(2, 1);
    Baggage()->SetMemoObtained(9, 1);
    testsupport::MilestoneLines lines;
    items.SetHandler(&log);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"item 3", "item 4", "yosuga 5", "collection 7", "movie 2", "memo 9"}));
    EXPECT_EQ(Items(items, 0), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(Items(items, 2), std::vector<int32_t>{7});
    // The line counts entries, not the empty tab's stand-in row.
    EXPECT_EQ(lines.Take(), std::vector<std::string>{"menu: item list holds 2 item(s), 1 keepsake(s), 1 collection "
                                                     "record(s), 1 movie(s), 1 memo(s)"});

    items.Clear();
    Baggage()->SetMemoObtained(9, 0);
    items.SetHandler(&log);
    EXPECT_EQ(Items(items, 4), std::vector<int32_t>{Menu::ItemListMenuBase::kEmptyTab});
    EXPECT_EQ(lines.Take(), std::vector<std::string>{"menu: item list holds 2 item(s), 1 keepsake(s), 1 collection "
                                                     "record(s), 1 movie(s), 0 memo(s)"});
}

TEST_F(ItemListMenusTest, OnlyWhatCanBeActedOnIsDecided)
{
    Hold(0, 0);  // consumable
    Hold(1, 1);  // revival item: nothing
    Hold(2, 2);  // film
    Hold(6, 3);  // key item: nothing
    items.SetHandler(&log);
    log.Take();
    EXPECT_EQ(DecideEach(&items, 5), (std::vector<std::string>{"use 0", "film 2", "film 4"}));

    items.Clear();
    for (int32_t kind = 0; kind <= 6; ++kind)
        Find(20 + kind, kind);
    items.SetHandler(&log);
    Press(&items, host::pad::kGamepadDpadRight);
    Press(&items, host::pad::kGamepadDpadRight);
    log.Take();
    EXPECT_EQ(DecideEach(&items, 7),
              (std::vector<std::string>{"photo 21", "hint 23", "document 24", "recording 26"}));
}

TEST_F(ItemListMenusTest, TheSurveyListOffersCollectionAndMemos)
{
    Find(4, 4, true);
    Find(8, 3);
    Baggage()->SetMemoObtained(1, 1);
    survey.SetHandler(&log);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"collection 4", "collection 8", "memo 1"}));
    EXPECT_EQ(survey.GetInsideTotal(), 2);
    EXPECT_EQ(DecideEach(&survey, 2), std::vector<std::string>{"hint 8"}) << "no documents in the survey list";
    Press(&survey, host::pad::kGamepadDpadRight);
    log.Take();
    Press(&survey, host::pad::kGamepadA);
    Press(&survey, host::pad::kGamepadB);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"read 1", "cancel"}));
}

}  // namespace
