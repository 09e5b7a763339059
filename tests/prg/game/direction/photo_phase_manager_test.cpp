// The after-photo queue: pauses, event name cards and hint photographs,
// one direction per update, and the photo event lookups.
#include "game/direction/photo_phase_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/direction/after_photo.h"
#include "game/direction/direction_io.h"
#include "game/direction/photo_event_data_manager.h"
#include "game/event2d/layout_handle.h"
#include "item/inventory/item_state.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "layout/common/layout_hint_picture.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/finder/layout_photo_rating.h"
#include "support/arena_scope.h"
#include "support/layout/inventory_rows.h"

namespace {

using Game::Direction::AfterPhotoNormal;
using Game::Direction::MakeEventId;
using Game::Direction::PhotoEventDataManager;
using Game::Direction::PhotoPhaseManager;

constexpr float kPhaseStep = 1.0f / 60.0f;

class ScriptedDirectionIo : public Game::Direction::DirectionIo {
public:
    void PlaySound(int32_t id) override { sounds.push_back(id); }
    bool IsActionTriggered(int32_t action) override
    {
        actions.push_back(action);
        const bool pressed = press;
        press = false;
        return pressed;
    }
    std::vector<int32_t> sounds;
    std::vector<int32_t> actions;
    bool press = false;
};

class PhotoPhaseTest : public ::testing::Test {
protected:
    PhotoPhaseTest()
    {
        Game::Direction::SetDirectionIo(&io);
        Layout::SetPhotoRating(&rating);
        Layout::SetHintPicture(&picture);
        window.Setup();
        Layout::SetIngameTextWindow(&window);
        Game::Event2D::LayoutHandle::GetInstance()->ClearLog();
        PhotoEventDataManager::GetInstance()->Build();
    }
    ~PhotoPhaseTest() override
    {
        phases->Clear();
        Layout::SetIngameTextWindow(nullptr);
        Layout::SetHintPicture(nullptr);
        Layout::SetPhotoRating(nullptr);
        Game::Direction::SetDirectionIo(nullptr);
        Item::ItemState::ResetTables();
    }
    // Updates until the queue is empty (at most `limit`), the rating too
    // unless held still (as the layout manager updates it every frame); the
    // count.
    int32_t RunOut(int32_t limit = 1000, bool stepRating = true)
    {
        int32_t n = 0;
        while (phases->GetQueueCount() > 0 && n < limit) {
            phases->Update(kPhaseStep);
            if (stepRating)
                rating.Update();
            ++n;
        }
        return n;
    }

