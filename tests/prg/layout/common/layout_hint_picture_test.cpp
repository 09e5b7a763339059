// The hint picture on layouts built in memory with a real layout manager,
// item state and player: the frame's turn in play and from the inventory,
// entries that are no hint photo (another kind, an image id that names no
// layout kind), the wait for a picture layout that is not loaded, the
// survey screen, the leave that releases the picture, and a picture cut
// short by the next.
#include "layout/common/layout_hint_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "item/inventory/item_state.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/layout_player_scope.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/layout/fmsg_writer.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/layout/inventory_rows.h"
#include "support/layout/mission_end_layout_builder.h"

namespace {

using Layout::LayoutHintPicture;

constexpr int32_t kHintMain = 0;
constexpr int32_t kHintCaption = 1;
// Collection entries the tests point at pictures.
constexpr int32_t kTurnedEntry = 200;    // picture 381, turned by 90 degrees
constexpr int32_t kUprightEntry = 201;   // picture 375
constexpr int32_t kPhotographEntry = 202;  // collection kind 1
constexpr int32_t kNoLayoutEntry = 203;  // image id -1
constexpr int32_t kTurnedPicture = 381;
constexpr int32_t kUprightPicture = 375;
constexpr float kDegreesPerRadian = 57.29578f;

class LayoutHintPictureTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        manager = Layout::LayoutManager::Create();
        players = std::make_unique<layouttest::LayoutPlayerScope>();
        testsupport::SetCollectionRow(kTurnedEntry, {3, 0, 0, 0, kTurnedPicture});
        testsupport::SetCollectionRow(kUprightEntry, {3, 0, 0, 0, kUprightPicture});
        testsupport::SetCollectionRow(kPhotographEntry, {1, 0, 0, 0, kTurnedPicture});
        testsupport::SetCollectionRow(kNoLayoutEntry, {3, 0, 0, 0, -1});
        rig.Build(kHintMain, testsupport::HintPicturePanes(), testsupport::HintPictureAnimations());
        rig.Build(kHintCaption, testsupport::CaptionPartPanes(), testsupport::CaptionPartAnimations());
        picture = std::make_unique<LayoutHintPicture>(rig.Instance(kHintMain));
        picture->SetPartSlot(
            Layout::LayoutManager::FindVariantIndex(LayoutHintPicture::kKind, LayoutHintPicture::kCaptionPartKind),
            rig.Instance(kHintCaption));
        picture->Setup();
    }
    void TearDown() override
    {
        picture.reset();
        rig.ReleaseAll();
        players.reset();
        Layout::LayoutManager::Destroy();
        Item::ItemState::ResetTables();
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        LayoutLoaderFixture::TearDown();
    }
    void Load(int32_t kind)
    {
        manager->RequestLoad(kind, false);
        manager->Update();
        LoadAndSetUp();
        ASSERT_TRUE(manager->IsLayoutLoaded(kind)) << kind;
    }
    // Updates until the picture is shown or hidden again.
    void StepWhileBusy()
    {
        for (int32_t i = 0; i < 100 && picture->IsBusy(); ++i)
            picture->Update();
        ASSERT_FALSE(picture->IsBusy());
    }
    float RotationZ(const char* pane) const { return rig.Pane(pane)->GetRotation().z; }
    void SetRoll(float roll) { players->player->GetFinder().roll = roll; }

    Layout::LayoutManager* manager = nullptr;
    std::unique_ptr<layouttest::LayoutPlayerScope> players;
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<LayoutHintPicture> picture;
};

