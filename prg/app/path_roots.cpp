#include "app/path_roots.h"

#include <cstring>

#include "host/os/file/executable_path.h"
#include "host/os/file/user_folder.h"
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/file_system.h"
#include "system/save/save_file_path.h"

namespace Game {
namespace {

// Longest drive path of the executable's folder.
constexpr size_t kExecutablePathCapacity = 1024;

// Filled on the main thread before the game threads start.
char g_userFolder[kUserFolderCapacity] = {};
// The host folder "RES:" is mounted on instead of "binary"; empty: none.
std::string g_resourceFolder;

bool MountRoot(qmgl::CFileSystem* fileSystem, PathRootMap* registry, const std::string& folder,
               const char* name)
{
    if (fileSystem->Mount(folder.c_str(), name) != qmgl::kFileOk)
        return false;
    if (registry != nullptr)
        registry->roots[name] = folder;
    return true;
}

}  // namespace

bool SetUpPathRoots(qmgl::CFileSystem* fileSystem, PathRootMap* registry,
                    const char* executablePath)
{
    FillUserFolder();
    if (fileSystem == nullptr || executablePath == nullptr)
        return false;
    char drivePath[kExecutablePathCapacity];
    if (!host::os::HostToVirtualPath(executablePath, drivePath, sizeof(drivePath)))
        return false;
    std::string folder = drivePath;
    const size_t separator = folder.find_last_of("\\/");
    if (separator != std::string::npos)
        folder.resize(separator);
    if (!MountRoot(fileSystem, registry, folder, "ROOT:"))
        return false;
    if (g_resourceFolder.empty())
        return MountRoot(fileSystem, registry, folder + "\\binary\\", "RES:");
    if (!host::os::HostToVirtualPath(g_resourceFolder.c_str(), drivePath, sizeof(drivePath)))
        return false;
    return MountRoot(fileSystem, registry, std::string(drivePath) + "\\", "RES:");
}

bool SetUpPathRoots(qmgl::CFileSystem* fileSystem, PathRootMap* registry)
{
    std::string path;
    if (!host::os::GetExecutablePath(&path)) {
        FillUserFolder();
        return false;
    }
    return SetUpPathRoots(fileSystem, registry, path.c_str());
}

void SetResourceFolder(const std::string& hostFolder)
{
    g_resourceFolder = hostFolder;
}

const char* GetUserFolder()
{
    return g_userFolder;
}

void FillUserFolder()
{
    // The save paths read the folder in place.
    System::SaveLoadDX11::SetUserFolder(g_userFolder);
    g_userFolder[0] = '\0';
    std::string folder;
    if (!host::os::GetUserFolder(&folder) || folder.size() >= kUserFolderCapacity)
        return;
    std::memcpy(g_userFolder, folder.c_str(), folder.size() + 1);
}

}  // namespace Game
