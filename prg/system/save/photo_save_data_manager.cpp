#include "system/save/photo_save_data_manager.h"

#include <cstdio>
#include <new>

#include "system/memory/arenas.h"
#include "system/milestone_report.h"
#include "system/save/save_data_manager.h"
#include "system/save/save_services.h"
#include "system/singleton_ptr.h"

namespace System {
namespace {

constexpr const char* kAlbumHeaderItem = "HEADERDATA";
// Every album buffer's alignment.
constexpr uint64_t kAlbumBufferAlignment = 64;
// The allocator's layout over the block: 16-byte blocks, 16 size classes.
constexpr uint32_t kAlbumAlignmentExponent = 4;
constexpr uint32_t kAlbumSizeClassShift = 4;
constexpr uint32_t kAlbumSizeClassCount = 16;

// Sub-steps.
constexpr int32_t kAlbumAddFindNumber = 12;
constexpr int32_t kAlbumAddFreeHeader = 13;
constexpr int32_t kAlbumAddSavePhoto = 14;
constexpr int32_t kAlbumAddWaitPhoto = 15;
constexpr int32_t kAlbumAddCloseWindow = 16;
constexpr int32_t kAlbumAddWaitWindow = 17;
constexpr int32_t kAlbumLoadHeaderSize = 18;
constexpr int32_t kAlbumLoadHeaderRead = 19;
constexpr int32_t kAlbumRewriteBuild = 20;
constexpr int32_t kAlbumRewriteFree = 21;
constexpr int32_t kAlbumDeleteFreeHeader = 22;
constexpr int32_t kAlbumDeleteItem = 23;
constexpr int32_t kAlbumDeleteWaitItem = 24;
constexpr int32_t kAlbumDeleteCloseWindow = 25;
constexpr int32_t kAlbumDeleteWaitWindow = 26;
constexpr int32_t kAlbumViewSize = 27;
constexpr int32_t kAlbumViewRead = 28;
constexpr int32_t kAlbumSequentialSize = 29;
constexpr int32_t kAlbumSequentialRead = 30;

// The common window's mode for the album's notices.
constexpr uint32_t kAlbumWindowMode = 2;

void OpenNotice(int32_t messageId)
{
    if (const auto open = GetSaveServices().openCommonWindow)
        open(messageId, kAlbumWindowMode, -1, 0);
}

void CloseNotice()
{
    if (const auto close = GetSaveServices().closeCommonWindow)
        close(false);
}

bool IsNoticeOpen()
{
    const auto isOpen = GetSaveServices().isCommonWindowOpen;
    return isOpen != nullptr && isOpen();
}

}  // namespace

PhotoSaveDataManager::PhotoSaveDataManager() = default;

PhotoSaveDataManager* PhotoSaveDataManager::GetInstance()
{
    return SingletonPtr<PhotoSaveDataManager>::GetInstance();
}

PhotoSaveDataManager* PhotoSaveDataManager::FindInstance()
{
    return SingletonPtr<PhotoSaveDataManager>::Holder().Peek();
}

PhotoSaveDataManager::~PhotoSaveDataManager()
{
    m_allocator.Finalize();
    if (m_block != nullptr && m_blockOwner != nullptr)
        m_blockOwner->Free(m_block);
}

SaveDataManager* PhotoSaveDataManager::Save() const
{
    return m_save != nullptr ? m_save : SaveDataManager::GetInstance();
}

bool PhotoSaveDataManager::SaveBusy() const
{
    const SaveDataManager* save = Save();
    return save == nullptr || save->IsBusy();
}

bool PhotoSaveDataManager::Open()
{
    if (m_block == nullptr) {
        m_blockOwner = get_game_allocator();
        if (m_blockOwner == nullptr)
            return false;
        m_block = m_blockOwner->AllocateAligned(kBlockSize, kAlbumBufferAlignment, nullptr);
        if (m_block == nullptr)
            return false;
    }
    if (!m_allocator.IsSetUp())
        m_allocator.Initialize(m_block, kBlockSize, kAlbumAlignmentExponent, kAlbumSizeClassShift, kAlbumSizeClassCount);
    return m_allocator.IsSetUp();
}

void* PhotoSaveDataManager::Allocate(uint64_t size)
{
    if (!m_allocator.IsSetUp() || size == 0)
        return nullptr;
    return m_allocator.AllocateAligned(size, kAlbumBufferAlignment, nullptr);
}

void PhotoSaveDataManager::FreeBuffer(uint8_t** buffer)
{
    uint8_t* bytes = *buffer;
    *buffer = nullptr;
    if (bytes == nullptr)
        return;
    const SaveDataManager* save = Save();
    // The worker may still read or fill this buffer: free it once the
    // request has ended.
    if (save != nullptr && save->GetBusyBuffer() == bytes && m_deferredCount < kDeferredCapacity) {
        m_deferred[m_deferredCount++] = bytes;
        return;
    }
    m_allocator.Free(bytes);
}

void PhotoSaveDataManager::FlushDeferred()
{
    if (SaveBusy() && Save() != nullptr)
        return;
    for (int32_t i = 0; i < m_deferredCount; ++i)
        m_allocator.Free(m_deferred[i]);
    m_deferredCount = 0;
    if (m_resetPending) {
        m_allocator.Reset();
        m_resetPending = false;
    }
}

void PhotoSaveDataManager::FreeTexture(PhotoImageBuffer** texture)
{
    PhotoImageBuffer* object = *texture;
    *texture = nullptr;
    if (object == nullptr)
        return;
    // Anyone still holding it sees it is no longer ready.
    object->SetState(kPhotoImageFree);
    object->~PhotoImageBuffer();
    m_allocator.Free(object);
}

void PhotoSaveDataManager::FreeSlot(int32_t slot)
{
    if (m_viewTexture != nullptr && m_slotBuffers[slot] != nullptr && m_viewTexture->GetData() == m_slotBuffers[slot])
        FreeTexture(&m_viewTexture);
    FreeBuffer(&m_slotBuffers[slot]);
    FreeTexture(&m_slotTextures[slot]);
}

PhotoImageBuffer* PhotoSaveDataManager::MakeTexture(uint8_t* pixels, int32_t size)
{
    void* memory = Allocate(sizeof(PhotoImageBuffer));
    if (memory == nullptr)
        return nullptr;
    auto* texture = ::new (memory) PhotoImageBuffer();
    texture->Set(pixels, size);
    return texture;
}

void PhotoSaveDataManager::End()
{
    m_operation = 0;
    m_subStep = 0;
}

void PhotoSaveDataManager::SetItemName(uint32_t photoNumber)
{
    std::snprintf(m_itemName, sizeof(m_itemName), "PHOTODATA%03u", photoNumber);
}

void PhotoSaveDataManager::BuildHeader(int32_t skipIndex, const AlbumPhotoRecord* extra)
{
    FreeBuffer(&m_outgoingHeader);
    const AlbumPhotoRecord* records[kAlbumCapacity + 1];
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_list.count; ++i)
        if (static_cast<int32_t>(i) != skipIndex)
            records[count++] = &m_list.records[i];
    if (extra != nullptr)
        records[count++] = extra;
    m_outgoingSize = static_cast<int32_t>(AlbumHeaderSize(count));
    m_outgoingHeader = static_cast<uint8_t*>(Allocate(static_cast<uint64_t>(m_outgoingSize)));
    if (m_outgoingHeader != nullptr)
        WriteAlbumHeader(records, count, m_outgoingHeader);
}

