#include "effect/effect_system.h"

#include <atomic>

#include "system/singleton_ptr.h"
#include "effect/frame/effect_frame_recorder.h"
#include "graphics/renderer.h"
#include "qmgl/effect/effect_system.h"
#include "system/memory/arenas.h"

namespace Effect {
namespace {

// The particle work pool every emitter of the game's effects shares.
constexpr uint32_t kParticleWorkPoolBytes = 0x200000;

std::atomic<Graphics::Renderer*> g_renderer{nullptr};
std::atomic<qmgl::CEffectSystem*> g_system{nullptr};

void ReplaceSystem(qmgl::CEffectSystem* system)
{
    qmgl::CEffectSystem* old = g_system.exchange(system, std::memory_order_acq_rel);
    if (old != nullptr)
        old->ReleaseReference();
}

using MutexHolder = System::SingletonPtr<std::mutex>;

// The effect system's holder: linked into the invalidation list before the
// entry function, it lets the system go when the singletons are invalidated.
class EffectSystemHolder final : public stxx::typed_event_handler<System::SingletonInvalidateEvent> {
public:
    EffectSystemHolder()
    {
        // The mutex's holder links itself now as well (its first use).
        MutexHolder::GetInstance();
    }
    void Handle(const System::SingletonInvalidateEvent&) override { DestroyEffectSystem(); }
};
EffectSystemHolder g_systemHolder;

}  // namespace

void CreateEffectSystem(Graphics::Renderer* renderer)
{
    ReplaceSystem(nullptr);
    g_renderer.store(renderer, std::memory_order_release);
    if (renderer == nullptr || renderer->GetDevice() == nullptr)
        return;
    qmgl::CEffectSystemDesc desc;
    desc.particleWorkPoolSize = kParticleWorkPoolBytes;
    desc.useGpuParticles = 1;
    ReplaceSystem(qmgl::CEffectSystem::Create(renderer->GetDevice(), &desc, System::get_graphics_allocator()));
    if (GetEffectSystem() != nullptr)
        RegisterEffectFrameRecorder(true);
    // A fresh mutex with the fresh system; no job runs while start-up does.
    MutexHolder& mutex = MutexHolder::Holder();
    mutex.Handle(System::SingletonInvalidateEvent{});
    mutex.Get();
}

void DestroyEffectSystem()
{
    if (GetEffectSystem() != nullptr)
        RegisterEffectFrameRecorder(false);
    ReplaceSystem(nullptr);
    g_renderer.store(nullptr, std::memory_order_release);
}

Graphics::Renderer* GetEffectSystemRenderer()
{
    return g_renderer.load(std::memory_order_acquire);
}

qmgl::CEffectSystem* GetEffectSystem()
{
    return g_system.load(std::memory_order_acquire);
}

std::mutex& GetEffectMutex()
{
    return *MutexHolder::GetInstance();
}

void SetEffectSystem(qmgl::CEffectSystem* system)
{
    if (system != nullptr)
        qmgl::CSafeResource::AddRef(system);
    ReplaceSystem(system);
}

}  // namespace Effect
