#include "app/scene/cutscene/prerender_services.h"

#include "game/story/secret_release/secret_release_manager.h"
#include "item/equipment/costume_data.h"
#include "item/inventory/item_state.h"
#include "movie/movie_manager.h"
#include "system/input/vibrate_manager.h"

namespace Game {

void PrerenderServices::RequestPlay(int32_t movieNumber)
{
    if (MovieManager* movies = MovieManager::GetInstance()) {
        MovieDescriptor descriptor;
        descriptor.id = movieNumber;
        descriptor.withAudio = 1;
        movies->RequestPlay(descriptor);
    }
}

void PrerenderServices::ReleaseMovie(int32_t id)
{
    SecretRelease::SecretReleaseManager::GetInstance()->RecordMovie(id);
}

void PrerenderServices::SetCollectionFlag(int32_t id)
{
    Baggage::BaggageManager::GetInstance()->MarkMovieWatchedByPlayedId(id);
}

void PrerenderServices::RequestStart()
{
    if (MovieManager* movies = MovieManager::GetInstance())
        movies->RequestStart();
}

void PrerenderServices::RequestStop()
{
    if (MovieManager* movies = MovieManager::GetInstance())
        movies->RequestStop();
}

bool PrerenderServices::IsMoviePlaying()
{
    // A prepared movie is opened and held ready until its start request;
    // only then does the movie manager publish it as playing. Both count,
    // or nothing could ever be prepared ahead of its start. Neither counts
    // while a play request is still unanswered: the state published then
    // is the previous movie's, whose stop has not taken effect yet.
    const MovieManager* movies = MovieManager::GetInstance();
    return movies != nullptr && !movies->IsPreparing() && (movies->IsReady() || movies->IsPlaying());
}

bool PrerenderServices::IsMoviePreparing()
{
    const MovieManager* movies = MovieManager::GetInstance();
    return movies != nullptr && movies->IsPreparing();
}

bool PrerenderServices::IsMovieStopped()
{
    // Finished, closing or idle. A started movie stays published as ready
    // for a frame or two before it plays: that is not stopped, or the
    // movie would be ended before its first frame.
    const MovieManager* movies = MovieManager::GetInstance();
    return movies == nullptr || movies->IsFinished() || movies->IsStopped();
}

int64_t PrerenderServices::GetMovieElapsedMicroseconds()
{
    const MovieManager* movies = MovieManager::GetInstance();
    return movies != nullptr ? movies->GetElapsedMicroseconds() : 0;
}

int32_t PrerenderServices::GetCharacterCostume(int32_t character)
{
    return CostumeData::GetInstance()->GetCharacterCostume(character);
}

int32_t PrerenderServices::GetCostumeValue(int32_t character, int32_t which)
{
    return CostumeData::GetInstance()->GetAccessorySelection(character, which);
}

void PrerenderServices::StopVibration()
{
    if (System::Vibrate::VibrateManager* vibration = System::Vibrate::VibrateManager::GetInstance())
        vibration->StopAll();
}

}  // namespace Game
