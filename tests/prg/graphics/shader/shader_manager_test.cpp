// The shader manager: 123 packages queued in slot order, a second creation
// cancelling the old jobs before their packages go, the HDR object's
// package choice and placement, and pipeline shaders only from packages
// whose set-up has finished.
#include "graphics/shader/shader_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "graphics/postfx/hdr_object.h"
#include "graphics/frame/render_frame.h"
#include "graphics/shader/shader_package_resource.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "support/arena_scope.h"
#include "support/shader/shader_file_writer.h"
#include "support/shader/shader_package_writer.h"
#include "system/resource/file/file_data.h"
#include "system/resource/resource_bases.h"
#include "system/resource/resource_loader.h"

namespace {

// Takes the manager's jobs; finishing them is the test's business.
class FakeSink final : public Graphics::ShaderJobSink {
public:
    struct Job {
        void* resource;
        const System::FileJobOperations* operations;
    };
    bool Queue(void* resource, const System::FileJobOperations* operations) override
    {
        queued.push_back({resource, operations});
        return true;
    }
    void Cancel(void* resource, const System::FileJobOperations*) override
    {
        // The package must still be alive: its slot's reference is the last.
        auto* package = static_cast<System::GraphicsResource*>(resource);
        EXPECT_EQ(package->GetReferenceCount(), 1);
        cancelled.push_back(resource);
    }
    std::vector<Job> queued;
    std::vector<void*> cancelled;
};

std::string PathOf(System::GraphicsResource* package)
{
    auto* file = dynamic_cast<System::FileData*>(package);
    return file != nullptr ? file->path : "";
}

struct ManagerRig {
    testsupport::ArenaScope arenas;
    FakeSink sink;
    ManagerRig() { Graphics::CreateShaderManager(&sink); }
    ~ManagerRig() { Graphics::DestroyShaderManager(); }
};

TEST(ShaderManager, QueuesEveryPackageInSlotOrder)
{
    ManagerRig r;
    uint32_t count = 0;
    const Graphics::ShaderSlotRow* table = Graphics::GetShaderSlotTable(&count);
    ASSERT_EQ(count, 123u);
    ASSERT_EQ(r.sink.queued.size(), 123u);
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        System::GraphicsResource* package = Graphics::GetShaderManagerSlot(i);
        ASSERT_NE(package, nullptr);
        EXPECT_EQ(r.sink.queued[i].resource, package);
        EXPECT_EQ(r.sink.queued[i].operations, table[i].operations());
        EXPECT_EQ(PathOf(package), table[i].path);
        EXPECT_EQ(package->GetReferenceCount(), 1) << "the slot's reference only";
        EXPECT_EQ(table[i].kind == Graphics::ShaderPackageKind::kPipeline, i <= 10);
        EXPECT_EQ(table[i].kind == Graphics::ShaderPackageKind::kShadow, i >= 113 && i <= 119);
        EXPECT_EQ(table[i].kind == Graphics::ShaderPackageKind::kPostEffect, i >= 120);
    }
    EXPECT_EQ(std::string(table[0].path), "RES:/shader/T5DFD_Ri/T5DFD_Ri.gspk");
    EXPECT_EQ(std::string(table[122].path), "RES:/post_effect/cctv/cctv.qps");
    EXPECT_NE(dynamic_cast<Graphics::PlainShaderPackage*>(Graphics::GetShaderManagerSlot(0)), nullptr);
    EXPECT_NE(dynamic_cast<Graphics::ModelShaderPackage*>(Graphics::GetShaderManagerSlot(11)), nullptr);
    EXPECT_NE(dynamic_cast<Graphics::ShadowShaderPackage*>(Graphics::GetShaderManagerSlot(119)), nullptr);
}

TEST(ShaderManager, ASecondCreationCancelsTheOldJobsBeforeReleasingThem)
{
    ManagerRig r;
    std::vector<void*> old;
    for (uint32_t i = 0; i < 123; ++i)
        old.push_back(Graphics::GetShaderManagerSlot(i));
    Graphics::CreateShaderManager(&r.sink);
    ASSERT_EQ(r.sink.cancelled.size(), 123u);
    for (uint32_t i = 0; i < 123; ++i)
        EXPECT_EQ(r.sink.cancelled[i], old[122 - i]) << "last slot first";
    EXPECT_EQ(r.sink.queued.size(), 246u) << "123 new jobs";
    EXPECT_TRUE(Graphics::HasShaderManager());
    Graphics::DestroyShaderManager();
    EXPECT_FALSE(Graphics::HasShaderManager());
    EXPECT_EQ(Graphics::GetShaderManagerSlot(0), nullptr);
}

