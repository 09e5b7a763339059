#include "host/gpu/display/present_surface.h"

#include <cstring>
#include <new>

#include "host/gpu/resource/color_codec.h"
#include "host/gpu/resource/resource.h"

namespace host::gpu {

PresentSurface* PresentSurface::Create()
{
    return new (std::nothrow) PresentSurface();
}

void PresentSurface::SetClientSize(uint32_t width, uint32_t height)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_clientWidth = width;
    m_clientHeight = height;
}

void PresentSurface::GetClientSize(uint32_t* width, uint32_t* height) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    *width = m_clientWidth;
    *height = m_clientHeight;
}

void PresentSurface::Receive(Resource& backBuffer, uint32_t syncInterval)
{
    const SubresourceLayout* layout = backBuffer.GetLayout(0);
    if (layout == nullptr)
        return;
    const Format format = backBuffer.GetFormat();
    const uint64_t rowBytes = RowBytes(format, layout->width);
    const Resource& source = backBuffer;
    const uint64_t serial = source.GetWriteSerial();
    std::lock_guard<std::mutex> hold(m_lock);
    // The same buffer with nothing written since the last copy: the picture
    // is already here.
    const bool unchanged = m_sourceId == source.GetObjectId() && m_sourceSerial == serial &&
                           m_width == layout->width && m_height == layout->height && m_format == format;
    if (!unchanged) {
        m_width = layout->width;
        m_height = layout->height;
        m_format = format;
        m_pixels.resize(rowBytes * layout->rowCount);
        const uint8_t* bytes = source.GetSubresourceData(0);
        for (uint32_t row = 0; row < layout->rowCount; ++row)
            std::memcpy(m_pixels.data() + row * rowBytes, bytes + uint64_t{row} * layout->rowPitch, rowBytes);
        m_sourceId = source.GetObjectId();
        m_sourceSerial = serial;
        ++m_copies;
    }
    ++m_presents;
    m_lastSyncInterval = syncInterval;
}

uint32_t PresentSurface::Width() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_width;
}

uint32_t PresentSurface::Height() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_height;
}

Format PresentSurface::GetFormat() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_format;
}

uint64_t PresentSurface::PresentCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_presents;
}

uint64_t PresentSurface::CopyCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_copies;
}

uint32_t PresentSurface::LastSyncInterval() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lastSyncInterval;
}

std::vector<uint8_t> PresentSurface::ReadPixels() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_pixels;
}

bool PresentSurface::ReadTexel(uint32_t x, uint32_t y, float rgba[4]) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (x >= m_width || y >= m_height)
        return false;
    const uint32_t bytes = GetFormatInfo(m_format).bitsPerElement / 8;
    return DecodeColor(m_format, m_pixels.data() + (uint64_t{y} * m_width + x) * bytes, rgba);
}

void PresentSurface::SetOccluded(bool occluded)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_occluded = occluded;
}

bool PresentSurface::IsOccluded() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_occluded;
}

}  // namespace host::gpu
