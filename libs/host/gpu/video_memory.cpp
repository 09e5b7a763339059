#include "host/gpu/video_memory.h"

#include <cstdlib>
#include <cstring>

namespace host::gpu {

VideoMemory::~VideoMemory()
{
    for (const Block& block : m_kept)
        std::free(block.bytes);
}

uint8_t* VideoMemory::Take(size_t size, bool zeroed)
{
    if (size == 0)
        size = 1;
    if (size >= kKeptFrom) {
        uint8_t* found = nullptr;
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            for (size_t i = m_kept.size(); i-- > 0;) {
                if (m_kept[i].size == size) {
                    found = m_kept[i].bytes;
                    m_kept.erase(m_kept.begin() + static_cast<std::ptrdiff_t>(i));
                    m_keptBytes -= size;
                    break;
                }
            }
        }
        if (found != nullptr) {
            if (zeroed)
                std::memset(found, 0, size);
            return found;
        }
    }
    // Fresh memory: calloc gets large blocks as zero pages without writing.
    return static_cast<uint8_t*>(zeroed ? std::calloc(size, 1) : std::malloc(size));
}

void VideoMemory::Give(uint8_t* block, size_t size)
{
    if (block == nullptr)
        return;
    if (size >= kKeptFrom) {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_kept.capacity() == 0)
            m_kept.reserve(kKeptCount);
        // Never grows the list here: a full list frees the block instead.
        if (size <= kKeptLimit - m_keptBytes && m_kept.size() < m_kept.capacity()) {
            m_kept.push_back(Block{size, block});
            m_keptBytes += size;
            return;
        }
    }
    std::free(block);
}

size_t VideoMemory::KeptBytes() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_keptBytes;
}

}  // namespace host::gpu
