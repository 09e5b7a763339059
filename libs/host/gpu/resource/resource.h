// Buffers and textures: descriptions plus their bytes in host memory.
//
// Texture storage holds the subresources in index order (mip + mips x slice).
// Rows are kRowPitchAlignment-aligned, so a row pitch is often larger than
// width x texel size: readers must use the pitch they are given. Block-
// compressed formats store rows of 4x4 blocks.
//
// Thread rules: descriptions never change. The bytes are changed by the
// immediate context (under its lock) and by whoever holds a mapped pointer.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/gpu/device_child.h"
#include "host/gpu/resource/resource_desc.h"

namespace host::gpu {

class Buffer;
class VideoMemory;

// A resource's bytes come from its device's video memory and go back to it.
struct VideoMemoryReturn {
    VideoMemory* memory = nullptr;
    size_t size = 0;
    void operator()(uint8_t* bytes) const;
};
class Texture1D;
class Texture2D;
class Texture3D;

enum class ResourceDimension : uint8_t { Buffer = 1, Texture1D = 2, Texture2D = 3, Texture3D = 4 };

// Texture rows start this many bytes apart at least.
constexpr uint32_t kRowPitchAlignment = 16;

struct SubresourceLayout {
    uint64_t offset = 0;      // from the start of the resource's bytes
    uint32_t rowPitch = 0;    // bytes between rows (block rows)
    uint32_t depthPitch = 0;  // bytes between depth slices
    uint32_t width = 0;       // texels (bytes for buffers)
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t rowCount = 0;    // rows of elements (ceil(height / 4) for blocks)
    uint64_t byteSize = 0;    // all depth slices, all samples
};

// The common shape of every resource, as the creation calls fill it.
struct ResourceShape {
    ResourceDimension dimension = ResourceDimension::Buffer;
    Format format = Format::Unknown;
    uint32_t width = 0;
    uint32_t height = 1;
    uint32_t depth = 1;
    uint32_t mipLevels = 1;
    uint32_t arraySize = 1;
    uint32_t sampleCount = 1;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
    uint32_t structureByteStride = 0;
};

class Resource : public DeviceChild {
public:
    const ResourceShape& Shape() const { return m_shape; }
    ResourceDimension GetDimension() const { return m_shape.dimension; }
    Format GetFormat() const { return m_shape.format; }
    Usage GetUsage() const { return m_shape.usage; }
    uint32_t GetMipLevels() const { return m_shape.mipLevels; }
    uint32_t GetArraySize() const { return m_shape.arraySize; }
    uint32_t GetSampleCount() const { return m_shape.sampleCount; }
    bool IsCube() const { return (m_shape.miscFlags & kMiscTextureCube) != 0; }

    uint32_t GetSubresourceCount() const { return static_cast<uint32_t>(m_layouts.size()); }
    // Null for an index out of range.
    const SubresourceLayout* GetLayout(uint32_t subresource) const;

    // Host-side access to the bytes (CPU programs, tests, the stand-in
    // itself). The engine goes through Map. Taking writable bytes counts as
    // a write (see GetWriteSerial); the const forms only read.
    uint8_t* GetData()
    {
        NoteWrite();
        return m_bytes.get();
    }
    const uint8_t* GetData() const { return m_bytes.get(); }
    uint64_t GetByteSize() const { return m_byteSize; }
    // Start of a subresource's bytes, or null for an index out of range.
    uint8_t* GetSubresourceData(uint32_t subresource);
    const uint8_t* GetSubresourceData(uint32_t subresource) const;

    // Grows whenever writable bytes are handed out: a reader that copied the
    // bytes at one serial need not copy them again while it is unchanged.
    uint64_t GetWriteSerial() const { return m_writeSerial.load(std::memory_order_acquire); }
    void NoteWrite() { m_writeSerial.fetch_add(1, std::memory_order_acq_rel); }

