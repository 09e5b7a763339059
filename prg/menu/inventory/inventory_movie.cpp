#include "menu/inventory/inventory_movie.h"

#include "layout/common/layout_common_fade.h"
#include "layout/common/layout_common_loading_simple.h"
#include "layout/layout_manager.h"
#include "menu/menu_services.h"

namespace Menu {
namespace {

// The fade around the movie: its length and layer.
constexpr int32_t kMovieFadeFrames = 10;
constexpr int32_t kMovieFadeLayer = 12;
// The movie's start request.
constexpr int32_t kMovieStartValue = 1;

void ShowMovieLoading(bool shown)
{
    Layout::LayoutCommonLoadingSimple* loading = Layout::GetCommonLoadingSimple();
    if (loading == nullptr)
        return;
    if (shown)
        loading->ShowLoading();
    else
        loading->Hide(false);
}

void FadeInOverMovie()
{
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->StartFadeIn(kMovieFadeFrames, kMovieFadeLayer);
}

void SetInventoryLayersVisible(bool visible)
{
    if (Layout::LayoutManager* manager = Layout::LayoutManager::GetInstance())
        manager->SetInventoryLayersVisible(visible);
}

}  // namespace

void RequestInventoryMovie(int32_t movieId)
{
    GetMenuServices()->PushMovieRequest(movieId);
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->StartFadeOutBlack(kMovieFadeFrames, kMovieFadeLayer);
    ShowMovieLoading(true);
}

bool StartPreparedInventoryMovie(int32_t movieId)
{
    MenuServices* services = GetMenuServices();
    const Layout::LayoutCommonFade* fade = Layout::GetCommonFade();
    if (!services->IsMoviePrepared() || (fade != nullptr && !fade->IsCovered()))
        return false;
    FadeInOverMovie();
    ShowMovieLoading(false);
    SetInventoryLayersVisible(false);
    services->RequestMovie(movieId, kMovieStartValue);
    return true;
}

bool EndFinishedInventoryMovie()
{
    if (GetMenuServices()->IsMovieReady())
        return false;
    FadeInOverMovie();
    SetInventoryLayersVisible(true);
    return true;
}

}  // namespace Menu
