// The two bases of every file-backed resource of the game:
// System::NonGraphicsResource for data set up on the update thread and
// System::GraphicsResource for data whose set-up needs the graphics device
// and runs on the render thread.
//
// Both are thread-safe counted resources with two deferred steps, run by the
// resource setup queue (system/resource_setup_queue.h):
// - set-up: once the file image is loaded the resource is queued, and its
//   side later runs the parse step, which builds the products and marks the
//   resource set up;
// - destruction: the last release queues the resource, and after a fixed
//   number of passes of its side it is destroyed and its memory returned.
//
// A resource's memory always goes back into System::get_file_handle_allocator,
// so every object of these bases is made there (System::NewResource).
//
// Thread rules: any thread may add and release references and set the
// cancelled flag; the parse step and the destructor run on the resource's
// side (update thread for data, render thread for graphics), never under a
// queue lock, so they may release other resources and push further work.
#pragma once
#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/resource.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace System {

class GraphicsSetupContext;
class ResourceSetupQueue;

// Passes a graphics resource waits, queued for set-up or for destruction:
// enough for the frames in flight to have let go of it.
constexpr int32_t kGraphicsPassCount = 4;
// Passes a data resource waits: the next update step.
constexpr int32_t kDataPassCount = 1;

// What both bases share: the first reference, the state word, the two
// countdowns, the cancelled flag and the queue links. `Self` is the base
// class built on it (its Parse runs the set-up step).
template <class Self>
class DeferredResource : public qmgl::CSafeResource {
public:
    // One destroy pass: counts down and, at 0 (or at once when cancelled),
    // destructs the object and frees its memory. True when it is gone.
    bool TryDestroy();
    // Destroy passes until the object is gone.
    void DestroyNow();

    qmgl::IMemoryAllocator* GetAllocator() const { return m_allocator; }
    // 0 until the parse step has run, 1 after it; while queued for
    // destruction, the passes left.
    int32_t GetState() const { return m_state.load(std::memory_order_acquire); }
    bool IsSetUp() const { return GetState() != 0; }
    int32_t GetSetupCountdown() const { return m_setupCountdown; }
    // The load was cancelled: a queued set-up is dropped without the parse
    // step, a queued destruction completes on its next pass.
    void SetCancelled() { m_cancelled.store(true, std::memory_order_release); }
    bool IsCancelled() const { return m_cancelled.load(std::memory_order_acquire); }

protected:
    // `allocator`: the arena the parse step builds the products in. The new
    // resource holds one reference.
    explicit DeferredResource(qmgl::IMemoryAllocator* allocator);
    ~DeferredResource() override = default;

    // One set-up pass: counts down and, at 0, runs `parse` and marks the
    // resource set up. True when the set-up is over (parsed, or dropped
    // because cancelled).
    template <class Parse>
    bool SetupPass(Parse&& parse)
    {
        if (IsCancelled())
            return true;
        if (--m_setupCountdown > 0)
            return false;
        parse();
        m_state.store(1, std::memory_order_release);
        return true;
    }

    qmgl::IMemoryAllocator* m_allocator;

private:
    friend class ResourceSetupQueue;

    // Set up: the render or update thread publishes the products with the
    // store of 1, load sets on the update thread read it.
    std::atomic<int32_t> m_state{0};
    // Written by the pusher under the side's lock, then used only by that
    // side once it has seen the resource at the head under that lock.
    int32_t m_setupCountdown = 0;
    // Set by the thread that cancels the load, read by the resource's side.
    std::atomic<bool> m_cancelled{false};
    // Queue links, owned by the setup queue under the side's lock.
    Self* m_setupNext = nullptr;
    Self* m_destroyNext = nullptr;
    bool m_inSetupQueue = false;
};

class NonGraphicsResource : public DeferredResource<NonGraphicsResource> {
public:
    explicit NonGraphicsResource(qmgl::IMemoryAllocator* allocator);
    ~NonGraphicsResource() override;

    // The last reference went: hand the resource to the setup queue.
    void Destroy() override;
    // Builds the products from the loaded image (update thread).
    virtual void Parse() = 0;
    bool TrySetup();
};

class GraphicsResource : public DeferredResource<GraphicsResource> {
public:
    explicit GraphicsResource(qmgl::IMemoryAllocator* allocator);
    ~GraphicsResource() override;

    void Destroy() override;
    // Builds the products from the loaded image (render thread); the
    // renderer is null where there is none.
    virtual void Parse(GraphicsSetupContext* renderer) = 0;
    // Non-null for the resources that the render thread's shutdown destroys
    // ahead of the final flush (effect data); null here.
    virtual GraphicsResource* AsDerived() { return nullptr; }

    bool TrySetup(GraphicsSetupContext* renderer);
    // Destroys the object at once when AsDerived answers non-null.
    bool DestroyIfDerived();
};

// Makes a resource in System::get_file_handle_allocator, where the setup
// queue returns its memory. Null (after System::OnAllocationFailure) when
// the arena is exhausted or missing.
template <class T, class... Args>
T* NewResource(Args&&... args)
{
    qmgl::IMemoryAllocator* arena = get_file_handle_allocator();
    void* memory =
        arena != nullptr ? arena->AllocateAligned(sizeof(T), alignof(T), &qmgl::kDefaultTag)
                         : nullptr;
    if (memory == nullptr) {
        OnAllocationFailure();
        return nullptr;
    }
    return ::new (memory) T(std::forward<Args>(args)...);
}

}  // namespace System
