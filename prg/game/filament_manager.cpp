#include "game/filament_manager.h"

namespace Game {
namespace {

FilamentManager::CallCounts g_filamentCalls;

}  // namespace

void FilamentManager::Clear()
{
    ++g_filamentCalls.clears;
}

void FilamentManager::TrackFinderGhosts(const qmgl::CCamera* /*view*/)
{
    ++g_filamentCalls.ghostTracks;
}

void FilamentManager::TrackFinderHints(const qmgl::CCamera* /*view*/)
{
    ++g_filamentCalls.hintTracks;
}

void FilamentManager::TrackFinderItems(const qmgl::CCamera* /*view*/)
{
    ++g_filamentCalls.itemTracks;
}

void FilamentManager::UpdateAlert()
{
    ++g_filamentCalls.alertUpdates;
}

FilamentManager::CallCounts FilamentManager::TakeCallCounts()
{
    const CallCounts counts = g_filamentCalls;
    g_filamentCalls = CallCounts{};
    return counts;
}

}  // namespace Game
