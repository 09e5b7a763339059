// The screens' services from the game with nothing installed: each answers
// as a game with nothing in it, and none of them crashes; a view or source
// installed is the one asked, and taking it away gives the empty one back.
#include <gtest/gtest.h>

#include "layout/services/album_photo_services.h"
#include "layout/services/finder_customize_view.h"
#include "layout/services/hud_player.h"
#include "layout/services/layout_story_services.h"
#include "layout/services/layout_world_services.h"

namespace {

// Puts back what was installed before the test.
class LayoutServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Layout::SetLayoutStoryServices({});
        Layout::SetAlbumPhotoServices({});
        Layout::SetLayoutWorldServices({});
        Layout::SetHudPlayerSource(nullptr);
        Layout::SetFinderCustomizeView(nullptr);
    }
    void TearDown() override
    {
        Layout::SetLayoutStoryServices(m_story);
        Layout::SetAlbumPhotoServices(m_photos);
        Layout::SetLayoutWorldServices(m_world);
        Layout::SetHudPlayerSource(m_player);
        Layout::SetFinderCustomizeView(m_finder);
    }

private:
    Layout::LayoutStoryServices m_story = Layout::GetLayoutStoryServices();
    Layout::AlbumPhotoServices m_photos = Layout::GetAlbumPhotoServices();
    Layout::LayoutWorldServices m_world = Layout::GetLayoutWorldServices();
    Layout::HudPlayerSource m_player = Layout::GetHudPlayerSource();
    const Layout::FinderCustomizeView* m_finder = Layout::GetFinderCustomizeView();
};

TEST_F(LayoutServicesTest, UninstalledServicesAnswerAsAGameWithNothingInIt)
{
    Layout::MissionStartFacts start;
    start.missionRecordIndex = 7;
    EXPECT_EQ(Layout::FindMissionStart(9, &start), nullptr);
    EXPECT_EQ(start.missionRecordIndex, 7) << "a start point not found leaves the facts alone";
    EXPECT_EQ(Layout::GetStoryPlayTime(), 0.0);
    EXPECT_EQ(Layout::GetStoryScore(), 0);
    EXPECT_EQ(Layout::GetStoryDifficulty(), 0);
    EXPECT_FALSE(Layout::HasMissionProgressRecord(9));
    Layout::MissionProgressFacts progress;
    EXPECT_FALSE(Layout::FindMissionProgress(9, 1, &progress));
    EXPECT_EQ(Layout::GetStoryScriptVariable(3), 0);
    EXPECT_EQ(Layout::GetReleasedSecrets(), 0u);
    EXPECT_EQ(Layout::GetGhostParameterGroup(0), Layout::kNoGhostParameterGroup);

    EXPECT_EQ(Layout::GetRingPhotoCount(), 0u);
    EXPECT_EQ(Layout::GetRingPhotoRecord(0), nullptr);
    EXPECT_EQ(Layout::GetRingPhotoImage(0), nullptr);
    const System::PhotoImageBuffer image{};
    Layout::PhotoTextureHandle* texture = Layout::AcquirePhotoTexture(&image, Layout::kPhotoGridTexture);
    EXPECT_EQ(texture, nullptr);
    EXPECT_FALSE(Layout::IsPhotoTextureReady(texture));
    Layout::ReleasePhotoTexture(&texture);
    Layout::ReleasePhotoTexture(nullptr);

    int32_t zone = 12;
    EXPECT_FALSE(Layout::FindWorldZone(&zone));
    EXPECT_EQ(zone, 12) << "without a zone manager the caller's default stays";
    EXPECT_EQ(Layout::GetCharacterRoom(nullptr), -1);
    EXPECT_FALSE(Layout::IsDyingShown());
    int32_t portrait = 4;
    EXPECT_FALSE(Layout::FindBuddyPortrait(&portrait));
    EXPECT_EQ(portrait, 4);
    EXPECT_FALSE(Layout::IsTouchButtonHeld());
    EXPECT_EQ(Layout::GetControlTypeOption(), 0);
    EXPECT_EQ(Layout::GetCaptionKind(), -1);
    Layout::ShowCaption(9, -1, 0);
    Layout::HideCaption();
    Layout::ResetIngameLayout();
    Layout::ReleaseFilamentLayout(nullptr);

    EXPECT_EQ(Layout::GetHudPlayer(), nullptr);
    EXPECT_EQ(Layout::GetHudPlayerCharacter(), nullptr);

    const Layout::FinderCustomizeView* finder = Layout::GetFinderCustomizeView();
    ASSERT_NE(finder, nullptr);
    for (int32_t slot = 0; slot < Layout::FinderCustomizeView::kLensSlotCount; ++slot)
        EXPECT_EQ(finder->GetLensInSlot(slot), Layout::FinderCustomizeView::kNoLens) << slot;
    EXPECT_EQ(finder->GetSelectedLens(), Layout::FinderCustomizeView::kNoLens);
    EXPECT_EQ(finder->HasFilmLeft(), 0);
    EXPECT_FALSE(finder->IsPartActive(0));
    EXPECT_FALSE(finder->IsLensOwned(0));
}