const AlbumPhotoRecord* PhotoSaveDataManager::GetPhoto(int32_t index) const
{
    return index >= 0 && static_cast<uint32_t>(index) < m_list.count ? &m_list.records[index] : nullptr;
}

const PhotoImageBuffer* PhotoSaveDataManager::GetViewTexture() const
{
    return m_viewTexture != nullptr && m_viewTexture->IsValid() ? m_viewTexture : nullptr;
}

const PhotoImageBuffer* PhotoSaveDataManager::GetSlotTexture(int32_t slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    const PhotoImageBuffer* texture = m_slotTextures[slot];
    return texture != nullptr && texture->IsValid() ? texture : nullptr;
}

void PhotoSaveDataManager::RequestLoadHeader()
{
    m_operation = kOpLoadHeader;
    m_subStep = kAlbumLoadHeaderSize;
    if (SaveDataManager* save = Save())
        save->RequestItemSize(kAlbumHeaderItem);
}

void PhotoSaveDataManager::RequestAddPhoto(AlbumPhotoRecord* record, const PhotoImageBuffer* image)
{
    OpenNotice(kSavingMessage);
    m_recordToAdd = record;
    m_imageToAdd = image;
    if (SaveBusy()) {
        m_sequentialActive = false;
        m_pending = kPendingAdd;
        return;
    }
    m_operation = kOpAddPhoto;
    m_subStep = kAlbumAddFindNumber;
}

