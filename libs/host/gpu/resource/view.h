// Resource views. A view holds a reference on its resource and knows the
// subresources it covers, which is what clears, binding-hazard checks and
// CPU programs use.
//
// Thread rules: immutable after creation.
#pragma once
#include <cstdint>

#include "host/gpu/device_child.h"
#include "host/gpu/ref.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view_desc.h"

namespace host::gpu {

// Mips and array slices a view covers. For volumes the slices are depth
// slices of the mip (firstSlice / sliceCount); their array range is 0..1.
struct SubresourceRange {
    uint32_t firstMip = 0;
    uint32_t mipCount = 1;
    uint32_t firstSlice = 0;
    uint32_t sliceCount = 1;
    // Byte range of buffer views.
    uint64_t firstByte = 0;
    uint64_t byteCount = 0;
};

class View : public DeviceChild {
public:
    // Adds a reference for the caller.
    void GetResource(Resource** out) const;
    Resource* ResourcePointer() const { return m_resource.Get(); }
    const SubresourceRange& Range() const { return m_range; }
    Format GetFormat() const { return m_format; }
    ViewDimension GetViewDimension() const { return m_dimension; }
    // True when the two views share a subresource of one resource.
    bool Overlaps(const View& other) const;

protected:
    View(DeviceCore& core, ObjectKind kind, Resource& resource, Format format,
         ViewDimension dimension, const SubresourceRange& range);

private:
    Ref<Resource> m_resource;
    Format m_format;
    ViewDimension m_dimension;
    SubresourceRange m_range;
};

class ShaderResourceView final : public View {
public:
    // A null desc views the whole resource in its own format.
    static Result Create(DeviceCore& core, Resource& resource, const ShaderResourceViewDesc* desc,
                         ShaderResourceView** out);
    // With unspecified counts resolved.
    const ShaderResourceViewDesc& GetDesc() const { return m_desc; }

private:
    ShaderResourceView(DeviceCore& core, Resource& resource, const ShaderResourceViewDesc& desc,
                       const SubresourceRange& range);
    ShaderResourceViewDesc m_desc;
};

class RenderTargetView final : public View {
public:
    static Result Create(DeviceCore& core, Resource& resource, const RenderTargetViewDesc* desc,
                         RenderTargetView** out);
    const RenderTargetViewDesc& GetDesc() const { return m_desc; }

private:
    RenderTargetView(DeviceCore& core, Resource& resource, const RenderTargetViewDesc& desc,
                     const SubresourceRange& range);
    RenderTargetViewDesc m_desc;
};

class DepthStencilView final : public View {
public:
    static Result Create(DeviceCore& core, Resource& resource, const DepthStencilViewDesc* desc,
                         DepthStencilView** out);
    const DepthStencilViewDesc& GetDesc() const { return m_desc; }

private:
    DepthStencilView(DeviceCore& core, Resource& resource, const DepthStencilViewDesc& desc,
                     const SubresourceRange& range);
    DepthStencilViewDesc m_desc;
};

class UnorderedAccessView final : public View {
public:
    static Result Create(DeviceCore& core, Resource& resource, const UnorderedAccessViewDesc* desc,
                         UnorderedAccessView** out);
    const UnorderedAccessViewDesc& GetDesc() const { return m_desc; }

private:
    UnorderedAccessView(DeviceCore& core, Resource& resource, const UnorderedAccessViewDesc& desc,
                        const SubresourceRange& range);
    UnorderedAccessViewDesc m_desc;
};

}  // namespace host::gpu
