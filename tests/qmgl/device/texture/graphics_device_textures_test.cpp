#include <gtest/gtest.h>

#include <cstring>

#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/creation_failure_check.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"

namespace {

using namespace host::gpu;
using qmgl::kVideoMemoryDynamicTextures;
using qmgl::kVideoMemoryStaticTextures;

int64_t GraphicsDeviceTexturesCounter(devicetest::DeviceRig& rig, qmgl::VideoMemoryCounter counter)
{
    return rig.device->GetVideoMemory(counter);
}

TEST(DeviceTextures, PlainTexturesCountByAccess)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* fixed = rig.device->CreateTexture2D(256, 256, 9, 0, 0);
    ASSERT_NE(fixed, nullptr);
    // 256x256 of 32 bits with 9 mips.
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryStaticTextures), 349524);
    EXPECT_EQ(fixed->Record().Kind(), qmgl::kTextureKind2D);
    EXPECT_EQ(fixed->Record().MipCount(), 9u);
    EXPECT_EQ(fixed->Record().sampler0, 0x9415);
    EXPECT_EQ(fixed->Record().sampler1, 0x0030);
    EXPECT_EQ(fixed->Record().alternateFormat, qmgl::kNoAlternateFormat);
    ASSERT_NE(fixed->Record().shaderView, nullptr);
    ASSERT_NE(fixed->Record().srgbView, nullptr);
    EXPECT_EQ(fixed->Record().shaderView->GetFormat(), Format::R8G8B8A8Unorm);
    EXPECT_EQ(fixed->Record().srgbView->GetFormat(), Format::R8G8B8A8UnormSrgb);
    EXPECT_EQ(fixed->Record().resource->GetFormat(), Format::R8G8B8A8Typeless);

    qmgl::CTexture* writable = rig.device->CreateTexture2D(4, 1, 3, 0, 1);
    ASSERT_NE(writable, nullptr);
    EXPECT_EQ(writable->Record().resource->GetUsage(), Usage::Dynamic);
    // Mips of 4x1, 2x1 and 1x1.
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryDynamicTextures), (4 + 2 + 1) * 4);

    qmgl::CTexture* array = rig.device->CreateTexture2DArray(8, 8, 3, 1, 16, 0);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->Record().Kind(), qmgl::kTextureKind2DArray);
    EXPECT_EQ(array->Record().count, 3);
    EXPECT_EQ(array->Record().shaderView->GetViewDimension(), ViewDimension::Texture2DArray);
    EXPECT_EQ(array->Record().sampler0, 0x1415);

    fixed->ReleaseReference();
    writable->ReleaseReference();
    array->ReleaseReference();
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryStaticTextures), 0);
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryDynamicTextures), 0);
}

TEST(DeviceTextures, UnsupportedFormatsAndShapesCreateNothing)
{
    devicetest::DeviceRig rig;
    const uint64_t before = rig.DeviceCalls(Call::CreateTexture2D);
    EXPECT_EQ(rig.device->CreateTexture2D(16, 16, 1, 14, 0), nullptr);
    EXPECT_EQ(rig.device->CreateTexture2D(16, 16, 1, 125, 0), nullptr);
    EXPECT_EQ(rig.device->CreateTexture2D(16385, 16, 1, 0, 0), nullptr);
    EXPECT_EQ(rig.device->CreateTexture2D(16, 16, 0, 0, 0), nullptr);
    EXPECT_EQ(rig.device->CreateTexture2DArray(16, 16, 2049, 1, 0, 0), nullptr);
    EXPECT_EQ(rig.device->CreateCubeTextureEx(16, 342, 1, 0, 0), nullptr);
    EXPECT_EQ(rig.device->CreateRenderTarget(16, 16, 1, 30, 0, false), nullptr);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateTexture2D), before);
    EXPECT_TRUE(rig.errors.codes.empty());
}

