// The costume preview's draw on the stand-in device: the preview texture is
// cleared (colour 0, depth 1) under its marker, a model that casts no
// shadow is drawn part by part, shadow casters go through a depth view
// first, and without targets nothing is drawn. The discard lets go of the
// release queue the callback held up.
#include "menu/mission_select/preview/costume_texture_callback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "menu/mission_select/preview/costume_texture_resource.h"
#include "menu/mission_select/preview/preview_release_queue.h"
#include "graphics/frame/late_pass_support.h"
#include "qmgl/device/texture/render_target.h"
#include "host/gpu/resource/view.h"
#include "prg/graphics/frame/late_pass_rig.h"
#include "qmgl/model/camera.h"

namespace {

// Main-set parts {first range, second range}; no depth-pass parts.
const Graphics::CustomPrimitive kPreviewMainParts[] = {{0, 0, 0, nullptr}, {0, 0, 1, nullptr}};
Graphics::CustomPrimitiveSet PreviewPartsWithoutShadow(const qmgl::CModelObject*, uint8_t kind, uint8_t)
{
    return kind == 0 ? Graphics::CustomPrimitiveSet{kPreviewMainParts, 2} : Graphics::CustomPrimitiveSet{};
}

struct PreviewDrawRig {
    latepass::LatePassRig rig;
    // The resource in memory of the test's own (resources free through their
    // setup queue, which this rig has none of).
    alignas(Menu::CostumeTextureResource) unsigned char textureMemory[sizeof(Menu::CostumeTextureResource)];
    Menu::CostumeTextureResource* texture = nullptr;
    qmgl::CCamera camera;
    Menu::CostumePreviewLight lights[3] = {};
    qmgl::CModelObject* models[2] = {};

