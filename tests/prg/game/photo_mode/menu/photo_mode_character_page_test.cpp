// The character pages on the rig's settings panel, with the scene given
// (no posed characters): the lists a scene gives, the companion
// preselected, choosing characters for the NPC slots against the cost
// limit and the placed non-enemies, "none" emptying a slot, the choice
// list's scrolling, the NPC settings of an empty slot, the sub-pages'
// moves and sounds, and the reset; then over the posed characters: the
// scene read from them, a chosen character loading into its slot while
// the page waits, and the shown flags of the slots.
#include "game/photo_mode/menu/photo_mode_character_page.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/camera/camera_manager.h"
#include "game/photo_mode/characters/photo_mode_character_rules.h"
#include "game/photo_mode/characters/photo_mode_characters.h"
#include "game/photo_mode/characters/photo_mode_loader.h"
#include "prg/game/photo_mode/photo_mode_characters_rig.h"
#include "support/game/recording_camera.h"

#include "game/photo_mode/menu/photo_mode_menu.h"
#include "game/photo_mode/menu/photo_mode_menu_common.h"
#include "game/photo_mode/menu/photo_mode_npc_choices.h"
#include "game/story/story_manager.h"
#include "game/story/story_progress.h"
#include "prg/game/photo_mode/photo_mode_catalogue_scope.h"
#include "prg/game/photo_mode/photo_mode_character_page_rig.h"
#include "support/log_capture.h"

namespace {

namespace PM = Game::PhotoMode;
using Page = PM::PhotoModeCharacterPage;

constexpr float kPageStep = 1.0f / 60.0f;
// Presses a test gives at most to reach a row.
constexpr int32_t kMaxPresses = 64;

class PhotoModeCharacterPageTest : public phototest::CharacterPageRig {
protected:
    void TearDown() override
    {
        for (int32_t mission : unlockedRecords)
            Game::Story::StoryManager::GetInstance()->GetProgressRecord(mission, 0)->cleared = 0;
        CharacterPageRig::TearDown();
    }
    // Story progress records that unlock rows.
    void Unlock(std::initializer_list<int32_t> missions)
    {
        for (int32_t mission : missions) {
            Game::Story::StoryManager::GetInstance()->GetProgressRecord(mission, 0)->cleared = 1;
            unlockedRecords.push_back(mission);
        }
    }
    void SetUpPage(const PM::NpcChoiceScene& scene) { page.Setup(nullptr, Setting(), nullptr, scene); }
    // One frame with these actions newly pressed (a press is also a repeat
    // pulse); a decide or back is given once the slides have ended, as a
    // player waits for them.
    int32_t Step(std::initializer_list<int32_t> actions = {})
    {
        io.pressed = actions;
        io.repeated = actions;
        if (io.pressed.count(PM::kMenuDecideAction) != 0 || io.pressed.count(PM::kMenuBackAction) != 0)
            SettleSlides();
        return StepNow();
    }
    int32_t StepNow()
    {
        const int32_t result = page.Update(kPageStep);
        io.pressed.clear();
        io.repeated.clear();
        window.Update();
        AdvancePanel();
        return result;
    }
    // From the NPC list: NPC slot `slot`'s settings, then its choice list.
    void OpenChoices(int32_t slot)
    {
        ASSERT_EQ(page.GetSubPage(), Page::kNpcList);
        for (int32_t i = 0; i < kMaxPresses && page.GetListCursor() != slot + Page::kListOffset; ++i)
            Step({PM::kMenuDownAction});
        Step({PM::kMenuDecideAction});
        ASSERT_EQ(page.GetSubPage(), Page::kNpcSettings);
        SettleSlides();
        Step({PM::kMenuDecideAction});
        ASSERT_EQ(page.GetSubPage(), Page::kChoiceList);
        SettleSlides();
    }
    // In the choice list: the cursor onto the choice of `type` (-1: none).
    void PointAt(int32_t type)
    {
        const std::vector<const PM::PhotoModeNpcRow*>& choices = page.GetChoices();
        int32_t index = 0;
        while (index < static_cast<int32_t>(choices.size()) &&
               (choices[index] != nullptr ? choices[index]->characterType : -1) != type)
            ++index;
        ASSERT_LT(index, static_cast<int32_t>(choices.size())) << "type " << type << " is not offered";
        for (int32_t i = 0; i < kMaxPresses && page.GetChoiceScroll() + page.GetChoiceRow() > index; ++i)
            Step({PM::kMenuUpAction});
        for (int32_t i = 0; i < kMaxPresses && page.GetChoiceScroll() + page.GetChoiceRow() < index; ++i)
            Step({PM::kMenuDownAction});
    }
    // Chooses `type` for NPC slot `slot` and comes back to the NPC list;
    // the message a refusal opened (0 when accepted).
    int32_t Choose(int32_t slot, int32_t type)
    {
        OpenChoices(slot);
        PointAt(type);
        Step({PM::kMenuDecideAction});
        int32_t refusal = 0;
        if (page.GetSubPage() == Page::kWaitMessage) {
            refusal = window.GetMessageId();
            window.Close(true);
            for (int32_t i = 0; i < 4 && page.GetSubPage() == Page::kWaitMessage; ++i)
                Step();
            EXPECT_EQ(page.GetSubPage(), Page::kChoiceList) << "back on the list once the message closed";
            Step({PM::kMenuBackAction});
        } else if (page.GetSubPage() == Page::kWaitLoading) {
            Step();
        }
        SettleSlides();
        EXPECT_EQ(page.GetSubPage(), Page::kNpcSettings);
        Step({PM::kMenuBackAction});
        EXPECT_EQ(page.GetSubPage(), Page::kNpcList);
        io.sounds.clear();
        return refusal;
    }