void PhotoSaveDataManager::RequestDeletePhoto(int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= m_list.count)
        return;
    OpenNotice(kDeletingMessage);
    m_deleteNumber = m_list.records[index].albumNumber;
    BuildHeader(index, nullptr);
    if (SaveBusy()) {
        m_sequentialActive = false;
        m_pending = kPendingDelete;
        return;
    }
    m_operation = kOpDeletePhoto;
    m_subStep = kAlbumDeleteFreeHeader;
    Save()->RequestItemSave(kAlbumHeaderItem, m_outgoingHeader, m_outgoingSize, false);
}

void PhotoSaveDataManager::RequestSetMark(int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= m_list.count)
        return;
    m_list.records[index].locked = 1;
    ReportMilestone("album: photo %u locked", static_cast<unsigned>(m_list.records[index].albumNumber));
    if (SaveBusy()) {
        m_pending = kPendingMark;
        return;
    }
    m_operation = kOpRewriteHeader;
    m_subStep = kAlbumRewriteBuild;
}

void PhotoSaveDataManager::RequestClearMark(int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= m_list.count)
        return;
    m_list.records[index].locked = 0;
    ReportMilestone("album: photo %u unlocked", static_cast<unsigned>(m_list.records[index].albumNumber));
    if (SaveBusy()) {
        m_pending = kPendingUnmark;
        return;
    }
    m_operation = kOpRewriteHeader;
    m_subStep = kAlbumRewriteBuild;
}

void PhotoSaveDataManager::RequestViewPhoto(int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= m_list.count)
        return;
    FreeTexture(&m_viewTexture);
    m_viewSlot = index % kSlotCount;
    m_viewNumber = m_list.records[index].albumNumber;
    if (SaveBusy()) {
        m_pending = kPendingView;
        return;
    }
    m_operation = kOpViewPhoto;
    m_subStep = kAlbumViewSize;
    SetItemName(m_viewNumber);
    Save()->RequestItemSize(m_itemName);
}

void PhotoSaveDataManager::StartSequentialLoad(int32_t start)
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        FreeSlot(slot);
    if (start < 0 || static_cast<uint32_t>(start) >= m_list.count) {
        m_sequentialActive = false;
        return;
    }
    m_sequentialActive = true;
    m_sequentialStart = start;
    m_sequentialCount = 0;
    RequestSequentialPhoto();
}

void PhotoSaveDataManager::StopSequentialLoad()
{
    m_sequentialActive = false;
    m_pending = 0;
}

void PhotoSaveDataManager::RequestSequentialPhoto()
{
    const int32_t index = m_sequentialStart + m_sequentialCount;
    FreeSlot(index % kSlotCount);
    m_sequentialNumber = m_list.records[index].albumNumber;
    m_operation = kOpSequentialLoad;
    m_subStep = kAlbumSequentialSize;
    SetItemName(m_sequentialNumber);
    if (SaveDataManager* save = Save())
        save->RequestItemSize(m_itemName);
}

void PhotoSaveDataManager::Sort(int32_t kind)
{
    m_sortKind = kind;
    if (SaveBusy()) {
        m_pending = kPendingSort;
        return;
    }
    SortAlbum(&m_list, m_sortKind);
}

void PhotoSaveDataManager::FreeAll()
{
    FreeBuffer(&m_outgoingHeader);
    FreeBuffer(&m_loadedHeader);
    FreeTexture(&m_viewTexture);
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        FreeSlot(slot);
    m_list.count = 0;
}

void PhotoSaveDataManager::Close()
{
    FreeAll();
    // A buffer a worker still uses keeps its memory until the request ends.
    if (m_deferredCount > 0)
        m_resetPending = true;
    else
        m_allocator.Reset();
}

