#include <gtest/gtest.h>

#include <cstring>

#include "host/gpu/resource/resource.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"

namespace {

using namespace host::gpu;

TEST(TextureLocks, WritesReachTheirSubresourceAndReadsDoNot)
{
    devicetest::DeviceRig rig;
    // 8x8, two slices of four mips, RGBA8.
    qmgl::CTexture* texture = rig.device->CreateTexture2DArray(8, 8, 2, 4, 0, 0);
    ASSERT_NE(texture, nullptr);
    uint8_t* bytes = nullptr;
    // Mip 3 of 8x8 is 1x1: the staging copy is one texel of 4 bytes.
    const uint32_t pitch = texture->LockSubresource(&bytes, 1, 3, 1);
    ASSERT_NE(bytes, nullptr);
    EXPECT_GE(pitch, 4u);
    std::memset(bytes, 0x5A, 4);
    texture->UnlockSubresource(1, 3);
    // Read back through a read lock: the texel arrived, and a scribble in
    // the read copy goes nowhere.
    ASSERT_NE(texture->LockSubresource(&bytes, 1, 3, 0), 0u);
    EXPECT_EQ(bytes[0], 0x5A);
    EXPECT_EQ(bytes[3], 0x5A);
    const uint64_t copies = rig.Calls(Call::CopySubresourceRegion);
    bytes[0] = 0x11;
    texture->UnlockSurface(3 + 4 * 1);
    EXPECT_EQ(rig.Calls(Call::CopySubresourceRegion), copies);
    ASSERT_NE(texture->LockSubresource(&bytes, 1, 3, 0), 0u);
    EXPECT_EQ(bytes[0], 0x5A);
    texture->UnlockSubresource(1, 3);
    // Slice 0 of the same mip is untouched.
    ASSERT_NE(texture->LockSurface(&bytes, 3, 0), 0u);
    EXPECT_EQ(bytes[0], 0);
    texture->UnlockSubresource(0, 3);
    texture->ReleaseReference();
}

TEST(TextureLocks, OutOfRangeAndRepeatedLocksAreRefused)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* texture = rig.device->CreateTexture2DArray(8, 8, 2, 4, 0, 0);
    ASSERT_NE(texture, nullptr);
    uint8_t* held = nullptr;
    ASSERT_NE(texture->LockSubresource(&held, 0, 0, 2), 0u);
    const uint64_t made = rig.DeviceCalls(Call::CreateTexture2D);
    struct Case {
        const char* name;
        uint32_t slice;
        uint32_t mip;
        int32_t mode;
    } cases[] = {
        {"mip 4 of 4", 0, 4, 1},     {"slice 2 of 2", 2, 0, 1}, {"slice far out", 0x40000000u, 1, 1},
        {"mode 4", 0, 1, 4},         {"mode -1", 0, 1, -1},     {"already locked", 0, 0, 1},
    };
    for (const Case& item : cases) {
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&held);
        EXPECT_EQ(texture->LockSubresource(&bytes, item.slice, item.mip, item.mode), 0u) << item.name;
        EXPECT_EQ(bytes, nullptr) << item.name;
    }
    EXPECT_EQ(rig.DeviceCalls(Call::CreateTexture2D), made);
    texture->UnlockSubresource(5, 9);  // outside: nothing happens
    texture->UnlockSurface(1000);
    texture->UnlockSubresource(0, 0);
    texture->ReleaseReference();
}

TEST(TextureLocks, DynamicDiscardMapsTheTextureItself)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* texture = rig.device->CreateTexture2D(4, 4, 1, 0, 1);
    ASSERT_NE(texture, nullptr);
    const uint64_t made = rig.DeviceCalls(Call::CreateTexture2D);
    uint8_t* bytes = nullptr;
    const uint32_t pitch = texture->LockSurface(&bytes, 0, 3);
    ASSERT_NE(bytes, nullptr);
    EXPECT_GE(pitch, 16u);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateTexture2D), made);
    uint8_t* again = nullptr;
    EXPECT_EQ(texture->LockSurface(&again, 0, 3), 0u);
    const uint64_t unmaps = rig.Calls(Call::Unmap);
    texture->UnlockSurface(0);
    EXPECT_EQ(rig.Calls(Call::Unmap), unmaps + 1);
    texture->UnlockSurface(0);
    EXPECT_EQ(rig.Calls(Call::Unmap), unmaps + 1);
    texture->ReleaseReference();
}