    testsupport::ArenaScope arenas;
    PhotoPhaseManager* phases = PhotoPhaseManager::GetInstance();
    ScriptedDirectionIo io;
    // Without layout files: the picture counts as loaded and its animations
    // as ended, so each Update takes it one state on.
    Layout::LayoutHintPicture picture{nullptr};
    // Likewise its name card enters or leaves on one Update.
    Layout::LayoutPhotoRating rating{nullptr};
    Layout::LayoutIngameWindow window;
};

TEST_F(PhotoPhaseTest, TimedPausesByKindAndBurst)
{
    const struct {
        int32_t kind;
        bool burst;
        float duration;
    } cases[] = {
        {1, false, 1.5000001f}, {2, false, 1.0f}, {1, true, 0.20000002f}, {2, true, 0.20000002f}, {5, false, 0.0f},
    };
    for (const auto& c : cases) {
        phases->StartNormal(c.kind, c.burst);
        ASSERT_EQ(phases->GetQueueCount(), 1);
        EXPECT_EQ(static_cast<const AfterPhotoNormal*>(phases->GetDirection(0))->GetDuration(), c.duration);
        EXPECT_EQ(phases->GetPhase(), c.kind);
        EXPECT_EQ(phases->GetBurst(), c.burst);
        EXPECT_TRUE(phases->IsActive());
        phases->Clear();
    }

    // Kind 5: done on the first update.
    phases->StartNormal(5, false);
    phases->Update(kPhaseStep);
    EXPECT_FALSE(phases->IsActive());
    EXPECT_EQ(phases->GetQueueCount(), 0);

    // Kind 1 ends on the update after the elapsed time reaches 1.5000001.
    AfterPhotoNormal pause(1.5000001f);
    int32_t updates = 1;
    while (!pause.Update(0.25f))
        ++updates;
    EXPECT_EQ(updates, 8) << "six steps reach 1.5, the seventh 1.75";
    EXPECT_EQ(pause.GetElapsed(), 1.75f);
}

TEST_F(PhotoPhaseTest, ThreeDirectionsRunOneAfterAnother)
{
    phases->StartNormal(1, true);
    phases->StartEvent(MakeEventId(2, 3), false);
    phases->StartHint(MakeEventId(0, 5), false);
    EXPECT_EQ(phases->GetPhase(), PhotoPhaseManager::kPhaseHint);
    EXPECT_FALSE(phases->GetBurst()) << "the last start sets it";
    ASSERT_EQ(phases->GetQueueCount(), 3);

    // Only the front runs: the event card waits for the burst's pause.
    int32_t pause = 0;
    while (phases->GetQueueCount() == 3 && pause < 100) {
        phases->Update(kPhaseStep);
        ++pause;
    }
    EXPECT_GE(pause, 13);
    EXPECT_LE(pause, 14);
    EXPECT_TRUE(io.sounds.empty());
    EXPECT_EQ(phases->GetQueueCount(), 2);

    phases->Update(kPhaseStep);
    EXPECT_EQ(io.sounds, std::vector<int32_t>{25625});
    EXPECT_EQ(rating.GetGhostNameState(), Layout::LayoutPhotoRating::kNameEntering) << "event 2:3 credits ghost 0";
    EXPECT_TRUE(Layout::GhostDataManager::IsEntryRegistered(0));
    const int32_t rest = RunOut();
    EXPECT_GT(rest, 119) << "the card stays two seconds";
    EXPECT_FALSE(rating.IsGhostNameShown());
    EXPECT_EQ(phases->GetPhase(), 0);
    EXPECT_EQ(io.sounds, std::vector<int32_t>{25625}) << "hint 0:5 has no picture";
}

TEST_F(PhotoPhaseTest, TheEventCardWaitsForTheRatingToClose)
{
    phases->StartEvent(MakeEventId(3, 2), false);
    RunOut(200, false);
    EXPECT_EQ(phases->GetQueueCount(), 1) << "still showing";
    EXPECT_EQ(rating.GetGhostNameState(), Layout::LayoutPhotoRating::kNameLeaving);
    rating.Update();
    EXPECT_FALSE(rating.IsGhostNameShown()) << "its leave has run";
    phases->Update(kPhaseStep);
    EXPECT_EQ(phases->GetQueueCount(), 0);
}

TEST_F(PhotoPhaseTest, AnEventWithoutGhostPlaysItsSoundAndWaits)
{
    phases->StartEvent(MakeEventId(99, 1), false);
    const int32_t updates = RunOut();
    EXPECT_EQ(io.sounds, std::vector<int32_t>{25625});
    EXPECT_FALSE(rating.IsGhostNameShown());
    EXPECT_GE(updates, 120);
    EXPECT_LE(updates, 124);
}

TEST_F(PhotoPhaseTest, HintSevenFourChainsThreePicturesAndMessages)
{
    Game::Baggage::BaggageManager* baggage = Game::Baggage::BaggageManager::GetInstance();
    const int32_t pictures[] = {151, 152, 153};
    const int32_t images[] = {381, 382, 383};
    for (int32_t i = 0; i < 3; ++i) {
        baggage->SetCollectionObtained(pictures[i], 0);
        testsupport::SetCollectionRow(pictures[i], {Layout::LayoutHintPicture::kHintPhotoCollection, 0, 0, 0, images[i]});
    }
    phases->StartHint(MakeEventId(7, 4), false);
    const int32_t messages[] = {7015, 7016, 7017};
    Game::Event2D::LayoutHandle* panel = Game::Event2D::LayoutHandle::GetInstance();
    phases->Update(kPhaseStep);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(picture.GetPictureId(), images[i]) << i;
        EXPECT_FALSE(picture.IsInventory()) << "in play, turning with the Finder";
        EXPECT_EQ(picture.GetState(), Layout::LayoutHintPicture::kEntering) << i;
        phases->Update(kPhaseStep);
        EXPECT_EQ(panel->GetCallCount(), 2 * i) << "no caption while the picture opens";
        picture.Update();
        phases->Update(kPhaseStep);
        ASSERT_EQ(panel->GetCallCount(), 2 * i + 1);
        EXPECT_EQ(panel->GetLastCall().kind, Game::Event2D::PanelCall::kShow);
        EXPECT_EQ(panel->GetLastCall().caption, 4);
        EXPECT_EQ(panel->GetLastCall().text, -1);
        EXPECT_EQ(panel->GetLastCall().value, 1);
        phases->Update(kPhaseStep);
        EXPECT_FALSE(window.IsMessageOpen()) << "waiting for the confirm";
        io.press = true;
        phases->Update(kPhaseStep);
        EXPECT_EQ(panel->GetLastCall().kind, Game::Event2D::PanelCall::kHide);
        EXPECT_TRUE(window.IsMessageShowing(messages[i])) << i;
        phases->Update(kPhaseStep);
        EXPECT_EQ(picture.GetState(), Layout::LayoutHintPicture::kShown) << i << ": waits for the message";
        window.ResetMessage();
        phases->Update(kPhaseStep);
        EXPECT_TRUE(baggage->IsCollectionObtained(pictures[i]));
        if (i < 2)
            continue;
        EXPECT_EQ(picture.GetState(), Layout::LayoutHintPicture::kLeaving);
        picture.Update();
        EXPECT_EQ(picture.GetState(), Layout::LayoutHintPicture::kHidden);
        EXPECT_EQ(picture.GetPictureId(), -1);
    }
    EXPECT_EQ(phases->GetQueueCount(), 0);
    EXPECT_EQ(io.sounds, (std::vector<int32_t>{25624, 25624, 25624}));
    EXPECT_EQ(io.actions.front(), 16);
}

