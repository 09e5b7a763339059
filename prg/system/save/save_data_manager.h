// System::SaveDataManager: reads and writes the save data on a worker of its
// own and reports how its last request ended in its request state word. What
// exists so far is the object in static storage, the per-step request step
// and the state word; without a save-data worker a user load finishes at
// once as "no save data" (a failed request).
//
// Thread rules: constructed and released on the render thread while the
// application is built and torn down; everything else on the update thread.
// The state word is atomic, as the render thread may read it.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace System {

class SaveDataManager {
public:
    // Request states that the game reads.
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateLoading = 1;
    static constexpr int32_t kStateFinished = 11;
    static constexpr int32_t kStateFailed = 12;

    // The process-wide manager (the object in static storage), or null.
    static SaveDataManager* GetInstance();
    // Builds the manager in its static storage and publishes it; a different
    // manager published before is released first.
    static SaveDataManager* Create();

    // Unpublishes the manager when it is the published one.
    void Release();
    // Once per update step: advances a running request.
    void UpdateRequest();
    // Starts the user-data load when the state is 0 or 11 and no request
    // runs; the state becomes 1.
    bool StartUserLoad();
    // Neither idle nor finished.
    bool IsBusy() const;
    int32_t GetRequestState() const { return m_state.load(std::memory_order_acquire); }

    // The live game-data block that the running game writes into.
    static constexpr size_t kGameDataSize = 34768;
    uint8_t* GetGameData() { return m_gameData; }
    // Asks for the live block to be saved. Until the save worker is built
    // the request is only counted; true.
    bool RequestSave()
    {
        ++m_saveRequests;
        return true;
    }
    int32_t GetSaveRequestCount() const { return m_saveRequests; }

private:
    std::atomic<int32_t> m_state{kStateIdle};
    uint8_t m_gameData[kGameDataSize] = {};
    int32_t m_saveRequests = 0;
};

}  // namespace System