    std::vector<int32_t> unlockedRecords;
    phototest::PhotoModeCatalogueScope catalogue;
    Page page;
};

TEST_F(PhotoModeCharacterPageTest, SetupListsTheSceneAndPreselectsTheCompanionWithItsCost)
{
    SetUpPage({1, 2, {}});
    EXPECT_EQ(page.GetSubPage(), Page::kNpcList);
    ASSERT_EQ(page.GetChoices().size(), 2u) << "a new game: none and the companion";
    EXPECT_EQ(page.GetChoices()[0], nullptr);
    ASSERT_NE(page.GetChosen(0), nullptr);
    EXPECT_EQ(page.GetChosen(0)->characterType, 2);
    EXPECT_EQ(page.GetCostTotal(), 3);
    EXPECT_EQ(TextOf("text_charaname"), Message(19186)) << "the player's own row's name";
    EXPECT_EQ(TextOf("text_npc_00_00"), Message(19190));
    EXPECT_EQ(TextOf("text_npc_num_00"), Number(3));
    EXPECT_EQ(TextOf("text_npc_01_00"), Message(19016));
    EXPECT_EQ(TextOf("text_npc_num_01"), Number(0));
    EXPECT_EQ(TextOf("text_npc_head_num_00"), Number(3));
    EXPECT_EQ(TextOf("text_npc_head_num_02"), Number(14));
    // Choice rows: none (no cost shown), the companion, then empty rows.
    EXPECT_EQ(TextOf("text_npc_nocost_00"), Message(19016));
    EXPECT_FALSE(Shown("text_npc_num_nocost_00"));
    EXPECT_EQ(TextOf("text_npc_nocost_01"), Message(19190));
    EXPECT_TRUE(Shown("text_npc_num_nocost_01"));
    EXPECT_EQ(TextOf("text_npc_num_nocost_01"), Number(3));
    for (int32_t row = 0; row < Page::kChoiceRowCount; ++row) {
        const bool filled = row < 2;
        EXPECT_EQ(page.IsRowEnabled(PM::PhotoModeCharacterPage::kPlayerRowCount +
                                    PM::PhotoModeCharacterPage::kNpcSettingsRowCount + row),
                  filled)
            << "row " << row;
        EXPECT_EQ(Shown(Name("No_Select_Win_npc_nocost_%02d", row)), !filled) << "row " << row;
    }
    EXPECT_EQ(TextOf("text_npc_nocost_02"), u"");
    EXPECT_EQ(Setting()->GetScrollBar().GetTotalCount(), 2);
}

TEST_F(PhotoModeCharacterPageTest, FullCostsAcceptOnlyNoneAndAPlacedNonEnemyIsRefused)
{
    Unlock({9, 16, 23});  // types 1, 2, 30, 31, 33, 34; 3, 28, 32, 37, 39, 67; 29
    SetUpPage({3, 0, {}});
    EXPECT_EQ(Choose(0, 28), 0);
    EXPECT_EQ(Choose(1, 29), 0);
    EXPECT_EQ(Choose(2, 1), 0);
    EXPECT_EQ(page.GetCostTotal(), 14);
    EXPECT_EQ(TextOf("text_npc_head_num_00"), Number(14));
    EXPECT_EQ(TextOf("text_npc_02_00"), Message(19186));
    EXPECT_EQ(TextOf("text_npc_num_02"), Number(4));

    EXPECT_EQ(Choose(3, 30), PM::kNpcCostExceededMessage) << "a cost-2 choice over 14";
    EXPECT_EQ(page.GetChosen(3), nullptr) << "nothing changes";
    EXPECT_EQ(Choose(3, -1), 0) << "none fits";
    EXPECT_EQ(Choose(3, 1), PM::kNpcAlreadyPlacedMessage) << "type 1 stands in slot 2";
    EXPECT_EQ(Choose(2, 2), 0) << "slot 2's own cost 4 is replaced by 3";
    EXPECT_EQ(page.GetCostTotal(), 13);
    EXPECT_EQ(Choose(2, 28), PM::kNpcCostExceededMessage) << "5 + 5 + 5";
    EXPECT_EQ(page.GetChosen(2)->characterType, 2);
}

TEST_F(PhotoModeCharacterPageTest, ARefusalOpensItsMessageAndWaitsForItToClose)
{
    Unlock({16, 23, 14});  // 28, 29 (cost 5) and 65 (cost 1)
    SetUpPage({3, 0, {}});
    EXPECT_EQ(Choose(0, 28), 0);
    EXPECT_EQ(Choose(1, 29), 0);
    OpenChoices(2);
    PointAt(28);
    Step({PM::kMenuDecideAction});
    io.sounds.clear();
    // 5 + 5 + 5 is too much.
    ASSERT_EQ(page.GetSubPage(), Page::kWaitMessage);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(window.GetMessageId(), PM::kNpcCostExceededMessage);
    EXPECT_FALSE(page.SetVisible(false)) << "nothing changes while the message is open";
    EXPECT_TRUE(Shown("list_npc_nocost"));
    EXPECT_EQ(Step({PM::kMenuDecideAction, PM::kMenuDownAction}), Page::kNothing) << "input waits";
    EXPECT_EQ(page.GetSubPage(), Page::kWaitMessage);
    window.Close(true);
    for (int32_t i = 0; i < 4 && page.GetSubPage() == Page::kWaitMessage; ++i)
        Step();
    EXPECT_EQ(page.GetSubPage(), Page::kChoiceList);
    // A cost-1 choice still fits beside 5 + 5.
    PointAt(65);
    Step({PM::kMenuDecideAction});
    EXPECT_EQ(page.GetSubPage(), Page::kWaitLoading);
    EXPECT_FALSE(Shown("root")) << "the panel hides while the character loads";
}

TEST_F(PhotoModeCharacterPageTest, LeavingWhileAChosenCharacterLoadsShowsThePanelAgain)
{
    Unlock({16});  // 28, among others
    SetUpPage({3, 0, {}});
    OpenChoices(1);
    PointAt(28);
    Step({PM::kMenuDecideAction});
    ASSERT_EQ(page.GetSubPage(), Page::kWaitLoading);
    ASSERT_FALSE(Shown("root"));
    page.Reset();
    EXPECT_EQ(page.GetSubPage(), Page::kNoSubPage);
    EXPECT_TRUE(Shown("root")) << "the next entry must not find the panel hidden";
}

TEST_F(PhotoModeCharacterPageTest, NoneEmptiesTheSlotAndFreesItsCost)
{
    SetUpPage({1, 2, {}});
    ASSERT_EQ(page.GetCostTotal(), 3);
    OpenChoices(0);
    PointAt(-1);
    io.sounds.clear();
    EXPECT_EQ(Step({PM::kMenuDecideAction}), Page::kDecided);
    EXPECT_EQ(page.GetSubPage(), Page::kNpcSettings) << "none loads nothing";
    TakeSounds({PM::kDecideSound}, "none");
    EXPECT_EQ(page.GetChosen(0), nullptr);
    EXPECT_EQ(page.GetCostTotal(), 0);
    EXPECT_EQ(TextOf("text_npc_head_num_00"), Number(0));
    EXPECT_EQ(TextOf("text_npc_00_00"), Message(19016));
    EXPECT_EQ(TextOf("text_npc_num_00"), Number(0));
    EXPECT_EQ(TextOf("text_chara_00_01_list4"), Message(19016));
}

TEST_F(PhotoModeCharacterPageTest, ScrollingStopsOnTheLastFilledRowAndADisabledRowKeepsTheCursor)
{
    SetUpPage({1, 2, {}});
    OpenChoices(1);
    EXPECT_EQ(Step({PM::kMenuDownAction}), Page::kHandled);
    EXPECT_EQ(page.GetChoiceRow(), 1);
    io.sounds.clear();
    EXPECT_EQ(Step({PM::kMenuDownAction}), Page::kHandled);
    EXPECT_EQ(page.GetChoiceRow(), 1) << "row 2 is empty";
    EXPECT_EQ(page.GetChoiceScroll(), 0);
    TakeSounds({PM::kCursorSound}, "the press is still heard");

    Unlock({9, 11, 14});
    Page longList;
    longList.Setup(nullptr, Setting(), nullptr, {3, 0, {}});
    const auto count = static_cast<int32_t>(longList.GetChoices().size());
    ASSERT_EQ(count, 23);
    // To the choice list of slot 0.
    io.repeated = {PM::kMenuDownAction};
    longList.Update(kPageStep);
    io.repeated.clear();
    io.pressed = {PM::kMenuDecideAction};
    longList.Update(kPageStep);
    SettleSlides();
    longList.Update(kPageStep);
    ASSERT_EQ(longList.GetSubPage(), Page::kChoiceList);
    io.pressed.clear();
    io.repeated = {PM::kMenuDownAction};
    for (int32_t i = 0; i < count + 5; ++i)
        longList.Update(kPageStep);
    EXPECT_EQ(longList.GetChoiceRow(), Page::kChoiceRowCount - 1);
    EXPECT_EQ(longList.GetChoiceScroll(), count - Page::kChoiceRowCount) << "the last choice on the last row";
    EXPECT_EQ(TextOf("text_npc_nocost_07"), Message(longList.GetChoices().back()->npcName));
    io.repeated = {PM::kMenuUpAction};
    for (int32_t i = 0; i < Page::kChoiceRowCount; ++i)
        longList.Update(kPageStep);
    EXPECT_EQ(longList.GetChoiceRow(), 0);
    EXPECT_EQ(longList.GetChoiceScroll(), count - Page::kChoiceRowCount - 1) << "row 0, scrolled up by one";
    io.repeated.clear();
}

TEST_F(PhotoModeCharacterPageTest, TheNpcListMovesWrapsAndLeads)
{
    SetUpPage({1, 0, {}});
    struct Case {
        int32_t action;
        int32_t cursor;
    };
    const Case moves[] = {{PM::kMenuUpAction, 5}, {PM::kMenuDownAction, 0}, {PM::kMenuDownAction, 1}};
    for (const Case& move : moves) {
        EXPECT_EQ(Step({move.action}), Page::kHandled);
        EXPECT_EQ(page.GetListCursor(), move.cursor);
    }
    TakeSounds({PM::kCursorSound, PM::kCursorSound, PM::kCursorSound}, "list moves");
    // Slot 0 is empty: its pose and expression rows are covered and out of reach.
    EXPECT_EQ(Step({PM::kMenuDecideAction}), Page::kDecided);
    EXPECT_EQ(page.GetSubPage(), Page::kNpcSettings);
    EXPECT_TRUE(page.TakeGuideRequest());
    EXPECT_FALSE(page.TakeGuideRequest()) << "once";
    EXPECT_TRUE(Shown("setting_chara_list4"));
    EXPECT_TRUE(PlayingOnPanel("setting_chara_FI_list4"));
    EXPECT_EQ(TextOf("text_chara_00_01_list4"), Message(19016));
    EXPECT_TRUE(Shown("No_Select_Win_chara_list4_02"));
    EXPECT_TRUE(Shown("No_Select_Win_chara_list4_03"));
    Step({PM::kMenuDownAction});
    EXPECT_EQ(page.GetNpcCursor(), 1);
    EXPECT_EQ(Step({PM::kMenuDownAction}), Page::kNothing);
    EXPECT_EQ(page.GetNpcCursor(), 1) << "row 2 is disabled";
    EXPECT_EQ(Step({PM::kMenuRightAction}), Page::kNothing) << "no slot to show or hide";
    TakeSounds({PM::kDecideSound, PM::kCursorSound}, "settings, one move");
    EXPECT_EQ(Step({PM::kMenuBackAction}), Page::kHandled);
    EXPECT_EQ(page.GetSubPage(), Page::kNpcList);
    EXPECT_EQ(Step({PM::kMenuBackAction}), Page::kBack) << "the NPC list's back leaves for the camera page";
    TakeSounds({PM::kBackSound, PM::kBackSound}, "two backs");
    // The player's row opens the player settings.
    for (int32_t i = 0; i < kMaxPresses && page.GetListCursor() != 0; ++i)
        Step({PM::kMenuUpAction});
    EXPECT_EQ(Step({PM::kMenuDecideAction}), Page::kDecided);
    EXPECT_EQ(page.GetSubPage(), Page::kPlayerSettings);
    EXPECT_TRUE(Shown("setting_chara"));
}

TEST_F(PhotoModeCharacterPageTest, DirectionsFollowRepeatPulsesAndDecideAndBackFollowPresses)
{
    SetUpPage({1, 0, {}});
    io.sounds.clear();
    io.repeated = {PM::kMenuDownAction};
    EXPECT_EQ(StepNow(), Page::kHandled) << "a held direction pulses";
    EXPECT_EQ(page.GetListCursor(), 1);
    io.pressed = {PM::kMenuDownAction};
    EXPECT_EQ(StepNow(), Page::kNothing) << "a press without its pulse moves nothing";
    EXPECT_EQ(page.GetListCursor(), 1);
    TakeSounds({PM::kCursorSound}, "one move");
    SettleSlides();
    for (const int32_t action : {PM::kMenuDecideAction, PM::kMenuBackAction}) {
        io.repeated = {action};
        EXPECT_EQ(StepNow(), Page::kNothing) << action << ": a repeat pulse is not a press";
        EXPECT_EQ(page.GetSubPage(), Page::kNpcList) << action;
    }
    TakeSounds({}, "pulses of decide and back");
    io.pressed = {PM::kMenuDecideAction};
    EXPECT_EQ(StepNow(), Page::kDecided);
    EXPECT_EQ(page.GetSubPage(), Page::kNpcSettings);
}

TEST_F(PhotoModeCharacterPageTest, DecideAndBackWaitForTheSlides)
{
    SetUpPage({1, 0, {}});
    Step({PM::kMenuDownAction});
    Step({PM::kMenuDecideAction});
    ASSERT_EQ(page.GetSubPage(), Page::kNpcSettings);
    ASSERT_TRUE(PlayingOnPanel("setting_chara_FI_list4"));
    io.pressed = {PM::kMenuBackAction};
    EXPECT_EQ(StepNow(), Page::kNothing);
    EXPECT_EQ(page.GetSubPage(), Page::kNpcSettings) << "back waits while the settings slide in";
    io.pressed = {PM::kMenuDecideAction};
    EXPECT_EQ(StepNow(), Page::kNothing);
    EXPECT_EQ(page.GetSubPage(), Page::kNpcSettings) << "so does decide";
    SettleSlides();
    io.pressed = {PM::kMenuDecideAction};
    EXPECT_EQ(StepNow(), Page::kDecided);
    EXPECT_EQ(page.GetSubPage(), Page::kChoiceList);
}

TEST_F(PhotoModeCharacterPageTest, TheSelectedSlotsFollowTheMenuPageAndTheSubPage)
{
    PM::PhotoModeMenu menu;
    menu.Setup(nullptr, nullptr, nullptr, nullptr);
    page.Setup(&menu, Setting(), nullptr, {1, 0, {}});
    Step({PM::kMenuDownAction});
    Step({PM::kMenuDownAction});
    Step({PM::kMenuDecideAction});
    ASSERT_EQ(page.GetSubPage(), Page::kNpcSettings);
    EXPECT_EQ(page.GetSelectedNpcSlot(), -1) << "the menu shows the camera page";
    ASSERT_TRUE(menu.SwitchPage(PM::PhotoModeMenu::kCharacterPages));
    EXPECT_EQ(page.GetSelectedNpcSlot(), 1);
    EXPECT_EQ(page.GetSelectedPlayerSlot(), -1);
    Step({PM::kMenuBackAction});
    EXPECT_EQ(page.GetSelectedNpcSlot(), -1);
    for (int32_t i = 0; i < kMaxPresses && page.GetListCursor() != 0; ++i)
        Step({PM::kMenuUpAction});
    Step({PM::kMenuDecideAction});
    EXPECT_EQ(page.GetSelectedPlayerSlot(), 0);
    EXPECT_EQ(page.GetSelectedNpcSlot(), -1);
    menu.SwitchPage(PM::PhotoModeMenu::kCameraPage);
    EXPECT_EQ(page.GetSelectedPlayerSlot(), -1);
}

TEST_F(PhotoModeCharacterPageTest, SetVisibleShowsTheSubPagesPanesAndResetForgetsEverything)
{
    SetUpPage({1, 2, {}});
    Setting()->GetHandle().SetPaneVisible("list_npc", true);
    EXPECT_TRUE(page.SetVisible(false));
    EXPECT_FALSE(Shown("list_npc"));
    EXPECT_TRUE(page.SetVisible(true));
    EXPECT_TRUE(Shown("list_npc"));
    page.Reset();
    EXPECT_EQ(page.GetSubPage(), Page::kNoSubPage);
    EXPECT_EQ(page.GetListCursor(), -1);
    EXPECT_EQ(page.GetChoiceScroll(), -1);
    EXPECT_TRUE(page.GetChoices().empty());
    EXPECT_EQ(page.GetChosen(0), nullptr);
    EXPECT_EQ(page.Update(kPageStep), Page::kNothing);
    EXPECT_EQ(page.GetChosen(5), nullptr) << "outside the slots";
}

// The page over posed characters: the player (type 1), a companion of
// type 17 (folding to 1's variant rules: type 1) or 4, and the scene's
// other characters.
class PhotoModeCharacterPageSlotsTest : public PhotoModeCharacterPageTest {
protected:
    void SetUp() override
    {
        PhotoModeCharacterPageTest::SetUp();
        Character::CharacterManager::Initialize();
        PM::SetPhotoModeLoader(&loader);
        Game::Camera::CameraManager::BeginPhotoModeCamera();
    }
    void TearDown() override
    {
        if (characters.GetPlayer() != nullptr)
            characters.Restore();
        characters.Destroy();
        Game::Camera::CameraManager::EndPhotoModeCamera();
        Game::Buddy::ClearBuddyCharacter();
        Character::SetPlayerCharacter(nullptr);
        PM::SetPhotoModeLoader(nullptr);
        for (Character::CharacterObject* c : placed)
            c->model = nullptr;
        Character::CharacterManager::Shutdown();
        PhotoModeCharacterPageTest::TearDown();
    }
    Character::CharacterObject* Place(int32_t type, uint16_t id, float x)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(type, id, 0);
        EXPECT_NE(c, nullptr);
        if (c == nullptr)
            return nullptr;
        skeletons.emplace_back();
        const Math::Vector4 at{x, 0.0f, 0.0f, 1.0f};
        phototest::StandSkeleton(skeletons.back(), at, true);
        phototest::GiveSkeleton(c, skeletons.back());
        c->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, 0, 0, 1}}});
        placed.push_back(c);
        return c;
    }
    // The player of type 1, a companion of `companionType` (0: none), and
    // the scene characters of `sceneTypes`; then the characters and the page.
    void Enter(int32_t companionType, std::initializer_list<int32_t> sceneTypes)
    {
        Character::SetPlayerCharacter(Place(1, 1, 0.0f));
        loader.MakeReady(1);
        if (companionType != 0) {
            Character::CharacterObject* companion = Place(companionType, 2, 50.0f);
            ASSERT_NE(Game::Buddy::SetBuddyCharacter(companion), nullptr);
            loader.MakeReady(PM::FoldCompanionType(companionType));
        }
        uint16_t id = 10;
        for (int32_t type : sceneTypes)
            Place(type, id++, 100.0f);
        characters.SetUp();
        page.Setup(nullptr, Setting(), &characters);
    }

    testsupport::RecordingCamera camera{Game::Camera::kCameraModePhotoMode};
    testsupport::ModeCameraScope cameraScope{Game::Camera::kCameraModePhotoMode, &camera};
    phototest::ScriptedPhotoLoader loader;
    std::deque<testsupport::RecordingSkeleton> skeletons;
    std::vector<Character::CharacterObject*> placed;
    PM::PhotoModeCharacters characters;
};

