// System::PhotoSaveDataManager: the player's photo album on disk. The header
// item "HEADERDATA" lists the photos (album_header.h); each photo's pixels
// are the item "PHOTODATA%03u" of its number. The album adds, deletes, marks
// and sorts photos, and loads them back for the album screens, one at a
// time or a page of 32 in a row. Every file request goes through the
// save-data manager; a request made while it is busy waits as the one
// pending request. The photo list menu steps the album (Update) once per
// update step while it is open.
//
// All album memory (header buffers, photo buffers, texture objects) comes
// from one 32 MiB block with its own allocator. A buffer handed to the
// save-data manager is never freed while its request runs: its free waits
// for the first Update that finds the manager idle.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/free_list_allocator.h"
#include "system/save/album_header.h"

namespace System {

class SaveDataManager;

class PhotoSaveDataManager {
public:
    // The album block and the photos of one page.
    static constexpr uint64_t kBlockSize = 33554432;
    static constexpr int32_t kSlotCount = 32;
    // Operations.
    static constexpr int32_t kOpAddPhoto = 1;
    static constexpr int32_t kOpLoadHeader = 2;
    static constexpr int32_t kOpRewriteHeader = 3;
    static constexpr int32_t kOpDeletePhoto = 5;
    static constexpr int32_t kOpViewPhoto = 6;
    static constexpr int32_t kOpSequentialLoad = 7;
    // Pending requests.
    static constexpr int32_t kPendingAdd = 1;
    static constexpr int32_t kPendingDelete = 2;
    static constexpr int32_t kPendingView = 3;
    static constexpr int32_t kPendingSort = 4;
    static constexpr int32_t kPendingMark = 5;
    static constexpr int32_t kPendingUnmark = 6;
    // Messages of the common window while a photo is saved or deleted.
    static constexpr int32_t kSavingMessage = 781;
    static constexpr int32_t kDeletingMessage = 785;

    PhotoSaveDataManager();
    ~PhotoSaveDataManager();
    PhotoSaveDataManager(const PhotoSaveDataManager&) = delete;
    PhotoSaveDataManager& operator=(const PhotoSaveDataManager&) = delete;

    // The game's album, built on first use; the photo list page and the
    // album layout share it.
    static PhotoSaveDataManager* GetInstance();
    // The album if it was built; never builds it.
    static PhotoSaveDataManager* FindInstance();

    // Takes the block from the game arena once and lays the allocator over
    // it. False when there is no block.
    bool Open();
    void RequestLoadHeader();
    // An in-memory photo: its record gets the new number written into it,
    // and its image's bytes become the photo item. Both stay the caller's
    // and are read until the add has ended.
    void RequestAddPhoto(AlbumPhotoRecord* record, const PhotoImageBuffer* image);
    void RequestDeletePhoto(int32_t index);
    void RequestSetMark(int32_t index);
    void RequestClearMark(int32_t index);
    void RequestViewPhoto(int32_t index);
    void StartSequentialLoad(int32_t start);
    void StopSequentialLoad();
    void Sort(int32_t kind);
    void SetContinue(bool on) { m_continue = on; }
    bool GetContinue() const { return m_continue; }
    int32_t GetSortKind() const { return m_sortKind; }

    const AlbumPhotoRecord* GetPhoto(int32_t index) const;
    int32_t GetPhotoCount() const { return static_cast<int32_t>(m_list.count); }
    const PhotoImageBuffer* GetViewTexture() const;
    const PhotoImageBuffer* GetSlotTexture(int32_t slot) const;
    bool IsRunning() const { return m_operation != 0; }
    bool IsWorking() const { return (m_operation != 0 && m_operation != kOpSequentialLoad) || m_pending != 0; }
    void FreeAll();
    void Close();
    void Update();

    int32_t GetOperation() const { return m_operation; }
    int32_t GetSubStep() const { return m_subStep; }
    int32_t GetPending() const { return m_pending; }
    bool IsSequentialLoadActive() const { return m_sequentialActive; }
    // Bytes the album allocator has handed out and not taken back.
    int64_t GetAllocatedBytes() { return m_allocator.GetUsedSize(); }
    // Tests: the save-data manager to use in place of the published one.
    void SetSaveDataManager(SaveDataManager* manager) { m_save = manager; }

private:
    SaveDataManager* Save() const;
    bool SaveBusy() const;
    void* Allocate(uint64_t size);
    void FreeBuffer(uint8_t** buffer);
    void FreeTexture(PhotoImageBuffer** texture);
    // A slot's buffer and texture, and the view texture made over that buffer.
    void FreeSlot(int32_t slot);
    PhotoImageBuffer* MakeTexture(uint8_t* pixels, int32_t size);
    void FlushDeferred();
    void End();
    void BuildHeader(int32_t skipIndex, const AlbumPhotoRecord* extra);
    void SetItemName(uint32_t photoNumber);
    void RequestSequentialPhoto();
    void ReplayPending();

    void StepAdd();
    void StepLoadHeader();
    void StepDelete();
    void StepView();
    void StepSequential();

    int32_t m_operation = 0;
    int32_t m_subStep = 0;
    int32_t m_pending = 0;
    int32_t m_sortKind = 0;
    bool m_continue = true;
    void* m_block = nullptr;
    qmgl::IMemoryAllocator* m_blockOwner = nullptr;
    qmgl::CMemoryAllocator m_allocator;
    AlbumPhotoRecord* m_recordToAdd = nullptr;
    const PhotoImageBuffer* m_imageToAdd = nullptr;
    int32_t m_newNumber = 0;
    uint8_t* m_outgoingHeader = nullptr;
    int32_t m_outgoingSize = 0;
    AlbumList m_list;
    uint8_t* m_loadedHeader = nullptr;
    int32_t m_loadedSize = 0;
    uint32_t m_deleteNumber = 0;
    int32_t m_viewSlot = 0;
    uint32_t m_viewNumber = 0;
    bool m_viewFromSlot = false;
    PhotoImageBuffer* m_viewTexture = nullptr;
    bool m_sequentialActive = false;
    uint32_t m_sequentialNumber = 0;
    int32_t m_sequentialStart = 0;
    int32_t m_sequentialCount = 0;
    uint8_t* m_slotBuffers[kSlotCount] = {};
    uint32_t m_slotNumbers[kSlotCount] = {};
    PhotoImageBuffer* m_slotTextures[kSlotCount] = {};
    // Buffers whose free waits for the manager's request to end.
    static constexpr int32_t kDeferredCapacity = 4;
    uint8_t* m_deferred[kDeferredCapacity] = {};
    int32_t m_deferredCount = 0;
    bool m_resetPending = false;
    char m_itemName[16] = {};
    SaveDataManager* m_save = nullptr;
};

}  // namespace System