TEST(TextureLocks, VolumeBoxesAndCubeFacesStayInsideTheTexture)
{
    devicetest::DeviceRig rig;
    // 8x4x4 volume, two mips: mip 1 is 4x2x2.
    qmgl::CVolumeTexture* volume = rig.device->CreateVolumeTexture(8, 4, 4, 2, 0, 0);
    ASSERT_NE(volume, nullptr);
    struct Case {
        const char* name;
        host::gpu::Box box;
        bool locks;
    } cases[] = {
        {"origin of mip 1", {0, 0, 0, 4, 2, 2}, true},
        {"last texel", {3, 1, 1, 4, 2, 2}, true},
        {"left past the width", {4, 0, 0, 4, 1, 1}, false},
        {"top past the height", {0, 2, 0, 1, 3, 1}, false},
        {"front past the depth", {0, 0, 2, 1, 1, 3}, false},
    };
    for (const Case& item : cases) {
        uint32_t rows = 0;
        uint32_t slices = 0;
        uint8_t* bytes = volume->LockMip(1, 0, &item.box, &rows, &slices);
        EXPECT_EQ(bytes != nullptr, item.locks) << item.name;
        if (bytes != nullptr) {
            bytes[0] = 1;  // inside the mapping (the sanitizer would object otherwise)
            volume->UnlockMip(1);
        }
    }
    volume->ReleaseReference();

    qmgl::CCubeTexture* cube = rig.device->CreateCubeTexture(4, 1, 0, 0);
    ASSERT_NE(cube, nullptr);
    uint32_t pitch = 0;
    EXPECT_EQ(cube->LockFace(0, 0, 6, 1, &pitch), nullptr);
    EXPECT_EQ(cube->LockFace(1, 0, 0, 1, &pitch), nullptr);
    EXPECT_EQ(cube->LockFace(0, 1, 0, 1, &pitch), nullptr);
    uint8_t* face = cube->LockFace(0, 0, 5, 1, &pitch);
    ASSERT_NE(face, nullptr);
    cube->UnlockFace(0, 0, 5);
    cube->ReleaseReference();
}

TEST(TextureLocks, AWholeSubresourceWriteGoesInWithNoStagingCopy)
{
    devicetest::DeviceRig rig;
    // 4x2 RGBA8, one mip: two rows of 16 bytes.
    qmgl::CTexture* texture = rig.device->CreateTexture2D(4, 2, 1, 0, 0);
    ASSERT_NE(texture, nullptr);
    uint8_t rows[32];
    for (uint32_t i = 0; i < sizeof(rows); ++i)
        rows[i] = static_cast<uint8_t>(i + 1);
    const uint64_t made = rig.DeviceCalls(Call::CreateTexture2D);
    const uint64_t copies = rig.Calls(Call::CopySubresourceRegion);
    ASSERT_TRUE(texture->WriteSubresource(0, rows, 16));
    EXPECT_EQ(rig.DeviceCalls(Call::CreateTexture2D), made);
    EXPECT_EQ(rig.Calls(Call::CopySubresourceRegion), copies);
    uint8_t* bytes = nullptr;
    const uint32_t pitch = texture->LockSurface(&bytes, 0, 0);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, rows, 16), 0);
    EXPECT_EQ(std::memcmp(bytes + pitch, rows + 16, 16), 0);
    // Locked, out of range or without data: refused, the texture kept.
    const uint8_t zeros[32] = {};
    EXPECT_FALSE(texture->WriteSubresource(0, zeros, 16));
    texture->UnlockSurface(0);
    EXPECT_FALSE(texture->WriteSubresource(1, zeros, 16));
    EXPECT_FALSE(texture->WriteSubresource(0, nullptr, 16));
    ASSERT_NE(texture->LockSurface(&bytes, 0, 0), 0u);
    EXPECT_EQ(bytes[0], 1);
    texture->UnlockSurface(0);
    texture->ReleaseReference();

    // A dynamic texture is written by a discard lock instead.
    qmgl::CTexture* dynamic = rig.device->CreateTexture2D(4, 2, 1, 0, 1);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_FALSE(dynamic->WriteSubresource(0, rows, 16));
    dynamic->ReleaseReference();
}

}  // namespace
