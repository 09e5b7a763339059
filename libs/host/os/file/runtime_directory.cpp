#include "host/os/file/runtime_directory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "host/os/errno_text.h"

namespace host::os {
namespace {

// Where the per-user fallback folder is made when no runtime folder is set.
constexpr const char* kTemporaryRoot = "/tmp";
// Permission bits of group and others: a private folder has none of them.
constexpr mode_t kSharedBits = S_IRWXG | S_IRWXO;

std::string ModeText(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why `path` is no real directory (not a link to one) of this user that
// nobody else may use, after the path itself ("/x is a link", "/x: No such
// file or directory"); "" when it is one.
std::string WhyNotPrivate(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        const int error = errno;
        return path + ": " + ErrnoText(error);
    }
    if (S_ISLNK(status.st_mode))
        return path + " is a link";
    if (!S_ISDIR(status.st_mode))
        return path + " is not a directory";
    if (status.st_uid != geteuid())
        return path + " belongs to user " + std::to_string(static_cast<unsigned long>(status.st_uid));
    if ((status.st_mode & S_IRWXO) != 0)
        return path + " is open to others (mode " + ModeText(status.st_mode) + ")";
    if ((status.st_mode & kSharedBits) != 0)
        return path + " is open to its group (mode " + ModeText(status.st_mode) + ")";
    return "";
}

void AddRefusal(std::string* refusals, const std::string& refusal)
{
    if (refusals == nullptr)
        return;
    if (!refusals->empty())
        *refusals += "; ";
    *refusals += refusal;
}

// Why the session's runtime folder cannot be taken; "" when it can.
std::string WhyNotRuntimeFolder(const char* xdgRuntimeDir)
{
    if (xdgRuntimeDir == nullptr || xdgRuntimeDir[0] == '\0')
        return "XDG_RUNTIME_DIR is not set";
    if (xdgRuntimeDir[0] != '/')
        return std::string("XDG_RUNTIME_DIR ") + xdgRuntimeDir + " is not an absolute path";
    const std::string why = WhyNotPrivate(xdgRuntimeDir);
    return why.empty() ? why : "XDG_RUNTIME_DIR " + why;
}

}  // namespace

bool ResolveRuntimeDirectory(const char* xdgRuntimeDir, const char* tmpRoot, std::string* folder,
                             std::string* refusals)
{
    folder->clear();
    if (refusals != nullptr)
        refusals->clear();
    const std::string whyNotXdg = WhyNotRuntimeFolder(xdgRuntimeDir);
    if (whyNotXdg.empty()) {
        *folder = xdgRuntimeDir;
        return true;
    }
    AddRefusal(refusals, whyNotXdg);
    if (tmpRoot == nullptr || tmpRoot[0] != '/') {
        AddRefusal(refusals, "no absolute folder for the per-user fallback");
        return false;
    }
    std::string fallback = tmpRoot;
    if (fallback.back() != '/')
        fallback += '/';
    fallback += "qrvn-" + std::to_string(static_cast<unsigned long>(geteuid()));
    // The folder may exist already (an earlier run) but must still be ours:
    // in a shared /tmp another user could have made it first.
    if (mkdir(fallback.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        const int error = errno;
        AddRefusal(refusals, fallback + " cannot be made: " + ErrnoText(error));
        return false;
    }
    const std::string whyNotFallback = WhyNotPrivate(fallback);
    if (!whyNotFallback.empty()) {
        AddRefusal(refusals, whyNotFallback);
        return false;
    }
    *folder = fallback;
    return true;
}

bool GetRuntimeDirectory(std::string* folder, std::string* refusals)
{
    return ResolveRuntimeDirectory(std::getenv("XDG_RUNTIME_DIR"), kTemporaryRoot, folder, refusals);
}

}  // namespace host::os
