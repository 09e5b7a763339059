#include "qmx/file/file_handle.h"

#include <iterator>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/file/block_stream.h"

namespace qmx::file {
namespace {

constexpr uint64_t kHandleAlignment = 16;

// Engine mode flags of each open-mode index; 0 = refused.
constexpr uint32_t kModeReadUnbuffered = qmgl::kFileModeRead | 0x100;  // bit 8: no effect here
constexpr uint32_t kOpenModeFlags[] = {
    qmgl::kFileModeRead,
    qmgl::kFileModeWrite | qmgl::kFileModeCreate,
    qmgl::kFileModeRead | qmgl::kFileModeWrite | qmgl::kFileModeCreate,
    qmgl::kFileModeRead | qmgl::kFileModeWrite | qmgl::kFileModeCreate | qmgl::kFileModeKeep,
    qmgl::kFileModeWrite | qmgl::kFileModeCreate | qmgl::kFileModeKeep,
    kModeReadUnbuffered,
    kModeReadUnbuffered,
    qmgl::kFileModeRead,
};
constexpr int32_t kOpenModeTableSize = static_cast<int32_t>(std::size(kOpenModeFlags));

qmgl::CFileSystem* FileSystem()
{
    qmgl::CEngineContext* context = qmgl::GetEngineContext();
    return context != nullptr ? context->GetFileSystem() : nullptr;
}

bool ValidIndices(int32_t openModeIndex, int32_t priorityIndex)
{
    return openModeIndex >= 0 && openModeIndex < kOpenModeTableSize && priorityIndex >= 0 &&
           priorityIndex < kPriorityIndexCount;
}

}  // namespace

CFileHandle* CFileHandle::Create(qmgl::IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory =
        allocator->AllocateAlignedCleared(sizeof(CFileHandle), kHandleAlignment, &qmgl::kDefaultTag);
    if (memory == nullptr)
        return nullptr;
    auto* handle = new (memory) CFileHandle;
    handle->m_allocator = allocator;
    qmgl::CSafeResource::AddRef(handle);
    return handle;
}

CFileHandle::~CFileHandle()
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    if (m_engineHandle != 0 && fileSystem != nullptr &&
        fileSystem->GetState(m_engineHandle, nullptr) > 0)
        fileSystem->CloseAndWait(m_engineHandle);
    m_engineHandle = 0;
}

void CFileHandle::Destroy()
{
    qmgl::IMemoryAllocator* allocator = m_allocator;
    this->~CFileHandle();
    allocator->Free(this);
}

bool CFileHandle::RunHandleOperation(qmx::task::CManager* /*taskManager*/)
{
    return true;
}

bool CFileHandle::Open(const char* path, int32_t openModeIndex, int32_t priorityIndex)
{
    return OpenEngineFile(path, openModeIndex, priorityIndex, false);
}

bool CFileHandle::OpenAndWait(const char* path, int32_t openModeIndex, int32_t priorityIndex)
{
    return OpenEngineFile(path, openModeIndex, priorityIndex, true) && WaitIdle();
}

bool CFileHandle::OpenEngineFile(const char* path, int32_t openModeIndex, int32_t priorityIndex,
                                 bool wait)
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    if (fileSystem == nullptr || m_engineHandle != 0 || path == nullptr ||
        !ValidIndices(openModeIndex, priorityIndex))
        return false;
    uint64_t engineHandle = 0;
    const uint32_t mode = kOpenModeFlags[openModeIndex];
    const int32_t result =
        wait ? fileSystem->OpenAndWait(path, mode, priorityIndex, &engineHandle)
             : fileSystem->Open(path, mode, priorityIndex, &engineHandle, this, true);
    if (result != qmgl::kFileOk)
        return false;
    m_engineHandle = engineHandle;
    m_openModeIndex = openModeIndex;
    m_priorityIndex = priorityIndex;
    return true;
}

bool CFileHandle::OpenRange(uint64_t parentHandle, uint64_t offset, uint64_t length,
                            int32_t openModeIndex, int32_t priorityIndex)
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    if (fileSystem == nullptr || m_engineHandle != 0 ||
        !ValidIndices(openModeIndex, priorityIndex))
        return false;
    uint64_t engineHandle = 0;
    if (fileSystem->OpenRange(parentHandle, offset, length, kOpenModeFlags[openModeIndex],
                              priorityIndex, &engineHandle) != qmgl::kFileOk)
        return false;
    m_engineHandle = engineHandle;
    m_openModeIndex = openModeIndex;
    m_priorityIndex = priorityIndex;
    return true;
}