TEST_F(PhotoModeCharacterPageSlotsTest, TheSceneComesFromTheCharacters)
{
    Unlock({9, 12, 21});  // 1, 2, 30, 31, 33, 34; 4, 10, 52, 53; 13, 54, 59
    Enter(4, {2, 13, 30});
    std::vector<int32_t> types;
    for (const PM::PhotoModeNpcRow* row : page.GetChoices())
        types.push_back(row != nullptr ? row->characterType : -1);
    // Not the player's 1, nor the scene's non-enemies 2 and 13; ghost 30 may stand twice.
    EXPECT_EQ(types, (std::vector<int32_t>{-1, 4, 10, 30, 31, 33, 34, 52, 53, 54, 59}));
    ASSERT_NE(page.GetChosen(0), nullptr);
    EXPECT_EQ(page.GetChosen(0)->characterType, 4) << "the companion in NPC slot 0";
    EXPECT_EQ(page.GetCostTotal(), 4);
    EXPECT_EQ(TextOf("text_charaname"), Message(19186));
    EXPECT_EQ(TextOf("text_npc_00_00"), Message(19188));
}

TEST_F(PhotoModeCharacterPageSlotsTest, AChosenCharacterLoadsIntoItsSlotWhileThePageWaits)
{
    Unlock({16});  // 28 (cost 5), among others
    Enter(0, {});
    EXPECT_EQ(page.GetChosen(0), nullptr) << "no companion";
    OpenChoices(1);
    PointAt(28);
    EXPECT_EQ(Step({PM::kMenuDecideAction}), Page::kDecided);
    ASSERT_EQ(page.GetSubPage(), Page::kWaitLoading);
    EXPECT_EQ(characters.GetNpcType(1), 28);
    EXPECT_TRUE(characters.IsAnyNpcLoading());
    EXPECT_FALSE(Shown("root"));
    EXPECT_EQ(TextOf("text_npc_01_00"), Message(19213));
    EXPECT_EQ(TextOf("text_npc_num_01"), Number(5));
    for (int32_t frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Step({PM::kMenuBackAction, PM::kMenuDownAction}), Page::kNothing) << "input waits";
        characters.Update(kPageStep);
    }
    EXPECT_EQ(page.GetSubPage(), Page::kWaitLoading);
    loader.FinishRequests();
    for (int32_t frame = 0; frame < 8 && characters.IsAnyNpcLoading(); ++frame)
        characters.Update(kPageStep);
    ASSERT_FALSE(characters.IsAnyNpcLoading());
    Step();
    EXPECT_EQ(page.GetSubPage(), Page::kNpcSettings);
    EXPECT_EQ(TextOf("text_npc_head_num_00"), Number(5));
    EXPECT_EQ(TextOf("text_chara_00_01_list4"), Message(19213));
    EXPECT_FALSE(Shown("No_Select_Win_chara_list4_02")) << "a character: its pose row is open";
}

