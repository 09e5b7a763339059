// Pixel data of texture files: skipping dropped levels, reading the images in
// place and creating the immutable resources and their shader views.
#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/texture/g1t_reader.h"
#include "qmgl/device/texture/g1t_texture_parse.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture_format.h"

namespace qmgl::g1t {
namespace {

using namespace host::gpu;

IMemoryAllocator* TextureDataAllocator(CGraphicsDevice* device)
{
    IMemoryAllocator* allocator = device->GetCreationParams().textureDataAllocator;
    return allocator != nullptr ? allocator : device->GetDeviceAllocator();
}

}  // namespace

bool SkipDroppedLevels(CByteArrayInputStream* stream, const Shape& shape)
{
    for (uint32_t level = 0; level < shape.dropped; ++level) {
        const uint64_t images = shape.kind == kTextureKindVolume ? Level(shape.fileDepth, level) : shape.facesPerLevel;
        const uint64_t bytes =
            G1TImageBytes(shape.format, Level(shape.fileWidth, level), Level(shape.fileHeight, level)) * images;
        if (!SkipExact(stream, bytes))
            return false;
    }
    return true;
}

SubresourceData* AllocateEntries(CGraphicsDevice* device, const Shape& shape)
{
    const uint64_t count = uint64_t{shape.mips} * shape.facesPerLevel;
    return static_cast<SubresourceData*>(
        TextureDataAllocator(device)->AllocateCleared(count * sizeof(SubresourceData), &kDeviceTag));
}

void FreeEntries(CGraphicsDevice* device, SubresourceData* entries)
{
    if (entries != nullptr)
        TextureDataAllocator(device)->Free(entries);
}

bool ReadImages(CByteArrayInputStream* stream, const Shape& shape, SubresourceData* entries, uint32_t firstSlice,
                uint32_t faces)
{
    // Images are used in place: the stream's bytes become the initial data.
    for (uint32_t level = 0; level < shape.mips; ++level) {
        const uint64_t width = Level(shape.width, level);
        const uint64_t height = Level(shape.height, level);
        const uint64_t imageBytes = G1TImageBytes(shape.format, width, height);
        const uint64_t depth = shape.kind == kTextureKindVolume ? Level(shape.depth, level) : 1;
        for (uint32_t face = 0; face < faces; ++face) {
            const uint8_t* image = stream->ReadBytes(imageBytes * depth);
            if (image == nullptr)
                return false;
            SubresourceData& entry = entries[level + uint64_t{firstSlice + face} * shape.mips];
            entry.data = image;
            entry.rowPitch = static_cast<uint32_t>(G1TRowBytes(shape.format, width));
            entry.slicePitch = static_cast<uint32_t>(imageBytes);
        }
    }
    return true;
}

bool CreateFromImages(CGraphicsDevice* device, const Shape& shape, const SubresourceData* entries,
                      S_TEXTURE* record)
{
    const int32_t format = shape.format;
    if (!IsEngineFormatSupported(format) || device->GetHostDevice() == nullptr)
        return false;
    const bool bothViews = (device->GetCreationParams().viewFlags & 1u) != 0;
    const bool wantLinear = bothViews || !shape.srgb;
    const bool wantSrgb = bothViews || shape.srgb;
    S_TEXTURE_FORMATS formats{};
    device->Hooks().format(&formats, format, device->Hooks().formatUser);
    S_TEXTURE made = *record;
    made.resource = nullptr;
    made.shaderView = nullptr;
    made.srgbView = nullptr;
    made.alternateView = nullptr;
    made.unorderedView = nullptr;
    if (shape.kind == kTextureKindVolume) {
        Texture3DDesc desc;
        desc.width = shape.width;
        desc.height = shape.height;
        desc.depth = shape.depth;
        desc.mipLevels = shape.mips;
        desc.format = GetEngineFormatRow(format).resource;
        desc.usage = Usage::Immutable;
        desc.bindFlags = kBindShaderResource;
        Texture3D* texture = nullptr;
        const Result result = device->GetHostDevice()->CreateTexture3D(desc, entries, &texture);
        if (result < 0) {
            device->ReportError(result);
            return false;
        }
        made.resource = texture;
        if (wantLinear)
            made.shaderView = device->CreateVolumeShaderView(texture, format, false, shape.mips);
        if (wantSrgb)
            made.srgbView = device->CreateVolumeShaderView(texture, format, true, shape.mips);
    } else {
        const bool cube = shape.kind == kTextureKindCube || shape.kind == kTextureKindCubeArray;
        Texture2DDesc desc;
        desc.width = shape.width;
        desc.height = shape.height;
        desc.mipLevels = shape.mips;
        desc.arraySize = shape.facesPerLevel;
        desc.format = formats.resource;
        desc.sampleDesc.quality = device->GetMultisampleQuality(0);
        desc.usage = Usage::Immutable;
        desc.bindFlags = kBindShaderResource;
        desc.miscFlags = cube ? kMiscTextureCube : 0u;
        made.resource = device->CreateTexture2DResource(desc, entries);
        if (made.resource == nullptr)
            return false;
        const bool array = shape.kind == kTextureKind2DArray || shape.kind == kTextureKindCubeArray;
        if (cube) {
            if (wantLinear)
                made.shaderView = device->CreateCubeShaderView(made.resource, format, false, shape.mips, array);
            if (wantSrgb)
                made.srgbView = device->CreateCubeShaderView(made.resource, format, true, shape.mips, array);
        } else {
            if (wantLinear)
                made.shaderView = device->CreateShaderView(made.resource, formats.linearView, 0, shape.mips, array);
            if (wantSrgb)
                made.srgbView = device->CreateShaderView(made.resource, formats.srgbView, 0, shape.mips, array);
        }
    }
    // The linear view is needed when asked for; the sRGB one only for sRGB textures.
    if ((wantLinear && made.shaderView == nullptr) || (shape.srgb && made.srgbView == nullptr)) {
        ReleaseTextureViews(&made);
        return false;
    }
    ReleaseTextureViews(record);
    *record = made;
    return true;
}

}  // namespace qmgl::g1t