bool CFileHandle::Read(void* buffer, uint64_t* length)
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    if (fileSystem == nullptr || length == nullptr)
        return false;
    return fileSystem->Read(m_engineHandle, buffer, *length, length, true) == qmgl::kFileOk;
}

bool CFileHandle::ReadAndWait(void* buffer, uint64_t* length)
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    if (fileSystem == nullptr || length == nullptr)
        return false;
    return fileSystem->Read(m_engineHandle, buffer, *length, length, false) == qmgl::kFileOk &&
           GetReadFault() == kReadFaultNone;
}

bool CFileHandle::Write(const void* buffer, uint64_t* length)
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    if (fileSystem == nullptr || length == nullptr)
        return false;
    return fileSystem->Write(m_engineHandle, buffer, *length, length, true) == qmgl::kFileOk;
}

bool CFileHandle::WaitIdle()
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    if (fileSystem == nullptr)
        return false;
    if (m_engineHandle == 0)
        return GetReadFault() == kReadFaultNone;
    // Waits even when the handle has a fault: a transfer still running may
    // write into a buffer its caller is about to reuse.
    int32_t state = 0;
    const int32_t result = fileSystem->Wait(m_engineHandle, &state);
    if (result == qmgl::kFileInvalidHandle || (result == qmgl::kFileOk && state == 0)) {
        // The engine let the file go when its close completed.
        m_engineHandle = 0;
        return GetReadFault() == kReadFaultNone;
    }
    return result == qmgl::kFileOk && state != kHandleStateFailed &&
           GetReadFault() == kReadFaultNone;
}

int32_t CFileHandle::GetState()
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    if (fileSystem == nullptr)
        return -1;
    if (GetReadFault() != kReadFaultNone)
        return kHandleStateFailed;
    if (m_engineHandle == 0)
        return 0;
    return fileSystem->GetState(m_engineHandle, nullptr);
}

bool CFileHandle::Close()
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    if (fileSystem == nullptr)
        return false;
    if (m_engineHandle == 0)
        return true;
    return fileSystem->Close(&m_engineHandle, true) == qmgl::kFileOk;
}

bool CFileHandle::CloseAndWait()
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    if (fileSystem == nullptr)
        return false;
    if (m_engineHandle == 0)
        return true;
    // A completed close sets m_engineHandle to 0.
    return fileSystem->Close(&m_engineHandle, false) == qmgl::kFileOk;
}

bool CFileHandle::Cancel()
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    if (fileSystem == nullptr)
        return false;
    if (m_engineHandle == 0)
        return true;
    const int32_t result = fileSystem->Cancel(m_engineHandle, true);
    return result == qmgl::kFileOk || result == qmgl::kFileNothingToCancel;
}

bool CFileHandle::Seek(int64_t position, int32_t origin)
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    return fileSystem != nullptr &&
           fileSystem->Seek(m_engineHandle, position, origin, nullptr, false) == qmgl::kFileOk;
}

uint64_t CFileHandle::GetPosition()
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    return fileSystem != nullptr && m_engineHandle != 0 ? fileSystem->GetPosition(m_engineHandle)
                                                        : 0;
}

bool CFileHandle::GetFileSize(uint64_t* size)
{
    qmgl::CFileSystem* fileSystem = FileSystem();
    if (fileSystem == nullptr || size == nullptr || m_engineHandle == 0)
        return false;
    *size = fileSystem->GetFileSize(m_engineHandle);
    return true;
}

bool CFileHandle::SetUpDescramble(const uint8_t* key, int32_t keyLength, int32_t stride)
{
    return file::SetUpDescramble(&m_descramble, key, keyLength, stride);
}

bool CFileHandle::SetUpDescramble(const uint8_t* key, int32_t keyLength, int32_t stride,
                                  uint32_t secondKeyWord)
{
    return file::SetUpDescramble(&m_descramble, key, keyLength, stride, secondKeyWord);
}

bool CFileHandle::SetUpChecksum(uint32_t polynomial, uint32_t initial, bool reflectInput,
                                int32_t stride)
{
    return file::SetUpChecksum(&m_checksum, polynomial, initial, reflectInput, stride);
}

void CFileHandle::SetReadFault(int32_t fault)
{
    // The first fault stays: it is the one that explains the failure.
    int32_t expected = kReadFaultNone;
    m_readFault.compare_exchange_strong(expected, fault, std::memory_order_acq_rel);
}

}  // namespace qmx::file