TEST_F(PhotoModeCharacterPageSlotsTest, TheShownRowsToggleTheirSlots)
{
    Enter(4, {});
    testsupport::LogCapture log;
    // Player settings: row 0 toggles slot 0.
    EXPECT_EQ(Step({PM::kMenuDecideAction}), Page::kDecided);
    ASSERT_EQ(page.GetSubPage(), Page::kPlayerSettings);
    const bool before = characters.GetPlayerSlot()->IsShown();
    EXPECT_EQ(TextOf("text_chara_00_01"), Message(before ? PM::kOnMessage : PM::kOffMessage));
    EXPECT_EQ(Step({PM::kMenuRightAction}), Page::kHandled);
    EXPECT_NE(characters.GetPlayerSlot()->IsShown(), before);
    EXPECT_EQ(TextOf("text_chara_00_01"), Message(before ? PM::kOffMessage : PM::kOnMessage));
    EXPECT_TRUE(PlayingOnPanel("chara_arrow_r_00"));
    Step({PM::kMenuBackAction});
    // NPC slot 0 (the companion): row 1 toggles it.
    Step({PM::kMenuDownAction});
    Step({PM::kMenuDecideAction});
    ASSERT_EQ(page.GetSubPage(), Page::kNpcSettings);
    EXPECT_EQ(TextOf("text_chara_00_01_list4"), Message(19188));
    Step({PM::kMenuDownAction});
    ASSERT_EQ(page.GetNpcCursor(), 1);
    const bool npcBefore = characters.GetNpcSlot(0)->IsShown();
    EXPECT_EQ(Step({PM::kMenuLeftAction}), Page::kHandled);
    EXPECT_NE(characters.GetNpcSlot(0)->IsShown(), npcBefore);
    EXPECT_TRUE(PlayingOnPanel("chara_arrow_l_01_list4"));
    // Each change is told with the row, its slot and the value it came to.
    EXPECT_EQ(log.LinesStartingWith("photo mode: character row "),
              (std::vector<std::string>{
                  "photo mode: character row 0 of the player, shown " + std::to_string(before ? 0 : 1),
                  "photo mode: character row 1 of NPC slot 0, shown " + std::to_string(npcBefore ? 0 : 1)}));
}

