// The layout shaders registered per device: the modes and their references,
// the default shader (the first one still registered), and the renderers a
// layout system without a draw shader of its own makes on that default.
#include "qmgl/scl/shader/layout_shader_registry.h"

#include <gtest/gtest.h>

#include "qmgl/scl/render/layout_list_renderer.h"
#include "qmgl/scl/shader/layout_shader.h"
#include "qmgl/scl/shader/layout_shader_drawer.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/shader/shader_test_rig.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CLayoutShader;
using qmgl::scl::GetDefaultLayoutShader;
using qmgl::scl::GetRegisteredLayoutShaderCount;
using qmgl::scl::RegisterLayoutShader;

struct RegistryRig {
    shadertest::ShaderRig rig;
    CLayoutShader* shaders[2] = {};

    RegistryRig()
    {
        EXPECT_NE(rig.Load(accessorytest::MinimalSpec()), nullptr);
        for (CLayoutShader*& shader : shaders)
            shader = rig.Make<CLayoutShader>(qmgl::scl::GetLayoutShaderParameterTable());
    }
    ~RegistryRig()
    {
        for (CLayoutShader* shader : shaders) {
            RegisterLayoutShader(rig.Device(), shader, qmgl::scl::kLayoutShaderUnregister);
            shader->ReleaseReference();
        }
    }
    qmgl::CGraphicsDevice* Device() { return rig.Device(); }
};

TEST(LayoutShaderRegistry, RegistrationsHoldOneReferenceAndTheFirstIsTheDefault)
{
    RegistryRig r;
    qmgl::CGraphicsDevice* device = r.Device();
    CLayoutShader* a = r.shaders[0];
    CLayoutShader* b = r.shaders[1];
    const int32_t before = a->GetReferenceCount();
    EXPECT_EQ(GetDefaultLayoutShader(device), nullptr);
    struct Case {
        const char* name;
        qmgl::CGraphicsDevice* device;
        CLayoutShader* shader;
        int32_t mode;
        bool accepted;
        uint32_t registered;
        CLayoutShader* expectedDefault;
        int32_t referencesOfA;  // beyond its own
    };
    const Case cases[] = {
        {"register b", device, b, 1, true, 1, b, 0},
        {"register a after b", device, a, 1, true, 2, b, 1},
        {"a again changes nothing", device, a, 1, true, 2, b, 1},
        {"unknown mode", device, a, 7, false, 2, b, 1},
        {"null shader", device, nullptr, 1, false, 2, b, 1},
        {"null device", nullptr, a, 1, false, 2, b, 1},
        {"unregister b: a moves up", device, b, 0, true, 1, a, 1},
        {"b is no longer registered", device, b, 0, false, 1, a, 1},
        {"unregister a", device, a, 0, true, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegisterLayoutShader(c.device, c.shader, c.mode), c.accepted);
        EXPECT_EQ(GetRegisteredLayoutShaderCount(device), c.registered);
        EXPECT_EQ(GetDefaultLayoutShader(device), c.expectedDefault);
        EXPECT_EQ(a->GetReferenceCount(), before + c.referencesOfA) << "one reference per registration";
    }
    EXPECT_EQ(a->GetReferenceCount(), before);
    EXPECT_EQ(b->GetReferenceCount(), before);
}

TEST(LayoutShaderRegistry, RenderersOfASystemWithoutADrawShaderTakeTheDevicesDefault)
{
    RegistryRig r;
    testsupport::RecordingAllocator heap;
    qmgl::scl::CLayoutSystem* system = qmgl::scl::CreateLayoutSystem(r.Device(), nullptr, &heap, 1);
    ASSERT_NE(system, nullptr);
    // Nothing registered yet: the renderer has no default shader.
    qmgl::scl::CLayoutListRenderer* without = system->CreateRenderer(1, nullptr);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->GetDefaultShader(), nullptr);

    ASSERT_TRUE(RegisterLayoutShader(r.Device(), r.shaders[0], qmgl::scl::kLayoutShaderRegister));
    ASSERT_TRUE(RegisterLayoutShader(r.Device(), r.shaders[1], qmgl::scl::kLayoutShaderRegister));
    qmgl::scl::CLayoutListRenderer* with = system->CreateRenderer(1, nullptr);
    ASSERT_NE(with, nullptr);
    const auto* drawer = dynamic_cast<const qmgl::scl::CLayoutShaderDrawer*>(with->GetDefaultShader());
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->GetShader(), r.shaders[0]);
    EXPECT_EQ(system->GetDrawShader(), with->GetDefaultShader()) << "later renderers share it";
    // Unregistering leaves the system's drawer with its own reference.
    ASSERT_TRUE(RegisterLayoutShader(r.Device(), r.shaders[0], qmgl::scl::kLayoutShaderUnregister));
    EXPECT_EQ(drawer->GetShader(), r.shaders[0]);
    without->ReleaseReference();
    with->ReleaseReference();
    system->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
