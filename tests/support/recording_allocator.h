// A thread-safe allocator over the C heap that remembers every live block
// with its tag, can be told to fail, and signals on every Free, so that tests
// can wait for an object released on another thread to go away.
//
// Header-only: it builds on engine headers, and only test programs that link
// the engine core include it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "qmgl/core/memory_allocator.h"

namespace testsupport {

class RecordingAllocator final : public qmgl::IMemoryAllocator {
public:
    RecordingAllocator() = default;
    ~RecordingAllocator() override
    {
        for (auto& entry : m_blocks)
            std::free(entry.first);
    }
    RecordingAllocator(const RecordingAllocator&) = delete;
    RecordingAllocator& operator=(const RecordingAllocator&) = delete;

    // The next `count` allocations fail (return null).
    void FailNext(int32_t count)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_passes = 0;
        m_failures = count;
    }
    // The next `passes` allocations succeed, then `count` fail.
    void FailAfter(int32_t passes, int32_t count)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_passes = passes;
        m_failures = count;
    }
    int32_t LiveCount()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return static_cast<int32_t>(m_blocks.size());
    }
    int32_t FreeCount()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_frees;
    }
    // Waits until at least `count` blocks have been freed in all.
    void WaitForFreeCount(int32_t count)
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_freed.wait(guard, [&] { return m_frees >= count; });
    }

    int64_t GetMaxFreeBlockSize() override { return INT64_MAX; }
    int64_t GetUsedSizeOfCategory(uint16_t category) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        int64_t used = 0;
        for (const auto& entry : m_blocks) {
            if (static_cast<uint16_t>(entry.second.tag.category) == category)
                used += static_cast<int64_t>(entry.second.size);
        }
        return used;
    }
    int64_t GetUsedSize() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_used;
    }
    int64_t GetTotalSize() override { return INT64_MAX; }
    void* Allocate(uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        return AllocateAligned(size, kMinimumAlignment, tag);
    }
    void* AllocateAligned(uint64_t size, uint64_t alignment,
                          const qmgl::S_ALLOCATION_TAG* tag) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_passes > 0) {
            --m_passes;
        } else if (m_failures > 0) {
            --m_failures;
            return nullptr;
        }
        alignment = std::max(alignment, kMinimumAlignment);
        const uint64_t rounded = (std::max<uint64_t>(size, 1) + alignment - 1) / alignment * alignment;
        void* block = std::aligned_alloc(alignment, rounded);
        if (block == nullptr)
            return nullptr;
        m_blocks[block] = Block{size, tag != nullptr ? *tag : qmgl::S_ALLOCATION_TAG{}};
        m_used += static_cast<int64_t>(size);
        m_peak = std::max(m_peak, m_used);
        return block;
    }
    void* Reallocate(void* pointer, uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        return ReallocateAligned(pointer, size, kMinimumAlignment, tag);
    }
    void* ReallocateAligned(void* pointer, uint64_t size, uint64_t alignment,
                            const qmgl::S_ALLOCATION_TAG* tag) override
    {
        const int64_t old = pointer != nullptr ? GetAllocationSize(pointer) : 0;
        void* block = AllocateAligned(size, alignment, tag);
        if (block == nullptr)
            return nullptr;
        if (pointer != nullptr) {
            std::memcpy(block, pointer, std::min<uint64_t>(size, static_cast<uint64_t>(old)));
            Free(pointer);
        }
        return block;
    }
    // Told of every block about to be freed, on the freeing thread (null: nobody).
    void SetFreeHook(void (*hook)(void* pointer, void* argument), void* argument)
    {
        m_freeHook = hook;
        m_freeHookArgument = argument;
    }

    void Free(void* pointer) override
    {
        if (pointer == nullptr)
            return;
        if (m_freeHook != nullptr)
            m_freeHook(pointer, m_freeHookArgument);
        std::lock_guard<std::mutex> guard(m_mutex);
        auto found = m_blocks.find(pointer);
        if (found == m_blocks.end()) {
            ADD_FAILURE() << "Free of a block this allocator did not hand out";
            return;
        }
        m_used -= static_cast<int64_t>(found->second.size);
        m_blocks.erase(found);
        std::free(pointer);
        ++m_frees;
        m_freed.notify_all();
    }
    int32_t GetAllocationCount() override { return LiveCount(); }
    int64_t GetPeakUsedSize() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_peak;
    }
    int64_t ResetPeakUsedSize() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_peak = m_used;
        return m_peak;
    }
    int64_t GetAllocationSize(void* pointer) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto found = m_blocks.find(pointer);
        return found != m_blocks.end() ? static_cast<int64_t>(found->second.size) : 0;
    }
    bool IsThreadSafe() override { return true; }
    const qmgl::S_ALLOCATION_TAG* GetAllocationTag(void* pointer) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto found = m_blocks.find(pointer);
        return found != m_blocks.end() ? &found->second.tag : nullptr;
    }

private:
    void (*m_freeHook)(void* pointer, void* argument) = nullptr;
    void* m_freeHookArgument = nullptr;
    struct Block {
        uint64_t size;
        qmgl::S_ALLOCATION_TAG tag;
    };
    static constexpr uint64_t kMinimumAlignment = 16;

    std::mutex m_mutex;  // guards everything below
    std::condition_variable m_freed;
    std::map<void*, Block> m_blocks;
    int32_t m_failures = 0;
    int32_t m_passes = 0;  // allocations that still succeed before the failures
    int32_t m_frees = 0;
    int64_t m_used = 0;
    int64_t m_peak = 0;
};

}  // namespace testsupport
