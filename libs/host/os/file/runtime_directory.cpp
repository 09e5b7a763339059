#include "host/os/file/runtime_directory.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace host::os {
namespace {

// Where the per-user fallback folder is made when no runtime folder is set.
constexpr const char* kTemporaryRoot = "/tmp";
// Permission bits of group and others: a private folder has none of them.
constexpr mode_t kSharedBits = S_IRWXG | S_IRWXO;

// A real directory (not a link to one) of this user that nobody else may use.
bool IsPrivateDirectory(const char* path)
{
    struct stat status {};
    if (lstat(path, &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & kSharedBits) == 0;
}

}  // namespace

bool ResolveRuntimeDirectory(const char* xdgRuntimeDir, const char* tmpRoot, std::string* folder)
{
    folder->clear();
    if (xdgRuntimeDir != nullptr && xdgRuntimeDir[0] == '/' && IsPrivateDirectory(xdgRuntimeDir)) {
        *folder = xdgRuntimeDir;
        return true;
    }
    if (tmpRoot == nullptr || tmpRoot[0] != '/')
        return false;
    std::string fallback = tmpRoot;
    if (fallback.back() != '/')
        fallback += '/';
    fallback += "qrvn-" + std::to_string(static_cast<unsigned long>(geteuid()));
    // The folder may exist already (an earlier run) but must still be ours:
    // in a shared /tmp another user could have made it first.
    if (mkdir(fallback.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    if (!IsPrivateDirectory(fallback.c_str()))
        return false;
    *folder = fallback;
    return true;
}

bool GetRuntimeDirectory(std::string* folder)
{
    return ResolveRuntimeDirectory(std::getenv("XDG_RUNTIME_DIR"), kTemporaryRoot, folder);
}

}  // namespace host::os
