#include "host/os/file/virtual_drive.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <string>

namespace host::os {
namespace {

constexpr int kDriveCount = 26;
// The longest host directory a drive may stand for.
constexpr size_t kMaxRootLength = 1023;

struct Drive {
    bool present = false;
    DriveKind kind = DriveKind::NoRootDirectory;
    std::string root;  // absolute, without a trailing '/' ("" is the host root)
};

struct DriveTable {
    std::mutex lock;
    Drive drives[kDriveCount];
    DriveTable() { Reset(); }
    void Reset()
    {
        for (Drive& drive : drives)
            drive = Drive{};
        drives['C' - 'A'] = Drive{true, DriveKind::Fixed, ""};
    }
};

DriveTable& Table()
{
    static DriveTable table;
    return table;
}

int DriveIndex(char letter)
{
    const int upper = std::toupper(static_cast<unsigned char>(letter));
    return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Appends the segments of `rest` to `out` with `separator`, dropping empty
// and "." segments and applying ".."; false when ".." climbs above `floor`
// (the length of `out` that belongs to the root). A trailing separator of
// `rest` is kept.
bool AppendSegments(std::string* out, size_t floor, const char* rest, char separator)
{
    const char* p = rest;
    while (*p != 0) {
        while (IsSeparator(*p))
            ++p;
        const char* start = p;
        while (*p != 0 && !IsSeparator(*p))
            ++p;
        const size_t length = static_cast<size_t>(p - start);
        if (length == 0)
            break;
        if (length == 1 && start[0] == '.')
            continue;
        if (length == 2 && start[0] == '.' && start[1] == '.') {
            if (out->size() <= floor)
                return false;
            const size_t cut = out->find_last_of(separator);
            out->resize(cut == std::string::npos || cut < floor ? floor : cut);
            continue;
        }
        out->push_back(separator);
        out->append(start, length);
    }
    const size_t restLength = std::strlen(rest);
    if (restLength > 0 && IsSeparator(rest[restLength - 1]))
        out->push_back(separator);
    return true;
}

bool CopyOut(const std::string& text, char* out, size_t capacity)
{
    if (out == nullptr || text.size() + 1 > capacity)
        return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

bool SetVirtualDrive(char letter, const char* hostRoot, DriveKind kind)
{
    const int index = DriveIndex(letter);
    if (index < 0 || hostRoot == nullptr || hostRoot[0] != '/' ||
        std::strlen(hostRoot) > kMaxRootLength)
        return false;
    std::string root = hostRoot;
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    DriveTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.drives[index] = Drive{true, kind, root};
    return true;
}

void RemoveVirtualDrive(char letter)
{
    const int index = DriveIndex(letter);
    if (index < 0 || index == 'C' - 'A')
        return;
    DriveTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.drives[index] = Drive{};
}

void ResetVirtualDrives()
{
    DriveTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.Reset();
}

DriveKind GetDriveKind(const char* root)
{
    if (root == nullptr || root[0] == 0 || root[1] != ':')
        return DriveKind::Unknown;
    if (root[2] != 0 && !(IsSeparator(root[2]) && root[3] == 0))
        return DriveKind::Unknown;
    const int index = DriveIndex(root[0]);
    if (index < 0)
        return DriveKind::Unknown;
    DriveTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const Drive& drive = table.drives[index];
    return drive.present ? drive.kind : DriveKind::NoRootDirectory;
}

bool VirtualToHostPath(const char* virtualPath, char* hostPath, size_t capacity)
{
    if (virtualPath == nullptr || virtualPath[0] == 0 || virtualPath[1] != ':')
        return false;
    if (virtualPath[2] != 0 && !IsSeparator(virtualPath[2]))
        return false;  // "D:a.bin" would depend on a per-drive current directory
    const int index = DriveIndex(virtualPath[0]);
    if (index < 0)
        return false;
    std::string result;
    {
        DriveTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        const Drive& drive = table.drives[index];
        if (!drive.present)
            return false;
        result = drive.root;
    }
    const size_t floor = result.size();
    if (!AppendSegments(&result, floor, virtualPath + 2, '/'))
        return false;
    if (result.empty())
        result.push_back('/');  // push_back: assigning a literal here trips a false GCC 12 -Wrestrict at -O3
    return CopyOut(result, hostPath, capacity);
}

bool HostToVirtualPath(const char* hostPath, char* virtualPath, size_t capacity)
{
    if (hostPath == nullptr || hostPath[0] != '/')
        return false;
    int best = -1;
    size_t bestLength = 0;
    {
        DriveTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        for (int i = 0; i < kDriveCount; ++i) {
            const Drive& drive = table.drives[i];
            if (!drive.present)
                continue;
            const size_t length = drive.root.size();
            if (std::strncmp(hostPath, drive.root.c_str(), length) != 0)
                continue;
            if (hostPath[length] != 0 && hostPath[length] != '/')
                continue;
            if (best < 0 || length > bestLength) {
                best = i;
                bestLength = length;
            }
        }
    }
    if (best < 0)
        return false;
    std::string result;
    result.push_back(static_cast<char>('A' + best));
    result.push_back(':');
    if (!AppendSegments(&result, result.size(), hostPath + bestLength, '\\'))
        return false;
    if (result.size() == 2)
        result.push_back('\\');
    return CopyOut(result, virtualPath, capacity);
}

bool GetCurrentVirtualDirectory(char* virtualPath, size_t capacity)
{
    char buffer[4096];
    if (getcwd(buffer, sizeof(buffer)) == nullptr)
        return false;
    return HostToVirtualPath(buffer, virtualPath, capacity);
}

bool GetFullVirtualPath(const char* path, char* fullPath, size_t capacity)
{
    if (path == nullptr || path[0] == 0)
        return false;
    if (IsSeparator(path[0]) && IsSeparator(path[1]))
        return false;  // UNC paths are not drive paths
    std::string result;
    const char* rest = path;
    if (path[1] == ':' && DriveIndex(path[0]) >= 0) {
        result.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
        result.push_back(':');
        rest = path + 2;
        if (!IsSeparator(rest[0]))
            return false;  // drive-relative paths are not supported
    } else {
        char current[4096];
        if (!GetCurrentVirtualDirectory(current, sizeof(current)))
            return false;
        if (IsSeparator(path[0])) {
            result.assign(current, 2);  // the current drive, then the rooted path
        } else {
            result = current;
            while (result.size() > 2 && IsSeparator(result.back()))
                result.pop_back();
        }
    }
    if (!AppendSegments(&result, 2, rest, '\\'))
        return false;
    if (result.size() == 2)
        result.push_back('\\');
    return CopyOut(result, fullPath, capacity);
}

}  // namespace host::os