TEST(DeviceTextures, CubesAndCubeArrays)
{
    devicetest::DeviceRig rig;
    qmgl::CCubeTexture* cube = rig.device->CreateCubeTextureEx(64, 0, 1, 0, 0);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->Record().Kind(), qmgl::kTextureKindCube);
    EXPECT_EQ(cube->Record().resource->GetArraySize(), 6u);
    EXPECT_TRUE(cube->Record().resource->IsCube());
    EXPECT_EQ(cube->Record().shaderView->GetViewDimension(), ViewDimension::TextureCube);
    // A 64x64 cube with one mip of a 32-bit format.
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryStaticTextures), 98304);

    qmgl::CCubeTexture* cubes = rig.device->CreateCubeTextureEx(8, 2, 2, 0, 1);
    ASSERT_NE(cubes, nullptr);
    EXPECT_EQ(cubes->Record().Kind(), qmgl::kTextureKindCubeArray);
    EXPECT_EQ(cubes->Record().count, 2);
    EXPECT_EQ(cubes->Record().resource->GetArraySize(), 12u);
    EXPECT_EQ(cubes->Record().shaderView->GetViewDimension(), ViewDimension::TextureCubeArray);
    EXPECT_EQ(cubes->Record().shaderView->GetDesc().arraySize, 2u);
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryDynamicTextures), 2 * 6 * (64 + 16) * 4);
    cube->ReleaseReference();
    cubes->ReleaseReference();
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryStaticTextures), 0);
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryDynamicTextures), 0);
}

TEST(DeviceTextures, VolumeUnorderedViewsHalveTheirDepth)
{
    devicetest::DeviceRig rig;
    qmgl::CVolumeTexture* volume = rig.device->CreateVolumeTextureEx(8, 8, 8, 4, 0, 0, true);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->Record().Kind(), qmgl::kTextureKindVolume);
    ASSERT_EQ(volume->GetUnorderedViewCount(), 4u);
    const uint32_t depths[4] = {8, 4, 2, 1};
    for (uint32_t mip = 0; mip < 4; ++mip) {
        ASSERT_NE(volume->GetUnorderedView(mip), nullptr) << mip;
        EXPECT_EQ(volume->GetUnorderedView(mip)->GetDesc().arraySize, depths[mip]) << mip;
        EXPECT_EQ(volume->GetUnorderedView(mip)->GetDesc().mipSlice, mip) << mip;
    }
    EXPECT_EQ(volume->Record().unorderedView, volume->GetUnorderedView(0));
    // Unordered views count as dynamic: 8^3 + 4^3 + 2^3 + 1 texels of 4 bytes.
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryDynamicTextures), (512 + 64 + 8 + 1) * 4);
    volume->ReleaseReference();
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryDynamicTextures), 0);
}

TEST(DeviceTextures, DepthTargetGetsCopyStencilViewsAndCountsTwice)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* target = rig.device->CreateRenderTarget(64, 32, 2, 5, 0, false);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->GetCopyTexture(), nullptr);
    // Shader views read the copy; the target views write the depth resource.
    EXPECT_EQ(target->Record().resource, target->GetCopyTexture());
    ASSERT_EQ(target->GetRenderTargetCount(), 2u);
    for (uint32_t mip = 0; mip < 2; ++mip) {
        qmgl::CRenderTarget* surface = target->GetRenderTarget(mip);
        ASSERT_NE(surface, nullptr);
        EXPECT_NE(surface->GetTexture(), target->GetCopyTexture());
        EXPECT_EQ(surface->GetTargetView()->GetFormat(), Format::D24UnormS8Uint);
        EXPECT_EQ(surface->GetWidth(), 64 >> mip);
        EXPECT_EQ(surface->GetHeight(), 32 >> mip);
        EXPECT_TRUE(surface->IsOwned());
    }
    EXPECT_EQ(rig.DeviceCalls(Call::CreateDepthStencilView), 2u);
    // A stencil view per mip besides the linear shader view.
    EXPECT_EQ(rig.DeviceCalls(Call::CreateShaderResourceView), 1u + 2u);
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryDynamicTextures), 2 * (64 * 32 + 32 * 16) * 4);

    // A texture's own target survives a release that reaches 0.
    qmgl::CRenderTarget* first = target->GetRenderTarget(0);
    first->ReleaseReference();
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(target->GetRenderTarget(0), first);

    target->ReleaseReference();
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryDynamicTextures), 0);
}