TEST_F(PhotoModeCharacterPageSlotsTest, ALockedExpressionCoversItsRowAndKeepsTheCursorOff)
{
    Enter(0, {});
    // The live player stands in slot 0: its expression cannot be changed.
    ASSERT_FALSE(characters.GetPlayerSlot()->CanChangeExpression());
    Step({PM::kMenuDecideAction});
    ASSERT_EQ(page.GetSubPage(), Page::kPlayerSettings);
    EXPECT_EQ(TextOf("text_chara_02_01"), Message(19026));
    EXPECT_TRUE(Shown("No_Select_Win_chara_02"));
    EXPECT_FALSE(page.IsRowEnabled(2));
    EXPECT_EQ(Step({PM::kMenuDownAction}), Page::kHandled);
    EXPECT_EQ(page.GetPlayerCursor(), 1);
    EXPECT_EQ(Step({PM::kMenuDownAction}), Page::kNothing);
    EXPECT_EQ(page.GetPlayerCursor(), 1) << "row 2 is out of reach";
    EXPECT_EQ(Step({PM::kMenuUpAction}), Page::kHandled);
    EXPECT_EQ(Step({PM::kMenuUpAction}), Page::kNothing) << "no wrap-around";
    EXPECT_EQ(page.GetPlayerCursor(), 0);
}

