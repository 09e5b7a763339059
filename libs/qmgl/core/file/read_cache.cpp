// The read cache's lists and its piece-by-piece bookkeeping.
#include "qmgl/core/file/read_cache.h"

#include <cstring>
#include <new>

namespace qmgl {
namespace {

constexpr uint64_t kCacheBlockAlignment = 64;  // blocks start on cache-line boundaries
// Descriptors aged per eviction: a fifth of them, within these bounds.
constexpr int32_t kMinAgeCount = 1;
constexpr int32_t kMaxAgeCount = 128;

uintptr_t AlignUp(uintptr_t value, uintptr_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace

bool SameCacheKey(const char16_t* a, const char16_t* b)
{
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

int32_t HashCacheKey(const char16_t* key)
{
    uint32_t hash = 0;
    for (int32_t i = 0; key[i] != 0; i += 2) {
        uint32_t word = key[i];
        if (key[i + 1] == 0) {
            hash ^= word;
            break;
        }
        word |= static_cast<uint32_t>(key[i + 1]) << 16;
        hash ^= word;
    }
    return static_cast<int32_t>(hash);
}

bool CFileSystem::CReadCache::Setup(void* memory, uint64_t bytes, int32_t blockSize)
{
    ScopedCriticalSection guard(m_lock);
    if (m_memory != nullptr || memory == nullptr || blockSize <= 0)
        return false;
    const uint64_t block = AlignUp(static_cast<uint64_t>(blockSize), kCacheBlockAlignment);
    const uintptr_t begin = AlignUp(reinterpret_cast<uintptr_t>(memory), alignof(Descriptor));
    const uintptr_t end = reinterpret_cast<uintptr_t>(memory) + bytes;
    if (begin >= end)
        return false;
    uint64_t count = (end - begin) / (block + sizeof(Descriptor));
    uintptr_t blocks = 0;
    for (; count > 0; --count) {
        blocks = AlignUp(begin + count * sizeof(Descriptor), kCacheBlockAlignment);
        if (blocks <= end && (end - blocks) / block >= count)
            break;
    }
    if (count == 0 || count > INT32_MAX)
        return false;
    auto* descriptors = reinterpret_cast<Descriptor*>(begin);
    m_free = nullptr;
    for (uint64_t i = count; i-- > 0;) {
        Descriptor* descriptor = new (&descriptors[i]) Descriptor;
        descriptor->block = reinterpret_cast<uint8_t*>(blocks + i * block);
        PushFree(descriptor);
    }
    m_mostRecent = nullptr;
    m_leastRecent = nullptr;
    m_blockSize = static_cast<int32_t>(block);
    m_descriptorCount = static_cast<int32_t>(count);
    const int32_t age = m_descriptorCount / 5;
    m_ageCount = age < kMinAgeCount ? kMinAgeCount : (age > kMaxAgeCount ? kMaxAgeCount : age);
    m_memory = static_cast<uint8_t*>(memory);
    return true;
}

uint64_t CFileSystem::CReadCache::WindowOf(uint64_t offset) const
{
    return offset - offset % static_cast<uint64_t>(m_blockSize);
}

uint64_t CFileSystem::CReadCache::Lookup(const char16_t* key, uint64_t offset, void* buffer,
                                         uint64_t count)
{
    ScopedCriticalSection guard(m_lock);
    if (m_memory == nullptr || key == nullptr)
        return 0;
    const int32_t hash = HashCacheKey(key);
    auto* out = static_cast<uint8_t*>(buffer);
    uint64_t copied = 0;
    while (count > 0) {
        Descriptor* found = *BucketOf(hash, WindowOf(offset));
        for (; found != nullptr; found = found->bucketNext) {
            if (found->keyHash == hash && found->start <= offset &&
                offset < found->start + static_cast<uint64_t>(found->length) &&
                SameCacheKey(found->key, key))
                break;
        }
        if (found == nullptr)
            break;
        Unlink(found);
        PushFront(found);
        ++found->useCount;
        const uint64_t left = found->start + static_cast<uint64_t>(found->length) - offset;
        const uint64_t n = count < left ? count : left;
        const uint64_t place = (found->start - WindowOf(found->start)) + (offset - found->start);
        std::memcpy(out, found->block + place, n);
        out += n;
        offset += n;
        count -= n;
        copied += n;
    }
    return copied;
}

void CFileSystem::CReadCache::Store(const char16_t* key, uint64_t offset, const void* data,
                                    uint64_t count, bool written)
{
    ScopedCriticalSection guard(m_lock);
    if (m_memory == nullptr || key == nullptr || data == nullptr)
        return;
    int32_t length = 0;
    while (length < kCacheKeyCapacity && key[length] != 0)
        ++length;
    if (length == kCacheKeyCapacity)
        return;  // a key that does not fit is never cached
    const int32_t hash = HashCacheKey(key);
    const auto* bytes = static_cast<const uint8_t*>(data);
    const auto block = static_cast<uint64_t>(m_blockSize);
    while (count > 0) {
        const uint64_t room = WindowOf(offset) + block - offset;
        const uint64_t n = count < room ? count : room;
        StorePiece(key, hash, offset, bytes, n, written);
        offset += n;
        bytes += n;
        count -= n;
    }
}

void CFileSystem::CReadCache::StorePiece(const char16_t* key, int32_t hash, uint64_t offset,
                                         const uint8_t* data, uint64_t count, bool written)
{
    const uint64_t window = WindowOf(offset);
    const uint64_t end = offset + count;
    // Of the pieces the new bytes touch, the most recently used one grows.
    Descriptor* found = nullptr;
    for (Descriptor* d = *BucketOf(hash, window); d != nullptr; d = d->bucketNext) {
        const uint64_t dEnd = d->start + static_cast<uint64_t>(d->length);
        if (d->keyHash == hash && WindowOf(d->start) == window && d->start <= end &&
            offset <= dEnd && SameCacheKey(d->key, key) &&
            (found == nullptr || d->recency > found->recency))
            found = d;
    }
    if (found == nullptr) {
        Descriptor* fresh = m_free;
        if (fresh != nullptr) {
            m_free = fresh->next;
            fresh->next = nullptr;
        } else {
            fresh = TakeVictim();
        }
        int32_t i = 0;
        for (; key[i] != 0; ++i)
            fresh->key[i] = key[i];
        fresh->key[i] = 0;
        fresh->keyHash = hash;
        fresh->start = offset;
        fresh->length = static_cast<int32_t>(count);
        fresh->useCount = 1;
        std::memcpy(fresh->block + (offset - window), data, count);
        Index(fresh);
        PushFront(fresh);
        return;
    }

    const uint64_t oldStart = found->start;
    const uint64_t oldEnd = oldStart + static_cast<uint64_t>(found->length);
    if (written) {
        std::memcpy(found->block + (offset - window), data, count);
    } else {
        if (offset < oldStart)
            std::memcpy(found->block + (offset - window), data, oldStart - offset);
        if (end > oldEnd)
            std::memcpy(found->block + (oldEnd - window), data + (oldEnd - offset), end - oldEnd);
    }
    const uint64_t newStart = offset < oldStart ? offset : oldStart;
    const uint64_t newEnd = end > oldEnd ? end : oldEnd;
    found->start = newStart;
    found->length = static_cast<int32_t>(newEnd - newStart);
    if (newStart != oldStart || newEnd != oldEnd)
        MergeNeighbours(found, hash, window);
    Unlink(found);
    PushFront(found);
    ++found->useCount;
}

void CFileSystem::CReadCache::MergeNeighbours(Descriptor* grown, int32_t hash, uint64_t window)
{
    bool merged = true;
    while (merged) {
        merged = false;
        for (Descriptor* other = *BucketOf(hash, window); other != nullptr; other = other->bucketNext) {
            if (other == grown || other->keyHash != hash || WindowOf(other->start) != window ||
                !SameCacheKey(other->key, grown->key))
                continue;
            const uint64_t start = grown->start;
            const uint64_t end = start + static_cast<uint64_t>(grown->length);
            const uint64_t otherStart = other->start;
            const uint64_t otherEnd = otherStart + static_cast<uint64_t>(other->length);
            if (otherStart > end || start > otherEnd)
                continue;
            // The grown descriptor's bytes are the newer ones; only what lies
            // outside them is taken over.
            if (otherStart < start)
                std::memcpy(grown->block + (otherStart - window),
                            other->block + (otherStart - window), start - otherStart);
            if (otherEnd > end)
                std::memcpy(grown->block + (end - window), other->block + (end - window),
                            otherEnd - end);
            const uint64_t newStart = otherStart < start ? otherStart : start;
            const uint64_t newEnd = otherEnd > end ? otherEnd : end;
            grown->start = newStart;
            grown->length = static_cast<int32_t>(newEnd - newStart);
            if (other->useCount > grown->useCount)
                grown->useCount = other->useCount;
            Unlink(other);
            PushFree(other);
            merged = true;
            break;
        }
    }
}

CFileSystem::CReadCache::Descriptor* CFileSystem::CReadCache::TakeVictim()
{
    Descriptor* victim = nullptr;
    int32_t aged = 0;
    for (Descriptor* d = m_leastRecent; d != nullptr && aged < m_ageCount; d = d->prev, ++aged) {
        --d->useCount;
        if (victim == nullptr || d->useCount < victim->useCount)
            victim = d;
    }
    Unlink(victim);
    Unindex(victim);
    return victim;
}

void CFileSystem::CReadCache::DropFile(const char16_t* key)
{
    ScopedCriticalSection guard(m_lock);
    if (m_memory == nullptr || key == nullptr)
        return;
    const int32_t hash = HashCacheKey(key);
    for (Descriptor* d = m_mostRecent; d != nullptr;) {
        Descriptor* next = d->next;
        if (d->keyHash == hash && SameCacheKey(d->key, key)) {
            Unlink(d);
            PushFree(d);
        }
        d = next;
    }
}

void CFileSystem::CReadCache::DropDirectory(const char16_t* directory)
{
    ScopedCriticalSection guard(m_lock);
    if (m_memory == nullptr || directory == nullptr || directory[0] == 0)
        return;
    int32_t length = 0;
    while (directory[length] != 0)
        ++length;
    // A directory given with its trailing separator is its own boundary.
    const bool hasSeparator = directory[length - 1] == u'/' || directory[length - 1] == u'\\';
    for (Descriptor* d = m_mostRecent; d != nullptr;) {
        Descriptor* next = d->next;
        bool under = true;
        for (int32_t i = 0; i < length && under; ++i)
            under = d->key[i] == directory[i];
        if (under && !hasSeparator)
            under = d->key[length] == u'/' || d->key[length] == u'\\';
        if (under) {
            Unlink(d);
            PushFree(d);
        }
        d = next;
    }
}

void CFileSystem::CReadCache::Clear()
{
    ScopedCriticalSection guard(m_lock);
    while (m_mostRecent != nullptr) {
        Descriptor* d = m_mostRecent;
        Unlink(d);
        PushFree(d);
    }
}

void* CFileSystem::CReadCache::Reset()
{
    ScopedCriticalSection guard(m_lock);
    void* memory = m_memory;
    m_memory = nullptr;
    m_mostRecent = nullptr;
    m_leastRecent = nullptr;
    m_free = nullptr;
    m_descriptorCount = 0;
    for (Descriptor*& bucket : m_buckets)
        bucket = nullptr;
    return memory;
}

bool CFileSystem::CReadCache::IsActive()
{
    ScopedCriticalSection guard(m_lock);
    return m_memory != nullptr;
}

int32_t CFileSystem::CReadCache::GetUsedCount()
{
    ScopedCriticalSection guard(m_lock);
    int32_t used = 0;
    for (const Descriptor* d = m_mostRecent; d != nullptr; d = d->next)
        ++used;
    return used;
}

int32_t CFileSystem::CReadCache::GetDescriptorCount()
{
    ScopedCriticalSection guard(m_lock);
    return m_descriptorCount;
}

void CFileSystem::CReadCache::Unlink(Descriptor* d)
{
    if (d->prev != nullptr)
        d->prev->next = d->next;
    else
        m_mostRecent = d->next;
    if (d->next != nullptr)
        d->next->prev = d->prev;
    else
        m_leastRecent = d->prev;
    d->prev = nullptr;
    d->next = nullptr;
}

void CFileSystem::CReadCache::PushFront(Descriptor* d)
{
    d->recency = ++m_recency;
    d->prev = nullptr;
    d->next = m_mostRecent;
    if (m_mostRecent != nullptr)
        m_mostRecent->prev = d;
    else
        m_leastRecent = d;
    m_mostRecent = d;
}

void CFileSystem::CReadCache::PushFree(Descriptor* d)
{
    Unindex(d);
    d->prev = nullptr;
    d->next = m_free;
    m_free = d;
}

CFileSystem::CReadCache::Descriptor** CFileSystem::CReadCache::BucketOf(int32_t hash, uint64_t window)
{
    // Consecutive windows of one file land in consecutive buckets.
    const uint64_t windowIndex = window / static_cast<uint64_t>(m_blockSize);
    const uint32_t mixed = static_cast<uint32_t>(hash) * 0x9E3779B1u + static_cast<uint32_t>(windowIndex);
    return &m_buckets[mixed % kBucketCount];
}

void CFileSystem::CReadCache::Index(Descriptor* d)
{
    Descriptor** bucket = BucketOf(d->keyHash, WindowOf(d->start));
    d->bucketNext = *bucket;
    *bucket = d;
    d->indexed = true;
}

void CFileSystem::CReadCache::Unindex(Descriptor* d)
{
    if (!d->indexed)
        return;
    Descriptor** link = BucketOf(d->keyHash, WindowOf(d->start));
    while (*link != nullptr && *link != d)
        link = &(*link)->bucketNext;
    if (*link == d)
        *link = d->bucketNext;
    d->bucketNext = nullptr;
    d->indexed = false;
}

}  // namespace qmgl