TEST_F(PhotoPhaseTest, HintThreeOneFinishesAtOnceWithoutItsMessage)
{
    phases->StartHint(MakeEventId(3, 1), false);
    phases->Update(kPhaseStep);
    EXPECT_EQ(phases->GetQueueCount(), 0);
    EXPECT_FALSE(window.IsMessageOpen());
    EXPECT_EQ(picture.GetState(), Layout::LayoutHintPicture::kHidden);
    EXPECT_TRUE(io.sounds.empty());
    EXPECT_EQ(Game::Direction::FindHintRecord(MakeEventId(30, 30))->hintId, MakeEventId(0, 1));
}

TEST_F(PhotoPhaseTest, WithoutLayoutsTheHintStillAdvances)
{
    Layout::SetHintPicture(nullptr);
    Layout::SetIngameTextWindow(nullptr);
    phases->StartHint(MakeEventId(2, 5), false);
    phases->Update(kPhaseStep);
    EXPECT_EQ(Game::Event2D::LayoutHandle::GetInstance()->GetCallCount(), 0) << "no caption without the picture";
    io.press = true;
    phases->Update(kPhaseStep);
    EXPECT_EQ(phases->GetQueueCount(), 1) << "the message step ends the call without a window";
    phases->Update(kPhaseStep);
    EXPECT_EQ(phases->GetQueueCount(), 0);
    EXPECT_EQ(io.sounds, std::vector<int32_t>{25624});
}

TEST_F(PhotoPhaseTest, ClearKeepsTheBurstFlagAndEmptiesTheEventMaps)
{
    phases->StartNormal(1, true);
    phases->StartEvent(MakeEventId(2, 3), true);
    PhotoEventDataManager* events = PhotoEventDataManager::GetInstance();
    ASSERT_NE(events->FindEntryByAct(168), nullptr);
    EXPECT_EQ(events->FindEntryByAct(168)->eventId, MakeEventId(2, 3));
    EXPECT_EQ(events->FindEntryByAct(250)->ghostIndex, 8);
    EXPECT_EQ(events->FindEntry(MakeEventId(258, 3))->ghostIndex, 185);
    EXPECT_EQ(events->FindEntry(MakeEventId(4, 19))->eventId, 0) << "unknown: the first record";
    EXPECT_EQ(events->FindEntryByAct(12345), nullptr);
    phases->Clear();
    EXPECT_FALSE(phases->IsActive());
    EXPECT_EQ(phases->GetQueueCount(), 0);
    EXPECT_TRUE(phases->GetBurst());
    EXPECT_EQ(events->FindEntryByAct(168), nullptr);
    EXPECT_EQ(events->FindEntry(MakeEventId(2, 3))->eventId, 0);
    events->Build();
    EXPECT_EQ(events->FindEntry(MakeEventId(2, 3))->actId, 168);
}

TEST(PhotoEventTables, KeysAndTellingRows)
{
    const Game::Direction::PhotoEventRecord* events = Game::Direction::GetPhotoEventTable();
    EXPECT_EQ(events[0].eventId, 0);
    EXPECT_EQ(events[0].actId, -1);
    EXPECT_EQ(events[0].ghostIndex, -1);
    EXPECT_EQ(events[5].eventId, MakeEventId(2, 1));
    EXPECT_EQ(events[Game::Direction::kPhotoEventCount - 1].eventId, MakeEventId(258, 5));
    const Game::Direction::HintRecord* hints = Game::Direction::GetHintTable();
    EXPECT_EQ(hints[20].hintId, MakeEventId(2, 1));
    const Game::Direction::HintRecord* chained = Game::Direction::FindHintRecord(MakeEventId(9, 2));
    EXPECT_EQ(chained->picture, 155);
    EXPECT_EQ(chained->message, 7007);
    EXPECT_EQ(chained->next, MakeEventId(9, 3));
    EXPECT_EQ(Game::Direction::FindHintRecord(MakeEventId(21, 2))->picture, Game::Direction::kNoHintPicture);
}

}  // namespace
