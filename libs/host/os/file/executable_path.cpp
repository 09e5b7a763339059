#include "host/os/file/executable_path.h"

#include <unistd.h>

#include <vector>

namespace host::os {
namespace {
// Longest path tried; the link is read again into a larger buffer until it fits.
constexpr size_t kMaxExecutablePath = 64 * 1024;
}  // namespace

bool GetExecutablePath(std::string* path)
{
    path->clear();
    for (size_t capacity = 1024; capacity <= kMaxExecutablePath; capacity *= 4) {
        std::vector<char> buffer(capacity);
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return false;
        // A result that fills the buffer may have been cut: try larger.
        if (static_cast<size_t>(length) < buffer.size()) {
            path->assign(buffer.data(), static_cast<size_t>(length));
            return !path->empty() && (*path)[0] == '/';
        }
    }
    return false;
}

}  // namespace host::os
