#include "qmgl/core/file/stream/file_output_stream.h"

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"

namespace qmgl {
namespace {

CFileSystem* OutputFileSystem()
{
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetFileSystem() : nullptr;
}

}  // namespace

void CFileOutputStream::Close()
{
    if (m_handle == 0)
        return;
    if (CFileSystem* fileSystem = OutputFileSystem())
        fileSystem->CloseAndWait(m_handle);
    m_handle = 0;
}

bool CFileOutputStream::WriteByte(uint8_t byte)
{
    return Write(&byte, 0, 1) == 1;
}

uint64_t CFileOutputStream::Write(const void* data, uint64_t offset, uint64_t count)
{
    CFileSystem* fileSystem = OutputFileSystem();
    if (fileSystem == nullptr || m_handle == 0 || data == nullptr)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data) + offset;
    if (fileSystem->Write(m_handle, bytes, count, nullptr, false) != kFileOk) {
        fileSystem->ClearError(m_handle);
        return 0;
    }
    return count;
}

bool CFileOutputStream::Open(const char* path, uint32_t extraMode, int32_t priority, void* owner)
{
    Close();
    CFileSystem* fileSystem = OutputFileSystem();
    if (fileSystem == nullptr)
        return false;
    uint64_t handle = 0;
    if (fileSystem->Open(path, extraMode | kFileModeWrite | kFileModeCreate, priority, &handle,
                         owner, false) != kFileOk)
        return false;
    m_handle = handle;
    return true;
}

}  // namespace qmgl
