#include "rtm/script/rtm_script_movie_operations.h"

#include <cstring>

#include "movie/movie_manager.h"
#include "rtm/object/rtm_object.h"
#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_script_fade.h"
#include "rtm/script/rtm_script_lookup.h"
#include "rtm/script/rtm_script_operate_groups.h"
#include "system/resource/model_package_resource.h"

namespace Rtm {

namespace {

// The firing test with the catch-up guard.
bool ActsOnMovie(const RtmScriptOperateBase& operation, float time, float step)
{
    return operation.Fires(time, step) && time + step < operation.GetTargetFrame() + kRtmMovieCatchUp;
}

}  // namespace

MovieDescriptor BuildRtmMovieDescriptor(const char* name)
{
    MovieDescriptor descriptor;
    descriptor.id = -1;
    if (name != nullptr)
        std::strncpy(descriptor.name, name, kMovieNameSize - 1);
    descriptor.withAudio = 0;
    return descriptor;
}

void RtmAppScriptResource::RtmScriptPreloadMovieOperate::Execute(RtmEventPlayer*, float time, float step)
{
    if (!ActsOnMovie(*this, time, step))
        return;
    if (MovieManager* movies = MovieManager::GetInstance(); movies != nullptr)
        movies->RequestPlay(BuildRtmMovieDescriptor(GetTarget()));
}

bool RtmAppScriptResource::RtmScriptPlayMovieOperate::IsFinished(RtmEventPlayer*, float time, float step)
{
    MovieManager* movies = MovieManager::GetInstance();
    // Without a movie system there is nothing to wait for.
    if (movies == nullptr || !ActsOnMovie(*this, time, step) || movies->IsReady())
        return true;
    if (!movies->IsPreparing())
        movies->RequestPlay(BuildRtmMovieDescriptor(GetTarget()));
    return false;
}

void RtmAppScriptResource::RtmScriptPlayMovieOperate::Execute(RtmEventPlayer* player, float time, float step)
{
    if (!ActsOnMovie(*this, time, step))
        return;
    if (MovieManager* movies = MovieManager::GetInstance(); movies != nullptr) {
        if (!movies->IsPreparing() && !movies->IsReady())
            movies->RequestPlay(BuildRtmMovieDescriptor(GetTarget()));
        movies->RequestStart();
    }
    if (player != nullptr) {
        player->movieBase = 0.0f;
        player->movieWait = 1;
    }
    ResetRtmCommonFade();
}

void RtmAppScriptResource::RtmScriptStopMovieOperate::Execute(RtmEventPlayer*, float time, float step)
{
    if (!Fires(time, step))
        return;
    if (MovieManager* movies = MovieManager::GetInstance(); movies != nullptr)
        movies->RequestStop();
}

void RtmAppScriptResource::RtmScriptPasteMovieOperate::Execute(RtmEventPlayer* player, float time, float step)
{
    if (!Fires(time, step))
        return;
    MovieManager* movies = MovieManager::GetInstance();
    if (movies == nullptr)
        return;
    RtmObject* object = FindModelledRtmObject(player, GetTarget());
    System::ModelPackageResource* package = object != nullptr ? object->GetPackage() : nullptr;
    // The manager holds the package while the render side may write its
    // slot, so an object released mid-movie leaves nothing dangling.
    if (package != nullptr)
        movies->SetPasteTarget(package->GetMoviePasteTarget(), package);
    else
        movies->SetPasteTarget(nullptr);
}

bool CreateRtmScriptMovieOperate(int32_t type, const qmx::xml::CElement* element,
                                 qmgl::CByteArrayInputStream* cursor, RtmScriptOperateBase** out)
{
    using R = RtmAppScriptResource;
    switch (type) {
    case 19:
        *out = MakeRtmScriptOperate<R::RtmScriptPasteMovieOperate>(element, cursor);
        return true;
    case 20:
        *out = MakeRtmScriptOperate<R::RtmScriptPlayMovieOperate>(element, cursor);
        return true;
    case 21:
        *out = MakeRtmScriptOperate<R::RtmScriptPreloadMovieOperate>(element, cursor);
        return true;
    case 22:
        *out = MakeRtmScriptOperate<R::RtmScriptStopMovieOperate>(element, cursor);
        return true;
    default:
        return false;
    }
}

}  // namespace Rtm