TEST_F(LayoutHintPictureTest, InPlayTheFrameFollowsTheRollAndATurnedPictureFlipsWhenItIsNegative)
{
    Load(kTurnedPicture);
    Load(kUprightPicture);
    const struct {
        const char* name;
        int32_t entry;
        float roll;
        float radians;
    } cases[] = {{"turned, roll -0.3 (162.81 degrees)", kTurnedEntry, -0.3f, 3.1415927f - 0.3f},
                 {"turned, roll +0.3", kTurnedEntry, 0.3f, 0.3f},
                 {"upright, roll -0.3", kUprightEntry, -0.3f, -0.3f}};
    for (const auto& c : cases) {
        SetRoll(c.roll);
        picture->Open(c.entry, false);
        EXPECT_EQ(picture->drawPriority, 4) << c.name;
        picture->QueueDraw(rig.Frame(), nullptr);
        EXPECT_NEAR(RotationZ("Null_hint_photo_prg"), c.radians * kDegreesPerRadian, 1e-3) << c.name;
        EXPECT_FLOAT_EQ(rig.Pane("Null_hint_photo_prg")->GetScaleX(), 1.0f) << c.name;
        EXPECT_NEAR(RotationZ("Null_photo_roll_prg"), 0.0f, 1e-6) << c.name << ": the inventory turn is not used";
        EXPECT_EQ(rig.TakeQueued(), std::vector<const void*>{rig.LayoutOf(kHintMain)}) << c.name;
        picture->Close();
        StepWhileBusy();
    }
}

TEST_F(LayoutHintPictureTest, FromTheInventoryThePictureStandsAtItsAngleUnderTheCaption)
{
    // Message file 0: entry i reads "<i>".
    std::vector<std::u16string> texts;
    for (int32_t i = 0; i < Message::kMessageIdsPerSlot; ++i) {
        const std::string id = std::to_string(i);
        texts.emplace_back(id.begin(), id.end());
    }
    temp.Write("text/hint0.fmsg", testsupport::BuildFmsg(texts));
    Message::MsgManager::GetInstance()->LoadFile(0, "RES:/text/hint0.fmsg");
    LoadAll();
    Load(kTurnedPicture);
    SetRoll(-0.3f);
    picture->Open(kTurnedEntry, true);
    EXPECT_EQ(picture->drawPriority, 10);
    EXPECT_EQ(picture->GetState(), LayoutHintPicture::kEntering);
    EXPECT_TRUE(rig.Playing("inventory_in"));
    EXPECT_TRUE(rig.Playing("IN", kHintCaption));
    const auto* caption = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane("caption", kHintCaption));
    ASSERT_NE(caption->GetCurrentText(), nullptr);
    EXPECT_EQ(std::u16string(caption->GetCurrentText()), u"46");
    EXPECT_FALSE(testsupport::ShownItself(rig.Pane("caption_mission_start", kHintCaption)));
    picture->QueueDraw(rig.Frame(), nullptr);
    EXPECT_NEAR(RotationZ("Null_photo_roll_prg"), 90.0f, 1e-4);
    EXPECT_NEAR(RotationZ("Null_hint_photo_prg"), 0.0f, 1e-6) << "the roll is not used";
    StepWhileBusy();
    EXPECT_EQ(picture->GetState(), LayoutHintPicture::kShown);
    picture->Close();
    EXPECT_TRUE(rig.Playing("inventory_out"));
    EXPECT_TRUE(rig.Playing("OUT", kHintCaption));
}

TEST_F(LayoutHintPictureTest, EntriesThatAreNoHintPhotoChangeOnlyTheDrawPriority)
{
    for (int32_t entry : {kPhotographEntry, kNoLayoutEntry}) {
        picture->Open(entry, true);
        EXPECT_EQ(picture->drawPriority, 10) << entry;
        EXPECT_EQ(picture->GetState(), LayoutHintPicture::kHidden) << entry;
        EXPECT_EQ(picture->GetPictureId(), -1) << entry;
        EXPECT_FALSE(picture->IsBusy()) << entry << ": a direction waiting on it goes on";
        picture->Open(entry, false);
        EXPECT_EQ(picture->drawPriority, 4) << entry;
    }
}