TEST(DeviceTextures, SrgbColourTargetAndPerSliceTargets)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* target = rig.device->CreateRenderTarget(16, 16, 1, 0, 0, true);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetCopyTexture(), nullptr);
    EXPECT_EQ(target->GetRenderTarget(0)->GetTargetView()->GetFormat(), Format::R8G8B8A8UnormSrgb);
    EXPECT_NE(target->Record().shaderView, nullptr);
    EXPECT_NE(target->Record().srgbView, nullptr);
    EXPECT_TRUE(target->Record().IsSrgb());
    target->ReleaseReference();

    qmgl::CTexture* slices = rig.device->CreateRenderTargetArray(8, 8, 3, 2, 0, 0, false, true);
    ASSERT_NE(slices, nullptr);
    // Two whole-array targets, then slice-major, mip-minor single-slice ones.
    ASSERT_EQ(slices->GetRenderTargetCount(), 2u * 4u);
    EXPECT_EQ(slices->GetRenderTarget(0)->GetTargetView()->Range().sliceCount, 3u);
    qmgl::CRenderTarget* sliceTwoMipOne = slices->GetRenderTarget(2 + 2 * 2 + 1);
    EXPECT_EQ(sliceTwoMipOne->GetTargetView()->Range().firstSlice, 2u);
    EXPECT_EQ(sliceTwoMipOne->GetTargetView()->Range().sliceCount, 1u);
    EXPECT_EQ(sliceTwoMipOne->GetWidth(), 4);
    slices->ReleaseReference();
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryDynamicTextures), 0);
}

TEST(DeviceTextures, TargetOnlyIsCountedAndReleased)
{
    devicetest::DeviceRig rig;
    qmgl::CRenderTarget* target = rig.device->CreateTargetOnly(32, 16, 78, 0, false);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetTargetView()->GetFormat(), Format::D32Float);
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryDynamicTextures), 32 * 16 * 4);
    target->ReleaseReference();
    EXPECT_EQ(GraphicsDeviceTexturesCounter(rig, kVideoMemoryDynamicTextures), 0);
}

TEST(DeviceTextures, CubeFacesLockAndWriteBack)
{
    devicetest::DeviceRig rig;
    qmgl::CCubeTexture* cube = rig.device->CreateCubeTextureEx(4, 0, 2, 0, 0);
    ASSERT_NE(cube, nullptr);
    uint32_t pitch = 0;
    uint8_t* bytes = cube->LockFace(0, 0, 3, 3, &pitch);
    ASSERT_NE(bytes, nullptr);
    // Mode 3 never reads the old contents.
    EXPECT_EQ(rig.Calls(Call::CopySubresourceRegion), 0u);
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t byte = 0; byte < 16; ++byte)
            bytes[row * pitch + byte] = static_cast<uint8_t>(row * 16 + byte);
    cube->UnlockFace(0, 0, 3);
    EXPECT_EQ(rig.Calls(Call::CopySubresourceRegion), 1u);
    // Face 3 of mip 0 is subresource 0 + 2 * 3.
    Resource* resource = cube->Record().resource;
    const SubresourceLayout* layout = resource->GetLayout(6);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(resource->GetSubresourceData(6)[2 * layout->rowPitch + 5], 2 * 16 + 5);

    const uint8_t* read = cube->LockFace(0, 0, 3, 0, &pitch);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[3 * pitch + 15], 3 * 16 + 15);
    cube->UnlockFace(0, 0, 3);
    // Read locks copy in but never back.
    EXPECT_EQ(rig.Calls(Call::CopySubresourceRegion), 2u);
    cube->UnlockFace(0, 0, 3);
    cube->UnlockFace(1, 0, 0);
    EXPECT_EQ(rig.Calls(Call::CopySubresourceRegion), 2u);
    EXPECT_EQ(cube->LockFace(2, 0, 0, 1, &pitch), nullptr);
    cube->ReleaseReference();
}

TEST(DeviceTextures, VolumeMipLockStartsAtTheBox)
{
    devicetest::DeviceRig rig;
    qmgl::CVolumeTexture* volume = rig.device->CreateVolumeTexture(4, 4, 4, 2, 0, 0);
    ASSERT_NE(volume, nullptr);
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
    Box box;
    box.left = 1;
    box.top = 1;
    box.front = 1;
    uint8_t* at = volume->LockMip(1, 2, &box, &rowPitch, &depthPitch);
    ASSERT_NE(at, nullptr);
    at[0] = 0xAB;
    volume->UnlockMip(1);
    Resource* resource = volume->Record().resource;
    const SubresourceLayout* layout = resource->GetLayout(1);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(resource->GetSubresourceData(1)[layout->depthPitch + layout->rowPitch + 4], 0xAB);
    volume->ReleaseReference();
}