TEST(ShaderManager, TheHdrObjectTakesItsPackageAndAnAlignedPlace)
{
    ManagerRig r;
    Graphics::RenderFrame frame;
    struct Case {
        bool cutscene, camera;
        uint32_t slot;
    };
    const Case cases[] = {{false, false, 120}, {true, false, 121}, {false, true, 122}, {true, true, 122}};
    for (const Case& c : cases) {
        Graphics::HDRObject* object = frame.CreateHdrObject(c.cutscene, c.camera);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(static_cast<void*>(object->GetPackage()), Graphics::GetShaderManagerSlot(c.slot)) << c.slot;
    }
    System::QuickAllocator& bump = frame.GetAllocator();
    bump.AllocateAligned(3, 1, nullptr);
    const int64_t used = bump.GetUsedSize();
    Graphics::HDRObject* placed = frame.CreateHdrObject(false, false);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(placed) % 16, 0u);
    EXPECT_GT(bump.GetUsedSize(), used);

    // Leave four bytes: neither a gap nor the object fits.
    bump.AllocateAligned(static_cast<uint64_t>(bump.GetTotalSize() - bump.GetUsedSize() - 4), 1, nullptr);
    const int64_t full = bump.GetUsedSize();
    EXPECT_EQ(frame.CreateHdrObject(true, true), nullptr);
    EXPECT_EQ(bump.GetUsedSize(), full) << "the position does not move";
}

TEST(ShaderManager, PipelineShadersComeOnlyFromPackagesThatAreSetUp)
{
    ManagerRig r;
    Graphics::RenderFrame frame;
    frame.SetPipelineShaders();
    for (qmgl::CShader* shader : frame.shaders)
        EXPECT_EQ(shader, nullptr);

    // The contact-shadow package (slot 9) finishes first, out of order.
    shadertest::ShaderRig shaders;
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    const std::vector<uint8_t> package = testsupport::WriteShaderPackage(
        {{testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003)}});
    auto* contact = dynamic_cast<Graphics::PlainShaderPackage*>(Graphics::GetShaderManagerSlot(9));
    ASSERT_NE(contact, nullptr);
    auto* image = static_cast<uint8_t*>(shaders.allocator.AllocateAligned(package.size(), 16, &qmgl::kShaderTag));
    std::memcpy(image, package.data(), package.size());
    contact->image = image;
    contact->imageAllocator = &shaders.allocator;
    contact->size = package.size();
    contact->readResult.store(System::kFileReadComplete);
    contact->SetDevice(shaders.Device());
    frame.SetPipelineShaders();
    EXPECT_EQ(frame.shaders[Graphics::kContactShadowShader], nullptr) << "loaded but not set up";
    while (!contact->TrySetup(nullptr)) {
    }
    frame.SetPipelineShaders();
    EXPECT_NE(frame.shaders[Graphics::kContactShadowShader], nullptr);
    EXPECT_EQ(frame.shaders[Graphics::kContactShadowShader], contact->GetShader(0));
    for (int32_t i = 0; i < Graphics::kFrameShaderCount; ++i) {
        if (i != Graphics::kContactShadowShader) {
            EXPECT_EQ(frame.shaders[i], nullptr) << i;
        }
    }
    Graphics::DestroyShaderManager();
}

TEST(ShaderManager, ReadingPipelineShadersWhileTheRenderThreadSetsThemUp)
{
    ManagerRig r;
    Graphics::RenderFrame frame;
    shadertest::ShaderRig shaders;
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    const std::vector<uint8_t> bytes = testsupport::WriteShaderPackage(
        {{testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003),
          testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003)}});
    auto* contact = dynamic_cast<Graphics::PlainShaderPackage*>(Graphics::GetShaderManagerSlot(9));
    ASSERT_NE(contact, nullptr);
    auto* image = static_cast<uint8_t*>(shaders.allocator.AllocateAligned(bytes.size(), 16, &qmgl::kShaderTag));
    std::memcpy(image, bytes.data(), bytes.size());
    contact->image = image;
    contact->imageAllocator = &shaders.allocator;
    contact->size = bytes.size();
    contact->readResult.store(System::kFileReadComplete);
    contact->SetDevice(shaders.Device());
    // The update side copies the pointers while the render side fills the
    // list: it sees either nothing or the finished list.
    std::thread render([contact] {
        while (!contact->TrySetup(nullptr)) {
        }
    });
    for (int step = 0; step < 2000; ++step) {
        frame.SetPipelineShaders();
        qmgl::CShader* seen = frame.shaders[Graphics::kContactShadowShader];
        if (seen != nullptr) {
            EXPECT_EQ(seen, contact->GetShader(0));
            EXPECT_NE(contact->GetShader(1), nullptr) << "the whole list is there once one entry is";
        }
    }
    render.join();
    frame.SetPipelineShaders();
    EXPECT_EQ(frame.shaders[Graphics::kContactShadowShader], contact->GetShader(0));
    Graphics::DestroyShaderManager();
}

}  // namespace
