// The listener registry of the display resolution's one instance.
#include <algorithm>

#include "system/singleton_ptr.h"
#include "graphics/display_resolution.h"

namespace Graphics {
namespace {

// Every failed try to take the registry's lock sleeps this long.
constexpr int32_t kRegistrySpinCount = 0;
constexpr int32_t kRegistrySleepMs = 1;

using ResolutionHolder = System::SingletonPtr<DisplayResolution>;

class RegistryLock {
public:
    explicit RegistryLock(qmgl::CSpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~RegistryLock() { m_lock.Unlock(); }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

private:
    qmgl::CSpinLock& m_lock;
};

void RegisterWithInstance(DisplayResolutionListener* listener)
{
    if (DisplayResolution* registry = DisplayResolution::GetInstance())
        registry->AddListener(listener);
}

void UnregisterFromInstance(DisplayResolutionListener* listener)
{
    if (DisplayResolution* registry = DisplayResolution::GetInstance())
        registry->RemoveListener(listener);
}

}  // namespace

DisplayResolution::DisplayResolution()
{
    m_lock.Initialize(kRegistrySpinCount, kRegistrySleepMs);
}

DisplayResolution::~DisplayResolution() = default;

void DisplayResolution::Create()
{
    ResolutionHolder& holder = ResolutionHolder::Holder();
    if (holder.Peek() != nullptr)
        holder.Handle(System::SingletonInvalidateEvent{});
    holder.Get();
    System::ResolutionListenerHooks hooks;
    hooks.add = &RegisterWithInstance;
    hooks.remove = &UnregisterFromInstance;
    System::SetResolutionListenerHooks(hooks);
}

DisplayResolution* DisplayResolution::GetInstance()
{
    return ResolutionHolder::Holder().Peek();
}

void DisplayResolution::AddListener(DisplayResolutionListener* listener)
{
    RegistryLock hold(m_lock);
    m_listeners.push_back(listener);
}

void DisplayResolution::RemoveListener(DisplayResolutionListener* listener)
{
    RegistryLock hold(m_lock);
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

void DisplayResolution::NotifyResolutionChanging()
{
    RegistryLock hold(m_lock);
    for (DisplayResolutionListener* listener : m_listeners)
        listener->OnResolutionChanging();
}

void DisplayResolution::NotifyResolutionChanged()
{
    RegistryLock hold(m_lock);
    for (DisplayResolutionListener* listener : m_listeners)
        listener->OnResolutionChanged();
}

int32_t DisplayResolution::GetListenerCount()
{
    RegistryLock hold(m_lock);
    return static_cast<int32_t>(m_listeners.size());
}

}  // namespace Graphics
