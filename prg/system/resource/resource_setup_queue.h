// System::ResourceSetupQueue: runs the deferred set-up and destruction of
// the resources of system/resource_bases.h at fixed points of the frame.
//
// Four queues: set-up and destruction for the graphics side (processed on
// the render thread once per frame, also on turns that draw nothing) and for
// the data side (processed on the update thread once per update step).
// Each pass of a side counts every queued destruction down and destroys the
// ones that reach 0, in order, and gives the head set-up one count (at most
// one parse step per pass and side). Graphics entries wait four passes, data
// entries one (a delayed data set-up four); cancelled ones go at once.
//
// One instance exists while the application lives, built by the render
// thread (Create) and reached through a process-wide pointer. Pushes come
// from any thread and take only their side's lock, after any change of the
// reference count; the locks are held only to link, swap or splice, never
// while a parse step or destructor runs. The queues are intrusive: a push
// never allocates, so it cannot fail.
//
// Shutdown: Flush drops the pending set-ups, destroys everything queued
// (and whatever those destructors release) and unpublishes the queue. The
// threads that push (loaders) must be stopped first. A push made after the
// flush is handled on the spot: a destruction runs at once on the pushing
// thread, a set-up is dropped. So banks and load sets may still release
// their resources after the render thread's flush.
#pragma once
#include <cstdint>

#include "system/resource/resource_bases.h"

namespace qmgl {
class CCriticalSectionObject;
class CEngineContext;
}  // namespace qmgl

namespace System {

class ResourceSetupQueue {
public:
    // Builds the queue in its static storage with two new critical-section
    // objects from `context` and publishes it, flushing a published one
    // first. Null, with nothing published, when the locks cannot be made.
    static ResourceSetupQueue* Create(qmgl::CEngineContext* context);
    // The published queue, or null.
    static ResourceSetupQueue* GetInstance();

    // Any thread. The destroy pushes take no reference (the count is 0).
    static void PushDestroy(GraphicsResource* resource);
    static void PushDataDestroy(NonGraphicsResource* resource);
    // Any thread; each takes a reference that the set-up pass releases. A
    // resource already waiting for its set-up is not queued twice.
    static void PushGraphicsSetup(GraphicsResource* resource);
    static void PushDataSetup(NonGraphicsResource* resource);
    static void PushDelayedDataSetup(NonGraphicsResource* resource);
    // Any thread: marks a stream set set-up pending (count 1) and hands it
    // to the installed stream-set sink, which takes its own reference and
    // parses it on its own thread. Without a sink nothing is queued and the
    // stream set stays not ready.
    static void PushStreamsetSetup(NonGraphicsResource* resource);
    // The stream-set manager installs its queue while it exists (null: none).
    using StreamsetSink = void (*)(NonGraphicsResource* resource);
    static void SetStreamsetSink(StreamsetSink sink);

    // One pass of the render side (render thread).
    void ProcessGraphics(GraphicsSetupContext* renderer);
    // One pass of the update side (update thread).
    void ProcessData();
    // Render-thread shutdown, once the update thread has ended: destroys the
    // queued graphics resources that AsDerived names, keeping the others.
    void DestroyDerivedNow();
    // Application teardown, while the update side is not processed: drops
    // the data set-ups of cancelled loads and releases their references.
    void PruneData();
    // Shutdown; see above. Only the flushing thread may use the queue.
    // Afterwards the queue holds nothing and every operation does nothing.
    void Flush();

    // Entries waiting, for diagnostics and tests (takes the side's lock).
    int32_t CountGraphicsSetups();
    int32_t CountGraphicsDestroys();
    int32_t CountDataSetups();
    int32_t CountDataDestroys();

private:
    // An intrusive queue through one link field of its resources.
    template <class R, R* DeferredResource<R>::*Next>
    struct Chain {
        R* head = nullptr;
        R* tail = nullptr;
        int32_t count = 0;  // kept along, so that counting never walks the chain

        bool Empty() const { return head == nullptr; }
        void PushBack(R* resource);
        R* PopFront();
        // Moves every entry of `other`, in order, ahead of this chain's.
        void SpliceFront(Chain& other);
        // Moves every entry out into the result.
        Chain TakeAll();
        int32_t Count() const;
    };

    template <class R>
    struct Side {
        Chain<R, &DeferredResource<R>::m_setupNext> setup;
        Chain<R, &DeferredResource<R>::m_destroyNext> destroy;
    };

    struct Storage;

    ResourceSetupQueue(qmgl::CCriticalSectionObject* renderLock,
                       qmgl::CCriticalSectionObject* dataLock);

    template <class R>
    static void PushSetup(R* resource, int32_t countdown);
    template <class R>
    static void PushDestroyOf(R* resource, int32_t countdown);
    template <class R, class RunSetup>
    void ProcessSide(Side<R>& side, qmgl::CCriticalSectionObject* lock, RunSetup runSetup);
    template <class R>
    bool ReleaseSetups(Side<R>& side, qmgl::CCriticalSectionObject* lock);
    template <class R>
    bool DestroyQueued(Side<R>& side, qmgl::CCriticalSectionObject* lock);

    Side<GraphicsResource>& SideOf(GraphicsResource*) { return m_graphics; }
    Side<NonGraphicsResource>& SideOf(NonGraphicsResource*) { return m_data; }
    qmgl::CCriticalSectionObject* LockOf(GraphicsResource*) { return m_renderLock; }
    qmgl::CCriticalSectionObject* LockOf(NonGraphicsResource*) { return m_dataLock; }

    // Guards the two graphics queues.
    qmgl::CCriticalSectionObject* m_renderLock;
    // Guards the two data queues. Never held together with the render lock.
    qmgl::CCriticalSectionObject* m_dataLock;
    Side<GraphicsResource> m_graphics;
    Side<NonGraphicsResource> m_data;
};

}  // namespace System
