#include "host/media/video_processor.h"

#include <atomic>

namespace host::media {

namespace {

std::atomic<const ProcessorCaps*> g_caps{nullptr};

uint8_t Clamp(int32_t v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

bool QueryProcessorCaps(const VideoFormat& format, ProcessorCaps* caps)
{
    if (caps == nullptr || format.width <= 0 || format.height <= 0)
        return false;
    const ProcessorCaps* installed = g_caps.load(std::memory_order_acquire);
    *caps = installed != nullptr ? *installed : ProcessorCaps{};
    return true;
}

void SetProcessorCaps(const ProcessorCaps* caps)
{
    g_caps.store(caps, std::memory_order_release);
}

bool BlitFrame(const Sample& sample, int32_t width, int32_t height, uint8_t* target,
               uint32_t pitch)
{
    if (width <= 0 || height <= 0 || target == nullptr || pitch < uint64_t{4} * width)
        return false;
    const uint64_t luma = uint64_t(width) * uint64_t(height);
    const uint64_t chromaWidth = (uint64_t(width) + 1) / 2;
    const uint64_t chromaRows = (uint64_t(height) + 1) / 2;
    if (sample.data.size() < luma + chromaWidth * 2 * chromaRows)
        return false;
    const uint8_t* y = sample.data.data();
    const uint8_t* uv = y + luma;
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* out = target + uint64_t(row) * pitch;
        const uint8_t* chroma = uv + uint64_t(row / 2) * chromaWidth * 2;
        for (int32_t col = 0; col < width; ++col) {
            // BT.601 studio range to full-range RGB, in 8.8 fixed point.
            const int32_t c = 298 * (y[uint64_t(row) * width + col] - 16);
            const int32_t d = chroma[(col / 2) * 2] - 128;
            const int32_t e = chroma[(col / 2) * 2 + 1] - 128;
            out[col * 4 + 0] = Clamp((c + 516 * d + 128) >> 8);
            out[col * 4 + 1] = Clamp((c - 100 * d - 208 * e + 128) >> 8);
            out[col * 4 + 2] = Clamp((c + 409 * e + 128) >> 8);
            out[col * 4 + 3] = 0xFF;
        }
    }
    return true;
}

}  // namespace host::media
