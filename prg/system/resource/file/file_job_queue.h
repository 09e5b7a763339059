// System::FileJobQueue: the first-in, first-out queue of a resource loader's
// jobs, a ring that grows in System::get_loadset_allocator. An empty queue
// owns no memory; a push that cannot grow answers false (nothing throws).
// Not locked: the loader guards it where two threads share it.
#pragma once
#include <cstdint>

namespace System {

struct FileJob;

class FileJobQueue {
public:
    FileJobQueue() = default;
    ~FileJobQueue() { FreeStorage(); }
    FileJobQueue(const FileJobQueue&) = delete;
    FileJobQueue& operator=(const FileJobQueue&) = delete;

    bool PushBack(const FileJob& job);
    // Undefined on an empty queue; callers check Empty first.
    const FileJob& Front() const;
    void PopFront();
    bool Empty() const { return m_count == 0; }
    int32_t Size() const { return static_cast<int32_t>(m_count); }
    // The job `index` places behind the front.
    const FileJob& At(uint32_t index) const;
    // Removes every job of `resource`, keeping the order of the others;
    // answers how many went.
    int32_t RemoveResource(const void* resource);
    // Empties the queue and returns its storage to the arena.
    void FreeStorage();

private:
    bool Grow();

    FileJob* m_jobs = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_head = 0;
    uint32_t m_count = 0;
};

}  // namespace System
