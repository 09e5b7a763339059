// Effect::ControlObject: the game-side owner of one running effect. The
// manager keeps live objects in one list in creation order, advances them
// from its update job, queues them from its draw job and destroys them once
// they report finished. Every behaviour lives in the virtual operations;
// the base answers "finished" and refuses Initialize.
//
// Thread rules: Update and QueueDraw run inside the manager's jobs; the
// other operations on the update thread, under the manager's lock.
#pragma once
#include <cstdint>
#include <new>

namespace Graphics {
class RenderFrame;
}

namespace Effect {

class EffectDataResource;

class ControlObject {
public:
    ControlObject(int32_t kind, int32_t effectIndex, int32_t handle)
        : kind(kind), effectIndex(effectIndex), handle(handle)
    {
    }
    virtual ~ControlObject() = default;
    ControlObject(const ControlObject&) = delete;
    ControlObject& operator=(const ControlObject&) = delete;

    virtual bool IsFinished() { return true; }
    // A time of -1 stops at once.
    virtual void Stop(float /*time*/) {}
    // `attach` means what the kind says (a matrix, an object key, a record).
    virtual bool Initialize(EffectDataResource* /*data*/, const void* /*attach*/) { return false; }
    // Just before destruction.
    virtual bool Kill() { return false; }
    virtual void Update(float /*dt*/) {}
    virtual void QueueDraw(Graphics::RenderFrame* /*frame*/) {}
    virtual void SetParam(const void* /*param*/) {}
    virtual void SetVisible(bool /*visible*/) {}

    // List links, owned by the manager.
    ControlObject* prev = nullptr;
    ControlObject* next = nullptr;
    int32_t kind;
    int32_t effectIndex;
    int32_t handle;
    // Set by the manager when the object is destroyed while a walk runs;
    // it is unlinked and freed once the walk is over.
    bool dead = false;
};

// A creator makes one object of its kind from the effect arena; the kind
// argument is not used (each creator stores its own constant).
using Creator = ControlObject* (*)(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

// Objects come from the effect arena and go back to it.
void* AllocateControlObject(uint64_t bytes);
void FreeControlObject(ControlObject* object);

template <class T, class... Args>
ControlObject* MakeControlObject(Args&&... args)
{
    void* memory = AllocateControlObject(sizeof(T));
    return memory != nullptr ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
}

}  // namespace Effect
