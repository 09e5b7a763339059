// The layout shader package: "G2S_" files become layout shaders, other and
// broken files, and files without the checked pass, leave null slots.
#include "layout/resource/layout_shader_package.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "qmgl/scl/shader/layout_shader.h"
#include "qmgl/scl/shader/layout_shader_registry.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "support/shader/shader_file_writer.h"
#include "support/shader/shader_package_writer.h"

namespace {

using Package = Graphics::LayoutShaderPackageResource<qmgl::scl::CLayoutShader>;

std::vector<uint8_t> LayoutFile(uint32_t passes = 2)
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.passCount = passes;
    spec.passes.assign(passes, {0, 0});
    spec.contentVersion = 0x30303033;
    return testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
}

struct LayoutDestroyInPlace {
    void operator()(Package* package) const
    {
        package->~Package();
        ::operator delete(static_cast<void*>(package));
    }
};

struct LayoutShaderPackageRig {
    shadertest::ShaderRig rig;

    std::unique_ptr<Package, LayoutDestroyInPlace> Loaded(const std::vector<uint8_t>& bytes)
    {
        std::unique_ptr<Package, LayoutDestroyInPlace> package(
            ::new (::operator new(sizeof(Package))) Package("RES:/shader/LAYOUT/LAYOUT.gspk", &rig.allocator));
        Read(package.get(), bytes);
        return package;
    }
    // The package's file as the loader leaves it once read whole.
    void Read(Package* package, const std::vector<uint8_t>& bytes)
    {
        auto* image = static_cast<uint8_t*>(rig.allocator.AllocateAligned(bytes.size() + 1, 16, &qmgl::kShaderTag));
        std::memcpy(image, bytes.data(), bytes.size());
        package->image = image;
        package->imageAllocator = &rig.allocator;
        package->size = bytes.size();
        package->readResult.store(System::kFileReadComplete);
    }
};

TEST(LayoutShaderPackage, ShaderFilesBecomeLayoutShadersOthersLeaveNullSlots)
{
    LayoutShaderPackageRig rig;
    std::vector<uint8_t> notShader = LayoutFile();
    notShader[0] ^= 0xFF;
    auto package = rig.Loaded(testsupport::WriteShaderPackage({{LayoutFile(), notShader, {}, LayoutFile(1)}}));
    package->Build(rig.rig.Device());
    ASSERT_EQ(package->GetShaderCount(), 4u);
    ASSERT_NE(package->GetLayoutShader(0), nullptr);
    EXPECT_EQ(package->GetLayoutShader(0)->GetPassCount(), 2);
    EXPECT_EQ(package->GetShader(1), nullptr);  // not a shader file
    EXPECT_EQ(package->GetShader(2), nullptr);  // absent
    EXPECT_EQ(package->GetShader(3), nullptr);  // no pass 1
    EXPECT_EQ(package->image, nullptr);         // freed once built
}

// The set-up binds the package: every shader is registered with the device
// it was built on, the first as the device's default; a rebuild replaces
// the registrations and the package's end takes them back.
TEST(LayoutShaderPackage, SetUpRegistersEveryShaderWithItsDeviceUntilThePackageGoes)
{
    LayoutShaderPackageRig rig;
    qmgl::CGraphicsDevice* device = rig.rig.Device();
    std::vector<uint8_t> notShader = LayoutFile();
    notShader[0] ^= 0xFF;
    auto package = rig.Loaded(testsupport::WriteShaderPackage({{notShader, LayoutFile(), LayoutFile()}}));
    package->SetDevice(device);
    package->Parse(nullptr);
    ASSERT_NE(package->GetLayoutShader(1), nullptr);
    EXPECT_EQ(qmgl::scl::GetRegisteredLayoutShaderCount(device), 2u);
    EXPECT_EQ(qmgl::scl::GetDefaultLayoutShader(device), package->GetLayoutShader(1)) << "the first shader";
    EXPECT_EQ(package->GetLayoutShader(1)->GetReferenceCount(), 2) << "the package's and the registration's";

    rig.Read(package.get(), testsupport::WriteShaderPackage({{LayoutFile()}}));
    package->Parse(nullptr);
    EXPECT_EQ(qmgl::scl::GetRegisteredLayoutShaderCount(device), 1u);
    EXPECT_EQ(qmgl::scl::GetDefaultLayoutShader(device), package->GetLayoutShader(0));

    package.reset();
    EXPECT_EQ(qmgl::scl::GetRegisteredLayoutShaderCount(device), 0u);
    EXPECT_EQ(qmgl::scl::GetDefaultLayoutShader(device), nullptr);
}

}  // namespace
