#include "app/ingame/ingame_run_sequence.h"

namespace Game::IngameRun {
namespace {

Observer g_runObserver = nullptr;
void* g_runObserverContext = nullptr;

}  // namespace

void SetObserver(Observer observer, void* context)
{
    g_runObserver = observer;
    g_runObserverContext = context;
}

void Observe(const char* name)
{
    if (g_runObserver != nullptr)
        g_runObserver(g_runObserverContext, name);
}

void RunSequence(const Call* calls, Impl& scene)
{
    for (const Call* call = calls; call->name != nullptr; ++call) {
        Observe(call->name);
        call->run(scene);
    }
}

}  // namespace Game::IngameRun