void PhotoSaveDataManager::Update()
{
    FlushDeferred();
    switch (m_operation) {
    case kOpAddPhoto: StepAdd(); break;
    case kOpLoadHeader: StepLoadHeader(); break;
    case kOpRewriteHeader:
        if (m_subStep == kAlbumRewriteBuild) {
            BuildHeader(-1, nullptr);
            Save()->RequestItemSave(kAlbumHeaderItem, m_outgoingHeader, m_outgoingSize, true);
            m_subStep = kAlbumRewriteFree;
        } else if (!SaveBusy()) {
            FreeBuffer(&m_outgoingHeader);
            End();
        }
        break;
    case kOpDeletePhoto: StepDelete(); break;
    case kOpViewPhoto: StepView(); break;
    case kOpSequentialLoad: StepSequential(); break;
    default: break;
    }
    if (m_operation == 0)
        ReplayPending();
}

void PhotoSaveDataManager::ReplayPending()
{
    if (m_pending == kPendingSort) {
        SortAlbum(&m_list, m_sortKind);
        m_pending = 0;
        return;
    }
    if (SaveBusy())
        return;
    switch (m_pending) {
    case kPendingAdd:
        m_operation = kOpAddPhoto;
        m_subStep = kAlbumAddFindNumber;
        break;
    case kPendingDelete:
        m_operation = kOpDeletePhoto;
        m_subStep = kAlbumDeleteFreeHeader;
        Save()->RequestItemSave(kAlbumHeaderItem, m_outgoingHeader, m_outgoingSize, false);
        break;
    case kPendingView:
        m_operation = kOpViewPhoto;
        m_subStep = kAlbumViewSize;
        SetItemName(m_viewNumber);
        Save()->RequestItemSize(m_itemName);
        break;
    case kPendingMark:
    case kPendingUnmark:
        m_operation = kOpRewriteHeader;
        m_subStep = kAlbumRewriteBuild;
        break;
    default:
        if (m_continue && m_sequentialActive)
            RequestSequentialPhoto();
        return;
    }
    m_pending = 0;
}

void PhotoSaveDataManager::StepAdd()
{
    if (m_subStep == kAlbumAddWaitWindow) {
        if (!IsNoticeOpen())
            End();
        return;
    }
    if (SaveBusy())
        return;
    SaveDataManager* save = Save();
    switch (m_subStep) {
    case kAlbumAddFindNumber: {
        bool used[kAlbumCapacity] = {};
        for (uint32_t i = 0; i < m_list.count; ++i)
            used[m_list.records[i].albumNumber] = true;
        uint32_t number = 0;
        while (number < kAlbumCapacity && used[number])
            ++number;
        if (number == kAlbumCapacity || m_recordToAdd == nullptr || m_imageToAdd == nullptr) {
            CloseNotice();
            m_subStep = kAlbumAddWaitWindow;
            return;
        }
        m_newNumber = static_cast<int32_t>(number);
        m_recordToAdd->albumNumber = number;
        BuildHeader(-1, m_recordToAdd);
        save->RequestItemSave(kAlbumHeaderItem, m_outgoingHeader, m_outgoingSize, false);
        m_subStep = kAlbumAddFreeHeader;
        return;
    }
    case kAlbumAddFreeHeader:
        FreeBuffer(&m_outgoingHeader);
        m_subStep = kAlbumAddSavePhoto;
        return;
    case kAlbumAddSavePhoto:
        SetItemName(static_cast<uint32_t>(m_newNumber));
        save->RequestItemSave(m_itemName, m_imageToAdd->GetData(), m_imageToAdd->GetSize(), false);
        m_subStep = kAlbumAddWaitPhoto;
        return;
    case kAlbumAddWaitPhoto:
        ReportMilestone("album: photo %d saved", static_cast<int>(m_newNumber));
        m_subStep = kAlbumAddCloseWindow;
        return;
    case kAlbumAddCloseWindow:
        CloseNotice();
        m_subStep = kAlbumAddWaitWindow;
        return;
    default: End(); return;
    }
}

void PhotoSaveDataManager::StepLoadHeader()
{
    if (SaveBusy())
        return;
    SaveDataManager* save = Save();
    if (m_subStep == kAlbumLoadHeaderSize) {
        FreeBuffer(&m_loadedHeader);
        m_loadedSize = save->GetItemSize();
        // A header too small for its count, or a buffer the block cannot
        // give, leaves the list as it is.
        m_loadedHeader = static_cast<uint8_t*>(Allocate(static_cast<uint64_t>(m_loadedSize)));
        if (m_loadedHeader == nullptr || m_loadedSize > static_cast<int32_t>(AlbumHeaderSize(kAlbumCapacity)) ||
            !save->RequestItemLoad(kAlbumHeaderItem, m_loadedHeader, m_loadedSize)) {
            FreeBuffer(&m_loadedHeader);
            End();
            return;
        }
        m_subStep = kAlbumLoadHeaderRead;
        return;
    }
    if (save->WasItemLoaded() && ReadAlbumHeader(m_loadedHeader, static_cast<uint64_t>(m_loadedSize), &m_list))
        SortAlbum(&m_list, m_sortKind);
    End();
}

