#include "system/save/save_load_requests.h"

#include <cstdint>

#include "host/os/debug_output.h"
#include "host/os/file/directory.h"
#include "host/os/file/file.h"
#include "host/os/file/file_error.h"
#include "host/os/file/free_space.h"
#include "qmgl/core/file/load_report.h"
#include "system/save/save_file_path.h"

namespace System::SaveLoadDX11 {
namespace {

// The suffix of the file a write goes to before it replaces the item.
constexpr const char* kTemporarySuffix = ".tmp";

bool IsRegularFile(const std::string& path)
{
    bool isDirectory = true;
    return host::os::GetPathKind(path.c_str(), &isDirectory) == host::os::kErrorNone && !isDirectory;
}

}  // namespace

SaveLoadBase::SaveLoadBase(uint8_t* buffer, uint64_t size, const char* itemName)
    : m_size(size), m_buffer(buffer)
{
    MakeSaveFilePath(itemName, &m_path);
}

void SaveLoadBase::CheckExists()
{
    if (m_path.empty()) {
        Fail();
        return;
    }
    if (IsRegularFile(m_path)) {
        m_state = kStepAct;
        return;
    }
    m_error = kErrorMissing;
    m_state = kStepDone;
}

void SaveLoadSaveData::Step()
{
    if (m_state == kStepBegin) {
        if (m_path.empty() || !CreateSaveFolder()) {
            Fail();
            return;
        }
        m_state = kStepWrite;
        return;
    }
    if (m_state != kStepWrite)
        return;
    if (!HasRoom()) {
        host::os::ShowMessageBox(kNoSpaceText, kNoSpaceCaption);
        Fail();
        return;
    }
    if (WriteReplacing())
        Succeed();
    else
        Fail();
}

bool SaveLoadSaveData::HasRoom()
{
    std::string folder;
    if (!MakeSaveFolderPath(&folder))
        return false;
    host::os::FreeSpace space;
    // A file system that cannot say how much room it has may still take the
    // write; a failed write then keeps the old file.
    if (host::os::GetFreeSpace(folder.c_str(), &space) != host::os::kErrorNone)
        return true;
    return m_size < space.availableToCaller && m_size < space.totalFree;
}

// Writes to a temporary file of the same folder, flushes it and renames it
// over the item, so that a failed or interrupted write keeps the old file.
bool SaveLoadSaveData::WriteReplacing()
{
    const std::string temporary = m_path + kTemporarySuffix;
    int64_t file = host::os::kNoFile;
    if (host::os::OpenFile(temporary.c_str(), host::os::kFileAccessWrite, host::os::FileDisposition::CreateAlways,
                           &file) != host::os::kErrorNone)
        return false;
    uint64_t done = 0;
    bool written = host::os::WriteFileAt(file, 0, m_buffer, m_size, &done) == host::os::kErrorNone &&
                   done == m_size;
    written = written && host::os::FlushFile(file) == host::os::kErrorNone;
    host::os::CloseFile(file);
    if (written && host::os::ReplacePath(temporary.c_str(), m_path.c_str()) == host::os::kErrorNone)
        return true;
    host::os::DeleteFileAt(temporary.c_str());
    return false;
}

void SaveLoadLoadData::Step()
{
    if (m_state == kStepBegin) {
        m_state = kStepCheckExists;
    } else if (m_state == kStepCheckExists) {
        CheckExists();
        if (m_state == kStepDone)
            qmgl::ReportLoadFailed(m_path.c_str(), qmgl::kLoadFailedNotFound);
    } else if (m_state == kStepAct) {
        int64_t file = host::os::kNoFile;
        if (host::os::OpenFile(m_path.c_str(), host::os::kFileAccessRead, host::os::FileDisposition::OpenExisting,
                               &file) != host::os::kErrorNone) {
            qmgl::ReportLoadFailed(m_path.c_str(), qmgl::kLoadFailedRead);
            Fail();
            return;
        }
        // A shorter file leaves the rest of the buffer as it was.
        const uint32_t error = host::os::ReadFileAt(file, 0, m_buffer, m_size, &m_bytesRead);
        host::os::CloseFile(file);
        if (error != host::os::kErrorNone) {
            qmgl::ReportLoadFailed(m_path.c_str(), qmgl::kLoadFailedRead);
            Fail();
            return;
        }
        qmgl::ReportLoad(m_path.c_str(), 0, m_bytesRead);
        Succeed();
    }
}

void SaveLoadDeleteData::Step()
{
    if (m_state == kStepBegin) {
        m_state = kStepCheckExists;
    } else if (m_state == kStepCheckExists) {
        CheckExists();
    } else if (m_state == kStepAct) {
        if (host::os::DeleteFileAt(m_path.c_str()) == host::os::kErrorNone)
            Succeed();
        else
            Fail();
    }
}

void SaveLoadGetDataSize::Step()
{
    if (m_state == kStepBegin) {
        m_state = kStepCheckExists;
    } else if (m_state == kStepCheckExists) {
        CheckExists();
    } else if (m_state == kStepAct) {
        int64_t file = host::os::kNoFile;
        host::os::FileStatus status;
        if (host::os::OpenFile(m_path.c_str(), host::os::kFileAccessRead, host::os::FileDisposition::OpenExisting,
                               &file, &status) != host::os::kErrorNone) {
            Fail();
            return;
        }
        host::os::CloseFile(file);
        // A size the callers' 32-bit word cannot hold is a failed measure,
        // never a negative size to allocate from.
        if (status.size > static_cast<uint64_t>(INT32_MAX)) {
            Fail();
            return;
        }
        m_sizeFound = status.size;
        Succeed();
    }
}

}  // namespace System::SaveLoadDX11
