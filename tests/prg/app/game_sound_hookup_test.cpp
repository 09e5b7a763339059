#include "app/game_sound_hookup.h"

#include <gtest/gtest.h>

#include "sound/game_sound_services.h"
#include "support/arena_scope.h"
#include "support/layout/common_fade_scope.h"

namespace {

class GameSoundHookupTest : public ::testing::Test {
protected:
    void SetUp() override { Game::InstallGameSoundServices(); }
    void TearDown() override { Sound::SetGameSoundServices(Sound::GameSoundServices{}); }
};

TEST_F(GameSoundHookupTest, TheScreenIsCoveredWhileTheCommonFadeCoversIt)
{
    EXPECT_FALSE(Sound::IsScreenCovered()) << "no fade: nothing covers the screen";
    testsupport::ArenaScope arenas;
    testsupport::CommonFadeScope fade;
    EXPECT_FALSE(Sound::IsScreenCovered());
    // No frames covers at once.
    fade.Fade().StartFadeOutBlack(0, 12);
    EXPECT_TRUE(fade.Fade().IsCovered());
    EXPECT_TRUE(Sound::IsScreenCovered());
    fade.Fade().Reset();
    EXPECT_FALSE(Sound::IsScreenCovered());
}

TEST_F(GameSoundHookupTest, WithoutARunningCameraThereIsNoActiveViewAndNoCompanion)
{
    Sound::SoundViewFacts view;
    EXPECT_FALSE(Sound::QueryActiveView(&view));
    EXPECT_EQ(Sound::QueryBuddyCharacter(), nullptr);
}

}  // namespace
