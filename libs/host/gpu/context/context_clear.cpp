// Clears of render-target, depth-stencil and unordered views: every texel the
// view covers gets the value encoded in the view's format.
#include <cstring>
#include <vector>

#include "host/gpu/resource/color_codec.h"
#include "host/gpu/context/context_internal.h"

namespace host::gpu {
namespace {

// Applies `rowFn(uint8_t* line, uint32_t width)` to every row of texels of
// the view's subresources (for volumes, of its depth slices of the one mip).
template <class RowFn>
void ForEachRow(const View& view, RowFn&& rowFn)
{
    Resource& resource = *view.ResourcePointer();
    const SubresourceRange& range = view.Range();
    const bool volume = resource.GetDimension() == ResourceDimension::Texture3D;
    const uint32_t slices = volume ? 1 : range.sliceCount;
    for (uint32_t slice = 0; slice < slices; ++slice) {
        for (uint32_t mip = range.firstMip; mip < range.firstMip + range.mipCount; ++mip) {
            const uint32_t index = CalcSubresource(mip, volume ? 0 : range.firstSlice + slice, resource.GetMipLevels());
            const SubresourceLayout& layout = *resource.GetLayout(index);
            uint8_t* base = resource.GetSubresourceData(index);
            const uint32_t firstZ = volume ? range.firstSlice : 0;
            const uint32_t depth = volume ? range.sliceCount : 1;
            for (uint32_t z = firstZ; z < firstZ + depth; ++z)
                for (uint32_t row = 0; row < layout.rowCount; ++row)
                    rowFn(base + uint64_t{z} * layout.depthPitch + uint64_t{row} * layout.rowPitch, layout.width);
        }
    }
}

template <class TexelFn>
void ForEachTexelRow(const View& view, uint32_t texelBytes, TexelFn&& texelFn)
{
    ForEachRow(view, [&](uint8_t* line, uint32_t width) {
        for (uint32_t x = 0; x < width; ++x)
            texelFn(line + uint64_t{x} * texelBytes);
    });
}

// Fills a row with one texel value by doubling copies: whole runs of bytes,
// not texel by texel.
void FillRow(uint8_t* line, uint64_t bytes, const uint8_t* texel, uint32_t texelBytes)
{
    if (bytes < texelBytes)
        return;
    std::memcpy(line, texel, texelBytes);
    for (uint64_t done = texelBytes; done < bytes;) {
        const uint64_t run = done < bytes - done ? done : bytes - done;
        std::memcpy(line + done, line, run);
        done += run;
    }
}

// Whether the view covers every byte of a resource of one subresource.
bool CoversWholeResource(const View& view)
{
    const Resource& resource = *view.ResourcePointer();
    const SubresourceRange& range = view.Range();
    return resource.GetSubresourceCount() == 1 && resource.GetDimension() != ResourceDimension::Texture3D &&
           range.firstMip == 0 && range.mipCount == 1 && range.firstSlice == 0 && range.sliceCount == 1;
}

void FillView(const View& view, const uint8_t* texel, uint32_t texelBytes)
{
    Resource& resource = *view.ResourcePointer();
    const bool whole = CoversWholeResource(view);
    // A resource still holding the same fill is left as it is, unwritten, so
    // that a present of it can tell it has not changed.
    if (whole && resource.HoldsFill(texel, texelBytes))
        return;
    const uint8_t* firstRow = nullptr;
    uint64_t firstBytes = 0;
    ForEachRow(view, [&](uint8_t* line, uint32_t texels) {
        const uint64_t bytes = uint64_t{texels} * texelBytes;
        // Later rows of the same width copy the first one whole.
        if (firstRow != nullptr && bytes == firstBytes) {
            std::memcpy(line, firstRow, bytes);
            return;
        }
        FillRow(line, bytes, texel, texelBytes);
        firstRow = line;
        firstBytes = bytes;
    });
    if (whole)
        resource.NoteFill(texel, texelBytes);
}

void FillBufferView(const View& view, const uint8_t* element, uint32_t elementBytes)
{
    const SubresourceRange& range = view.Range();
    uint8_t* base = view.ResourcePointer()->GetData() + range.firstByte;
    for (uint64_t offset = 0; offset + elementBytes <= range.byteCount; offset += elementBytes)
        std::memcpy(base + offset, element, elementBytes);
}

// Writes the bits of `value` that `mask` selects into every texel of one
// word's size, keeping the others.
template <class Word>
void MergeTexels(const View& view, const uint8_t* value, const uint8_t* mask)
{
    Word bits = 0;
    Word keep = 0;
    std::memcpy(&bits, value, sizeof bits);
    std::memcpy(&keep, mask, sizeof keep);
    bits &= keep;
    keep = static_cast<Word>(~keep);
    ForEachTexelRow(view, sizeof(Word), [&](uint8_t* at) {
        Word texel = 0;
        std::memcpy(&texel, at, sizeof texel);
        texel = static_cast<Word>((texel & keep) | bits);
        std::memcpy(at, &texel, sizeof texel);
    });
}

// Raw and structured views clear 32-bit words; typed ones whole elements.
bool IsWordView(const UnorderedAccessView& view)
{
    return view.GetFormat() == Format::Unknown || (view.GetDesc().bufferFlags & kBufferViewRaw) != 0;
}

}  // namespace

void Context::ClearRenderTargetView(RenderTargetView* view, const float rgba[4])
{
    auto hold = Lock();
    const CallRecord record = Record(Call::ClearRenderTargetView, view != nullptr ? view->GetObjectId() : 0);
    uint8_t texel[16] = {};
    if (view == nullptr || rgba == nullptr || !EncodeColor(view->GetFormat(), rgba, texel)) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    const uint32_t bytes = GetFormatInfo(view->GetFormat()).bitsPerElement / 8;
    Ref<RenderTargetView> held(view);
    std::vector<uint8_t> value(texel, texel + bytes);
    Run(record, Effect::Work, [held = std::move(held), value = std::move(value)](Context&) {
        FillView(*held, value.data(), static_cast<uint32_t>(value.size()));
    });
}

void Context::ClearDepthStencilView(DepthStencilView* view, uint32_t clearFlags, float depth, uint8_t stencil)
{
    auto hold = Lock();
    const CallRecord record = Record(Call::ClearDepthStencilView, view != nullptr ? view->GetObjectId() : 0,
                                     clearFlags, stencil);
    if (view == nullptr || clearFlags == 0 || (clearFlags & ~(kClearDepth | kClearStencil)) != 0) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    Ref<DepthStencilView> held(view);
    Run(record, Effect::Work, [held = std::move(held), clearFlags, depth, stencil](Context&) {
        const Format format = held->GetFormat();
        const uint32_t bytes = GetFormatInfo(format).bitsPerElement / 8;
        const bool writeStencil = (clearFlags & kClearStencil) != 0 && HasFormatFlag(format, kFormatStencil);
        const bool writeDepth = (clearFlags & kClearDepth) != 0;
        // Every texel gets the same bits: encode once over all-zero and
        // all-one texels; the bits the two agree on are the written ones.
        uint8_t zeros[16] = {};
        uint8_t ones[16];
        std::memset(ones, 0xFF, sizeof ones);
        if (bytes == 0 || bytes > sizeof zeros ||
            !EncodeDepthStencil(format, writeDepth, depth, writeStencil, stencil, zeros) ||
            !EncodeDepthStencil(format, writeDepth, depth, writeStencil, stencil, ones))
            return;
        uint8_t written[16];
        bool whole = true;
        for (uint32_t i = 0; i < bytes; ++i) {
            written[i] = static_cast<uint8_t>(~(zeros[i] ^ ones[i]));
            whole = whole && written[i] == 0xFF;
        }
        // A resource holding one value throughout holds one value after the
        // merge too: fill it with that (or leave it, when it is the same).
        uint8_t current[16];
        if (!whole && CoversWholeResource(*held) && held->ResourcePointer()->GetFill(current, bytes)) {
            for (uint32_t i = 0; i < bytes; ++i)
                current[i] = static_cast<uint8_t>((current[i] & ~written[i]) | (zeros[i] & written[i]));
            FillView(*held, current, bytes);
        } else if (whole) {
            FillView(*held, zeros, bytes);
        } else if (bytes == 8) {
            MergeTexels<uint64_t>(*held, zeros, written);
        } else if (bytes == 4) {
            MergeTexels<uint32_t>(*held, zeros, written);
        } else {
            ForEachTexelRow(*held, bytes, [&](uint8_t* texel) {
                for (uint32_t i = 0; i < bytes; ++i)
                    texel[i] = static_cast<uint8_t>((texel[i] & ~written[i]) | (zeros[i] & written[i]));
            });
        }
    });
}

void Context::ClearUnorderedAccessViewUint(UnorderedAccessView* view, const uint32_t values[4])
{
    ClearUnorderedAccessView(Call::ClearUnorderedAccessViewUint, view, values, false);
}

void Context::ClearUnorderedAccessViewFloat(UnorderedAccessView* view, const float values[4])
{
    ClearUnorderedAccessView(Call::ClearUnorderedAccessViewFloat, view, values, true);
}

void Context::ClearUnorderedAccessView(Call call, UnorderedAccessView* view, const void* values, bool asColor)
{
    auto hold = Lock();
    const CallRecord record = Record(call, view != nullptr ? view->GetObjectId() : 0);
    if (view == nullptr || values == nullptr) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    std::vector<uint8_t> value;
    if (IsWordView(*view)) {
        // Word views take the first value's bits as they stand.
        value.resize(4);
        std::memcpy(value.data(), values, 4);
    } else {
        value.resize(GetFormatInfo(view->GetFormat()).bitsPerElement / 8);
        const bool encoded = asColor
                                 ? EncodeColor(view->GetFormat(), static_cast<const float*>(values), value.data())
                                 : EncodeUint(view->GetFormat(), static_cast<const uint32_t*>(values), value.data());
        if (!encoded) {
            m_log.Append(record);
            CountInvalid();
            return;
        }
    }
    Ref<UnorderedAccessView> held(view);
    Run(record, Effect::Work, [held = std::move(held), value = std::move(value)](Context&) {
        if (held->ResourcePointer()->GetDimension() == ResourceDimension::Buffer)
            FillBufferView(*held, value.data(), static_cast<uint32_t>(value.size()));
        else
            FillView(*held, value.data(), static_cast<uint32_t>(value.size()));
    });
}

}  // namespace host::gpu
