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

void FilamentManager::TrackNavigateGhosts(const qmgl::CCamera* /*view*/)
{
    ++g_filamentCalls.navigateTracks;
}

void FilamentManager::TrackNavigateHints(const qmgl::CCamera* /*view*/)
{
    ++g_filamentCalls.navigateTracks;
}

void FilamentManager::TrackNavigateItems(const qmgl::CCamera* /*view*/)
{
    ++g_filamentCalls.navigateTracks;
}

void FilamentManager::PlaceNavigateGhosts()
{
    ++g_filamentCalls.navigatePlacements;
}

void FilamentManager::PlaceNavigateHints()
{
    ++g_filamentCalls.navigatePlacements;
}

void FilamentManager::PlaceNavigateItems()
{
    ++g_filamentCalls.navigatePlacements;
}

FilamentManager::CallCounts FilamentManager::TakeCallCounts()
{
    const CallCounts counts = g_filamentCalls;
    g_filamentCalls = CallCounts{};
    return counts;
}

namespace {

FilamentManager::Placements g_finderPlacements;
bool g_everyGhostShown = true;
bool g_everyHintShown = true;

}  // namespace

void FilamentManager::PlaceFinderGhosts(float angle)
{
    g_finderPlacements.ghostAngle = angle;
    ++g_finderPlacements.calls;
}

void FilamentManager::PlaceFinderHints(float angle)
{
    g_finderPlacements.hintAngle = angle;
    ++g_finderPlacements.calls;
}

void FilamentManager::PlaceFinderItems(float angle)
{
    g_finderPlacements.itemAngle = angle;
    ++g_finderPlacements.calls;
}

FilamentManager::Placements FilamentManager::TakePlacements()
{
    const Placements placements = g_finderPlacements;
    g_finderPlacements = Placements{};
    return placements;
}

bool FilamentManager::IsEveryGhostFilamentShown() { return g_everyGhostShown; }
bool FilamentManager::IsEveryHintFilamentShown() { return g_everyHintShown; }

void FilamentManager::SetEveryFilamentShown(bool ghosts, bool hints)
{
    g_everyGhostShown = ghosts;
    g_everyHintShown = hints;
}

}  // namespace Game