class OneLensFinder final : public Layout::FinderCustomizeView {
public:
    int32_t GetLensInSlot(int32_t slot) const override { return slot == 1 ? 6 : kNoLens; }
};

class FixedPlayer final : public Layout::HudPlayer {
public:
    Character::CharacterObject* GetCharacter() const override { return character; }
    int32_t GetCharacterKind() const override { return 2; }
    bool GetControlMode() const override { return true; }
    bool IsFinderRaised() const override { return true; }
    float GetFinderRollAngle() const override { return 0.5f; }
    float GetWetness() const override { return 0.0f; }
    int32_t GetWetLevel() const override { return 0; }
    bool IsDiscovered() const override { return false; }
    int32_t GetHudGauge1() const override { return 0; }
    int32_t GetHudGauge2() const override { return 0; }
    int32_t GetPsychoGauge() const override { return 0; }
    int32_t GetMaxPsychoGauge() const override { return 0; }
    bool IsPsychoGaugeCharging() const override { return false; }
    bool IsSpecialChainActive() const override { return false; }
    float GetSpecialChainTime() const override { return 0.0f; }

    Character::CharacterObject* character = nullptr;
};

FixedPlayer g_fixedPlayer;
const FixedPlayer* g_shownPlayer = nullptr;
const Layout::HudPlayer* ShownPlayer() { return g_shownPlayer; }

TEST_F(LayoutServicesTest, AnInstalledViewIsAskedUntilItIsTakenAway)
{
    const OneLensFinder finder;
    Layout::SetFinderCustomizeView(&finder);
    EXPECT_EQ(Layout::GetFinderCustomizeView()->GetLensInSlot(1), 6);
    Layout::SetFinderCustomizeView(nullptr);
    EXPECT_EQ(Layout::GetFinderCustomizeView()->GetLensInSlot(1), Layout::FinderCustomizeView::kNoLens);

    // The source answers for the player of the moment: none, then one.
    Layout::SetHudPlayerSource(&ShownPlayer);
    EXPECT_EQ(Layout::GetHudPlayer(), nullptr);
    EXPECT_EQ(Layout::GetHudPlayerCharacter(), nullptr);
    // Only its address is asked for.
    int32_t stand = 0;
    Character::CharacterObject* character = reinterpret_cast<Character::CharacterObject*>(&stand);
    g_fixedPlayer.character = character;
    g_shownPlayer = &g_fixedPlayer;
    EXPECT_EQ(Layout::GetHudPlayer(), &g_fixedPlayer);
    EXPECT_EQ(Layout::GetHudPlayerCharacter(), character);
    g_shownPlayer = nullptr;
    g_fixedPlayer.character = nullptr;
}

}  // namespace