void PhotoSaveDataManager::StepDelete()
{
    if (m_subStep == kAlbumDeleteWaitWindow) {
        if (!IsNoticeOpen())
            End();
        return;
    }
    if (SaveBusy())
        return;
    switch (m_subStep) {
    case kAlbumDeleteFreeHeader:
        FreeBuffer(&m_outgoingHeader);
        m_subStep = kAlbumDeleteItem;
        return;
    case kAlbumDeleteItem:
        SetItemName(m_deleteNumber);
        Save()->RequestItemDelete(m_itemName, false);
        m_subStep = kAlbumDeleteWaitItem;
        return;
    case kAlbumDeleteWaitItem:
        ReportMilestone("album: photo %u deleted", static_cast<unsigned>(m_deleteNumber));
        m_subStep = kAlbumDeleteCloseWindow;
        return;
    case kAlbumDeleteCloseWindow:
        CloseNotice();
        m_subStep = kAlbumDeleteWaitWindow;
        return;
    default: End(); return;
    }
}

void PhotoSaveDataManager::StepView()
{
    if (SaveBusy())
        return;
    SaveDataManager* save = Save();
    uint8_t*& buffer = m_slotBuffers[m_viewSlot];
    if (m_subStep == kAlbumViewSize) {
        // The page's load may already hold this photo: no file is read.
        m_viewFromSlot = buffer != nullptr && m_slotNumbers[m_viewSlot] == m_viewNumber;
        if (!m_viewFromSlot) {
            FreeSlot(m_viewSlot);
            // A photo item of any other size is not a photo.
            if (save->GetItemSize() != kAlbumPhotoBytes) {
                End();
                return;
            }
            buffer = static_cast<uint8_t*>(Allocate(kAlbumPhotoBytes));
            SetItemName(m_viewNumber);
            if (buffer == nullptr || !save->RequestItemLoad(m_itemName, buffer, kAlbumPhotoBytes)) {
                FreeBuffer(&buffer);
                End();
                return;
            }
            m_slotNumbers[m_viewSlot] = m_viewNumber;
        }
        m_subStep = kAlbumViewRead;
        return;
    }
    if (buffer != nullptr && (m_viewFromSlot || save->WasItemLoaded()))
        m_viewTexture = MakeTexture(buffer, kAlbumPhotoBytes);
    else
        FreeBuffer(&buffer);
    End();
}

void PhotoSaveDataManager::StepSequential()
{
    if (SaveBusy())
        return;
    SaveDataManager* save = Save();
    const int32_t slot = (m_sequentialStart + m_sequentialCount) % kSlotCount;
    bool next = true;
    if (m_subStep == kAlbumSequentialSize) {
        if (save->GetItemSize() == kAlbumPhotoBytes) {
            m_slotBuffers[slot] = static_cast<uint8_t*>(Allocate(kAlbumPhotoBytes));
            SetItemName(m_sequentialNumber);
            if (m_slotBuffers[slot] != nullptr &&
                save->RequestItemLoad(m_itemName, m_slotBuffers[slot], kAlbumPhotoBytes)) {
                m_slotNumbers[slot] = m_sequentialNumber;
                m_subStep = kAlbumSequentialRead;
                next = false;
            } else {
                FreeBuffer(&m_slotBuffers[slot]);
            }
        }
    } else if (save->WasItemLoaded() && m_slotBuffers[slot] != nullptr) {
        // (A free while the load ran took the buffer: no texture then.)
        m_slotTextures[slot] = MakeTexture(m_slotBuffers[slot], kAlbumPhotoBytes);
    } else {
        FreeBuffer(&m_slotBuffers[slot]);
    }
    if (!next)
        return;
    ++m_sequentialCount;
    if (static_cast<uint32_t>(m_sequentialStart + m_sequentialCount) >= m_list.count ||
        m_sequentialCount >= kSlotCount)
        m_sequentialActive = false;
    End();
}

}  // namespace System