TEST_F(LayoutHintPictureTest, APictureNotLoadedIsPostedAndWaitedFor)
{
    picture->Open(kTurnedEntry, false);
    EXPECT_EQ(picture->GetState(), LayoutHintPicture::kWaiting);
    EXPECT_TRUE(picture->IsBusy());
    EXPECT_FALSE(testsupport::ShownItself(rig.Pane("Null_hint_photo_prg")));
    picture->Close();
    EXPECT_EQ(picture->GetState(), LayoutHintPicture::kWaiting) << "no close while waiting";
    picture->Update();
    EXPECT_EQ(picture->GetState(), LayoutHintPicture::kWaiting);
    manager->Update();
    LoadAndSetUp();
    EXPECT_TRUE(manager->IsLayoutLoaded(kTurnedPicture)) << "the post became a load";
    picture->Update();
    EXPECT_EQ(picture->GetState(), LayoutHintPicture::kEntering);
    EXPECT_TRUE(testsupport::ShownItself(rig.Pane("Null_hint_photo_prg")));
    EXPECT_TRUE(rig.Playing("hint_photo_in"));
    StepWhileBusy();
    EXPECT_EQ(picture->GetState(), LayoutHintPicture::kShown);
}

TEST_F(LayoutHintPictureTest, ALoadThatAFullRingDroppedIsPostedAgainWhileWaiting)
{
    constexpr int32_t kOtherKinds = 12;
    for (int32_t i = 0; i < Layout::kPendingRingSize; ++i)
        ASSERT_TRUE(manager->PostLoad(kOtherKinds + i));
    picture->Open(kTurnedEntry, false);
    manager->Update();
    LoadAndSetUp();
    ASSERT_FALSE(manager->IsLayoutLoaded(kTurnedPicture)) << "the ring was full";
    picture->Update();
    EXPECT_EQ(picture->GetState(), LayoutHintPicture::kWaiting);
    manager->Update();
    LoadAndSetUp();
    EXPECT_TRUE(manager->IsLayoutLoaded(kTurnedPicture)) << "posted again";
    picture->Update();
    EXPECT_EQ(picture->GetState(), LayoutHintPicture::kEntering);
    StepWhileBusy();
    EXPECT_EQ(picture->GetState(), LayoutHintPicture::kShown) << "a direction waiting on it goes on";
}

TEST_F(LayoutHintPictureTest, TheSurveyScreenQueuesNothing)
{
    Load(kTurnedPicture);
    picture->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty()) << "hidden";
    picture->Open(kTurnedEntry, false);
    manager->SetScreenState(5);
    picture->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
}

TEST_F(LayoutHintPictureTest, TheLeaveReleasesThePictureOnceAndASecondCloseDoesNothing)
{
    Load(kTurnedPicture);
    picture->Open(kTurnedEntry, false);
    StepWhileBusy();
    picture->Close();
    EXPECT_EQ(picture->GetState(), LayoutHintPicture::kLeaving);
    EXPECT_TRUE(rig.Playing("hint_photo_out"));
    StepWhileBusy();
    EXPECT_EQ(picture->GetState(), LayoutHintPicture::kHidden);
    EXPECT_EQ(picture->GetPictureId(), -1);
    manager->Update();
    EXPECT_FALSE(manager->IsLayoutLoaded(kTurnedPicture));
    picture->Close();
    EXPECT_EQ(picture->GetState(), LayoutHintPicture::kHidden);
    EXPECT_FALSE(rig.Playing("hint_photo_out"));
}

TEST_F(LayoutHintPictureTest, APictureCutShortByTheNextIsReleased)
{
    Load(kTurnedPicture);
    Load(kUprightPicture);
    picture->Open(kTurnedEntry, false);
    StepWhileBusy();
    picture->Close();
    picture->Open(kUprightEntry, false);
    EXPECT_EQ(picture->GetPictureId(), kUprightPicture);
    manager->Update();
    EXPECT_FALSE(manager->IsLayoutLoaded(kTurnedPicture)) << "the first picture is not left loaded";
    EXPECT_TRUE(manager->IsLayoutLoaded(kUprightPicture));
}

}  // namespace
