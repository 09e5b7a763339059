// The in-memory picture a window shows: what Present copies the back buffer
// into, and what tests and screen captures read. A window module owns one per
// window and hands it to swap chains through the window-surface resolver;
// without one a swap chain keeps its own.
//
// Thread rules: any thread (one lock); Present writes, readers copy out.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "host/gpu/resource/format.h"
#include "host/gpu/object.h"

namespace host::gpu {

class Resource;

class PresentSurface final : public Object {
public:
    static PresentSurface* Create();

    // The window's client size, used by swap chains made with a size of 0.
    void SetClientSize(uint32_t width, uint32_t height);
    void GetClientSize(uint32_t* width, uint32_t* height) const;

    // Whether nothing of the window can be seen (minimised or hidden); a test
    // present then answers kStatusOccluded.
    void SetOccluded(bool occluded);
    bool IsOccluded() const;

    // Copies subresource 0 of a back buffer (its first sample) and notes the interval.
    void Receive(Resource& backBuffer, uint32_t syncInterval);

    uint32_t Width() const;
    uint32_t Height() const;
    Format GetFormat() const;
    uint64_t PresentCount() const;
    // Presents that copied the picture (the others found it unchanged).
    uint64_t CopyCount() const;
    uint32_t LastSyncInterval() const;
    // The last picture, rows packed without padding (width x texel size).
    std::vector<uint8_t> ReadPixels() const;
    // One texel of the last picture as a colour; false outside it or for a
    // format without a colour encoding.
    bool ReadTexel(uint32_t x, uint32_t y, float rgba[4]) const;

private:
    PresentSurface() = default;

    mutable std::mutex m_lock;
    uint32_t m_clientWidth = 0;
    uint32_t m_clientHeight = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    Format m_format = Format::Unknown;
    std::vector<uint8_t> m_pixels;
    uint64_t m_presents = 0;
    uint64_t m_copies = 0;
    // The buffer the picture was copied from and its write serial then.
    uint64_t m_sourceId = 0;
    uint64_t m_sourceSerial = 0;
    uint32_t m_lastSyncInterval = 0;
    bool m_occluded = false;
};

}  // namespace host::gpu
