// Moving bytes: maps, uploads and copies between resources.
#include <algorithm>

#include "host/gpu/context/byte_block.h"
#include "host/gpu/context/context_internal.h"
#include "host/gpu/device_core.h"

namespace host::gpu {

namespace {

// What write-discard leaves in the bytes: their old contents are undefined,
// and a pattern shows readers that rely on them.
constexpr uint8_t kDiscardPattern = 0xCD;

uint64_t MappingKey(const Resource& resource, uint32_t subresource)
{
    return resource.GetObjectId() << 20 | subresource;
}

bool IsBlockAligned(uint32_t value, uint32_t block, uint32_t edge)
{
    return value % block == 0 || value == edge;
}

// A box inside a subresource, aligned to blocks for block-compressed formats.
bool BoxFits(const Resource& resource, const SubresourceLayout& layout, const Box& box)
{
    if (box.left > box.right || box.top > box.bottom || box.front > box.back ||
        box.right > layout.width || box.bottom > layout.height || box.back > layout.depth)
        return false;
    if (resource.GetDimension() == ResourceDimension::Buffer)
        return box.top == 0 && box.bottom == 1 && box.front == 0 && box.back == 1;
    const uint32_t block = GetFormatInfo(resource.GetFormat()).blockSize;
    return box.left % block == 0 && box.top % block == 0 &&
           IsBlockAligned(box.right, block, layout.width) && IsBlockAligned(box.bottom, block, layout.height);
}

Box WholeBox(const SubresourceLayout& layout)
{
    Box box;
    box.right = layout.width;
    box.bottom = layout.height;
    box.back = layout.depth;
    return box;
}

bool IsEmpty(const Box& box)
{
    return box.left == box.right || box.top == box.bottom || box.front == box.back;
}

bool MapTypeAllowed(const Resource& resource, MapType type)
{
    const ResourceShape& shape = resource.Shape();
    switch (shape.usage) {
    case Usage::Dynamic:
        return type == MapType::WriteDiscard ||
               (type == MapType::WriteNoOverwrite && shape.dimension == ResourceDimension::Buffer);
    case Usage::Staging: {
        const bool read = (shape.cpuAccessFlags & kCpuAccessRead) != 0;
        const bool write = (shape.cpuAccessFlags & kCpuAccessWrite) != 0;
        return (type == MapType::Read && read) || (type == MapType::Write && write) ||
               (type == MapType::ReadWrite && read && write);
    }
    default:
        return false;
    }
}

}  // namespace

Result Context::Map(Resource* resource, uint32_t subresource, MapType type, uint32_t flags,
                    MappedSubresource* mapped)
{
    auto hold = Lock();
    CallRecord record = Record(Call::Map, resource != nullptr ? resource->GetObjectId() : 0, subresource,
                               static_cast<uint32_t>(type), flags);
    if (mapped != nullptr)
        *mapped = MappedSubresource();
    Result result = Core().Failures().Check(Call::Map);
    const SubresourceLayout* layout = resource != nullptr ? resource->GetLayout(subresource) : nullptr;
    if (Succeeded(result) && (layout == nullptr || mapped == nullptr || resource->GetSampleCount() > 1 ||
                              (flags & ~static_cast<uint32_t>(kMapDoNotWait)) != 0))
        result = kErrorInvalidArg;
    if (Succeeded(result)) {
        if (m_deferred) {
            result = MapDeferred(*resource, subresource, type, mapped);
        } else if (!MapTypeAllowed(*resource, type) || resource->IsMapped(subresource)) {
            result = kErrorInvalidArg;
        } else {
            uint8_t* bytes = resource->GetSubresourceData(subresource);
            if (type == MapType::WriteDiscard)
                std::memset(bytes, kDiscardPattern, layout->byteSize);
            mapped->data = bytes;
            mapped->rowPitch = layout->rowPitch;
            mapped->depthPitch = layout->depthPitch;
            resource->SetMapped(subresource, true);
        }
    }
    record.result = result;
    m_log.Append(record);
    if (Failed(result)) {
        CountInvalid();
    } else if (m_deferred) {
        // Replayed as a marker only, so that the executing context's log
        // shows each upload's map before its unmap.
        RecordedCommand marker;
        marker.record = record;
        marker.run = [](Context&) {};
        m_recording.push_back(std::move(marker));
    }
    return result;
}

Result Context::MapDeferred(Resource& resource, uint32_t subresource, MapType type, MappedSubresource* mapped)
{
    if (resource.GetUsage() != Usage::Dynamic)
        return kErrorInvalidArg;
    const SubresourceLayout& layout = *resource.GetLayout(subresource);
    const uint64_t key = MappingKey(resource, subresource);
    auto found = m_deferredMaps.find(key);
    if (type == MapType::WriteNoOverwrite) {
        if (resource.GetDimension() != ResourceDimension::Buffer)
            return kErrorInvalidArg;
        if (found == m_deferredMaps.end())
            return kErrorDeferredContextMapWithoutInitialDiscard;
    } else if (type == MapType::WriteDiscard) {
        ByteBlock* block = ByteBlock::Create(layout.byteSize, kDiscardPattern);
        if (block == nullptr)
            return kErrorOutOfMemory;
        if (found == m_deferredMaps.end())
            found = m_deferredMaps.emplace(key, std::make_unique<DeferredMapping>()).first;
        found->second->resource = &resource;
        found->second->subresource = subresource;
        found->second->block = Ref<ByteBlock>::Adopt(block);
    } else {
        return kErrorInvalidArg;
    }
    DeferredMapping& mapping = *found->second;
    if (mapping.open)
        return kErrorInvalidArg;
    mapping.open = true;
    mapped->data = mapping.block->Data();
    mapped->rowPitch = layout.rowPitch;
    mapped->depthPitch = layout.depthPitch;
    return kOk;
}

void Context::Unmap(Resource* resource, uint32_t subresource)
{
    auto hold = Lock();
    const CallRecord record = Record(Call::Unmap, resource != nullptr ? resource->GetObjectId() : 0, subresource);
    if (resource == nullptr) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    if (!m_deferred) {
        m_log.Append(record);
        if (!resource->IsMapped(subresource))
            CountInvalid();
        resource->SetMapped(subresource, false);
        return;
    }
    const auto found = m_deferredMaps.find(MappingKey(*resource, subresource));
    if (found == m_deferredMaps.end() || !found->second->open) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    found->second->open = false;
    // Later no-overwrite maps add to the same block: by their contract they
    // leave alone what the earlier work of this list uses, so every upload of
    // the block may carry the whole of it.
    Ref<ByteBlock> block = found->second->block;
    Ref<Resource> target(resource);
    Run(record, Effect::Work, [block, target, subresource](Context&) {
        std::memcpy(target->GetSubresourceData(subresource), block->Data(), block->Size());
    });
}

void Context::UpdateSubresource(Resource* destination, uint32_t subresource, const Box* box,
                                const void* data, uint32_t rowPitch, uint32_t depthPitch)
{
    auto hold = Lock();
    const CallRecord record = Record(Call::UpdateSubresource, destination != nullptr ? destination->GetObjectId() : 0,
                                     subresource, rowPitch, depthPitch);
    const SubresourceLayout* layout = destination != nullptr ? destination->GetLayout(subresource) : nullptr;
    const Box region = box != nullptr ? *box : (layout != nullptr ? WholeBox(*layout) : Box());
    if (layout == nullptr || data == nullptr || destination->GetUsage() != Usage::Default ||
        destination->GetSampleCount() > 1 || (destination->Shape().bindFlags & kBindDepthStencil) != 0 ||
        !BoxFits(*destination, *layout, region)) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    if (IsEmpty(region)) {
        m_log.Append(record);
        return;
    }
    Ref<Resource> target(destination);
    if (!m_deferred) {
        Run(record, Effect::Work, [&](Context& context) {
            context.DoUpdate(*target, subresource, region, static_cast<const uint8_t*>(data), rowPitch, depthPitch);
        });
        return;
    }
    // A recorded upload keeps its own copy: the caller may reuse its memory.
    const bool buffer = destination->GetDimension() == ResourceDimension::Buffer;
    const Format format = destination->GetFormat();
    const uint64_t rowBytes = buffer ? region.right - region.left : RowBytes(format, region.right - region.left);
    const uint32_t rows = buffer ? 1 : RowCount(format, region.bottom) - region.top / GetFormatInfo(format).blockSize;
    const uint32_t slices = region.back - region.front;
    ByteBlock* copy = ByteBlock::Create(rowBytes * rows * slices, 0);
    if (copy == nullptr) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    const auto* source = static_cast<const uint8_t*>(data);
    for (uint32_t z = 0; z < slices; ++z)
        for (uint32_t row = 0; row < rows; ++row)
            std::memcpy(copy->Data() + (uint64_t{z} * rows + row) * rowBytes,
                        source + uint64_t{z} * depthPitch + uint64_t{row} * rowPitch, rowBytes);
    Ref<ByteBlock> held = Ref<ByteBlock>::Adopt(copy);
    const auto tightRow = static_cast<uint32_t>(rowBytes);
    const auto tightSlice = static_cast<uint32_t>(rowBytes * rows);
    Run(record, Effect::Work, [held = std::move(held), target, subresource, region, tightRow, tightSlice](Context& context) {
        context.DoUpdate(*target, subresource, region, held->Data(), tightRow, tightSlice);
    });
}

void Context::DoUpdate(Resource& destination, uint32_t subresource, const Box& box, const uint8_t* data,
                       uint32_t rowPitch, uint32_t depthPitch)
{
    const SubresourceLayout& layout = *destination.GetLayout(subresource);
    uint8_t* base = destination.GetSubresourceData(subresource);
    if (destination.GetDimension() == ResourceDimension::Buffer) {
        std::memcpy(base + box.left, data, box.right - box.left);
        return;
    }
    const Format format = destination.GetFormat();
    const FormatInfo& info = GetFormatInfo(format);
    const uint64_t rowBytes = RowBytes(format, box.right - box.left);
    const uint64_t leftBytes = uint64_t{box.left / info.blockSize} * info.bitsPerElement / 8;
    const uint32_t firstRow = box.top / info.blockSize;
    const uint32_t rows = RowCount(format, box.bottom) - firstRow;
    for (uint32_t z = 0; z < box.back - box.front; ++z)
        for (uint32_t row = 0; row < rows; ++row)
            std::memcpy(base + uint64_t{box.front + z} * layout.depthPitch +
                            uint64_t{firstRow + row} * layout.rowPitch + leftBytes,
                        data + uint64_t{z} * depthPitch + uint64_t{row} * rowPitch, rowBytes);
}

void Context::CopyResource(Resource* destination, Resource* source)
{
    auto hold = Lock();
    const CallRecord record = Record(Call::CopyResource, destination != nullptr ? destination->GetObjectId() : 0,
                                     static_cast<uint32_t>(source != nullptr ? source->GetObjectId() : 0));
    bool valid = destination != nullptr && source != nullptr && destination != source &&
                 destination->GetUsage() != Usage::Immutable;
    if (valid) {
        const ResourceShape& to = destination->Shape();
        const ResourceShape& from = source->Shape();
        valid = to.dimension == from.dimension && to.width == from.width && to.height == from.height &&
                to.depth == from.depth && to.mipLevels == from.mipLevels && to.arraySize == from.arraySize &&
                to.sampleCount == from.sampleCount &&
                (to.dimension == ResourceDimension::Buffer || AreFormatsCompatible(to.format, from.format));
    }
    if (!valid) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    Ref<Resource> to(destination);
    Ref<Resource> from(source);
    Run(record, Effect::Work, [to, from](Context& context) { context.DoCopyResource(*to, *from); });
}

void Context::DoCopyResource(Resource& destination, Resource& source)
{
    // A copy of a resource that holds one fill holds that fill too: a frame
    // that copies its cleared depth each time then writes nothing once both
    // hold the same, and a later clear of one plane stays a fill.
    uint8_t texel[16];
    const uint32_t texelBytes = source.GetFillBytes();
    const bool filled = texelBytes != 0 && source.GetFill(texel, texelBytes);
    if (filled && destination.HoldsFill(texel, texelBytes))
        return;
    // Read through the const view: reading the source is no write of it.
    std::memcpy(destination.GetData(), std::as_const(source).GetData(), destination.GetByteSize());
    if (filled)
        destination.NoteFill(texel, texelBytes);
}

void Context::CopySubresourceRegion(Resource* destination, uint32_t destinationSubresource, uint32_t x,
                                    uint32_t y, uint32_t z, Resource* source, uint32_t sourceSubresource,
                                    const Box* sourceBox)
{
    auto hold = Lock();
    const CallRecord record =
        Record(Call::CopySubresourceRegion, destination != nullptr ? destination->GetObjectId() : 0,
               destinationSubresource, sourceSubresource, x, y);
    const SubresourceLayout* to = destination != nullptr ? destination->GetLayout(destinationSubresource) : nullptr;
    const SubresourceLayout* from = source != nullptr ? source->GetLayout(sourceSubresource) : nullptr;
    bool valid = to != nullptr && from != nullptr && destination->GetUsage() != Usage::Immutable &&
                 destination->GetDimension() == source->GetDimension() &&
                 destination->GetSampleCount() == source->GetSampleCount() &&
                 !(destination == source && destinationSubresource == sourceSubresource);
    Box box;
    if (valid) {
        box = sourceBox != nullptr ? *sourceBox : WholeBox(*from);
        const bool buffer = destination->GetDimension() == ResourceDimension::Buffer;
        valid = (buffer || AreFormatsCompatible(destination->GetFormat(), source->GetFormat())) &&
                BoxFits(*source, *from, box);
        // Depth-stencil and multisampled subresources copy only whole.
        const bool whole = (destination->Shape().bindFlags & kBindDepthStencil) != 0 ||
                           (source->Shape().bindFlags & kBindDepthStencil) != 0 ||
                           destination->GetSampleCount() > 1;
        if (valid && whole)
            valid = sourceBox == nullptr && x == 0 && y == 0 && z == 0 && to->width == from->width &&
                    to->height == from->height && to->depth == from->depth;
        if (valid) {
            Box target;
            target.left = x;
            target.top = y;
            target.front = z;
            target.right = x + (box.right - box.left);
            target.bottom = y + (box.bottom - box.top);
            target.back = z + (box.back - box.front);
            valid = target.right >= x && target.bottom >= y && target.back >= z &&
                    BoxFits(*destination, *to, target);
        }
    }
    if (!valid) {
        m_log.Append(record);
        CountInvalid();
        return;
    }
    if (IsEmpty(box)) {
        m_log.Append(record);
        return;
    }
    Ref<Resource> target(destination);
    Ref<Resource> origin(source);
    Run(record, Effect::Work,
        [target, origin, destinationSubresource, sourceSubresource, x, y, z, box](Context& context) {
            context.DoCopyRegion(*target, destinationSubresource, x, y, z, *origin, sourceSubresource, box);
        });
}

void Context::DoCopyRegion(Resource& destination, uint32_t destinationSubresource, uint32_t x, uint32_t y,
                           uint32_t z, Resource& source, uint32_t sourceSubresource, const Box& box)
{
    const SubresourceLayout& to = *destination.GetLayout(destinationSubresource);
    const SubresourceLayout& from = *source.GetLayout(sourceSubresource);
    uint8_t* toBase = destination.GetSubresourceData(destinationSubresource);
    // Read through the const view: reading the source is no write of it.
    const uint8_t* fromBase = std::as_const(source).GetSubresourceData(sourceSubresource);
    if (destination.GetDimension() == ResourceDimension::Buffer) {
        std::memmove(toBase + x, fromBase + box.left, box.right - box.left);
        return;
    }
    if (destination.GetSampleCount() > 1) {
        std::memcpy(toBase, fromBase, from.byteSize);
        return;
    }
    const Format format = source.GetFormat();
    const FormatInfo& info = GetFormatInfo(format);
    const uint64_t elementBytes = info.bitsPerElement / 8;
    const uint64_t rowBytes = RowBytes(format, box.right - box.left);
    const uint32_t firstRow = box.top / info.blockSize;
    const uint32_t rows = RowCount(format, box.bottom) - firstRow;
    const uint32_t toRow = y / info.blockSize;
    for (uint32_t slice = 0; slice < box.back - box.front; ++slice)
        for (uint32_t row = 0; row < rows; ++row)
            std::memmove(toBase + uint64_t{z + slice} * to.depthPitch + uint64_t{toRow + row} * to.rowPitch +
                             uint64_t{x / info.blockSize} * elementBytes,
                         fromBase + uint64_t{box.front + slice} * from.depthPitch +
                             uint64_t{firstRow + row} * from.rowPitch + uint64_t{box.left / info.blockSize} * elementBytes,
                         rowBytes);
}

}  // namespace host::gpu