    PreviewDrawRig()
    {
        texture = ::new (textureMemory) Menu::CostumeTextureResource(nullptr);
        texture->Setup(rig.Device());
        camera.Setup({0.0f, 88.0f, 245.0f, 1.0f}, {0.0f, 88.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f,
                     0.7853982f, 10.0f, 1000.0f, 0.6808510f, 1.0f);
    }
    ~PreviewDrawRig() { texture->~CostumeTextureResource(); }
    Menu::CostumePreviewDraw Draw(uint32_t modelCount)
    {
        Menu::CostumePreviewDraw draw;
        draw.colour = texture->GetColourTarget();
        draw.depth = texture->GetDepthTarget();
        draw.models = models;
        draw.modelCount = modelCount;
        draw.lights = lights;
        draw.lightCount = 3;
        draw.camera = &camera;
        return draw;
    }
    // Runs the queued callbacks' end of the 3D pass.
    void RunEndDraw3D()
    {
        rig.Begin();
        ASSERT_EQ(rig.frame.GetDrawCallbackCount(), 1);
        rig.frame.Draw3D(&rig.renderer);
        rig.End();
    }
    uint32_t DrawnParts() const
    {
        uint32_t parts = 0;
        for (const latepass::RangeDraw& draw : latepass::Draws())
            parts += draw.count;
        return parts;
    }
};

TEST(CostumeTextureCallback, TheTextureIsClearedUnderItsMarkerAndEachPartIsDrawn)
{
    PreviewDrawRig p;
    Graphics::SetPrimitiveSetSource(&PreviewPartsWithoutShadow);
    ASSERT_TRUE(p.texture->IsReady());
    p.models[0] = p.rig.Model();
    ASSERT_TRUE(Menu::QueueCostumeTextureCallback(&p.rig.frame, p.Draw(1), nullptr));
    p.RunEndDraw3D();

    const std::vector<std::string> trail = testsupport::MarkerTrail(p.rig.from, p.rig.to);
    EXPECT_NE(std::find(trail.begin(), trail.end(), "<Costume Select Model"), trail.end());
    EXPECT_EQ(p.DrawnParts(), 2u) << "both sub-meshes of a mesh that casts no shadow, once each";
    EXPECT_TRUE(latepass::ViewRequests().empty()) << "no depth view without a shadow caster";
    // The preview's targets are pushed with colour 0, depth 1 and stencil 0.
    bool cleared = false;
    for (const testsupport::DecodedCommand& command : p.rig.Commands(qmgl::DL_PUSH_TARGETS))
        if (std::find(command.payload.begin(), command.payload.end(), qmgl::FloatWord(1.0f)) != command.payload.end())
            cleared = true;
    EXPECT_TRUE(cleared);
}

TEST(CostumeTextureCallback, TheTargetsReadBackClearedAfterTheFrame)
{
    PreviewDrawRig p;
    Graphics::SetPrimitiveSetSource(&PreviewPartsWithoutShadow);
    // The bytes the two targets' views write: the colour texture's own, and
    // the depth target's.
    host::gpu::Resource* colour =
        Graphics::TextureTarget(p.texture->GetColourTarget())->GetTargetView()->ResourcePointer();
    host::gpu::Resource* depth =
        Graphics::TextureTarget(p.texture->GetDepthTarget())->GetTargetView()->ResourcePointer();
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(depth, nullptr);
    std::memset(colour->GetData(), 0x7F, colour->GetByteSize());
    std::memset(depth->GetData(), 0, depth->GetByteSize());
    p.models[0] = p.rig.Model();
    ASSERT_TRUE(Menu::QueueCostumeTextureCallback(&p.rig.frame, p.Draw(1), nullptr));
    p.RunEndDraw3D();
    p.rig.renderer.PresentWithSound();

    const uint8_t* c = colour->GetData();
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[colour->GetByteSize() - 1], 0);
    float d = 0.0f;
    std::memcpy(&d, depth->GetData(), sizeof d);
    EXPECT_EQ(d, 1.0f);
    std::memcpy(&d, depth->GetData() + depth->GetByteSize() - 8, sizeof d);
    EXPECT_EQ(d, 1.0f) << "the last texel too";
}

TEST(CostumeTextureCallback, AShadowCasterIsDrawnThroughADepthViewOfThePreviewCamera)
{
    PreviewDrawRig p;  // the rig's parts: a depth-pass part besides the two main ones
    p.models[0] = p.rig.Model();
    ASSERT_TRUE(Menu::QueueCostumeTextureCallback(&p.rig.frame, p.Draw(1), nullptr));
    p.RunEndDraw3D();
    ASSERT_EQ(latepass::ViewRequests().size(), 1u);
    EXPECT_EQ(latepass::ViewRequests()[0].depth, p.texture->GetDepthTarget());
    EXPECT_EQ(p.rig.view.begun, 1);
    EXPECT_EQ(p.DrawnParts(), 3u) << "two main parts and the depth part";
}

TEST(CostumeTextureCallback, WithoutTargetsNothingIsDrawn)
{
    PreviewDrawRig p;
    p.models[0] = p.rig.Model();
    Menu::CostumePreviewDraw draw = p.Draw(1);
    draw.depth = nullptr;
    ASSERT_TRUE(Menu::QueueCostumeTextureCallback(&p.rig.frame, draw, nullptr));
    p.RunEndDraw3D();
    const std::vector<std::string> trail = testsupport::MarkerTrail(p.rig.from, p.rig.to);
    EXPECT_EQ(std::find(trail.begin(), trail.end(), "<Costume Select Model"), trail.end());
    EXPECT_EQ(p.DrawnParts(), 0u);
}

TEST(CostumeTextureCallback, TheDiscardLetsTheHeldReleaseQueueGo)
{
    PreviewDrawRig p;
    Menu::PreviewReleaseQueue* releases = Menu::PreviewReleaseQueue::Create();
    ASSERT_NE(releases, nullptr);
    ASSERT_TRUE(Menu::QueueCostumeTextureCallback(&p.rig.frame, p.Draw(0), releases));
    EXPECT_EQ(releases->GetLiveCallbackCount(), 1);
    p.rig.frame.Reset();
    EXPECT_EQ(releases->GetLiveCallbackCount(), 0);
    releases->ReleaseReference();
}

}  // namespace
