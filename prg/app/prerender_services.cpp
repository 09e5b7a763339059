#include "app/prerender_services.h"

#include "game/costume_data.h"
#include "movie/movie_manager.h"
#include "system/vibrate_manager.h"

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
    const MovieManager* movies = MovieManager::GetInstance();
    return movies != nullptr && movies->IsPlaying();
}

bool PrerenderServices::IsMoviePreparing()
{
    const MovieManager* movies = MovieManager::GetInstance();
    return movies != nullptr && movies->IsPreparing();
}

bool PrerenderServices::IsMovieStopped()
{
    const MovieManager* movies = MovieManager::GetInstance();
    return movies == nullptr || !movies->IsPlaying();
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

void PrerenderServices::StopVibration()
{
    if (System::Vibrate::VibrateManager* vibration = System::Vibrate::VibrateManager::GetInstance())
        vibration->StopAll();
}

}  // namespace Game
