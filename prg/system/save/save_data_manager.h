// System::SaveDataManager: runs the one save request that may be in flight
// at a time. A request is advanced once per update step by UpdateRequest;
// its file work runs on a save worker (save_load_worker.h), one thread per
// request, whose busy flag the steps poll. It owns the save image (a
// 128-byte head and the game data, save_image.h), the live game-data block
// that the running game writes into, and the 65,536-byte transfer buffer
// of the "GAMEDATA" file. The owners of the block's regions are called in
// the order of save_owners.h; the option record, the unlock bits, the
// costume data, the points and the saving indicator are reached through
// the save services (save_services.h).
//
// The initial load takes a "GAMEDATA" file whole or not at all: a file
// shorter than the image, or one of the current version whose game data an
// owner rejects (save_owners.h CheckGameData), fails as a missing file does
// and leaves the construction defaults; another version loads the defaults.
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

#include "system/save/save_image.h"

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

    // The size of the live game-data block.
    static constexpr size_t kGameDataSize = System::kGameDataSize;
    // The longest item name kept, with its terminating 0.
    static constexpr size_t kItemNameCapacity = 32;

    // Zeroed image with the default head, and a constructed block in the
    // image and in the live block; state Idle.
    SaveDataManager();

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

    // The game save. PrepareSave: version 53; kind 0 copies the option part
    // into the head, kind 1 collects the game data into the live block and
    // stamps the save time (no busy check). The requests copy the live
    // block into the image, show the saving indicator and write the file.
    void PrepareSave(int32_t kind);
    bool PrepareAndRequestSave(int32_t kind);
    bool RequestSave();
    // Merges the unlock bits into the live block (also while busy), then as
    // RequestSave.
    void RequestSaveWithUnlocks();
    // A new game that keeps the costume data and the unlock bits.
    void StartNewGame();
    // The costume data and the inventory's current points into the live
    // block. The costume screen's store of "the costume and the items": the
    // points are all of the item state that screen changes.
    void StoreCostumeAndPoints();
    // Hands the live block to its owners.
    void ApplyGameData();
    uint8_t* GetGameData() { return m_live; }
    const uint8_t* GetImage() const { return m_image; }
    // Event-script variable 0, where the scripts keep the last save point.
    int32_t GetLastSavePoint() const { return ReadI32(m_live + kScriptVariablesOffset); }
    // The start point the loaded game data continues at (-1 none).
    int32_t GetSavedStartPoint() const { return ReadI32(m_live + kSavedStartPointOffset); }
    int32_t GetLastZoneCode() const { return ReadI32(m_live + kReturnRoomOffset); }
    // The room the last save returns to, as the game over screen names it.
    int32_t GetSavedRoomId() const { return GetLastZoneCode(); }
    int64_t GetLastSaveTime() const { return m_lastSaveTime; }
    // Tests and tools: the stamp a loaded save would carry.
    void SetLastSaveTime(int64_t time) { m_lastSaveTime = time; }
    void SetDifficulty(int32_t difficulty) { WriteI32(m_live + kDifficultyOffset, difficulty); }
    // Fills the transfer buffer with 0.
    static void ClearTransferBuffer();
    static uint8_t* GetTransferBuffer();
    // The clock of a collect (seconds since 1970); null restores the system's.
    using Clock = int64_t (*)();
    void SetClock(Clock clock) { m_clock = clock; }
    // The time now on that clock.
    int64_t GetClockTime() const;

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
    void StepSaveGame();
    void FinishInitialLoad();
    bool StartGameSave();
    void StepDeleteItem();
    void StepLoadItem();
    void StepSaveItem();
    void StepQueryItemSize();

    uint8_t m_image[kSaveImageSize] = {};
    uint8_t m_live[kGameDataSize] = {};
    int64_t m_lastSaveTime = 0;
    Clock m_clock = nullptr;
    std::atomic<int32_t> m_state{kStateIdle};
    std::atomic<int32_t> m_firstOutcome{kStateIdle};
    int32_t m_subStep = 0;
    char m_itemName[kItemNameCapacity] = {};
    void* m_callerBuffer = nullptr;
    int32_t m_itemSize = 0;
    size_t m_loadedSize = 0;  // the bytes the initial load's worker read
    bool m_extraStep = false;
    bool m_itemLoaded = false;
    bool m_inlineWorkers = false;
    qmgl::CThreadObject* m_worker = nullptr;  // one reference while a worker exists
};

}  // namespace System
