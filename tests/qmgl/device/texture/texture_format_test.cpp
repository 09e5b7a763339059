#include "qmgl/device/texture/texture_format.h"

#include <gtest/gtest.h>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"

namespace {

using host::gpu::Call;
using host::gpu::Format;

TEST(TextureFormat, TableRowsAndSets)
{
    struct Case {
        int32_t index;
        Format resource;
        Format srgbView;
        Format linearTarget;
        uint32_t bits;
        bool block;
        bool depth;
    } cases[] = {
        {0, Format::R8G8B8A8Typeless, Format::R8G8B8A8UnormSrgb, Format::R8G8B8A8Unorm, 32, false, false},
        {5, Format::R24G8Typeless, Format::Unknown, Format::D24UnormS8Uint, 32, false, true},
        {6, Format::Bc1Typeless, Format::Bc1UnormSrgb, Format::Bc1Unorm, 4, true, false},
        {14, Format::Unknown, Format::Unknown, Format::Unknown, 0, false, false},
        {20, Format::R16Typeless, Format::Unknown, Format::D16Unorm, 16, false, true},
        {33, Format::B8G8R8X8Typeless, Format::B8G8R8X8UnormSrgb, Format::B8G8R8X8Unorm, 32, false, false},
        {78, Format::R32Typeless, Format::Unknown, Format::D32Float, 32, false, true},
        {94, Format::Bc6hTypeless, Format::Unknown, Format::Bc6hUf16, 8, true, false},
        {102, Format::Bc7Typeless, Format::Bc7UnormSrgb, Format::Bc7Unorm, 8, true, false},
        {108, Format::R32G8X24Typeless, Format::Unknown, Format::D32FloatS8X24Uint, 64, false, true},
        {120, Format::R11G11B10Float, Format::Unknown, Format::R11G11B10Float, 32, false, false},
        {121, Format::Unknown, Format::Unknown, Format::Unknown, 0, false, true},
        {124, Format::Unknown, Format::Unknown, Format::Unknown, 0, true, false},
        {125, Format::Unknown, Format::Unknown, Format::Unknown, 0, false, false},
        {-1, Format::Unknown, Format::Unknown, Format::Unknown, 0, false, false},
    };
    for (const Case& item : cases) {
        const qmgl::S_ENGINE_FORMAT_ROW& row = qmgl::GetEngineFormatRow(item.index);
        EXPECT_EQ(row.resource, item.resource) << item.index;
        EXPECT_EQ(row.srgbView, item.srgbView) << item.index;
        EXPECT_EQ(row.linearTarget, item.linearTarget) << item.index;
        EXPECT_EQ(row.bits, item.bits) << item.index;
        EXPECT_EQ(qmgl::IsBlockCompressedFormat(item.index), item.block) << item.index;
        EXPECT_EQ(qmgl::IsDepthFormat(item.index), item.depth) << item.index;
    }
    // Every supported row names formats the device knows.
    int32_t supported = 0;
    for (int32_t index = 0; index < qmgl::kEngineFormatCount; ++index) {
        const qmgl::S_ENGINE_FORMAT_ROW& row = qmgl::GetEngineFormatRow(index);
        if (row.resource == Format::Unknown)
            continue;
        ++supported;
        EXPECT_TRUE(host::gpu::IsSupportedFormat(row.resource)) << index;
        EXPECT_TRUE(host::gpu::IsSupportedFormat(row.linearView)) << index;
        EXPECT_TRUE(host::gpu::IsSupportedFormat(row.linearTarget)) << index;
    }
    EXPECT_EQ(supported, 69);
    EXPECT_EQ(qmgl::GetStencilViewFormat(19), Format::X24TypelessG8Uint);
    EXPECT_EQ(qmgl::GetStencilViewFormat(109), Format::X32TypelessG8X24Uint);
    EXPECT_EQ(qmgl::GetStencilViewFormat(78), Format::Unknown);
}

TEST(TextureFormat, DefaultHooks)
{
    qmgl::S_TEXTURE_FORMATS formats{};
    EXPECT_EQ(qmgl::DefaultFormatHook(&formats, 1, nullptr), 0);
    EXPECT_EQ(formats.resource, Format::B8G8R8A8Typeless);
    EXPECT_EQ(formats.srgbTarget, Format::B8G8R8A8UnormSrgb);
    EXPECT_EQ(formats.unorderedView, Format::B8G8R8A8Unorm);

    struct Case {
        const char* name;
        int32_t kind;
        int32_t format;
        uint8_t policy0;
        uint8_t policy1;
        uint8_t expected;
    } cases[] = {
        {"2D depth", 0, 5, 0, 1, 1},     {"array depth", 3, 78, 0, 1, 1}, {"colour", 0, 0, 0, 1, 0},
        {"cube depth", 1, 5, 0, 1, 0},   {"byte 0 set", 0, 5, 1, 1, 0},   {"byte 1 clear", 0, 5, 0, 0, 0},
    };
    for (const Case& item : cases) {
        qmgl::S_TARGET_DESC desc{item.kind, 8, 8, 1, 1, item.format, 0, 0, 0, item.policy0, item.policy1, 0};
        uint8_t flag = 0;
        EXPECT_EQ(qmgl::DefaultTargetPolicyHook(&flag, &desc, nullptr), 0) << item.name;
        EXPECT_EQ(flag, item.expected) << item.name;
    }
}

TEST(TextureFormat, DeviceQueriesAndHookSetters)
{
    devicetest::DeviceRig rig;
    const uint64_t queries = rig.DeviceCalls(Call::CheckFormatSupport);
    // Cubes are never multisampled: no question to the device.
    EXPECT_FALSE(rig.device->IsFormatSupported(1, 0, 1, false));
    EXPECT_FALSE(rig.device->IsFormatSupported(5, 0, 0, false));
    EXPECT_EQ(rig.DeviceCalls(Call::CheckFormatSupport), queries);
    EXPECT_TRUE(rig.device->IsFormatSupported(0, 0, 0, true));
    EXPECT_TRUE(rig.device->IsFormatUsable(2, 4));
    EXPECT_FALSE(rig.device->IsFormatUsable(0, 14));
    EXPECT_TRUE(rig.device->IsMultisampleSupported(0, 0, true));
    EXPECT_FALSE(rig.device->IsMultisampleSupported(2, 0, true));
    EXPECT_TRUE(rig.device->IsIndexFormatSupported(1));
    EXPECT_TRUE(rig.device->IsIndexFormatSupported(2));
    EXPECT_FALSE(rig.device->IsIndexFormatSupported(3));
    EXPECT_TRUE(rig.device->IsVertexElementTypeSupported(0));
    EXPECT_FALSE(rig.device->IsVertexElementTypeSupported(-1));

    int user = 0;
    auto policy = [](uint8_t* flag, const qmgl::S_TARGET_DESC*, void*) {
        *flag = 0;
        return 0;
    };
    rig.device->SetTargetPolicyHook(policy, &user);
    qmgl::TargetPolicyHook hook = nullptr;
    void* hookUser = nullptr;
    rig.device->GetTargetPolicyHook(&hook, &hookUser);
    EXPECT_EQ(hookUser, &user);
    // Without a copy the depth target's views are made on the target itself.
    qmgl::CTexture* target = rig.device->CreateRenderTarget(8, 8, 1, 5, 0, false);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetCopyTexture(), nullptr);
    target->ReleaseReference();
    rig.device->SetTargetPolicyHook(nullptr, &user);
    rig.device->GetTargetPolicyHook(&hook, &hookUser);
    EXPECT_EQ(hook, &qmgl::DefaultTargetPolicyHook);
    EXPECT_EQ(hookUser, nullptr);
    rig.device->SetFormatHook(nullptr, &user);
    EXPECT_EQ(rig.device->Hooks().format, &qmgl::DefaultFormatHook);
    rig.device->SetTextureCreateHook(nullptr, nullptr);
    rig.device->ResetHooks();
    EXPECT_EQ(rig.device->Hooks().textureCreation, &qmgl::DefaultTextureCreationHook);
}

}  // namespace

namespace {

TEST(TextureFormat, ProbingTheHooks)
{
    devicetest::DeviceRig rig;
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    EXPECT_TRUE(rig.device->ProbeTextureHooks(0, 9));
    // A typeless family member views another; an unrelated format cannot.
    EXPECT_FALSE(rig.device->ProbeTextureHooks(0, 2));
    EXPECT_FALSE(rig.device->ProbeTextureHooks(14, 0));
    rig.hostDevice->Failures().Inject(Call::CreateTexture2D, host::gpu::kErrorOutOfMemory);
    EXPECT_FALSE(rig.device->ProbeTextureHooks(0, 0));
    EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore);
    EXPECT_EQ(rig.errors.codes.size(), 2u);  // the refused view and the failed texture
}

}  // namespace
