#include "system/resource/resolution_listener.h"

#include <atomic>

namespace System {
namespace {

// Written once at start-up, read by every listener made afterwards.
std::atomic<void (*)(ResolutionListener*)> g_addListener{nullptr};
std::atomic<void (*)(ResolutionListener*)> g_removeListener{nullptr};

}  // namespace

ResolutionListener::ResolutionListener()
{
    if (const auto add = g_addListener.load(std::memory_order_acquire))
        add(this);
}

ResolutionListener::~ResolutionListener()
{
    if (const auto remove = g_removeListener.load(std::memory_order_acquire))
        remove(this);
}

void SetResolutionListenerHooks(const ResolutionListenerHooks& hooks)
{
    g_removeListener.store(hooks.remove, std::memory_order_release);
    g_addListener.store(hooks.add, std::memory_order_release);
}

}  // namespace System
