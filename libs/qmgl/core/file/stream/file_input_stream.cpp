#include "qmgl/core/file/stream/file_input_stream.h"

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"
#include "qmgl/core/file/load_report.h"

namespace qmgl {
namespace {

CFileSystem* CurrentFileSystem()
{
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetFileSystem() : nullptr;
}

}  // namespace

void CFileInputStream::Close()
{
    if (m_handle == 0)
        return;
    if (CFileSystem* fileSystem = CurrentFileSystem())
        fileSystem->CloseAndWait(m_handle);
    m_handle = 0;
}

uint64_t CFileInputStream::Skip(uint64_t count)
{
    CFileSystem* fileSystem = CurrentFileSystem();
    if (fileSystem == nullptr || m_handle == 0)
        return 0;
    const uint64_t before = fileSystem->GetPosition(m_handle);
    const int64_t step = count > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(count);
    uint64_t after = 0;
    if (fileSystem->Seek(m_handle, step, kSeekCurrent, &after, false) != kFileOk)
        return 0;
    return after - before;
}

bool CFileInputStream::ReadByte(uint8_t* byte)
{
    return Read(byte, 0, 1) == 1;
}

uint64_t CFileInputStream::Read(void* buffer, uint64_t offset, uint64_t count)
{
    CFileSystem* fileSystem = CurrentFileSystem();
    if (fileSystem == nullptr || m_handle == 0 || buffer == nullptr)
        return 0;
    uint64_t read = 0;
    if (fileSystem->Read(m_handle, static_cast<uint8_t*>(buffer) + offset, count, &read, false) != kFileOk) {
        fileSystem->ClearError(m_handle);
        return 0;
    }
    return read;
}

bool CFileInputStream::Open(const char* path, uint32_t mode, int32_t priority, void* owner)
{
    Close();
    CFileSystem* fileSystem = CurrentFileSystem();
    if (fileSystem == nullptr)
        return false;
    uint64_t handle = 0;
    if (fileSystem->Open(path, mode | kFileModeRead, priority, &handle, owner, false) != kFileOk) {
        ReportLoadFailed(path, LoadFailureReason(path, kLoadFailedRead));
        return false;
    }
    m_handle = handle;
    S_FILE_INFO info;
    ReportStreamOpened(path, fileSystem->GetHandleInfo(handle, &info) == kFileOk ? info.size : 0);
    return true;
}

bool CFileInputStream::OpenRange(uint64_t parent, uint64_t offset, uint64_t size, uint32_t mode,
                                 int32_t priority)
{
    Close();
    CFileSystem* fileSystem = CurrentFileSystem();
    if (fileSystem == nullptr)
        return false;
    uint64_t handle = 0;
    if (fileSystem->OpenRange(parent, offset, size, mode | kFileModeRead, priority, &handle) != kFileOk)
        return false;
    m_handle = handle;
    return true;
}

uint64_t CFileInputStream::SetPosition(uint64_t position)
{
    CFileSystem* fileSystem = CurrentFileSystem();
    if (fileSystem == nullptr || m_handle == 0)
        return 0;
    const uint64_t before = fileSystem->GetPosition(m_handle);
    if (before == position)
        return position;
    const int64_t target = position > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(position);
    uint64_t after = 0;
    if (fileSystem->Seek(m_handle, target, kSeekBegin, &after, false) != kFileOk)
        return 0;
    return after - before;
}

uint64_t CFileInputStream::GetPosition() const
{
    CFileSystem* fileSystem = CurrentFileSystem();
    return fileSystem != nullptr && m_handle != 0 ? fileSystem->GetPosition(m_handle) : 0;
}

uint64_t CFileInputStream::GetSize() const
{
    CFileSystem* fileSystem = CurrentFileSystem();
    return fileSystem != nullptr && m_handle != 0 ? fileSystem->GetFileSize(m_handle) : 0;
}

}  // namespace qmgl
