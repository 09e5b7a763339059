// The game's own cutscene services: what the start of an event leaves in
// the rest of the game.
#include "app/scene/cutscene/game_rtm_services.h"

#include <gtest/gtest.h>

#include "game/story/secret_release/secret_release_manager.h"
#include "system/singleton_ptr.h"

namespace {

namespace SR = Game::SecretRelease;

void DropSecrets()
{
    System::SingletonPtr<SR::SecretReleaseManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

// An event that starts is a watched movie for the unlockable extras: the
// tracked movie 62 (bit 0) earns secret 11, an untracked event earns none.
TEST(GameRtmServicesTest, AStartedEventCountsAsAWatchedMovieForTheExtras)
{
    struct Case {
        int32_t eventId;
        uint32_t movies;
        bool earnsSecret11;
    };
    const Case cases[] = {{30, 0u, false}, {62, 1u << 0, true}, {132, (1u << 9) | (1u << 7), false}};
    for (const Case& c : cases) {
        DropSecrets();
        Game::GameRtmServices services;
        services.ReleaseMovie(c.eventId);
        SR::SecretReleaseManager* secrets = SR::SecretReleaseManager::GetInstance();
        EXPECT_EQ(secrets->GetMovies(), c.movies) << "event " << c.eventId;
        secrets->EvaluateSecrets();
        EXPECT_EQ((secrets->GetEarned() & (1u << 11)) != 0, c.earnsSecret11) << "event " << c.eventId;
    }
    DropSecrets();
}

}  // namespace
