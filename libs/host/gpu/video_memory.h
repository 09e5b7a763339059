// The device's memory for resource bytes. Large blocks a resource lets go of
// stay with the device for the next resource of the same size, as video
// memory stays with a graphics card. The C heap would hand them back to the
// system when the last of a stage's textures goes, and loading the next
// stage would then fault in every page again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace host::gpu {

class VideoMemory {
public:
    // Blocks from this size on are kept when given back, up to the limits.
    static constexpr size_t kKeptFrom = size_t{64} << 10;
    static constexpr size_t kKeptLimit = size_t{256} << 20;
    static constexpr size_t kKeptCount = 256;

    VideoMemory() = default;
    ~VideoMemory();
    VideoMemory(const VideoMemory&) = delete;
    VideoMemory& operator=(const VideoMemory&) = delete;

    // A block of `size` bytes (at least one), all zero when `zeroed`, else
    // holding whatever it held; null when memory runs out.
    uint8_t* Take(size_t size, bool zeroed);
    // Gives back a block that Take made with the same size.
    void Give(uint8_t* block, size_t size);

    size_t KeptBytes() const;

private:
    struct Block {
        size_t size;
        uint8_t* bytes;
    };
    mutable std::mutex m_lock;
    std::vector<Block> m_kept;  // the most recent last
    size_t m_keptBytes = 0;
};

}  // namespace host::gpu
