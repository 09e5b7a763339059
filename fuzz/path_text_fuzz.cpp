// Text and path handling in one target: UTF-8 <-> UTF-16, the file system's
// 8-bit path text, the UTF-16 path helpers and the drive mapping. The input
// is read both as 8-bit text and as UTF-16 units. Every output buffer is
// exactly as large as its stated capacity, so a write past it is caught.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "host/os/text.h"
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/file/path_helpers.h"
#include "qmgl/core/file/path_text.h"

namespace {

constexpr size_t kHostCapacity = 8192;

using fuzz::Check;

// UTF-8 -> UTF-16 -> UTF-8 gives the text back, and the capacity is exact.
void CheckUtf8(const char* text)
{
    const size_t bytes = std::strlen(text);
    std::vector<char16_t> wide(bytes + 1);
    const int64_t units = host::os::Utf8ToUtf16(text, wide.data(), wide.size());
    if (units < 0)
        return;
    std::vector<char16_t> tight(static_cast<size_t>(units) + 1);
    Check(host::os::Utf8ToUtf16(text, tight.data(), tight.size()) == units);
    if (units > 0)
        Check(host::os::Utf8ToUtf16(text, tight.data(), tight.size() - 1) < 0);
    std::vector<char> back(bytes + 1);
    Check(host::os::Utf16ToUtf8(wide.data(), back.data(), back.size()) == static_cast<int64_t>(bytes));
    Check(std::memcmp(back.data(), text, bytes + 1) == 0);
    if (bytes > 0)
        Check(host::os::Utf16ToUtf8(wide.data(), back.data(), bytes) < 0);

    // The path text conversions agree in both code pages.
    for (const uint32_t codePage : {qmgl::kCodePageAnsi, qmgl::kCodePageUtf8}) {
        qmgl::SetProcessCodePage(codePage);
        std::vector<char16_t> path(bytes + 1);
        Check(qmgl::ConvertPathToWide(text, path.data(), static_cast<int32_t>(path.size())) == units);
        std::vector<char> narrow(bytes + 1);
        Check(qmgl::ConvertPathToNarrow(path.data(), narrow.data(), static_cast<int32_t>(narrow.size())) ==
              static_cast<int32_t>(bytes));
        const char* last = qmgl::FindLastPathCharA(text, '/');
        Check(last == nullptr || (last >= text && last < text + bytes && *last == '/'));
        for (const char* p = text; p != nullptr && *p != 0;) {
            const char* next = qmgl::PathCharNextA(codePage, p);
            Check(next != nullptr && next > p && next <= text + bytes);
            p = next;
        }
    }
    qmgl::SetProcessCodePage(qmgl::kCodePageAnsi);
}

// UTF-16 -> UTF-8 -> UTF-16 gives the units back.
void CheckUtf16(const std::vector<char16_t>& units)
{
    const size_t count = std::char_traits<char16_t>::length(units.data());
    std::vector<char> narrow(count * 3 + 1);
    const int64_t bytes = host::os::Utf16ToUtf8(units.data(), narrow.data(), narrow.size());
    if (bytes < 0)
        return;
    std::vector<char16_t> back(count + 1);
    Check(host::os::Utf8ToUtf16(narrow.data(), back.data(), back.size()) == static_cast<int64_t>(count));
    Check(std::memcmp(back.data(), units.data(), (count + 1) * sizeof(char16_t)) == 0);
}

bool Within(const char16_t* p, const char16_t* text, int32_t length)
{
    return p >= text && p <= text + length;
}

void CheckPathHelpers(const std::vector<char16_t>& units)
{
    const char16_t* path = units.data();
    const int32_t length = qmgl::PathLength(path);
    Check(length >= 0 && static_cast<size_t>(length) < units.size());
    int32_t characters = 0;
    for (const char16_t* p = path; p < path + length; ++characters) {
        const char16_t* next = qmgl::PathCharNext(p);
        Check(next > p && next <= path + length);
        p = next;
    }
    const char16_t* extension = qmgl::FindPathExtension(path);
    Check(extension == nullptr || (Within(extension, path, length) && *extension == u'.'));
    const char16_t* name = qmgl::FindFileNamePart(path);
    Check(name == nullptr || Within(name, path, length));
    const char16_t* first = qmgl::FindFirstPathChar(path, u'\\');
    const char16_t* last = qmgl::FindLastPathChar(path, u'\\');
    Check((first == nullptr) == (last == nullptr) && (first == nullptr || first <= last));

    // A pattern without wildcards matches its own text (a pattern cut by a
    // control character other than its 0 matches nothing).
    bool wild = false;
    for (int32_t i = 0; i < length; ++i)
        wild = wild || path[i] == u'*' || path[i] == u'?';
    if (length > 0 && !wild && path[length] == 0)
        Check(qmgl::MatchWildcard(path, path));
    qmgl::MatchWildcard(path, u"*");
    qmgl::MatchWildcard(u"RES:", path);

    // Small parts: each buffer exactly its capacity.
    const int32_t capacity = 1 + static_cast<int32_t>(units.size() % 7) * 4;
    std::vector<char16_t> drive(static_cast<size_t>(capacity));
    std::vector<char16_t> directory(static_cast<size_t>(capacity));
    std::vector<char16_t> file(static_cast<size_t>(capacity));
    std::vector<char16_t> type(static_cast<size_t>(capacity));
    qmgl::SplitPath(path, drive.data(), capacity, directory.data(), capacity, file.data(), capacity,
                    type.data(), capacity);
    std::vector<char16_t> copy(static_cast<size_t>(capacity));
    qmgl::CopyPathWithSeparator(path, copy.data(), capacity, u'/');
    const int32_t count = length < capacity - 1 ? length : capacity - 1;
    qmgl::CopyPathChars(copy.data(), path, count);

    // Joined onto its own first half.
    std::vector<char16_t> base(units.begin(), units.begin() + static_cast<ptrdiff_t>(length / 2));
    base.push_back(0);
    std::vector<char16_t> joined(static_cast<size_t>(capacity) * 4);
    if (qmgl::JoinPath(base.data(), path + length / 2, joined.data(),
                       static_cast<int32_t>(joined.size()), u'\\') == 0)
        Check(qmgl::PathLength(joined.data()) < static_cast<int32_t>(joined.size()));
    std::vector<char16_t> replaced(units);
    qmgl::ReplacePathChar(replaced.data(), u'/', u'\\');
    Check(qmgl::FindFirstPathChar(replaced.data(), u'/') == nullptr);
}

std::string WithoutTrailingSlash(const char* path)
{
    std::string text = path;
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The drive mapping: what maps to a host path maps back to a drive path
// that maps to the same host path, and full paths are already full.
void CheckDrives(const char* text)
{
    static const bool ready = host::os::SetVirtualDrive('D', "/tmp/qrvn-fuzz-drive", host::os::DriveKind::Optical);
    Check(ready);
    std::vector<char> host(kHostCapacity);
    std::vector<char> drivePath(kHostCapacity);
    std::vector<char> hostAgain(kHostCapacity);
    if (host::os::VirtualToHostPath(text, host.data(), host.size())) {
        Check(host[0] == '/' && std::strstr(host.data(), "/../") == nullptr);
        Check(host::os::HostToVirtualPath(host.data(), drivePath.data(), drivePath.size()));
        Check(host::os::VirtualToHostPath(drivePath.data(), hostAgain.data(), hostAgain.size()));
        // The same folder: a drive root comes back as "D:\", whose host
        // path ends with the separator that "D:" lacks.
        Check(WithoutTrailingSlash(host.data()) == WithoutTrailingSlash(hostAgain.data()));
    }
    if (host::os::HostToVirtualPath(text, drivePath.data(), drivePath.size()))
        Check(drivePath[1] == ':' && (drivePath[0] == 'C' || drivePath[0] == 'D'));
    std::vector<char> full(kHostCapacity);
    std::vector<char> fullAgain(kHostCapacity);
    if (host::os::GetFullVirtualPath(text, full.data(), full.size())) {
        Check(full[0] >= 'A' && full[0] <= 'Z' && full[1] == ':' && full[2] == '\\');
        Check(host::os::GetFullVirtualPath(full.data(), fullAgain.data(), fullAgain.size()));
        Check(std::strcmp(full.data(), fullAgain.data()) == 0);
    }
    // A small buffer is refused, never overrun.
    std::vector<char> small(1 + std::strlen(text) % 9);
    host::os::VirtualToHostPath(text, small.data(), small.size());
    host::os::GetFullVirtualPath(text, small.data(), small.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckUtf8(text.c_str());
    CheckDrives(text.c_str());

    std::vector<char16_t> units(size / 2 + 1, 0);
    for (size_t i = 0; i + 1 < size; i += 2)
        units[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    CheckUtf16(units);
    CheckPathHelpers(units);
    // The helpers again on the UTF-8 text's own units.
    std::vector<char16_t> wide(size + 1);
    if (host::os::Utf8ToUtf16(text.c_str(), wide.data(), wide.size()) >= 0)
        CheckPathHelpers(wide);
    return 0;
}
