#include "qmgl/sound/sound_stream_file.h"

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"
#include "qmgl/core/file/load_report.h"
#include "qmgl/core/resource.h"
#include "qmgl/sound/sound_file_calls.h"

namespace qmgl {
namespace {

using namespace qmsl;

// The file-system open mode and request class that sound streams use.
constexpr uint32_t kStreamOpenMode = 1;
constexpr int32_t kStreamRequestClass = 5;
// The request class of each SetRequestClass code.
constexpr int32_t kRequestClasses[] = {0, 4, 5, 6, 7};

void SetError(uint32_t* error, uint32_t value)
{
    if (error != nullptr)
        *error = value;
}

CFileSystem* SoundFileSystem()
{
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetFileSystem() : nullptr;
}

}  // namespace

uint32_t SoundFileErrorNumber(int32_t result)
{
    switch (result) {
    case kFileOk: return 0;
    case kFileExists: return 183;
    case kFileNotFound: return 2;
    case kFileNoMoreEntries: return 18;
    case kFileNoFreeRecord: return 4;
    case kFileInvalidArgument: return 160;
    default: return 1359;  // internal error
    }
}

CSoundStreamFile::~CSoundStreamFile()
{
    // The handle belongs to whoever opened or lent it; the base closes no
    // host file here, since this class never holds one.
    m_asyncHandle = 0;
}

void CSoundStreamFile::TakeHandleInfo(CFileSystem* fileSystem, uint64_t handle, bool takeSize)
{
    S_FILE_INFO info;
    const bool known = fileSystem->GetHandleInfo(handle, &info) == kFileOk;
    if (takeSize)
        m_size = known ? info.size : 0;
    if (!known)
        m_mediaKind = kMediaOther;
    else if (info.driveCode >= 1 && info.driveCode <= 3)
        m_mediaKind = kMediaFixed;
    else if (info.driveCode == 4)
        m_mediaKind = kMediaOptical;
    else
        m_mediaKind = kMediaOther;
}

int32_t CSoundStreamFile::OpenWide(const char16_t*, uint32_t*)
{
    return kStrFileNotSupported;
}

int32_t CSoundStreamFile::Open(const char* path, uint32_t* error)
{
    return OpenAsync(path, kStreamOpenMode, kStreamRequestClass, nullptr, error);
}

int32_t CSoundStreamFile::OpenAsync(const char* path, uint32_t mode, int32_t sharing,
                                    void* context, uint32_t* error)
{
    SetError(error, 0);
    if (IsOpen())
        return kStrFileAlreadyOpen;
    if (path == nullptr)
        return kStrFileBadArgument;
    CFileSystem* fileSystem = SoundFileSystem();
    if (fileSystem == nullptr)
        return kStrFileNoFileSystem;
    uint64_t handle = 0;
    const int32_t result = fileSystem->Open(path, mode, sharing, &handle, context, false);
    if (result != kFileOk) {
        SetError(error, SoundFileErrorNumber(result));
        ReportLoadFailed(path, LoadFailureReason(path, kLoadFailedRead));
        return kStrFileOpenFailed;
    }
    m_asyncHandle = handle;
    TakeHandleInfo(fileSystem, handle, true);
    ReportStreamOpened(path, m_size);
    return kStrFileOk;
}

int32_t CSoundStreamFile::OpenSubFile(uint64_t parent, uint64_t offset, uint64_t size,
                                      uint32_t flagA, int32_t flagB, uint32_t* error)
{
    SetError(error, 0);
    if (IsOpen())
        return kStrFileAlreadyOpen;
    CFileSystem* fileSystem = SoundFileSystem();
    if (fileSystem == nullptr)
        return kStrFileNoFileSystem;
    uint64_t handle = 0;
    const int32_t result = fileSystem->OpenRange(parent, offset, size, flagA, flagB, &handle);
    if (result != kFileOk) {
        SetError(error, SoundFileErrorNumber(result));
        return kStrFileOpenFailed;
    }
    m_asyncHandle = handle;
    m_size = size;
    TakeHandleInfo(fileSystem, parent, false);
    return kStrFileOk;
}

int32_t CSoundStreamFile::AdoptHandle(uint64_t handle)
{
    if (m_asyncHandle != 0 || handle == 0)
        return kStrFileBadArgument;
    CFileSystem* fileSystem = SoundFileSystem();
    if (fileSystem == nullptr)
        return kStrFileOk;
    m_asyncHandle = handle;
    TakeHandleInfo(fileSystem, handle, true);
    m_adopted = true;
    return kStrFileOk;
}

uint64_t CSoundStreamFile::DetachHandle()
{
    if (!m_adopted)
        return 0;
    const uint64_t handle = m_asyncHandle;
    m_asyncHandle = 0;
    m_adopted = false;
    ClearBase();
    return handle;
}

int32_t CSoundStreamFile::Close(uint32_t* error)
{
    SetError(error, 0);
    if (m_asyncHandle != 0) {
        if (CFileSystem* fileSystem = SoundFileSystem())
            SoundFileCloseHandle(fileSystem, m_asyncHandle);
        m_asyncHandle = 0;
    }
    ClearBase();
    m_adopted = false;
    return kStrFileOk;
}

int32_t CSoundStreamFile::Read(void* buffer, uint32_t count, uint64_t offset, uint32_t* error)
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
    CFileSystem* fileSystem = SoundFileSystem();
    if (fileSystem == nullptr)
        return kStrFileNoFileSystem;
    const uint64_t handle = m_asyncHandle;
    if (SoundFileGetHandleState(fileSystem, handle, nullptr) == kSoundHandleUncollected) {
        const int32_t cleared = SoundFileAcknowledgeHandle(fileSystem, handle);
        if (cleared != kFileOk) {
            SetError(error, SoundFileErrorNumber(cleared));
            return kStrFileReadFailed;
        }
    }
    uint64_t done = 0;
    BeginUse();
    const int32_t result = fileSystem->ReadAt(handle, offset, buffer, count, &done, false);
    // The last EndUse may destroy this object (a resource stream file's
    // owner): nothing below touches a member.
    EndUse();
    return result == kFileOk && done == count ? kStrFileOk : kStrFileReadFailed;
}

