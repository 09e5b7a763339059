#include "game/direction/photo_phase_manager.h"

namespace Game::Direction {
namespace {

std::vector<PhotoPhaseManager::Call> g_photoPhaseCalls;
bool g_photoPhaseActive = false;

}  // namespace

void PhotoPhaseManager::NoteShot(int32_t kind, bool burstShot)
{
    g_photoPhaseCalls.push_back(Call{CallKind::Shot, kind, burstShot});
}

void PhotoPhaseManager::StartEvent(int32_t eventId, bool burstShot)
{
    g_photoPhaseCalls.push_back(Call{CallKind::Event, eventId, burstShot});
}

void PhotoPhaseManager::StartHint(int32_t hintId, bool burstShot)
{
    g_photoPhaseCalls.push_back(Call{CallKind::Hint, hintId, burstShot});
}

std::vector<PhotoPhaseManager::Call> PhotoPhaseManager::TakeCallLog()
{
    std::vector<Call> log;
    log.swap(g_photoPhaseCalls);
    return log;
}

bool PhotoPhaseManager::IsActive()
{
    return g_photoPhaseActive;
}

void PhotoPhaseManager::SetActive(bool active)
{
    g_photoPhaseActive = active;
}

}  // namespace Game::Direction
