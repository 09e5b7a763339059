#include "host/os/file/user_folder.h"

#include <cstdlib>
#include <mutex>

namespace host::os {
namespace {

std::mutex g_overrideLock;
std::string g_override;  // guarded by g_overrideLock

bool IsAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

// Drops trailing separators, keeping a lone "/".
std::string WithoutTrailingSeparator(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

bool GetDocumentsFolder(std::string* folder)
{
    if (folder == nullptr)
        return false;
    folder->clear();
    {
        std::lock_guard<std::mutex> lock(g_overrideLock);
        if (!g_override.empty()) {
            *folder = g_override;
            return true;
        }
    }
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    if (IsAbsolute(documents)) {
        *folder = WithoutTrailingSeparator(documents);
        return true;
    }
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) {
        *folder = WithoutTrailingSeparator(home);
        if (folder->size() > 1)
            *folder += '/';
        *folder += "Documents";
        return true;
    }
    return false;
}

bool GetUserFolder(std::string* folder)
{
    if (!GetDocumentsFolder(folder))
        return false;
    if (folder->back() != '/')
        *folder += '/';
    *folder += kUserFolderName;
    return true;
}

void SetDocumentsFolderOverride(const char* folder)
{
    std::lock_guard<std::mutex> lock(g_overrideLock);
    g_override = (folder != nullptr && folder[0] != '\0') ? WithoutTrailingSeparator(folder)
                                                           : std::string();
}

}  // namespace host::os