int32_t CSoundStreamFile::GetStatus()
{
    CFileSystem* fileSystem = SoundFileSystem();
    if (m_asyncHandle == 0 || fileSystem == nullptr)
        return kStrFileStatusNone;
    switch (SoundFileGetHandleStatus(fileSystem, m_asyncHandle)) {
    case kSoundHandleIdle: return kStrFileStatusIdle;
    // A handle that is not live would fall in the busy range; report no
    // state instead, so that a caller waiting for idle does not wait for ever.
    case kSoundHandleNotLive: return kStrFileStatusNone;
    case 1: case 3: case 4: return kStrFileStatusBusy;
    case kSoundHandleDone: return kStrFileStatusDone;
    case kSoundHandleEndedWithError: return kStrFileStatusFailed;
    default: return kStrFileStatusNone;
    }
}

int32_t CSoundStreamFile::SetRequestClass(int32_t code, int32_t)
{
    if (m_asyncHandle == 0)
        return IsMemory() ? kStrFileOk : kStrFileUnsupportedControl;
    CFileSystem* fileSystem = SoundFileSystem();
    if (fileSystem == nullptr)
        return kStrFileNoFileSystem;
    if (code < 0 || code > 4)
        return kStrFileBadArgument;
    const int32_t result = SoundFileSetHandleClass(fileSystem, m_asyncHandle,
                                                   kRequestClasses[code]);
    if (result == kFileInvalidArgument)
        return kStrFileBadArgument;
    return result == kFileOk ? kStrFileOk : kStrFileUnsupportedControl;
}

void CSoundResourceStreamFile::OnFirstUse()
{
    if (m_owner != nullptr)
        CSafeResource::AddRef(m_owner);
}

void CSoundResourceStreamFile::OnLastUse()
{
    if (m_owner != nullptr)
        CSafeResource::Release(m_owner);
}

}  // namespace qmgl
