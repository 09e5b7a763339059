// Mounts and the current directory.
#include <string>

#include "host/os/file/executable_path.h"
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/file/drive_thread.h"
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/native_path.h"
#include "qmgl/core/file/path_text.h"

namespace qmgl {
namespace {

bool IsNameCharacter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

char16_t UpperCase(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool SameName(const char16_t* a, const char16_t* b, bool exact)
{
    for (;; ++a, ++b) {
        const char16_t x = exact ? *a : UpperCase(*a);
        const char16_t y = exact ? *b : UpperCase(*b);
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

// "ROOT:", "RES", "Data_1:" without slash paths; "/RES", "/data/sub" with them.
bool IsValidMountName(const char16_t* name, int32_t length, bool slashPaths)
{
    if (length < 2)
        return false;
    if (!slashPaths) {
        for (int32_t i = 0; i < length; ++i) {
            if (!IsNameCharacter(name[i]) && !(name[i] == u':' && i == length - 1))
                return false;
        }
        return true;
    }
    if (name[0] != u'/')
        return false;
    for (int32_t i = 0; i < length; ++i) {
        if (name[i] == u'/') {
            if (i + 1 >= length || name[i + 1] == u'/')
                return false;
        } else if (!IsNameCharacter(name[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

CFileSystem::CMount* CFileSystem::FindMount(const char16_t* name)
{
    for (CMount* mount = m_mountList; mount != nullptr; mount = mount->next) {
        ScopedCriticalSection guard(mount->lock);
        if (SameName(mount->name, name, m_slashPaths))
            return mount;
    }
    return nullptr;
}

CFileSystem::CDriveThread* CFileSystem::ThreadForDriveRoot(const char16_t* path)
{
    if (path == nullptr || path[0] == 0 || path[0] > 0x7F || path[1] != u':')
        return nullptr;
    const char root[4] = {static_cast<char>(path[0]), ':', '\\', 0};
    switch (host::os::GetDriveKind(root)) {
    case host::os::DriveKind::Optical:
        return m_threads[kDriveDisc];
    case host::os::DriveKind::Fixed:
    case host::os::DriveKind::Removable:
    case host::os::DriveKind::RamDisk:
        return m_threads[kDriveHdd];
    case host::os::DriveKind::Remote:
        return m_threads[kDriveNw];
    default:
        return nullptr;
    }
}

int32_t CFileSystem::Mount(const char* directory, const char* name)
{
    char16_t wideDirectory[kPathCapacity];
    char16_t wideName[kPathCapacity];
    int32_t result = ToWidePath(directory, wideDirectory);
    if (result == kFileOk)
        result = ToWidePath(name, wideName);
    return result != kFileOk ? result : Mount(wideDirectory, wideName);
}

int32_t CFileSystem::Mount(const char16_t* directory, const char16_t* name)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    if (directory == nullptr || name == nullptr)
        return kFileInvalidArgument;
    if (directory[0] == 0 || FindFirstPathChar(directory + 1, u':') == nullptr)
        return kFileBadPath;
    const int32_t nameLength = PathLength(name);
    if (name[nameLength] != 0 || !IsValidMountName(name, nameLength, m_slashPaths))
        return kFileInvalidArgument;
    // Longer text is refused, never cut into another name or directory.
    if (nameLength >= kMountNameCapacity || PathLength(directory) >= kPathCapacity)
        return kFileTextTooLong;
    if (FindMount(name) != nullptr)
        return kFileMountExists;
    if (directory[1] != u':')
        return kFileBadPath;
    const char root[4] = {static_cast<char>(directory[0] <= 0x7F ? directory[0] : 0), ':', '\\', 0};
    const host::os::DriveKind kind = host::os::GetDriveKind(root);
    int32_t driveKind = -1;
    if (kind == host::os::DriveKind::Optical)
        driveKind = kDriveDisc;
    else if (kind == host::os::DriveKind::Fixed || kind == host::os::DriveKind::Removable ||
             kind == host::os::DriveKind::RamDisk)
        driveKind = kDriveHdd;
    else if (kind == host::os::DriveKind::Remote)
        driveKind = kDriveNw;
    if (driveKind < 0)
        return kFileBadPath;
    CDriveThread* thread = m_threads[driveKind];
    if (thread == nullptr)
        return kFileNoDriveThread;

    CMount* mount = m_freeMounts;
    if (mount == nullptr)
        return kFileNoFreeMount;
    {
        ScopedCriticalSection mountGuard(mount->lock);
        if (mount->thread != nullptr)
            return kFileAlreadyDone;
        CopyWide(mount->name, kMountNameCapacity, name);
        CopyWide(mount->directory, kPathCapacity, directory);
        mount->currentPath[0] = 0;
        mount->thread = thread;
    }
    m_freeMounts = mount->next;
    if (m_freeMounts != nullptr)
        m_freeMounts->prev = nullptr;
    mount->prev = nullptr;
    mount->next = m_mountList;
    if (m_mountList != nullptr)
        m_mountList->prev = mount;
    m_mountList = mount;
    if (!m_slashPaths && m_currentMount == nullptr)
        m_currentMount = mount;
    return kFileOk;
}

void CFileSystem::MountStartupDrive()
{
    // The program starts from its executable's folder: its drive path
    // ("C:\opt\game") names the drive to mount and the directory to enter.
    std::string executable;
    if (!host::os::GetExecutablePath(&executable))
        return;
    const size_t separator = executable.find_last_of('/');
    if (separator == std::string::npos)
        return;
    executable.resize(separator == 0 ? 1 : separator);
    char folder[kHostPathCapacity];
    if (!host::os::HostToVirtualPath(executable.c_str(), folder, sizeof(folder)) ||
        folder[0] == 0 || folder[1] != ':')
        return;
    const char letter = folder[0];
    const char drive[3] = {letter, ':', 0};
    const char slashName[3] = {'/', letter, 0};
    if (Mount(drive, m_slashPaths ? slashName : drive) != kFileOk)
        return;
    // In slash-path mode the drive's name replaces the letter and its colon.
    const std::string current = m_slashPaths ? std::string(slashName) + (folder + 2) : std::string(folder);
    SetCurrentDirectory(current.c_str());
}

int32_t CFileSystem::Unmount(const char* name)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(name, wide);
    return result != kFileOk ? result : Unmount(wide);
}

int32_t CFileSystem::Unmount(const char16_t* name)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    if (name == nullptr)
        return kFileInvalidArgument;
    CMount* mount = FindMount(name);
    if (mount == nullptr)
        return kFileOk;
    char16_t mountName[kMountNameCapacity];
    {
        ScopedCriticalSection mountGuard(mount->lock);
        CacheDropMount(mount);
        if (mount->openHead != nullptr)
            return kFileBusy;
        CopyWide(mountName, kMountNameCapacity, mount->name);
        mount->name[0] = 0;
        mount->directory[0] = 0;
        mount->currentPath[0] = 0;
        mount->thread = nullptr;
    }
    if (m_currentMount == mount)
        m_currentMount = nullptr;
    // Fills still queued for the mount's files are dropped; mirrored files stay.
    MirrorDropMount(mountName);
    if (mount->prev != nullptr)
        mount->prev->next = mount->next;
    else
        m_mountList = mount->next;
    if (mount->next != nullptr)
        mount->next->prev = mount->prev;
    mount->prev = nullptr;
    mount->next = m_freeMounts;
    if (m_freeMounts != nullptr)
        m_freeMounts->prev = mount;
    m_freeMounts = mount;
    return kFileOk;
}

int32_t CFileSystem::SetCurrentDirectory(const char* path)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(path, wide);
    return result != kFileOk ? result : SetCurrentDirectory(wide);
}

int32_t CFileSystem::SetCurrentDirectory(const char16_t* path)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    if (path == nullptr)
        return kFileInvalidArgument;
    CMount* mount = nullptr;
    char16_t relative[kPathCapacity];
    const int32_t result = Resolve(path, u'/', &mount, relative);
    if (result != kFileOk)
        return result;
    const int32_t length = PathLength(relative);
    if (length > 0 && relative[length - 1] == u'/')
        relative[length - 1] = 0;
    if (mount != nullptr) {
        ScopedCriticalSection mountGuard(mount->lock);
        CopyWide(mount->currentPath, kPathCapacity, relative);
    }
    m_currentMount = mount;
    return kFileOk;
}

int32_t CFileSystem::GetCurrentDirectory(char16_t* buffer, int32_t size)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    if (buffer == nullptr || size <= 0)
        return kFileInvalidArgument;
    if (m_currentMount == nullptr) {
        if (!m_slashPaths)
            return kFileNoCurrentDirectory;
        return CopyWide(buffer, size, u"/") ? 1 : kFileTextTooLong;
    }
    int32_t length = 0;
    ScopedCriticalSection mountGuard(m_currentMount->lock);
    bool fits = AppendWide(buffer, size, &length, m_currentMount->name) &&
                AppendWide(buffer, size, &length, m_currentMount->currentPath);
    if (fits && m_currentMount->currentPath[0] == 0 && !m_slashPaths)
        fits = AppendWide(buffer, size, &length, u"/");
    return fits ? length : kFileTextTooLong;
}

int32_t CFileSystem::GetCurrentDirectory(char* buffer, int32_t size)
{
    if (buffer == nullptr || size <= 0)
        return kFileInvalidArgument;
    char16_t wide[kPathCapacity];
    const int32_t length = GetCurrentDirectory(wide, kPathCapacity);
    if (length < 0)
        return length;
    return ConvertPathToNarrow(wide, buffer, size) < 0 ? kFileTextTooLong : length;
}

int32_t CFileSystem::GetMountCount()
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return 0;
    int32_t count = 0;
    for (CMount* mount = m_mountList; mount != nullptr; mount = mount->next)
        ++count;
    return count;
}

int32_t CFileSystem::GetMountName(int32_t index, char16_t* buffer, int32_t size)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    if (buffer == nullptr || index < 0)
        return kFileInvalidArgument;
    CMount* mount = m_mountList;
    for (int32_t i = 0; i < index && mount != nullptr; ++i)
        mount = mount->next;
    if (mount == nullptr)
        return kFileInvalidArgument;
    ScopedCriticalSection mountGuard(mount->lock);
    return CopyWide(buffer, size, mount->name) ? kFileOk : kFileTextTooLong;
}

int32_t CFileSystem::GetMountName(int32_t index, char* buffer, int32_t size)
{
    if (buffer == nullptr)
        return kFileInvalidArgument;
    char16_t wide[kMountNameCapacity];
    const int32_t result = GetMountName(index, wide, kMountNameCapacity);
    if (result != kFileOk)
        return result;
    return ConvertPathToNarrow(wide, buffer, size) < 0 ? kFileTextTooLong : kFileOk;
}

bool CFileSystem::UsesSlashPaths()
{
    ScopedCriticalSection guard(m_lock);
    return IsReady() && m_slashPaths;
}

}  // namespace qmgl
