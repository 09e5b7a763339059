#include "qmsl/stream/str_file.h"

#include <cstring>

#include "host/os/file/file.h"
#include "host/os/file/file_error.h"
#include "host/os/text.h"
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/file/load_report.h"

namespace qmsl {
namespace {

// The longest full path the media-kind query looks at.
constexpr size_t kFullPathCapacity = 260;
// Host paths can be longer than drive paths.
constexpr size_t kHostPathCapacity = 4096;
// "Invalid name": the Windows error for a path that cannot be resolved.
constexpr uint32_t kErrorInvalidName = 123;

void SetError(uint32_t* error, uint32_t value)
{
    if (error != nullptr)
        *error = value;
}

// The media kind of an opened drive path from its drive's kind; paths that
// are not "X:\..." (a UNC path, say) keep kMediaOther.
int32_t MediaKindOfPath(const char* path)
{
    char full[kFullPathCapacity] = {};
    if (!host::os::GetFullVirtualPath(path, full, sizeof(full)))
        return kMediaOther;
    const size_t length = std::strlen(full);
    if (length < 3 || length - 3 > 256 || full[0] == '\\' || full[1] != ':' || full[2] != '\\')
        return kMediaOther;
    const char root[4] = {full[0], ':', '\\', 0};
    switch (host::os::GetDriveKind(root)) {
    case host::os::DriveKind::Fixed: return kMediaFixed;
    case host::os::DriveKind::Optical: return kMediaOptical;
    default: return kMediaOther;
    }
}

}  // namespace

CQmslStrFile::~CQmslStrFile()
{
    if (m_handle != host::os::kNoFile)
        host::os::CloseFile(m_handle);
}

void CQmslStrFile::ClearBase()
{
    m_size = 0;
    m_memory = nullptr;
    m_mediaKind = kMediaClosed;
}

int32_t CQmslStrFile::OpenMemory(const void* memory, uint32_t size, uint32_t* error)
{
    SetError(error, 0);
    if (IsOpen())
        return kStrFileAlreadyOpen;
    if (memory == nullptr)
        return kStrFileBadArgument;
    m_size = size;
    m_memory = static_cast<const uint8_t*>(memory);
    m_mediaKind = kMediaMemory;
    return kStrFileOk;
}

int32_t CQmslStrFile::OpenWide(const char16_t* path, uint32_t* error)
{
    SetError(error, 0);
    if (IsOpen())
        return kStrFileAlreadyOpen;
    if (path == nullptr)
        return kStrFileBadArgument;
    char narrow[kFullPathCapacity * 3] = {};
    if (host::os::Utf16ToUtf8(path, narrow, sizeof(narrow)) < 0) {
        SetError(error, kErrorInvalidName);
        return kStrFileOpenFailed;
    }
    return Open(narrow, error);
}

int32_t CQmslStrFile::Open(const char* path, uint32_t* error)
{
    SetError(error, 0);
    if (IsOpen())
        return kStrFileAlreadyOpen;
    if (path == nullptr)
        return kStrFileBadArgument;
    char full[kFullPathCapacity * 3] = {};
    char hostPath[kHostPathCapacity] = {};
    if (!host::os::GetFullVirtualPath(path, full, sizeof(full)) ||
        !host::os::VirtualToHostPath(full, hostPath, sizeof(hostPath))) {
        SetError(error, kErrorInvalidName);
        return kStrFileOpenFailed;
    }
    int64_t file = host::os::kNoFile;
    uint32_t code = host::os::OpenFile(hostPath, host::os::kFileAccessRead,
                                       host::os::FileDisposition::OpenExisting, &file);
    SetError(error, code);
    if (code != 0) {
        qmgl::ReportLoadFailed(path, code == host::os::kErrorFileNotFound || code == host::os::kErrorPathNotFound
                                         ? qmgl::kLoadFailedNotFound
                                         : qmgl::kLoadFailedRead);
        return kStrFileOpenFailed;
    }
    uint64_t size = 0;
    code = host::os::GetFileSize(file, &size);
    if (code != 0) {
        SetError(error, code);
        host::os::CloseFile(file);
        qmgl::ReportLoadFailed(path, qmgl::kLoadFailedRead);
        return kStrFileOpenFailed;
    }
    qmgl::ReportStreamOpened(path, size);
    m_size = size;
    m_handle = file;
    m_mediaKind = MediaKindOfPath(path);
    return kStrFileOk;
}

int32_t CQmslStrFile::Close(uint32_t* error)
{
    SetError(error, 0);
    if (m_handle != host::os::kNoFile) {
        host::os::CloseFile(m_handle);
        m_handle = host::os::kNoFile;
    }
    ClearBase();
    return kStrFileOk;
}

int32_t CQmslStrFile::ReadMemory(void* buffer, uint32_t count, uint64_t offset) const
{
    if (m_memory == nullptr)
        return kStrFileNotOpen;
    // offset + count could wrap in 64 bits: compare against what is left.
    if (offset > m_size || count > m_size - offset)
        return kStrFileBadArgument;
    std::memcpy(buffer, m_memory + offset, count);
    return kStrFileOk;
}

int32_t CQmslStrFile::Read(void* buffer, uint32_t count, uint64_t offset, uint32_t* error)
{
    SetError(error, 0);
    if (!IsOpen())
        return kStrFileNotOpen;
    if (buffer == nullptr)
        return kStrFileBadArgument;
    if (count == 0)
        return kStrFileOk;
    if (IsMemory())
        return ReadMemory(buffer, count, offset);
    uint64_t done = 0;
    const uint32_t code = host::os::ReadFileAt(m_handle, offset, buffer, count, &done);
    if (code != 0) {
        SetError(error, code);
        return kStrFileReadFailed;
    }
    return done == count ? kStrFileOk : kStrFileReadFailed;
}

const uint8_t* CQmslStrFile::GetPointer(uint64_t offset) const
{
    return m_memory != nullptr ? m_memory + offset : nullptr;
}

int32_t CQmslStrFile::SetRequestClass(int32_t, int32_t)
{
    return kStrFileNotSupported;
}

void CQmslStrFile::BeginUse()
{
    if (m_useCount.fetch_add(1, std::memory_order_acq_rel) == 0)
        OnFirstUse();
}

void CQmslStrFile::EndUse()
{
    if (m_useCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        OnLastUse();
}

}  // namespace qmsl
