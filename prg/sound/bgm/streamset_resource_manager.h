// Sound::StreamsetResourceManager: the thread "StreamsetResourceManager"
// that builds the engine stream-set objects of stream sets
// (sound/streamset_data_resource.h) and destroys stream sets once the sound
// library has let go of them, so that neither happens on the update thread.
//
// Each pass (every 16 ms): the queued set-ups and destructions are taken
// out under the lock; when any destruction is pending, the pass only
// destroys the ready ones (a stream set whose engine object only it still
// holds); otherwise every queued stream set gets one parse, and those that
// are built or refused for good leave with the queue's reference. What is
// left goes back in front of whatever was queued meanwhile, in order.
//
// The manager is a singleton that exists from start-up (Create, by the
// application with its engine context) to shutdown (Destroy). Destroy stops
// the thread, releases the queued set-ups unparsed and destroys what is
// queued for destruction, waiting about a second at most for stream sets
// the library still plays from; those it then leaves (and logs).
//
// Thread rules: QueueSetup and QueueDestroy from any thread (the loader's
// callback, the update thread's last release); parse and destruction on the
// manager's thread, or on the caller of RunPass in manual mode (tests).
// The lock guards both queues and is held only to swap or put back.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>

#include "system/memory/byte_allocator.h"

namespace qmgl {
class CCriticalSectionObject;
class CEngineContext;
class CThreadObject;
class NativeEvent;
}  // namespace qmgl
namespace System {
class NonGraphicsResource;
}

namespace Sound {

class StreamsetDataResource;

// Milliseconds between two passes of the thread.
constexpr uint32_t kStreamsetPassMs = 16;
// The thread's stack and priority index (normal).
constexpr uint32_t kStreamsetThreadStack = 0x4000;
constexpr int32_t kStreamsetThreadPriority = 3;
// Shutdown waits this many times this long for stream sets still in use.
constexpr int32_t kStreamsetDrainPolls = 100;
constexpr uint32_t kStreamsetDrainPollMs = 10;

class StreamsetResourceManager {
public:
    enum class Mode {
        kThread,  // the thread runs the passes
        kManual,  // no thread: the caller runs RunPass (tests)
    };

    // Destroys an existing manager first. Null when the lock or the thread
    // cannot be made (then no manager exists).
    static StreamsetResourceManager* Create(qmgl::CEngineContext* context,
                                            Mode mode = Mode::kThread);
    static void Destroy();
    // The manager, or null.
    static StreamsetResourceManager* GetInstance();
    // The last release of a stream set: false when no manager takes it.
    static bool QueueDestroyOf(StreamsetDataResource* resource);

    StreamsetResourceManager() = default;
    ~StreamsetResourceManager();
    StreamsetResourceManager(const StreamsetResourceManager&) = delete;
    StreamsetResourceManager& operator=(const StreamsetResourceManager&) = delete;

    // Takes one reference and queues the stream set for its parse.
    void QueueSetup(StreamsetDataResource* resource);
    // Queues a stream set with no references left for its destruction.
    void QueueDestroy(StreamsetDataResource* resource);

    // One pass of the thread's loop, without the sleep.
    void RunPass();
    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
    // Entries waiting (takes the lock).
    int32_t CountSetups();
    int32_t CountDestroys();
    // The set-up entry at `index` (takes the lock), or null.
    StreamsetDataResource* SetupAt(int32_t index);
    // Parse attempts so far, over every stream set.
    uint64_t GetParseCount() const { return m_parses.load(std::memory_order_relaxed); }
    // Tests: runs between the processing of a pass and its put-back.
    void SetPassHook(void (*hook)(void* argument), void* argument)
    {
        m_passHook = hook;
        m_passHookArgument = argument;
    }

private:
    using Queue = std::deque<StreamsetDataResource*,
                             System::arena_allocator<StreamsetDataResource*,
                                                     System::get_sound_safe_allocator>>;

    bool Start(qmgl::CEngineContext* context, Mode mode);
    void Shutdown();
    static uint32_t ThreadMain(qmgl::CThreadObject* thread, void* argument);
    static void SetupSink(System::NonGraphicsResource* resource);
    // Destroys the ready entries in order; the others stay, in order.
    static void DestroyReady(Queue& batch);

    // Lock order: this lock alone (the reference-count lock is taken inside
    // releases, never while this lock is held).
    qmgl::CCriticalSectionObject* m_lock = nullptr;
    qmgl::CThreadObject* m_thread = nullptr;
    // Auto-reset: wakes the thread's sleep early when it must stop.
    qmgl::NativeEvent* m_wake = nullptr;
    Queue m_destroyQueue;  // no reference held
    Queue m_setupQueue;    // one reference held per entry
    // Cleared by Destroy, read by the thread at the top of each pass.
    std::atomic<bool> m_running{false};
    // Set while the queues take set-ups and destructions from other
    // threads; written and read under the hand-over guard.
    bool m_acceptingSetups = false;
    bool m_acceptingDestroys = false;
    std::atomic<uint64_t> m_parses{0};
    void (*m_passHook)(void* argument) = nullptr;
    void* m_passHookArgument = nullptr;
};

}  // namespace Sound
