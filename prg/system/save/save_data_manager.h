// System::SaveDataManager: runs the one save request that may be in flight
// at a time. A request is advanced once per update step by UpdateRequest;
// its file work runs on a save worker (save_load_worker.h), one thread per
// request, whose busy flag the steps poll. What exists so far: the item
// requests of the photo album (delete, load, save, size) and the request
// state word; the user load still finishes at once as "no save data" (a
// failed request), until the game's save owners can take the data.
//
// States: Idle -> a request -> Finished or Failed; Failed shows for one
// step (counted as busy) and then becomes Idle; Finished stays until the
// next request. A request is refused (false, nothing changed) unless the
// state is Idle or Finished and no worker exists.
//
// Thread rules: constructed and released on the render thread while the
// application is built and torn down; everything else on the update thread.
// The state word and the first outcome are atomic, as the render thread may
// read them.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace qmgl {
class CThreadObject;
}

namespace System {

class SaveDataManager {
public:
    // Request states.
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateInitialLoad = 1;
    static constexpr int32_t kStateLoading = kStateInitialLoad;
    static constexpr int32_t kStateSaveGame = 2;
    static constexpr int32_t kStateDeleteItem = 5;
    static constexpr int32_t kStateLoadItem = 6;
    static constexpr int32_t kStateSaveItem = 8;
    static constexpr int32_t kStateQueryItemSize = 9;
    static constexpr int32_t kStateFinished = 11;
    static constexpr int32_t kStateFailed = 12;

    // The longest item name kept, with its terminating 0.
    static constexpr size_t kItemNameCapacity = 32;

    // The process-wide manager (the object in static storage), or null.
    static SaveDataManager* GetInstance();
    // Builds the manager in its static storage and publishes it; a different
    // manager published before is released first.
    static SaveDataManager* Create();

    // Unpublishes the manager when it is the published one; a worker still
    // running is joined first.
    void Release();
    // Once per update step: advances a running request.
    void UpdateRequest();
    // Starts the user-data load; the state becomes InitialLoad.
    bool StartInitialLoad();
    bool StartUserLoad() { return StartInitialLoad(); }
    // Neither idle nor finished (so a failed request is busy for its step).
    bool IsBusy() const;
    int32_t GetRequestState() const { return m_state.load(std::memory_order_acquire); }
    // Finished or Failed as the first request to end ended; Idle before. Set
    // once, so a check made after several update steps still sees it.
    int32_t GetFirstOutcome() const { return m_firstOutcome.load(std::memory_order_acquire); }
    int32_t GetSubStep() const { return m_subStep; }

    // Item requests. `name` is a plain word ("HEADERDATA", "PHOTODATA007");
    // a name that does not fit is refused. Buffers stay the caller's and
    // must not be touched until the request has ended.
    bool RequestItemDelete(const char* name, bool extraStep);
    bool RequestItemLoad(const char* name, void* buffer, int32_t size);
    bool RequestItemSave(const char* name, const void* buffer, int32_t size, bool extraStep);
    bool RequestItemSize(const char* name);
    bool WasItemLoaded() const { return m_itemLoaded; }
    int32_t GetItemSize() const { return m_itemSize; }
    // The buffer of the item request now running, or null.
    const void* GetBusyBuffer() const { return IsBusy() ? m_callerBuffer : nullptr; }

    // Tests: run each worker's body inside the step that starts it, so that
    // a request advances without another thread.
    void SetRunWorkersInline(bool inlineWorkers) { m_inlineWorkers = inlineWorkers; }

private:
    bool CanRequest() const;
    bool KeepName(const char* name);
    void Begin(int32_t state, int32_t subStep);
    void End(int32_t state);
    bool StartItemWorker(uint8_t kind, void* buffer, uint64_t size);
    void EndWorker();
    // One sub-step of each request kind.
    void StepInitialLoad();
    void StepDeleteItem();
    void StepLoadItem();
    void StepSaveItem();
    void StepQueryItemSize();

    std::atomic<int32_t> m_state{kStateIdle};
    std::atomic<int32_t> m_firstOutcome{kStateIdle};
    int32_t m_subStep = 0;
    char m_itemName[kItemNameCapacity] = {};
    void* m_callerBuffer = nullptr;
    int32_t m_itemSize = 0;
    bool m_extraStep = false;
    bool m_itemLoaded = false;
    bool m_inlineWorkers = false;
    qmgl::CThreadObject* m_worker = nullptr;  // one reference while a worker exists
};

}  // namespace System
