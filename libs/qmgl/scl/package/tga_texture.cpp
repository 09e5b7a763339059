#include "qmgl/scl/package/tga_texture.h"

#include <cstring>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/device/buffer/buffers.h"

namespace qmgl::scl {

namespace {

constexpr uint32_t kChunkBytes = 1024;
constexpr int32_t kTextureFormat = 1;

enum TgaType : uint32_t {
    kTypeColourMapped = 1,
    kTypeTrueColour = 2,
    kTypeGrey = 3,
};

uint16_t Word(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Reads up to `count` bytes; the number read.
uint64_t ReadAll(CInputStream* stream, uint8_t* buffer, uint64_t count)
{
    uint64_t total = 0;
    while (total < count) {
        const uint64_t got = stream->Read(buffer, total, count - total);
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

class ScopedBlock {
public:
    ScopedBlock(IMemoryAllocator* allocator, uint64_t size)
        : m_allocator(allocator),
          m_block(size != 0 ? static_cast<uint8_t*>(allocator->Allocate(size, &kLayoutTag)) : nullptr)
    {
    }
    ~ScopedBlock()
    {
        if (m_block != nullptr)
            m_allocator->Free(m_block);
    }
    ScopedBlock(const ScopedBlock&) = delete;
    ScopedBlock& operator=(const ScopedBlock&) = delete;
    uint8_t* Get() const { return m_block; }

private:
    IMemoryAllocator* m_allocator;
    uint8_t* m_block;
};

// Writes one pixel `count` times. Sizes known at compile time let the
// compiler store whole words instead of calling memcpy per pixel.
template <uint32_t kBytes>
void RepeatFixed(uint8_t* out, const uint8_t* pixel, uint64_t count)
{
    uint8_t value[kBytes];
    std::memcpy(value, pixel, kBytes);
    for (uint64_t i = 0; i < count; ++i, out += kBytes)
        std::memcpy(out, value, kBytes);
}

void RepeatPixel(uint8_t* out, const uint8_t* pixel, uint64_t count, uint32_t bytesPerPixel)
{
    switch (bytesPerPixel) {
    case 1:
        std::memset(out, pixel[0], count);
        break;
    case 2:
        RepeatFixed<2>(out, pixel, count);
        break;
    case 3:
        RepeatFixed<3>(out, pixel, count);
        break;
    case 4:
        RepeatFixed<4>(out, pixel, count);
        break;
    default:
        for (uint64_t i = 0; i < count; ++i)
            std::memcpy(out + i * bytesPerPixel, pixel, bytesPerPixel);
        break;
    }
}

}  // namespace

struct CTGALoader::Decoder {
    uint32_t type = 0;
    bool runLength = false;
    uint64_t pixels = 0;
    uint32_t bytesPerPixel = 0;
    uint32_t mapLength = 0;
    uint32_t mapEntryBytes = 0;
    const uint8_t* map = nullptr;
    const uint8_t* decoded = nullptr;  // run-length images: every pixel
};

CTGALoader::CTGALoader(CInputStream* stream, IMemoryAllocator* allocator) : m_stream(stream), m_allocator(allocator)
{
    if (m_allocator == nullptr) {
        if (CLayoutSystem* system = GetCurrentLayoutSystem())
            m_allocator = system->GetParentAllocator();
    }
    if (m_allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        m_allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
}

int32_t CTGALoader::GetWidth() const
{
    return static_cast<int16_t>(Word(m_header + 12));
}

int32_t CTGALoader::GetHeight() const
{
    return static_cast<int16_t>(Word(m_header + 14));
}

bool CTGALoader::ReadHeader()
{
    if (m_stream == nullptr || ReadAll(m_stream, m_header, kTgaHeaderSize) != kTgaHeaderSize)
        return false;
    if (GetWidth() <= 0 || GetHeight() <= 0)
        return false;
    m_flags |= 1;
    return true;
}

bool CTGALoader::ReadPixels(uint8_t* destination, uint64_t size, uint32_t pitch, int32_t order)
{
    if ((m_flags & 1) == 0 || destination == nullptr || m_allocator == nullptr)
        return false;
    const uint64_t width = static_cast<uint64_t>(GetWidth());
    const uint64_t height = static_cast<uint64_t>(GetHeight());
    if (pitch < width * 4 || size < static_cast<uint64_t>(pitch) * (height - 1) + width * 4)
        return false;

    Decoder decoder;
    decoder.type = m_header[2] & ~8u;
    decoder.runLength = (m_header[2] & 8u) != 0;
    decoder.pixels = width * height;
    const uint32_t depth = m_header[16];
    decoder.bytesPerPixel = depth / 8;
    const bool depthFits = (decoder.type == kTypeColourMapped && (depth == 8 || depth == 16)) ||
                           (decoder.type == kTypeTrueColour && (depth == 24 || depth == 32)) ||
                           (decoder.type == kTypeGrey && (depth == 8 || depth == 16));
    if (!depthFits)
        return false;  // depth 0, odd depths and unknown image types
    const uint32_t mapType = m_header[1];
    const uint32_t mapLength = Word(m_header + 5);
    const uint32_t mapEntryBytes = m_header[7] / 8;
    if (decoder.type == kTypeColourMapped) {
        if (mapType != 1 || mapLength == 0 || (mapEntryBytes != 3 && mapEntryBytes != 4))
            return false;
        decoder.mapLength = mapLength;
        decoder.mapEntryBytes = mapEntryBytes;
    }
    // Another type may still carry a map: it lies between the ID and the pixels.
    const uint64_t mapBytes = mapType == 1 ? static_cast<uint64_t>(mapLength) * ((m_header[7] + 7u) / 8u) : 0;

    // The image ID comes first.
    if (m_stream->Skip(m_header[0]) != m_header[0])
        return false;

    ScopedBlock map(m_allocator, decoder.type == kTypeColourMapped ? mapBytes : 0);
    if (decoder.type == kTypeColourMapped) {
        if (map.Get() == nullptr || ReadAll(m_stream, map.Get(), mapBytes) != mapBytes)
            return false;
        decoder.map = map.Get();
    } else if (mapBytes != 0 && m_stream->Skip(mapBytes) != mapBytes) {
        return false;
    }

    const uint64_t pixelBytes = decoder.pixels * decoder.bytesPerPixel;
    ScopedBlock decoded(m_allocator, decoder.runLength ? pixelBytes : 0);
    if (decoder.runLength) {
        // The whole packet stream, at most 1.3 times the uncompressed size.
        const uint64_t budget = (pixelBytes + mapBytes) * 13 / 10;
        ScopedBlock packets(m_allocator, budget + 1);
        if (decoded.Get() == nullptr || packets.Get() == nullptr)
            return false;
        const uint64_t got = ReadAll(m_stream, packets.Get(), budget + 1);
        if (got > budget)
            return false;
        const uint8_t* p = packets.Get();
        const uint8_t* end = p + got;
        uint8_t* out = decoded.Get();
        uint64_t done = 0;
        const uint32_t bpp = decoder.bytesPerPixel;
        while (done < decoder.pixels) {
            if (p >= end)
                return false;  // the packets end before the image does
            const uint8_t head = *p++;
            const uint64_t count = (head & 0x7Fu) + 1u;
            if (count > decoder.pixels - done)
                return false;
            if ((head & 0x80u) != 0) {
                if (static_cast<uint64_t>(end - p) < bpp)
                    return false;
                RepeatPixel(out + done * bpp, p, count, bpp);
                p += bpp;
            } else {
                if (static_cast<uint64_t>(end - p) < count * bpp)
                    return false;
                std::memcpy(out + done * bpp, p, count * bpp);
                p += count * bpp;
            }
            done += count;
        }
        decoder.decoded = decoded.Get();
    }
    m_flags |= 4;
    return Decode(&decoder, destination, pitch, order);
}

bool CTGALoader::Decode(Decoder* decoder, uint8_t* destination, uint32_t pitch, int32_t order)
{
    const int64_t width = GetWidth();
    const int64_t height = GetHeight();
    const uint8_t descriptor = m_header[17];
    const bool rightToLeft = (descriptor & 0x10u) != 0;
    const bool topFirst = (descriptor & 0x20u) != 0;
    const int64_t columnStart = rightToLeft ? width - 1 : 0;
    const int64_t columnStep = rightToLeft ? -1 : 1;
    int64_t row = topFirst ? 0 : height - 1;
    const int64_t rowStep = topFirst ? 1 : -1;
    const uint32_t bpp = decoder->bytesPerPixel;
    const uint64_t pixelsPerChunk = kChunkBytes / bpp;

    // 32-bit true colour written as stored, left to right: whole rows copy.
    if (decoder->type == kTypeTrueColour && bpp == 4 && order == kTgaOrderBgra && !rightToLeft) {
        const uint64_t rowBytes = static_cast<uint64_t>(width) * 4;
        for (int64_t n = 0; n < height; ++n, row += rowStep) {
            uint8_t* out = destination + static_cast<uint64_t>(row) * pitch;
            if (decoder->decoded != nullptr)
                std::memcpy(out, decoder->decoded + static_cast<uint64_t>(n) * rowBytes, rowBytes);
            else if (ReadAll(m_stream, out, rowBytes) != rowBytes)
                return false;
        }
        return true;
    }

    uint8_t chunk[kChunkBytes];
    const uint8_t* source = nullptr;
    uint64_t inChunk = 0;
    uint64_t consumed = 0;
    int64_t column = columnStart;
    for (uint64_t n = 0; n < decoder->pixels; ++n) {
        if (inChunk == 0) {
            const uint64_t count =
                pixelsPerChunk < decoder->pixels - consumed ? pixelsPerChunk : decoder->pixels - consumed;
            if (decoder->decoded != nullptr) {
                source = decoder->decoded + consumed * bpp;
            } else {
                if (ReadAll(m_stream, chunk, count * bpp) != count * bpp)
                    return false;  // the file ends before its pixels do
                source = chunk;
            }
            consumed += count;
            inChunk = count;
        }
        const uint8_t* px = source;
        source += bpp;
        --inChunk;

        uint8_t b = 0;
        uint8_t g = 0;
        uint8_t r = 0;
        uint8_t a = 255;
        switch (decoder->type) {
        case kTypeColourMapped: {
            const uint32_t index = bpp == 1 ? px[0] : Word(px);
            if (index >= decoder->mapLength)
                return false;
            const uint8_t* entry = decoder->map + static_cast<uint64_t>(index) * decoder->mapEntryBytes;
            b = entry[0];
            g = entry[1];
            r = entry[2];
            if (decoder->mapEntryBytes == 4)
                a = entry[3];
            break;
        }
        case kTypeTrueColour:
            b = px[0];
            g = px[1];
            r = px[2];
            if (bpp == 4)
                a = px[3];
            break;
        default:  // grey
            b = g = r = px[0];
            if (bpp == 2)
                a = px[1];
            break;
        }
        uint8_t* out = destination + static_cast<uint64_t>(row) * pitch + static_cast<uint64_t>(column) * 4;
        switch (order) {
        case kTgaOrderRgba:
            out[0] = r, out[1] = g, out[2] = b, out[3] = a;
            break;
        case kTgaOrderArgb:
            out[0] = a, out[1] = r, out[2] = g, out[3] = b;
            break;
        default:
            out[0] = b, out[1] = g, out[2] = r, out[3] = a;
            break;
        }
        column += columnStep;
        if (column < 0 || column >= width) {
            column = columnStart;
            row += rowStep;
        }
    }
    return true;
}

CTexture* LoadTGATexture(CGraphicsDevice* device, CInputStream* stream, IMemoryAllocator* allocator)
{
    if (device == nullptr)
        return nullptr;
    CTGALoader loader(stream, allocator);
    if (!loader.ReadHeader())
        return nullptr;
    CTexture* texture = device->CreateTexture2D(loader.GetWidth(), loader.GetHeight(), 1, kTextureFormat, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SelectShaderView(1);
    S_TEXTURE& record = texture->Record();
    record.sampler0 = static_cast<uint16_t>((record.sampler0 & 0x3F0u) | 0x9405u);
    uint8_t* pixels = nullptr;
    const uint32_t pitch = texture->LockSurface(&pixels, 0, kLockWriteDiscard);
    if (pitch == 0 || pixels == nullptr) {
        texture->ReleaseReference();
        return nullptr;
    }
    // The mapped surface holds pitch x height bytes.
    const bool decoded = loader.ReadPixels(pixels, static_cast<uint64_t>(pitch) * loader.GetHeight(), pitch,
                                           kTgaOrderBgra);
    texture->UnlockSurface(0);
    if (!decoded) {
        texture->ReleaseReference();
        return nullptr;
    }
    return texture;
}

}  // namespace qmgl::scl
