// The path search of CFileSearchBuffer: search keys, their hash, Build and
// the lookups by path.
#include "system/file/file_search_buffer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "system/singleton_ptr.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"
#include "system/string_less.h"

using System::ContentFileTable;
using System::kNoFileIndex;

struct CFileSearchBuffer::Entry {
    const char* key;
    uint32_t length;
    uint64_t hash;
    int32_t index;
};

namespace {

// The root that search keys leave out.
constexpr char kRoot[] = "RES:/";
constexpr size_t kRootLength = sizeof(kRoot) - 1;
// Longest search key: a content path of up to 1,024 characters.
constexpr size_t kMaximumKeyLength = 1024;
// Start and multiplier of the key hash.
constexpr uint64_t kHashStart = 2166136261u;
constexpr uint64_t kHashMultiplier = 16777619u;

// The search key of a path: the path without its first "RES:/", in lower
// case (C locale). False when the key would be longer than the buffer.
bool MakeKey(const char* path, char* key, size_t* length)
{
    const char* root = std::strstr(path, kRoot);
    size_t out = 0;
    for (const char* c = path; *c != '\0'; ++c) {
        if (c == root) {
            c += kRootLength - 1;
            continue;
        }
        if (out == kMaximumKeyLength)
            return false;
        const char ch = *c;
        key[out++] = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    *length = out;
    return true;
}

uint64_t HashKey(const char* key, size_t length)
{
    uint64_t hash = kHashStart;
    for (size_t i = 0; i < length; ++i) {
        hash *= kHashMultiplier;
        hash ^= static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(key[i])));
    }
    return hash;
}

}  // namespace

CFileSearchBuffer* CFileSearchBuffer::GetInstance()
{
    return System::SingletonPtr<CFileSearchBuffer>::GetInstance();
}

CFileSearchBuffer::~CFileSearchBuffer()
{
    Clear();
}

void CFileSearchBuffer::Clear()
{
    if (m_block != nullptr) {
        if (qmgl::IMemoryAllocator* arena = System::get_file_handle_allocator())
            arena->Free(m_block);
    }
    m_block = nullptr;
    m_entries = nullptr;
    m_entryCount = 0;
}

void CFileSearchBuffer::Build()
{
    CFileSearchBuffer* buffer = GetInstance();
    buffer->Clear();
    const ContentFileTable table = GetContentFileTable();

    // One block: the entries, then every key with its terminator.
    uint64_t keyBytes = 0;
    uint32_t count = 0;
    char key[kMaximumKeyLength];
    for (uint32_t i = 0; i < table.count; ++i) {
        size_t length = 0;
        if (System::IsKnownContentRecord(table.records[i]) && MakeKey(table.records[i].path, key, &length)) {
            keyBytes += length + 1;
            ++count;
        }
    }
    if (count == 0)
        return;
    qmgl::IMemoryAllocator* arena = System::get_file_handle_allocator();
    const uint64_t entryBytes = static_cast<uint64_t>(count) * sizeof(Entry);
    void* block = arena != nullptr
                      ? arena->AllocateAligned(entryBytes + keyBytes, alignof(Entry), &qmgl::kDefaultTag)
                      : nullptr;
    if (block == nullptr) {
        System::OnAllocationFailure();
        return;  // no search: every path answers kNoFileIndex
    }
    auto* entries = static_cast<Entry*>(block);
    char* characters = static_cast<char*>(block) + entryBytes;
    uint32_t filled = 0;
    for (uint32_t i = 0; i < table.count; ++i) {
        size_t length = 0;
        if (!System::IsKnownContentRecord(table.records[i]) || !MakeKey(table.records[i].path, characters, &length))
            continue;
        characters[length] = '\0';
        entries[filled++] = Entry{characters, static_cast<uint32_t>(length), HashKey(characters, length),
                                  static_cast<int32_t>(i)};
        characters += length + 1;
    }
    std::sort(entries, entries + filled, [](const Entry& a, const Entry& b) {
        if (a.hash != b.hash)
            return a.hash < b.hash;
        return System::StringLess(std::string_view(a.key, a.length), std::string_view(b.key, b.length));
    });
    buffer->m_block = block;
    buffer->m_entries = entries;
    buffer->m_entryCount = filled;
}

uint32_t CFileSearchBuffer::Find(const char* path) const
{
    char key[kMaximumKeyLength];
    size_t length = 0;
    if (path == nullptr || m_entries == nullptr || !MakeKey(path, key, &length))
        return kNoFileIndex;
    const std::string_view wanted(key, length);
    const uint64_t hash = HashKey(key, length);
    const Entry* end = m_entries + m_entryCount;
    const Entry* found = std::lower_bound(m_entries, end, hash, [&](const Entry& entry, uint64_t) {
        if (entry.hash != hash)
            return entry.hash < hash;
        return System::StringLess(std::string_view(entry.key, entry.length), wanted);
    });
    if (found == end || found->hash != hash || std::string_view(found->key, found->length) != wanted)
        return kNoFileIndex;
    return static_cast<uint32_t>(found->index);
}

uint32_t CFileSearchBuffer::FindIndexByPath(const char* path)
{
    return GetInstance()->Find(path);
}

uint64_t CFileSearchBuffer::GetSizeByPath(const char* path)
{
    const uint32_t index = FindIndexByPath(path);
    const ContentFileTable table = GetContentFileTable();
    return index < table.count ? table.sizes[index].size : 0;
}