TEST_F(PhotoModeCharacterPageSlotsTest, APlacedCopyShowsAndStepsItsPoseAndExpression)
{
    Unlock({16});  // 28
    Enter(0, {});
    OpenChoices(0);
    PointAt(28);
    Step({PM::kMenuDecideAction});
    ASSERT_EQ(page.GetSubPage(), Page::kWaitLoading);
    // Every load set asked for arrives, the held items' too.
    for (int32_t frame = 0; frame < 30 && characters.IsAnyNpcLoading(); ++frame) {
        loader.FinishRequests();
        characters.Update(kPageStep);
    }
    ASSERT_FALSE(characters.IsAnyNpcLoading());
    Step();
    ASSERT_EQ(page.GetSubPage(), Page::kNpcSettings);
    const PM::PhotoModeCharacterSlot* slot = characters.GetNpcSlot(0);
    ASSERT_TRUE(slot->CanChangeExpression()) << "a copy, not the live character";
    EXPECT_EQ(TextOf("text_chara_02_01_list4"), Message(slot->GetPoseName()));
    EXPECT_EQ(TextOf("text_chara_03_01_list4"), Message(19155)) << "type 28's one expression";
    EXPECT_FALSE(Shown("No_Select_Win_chara_list4_03"));
    Step({PM::kMenuDownAction});
    Step({PM::kMenuDownAction});
    ASSERT_EQ(page.GetNpcCursor(), 2);
    const int32_t first = slot->GetPoseName();
    testsupport::LogCapture log;
    EXPECT_EQ(Step({PM::kMenuRightAction}), Page::kHandled);
    EXPECT_NE(slot->GetPoseName(), first) << "the next pose";
    EXPECT_EQ(TextOf("text_chara_02_01_list4"), Message(slot->GetPoseName()));
    EXPECT_TRUE(PlayingOnPanel("chara_arrow_r_02_list4"));
    Step({PM::kMenuDownAction});
    ASSERT_EQ(page.GetNpcCursor(), 3);
    EXPECT_EQ(Step({PM::kMenuLeftAction}), Page::kHandled);
    EXPECT_EQ(TextOf("text_chara_03_01_list4"), Message(19155));
    EXPECT_EQ(log.LinesStartingWith("photo mode: character row "),
              (std::vector<std::string>{
                  "photo mode: character row 2 of NPC slot 0, pose " + std::to_string(slot->poseIndex),
                  "photo mode: character row 3 of NPC slot 0, expression " + std::to_string(slot->expressionIndex)}));
}

}  // namespace