TEST(DeviceTextures, SelectingAndRestrictingViews)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* texture = rig.device->CreateTexture2D(16, 16, 5, 0, 0);
    ASSERT_NE(texture, nullptr);
    const uint64_t views = rig.DeviceCalls(Call::CreateShaderResourceView);
    texture->SelectShaderView(0);
    EXPECT_FALSE(texture->Record().IsSrgb());
    texture->SelectShaderView(1);
    EXPECT_TRUE(texture->Record().IsSrgb());
    // Both views were made with the texture.
    EXPECT_EQ(rig.DeviceCalls(Call::CreateShaderResourceView), views);

    ASSERT_TRUE(texture->RestrictViewsToMips(1, 3));
    EXPECT_EQ(texture->Record().shaderView->GetDesc().mostDetailedMip, 1u);
    EXPECT_EQ(texture->Record().shaderView->GetDesc().mipLevels, 3u);
    EXPECT_EQ(texture->Record().srgbView->GetDesc().mipLevels, 3u);
    rig.hostDevice->Failures().Inject(Call::CreateShaderResourceView, kErrorOutOfMemory, 1);
    host::gpu::ShaderResourceView* kept = texture->Record().shaderView;
    EXPECT_FALSE(texture->RestrictViewsToMips(0, 0));
    EXPECT_EQ(texture->Record().shaderView, kept);
    texture->ReleaseReference();
}

TEST(DeviceTextures, ViewsMadeOnDemandWithoutTheViewFlag)
{
    devicetest::DeviceRig rig;
    // The parameters are copied at creation; this device makes only the linear view.
    const_cast<qmgl::S_GRAPHICS_DEVICE_PARAM&>(rig.device->GetCreationParams()).viewFlags = 0;
    qmgl::CTexture* texture = rig.device->CreateTexture2D(16, 16, 1, 0, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Record().srgbView, nullptr);
    texture->SelectShaderView(1);
    ASSERT_NE(texture->Record().srgbView, nullptr);
    EXPECT_EQ(texture->Record().srgbView->GetFormat(), Format::R8G8B8A8UnormSrgb);
    texture->ReleaseReference();
}

TEST(DeviceTextures, EachFailingCreationCallReportsAndLeaksNothing)
{
    const devicetest::CreationFailureCase cases[] = {
        {"2D resource", Call::CreateTexture2D, 0,
         [](qmgl::CGraphicsDevice* d) { return d->CreateTexture2D(8, 8, 1, 0, 0) != nullptr; }},
        {"2D view", Call::CreateShaderResourceView, 0,
         [](qmgl::CGraphicsDevice* d) { return d->CreateTexture2D(8, 8, 1, 0, 0) != nullptr; }},
        {"2D unordered mip 1", Call::CreateUnorderedAccessView, 1,
         [](qmgl::CGraphicsDevice* d) { return d->CreateTexture2DEx(8, 8, 2, 0, 0, true, 0) != nullptr; }},
        {"volume resource", Call::CreateTexture3D, 0,
         [](qmgl::CGraphicsDevice* d) { return d->CreateVolumeTexture(4, 4, 4, 1, 0, 0) != nullptr; }},
        {"volume unordered", Call::CreateUnorderedAccessView, 2,
         [](qmgl::CGraphicsDevice* d) { return d->CreateVolumeTextureEx(4, 4, 4, 3, 0, 0, true) != nullptr; }},
        {"cube view", Call::CreateShaderResourceView, 0,
         [](qmgl::CGraphicsDevice* d) { return d->CreateCubeTexture(8, 1, 0, 0) != nullptr; }},
        {"target resource", Call::CreateTexture2D, 0,
         [](qmgl::CGraphicsDevice* d) { return d->CreateRenderTarget(8, 8, 1, 0, 0, false) != nullptr; }},
        {"depth copy", Call::CreateTexture2D, 1,
         [](qmgl::CGraphicsDevice* d) { return d->CreateRenderTarget(8, 8, 1, 5, 0, false) != nullptr; }},
        {"target view mip 1", Call::CreateRenderTargetView, 1,
         [](qmgl::CGraphicsDevice* d) { return d->CreateRenderTarget(8, 8, 2, 0, 0, false) != nullptr; }},
        {"stencil view", Call::CreateShaderResourceView, 1,
         [](qmgl::CGraphicsDevice* d) { return d->CreateRenderTarget(8, 8, 1, 5, 0, false) != nullptr; }},
        {"target only view", Call::CreateDepthStencilView, 0,
         [](qmgl::CGraphicsDevice* d) { return d->CreateTargetOnly(8, 8, 78, 0, false) != nullptr; }},
    };
    devicetest::ExpectFailuresLeaveNothing(cases);
}

