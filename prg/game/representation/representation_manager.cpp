#include "game/representation/representation_manager.h"

#include "system/singleton_ptr.h"
#include "game/representation/representation_dying.h"
#include "game/representation/representation_ghost.h"

namespace Game::Representation {

RepresentationManager::RepresentationManager()
    : m_representations{RepresentationDying::GetInstance(), RepresentationGhost::GetInstance()}
{
}

RepresentationManager* RepresentationManager::GetInstance()
{
    return System::SingletonPtr<RepresentationManager>::GetInstance();
}

RepresentationBase* RepresentationManager::Get(int32_t index) const
{
    return index >= 0 && index < kRepresentationCount ? m_representations[index] : nullptr;
}

template <class F>
void RepresentationManager::ForEach(int32_t index, F f)
{
    for (int32_t i = 0; i < kRepresentationCount; ++i)
        if (index == kAllRepresentations || index == i)
            f(m_representations[i]);
}

void RepresentationManager::StartAll()
{
    Start(kAllRepresentations);
}

void RepresentationManager::StopAll()
{
    ForEach(kAllRepresentations, [](RepresentationBase* r) { r->StopCue(); });
}

void RepresentationManager::UpdateAll(float seconds)
{
    ForEach(kAllRepresentations, [seconds](RepresentationBase* r) { r->Update(seconds); });
}

bool RepresentationManager::IsActive(int32_t index) const
{
    if (index == kAllRepresentations)
        return m_representations[kDying]->IsActive() || m_representations[kGhost]->IsActive();
    const RepresentationBase* r = Get(index);
    return r != nullptr && r->IsActive();
}

void RepresentationManager::Start(int32_t index)
{
    ForEach(index, [](RepresentationBase* r) {
        r->Reset();
        r->SetEnabled(true);
    });
}

void RepresentationManager::Stop(int32_t index)
{
    ForEach(index, [](RepresentationBase* r) {
        r->SetEnabled(false);
        r->StopCue();
    });
}

void RepresentationManager::Suspend(int32_t index)
{
    ForEach(index, [](RepresentationBase* r) { r->SetSuspended(true); });
}

void RepresentationManager::Resume(int32_t index)
{
    ForEach(index, [](RepresentationBase* r) { r->SetSuspended(false); });
}

}  // namespace Game::Representation