    // A resource of one subresource filled whole with one texel value: true
    // when it still holds that fill (nothing written since NoteFill with the
    // same value), so that filling it again changes nothing.
    bool HoldsFill(const uint8_t* texel, uint32_t texelBytes) const;
    void NoteFill(const uint8_t* texel, uint32_t texelBytes);
    // The value of that fill into `texel`, when the resource still holds one
    // of `texelBytes` bytes.
    bool GetFill(uint8_t* texel, uint32_t texelBytes) const;
    // The texel size of the fill the resource still holds; 0 when none.
    uint32_t GetFillBytes() const;

    Buffer* AsBuffer();
    Texture1D* AsTexture1D();
    Texture2D* AsTexture2D();
    Texture3D* AsTexture3D();

    // Map bookkeeping of the immediate context (guarded by its lock).
    bool IsMapped(uint32_t subresource) const;
    void SetMapped(uint32_t subresource, bool mapped);

    // Layouts of every subresource of a shape and their total size; false
    // when the size cannot be represented.
    static bool ComputeLayouts(const ResourceShape& shape, std::vector<SubresourceLayout>* layouts,
                               uint64_t* byteSize);

    // Lays out and allocates the bytes (zeroed) and copies the initial data
    // (one entry per subresource); used by the creators.
    Result AllocateAndFill(const SubresourceData* initialData);

protected:
    Resource(DeviceCore& core, ObjectKind kind, const ResourceShape& shape);
    ~Resource() override;

private:
    Result Allocate(bool withInitialData);
    void CopyInitialData(const SubresourceData* initialData);


    ResourceShape m_shape;
    std::vector<SubresourceLayout> m_layouts;
    std::unique_ptr<uint8_t[], VideoMemoryReturn> m_bytes;
    uint64_t m_byteSize = 0;
    std::vector<uint8_t> m_mapped;
    std::atomic<uint64_t> m_writeSerial{1};
    // The last whole fill: the serial it left and its value (up to 16 bytes).
    // Clears run under the immediate context's lock; atomics keep readers
    // on other contexts' threads well defined.
    std::atomic<uint64_t> m_fillSerial{0};
    std::atomic<uint64_t> m_fillValue[2] = {};
    std::atomic<uint32_t> m_fillBytes{0};
};

class Buffer final : public Resource {
public:
    static Result Create(DeviceCore& core, const BufferDesc& desc, const SubresourceData* initialData,
                         Buffer** out);
    const BufferDesc& GetDesc() const { return m_desc; }

private:
    Buffer(DeviceCore& core, const BufferDesc& desc, const ResourceShape& shape);
    BufferDesc m_desc;
};

class Texture1D final : public Resource {
public:
    static Result Create(DeviceCore& core, const Texture1DDesc& desc,
                         const SubresourceData* initialData, Texture1D** out);
    // mipLevels holds the resolved count (never 0).
    const Texture1DDesc& GetDesc() const { return m_desc; }

private:
    Texture1D(DeviceCore& core, const Texture1DDesc& desc, const ResourceShape& shape);
    Texture1DDesc m_desc;
};

class Texture2D final : public Resource {
public:
    static Result Create(DeviceCore& core, const Texture2DDesc& desc,
                         const SubresourceData* initialData, Texture2D** out);
    const Texture2DDesc& GetDesc() const { return m_desc; }

private:
    Texture2D(DeviceCore& core, const Texture2DDesc& desc, const ResourceShape& shape);
    Texture2DDesc m_desc;
};

class Texture3D final : public Resource {
public:
    static Result Create(DeviceCore& core, const Texture3DDesc& desc,
                         const SubresourceData* initialData, Texture3D** out);
    const Texture3DDesc& GetDesc() const { return m_desc; }

private:
    Texture3D(DeviceCore& core, const Texture3DDesc& desc, const ResourceShape& shape);
    Texture3DDesc m_desc;
};

// The number of mips of a full chain down to 1x1x1.
uint32_t FullMipCount(uint32_t width, uint32_t height, uint32_t depth);

}  // namespace host::gpu