TEST(DeviceTextures, AttributeRecordLookupStopsAtTheLastRecord)
{
    // {id 8, 2 words, not last}, {id 3, 1 word, last}, {id 5 after the end}.
    uint8_t records[] = {8, 0, 2, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 1, 1, 7, 0, 0, 0, 5, 0, 0, 0};
    qmgl::S_TEXTURE record{};
    record.attributes = records;
    uint32_t bytes = 99;
    const uint8_t* payload = qmgl::FindTextureAttributeRecord(record, 3, &bytes);
    ASSERT_EQ(payload, records + 16);
    EXPECT_EQ(bytes, 4u);
    EXPECT_EQ(qmgl::FindTextureAttributeRecord(record, 8, &bytes), records + 4);
    EXPECT_EQ(bytes, 8u);
    EXPECT_EQ(qmgl::FindTextureAttributeRecord(record, 5, &bytes), nullptr);
    EXPECT_EQ(bytes, 0u);
    record.attributes = nullptr;
    EXPECT_EQ(qmgl::FindTextureAttributeRecord(record, 8, nullptr), nullptr);
}

}  // namespace

namespace {

TEST(DeviceTextures, CubeTargetsPerFaceThenPerCube)
{
    devicetest::DeviceRig rig;
    qmgl::CCubeTexture* cubes = rig.device->CreateCubeRenderTargetEx(8, 2, 2, 0, 0, false);
    ASSERT_NE(cubes, nullptr);
    EXPECT_EQ(cubes->Record().Kind(), qmgl::kTextureKindCubeArray);
    ASSERT_EQ(cubes->GetRenderTargetCount(), 2u * 7u * 2u);
    // Cube 1, face 4, mip 1 is entry (6 + 4) * 2 + 1 and writes slice 10.
    qmgl::CRenderTarget* face = cubes->GetRenderTarget(21);
    EXPECT_EQ(face->GetTargetView()->Range().firstSlice, 10u);
    EXPECT_EQ(face->GetTargetView()->Range().sliceCount, 1u);
    EXPECT_EQ(face->GetWidth(), 4);
    // Then cube 1, mip 0 over all six faces.
    qmgl::CRenderTarget* whole = cubes->GetRenderTarget(24 + 2);
    EXPECT_EQ(whole->GetTargetView()->Range().firstSlice, 6u);
    EXPECT_EQ(whole->GetTargetView()->Range().sliceCount, 6u);
    EXPECT_EQ(rig.device->GetVideoMemory(qmgl::kVideoMemoryDynamicTextures), 2 * 6 * (64 + 16) * 4);
    cubes->ReleaseReference();
    EXPECT_EQ(rig.device->GetVideoMemory(qmgl::kVideoMemoryDynamicTextures), 0);
}

TEST(DeviceTextures, CubeTargetFailuresLeaveNothing)
{
    const devicetest::CreationFailureCase cases[] = {
        {"cube target view", Call::CreateRenderTargetView, 3,
         [](qmgl::CGraphicsDevice* d) { return d->CreateCubeRenderTarget(8, 1, 0, 0, false) != nullptr; }},
        {"cube sRGB view", Call::CreateShaderResourceView, 1,
         [](qmgl::CGraphicsDevice* d) { return d->CreateCubeRenderTarget(8, 1, 0, 0, true) != nullptr; }},
    };
    devicetest::ExpectFailuresLeaveNothing(cases);
}

}  // namespace

namespace {

TEST(DeviceTextures, CopiedViewsShareTheInterfaces)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* first = rig.device->CreateTexture2D(8, 8, 1, 0, 0);
    qmgl::CTexture* second = rig.device->CreateTexture2D(4, 4, 1, 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    // The second texture's own interfaces go; the first one's are shared.
    EXPECT_TRUE(qmgl::CopyTextureViews(&second->Record(), first->Record(), true, true));
    EXPECT_EQ(second->Record().resource, first->Record().resource);
    EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore - 3);
    first->ReleaseReference();
    EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore - 3);
    second->ReleaseReference();
    EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore - 6);
    qmgl::S_TEXTURE empty{};
    EXPECT_FALSE(qmgl::CopyTextureViews(&empty, qmgl::S_TEXTURE{}, true, false));
}

}  // namespace
